#pragma once

// What the tests of the code-table windows share, on top of the master-data fixture: opening a
// window as the main window does, pressing its toolbar buttons, reading its list, typing into
// its boxes, and answering the modal transaction notice.

#include "app/masterdata/testsupport/programma.h"

#include "app/core/finestre.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/recordtoolbar.h"
#include "app/masterdata/registracodici.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <memory>

namespace codetest {

// Opens the window as the main window's menu does.
inline ChildForm *apri(const QString &titolo, const QString &nome)
{
    masterdata::RegistraFinestreCodici();
    Generale::ApriFinestra(titolo, nome);
    return qobject_cast<ChildForm *>(WindowRegistry::loaded(nome));
}

inline RecordToolbar *toolbar(QWidget *form)
{
    return form->findChild<RecordToolbar *>(QStringLiteral("tlbBase"));
}

// Presses a toolbar button as a click does (also a hidden one: the test says which it means).
inline void premi(QWidget *form, const QString &key)
{
    RecordToolbar *t = toolbar(form);
    QVERIFY2(t && t->button(key), qPrintable(key));
    t->clickButton(t->button(key));
}

// The keys of the toolbar buttons shown.
inline QStringList pulsantiVisibili(QWidget *form)
{
    QStringList keys;
    for (QAction *a : toolbar(form)->actions()) {
        if (a->isVisible())
            keys.append(a->objectName());
    }
    return keys;
}

inline const QStringList Consultazione
        = {"Primo", "Indietro", "Avanti", "Ultimo", "Elimina", "Aggiungi", "Modifica", "Aggiorna", "Chiudi"};
inline const QStringList Modifica = {"Conferma", "Annulla"};

template<class T = QWidget>
T *controllo(QWidget *form, const QString &nome)
{
    return form->findChild<T *>(nome);
}

// The rows of a list: the text and the further columns joined by "|".
inline QStringList righe(widgets::QV_ListBox *lista)
{
    QStringList out;
    for (int i = 0; i < lista->rowCount(); ++i) {
        const widgets::ListItem item = lista->item(i);
        out.append((QStringList{item.Text} + item.subItems).join(QLatin1Char('|')));
    }
    return out;
}

// Types text key by key, as the keyboard does (accented letters included).
inline void digita(QWidget *box, const QString &testo)
{
    for (const QChar c : testo) {
        QKeyEvent press(QEvent::KeyPress, c.isLetter() ? int(c.toUpper().unicode()) : 0, Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Ctrl+Alt+letter (or another combination) sent to a control of the form.
inline void scorciatoia(QWidget *target, char lettera, Qt::KeyboardModifiers modificatori)
{
    QKeyEvent press(QEvent::KeyPress, lettera, modificatori, QString());
    QApplication::sendEvent(target, &press);
}

// Closes the transaction notice once the next step shows it modally, and counts its showings.
class NotaTransazione
{
public:
    NotaTransazione()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && qobject_cast<frmAvvisoTransazione *>(w)) {
                    ++mostrata;
                    titolo = w->windowTitle();
                    w->close();
                }
            }
        });
        m_timer.start();
    }

    int mostrata = 0;
    QString titolo;

private:
    QTimer m_timer;
};

} // namespace codetest
