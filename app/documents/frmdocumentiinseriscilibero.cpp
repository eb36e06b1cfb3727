/*
 * Runs the window for typing a free line into a saved invoice, either priced or descriptive only.
 * Avvia opens or reuses the single instance, attaches the VAT picker to the database and either
 * loads the line being modified or proposes the invoice's VAT code. SalvaRigaLibera checks the
 * form and packs it into a documents::RigaLibera, which carries the loaded line as reference when
 * modifying. It passes that to documents::SalvaRigaLibera and then acts on the outcome. m_aliquota
 * carries the rate, from the picker or from the loaded line, into the save, and chiusura detaches
 * the picker before dimentica.
 */
#include "app/documents/frmdocumentiinseriscilibero.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/salvarighe.h"
#include "app/masterdata/codiceiva.h"
#include "app/masterdata/limiticampi.h"
#include "app/core/tabelle/masterdata.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/listitem.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/multilinetextbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

QString testo(const QVariant &valore)
{
    return core::Nz(valore).toString();
}

// Trims spaces before parsing, so " 22 " gives 22, while an empty label or "22,5" gives nullopt,
// which the save turns into an aliquota of 0.
std::optional<int> interoDi(const QString &testo)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

frmDocumentiInserisciLibero *frmDocumentiInserisciLibero::Avvia(const QString &ivaCodice,
                                                                const QString &codiceTesta,
                                                                const QString &codiceRiga)
{
    // Null when another workstation is changing that line, and then no window is shown or filled.
    frmDocumentiInserisciLibero *f = apri(codiceRiga);
    if (!f)
        return nullptr;
    // Set on every open, the reused window's too, because chiusura clears the connection when the
    // window closes.
    f->cboIva->setConnessione(core::vars().cnnDatabase);
    f->m_codiceTesta = codiceTesta;
    f->m_codiceRiga = codiceRiga;
    f->show();
    f->raise();
    f->activateWindow();
    if (f->modifica()) {
        f->CaricaRigaLibera();
        // The kind of a line never changes.
        f->optTipoInserimento[0]->setEnabled(false);
        f->optTipoInserimento[1]->setEnabled(false);
    } else {
        // Only a new line takes the invoice's VAT code; a modified line keeps its own, shown by
        // CaricaRigaLibera.
        f->cboIva->setText(ivaCodice);
        f->cboIva->lookUpText();
    }
    return f;
}

frmDocumentiInserisciLibero::frmDocumentiInserisciLibero()
    : FinestraRigaUnica(QStringLiteral("frmDocumentiInserisciLibero"))
{
    creaControlli();
}

void frmDocumentiInserisciLibero::creaControlli()
{
    auto *layout = creaIntestazione(QStringLiteral("Inserisci Libero in fattura"), 560, 380,
                                    QStringLiteral("Inserimento libero in  Fattura "));

    const QString opzioni[] = {QStringLiteral("Inserimento articolo manuale con prezzo di vendita"),
                               QStringLiteral("Inserimento descrittivo senza un prezzo di vendita")};
    // Index 0 is the priced kind and index 1 the descriptive one; SalvaRigaLibera reads index 1
    // and MostraRigaLibera checks by this index.
    for (int i = 0; i < 2; ++i) {
        optTipoInserimento[i] = new QRadioButton(opzioni[i]);
        optTipoInserimento[i]->setObjectName(QStringLiteral("optTipoInserimento_%1").arg(i));
        layout->addWidget(optTipoInserimento[i]);
    }
    optTipoInserimento[0]->setChecked(true);

    auto *descrizione = new widgets::MultiLineTextBox;
    // The description fits its column.
    descrizione->setMaxLength(masterdata::width::ArticleDescription);
    txtArticolo = descrizione;
    txtArticolo->setObjectName(QStringLiteral("txtArticolo"));
    txtArticolo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(txtArticolo, 1);

    fraDettagli = new QGroupBox;
    fraDettagli->setObjectName(QStringLiteral("fraDettagli"));
    txtUM = new QLineEdit(QStringLiteral("Nr"));
    txtUM->setObjectName(QStringLiteral("txtUM"));
    txtUM->setMaxLength(masterdata::width::Unit);
    txtQuantitaArticoli = new widgets::txtEuroQV;
    txtQuantitaArticoli->setObjectName(QStringLiteral("txtQuantitaArticoli"));
    txtQuantitaArticoli->setNrdecimali(-1);
    // The same "0" that PulisciRigaLibera puts back after each saved line.
    txtQuantitaArticoli->setText(QStringLiteral("0"));
    txtPrezzoArticolo = new widgets::txtEuroQV;
    txtPrezzoArticolo->setObjectName(QStringLiteral("txtPrezzoArticolo"));
    txtPrezzoArticolo->setNrdecimali(-1);
    masterdata::Limita(txtQuantitaArticoli);
    masterdata::Limita(txtPrezzoArticolo);
    core::NomeCampo(txtQuantitaArticoli, QStringLiteral("Quantità"));
    core::NomeCampo(txtPrezzoArticolo, QStringLiteral("Prezzo"));
    cboIva = new widgets::mkDBLV;
    cboIva->setObjectName(QStringLiteral("cboIva"));
    core::SegnalaLettureFallite(cboIva);
    cboIva->setNomequery(QStringLiteral("SELECT CODICE,DESCRIZIONE,ALIQUOTA FROM CODICI_IVA"));
    cboIva->setNomecampo(QStringLiteral("CODICE"));
    cboIva->setNomechiave(QStringLiteral("CODICE"));
    cboIva->setElencocampi(QStringLiteral("DESCRIZIONE,ALIQUOTA"));
    cboIva->setOrderby(QStringLiteral("CODICE"));
    cboIva->setNrresult(20);
    cboIva->setWidthpercent(QStringLiteral("30,50,20"));
    lblIvaDescrizione = new QLabel(QStringLiteral("Descrizione iva"));
    lblIvaDescrizione->setObjectName(QStringLiteral("lblIvaDescrizione"));
    lblIvaAliquota = new QLabel;
    lblIvaAliquota->setObjectName(QStringLiteral("lblIvaAliquota"));

    auto *grid = new QGridLayout(fraDettagli);
    grid->addWidget(new QLabel(QStringLiteral("Unità di misura:")), 0, 0);
    grid->addWidget(txtUM, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Quanità:")), 0, 2);
    grid->addWidget(txtQuantitaArticoli, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Prezzo:")), 1, 0);
    grid->addWidget(txtPrezzoArticolo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Iva di Carico:")), 1, 2);
    grid->addWidget(cboIva, 1, 3);
    grid->addWidget(lblIvaDescrizione, 2, 1, 1, 2);
    grid->addWidget(lblIvaAliquota, 2, 3);
    layout->addWidget(fraDettagli);

    // Only option 0 is watched: the buttons are exclusive, so choosing option 1 unchecks 0 and
    // hides the details. It is connected after the default check, so that check does not fire it.
    connect(optTipoInserimento[0], &QRadioButton::toggled, this,
            [this](bool on) { fraDettagli->setVisible(on); });
    // A chosen code fills both labels from SubItems 1 and 2 and keeps the rate as a number, so
    // "22" sets m_aliquota to 22 while text that is not a whole number leaves it empty.
    connect(cboIva, &widgets::mkDBLV::rowChosen, this, [this](QString *, widgets::ListItem *Item) {
        lblIvaDescrizione->setText(Item->SubItems(1));
        lblIvaAliquota->setText(Item->SubItems(2));
        m_aliquota = interoDi(Item->SubItems(2));
    });
}

void frmDocumentiInserisciLibero::chiusura()
{
    // Detached so the picker holds no connection while the window is closed; Avvia sets it again
    // on the next open.
    cboIva->setConnessione(QSqlDatabase());
    dimentica();
}

void frmDocumentiInserisciLibero::CaricaRigaLibera()
{
    // Nothing is shown when leggiRiga fails. Otherwise rigaCaricata holds the line as read, and a
    // modification's save passes it on as r.caricata.
    if (leggiRiga(m_codiceRiga))
        MostraRigaLibera(rigaCaricata());
}

void frmDocumentiInserisciLibero::MostraRigaLibera(const core::RigaCaricata &riga,
                                                   const QStringList &colonne)
{
    // An empty list shows every column; after a save that found the line changed, only the columns
    // in r.diverse are rewritten.
    const auto mostra = [&colonne](const QString &colonna) {
        return colonne.isEmpty() || colonne.contains(colonna);
    };
    // An amount Null shows as an empty box.
    const auto importo = [&](const QString &colonna, widgets::txtEuroQV *casella) {
        if (!mostra(colonna))
            return;
        // A missing or Null amount clears the box instead of showing 0,00, so a stored Null stays
        // distinct from a stored zero.
        const QVariant valore = riga.valore(colonna);
        if (valore.isValid() && !valore.isNull())
            casella->setValue(db::amountOrZero(valore));
        else
            casella->setText(QString());
    };
    if (mostra(QStringLiteral("ARTICOLO_NOME")))
        txtArticolo->setPlainText(testo(riga.valore(QStringLiteral("ARTICOLO_NOME"))));
    if (mostra(QStringLiteral("ARTICOLO_UM")))
        txtUM->setText(testo(riga.valore(QStringLiteral("ARTICOLO_UM"))));
    importo(QStringLiteral("PREZZO_UNITARIO"), txtPrezzoArticolo);
    if (mostra(QStringLiteral("IVA_CODICE")))
        cboIva->setText(testo(riga.valore(QStringLiteral("IVA_CODICE"))));
    if (mostra(QStringLiteral("IVA_DESCRIZIONE")))
        lblIvaDescrizione->setText(testo(riga.valore(QStringLiteral("IVA_DESCRIZIONE"))));
    importo(QStringLiteral("QTA"), txtQuantitaArticoli);
    // The rate decides the kind. IVA_ALIQUOTA 22 checks the priced option, shows the details and
    // sets m_aliquota to 22, while a Null rate checks the descriptive option and hides them. When
    // this column is not named, the kind stays as it was.
    if (mostra(QStringLiteral("IVA_ALIQUOTA"))) {
        const QVariant aliquota = riga.valore(QStringLiteral("IVA_ALIQUOTA"));
        lblIvaAliquota->setText(testo(aliquota));
        m_aliquota = interoDi(lblIvaAliquota->text());
        // A line without a rate is descriptive.
        const bool descrittiva = !aliquota.isValid() || aliquota.isNull();
        optTipoInserimento[descrittiva ? 1 : 0]->setChecked(true);
        fraDettagli->setVisible(!descrittiva);
    }
}

void frmDocumentiInserisciLibero::ToolbarMain_ButtonClick(QAction *Button)
{
    // A disabled button does nothing: SalvaRigaLibera turns the confirm button off while saving
    // and leaves it off after some outcomes.
    if (!Button || !Button->isEnabled())
        return;
    if (Button->objectName() == TastoChiudi)
        close();
    else if (Button->objectName() == TastoInserisci)
        SalvaRigaLibera();
}

void frmDocumentiInserisciLibero::SalvaRigaLibera()
{
    const bool descrittiva = optTipoInserimento[1]->isChecked();
    if (txtArticolo->toPlainText().isEmpty()) {
        platform::MsgBox(QStringLiteral("Inserire una descrizione per l'inserimento in fattura"), MsgButtons::OkOnly,
                         MsgIcon::Exclamation);
        return;
    }
    if (!descrittiva) {
        // A descriptive line stores no quantity or price: only the details are checked.
        if (!core::ControllaCampi(fraDettagli))
            return;
        // A typed code is refused before any question, and takes the table's description and rate.
        if (!masterdata::ControllaCodiceIva(cboIva))
            return;
        // Zero or a negative amount only asks a question: Yes saves that value as typed, No stops
        // before anything is written.
        if (txtQuantitaArticoli->value() <= Money()
            && platform::MsgBox(QStringLiteral("Inserire '0' come  Quantità di vendita?"), MsgButtons::YesNo,
                                MsgIcon::Question)
                       == MsgResult::No)
            return;
        if (txtPrezzoArticolo->value() <= Money()
            && platform::MsgBox(QStringLiteral("Inserire '0' come  prezzo di vendita?"), MsgButtons::YesNo,
                                MsgIcon::Question)
                       == MsgResult::No)
            return;
        // Checked last, after the two questions, so an empty code is refused even when both
        // amounts were accepted.
        if (cboIva->text().trimmed().isEmpty()) {
            platform::MsgBox(QStringLiteral("Inserire una aliquota iva prima di procedere!"), MsgButtons::OkOnly,
                             MsgIcon::Exclamation);
            return;
        }
    }
    // Off for the whole save so a second click cannot start another one; each outcome below
    // decides whether it comes back on.
    QAction *conferma = pulsante(TastoInserisci);
    conferma->setEnabled(false);

    documents::RigaLibera r;
    r.codiceTesta = m_codiceTesta;
    r.codiceRiga = m_codiceRiga;
    r.descrittiva = descrittiva;
    r.descrizione = txtArticolo->toPlainText();
    r.um = txtUM->text();
    r.ivaCodice = cboIva->text();
    r.ivaDescrizione = lblIvaDescrizione->text();
    // A rate that is empty or not whole is saved as 0.
    r.aliquota = m_aliquota.value_or(0);
    r.quantita = txtQuantitaArticoli->value();
    r.prezzo = txtPrezzoArticolo->value();
    // Only a modification carries the line as read, so the save can compare it with what is stored
    // now.
    if (modifica())
        r.caricata = rigaCaricata();
    Errore errore;
    const documents::SalvataggioRiga salvataggio = documents::SalvaRigaLibera(r, &errore);
    const documents::EsitoRiga esito = salvataggio.esito;
    // The save's unit of work has ended: what it met is told now.
    salvataggio.mostraAvvisi();
    // The line changed elsewhere shows as stored, in every column that differs, before the box
    // says so; what was typed in the others stays, and the next save starts from the line as stored.
    if (esito == documents::EsitoRiga::Modificata) {
        ricaricaRiga(r.caricata);
        MostraRigaLibera(r.caricata, r.diverse);
    }
    documents::AvvisaEsitoAltrove(esito, m_codiceTesta);
    if (esito == documents::EsitoRiga::Eliminata) {
        // Nothing is left to modify: the card shows the lines as they are stored.
        documents::AggiornaCardFattura();
        close();
        return;
    }
    if (esito == documents::EsitoRiga::Fallita || esito == documents::EsitoRiga::FatturaEliminata
        || esito == documents::EsitoRiga::FatturaSpedita) {
        // The confirm button stays off: the window can only be closed.
        if (esito == documents::EsitoRiga::Fallita)
            core::ErroreDati(errore);
        return;
    }
    // The user can review the form and confirm again, which for Modificata now starts from the
    // columns just reshown.
    if (esito == documents::EsitoRiga::NonAvviata || esito == documents::EsitoRiga::Modificata) {
        conferma->setEnabled(true);
        return;
    }
    // On success, a new-line window stays open, cleared and focused on the description, ready for
    // the next line; a modification closes once the card is reloaded.
    platform::MsgBox(modifica() ? QStringLiteral("Modifica effettuata correttamente")
                                : QStringLiteral("Inserimento effettuato correttamente"),
                     MsgButtons::OkOnly, MsgIcon::Information);
    documents::AggiornaCardFattura();
    PulisciRigaLibera();
    core::SetFocusSicuro(txtArticolo);
    conferma->setEnabled(true);
    if (modifica())
        close();
}

// Clears only the description, price and quantity, so the unit, VAT code, rate labels and kind
// carry over to the next line.
void frmDocumentiInserisciLibero::PulisciRigaLibera()
{
    txtArticolo->setPlainText(QString());
    txtPrezzoArticolo->setText(QStringLiteral("0,00"));
    txtQuantitaArticoli->setText(QStringLiteral("0"));
}
