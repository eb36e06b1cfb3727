/*
 * Base of the invoice line dialogs. It builds the shared toolbar and title, keeps the main status
 * bar in step with activation and closing, and reads lines with an error box on failure. It also
 * holds the claim on the line (BloccoRiga) and the line as last read (RigaCaricata). A derived
 * window calls creaIntestazione while it builds itself and calls rivendicaRiga before leggiRiga.
 * It implements ToolbarMain_ButtonClick and chiusura; closing drops the claim before chiusura
 * runs.
 */
#include "app/documents/finestrariga.h"

#include "app/core/adojet_conn.h"
#include "app/core/bloccoriga.h"
#include "app/core/caldeno.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordtoolbar.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace documents {

const QString FinestraRiga::TastoChiudi = QStringLiteral("Chiudi");
const QString FinestraRiga::TastoInserisci = QStringLiteral("Inserire Quantita");

// A separate top-level window owned by the main window, kept above it and deleted when it closes.
FinestraRiga::FinestraRiga(const QString &nome)
    : QWidget(frmMain::instance(), Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(nome);
    setAttribute(Qt::WA_DeleteOnClose);
}

FinestraRiga::~FinestraRiga() = default;

QAction *FinestraRiga::pulsante(const QString &key) const
{
    return RecordToolbar::button(ToolbarMain, key);
}

QVBoxLayout *FinestraRiga::creaIntestazione(const QString &finestra, int larghezza, int altezza,
                                            const QString &titolo)
{
    setWindowTitle(finestra);
    setMinimumSize(larghezza, altezza);
    auto *layout = new QVBoxLayout(this);

    ToolbarMain = new QToolBar(this);
    ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
    // The label constant is also the action's object name, the key that callers pass to pulsante.
    QAction *chiudi = ToolbarMain->addAction(TastoChiudi);
    chiudi->setObjectName(TastoChiudi);
    chiudi->setToolTip(QStringLiteral("Esci"));
    ToolbarMain->addSeparator();
    QAction *inserisci = ToolbarMain->addAction(TastoInserisci);
    inserisci->setObjectName(TastoInserisci);
    inserisci->setToolTip(QStringLiteral("Conferma l'inserimento"));
    RecordToolbar::dress(ToolbarMain);
    layout->addWidget(ToolbarMain);
    connect(ToolbarMain, &QToolBar::actionTriggered, this,
            [this](QAction *Button) { ToolbarMain_ButtonClick(Button); });

    lblTitolo = new QLabel(titolo);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont grande = lblTitolo->font();
    // The title font is the default one, half again as large and bold: a 10-point font becomes 15.
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    grande.setBold(true);
    lblTitolo->setFont(grande);
    layout->addWidget(lblTitolo);
    return layout;
}

void FinestraRiga::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Becoming the active window refreshes the main window's status bar.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (frmMain *main = frmMain::instance())
            main->BarraDiStato();
    }
}

void FinestraRiga::closeEvent(QCloseEvent *event)
{
    // The claim on the line goes first, before chiusura and before the window's button is removed
    // from the main window.
    m_bloccoRiga.reset();
    chiusura();
    core::RimuoviPulsanteFinestra(objectName());
    QWidget::closeEvent(event);
    // The status bar is refreshed after the close has been passed on to QWidget.
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

std::unique_ptr<db::Recordset> FinestraRiga::leggi(const SqlFragment &sql)
{
    ADOjet_Conn *ado = core::ado();
    // With no connection the result is nullptr, and no box is shown.
    if (!ado)
        return nullptr;
    std::unique_ptr<db::Recordset> rs = ado->Recordset(sql, false);
    // The error box appears only when the connection reports an error; a null recordset without
    // one comes back with no box.
    if (!rs && ado->lastError())
        core::ErroreGenerico(*ado->lastError());
    return rs;
}

std::unique_ptr<db::Recordset> FinestraRiga::leggiRiga(const QString &codiceRiga)
{
    std::unique_ptr<db::Recordset> rs = leggi(
            SqlFragment{QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?"), {codiceRiga}});
    // A read with no row counts as not found: the recordset is dropped, the critical box is shown,
    // and m_rigaCaricata keeps its earlier value.
    if (rs && !rs->hasCurrentRow()) {
        rs.reset();
        platform::MsgBox(QStringLiteral("Riga documento non trovata!"), platform::MsgButtons::OkOnly,
                         platform::MsgIcon::Critical);
    }
    if (rs)
        m_rigaCaricata = core::RigaCaricata(*rs);
    return rs;
}

bool FinestraRiga::rivendicaRiga(const QString &codiceRiga)
{
    if (codiceRiga.isEmpty()) {
        m_bloccoRiga.reset();
        return true;
    }
    // The new claim is taken before the old one is replaced. On failure m_bloccoRiga still holds
    // the earlier claim; on success the move assignment destroys it.
    auto blocco = std::make_unique<BloccoRiga>();
    const QString tabella = QStringLiteral("FATTURE_ATTIVE_CORPO");
    if (!blocco->acquisisci(core::vars().cnnDatabase, tabella, codiceRiga)) {
        core::ErroreAggiornamento(blocco->errore());
        return false;
    }
    m_bloccoRiga = std::move(blocco);
    return true;
}

} // namespace documents
