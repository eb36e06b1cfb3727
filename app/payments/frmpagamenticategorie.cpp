/*
 * Maintains the payment categories of CAT_PAGA as a code table window: a list of the categories,
 * with an edit frame above it holding code and description. Adding and modifying open the edited
 * row through the base window's helpers. SalvaRecord checks and writes the boxes, and on a
 * modification also writes the payment types' copies in the same write. The handling wrapped
 * around the base toolbar actions keeps the list selection on the saved category, or on the one
 * chosen before the edit. A deletion runs the integrity check and asks for confirmation first.
 */
#include "app/payments/frmpagamenticategorie.h"

#include "app/core/caldeno.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/tabelle/masterdata.h"
#include "platform/db/recordset.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Used both as the table name and as the window title passed to CodeTableForm.
const QString Categorie = QStringLiteral("Categorie Pagamenti");

// A code is stored upper-cased, with a blank that reached the box (by pasting) turned into "_".
QString codiceMemorizzato(const QString &codice)
{
    // For example, "ab c" becomes "AB_C".
    QString out = codice;
    out.replace(QLatin1Char(' '), QLatin1Char('_'));
    return out.toUpper();
}

} // namespace

frmPagamentiCategorie::frmPagamentiCategorie(QWidget *parent)
    : CodeTableForm(Categorie, Categorie, parent)
{
    lstvwCategoria = new widgets::QV_ListBox(this);
    lstvwCategoria->setObjectName(QStringLiteral("lstvwCategoria"));

    auto *frame = new QGroupBox(this);
    fraModifica = frame;
    fraModifica->setObjectName(QStringLiteral("fraModifica"));
    txtCategoria = new QLineEdit(fraModifica);
    txtCategoria->setObjectName(QStringLiteral("txtCategoria"));
    // The box lengths follow the stored column widths.
    txtCategoria->setMaxLength(masterdata::width::PaymentCategory);
    filtraTastoCodice(txtCategoria);
    txtDescrizione = new QLineEdit(fraModifica);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtDescrizione->setMaxLength(masterdata::width::PaymentCategoryDescription);
    auto *form = new QFormLayout(fraModifica);
    form->addRow(QStringLiteral("Categoria"), txtCategoria);
    form->addRow(QStringLiteral("Descrizione"), txtDescrizione);

    m_disabilitaAreaInConsultazione = true;
    componi(lstvwCategoria, fraModifica);
    // The edit frame sits above the list rather than in its place.
    if (auto *layout = qobject_cast<QVBoxLayout *>(this->layout())) {
        layout->removeWidget(fraModifica);
        layout->insertWidget(layout->indexOf(lstvwCategoria), fraModifica, 0);
    }
    // The window starts in browse mode: the list is enabled and the edit frame is hidden.
    bloccaCampi(false);
}

bool frmPagamentiCategorie::CaricaElenco()
{
    return lstvwCategoria->Connetti(
            core::vars().cnnDatabase,
            SqlFragment{QStringLiteral("SELECT CAT AS Categoria, DESCRIZIONE AS Descrizione FROM CAT_PAGA"),
                        {}},
            QString(), true);
}

// The list stays visible in both modes but cannot be used while editing. The code box is made
// writable here, and ModificaRecord locks it again afterwards.
void frmPagamentiCategorie::bloccaCampi(bool modifica)
{
    lstvwCategoria->setVisible(true);
    lstvwCategoria->setEnabled(!modifica);
    fraModifica->setVisible(modifica);
    txtCategoria->setReadOnly(false);
}

void frmPagamentiCategorie::fineModifica()
{
    bNuovo = false;
    bInModifica = false;
}

void frmPagamentiCategorie::tlbBase_ButtonClick(QAction *button)
{
    if (!button)
        return;
    const QString key = button->objectName();
    if (key == QLatin1String("Aggiungi") || key == QLatin1String("Modifica")) {
        // Remembered so that Annulla can return to the row chosen before the edit.
        lstvwCategoria->rememberSelection();
    } else if (key == QLatin1String("Conferma")) {
        // SalvaRecord sets this only on success, so a refused or failed save leaves it empty and
        // changes no selection.
        m_codiceSalvato.clear();
        CodeTableForm::tlbBase_ButtonClick(button);
        // The saved category is selected only once the edit is over, that is, once the edit record
        // has been released.
        if (!m_codiceSalvato.isEmpty() && !rsModifica)
            lstvwCategoria->selectByKey(m_codiceSalvato);
        return;
    } else if (key == QLatin1String("Annulla")) {
        CodeTableForm::tlbBase_ButtonClick(button);
        // The list is reloaded before the old selection is restored, so the restore works on the
        // current rows.
        AggiornaElenco();
        lstvwCategoria->restoreSelection();
        return;
    }
    CodeTableForm::tlbBase_ButtonClick(button);
}

bool frmPagamentiCategorie::NuovoRecord()
{
    AvvisoTransazione();
    // Opens CAT_PAGA for the new row, which addNew then appends.
    rsModifica = apriRecordModifica({QStringLiteral("SELECT * FROM CAT_PAGA WHERE CAT=?"), {QString()}});
    if (!rsModifica)
        return false;
    if (!rsModifica->addNew()) {
        // The error is taken before the recordset is closed.
        const Errore errore(rsModifica->lastError());
        core::ChiudiRecordset(rsModifica);
        return erroreDati(errore);
    }
    txtCategoria->clear();
    txtDescrizione->clear();
    bNuovo = true;
    bInModifica = false;
    ImpostaModifica(true);
    core::SetFocusSicuro(txtCategoria);
    return true;
}

bool frmPagamentiCategorie::ModificaRecord()
{
    // With no row chosen in the list, the window stays browsing.
    if (nessunaRigaScelta())
        return false;
    AvvisoTransazione();
    rsModifica = apriRecordModifica(
            {QStringLiteral("SELECT * FROM CAT_PAGA WHERE CAT=?"), {lstvwCategoria->selectedKey()}});
    if (!rsModifica)
        return false;
    // The chosen category was deleted on another workstation after the list was loaded.
    if (!rsModifica->hasCurrentRow())
        return rigaEliminataAltrove();
    // Both boxes are filled from the row as it is stored.
    mostraSalvati({QStringLiteral("CAT"), QStringLiteral("DESCRIZIONE")});
    bNuovo = false;
    bInModifica = true;
    ImpostaModifica(true);
    // The code identifies the category everywhere: it never changes.
    txtCategoria->setReadOnly(true);
    core::SetFocusSicuro(txtDescrizione);
    return true;
}

bool frmPagamentiCategorie::mostraSalvati(const QStringList &cambiate)
{
    // Only the columns named in the list are shown again; the result is always true.
    if (cambiate.contains(QLatin1String("CAT")))
        txtCategoria->setText(rsModifica->value(QStringLiteral("CAT")).toString());
    if (cambiate.contains(QLatin1String("DESCRIZIONE")))
        txtDescrizione->setText(core::Nz(rsModifica->value(QStringLiteral("DESCRIZIONE"))).toString());
    return true;
}

bool frmPagamentiCategorie::SalvaRecord()
{
    QString mancanti;
    // Every missing field is gathered so that one message lists them all.
    if (txtCategoria->text().isEmpty())
        mancanti += QStringLiteral("Inserire la Categoria!\n");
    if (txtDescrizione->text().isEmpty())
        mancanti += QStringLiteral("Inserire la Descrizione!\n");
    if (!mancanti.isEmpty()) {
        informa(QStringLiteral("Correggere i seguenti dati!\n\n") + mancanti
                + QStringLiteral("\nprima di procedere"));
        return false;
    }
    if (!rsModifica || !rsModifica->isOpen())
        return false;

    const QString codice = codiceMemorizzato(txtCategoria->text());
    // Whether the row is new comes from the recordset's edit mode, not from bNuovo.
    const bool nuova = rsModifica->editMode() == db::EditMode::Add;
    // The payment-terms panel finds a category by CODICE and reads RIBA: a category made here
    // is found by its code and is not collected through bank receipts; a stored one keeps what
    // the suite's other programs set in them.
    const bool ok = imposta(QStringLiteral("CAT"), codice)
            && imposta(QStringLiteral("DESCRIZIONE"), txtDescrizione->text().toUpper())
            && (!nuova
                || (imposta(QStringLiteral("CODICE"), codice)
                    && imposta(QStringLiteral("RIBA"), QStringLiteral("NO"))));
    // The chain stops at the first column that fails, and the recordset's own error is reported.
    if (!ok)
        return erroreDati(Errore(rsModifica->lastError()));

    // A rename goes into the payment types' copies together with the category, or not at all.
    // The copies take the name as typed; the category row itself stores it upper-cased.
    QList<SqlFragment> cascata;
    // Only on a modification. The code box is read-only then, so its text is the stored code that
    // the WHERE clause matches.
    if (bInModifica) {
        cascata.append({QStringLiteral("UPDATE TipiPagamenti SET CAT=?, CAT_DESCR=? WHERE CAT=?"),
                        {txtCategoria->text(), txtDescrizione->text(), txtCategoria->text()}});
    }
    if (!scriviRecordModifica(cascata))
        return false;
    // Reached only when the write succeeded; the Conferma handling reads it afterwards.
    m_codiceSalvato = codice;
    return true;
}

void frmPagamentiCategorie::EliminaRecord()
{
    if (nessunaRigaScelta())
        return;
    const QString codice = lstvwCategoria->selectedKey();
    // A true result from the integrity check ends the deletion with nothing removed.
    if (core::IntegritaCategoriaPagamenti(codice))
        return;
    if (!chiedi(QStringLiteral("Confermare l'eliminazione di ") + lstvwCategoria->SelectedItem().Text
                        + QStringLiteral("?"),
                platform::DefaultNo))
        return;
    eseguiEliminazione({QStringLiteral("CAT_PAGA"), QStringLiteral("CAT"), codice,
                        core::Riferimento::CategoriaPagamenti});
    // The list is reloaded so the deleted category no longer appears.
    AggiornaElenco();
}
