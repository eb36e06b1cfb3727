#include "app/masterdata/testsupport/programma.h"
#include "app/reports/anteprima.h"
#include "app/reports/connessionereport.h"
#include "app/reports/registrastampe.h"

#include <QTemporaryDir>

// What a clean exit leaves on disk after a day's work in which something was printed.
class tst_Chiusura : public QObject
{
    Q_OBJECT

private slots:
    // The close of the main window closes the reports' connection as well as the working one,
    // so that the database file alone holds the day's rows: a copy of "db.mdb" without anything
    // beside it opens elsewhere with them, and no -wal or -shm is left.
    void ilFileDaSoloTieneLaGiornata()
    {
        masterfixture::Programma programma;
        platform::FakePrompter prompter;
        reports::RegistraStampe();
        QVERIFY(programma.esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE) "
                                                "VALUES ('A1', 'Vite a brugola')")));
        QVERIFY(programma.esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, "
                                                "DOCUMENTO_DATA) VALUES ('F1', 1, 20240615)")));
        serviziPrincipali().StampaArticoli(SqlFragment(), 0);
        QVERIFY(reports::Anteprima(QStringLiteral("rptArticoli")));
        QVERIFY(reports::ConnessioneAperta());

        QVERIFY(programma.main->close());
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(!reports::ConnessioneAperta());
        const QString cartella = core::ProgramFolder();
        QVERIFY(!QFile::exists(cartella + QStringLiteral("db.mdb-wal")));
        QVERIFY(!QFile::exists(cartella + QStringLiteral("db.mdb-shm")));

        QTemporaryDir altrove;
        const QString copia = altrove.filePath(QStringLiteral("db.mdb"));
        QVERIFY(QFile::copy(cartella + QStringLiteral("db.mdb"), copia));
        {
            db::ConnectionText conn;
            conn.driver = QStringLiteral("QSQLCIPHER");
            conn.file = copia;
            conn.password = QStringLiteral("WODX");
            const QSqlError errore = db::openDatabase(conn, QStringLiteral("copia"));
            QVERIFY2(!errore.isValid(), qPrintable(errore.text()));
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("copia"), false));
            QVERIFY(q.exec(QStringLiteral("SELECT (SELECT DESCRIZIONE FROM ARTICOLI_ANAGRAFICA "
                                          "WHERE CODICE = 'A1'), (SELECT DOCUMENTO_NR "
                                          "FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'F1')")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Vite a brugola"));
            QCOMPARE(q.value(1).toInt(), 1);
        }
        db::closeDatabase(QStringLiteral("copia"));
    }
};

QTEST_MAIN(tst_Chiusura)
#include "tst_chiusura.moc"
