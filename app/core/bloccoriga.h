#pragma once

#include "app/core/gestioneerrori.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// A claim on one row of a table for as long as a window edits it without a transaction of its
// own ("Modifica" to "Conferma", "Annulla" or the close). On the server engine it is a
// session-level advisory lock keyed by the table and the row's key: another workstation's
// claim on the same row is refused at once, and the program's one transaction is left alone
// (no other window's begin is refused meanwhile). The claim ends when released or destroyed,
// or with the session. The embedded engine serves one instance only: there the claim always
// succeeds and takes nothing.
class BloccoRiga
{
public:
    BloccoRiga() = default;
    ~BloccoRiga();
    BloccoRiga(const BloccoRiga &) = delete;
    BloccoRiga &operator=(const BloccoRiga &) = delete;

    // Claims the row (a claim already held is released first). Table names and keys compare
    // as the database compares them, ignoring case. False when another session holds the row
    // or the engine failed; errore() then says why. An empty key names no row: it is refused
    // on both engines with the no-current-record error, never as a row held elsewhere.
    bool acquisisci(const QSqlDatabase &db, const QString &tabella, const QString &chiave);
    void rilascia();

    bool attivo() const { return m_attivo; }
    const Errore &errore() const { return m_errore; }

    // The key text of a row whose key has several columns.
    static QString chiaveComposta(const QStringList &valori);

private:
    QString m_connessione;
    QString m_tabella;
    QString m_chiave;
    bool m_attivo = false;
    bool m_server = false;
    Errore m_errore;
};
