#pragma once

// What the tests of the master-data windows share: a program folder with a new database that
// holds every table of the program (encrypted, password "WODX"), opened as the program opens
// it, and the main window, so that forms open as its child windows. Each test builds one
// Programma in init() and destroys it in cleanup().

#include "app/core/testsupport/mainfixture.h"
#include "app/core/adojet_conn.h"
#include "app/core/tabelle/warehouse.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace masterfixture {

inline const db::Schema &schemaCompleto()
{
    static const db::Schema schema = [] {
        db::Schema s;
        warehouse::RegistraTutteLeTabelle(s);
        return s;
    }();
    return schema;
}

// Runs one statement on a connection; false (with a warning) when it fails.
inline bool esegui(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

class Programma
{
public:
    Programma()
    {
        fixture::pulisci();
        // Recordsets find keys and column types in the program's definitions.
        static const bool registrate = warehouse::RegistraTutteLeTabelle(db::registry());
        Q_UNUSED(registrate);
        const QString file = core::ProgramFolder() + QStringLiteral("db.mdb");
        QDir().mkpath(core::ProgramFolder());
        QFile::remove(file);
        {
            db::ConnectionText conn;
            conn.driver = QStringLiteral("QSQLCIPHER");
            conn.file = file;
            conn.password = QStringLiteral("WODX");
            const QSqlError error = db::openDatabase(conn, QStringLiteral("nuovo"));
            QVERIFY2(!error.isValid(), qPrintable(error.text()));
            QSqlDatabase nuovo = QSqlDatabase::database(QStringLiteral("nuovo"), false);
            const QSqlError schema = db::createSchema(nuovo, schemaCompleto());
            QVERIFY2(!schema.isValid(), qPrintable(schema.text()));
        }
        db::closeDatabase(QStringLiteral("nuovo"));
        waiter = std::make_unique<platform::FakeWaiter>();
        core::InizializzaPercorsi();
        QVERIFY(core::vars().objADOjet);
        main = new frmMain;
        main->show();
    }

    ~Programma()
    {
        fixture::pulisci();
        QFile::remove(core::ProgramFolder() + QStringLiteral("db.mdb"));
    }

    QSqlDatabase db() const { return core::vars().cnnDatabase; }

    // Moves the program onto a test database of either engine: every table is made there and
    // the program's connection and data-access object use it. The Programma must be destroyed
    // before the database is.
    void usa(const db::testing::TestDatabase &database)
    {
        QSqlDatabase d = database.db();
        const QSqlError schema = db::createSchema(d, schemaCompleto());
        QVERIFY2(!schema.isValid(), qPrintable(schema.text()));
        core::vars().cnnDatabase = d;
        core::vars().objADOjet->Connetti(d);
    }

    // Runs one statement on the program's connection; false (with a warning) when it fails.
    bool esegui(const QString &sql, const QVariantList &values = {}) const
    {
        return masterfixture::esegui(db(), sql, values);
    }

    // The first column of every row of a query, as texts.
    QStringList colonna(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        QStringList out;
        if (q.exec()) {
            while (q.next())
                out.append(q.value(0).toString());
        }
        return out;
    }

    frmMain *main = nullptr;
    std::unique_ptr<platform::FakeWaiter> waiter;
};

} // namespace masterfixture
