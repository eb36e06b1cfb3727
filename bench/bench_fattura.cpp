// Saving one sales invoice of 20 article lines on an encrypted file where those 20 articles have
// 100,000 earlier movements between them (5,000 each): through the program's routines (the head,
// then every line with its movement, re-chain, stock and instalments made again, each in its own
// unit of work, as the card and the line dialog save them) against the same statements written
// by hand on the bare SQLCipher C API. Every invoice is dated after the earlier movements, so the
// re-chain finds only the new movement. Goals in a release build: at most 3 times the bare time,
// and one invoice in 50 ms or less. Both roads must leave the same stock and instalments.
// With --server=<connection text> (as the setting ConnessioneServer takes) the program's road runs
// instead on a new database of that PostgreSQL server, dropped at the end, and the benchmark also
// counts the statements the program sends to the server for one invoice, each a round trip (see
// bench/viaggiserver.h). Goals there: one invoice in 100 ms or less, in at most 200 round trips.

#include "bench/nudo.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/salvarighe.h"
#include "app/documents/testadocumento.h"
#include "app/core/tabelle/warehouse.h"
#include "bench/archiviobench.h"
#include "bench/serverbench.h"
#include "bench/viaggiserver.h"
#include "platform/db/connection.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

// Twenty articles, each taking one line of every invoice; with 5,000 movements each, the filled
// file holds 100,000 MAGAZZINO rows before the first invoice.
constexpr int articleCount = 20;
constexpr int movementsPerArticle = 5000;
// An odd count makes median() return the fifth of the nine sorted times, with no averaging of two
// middles.
constexpr int invoices = 9; // per road; the median is reported
const char *const password = "Bench-Segreto-1";
const QString connectionName = QStringLiteral("bench_fattura");
// Every invoice of a run carries this same day; the invoices differ only in their seconds (n %
// 60), which both roads give to the line time and the movement time.
const QDate invoiceDate(2027, 3, 15);

// Ten-thousandths of a unit, as Money stores them.
constexpr qint64 units(qint64 whole) { return whole * 10000; }

// a counts from 0, so a = 0 gives ART01 and a = 19 gives ART20; the two-digit padding keeps ORDER
// BY CODICE in outcome() in the same order as the stock array.
QString articleCode(int a) { return QStringLiteral("ART%1").arg(a + 1, 2, 10, QLatin1Char('0')); }
// Quantities cycle through 1, 2, 3 and 4 units: a = 5 gives 1 + 5 % 4 = 2 units, stored as 20000.
qint64 lineQuantity(int a) { return units(1 + a % 4); }
// Each later article costs 7325 ten-thousandths more, so a = 19 gives 123500 + 139175 = 262675.
qint64 linePrice(int a) { return 123500 + a * 7325; } // 12,35 and up
// Sixty per cent of the price with integer division: a = 1 gives 130825 * 6 / 10 = 78495.
qint64 lineCost(int a) { return linePrice(a) * 6 / 10; }

// The stock each article holds after its earlier movements: loads of 20 every fourth one, unloads
// of 3 in between.
qint64 stockAfterFill()
{
    // Traces the same load/unload pattern that fill() writes, so the result equals each article's
    // last QUANTITA_ATTUALE: 1,250 loads of 20 less 3,750 unloads of 3 gives 13,750 units.
    qint64 q = 0;
    for (int k = 0; k < movementsPerArticle; ++k)
        q += k % 4 == 0 ? units(20) : -units(3);
    return q;
}

// Joins the driver's error with the statement that raised it, so a failed fill names its query.
QString fail(const QSqlQuery &q) { return q.lastError().text() + QStringLiteral(": ") + q.lastQuery(); }

// The payment type, the customer, the 20 articles and their movements, in one transaction.
QString fill(QSqlDatabase db)
{
    QSqlQuery q(db);
    // All fill inserts share this one transaction, so the 100,000 movements reach the file in a
    // single commit.
    if (!db.transaction())
        return db.lastError().text();
    // RB3 is the plan saveBare reads back: NrRate 3 instalments, the first INIZIO_SCAD 30 days
    // after the invoice, then one every FREQ_SCAD 30 days, so the due dates fall 30, 60 and 90
    // days out.
    if (!q.exec(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, "
                               "GoM_INIZIO_SCAD, FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) "
                               "VALUES ('RB3', 'Ri.Ba. 30-60-90', 3, 30, 0, 30, 0, 'Nessuno')")))
        return fail(q);
    // The customer and the VAT code the invoice names: a save stores only codes that exist.
    if (!q.exec(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, "
                               "TipoSoggettoAction, CodicePagamento, DescPagamento) VALUES ('CLI001', "
                               "'Rossi Forniture Srl', 'CLIENTE', 'A', 'RB3', 'Ri.Ba. 30-60-90')"))
        || !q.exec(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                  "VALUES ('22', 'IVA 22%', 22)")))
        return fail(q);
    // QUANTITA_DISPONIBILE is set to the chain's end, so the stock on hand agrees with the
    // movements before any invoice.
    q.prepare(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, "
                             "PREZZO_IMPONIBILE, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
                             "QUANTITA_DISPONIBILE) VALUES (?, 'NO', ?, ?, '22', 'IVA 22%', 22, ?)"));
    // Four bound values per article, in the order of the four placeholders.
    for (int a = 0; a < articleCount; ++a) {
        q.addBindValue(articleCode(a));
        q.addBindValue(QStringLiteral("Articolo di prova %1").arg(a + 1));
        q.addBindValue(linePrice(a));
        q.addBindValue(stockAfterFill());
        if (!q.exec())
            return fail(q);
    }
    // Ten placeholders; the unit of measure is fixed to 'Nr', as both roads later write it.
    q.prepare(QStringLiteral("INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
                             "DESCRIZIONE_ARTICOLO, ARTICOLO_UM, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, "
                             "QUANTITA_ATTUALE) VALUES (?, ?, ?, ?, ?, ?, ?, 'Nr', ?, ?, ?)"));
    // The first day of the filled history; every movement is dated from it.
    const QDate first(2024, 1, 1);
    for (int a = 0; a < articleCount; ++a) {
        const QString code = articleCode(a);
        const QString description = QStringLiteral("Articolo di prova %1").arg(a + 1);
        qint64 before = 0;
        // Movements are written in chain order, so k also orders them by date and hour.
        for (int k = 0; k < movementsPerArticle; ++k) {
            // Five movements a day from 8:00, one hour apart: the last on 7 September 2026.
            const QDate day = first.addDays(k / 5);
            // Five hours per day, 8 to 12: k = 7 gives day 1 (7 / 5) at hour 10 (8 + 7 % 5).
            const int hour = 8 + k % 5;
            // Same pattern as stockAfterFill(): k = 0, 4, 8 … load 20, the others unload 3.
            const bool load = k % 4 == 0;
            const qint64 moved = load ? units(20) : -units(3);
            q.addBindValue(day.toString(QStringLiteral("dd/MM/yyyy")));
            // ldata is the date as a yyyymmdd integer, the form every later date comparison in
            // saveBare uses.
            q.addBindValue(day.year() * 10000 + day.month() * 100 + day.day());
            q.addBindValue(QStringLiteral("%1:00:00").arg(hour, 2, 10, QLatin1Char('0')));
            // lORA is the time as hhmmss: hour 10 gives 100000, below the invoice's 90000-plus
            // only on earlier days, since the day decides first.
            q.addBindValue(hour * 10000);
            q.addBindValue(load ? QStringLiteral("CARICO") : QStringLiteral("SCARICO"));
            q.addBindValue(code);
            q.addBindValue(description);
            // Each row stores the quantity before, the move and the quantity after, so each
            // QUANTITA_PRECEDENTE equals the prior row's QUANTITA_ATTUALE; the re-chain in
            // saveBare then finds nothing to correct in the history.
            q.addBindValue(before);
            q.addBindValue(moved);
            q.addBindValue(before + moved);
            if (!q.exec())
                return fail(q);
            before += moved;
        }
    }
    // An empty string means success; callers test for emptiness.
    return db.commit() ? QString() : db.lastError().text();
}

// Filled by the benchmark functions while they run and read by main and onServer once every
// benchmark has ended.
struct Results
{
    std::vector<double> program, unpaused, bare; // seconds per invoice
    std::vector<double> trips;                   // statements sent to the server per invoice
    // Overwritten after each invoice, so it holds the count of the last invoice only.
    qsizetype pauses = 0;                        // the program's waits in one invoice
    // Sum of the recorded waits of the last invoice, in seconds.
    double pausedSeconds = 0;
};

Results &results()
{
    // One shared instance for all benchmark functions and the reports; it lives until the process
    // ends.
    static Results r;
    return r;
}

// Takes the vector by value so the sort leaves the caller's order of times as it was.
double median(std::vector<double> v)
{
    // No samples, as when a benchmark was skipped before its first invoice, gives 0.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Odd size takes the middle; even size averages the two middles: {3, 1, 2, 4} sorts to 1, 2,
    // 3, 4 and gives (2 + 3) / 2 = 2.5.
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// n = 7 gives FT-BENCH-0007; the same key names the head in both roads, so their lines and
// instalments match.
QString invoiceKey(int n) { return QStringLiteral("FT-BENCH-%1").arg(n, 4, 10, QLatin1Char('0')); }

// ------------------------------------------------------------ the program's routines

bool saveWithProgram(ADOjet_Conn &ado, int n, std::array<qint64, articleCount> &stock, QString *why)
{
    const QString key = invoiceKey(n);
    {
        // The head is saved in its own unit of work, apart from the lines, as the invoice card
        // saves it.
        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        Errore causa;
        std::unique_ptr<db::Recordset> rs = documents::ApriTestaDocumento(true, key, &causa);
        documents::TestaDocumento testa;
        testa.numero = n;
        testa.data = invoiceDate.year() * 10000 + invoiceDate.month() * 100 + invoiceDate.day();
        testa.causale = QStringLiteral("Vendita");
        testa.tipo = QStringLiteral("Fattura Immediata");
        documents::ClienteDocumento cliente;
        cliente.codiceSoggetto = QStringLiteral("CLI001");
        cliente.ragioneSociale = QStringLiteral("Rossi Forniture Srl");
        cliente.indirizzo = QStringLiteral("Via Roma 1");
        cliente.citta = QStringLiteral("Bologna");
        cliente.cap = QStringLiteral("40100");
        cliente.provincia = QStringLiteral("BO");
        cliente.partitaIva = QStringLiteral("01234567890");
        cliente.pagamentoCodice = QStringLiteral("RB3");
        cliente.pagamentoDescrizione = QStringLiteral("Ri.Ba. 30-60-90");
        // Starts from the outcome of opening the head recordset; the save replaces it only when
        // the unit of work converts to true, so an open error is what is reported otherwise.
        Esito<> salvato = causa;
        if (unita)
            salvato = documents::SalvaDocumento(rs, key, testa, cliente).esito;
        // Short-circuit: conferma() is called only when the save succeeded.
        if (!salvato || !unita.conferma()) {
            *why = QStringLiteral("head: ") + salvato.causa().descrizione;
            return false;
        }
    }
    // Each line is saved on its own by SalvaRigaArticolo, which handles its movement, re-chain,
    // stock and instalments, as the line dialog does.
    for (int a = 0; a < articleCount; ++a) {
        documents::RigaArticolo r;
        r.codiceTesta = key;
        r.codiceArticolo = articleCode(a);
        r.descrizione = QStringLiteral("Articolo di prova %1").arg(a + 1);
        r.um = QStringLiteral("Nr");
        r.ivaCodice = QStringLiteral("22");
        r.ivaDescrizione = QStringLiteral("IVA 22%");
        r.aliquota = 22;
        r.quantita = Money::fromUnits(lineQuantity(a));
        r.prezzo = Money::fromUnits(linePrice(a));
        r.costo = Money::fromUnits(lineCost(a));
        // The available quantity shown on the line is this road's own running stock for the
        // article.
        r.disponibile = Money::fromUnits(stock[a]);
        r.data = invoiceDate;
        // Seconds n % 60 match the bare road's "09:00:%02d" time, so both roads place their
        // movements at the same moment.
        r.ora = QTime(9, 0, n % 60);
        Errore errore;
        // Any outcome but Salvata, including ones that leave no error text, stops the invoice.
        if (documents::SalvaRigaArticolo(r, &errore).esito != documents::EsitoRiga::Salvata) {
            *why = QStringLiteral("line: ") + errore.descrizione;
            return false;
        }
        // Lowered only after a saved line, so the next invoice passes the stock the file should
        // now hold.
        stock[a] -= lineQuantity(a);
    }
    return true;
}

// ------------------------------------------------------------ bare SQLCipher C API

// One prepared statement, reset and bound afresh for each use.
class Statement
{
public:
    // A failed prepare leaves m_ok false, and every later bind, run or row then does nothing and
    // reports failure.
    Statement(sqlite3 *db, const char *sql) { m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK; }
    // sqlite3_finalize on a null handle is a no-op, so a failed prepare is finalized harmlessly.
    ~Statement() { sqlite3_finalize(m_stmt); }
    // Copies are removed because two copies would finalize the same handle twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &start()
    {
        // Reset lets the statement run again; clearing old bindings keeps values from a previous
        // use from leaking into a shorter bind chain.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        // SQLite counts parameters from 1. m_ok is not restored here, so after one failure the
        // Statement reports false until destroyed.
        m_next = 1;
        return *this;
    }
    Statement &bind(const std::string &text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at bind time, so temporaries such as
        // std::string(timeText) may end before the step.
        m_ok = m_ok && sqlite3_bind_text(m_stmt, m_next++, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Statement &bind(qint64 value)
    {
        m_ok = m_ok && sqlite3_bind_int64(m_stmt, m_next++, value) == SQLITE_OK;
        return *this;
    }
    // A statement that returns no row.
    bool run()
    {
        // A statement that yields a row returns SQLITE_ROW rather than SQLITE_DONE and so counts
        // as a failure here.
        m_ok = m_ok && sqlite3_step(m_stmt) == SQLITE_DONE;
        return m_ok;
    }
    // The next row; false at the end or on an error (ok() tells which).
    bool row()
    {
        if (!m_ok)
            return false;
        // SQLITE_DONE keeps m_ok true but returns false, ending a row loop; the caller then checks
        // ok() to tell the end from an error.
        const int rc = sqlite3_step(m_stmt);
        m_ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        return rc == SQLITE_ROW;
    }
    // Column accessors read the row the last row() produced; columns count from 0, unlike
    // parameters.
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::string text(int column) const
    {
        // A NULL column gives a null pointer and so an empty string; the length comes from
        // sqlite3_column_bytes, read after the text call.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return p ? std::string(p, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    bool ok() const { return m_ok; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_next = 1;
    bool m_ok = false;
};

// Rounds half away from zero: n = 250, d = 100 gives r = 50, 2 * 50 >= 100, so 3; n = -250 gives
// -3; n = 249 gives 2. Callers pass d as 100, 10000 or parts * 100.
qint64 roundedDivision(qint64 n, qint64 d)
{
    const qint64 r = n % d;
    qint64 q = n / d;
    if (2 * (r < 0 ? -r : r) >= d)
        q += n < 0 ? -1 : 1;
    return q;
}

// The kind letter keeps line keys (R) apart from instalment keys (S); n takes four digits and i
// three, so i must stay below 1000.
std::string bareKey(const char *kind, int n, int i)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "0-20270315-090000-%s%04d%03d", kind, n, i);
    return buf;
}

// Errors are only reported as false; callers read sqlite3_errmsg for the text.
bool exec(sqlite3 *db, const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool saveBare(sqlite3 *db, int n, std::array<qint64, articleCount> &stock)
{
    // The bare road writes the same head key as the program's road, so outcome() compares like
    // rows.
    const std::string key = invoiceKey(n).toStdString();
    // yyyymmdd integer, the same encoding as ldata in fill().
    const qint64 date = invoiceDate.year() * 10000 + invoiceDate.month() * 100 + invoiceDate.day();
    const std::string dateText = invoiceDate.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    // hhmmss integer: 9:00:07 gives 90007, the lORA form used by previous and later.
    const qint64 time = 90000 + n % 60;
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "09:00:%02d", n % 60);
    const std::string invoiceKind = "Fattura Immediata", customer = "CLI001", customerName = "Rossi Forniture Srl";
    // Names the table the instalments come from; it is bound as TABELLA_ORIGINE when deleting and
    // inserting them.
    const std::string origin = "FATTURE_ATTIVE_TESTA";

    // All statements are prepared once per invoice and reused for its 20 lines.
    Statement head(db, "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, DOCUMENTO_DATA, "
                       "DOCUMENTO_CAUSALE, DOCUMENTO_TIPO, DOCUMENTO_SPEDITO, CLI_CODICE_SOGGETTO, "
                       "CLI_RAGIONE_SOCIALE, CLI_INDIRIZZO, CLI_CITTA, CLI_CAP, CLI_PROVINCIA, CLI_PARTITA_IVA, "
                       "CLI_PAGAMENTO_CODICE, CLI_PAGAMENTO_DESCRIZIONE, SCADENZE_MANUALI) "
                       "VALUES (?, ?, '', ?, 'Vendita', ?, 0, ?, ?, 'Via Roma 1', 'Bologna', '40100', 'BO', "
                       "'01234567890', 'RB3', 'Ri.Ba. 30-60-90', 0)");
    Statement lastLine(db, "SELECT MAX(NR_RIGA) FROM FATTURE_ATTIVE_CORPO WHERE CODICE_FATTURA_TESTA=?");
    Statement line(db, "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA, ORIGINE, "
                       "ARTICOLO_CODICE, ARTICOLO_NOME, ARTICOLO_UM, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, QTA, "
                       "COSTO_UNITARIO, COSTO_RIGA, PREZZO_UNITARIO, PREZZO_RIGA) "
                       "VALUES (?, ?, ?, 'ANAGRAFICA', ?, ?, 'Nr', '22', 'IVA 22%', 22, ?, ?, ?, ?, ?)");
    Statement manual(db, "SELECT SCADENZE_MANUALI FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?");
    Statement paid(db, "SELECT COUNT(*) FROM SCADENZE S WHERE S.TABELLA_ORIGINE=? AND S.CODICE_TABELLA_ORIGINE=? "
                       "AND (S.SCADENZA_IMPORTO_PAGATO<>0 OR S.ABBUONO<>0 OR EXISTS (SELECT 1 FROM "
                       "SCADENZE_PAGAMENTI P WHERE P.CODICE_SCADENZA=S.CODICE))");
    Statement dropDeadlines(db, "DELETE FROM SCADENZE WHERE TABELLA_ORIGINE=? AND CODICE_TABELLA_ORIGINE=?");
    Statement sum(db, "SELECT CAST(SUM(PREZZO_RIGA) AS BIGINT) FROM FATTURE_ATTIVE_CORPO WHERE CODICE_FATTURA_TESTA=?");
    Statement headRead(db, "SELECT DOCUMENTO_DATA, DOCUMENTO_NR, DOCUMENTO_NR_VAR, CLI_CODICE_SOGGETTO, "
                           "CLI_RAGIONE_SOCIALE, DOCUMENTO_TIPO FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?");
    Statement lines(db, "SELECT PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA FROM FATTURE_ATTIVE_CORPO "
                        "WHERE CODICE_FATTURA_TESTA=?");
    Statement plan(db, "SELECT T.NrRate, T.INIZIO_SCAD, T.GoM_INIZIO_SCAD, T.FREQ_SCAD, T.GoM_FREQ_SCAD, "
                       "T.GiornoScad FROM FATTURE_ATTIVE_TESTA F INNER JOIN TipiPagamenti T "
                       "ON F.CLI_PAGAMENTO_CODICE = T.Codice WHERE F.CODICE=?");
    Statement deadline(db, "INSERT INTO SCADENZE (CODICE, CODICE_SOGGETTO, RAGIONE_SOCIALE, ORIGINE, TABELLA_ORIGINE, "
                           "CODICE_TABELLA_ORIGINE, DESCRIZIONE, ENTRATA, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                           "SCADENZA_IMPORTO_PAGATO, SALDATA, ABBUONO, AVVISA, RIPROPONI, RIPROPONI_QUANTITA, RIBA, "
                           "RIBA_EMESSA) VALUES (?, ?, ?, 'FATTURA ATTIVA', ?, ?, ?, 1, ?, ?, 0, 0, 0, 1, 0, 0, 0, 0)");
    Statement movement(db, "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, CODICE_ARTICOLO, DESCRIZIONE_ARTICOLO, "
                           "ARTICOLO_UM, COSTO_ARTICOLO, COSTO_IVA, COSTO_IVATO, PREZZO_ARTICOLO, PREZZO_IVA, "
                           "PREZZO_IVATO, TIPO_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE, "
                           "IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, CODICE_ORIGINE_TESTA, CODICE_ORIGINE_CORPO) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'Nr', ?, ?, ?, ?, ?, ?, 'FATTURA', ?, ?, ?, '22', 'IVA 22%', 22, "
                           "?, ?)");
    Statement stockOnHand(db, "UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=? WHERE CODICE=?");
    // The latest movement strictly before the new movement's moment, ties broken by ID; its
    // QUANTITA_ATTUALE starts the re-chain.
    Statement previous(db, "SELECT QUANTITA_ATTUALE FROM MAGAZZINO WHERE CODICE_ARTICOLO=? AND lDATA<=? "
                           "AND ((lDATA=? AND lORA<?) OR (lDATA<?)) ORDER BY lDATA DESC, lORA DESC, ID DESC LIMIT 1");
    // Every movement at or after that moment in chain order, the just-inserted one included.
    Statement later(db, "SELECT ID, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE FROM MAGAZZINO "
                        "WHERE CODICE_ARTICOLO=? AND lDATA>=? AND ((lDATA=? AND lORA>=?) OR (lDATA>?)) "
                        "ORDER BY lDATA, lORA, ID");
    Statement rechain(db, "UPDATE MAGAZZINO SET QUANTITA_PRECEDENTE=?, QUANTITA_ATTUALE=? WHERE ID=?");

    // The head commits in its own transaction before any line, as in the program's road; BEGIN
    // IMMEDIATE takes the write lock at once.
    if (!exec(db, "BEGIN IMMEDIATE")
        || !head.start().bind(key).bind(n).bind(date).bind(invoiceKind).bind(customer).bind(customerName).run()
        || !exec(db, "COMMIT"))
        return false;

    for (int a = 0; a < articleCount; ++a) {
        const std::string article = articleCode(a).toStdString();
        const std::string description = QStringLiteral("Articolo di prova %1").arg(a + 1).toStdString();
        const std::string lineKey = bareKey("R", n, a);
        const qint64 quantity = lineQuantity(a), price = linePrice(a), cost = lineCost(a);
        // Quantity × price in ten-thousandths, halves to even (exact here).
        const qint64 amount = quantity * price / 10000, costAmount = quantity * cost / 10000;
        // 22% of a unit value, rounded half to even to the cent, returned in ten-thousandths:
        // 123500 gives 2717000, q = 271, r = 7000 > half, so 272 cents, 27200.
        const auto unitVat = [](qint64 v) {
            const qint64 whole = v * 22, r = whole % 10000, q = whole / 10000;
            const qint64 cents = (2 * r > 10000 || (2 * r == 10000 && q % 2)) ? q + 1 : q;
            return cents * 100;
        };
        // Each line, with its instalments, movement and re-chain, commits in its own transaction.
        if (!exec(db, "BEGIN IMMEDIATE"))
            return false;

        // The line after the invoice's last one.
        if (!lastLine.start().bind(key).row() && !lastLine.ok())
            return false;
        const qint64 nr = lastLine.isNull(0) ? 1 : lastLine.integer(0) + 1;
        if (!line.start().bind(lineKey).bind(key).bind(nr).bind(article).bind(description).bind(quantity)
                     .bind(cost).bind(costAmount).bind(price).bind(amount).run())
            return false;

        // The instalments made again from every line.
        if (!manual.start().bind(key).row() || manual.integer(0) != 0)
            return false;
        // Instalments that carry a payment, a discount or a payment row block the rebuild.
        if (!paid.start().bind(origin).bind(key).row() || paid.integer(0) != 0)
            return false;
        // Old instalments go before the new set is written, so each line leaves a full set of
        // three.
        if (!dropDeadlines.start().bind(origin).bind(key).run())
            return false;
        // A missing or zero total stops the save rather than writing empty instalments.
        if (!sum.start().bind(key).row() || sum.integer(0) == 0)
            return false;
        if (!headRead.start().bind(key).row())
            return false;
        // Columns by index: 1 DOCUMENTO_NR, 3 the customer code, 4 the name, 5 the type.
        const std::string numero = std::to_string(headRead.integer(1));
        const std::string kind = headRead.text(5), subject = headRead.text(3), subjectName = headRead.text(4);
        qint64 taxable = 0, vatPerCent = 0;
        // Sums amounts in ten-thousandths and amount times rate per line, so the VAT is figured
        // per rate, not per line.
        for (lines.start().bind(key); lines.row();) {
            taxable += lines.integer(0);
            vatPerCent += lines.integer(0) * lines.integer(3);
        }
        if (!lines.ok())
            return false;
        // Taxable rounded to the cent: 261650 gives 2616.5, rounded to 2617, so 261700.
        taxable = roundedDivision(taxable, 100) * 100;
        // Dividing amount × rate by 10000 gives cents: 261650 × 22 = 5756300, giving 575.63,
        // rounded to 576 cents, so 57600.
        const qint64 total = taxable + roundedDivision(vatPerCent, 10000) * 100;
        if (!plan.start().bind(key).row())
            return false;
        const int parts = int(plan.integer(0)), startDays = int(plan.integer(1)), everyDays = int(plan.integer(3));
        // Each instalment is the total over the parts, rounded to the cent: 1000000 over 3 gives
        // 3333 cents, so 333300.
        const qint64 part = roundedDivision(total, parts * 100) * 100;
        QDate due = invoiceDate.addDays(startDays);
        for (int i = 0; i < parts; ++i, due = due.addDays(everyDays)) {
            // The last instalment takes what is left: 1000000 - 2 × 333300 = 333400, so the parts
            // always add up to the total.
            const qint64 value = i + 1 < parts ? part : total - part * (parts - 1);
            char rate[32];
            // Text reads "(1/3) " then type, number and date, the same description the program
            // writes.
            std::snprintf(rate, sizeof rate, "(%d/%d) ", i + 1, parts);
            const std::string text = std::string(rate).append(kind).append(" Nr ").append(numero).append(", del ")
                                             .append(dateText);
            // a * 10 + i keeps instalment keys of one invoice apart across its lines: a = 19, i =
            // 2 gives 192.
            if (!deadline.start().bind(bareKey("S", n, a * 10 + i)).bind(subject).bind(subjectName).bind(origin)
                         .bind(key).bind(text).bind(due.year() * 10000 + due.month() * 100 + due.day())
                         .bind(value).run())
                return false;
        }

        // The movement, the stock on hand, then the chain from the movement's moment on.
        const qint64 after = stock[a] - quantity;
        const qint64 costVat = unitVat(cost), priceVat = unitVat(price);
        // The movement and the stock on hand are written first; the re-chain below may then
        // correct both.
        if (!movement.start().bind(dateText).bind(date).bind(std::string(timeText)).bind(time).bind(article)
                     .bind(description).bind(cost).bind(costVat).bind(cost + costVat).bind(price).bind(priceVat)
                     .bind(price + priceVat).bind(stock[a]).bind(-quantity).bind(after).bind(key).bind(lineKey).run()
            || !stockOnHand.start().bind(after).bind(article).run())
            return false;
        // With no earlier movement the chain starts from 0; row() false with ok() true means no
        // row.
        qint64 current = 0;
        if (previous.start().bind(article).bind(date).bind(date).bind(time).bind(date).row())
            current = previous.integer(0);
        else if (!previous.ok())
            return false;
        // Walks the chain from the moment on, adding each move to the running quantity.
        for (later.start().bind(article).bind(date).bind(date).bind(time).bind(date); later.row();) {
            const qint64 next = current + later.integer(2);
            // Only rows whose stored values differ are updated; when stock[a] already matches the
            // chain, the new movement passes the check and no UPDATE runs.
            if (later.integer(1) != current || later.integer(3) != next) {
                if (!rechain.start().bind(current).bind(next).bind(later.integer(0)).run())
                    return false;
            }
            current = next;
        }
        // The stock on hand is set again to the chain's end, which differs from after when later
        // movements exist.
        if (!later.ok() || !stockOnHand.start().bind(current).bind(article).run() || !exec(db, "COMMIT"))
            return false;
        // Carries the chain's end to the next invoice, so both roads track the same figures.
        stock[a] = current;
    }
    return true;
}

// ------------------------------------------------------------ the runs

QString programFile, unpausedFile, bareFile;
// When set, it replaces the SQLCipher file for the program's road.
std::optional<db::ConnectionText> serverDatabase; // the program's road runs there when given

// `pauses` false: every wait of the program returns at once. What is left to skip is the key
// generator's wait for the next second once 999 keys of one second are given, which a fast
// machine reaches here.
void invoiceWithProgram(benchmark::State &state, const QString &file, bool pauses, std::vector<double> &times)
{
    // The encrypted-file settings, replaced whole by the server connection when one is given.
    db::ConnectionText conn;
    conn.driver = QStringLiteral("QSQLCIPHER");
    conn.file = file;
    conn.password = QString::fromLatin1(password);
    if (serverDatabase)
        conn = *serverDatabase;
    if (const QSqlError e = db::openDatabase(conn, connectionName); e.isValid())
        return state.SkipWithError(qPrintable(e.text()));
    {
        // The inner block ends these objects before closeDatabase runs, so none of them still uses
        // the connection when it closes.
        core::ADOjetInstallato installato(QSqlDatabase::database(connectionName));
        // Any message shown to the user during an invoice fails the run below.
        platform::FakePrompter prompter;
        std::optional<platform::FakeWaiter> waiter;
        // Only the no-waits road installs the waiter; the other keeps the program's real waits.
        if (!pauses)
            waiter.emplace();
        std::array<qint64, articleCount> stock;
        // Each road keeps its own stock array, seeded to the filled value the file holds.
        stock.fill(stockAfterFill());
        int n = 0;
        for (auto _ : state) {
            QString why;
            // The counter difference gives the statements sent for this invoice alone.
            const long long tripsBefore = viaggiserver::viaggi();
            const auto start = std::chrono::steady_clock::now();
            const bool ok = saveWithProgram(*installato, ++n, stock, &why);
            // The time is stored even for a failing invoice, before the run is stopped.
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (serverDatabase)
                results().trips.push_back(double(viaggiserver::viaggi() - tripsBefore));
            if (waiter) {
                // Counted per invoice, then cleared so the next invoice starts from none.
                results().pauses = waiter->waits.size();
                results().pausedSeconds = std::accumulate(waiter->waits.cbegin(), waiter->waits.cend(), 0.0);
                waiter->waits.clear();
            }
            if (!ok || !prompter.messages.isEmpty()) {
                // The reason and every message, joined by "|", become the skip text.
                state.SkipWithError(qPrintable(why + prompter.texts().join(QLatin1Char('|'))));
                break;
            }
        }
    }
    db::closeDatabase(connectionName);
}

void BM_Invoice_Program(benchmark::State &state)
{
    // Same routine as the no-waits road, on its own copy of the file, with real waits.
    invoiceWithProgram(state, programFile, true, results().program);
}

void BM_Invoice_Unpaused(benchmark::State &state)
{
    invoiceWithProgram(state, unpausedFile, false, results().unpaused);
}

void BM_Invoice_Bare(benchmark::State &state)
{
    // Opens the third copy, so the bare road starts from the same data as the others.
    sqlite3 *db = openBare(bareFile, password);
    if (!db)
        return state.SkipWithError("open failed");
    std::array<qint64, articleCount> stock;
    stock.fill(stockAfterFill());
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = saveBare(db, ++n, stock);
        // Stored before the check, so a failed invoice still leaves its time.
        results().bare.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_close(db);
}

// What both roads must have left: every article's stock on hand and chain end, the lines'
// amounts and the instalments.
QString outcome(const QString &file)
{
    db::ConnectionText conn;
    conn.driver = QStringLiteral("QSQLCIPHER");
    conn.file = file;
    conn.password = QString::fromLatin1(password);
    const QString name = QStringLiteral("bench_fattura_check");
    // Opened under its own name, so the check does not share the benchmark's connection.
    if (const QSqlError e = db::openDatabase(conn, name); e.isValid())
        return e.text();
    QStringList out;
    {
        QSqlQuery q(QSqlDatabase::database(name));
        // Five aggregates covering stock on hand, the invoice movements, the lines, the
        // instalments and the movements' VAT figures.
        for (const char *sql :
             {"SELECT GROUP_CONCAT(QUANTITA_DISPONIBILE) FROM (SELECT QUANTITA_DISPONIBILE FROM "
              "ARTICOLI_ANAGRAFICA ORDER BY CODICE)",
              "SELECT COUNT(*), SUM(QUANTITA_ATTUALE) FROM MAGAZZINO WHERE TIPO_MOVIMENTO='FATTURA'",
              "SELECT COUNT(*), SUM(PREZZO_RIGA), SUM(COSTO_RIGA), MAX(NR_RIGA) FROM FATTURE_ATTIVE_CORPO",
              "SELECT COUNT(*), SUM(SCADENZA_IMPORTO_ATTIVO), SUM(SCADENZA_DATA), MAX(DESCRIZIONE) FROM SCADENZE",
              "SELECT SUM(PREZZO_IVA), SUM(COSTO_IVATO) FROM MAGAZZINO WHERE TIPO_MOVIMENTO='FATTURA'"}) {
            if (!q.exec(QString::fromLatin1(sql)) || !q.next())
                return q.lastError().text();
            // Reads up to four values and stops at the first invalid one, so queries with fewer
            // columns add fewer words.
            for (int i = 0; i < 4 && q.value(i).isValid(); ++i)
                out << q.value(i).toString();
        }
    }
    db::closeDatabase(name);
    // One text per file; the roads agree only if the texts are equal character for character.
    return out.join(QLatin1Char(' '));
}

// The program's road alone, on a new database of the server.
int onServer(const db::ConnectionText &amministrazione, int argc, char **argv)
{
    DatabaseServer server(amministrazione);
    // The database is made and filled through the program's connection, then closed so the
    // benchmark opens its own.
    if (!server.valido() || !creaArchivioBench(server.connessione(), connectionName, fill))
        return 1;
    db::closeDatabase(connectionName);
    // Set before the run, so BM_Invoice_Program opens the server instead of a file.
    serverDatabase = server.connessione();
    benchmark::RegisterBenchmark("invoice/program-server", BM_Invoice_Program)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(invoices);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Fewer than nine times means the run was skipped or stopped, so no result is printed.
    if (results().program.size() != invoices)
        return 1;
    std::printf("\nOne invoice of %d article lines, %d earlier movements, on the server (median of %d):\n",
                articleCount, articleCount * movementsPerArticle, invoices);
    std::printf("  program        %8.2f ms (goal: at most 100 ms)\n", median(results().program) * 1000);
    // The median of the per-invoice statement counts taken in invoiceWithProgram.
    std::printf("  round trips    %8.0f    (goal: at most 200)\n", median(results().trips));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Lets QApplication start with no display unless a platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Registered before any open, since every file road opens through QSQLCIPHER.
    registerSqlCipherDriver();
    // Recordsets find keys and column types in the program's definitions.
    warehouse::RegistraTutteLeTabelle(db::registry());

    if (const std::optional<db::ConnectionText> amministrazione = argomentoServer(&argc, argv))
        return onServer(*amministrazione, argc, argv);

    // The three files are removed when dir goes out of scope at the end of main.
    QTemporaryDir dir;
    programFile = dir.filePath(QStringLiteral("programma.db"));
    unpausedFile = dir.filePath(QStringLiteral("senzapause.db"));
    bareFile = dir.filePath(QStringLiteral("nudo.db"));
    {
        const bool creato = creaArchivioBench(programFile, connectionName, password, fill);
        // Closed before copying, so each copy is taken from a file that no connection holds open.
        db::closeDatabase(connectionName);
        if (!creato)
            return 1;
        // Both roads start from the same file.
        if (!QFile::copy(programFile, bareFile) || !QFile::copy(programFile, unpausedFile)) {
            std::fprintf(stderr, "setup failed: cannot copy %s\n", qPrintable(programFile));
            return 1;
        }
    }

    // Registered first, so the bare road runs before the program's two roads.
    benchmark::RegisterBenchmark("invoice/bare", BM_Invoice_Bare)->Unit(benchmark::kMillisecond)->Iterations(invoices);
    benchmark::RegisterBenchmark("invoice/program", BM_Invoice_Program)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(invoices);
    benchmark::RegisterBenchmark("invoice/program-unpaused", BM_Invoice_Unpaused)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(invoices);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The denominator of every ratio; a ratio of 0 is printed when the bare road has no times.
    const double bare = median(results().bare);
    std::printf("\nOne invoice of %d article lines, %d earlier movements (median of %d):\n", articleCount,
                articleCount * movementsPerArticle, invoices);
    std::printf("  bare C API                %8.2f ms\n", bare * 1000);
    const auto report = [bare](const char *name, const std::vector<double> &times) {
        if (times.empty())
            return;
        const double t = median(times);
        std::printf("  %-25s %8.2f ms   ratio %.2f (goal: at most 3; one invoice at most 50 ms)\n", name,
                    t * 1000, bare > 0 ? t / bare : 0.0);
    };
    report("program", results().program);
    report("program, no waits", results().unpaused);
    // Non-zero only when the no-waits road ran and recorded waits.
    if (results().pauses)
        std::printf("  the program waits %lld times an invoice, %.1f s in all\n",
                    static_cast<long long>(results().pauses), results().pausedSeconds);
    // Every road that ran must leave the same data.
    const QString b = outcome(bareFile);
    for (const auto &[file, times] : {std::pair{programFile, &results().program},
                                      std::pair{unpausedFile, &results().unpaused}}) {
        // A road that ran fewer invoices than the bare road, as a skipped one does, is left out of
        // the check.
        if (times->size() != results().bare.size())
            continue;
        if (const QString a = outcome(file); a != b) {
            std::printf("  the roads left different data:\n    program %s\n    bare    %s\n", qPrintable(a),
                        qPrintable(b));
            // Differing data makes the run fail even when the times met their goals.
            return 1;
        }
    }
    return 0;
}
