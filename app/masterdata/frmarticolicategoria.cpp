/*
 * Maintains the article category table through the list-and-detail frame of CodeTableForm: the
 * list shows every category by name, and the detail frame holds a generated code and an editable
 * name. New and Modify open an editing recordset in rsModifica and unlock the name. Save writes
 * the upper-cased name and, through AggiornaCollegati, rewrites the name copies kept in
 * ARTICOLI_SUBCATEGORIE and ARTICOLI_ANAGRAFICA once the user agrees. Delete is stopped by the
 * integrity check, asks for confirmation with No as the default, and then reloads the list.
 */
#include "app/masterdata/frmarticolicategoria.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/tabelle/masterdata.h"
#include "platform/db/recordset.h"
#include "platform/widgets/qvlistbox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmArticoliCategoria::frmArticoliCategoria(QWidget *parent)
    : CodeTableForm(QStringLiteral("Categorie Articoli"), QStringLiteral("Categorie Articoli"), parent)
{
    lstvwTipologia = new widgets::QV_ListBox(this);
    lstvwTipologia->setObjectName(QStringLiteral("lstvwTipologia"));

    fraEnabled = new QWidget(this);
    fraEnabled->setObjectName(QStringLiteral("fraEnabled"));
    lblCodice = new QLabel(fraEnabled);
    lblCodice->setObjectName(QStringLiteral("lblCodice"));
    lblCodice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtCategoria = new QLineEdit(fraEnabled);
    txtCategoria->setObjectName(QStringLiteral("txtCategoria"));
    // Capped at the category name width from the master data definitions, so a typed name fits the
    // stored column.
    txtCategoria->setMaxLength(masterdata::width::CategoryName);
    // Stays read-only until bloccaCampi unlocks it when editing starts.
    txtCategoria->setReadOnly(true);
    filtraTastoCodice(txtCategoria);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Codice"), lblCodice);
    form->addRow(QStringLiteral("Categoria:"), txtCategoria);
    auto *area = new QVBoxLayout(fraEnabled);
    area->addLayout(form);
    area->addStretch(1);

    // componi places the list and the detail frame, both built above, into the base form's layout.
    componi(lstvwTipologia, fraEnabled);
}

bool frmArticoliCategoria::CaricaElenco()
{
    // The list's title is a word, as the look-up drop-downs title the same column.
    return lstvwTipologia->Connetti(core::vars().cnnDatabase,
                                    SqlFragment{QStringLiteral("select CODICE, NOME_CATEGORIA AS Categoria "
                                                               "from ARTICOLI_CATEGORIE ORDER BY "
                                                               "NOME_CATEGORIA"),
                                                {}},
                                    QStringLiteral("CODICE,Categoria"), false);
}

// Edit mode unlocks only the name; the code label is never editable, because new codes come from
// GeneraCodice and existing codes are kept as they are.
void frmArticoliCategoria::bloccaCampi(bool modifica)
{
    txtCategoria->setReadOnly(!modifica);
}

bool frmArticoliCategoria::NuovoRecord()
{
    AvvisoTransazione();
    // The recordset is opened only so that addNew can append a row to ARTICOLI_CATEGORIE.
    rsModifica = apriRecordModifica(
            {QStringLiteral("SELECT * FROM ARTICOLI_CATEGORIE WHERE CODICE=?"), {QString()}});
    if (!rsModifica)
        return false;
    // A failed addNew is reported through erroreDati, whose result becomes the return value.
    if (!rsModifica->addNew())
        return erroreDati(Errore(rsModifica->lastError()));
    txtCategoria->clear();
    // The new code is generated here and shown in the label; SalvaRecord writes whatever the label
    // holds as CODICE.
    lblCodice->setText(core::GeneraCodice());
    ImpostaModifica(true);
    return true;
}

bool frmArticoliCategoria::ModificaRecord()
{
    if (nessunaRigaScelta())
        return false;
    AvvisoTransazione();
    rsModifica = apriRecordModifica({QStringLiteral("SELECT * FROM ARTICOLI_CATEGORIE WHERE CODICE=?"),
                                     {lstvwTipologia->selectedKey()}});
    if (!rsModifica)
        return false;
    // No current row means the chosen category was deleted after the list was loaded;
    // rigaEliminataAltrove handles that and supplies the result.
    if (!rsModifica->hasCurrentRow())
        return rigaEliminataAltrove();
    lblCodice->setText(rsModifica->value(QStringLiteral("CODICE")).toString());
    // Naming NOME_CATEGORIA as changed makes mostraSalvati fill the name box from the recordset.
    mostraSalvati({QStringLiteral("NOME_CATEGORIA")});
    ImpostaModifica(true);
    return true;
}

// Refreshes from rsModifica only the fields named in cambiate; the name is the one field shown, so
// any other name in the list is ignored. It always reports success.
bool frmArticoliCategoria::mostraSalvati(const QStringList &cambiate)
{
    if (cambiate.contains(QLatin1String("NOME_CATEGORIA")))
        txtCategoria->setText(rsModifica->value(QStringLiteral("NOME_CATEGORIA")).toString());
    return true;
}

bool frmArticoliCategoria::SalvaRecord()
{
    // The blank-name check runs before the recordset test, so a blank name is refused even when no
    // record is open.
    if (txtCategoria->text().isEmpty()) {
        informa(QStringLiteral("Inserire la CATEGORIA prima di procedere"));
        return false;
    }
    if (!rsModifica || !rsModifica->isOpen())
        return false;
    const QString codice = lblCodice->text();
    // The category row gets the upper-cased name, so typing "Viti" stores "VITI"; a failure of
    // either write is reported with the recordset's error.
    if (!imposta(QStringLiteral("CODICE"), codice)
        || !imposta(QStringLiteral("NOME_CATEGORIA"), txtCategoria->text().toUpper()))
        return erroreDati(Errore(rsModifica->lastError()));

    // nullopt here means the user declined, a count failed, or the connection check failed; an
    // empty list means there is nothing to rewrite.
    const std::optional<QList<SqlFragment>> collegati = AggiornaCollegati(codice);
    bool falliCollegati = false;
    // Only a failure outside the copies returns false here, which leaves rsModifica open with its
    // pending edit; a failure reported in the copies goes on to cancel the update.
    if (collegati && !scriviRecordModifica(*collegati, &falliCollegati) && !falliCollegati)
        return false;
    // Declined, or the copies could not be rewritten: the category keeps its former name.
    if (!collegati || falliCollegati)
        rsModifica->cancelUpdate();
    // Reached after a successful write or a cancelled update; in both cases the recordset is
    // closed and true is returned.
    core::ChiudiRecordset(rsModifica);
    return true;
}

// Counts the sub-categories and articles that reference the code; a failed count returns nullopt
// at once, without asking. For example, 3 sub-categories and 0 articles produce only the
// sub-category line, followed by the question.
std::optional<QList<SqlFragment>> frmArticoliCategoria::AggiornaCollegati(const QString &codice)
{
    const std::optional<int> subcategorie = conta(
            {QStringLiteral("SELECT COUNT(*) AS CONTA FROM ARTICOLI_SUBCATEGORIE WHERE CODICE_CATEGORIA=?"),
             {codice}},
            QStringLiteral("CONTA"));
    if (!subcategorie)
        return std::nullopt;
    const std::optional<int> articoli = conta(
            {QStringLiteral("SELECT COUNT(*) AS CONTA FROM ARTICOLI_ANAGRAFICA WHERE CODICE_CATEGORIA=?"),
             {codice}},
            QStringLiteral("CONTA"));
    if (!articoli)
        return std::nullopt;

    // The copies take the name as typed; the category row itself stores it upper-cased. They are
    // rewritten in the rename's own unit whatever the count found: a copy stored after the count
    // takes the new name too.
    const QString nome = txtCategoria->text();
    const QList<SqlFragment> riscritture{
            {QStringLiteral("UPDATE ARTICOLI_SUBCATEGORIE SET NOME_CATEGORIA=? WHERE CODICE_CATEGORIA=?"),
             {nome, codice}},
            {QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET NOME_CATEGORIA=? WHERE CODICE_CATEGORIA=?"),
             {nome, codice}},
    };
    // A new category has no copies yet; one nothing named when counted is asked nothing.
    if (*subcategorie == 0 && *articoli == 0)
        return rsModifica->editMode() == db::EditMode::Add ? QList<SqlFragment>() : riscritture;

    QString testo;
    if (*subcategorie > 0)
        testo += QStringLiteral("Risultano %1 SubCategorie collegate con questa categoria e verranno anche "
                                "loro aggiornate\n")
                         .arg(*subcategorie);
    if (*articoli > 0)
        testo += QStringLiteral("Risultano %1 Articoli collegati con questa categoria e verranno anche loro "
                                "aggiornati\n")
                         .arg(*articoli);
    if (!chiedi(testo + QStringLiteral("\n Procedere con l'aggiornamento?")))
        return std::nullopt;

    // The copies are rewritten only when no other window holds the transaction.
    if (!core::vars().objADOjet->Connessione().isValid()) {
        // The access failure is reported, and the rename is then handled like a declined one.
        erroreDati(causaAccessoDati());
        return std::nullopt;
    }
    return riscritture;
}

void frmArticoliCategoria::EliminaRecord()
{
    if (nessunaRigaScelta())
        return;
    const QString codice = lstvwTipologia->selectedKey();
    // When IntegritaCategoriaArticoli returns true, the deletion stops before the user is asked
    // anything.
    if (core::IntegritaCategoriaArticoli(codice))
        return;
    if (!chiedi(QStringLiteral("Confermare l'eliminazione di ") + lstvwTipologia->SelectedItem().Text
                + QStringLiteral("?"),
                platform::DefaultNo))
        return;
    // eseguiEliminazione receives the table, key column, key and the category reference kind; the
    // list is reloaded afterwards in every case.
    eseguiEliminazione({QStringLiteral("ARTICOLI_CATEGORIE"), QStringLiteral("CODICE"), codice,
                        core::Riferimento::CategoriaArticoli});
    AggiornaElenco();
}
