#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCloseEvent;
class QMdiSubWindow;

// The window registry: one instance per form, created on demand, forgotten when it closes.
// Forms are known by their name (the class name, "frmArticoli"). Modules above this one
// register the factories of their forms at start-up, so that the main window can open them.
namespace core {

using Factory = std::function<QWidget *()>;

void registerForm(const QString &name, Factory factory);
bool isRegistered(const QString &name);

// The loaded form of that name, created through its factory when there is none; nullptr
// when no factory is known. The form's objectName is its name.
QWidget *instance(const QString &name);
// The loaded form of that name, or nullptr; never creates one.
QWidget *loaded(const QString &name);
// Every loaded form, in the order they were created.
QList<QWidget *> loadedForms();

// The form of class T, created with `new T` when none is loaded.
template<class T>
T *instance()
{
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    if (!isRegistered(name))
        registerForm(name, [] { return new T; });
    return qobject_cast<T *>(instance(name));
}

// Adds an existing form under its objectName (a form that made itself).
void adopt(QWidget *form);
// Releases the form's global instance: the next request creates a new one.
void forget(QWidget *form);
// Deletes every loaded form and every registered factory (tests start from scratch).
void resetForms();

} // namespace core

// A form that lives as a child window of the main window. It follows the manager's protocol:
// load aligns its window state with the active child, activation and deactivation refresh the
// status bar, and a close asks first whether a pending edit forbids it; when it closes it
// removes its window-bar button and releases its instance.
class ChildForm : public QWidget
{
    Q_OBJECT

public:
    explicit ChildForm(QWidget *parent = nullptr);
    ~ChildForm() override;

    // The child-window frame in the main window, once shown there.
    QMdiSubWindow *subWindow() const;
    // Places the form in the main window (running its load once) and shows it.
    void mostra();
    // Asks the form to close, as the user's close does; false when it refused.
    bool Unload();

    // Called by the main window when the form becomes or stops being the active child.
    void notificaAttivazione(bool attiva);

protected:
    // The form's load: by default AllineaStatoFinestra with itself.
    virtual void Form_Load();
    virtual void Form_Activate();
    virtual void Form_Deactivate();
    // True when a pending edit forbids closing now. Record forms answer with
    // ChiudiConModificaInCorso; the default has nothing to edit.
    virtual bool modificaImpedisceChiusura();
    // The list a list window is about: it has the focus when the window opens, so that the
    // arrow keys move along its rows at once. nullptr (the default) for the other windows.
    virtual QWidget *elencoIniziale() const { return nullptr; }

    void closeEvent(QCloseEvent *event) override;

private:
    bool m_loaded = false;
};

namespace core {

// The text the refusal at the window limit shows.
QString MessaggioTroppeFinestre();

// Opens `form` as a child window, or brings it to the front when it is already open.
// Refused with a message when the window bar already holds more than ten buttons.
void ApriFinestra(const QString &titolo, QWidget *form);
// ApriFinestra with the registered form of that name; nothing when no module has
// registered one.
void ApriFinestra(const QString &titolo, const QString &nomeForm);
void AggiungiPulsanteFinestra(const QString &nome);
void RimuoviPulsanteFinestra(const QString &nome);
void AllineaStatoFinestra(QWidget *form);
// Makes a child window the active one, in front, also when the main window is not active yet,
// as right after a modal dialog over it has closed.
void AttivaInPrimoPiano(QMdiSubWindow *frame);
// Before a dialog shows: its opening size grown to what its controls need (the list titles,
// the toolbar buttons), but no larger than the main window it opens over.
void AdattaDialogo(QWidget *dialog);

// Tooltip of a window button: the name without a leading lower-case "frm".
QString TooltipPulsante(const QString &nome);
// The button picked by a position along a bar of equal buttons: position / size + 1,
// rounded to the nearest whole number, halves to the even neighbour (1 is the first button).
int IndicePulsante(double posizione, double dimensione);
// Whole number nearest to `value`, halves to the even neighbour.
double ArrotondaPari(double value);

} // namespace core
