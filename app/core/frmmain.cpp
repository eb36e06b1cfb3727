/*
 * Builds the program's main window and routes every command of its menus, toolbars, window bar and
 * status bar. Menu items either open a child form through core::ApriFinestra or call a hook in the
 * shared ServiziPrincipali table, which modules fill in; toolbar buttons mostly re-trigger menu
 * actions found by object name. The window bar and the "Finestre" menu act on a target child form:
 * the one picked by a right click on the window bar, otherwise the active one. Closing runs in a
 * fixed order: ConfermaUscita asks the user and closes every child, Unload marks the close as the
 * program's own, and closeEvent saves the placement and closes the database once.
 */
#include "app/core/frmmain.h"

#include "app/core/connessione.h"
#include "app/core/finestre.h"
#include "app/core/frmabout.h"
#include "app/core/generale.h"
#include "app/core/qvtoolbarmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <utility>

// Created on first use and shared by the whole program, so modules can fill entries before or
// after the main window exists.
ServiziPrincipali &serviziPrincipali()
{
    static ServiziPrincipali services;
    return services;
}

namespace {

// A QPointer becomes null when the window is deleted, so instance() returns nullptr after
// destruction rather than a dangling pointer.
QPointer<frmMain> &current()
{
    static QPointer<frmMain> window;
    return window;
}

// When empty, mostraPopup falls back to QMenu::exec.
PopupShower &popupShower()
{
    static PopupShower shower;
    return shower;
}

// Section name under which SalvaPosizione and RipristinaPosizione keep the placement keys.
const QString AppSettings = QStringLiteral("Settings");

// Side of the window bar's buttons, in pixels.
constexpr int TlbListaButton = 40;

// Runs a service when its module has provided it.
template<class F, class... Args>
void chiama(const F &service, Args &&...args)
{
    if (service)
        service(std::forward<Args>(args)...);
}

// The pictures the options dialog and the invoice print take from the main window.
QPixmap disegnaLogo(const QSize &size, const QString &text)
{
    // The font's pixel size is a quarter of the height: 170 gives 42 for the invoice logo, 60
    // gives 15 for the banner.
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2a, 0x5a, 0x9a), 3));
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(2, 2, -2, -2), 12, 12);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size.height() / 4);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

} // namespace

PopupShower setPopupShower(PopupShower shower)
{
    // Returns the previous shower, so a test can put it back when it is done.
    return std::exchange(popupShower(), std::move(shower));
}

frmMain::frmMain()
{
    setObjectName(QStringLiteral("frmMain"));
    // An accepted close deletes the window, which also clears current().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(platform::programTitle());
    setWindowIcon(QIcon(QStringLiteral(":/immagini/icons/TMAIN32_FATTUREON.png")));
    // Registered before the menus and bars are built, so anything they reach through instance()
    // already finds this window.
    current() = this;

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(mdiArea);
    // Lets onSubWindowActivated tell child forms when they gain or lose focus.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &frmMain::onSubWindowActivated);

    creaMenu();
    creaBarre();
    creaBarraDiStato();

    TimerBarra = new QTimer(this);
    TimerBarra->setObjectName(QStringLiteral("TimerBarra"));
    // Single-shot with a one-second interval: each BarraDiStato call restarts it, so a burst of
    // calls updates panel 1 once, a second after the last one.
    TimerBarra->setInterval(1000);
    TimerBarra->setSingleShot(true);
    connect(TimerBarra, &QTimer::timeout, this, [this] {
        QWidget *active = FinestraAttiva();
        ImpostaPannello(1, active ? active->windowTitle() : QStringLiteral("In Attesa di Lavoro..."));
    });

    // Painted once here and kept for the options dialog and the invoice print to read.
    imgLogoFattura = disegnaLogo(QSize(360, 170), QStringLiteral("Vendaro"));
    imgBanner = disegnaLogo(QSize(600, 60), QStringLiteral("Vendaro - Marnok"));
    resize(800, 600);
}

frmMain::~frmMain()
{
    core::forget(this);
}

frmMain *frmMain::instance()
{
    return current();
}

QAction *frmMain::voce(QMenu *menu, const QString &name, const QString &caption,
                       std::function<void()> command)
{
    // With an empty command the action is added but not connected, so choosing it does nothing.
    auto *action = menu->addAction(caption);
    action->setObjectName(name);
    if (command)
        connect(action, &QAction::triggered, this, std::move(command));
    return action;
}

QMenu *frmMain::sottomenu(QMenu *parent, const QString &name, const QString &caption)
{
    // A null parent puts the menu on the menu bar itself; otherwise it becomes a submenu.
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // The menu's action gets the same name, so findChild<QAction *> with that name finds the
    // action that opens the submenu.
    menu->menuAction()->setObjectName(name);
    return menu;
}

void frmMain::apri(const QString &nomeForm, const QString &titolo)
{
    // core::ApriFinestra takes the title first and the form name second, the reverse of this
    // method's parameters.
    core::ApriFinestra(titolo, nomeForm);
    // Panel 1 shows the new window's caption one second later.
    BarraDiStato();
}

void frmMain::creaMenu()
{
    mnuFile = sottomenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("File"));
    voce(mnuFile, QStringLiteral("mnuOpzioni"), QStringLiteral("Opzioni"),
         [] { chiama(serviziPrincipali().Opzioni); });
    QAction *backup = voce(mnuFile, QStringLiteral("mnuBackup"), QStringLiteral("BackUp"),
                           [] { chiama(serviziPrincipali().Backup); });
    // The server engine keeps its own backups: there is no file to copy.
    backup->setVisible(!core::UsaServer());
    mnuFile->addSeparator();
    // The menu's exit asks first; Unload then closes without asking again.
    voce(mnuFile, QStringLiteral("mnuEsci"), QStringLiteral("Esci"), [this] {
        if (ConfermaUscita())
            Unload();
    });

    mnuEditWindow = sottomenu(nullptr, QStringLiteral("mnuEditWindow"), QStringLiteral("Finestre"));
    // The index of each caption is also its mnuEditWin slot and the index mnuEditWin_Click
    // receives: 0 normal, 1 minimise, 2 maximise, 3 bring to front, 5 the list, 7 close the
    // target, 8 close all; 4 and 6 are separators.
    const QStringList captions = {QStringLiteral("Normale"),     QStringLiteral("Minimizza"),
                                  QStringLiteral("Massimimzza"), QStringLiteral("Primo piano"),
                                  QStringLiteral("-"),           QStringLiteral("Elenco"),
                                  QStringLiteral("-"),           QStringLiteral("Chiudi attiva"),
                                  QStringLiteral("Chiudi Tutte")};
    for (int i = 0; i < captions.size(); ++i) {
        const QString name = QStringLiteral("mnuEditWin_%1").arg(i);
        if (captions[i] == QLatin1String("-")) {
            mnuEditWin[i] = mnuEditWindow->addSeparator();
            mnuEditWin[i]->setObjectName(name);
        } else if (i == 5) {
            mnuElenco = mnuEditWindow->addMenu(captions[i]);
            mnuElenco->setObjectName(QStringLiteral("mnuElenco"));
            mnuEditWin[i] = mnuElenco->menuAction();
            mnuEditWin[i]->setObjectName(name);
            connect(mnuElenco, &QMenu::aboutToShow, this, &frmMain::aggiornaElenco);
        } else {
            mnuEditWin[i] = voce(mnuEditWindow, name, captions[i], [this, i] { mnuEditWin_Click(i); });
        }
    }

    mnuStampa = sottomenu(nullptr, QStringLiteral("mnuStampa"), QStringLiteral("Stampa"));
    voce(mnuStampa, QStringLiteral("mnuStampaSetUp"), QStringLiteral("SetUp"),
         [this] { impostaStampante(); });
    mnuStampa->addSeparator();
    voce(mnuStampa, QStringLiteral("mnuStampaArticoli"), QStringLiteral("Stampa Articoli"),
         [] { chiama(serviziPrincipali().StampaArticoli, SqlFragment(), 0); });
    voce(mnuStampa, QStringLiteral("mnuStampaSoggetti"), QStringLiteral("Stampa Soggetti"),
         [] { chiama(serviziPrincipali().StampaElencoSoggetti, SqlFragment(), 0); });
    voce(mnuStampa, QStringLiteral("mnuStampaRubrica"), QStringLiteral("Stampa Rubrica"),
         [] { chiama(serviziPrincipali().StampaRubrica, SqlFragment(), 0); });
    voce(mnuStampa, QStringLiteral("mnuStampaMovimenti"), QStringLiteral("Stampa movimenti"),
         [] { chiama(serviziPrincipali().StampaMovimenti, SqlFragment(), QString()); });
    voce(mnuStampa, QStringLiteral("mnuStampaSituazione"), QStringLiteral("Magazzino Disponibilità"),
         [] { chiama(serviziPrincipali().MostraReport, QStringLiteral("rptSituazione")); });
    voce(mnuStampa, QStringLiteral("mnuStampaSituazioneCategoria"),
         QStringLiteral("Magazzino per categoria"),
         [] { chiama(serviziPrincipali().MostraReport, QStringLiteral("rptSituazioneCategorie")); });
    voce(mnuStampa, QStringLiteral("mnuStampaSituazioneFornitore"),
         QStringLiteral("Magazzino per fornitore"),
         [] { chiama(serviziPrincipali().MostraReport, QStringLiteral("rptSituazioneFornitori")); });

    mnuCerca = sottomenu(nullptr, QStringLiteral("mnuCerca"), QStringLiteral("Cerca"));
    // The search runs to its end first; the chosen subject left in the program's variables is then
    // cleared.
    voce(mnuCerca, QStringLiteral("mnuCercaSoggetti"), QStringLiteral("Cerca Soggetti"), [] {
        chiama(serviziPrincipali().CercaSoggetti, SqlFragment());
        core::vars().strSoggettoScelto.clear();
    });
    voce(mnuCerca, QStringLiteral("mnuCercaArticoli"), QStringLiteral("Cerca Articoli"), [] {
        // When the search leaves a chosen article code, that article is opened through
        // CercaArticolo; the code is cleared either way, so the next search starts empty.
        chiama(serviziPrincipali().CercaArticoli, SqlFragment());
        if (!core::vars().strArticoloScelto.isEmpty())
            chiama(serviziPrincipali().CercaArticolo, core::vars().strArticoloScelto);
        core::vars().strArticoloScelto.clear();
    });

    mnuTabelle = sottomenu(nullptr, QStringLiteral("mnuTabelle"), QStringLiteral("Tabelle"));
    // One row per menu item: the item's object name, its caption, the form to open and that form's
    // title.
    struct Finestra
    {
        const char *menu;
        const char *caption;
        const char *form;
        const char *titolo;
    };
    const auto gruppo = [this](QMenu *menu, std::initializer_list<Finestra> rows) {
        for (const Finestra &row : rows) {
            // Object and form names are read as Latin-1; captions and titles as UTF-8, because
            // they may hold accented letters.
            const QString form = QString::fromLatin1(row.form);
            const QString titolo = QString::fromUtf8(row.titolo);
            voce(menu, QString::fromLatin1(row.menu), QString::fromUtf8(row.caption),
                 [this, form, titolo] { apri(form, titolo); });
        }
    };
    gruppo(
        sottomenu(mnuTabelle, QStringLiteral("mnuAnagrafiche"), QStringLiteral("Anagrafiche")),
        {
            {"mnuFinestreCatArticoli", "Categorie Articoli", "frmArticoliCategoria", "Categorie Articoli"},
            {"mnuSubCategorie", "SubCategorie", "frmArticoliSubCategoria", "Subcategorie Articoli"},
            {"mnuFinestreArticoli", "Articoli", "frmArticoli", "elenco Articoli"},
            {"mnuCostantiTipologia", "Categorie soggetti", "frmSoggettiCategoria", "categorie soggetti"},
            {"mnuFinestreSoggetti", "Soggetti", "frmSoggetti", "anagrafica soggetti"},
            {"mnuReperibili", "Reperibili", "frmReperibili", "Costanti Reperibili"},
        });
    gruppo(
        sottomenu(mnuTabelle, QStringLiteral("mnuCommerciali"), QStringLiteral("Commerciali")),
        {
            {"mnuPagamentiCategorie", "Categorie pagamenti", "frmPagamentiCategorie", "Categorie pagamenti"},
            {"mnuPagamentiElenco", "Elenco Pagamenti", "frmPagamentiAnagrafica", "Anagrafica pagamenti"},
            {"mnuFinestreCodiciIVA", "Codici Iva", "frmIvaCodice", "Codici IVA"},
        });
    gruppo(
        sottomenu(mnuTabelle, QStringLiteral("mnuMagazzino"), QStringLiteral("Magazzino")),
        {
            {"mnuFinestraMovimentiMagazzino", "Movimenti Magazzino", "frmMagazzinoMovimenti",
             "Movimenti magazzino"},
            {"mnuFinestraSituazioneMagazzino", "Situazione Magazzino", "frmMagazzinoSituazione",
             "Situazione di magazzino"},
            {"mnuFinestreCaricoMagazzino", "Carico Magazzino", "frmMagazzinoAggiungi", "Carico magazzino"},
            {"mnuFinestreScaricoMagazzino", "Scarico Magazzino", "frmMagazzinoSottrai", "Scarico magazzino"},
            {"mnuFinestraMagazzinoSottoscorta", "Sottoscorta", "frmMagazzinoSottoscorta",
             "Articoli sottoscorta"},
        });
    gruppo(sottomenu(mnuTabelle, QStringLiteral("mnuCicloAttivo"), QStringLiteral("Ciclo Attivo")),
           {
               {"mnuDocumentiFattureAttive", "Fatture Attive", "frmFattureAttive", "Fatture attive"},
               {"mnuDocumentiScadenziario", "Scadenziario", "frmScadenziario", "Scadenziario"},
           });

    mnuInformazioni = sottomenu(nullptr, QStringLiteral("mnuInformazioni"), QStringLiteral("Info"));
    voce(mnuInformazioni, QStringLiteral("mnuInfo"), QStringLiteral("Info"), [this] {
        frmAbout about(this);
        about.exec();
    });
    mnuInformazioni->addSeparator();
    voce(mnuInformazioni, QStringLiteral("mnuInfoAggiornamenti"), QStringLiteral("Aggiornamenti"),
         [] { chiama(serviziPrincipali().Aggiornamenti); });
    mnuInformazioni->addSeparator();
    voce(mnuInformazioni, QStringLiteral("mnuGol"), QStringLiteral("Guida Online"),
         [] { chiama(serviziPrincipali().GuidaOnline); });
}

void frmMain::creaBarre()
{
    struct Pulsante
    {
        // Pointer to the member that holds the toolbar, so one table can list buttons for all
        // three bars.
        QToolBar **toolbar;
        const char *key;
        const char *tooltip;
    };
    Toolbar1 = new QToolBar(QStringLiteral("Toolbar1"), this);
    Toolbar2 = new QToolBar(QStringLiteral("Toolbar2"), this);
    Toolbar3 = new QToolBar(QStringLiteral("Toolbar3"), this);
    const Pulsante pulsanti[] = {
        {&Toolbar1, "Esci", "Chiudi tutte le maschere ed esci"},
        {&Toolbar1, "Stampa", "Apri Impostazioni di stampa"},
        {&Toolbar1, "Tabelle", "Elenco Tabelle"},
        {&Toolbar1, "Cerca", "Finestre di ricerca"},
        {&Toolbar2, "Soggetti", "Visualizza la scheda Soggetti (Clienti, Fornitori, ecc.)"},
        {&Toolbar2, "Articoli", "Apre la Maschera degli Articoli"},
        {&Toolbar2, "Fatture", "Elenco Fatture"},
        {&Toolbar2, "Scadenze", "Apri elenco scadenze"},
        {&Toolbar3, "Movimenti", "Visualizza i movimenti d magazzino"},
        {&Toolbar3, "Situazione", "Visualizza la situazione di magazzino"},
        {&Toolbar3, "Carico", "Carica articoli in magazzino"},
        {&Toolbar3, "Scarico", "Scarica dal magazzino"},
        {&Toolbar3, "Riordino", "Visualizza gli articoli sottoscorta"},
    };
    int n = 1;
    for (QToolBar *toolbar : {Toolbar1, Toolbar2, Toolbar3}) {
        // n counts 1 to 3 in the same order as the toolbars in the list, so each bar's object name
        // matches its member.
        toolbar->setObjectName(QStringLiteral("Toolbar%1").arg(n++));
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolbar->setIconSize(QSize(32, 32));
        toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
        addToolBar(Qt::TopToolBarArea, toolbar);
        // Every button of the three bars reaches Toolbar_ButtonClick, which tells them apart by
        // object name.
        connect(toolbar, &QToolBar::actionTriggered, this, &frmMain::Toolbar_ButtonClick);
    }
    for (const Pulsante &p : pulsanti) {
        // The key is the caption, the action's name and the tool button's name, so
        // Toolbar_ButtonClick and pulsante find the button by it.
        auto *button = (*p.toolbar)->addAction(QString::fromLatin1(p.key));
        button->setObjectName(QString::fromLatin1(p.key));
        button->setToolTip(QString::fromLatin1(p.tooltip));
        (*p.toolbar)->widgetForAction(button)->setObjectName(QString::fromLatin1(p.key));
    }
    // Toolbar1 and its buttons are filtered so that a right click opens the menu under the button
    // (see eventFilter); Toolbar2 and Toolbar3 get no such filter.
    Toolbar1->installEventFilter(this);
    for (QAction *button : Toolbar1->actions())
        Toolbar1->widgetForAction(button)->installEventFilter(this);

    tlbLista = new QToolBar(QStringLiteral("tlbLista"), this);
    tlbLista->setObjectName(QStringLiteral("tlbLista"));
    tlbLista->setOrientation(Qt::Vertical);
    tlbLista->setMovable(false);
    tlbLista->setFloatable(false);
    tlbLista->setIconSize(QSize(32, 32));
    tlbLista->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::LeftToolBarArea, tlbLista);
    auto *lista
        = tlbLista->addAction(QIcon(QStringLiteral(":/immagini/icons/LISTA.png")), QStringLiteral("Lista"));
    lista->setObjectName(QStringLiteral("Lista"));
    lista->setToolTip(QStringLiteral("Elenco Maschere Aperte"));
    // Besides "Lista", the window bar's buttons are named after forms, and tlbLista_ButtonClick
    // brings the matching form forward.
    connect(tlbLista, &QToolBar::actionTriggered, this, &frmMain::tlbLista_ButtonClick);
    // Square buttons with no gaps: a position along the bar picks a button by the first
    // button's width.
    tlbLista->layout()->setSpacing(0);
    tlbLista->layout()->setContentsMargins(0, 0, 0, 0);
    tlbLista->installEventFilter(this);
    // Sizes the buttons already present; buttons added later are sized by the ChildAdded branch of
    // eventFilter.
    for (QObject *child : tlbLista->children()) {
        if (auto *w = qobject_cast<QToolButton *>(child)) {
            w->setFixedSize(TlbListaButton, TlbListaButton);
            w->installEventFilter(this);
        }
    }
}

void frmMain::creaBarraDiStato()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    // Panel 1 is stretched on the left for messages; panels 2 to 4 are permanent widgets on the
    // right.
    const QString initial[4] = {QStringLiteral("Stato"), QStringLiteral("Utente "), QString(), QString()};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(initial[i], bar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        if (i == 0)
            bar->addWidget(m_panels[i], 1);
        else
            bar->addPermanentWidget(m_panels[i]);
    }
    // Panels 3 and 4 keep the date and the time themselves.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::aggiornaDataOra);
    m_clockTimer->start();
    // Called once now, so the date and time show without waiting for the first tick.
    aggiornaDataOra();
}

void frmMain::aggiornaDataOra()
{
    // Reads platform::clock() instead of the system time directly, so the shown date and time
    // follow whatever that clock returns.
    const QDateTime now = platform::clock().now();
    m_panels[2]->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    m_panels[3]->setText(now.time().toString(QStringLiteral("HH:mm")));
}

void frmMain::BarraDiStato()
{
    TimerBarra->start();
}

void frmMain::ImpostaPannello(int pannello, const QString &testo)
{
    // Panels are numbered from 1; any number outside 1 to 4 is ignored.
    if (pannello >= 1 && pannello <= 4)
        m_panels[pannello - 1]->setText(testo);
}

QString frmMain::Pannello(int pannello) const
{
    // Outside 1 to 4 the result is an empty string.
    return pannello >= 1 && pannello <= 4 ? m_panels[pannello - 1]->text() : QString();
}

QWidget *frmMain::FinestraAttiva() const
{
    QMdiSubWindow *active = mdiArea->currentSubWindow();
    // Returns the form inside the frame, not the frame, so the caller gets the child form itself.
    return active ? active->widget() : nullptr;
}

QMdiSubWindow *frmMain::subWindowOf(QWidget *form) const
{
    // Linear search; a form not hosted in the MDI area, such as a top-level window, gives nullptr.
    for (QMdiSubWindow *frame : mdiArea->subWindowList()) {
        if (frame->widget() == form)
            return frame;
    }
    return nullptr;
}

void frmMain::onSubWindowActivated(QMdiSubWindow *window)
{
    // Repeated activation of the same frame sends no notifications.
    if (window == m_lastActive)
        return;
    // The previous frame is told first that it lost focus, then the new one that it gained it;
    // m_lastActive is a QPointer, so a frame deleted meanwhile gets no call.
    if (m_lastActive) {
        if (auto *child = qobject_cast<ChildForm *>(m_lastActive->widget()))
            child->notificaAttivazione(false);
    }
    m_lastActive = window;
    if (window) {
        if (auto *child = qobject_cast<ChildForm *>(window->widget()))
            child->notificaAttivazione(true);
    }
}

bool frmMain::FinestreAperte() const
{
    if (!mdiArea->subWindowList().isEmpty())
        return true;
    // Also counts loaded forms outside the MDI area; any form named "frmMain" is skipped as well
    // as this window.
    for (QWidget *form : core::loadedForms()) {
        if (form != this && form->objectName() != QLatin1String("frmMain"))
            return true;
    }
    return false;
}

namespace {

// Asks a form to close as its own close would; true when it has gone.
bool chiudiForm(frmMain *main, QWidget *form)
{
    // A ChildForm closes through its own Unload, which can refuse; other forms close through their
    // MDI frame, or directly when they have none.
    if (auto *child = qobject_cast<ChildForm *>(form))
        return child->Unload();
    if (QMdiSubWindow *frame = main->subWindowOf(form))
        return frame->close();
    return form->close();
}

} // namespace

bool frmMain::ChiudiTutteLeFinestre()
{
    // Passes go on while they close something: a child that refuses to close must not keep
    // the program turning here for ever.
    for (;;) {
        // QPointer entries become null when a form is deleted while an earlier one closes, and
        // such entries are skipped.
        QList<QPointer<QWidget>> forms;
        for (QWidget *form : core::loadedForms()) {
            if (form != this)
                forms.append(form);
        }
        // Frames whose widget is not among the loaded forms are added too, so nothing left in the
        // MDI area escapes the pass.
        for (QMdiSubWindow *frame : mdiArea->subWindowList()) {
            if (frame->widget() && !forms.contains(frame->widget()))
                forms.append(frame->widget());
        }
        bool closed = false;
        for (const QPointer<QWidget> &form : std::as_const(forms)) {
            if (form && chiudiForm(this, form))
                closed = true;
            // core::Attendi is called after each close attempt and once more after the pass before
            // the remaining windows are counted again.
            core::Attendi(0.2);
        }
        core::Attendi(0.2);
        if (!FinestreAperte())
            return true;
        // Nothing closed in this pass but something is still open: stop and report failure instead
        // of trying again.
        if (!closed)
            return false;
    }
}

bool frmMain::ConfermaUscita()
{
    // With no other window open the question is skipped and the program closes straight away.
    if (FinestreAperte()) {
        if (platform::MsgBox(QStringLiteral("Chiudere il Programma e tutte le finestre aperte?"),
                             platform::MsgButtons::YesNo, platform::MsgIcon::Question)
            == platform::MsgResult::No)
            return false;
        // Set only once the user has agreed; a failed close below resets it.
        core::vars().bChiusuraInCorso = true;
    }
    // Panel 1 shows this message while the windows close; on failure BarraDiStato restores it a
    // second later.
    ImpostaPannello(1, QStringLiteral("Salvataggio Dati e impostazioni"));
    if (!ChiudiTutteLeFinestre()) {
        // A window stayed open: the program goes on, and later closes ask again.
        core::vars().bChiusuraInCorso = false;
        BarraDiStato();
        return false;
    }
    return true;
}

void frmMain::Unload()
{
    // The flag tells closeEvent that ConfermaUscita has already run, so the user is not asked
    // twice.
    m_chiusuraDalProgramma = true;
    // If the close is refused the flag is reset, so a later close by the user asks again.
    if (!close())
        m_chiusuraDalProgramma = false;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // After one accepted close, any further close event is accepted at once, without saving the
    // placement or closing the database a second time.
    if (m_chiuso) {
        event->accept();
        return;
    }
    // A close from the title bar or the system runs the whole closing routine; a refusal keeps the
    // window.
    if (!m_chiusuraDalProgramma && !ConfermaUscita()) {
        event->ignore();
        return;
    }
    // A window that was never shown has no placement of its own to keep.
    if (testAttribute(Qt::WA_WState_ExplicitShowHide) || isVisible())
        SalvaPosizione();
    core::ChiudiDatabase();
    m_chiuso = true;
    event->accept();
}

void frmMain::SalvaPosizione()
{
    // A minimised window's geometry is left unsaved, so the stored values are from the last time
    // it was normal or maximised.
    if (isMinimized())
        return;
    const QString title = platform::programTitle();
    // Only 2 (maximised) or 0 (normal) is written; RipristinaPosizione also understands 1
    // (minimised).
    core::SaveSetting(title, AppSettings, QStringLiteral("MainWindowState"),
                      QString::number(isMaximized() ? 2 : 0));
    // Values are stored as pixels times 15: a left of 100 pixels is saved as "1500".
    core::SaveSetting(title, AppSettings, QStringLiteral("MainLeft"), QString::number(x() * 15));
    core::SaveSetting(title, AppSettings, QStringLiteral("MainTop"), QString::number(y() * 15));
    core::SaveSetting(title, AppSettings, QStringLiteral("MainWidth"), QString::number(width() * 15));
    core::SaveSetting(title, AppSettings, QStringLiteral("MainHeight"), QString::number(height() * 15));
}

void frmMain::RipristinaPosizione()
{
    const QString title = platform::programTitle();
    // A missing or non-numeric setting gives the default instead of zero.
    const auto numero = [&title](const char *key, double predefinito) {
        bool ok = false;
        const double value
            = core::GetSetting(title, AppSettings, QString::fromLatin1(key)).toDouble(&ok);
        return ok ? value : predefinito;
    };
    // With no saved state the default is 2, so the first start opens maximised.
    const int state = int(numero("MainWindowState", 2));
    if (state == 0) {
        const double left = numero("MainLeft", 1000);
        const double top = numero("MainTop", 1000);
        const double width = numero("MainWidth", 6500);
        const double height = numero("MainHeight", 6500);
        setWindowState(Qt::WindowNoState);
        // Stored values are divided by 15 back to pixels through core::ArrotondaPari: the default
        // left of 1000 gives 66.67 before that call, the default width of 6500 gives 433.33.
        move(int(core::ArrotondaPari(left / 15)), int(core::ArrotondaPari(top / 15)));
        resize(int(core::ArrotondaPari(width / 15)), int(core::ArrotondaPari(height / 15)));
    } else if (state == 1) {
        setWindowState(Qt::WindowMinimized);
    } else {
        setWindowState(Qt::WindowMaximized);
    }
}

void frmMain::mostraPopup(QMenu *menu, const QPoint &globalPos)
{
    // Tests install a shower that records the menu and point instead of blocking in QMenu::exec.
    if (popupShower())
        popupShower()(menu, globalPos);
    else
        menu->exec(globalPos);
}

void frmMain::impostaStampante()
{
    // A cancel keeps the previous choice.
    platform::PrinterSettings &scelta = core::vars().sceltaStampante;
    // The chosen settings are copied back only when setupPrinter returns a value.
    if (const auto nuova = platform::printerSetup().setupPrinter(QStringLiteral("Imposta Stampante"), scelta))
        scelta = *nuova;
}

QAction *frmMain::pulsante(const QString &key) const
{
    // Searches only the three top toolbars, not the window bar; nullptr when no button has that
    // key.
    for (QToolBar *toolbar : {Toolbar1, Toolbar2, Toolbar3}) {
        for (QAction *button : toolbar->actions()) {
            if (button->objectName() == key)
                return button;
        }
    }
    return nullptr;
}

void frmMain::mostraMenuSottoPulsante(QMenu *menu, double posizione, int numeroPulsanti)
{
    // All positions are measured in widths of the first button of Toolbar1; without it no menu is
    // shown.
    QWidget *first = Toolbar1->widgetForAction(Toolbar1->actions().value(0));
    if (!first)
        return;
    // The width is scaled by 15 like the stored placement; with a 50-pixel button it is 750, and
    // Tabelle's position 2.2 gives an x of 1650 before core::ArrotondaPari.
    const float larghezza = float(first->width() * 15);
    qint32 posX = 0;
    qint32 posY = 0;
    const auto x = qint32(core::ArrotondaPari(posizione * larghezza));
    // posX and posY come back in the same scale, so they are divided by 15 and moved down by the
    // menu bar's height before mapping to the screen; if no position is found the menu opens at
    // the cursor.
    if (core::PosizioneMenuPulsante(this, Toolbar1, larghezza, x, qint16(numeroPulsanti), posX,
                                    posY, true))
        mostraPopup(menu, mapToGlobal(QPoint(posX / 15, posY / 15 + menuBar()->height())));
    else
        mostraPopup(menu, QCursor::pos());
}

void frmMain::Toolbar_ButtonClick(QAction *button)
{
    // The key is the object name set in creaBarre; an unknown key does nothing.
    const QString key = button->objectName();
    // Triggers a menu action by object name, so these buttons run exactly what the Tabelle menus
    // run; renaming an item in creaMenu silently breaks the button.
    const auto menu = [this](const char *name) {
        if (QAction *action = findChild<QAction *>(QString::fromLatin1(name)))
            action->trigger();
    };
    if (key == QLatin1String("Esci")) {
        // Disabled while the question is open, so the button cannot start a second exit; it is
        // enabled again only if the exit is declined.
        button->setEnabled(false);
        if (ConfermaUscita())
            Unload();
        else
            button->setEnabled(true); // declined: the button stays usable
    } else if (key == QLatin1String("Stampa")) {
        impostaStampante();
    } else if (key == QLatin1String("Tabelle")) {
        // Tabelle is the third button and Cerca the fourth; the fraction places the popup a little
        // into that button.
        mostraMenuSottoPulsante(mnuTabelle, 2.2, 3);
    } else if (key == QLatin1String("Cerca")) {
        mostraMenuSottoPulsante(mnuCerca, 3.2, 4);
    } else if (key == QLatin1String("Soggetti")) {
        menu("mnuFinestreSoggetti");
    } else if (key == QLatin1String("Articoli")) {
        menu("mnuFinestreArticoli");
    } else if (key == QLatin1String("Fatture")) {
        menu("mnuDocumentiFattureAttive");
    } else if (key == QLatin1String("Scadenze")) {
        menu("mnuDocumentiScadenziario");
    } else if (key == QLatin1String("Movimenti")) {
        menu("mnuFinestraMovimentiMagazzino");
    } else if (key == QLatin1String("Situazione")) {
        menu("mnuFinestraSituazioneMagazzino");
    } else if (key == QLatin1String("Carico")) {
        menu("mnuFinestreCaricoMagazzino");
    } else if (key == QLatin1String("Scarico")) {
        menu("mnuFinestreScaricoMagazzino");
    } else if (key == QLatin1String("Riordino")) {
        menu("mnuFinestraMagazzinoSottoscorta");
    }
}

void frmMain::Toolbar1_MouseDown(Qt::MouseButton button, int x)
{
    // Only a right click opens a menu; other buttons are ignored here.
    if (button != Qt::RightButton)
        return;
    QWidget *first = Toolbar1->widgetForAction(Toolbar1->actions().value(0));
    if (!first || first->width() <= 0)
        return;
    // The index counts from 1, and only 1 to 4 open a menu: File, Stampa, Tabelle and Cerca,
    // matching Toolbar1's Esci, Stampa, Tabelle and Cerca buttons.
    const int indice = core::IndicePulsante(x, first->width());
    qint32 posX = 0;
    qint32 posY = 0;
    // The click x is scaled by 15 like the width; if no position is found no menu opens.
    if (!core::PosizioneMenuPulsante(this, Toolbar1, float(first->width() * 15), x * 15,
                                     qint16(Toolbar1->actions().size()), posX, posY, true))
        return;
    QMenu *menus[4] = {mnuFile, mnuStampa, mnuTabelle, mnuCerca};
    if (indice >= 1 && indice <= 4)
        mostraPopup(menus[indice - 1], mapToGlobal(QPoint(posX / 15, posY / 15 + menuBar()->height())));
}

void frmMain::tlbLista_ButtonClick(QAction *button)
{
    const QString key = button->objectName();
    // A left click on "Lista" behaves like a right click at a position one button-height down the
    // window bar.
    if (key == QLatin1String("Lista")) {
        QWidget *first = tlbLista->widgetForAction(button);
        tlbLista_MouseDown(Qt::RightButton, first ? first->height() : 0);
        return;
    }
    // Every loaded form with that object name is brought forward: a minimised MDI frame is first
    // restored, a top-level form is raised and activated.
    for (QWidget *form : core::loadedForms()) {
        if (form->objectName() == key) {
            if (QMdiSubWindow *frame = subWindowOf(form)) {
                if (frame->isMinimized())
                    frame->showNormal();
                core::AttivaInPrimoPiano(frame);
            } else {
                form->raise();
                form->activateWindow();
            }
        }
    }
}

void frmMain::tlbLista_MouseDown(Qt::MouseButton button, int y)
{
    if (button != Qt::RightButton)
        return;
    // The button under y is found from the first button's width, which works because the bar's
    // buttons are square and have no spacing.
    const QList<QAction *> buttons = tlbLista->actions();
    QWidget *first = buttons.isEmpty() ? nullptr : tlbLista->widgetForAction(buttons.first());
    if (!first || first->width() <= 0)
        return;
    const int indice = core::IndicePulsante(y, first->width());
    // An index of 2 or more picks a form's button: its name goes into m_tagLista so the "Finestre"
    // commands act on that form instead of the active one; a click past the last button does
    // nothing.
    if (indice >= 2) {
        if (indice > buttons.size())
            return;
        QWidget *target = tlbLista->widgetForAction(buttons.at(indice - 1));
        m_tagLista = buttons.at(indice - 1)->objectName();
        // The popup is placed one button below the picked button's top.
        mostraPopup(mnuEditWindow, mapToGlobal(QPoint(0, tlbLista->y() + indice * target->height())));
        // Cleared only after the popup closes, so any command chosen from it still sees the picked
        // form.
        m_tagLista.clear();
    } else {
        // On the "Lista" button itself the menu opens with no picked form, so its commands act on
        // the active window.
        mostraPopup(mnuEditWindow, mapToGlobal(QPoint(0, tlbLista->y() + indice * first->height())));
    }
}

void frmMain::impostaStatoFinestra(QWidget *form, Qt::WindowStates state)
{
    // Only forms inside an MDI frame can change state; others are ignored.
    QMdiSubWindow *frame = subWindowOf(form);
    if (!frame)
        return;
    // Minimised is checked before maximised, so a state with both flags minimises.
    if (state & Qt::WindowMinimized)
        frame->showMinimized();
    else if (state & Qt::WindowMaximized)
        frame->showMaximized();
    else
        frame->showNormal();
}

void frmMain::mnuEditWin_Click(int index)
{
    // "Chiudi Tutte" closes every loaded form but this window, without asking, and ignores any
    // refusal.
    if (index == 8) {
        for (QWidget *form : core::loadedForms()) {
            if (form != this)
                chiudiForm(this, form);
        }
        return;
    }
    // The target is the form picked on the window bar during the open popup, otherwise the active
    // child form; with neither the command does nothing.
    QWidget *target = m_tagLista.isEmpty() ? FinestraAttiva() : core::loaded(m_tagLista);
    if (!target)
        return;
    switch (index) {
    case 7:
        chiudiForm(this, target);
        break;
    case 3:
        // "Primo piano" goes through the window-bar button named after the target, so a form
        // without such a button is not brought forward.
        for (QAction *button : tlbLista->actions()) {
            if (button->objectName() == target->objectName()) {
                tlbLista_ButtonClick(button);
                break;
            }
        }
        break;
    case 0:
        impostaStatoFinestra(target, Qt::WindowNoState);
        break;
    case 1:
        impostaStatoFinestra(target, Qt::WindowMinimized);
        break;
    case 2:
        impostaStatoFinestra(target, Qt::WindowMaximized);
        break;
    // Separator and list indexes never reach here as commands; any other index does nothing.
    default:
        break;
    }
}

void frmMain::aggiornaElenco()
{
    // Rebuilt each time the submenu opens, so it always lists the frames present now, with the
    // active one checked.
    mnuElenco->clear();
    QMdiSubWindow *active = mdiArea->currentSubWindow();
    for (QMdiSubWindow *frame : mdiArea->subWindowList()) {
        QAction *item = mnuElenco->addAction(frame->windowTitle());
        item->setCheckable(true);
        item->setChecked(frame == active);
        // A QPointer is captured, so choosing an entry whose frame has been closed since the menu
        // was built does nothing.
        connect(item, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(frame)] {
            if (frame)
                mdiArea->setActiveSubWindow(frame);
        });
    }
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Tool buttons added to the window bar later get the same fixed size and filter as those set
    // up in creaBarre.
    if (event->type() == QEvent::ChildAdded && watched == tlbLista) {
        if (auto *w = qobject_cast<QToolButton *>(static_cast<QChildEvent *>(event)->child())) {
            w->setFixedSize(TlbListaButton, TlbListaButton);
            w->installEventFilter(this);
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A right press on a watched toolbar or one of its buttons is mapped to toolbar
        // coordinates and consumed, so the button does not also act as pressed.
        if (mouse->button() == Qt::RightButton && widget) {
            const QPoint pos = mouse->position().toPoint();
            if (widget == Toolbar1 || widget->parentWidget() == Toolbar1) {
                const QPoint at = widget == Toolbar1 ? pos : widget->mapTo(Toolbar1, pos);
                Toolbar1_MouseDown(Qt::RightButton, at.x());
                return true;
            }
            if (widget == tlbLista || widget->parentWidget() == tlbLista) {
                const QPoint at = widget == tlbLista ? pos : widget->mapTo(tlbLista, pos);
                tlbLista_MouseDown(Qt::RightButton, at.y());
                return true;
            }
        }
    }
    // Any other event is passed on to QMainWindow's filter.
    return QMainWindow::eventFilter(watched, event);
}
