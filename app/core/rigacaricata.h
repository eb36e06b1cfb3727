#pragma once

#include "app/core/esito.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <utility>

class ADOjet_Conn;

namespace db {
class Recordset;
}

// The program's one rule for a row that a window loaded earlier and now writes back: nothing
// another window or workstation stored meanwhile is written away. Inside the save's unit of work
// the row is read again as stored, locked until the unit ends; only while every column the window
// is about to write is still stored as the window loaded it is the row written. Otherwise nothing
// is written and the window gets the row as stored: it shows every column that differs from what it
// loaded, keeps what the user typed in the others, starts its next try from the row as stored, and
// says so in its own sentence once the unit has ended. A row gone takes the window's "deleted"
// road.
namespace core {

// A column and the value to write into it.
using Campi = QList<std::pair<QString, QVariant>>;

// A row as a window loaded it: its table, its key, and its columns by upper-case name.
class RigaCaricata
{
public:
    RigaCaricata() = default;
    // The current row of `rs`, as its source table and key columns name it.
    explicit RigaCaricata(const db::Recordset &rs);
    // A row known by some of its columns alone, such as a row of another table that a box chose
    // (a category by its key and name): only these columns are compared.
    RigaCaricata(const QString &tabella, const QStringList &colonneChiave, const QVariantList &chiave,
                 const QVariantMap &valori);

    bool isEmpty() const { return m_tabella.isEmpty(); }
    const QString &tabella() const { return m_tabella; }
    const QStringList &colonneChiave() const { return m_colonneChiave; }
    const QVariantList &chiave() const { return m_chiave; }
    // A column's value as loaded (any letter case); an invalid QVariant for one not loaded.
    QVariant valore(const QString &colonna) const { return m_valori.value(colonna.toUpper()); }
    const QVariantMap &valori() const { return m_valori; }

    // The loaded columns (upper-case) that `salvata`'s current row stores otherwise; among
    // `colonne` only, when given.
    QStringList diverse(const db::Recordset &salvata, const QStringList &colonne = {}) const;

private:
    QString m_tabella;
    QStringList m_colonneChiave;
    QVariantList m_chiave;
    QVariantMap m_valori;
};

// What reading a loaded row again under its claim found.
class Rilettura
{
public:
    enum class Stato {
        Invariata,  // every column to write is stored as loaded: the write may go on
        Modificata, // one of them was changed meanwhile: nothing is to be written
        Eliminata,  // the row is gone
    };

    Rilettura(Stato stato, std::unique_ptr<db::Recordset> salvata, QStringList diverse);
    Rilettura(Rilettura &&) noexcept;
    Rilettura &operator=(Rilettura &&) noexcept;
    ~Rilettura();

    Stato stato() const { return m_stato; }
    bool invariata() const { return m_stato == Stato::Invariata; }
    bool modificata() const { return m_stato == Stato::Modificata; }
    bool eliminata() const { return m_stato == Stato::Eliminata; }

    // The row as stored, locked until the unit ends and open for writing; none when Eliminata.
    db::Recordset *salvata() const { return m_salvata.get(); }
    // Hands the stored row over to the window (its edit recordset from now on).
    std::unique_ptr<db::Recordset> prendiSalvata();
    // The row as stored, as the window's loaded row for its next try; empty when Eliminata.
    const RigaCaricata &comeSalvata() const { return m_comeSalvata; }
    // Every loaded column the row stores otherwise (upper-case), whether this try writes it or
    // not: the columns the window shows as stored after a refusal.
    const QStringList &diverse() const { return m_diverse; }

    // Writes `campi` into the stored row, as ScriviCampi writes them. Only for an Invariata row.
    // The engine's refusal gives its cause.
    Esito<> scrivi(const Campi &campi);

private:
    Stato m_stato;
    std::unique_ptr<db::Recordset> m_salvata;
    RigaCaricata m_comeSalvata;
    QStringList m_diverse;
};

// Reads the row `caricata` names as stored now, locked until the caller's unit of work ends, and
// compares the columns `scritte` (any letter case) with what was loaded. The columns of `scritte`
// that are not in `caricata` are not compared (a value the window sets for the first time). A
// failed read gives its cause; with no unit of work open it reads nothing and fails, as does every
// claim below (ADOjet_Conn::SenzaTransazione: the lost connection, or number 5).
Esito<Rilettura> RileggiRiga(ADOjet_Conn &ado, const RigaCaricata &caricata, const QStringList &scritte);

// RileggiRiga for the columns of `campi`, and when they are all stored as loaded, their write.
// A write the engine refuses gives its cause; Modificata and Eliminata write nothing.
Esito<Rilettura> ScriviSeInvariata(ADOjet_Conn &ado, const RigaCaricata &caricata, const Campi &campi);

// The names of the columns of `campi`.
QStringList Colonne(const Campi &campi);

// A copy the written row takes of another row that the user chose in a box (a category's name, a
// VAT code's description and rate): the chosen row by its key, with the copied columns as the
// window took them when it was chosen (`scelta`), and the written row's column each goes into.
struct Copia
{
    RigaCaricata scelta;
    // Each copied column of the chosen row, and the written row's column it goes into.
    QList<std::pair<QString, QString>> colonne;
    // The copied columns the window worked with (the rate its amounts are at): one changed since
    // the choice refuses the write. The others, names, are taken as stored.
    QStringList fisse = {};
    // Held until the unit ends against the edit that would rename it (db::Claim::Copy), so that a
    // rename carried into the copies (a category's) cannot pass this write by; other saves
    // choosing it at the same moment pass. A row whose renames reach no copy is held only as a
    // reference is (TieniRiferimento): another window may edit it for a whole edit (a supplier in
    // the subject card). Either way its deletion waits for this unit.
    bool trattenuta = true;
};

// Reads the chosen row of `copia` as stored inside the caller's unit, held until the unit ends
// (as `trattenuta` says), so that the code the write stores cannot be deleted before it is
// committed. Invariata: each copied
// column is set in `campi` (replaced, or added) as stored now. Modificata (a column of `fisse`
// changed since the choice) and Eliminata set nothing: the window refuses in its own words and
// writes nothing; salvata() holds the chosen row as stored, for the window to show. A row another
// workstation holds against the claim refuses at once, in words that say whether it is being
// deleted or edited there. A failed read gives its cause.
Esito<Rilettura> PrendiCopia(ADOjet_Conn &ado, const Copia &copia, Campi &campi);

// Writes `campi` into the current row of `rs`, a new row or one held for writing. A new row's
// text is never Null: an empty one is stored empty. A stored row keeps a Null that a window shows
// as an empty text and writes back so (TestoVuotoSuNull). The engine's refusal gives its cause.
Esito<> ScriviCampi(db::Recordset &rs, const Campi &campi);

// Whether writing `valore` over the stored `salvato` would only turn a Null into an empty text.
// Null and an empty text are one for a text a window shows: such a write changes nothing the user
// saw, and the column stays as stored.
bool TestoVuotoSuNull(const QVariant &salvato, const QVariant &valore);

} // namespace core
