/*
 * Drives the pick list through Display against a test database on each engine that
 * db::testing::engines names, creating and filling CITTA with the support helpers first. Display
 * blocks in exec, so tests that open the list give NextModal a callback that acts on the open
 * window, records what it shows, and closes it with a key or a click. The test then checks the
 * code that Display returned. FakePrompter captures the error boxes so they can be counted and
 * compared, and FakeWaiter replaces the platform waiter. Further cases cover the lock refusal
 * message, an unopenable connection, and the window's size derived from twips.
 */
#include "support/citytable.h"
#include "platform/ui/testsupport/nextmodal.h"

#include "controls/city/cittadb.h"
#include "controls/city/frmelenco.h"
#include "platform/ui/testsupport/doubles.h"

#include "platform/controlkit/twips.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using mkCitta::frmElenco;

namespace {

// Finds the list by its object name, lst.
QTreeWidget *list(QWidget *d) { return d->findChild<QTreeWidget *>("lst"); }

QStringList listed(QWidget *d)
{
    QStringList cities;
    QTreeWidget *l = list(d);
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        cities << l->topLevelItem(i)->text(0);
    // Sorted because rows come in whatever order the engine returns them; the expected lists are
    // written in alphabetical order to match.
    cities.sort();
    return cities;
}

} // namespace

// Declares the test database and fills CITTA with sampleCities. QVERIFY2 returns from the
// enclosing function on failure, so the macro belongs only in test functions that return void.
#define OPEN_CITIES(database, engine)                                                            \
    VENDARO_TEST_DATABASE(database, engine);                                                     \
    do {                                                                                         \
        QString problem;                                                                         \
        QVERIFY2(createCittaTable(database.db(), &problem), qPrintable(problem));                \
        QVERIFY2(insertCitta(database.db(), sampleCities(), &problem), qPrintable(problem));     \
    } while (false)

class TestFrmElenco : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::setProgramTitle("Vendaro"); }

    // What the list shows for a starting text, and the row Enter confirms.
    void startingTextListsMatchingCities_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("cities");
        // Every case runs once per engine, so both forms produced by CityConnection::like are
        // exercised.
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " empty lists all")
                << engine << ""
                << QStringList{"ANCONA", "CASTELFRANCO", "CASTELFRANCO", "FORLÌ", "L'AQUILA", "ROMA",
                               "SAN MARINO", "ZÜRICH"};
            // The apostrophe reaches the database as a bound value, so it needs no quoting.
            QTest::newRow(e + " apostrophe") << engine << "l'aq" << QStringList{"L'AQUILA"};
            QTest::newRow(e + " accented lower case") << engine << "forlì" << QStringList{"FORLÌ"};
            QTest::newRow(e + " umlaut") << engine << "zü" << QStringList{"ZÜRICH"};
            // '_' and '%' typed into the search text keep their LIKE meaning.
            QTest::newRow(e + " underscore is any one letter") << engine << "R_M" << QStringList{"ROMA"};
            QTest::newRow(e + " percent is any text") << engine << "%CONA" << QStringList{"ANCONA"};
            // With the escape character switched off, a lone backslash is an ordinary character
            // and matches no city.
            QTest::newRow(e + " backslash is no escape") << engine << "\\" << QStringList{};
            QTest::newRow(e + " none") << engine << "XYZ" << QStringList{};
        }
    }

    void startingTextListsMatchingCities()
    {
        QFETCH(QString, engine);
        QFETCH(QString, start);
        QFETCH(QStringList, cities);
        OPEN_CITIES(database, engine);
        platform::FakePrompter prompter;
        QStringList seen;
        QStringList headers;
        // Runs while the list is open: it records the rows and headers, then Escape in the search
        // box closes the window, so Display returns an empty code.
        platform::testing::NextModal modal([&](QWidget *d) {
            seen = listed(d);
            for (int i = 0; i < 6; ++i)
                headers << list(d)->headerItem()->text(i);
            QTest::keyClick(d->findChild<QLineEdit *>("txtRicerca"), Qt::Key_Escape);
        });
        const QString code = frmElenco::Display(start, database.connection().toString());
        QCOMPARE(code, QString());
        QCOMPARE(seen, cities);
        QCOMPARE(headers, QStringList({"CITTA", "CAP", "PROVINCIA", "REGIONE", "STATO", "ID STATO"}));
        // None of these texts may produce an error box.
        QCOMPARE(prompter.messages.size(), 0);
    }

    void confirmingReturnsTheChosenCode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " enter on first") << engine << "enter" << "C06";
            QTest::newRow(e + " down then enter") << engine << "down-enter" << "C07";
            QTest::newRow(e + " button") << engine << "button" << "C06";
            QTest::newRow(e + " double click second") << engine << "double-click" << "C07";
            QTest::newRow(e + " escape") << engine << "escape" << "";
            QTest::newRow(e + " close button") << engine << "close" << "";
        }
    }

    void confirmingReturnsTheChosenCode()
    {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        QFETCH(QString, expected);
        OPEN_CITIES(database, engine);
        // Two namesakes in key order, whatever order the engine returns them in.
        QSqlQuery(database.db()).exec("DELETE FROM CITTA WHERE CODICE <> 'C06' AND CODICE <> 'C07'");
        platform::FakeWaiter waiter;
        platform::testing::NextModal modal([&](QWidget *d) {
            QTreeWidget *l = list(d);
            QCOMPARE(l->topLevelItemCount(), 2);
            // The rows may come in any order: sort them so that the second is C07.
            l->sortItems(1, Qt::AscendingOrder);
            l->setCurrentItem(l->topLevelItem(0));
            QLineEdit *search = d->findChild<QLineEdit *>("txtRicerca");
            if (how == "enter") {
                QTest::keyClick(search, Qt::Key_Return);
            } else if (how == "down-enter") {
                QTest::keyClick(search, Qt::Key_Down);
                QCOMPARE(l->currentItem()->text(1), QString("41013"));
                // Down on the last row is passed on and changes nothing.
                QTest::keyClick(search, Qt::Key_Down); // already on the last row
                QCOMPARE(l->currentItem()->text(1), QString("41013"));
                QTest::keyClick(search, Qt::Key_Return);
            } else if (how == "button") {
                QTest::mouseClick(d->findChild<QPushButton *>("cmdConferma"), Qt::LeftButton);
            } else if (how == "double-click") {
                const QRect r = l->visualItemRect(l->topLevelItem(1));
                // The single click makes the second row current, and the double-click then
                // confirms it.
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
            } else if (how == "escape") {
                QTest::keyClick(l, Qt::Key_Escape);
            } else {
                QTest::mouseClick(d->findChild<QPushButton *>("cmdChiudi"), Qt::LeftButton);
            }
        });
        QCOMPARE(frmElenco::Display("castelf", database.connection().toString()), expected);
    }

    void enterDoesNothingWithoutAConfirmableRow()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QString problem;
        QVERIFY2(createCittaTable(database.db(), &problem), qPrintable(problem));
        // A row with a code but an empty city name.
        QVERIFY(insertCitta(database.db(), {{"N1", "", "1", "", "", "", ""}}, &problem));
        bool stillOpenAfterEnter = false;
        int rows = -1;
        platform::testing::NextModal modal([&](QWidget *d) {
            QLineEdit *search = d->findChild<QLineEdit *>("txtRicerca");
            // A row without a city name is listed but cannot be chosen.
            search->setText("");
            rows = list(d)->topLevelItemCount();
            // Enter and the confirm button both leave the window open, because the current row's
            // city name is empty.
            QTest::keyClick(search, Qt::Key_Return);
            QTest::mouseClick(d->findChild<QPushButton *>("cmdConferma"), Qt::LeftButton);
            // No match at all: Enter does nothing either.
            search->setText("QQQ");
            QTest::keyClick(search, Qt::Key_Return);
            // After Enter on an empty list, the window must still be open.
            stillOpenAfterEnter = d->isVisible();
            QTest::keyClick(search, Qt::Key_Escape);
        });
        QCOMPARE(frmElenco::Display("Q", database.connection().toString()), QString());
        QCOMPARE(rows, 1);
        QVERIFY(stillOpenAfterEnter);
    }

    void typingReloadsTheList()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QString problem;
        QVERIFY2(createCittaTable(database.db(), &problem), qPrintable(problem));
        QVERIFY(insertCitta(database.db(), sampleCities(), &problem));
        QList<QStringList> steps;
        QString selectedOnFocus;
        platform::testing::NextModal modal([&](QWidget *d) {
            auto *search = d->findChild<QLineEdit *>("txtRicerca");
            steps << listed(d);
            search->setFocus();
            // Gaining the focus selected the whole starting text.
            selectedOnFocus = search->selectedText();
            // The cursor moves to the end without a selection, so Z is appended: "CASZ" lists
            // nothing, and Backspace brings back "CAS".
            search->end(false);
            typeText(search, "Z");
            steps << listed(d);
            QTest::keyClick(search, Qt::Key_Backspace);
            steps << listed(d);
            QTest::keyClick(search, Qt::Key_Escape);
        });
        frmElenco::Display("CAS", database.connection().toString());
        QCOMPARE(selectedOnFocus, QString("CAS"));
        QCOMPARE(steps, QList<QStringList>(
                            {{"CASTELFRANCO", "CASTELFRANCO"}, {}, {"CASTELFRANCO", "CASTELFRANCO"}}));
    }

    void aRowWithoutCodeStopsTheListWithAWarning()
    {
        // SQLite lets a key column hold a Null when it is no primary key: a table of another make.
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QSqlQuery q(database.db());
        // A plain table without a primary key, so CODICE can hold a Null.
        QVERIFY(q.exec("CREATE TABLE CITTA (CODICE TEXT, CITTA TEXT, CAP TEXT, PROVINCIA TEXT, REGIONE TEXT,"
                       " STATO TEXT, IDSTATO TEXT)"));
        QString problem;
        QVERIFY(insertCitta(database.db(),
                            {{"A1", "BARI", "70100", "BA", "PUGLIA", "ITALIA", "IT"},
                             {"<null>", "BARLETTA", "76121", "BT", "PUGLIA", "ITALIA", "IT"},
                             {"A3", "BARGA", "55051", "LU", "TOSCANA", "ITALIA", "IT"}},
                            &problem));
        platform::FakePrompter prompter;
        QStringList seen;
        platform::testing::NextModal modal([&](QWidget *d) {
            seen = listed(d);
            QTest::keyClick(list(d), Qt::Key_Escape);
        });
        frmElenco::Display("BAR", database.connection().toString());
        // Only BARI: the list stops at BARLETTA's Null code, and BARGA, read after it, is never
        // added.
        QCOMPARE(seen, QStringList({"BARI"}));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QString("Combo Control Caldeno"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        // Number 94 comes from the native code set in CaricaElenco, and the source from the
        // driver's name.
        QCOMPARE(prompter.last().text,
                 QString("Errore Nr: 94\r\nDescrizione: Uso non valido di Null\r\nOrigine: QSQLCIPHER"));
    }

    // A row another workstation holds is no fault: its reason alone, in Italian, for information.
    void aLockRefusalIsToldInItalian()
    {
        platform::FakePrompter prompter;
        // Only the native code and the driver text are set. The box expected below holds the
        // reason alone, with no number, description or source.
        mkCitta::reportError(QSqlError(QString(), "could not obtain lock on row in relation \"citta\"",
                                       QSqlError::StatementError, "55P03"),
                             "QPSQL");
        QCOMPARE(prompter.texts(), QStringList{"Il record è già in modifica su un'altra postazione"});
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
        QCOMPARE(prompter.last().title, QString("Combo Control Caldeno"));
    }

    void aBadConnectionShowsTheWarningAndStaysOpen()
    {
        platform::FakePrompter prompter;
        bool open = false;
        platform::testing::NextModal modal([&](QWidget *d) {
            open = d->isVisible();
            QTest::keyClick(list(d), Qt::Key_Escape);
        });
        // The process id in the name keeps parallel runs apart; the file must not exist.
        const QString missing =
            QDir::tempPath() + "/non-esiste-" + QString::number(QCoreApplication::applicationPid()) + ".mdb";
        QCOMPARE(frmElenco::Display("R", "Driver=QSQLCIPHER;File=" + missing + ";Password=x"), QString());
        // The window opens even though the connection failed; its list is simply empty.
        QVERIFY(open);
        // The existence check in open means the failed attempt leaves no file behind.
        QVERIFY(!QFile::exists(missing));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QString("Combo Control Caldeno"));
        QVERIFY2(prompter.last().text.startsWith("Errore Nr: "), qPrintable(prompter.last().text));
        QVERIFY2(prompter.last().text.contains("\r\nDescrizione: Impossibile aprire il database"),
                 qPrintable(prompter.last().text));
    }

    void theWindowHasTheDesignSize()
    {
        frmElenco d;
        // 8220 twips is DesignWidth, and 685 is 8220 / 12 rounded, the unit of the column widths.
        QCOMPARE(d.width(), controlkit::twipsToPixels(8220, controlkit::dpiOf(&d)));
        QCOMPARE(list(&d)->columnWidth(0), controlkit::twipsToPixels(4 * 685, controlkit::dpiOf(&d)));
        QCOMPARE(list(&d)->columnWidth(5), controlkit::twipsToPixels(685, controlkit::dpiOf(&d)));
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.findChild<QGroupBox *>("FraRicerca")->title(),
                 QString("Ricerca su database per il campo Città "));
    }
};

QTEST_MAIN(TestFrmElenco)
#include "tst_frmelenco.moc"
