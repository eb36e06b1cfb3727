#include "platform/ui/prompter.h"
#include "platform/ui/testsupport/nextmodal.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace platform;

namespace {

// What the real box showed, read while it was open.
struct Shown
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList labels; // sorted: the order on screen is the style's
    QString defaultLabel;
};

// Shows a real box and answers it with one key once it is open.
MsgResult answerWithKey(const Message &message, Qt::Key key, Shown *shown)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        shown->title = box->windowTitle();
        shown->text = box->text();
        shown->icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            shown->labels.append(button->text());
        shown->labels.sort();
        shown->defaultLabel = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, key);
    });
    poll.start();
    return prompter().msgBox(message.text, message.buttons, message.icon, message.title,
                             message.defaultButton);
}

} // namespace

// The real message box, built offscreen: its buttons, the default one and what Return and
// Escape answer.
class TestPrompter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setProgramTitle(QStringLiteral("Vendaro_T11")); }

    void realBox_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shownIcon");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("defaultLabel");
        QTest::addColumn<int>("onReturn");
        QTest::addColumn<int>("onEscape");

        const auto row = [](const char *name, MsgButtons buttons, int defaultButton, MsgIcon icon,
                            QMessageBox::Icon shownIcon, const QStringList &labels, const char *defaultLabel,
                            MsgResult onReturn, MsgResult onEscape) {
            QTest::newRow(name) << int(buttons) << defaultButton << int(icon) << int(shownIcon) << labels
                                << QString::fromUtf8(defaultLabel) << int(onReturn) << int(onEscape);
        };
        row("ok", MsgButtons::OkOnly, 1, MsgIcon::Information, QMessageBox::Information, {"OK"}, "OK",
            MsgResult::Ok, MsgResult::Ok);
        row("ok annulla, second default", MsgButtons::OkCancel, 2, MsgIcon::Exclamation, QMessageBox::Warning,
            {"Annulla", "OK"}, "Annulla", MsgResult::Cancel, MsgResult::Cancel);
        row("termina riprova ignora", MsgButtons::AbortRetryIgnore, 2, MsgIcon::Critical,
            QMessageBox::Critical, {"Ignora", "Riprova", "Termina"}, "Riprova", MsgResult::Retry,
            MsgResult::Abort);
        row("sì no annulla", MsgButtons::YesNoCancel, 1, MsgIcon::Question, QMessageBox::Question,
            {"Annulla", "No", "Sì"}, "Sì", MsgResult::Yes, MsgResult::Cancel);
        row("sì no", MsgButtons::YesNo, 1, MsgIcon::None, QMessageBox::NoIcon, {"No", "Sì"}, "Sì",
            MsgResult::Yes, MsgResult::No);
        row("sì no, default past the last", MsgButtons::YesNo, 3, MsgIcon::Question, QMessageBox::Question,
            {"No", "Sì"}, "No", MsgResult::No, MsgResult::No);
        row("riprova annulla", MsgButtons::RetryCancel, 1, MsgIcon::Critical, QMessageBox::Critical,
            {"Annulla", "Riprova"}, "Riprova", MsgResult::Retry, MsgResult::Cancel);
    }

    void realBox()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, icon);
        QFETCH(int, shownIcon);
        QFETCH(QStringList, labels);
        QFETCH(QString, defaultLabel);
        QFETCH(int, onReturn);
        QFETCH(int, onEscape);
        const Message message{MsgIcon(icon), QString(), QStringLiteral("Salvare le modifiche?"),
                              MsgButtons(buttons), defaultButton};

        const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Return, onReturn}, {Qt::Key_Escape, onEscape}};
        for (const auto &[key, answer] : keys) {
            Shown shown;
            QCOMPARE(int(answerWithKey(message, key, &shown)), answer);
            QCOMPARE(shown.title, QStringLiteral("Vendaro_T11"));
            QCOMPARE(shown.text, QStringLiteral("Salvare le modifiche?"));
            QCOMPARE(int(shown.icon), shownIcon);
            QCOMPARE(shown.labels, labels);
            QCOMPARE(shown.defaultLabel, defaultLabel);
        }
    }

    void windowUnderTheBoxIsActiveAgain_data()
    {
        QTest::addColumn<bool>("domanda"); // the input box rather than the message box
        QTest::addColumn<bool>("dalDialogo"); // asked from a dialog shown over the window
        QTest::newRow("message box") << false << false;
        QTest::newRow("input box") << true << false;
        QTest::newRow("message box over a dialog") << false << true;
    }

    // Once a box closes, the window it was shown over is the active one again, its focus where
    // it was, without the help of a window manager; a box asked from a dialog gives it back to
    // the dialog, and the dialog, closed, to the window under it.
    void windowUnderTheBoxIsActiveAgain()
    {
        QFETCH(bool, domanda);
        QFETCH(bool, dalDialogo);
        QWidget finestra;
        auto *casella = new QLineEdit(&finestra);
        finestra.resize(300, 100);
        finestra.show();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        casella->setFocus();
        QCOMPARE(QApplication::focusWidget(), casella);

        QDialog dialogo(&finestra);
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (box && box != &dialogo) {
                poll.stop();
                // Closed as the user closes it: while it is the active window.
                QApplication::setActiveWindow(box);
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        const auto chiedi = [&] {
            poll.start();
            if (domanda)
                QCOMPARE(prompter().inputBox(QStringLiteral("Nome?")), QString());
            else
                QCOMPARE(MsgBox(QStringLiteral("Fatto")), MsgResult::Ok);
        };
        if (dalDialogo) {
            bool dialogoAttivo = false;
            platform::testing::NextModal dalla([&](QWidget *) {
                chiedi();
                dialogoAttivo = QTest::qWaitForWindowActive(&dialogo);
                dialogo.reject();
            });
            dialogo.exec();
            QVERIFY(dalla.ran());
            QVERIFY(dialogoAttivo);
        } else {
            chiedi();
        }
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        QCOMPARE(QApplication::focusWidget(), casella);
    }

    // A box and an input box open as children of the window they speak for, in front of it: over
    // a window kept on top of the others they are kept on top too.
    void boxesInFrontOfAWindowKeptOnTop_data()
    {
        QTest::addColumn<bool>("domanda");
        QTest::addColumn<bool>("sopra");
        QTest::newRow("message box over a window kept on top") << false << true;
        QTest::newRow("input box over a window kept on top") << true << true;
        QTest::newRow("message box over an ordinary window") << false << false;
    }

    void boxesInFrontOfAWindowKeptOnTop()
    {
        QFETCH(bool, domanda);
        QFETCH(bool, sopra);
        QWidget finestra(nullptr, sopra ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window);
        finestra.resize(300, 100);
        finestra.show();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));

        QWidget *genitore = nullptr;
        bool boxSopra = !sopra;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            poll.stop();
            genitore = box->parentWidget();
            boxSopra = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        poll.start();
        if (domanda)
            QCOMPARE(prompter().inputBox(QStringLiteral("Nome?")), QString());
        else
            QCOMPARE(MsgBox(QStringLiteral("Fatto")), MsgResult::Ok);
        QCOMPARE(genitore, &finestra);
        QCOMPARE(boxSopra, sopra);
    }
};

QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
