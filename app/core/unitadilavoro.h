#pragma once

#include "app/core/gestioneerrori.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ADOjet_Conn;

// One piece of work on the database that either stays whole or leaves nothing behind.
//
// It holds either the program's one transaction (begun through GestioneCommit) or, when another
// window holds that, a savepoint of it: the other window's transaction is never committed or rolled
// back from here. conferma() commits (releases the savepoint), annulla() rolls back (to the
// savepoint); leaving it without either undoes the work. A window that keeps its work open across the
// user's editing holds it as a member (it moves).
//
// When the engine refuses to begin, or to undo a savepoint, the error box shows the engine's number
// and text; the program's own one-transaction refusal keeps GestioneCommit's box. A unit that undoes
// its work on being destroyed (a window torn down) shows no box: the data-access object keeps the
// cause, and the next unit begun on it shows it. When the data-access object goes away first (closing
// it ends the transaction), the unit holds nothing.
class UnitaDiLavoro
{
public:
    // Begins the one transaction. While another window holds it, the unit fails after
    // GestioneCommit's notice, and the caller behaves as when it cannot edit.
    static UnitaDiLavoro propria(ADOjet_Conn &ado);
    // Begins the one transaction when it is free; while another window holds it, `avviso` (the
    // notice the window shows in that case, when given) runs and the work goes in a savepoint of it.
    static UnitaDiLavoro propriaOAnnidata(ADOjet_Conn &ado, const std::function<void()> &avviso = {});
    // Works in a savepoint of the transaction another window holds; fails when none is open.
    static UnitaDiLavoro annidata(ADOjet_Conn &ado);

    // A unit that holds nothing (as after conferma or annulla).
    UnitaDiLavoro() = default;
    UnitaDiLavoro(UnitaDiLavoro &&altra) noexcept;
    // Undoes the work this unit still holds, then takes the other's.
    UnitaDiLavoro &operator=(UnitaDiLavoro &&altra) noexcept;
    ~UnitaDiLavoro();
    UnitaDiLavoro(const UnitaDiLavoro &) = delete;
    UnitaDiLavoro &operator=(const UnitaDiLavoro &) = delete;

    // True while the unit holds a transaction or a savepoint.
    bool isAperta() const { return m_ado != nullptr && !m_presenza.expired(); }
    explicit operator bool() const { return isAperta(); }
    // True when it works in a savepoint of another window's transaction.
    bool isAnnidata() const { return isAperta() && !m_savepoint.isEmpty(); }

    // Commits the transaction, or releases the savepoint. False, with causa(), when the engine
    // refused; the work stays open and the unit can still undo it.
    bool conferma();
    // Rolls back the transaction, or to the savepoint. False when there was nothing to undo or the
    // engine refused (a refused savepoint shows the error box). Work whose server session has
    // ended counts as undone (the server rolled it back): true, after the box that tells the
    // lost connection.
    bool annulla();

    // Why the last begin, conferma or annulla failed; empty when the refusal was the program's own
    // one-transaction rule.
    const std::optional<Errore> &causa() const { return m_causa; }

private:
    enum class Inizio { Propria, PropriaOAnnidata, Annidata };
    static UnitaDiLavoro avvia(ADOjet_Conn &ado, Inizio inizio, const std::function<void()> &avviso);
    // The data-access object while the unit holds its work and the object is still there.
    ADOjet_Conn *connessione();
    bool annulla(bool mostraErrore);

    ADOjet_Conn *m_ado = nullptr; // set while the unit holds its work
    std::weak_ptr<const void> m_presenza; // m_ado's, expired once it is gone
    QString m_savepoint;         // empty when the unit holds the transaction itself
    std::optional<Errore> m_causa;
};
