/*
 * Tests the two modal pick lists, the category list and the list of one category's payment types,
 * against the example tables on each database engine. Display blocks while its form is open. So
 * each test first sets up a NextModal whose callback receives the next modal form, records its
 * rows, caption or visibility, and closes it by key, double-click or button. Display's returned
 * code is compared afterwards. A FakePrompter collects the messages shown, and init gives every
 * test a new FakeWaiter that cleanup destroys.
 */
#include "support/modal.h"
#include "support/tabelle.h"
#include "platform/ui/testsupport/nextmodal.h"

#include "controls/payterms/connessione.h"
#include "controls/payterms/frmelenco.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSqlError>
#include <QTest>

using mkMarnokPagamenti::frmElencoCategorie;
using mkMarnokPagamenti::frmElencoCodici;

namespace {

// Keys go to the search box, so the tests rely on the form handling Down, Return and Escape from
// there rather than from the list itself.
void press(QWidget *form, Qt::Key key)
{
    QTest::keyClick(searchOf(form), key);
}

} // namespace

class TestElenco : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_waiter = std::make_unique<platform::FakeWaiter>(); }
    void cleanup() { m_waiter.reset(); }

    // addEngineRows gives one data row per database engine, fetched below as engine.
    void codesListShowsTheTypesOfOneCategory_data() { db::testing::addEngineRows(); }
    void codesListShowsTheTypesOfOneCategory()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        platform::FakePrompter prompter;
        QStringList rows, firstRow;
        QString caption;
        platform::testing::NextModal modal(
                [&](QWidget *form) {
                    rows = rowsOf(form);
                    QTreeWidgetItem *item = listOf(form)->topLevelItem(0);
                    // These are the first four columns of the first row: code, description, number
                    // of instalments and due day, which for RB30 read Ri.Ba. 30 gg, 1 and Fine
                    // Mese.
                    for (int c = 0; c < 4; ++c)
                        firstRow << item->text(c);
                    caption = form->findChild<QGroupBox *>("FraRicerca")->title();
                    // Down stops at the last row.
                    press(form, Qt::Key_Down);
                    // The first Down reaches RB30FM, the second and last row, and this second Down
                    // leaves it there, so Return picks RB30FM.
                    press(form, Qt::Key_Down);
                    press(form, Qt::Key_Return);
                });
        // An empty search text with the category RIBA30 lists only RB30 and RB30FM; RB3060 belongs
        // to RIBA3060 and stays out.
        const QString chosen = frmElencoCodici::Display("", "RIBA30", database.connection().toString());
        QVERIFY(modal.ran());
        QCOMPARE(rows, QStringList({"RB30", "RB30FM"}));
        QCOMPARE(firstRow, QStringList({"RB30", "Ri.Ba. 30 gg", "1", "Fine Mese"}));
        QCOMPARE(caption, QString("Ricerca Pagamenti per Categoria: RIBA30"));
        QCOMPARE(chosen, QString("RB30FM"));
        QVERIFY(prompter.messages.isEmpty());
    }

    void cancelReturnsAnEmptyText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("withButton");
        // Each engine runs twice: once closed with Escape and once with the Chiudi button.
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + " Esc")) << engine << false;
            QTest::newRow(qPrintable(engine + " Chiudi")) << engine << true;
        }
    }
    void cancelReturnsAnEmptyText()
    {
        QFETCH(QString, engine);
        QFETCH(bool, withButton);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        platform::testing::NextModal modal(
                [&](QWidget *form) {
                    if (withButton)
                        form->findChild<QPushButton *>("cmdChiudi")->click();
                    else
                        press(form, Qt::Key_Escape);
                });
        // Both ways of closing end the same way: Display returns an empty QString instead of a
        // code.
        QCOMPARE(frmElencoCategorie::Display("R", database.connection().toString()), QString());
        QVERIFY(modal.ran());
    }

    void categoriesListReturnsTheCodeNotTheName_data() { db::testing::addEngineRows(); }
    void categoriesListReturnsTheCodeNotTheName()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        QStringList rows;
        QStringList firstRow;
        platform::testing::NextModal modal([&](QWidget *form) {
            rows = rowsOf(form);
            QTreeWidgetItem *item = listOf(form)->topLevelItem(0);
            // A category row carries the name, its description and the Ri.Ba. flag, which is SI
            // for RIBA30.
            firstRow << item->text(0) << item->text(1) << item->text(2);
            press(form, Qt::Key_Return);
        });
        // Lower case finds the upper-case names, as the database compares.
        QCOMPARE(frmElencoCategorie::Display("rib", database.connection().toString()), QString("C1"));
        // rib matches RIBA30 and RIBA3060 but not RIMESSA, and Return on the first row returns its
        // code C1.
        QCOMPARE(rows, QStringList({"RIBA30", "RIBA3060"}));
        QCOMPARE(firstRow, QStringList({"RIBA30", "Ricevuta bancaria 30 gg", "SI"}));
    }

    void searchTextNarrowsTheList_data() { db::testing::addEngineRows(); }
    void searchTextNarrowsTheList()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        QStringList before, after;
        platform::testing::NextModal modal([&](QWidget *form) {
            before = rowsOf(form);
            // With an empty start all four categories are listed by name; typing bo leaves
            // BONIFICO alone.
            QTest::keyClicks(searchOf(form), "bo");
            after = rowsOf(form);
            QTreeWidget *lst = listOf(form);
            // The double-click signal is emitted directly, and its row's code, C4, is what Display
            // returns.
            emit lst->itemDoubleClicked(lst->topLevelItem(0), 0);
        });
        QCOMPARE(frmElencoCategorie::Display("", database.connection().toString()), QString("C4"));
        QCOMPARE(before, QStringList({"BONIFICO", "RIBA30", "RIBA3060", "RIMESSA"}));
        QCOMPARE(after, QStringList({"BONIFICO"}));
    }

    void enterWithoutRowsDoesNothing_data() { db::testing::addEngineRows(); }
    void enterWithoutRowsDoesNothing()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        bool stillOpen = false;
        platform::testing::NextModal modal([&](QWidget *form) {
            // ZZ matches no payment type of RIBA30, so Return has no row to choose and the form
            // stays visible. Escape then closes it and Display returns an empty text.
            press(form, Qt::Key_Return);
            stillOpen = form->isVisible();
            press(form, Qt::Key_Escape);
        });
        QCOMPARE(frmElencoCodici::Display("ZZ", "RIBA30", database.connection().toString()), QString());
        QVERIFY(stillOpen);
    }

    // A row without its key stops the list there; the rows before it stay.
    void nullCodeStopsTheFill_data() { db::testing::addEngineRows(); }
    void nullCodeStopsTheFill()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::creaTabelle(database.db()));
        QVERIFY(payterms_test::inserisciCategoria(database.db(), "CA", "AAA", "Prima"));
        // The middle category has a null CODICE. AAB sorts between AAA and AAC, so the list is cut
        // after AAA and AAC never appears.
        QVERIFY(payterms_test::inserisciCategoria(database.db(), QVariant(), "AAB", "Senza codice"));
        QVERIFY(payterms_test::inserisciCategoria(database.db(), "CC", "AAC", "Terza"));
        platform::FakePrompter prompter;
        QStringList rows;
        platform::testing::NextModal modal([&](QWidget *form) {
            rows = rowsOf(form);
            press(form, Qt::Key_Escape);
        });
        frmElencoCategorie::Display("AA", database.connection().toString());
        QCOMPARE(rows, QStringList({"AAA"}));
        // The null is reported exactly once, with the exclamation icon, as error 94 with its
        // Italian description and origin.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].title, QString("OCX Marnok pagamenti"));
        QCOMPARE(prompter.messages[0].icon, platform::MsgIcon::Exclamation);
        QCOMPARE(prompter.messages[0].text, QString("Errore Nr: 94\nDescrizione: Utilizzo non valido di "
                                                    "Null\nOrigine: prgMarnokPagamenti"));
    }

    // A row another workstation holds is no fault: its reason alone, in Italian, for information.
    void aLockRefusalIsToldInItalian()
    {
        platform::FakePrompter prompter;
        // The error is built directly, with no database: a statement error carrying the native
        // code 55P03 and the QPSQL driver name, passed to mostraErrore with a title.
        mkMarnokPagamenti::mostraErrore(
                mkMarnokPagamenti::Errore::daSql(QSqlError("could not obtain lock on row",
                                                           "could not obtain lock on row in relation \"cat\"",
                                                           QSqlError::StatementError, "55P03"),
                                                 "QPSQL"),
                "OCX Marnok pagamenti");
        // Only the Italian sentence is shown, with the Information icon; neither of the English
        // driver texts appears.
        QCOMPARE(prompter.texts(), QStringList{"Il record è già in modifica su un'altra postazione"});
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
    }

    // The search text is a value: an apostrophe is one more character to match.
    void apostropheIsPlainText_data() { db::testing::addEngineRows(); }
    void apostropheIsPlainText()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        // The apostrophe is part of the category name and also of the search text used below.
        QVERIFY(payterms_test::inserisciCategoria(database.db(), "C5", "L'ACCONTO", "Acconto e saldo"));
        platform::FakePrompter prompter;
        QStringList rows;
        platform::testing::NextModal modal([&](QWidget *form) {
            rows = rowsOf(form);
            press(form, Qt::Key_Return);
        });
        // l' matches L'ACCONTO alone. The search finds it as plain text, and no error message
        // appears.
        QCOMPARE(frmElencoCategorie::Display("l'", database.connection().toString()), QString("C5"));
        QCOMPARE(rows, QStringList({"L'ACCONTO"}));
        QVERIFY(prompter.messages.isEmpty());
    }

    void unreachableDatabaseIsReportedAndTheListStaysUsable()
    {
        platform::FakePrompter prompter;
        QStringList rows;
        platform::testing::NextModal modal(
                [&](QWidget *form) {
                    rows = rowsOf(form);
                    press(form, Qt::Key_Return);
                    press(form, Qt::Key_Escape);
                });
        // A PostgreSQL connection to port 1 on the local host, with a password that the message
        // must never repeat.
        const QString conn = "Driver=QPSQL;Host=127.0.0.1;Port=1;Database=ditta;User=u;Password=segreto";
        // The list still opens, empty. Return does nothing with no rows and Escape closes it, so
        // Display returns an empty text.
        QCOMPARE(frmElencoCodici::Display("R", "RIBA30", conn), QString());
        QVERIFY(modal.ran());
        QVERIFY(rows.isEmpty());
        // The connection failure is reported once, as a text that starts with Errore Nr.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].title, QString("Controllo Marnok Pagamenti"));
        QVERIFY(prompter.messages[0].text.startsWith("Errore Nr: "));
        QVERIFY(!prompter.messages[0].text.contains("segreto"));
    }

private:
    std::unique_ptr<platform::FakeWaiter> m_waiter;
};

QTEST_MAIN(TestElenco)
#include "tst_elenco.moc"
