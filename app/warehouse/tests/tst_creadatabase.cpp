#include "app/core/crypt.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The program that makes a new empty database, run as ./run.sh runs it.
class tst_CreaDatabase : public QObject
{
    Q_OBJECT

private slots:
    void makesTheDatabaseAndItsFolder();
    void neverOverwrites();
    void passwordFromTheSettings();
    void failureLeavesNoFile();
    void usage();

private:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Result creaDatabase(const QStringList &arguments);
    static QByteArray hashOf(const QString &file);
    // The tables an encrypted file holds, upper-cased and sorted; empty when it does not open.
    static QStringList tablesOf(const QString &file, const QString &password, QString *problem = nullptr);
};

tst_CreaDatabase::Result tst_CreaDatabase::creaDatabase(const QStringList &arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/CreaDatabase"),
                  arguments);
    Result result;
    if (!process.waitForFinished(60000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    result.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

QByteArray tst_CreaDatabase::hashOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList tst_CreaDatabase::tablesOf(const QString &file, const QString &password, QString *problem)
{
    db::ConnectionText connection;
    connection.driver = QStringLiteral("QSQLCIPHER");
    connection.file = file;
    connection.password = password;
    connection.options = QStringLiteral("OPEN_READONLY");
    const QString name = QStringLiteral("verifica");
    const QSqlError error = db::openDatabase(connection, name);
    if (error.isValid()) {
        if (problem)
            *problem = error.text();
        return {};
    }
    QStringList tables;
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (q.next())
            tables.append(q.value(0).toString().toUpper());
    }
    db::closeDatabase(name);
    tables.sort();
    return tables;
}

void tst_CreaDatabase::makesTheDatabaseAndItsFolder()
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/nuova/cartella");
    const QString file = folder + QStringLiteral("/db.mdb");

    const Result result = creaDatabase({folder});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("Database creato: ") + file);
    QVERIFY(QFileInfo(file).isFile());
    // Nothing but the database is left in the folder (no journal, no settings file).
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList("db.mdb"));

    QString problem;
    const QStringList tables = tablesOf(file, QStringLiteral("WODX"), &problem);
    QCOMPARE(tables,
             QStringList({"ARTICOLI_ANAGRAFICA", "ARTICOLI_CATEGORIE", "ARTICOLI_SUBCATEGORIE", "CAT_PAGA",
                          "CITTA", "CODICI_IVA", "FATTURE_ATTIVE_CORPO", "FATTURE_ATTIVE_TESTA", "MAGAZZINO",
                          "REPERIBILI", "REPERIBILI_COSTANTI", "SCADENZE", "SCADENZE_PAGAMENTI",
                          "SOGGETTI_ANAGRAFICA", "SOGGETTI_INDIRIZZI", "SOGGETTI_TIPO", "SQLITE_SEQUENCE",
                          "TIPIPAGAMENTI", "VERSIONI_SCHEMA"}));
    QVERIFY(tablesOf(file, QStringLiteral("wodx")).isEmpty());
}

void tst_CreaDatabase::neverOverwrites()
{
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/db.mdb");
    QCOMPARE(creaDatabase({folder.path()}).exitCode, 0);
    const QByteArray before = hashOf(file);
    QVERIFY(!before.isEmpty());

    const Result again = creaDatabase({folder.path()});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.err, QStringLiteral("Il database %1 esiste già: non viene sovrascritto.").arg(file));
    QCOMPARE(hashOf(file), before);

    // Not even an empty file of that name is replaced.
    QTemporaryDir other;
    const QString empty = other.path() + QStringLiteral("/db.mdb");
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(creaDatabase({other.path()}).exitCode, 1);
    QCOMPARE(QFileInfo(empty).size(), 0);
}

void tst_CreaDatabase::passwordFromTheSettings()
{
    QTemporaryDir folder;
    const QByteArray home = qgetenv("VENDARO_HOME");
    qputenv("VENDARO_HOME", QFile::encodeName(folder.path()));
    const bool written = core::ScriviRegistro(core::HKEY_LOCAL_MACHINE,
                                              QStringLiteral("SOFTWARE\\Marnok\\Vendaro"),
                                              QStringLiteral("PasswordDatabase"),
                                              QStringLiteral("Altra#Chiave"), core::REG_SZ);
    qputenv("VENDARO_HOME", home);
    QVERIFY(written);

    const Result result = creaDatabase({folder.path()});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!result.out.contains(QStringLiteral("Altra#Chiave")));

    const QString file = folder.path() + QStringLiteral("/db.mdb");
    QVERIFY(tablesOf(file, QStringLiteral("WODX")).isEmpty());
    QString problem;
    QVERIFY2(tablesOf(file, QStringLiteral("Altra#Chiave"), &problem).contains("MAGAZZINO"),
             qPrintable(problem));
}

void tst_CreaDatabase::failureLeavesNoFile()
{
    // A folder in the place of the engine's journal makes the database fail to open.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("db.mdb-wal")));

    const Result result = creaDatabase({folder.path()});
    QCOMPARE(result.exitCode, 1);
    const QString expected = QStringLiteral("Impossibile creare il database %1/db.mdb: ").arg(folder.path());
    QVERIFY2(result.err.startsWith(expected), qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("/db.mdb")));
    QVERIFY(QFileInfo(folder.path() + QStringLiteral("/db.mdb-wal")).isDir());
}

void tst_CreaDatabase::usage()
{
    for (const QStringList &arguments : {QStringList(), QStringList({"a", "b"}), QStringList("")}) {
        const Result result = creaDatabase(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.err, QStringLiteral("Uso: CreaDatabase <cartella del programma>"));
    }
}

QTEST_GUILESS_MAIN(tst_CreaDatabase)
#include "tst_creadatabase.moc"
