/*
 * Shows one deadline read-only in a modal dialog: its origin, cycle, subject, texts, due date,
 * amounts and its payment rows, with buttons to open, modify or delete a payment and, when opened
 * for deletion, to delete the deadline itself. Display loads the deadline with CaricaScadenza and
 * its rows with CaricaPagamenti, runs the dialog, then releases the instance kept in
 * istanzaGlobale and returns m_modificata. A payment modified or deleted through frmScadenzePaga
 * leads to Ricarica, which reads both again. The deletion runs in a unit of work started with the
 * caller's linked write, and each message box comes only after that unit has ended.
 */
#include "app/payments/frmscadenzavisualizza.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "app/core/unitadilavoro.h"
#include "app/payments/frmscadenzepaga.h"
#include "app/payments/generascadenze.h"
#include "app/payments/serviziscadenze.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/qvlistbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A QPointer, so it reads null once the dialog is destroyed; istanza creates an instance when
// there is none, and rilascia clears it.
QPointer<frmScadenzaVisualizza> istanzaGlobale;

// Reported by CaricaScadenza when its query did not open and the connection holds no last error to
// report instead.
const Errore NessunRecord(3021,
                          QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato. "
                                         "L'operazione richiesta richiede un record corrente."));

Money importo(const db::Recordset &rs, const QString &campo)
{
    // The recordset reads this column as money: a value that is no amount failed its query.
    return db::amountOrZero(rs.value(campo));
}

QString testoImporto(Money valore)
{
    // Each amount label gets two decimals and two trailing spaces.
    return core::FormattaNumero(QVariant::fromValue(valore), 2) + QLatin1String("  ");
}

void inRosso(QLabel *etichetta, bool rosso)
{
    // Not red goes back to a default-constructed palette instead of removing only the red, so any
    // other colour set on the label goes as well.
    if (!rosso) {
        etichetta->setPalette(QPalette());
        return;
    }
    // Starts from the label's current palette and changes only the text colour.
    QPalette p = etichetta->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    etichetta->setPalette(p);
}

QLabel *etichetta(const QString &nome, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nome);
    return l;
}

QPushButton *pulsante(const QString &nome, const QString &testo, QWidget *parent)
{
    auto *b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    // With autoDefault off, a button does not become the dialog's default just by taking focus, so
    // Enter does not press it.
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmScadenzaVisualizza::frmScadenzaVisualizza(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScadenzaVisualizza"));
    setWindowTitle(QStringLiteral("Dettaglio Scadenza"));
    setModal(true);
    costruisci();
}

frmScadenzaVisualizza::~frmScadenzaVisualizza() = default;

frmScadenzaVisualizza *frmScadenzaVisualizza::istanza()
{
    // Parented to the main window; it is released by rilascia after each Display.
    if (!istanzaGlobale)
        istanzaGlobale = new frmScadenzaVisualizza(frmMain::instance());
    return istanzaGlobale;
}

frmScadenzaVisualizza *frmScadenzaVisualizza::caricata()
{
    return istanzaGlobale;
}

void frmScadenzaVisualizza::costruisci()
{
    auto *principale = new QVBoxLayout(this);
    lblOrigineScadenza = etichetta(QStringLiteral("lblOrigineScadenza"), this);
    chkCiclo = new QCheckBox(this);
    chkCiclo->setObjectName(QStringLiteral("chkCiclo"));
    // Display only: CaricaScadenza sets the text of this box and of chkSaldato, and the checked
    // state of chkSaldato.
    chkCiclo->setEnabled(false);
    auto *testa = new QHBoxLayout;
    testa->addWidget(lblOrigineScadenza, 1);
    testa->addWidget(chkCiclo);
    principale->addLayout(testa);

    auto *g = new QGridLayout;
    lblsoggetto = etichetta(QStringLiteral("lblsoggetto"), this);
    lblDescrizione = etichetta(QStringLiteral("lblDescrizione"), this);
    lblAnnotazioni = etichetta(QStringLiteral("lblAnnotazioni"), this);
    lblAnnotazioni->setWordWrap(true);
    g->addWidget(new QLabel(QStringLiteral("Soggetto: "), this), 0, 0);
    g->addWidget(lblsoggetto, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Descrizione: "), this), 1, 0);
    g->addWidget(lblDescrizione, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Annotazioni: "), this), 2, 0, Qt::AlignTop);
    g->addWidget(lblAnnotazioni, 2, 1);
    g->setColumnStretch(1, 1);
    principale->addLayout(g);

    chkSaldato = new QCheckBox(this);
    chkSaldato->setObjectName(QStringLiteral("chkSaldato"));
    chkSaldato->setEnabled(false);
    lblDataScadenza = etichetta(QStringLiteral("lblDataScadenza"), this);
    auto *stato = new QHBoxLayout;
    stato->addWidget(chkSaldato);
    stato->addStretch();
    stato->addWidget(lblDataScadenza);
    principale->addLayout(stato);

    auto *importi = new QGroupBox(QStringLiteral("Importi scadenze"), this);
    auto *gi = new QGridLayout(importi);
    lblImportoScadenza = etichetta(QStringLiteral("lblImportoScadenza"), importi);
    lblImportoPagato = etichetta(QStringLiteral("lblImportoPagato"), importi);
    lblAbbuono = etichetta(QStringLiteral("lblAbbuono"), importi);
    gi->addWidget(new QLabel(QStringLiteral("Importo: "), importi), 0, 0);
    gi->addWidget(lblImportoScadenza, 0, 1, Qt::AlignRight);
    gi->addWidget(new QLabel(QStringLiteral("Importo pagato: "), importi), 1, 0);
    gi->addWidget(lblImportoPagato, 1, 1, Qt::AlignRight);
    gi->addWidget(new QLabel(QStringLiteral("Abbuono: "), importi), 2, 0);
    gi->addWidget(lblAbbuono, 2, 1, Qt::AlignRight);
    principale->addWidget(importi);

    auto *dettaglio = new QGroupBox(QStringLiteral("Dettaglio pagamenti"), this);
    auto *gd = new QHBoxLayout(dettaglio);
    lstvwDettaglioPagamenti = new widgets::QV_ListBox(dettaglio);
    lstvwDettaglioPagamenti->setObjectName(QStringLiteral("lstvwDettaglioPagamenti"));
    // The query in CaricaPagamenti names these columns, so amounts and dates are shown as money
    // and dates.
    lstvwDettaglioPagamenti->setColumnTypes({{QStringLiteral("Importo"), db::ColumnType::Money},
                                             {QStringLiteral("Data"), db::ColumnType::Date}});
    gd->addWidget(lstvwDettaglioPagamenti, 1);
    auto *comandiPagamento = new QVBoxLayout;
    cmdApriPagamento = pulsante(QStringLiteral("cmdApriPagamento"), QStringLiteral("Apri"), dettaglio);
    cmdApriPagamento->setToolTip(QStringLiteral("Apri il pagamento selezionato"));
    cmdModificaPagamento
            = pulsante(QStringLiteral("cmdModificaPagamento"), QStringLiteral("Modifica"), dettaglio);
    cmdModificaPagamento->setToolTip(QStringLiteral("Modifica il pagamento selezionato"));
    cmdEliminaPagamento
            = pulsante(QStringLiteral("cmdEliminaPagamento"), QStringLiteral("Elimina"), dettaglio);
    cmdEliminaPagamento->setToolTip(QStringLiteral("Elimina il pagamento selezionato"));
    comandiPagamento->addWidget(cmdApriPagamento);
    comandiPagamento->addWidget(cmdModificaPagamento);
    comandiPagamento->addWidget(cmdEliminaPagamento);
    comandiPagamento->addStretch();
    gd->addLayout(comandiPagamento);
    principale->addWidget(dettaglio, 1);

    cmdStampa = pulsante(QStringLiteral("cmdStampa"), QStringLiteral("&Stampa"), this);
    cmdCancella = pulsante(QStringLiteral("cmdCancella"), QStringLiteral("&Elimina"), this);
    cmdChiudi = pulsante(QStringLiteral("cmdChiudi"), QStringLiteral("&Chiudi"), this);
    auto *comandi = new QHBoxLayout;
    comandi->addWidget(cmdStampa);
    comandi->addStretch();
    comandi->addWidget(cmdCancella);
    comandi->addWidget(cmdChiudi);
    principale->addLayout(comandi);

    connect(cmdApriPagamento, &QPushButton::clicked, this, &frmScadenzaVisualizza::cmdApriPagamento_Click);
    connect(cmdModificaPagamento, &QPushButton::clicked, this,
            &frmScadenzaVisualizza::cmdModificaPagamento_Click);
    connect(cmdEliminaPagamento, &QPushButton::clicked, this,
            &frmScadenzaVisualizza::cmdEliminaPagamento_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmScadenzaVisualizza::cmdStampa_Click);
    connect(cmdCancella, &QPushButton::clicked, this, &frmScadenzaVisualizza::cmdCancella_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmScadenzaVisualizza::cmdChiudi_Click);
}

void frmScadenzaVisualizza::rilascia()
{
    // Cleared only when it still points at this dialog, so an instance created after this one
    // stays registered. deleteLater defers destruction to the event loop, since this is called
    // from the dialog's own methods.
    if (istanzaGlobale == this)
        istanzaGlobale = nullptr;
    deleteLater();
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

void frmScadenzaVisualizza::setScritturaCollegata(payments::ScritturaCollegata scrittura)
{
    m_collegata = std::move(scrittura);
}

bool frmScadenzaVisualizza::Display(const QString &sCodiceScadenza, bool bElimina)
{
    // bElimina shows the delete button and makes CaricaScadenza mark in red what would block the
    // deletion.
    m_codiceScadenza = sCodiceScadenza;
    m_elimina = bElimina;
    cmdCancella->setVisible(bElimina);
    // CaricaScadenza has already told the user why; the instance is released without being shown.
    if (!CaricaScadenza()) {
        rilascia();
        return false;
    }
    CaricaPagamenti();
    exec();
    // True after any payment was modified or deleted, or after the deadline was deleted.
    const bool modificata = m_modificata;
    rilascia();
    return modificata;
}

bool frmScadenzaVisualizza::CaricaScadenza()
{
    ADOjet_Conn *ado = core::ado();
    std::unique_ptr<db::Recordset> rs = ado
            ? ado->Recordset({QStringLiteral("SELECT * FROM SCADENZE WHERE CODICE=?"), {m_codiceScadenza}},
                             false)
            : nullptr;
    // Tested before the failure case: an open recordset with no current row means no deadline has
    // this code any more.
    if (rs && rs->isOpen() && !rs->hasCurrentRow()) {
        // Deleted on another workstation since the caller listed it: told, and the lists read
        // again.
        core::ChiudiRecordset(rs);
        payments::AvvisaScadenzaEliminata(m_codiceScadenza);
        return false;
    }
    if (!rs || !rs->isOpen()) {
        // The connection's last error when it has one, else NessunRecord.
        const Errore errore = (ado && ado->lastError()) ? *ado->lastError() : NessunRecord;
        core::ChiudiRecordset(rs);
        core::ErroreAggiornamento(errore);
        return false;
    }

    // The cycle picks the amount column: SCADENZA_IMPORTO_ATTIVO for an incoming deadline,
    // SCADENZA_IMPORTO_PASSIVO otherwise.
    const bool entrata = rs->value(QStringLiteral("ENTRATA")).toBool();
    const bool saldata = rs->value(QStringLiteral("SALDATA")).toBool();
    lblOrigineScadenza->setText(QLatin1String("Origine Scadenza ")
                                + core::Testo(*rs, QStringLiteral("ORIGINE")));
    chkCiclo->setText(entrata ? QStringLiteral("Entrata [Ciclo attivo]")
                              : QStringLiteral("Uscita [Ciclo passivo]"));
    lblsoggetto->setText(QLatin1String("  ") + core::Testo(*rs, QStringLiteral("RAGIONE_SOCIALE")));
    lblDescrizione->setText(QLatin1String("  ") + core::Testo(*rs, QStringLiteral("DESCRIZIONE")));
    lblAnnotazioni->setText(QLatin1String("  ") + core::Testo(*rs, QStringLiteral("ANNOTAZIONI"))
                            + QLatin1String("\n  ") + core::Testo(*rs, QStringLiteral("NOTE_ORIGINE")));
    chkSaldato->setText(saldata ? QStringLiteral("Scadenza saldata")
                                : QStringLiteral("Scandenza da saldare"));
    chkSaldato->setChecked(saldata);
    lblDataScadenza->setText(QLatin1String("Scadenza del ")
                             + core::NumeroInData(rs->value(QStringLiteral("SCADENZA_DATA")).toInt()));
    const Money pagato = importo(*rs, QStringLiteral("SCADENZA_IMPORTO_PAGATO"));
    const Money abbuono = importo(*rs, QStringLiteral("ABBUONO"));
    lblImportoScadenza->setText(testoImporto(importo(*rs,
                                                     entrata ? QStringLiteral("SCADENZA_IMPORTO_ATTIVO")
                                                             : QStringLiteral("SCADENZA_IMPORTO_PASSIVO"))));
    lblImportoPagato->setText(testoImporto(pagato));
    lblAbbuono->setText(testoImporto(abbuono));
    // The recordset is closed once every label is filled; the red marks below need only the two
    // amounts already read.
    core::ChiudiRecordset(rs);

    // Opened for deletion, what stands in its way is shown in red; read again after a payment
    // changed, the marks follow the amounts.
    const bool pagatoInRosso = m_elimina && pagato > Money();
    const bool abbuonoInRosso = m_elimina && abbuono > Money();
    inRosso(lblImportoPagato, pagatoInRosso);
    inRosso(lblAbbuono, abbuonoInRosso);
    // Set only when opened for deletion; for example paid 0 and allowance 5 mark only the
    // allowance in red and still make cmdCancella refuse. Since Ricarica recalls this method, a
    // deleted payment can clear the mark.
    m_conPagamenti = pagatoInRosso || abbuonoInRosso;
    return true;
}

void frmScadenzaVisualizza::CaricaPagamenti()
{
    // Allowance rows are listed as "Abbuono", whatever their description.
    if (!lstvwDettaglioPagamenti->Connetti(
                core::vars().cnnDatabase,
                {QStringLiteral("SELECT CODICE, CASE WHEN ABBUONO=0 THEN DESCRIZIONE ELSE 'Abbuono' END AS "
                                "Pagamento, MOVIMENTO_IMPORTO AS Importo, MOVIMENTO_DATA AS Data FROM "
                                "SCADENZE_PAGAMENTI WHERE CODICE_SCADENZA=? ORDER BY CODICE"),
                 {m_codiceScadenza}},
                QStringLiteral("CODICE,Pagamento,Importo,Data"), false))
        core::ErroreAggiornamento(Errore(lstvwDettaglioPagamenti->lastSqlError()));
    // With no rows all three payment buttons are disabled; a failed read is reported and then
    // leaves the buttons following whatever rows the list holds.
    const bool righe = lstvwDettaglioPagamenti->rowCount() > 0;
    cmdApriPagamento->setEnabled(righe);
    cmdModificaPagamento->setEnabled(righe);
    cmdEliminaPagamento->setEnabled(righe);
}

void frmScadenzaVisualizza::cmdApriPagamento_Click()
{
    // An empty key means no row is selected, and nothing opens.
    const QString codice = lstvwDettaglioPagamenti->selectedKey();
    if (codice.isEmpty())
        return;
    frmScadenzePaga::DisplayVisualizza(codice);
}

namespace {

// Modify and delete work alike: the payment dialog changes the rows, the list is read again
// and goes back to where it was.
bool cambiaPagamento(widgets::QV_ListBox *lista, void (*azione)(const QString &))
{
    // False when nothing is selected, so the caller skips Ricarica.
    const QString codice = lista->selectedKey();
    if (codice.isEmpty())
        return false;
    // Remembered before the payment dialog changes the rows, and restored by Ricarica after the
    // list is read again.
    lista->rememberSelection();
    azione(codice);
    return true;
}

} // namespace

void frmScadenzaVisualizza::Ricarica()
{
    // A payment changed or deleted changes the deadline's amounts as well as its rows.
    CaricaScadenza();
    CaricaPagamenti();
    lstvwDettaglioPagamenti->restoreSelection();
    // Set after every run of the payment dialog, whether or not it changed anything, so Display
    // then returns true.
    m_modificata = true;
}

void frmScadenzaVisualizza::cmdModificaPagamento_Click()
{
    if (!cambiaPagamento(lstvwDettaglioPagamenti, &frmScadenzePaga::DisplayModifica))
        return;
    Ricarica();
}

void frmScadenzaVisualizza::cmdEliminaPagamento_Click()
{
    if (!cambiaPagamento(lstvwDettaglioPagamenti, &frmScadenzePaga::DisplayElimina))
        return;
    Ricarica();
}

void frmScadenzaVisualizza::cmdStampa_Click()
{
    // The print service may be empty; it is called only when set and a deadline is loaded.
    const auto &stampa = payments::serviziScadenze().StampaScadenzaDettaglio;
    if (!m_codiceScadenza.isEmpty() && stampa)
        stampa(m_codiceScadenza, 1);
}

void frmScadenzaVisualizza::cmdCancella_Click()
{
    const auto rifiuta = [] {
        platform::MsgBox(
                QStringLiteral("Non è possibile eliminare una scadenza con dei pagamenti effettuati!"),
                platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
    };
    // Refused from the amounts read at load, before any unit of work begins.
    if (m_conPagamenti) {
        rifiuta();
        return;
    }
    // The amounts shown may be old: a payment posted since on another workstation is counted
    // by the deletion itself, which then deletes nothing. The deletion and what the caller writes
    // with it go in one unit of work; each box comes after it has ended.
    UnitaDiLavoro unita;
    // When the unit of work cannot be started together with the caller's write, the deletion is
    // not attempted.
    if (!payments::AvviaScritturaScadenza(unita, m_collegata))
        return;
    Errore causa;
    // Deletes the deadline with this code unless it has payments: the result counts rows deleted
    // and rows found paid, and is empty on failure, with its reason in causa.
    const std::optional<payments::ScadenzeEliminate> eliminate = payments::EliminaScadenzeNonPagate(
            {QStringLiteral("CODICE=?"), {m_codiceScadenza}}, &causa);
    // Nothing deleted leaves nothing written.
    const bool daConfermare = eliminate && eliminate->eliminate > 0;
    // The commit is attempted only when a row was deleted.
    const bool confermata = daConfermare && unita.conferma();
    if (!confermata) {
        // A failed commit takes the unit's own reason, or an empty Errore when it gives none. With
        // nothing deleted, annulla also undoes the caller's linked write.
        if (daConfermare)
            causa = unita.causa().value_or(Errore());
        unita.annulla();
    }
    // Either the deletion failed or its commit did; the unit has already been undone.
    if (!eliminate || (daConfermare && !confermata)) {
        core::ErroreGenerico(causa);
        return;
    }
    // A payment posted since the dialog read the amounts: the same refusal as above, with nothing
    // written.
    if (eliminate->pagate > 0) {
        rifiuta();
        return;
    }
    if (eliminate->eliminate == 0) {
        // Found neither paid nor to delete: another workstation deleted it. Told once; the
        // dialog has nothing left to show, and the lists behind it read what is stored.
        payments::AvvisaScadenzaEliminata(m_codiceScadenza);
        // Rejected without setting m_modificata, since this dialog wrote nothing; the warning
        // already covers the lists.
        done(QDialog::Rejected);
        return;
    }
    platform::MsgBox(QStringLiteral("Scadenza eliminata con successo!"), platform::MsgButtons::OkOnly,
                     platform::MsgIcon::Information);
    // Display returns true so the caller reads its lists again.
    m_modificata = true;
    done(QDialog::Accepted);
}

void frmScadenzaVisualizza::cmdChiudi_Click()
{
    // Display still returns m_modificata, so a payment changed before closing is reported as a
    // change.
    done(QDialog::Rejected);
}
