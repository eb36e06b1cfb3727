#pragma once

#include "platform/db/sqlfragment.h"

#include "app/core/listaimmagini.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

// What the main window's commands call in the modules above this one (searches, printing,
// options, backup, updates, guide). Each module fills its entries at start-up; an empty entry
// is a command that does nothing.
struct ServiziPrincipali
{
    std::function<void()> Opzioni;                   // frmOpzioni, modally
    std::function<void()> Backup;                    // the database backup
    std::function<void()> Aggiornamenti;             // the updates command
    std::function<void()> GuidaOnline;               // the guide command
    // The print procedures take their caller's filter as a condition with bound values.
    std::function<void(const SqlFragment &filtro, int modo)> StampaArticoli;
    std::function<void(const SqlFragment &filtro, int modo)> StampaElencoSoggetti;
    std::function<void(const SqlFragment &filtro, int modo)> StampaRubrica;
    std::function<void(const SqlFragment &filtro, const QString &testoFiltro)> StampaMovimenti;
    // The search dialogs take a base condition the same way.
    // Shows a stock-situation report ("rptSituazione", "rptSituazioneCategorie",
    // "rptSituazioneFornitori"), modeless with its designed command.
    std::function<void(const QString &report)> MostraReport;
    std::function<void(const SqlFragment &filtroBase)> CercaSoggetti; // frmSoggettiCerca.Display
    std::function<void(const SqlFragment &filtroBase)> CercaArticoli; // frmArticoliCerca.Display
    std::function<void(const QString &codice)> CercaArticolo;       // frmArticoli.CercaArticolo
    // Closes the reports' own connection to the database (core::ChiudiDatabase runs it first).
    std::function<void()> RilasciaConnessioneReport;
};

ServiziPrincipali &serviziPrincipali();

// Seams of the main window's modal pieces, replaced by tests.
// Shows a pop-up menu at a screen point and returns when it has closed.
using PopupShower = std::function<void(QMenu *menu, const QPoint &globalPos)>;
PopupShower setPopupShower(PopupShower shower);

// The program's main window: the child windows' area, the menu bar, three toolbars, the
// window bar and the status bar.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    frmMain();
    ~frmMain() override;

    // The main window, while there is one.
    static frmMain *instance();

    // Re-arms the status-bar timer: one second later panel 1 shows the active child
    // window's caption, or "In Attesa di Lavoro..." when none is open.
    void BarraDiStato();
    // Panels 1 to 4 of the status bar.
    void ImpostaPannello(int pannello, const QString &testo);
    QString Pannello(int pannello) const;

    // True when any form other than the main window is loaded.
    bool FinestreAperte() const;
    // Unloads every form but the main window; false when one of them refused to close.
    bool ChiudiTutteLeFinestre();
    // The closing routine: false when the user declines (or a child refuses to close).
    bool ConfermaUscita();
    // The program's own close of the main window: nothing is asked.
    void Unload();

    // The active child window's form, or nullptr.
    QWidget *FinestraAttiva() const;
    QMdiSubWindow *subWindowOf(QWidget *form) const;

    // Window bar.
    void tlbLista_ButtonClick(QAction *button);
    void tlbLista_MouseDown(Qt::MouseButton button, int y);
    void mnuEditWin_Click(int index);
    QString tagLista() const { return m_tagLista; }

    // Toolbars.
    void Toolbar_ButtonClick(QAction *button);
    void Toolbar1_MouseDown(Qt::MouseButton button, int x);
    QAction *pulsante(const QString &key) const;

    // Restores the state and placement from the per-user settings (before the window shows).
    void RipristinaPosizione();
    // Saves them, unless the window is minimised.
    void SalvaPosizione();

    QMdiArea *mdiArea = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QToolBar *Toolbar2 = nullptr;
    QToolBar *Toolbar3 = nullptr;
    QToolBar *tlbLista = nullptr;
    QTimer *TimerBarra = nullptr;
    QMenu *mnuFile = nullptr;
    QMenu *mnuEditWindow = nullptr;
    QMenu *mnuStampa = nullptr;
    QMenu *mnuCerca = nullptr;
    QMenu *mnuTabelle = nullptr;
    QMenu *mnuInformazioni = nullptr;
    QMenu *mnuElenco = nullptr;     // the list of open child windows under "Elenco"
    std::array<QAction *, 9> mnuEditWin{};

    ListaImmagini iml1OFF, iml1ON, iml2OFF, iml2ON, iml3OFF, iml3ON;
    ListaImmagini imlListaFinestre;
    QPixmap imgLogoFattura; // the default invoice logo
    QPixmap imgBanner;      // the banner copied into printed invoices

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void creaMenu();
    void creaBarre();
    void creaBarraDiStato();
    QAction *voce(QMenu *menu, const QString &name, const QString &caption,
                  std::function<void()> command);
    QMenu *sottomenu(QMenu *parent, const QString &name, const QString &caption);
    void apri(const QString &nomeForm, const QString &titolo);
    void impostaStatoFinestra(QWidget *form, Qt::WindowStates state);
    void mostraPopup(QMenu *menu, const QPoint &globalPos);
    void mostraMenuSottoPulsante(QMenu *menu, double posizione, int numeroPulsanti);
    // The printer set-up of the menu and the toolbar: the choice goes to the program's variables.
    void impostaStampante();
    void aggiornaElenco();
    void onSubWindowActivated(QMdiSubWindow *window);
    void aggiornaDataOra();

    std::array<QLabel *, 4> m_panels{};
    QTimer *m_clockTimer = nullptr;
    QString m_tagLista;
    QPointer<QMdiSubWindow> m_lastActive;
    bool m_chiusuraDalProgramma = false;
    bool m_chiuso = false;
};
