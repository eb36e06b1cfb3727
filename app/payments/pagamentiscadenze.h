#pragma once

#include "app/core/esito.h"
#include "app/core/gestioneerrori.h"
#include "app/core/rigacaricata.h"
#include "app/core/unitadilavoro.h"
#include "platform/db/money.h"

#include <QString>

#include <functional>
#include <optional>

class ADOjet_Conn;

// The writes of a deadline's payments: one payment or allowance row, the deadline's one
// allowance row, and the deadline's totals summed again from its rows (never adjusted by
// difference).
//
// Each routine returns false on failure. A database failure leaves its cause in `causa` for
// the caller's error box; a row that is gone leaves `causa` empty and shows nothing: the caller
// tells it once its unit of work has ended, so that no box waits for the user inside it.
//
// The rule of every writer of payment and allowance rows: it changes the deadline row they belong
// to in the same transaction. The deletion of unpaid deadlines (EliminaScadenzeNonPagate) reads
// the payment rows as they stood when its statement began and the deadline row as it stands when
// it claims it, so a payment committed on another workstation meanwhile is counted only through
// the deadline's paid total or allowance. The payment dialog therefore sums the deadline's totals
// again after each posting or deletion (RicalcolaTotaliScadenza), and the deadline dialog writes
// the allowance into the deadline row (the columns of SalvaScadenza) together with its allowance
// row (ImpostaAbbuonoScadenza). A row written without that change could be left behind by such a
// deletion, its deadline gone.
namespace payments {

// One row of SCADENZE_PAGAMENTI, with the columns in the order the table gives them.
struct RigaPagamento
{
    QString codice; // empty: a new row, whose new key is written back here
    QString codiceScadenza;
    QString descrizione;
    QString codiceSoggetto;
    QString ragioneSociale;
    qint32 movimentoData = 0; // yyyymmdd
    Money movimentoImporto;
    QString codicePrimaNota;
    QString mastrinoCodice;
    QString mastrinoDescrizione;
    QString risorsaCodice;
    QString risorsaDescrizione;
    QString annotazioni;
    bool entrata = false;
    bool abbuono = false; // the row is an allowance
};

// The totals of a deadline's payment rows and of its allowance rows.
struct TotaliRighe
{
    Money pagato;
    Money abbuono;
};

// Sums the deadline's rows in a statement of its own, inside the caller's unit of work: once the
// deadline is claimed (core::RileggiRiga), it sees every payment committed before the claim, and no
// payment can change them until that unit ends.
Esito<TotaliRighe> TotaliScadenza(const QString &codiceScadenza);

// The columns SalvaPagamentoScadenza rewrites a stored row with, with their values: for a window
// that rewrites a row it loaded through the program's write-back rule (core::ScriviSeInvariata).
core::Campi CampiPagamento(const RigaPagamento &riga);

// Inserts the row (empty key), with every column of RigaPagamento, or rewrites the row with that
// key with the columns of CampiPagamento: its journal entry, ledger and resource columns keep what
// is stored. A key that finds no row: false without a cause (the caller tells "Pagamento non
// trovato!").
bool SalvaPagamentoScadenza(RigaPagamento &riga, std::optional<Errore> *causa);

// Adds `abbuonoNuovo` (which may be negative) to the deadline's allowance: the deadline keeps
// at most one allowance row, carrying the allowance loaded with the dialog (`abbuonoCaricato`)
// plus the new one, and none when that total is zero. `base` gives the deadline, subject, date
// and direction of the payment it goes with. An allowance of zero touches nothing.
bool SalvaAbbuono(const RigaPagamento &base, Money abbuonoCaricato, Money abbuonoNuovo,
                  std::optional<Errore> *causa);

// Replaces every allowance row of the deadline named by `base` with one row carrying `totale`
// ("ABBUONO", "Abbuono", with the subject, date and direction of `base`), or with none when it
// is zero. A negative total is refused, with its cause.
bool ImpostaAbbuonoScadenza(const RigaPagamento &base, Money totale, std::optional<Errore> *causa);

// Deletes the row with that key; false without a cause when there is none.
bool EliminaPagamentoScadenza(const QString &codicePagamento, bool *trovato,
                              std::optional<Errore> *causa);

// The deadline's paid total (payment rows), allowance total (allowance rows) and settled flag
// (paid plus allowance equals the deadline's amount, exactly), summed under the deadline's claim
// (held until the unit of work ends), taken before the rows are read. A deadline that is gone:
// false without a cause (the caller tells "Pagamento non trovato!").
bool RicalcolaTotaliScadenza(const QString &codiceScadenza, std::optional<Errore> *causa);

// For tests: when set, runs inside RicalcolaTotaliScadenza after the deadline's rows are summed
// and before its totals are written, the moment at which another workstation's payment may come in.
std::function<void()> &PrimaDiScrivereITotali();

// The one transaction of a confirm or delete click. When another window already holds the
// program's transaction, the begin is refused by the shared routine (with its own box) and the
// work goes into a savepoint of that transaction: its failure undoes only this work, and its
// success leaves the commit to the window that began it.
class TransazionePagamento
{
public:
    explicit TransazionePagamento(ADOjet_Conn &ado);
    TransazionePagamento(const TransazionePagamento &) = delete;
    TransazionePagamento &operator=(const TransazionePagamento &) = delete;

    // False when neither a transaction nor a savepoint could be opened: with the cause, or with
    // none when the refusal has already been shown.
    bool avvia(std::optional<Errore> *causa);
    bool conferma(std::optional<Errore> *causa);
    // Undoes this click's work; harmless when nothing is open.
    void annulla();
    // True when the work joined another window's transaction.
    bool inSavepoint() const { return m_unita.isAnnidata(); }

private:
    ADOjet_Conn &m_ado;
    UnitaDiLavoro m_unita; // undoes what is still open when the click ends
};

// The plain number text of an amount, as the boxes are written: decimal comma, no thousands
// separators, only the decimals it needs ("90", "12,5", "-3,25").
QString TestoNumero(Money importo);

} // namespace payments
