/*
 * Runs the booking pick dialog against each test database engine, with a CONTRATTI table seeded
 * from Bookings. PickDriver plays the user, recording what the dialog showed and taking one
 * action. The tests check the ID returned, the rows shown and their order, blanks for missing
 * values, that only numeric ids from the band text reach the query, the error path for an unusable
 * connection, and where the buttons sit after a resize.
 */
#include "support/contratti.h"
#include "support/pickdriver.h"

#include "controls/calendar/frmselric.h"
#include "platform/controlkit/twips.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/qvlistbox.h"

#include <QPushButton>
#include <QTest>

using mkCalendario::frmSelRic;

namespace {

// 12 and 15 share a date and band, 16 has no date and no time (stored as NULL), and 17 falls on
// another day.
const QList<contratti::Booking> Bookings = {
    {12, QDate(2024, 3, 15), "MATTINA", "Matrimonio Rossi", "Rossi S.r.l.", "11:00", "Sala Grande"},
    {15, QDate(2024, 3, 15), "MATTINA", "Battesimo Bianchi", "Bianchi Mario", "10:30", "Sala Verde"},
    {16, QDate(), "MATTINA", "Senza data", "Gialli & Figli", "", "Terrazza"},
    {17, QDate(2024, 3, 16), "CENA", "Altra", "Neri", "20:00", "Sala Blu"},
};

// The time as each engine gives it back: a time column on PostgreSQL, text on SQLite.
QString timeText(const QString &engine, const QString &hhmm)
{
    // A PostgreSQL TIME comes back with seconds, so "11:00" becomes "11:00:00"; SQLite text is
    // unchanged.
    return engine == db::testing::Postgres ? hhmm + ":00" : hhmm;
}

} // namespace

class TestFrmSelRic : public QObject
{
    Q_OBJECT

private slots:
    void theUsersChoiceIsReturned_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint32>("result");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // Each action string is a verb, then a key where one is needed; rows are named by
            // engine, e.g. "<engine> confirm".
            QTest::newRow(e + " confirm") << engine << "confirm 15" << 15;
            QTest::newRow(e + " double click") << engine << "double 12" << 12;
            QTest::newRow(e + " cancel") << engine << "cancel" << 0;
            QTest::newRow(e + " close box") << engine << "close" << 0;
        }
    }

    void theUsersChoiceIsReturned()
    {
        QFETCH(QString, engine);
        QFETCH(QString, action);
        QFETCH(qint32, result);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        PickDriver driver;
        // Takes the second word: "confirm 15" gives "15", and "cancel" gives an empty key.
        const QString key = action.section(' ', 1);
        if (action.startsWith("confirm"))
            driver.action = PickDriver::confirm(key);
        else if (action.startsWith("double"))
            driver.action = PickDriver::doubleClick(key);
        else if (action == "cancel")
            driver.action = PickDriver::cancel();
        else
            driver.action = PickDriver::closeWindow();
        // Only the bookings named in the text are listed, in the order 12 then 15; the chosen ID
        // is returned, or 0 when nothing is chosen.
        QCOMPARE(frmSelRic::Display("12|15|", database.db()), result);
        QCOMPARE(driver.shows, 1);
        // Not staying open means the action alone closed the dialog, so the cancel fallback never
        // ran.
        QVERIFY(!driver.stayedOpen);
        QCOMPARE(driver.title, QString("Selezione ricevimento"));
        QCOMPARE(driver.columns, QStringList({"Ricevimento", "Cliente", "Data", "Sala"}));
        QCOMPARE(driver.rows,
                 QStringList({"ID12 | Matrimonio Rossi | Rossi S.r.l. | 15/03/2024 "
                                      + timeText(engine, "11:00") + " | Sala Grande",
                              "ID15 | Battesimo Bianchi | Bianchi Mario | 15/03/2024 "
                                      + timeText(engine, "10:30") + " | Sala Verde"}));
    }

    void eachDisplayStartsAfresh_data() { db::testing::addEngineRows(); }

    void eachDisplayStartsAfresh()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        PickDriver driver(PickDriver::confirm("12"));
        // The same driver is reused; a second Display must show the dialog again and follow the
        // new action.
        QCOMPARE(frmSelRic::Display("12|15|", database.db()), 12);
        driver.action = PickDriver::closeWindow();
        QCOMPARE(frmSelRic::Display("12|15|", database.db()), 0);
        QCOMPARE(driver.shows, 2);
    }

    void aBookingWithoutDateOrTimeShowsABlank_data() { db::testing::addEngineRows(); }

    void aBookingWithoutDateOrTimeShowsABlank()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        PickDriver driver(PickDriver::confirm("16"));
        QCOMPARE(frmSelRic::Display("16|17|", database.db()), 16);
        // A missing date and an empty time joined by a space leave a one-space cell between the
        // separators.
        QCOMPARE(driver.rows, QStringList({"ID16 | Senza data | Gialli & Figli |   | Terrazza",
                                           "ID17 | Altra | Neri | 16/03/2024 " + timeText(engine, "20:00")
                                                   + " | Sala Blu"}));
    }

    void bookingsThatAreGoneLeaveNothingToConfirm_data() { db::testing::addEngineRows(); }

    void bookingsThatAreGoneLeaveNothingToConfirm()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        // "Conferma" and a double click on an empty list keep the dialog open.
        PickDriver driver([](frmSelRic *dialog) {
            auto *list = dialog->findChild<widgets::QV_ListBox *>("lstvwRicevimenti");
            // A double click at (10, 10) on the empty list hits no row.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
            dialog->findChild<QPushButton *>("cmdConferma")->click();
        });
        // Neither 98 nor 99 exists, so the list is empty, nothing can be confirmed and the driver
        // has to cancel.
        QCOMPARE(frmSelRic::Display("98|99|", database.db()), 0);
        QCOMPARE(driver.shows, 1);
        QCOMPARE(driver.rows, QStringList());
        QVERIFY(driver.stayedOpen);
    }

    void theBandTextNeverBecomesSql_data() { db::testing::addEngineRows(); }

    void theBandTextNeverBecomesSql()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        PickDriver driver(PickDriver::cancel());
        // Split on "|", the pieces "0) OR (1=1" and "17) OR ID IN (15" are not numbers and are
        // dropped, so only booking 12 is listed.
        QCOMPARE(frmSelRic::Display("12|0) OR (1=1|17) OR ID IN (15|", database.db()), 0);
        QCOMPARE(driver.rows.size(), 1);
        QVERIFY(driver.rows.first().startsWith("ID12 | "));
    }

    void aClosedConnectionIsReportedWithoutTheDialog_data() { db::testing::addEngineRows(); }

    void aClosedConnectionIsReportedWithoutTheDialog()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        // Catches the message boxes, so the error text can be checked without a window.
        platform::FakePrompter prompter;
        PickDriver driver(PickDriver::confirm("12"));
        QSqlDatabase closed = database.db();
        closed.close();
        QCOMPARE(frmSelRic::Display("12|15|", closed), 0);
        // A closed connection and a default-constructed one each give one message, and the dialog
        // never shows.
        QCOMPARE(frmSelRic::Display("12|15|", QSqlDatabase()), 0);
        QCOMPARE(driver.shows, 0);
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.last().title, QString("Selezione ricevimento"));
        QCOMPARE(prompter.last().text,
                 QString("Impossibile leggere le prenotazioni.\nDescrizione: Connessione non aperta"));
    }

    void resizingKeepsTheButtonsUnderTheList()
    {
        frmSelRic dialog;
        dialog.show();
        const int dpi = controlkit::dpiOf(&dialog);
        // Sizes are set in twips through the screen's dpi, and the checks below convert back the
        // same way.
        dialog.resize(controlkit::twipsToPixels(9000, dpi), controlkit::twipsToPixels(4000, dpi));
        QCoreApplication::processEvents();
        auto twips = [dpi](int px) { return controlkit::pixelsToTwips(px, dpi); };
        auto *list = dialog.findChild<widgets::QV_ListBox *>("lstvwRicevimenti");
        auto *annulla = dialog.findChild<QPushButton *>("cmdAnnulla");
        auto *conferma = dialog.findChild<QPushButton *>("cmdConferma");
        QCOMPARE(list->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(list->width(), dialog.width());
        const int w = twips(dialog.width());
        const int h = twips(dialog.height());
        // The list fills the width from the top and leaves 495 twips below it; the buttons sit 60
        // twips under it, Annulla 3000 and Conferma 1620 twips from the right edge.
        QCOMPARE(list->height(), controlkit::twipsToPixels(h - 495, dpi));
        QCOMPARE(annulla->x(), controlkit::twipsToPixels(w - 3000, dpi));
        QCOMPARE(conferma->x(), controlkit::twipsToPixels(w - 1620, dpi));
        QCOMPARE(conferma->y(), controlkit::twipsToPixels(h - 495 + 60, dpi));
        // The round trip through whole pixels may lose a few twips, hence the tolerance of 15.
        QVERIFY(qAbs(w - 9000) < 15 && qAbs(h - 4000) < 15);
        QCOMPARE(annulla->y(), conferma->y());
        QCOMPARE(conferma->text(), QString("Conferma"));
        QCOMPARE(annulla->text(), QString("Annulla"));
        dialog.close();
    }
};

// A full application object is needed here, because the dialog and its widgets are real.
QTEST_MAIN(TestFrmSelRic)
#include "tst_frmselric.moc"
