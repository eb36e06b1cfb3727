/*
 * Records a payment against one deadline, or shows, changes or deletes an existing payment row of
 * SCADENZE_PAGAMENTI. Each Display entry point builds a fresh dialog, shows only the buttons its
 * mode needs, loads either the payment joined to its deadline or the deadline alone, and passes
 * the dialog to esegui, which runs it modally and deletes it. Loading fills the loaded rows
 * m_scadenza and m_pagamento and the cur* amounts that CheckDati tests. Confirm and delete each
 * run in a TransazionePagamento. Confirm first rereads the loaded rows and, if they changed
 * elsewhere, rolls back and shows the stored values; otherwise it writes, recalculates the
 * deadline's totals and commits, and a failure is reported only after the roll back.
 */
#include "app/payments/frmscadenzepaga.h"

#include "app/core/adojet_conn.h"
#include "app/core/controlli.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/generale.h"
#include "app/core/recordsetutil.h"
#include "app/core/tabelle/masterdata.h"
#include "app/masterdata/limiticampi.h"
#include "app/masterdata/avvisipagamenti.h"
#include "app/payments/pagamentiscadenze.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog currently inside esegui, returned by current(); the QPointer turns null by itself
// when that dialog is deleted, and the destructor also clears it.
QPointer<frmScadenzePaga> aperto;

// Amounts shown in the deadline labels: two decimals, thousands grouped, two trailing blanks.
QString etichettaImporto(Money importo)
{
    return importo.toString(2, Money::Rounding::HalfAwayFromZero) + QStringLiteral("  ");
}

Money importo(const core::RigaCaricata &riga, const char *colonna)
{
    // Read as money: a value that is no amount failed its query.
    return db::amountOrZero(riga.valore(QLatin1String(colonna)));
}

// The deadline's columns a posting rests on: its amounts, which the checks and the allowance
// total use, and, for a new payment, the subject and direction the row copies.
QStringList colonneScadenza(bool nuovoPagamento)
{
    // These four amounts are reread for every posting; a change keeps the subject and direction of
    // the stored row, so only a new payment also asks for the deadline's subject and direction.
    QStringList colonne{QStringLiteral("SCADENZA_IMPORTO_ATTIVO"), QStringLiteral("SCADENZA_IMPORTO_PASSIVO"),
                        QStringLiteral("SCADENZA_IMPORTO_PAGATO"), QStringLiteral("ABBUONO")};
    if (nuovoPagamento)
        colonne << QStringLiteral("CODICE_SOGGETTO") << QStringLiteral("RAGIONE_SOCIALE")
                << QStringLiteral("ENTRATA");
    return colonne;
}

// As the amounts are brought to cents: formatted with two decimals and read back.
Money inCentesimi(Money importo)
{
    // Half away from zero: 12.345 becomes 12.35 and -12.345 becomes -12.35.
    return importo.rounded(2, Money::Rounding::HalfAwayFromZero);
}

void messaggio(const QString &testo)
{
    platform::MsgBox(testo, platform::MsgButtons::OkOnly);
}

} // namespace

frmScadenzePaga::frmScadenzePaga(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScadenzePaga"));
    setModal(true);
    costruisci();
}

frmScadenzePaga::~frmScadenzePaga()
{
    // The pointer is cleared only when it names this dialog, so deleting a dialog that failed to
    // load and never ran leaves another registered dialog in place.
    if (aperto == this)
        aperto = nullptr;
}

frmScadenzePaga *frmScadenzePaga::current()
{
    return aperto;
}

void frmScadenzePaga::costruisci()
{
    setWindowTitle(QStringLiteral("Paga scadenza"));
    const auto etichetta = [this](const QString &testo) { return new QLabel(testo, this); };
    // Sets the object name and returns the same pointer with its own type, so each widget is
    // created, named and stored in one expression.
    const auto nome = [](auto *w, const char *n) {
        w->setObjectName(QLatin1String(n));
        return w;
    };

    lblRagioneSociale = nome(new QLabel(this), "lblRagioneSociale");
    txtDescrizione = nome(new QLineEdit(this), "txtDescrizione");
    // The description cannot be typed longer than the deadline description column allows.
    txtDescrizione->setMaxLength(masterdata::width::DeadlineDescription);
    txtNote = nome(new QLineEdit(this), "txtNote");

    auto *testa = new QGridLayout;
    testa->addWidget(etichetta(QStringLiteral("Intestatario:")), 0, 0);
    testa->addWidget(lblRagioneSociale, 0, 1);
    testa->addWidget(etichetta(QStringLiteral("Descrizione:")), 1, 0);
    testa->addWidget(txtDescrizione, 1, 1);
    testa->addWidget(etichetta(QStringLiteral("Annotazioni:")), 2, 0);
    testa->addWidget(txtNote, 2, 1);
    testa->setColumnStretch(1, 1);

    fraScadenza = nome(new QGroupBox(QStringLiteral("Scadenza"), this), "fraScadenza");
    chkEntrata = nome(new widgets::mk_CheckBox(QStringLiteral("Entrata"), fraScadenza), "chkEntrata");
    chkUscita = nome(new widgets::mk_CheckBox(QStringLiteral("Uscita"), fraScadenza), "chkUscita");
    // The direction is copied from the deadline or the row and is never edited in this dialog.
    chkEntrata->setEnabled(false);
    chkUscita->setEnabled(false);
    lblDataScadenza = nome(new QLabel(fraScadenza), "lblDataScadenza");
    // Placeholder figures until a load calls mostraTotali.
    lblImportoScadenza = nome(new QLabel(QStringLiteral("0,00 "), fraScadenza), "lblImportoScadenza");
    lblPagato = nome(new QLabel(QStringLiteral("0,00 "), fraScadenza), "lblPagato");
    lblAbbuono = nome(new QLabel(QStringLiteral("0,00 "), fraScadenza), "lblAbbuono");
    lblResiduo = nome(new QLabel(QStringLiteral("0,00 "), fraScadenza), "lblResiduo");
    auto *gridScadenza = new QGridLayout(fraScadenza);
    gridScadenza->addWidget(chkEntrata, 0, 0);
    gridScadenza->addWidget(chkUscita, 0, 1);
    const QList<std::pair<QString, QLabel *>> righe{{QStringLiteral("Data:"), lblDataScadenza},
                                                    {QStringLiteral("Importo:"), lblImportoScadenza},
                                                    {QStringLiteral("Pagato:"), lblPagato},
                                                    {QStringLiteral("Abbuono:"), lblAbbuono},
                                                    {QStringLiteral("Residuo:"), lblResiduo}};
    // Row 0 holds the two direction boxes, so the label rows start at 1: Data on row 1, Residuo on
    // row 5.
    for (int i = 0; i < righe.size(); ++i) {
        gridScadenza->addWidget(new QLabel(righe[i].first, fraScadenza), i + 1, 0);
        righe[i].second->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridScadenza->addWidget(righe[i].second, i + 1, 1);
    }

    fraPagamento = nome(new QGroupBox(QStringLiteral("Pagamento"), this), "fraPagamento");
    txtDataPagamento = nome(new NewDataControlMarnok::NewDataControl(fraPagamento), "txtDataPagamento");
    lblImportoDesc = nome(new QLabel(QStringLiteral("Importo:  "), fraPagamento), "lblImportoDesc");
    txtImportoPagamento = nome(new widgets::txtEuroQV(fraPagamento), "txtImportoPagamento");
    lblAbbuonoDesc = nome(new QLabel(QStringLiteral("Abbuono: "), fraPagamento), "lblAbbuonoDesc");
    txtAbbuono = nome(new widgets::txtEuroQV(fraPagamento), "txtAbbuono");
    chkSaldato = nome(new widgets::mk_CheckBox(QStringLiteral("Salda e pareggia conto"), fraPagamento),
                      "chkSaldato");
    // Both boxes start at zero; a load or chkSaldato_Click fills them.
    txtImportoPagamento->setValue(Money());
    txtAbbuono->setValue(Money());
    // A payment is bounded by its deadline's residual; the boxes only by what an amount holds.
    masterdata::Limita(txtImportoPagamento, Money::max());
    masterdata::Limita(txtAbbuono, Money::max());
    core::NomeCampo(txtImportoPagamento, QStringLiteral("Importo"));
    core::NomeCampo(txtAbbuono, QStringLiteral("Abbuono"));
    auto *gridPagamento = new QGridLayout(fraPagamento);
    gridPagamento->addWidget(new QLabel(QStringLiteral("Data:"), fraPagamento), 0, 0);
    gridPagamento->addWidget(txtDataPagamento, 0, 1);
    gridPagamento->addWidget(lblImportoDesc, 1, 0);
    gridPagamento->addWidget(txtImportoPagamento, 1, 1);
    gridPagamento->addWidget(lblAbbuonoDesc, 2, 0);
    gridPagamento->addWidget(txtAbbuono, 2, 1);
    // The settle box spans both columns under the amount boxes.
    gridPagamento->addWidget(chkSaldato, 3, 0, 1, 2);

    auto *riquadri = new QHBoxLayout;
    riquadri->addWidget(fraScadenza);
    riquadri->addWidget(fraPagamento);

    cmdConferma = nome(new QPushButton(QStringLiteral("&Conferma"), this), "cmdConferma");
    cmdAnnulla = nome(new QPushButton(QStringLiteral("&Annulla"), this), "cmdAnnulla");
    cmdElimina = nome(new QPushButton(QStringLiteral("Elimina"), this), "cmdElimina");
    cmdChiudi = nome(new QPushButton(QStringLiteral("&Chiudi"), this), "cmdChiudi");
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    // All four buttons start hidden and each entry point shows its own set: Chiudi to view,
    // Elimina with Annulla to delete, Conferma with Annulla to change or pay. With auto-default
    // off, focusing a button does not make it the dialog's default button.
    for (QPushButton *b : {cmdConferma, cmdElimina, cmdAnnulla, cmdChiudi}) {
        b->setAutoDefault(false);
        b->setVisible(false);
        pulsanti->addWidget(b);
    }

    auto *principale = new QVBoxLayout(this);
    principale->addLayout(testa);
    principale->addLayout(riquadri);
    principale->addLayout(pulsanti);

    connect(cmdConferma, &QPushButton::clicked, this, &frmScadenzePaga::cmdConferma_Click);
    connect(cmdElimina, &QPushButton::clicked, this, &frmScadenzePaga::cmdElimina_Click);
    // Annulla and Chiudi both reject, so callers see the same result for either.
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Ticking the settle box fills the payment amount from the residual.
    connect(chkSaldato, &widgets::mk_CheckBox::Click, this, &frmScadenzePaga::chkSaldato_Click);
}

// ---------------------------------------------------------------------------------- entry points

void frmScadenzePaga::esegui(frmScadenzePaga *form)
{
    // The dialog is registered for current() before the modal loop and deleted after it, so
    // callers must not use the pointer once this returns.
    aperto = form;
    form->exec();
    delete form;
}

void frmScadenzePaga::DisplayVisualizza(const QString &CODICE)
{
    // View mode: bModifica stays false, so CaricaPagamento disables the payment frame and the text
    // fields.
    auto *form = new frmScadenzePaga;
    form->cmdChiudi->setVisible(true);
    // A failed load has already shown its box; the dialog is deleted unshown and aperto is never
    // set.
    if (!form->CaricaPagamento(CODICE)) {
        delete form;
        return;
    }
    esegui(form);
}

void frmScadenzePaga::DisplayElimina(const QString &CODICE)
{
    auto *form = new frmScadenzePaga;
    // Delete mode: fields are locked as in view mode, and only Elimina and Annulla are shown.
    form->cmdElimina->setVisible(true);
    form->cmdAnnulla->setVisible(true);
    if (!form->CaricaPagamento(CODICE)) {
        delete form;
        return;
    }
    esegui(form);
}

void frmScadenzePaga::DisplayModifica(const QString &CODICE)
{
    auto *form = new frmScadenzePaga;
    form->cmdAnnulla->setVisible(true);
    form->cmdConferma->setVisible(true);
    // Set before loading, because CaricaPagamento keeps the fields editable only when this is
    // true.
    form->bModifica = true;
    if (!form->CaricaPagamento(CODICE)) {
        delete form;
        return;
    }
    esegui(form);
}

void frmScadenzePaga::DisplayDaScadenza(const QString &CODICE)
{
    auto *form = new frmScadenzePaga;
    // New payment: strCodicePagamento stays empty, which impostaImporti and cmdConferma read as a
    // new row; the buttons are shown only once the deadline has loaded.
    if (!form->caricaScadenza(CODICE)) {
        delete form;
        return;
    }
    form->cmdAnnulla->setVisible(true);
    form->cmdConferma->setVisible(true);
    esegui(form);
}

// ---------------------------------------------------------------------------------- loading

void frmScadenzePaga::impostaImporti()
{
    // A new payment works on the amount brought to cents, an existing row on the amount stored.
    const Money dovuto = importo(m_scadenza, chkEntrata->value() != 0 ? "SCADENZA_IMPORTO_ATTIVO"
                                                                      : "SCADENZA_IMPORTO_PASSIVO");
    // Example: a stored amount of 100.005 is worked as 100.01 for a new payment, while an existing
    // row keeps 100.005.
    curImportoScadenza = strCodicePagamento.isEmpty() ? inCentesimi(dovuto) : dovuto;
    curPagato = inCentesimi(importo(m_scadenza, "SCADENZA_IMPORTO_PAGATO"));
    curAbbuono = inCentesimi(importo(m_scadenza, "ABBUONO"));
    // curImportoRiga is read only when changing a row, so it is set only when a row is loaded.
    if (!strCodicePagamento.isEmpty())
        curImportoRiga = importo(m_pagamento, "MOVIMENTO_IMPORTO");
    // Example: amount 500.00, paid 200.00 and allowance 50.00 give a residual of 250.00; an
    // overpaid deadline gives a negative residual.
    curResiduo = curImportoScadenza - curPagato - curAbbuono;
    // The deadline date is stored as a number and is turned into display text here.
    strDataScadenza = core::NumeroInData(m_scadenza.valore(QStringLiteral("SCADENZA_DATA")).toInt());
    mostraTotali();
    setWindowTitle((strCodicePagamento.isEmpty() ? QStringLiteral("Paga scadenza di ")
                                                 : QStringLiteral("Scadenza di "))
                   + strRagioneSociale + QStringLiteral(", del ") + strDataScadenza
                   + QStringLiteral(" di € ")
                   + curImportoScadenza.toString(2, Money::Rounding::HalfAwayFromZero));
}

void frmScadenzePaga::mostraSalvati(const core::Rilettura &scadenza, const core::Rilettura *pagamento)
{
    // The stored deadline becomes the loaded row, so the next confirm compares against these
    // values and not against the old ones.
    m_scadenza = scadenza.comeSalvata();
    const auto mostraDirezione = [this](bool entrata) {
        chkEntrata->setValue(entrata ? 1 : 0);
        chkUscita->setValue(entrata ? 0 : 1);
    };
    // When changing a row, the subject and direction come from the row instead, and only if its
    // stored values differ.
    if (!bModifica) {
        // A new payment copies the deadline's subject and direction.
        strCodiceSoggetto = m_scadenza.valore(QStringLiteral("CODICE_SOGGETTO")).toString();
        strRagioneSociale = m_scadenza.valore(QStringLiteral("RAGIONE_SOCIALE")).toString();
        mostraDirezione(m_scadenza.valore(QStringLiteral("ENTRATA")).toBool());
    }
    if (pagamento) {
        const core::RigaCaricata &riga = pagamento->comeSalvata();
        const auto testo = [&riga](const QString &colonna) { return riga.valore(colonna).toString(); };
        // The kind is settled before the column loop, so that the MOVIMENTO_IMPORTO handled below
        // lands in the box of the stored kind.
        if (pagamento->diverse().contains(QLatin1String("ABBUONO"))) {
            // The row is stored as the other kind: it is edited as that kind, in its own box.
            bRigaAbbuono = riga.valore(QStringLiteral("ABBUONO")).toBool();
            (bRigaAbbuono ? txtImportoPagamento : txtAbbuono)->setValue(Money());
            mostraTipoRiga();
        }
        // Only the columns that another writer changed overwrite their fields; every other field
        // keeps its current text.
        for (const QString &colonna : pagamento->diverse()) {
            if (colonna == u"DESCRIZIONE") {
                txtDescrizione->setText(testo(colonna));
            } else if (colonna == u"ANNOTAZIONI") {
                txtNote->setText(testo(colonna));
            } else if (colonna == u"MOVIMENTO_DATA") {
                txtDataPagamento->DataDaNumero(riga.valore(colonna).toInt());
            } else if (colonna == u"MOVIMENTO_IMPORTO" || colonna == u"ABBUONO") {
                (bRigaAbbuono ? txtAbbuono : txtImportoPagamento)
                        ->setValue(importo(riga, "MOVIMENTO_IMPORTO"));
            } else if (colonna == u"CODICE_SOGGETTO") {
                strCodiceSoggetto = testo(colonna);
            } else if (colonna == u"RAGIONE_SOCIALE") {
                strRagioneSociale = testo(colonna);
            } else if (colonna == u"ENTRATA") {
                mostraDirezione(riga.valore(colonna).toBool());
            }
        }
        // The stored row becomes the loaded row for the next rereading.
        m_pagamento = riga;
    }
    // Amounts, labels and title are recomputed from the stored deadline and row.
    impostaImporti();
}

void frmScadenzePaga::mostraTotali()
{
    lblDataScadenza->setText(strDataScadenza + QStringLiteral("  "));
    lblImportoScadenza->setText(etichettaImporto(curImportoScadenza));
    lblPagato->setText(etichettaImporto(curPagato));
    lblAbbuono->setText(etichettaImporto(curAbbuono));
    lblResiduo->setText(etichettaImporto(curResiduo));
    lblRagioneSociale->setText(strRagioneSociale);
}

bool frmScadenzePaga::CaricaPagamento(const QString &CODICE)
{
    // Without a connection no recordset is built, and the error box below gets an empty Errore.
    ADOjet_Conn *ado = core::ado();
    // The row's own columns typed as its table gives them, so that the row as loaded compares
    // with the row as stored; the deadline's by their own types.
    db::RecordsetOptions tipi;
    tipi.table = QStringLiteral("SCADENZE_PAGAMENTI");
    tipi.key = {QStringLiteral("CODICE")};
    using T = db::ColumnType;
    tipi.columnTypes = {{QStringLiteral("SCADENZA_DATA"), T::Date},
                        {QStringLiteral("AbbuonoImporto"), T::Money},
                        {QStringLiteral("SCADENZA_IMPORTO_PAGATO"), T::Money},
                        {QStringLiteral("SCADENZA_IMPORTO_ATTIVO"), T::Money},
                        {QStringLiteral("SCADENZA_IMPORTO_PASSIVO"), T::Money}};
    // The deadline's ABBUONO is aliased AbbuonoImporto because the payment's own ABBUONO flag has
    // the same name in the join; tipi gives it the money type under the alias.
    std::unique_ptr<db::Recordset> rs = ado ? ado->Recordset(
            {QStringLiteral("SELECT SP.CODICE, SP.CODICE_SCADENZA, SP.CODICE_SOGGETTO, SP.RAGIONE_SOCIALE, "
                            "SP.ENTRATA, SCA.SCADENZA_DATA, SCA.CODICE AS CodiceScadenza, "
                            "SCA.ABBUONO AS AbbuonoImporto, "
                            "SCA.SCADENZA_IMPORTO_PAGATO, SCA.SCADENZA_IMPORTO_ATTIVO, "
                            "SCA.SCADENZA_IMPORTO_PASSIVO, SP.ABBUONO, SP.MASTRINO_CODICE, "
                            "SP.MASTRINO_DESCRIZIONE, SP.RISORSA_CODICE, SP.RISORSA_DESCRIZIONE, "
                            "SP.ANNOTAZIONI, SP.DESCRIZIONE, SP.MOVIMENTO_DATA, SP.MOVIMENTO_IMPORTO, "
                            "SP.CODICE_PRIMA_NOTA FROM SCADENZE AS SCA INNER JOIN SCADENZE_PAGAMENTI AS SP "
                            "ON SCA.CODICE = SP.CODICE_SCADENZA WHERE SP.CODICE=?"),
             {CODICE}},
            false, tipi)
                                              : nullptr;
    // A null recordset means either a query error or no connection; in both cases nothing is
    // loaded and the caller deletes the dialog.
    if (!rs) {
        core::ErroreDati(ado && ado->lastError() ? *ado->lastError() : Errore());
        return false;
    }
    // An empty result is a code that no longer exists; the recordset is closed before returning.
    if (!rs->hasCurrentRow()) {
        messaggio(QStringLiteral("Pagamento non trovato!"));
        core::ChiudiRecordset(rs);
        return false;
    }
    const auto testo = [&rs](const char *campo) { return rs->value(QLatin1String(campo)).toString(); };
    strCodicePagamento = testo("CODICE");
    strCodiceScadenza = testo("CodiceScadenza");
    strCodiceSoggetto = testo("CODICE_SOGGETTO");
    strRagioneSociale = testo("RAGIONE_SOCIALE");
    const bool entrata = rs->value(QStringLiteral("ENTRATA")).toBool();
    chkEntrata->setValue(entrata ? 1 : 0);
    chkUscita->setValue(entrata ? 0 : 1);
    bRigaAbbuono = rs->value(QStringLiteral("ABBUONO")).toBool();
    m_pagamento = core::RigaCaricata(*rs);
    // The deadline's columns the join reads, by their names in its table.
    QVariantMap scadenza{{QStringLiteral("ABBUONO"), rs->value(QStringLiteral("AbbuonoImporto"))}};
    for (const char *colonna : {"SCADENZA_DATA", "SCADENZA_IMPORTO_ATTIVO", "SCADENZA_IMPORTO_PASSIVO",
                                "SCADENZA_IMPORTO_PAGATO"})
        scadenza.insert(QLatin1String(colonna), rs->value(QLatin1String(colonna)));
    m_scadenza = core::RigaCaricata(QStringLiteral("SCADENZE"), {QStringLiteral("CODICE")},
                                    {strCodiceScadenza}, scadenza);
    // This runs after strCodicePagamento and m_pagamento are set, because it reads both; it also
    // supplies curImportoRiga, which fills the amount box below.
    impostaImporti();

    txtDescrizione->setText(testo("DESCRIZIONE"));
    txtNote->setText(testo("ANNOTAZIONI"));
    // The row's amount goes into the box of its kind: the allowance box for an allowance row,
    // otherwise the payment box.
    txtDataPagamento->DataDaNumero(rs->value(QStringLiteral("MOVIMENTO_DATA")).toInt());
    (bRigaAbbuono ? txtAbbuono : txtImportoPagamento)->setValue(curImportoRiga);
    core::ChiudiRecordset(rs);
    // View and delete modes show the row without letting it be edited.
    if (!bModifica) {
        fraPagamento->setEnabled(false);
        txtDescrizione->setEnabled(false);
        txtNote->setEnabled(false);
    }
    mostraTipoRiga();
    return true;
}

// Only a loaded row calls this, so a new payment keeps both the payment box and the allowance box
// visible.
void frmScadenzePaga::mostraTipoRiga()
{
    txtAbbuono->setVisible(bRigaAbbuono);
    lblAbbuonoDesc->setVisible(bRigaAbbuono);
    txtImportoPagamento->setVisible(!bRigaAbbuono);
    lblImportoDesc->setVisible(!bRigaAbbuono);
}

bool frmScadenzePaga::caricaScadenza(const QString &CODICE)
{
    ADOjet_Conn *ado = core::ado();
    std::unique_ptr<db::Recordset> rs =
            ado ? ado->Recordset({QStringLiteral("SELECT * FROM SCADENZE WHERE CODICE=?"), {CODICE}}, false)
                : nullptr;
    if (!rs) {
        core::ErroreDati(ado && ado->lastError() ? *ado->lastError() : Errore());
        return false;
    }
    if (!rs->hasCurrentRow()) {
        messaggio(QStringLiteral("Scadenza non trovata!"));
        core::ChiudiRecordset(rs);
        return false;
    }
    // The key comes from the caller, since SELECT * returns it only as a plain column.
    strCodiceScadenza = CODICE;
    strCodiceSoggetto = rs->value(QStringLiteral("CODICE_SOGGETTO")).toString();
    strRagioneSociale = rs->value(QStringLiteral("RAGIONE_SOCIALE")).toString();
    const bool entrata = rs->value(QStringLiteral("ENTRATA")).toBool();
    chkEntrata->setValue(entrata ? 1 : 0);
    chkUscita->setValue(entrata ? 0 : 1);
    m_scadenza = core::RigaCaricata(*rs);
    impostaImporti();

    txtDescrizione->setText(rs->value(QStringLiteral("DESCRIZIONE")).toString());
    txtNote->setText(rs->value(QStringLiteral("ANNOTAZIONI")).toString());
    // A new payment defaults to today's date.
    txtDataPagamento->setData(platform::clock().today().toString(QStringLiteral("dd/MM/yyyy")));
    chkSaldato->setValue(0);
    core::ChiudiRecordset(rs);
    return true;
}

// ---------------------------------------------------------------------------------- checks

void frmScadenzePaga::chkSaldato_Click()
{
    // Example: residual 250.00 and allowance 30.00 give a payment of 220.00; unticking the box
    // resets the amount to zero.
    if (chkSaldato->value() != 0) {
        // An allowance too large to subtract leaves nothing to settle: the checks refuse it.
        const std::optional<Money> saldo = curResiduo.checkedMinus(txtAbbuono->value());
        if (saldo)
            txtImportoPagamento->setValue(*saldo);
        else
            txtImportoPagamento->setText(QString());
    } else
        txtImportoPagamento->setValue(Money());
}

// Plain mistakes are gathered into one box. A failing ControllaCampi returns before that box is
// shown, and an overpayment ends the check at once with its own box.
bool frmScadenzePaga::CheckDati()
{
    QString testo;
    const auto aggiungi = [&testo](const QString &riga) { testo += riga + QStringLiteral("\r\n"); };
    const auto rigaAbbuono = [this] {
        return QStringLiteral("Abbuono precedente: ") + payments::TestoNumero(curAbbuono)
               + QStringLiteral(" abbuono attuale: ") + txtAbbuono->text()
               + QStringLiteral(" Un abbuono non può essere negativo!");
    };
    const auto eccedenza = [] {
        platform::MsgBox(QStringLiteral("Importo superiore a quello necessario \n"
                                        "Gestione crediti clienti/fornitori"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
        return false;
    };

    if (strCodiceScadenza.isEmpty())
        aggiungi(QStringLiteral("Non risulta un codice scadenza!"));
    if (txtDescrizione->text().isEmpty())
        aggiungi(QStringLiteral("Inserire una Descrizione!"));
    if (txtDataPagamento->NumeroDaData() < 1)
        aggiungi(QStringLiteral("Inserire una data valida!"));
    if (!core::ControllaCampi(this))
        return false;
    const Money importoBox = txtImportoPagamento->value();
    const Money abbuonoBox = txtAbbuono->value();
    // The balances are added up wider than an amount, so that a typed amount near the range's
    // end is compared exactly instead of leaving it.
    const auto u = [](Money m) { return __int128(m.units()); };
    // A changed allowance row keeps its amount in txtAbbuono, so this positive-amount rule skips
    // it; every new payment needs a positive payment amount, even when an allowance is also typed.
    if (!(bModifica && bRigaAbbuono) && importoBox <= Money())
        aggiungi(QStringLiteral("Inserire un importo positivo!"));
    // Change example: residual 100.00 and the row's old 50.00 allow a new amount of up to 150.00,
    // so typing 160.00 leaves -10.00 and is refused.
    if (bModifica) {
        if (bRigaAbbuono && abbuonoBox < Money())
            aggiungi(rigaAbbuono());
        // The row's new amount is in the box it shows: an allowance row may not overpay either.
        if (u(curResiduo) + u(curImportoRiga) - u(bRigaAbbuono ? abbuonoBox : importoBox) < 0)
            return eccedenza();
    } else {
        // A negative allowance may only reduce the existing total: curAbbuono 20.00 with -30.00
        // typed sums to -10.00 and is refused.
        if (u(curAbbuono) + u(abbuonoBox) < 0)
            aggiungi(rigaAbbuono());
        // Example: residual 250.00, allowance 30.00 and payment 230.00 sum to -10.00, which is an
        // overpayment.
        if (u(curResiduo) - u(abbuonoBox) - u(importoBox) < 0)
            return eccedenza();
    }
    if (!testo.isEmpty()) {
        platform::MsgBox(testo, platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------- posting

bool frmScadenzePaga::SalvaAbbuono()
{
    // Only the fields an allowance row needs are set. The previous total and the typed allowance
    // are passed separately, and any cause is left in m_causa.
    payments::RigaPagamento base;
    base.codiceScadenza = strCodiceScadenza;
    base.codiceSoggetto = strCodiceSoggetto;
    base.ragioneSociale = strRagioneSociale;
    base.movimentoData = txtDataPagamento->NumeroDaData();
    base.codicePrimaNota = strCodicePrimaNota;
    base.entrata = chkEntrata->value() != 0;
    return payments::SalvaAbbuono(base, curAbbuono, txtAbbuono->value(), &m_causa);
}

bool frmScadenzePaga::RicalcolaTotaliScadenza()
{
    // Any cause is left in m_causa; a false result without one is treated by the callers as a
    // deadline that is gone.
    return payments::RicalcolaTotaliScadenza(strCodiceScadenza, &m_causa);
}

void frmScadenzePaga::falliscePosting(const QString &nonTrovato)
{
    // Told once the click's work has been undone. A failure without a cause is a row that is
    // gone, told in its own box alone.
    if (m_causa)
        core::ErroreDati(*m_causa);
    else if (!nonTrovato.isEmpty())
        messaggio(nonTrovato);
    // Cleared so that the next click does not report a stale cause.
    m_causa.reset();
}

void frmScadenzePaga::cmdConferma_Click()
{
    // The check runs before any transaction is opened, so a refusal needs nothing undone.
    if (!CheckDati())
        return;
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return;
    // Disabled so the work cannot start twice; every path that leaves the dialog open enables it
    // again.
    cmdConferma->setEnabled(false);
    m_causa.reset();
    frmAvvisoTransazione::showBeforeEdit(ado->GestioneCommit(ADOjet_Conn::AskTransaction));

    payments::TransazionePagamento transazione(*ado);
    if (!transazione.avvia(&m_causa)) {
        // A refusal without a cause has already been shown.
        if (m_causa)
            falliscePosting();
        cmdConferma->setEnabled(true);
        return;
    }
    payments::RigaPagamento riga;
    // An empty code marks a new row.
    riga.codice = bModifica ? strCodicePagamento : QString();
    riga.codiceScadenza = strCodiceScadenza;
    riga.descrizione = txtDescrizione->text();
    riga.codiceSoggetto = strCodiceSoggetto;
    riga.ragioneSociale = strRagioneSociale;
    riga.movimentoData = txtDataPagamento->NumeroDaData();
    // The amount is read from the box the row's kind shows.
    riga.movimentoImporto = (bModifica && bRigaAbbuono) ? txtAbbuono->value()
                                                        : txtImportoPagamento->value();
    riga.codicePrimaNota = strCodicePrimaNota;
    riga.annotazioni = txtNote->text();
    riga.entrata = chkEntrata->value() != 0;
    // Only an existing allowance row is written as an allowance; a new payment's allowance is
    // posted separately by SalvaAbbuono.
    riga.abbuono = bModifica && bRigaAbbuono;
    // The row each step finds gone, told once the click's work has been undone.
    QString nonTrovato;
    // Keeps the not-found text of the first step that fails without a cause. A later failure does
    // not replace it, and a failure with a cause leaves it empty.
    const auto passo = [this, &nonTrovato](bool riuscito, const char *assente) {
        if (!riuscito && !m_causa && nonTrovato.isEmpty())
            nonTrovato = QString::fromUtf8(assente);
        return riuscito;
    };
    // The rows as stored, claimed until the click's work ends, read again by the program's
    // write-back rule: the deadline, whose amounts the checks and the allowance total rest on and
    // whose subject and direction a new payment copies, and the row being changed, each column of
    // which the dialog writes.
    const auto rileggi = [this, ado, &passo](const core::RigaCaricata &caricata, const QStringList &colonne,
                                             std::optional<core::Rilettura> *letta, const char *assente) {
        Esito<core::Rilettura> esito = core::RileggiRiga(*ado, caricata, colonne);
        if (!esito) {
            m_causa = esito.causa();
            return false;
        }
        // A row that is gone counts as a failure without a cause and records its own not-found
        // text.
        if (esito->eliminata())
            return passo(false, assente);
        letta->emplace(std::move(*esito));
        return true;
    };
    const core::Campi campiRiga = payments::CampiPagamento(riga);
    std::optional<core::Rilettura> scadenza;
    std::optional<core::Rilettura> pagamento;
    // The deadline is always reread; the payment row only when changing it. Short-circuiting skips
    // the second reading once the first has failed.
    bool ok = rileggi(m_scadenza, colonneScadenza(!bModifica), &scadenza, "Scadenza non trovata!");
    if (ok && bModifica)
        ok = rileggi(m_pagamento, core::Colonne(campiRiga), &pagamento, "Pagamento non trovato!");
    // A conflict is checked only after every reading succeeded, since both optionals are filled
    // only on success.
    if (ok && (scadenza->modificata() || (pagamento && pagamento->modificata()))) {
        // Nothing is written: the dialog shows what is stored, keeping what the user typed.
        transazione.annulla();
        mostraSalvati(*scadenza, pagamento ? &*pagamento : nullptr);
        // The row being changed is named when it changed, though its new amount or kind moved
        // the deadline's totals too; the deadline when only its own figures moved.
        platform::MsgBox(pagamento && pagamento->modificata()
                                 ? QStringLiteral("Il pagamento è stato modificato da un'altra finestra o "
                                                  "postazione: i dati salvati sono stati ricaricati.")
                                 : QStringLiteral("La scadenza è stata modificata da un'altra finestra o "
                                                  "postazione: i dati salvati sono stati ricaricati."),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        cmdConferma->setEnabled(true);
        return;
    }
    if (ok && bModifica) {
        // The changed row is written through its rereading, which holds the row as stored.
        if (const Esito<> scritta = pagamento->scrivi(campiRiga); !scritta) {
            m_causa = scritta.causa();
            ok = false;
        }
    } else if (ok) {
        // A new payment row is saved first; its allowance is posted only if that succeeds.
        ok = passo(payments::SalvaPagamentoScadenza(riga, &m_causa), "Pagamento non trovato!")
                && SalvaAbbuono();
    }
    // Totals are recalculated and the work is committed only while every earlier step succeeded;
    // short-circuiting skips both after the first failure.
    ok = ok && passo(RicalcolaTotaliScadenza(), "Pagamento non trovato!") && transazione.conferma(&m_causa);
    if (!ok) {
        transazione.annulla();
        // Worked out before falliscePosting, which resets m_causa.
        const bool scadenzaAssente = !m_causa && nonTrovato == QLatin1String("Scadenza non trovata!");
        falliscePosting(nonTrovato);
        // The deadline is gone: there is nothing left to pay, and the dialog closes after its box.
        if (scadenzaAssente) {
            reject();
            return;
        }
        cmdConferma->setEnabled(true);
        return;
    }
    // Listeners are told which deadline's payments changed, only after the commit.
    emit masterdata::avvisiPagamenti().pagamentiCambiati(strCodiceScadenza);
    accept();
}

void frmScadenzePaga::cmdElimina_Click()
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return;
    m_causa.reset();
    // The notice is shown before the transaction is opened, as in cmdConferma_Click.
    frmAvvisoTransazione::showBeforeEdit(ado->GestioneCommit(ADOjet_Conn::AskTransaction));

    payments::TransazionePagamento transazione(*ado);
    if (!transazione.avvia(&m_causa)) {
        if (m_causa)
            falliscePosting();
        return;
    }
    bool trovato = false;
    // Only a row that was not found, with no cause, is answered here. A failure with a cause is
    // carried on: the next step then skips the totals and reports the cause after the roll back.
    if (!payments::EliminaPagamentoScadenza(strCodicePagamento, &trovato, &m_causa) && !trovato
        && !m_causa) {
        transazione.annulla();
        platform::MsgBox(QStringLiteral("Il pagamento non è stato trovato!"), platform::MsgButtons::OkOnly,
                         platform::MsgIcon::Critical);
        return;
    }
    // The totals claim the deadline; one that is gone leaves the row to its roll back.
    const bool ricalcolati = !m_causa && RicalcolaTotaliScadenza();
    if (!ricalcolati || !transazione.conferma(&m_causa)) {
        transazione.annulla();
        // With no cause and totals that failed, the deadline is taken to be gone and the not-found
        // text is shown; a cause is reported on its own.
        falliscePosting(ricalcolati || m_causa ? QString() : QStringLiteral("Pagamento non trovato!"));
        return;
    }
    // As in cmdConferma_Click, listeners are told only after the commit, then the dialog closes as
    // accepted.
    emit masterdata::avvisiPagamenti().pagamentiCambiati(strCodiceScadenza);
    accept();
}
