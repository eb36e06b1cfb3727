#pragma once

#include "app/core/gestioneerrori.h"
#include "app/reports/reportdesign.h"
#include "platform/db/money.h"

#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The printed sales invoice: its head, lines, VAT summary, deadlines and the paid stamp, laid
// out on an A4 page and shown in the report preview.
namespace modStampaFatture {

inline constexpr char NomeReport[] = "rptFatture";
inline constexpr char TitoloAnteprima[] = "Anteprima di stampa  Fatture accompagnatorie emesse ";

// The figures of one print run, each print filling a new one.
struct DatiStampa
{
    Money totaleNetto;      // every line's price
    Money totaleImponibile; // the net total, printed as the taxable amount
    Money totaleIva;        // the sum of the VAT groups' printed amounts
    Money totaleFattura;    // taxable total plus VAT total
    Money totaleMerce;      // nothing fills it: it prints zero
    // One entry per VAT group, the five lists row-aligned.
    QStringList ivaCodice;
    QStringList ivaDescrizione;
    QStringList ivaImponibile;
    QStringList ivaAliquota;
    QStringList ivaImporto;
    // One entry per deadline, by due date, then by key.
    QStringList scadenzaData;
    QStringList scadenzaImporto;
};

// The invoice head as it prints: null parts count as empty.
struct TestataStampa
{
    QString nrDocumento;   // "12/A", or "12" without a suffix
    QString dataDocumento; // dd/MM/yyyy
    QString ragioneSociale;
    QString indirizzo;
    QString citta;         // postcode, city, (province) and country, the missing ones left out
    QString documentoTipo;
    QString causale;
    QString partitaIva;
    QString codiceFiscale;
    QString pagamento;
    QString banca;         // bank name and branch
    QString trasportoACura;
};

// The readers of one print. Each reads on `cnn`: the print passes the report connection inside
// its one read transaction, so that head, lines, totals, deadlines and stamp agree.

// The net total. False, with the cause in `errore`, when the lines cannot be read.
bool CalcolaImponibiliStampa(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati,
                             Errore *errore = nullptr);
// The taxable total, the VAT summary, the VAT total and the invoice total; after
// CalcolaImponibiliStampa.
bool CalcolaRiepilogoIva(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati,
                         Errore *errore = nullptr);
// The deadlines' dates and amounts.
bool CaricaScadenzeStampa(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati,
                          Errore *errore = nullptr);
// Whether the paid stamp prints, by the setting "StampaPagato": "0" (and anything that is not
// a number) when the invoice has no open deadline, "1" never, "2" always, another number never.
// Nothing, with the cause in `errore`, when the deadlines cannot be read.
std::optional<bool> VerificaTimbroPagato(const QSqlDatabase &cnn, const QString &codiceFattura,
                                         Errore *errore = nullptr);
// The same on the report connection, outside any print.
std::optional<bool> VerificaTimbroPagato(const QString &codiceFattura, Errore *errore = nullptr);

// The head of the invoice; nothing when there is no such invoice (`errore` stays empty) or the
// read failed (the cause in `errore`).
std::optional<TestataStampa> LeggiTestata(const QSqlDatabase &cnn, const QString &codiceFattura,
                                          Errore *errore = nullptr);

// The design of the invoice filled with one print run's head and figures.
struct ContenutoFattura
{
    TestataStampa testata;
    DatiStampa dati;
    QStringList righePiede;  // the three footer lines
    QImage logo;             // null: the default logo
    QImage banner;
    bool pagata = false;
};
reports::ReportDesign rptFatture(const ContenutoFattura &contenuto);

// The pictures of the design.
QImage LogoPredefinito();
QImage TimbroPagata();

// Prints one invoice: reads it in one read transaction on the report connection, fills the
// design and shows the preview. A missing head shows the update-error box and no preview; a
// failed read shows the error box.
void StampaFattura(const QString &codiceFattura);

} // namespace modStampaFatture
