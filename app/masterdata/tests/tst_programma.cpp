#include "app/masterdata/testsupport/programma.h"

// The shared fixture of the master-data windows: a new database with every table and its
// seed rows, opened as the program opens it.
class tst_Programma : public QObject
{
    Q_OBJECT

private slots:
    void newDatabaseHoldsTheSeedRows()
    {
        masterfixture::Programma programma;
        QCOMPARE(programma.colonna(QStringLiteral("SELECT TipoSoggetto FROM SOGGETTI_TIPO ORDER BY 1")),
                 (QStringList{"CLIENTE", "CONTATTO", "FORNITORE"}));
        QVERIFY(core::vars().objADOjet->GestioneCommit(ADOjet_Conn::BeginTransaction));
        QVERIFY(programma.esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE) VALUES (?)"), {"22"}));
        QVERIFY(core::vars().objADOjet->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QVERIFY(programma.colonna(QStringLiteral("SELECT CODICE FROM CODICI_IVA")).isEmpty());
    }
};

QTEST_MAIN(tst_Programma)
#include "tst_programma.moc"
