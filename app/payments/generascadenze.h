#pragma once

#include "app/core/avviso.h"
#include "app/core/gestioneerrori.h"
#include "platform/db/money.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The instalment deadlines of a sales invoice, made from its payment type: equal parts of
// taxable amount plus VAT rounded to cents, the last taking the remainder; the first due after
// the type's first delay, the others at its interval, in days or months, then moved to the
// month's end or to a fixed day when the type says so.
//
// Nothing here begins or ends a transaction: on the invoice road the work joins the caller's
// transaction, which the caller rolls back when the result is false.
namespace payments {

// The instalment plan of a payment type (TipiPagamenti).
struct PianoRate
{
    int nrRate = 1;
    int inizio = 0;            // first delay, from the document date
    bool inizioInMesi = true;  // GoM_INIZIO_SCAD: 0 days, otherwise months
    int frequenza = 0;         // interval from one instalment to the next
    bool frequenzaInMesi = true;
    QString giornoScad = QStringLiteral("Nessuno"); // "Nessuno", "Fine Mese" or a day number
};

// The last day of the date's month.
QDate FineMese(const QDate &data);

// Day `giornoFisso` of the date's month; when that day comes before the document's day of the
// month and the date is not already on it, the same day of the following month. A day the
// month lacks becomes the month's last day.
QDate GiornoFissoScadenza(const QDate &data, int giornoFisso, int giornoDocumento);

// The due date of every instalment, the first counted from the document date and each further
// one from the previous one's final date. Adding months keeps the day of the month or falls
// back to the month's last day. Nothing, with the cause, when the plan has no instalment or
// its day rule is neither "Nessuno", "Fine Mese" nor a day from 1 to 31.
std::optional<QList<QDate>> DateRate(const QDate &dataDocumento, const PianoRate &piano,
                                     Errore *causa = nullptr);

// The amount of every instalment: the total over the number of instalments rounded to cents
// (halves away from zero), the last one the remainder. Empty for fewer than one instalment.
QList<Money> ImportiRate(Money totale, int nrRate);

// "(2/3) Fattura Immediata Nr 15/A, del 03/04/2024".
QString DescrizioneRata(int rata, int nrRate, const QString &tipoDocumento, const QString &numero,
                        const QDate &dataDocumento);

// The invoice's taxable amount (its lines' PREZZO_RIGA, rounded to cents) and VAT, as
// CalcolaTotali gives them from its lines. False with the cause when the database failed;
// false with `fuoriScala` set when the amounts or their sum do not fit in an amount.
bool TotaliFattura(const QString &codiceFattura, Money *imponibile, Money *iva, Errore *causa = nullptr,
                   bool *fuoriScala = nullptr);

// Whether the invoice's lines add up to an amount other than 0; nothing when the database
// failed.
std::optional<bool> FatturaConImporto(const QString &codiceFattura, Errore *causa = nullptr);

// Writes the instalments of the invoice's payment type; an invoice without a payment type (or
// with a code that names none) gets none. A plan that gives no instalments, or a payment type
// that cannot be read, writes nothing and gives back the "Errore Nr.: " box. False only when
// the write failed, with the generic error box of its cause, so that the caller rolls back.
// Shows nothing itself: the caller shows the box once its unit of work has ended.
core::ConAvvisi<bool> CreaRateFattura(Money imponibile, Money iva, const QDate &dataDocumento, const QString &numero,
                                const QString &codiceSoggetto, const QString &ragioneSociale,
                                const QString &codiceFattura, const QString &tipoDocumento);

// Whether any deadline of the invoice has something recorded against it: a paid total, an
// allowance, or any row in SCADENZE_PAGAMENTI. Such deadlines are never deleted by a
// regeneration, forced or not; a caller that forces one asks this first. Nothing, with the
// cause, when the database failed.
std::optional<bool> ScadenzeFatturaConPagamenti(const QString &codiceFattura, Errore *causa = nullptr);

// Inside the caller's unit of work, the invoice's deadlines claimed, and how many of them have a
// payment, an allowance or their bank receipt issued: none of those is changed by a remake or a
// change of the invoice. On the server the deadlines are held until the unit ends, so that no
// payment or receipt comes in meanwhile; one that another workstation holds refuses at once.
// Nothing, with the cause, when the database failed.
std::optional<qint64> ScadenzeImpegnateTenute(const QString &codiceFattura, Errore *causa = nullptr);

// What EliminaScadenzeNonPagate found among the deadlines it claimed: those with something
// recorded against them (as ScadenzeFatturaConPagamenti counts them; when there are any, none
// was deleted), those with nothing recorded but their bank receipt issued (RIBA_EMESSA), and
// those deleted.
struct ScadenzeEliminate
{
    qint64 pagate = 0;
    qint64 emesse = 0;
    qint64 eliminate = 0;
};

// Claims the deadlines that `scadenze` picks (a condition on SCADENZE, its columns unqualified)
// and deletes them all, unless one of them has a paid total, an allowance or a payment row, or,
// with `fermaRicevute`, its bank receipt issued: then none. On the server the claim, the count and the deletion are one statement: a deadline that
// another workstation holds (a payment being posted) refuses the claim, and a payment committed
// there after the statement began is counted only through the paid total or allowance that its
// writer stored in the deadline row, which the claim reads as it stands then; the payment rows
// are read as they stood when the statement began (the rule of the payment writers, in
// pagamentiscadenze.h). Nothing, with the cause, when the database failed or another workstation
// holds one of the deadlines. On the server the statement joins the caller's transaction, when
// there is one; on the file the count and the deletion go in one transaction, the caller's (in a
// savepoint of it) or one of their own.
std::optional<ScadenzeEliminate> EliminaScadenzeNonPagate(const SqlFragment &scadenze,
                                                          Errore *causa = nullptr, bool fermaRicevute = false);

// Deletes the invoice's deadlines and writes them again from its lines and payment type; true
// when they are in order (made again, locked as manual, or none needed). Unless `forza`,
// deadlines locked as manual are left alone (true, with a warning). An invoice without a payment
// type gets no deadlines. False, with its message and nothing changed, when the invoice names a
// payment type that is gone (its row is held from the first read, on the server, so that it stays
// once found), or a deadline has payments, an allowance or its bank receipt issued
// (EliminaScadenzeNonPagate); false, with its message, when the total is negative or too large to
// be an amount, the invoice is gone or the database failed: the caller undoes its unit of work. Shows nothing itself: the message or warning comes back, for the window to show
// once its unit has ended, the deadlines it claimed let go.
core::ConAvvisi<bool> GeneraScadenzeFattura(const QString &codiceFattura, bool forza);

// For tests: when set, runs inside GeneraScadenzeFattura after the invoice's head is read and
// before its deadlines are claimed, the moment at which another workstation's work may come in.
std::function<void()> &PrimaDiPrendereLeScadenze();
// For tests: when set, runs inside EliminaScadenzeNonPagate on the file between the count of the
// paid deadlines and their deletion.
std::function<void()> &TraContaEdEliminazione();

} // namespace payments
