/*
 * Checks the payment combo on each engine the test database offers. It lists TipiPagamenti rows as
 * code, dash, description, with BB30 ahead of RB60. A code set before any connection is kept as
 * placeholder text and selected once rows arrive. PagamentoScelto fires only on a choice made
 * through scegli, never on setCodicePagamento. Further cases cover a connection without the table
 * and the LostFocus signal.
 */
#include "platform/db/testsupport/testdatabase.h"
#include "platform/widgets/qvcbopagamenti.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using widgets::qvCboPagamenti;

class tst_qvCboPagamenti : public QObject
{
    Q_OBJECT

private slots:
    void listsCodesAndReportsChoice_data() { db::testing::addEngineRows(); }
    void listsCodesAndReportsChoice()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlQuery q(database.db());
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE TipiPagamenti (Codice VARCHAR(50) PRIMARY KEY, "
                                      "Descrizione VARCHAR(100))")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO TipiPagamenti VALUES ('RB60', 'Ri.Ba. 60 gg')")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO TipiPagamenti VALUES ('BB30', 'Bonifico 30 gg')")));

        qvCboPagamenti combo;
        QSignalSpy chosen(&combo, &qvCboPagamenti::PagamentoScelto);
        // With no connection there is nothing to select, so the lower-case code stays as
        // placeholder text. It is matched against RB60 later.
        combo.setCodicePagamento(QStringLiteral("rb60"));
        QCOMPARE(combo.currentIndex(), -1); // no connection: nothing listed, the code kept
        QCOMPARE(combo.placeholderText(), QStringLiteral("rb60"));

        QVERIFY(combo.setConnessione(database.db()));
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QStringLiteral("BB30 - Bonifico 30 gg"));
        // Index 1 is RB60, because BB30 comes first in the list.
        QCOMPARE(combo.currentIndex(), 1); // the code found again, letter case ignored
        QCOMPARE(combo.Descrizione(), QStringLiteral("Ri.Ba. 60 gg"));
        QCOMPARE(chosen.count(), 0); // writing the code is no choice

        QVERIFY(combo.scegli(QStringLiteral("BB30")));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("BB30"));
        QCOMPARE(chosen.at(0).at(1).toString(), QStringLiteral("Bonifico 30 gg"));
        QCOMPARE(combo.CodicePagamento(), QStringLiteral("BB30"));
        // A code that is not listed makes scegli return false, and the spy count stays at one.
        QVERIFY(!combo.scegli(QStringLiteral("XX")));

        // An empty code clears the choice instead of searching for it.
        combo.setCodicePagamento(QString());
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.CodicePagamento(), QString());

        // A default QSqlDatabase, which is not open, is still accepted and leaves the combo with
        // no rows.
        QVERIFY(combo.setConnessione(QSqlDatabase()));
        QCOMPARE(combo.count(), 0);
    }

    void missingTableIsReported()
    {
        // The fresh database has no TipiPagamenti table, so the fill fails with a message and
        // lists nothing.
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        qvCboPagamenti combo;
        QVERIFY(!combo.setConnessione(database.db()));
        QVERIFY(!combo.lastError().isEmpty());
        QCOMPARE(combo.count(), 0);
    }

    void focusLossIsReported()
    {
        QWidget window;
        auto *combo = new qvCboPagamenti(&window);
        auto *other = new QLineEdit(&window);
        combo->move(0, 0);
        other->move(0, 40);
        window.show();
        // Focus events reach widgets only in an active window, so the test waits for activation
        // before moving focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy lost(combo, &qvCboPagamenti::LostFocus);
        combo->setFocus();
        other->setFocus();
        QCOMPARE(lost.count(), 1);
    }
};

QTEST_MAIN(tst_qvCboPagamenti)
#include "tst_qvcbopagamenti.moc"
