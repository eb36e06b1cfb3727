#pragma once

// What the tests of the code-table windows share, on top of the master-data fixture: opening a
// window as the main window does, pressing its toolbar buttons, reading its list, typing into
// its boxes, and answering the modal transaction notice.

#include "app/masterdata/testsupport/programma.h"
#include "platform/ui/testsupport/rows.h"

#include "app/core/finestre.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/bloccoriga.h"
#include "app/core/recordtoolbar.h"
#include "app/masterdata/registracodici.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace codetest {

// Opens the window as the main window's menu does.
inline ChildForm *apri(const QString &titolo, const QString &nome)
{
    masterdata::RegistraFinestreCodici();
    core::ApriFinestra(titolo, nome);
    return qobject_cast<ChildForm *>(core::loaded(nome));
}

inline RecordToolbar *toolbar(QWidget *form)
{
    return form->findChild<RecordToolbar *>(QStringLiteral("tlbBase"));
}

// Makes the form's window the active one, as the user's click does: a key reaches the focused
// control of the active window only.
inline void attiva(QWidget *form)
{
    form->activateWindow();
    QApplication::setActiveWindow(form->window());
    QVERIFY(QTest::qWaitForWindowActive(form->window()));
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

// Clears the list's selection as the user does: Ctrl and a click on the selected row.
inline void deseleziona(widgets::QV_ListBox *lista)
{
    const QModelIndex scelta = lista->selectionModel()->selectedRows().value(0);
    QVERIFY(scelta.isValid());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      lista->visualRect(scelta).center());
    QVERIFY(lista->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(lista->selectedKey(), QString());
}

// The row claims held on this database by any session (the server's advisory locks).
inline int claimSulServer(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND "
                               "database=(SELECT oid FROM pg_database WHERE datname=current_database())"))
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Ctrl+Alt+letter (or another combination) sent to a control of the form.
inline void scorciatoia(QWidget *target, char lettera, Qt::KeyboardModifiers modificatori)
{
    QKeyEvent press(QEvent::KeyPress, lettera, modificatori, QString());
    QApplication::sendEvent(target, &press);
}

// The claim on a row that a window edits, seen from another workstation (`altra`, on the
// server): while the other holds the row (its key in lower case) the window's edit is refused
// at once, with the error box, and the window keeps browsing (`rifiutata` checks its fields);
// while the window edits the row the other cannot claim it (`libera`, another row, it can),
// and each way out of the edit (`uscite`) gives the row back. `inizio` comes before each edit.
struct BloccoAltraPostazione
{
    QSqlDatabase altra;
    QString tabella;
    QString chiave;
    QString libera;
    std::function<void()> inizio = [] {};
    std::function<void()> rifiutata;
    QList<std::function<void()>> uscite;

    void verifica(QWidget *form, const platform::FakePrompter &prompter) const
    {
        {
            BloccoRiga suo;
            QVERIFY(suo.acquisisci(altra, tabella, chiave.toLower()));
            premi(form, QStringLiteral("Modifica"));
            QCOMPARE(pulsantiVisibili(form), Consultazione);
            rifiutata();
            QCOMPARE(prompter.texts(), QStringList{"Il record è già in modifica su un'altra postazione"});
            QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
        }
        for (const auto &esci : uscite) {
            inizio();
            premi(form, QStringLiteral("Modifica"));
            QCOMPARE(pulsantiVisibili(form), Modifica);
            {
                BloccoRiga suo;
                QVERIFY(!suo.acquisisci(altra, tabella, chiave));
                if (!libera.isEmpty())
                    QVERIFY(suo.acquisisci(altra, tabella, libera));
            }
            esci();
            BloccoRiga suo;
            QVERIFY(suo.acquisisci(altra, tabella, chiave));
        }
    }
};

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
                    righe.clear();
                    for (const QLabel *riga : w->findChildren<QLabel *>())
                        righe.append(riga->text());
                    if (mentreMostrata)
                        mentreMostrata();
                    w->close();
                }
            }
        });
        m_timer.start();
    }

    int mostrata = 0;
    QString titolo;
    // The lines of the notice shown last.
    QStringList righe;
    // Runs while the notice is on the screen, before it is closed.
    std::function<void()> mentreMostrata;

private:
    QTimer m_timer;
};

} // namespace codetest
