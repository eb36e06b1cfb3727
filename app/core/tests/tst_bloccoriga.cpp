#include "app/core/bloccoriga.h"

#include "platform/db/connection.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

// The row claim of the windows that edit without a transaction: two workstations are two
// connections to one database.
class tst_BloccoRiga : public QObject
{
    Q_OBJECT

private slots:
    // The same row, named with other letter case, is refused; another key or another table
    // is free.
    void secondClaimOnTheSameRow_data()
    {
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<bool>("rifiutato");
        QTest::newRow("same row") << "ARTICOLI_ANAGRAFICA" << "Città-1" << true;
        QTest::newRow("same row, other case") << "articoli_anagrafica" << "CITTÀ-1" << true;
        QTest::newRow("other key") << "ARTICOLI_ANAGRAFICA" << "Città-2" << false;
        QTest::newRow("other table") << "CODICI_IVA" << "Città-1" << false;
    }
    void secondClaimOnTheSameRow()
    {
        QFETCH(QString, tabella);
        QFETCH(QString, chiave);
        QFETCH(bool, rifiutato);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));

        BloccoRiga mio;
        QVERIFY(mio.acquisisci(database.db(), QStringLiteral("ARTICOLI_ANAGRAFICA"), QStringLiteral("Città-1")));
        QVERIFY(mio.attivo());
        BloccoRiga suo;
        QCOMPARE(suo.acquisisci(altra.db(), tabella, chiave), !rifiutato);
        QCOMPARE(suo.attivo(), !rifiutato);
        if (rifiutato) {
            QCOMPARE(suo.errore().codice, QStringLiteral("55P03"));
            QCOMPARE(suo.errore().descrizione,
                     QStringLiteral("Il record è già in modifica su un'altra postazione"));
        } else {
            QCOMPARE(suo.errore().descrizione, QString());
        }
    }

    // The claim lasts until it is released or destroyed, whatever the claiming session's
    // transactions do meanwhile.
    void claimEndsOnReleaseOrDestructionOnly_data()
    {
        QTest::addColumn<QString>("fine");
        QTest::newRow("release") << "rilascia";
        QTest::newRow("destruction") << "distrugge";
        QTest::newRow("new claim elsewhere") << "altro";
    }
    void claimEndsOnReleaseOrDestructionOnly()
    {
        QFETCH(QString, fine);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        const QString t = QStringLiteral("CAT_PAGA");
        const QString k = QStringLiteral("RB");

        auto mio = std::make_unique<BloccoRiga>();
        QSqlDatabase d = database.db();
        QVERIFY(d.transaction());
        QVERIFY(mio->acquisisci(d, t, k));
        QVERIFY(d.rollback());
        BloccoRiga suo;
        QVERIFY(!suo.acquisisci(altra.db(), t, k));

        if (fine == QLatin1String("rilascia"))
            mio->rilascia();
        else if (fine == QLatin1String("distrugge"))
            mio.reset();
        else
            QVERIFY(mio->acquisisci(d, t, QStringLiteral("RC")));
        QVERIFY(suo.acquisisci(altra.db(), t, k));
        // Held once only: the next release frees it for the first workstation again.
        suo.rilascia();
        BloccoRiga ancora;
        QVERIFY(ancora.acquisisci(d, t, k));
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype='advisory' "
                                      "AND pid=pg_backend_pid()")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), fine == QLatin1String("altro") ? 2 : 1);
    }

    // A key that names no row (a list with nothing selected gives a null one) claims nothing
    // on either engine, and is never told as a row another workstation holds.
    void emptyKeyClaimsNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("chiave");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + ", null key")) << engine << QString();
            QTest::newRow(qPrintable(engine + ", empty key")) << engine << QStringLiteral("");
        }
    }
    void emptyKeyClaimsNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, chiave);
        VENDARO_TEST_DATABASE(database, engine);
        BloccoRiga mio;
        QVERIFY(mio.acquisisci(database.db(), QStringLiteral("CODICI_IVA"), QStringLiteral("22")));
        QVERIFY(!mio.acquisisci(database.db(), QStringLiteral("ARTICOLI_ANAGRAFICA"), chiave));
        QVERIFY(!mio.attivo());
        QVERIFY(!mio.errore().isRecordInModifica());
        QCOMPARE(mio.errore().numero, 3021L);
        QCOMPARE(mio.errore().descrizione,
                 QStringLiteral("Il valore di BOF o EOF è True oppure il record corrente è stato eliminato. "
                                "Per l'operazione richiesta è necessario un record corrente."));
        if (engine == db::testing::Postgres) {
            // Nothing held: the claim before it was given back, and none was taken.
            QSqlQuery q(database.db());
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype='advisory' "
                                          "AND pid=pg_backend_pid()")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
    }

    // The embedded file serves one instance: every claim succeeds and nothing is asked of it.
    void embeddedEngineAlwaysGrants()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        BloccoRiga primo;
        BloccoRiga secondo;
        QVERIFY(primo.acquisisci(database.db(), QStringLiteral("CODICI_IVA"), QStringLiteral("22")));
        QVERIFY(secondo.acquisisci(database.db(), QStringLiteral("CODICI_IVA"), QStringLiteral("22")));
        QVERIFY(primo.attivo() && secondo.attivo());
        secondo.rilascia();
        QVERIFY(!secondo.attivo());
    }
};

QTEST_MAIN(tst_BloccoRiga)
#include "tst_bloccoriga.moc"
