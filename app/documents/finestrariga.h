#pragma once

#include "app/core/rigacaricata.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class BloccoRiga;
class QAction;
class QCloseEvent;
class QLabel;
class QToolBar;
class QVBoxLayout;
struct SqlFragment;

namespace db {
class Recordset;
}

namespace documents {

// What the invoice line dialogs share: a window of its own above the main window, deleted
// when it closes, with a large title under a toolbar of "Chiudi" and "Inserire Quantita".
class FinestraRiga : public QWidget
{
    Q_OBJECT

public:
    virtual void ToolbarMain_ButtonClick(QAction *Button) = 0;
    QAction *pulsante(const QString &key) const;
    ~FinestraRiga() override;

    QLabel *lblTitolo = nullptr;
    QToolBar *ToolbarMain = nullptr;

protected:
    static const QString TastoChiudi;
    static const QString TastoInserisci;

    explicit FinestraRiga(const QString &nome);

    // The window's title and least size, its toolbar (each click to ToolbarMain_ButtonClick)
    // and `titolo` in large bold letters: the layout the window goes on with.
    QVBoxLayout *creaIntestazione(const QString &finestra, int larghezza, int altezza, const QString &titolo);

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // On closing: the look-up boxes let go of the connection (the program may be closing it)
    // and the window stops being the open one.
    virtual void chiusura() = 0;

    // The recordset of `sql`; nullptr, after the error box when the read failed.
    static std::unique_ptr<db::Recordset> leggi(const SqlFragment &sql);
    // The invoice line `codiceRiga`; nullptr after the error or "Riga documento non trovata!".
    // The line read is remembered as loaded (rigaCaricata).
    std::unique_ptr<db::Recordset> leggiRiga(const QString &codiceRiga);
    // The line as last read by leggiRiga: a save writes it only while it is still stored so.
    const core::RigaCaricata &rigaCaricata() const { return m_rigaCaricata; }
    // A save refused because the line was changed elsewhere gives it back as stored: the next
    // save starts from it.
    void ricaricaRiga(const core::RigaCaricata &riga) { m_rigaCaricata = riga; }
    // Claims the line the window opens for change, before it is read, until the window closes:
    // on the server another workstation's change of the same line is refused at once. False,
    // after the refresh-error box, when another workstation holds it; the window then keeps the
    // claim it had. An empty key (a new line) lets go of any claim.
    bool rivendicaRiga(const QString &codiceRiga);

private:
    std::unique_ptr<BloccoRiga> m_bloccoRiga;
    core::RigaCaricata m_rigaCaricata;
};

// A line dialog of which one instance at a time is open.
template<class Finestra>
class FinestraRigaUnica : public FinestraRiga
{
public:
    static Finestra *istanza() { return static_cast<Finestra *>(corrente.data()); }

    ~FinestraRigaUnica() override { dimentica(); }

protected:
    using FinestraRiga::FinestraRiga;

    // The open window, created when there is none.
    static Finestra *apri()
    {
        if (!corrente)
            corrente = new Finestra;
        return istanza();
    }

    // The open window, or a new one, with the line `codiceRiga` claimed for change
    // (rivendicaRiga); nothing when another workstation holds that line.
    static Finestra *apri(const QString &codiceRiga)
    {
        Finestra *f = apri();
        if (f->rivendicaRiga(codiceRiga))
            return f;
        if (!f->isVisible())
            delete f;
        return nullptr;
    }

    void dimentica()
    {
        if (corrente == this)
            corrente = nullptr;
    }

private:
    // Held as the base: the destructor compares it with `this` after the derived part is gone,
    // when the object is no longer a Finestra.
    static inline QPointer<FinestraRiga> corrente;
};

} // namespace documents
