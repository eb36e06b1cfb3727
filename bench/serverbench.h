#pragma once

#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <cstdio>
#include <cstring>
#include <optional>

// A database of its own on a PostgreSQL server, made from the administration connection and
// dropped at the end. Its problems go to stderr through `problema`.
class DatabaseServer
{
public:
    using Problema = void (*)(const QString &);

    explicit DatabaseServer(const db::ConnectionText &amministrazione, Problema problema = stampaProblema)
        : m_amministrazione(amministrazione)
        , m_problema(problema)
    {
        m_nomeAmministrazione = QStringLiteral("bench_server_amministrazione");
        if (const QSqlError e = db::openDatabase(amministrazione, m_nomeAmministrazione); e.isValid()) {
            m_problema(QStringLiteral("server: ") + e.text());
            return;
        }
        const QString nome = QStringLiteral("vendaro_bench_%1_%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16,
                                          QLatin1Char('0'));
        QSqlQuery q(QSqlDatabase::database(m_nomeAmministrazione));
        // Case-insensitive text needs a character type that knows accented letters.
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                   "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'")
                            .arg(nome))) {
            m_problema(QStringLiteral("CREATE DATABASE: ") + q.lastError().text());
            return;
        }
        m_nome = nome;
    }
    ~DatabaseServer()
    {
        if (!m_nome.isEmpty()) {
            QSqlQuery q(QSqlDatabase::database(m_nomeAmministrazione));
            if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome)))
                m_problema(QStringLiteral("DROP DATABASE: ") + q.lastError().text());
        }
        db::closeDatabase(m_nomeAmministrazione);
    }
    DatabaseServer(const DatabaseServer &) = delete;
    DatabaseServer &operator=(const DatabaseServer &) = delete;

    bool valido() const { return !m_nome.isEmpty(); }
    db::ConnectionText connessione() const
    {
        db::ConnectionText c = m_amministrazione;
        c.database = m_nome;
        return c;
    }

    static void stampaProblema(const QString &testo) { std::fprintf(stderr, "  ! %s\n", qPrintable(testo)); }

private:
    db::ConnectionText m_amministrazione;
    Problema m_problema;
    QString m_nomeAmministrazione, m_nome;
};

// The connection text of `--server=...` among the arguments, taken out of them so that the
// benchmark library does not see it; nullopt without one. An unreadable text ends the program.
inline std::optional<db::ConnectionText> argomentoServer(int *argc, char **argv)
{
    std::optional<db::ConnectionText> server;
    int tenuti = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], "--server=", 9) != 0) {
            argv[tenuti++] = argv[i];
            continue;
        }
        QString errore;
        server = db::ConnectionText::parse(QString::fromLocal8Bit(argv[i] + 9), &errore);
        if (!server) {
            std::fprintf(stderr, "--server: %s\n", qPrintable(errore));
            std::exit(2);
        }
    }
    *argc = tenuti;
    return server;
}
