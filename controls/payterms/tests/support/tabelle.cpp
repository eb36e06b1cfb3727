/*
 * Builds the two payment tables on a test connection and fills them, with one set of column types
 * for PostgreSQL and another for every other engine. Every statement goes through run, which logs
 * the failing SQL and reports false, so each public function returns one bool that the tests wrap
 * in QVERIFY. creaTabelle must run before any insert. riempiEsempio calls it itself and chains
 * every step with &&, so the first failure skips all the steps after it.
 */
#include "support/tabelle.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtDebug>

namespace payterms_test {

namespace {

// Hands the SQL and its values to db::exec on a fresh query. On failure the statement text and the
// query's last error go to qWarning, so a test that fails in setup shows which statement was
// refused.
bool run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    if (db::exec(q, sql, values))
        return true;
    qWarning() << sql << q.lastError().text();
    return false;
}

} // namespace

bool creaTabelle(const QSqlDatabase &db)
{
    // The engine picks the column types: PostgreSQL gets citext, BIGINT and DOUBLE PRECISION, and
    // any other engine gets TEXT with the UNICASE collation, INTEGER and REAL.
    const bool pg = db::engineOf(db) == db::Engine::PostgreSQL;
    const QString text = pg ? QStringLiteral("citext") : QStringLiteral("TEXT COLLATE UNICASE");
    const QString money = pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    const QString real = pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    // citext is an extension type in PostgreSQL, so it must exist before either CREATE TABLE names
    // it. IF NOT EXISTS lets a database that already has it pass.
    if (pg && !run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")))
        return false;
    const QString catPaga = QStringLiteral("CREATE TABLE CAT_PAGA ("
                                           "CAT %1 NOT NULL PRIMARY KEY, "
                                           "DESCRIZIONE %1, "
                                           "CODICE %1, "
                                           "RIBA %1 DEFAULT 'NO')")
                                    .arg(text);
    // arg(text, money, real) fills %1, %2 and %3 in that order. So every text column takes %1,
    // COSTO takes the money type %2 and SCONTO the real type %3; swapping the arguments would swap
    // those column types.
    const QString tipi = QStringLiteral("CREATE TABLE TipiPagamenti ("
                                        "Codice %1 NOT NULL PRIMARY KEY, "
                                        "Descrizione %1, "
                                        "CAT %1, "
                                        "CAT_DESCR %1, "
                                        "fINATTIVO INTEGER DEFAULT 0, "
                                        "NrRate INTEGER DEFAULT 1, "
                                        "FREQ_SCAD INTEGER DEFAULT 0, "
                                        "GoM_FREQ_SCAD INTEGER DEFAULT 1, "
                                        "INIZIO_SCAD INTEGER DEFAULT 0, "
                                        "GoM_INIZIO_SCAD INTEGER DEFAULT 1, "
                                        "GiornoScad %1 DEFAULT 'Nessuno', "
                                        "I_MESE %1 DEFAULT '', "
                                        "II_MESE %1 DEFAULT '', "
                                        "GIORNO_MESI_SLITTATI %1 DEFAULT 'Nessuno', "
                                        "SLITTA_SCADENZE_SU_SLITTATE INTEGER DEFAULT 0, "
                                        "NO_SABATO INTEGER DEFAULT 0, "
                                        "NO_DOMENICA INTEGER DEFAULT 0, "
                                        "IVA INTEGER DEFAULT 0, "
                                        "SCONTO %3 DEFAULT 0, "
                                        "COSTO %2 DEFAULT 0, "
                                        "FREQ_COSTO INTEGER DEFAULT 0, "
                                        "CAT_RIBA %1 DEFAULT 'NO')")
                                 .arg(text, money, real);
    // With &&, TipiPagamenti depends on CAT_PAGA: if the first CREATE fails the second never runs,
    // while a failure in the second leaves CAT_PAGA in place.
    return run(db, catPaga) && run(db, tipi);
}

bool inserisciCategoria(const QSqlDatabase &db, const QVariant &codice, const QString &cat,
                        const QVariant &descrizione, const QVariant &riba)
{
    // The column list names CODICE before CAT, although the table declares CAT first. The value
    // list follows the column list, so codice, cat, descrizione and riba each land in their own
    // column.
    return run(db,
               QStringLiteral("INSERT INTO CAT_PAGA (CODICE, CAT, DESCRIZIONE, RIBA) VALUES (?, ?, ?, ?)"),
               {codice, cat, descrizione, riba});
}

bool inserisciTipo(const QSqlDatabase &db, const Tipo &t)
{
    // Twenty-one columns and twenty-one placeholders, with the value list following the column
    // list pair by pair. A column added here needs its placeholder and its value at the same
    // position.
    return run(db,
               QStringLiteral(
                       "INSERT INTO TipiPagamenti (Codice, Descrizione, CAT, CAT_DESCR, CAT_RIBA, NrRate, "
                       "FREQ_SCAD, GoM_FREQ_SCAD, INIZIO_SCAD, GoM_INIZIO_SCAD, GiornoScad, I_MESE, "
                       "II_MESE, GIORNO_MESI_SLITTATI, SLITTA_SCADENZE_SU_SLITTATE, NO_SABATO, "
                       "NO_DOMENICA, IVA, SCONTO, COSTO, FREQ_COSTO) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {t.codice,     t.descrizione,
                t.cat,        t.catDescr,
                t.catRiba,    t.nrRate,
                t.freqScad,   t.gomFreqScad,
                t.inizioScad, t.gomInizioScad,
                t.giornoScad, t.iMese,
                t.iiMese,     t.giornoMesiSlittati,
                t.slitta,     t.noSabato,
                t.noDomenica, t.iva,
                t.sconto,     t.costo,
                t.freqCosto});
}

} // namespace payterms_test

namespace payterms_test {

bool riempiEsempio(const QSqlDatabase &db)
{
    bool ok = creaTabelle(db);
    // Each step runs only while ok is still true, so after the first failed insert the remaining
    // ones are skipped and false is returned.
    ok = ok && inserisciCategoria(db, "C1", "RIBA30", "Ricevuta bancaria 30 gg", "SI");
    ok = ok && inserisciCategoria(db, "C2", "RIBA3060", "Ricevuta bancaria 30/60 gg", "SI");
    ok = ok && inserisciCategoria(db, "C3", "RIMESSA", "Rimessa diretta", "NO");
    ok = ok && inserisciCategoria(db, "C4", "BONIFICO", "Bonifico bancario", "NO");

    Tipo rb30;
    rb30.codice = "RB30";
    rb30.descrizione = "Ri.Ba. 30 gg";
    rb30.cat = "RIBA30";
    rb30.catDescr = "Ricevuta bancaria 30 gg";
    rb30.catRiba = "SI";
    rb30.inizioScad = 30;
    rb30.gomInizioScad = 0;
    rb30.giornoScad = "Fine Mese";
    // 25000 in ten-thousandths, which the panel reads back as a cost of 2.5.
    rb30.costo = QVariant::fromValue(Money::fromUnits(25000));
    ok = ok && inserisciTipo(db, rb30);

    // A copy of RB30 with only its code and description changed, so RIBA30 has two payment types
    // with the same terms, and the lists that filter by category show both.
    Tipo rb30fm = rb30;
    rb30fm.codice = "RB30FM";
    rb30fm.descrizione = "Ri.Ba. 30 gg fine mese";
    ok = ok && inserisciTipo(db, rb30fm);

    Tipo rb3060;
    rb3060.codice = "RB3060";
    rb3060.descrizione = "Ri.Ba. 30/60 gg";
    rb3060.cat = "RIBA3060";
    rb3060.catDescr = "Ricevuta bancaria 30/60 gg";
    rb3060.catRiba = "SI";
    rb3060.nrRate = 2;
    rb3060.inizioScad = 30;
    rb3060.gomInizioScad = 0;
    rb3060.freqScad = 1;
    rb3060.gomFreqScad = 1;
    rb3060.giornoScad = "15";
    rb3060.iMese = "Agosto";
    rb3060.iiMese = "Dicembre";
    rb3060.giornoMesiSlittati = "10";
    rb3060.slitta = true;
    rb3060.noSabato = true;
    rb3060.noDomenica = true;
    rb3060.iva = 2;
    rb3060.sconto = 1.5;
    // 37500 ten-thousandths, read back by the panel as 3.75.
    rb3060.costo = QVariant::fromValue(Money::fromUnits(37500));
    rb3060.freqCosto = 1;
    ok = ok && inserisciTipo(db, rb3060);

    // Every term is left at the Tipo defaults: one instalment, no start offset, due day Nessuno
    // and no Ri.Ba.
    Tipo rd;
    rd.codice = "RD";
    rd.descrizione = "Rimessa diretta";
    rd.cat = "RIMESSA";
    rd.catDescr = "Rimessa diretta";
    ok = ok && inserisciTipo(db, rd);

    Tipo bb60;
    bb60.codice = "BB60";
    bb60.descrizione = "Bonifico 60 gg";
    bb60.cat = "BONIFICO";
    bb60.catDescr = "Bonifico bancario";
    bb60.inizioScad = 2;
    ok = ok && inserisciTipo(db, bb60);
    return ok;
}

} // namespace payterms_test
