#include "app/masterdata/frmarticolisubcategoria.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/tabelle/masterdata.h"
#include "app/masterdata/copiascelta.h"
#include "platform/db/recordset.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString SelezionareCategoria
        = QStringLiteral("Selezionare la Categoria dalla relativa casella prima di procedere");
const QString CodiceCategoria = QStringLiteral("CODICE_CATEGORIA");
} // namespace

frmArticoliSubCategoria::frmArticoliSubCategoria(QWidget *parent)
    : CodeTableForm(QStringLiteral("Subcategorie Articoli"), QStringLiteral("Subcategorie Articoli"), parent)
{
    lstvwTipologia = new widgets::QV_ListBox(this);
    lstvwTipologia->setObjectName(QStringLiteral("lstvwTipologia"));

    fraEnabled = new QWidget(this);
    fraEnabled->setObjectName(QStringLiteral("fraEnabled"));
    cboCategoria = new widgets::mkDBLV(fraEnabled);
    cboCategoria->setObjectName(QStringLiteral("cboCategoria"));
    cboCategoria->setNomequery(QStringLiteral("SELECT CODICE,NOME_CATEGORIA FROM ARTICOLI_CATEGORIE"));
    cboCategoria->setOrderby(QStringLiteral("NOME_CATEGORIA"));
    cboCategoria->setNomecampo(QStringLiteral("NOME_CATEGORIA"));
    cboCategoria->setNomechiave(QStringLiteral("CODICE"));
    // The code tells apart the categories of one name.
    cboCategoria->setElencocampi(QStringLiteral("CODICE"));
    cboCategoria->setNrresult(500);
    cboCategoria->setMaxheight(2700);
    cboCategoria->setMaxwidth(4065);
    core::SegnalaLettureFallite(cboCategoria);
    cboCategoria->setDbaccess(true);
    // A category only from the list.
    cboCategoria->setCombolocked(true);
    cboCategoria->setEnabled(false);
    connect(cboCategoria, &widgets::mkDBLV::rowChosen, this,
            &frmArticoliSubCategoria::cboCategoria_rowChosen);
    connect(cboCategoria, &widgets::mkDBLV::selectionCleared, this,
            &frmArticoliSubCategoria::cboCategoria_selectionCleared);

    lblCodice = new QLabel(fraEnabled);
    lblCodice->setObjectName(QStringLiteral("lblCodice"));
    lblCodice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtSubcategoria = new QLineEdit(fraEnabled);
    txtSubcategoria->setObjectName(QStringLiteral("txtSubcategoria"));
    txtSubcategoria->setMaxLength(masterdata::width::CategoryName);
    txtSubcategoria->setReadOnly(true);
    filtraTastoCodice(txtSubcategoria);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Categoria:"), cboCategoria);
    form->addRow(QStringLiteral("Codice:"), lblCodice);
    form->addRow(QStringLiteral("Subcategoria:"), txtSubcategoria);
    auto *area = new QVBoxLayout(fraEnabled);
    area->addLayout(form);
    area->addStretch(1);

    componi(lstvwTipologia, fraEnabled);
}

void frmArticoliSubCategoria::Form_Load()
{
    core::AllineaStatoFinestra(this);
    cboCategoria->setConnessione(core::vars().cnnDatabase);
    AggiornaElenco();
}

void frmArticoliSubCategoria::cboCategoria_rowChosen(QString *Key, widgets::ListItem *Item)
{
    Q_UNUSED(Item);
    m_scelte.segna(CodiceCategoria);
    cboCategoria->setTag(Key ? *Key : QString());
}

void frmArticoliSubCategoria::cboCategoria_selectionCleared()
{
    cboCategoria->setTag(QString());
    cboCategoria->setText(QString());
}

bool frmArticoliSubCategoria::CaricaElenco()
{
    // The list's titles are words, as the look-up drop-downs title the same columns.
    return lstvwTipologia->Connetti(
            core::vars().cnnDatabase,
            SqlFragment{QStringLiteral("select CODICE,NOME_CATEGORIA AS Categoria,NOME_SUBCATEGORIA AS "
                                       "Subcategoria from ARTICOLI_SUBCATEGORIE ORDER BY NOME_SUBCATEGORIA"),
                        {}},
            QStringLiteral("CODICE,Categoria,Subcategoria"), false);
}

void frmArticoliSubCategoria::bloccaCampi(bool modifica)
{
    txtSubcategoria->setReadOnly(!modifica);
    cboCategoria->setEnabled(modifica);
}

bool frmArticoliSubCategoria::NuovoRecord()
{
    AvvisoTransazione();
    rsModifica = apriRecordModifica(
            {QStringLiteral("SELECT * FROM ARTICOLI_SUBCATEGORIE WHERE CODICE=?"), {QString()}});
    if (!rsModifica)
        return false;
    if (!rsModifica->addNew())
        return erroreDati(Errore(rsModifica->lastError()));
    lblCodice->setText(core::GeneraCodice());
    m_scelte.inizia(true);
    cboCategoria->setTag(QString());
    cboCategoria->setText(QString());
    txtSubcategoria->clear();
    ImpostaModifica(true);
    core::SetFocusSicuro(cboCategoria);
    return true;
}

bool frmArticoliSubCategoria::ModificaRecord()
{
    if (nessunaRigaScelta())
        return false;
    AvvisoTransazione();
    rsModifica = apriRecordModifica({QStringLiteral("SELECT * FROM ARTICOLI_SUBCATEGORIE WHERE CODICE=?"),
                                     {lstvwTipologia->selectedKey()}});
    if (!rsModifica)
        return false;
    if (!rsModifica->hasCurrentRow())
        return rigaEliminataAltrove();
    lblCodice->setText(rsModifica->value(QStringLiteral("CODICE")).toString());
    m_scelte.inizia(false);
    mostraSalvati({QStringLiteral("NOME_SUBCATEGORIA"), QStringLiteral("CODICE_CATEGORIA")});
    ImpostaModifica(true);
    core::SetFocusSicuro(txtSubcategoria);
    return true;
}

bool frmArticoliSubCategoria::mostraSalvati(const QStringList &cambiate)
{
    if (cambiate.contains(QLatin1String("NOME_SUBCATEGORIA")))
        txtSubcategoria->setText(rsModifica->value(QStringLiteral("NOME_SUBCATEGORIA")).toString());
    // The category's key and name make one choice.
    if (cambiate.contains(QLatin1String("CODICE_CATEGORIA"))
        || cambiate.contains(QLatin1String("NOME_CATEGORIA"))) {
        cboCategoria->setTag(rsModifica->value(QStringLiteral("CODICE_CATEGORIA")).toString());
        cboCategoria->setText(rsModifica->value(QStringLiteral("NOME_CATEGORIA")).toString());
        m_scelte.dimentica(CodiceCategoria);
    }
    return true;
}

bool frmArticoliSubCategoria::SalvaRecord()
{
    // A typed name counts only as the listed category it names, a name several categories bear
    // only as the chosen one among them; of a failed reading only the failure is told.
    switch (core::ControllaVoce(cboCategoria, core::Verifica::Digitata)) {
    case core::Voce::Valida:
        break;
    case core::Voce::Fallita:
        return false;
    case core::Voce::Ambigua:
        informa(QStringLiteral("Più categorie hanno questo nome: sceglierla dall'elenco!"));
        return false;
    case core::Voce::Vuota:
    case core::Voce::Sconosciuta:
        informa(SelezionareCategoria);
        return false;
    }
    if (txtSubcategoria->text().isEmpty()) {
        informa(QStringLiteral("Inserire la Sub Categoria prima di procedere"));
        return false;
    }
    if (!rsModifica || !rsModifica->isOpen())
        return false;
    const QString codice = lblCodice->text();
    // The category's name is the categories window's to carry into the sub-categories: an edit
    // in which no category was chosen leaves it as stored, so that a rename made meanwhile stays.
    // A category chosen takes its name as stored when the row is written.
    if (!imposta(QStringLiteral("CODICE"), codice)
        || (m_scelte.scelta(CodiceCategoria)
            && (!imposta(CodiceCategoria, cboCategoria->tag().toUpper())
                || !imposta(QStringLiteral("NOME_CATEGORIA"), cboCategoria->text().toUpper())))
        || !imposta(QStringLiteral("NOME_SUBCATEGORIA"), txtSubcategoria->text().toUpper()))
        return erroreDati(Errore(rsModifica->lastError()));
    const QString nome = QStringLiteral("NOME_CATEGORIA");
    const masterdata::OrigineCopia origine{QStringLiteral("ARTICOLI_CATEGORIE"), QStringLiteral("CODICE"),
                                           CodiceCategoria, {{nome, nome}}};
    if (const std::optional<core::Copia> scelta = masterdata::CopiaScelta(origine, m_campi, m_scelte))
        copia(*scelta, SelezionareCategoria);

    const std::optional<QList<SqlFragment>> collegati = AggiornaCollegati(codice);
    bool falliCollegati = false;
    if (collegati && !scriviRecordModifica(*collegati, &falliCollegati) && !falliCollegati)
        return false;
    // Declined, or the copies could not be rewritten: the sub-category stays as it was.
    if (!collegati || falliCollegati)
        rsModifica->cancelUpdate();
    core::ChiudiRecordset(rsModifica);
    return true;
}

std::optional<QList<SqlFragment>> frmArticoliSubCategoria::AggiornaCollegati(const QString &codice)
{
    const std::optional<int> articoli = conta(
            {QStringLiteral("SELECT COUNT(*) AS CONTA FROM ARTICOLI_ANAGRAFICA WHERE CODICE_SUBCATEGORIA=?"),
             {codice}},
            QStringLiteral("CONTA"));
    if (!articoli)
        return std::nullopt;
    // Only the name reaches the articles: a sub-category moved to another category leaves its
    // articles in theirs. The copies take the name as typed, in the rename's own unit whatever the
    // count found: an article stored after the count takes the new name too.
    const QList<SqlFragment> riscrittura{
            {QStringLiteral(
                     "UPDATE ARTICOLI_ANAGRAFICA SET NOME_SUBCATEGORIA=? WHERE CODICE_SUBCATEGORIA=?"),
             {txtSubcategoria->text(), codice}},
    };
    // A new sub-category has no copies yet; one no article named when counted is asked nothing.
    if (*articoli == 0)
        return rsModifica->editMode() == db::EditMode::Add ? QList<SqlFragment>() : riscrittura;

    if (!chiedi(QStringLiteral(
                        "Risultano %1 Articoli collegati con questa Subcategoria e verranno anche loro "
                        "aggiornati\n\n Procedere con l'aggiornamento?")
                        .arg(*articoli)))
        return std::nullopt;

    // The copies are rewritten only when no other window holds the transaction.
    if (!core::vars().objADOjet->Connessione().isValid()) {
        erroreDati(causaAccessoDati());
        return std::nullopt;
    }
    return riscrittura;
}

void frmArticoliSubCategoria::EliminaRecord()
{
    if (nessunaRigaScelta())
        return;
    const QString codice = lstvwTipologia->selectedKey();
    if (core::IntegritaSubcategoriaArticoli(codice))
        return;
    const widgets::ListItem riga = lstvwTipologia->SelectedItem();
    if (!chiedi(QStringLiteral("Confermare l'eliminazione di ") + riga.SubItems(1)
                + QStringLiteral("\nNella categoria: ") + riga.Text + QStringLiteral("?"),
                platform::DefaultNo))
        return;
    eseguiEliminazione({QStringLiteral("ARTICOLI_SUBCATEGORIE"), QStringLiteral("CODICE"), codice,
                        core::Riferimento::SubcategoriaArticoli});
    AggiornaElenco();
}
