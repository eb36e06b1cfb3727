/*
 * Tests the prompt and clock seams through their fakes. A box's title falls back from its own
 * title to the program title, and then to the application name. Scripted answers are used in
 * order, and after them each box gets its first button. A fake declared in an inner scope takes
 * over while it lives and hands back to the outer one when destroyed. The program title is global
 * state, so every test clears it afterwards, and main sets the application name that the last
 * fallback row expects.
 */
#include "platform/ui/testsupport/doubles.h"

#include <QTest>

using namespace platform;

class TestSeams : public QObject
{
    Q_OBJECT

private slots:
    // Resets the global program title so that a title set by one test cannot decide the title
    // shown in the next.
    void cleanup() { setProgramTitle(QString()); }

    void titleDefaultsToProgramTitle_data();
    void titleDefaultsToProgramTitle();
    void scriptedAnswersThenFirstButton();
    void nestedDoublesRestoreTheirPredecessor();
};

void TestSeams::titleDefaultsToProgramTitle_data()
{
    QTest::addColumn<QString>("programTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    // Each row gives the program title, the box's own title and the title expected on both the
    // message box and the input box; the third row leaves both empty, so the name set in main must
    // show.
    QTest::newRow("no title") << "Vendaro_T11" << "" << "Vendaro_T11";
    QTest::newRow("own title") << "Vendaro_T11" << "Errore di aggiornamento" << "Errore di aggiornamento";
    QTest::newRow("no program title: application name") << "" << "" << "tst_seams_app";
}

void TestSeams::titleDefaultsToProgramTitle()
{
    QFETCH(QString, programTitle);
    QFETCH(QString, title);
    QFETCH(QString, shown);

    // Must be set before the box is shown, because the fake records the title as the seam resolved
    // it at that call.
    setProgramTitle(programTitle);
    FakePrompter prompter;
    QCOMPARE(prompter.msgBox("Applicazione già aperta!", MsgButtons::OkOnly, MsgIcon::Information, title),
             MsgResult::Ok);
    // Its answer is ignored; only the title it was recorded with matters here.
    prompter.inputBox("Nome:", title, "x");

    // The input box goes to inputs, not messages, so exactly one message was recorded.
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().title, shown);
    QCOMPARE(prompter.last().text, QStringLiteral("Applicazione già aperta!"));
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(prompter.inputs.size(), 1);
    QCOMPARE(prompter.inputs.first().title, shown);
    QCOMPARE(prompter.inputs.first().defaultText, QStringLiteral("x"));
}

void TestSeams::scriptedAnswersThenFirstButton()
{
    FakePrompter prompter;
    prompter.answers.enqueue(MsgResult::No);
    prompter.inputAnswers.enqueue(QStringLiteral("risposta"));

    // The free MsgBox goes to the installed fake: the first call takes the queued No, then the
    // queue is empty and the first button answers (Yes, Retry, Abort).
    QCOMPARE(MsgBox("Continuare?", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    QCOMPARE(MsgBox("Continuare?", MsgButtons::YesNo, MsgIcon::Question), MsgResult::Yes);
    QCOMPARE(MsgBox("Riprovare?", MsgButtons::RetryCancel), MsgResult::Retry);
    QCOMPARE(MsgBox("Interrompere?", MsgButtons::AbortRetryIgnore), MsgResult::Abort);
    QCOMPARE(prompter.messages.at(0).buttons, MsgButtons::YesNo);
    QCOMPARE(prompter.texts(), (QStringList{"Continuare?", "Continuare?", "Riprovare?", "Interrompere?"}));

    QCOMPARE(prompter.inputBox("Nome:"), QStringLiteral("risposta"));
    QCOMPARE(prompter.inputBox("Nome:"), QString()); // nothing scripted: a cancel
}

void TestSeams::nestedDoublesRestoreTheirPredecessor()
{
    // The inner fake receives "interna" while it lives; after its scope the outer one is installed
    // again and sees only "esterna".
    FakePrompter outer;
    {
        FakePrompter inner;
        MsgBox("interna");
        QCOMPARE(inner.messages.size(), 1);
    }
    MsgBox("esterna");
    QCOMPARE(outer.texts(), QStringList{"esterna"});

    FakeClock clock(QDateTime(QDate(2009, 12, 25), QTime(14, 30, 5)));
    {
        FakeClock frozen(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        QCOMPARE(platform::clock().today(), QDate(2000, 1, 1));
    }
    // The outer clock is back and unchanged, since nothing moved it.
    QCOMPARE(platform::clock().now(), QDateTime(QDate(2009, 12, 25), QTime(14, 30, 5)));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Must come before qExec, because the row without a program title expects this exact name.
    QCoreApplication::setApplicationName(QStringLiteral("tst_seams_app"));
    TestSeams test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_seams.moc"
