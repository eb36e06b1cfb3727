#include "app/core/finestre.h"

#include "app/core/caldeno.h"
#include "app/core/frmmain.h"

#include "platform/ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QIcon>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <memory>

namespace core {

namespace {

struct Registry
{
    QHash<QString, Factory> factories;
    QList<QPointer<QWidget>> forms;
};

Registry &registry()
{
    static Registry state;
    return state;
}

void prune()
{
    registry().forms.removeIf([](const QPointer<QWidget> &form) { return form.isNull(); });
}

} // namespace

void registerForm(const QString &name, Factory factory)
{
    registry().factories.insert(name, std::move(factory));
}

bool isRegistered(const QString &name)
{
    return registry().factories.contains(name);
}

QWidget *loaded(const QString &name)
{
    prune();
    for (const QPointer<QWidget> &form : std::as_const(registry().forms)) {
        if (form->objectName() == name)
            return form;
    }
    return nullptr;
}

QWidget *instance(const QString &name)
{
    if (QWidget *form = loaded(name))
        return form;
    const auto factory = registry().factories.constFind(name);
    if (factory == registry().factories.constEnd() || !*factory)
        return nullptr;
    QWidget *form = (*factory)();
    if (!form)
        return nullptr;
    form->setObjectName(name);
    registry().forms.append(form);
    return form;
}

QList<QWidget *> loadedForms()
{
    prune();
    QList<QWidget *> forms;
    for (const QPointer<QWidget> &form : std::as_const(registry().forms))
        forms.append(form);
    return forms;
}

void adopt(QWidget *form)
{
    if (!form || loadedForms().contains(form))
        return;
    registry().forms.append(form);
}

void forget(QWidget *form)
{
    registry().forms.removeIf([form](const QPointer<QWidget> &f) { return f.isNull() || f == form; });
}

void resetForms()
{
    const QList<QWidget *> forms = loadedForms();
    registry().forms.clear();
    for (QWidget *form : forms) {
        if (QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            delete frame;
        else
            delete form;
    }
    registry().factories.clear();
}

} // namespace core

ChildForm::ChildForm(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture of the window bar's button, until a form gives itself one of its own.
    setWindowIcon(QIcon(QStringLiteral(":/immagini/icons/FINESTRA.png")));
}

ChildForm::~ChildForm()
{
    core::forget(this);
}

QMdiSubWindow *ChildForm::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

namespace {

// Sizes a child window's frame to the form's opening size grown to what its controls need (the
// layout's size hint counts the list titles and the toolbar buttons), and keeps the frame,
// title bar included, inside the work area. A maximised or minimised frame keeps its state.
void adattaCornice(QMdiSubWindow *frame, QWidget *form, const QSize &apertura)
{
    if (!frame || !form || (frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        return;
    if (QLayout *layout = form->layout())
        layout->activate();
    // The form's own least size holds too: a frame below it would cut the form's right side.
    const QSize hint = form->sizeHint().expandedTo(form->minimumSizeHint()).expandedTo(form->minimumSize());
    QSize wanted = hint.isValid() ? hint : QSize(0, 0);
    if (apertura.isValid())
        wanted = wanted.expandedTo(apertura);
    if (wanted.isEmpty())
        return;
    // The frame's border and title bar are its contents margins.
    QMargins margins = frame->contentsMargins();
    if (const QLayout *layout = frame->layout())
        margins += layout->contentsMargins();
    const QSize decoration(margins.left() + margins.right(), margins.top() + margins.bottom());
    QSize size = wanted + decoration;
    const QMdiArea *area = frame->mdiArea();
    const QRect work = area ? area->viewport()->rect() : QRect();
    if (!area || !area->isVisible() || work.isEmpty()) {
        frame->resize(size);
        return;
    }
    frame->resize(size.boundedTo(work.size()));
    const QPoint at(std::clamp(frame->x(), 0, std::max(0, work.width() - frame->width())),
                    std::clamp(frame->y(), 0, std::max(0, work.height() - frame->height())));
    if (at != frame->pos())
        frame->move(at);
}

} // namespace

void core::AttivaInPrimoPiano(QMdiSubWindow *frame)
{
    frmMain *main = frmMain::instance();
    if (!main || !frame)
        return;
    frame->raise();
    main->mdiArea->setActiveSubWindow(frame);
    if (main->isActiveWindow())
        return;
    // Right after a modal dialog over the main window has closed, the main window is active
    // again only when the window system says so, and its activation gives the focus back to
    // the widget that had it before the dialog: in the child that was active then, which would
    // come back in front. The main window asks to be active, and once it is the requested
    // child is made active and brought to the front again.
    main->activateWindow();
    auto attesa = std::make_shared<QMetaObject::Connection>();
    *attesa = QObject::connect(qApp, &QApplication::focusChanged, frame, [main, frame, attesa] {
        if (!main->isActiveWindow())
            return;
        QObject::disconnect(*attesa);
        if (frame->isAncestorOf(QApplication::focusWidget()) && main->mdiArea->activeSubWindow() == frame)
            return;
        frame->raise();
        main->mdiArea->setActiveSubWindow(frame);
        if (!frame->isAncestorOf(QApplication::focusWidget()))
            frame->setFocus();
    });
}

void ChildForm::mostra()
{
    frmMain *main = frmMain::instance();
    core::adopt(this);
    // A form opens at the size it was given (or its layout asks for) inside its frame.
    const QSize apertura = testAttribute(Qt::WA_Resized) ? size() : QSize();
    QPointer<QMdiSubWindow> nuova;
    if (!subWindow() && main) {
        nuova = main->mdiArea->addSubWindow(this);
        nuova->ensurePolished();
        adattaCornice(nuova, this, apertura);
    }
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    // The load fills the lists, whose titles may ask for a wider window.
    if (nuova && nuova == subWindow())
        adattaCornice(nuova, this, apertura);
    if (QMdiSubWindow *frame = subWindow()) {
        if (frame->isHidden())
            frame->show();
        core::AttivaInPrimoPiano(frame);
        // The first activation fills the lists a window shows only once visible: their columns
        // may ask for a wider window too.
        if (nuova && nuova == frame) {
            adattaCornice(nuova, this, apertura);
            core::SetFocusSicuro(elencoIniziale());
        }
    } else {
        show();
    }
}

bool ChildForm::Unload()
{
    if (QMdiSubWindow *frame = subWindow())
        return frame->close();
    return close();
}

void ChildForm::notificaAttivazione(bool attiva)
{
    if (attiva)
        Form_Activate();
    else
        Form_Deactivate();
}

void ChildForm::Form_Load()
{
    core::AllineaStatoFinestra(this);
}

void ChildForm::Form_Activate()
{
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

void ChildForm::Form_Deactivate()
{
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

bool ChildForm::modificaImpedisceChiusura()
{
    return false;
}

void ChildForm::closeEvent(QCloseEvent *event)
{
    if (modificaImpedisceChiusura()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closed by itself rather than through its frame, the form takes its empty frame along.
    if (QMdiSubWindow *frame = subWindow())
        frame->deleteLater();
    core::forget(this);
    core::RimuoviPulsanteFinestra(objectName());
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

namespace core {

QString MessaggioTroppeFinestre()
{
    return QStringLiteral("Per non impegnare troppo la memoria locale è consigliabile chiudere prima "
                          "qualche maschera prima di aprirne delle altre!");
}

namespace {

// The main window's child frame of a form, or nullptr when it is not a child window.
QMdiSubWindow *frameOf(QWidget *form)
{
    frmMain *main = frmMain::instance();
    return main && form ? main->subWindowOf(form) : nullptr;
}

void portaInPrimoPiano(QWidget *form)
{
    if (QMdiSubWindow *frame = frameOf(form)) {
        if (frame->isMinimized())
            frame->showNormal();
        AttivaInPrimoPiano(frame);
    } else if (form) {
        form->raise();
        form->activateWindow();
    }
}

} // namespace

void ApriFinestra(const QString &titolo, QWidget *form)
{
    frmMain *main = frmMain::instance();
    if (!main || !form)
        return;
    const bool aperta = frameOf(form) != nullptr;
    if (aperta) {
        // An open window is brought to the front even at the limit: it adds no button.
        main->ImpostaPannello(1, QStringLiteral("Caricamento ") + titolo + QStringLiteral(" in corso..."));
        portaInPrimoPiano(form);
        return;
    }
    if (main->tlbLista->actions().size() > 10) {
        platform::MsgBox(MessaggioTroppeFinestre(), platform::MsgButtons::OkOnly,
                         platform::MsgIcon::Information);
        core::forget(form);
        form->deleteLater();
        return;
    }
    main->ImpostaPannello(1, QStringLiteral("Caricamento ") + titolo + QStringLiteral(" in corso..."));
    AggiungiPulsanteFinestra(form->objectName());
    if (auto *child = qobject_cast<ChildForm *>(form)) {
        child->mostra();
    } else {
        main->mdiArea->addSubWindow(form);
        form->show();
    }
}

void ApriFinestra(const QString &titolo, const QString &nomeForm)
{
    if (QWidget *form = core::instance(nomeForm))
        ApriFinestra(titolo, form);
}

QString TooltipPulsante(const QString &nome)
{
    return nome.startsWith(QLatin1String("frm")) ? nome.mid(3) : nome;
}

void AggiungiPulsanteFinestra(const QString &nome)
{
    frmMain *main = frmMain::instance();
    QWidget *form = core::loaded(nome);
    if (!main || !form)
        return;
    if (!main->imlListaFinestre.contiene(nome)) {
        QPixmap picture = form->windowIcon().pixmap(32, 32);
        if (picture.isNull())
            picture = QPixmap(QStringLiteral(":/immagini/icons/FINESTRA.png"));
        main->imlListaFinestre.aggiungi(nome, picture);
    }
    auto *button = new QAction(QIcon(main->imlListaFinestre.immagine(nome)), nome, main->tlbLista);
    button->setObjectName(nome);
    button->setData(nome); // the tag
    button->setToolTip(TooltipPulsante(nome));
    main->tlbLista->addAction(button);
}

void RimuoviPulsanteFinestra(const QString &nome)
{
    frmMain *main = frmMain::instance();
    if (!main)
        return;
    QAction *last = nullptr;
    for (QAction *button : main->tlbLista->actions()) {
        if (button->objectName() == nome)
            last = button;
    }
    if (last) {
        main->tlbLista->removeAction(last);
        last->deleteLater();
    }
}

void AllineaStatoFinestra(QWidget *form)
{
    frmMain *main = frmMain::instance();
    QMdiSubWindow *frame = frameOf(form);
    if (!main || !frame)
        return;
    QMdiSubWindow *active = main->mdiArea->activeSubWindow();
    if (!active || active == frame)
        return;
    if (active->isMaximized())
        frame->setWindowState(Qt::WindowMaximized);
    else if (active->isMinimized())
        frame->setWindowState(Qt::WindowMinimized);
    else
        frame->setWindowState(Qt::WindowNoState);
}

void AdattaDialogo(QWidget *dialog)
{
    if (!dialog)
        return;
    if (QLayout *layout = dialog->layout())
        layout->activate();
    QSize size = dialog->size().expandedTo(dialog->sizeHint()).expandedTo(dialog->minimumSizeHint());
    QRect work;
    if (frmMain *main = frmMain::instance(); main && main->isVisible())
        work = main->geometry();
    else if (const QScreen *screen = dialog->screen())
        work = screen->availableGeometry();
    if (!work.isEmpty())
        size = size.boundedTo(work.size());
    dialog->resize(size);
}

double ArrotondaPari(double value)
{
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

int IndicePulsante(double posizione, double dimensione)
{
    return int(ArrotondaPari(posizione / dimensione + 1.0));
}

} // namespace core
