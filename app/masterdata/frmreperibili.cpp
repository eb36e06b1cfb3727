/*
 * Edits the contact kinds in REPERIBILI_COSTANTI, each a name and an icon, on the
 * IconCodeTableForm frame, which supplies the icon picture, the icon button and the image list.
 * Toolbar clicks pass through tlbBase_ButtonClick, which blocks edit and delete of the four
 * built-in kinds and tracks in m_inAggiunta whether an add is under way. SalvaRecord runs its
 * duplicate-name check only while that flag is set, so new rows cannot reuse a name. NuovoRecord
 * unlocks the name box, while ModificaRecord keeps it locked so a saved name never changes and
 * only the icon may.
 */
#include "app/masterdata/frmreperibili.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/tabelle/masterdata.h"
#include "platform/db/recordset.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmReperibili::frmReperibili(QWidget *parent)
    : IconCodeTableForm(QStringLiteral("Reperibili"), QStringLiteral("Reperibili"),
                        QStringLiteral("REPERIBILI_COSTANTI"), QStringLiteral("ConstReperibile"), parent)
{
    // Captions with their own accelerator letters: L for Ultimo and E for Elimina.
    tlbBase->button(QStringLiteral("Ultimo"))->setText(QStringLiteral("U&ltimo"));
    tlbBase->button(QStringLiteral("Elimina"))->setText(QStringLiteral("&Elimina"));

    lstvwReperibile = new widgets::QV_ListBox(this);
    lstvwReperibile->setObjectName(QStringLiteral("lstvwReperibile"));
    // The base form's image list is given the name this window's list refers to.
    m_immagini->setObjectName(QStringLiteral("imglstReperibile"));

    auto *area = new QWidget(this);
    txtReperibile = new QLineEdit(area);
    txtReperibile->setObjectName(QStringLiteral("txtReperibile"));
    txtReperibile->setMaxLength(masterdata::width::ContactKind);
    txtReperibile->setReadOnly(true);
    filtraTastoCodice(txtReperibile);
    m_txtNome = txtReperibile;

    // The icon picture and its button are created by the base form and moved into this edit area.
    imgIcona->setParent(area);
    cmdSogliaIcona->setParent(area);
    auto *icona = new QHBoxLayout;
    icona->addWidget(imgIcona);
    icona->addWidget(cmdSogliaIcona);
    icona->addStretch(1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nome Reperibile:"), txtReperibile);
    auto *layout = new QVBoxLayout(area);
    layout->addLayout(form);
    layout->addLayout(icona);
    layout->addStretch(1);

    componi(lstvwReperibile, area);
}

void frmReperibili::tlbBase_ButtonClick(QAction *button)
{
    // A click without an action has no name to act on.
    if (!button)
        return;
    const QString key = button->objectName();
    // Checked before the base form sees the click, so an edit or delete of a built-in kind never
    // starts.
    if ((key == QLatin1String("Elimina") || key == QLatin1String("Modifica")) && VerificaProtetto())
        return;
    // The flag is set before the base form handles the click, as NuovoRecord and SalvaRecord may
    // run inside that call.
    if (key == QLatin1String("Aggiungi"))
        m_inAggiunta = true;
    else if (key == QLatin1String("Modifica") || key == QLatin1String("Annulla"))
        m_inAggiunta = false;
    // Conferma leaves the flag as it was until the base form's outcome is known below.
    IconCodeTableForm::tlbBase_ButtonClick(button);
    // A confirmed save ends the add; a refused one is still adding.
    if (key == QLatin1String("Conferma") && !rsModifica)
        m_inAggiunta = false;
}

bool frmReperibili::VerificaProtetto()
{
    // Upper-cased before comparing, so any letter case of the four names matches: "Fax" becomes
    // "FAX".
    const QString nome = lstvwReperibile->selectedKey().toUpper();
    if (nome == QLatin1String("TELEFONO") || nome == QLatin1String("FAX")
        || nome == QLatin1String("CELLULARE") || nome == QLatin1String("POSTA ELETTRONICA")) {
        informa(QStringLiteral("Telefono, Fax, Cellulare e Posta Elettronica non sono editabili!"));
        return true;
    }
    return false;
}

bool frmReperibili::CaricaElenco()
{
    // The name is the row key and also the icon key; the icon column is passed only once
    // m_iconeCaricate is set, otherwise an empty string.
    const bool caricato = lstvwReperibile->Connetti(
            core::vars().cnnDatabase,
            SqlFragment{QStringLiteral("select ConstReperibile from REPERIBILI_COSTANTI"), {}},
            QStringLiteral("ConstReperibile"), true, QString(),
            m_iconeCaricate ? QStringLiteral("ConstReperibile") : QString());
    // Focus goes to the list only when it can take it.
    if (lstvwReperibile->isVisible() && lstvwReperibile->isEnabled())
        lstvwReperibile->setFocus();
    return caricato;
}

bool frmReperibili::NuovoRecord()
{
    AvvisoTransazione();
    // Opened on the table only so that addNew can append a blank row to rsModifica.
    rsModifica = apriRecordModifica(
            {QStringLiteral("SELECT * FROM REPERIBILI_COSTANTI WHERE ConstReperibile=?"), {QString()}});
    if (!rsModifica)
        return false;
    if (!rsModifica->addNew())
        return erroreDati(Errore(rsModifica->lastError()));
    txtReperibile->clear();
    // A new kind starts without an icon; SalvaRecord asks before storing it so.
    svuotaIcona();
    ImpostaModifica(true);
    // Only a new kind's name can be typed.
    txtReperibile->setReadOnly(false);
    core::SetFocusSicuro(txtReperibile);
    return true;
}

bool frmReperibili::ModificaRecord()
{
    if (nessunaRigaScelta())
        return false;
    AvvisoTransazione();
    rsModifica = apriRecordModifica(
            {QStringLiteral("SELECT * FROM REPERIBILI_COSTANTI WHERE ConstReperibile=?"),
             {lstvwReperibile->selectedKey()}});
    if (!rsModifica)
        return false;
    if (!rsModifica->hasCurrentRow())
        return rigaEliminataAltrove();
    // A saved name is never changed.
    txtReperibile->setText(rsModifica->value(QStringLiteral("ConstReperibile")).toString());
    // Locked again, as the box may still be unlocked from an earlier add.
    txtReperibile->setReadOnly(true);
    mostraIconaRiga();
    ImpostaModifica(true);
    // The name is locked, so the focus goes to the icon button, the one thing to change.
    core::SetFocusSicuro(cmdSogliaIcona);
    return true;
}

bool frmReperibili::SalvaRecord()
{
    const QString nome = txtReperibile->text();
    if (nome.isEmpty()) {
        informa(QStringLiteral("Inserire il nome prima di procedere!"));
        return false;
    }
    // Without an icon the user is asked; answering no stops the save with the edit still open.
    if (!haIcona()
        && !chiedi(QStringLiteral("Memorizzare ") + nome + QStringLiteral(" senza una icona associata?")))
        return false;
    if (m_inAggiunta) {
        // Names compare as the database compares them, without regard to case.
        ADOjet_Conn *ado = core::ado();
        // The typed name is bound as a parameter; the recordset is read only to see whether any
        // row matches.
        std::unique_ptr<db::Recordset> rs = ado->Recordset(
                {QStringLiteral("SELECT ConstReperibile FROM REPERIBILI_COSTANTI WHERE ConstReperibile=?"),
                 {nome}},
                false);
        // A failed query stops the save, telling the data-access cause.
        if (!rs)
            return erroreDati(causaAccessoDati());
        // Any row found means the name is taken; the recordset is closed before the answer is
        // acted on.
        const bool usato = rs->hasCurrentRow();
        core::ChiudiRecordset(rs);
        if (usato) {
            informa(QStringLiteral("Il nome scelto è già utilizzato!"));
            return false;
        }
    }
    if (!rsModifica || !rsModifica->isOpen())
        return false;
    // The name is stored as typed, not upper-cased.
    if (!imposta(QStringLiteral("ConstReperibile"), nome))
        return erroreDati(Errore(rsModifica->lastError()));
    // The icon is stored before the row is written; a failure stops the save.
    if (!salvaIconaScelta())
        return false;
    // A refused write leaves rsModifica open and the window in its edit state.
    if (!scriviRecordModifica())
        return false;
    core::ChiudiRecordset(rsModifica);
    return true;
}

void frmReperibili::EliminaRecord()
{
    if (nessunaRigaScelta())
        return;
    const QString nome = lstvwReperibile->selectedKey();
    // Stops when core::IntegritaReperibile returns true.
    if (core::IntegritaReperibile(nome))
        return;
    // The confirmation defaults to No.
    if (!chiedi(QStringLiteral("Confermare l'eliminazione di ") + nome + QStringLiteral("?"),
                platform::DefaultNo))
        return;
    // The delete goes by name, the table's key, with the Reperibile reference kind; the list is
    // read again afterwards.
    eseguiEliminazione({QStringLiteral("REPERIBILI_COSTANTI"), QStringLiteral("ConstReperibile"), nome,
                        core::Riferimento::Reperibile});
    AggiornaElenco();
}
