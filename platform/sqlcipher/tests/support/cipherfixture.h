#pragma once

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// One named QSqlDatabase connection for a test, removed when it goes out of scope
// (declare queries after it so they are gone first).
class TestConnection
{
public:
    explicit TestConnection(const QString &path, const QString &password = QStringLiteral("Segreto-1"),
                            const QString &options = QString(),
                            const QString &driver = QStringLiteral("QSQLCIPHER"))
        : m_name(QStringLiteral("conn%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        db.setDatabaseName(path);
        db.setPassword(password);
        db.setConnectOptions(options);
        m_open = db.open();
        m_error = db.lastError();
    }
    ~TestConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    TestConnection(const TestConnection &) = delete;
    TestConnection &operator=(const TestConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlError openError() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Runs one statement and returns the first column of its first row (invalid when none);
    // a failure is returned as an error text in *error.
    QVariant value(const QString &sql, QString *error = nullptr) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql)) {
            if (error)
                *error = q.lastError().text();
            return QVariant();
        }
        return q.next() ? q.value(0) : QVariant();
    }
    bool run(const QString &sql, QString *error = nullptr) const
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().nativeErrorCode() + QLatin1Char(' ') + q.lastError().text();
        return ok;
    }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
    bool m_open = false;
    QSqlError m_error;
};

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#define RUN(conn, sql) \
    do { \
        QString runError_; \
        QVERIFY2((conn).run(sql, &runError_), qPrintable(runError_)); \
    } while (false)
