#pragma once

#include <QSqlDatabase>
#include <QSqlError>

namespace reports {

// One read transaction on dteCnn for as long as the object lives: every read made through cnn()
// meanwhile sees the same committed state of the database, so the parts of one report that are
// read apart agree, and none of them sees what another connection's open transaction wrote. On
// the file engine the snapshot is taken by the first read after BEGIN; on the server the
// transaction is REPEATABLE READ and READ ONLY.
class LetturaReport
{
public:
    // Opens dteCnn when it is closed, then begins.
    LetturaReport();
    // Ends the transaction; nothing was written, so ending it discards nothing.
    ~LetturaReport();
    LetturaReport(const LetturaReport &) = delete;
    LetturaReport &operator=(const LetturaReport &) = delete;

    // Why the connection could not be opened or the transaction begun; invalid when reads may go on.
    QSqlError errore() const { return m_errore; }
    QSqlDatabase cnn() const;

private:
    QSqlError m_errore;
    bool m_iniziata = false;
};

} // namespace reports
