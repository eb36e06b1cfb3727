/*
 * Builds the deadline tab of the invoice card and runs its buttons. riempi fills the list and is
 * reached through Rileggi or CaricaScadenze, and both do nothing while the shared FatturaMostrata
 * reports the card editing. m_caricata records which invoice the list holds, so the selection
 * survives a refill only for that same invoice. The add, change and delete buttons open a deadline
 * dialog and give it scriviConScadenza as its linked write, which claims the invoice head and
 * marks the deadlines as manual; dopoDialogo then refills the list or tells the other windows the
 * invoice is gone. Restore regenerates the automatic deadlines in one unit of work, and payment
 * notices from other windows refresh the list when they concern a listed deadline.
 */
#include "app/documents/schedascadenzefattura.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/avvisifatture.h"
#include "app/documents/fatturamostrata.h"
#include "app/documents/righefattura.h"
#include "app/documents/testadocumento.h"
#include "app/masterdata/avvisipagamenti.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/payments/frmscadenzavisualizza.h"
#include "app/payments/frmscadenzepaga.h"
#include "app/payments/generascadenze.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"
#include "platform/widgets/qvlistbox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace documents {

namespace {

// The warning shown before the first manual change. confermaScadenzeManuali puts it in front of
// each button's own question.
const QString AvvisoScadenzeManuali = QStringLiteral(
        "ATTENZIONE\n\n"
        "Una fattura con scadenze create o modificate manualmente, non sarà più gestita dal calcolo in base "
        "al tipo di pagamento\n"
        "Questo significa che qualsiasi modifica alla fattura che comporti la modifica dell'importo, non avrà "
        "alcun effetto sulle scadenze\n"
        "ne quella creata o modificata manualmente ne quelle già create dal calcolo del tipo di pagamento!\n\n");

// Splits a number whose last two digits are the day, the two before them the month, and the rest
// the year. The parts are not checked, so a malformed number gives an invalid QDate.
QDate dataDi(qint32 numero)
{
    return QDate(numero / 10000, numero / 100 % 100, numero % 100);
}

// The invoice's number, date and kind as a deadline's description names them.
QStringList documentoDi(const TestaDocumento &testa)
{
    // The date goes in as its stored number. comeProposta compares two of these lists to tell
    // whether number, date or kind changed.
    return {NumeroMostrato(testa), QString::number(testa.data), testa.tipo};
}

// The restore refused: a deadline has payments or an issued bank receipt.
void AvvisaScadenzeImpegnate()
{
    MsgBox(QStringLiteral("Non è possibile ripristinare scadenze con pagamenti registrati o Ri.Ba. create!\n"
                          "Prima del ripristino è necessario annullare i pagamenti!"),
           MsgButtons::OkOnly, MsgIcon::Information);
}

} // namespace

SchedaScadenzeFattura::SchedaScadenzeFattura(const FatturaMostrata &fattura, QWidget *parent)
    : QWidget(parent)
    , m_fattura(fattura)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Elenco scadenze create da questa fattura"), this));
    lstvwScadenze = new widgets::QV_ListBox(this);
    lstvwScadenze->setObjectName(QStringLiteral("lstvwScadenze"));
    lstvwScadenze->setFullrowselect(true);
    lstvwScadenze->setHideselection(false);
    layout->addWidget(lstvwScadenze, 1);
    auto *pulsanti = new QHBoxLayout;
    auto pulsante = [this, pulsanti](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        pulsanti->addWidget(button);
        return button;
    };
    cmdAggiungiScadenza = pulsante(QStringLiteral("cmdAggiungiScadenza"), QStringLiteral("Aggiungi"));
    cmdModificaScadenza = pulsante(QStringLiteral("cmdModificaScadenza"), QStringLiteral("Modifica"));
    cmdEliminaScadenza = pulsante(QStringLiteral("cmdEliminaScadenza"), QStringLiteral("Elimina"));
    cmdApriScadenza = pulsante(QStringLiteral("cmdApriScadenza"), QStringLiteral("Visualizza"));
    cmdPagaScadenza = pulsante(QStringLiteral("cmdPagaScadenza"), QStringLiteral("Paga"));
    pulsanti->addStretch(1);
    cmdRipristinaScadenze = pulsante(QStringLiteral("cmdRipristinaScadenze"), QStringLiteral("Ripristina"));
    layout->addLayout(pulsanti);

    // Pay is enabled only when the clicked row's icon is not SALDATA. riempi passes the Stato
    // column as the list's icon column.
    connect(lstvwScadenze, &widgets::QV_ListBox::ItemClick, this, [this](widgets::ListItem *item) {
        cmdPagaScadenza->setEnabled(item->SmallIcon != QLatin1String("SALDATA"));
    });
    connect(cmdAggiungiScadenza, &QPushButton::clicked, this, &SchedaScadenzeFattura::cmdAggiungiScadenza_Click);
    connect(cmdModificaScadenza, &QPushButton::clicked, this, &SchedaScadenzeFattura::cmdModificaScadenza_Click);
    connect(cmdEliminaScadenza, &QPushButton::clicked, this, &SchedaScadenzeFattura::cmdEliminaScadenza_Click);
    connect(cmdApriScadenza, &QPushButton::clicked, this, &SchedaScadenzeFattura::cmdApriScadenza_Click);
    connect(cmdPagaScadenza, &QPushButton::clicked, this, &SchedaScadenzeFattura::cmdPagaScadenza_Click);
    connect(cmdRipristinaScadenze, &QPushButton::clicked, this,
            &SchedaScadenzeFattura::cmdRipristinaScadenze_Click);
    // Lets eventFilter see the pay button's focus-out.
    cmdPagaScadenza->installEventFilter(this);
    // Payment notices from anywhere in the program reach pagamentiCambiati, which ignores the ones
    // about deadlines not in this list.
    connect(&masterdata::avvisiPagamenti(), &masterdata::AvvisiPagamenti::pagamentiCambiati, this,
            &SchedaScadenzeFattura::pagamentiCambiati);
    // A deadline found deleted on another workstation is read again the same way.
    connect(&masterdata::avvisiPagamenti(), &masterdata::AvvisiPagamenti::scadenzaEliminata, this,
            &SchedaScadenzeFattura::pagamentiCambiati);
}

void SchedaScadenzeFattura::setCodiceFattura(const QString &codice)
{
    m_codice = codice;
}

void SchedaScadenzeFattura::CaricaScadenze()
{
    if (m_fattura.inModifica())
        return;
    // Rileggi repeats the edit check, so CaricaScadenze also leaves the list untouched while the
    // card edits. The focus still moves to the add button.
    Rileggi();
    core::SetFocusSicuro(cmdAggiungiScadenza);
}

void SchedaScadenzeFattura::Rileggi()
{
    if (m_fattura.inModifica())
        return;
    // m_caricata is null before the first fill. The selection is kept only when the list is filled
    // again for the same invoice, so a row of the previous invoice is never put back.
    const bool stessa = !m_caricata.isNull() && m_caricata == m_codice;
    if (stessa)
        lstvwScadenze->rememberSelection();
    riempi();
    if (stessa)
        lstvwScadenze->restoreSelection();
}

void SchedaScadenzeFattura::pagamentiCambiati(const QString &codiceScadenza)
{
    if (m_fattura.inModifica())
        return;
    // Only deadlines this list holds trigger a re-read. holdsKey looks them up among the listed
    // rows.
    if (!lstvwScadenze->holdsKey(codiceScadenza))
        return;
    // Paid elsewhere (the register, the deadline view): the amounts and states shown are read
    // again, without taking the focus from the window where the user is working.
    Rileggi();
}

void SchedaScadenzeFattura::riempi()
{
    lstvwScadenze->setColumnTypes({{QStringLiteral("Importo"), db::ColumnType::Money},
                                   {QStringLiteral("Pagato"), db::ColumnType::Money},
                                   {QStringLiteral("Abbuono"), db::ColumnType::Money}});
    // The query gets today's date as a number, so the states shown are computed for today. A
    // failed read is reported, and the buttons below are still set from whatever rows the list
    // has.
    if (!lstvwScadenze->Connetti(core::vars().cnnDatabase,
                                 documents::sqlScadenzeFattura(
                                         m_codice, core::DataInNumero(platform::clock().today())),
                                 QStringLiteral("CODICE,Data Scadenza,Importo,Pagato,Abbuono,Stato"), false,
                                 QStringLiteral("Stato"), QStringLiteral("Stato")))
        core::ErroreGenerico(Errore(lstvwScadenze->lastSqlError()));
    // Set even when the read fails, so the next Rileggi treats the list as belonging to this
    // invoice.
    m_caricata = m_codice;
    lstvwScadenze->setColumnWidthText(QStringLiteral("20,20,20,20,20"));
    // With no rows, every button but Aggiungi is disabled.
    const bool righe = lstvwScadenze->ListItems().Count() > 0;
    for (QPushButton *b : {cmdModificaScadenza, cmdEliminaScadenza, cmdRipristinaScadenze, cmdApriScadenza,
                           cmdPagaScadenza})
        b->setEnabled(righe);
    // Restore is enabled only when the deadlines are marked manual. If that query fails, Restore
    // keeps the state the row count gave it.
    if (const Esito<bool> manuali = documents::ScadenzeManuali(m_codice))
        cmdRipristinaScadenze->setEnabled(*manuali);
}

// Refills the list, moves the focus, and tells the card the deadlines may have changed.
void SchedaScadenzeFattura::ricarica()
{
    CaricaScadenze();
    emit scadenzeCambiate();
}

QString SchedaScadenzeFattura::codiceScadenzaScelta() const
{
    return lstvwScadenze->selectedKey();
}

bool SchedaScadenzeFattura::fatturaPresente() const
{
    return !m_codice.isEmpty() && FatturaPresente(m_codice);
}

// The enabled state of Restore, set in riempi, stands for deadlines already manual, and then no
// question is asked. An empty list also disables it, so the warning is asked in that case too.
// Default No.
bool SchedaScadenzeFattura::confermaScadenzeManuali(const QString &domanda)
{
    if (cmdRipristinaScadenze->isEnabled())
        return true;
    return MsgBox(AvvisoScadenzeManuali + domanda, MsgButtons::YesNo, MsgIcon::Question,
                  QString(), platform::DefaultNo) == MsgResult::Yes;
}

core::ConAvvisi<Esito<>> SchedaScadenzeFattura::scriviConScadenza(
        bool *eliminata, const std::function<core::ConAvvisi<Esito<>>()> &controllo)
{
    // The head is claimed: a deadline and the mark that keeps it from the regeneration are
    // written together or not at all, and not while another workstation edits the invoice.
    const Esito<std::optional<TestaPresa>> presa = BloccaTestaFattura(m_codice);
    if (!presa)
        return {presa.causa()};
    if (!*presa) {
        *eliminata = true;
        return {Errore::giaMostrato(),
                {core::Avviso::messaggio(FraseFatturaEliminata(), platform::MsgIcon::Exclamation)}};
    }
    // The check runs only after the claim succeeded. A refusal returns as it is, and the manual
    // mark is not written.
    if (controllo) {
        core::ConAvvisi<Esito<>> esito = controllo();
        if (!esito.esito)
            return esito;
    }
    return {documents::ImpostaScadenzeManuali(m_codice, true)};
}

void SchedaScadenzeFattura::dopoDialogo(bool scritta, bool eliminata)
{
    // A write refills the list and emits scadenzeCambiate. Without a write, only a refusal for an
    // invoice gone emits fatturaEliminata.
    if (scritta)
        ricarica();
    else if (eliminata)
        // Already told in the dialog: the windows that show the invoice move on.
        emit avvisiFatture().fatturaEliminata(m_codice);
}

void SchedaScadenzeFattura::cmdAggiungiScadenza_Click()
{
    // An empty code means no invoice is shown.
    if (m_fattura.inModifica() || m_codice.isEmpty())
        return;
    // The dialog proposes the customer, number, date and kind of the invoice as stored now, not
    // as the card showed them: another workstation may have changed them since.
    const Esito<std::optional<FatturaSalvata>> fattura = LeggiFattura(m_codice);
    if (!fattura) {
        core::ErroreGenerico(fattura.causa());
        return;
    }
    if (!*fattura) {
        AvvisaFatturaEliminata(m_codice);
        return;
    }
    if (!confermaScadenzeManuali(QStringLiteral("Procedere con la preparazione di una nuova scadenza?")))
        return;
    // A copy the lambda below can replace. Each later Conferma compares against what the dialog
    // shows at that moment.
    FatturaSalvata proposta = **fattura;
    const TestaDocumento &testa = proposta.testa;
    const ClienteDocumento &cliente = proposta.cliente;
    frmScadenzaDettaglio *dettaglio = frmScadenzaDettaglio::istanza();
    bool eliminata = false;
    // The receivable is stored only under the invoice as the dialog shows it: changed meanwhile on
    // another workstation, nothing is written, the dialog shows the invoice as stored (a new
    // description only when its number, date or kind changed) and its next Conferma takes that.
    const auto comeProposta = [&]() -> core::ConAvvisi<Esito<>> {
        // If the read fails, its cause is returned. If the invoice is no longer stored,
        // nessunRecordCorrente is returned.
        const Esito<std::optional<FatturaSalvata>> salvata = LeggiFattura(m_codice);
        if (!salvata || !*salvata)
            return {salvata ? Errore::nessunRecordCorrente() : salvata.causa()};
        const FatturaSalvata &ora = **salvata;
        // Nothing is written and nothing is reloaded when number, date, kind, customer code and
        // name all match. For a change of customer only, the description passed is empty.
        const bool documento = documentoDi(ora.testa) != documentoDi(proposta.testa);
        if (!documento && ora.cliente.codiceSoggetto == proposta.cliente.codiceSoggetto
            && ora.cliente.ragioneSociale == proposta.cliente.ragioneSociale)
            return {Esito<>()};
        const QString descrizione = documento ? frmScadenzaDettaglio::DescrizioneDocumento(
                                                        ora.testa.tipo, NumeroMostrato(ora.testa),
                                                        dataDi(ora.testa.data))
                                              : QString();
        // The dialog is shown the stored data, and proposta takes it, so an unchanged invoice lets
        // the next Conferma through.
        dettaglio->MostraDocumento(ora.cliente.codiceSoggetto, ora.cliente.ragioneSociale, descrizione);
        proposta = ora;
        const QString modificata = QStringLiteral("La fattura è stata modificata da un'altra finestra o "
                                                  "postazione: i dati salvati sono stati ricaricati.");
        return {Errore::giaMostrato(), {core::Avviso::messaggio(modificata, platform::MsgIcon::Exclamation)}};
    };
    // eliminata and comeProposta are captured by reference, so a refusal for an invoice gone
    // inside the write reaches dopoDialogo through eliminata.
    dettaglio->setScritturaCollegata([&] { return scriviConScadenza(&eliminata, comeProposta); });
    // MANUALE is the origin, and the deadline is tied to the invoice code under
    // FATTURE_ATTIVE_TESTA, with the customer, number, date and kind as read before the dialog.
    const bool scritta = dettaglio->DisplayAggiungiDaDocumento(
            QStringLiteral("MANUALE"), QStringLiteral("FATTURE_ATTIVE_TESTA"), m_codice,
            cliente.codiceSoggetto, cliente.ragioneSociale, true, NumeroMostrato(testa), dataDi(testa.data),
            testa.tipo);
    dopoDialogo(scritta, eliminata);
}

void SchedaScadenzeFattura::cmdModificaScadenza_Click()
{
    // While the card edits the invoice its transaction is open: a deadline written now would go
    // with the card's Annulla.
    if (m_fattura.inModifica())
        return;
    const QString codice = codiceScadenzaScelta();
    // Nothing opens when no deadline is selected, when the invoice is gone, or when the manual
    // warning is refused.
    if (codice.isEmpty() || !fatturaPresente()
        || !confermaScadenzeManuali(QStringLiteral("Procedere con la preparazione della modifica per scadenza "
                                                   "selezionata?")))
        return;
    bool eliminata = false;
    frmScadenzaDettaglio *dettaglio = frmScadenzaDettaglio::istanza();
    // No check is passed: a change only needs the invoice head claimed and the mark set.
    dettaglio->setScritturaCollegata([&] { return scriviConScadenza(&eliminata, {}); });
    dopoDialogo(dettaglio->DisplayModifica(codice), eliminata);
}

void SchedaScadenzeFattura::cmdEliminaScadenza_Click()
{
    if (m_fattura.inModifica())
        return;
    const QString codice = codiceScadenzaScelta();
    if (codice.isEmpty() || !fatturaPresente()
        || !confermaScadenzeManuali(QStringLiteral("Procedere con l'eliminazione della scadenza selezionata!")))
        return;
    bool eliminata = false;
    frmScadenzaVisualizza *visualizza = frmScadenzaVisualizza::istanza();
    visualizza->setScritturaCollegata([&] { return scriviConScadenza(&eliminata, {}); });
    // The view dialog is opened with true, where cmdApriScadenza_Click passes false. It writes
    // through the same linked write.
    dopoDialogo(visualizza->Display(codice, true), eliminata);
}

void SchedaScadenzeFattura::cmdApriScadenza_Click()
{
    const QString codice = codiceScadenzaScelta();
    if (codice.isEmpty() || !fatturaPresente())
        return;
    // No edit check and no linked write are set here. The list is refilled only when the dialog
    // reports true.
    if (frmScadenzaVisualizza::istanza()->Display(codice, false))
        ricarica();
}

void SchedaScadenzeFattura::cmdPagaScadenza_Click()
{
    const QString codice = codiceScadenzaScelta();
    if (codice.isEmpty() || !fatturaPresente())
        return;
    // The list is refilled after the payment window whatever it did, so pagato and the states are
    // read again.
    frmScadenzePaga::DisplayDaScadenza(codice);
    ricarica();
}

void SchedaScadenzeFattura::cmdRipristinaScadenze_Click()
{
    // The code is copied before any dialog or unit runs, so the whole restore works on one
    // invoice.
    const QString codice = m_codice;
    if (m_fattura.inModifica() || !fatturaPresente())
        return;
    // A first check before the question. A read error is shown and nothing else runs.
    const Esito<bool> impegnate = documents::ScadenzeFatturaImpegnate(codice);
    if (!impegnate) {
        core::ErroreDati(impegnate.causa());
        return;
    }
    if (*impegnate) {
        AvvisaScadenzeImpegnate();
        return;
    }
    if (MsgBox(QStringLiteral("Attenzione\n"
                              "Tutte le scadenze saranno ripristinate con il calcolo automatico in base al "
                              "pagamento selezionato\n"
                              "Procdere con il ripristino?"),
               MsgButtons::YesNo, MsgIcon::Question, QString(), platform::DefaultNo)
        != MsgResult::Yes)
        return;
    // The regeneration deletes and writes again: all of it or nothing.
    bool ripristinate = false;
    bool impegnateOra = false;
    // Starts false, so the commit below is tried only after a regeneration that succeeded.
    core::ConAvvisi<bool> generate{false};
    std::optional<Errore> errore;
    if (ADOjet_Conn *a = core::ado()) {
        UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(*a, avvisoTransazione);
        if (unita) {
            // A payment or a bank receipt made since the question (on another workstation) keeps
            // its deadline: the deadlines are claimed and counted again in the unit that deletes
            // them.
            Errore causa;
            // If no count comes back, the cause is recorded. A count above zero stops the restore.
            // Only zero regenerates.
            const std::optional<qint64> tenute = payments::ScadenzeImpegnateTenute(codice, &causa);
            if (!tenute)
                errore = causa;
            else if (*tenute > 0)
                impegnateOra = true;
            else
                generate = payments::GeneraScadenzeFattura(codice, true);
            if (generate.esito) {
                // After a successful regeneration, the manual mark is cleared and the unit
                // committed. Any failure on the way leaves ripristinate false, so the unit is
                // undone.
                if (const Esito<> impostate = documents::ImpostaScadenzeManuali(codice, false); !impostate)
                    errore = impostate.causa();
                else if (!unita.conferma())
                    errore = unita.causa().value_or(Errore());
                else
                    ripristinate = true;
            }
            if (!ripristinate)
                unita.annulla();
        }
    }
    // The unit has ended: what it met is told now.
    if (impegnateOra)
        AvvisaScadenzeImpegnate();
    // If there is no connection, or the unit cannot start, none of the notices below has anything
    // to show.
    generate.mostraAvvisi();
    if (errore)
        core::ErroreDati(*errore);
    // The list is always read again. scadenzeCambiate is emitted only after a committed restore.
    CaricaScadenze();
    if (ripristinate)
        emit scadenzeCambiate();
}

bool SchedaScadenzeFattura::eventFilter(QObject *watched, QEvent *event)
{
    // A focus-out of the pay button sends the focus to the list. The event is still passed to the
    // base class, which is not told to swallow it.
    if (event->type() == QEvent::FocusOut && watched == cmdPagaScadenza)
        core::SetFocusSicuro(lstvwScadenze);
    return QWidget::eventFilter(watched, event);
}

} // namespace documents
