/*
 * A modal dialog adds a deadline (a SCADENZE row), either manually or from a document, or edits an
 * existing one by code. istanza() hands out one dialog at a time. Each Display entry point fills
 * the fields and calls mostra, which runs exec, then closes the recordset, drops the instance and
 * deletes the dialog, so each dialog serves one call. Conferma validates the fields, gathers
 * DatiScadenza and hands them to salva. For an existing deadline, salva rereads the row, sums its
 * payment rows and refuses the write when figures changed elsewhere, showing the stored values
 * instead. The paid amount and allowance live in m_pagato and m_abbuono, and
 * impostaPagato/impostaAbbuono keep their labels in step.
 */
#include "app/payments/frmscadenzadettaglio.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "app/core/tabelle/masterdata.h"
#include "app/core/unitadilavoro.h"
#include "app/masterdata/frmsoggetti.h"
#include "app/masterdata/limiticampi.h"
#include "app/payments/pagamentiscadenze.h"
#include "app/payments/serviziscadenze.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// QPointer becomes null once the dialog is destroyed, so a deleted dialog is never handed out
// again.
QPointer<frmScadenzaDettaglio> istanzaGlobale;

const QString Titolo = QStringLiteral("Edit scadenze");

// The error (number 3021) for a row read past the last one.
const Errore NessunRecord(3021,
                          QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato. "
                                         "L'operazione richiesta richiede un record corrente."));

// An amount as a label shows it: two decimals, thousands grouped ("0,00", "1.012,50").
QString testoImporto(Money importo)
{
    return importo.toString(2);
}

Money importo(const db::Recordset &rs, const QString &campo)
{
    // The recordset reads this column as money: a value that is no amount failed its query.
    return db::amountOrZero(rs.value(campo));
}

// The amount of a deadline's own direction.
Money importoDi(const core::RigaCaricata &scadenza)
{
    // The loaded row's ENTRATA flag picks the column: true reads SCADENZA_IMPORTO_ATTIVO, false
    // reads SCADENZA_IMPORTO_PASSIVO.
    return db::amountOrZero(scadenza.valore(scadenza.valore(QStringLiteral("ENTRATA")).toBool()
                                                    ? QStringLiteral("SCADENZA_IMPORTO_ATTIVO")
                                                    : QStringLiteral("SCADENZA_IMPORTO_PASSIVO")));
}

} // namespace

frmScadenzaDettaglio::frmScadenzaDettaglio(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScadenzaDettaglio"));
    setWindowTitle(Titolo);
    setModal(true);
    costruisci();
    cboRagioneSociale->setConnessione(core::vars().cnnDatabase);
    // The allowance of a settled deadline follows the amount once its typing ends.
    connect(txtImportoScadenza, &widgets::txtEuroQV::editFinished, this,
            &frmScadenzaDettaglio::RicalcolaAbbuono);
    // Ctrl+Alt+C confirms and Ctrl+Alt+A cancels, like the two buttons.
    core::tastoCtrlAlt(this, Qt::Key_C, [this](Qt::KeyboardModifiers) { cmdConferma_Click(); });
    core::tastoCtrlAlt(this, Qt::Key_A, [this](Qt::KeyboardModifiers) { cmdAnnulla_Click(); });
}

frmScadenzaDettaglio::~frmScadenzaDettaglio()
{
    // Covers a dialog destroyed without passing through mostra's own close.
    core::ChiudiRecordset(rsModifica);
}

frmScadenzaDettaglio *frmScadenzaDettaglio::istanza()
{
    // Created on first use with the main window as parent. Until mostra or a failed
    // DisplayModifica clears it, later calls return the same dialog.
    if (!istanzaGlobale)
        istanzaGlobale = new frmScadenzaDettaglio(frmMain::instance());
    return istanzaGlobale;
}

frmScadenzaDettaglio *frmScadenzaDettaglio::caricata()
{
    // Never creates a dialog: null when none is in use.
    return istanzaGlobale;
}

void frmScadenzaDettaglio::costruisci()
{
    auto *principale = new QVBoxLayout(this);
    auto *intestazione = new QLabel(QStringLiteral("Gestione scadenza"), this);
    QFont grassetto = intestazione->font();
    grassetto.setBold(true);
    intestazione->setFont(grassetto);
    principale->addWidget(intestazione);

    auto *g = new QGridLayout;
    principale->addLayout(g);
    int r = 0;

    cboRagioneSociale = new widgets::mkDBLV(this);
    cboRagioneSociale->setObjectName(QStringLiteral("cboRagioneSociale"));
    // A chosen row's CODICE_SOGGETTO becomes the box's tag (see rowChosen below), and the tag is
    // what a save stores as the subject.
    cboRagioneSociale->setNomequery(QStringLiteral(
            "SELECT CODICE_SOGGETTO, RAGIONE_SOCIALE, Citta, INDIRIZZO FROM SOGGETTI_ANAGRAFICA"));
    cboRagioneSociale->setOrderby(QStringLiteral("RAGIONE_SOCIALE"));
    cboRagioneSociale->setNomecampo(QStringLiteral("RAGIONE_SOCIALE"));
    cboRagioneSociale->setNomechiave(QStringLiteral("CODICE_SOGGETTO"));
    // Names are not unique: the list shows where each subject is and, where that is the same or
    // missing, its code, which the dialog also shows for the subject it takes.
    cboRagioneSociale->setElencocampi(QStringLiteral("Citta,INDIRIZZO,CODICE_SOGGETTO"));
    cboRagioneSociale->setHidecolumnheaders(true);
    cboRagioneSociale->setWidthpercent(QStringLiteral("34,18,30,18"));
    cboRagioneSociale->setNrresult(20);
    cboRagioneSociale->setCombolocked(true);
    cboRagioneSociale->setMaxlength(masterdata::width::SubjectName);
    cboRagioneSociale->setVisibleLength(widgets::mkDBLV::NameLength);
    core::SegnalaLettureFallite(cboRagioneSociale);
    cmdRagiioneSocialeNuova = new QPushButton(QStringLiteral("Nuovo al volo"), this);
    cmdRagiioneSocialeNuova->setObjectName(QStringLiteral("cmdRagiioneSocialeNuova"));
    cmdRagiioneSocialeNuova->setToolTip(
            QStringLiteral("Inserisci al volo un nuovo contatto che sarà memorizzato in anagrafica"));
    g->addWidget(new QLabel(QStringLiteral("Soggetto:"), this), r, 0);
    g->addWidget(cboRagioneSociale, r, 1, 1, 2);
    g->addWidget(cmdRagiioneSocialeNuova, r++, 3);
    lblCodiceSoggetto = new QLabel(this);
    lblCodiceSoggetto->setObjectName(QStringLiteral("lblCodiceSoggetto"));
    lblCodiceSoggetto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(lblCodiceSoggetto, r++, 1, 1, 3);

    lblOrigine = new QLabel(this);
    lblOrigine->setObjectName(QStringLiteral("lblOrigine"));
    g->addWidget(new QLabel(QStringLiteral("Origine:"), this), r, 0);
    g->addWidget(lblOrigine, r++, 1, 1, 3);

    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtDescrizione->setMaxLength(masterdata::width::DeadlineDescription);
    g->addWidget(new QLabel(QStringLiteral("Descrizione:"), this), r, 0);
    g->addWidget(txtDescrizione, r++, 1, 1, 3);

    txtDataScadenza = new NewDataControlMarnok::NewDataControl(this);
    txtDataScadenza->setObjectName(QStringLiteral("txtDataScadenza"));
    g->addWidget(new QLabel(QStringLiteral("Data: "), this), r, 0);
    g->addWidget(txtDataScadenza, r, 1);
    lblImportoDescrizione = new QLabel(this);
    lblImportoDescrizione->setObjectName(QStringLiteral("lblImportoDescrizione"));
    txtImportoScadenza = new widgets::txtEuroQV(this);
    txtImportoScadenza->setObjectName(QStringLiteral("txtImportoScadenza"));
    // The amount may go up to Money::max; the save then checks its total against what is paid.
    masterdata::Limita(txtImportoScadenza, Money::max());
    core::NomeCampo(txtImportoScadenza, QStringLiteral("Importo"));
    g->addWidget(lblImportoDescrizione, r, 2);
    g->addWidget(txtImportoScadenza, r++, 3);

    chkEntrata = new QCheckBox(QStringLiteral("Entrata [Ciclo Attivo]"), this);
    chkEntrata->setObjectName(QStringLiteral("chkEntrata"));
    chkUscita = new QCheckBox(QStringLiteral("Uscita [Ciclo Passivo]"), this);
    chkUscita->setObjectName(QStringLiteral("chkUscita"));
    chkRiba = new QCheckBox(QStringLiteral("Ri.Ba."), this);
    chkRiba->setObjectName(QStringLiteral("chkRiba"));
    g->addWidget(chkEntrata, r, 1);
    g->addWidget(chkUscita, r, 2);
    g->addWidget(chkRiba, r++, 3);

    chkSaldato = new QCheckBox(QStringLiteral("Saldato"), this);
    chkSaldato->setObjectName(QStringLiteral("chkSaldato"));
    // The user cannot tick it. It follows the stored SALDATA flag or the reread totals
    // (mostraTotali).
    chkSaldato->setEnabled(false);
    lblImportoPagato = new QLabel(this);
    lblImportoPagato->setObjectName(QStringLiteral("lblImportoPagato"));
    lblAbbuono = new QLabel(this);
    lblAbbuono->setObjectName(QStringLiteral("lblAbbuono"));
    auto *totali = new QHBoxLayout;
    totali->addWidget(chkSaldato);
    totali->addWidget(new QLabel(QStringLiteral("Importo pagato:"), this));
    totali->addWidget(lblImportoPagato);
    totali->addWidget(new QLabel(QStringLiteral("Abbuono:"), this));
    totali->addWidget(lblAbbuono);
    totali->addStretch();
    g->addLayout(totali, r++, 1, 1, 3);

    txtNote = new QPlainTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    g->addWidget(new QLabel(QStringLiteral("Annotazioni:"), this), r, 0, Qt::AlignTop);
    g->addWidget(txtNote, r++, 1, 1, 3);
    txtNoteOrigine = new QPlainTextEdit(this);
    txtNoteOrigine->setObjectName(QStringLiteral("txtNoteOrigine"));
    g->addWidget(new QLabel(QStringLiteral("Note da  documento:"), this), r, 0, Qt::AlignTop);
    g->addWidget(txtNoteOrigine, r++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    lblAvviso = new QLabel(this);
    lblAvviso->setObjectName(QStringLiteral("lblAvviso"));
    QPalette rosso = lblAvviso->palette();
    rosso.setColor(QPalette::WindowText, Qt::red);
    lblAvviso->setPalette(rosso);
    principale->addWidget(lblAvviso);

    cmdConferma = new QPushButton(QStringLiteral("&Conferma"), this);
    cmdConferma->setObjectName(QStringLiteral("cmdConferma"));
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Without auto-default, Enter in a field does not press Conferma or Annulla.
    cmdConferma->setAutoDefault(false);
    cmdAnnulla->setAutoDefault(false);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdConferma);
    pulsanti->addWidget(cmdAnnulla);
    principale->addLayout(pulsanti);

    // A freshly loaded dialog: nothing paid, no allowance, no warning.
    impostaPagato(Money());
    impostaAbbuono(Money());

    connect(cmdConferma, &QPushButton::clicked, this, &frmScadenzaDettaglio::cmdConferma_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmScadenzaDettaglio::cmdAnnulla_Click);
    connect(cmdRagiioneSocialeNuova, &QPushButton::clicked, this,
            &frmScadenzaDettaglio::cmdRagiioneSocialeNuova_Click);
    connect(chkEntrata, &QCheckBox::clicked, this, &frmScadenzaDettaglio::chkEntrata_Click);
    connect(chkUscita, &QCheckBox::clicked, this, &frmScadenzaDettaglio::chkUscita_Click);
    // toggled rather than clicked, so changes made by code also recompute the allowance.
    connect(chkSaldato, &QCheckBox::toggled, this, &frmScadenzaDettaglio::chkSaldato_Change);
    connect(cboRagioneSociale, &widgets::mkDBLV::rowChosen, this,
            [this](QString *Key, widgets::ListItem *) {
                cboRagioneSociale->setTag(*Key);
                mostraCodiceSoggetto();
            });
    // A cleared selection empties both tag and text, so Conferma asks for a subject again.
    connect(cboRagioneSociale, &widgets::mkDBLV::selectionCleared, this,
            &frmScadenzaDettaglio::dimenticaSoggetto);
}

bool frmScadenzaDettaglio::mostra()
{
    // The result comes from m_confermata, set only by a completed save, not from exec's return
    // value.
    exec();
    // Every entry point starts from a freshly loaded dialog.
    core::ChiudiRecordset(rsModifica);
    // The subject box lets go of the database connection before the dialog is deleted.
    cboRagioneSociale->setConnessione(QSqlDatabase());
    if (istanzaGlobale == this)
        istanzaGlobale = nullptr;
    deleteLater();
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
    return m_confermata;
}

bool frmScadenzaDettaglio::DisplayAggiungiManuale()
{
    // A manual deadline has no origin table or code. The description proposes today's date in
    // dd/MM/yyyy.
    m_nuova = true;
    m_tabellaOrigine.clear();
    m_codiceOrigine.clear();
    lblOrigine->setText(QStringLiteral("MANUALE"));
    cboRagioneSociale->setTag(QString());
    cboRagioneSociale->setText(QString());
    txtDescrizione->setText(QStringLiteral("Inserimento nmanuale del ")
                            + platform::clock().now().date().toString(QStringLiteral("dd/MM/yyyy")));
    chkEntrata->setChecked(true);
    // Syncs the Uscita box, Ri.Ba. availability and the amount label with Entrata.
    chkEntrata_Click();
    return mostra();
}

bool frmScadenzaDettaglio::DisplayAggiungiDaDocumento(
        const QString &sOrigine, const QString &sOrigineTabella, const QString &sOrigineCodice,
        const QString &sCodiceSoggetto, const QString &sRagioneSociale, bool bEntrata,
        const QString &sNrFattura, const QDate &dDataFattura, const QString &sTipoDocumento)
{
    m_nuova = true;
    m_tabellaOrigine = sOrigineTabella;
    m_codiceOrigine = sOrigineCodice;
    lblOrigine->setText(sOrigine);
    // The subject and direction come from the document and are then locked. Only the amount, date
    // and texts stay editable.
    MostraDocumento(sCodiceSoggetto, sRagioneSociale,
                    DescrizioneDocumento(sTipoDocumento, sNrFattura, dDataFattura));
    chkEntrata->setChecked(bEntrata);
    chkEntrata_Click();
    chkEntrata->setEnabled(false);
    chkUscita->setEnabled(false);
    cboRagioneSociale->setEnabled(false);
    cmdRagiioneSocialeNuova->setEnabled(false);
    return mostra();
}

void frmScadenzaDettaglio::setScritturaCollegata(payments::ScritturaCollegata scrittura)
{
    // Kept until salva, which passes it to AvviaScritturaScadenza. It must be set before the
    // Display call that shows the dialog.
    m_collegata = std::move(scrittura);
}

void frmScadenzaDettaglio::MostraDocumento(const QString &sCodiceSoggetto, const QString &sRagioneSociale,
                                           const QString &sDescrizione)
{
    cboRagioneSociale->setTag(sCodiceSoggetto);
    mostraCodiceSoggetto();
    cboRagioneSociale->setText(sRagioneSociale);
    // A null description updates only the subject. An empty but non-null one is still proposed.
    if (sDescrizione.isNull())
        return;
    // A description the user typed stays: only the one proposed follows the document.
    if (txtDescrizione->text() == m_descrizioneProposta)
        txtDescrizione->setText(sDescrizione);
    m_descrizioneProposta = sDescrizione;
}

QString frmScadenzaDettaglio::DescrizioneDocumento(const QString &sTipoDocumento, const QString &sNrFattura,
                                                   const QDate &dDataFattura)
{
    // For example, type "Fattura" and number "12" give "Fattura Nr 12 del " followed by the date
    // as dd/MM/yyyy.
    return sTipoDocumento + QLatin1String(" Nr ") + sNrFattura + QLatin1String(" del ")
            + dDataFattura.toString(QStringLiteral("dd/MM/yyyy"));
}

bool frmScadenzaDettaglio::DisplayModifica(const QString &sCodiceScadenza)
{
    m_nuova = false;
    m_codiceScadenza = sCodiceScadenza;
    ADOjet_Conn *ado = core::ado();
    // The row is read through RSLockHIDE. Without a connection, rsModifica stays null and the
    // failure branch below runs.
    rsModifica = ado
            ? ado->RSLockHIDE({QStringLiteral("SELECT * FROM SCADENZE WHERE CODICE=?"), {sCodiceScadenza}})
            : nullptr;
    if (!rsModifica || !rsModifica->isOpen() || !rsModifica->hasCurrentRow()) {
        // Nothing to edit. A read that found no row: the deadline was deleted on another
        // workstation since the caller listed it, which is told, and the lists read again.
        if (rsModifica && rsModifica->isOpen())
            payments::AvvisaScadenzaEliminata(sCodiceScadenza);
        else
            core::ErroreAggiornamento((ado && ado->lastError()) ? *ado->lastError() : NessunRecord);
        // The dialog disposes of itself as mostra would, without ever being shown.
        m_confermata = false;
        core::ChiudiRecordset(rsModifica);
        if (istanzaGlobale == this)
            istanzaGlobale = nullptr;
        deleteLater();
        return false;
    }
    const db::Recordset &rs = *rsModifica;
    m_tabellaOrigine = core::Testo(rs, QStringLiteral("TABELLA_ORIGINE"));
    m_codiceOrigine = core::Testo(rs, QStringLiteral("CODICE_TABELLA_ORIGINE"));
    cboRagioneSociale->setTag(core::Testo(rs, QStringLiteral("CODICE_SOGGETTO")));
    mostraCodiceSoggetto();
    cboRagioneSociale->setText(core::Testo(rs, QStringLiteral("RAGIONE_SOCIALE")));
    lblOrigine->setText(core::Testo(rs, QStringLiteral("ORIGINE")));
    chkEntrata->setChecked(rs.value(QStringLiteral("ENTRATA")).toBool());
    chkEntrata_Click();
    chkRiba->setChecked(rs.value(QStringLiteral("RIBA")).toBool());
    txtDescrizione->setText(core::Testo(rs, QStringLiteral("DESCRIZIONE")));
    // The due date is stored as a number, which DataDaNumero turns back into the date box.
    txtDataScadenza->DataDaNumero(rs.value(QStringLiteral("SCADENZA_DATA")).toInt());
    txtImportoScadenza->setValue(importo(rs,
                                         chkEntrata->isChecked()
                                                 ? QStringLiteral("SCADENZA_IMPORTO_ATTIVO")
                                                 : QStringLiteral("SCADENZA_IMPORTO_PASSIVO")));
    impostaPagato(importo(rs, QStringLiteral("SCADENZA_IMPORTO_PAGATO")));
    // Kept so salva can tell whether the user changed the allowance.
    m_abbuonoCaricato = importo(rs, QStringLiteral("ABBUONO"));
    impostaAbbuono(m_abbuonoCaricato);
    // When this ticks the box, chkSaldato_Change recomputes the allowance as amount less paid.
    // With 100 due and 80 paid, that gives 20.
    chkSaldato->setChecked(rs.value(QStringLiteral("SALDATA")).toBool());
    txtNote->setPlainText(core::Testo(rs, QStringLiteral("ANNOTAZIONI")));
    txtNoteOrigine->setPlainText(core::Testo(rs, QStringLiteral("NOTE_ORIGINE")));

    // The snapshot salva compares with and rereads against.
    m_caricata = core::RigaCaricata(rs);
    // Direction, Ri.Ba. and subject are fixed for a stored deadline, and a paid one also locks its
    // date and amount.
    bloccaEsistente();
    return mostra();
}

void frmScadenzaDettaglio::bloccaEsistente()
{
    chkEntrata->setEnabled(false);
    chkUscita->setEnabled(false);
    chkRiba->setEnabled(false);
    cboRagioneSociale->setEnabled(false);
    cmdRagiioneSocialeNuova->setEnabled(false);
    applicaBloccoPagata();
}

void frmScadenzaDettaglio::applicaBloccoPagata()
{
    // Any paid amount above zero disables the date and amount. Nothing in this dialog enables them
    // again.
    if (m_pagato > Money()) {
        txtDataScadenza->setEnabled(false);
        txtImportoScadenza->setEnabled(false);
        lblAvviso->setText(
                QStringLiteral("Le scadenze pagate non possono essere modificate nel prezzo e nella data"));
    }
}

void frmScadenzaDettaglio::chkEntrata_Click()
{
    // Entrata and Uscita stay opposite. Ri.Ba. is offered only on Entrata. The label reads DARE
    // for Uscita and AVERE otherwise.
    chkUscita->setChecked(!chkEntrata->isChecked());
    chkRiba->setEnabled(chkEntrata->isChecked());
    lblImportoDescrizione->setText(
            QLatin1String("Importo ")
            + (chkUscita->isChecked() ? QLatin1String(" DARE ") : QLatin1String(" AVERE "))
            + QStringLiteral(" €"));
}

void frmScadenzaDettaglio::chkUscita_Click()
{
    chkEntrata->setChecked(!chkUscita->isChecked());
    chkRiba->setEnabled(!chkUscita->isChecked());
    // Ri.Ba. is cleared on leaving Entrata, which chkEntrata_Click does not do.
    if (chkUscita->isChecked())
        chkRiba->setChecked(false);
    lblImportoDescrizione->setText(
            QLatin1String("Importo ")
            + (chkUscita->isChecked() ? QLatin1String(" DARE ") : QLatin1String(" AVERE "))
            + QStringLiteral(" €"));
}

void frmScadenzaDettaglio::chkSaldato_Change()
{
    // Unticking drops the allowance to zero. Ticking sets it to the amount less what is paid.
    if (!chkSaldato->isChecked())
        impostaAbbuono(Money());
    // The currency box's "settled" switch: nothing of its own here, kept for styling.
    txtImportoScadenza->setProperty("saldato", chkSaldato->isChecked());
    RicalcolaAbbuono();
}

void frmScadenzaDettaglio::RicalcolaAbbuono()
{
    // For example, 100 due with 80 paid gives 20; with 120 paid it gives -20.
    if (chkSaldato->isChecked())
        impostaAbbuono(txtImportoScadenza->value() - m_pagato);
}

void frmScadenzaDettaglio::impostaPagato(Money importo)
{
    m_pagato = importo;
    lblImportoPagato->setText(testoImporto(importo));
}

void frmScadenzaDettaglio::impostaAbbuono(Money importo)
{
    m_abbuono = importo;
    lblAbbuono->setText(testoImporto(importo));
}

void frmScadenzaDettaglio::dimenticaSoggetto()
{
    // The name shown before clearing goes into the window title, followed by "---" and the emptied
    // box's text.
    const QString riportato = cboRagioneSociale->text();
    cboRagioneSociale->setTag(QString());
    cboRagioneSociale->setText(QString());
    mostraCodiceSoggetto();
    setWindowTitle(riportato + QLatin1String("---") + cboRagioneSociale->text());
}

void frmScadenzaDettaglio::mostraCodiceSoggetto()
{
    // An empty tag leaves the code label blank.
    const QString codice = cboRagioneSociale->tag();
    lblCodiceSoggetto->setText(codice.isEmpty() ? QString() : QStringLiteral("Codice: ") + codice);
}

void frmScadenzaDettaglio::cmdRagiioneSocialeNuova_Click()
{
    cboRagioneSociale->setTag(QString());
    cboRagioneSociale->setText(QString());
    mostraCodiceSoggetto();
    // The old subject is dropped first, so a cancelled or empty input leaves no subject.
    const QString nome = platform::prompter().inputBox(
            QStringLiteral("Inserisci la Ragione sociale del nuovo contatto"),
            QStringLiteral("Inserimento automatico nuovo contatto"),
            QStringLiteral("Nome e Cognome o Ragione sociale del Nuovo Contatto"));
    if (nome.isEmpty())
        return;
    // An empty code leaves the name box empty, so Conferma will ask for a subject.
    const QString codice = masterdata::CreaContattoRapido(nome);
    cboRagioneSociale->setTag(codice);
    mostraCodiceSoggetto();
    if (!codice.isEmpty())
        cboRagioneSociale->setText(nome);
}

void frmScadenzaDettaglio::cmdConferma_Click()
{
    // A field that fails ControllaCampi stops the save without the summary box.
    if (!core::ControllaCampi(this))
        return;
    QString messaggi;
    const auto aggiungi = [&messaggi](const QString &testo) { messaggi += testo + QLatin1Char('\n'); };
    // A typed name counts only as the listed subject it names, a name several subjects bear only
    // as the chosen one among them; of a failed reading only the failure is told. The subject is
    // its key: a name without one (set by a window from a stored row) is no subject.
    const core::Voce soggetto = core::ControllaVoce(cboRagioneSociale, core::Verifica::Digitata);
    if (soggetto == core::Voce::Fallita)
        return;
    if (soggetto == core::Voce::Ambigua)
        aggiungi(QStringLiteral("Più soggetti hanno questo nome: sceglierlo dall'elenco!"));
    else if (soggetto != core::Voce::Valida || cboRagioneSociale->tag().isEmpty())
        aggiungi(QStringLiteral("Inserire un intestatario per la scadenza, selezionandolo dal database"));
    if (lblOrigine->text().isEmpty())
        aggiungi(QStringLiteral("Non è presente un origine."));
    if (txtDescrizione->text().isEmpty())
        aggiungi(QStringLiteral("Inserire una descrizione."));
    // Both ticked or neither ticked.
    if (chkEntrata->isChecked() == chkUscita->isChecked())
        aggiungi(QStringLiteral("La scadenza può essere attiva o passiva."));
    if (!core::parseItalianDate(txtDataScadenza->Data()))
        aggiungi(QStringLiteral("Inserite una data valida come nel campo 'data di scadenza'."));
    // A zero or negative amount is refused.
    if (txtImportoScadenza->value() <= Money())
        aggiungi(QStringLiteral("Inserite un importo."));
    // Every problem found is listed in one box.
    if (!messaggi.isEmpty()) {
        platform::MsgBox(messaggi, platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
        return;
    }

    payments::DatiScadenza s;
    s.data = txtDataScadenza->NumeroDaData();
    s.importo = txtImportoScadenza->value();
    s.codiceSoggetto = cboRagioneSociale->tag();
    s.ragioneSociale = cboRagioneSociale->text();
    s.codiceTabellaOrigine = m_codiceOrigine;
    s.origine = lblOrigine->text();
    s.tabellaOrigine = m_tabellaOrigine;
    s.descrizione = txtDescrizione->text();
    s.entrata = chkEntrata->isChecked();
    s.abbuono = m_abbuono;
    s.saldata = chkSaldato->isChecked();
    // A save always clears the reminder.
    s.avvisa = false;
    s.annotazioni = txtNote->toPlainText();
    // An empty code tells the writer to create a new deadline.
    s.codice = m_nuova ? QString() : m_codiceScadenza;
    s.importoPagato = m_pagato;
    s.riba = chkRiba->isChecked();
    switch (salva(s)) {
    case Salvataggio::Salvata:
        m_confermata = true;
        done(QDialog::Accepted);
        return;
    case Salvataggio::Eliminata:
        // Nothing left to edit: told once the save has ended, and the lists behind the dialog
        // read what is stored.
        payments::AvvisaScadenzaEliminata(m_codiceScadenza);
        done(QDialog::Rejected);
        return;
    case Salvataggio::Rifiutata:
    case Salvataggio::Fallita:
        // The user has been told why; the input stays for another try.
        return;
    }
}

frmScadenzaDettaglio::Salvataggio frmScadenzaDettaglio::salva(payments::DatiScadenza s)
{
    // The columns as the deadline writer writes them: a due date that is no date is its failure.
    const bool importoODataCambiati = s.importo != importoDi(m_caricata)
            || s.data != m_caricata.valore(QStringLiteral("SCADENZA_DATA")).toInt();
    Esito<core::Campi> campi = payments::CampiScadenza(s, importoODataCambiati);
    if (!campi) {
        core::ErroreGenerico(campi.causa());
        return Salvataggio::Fallita;
    }
    // A new deadline is written in a unit of work with what the caller writes with it. Another
    // workstation may have changed an existing deadline since the dialog read it, and its paid
    // total, allowance and settled flag are the totals of its rows, which a payment there may
    // have changed: the row is read again under the claim every payment takes, its rows summed,
    // and the deadline written with them in one unit of work (a savepoint when another window
    // holds the program's transaction), with what the caller writes with it. Each box comes after
    // that unit has ended.
    UnitaDiLavoro unita;
    if (!payments::AvviaScritturaScadenza(unita, m_collegata))
        return Salvataggio::Rifiutata;
    ADOjet_Conn *ado = core::ado();
    // Undone as a whole at its first failure: no savepoint around each statement.
    ADOjet_Conn::UnitaIndivisibile indivisibile(*ado);
    // With no cause given, the unit's own cause is used. The unit is undone and the error shown as
    // a data error.
    const auto fallisce = [&unita](std::optional<Errore> causa) {
        if (!causa)
            causa = unita.causa();
        unita.annulla();
        core::ErroreDati(causa.value_or(Errore()));
        return Salvataggio::Fallita;
    };

    if (m_nuova) {
        const Esito<payments::Scrittura> scritta = payments::SalvaScadenza(s);
        if (!scritta) {
            unita.annulla();
            core::ErroreGenerico(scritta.causa());
            return Salvataggio::Fallita;
        }
        // A commit that fails is reported with the unit's cause.
        return unita.conferma() ? Salvataggio::Salvata : fallisce(std::nullopt);
    }
    // The totals are the rows' sums, never what the dialog read, and a save clears the reminder
    // (and a receipt issued for figures it changes) whatever they hold: none of them is compared.
    QStringList confrontate = core::Colonne(*campi);
    for (const char *scritta : {"SCADENZA_IMPORTO_PAGATO", "ABBUONO", "SALDATA", "AVVISA", "RIBA_EMESSA"})
        confrontate.removeAll(QLatin1String(scritta));
    // Only the remaining columns decide whether the row counts as changed elsewhere.
    Esito<core::Rilettura> letta = core::RileggiRiga(*ado, m_caricata, confrontate);
    if (!letta)
        return fallisce(letta.causa());
    if (letta->eliminata()) {
        unita.annulla();
        // The row was deleted meanwhile: the caller reports it.
        return Salvataggio::Eliminata;
    }
    const Esito<payments::TotaliRighe> totali = payments::TotaliScadenza(m_codiceScadenza);
    if (!totali)
        return fallisce(totali.causa());
    const bool abbuonoCambiato = m_abbuono != m_abbuonoCaricato;
    // The dialog's allowance counts only if the user changed it; otherwise the rows' sum does. For
    // example, 60 paid in rows with 10 stored allowance gives a total (chiuso) of 70.
    const Money abbuono = abbuonoCambiato ? m_abbuono : totali->abbuono;
    // checkedPlus returns nothing on overflow, which is reported below as out of scale.
    const std::optional<Money> chiuso = totali->pagato.checkedPlus(abbuono);
    QString rifiuto;
    // A refusal on the paid figures shows the amount and due date they refer to as stored.
    bool conImportoEData = false;
    // The checks run in order and the first one that applies decides the refusal.
    if (letta->modificata()) {
        // Written back, the dialog's copy would undo what was stored meanwhile.
        rifiuto = QStringLiteral("La scadenza è stata modificata da un'altra finestra o postazione: "
                                 "i dati salvati sono stati ricaricati.");
    } else if (importoODataCambiati && totali->pagato > Money()) {
        rifiuto = QStringLiteral("Sulla scadenza è stato registrato un pagamento su un'altra postazione.\n"
                                 "Le scadenze pagate non possono essere modificate nel prezzo e nella data");
        conImportoEData = true;
    } else if (abbuonoCambiato && (totali->pagato != m_pagato || totali->abbuono != m_abbuonoCaricato)) {
        // The allowance follows the amount less what is paid: measured on other figures it would
        // undo what the other workstation recorded.
        rifiuto = QStringLiteral("L'abbuono o i pagamenti della scadenza sono stati modificati su un'altra "
                                 "postazione.\nLa scadenza mostra ora quanto registrato.");
        conImportoEData = true;
    } else if (!chiuso) {
        return fallisce(masterdata::ValoreFuoriScala(QStringLiteral("Il totale della scadenza")));
    } else if (importoODataCambiati && s.importo < *chiuso) {
        // What is paid and allowed never exceeds the amount: every later payment would be refused.
        rifiuto = QStringLiteral("L'importo della scadenza non può essere inferiore a quanto già pagato e "
                                 "abbuonato (")
                + testoImporto(*chiuso) + QStringLiteral(" €).");
    }
    if (!rifiuto.isEmpty()) {
        // The stored row stays readable once the unit has ended; its claim does not.
        const Money importoSalvato = importoDi(letta->comeSalvata());
        std::unique_ptr<db::Recordset> riletta = letta->prendiSalvata();
        unita.annulla();
        // The fields show the stored values first, then the totals, then the reason.
        mostraSalvata(*riletta, letta->diverse(), conImportoEData);
        mostraTotali(totali->pagato, totali->abbuono, importoSalvato);
        platform::MsgBox(rifiuto, platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return Salvataggio::Rifiutata;
    }

    // The totals and the settled flag as the rows give them under the claim, with the allowance
    // this dialog writes, against the amount it writes.
    s.importoPagato = totali->pagato;
    s.abbuono = abbuono;
    // The deadline is settled only when paid plus allowance equals the amount exactly: for
    // example, 80 + 20 against 100.
    s.saldata = *chiuso == s.importo;
    // The fields are built again, since the totals and the settled flag changed after the first
    // build.
    campi = payments::CampiScadenza(s, importoODataCambiati);
    const Esito<> scritta = campi ? letta->scrivi(*campi) : Esito<>(campi.causa());
    if (!scritta) {
        // The deadline writer's failures are told in the generic box, as on a new deadline.
        unita.annulla();
        core::ErroreGenerico(scritta.causa());
        return Salvataggio::Fallita;
    }
    std::optional<Errore> causa;
    if (abbuonoCambiato) {
        // The allowance lives in the deadline's one allowance row.
        payments::RigaPagamento base;
        base.codiceScadenza = m_codiceScadenza;
        base.codiceSoggetto = s.codiceSoggetto;
        base.ragioneSociale = s.ragioneSociale;
        // The allowance row is dated today, as a number.
        base.movimentoData = core::DataInNumero(platform::clock().today());
        base.entrata = s.entrata;
        // On failure, causa carries the reason, which fallisce then reports.
        if (!payments::ImpostaAbbuonoScadenza(base, s.abbuono, &causa))
            return fallisce(causa);
    }
    // If the commit fails, any cause left by the allowance step is reported; otherwise the unit's
    // own cause is used.
    if (!unita.conferma())
        return fallisce(causa);
    return Salvataggio::Salvata;
}

void frmScadenzaDettaglio::mostraSalvata(const db::Recordset &salvata, const QStringList &diverse,
                                         bool conImportoEData)
{
    // Only the columns stored differently are overwritten. Fields the user edited that nothing
    // else changed keep the user's text.
    const auto diversa = [&diverse](const char *colonna) { return diverse.contains(QLatin1String(colonna)); };
    const auto testo = [&salvata](const char *colonna) {
        return core::Testo(salvata, QLatin1String(colonna));
    };
    if (diversa("TABELLA_ORIGINE"))
        m_tabellaOrigine = testo("TABELLA_ORIGINE");
    if (diversa("CODICE_TABELLA_ORIGINE"))
        m_codiceOrigine = testo("CODICE_TABELLA_ORIGINE");
    if (diversa("CODICE_SOGGETTO")) {
        cboRagioneSociale->setTag(testo("CODICE_SOGGETTO"));
        mostraCodiceSoggetto();
    }
    if (diversa("RAGIONE_SOCIALE"))
        cboRagioneSociale->setText(testo("RAGIONE_SOCIALE"));
    if (diversa("ORIGINE"))
        lblOrigine->setText(testo("ORIGINE"));
    if (diversa("DESCRIZIONE"))
        txtDescrizione->setText(testo("DESCRIZIONE"));
    if (diversa("ANNOTAZIONI"))
        txtNote->setPlainText(testo("ANNOTAZIONI"));
    if (diversa("NOTE_ORIGINE"))
        txtNoteOrigine->setPlainText(testo("NOTE_ORIGINE"));
    const bool ciclo = diversa("ENTRATA");
    if (ciclo) {
        chkEntrata->setChecked(salvata.value(QStringLiteral("ENTRATA")).toBool());
        chkEntrata_Click();
    }
    if (diversa("RIBA"))
        chkRiba->setChecked(salvata.value(QStringLiteral("RIBA")).toBool());
    // The direction may have just been reloaded, so the amount column is chosen after it.
    const QString colonnaImporto = chkEntrata->isChecked() ? QStringLiteral("SCADENZA_IMPORTO_ATTIVO")
                                                           : QStringLiteral("SCADENZA_IMPORTO_PASSIVO");
    // The amount is reloaded when the refusal concerns the paid figures, when the direction
    // changed (the other column applies), or when its own column differs.
    if (conImportoEData || ciclo || diverse.contains(colonnaImporto))
        txtImportoScadenza->setValue(importo(salvata, colonnaImporto));
    if (conImportoEData || diversa("SCADENZA_DATA"))
        txtDataScadenza->DataDaNumero(salvata.value(QStringLiteral("SCADENZA_DATA")).toInt());
    // A later save compares against the reloaded row, not the first one read.
    m_caricata = core::RigaCaricata(salvata);
    bloccaEsistente();
}

void frmScadenzaDettaglio::mostraTotali(Money pagato, Money abbuono, Money importo)
{
    impostaPagato(pagato);
    // On overflow the sum is empty and the box unticks. Ticking first lets chkSaldato_Change
    // recompute the allowance, which the stored one set below then replaces.
    chkSaldato->setChecked(pagato.checkedPlus(abbuono) == std::optional<Money>(importo));
    // The reloaded allowance becomes the reference, so it does not count as the user's change.
    m_abbuonoCaricato = abbuono;
    impostaAbbuono(abbuono);
    applicaBloccoPagata();
}

void frmScadenzaDettaglio::cmdAnnulla_Click()
{
    m_confermata = false;
    done(QDialog::Rejected);
}

void frmScadenzaDettaglio::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the subject box when it is editable, otherwise to the description.
    core::SetFocusSicuro(cboRagioneSociale->isEnabled() ? static_cast<QWidget *>(cboRagioneSociale)
                                                        : txtDescrizione);
}
