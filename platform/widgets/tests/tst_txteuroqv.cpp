/*
 * Checks the currency box through what forms use: reading amounts from Italian-form text, judging
 * whether text can be stored, formatting by the decimals setting, raising Change and KeyPress, and
 * reformatting when the box is left or an action starts while it keeps the focus. It also checks
 * that a locked box ignores typing and that text beyond the bound is reported. Each data-driven
 * slot pairs a _data table with a body that fetches the same columns by name. Amounts are compared
 * as Money units; the rows show ten thousand units to a whole amount, so 12,5 is 125000.
 */
#include "platform/widgets/txteuroqv.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using widgets::txtEuroQV;

class tst_txtEuroQV : public QObject
{
    Q_OBJECT

private slots:
    void valueOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<bool>("hasValue");
        // Points group thousands and the comma separates decimals, so 1.234,56 is 1234.56, or
        // 12345600 units.
        QTest::newRow("italian") << "1.234,56" << 12345600LL << true;
        QTest::newRow("no grouping") << "12,5" << 125000LL << true;
        QTest::newRow("negative") << "-3" << -30000LL << true;
        // Text that parses to nothing reads as value 0 but hasValue false, so a form can tell an
        // empty box from a typed zero.
        QTest::newRow("empty") << "" << 0LL << false;
        QTest::newRow("not a number") << "abc" << 0LL << false;
    }

    void valueOfText()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, units);
        QFETCH(bool, hasValue);
        txtEuroQV box;
        box.setText(text);
        QCOMPARE(box.value().units(), units);
        QCOMPARE(box.hasValue(), hasValue);
    }

    void validText_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // In a whole box (0), isValidText requires units that are a multiple of Money::Scale, so
        // 3,00 passes and 1,5 fails; 7.9 is refused as well.
        QTest::newRow("whole box, whole number") << 0 << "1.500" << true;
        QTest::newRow("whole box, decimals") << 0 << "1,5" << false;
        QTest::newRow("whole box, decimal point") << 0 << "7.9" << false;
        QTest::newRow("whole box, zero decimals") << 0 << "3,00" << true;
        QTest::newRow("amount box, decimals") << 2 << "1,5" << true;
        QTest::newRow("free box, decimals") << -1 << "0,125" << true;
        // An empty text counts as valid before any parsing is tried; two commas and a lone minus
        // fail to parse, so they are invalid whatever the decimals.
        QTest::newRow("empty") << 0 << "" << true;
        QTest::newRow("two commas") << -1 << "1,2,3" << false;
        QTest::newRow("a lone minus") << 2 << "-" << false;
    }

    void validText()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        txtEuroQV box;
        box.setNrdecimali(decimals);
        box.setText(text);
        QCOMPARE(box.isValidText(), valid);
    }

    void setValueUsesTheDecimals_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<QString>("shown");
        // 12345675 units is 1234,5675, and two decimals round it to 1.234,57; with no decimals,
        // 12,5 rounds up to 13.
        QTest::newRow("two") << 2 << 12345675LL << "1.234,57";
        QTest::newRow("none") << 0 << 125000LL << "13";
        // With -1, formatted takes as many decimals as follow the point in the amount's toSqlText,
        // so 12,5 keeps one decimal and 3 keeps none.
        QTest::newRow("free keeps what it needs") << -1 << 125000LL << "12,5";
        QTest::newRow("free whole") << -1 << 30000LL << "3";
    }

    void setValueUsesTheDecimals()
    {
        QFETCH(int, decimals);
        QFETCH(qlonglong, units);
        QFETCH(QString, shown);
        txtEuroQV box;
        box.setNrdecimali(decimals);
        box.setValue(Money::fromUnits(units));
        QCOMPARE(box.text(), shown);
    }

    void changeIsRaisedAlsoWhenAFormWrites()
    {
        txtEuroQV box;
        QSignalSpy change(&box, &txtEuroQV::Change);
        // Change follows textChanged, which fires only when the text differs, so the repeated 5
        // adds nothing and the count is 2.
        box.setText(QStringLiteral("5"));
        box.setText(QStringLiteral("5"));
        box.setText(QStringLiteral("6"));
        QCOMPARE(change.count(), 2);
    }

    void typingKeepsOnlyAmountCharactersAndAsksTheForm()
    {
        txtEuroQV box;
        QList<int> seen;
        // The handler receives a pointer to the character: writing to it replaces the character,
        // and writing 0 drops it.
        connect(&box, &txtEuroQV::KeyPress, &box, [&](int *key) {
            seen.append(*key);
            if (*key == '.')
                *key = ','; // the form turns the point into the decimal comma
            if (*key == '9')
                *key = 0; // and drops nines
        });
        // x reaches the handler but is then dropped as not an amount character; the point comes
        // back as a comma and is forwarded as a new key event; the nine is dropped, which leaves
        // 12,5.
        QTest::keyClicks(&box, QStringLiteral("1x2.95"));
        QCOMPARE(box.text(), QStringLiteral("12,5"));
        // KeyPress is raised for every printable character before any filtering, so seen holds all
        // six, x included.
        QCOMPARE(seen, (QList<int>{'1', 'x', '2', '.', '9', '5'}));
    }

    void leavingTheBoxShowsItsDecimals()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *box = new txtEuroQV;
        auto *next = new QLineEdit;
        layout->addWidget(box);
        layout->addWidget(next);
        // The window is shown and activated because the focus-in and focus-out events that drive
        // the formatting only reach an active window.
        host.show();
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));

        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("1234,5"));
        // Focus out runs finishEdit, which rewrites the default two-decimal text: 1234,5 becomes
        // 1.234,50.
        next->setFocus();
        QCOMPARE(box->text(), QStringLiteral("1.234,50"));

        // Text that is no amount is left for the form to judge.
        box->setFocus();
        // A lone minus fails isValidText, so finishEdit leaves it untouched.
        box->setText(QStringLiteral("-"));
        next->setFocus();
        QCOMPARE(box->text(), QStringLiteral("-"));

        // A whole-number box never rounds away what was typed: its form refuses it instead.
        box->setNrdecimali(0);
        box->setFocus();
        // selectAll makes the typed text replace the old one, because the select-all in
        // focusInEvent runs on a zero-delay timer that may not have fired yet.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("1,5"));
        next->setFocus();
        // 1,5 is not whole, so the whole-number box keeps it as typed and isValidText reports
        // false.
        QCOMPARE(box->text(), QStringLiteral("1,5"));
        QVERIFY(!box->isValidText());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("1500"));
        next->setFocus();
        // 1500 is whole, so leaving the box groups it to 1.500.
        QCOMPARE(box->text(), QStringLiteral("1.500"));
    }

    void actionsStartedInTheBoxActOnWhatItShows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qlonglong>("units");
        // Each of the five ways of acting gets four rows: rounding to two decimals, a half cent
        // rounding up, a fraction kept in a whole box, and a free box left as typed.
        for (const char *how : {"Alt+letter", "Ctrl+Alt shortcut", "Enter on the default button",
                                "toolbar button", "focus button"}) {
            QTest::newRow(qPrintable(QLatin1String(how) + " amount"))
                    << how << 2 << "1,23456" << "1,23" << 1'2300LL;
            QTest::newRow(qPrintable(QLatin1String(how) + " half cent"))
                    << how << 2 << "0,005" << "0,01" << 100LL;
            // A whole-number box keeps a fraction for its form to refuse.
            QTest::newRow(qPrintable(QLatin1String(how) + " whole"))
                    << how << 0 << "1,5" << "1,5" << 1'5000LL;
            QTest::newRow(qPrintable(QLatin1String(how) + " free")) << how << -1 << "0,125" << "0,125" << 1250LL;
        }
    }

    // An action started while the box keeps the focus (a button's Alt+letter, a window's
    // shortcut, Enter reaching the default button, a toolbar button that takes no focus) finds
    // the box as leaving it shows it, as a button that takes the focus does; the box still has
    // the focus, and its value is what it shows.
    void actionsStartedInTheBoxActOnWhatItShows()
    {
        QFETCH(QString, how);
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new txtEuroQV;
        box->setNrdecimali(decimals);
        // The ampersand makes Alt+C the button's mnemonic, and being the default button lets Enter
        // press it.
        auto *conferma = new QPushButton(QStringLiteral("&Conferma"));
        conferma->setDefault(true);
        auto *toolbarButton = new QToolButton;
        // Because this button takes no focus, clicking it leaves the box focused, so no focus-out
        // event formats the text.
        toolbarButton->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(box);
        layout->addWidget(conferma);
        layout->addWidget(toolbarButton);
        QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), &window);
        QStringList seen;
        // Each action records the shown text and the value's SQL text, two entries per run, so a
        // count of two also shows that it ran only once.
        const auto act = [&] { seen << box->text() << box->value().toSqlText(); };
        connect(conferma, &QPushButton::clicked, &window, act);
        connect(toolbarButton, &QToolButton::clicked, &window, act);
        connect(&shortcut, &QShortcut::activated, &window, act);
        QSignalSpy finished(box, &txtEuroQV::editFinished);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // Typing alone must not finish the edit.
        QCOMPARE(finished.count(), 0);

        // Alt+C and Ctrl+Alt+C carry modifiers, so keyPressEvent passes them straight to
        // QLineEdit; for Enter, keyPressEvent calls finishEdit before passing the key on.
        if (how == u"Alt+letter")
            QTest::keyClick(box, Qt::Key_C, Qt::AltModifier);
        else if (how == u"Ctrl+Alt shortcut")
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        else if (how == u"Enter on the default button")
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == u"toolbar button")
            QTest::mouseClick(toolbarButton, Qt::LeftButton);
        else
            QTest::mouseClick(conferma, Qt::LeftButton);
        // QTRY_COMPARE keeps retrying because some of these actions arrive through the event loop
        // rather than during the key press or click.
        QTRY_COMPARE(seen.size(), 2);
        QFETCH(QString, shown);
        QFETCH(qlonglong, units);
        QCOMPARE(seen, (QStringList{shown, Money::fromUnits(units).toSqlText()}));
        // Only the focus button takes the focus; every other way of acting leaves it in the box.
        QCOMPARE(QApplication::focusWidget(), how == u"focus button" ? static_cast<QWidget *>(conferma) : box);
        // Whichever way the action starts, editFinished is raised once.
        QCOMPARE(finished.count(), 1);
    }

    void lockedBoxTakesNoTyping()
    {
        txtEuroQV box;
        // The Locked property maps to setReadOnly: setText still writes the text, while typed keys
        // are ignored.
        box.setProperty("Locked", true);
        box.setText(QStringLiteral("7"));
        QTest::keyClicks(&box, QStringLiteral("8"));
        QCOMPARE(box.text(), QStringLiteral("7"));
    }

    void beyondTheBound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("beyond");
        // The bound is 99999999999 units, and amounts equal to it, of either sign, are not beyond
        // it.
        QTest::newRow("the bound") << "9.999.999,9999" << false;
        QTest::newRow("the bound, negative") << "-9999999,9999" << false;
        QTest::newRow("a ten-thousandth more") << "10000000" << true;
        QTest::newRow("negative beyond") << "-10.000.000" << true;
        // Text too large to parse sets the tooLarge flag, which counts as beyond; empty or
        // unparsable text does not.
        QTest::newRow("too large for an amount") << "99999999999999999999" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a number") << "1,2,3" << false;
    }

    // What the user types is held as typed; the form asks whether it is beyond the bound.
    void beyondTheBound()
    {
        QFETCH(QString, typed);
        QFETCH(bool, beyond);
        txtEuroQV box;
        // With -1, testoMassimo shows all four decimals of the bound.
        box.setNrdecimali(-1);
        // With the default bound and an empty text, nothing is beyond.
        QVERIFY(!box.oltreMassimo());
        box.setMassimo(Money::fromUnits(99999999999));
        QCOMPARE(box.testoMassimo(), QStringLiteral("9.999.999,9999"));
        QTest::keyClicks(&box, typed);
        // The box does not stop typing at the bound, so the text stays exactly as typed.
        QCOMPARE(box.text(), typed);
        QCOMPARE(box.oltreMassimo(), beyond);
    }
};

QTEST_MAIN(tst_txtEuroQV)
#include "tst_txteuroqv.moc"
