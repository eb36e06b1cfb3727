/*
 * Edits the table of subject types (SOGGETTI_TIPO): a list of types beside a panel with the type's
 * name, three check boxes for the cycles it acts in, and its icon. The IconCodeTableForm base
 * supplies the list, the icon handling and the opening and writing of the edit recordset. This
 * class adds the list query, the new, edit, save and delete steps, and the mapping between the
 * check boxes and the Azione text. New and edit open rsModifica, and a successful save writes and
 * closes it.
 */
#include "app/masterdata/frmsoggetticategoria.h"

#include "app/core/caldeno.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/tabelle/masterdata.h"
#include "platform/db/recordset.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/qvlistbox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The letter stored in Azione for each check box: chkAzione[i] stands for Lettere[i], and this
// order also fixes the order of the letters in the saved text.
const char *const Lettere[] = {"A", "P", "C"};

} // namespace

frmSoggettiCategoria::frmSoggettiCategoria(QWidget *parent)
    : IconCodeTableForm(QStringLiteral("Categorie Soggetti"), QStringLiteral("Categoria Soggetti"),
                        QStringLiteral("SOGGETTI_TIPO"), QStringLiteral("TipoSoggetto"), parent)
{
    lstvwTipologia = new widgets::QV_ListBox(this);
    lstvwTipologia->setObjectName(QStringLiteral("lstvwTipologia"));
    m_immagini->setObjectName(QStringLiteral("imglstTipo"));

    auto *area = new QWidget(this);
    txtTipo = new QLineEdit(area);
    txtTipo->setObjectName(QStringLiteral("txtTipo"));
    txtTipo->setMaxLength(masterdata::width::SubjectType);
    // Read-only except for a new row, so a saved type's name cannot be typed over.
    txtTipo->setReadOnly(true);
    filtraTastoCodice(txtTipo);
    m_txtNome = txtTipo;

    fraAzione = new QGroupBox(QStringLiteral("            Azione in              "), area);
    fraAzione->setObjectName(QStringLiteral("fraAzione"));
    const QString didascalie[] = {QStringLiteral("(A) Ciclo Attivo"), QStringLiteral("(P) Ciclo Passivo"),
                                  QStringLiteral("(C) Contatto")};
    auto *azioni = new QVBoxLayout(fraAzione);
    for (int i = 0; i < 3; ++i) {
        chkAzione[i] = new QCheckBox(didascalie[i], fraAzione);
        chkAzione[i]->setObjectName(QStringLiteral("chkAzione_%1").arg(i));
        // Only the user's own click clears the other kind of cycle.
        connect(chkAzione[i], &QCheckBox::clicked, this, [this, i] { chkAzione_Click(i); });
        azioni->addWidget(chkAzione[i]);
    }

    imgIcona->setParent(area);
    cmdSogliaIcona->setParent(area);
    auto *icona = new QHBoxLayout;
    icona->addWidget(imgIcona);
    icona->addWidget(cmdSogliaIcona);
    icona->addStretch(1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Categoria:"), txtTipo);
    auto *layout = new QVBoxLayout(area);
    layout->addLayout(form);
    layout->addWidget(fraAzione);
    layout->addLayout(icona);
    layout->addStretch(1);

    componi(lstvwTipologia, area);
}

// Clicking A or P clears C, and clicking C clears both A and P, so A and P may be checked
// together. setChecked from code emits no clicked signal, so mostraAzione can show any stored mix.
void frmSoggettiCategoria::chkAzione_Click(int Index)
{
    // A type is either a plain contact or a mix of sales and purchases.
    if (Index == 0 || Index == 1) {
        chkAzione[2]->setChecked(false);
    } else if (Index == 2) {
        chkAzione[0]->setChecked(false);
        chkAzione[1]->setChecked(false);
    }
}

bool frmSoggettiCategoria::CaricaElenco()
{
    // The icon column is named to the list only once the icons are loaded (m_iconeCaricate);
    // before that an empty text is passed.
    return lstvwTipologia->Connetti(
            core::vars().cnnDatabase,
            SqlFragment{QStringLiteral("select TipoSoggetto, Azione from SOGGETTI_TIPO"), {}},
            QStringLiteral("TipoSoggetto,Azione"), true, QStringLiteral("Azione"),
            m_iconeCaricate ? QStringLiteral("TipoSoggetto") : QString());
}

bool frmSoggettiCategoria::NuovoRecord()
{
    AvvisoTransazione();
    // Opened only after the transaction warning. A null result returns false with the panel
    // untouched.
    rsModifica = apriRecordModifica(
            {QStringLiteral("SELECT * FROM SOGGETTI_TIPO WHERE TipoSoggetto=?"), {QString()}});
    if (!rsModifica)
        return false;
    if (!rsModifica->addNew())
        return erroreDati(Errore(rsModifica->lastError()));
    txtTipo->clear();
    svuotaIcona();
    for (QCheckBox *box : chkAzione)
        box->setChecked(false);
    ImpostaModifica(true);
    // The name becomes editable only here, for a row not yet saved.
    txtTipo->setReadOnly(false);
    core::SetFocusSicuro(txtTipo);
    return true;
}

bool frmSoggettiCategoria::ModificaRecord()
{
    if (nessunaRigaScelta())
        return false;
    const QString testo = lstvwTipologia->SelectedItem().Text;
    // Only CLIENTE and FORNITORE are refused for editing; CONTATTO can be edited, though
    // EliminaRecord refuses to delete it.
    if (testo == QLatin1String("CLIENTE") || testo == QLatin1String("FORNITORE")) {
        informa(QStringLiteral("CLIENTE e FORNITORE non sono editabili"));
        core::SetFocusSicuro(lstvwTipologia);
        return false;
    }
    AvvisoTransazione();
    rsModifica = apriRecordModifica({QStringLiteral("SELECT * FROM SOGGETTI_TIPO WHERE TipoSoggetto=?"),
                                     {lstvwTipologia->selectedKey()}});
    if (!rsModifica)
        return false;
    // The locked reopen found no row, so the type was deleted on another workstation since the
    // list was read.
    if (!rsModifica->hasCurrentRow())
        return rigaEliminataAltrove();
    // A saved name is never changed.
    txtTipo->setText(rsModifica->value(QStringLiteral("TipoSoggetto")).toString());
    txtTipo->setReadOnly(true);
    mostraIconaRiga();
    mostraAzione();
    ImpostaModifica(true);
    return true;
}

void frmSoggettiCategoria::mostraAzione()
{
    // Matching ignores case and order: a stored "pa" becomes "PA", which checks boxes 0 and 1 and
    // leaves C clear.
    const QString azione = rsModifica->value(QStringLiteral("Azione")).toString().toUpper();
    for (int i = 0; i < 3; ++i)
        chkAzione[i]->setChecked(azione.contains(QLatin1String(Lettere[i])));
}

bool frmSoggettiCategoria::mostraSalvati(const QStringList &cambiate)
{
    // The boxes are reread from the row only when the save reports the AZIONE column as changed;
    // the base then shows the rest.
    if (cambiate.contains(QLatin1String("AZIONE")))
        mostraAzione();
    return IconCodeTableForm::mostraSalvati(cambiate);
}

bool frmSoggettiCategoria::SalvaRecord()
{
    if (txtTipo->text().isEmpty()) {
        informa(QStringLiteral("Inserire la Tipologia prima di procedere"));
        return false;
    }
    // Declining the question leaves the window editing, with nothing written.
    if (!haIcona() && !chiedi(QStringLiteral("Memorizzare questa tipologia senza una icona associata?")))
        return false;
    if (!rsModifica || !rsModifica->isOpen())
        return false;
    // The name is stored upper-cased, so "cliente" is saved as "CLIENTE".
    if (!imposta(QStringLiteral("TipoSoggetto"), txtTipo->text().toUpper()))
        return erroreDati(Errore(rsModifica->lastError()));
    if (!salvaIconaScelta())
        return false;
    QString azione;
    // Letters are appended in Lettere order: boxes 0 and 1 checked give "AP", only box 2 gives
    // "C", and none checked gives an empty Azione, which is written as it is.
    for (int i = 0; i < 3; ++i) {
        if (chkAzione[i]->isChecked())
            azione += QLatin1String(Lettere[i]);
    }
    if (!imposta(QStringLiteral("Azione"), azione))
        return erroreDati(Errore(rsModifica->lastError()));
    // A name already in use is refused by the database: the window stays in its edit state.
    if (!scriviRecordModifica())
        return false;
    core::ChiudiRecordset(rsModifica);
    return true;
}

void frmSoggettiCategoria::EliminaRecord()
{
    if (nessunaRigaScelta())
        return;
    const QString testo = lstvwTipologia->SelectedItem().Text;
    if (testo == QLatin1String("CLIENTE") || testo == QLatin1String("FORNITORE")
        || testo == QLatin1String("CONTATTO")) {
        informa(QStringLiteral("CLIENTE, FORNITORE e CONTATTO non sono editabili"));
        core::SetFocusSicuro(lstvwTipologia);
        return;
    }
    const QString nome = lstvwTipologia->selectedKey();
    // When the integrity check returns true, the deletion stops before any question is asked.
    if (core::IntegritaTipoSoggetto(nome))
        return;
    if (!chiedi(QStringLiteral("Confermare l'eliminazione di ") + nome + QStringLiteral("?"),
                platform::DefaultNo))
        return;
    eseguiEliminazione({QStringLiteral("SOGGETTI_TIPO"), QStringLiteral("TipoSoggetto"), nome,
                        core::Riferimento::TipoSoggetto});
    // The list is reread after the deletion so that it no longer shows the removed type.
    AggiornaElenco();
}
