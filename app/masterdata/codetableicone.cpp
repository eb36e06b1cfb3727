/*
 * Shows a code table whose rows carry an icon: each row's stored picture is read into an image
 * list that the code list shows, and during an edit the user may choose an .ico file that is
 * stored into the edit row's "Icona" field. AggiornaElenco reads the icons before filling the
 * list, and an icon failure never stops the filling. m_fileIcona holds the pending choice from
 * cmdSogliaIcona_Click until salvaIconaScelta writes it, or until mostraSalvati or fineModifica
 * drop it. imgIcona is both the display and what haIcona tests.
 */
#include "app/masterdata/codetableicone.h"

#include "app/core/adojet_conn.h"
#include "app/core/caricaimmagini.h"
#include "app/core/controlli.h"
#include "app/core/fileutil.h"
#include "app/core/generale.h"
#include "app/core/listaimmagini.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/qvlistbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

// The icons are shown as 32 x 32 pictures (480 x 480 twips).
constexpr int LatoIcona = 32;

} // namespace

IconCodeTableForm::IconCodeTableForm(const QString &caption, const QString &titolo, const QString &tabella,
                                     const QString &colonnaNome, QWidget *parent)
    : CodeTableForm(caption, titolo, parent)
    , m_tabella(tabella)
    , m_colonnaNome(colonnaNome)
{
    imgIcona = new QLabel(this);
    imgIcona->setObjectName(QStringLiteral("imgIcona"));
    // A fixed 32 x 32 box with scaled contents draws any chosen or stored picture at icon size.
    imgIcona->setFixedSize(LatoIcona, LatoIcona);
    imgIcona->setScaledContents(true);
    cmdSogliaIcona = new QPushButton(QStringLiteral("Sfoglia"), this);
    cmdSogliaIcona->setObjectName(QStringLiteral("cmdSogliaIcona"));
    connect(cmdSogliaIcona, &QPushButton::clicked, this, &IconCodeTableForm::cmdSogliaIcona_Click);
    m_immagini = new widgets::ImageList(this);
}

void IconCodeTableForm::AggiornaElenco()
{
    // Icons that cannot be read leave the rows without them; the list's own failure is told.
    CaricaIcone();
    // The icons are loaded first, so their picture list is in place before the rows are added.
    if (!CaricaElenco())
        elencoNonCaricato();
}

void IconCodeTableForm::CaricaIcone()
{
    ADOjet_Conn *ado = core::ado();
    std::unique_ptr<db::Recordset> rs
            = ado ? ado->Recordset({QStringLiteral("Select * from ") + m_tabella, {}}, false) : nullptr;
    // The picture list is detached from the list before it is cleared, so the list never points at
    // stale pictures; if the load fails it stays detached and the rows show none.
    m_lista->setSmallIcons(nullptr);
    m_lista->setIcons(nullptr);
    m_immagini->clear();

    ListaImmagini immagini;
    immagini.larghezza = LatoIcona;
    immagini.altezza = LatoIcona;
    // False when there is no connection, the query failed or the loader failed; mostraIconaRiga
    // checks this before using m_immagini.
    m_iconeCaricate = rs
            && core::CaricaImmaginiLista(immagini, rs.get(), QStringLiteral("Icona"), m_colonnaNome);
    if (m_iconeCaricate) {
        // The list finds a row's picture by the name as stored; the loader keys them upper-cased.
        for (rs->moveFirst(); rs->hasCurrentRow(); rs->moveNext()) {
            const QString nome = rs->value(m_colonnaNome).toString();
            if (immagini.contiene(nome))
                m_immagini->add(nome, QIcon(immagini.immagine(nome)));
        }
        m_lista->setSmallIcons(m_immagini);
        m_lista->setIcons(m_immagini);
    }
    core::ChiudiRecordset(rs);
    core::ImpostaModificaToolbar(true, tlbBase);
}

QString IconCodeTableForm::ScegliIcona()
{
    // AggiungiBarraFinale makes sure a separator ends the application path before the sub-folder
    // is appended.
    const QString cartella = core::AggiungiBarraFinale(core::vars().strPercorsoApplicazione)
            + QStringLiteral("Immagini/Icone/Tipologia");
    return platform::fileChooser().openFile(QString(), cartella, QStringLiteral("Icone (*.ico)"));
}

void IconCodeTableForm::cmdSogliaIcona_Click()
{
    const QString file = ScegliIcona();
    if (file.isEmpty())
        return;
    QPixmap immagine;
    if (!immagine.load(file)) {
        // A file that is no picture is not remembered, so it can never be stored as an icon.
        core::ErroreGenerico(Errore(481, QStringLiteral("Immagine non valida.")));
        return;
    }
    m_fileIcona = file;
    imgIcona->setPixmap(immagine);
}

void IconCodeTableForm::mostraIconaRiga()
{
    const QString chiave = m_lista->SelectedItem().SmallIcon;
    // A row with no icon, or one missing from the list, clears the box, so the previous row's
    // picture is never left showing.
    if (m_iconeCaricate && m_immagini->count() > 0 && !chiave.isEmpty() && m_immagini->contains(chiave))
        imgIcona->setPixmap(m_immagini->icon(chiave).pixmap(LatoIcona, LatoIcona));
    else
        svuotaIcona();
}

bool IconCodeTableForm::haIcona() const
{
    return !imgIcona->pixmap().isNull();
}

void IconCodeTableForm::svuotaIcona()
{
    imgIcona->clear();
}

bool IconCodeTableForm::salvaIconaScelta()
{
    // With nothing chosen, the stored icon is left as it is and the save goes on.
    if (m_fileIcona.isEmpty())
        return true;
    ADOjet_Conn *ado = core::ado();
    if (!ado->SalvaImmagineSuDB(rsModifica.get(), QStringLiteral("Icona"), QStringLiteral("Icona"),
                                m_fileIcona, QString(), QVariant())) {
        if (ado->lastError())
            erroreDati(*ado->lastError());
        return false;
    }
    // A chosen file is a picture, never empty: the field is set, and compared before the write.
    m_campi.append({QStringLiteral("Icona"), rsModifica->value(QStringLiteral("Icona"))});
    return true;
}

bool IconCodeTableForm::mostraSalvati(const QStringList &cambiate)
{
    // The names in cambiate are upper-cased; when the icon did not change, the file the user chose
    // is kept for the write.
    if (!cambiate.contains(QLatin1String("ICONA")))
        return true;
    // The earlier choice is dropped so that it cannot overwrite the icon now stored; bytes that
    // are null or unreadable clear the box.
    m_fileIcona.clear();
    QPixmap icona;
    if (icona.loadFromData(rsModifica->value(QStringLiteral("Icona")).toByteArray()))
        imgIcona->setPixmap(icona);
    else
        svuotaIcona();
    return true;
}

void IconCodeTableForm::fineModifica()
{
    // Clearing the choice means the next edit starts with no file pending.
    m_fileIcona.clear();
}

void IconCodeTableForm::bloccaCampi(bool modifica)
{
    // Only the browse state changes the name box here: it becomes read-only, and with modifica
    // true it is left as it is.
    if (!modifica)
        m_txtNome->setReadOnly(true);
}
