/*
 * Exercises the generation of an outgoing invoice's deadlines and the writers of single and
 * batched deadlines. The pure calculations (ImportiRate, DateRate, DescrizioneRata) are checked
 * from tables of cases. Each database test gets a new database, on every engine
 * db::testing::engines() lists unless it names one, and a fake prompter that takes the place of
 * message boxes. It writes a payment type, the single invoice header FA1, its lines and a
 * hand-written deadline through SQL, calls the generator through genera(), and reads SCADENZE back
 * as text. A test must call APRI first and create the prompter before genera() uses it; cleanup()
 * tears both down after every test function.
 */
#include "app/core/adojet_conn.h"
#include "platform/db/testsupport/rows.h"
#include "app/core/generale.h"
#include "app/payments/calcolatotali.h"
#include "app/payments/generascadenze.h"
#include "app/payments/serviziscadenze.h"
#include "app/core/tabelle/warehouse.h"

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>
#include <optional>

using payments::PianoRate;

namespace {

// Parses a literal amount in the program's format, with comma decimals as in "120,50". The text
// must be one Money::parse accepts, because its result is dereferenced without a check.
Money euro(const char *testo)
{
    return *Money::parse(QString::fromLatin1(testo));
}

// Parses a whole list the same way and in order, so an expected list of instalments can be
// compared with ImportiRate's result.
QList<Money> importi(const QStringList &testi)
{
    QList<Money> out;
    for (const QString &t : testi)
        out.append(*Money::parse(t));
    return out;
}

// Dates in the tables are written dd/MM/yyyy; text in any other shape gives an invalid QDate.
QDate data(const char *testo)
{
    return QDate::fromString(QString::fromLatin1(testo), QStringLiteral("dd/MM/yyyy"));
}

// Formats the dates back to dd/MM/yyyy, so a failed comparison prints readable dates.
QStringList testiDate(const QList<QDate> &date)
{
    QStringList out;
    for (const QDate &d : date)
        out.append(d.toString(QStringLiteral("dd/MM/yyyy")));
    return out;
}

// Builds a payment plan of nrRate instalments. The first comes after inizio months or days
// (inizioInMesi), then one every frequenza months or days (frequenzaInMesi). Each is moved by the
// rule giorno, which the rows set to "Nessuno", "Fine Mese" or a day of the month.
PianoRate piano(int nrRate, int inizio, bool inizioInMesi, int frequenza, bool frequenzaInMesi,
                const QString &giorno)
{
    PianoRate p;
    p.nrRate = nrRate;
    p.inizio = inizio;
    p.inizioInMesi = inizioInMesi;
    p.frequenza = frequenza;
    p.frequenzaInMesi = frequenzaInMesi;
    p.giornoScad = giorno;
    return p;
}

// Key of the only invoice header these tests write; every line, deadline and query is tied to it.
const QString Fattura = QStringLiteral("FA1");
// Texts the generator is expected to show, compared verbatim with the prompter's texts. This one
// is for an invoice whose deadlines are locked as manual; the next two are for a deadline with
// payments or with an issued bank receipt.
const QString MessaggioManuali =
        QStringLiteral("In questa fattura risulta il blocco delle scadenze, perchè create o modificate "
                       "manualmente!\nLe scadenze dovranno essere aggiornate manualmente o ripristinate "
                       "dalla scheda 'Scadenze'");
const QString MessaggioPagate = QStringLiteral(
        "Con queste scadenze risultano almeno parzialmente pagate!\nNon è possibile procedere!");
const QString MessaggioRicevute = QStringLiteral(
        "Per queste scadenze risultano Ri.Ba. già emesse!\nNon è possibile procedere!");

// One line of an invoice: its amount, VAT code and rate.
struct Riga
{
    // Amount as text for Money::parse; it is stored as Money units.
    QString prezzo;
    QString ivaCodice;
    int aliquota = 0;
};

} // namespace

// Registers the types so QTest data columns can carry a payment plan and a list of lines.
Q_DECLARE_METATYPE(PianoRate)
Q_DECLARE_METATYPE(QList<Riga>)

// Opens the engine's database, or leaves the test: skipped without a server, failed otherwise.
#define APRI(engine)                                                                             \
    do {                                                                                         \
        if (!apri(engine)) {                                                                     \
            if (database && !database->isOpen() && !database->mustFail())                       \
                QSKIP(qPrintable(database->problem()));                                          \
            QFAIL(database && !database->isOpen() ? qPrintable(database->problem())              \
                                                  : "database non pronto");                      \
        }                                                                                        \
    } while (false)

class tst_GeneraScadenze : public QObject
{
    Q_OBJECT

    std::unique_ptr<db::testing::TestDatabase> database;
    // Holds the program's connection object over the test database. apri() emplaces it, and
    // cleanup() resets it before the database goes.
    std::optional<core::ADOjetInstallato> installato;
    // Taken from installato and not owned; it is valid only between apri() and cleanup().
    ADOjet_Conn *ado = nullptr;
    // Collects every box the code under test shows, in order, instead of showing it.
    std::unique_ptr<platform::FakePrompter> prompter;

    // A new database of the engine with every table, as the program's connection.
    bool apri(const QString &engine)
    {
        // Each test gets a database of its own, so rows from an earlier test never show up.
        database = std::make_unique<db::testing::TestDatabase>(engine);
        if (!database->isOpen())
            return false;
        // Recordsets find keys and column types in the program's definitions.
        static const bool registrate = warehouse::RegistraTutteLeTabelle(db::registry());
        Q_UNUSED(registrate);
        // A local schema with the same definitions gives the tables to create. The global registry
        // above is filled once per process by the static initializer, however many tests open a
        // database.
        db::Schema schema;
        warehouse::RegistraTutteLeTabelle(schema);
        QSqlDatabase c = database->db();
        if (const QSqlError e = db::createSchema(c, schema); e.isValid()) {
            qWarning("%s", qPrintable(e.text()));
            return false;
        }
        // Wraps the connection for the program's code; core::vars().cnnDatabase is then pointed at
        // it, so the functions under test query this database.
        installato.emplace(c);
        ado = installato->get();
        core::vars().cnnDatabase = c;
        return true;
    }

    bool esegui(const QString &sql, const QVariantList &valori)
    {
        // Values bind positionally to the '?' marks, in order. A failure is logged with its SQL
        // and returned as false, so a QVERIFY around the call fails the test.
        QSqlQuery q(database->db());
        if (!db::exec(q, sql, valori)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

    // The invoice's deadlines made again as the invoice road makes them: nothing is shown while
    // the generation runs (`mostratiDurante` counts what was), and what it gives back is shown
    // after it, as its caller shows it once its unit of work has ended. Whether they are in order.
    bool genera(bool forza = false)
    {
        // Counting from the size before the call keeps boxes shown earlier in the test out of
        // mostratiDurante.
        const qsizetype prima = prompter->messages.size();
        const core::ConAvvisi<bool> generate = payments::GeneraScadenzeFattura(Fattura, forza);
        mostratiDurante = prompter->messages.size() - prima;
        // This runs after the count, so boxes shown by mostraAvvisi never count as shown during
        // the run.
        generate.mostraAvvisi();
        return generate.esito;
    }
    // Boxes shown while GeneraScadenzeFattura ran in the last genera(); every test that checks it
    // expects 0.
    qsizetype mostratiDurante = 0;

    // Rows of a query as text, with fields joined by '|' and Null as empty, as the expected
    // strings below show.
    QStringList righeTabella(const QString &sql, const QVariantList &valori = {})
    {
        return db::testing::rows(database->db(), sql, valori);
    }

    // The code doubles as the description; the two flags are written as 1 or 0.
    bool pagamento(const QString &codice, const PianoRate &p)
    {
        return esegui(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD,"
                                     " GoM_INIZIO_SCAD, FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {codice, codice, p.nrRate, p.inizio, p.inizioInMesi ? 1 : 0, p.frequenza,
                       p.frequenzaInMesi ? 1 : 0, p.giornoScad});
    }

    // The header is fixed as document 15/A of type "Fattura Immediata" for subject S1 "Rossi Srl",
    // which is why the expected descriptions read "Nr 15/A". The date is an integer yyyymmdd, an
    // empty payment code is stored as Null, and manuali sets SCADENZE_MANUALI.
    bool fattura(const QString &codicePagamento, qint32 dataDocumento, bool manuali = false)
    {
        return esegui(QStringLiteral(
                              "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR,"
                              " DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE,"
                              " CLI_PAGAMENTO_CODICE, SCADENZE_MANUALI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {Fattura, 15, QStringLiteral("A"), dataDocumento, QStringLiteral("Fattura Immediata"),
                       QStringLiteral("S1"), QStringLiteral("Rossi Srl"),
                       codicePagamento.isEmpty() ? QVariant() : QVariant(codicePagamento), manuali ? 1 : 0});
    }

    bool righe(const QList<Riga> &elenco)
    {
        // The counter is shared by every call in the run, so the keys R1, R2, ... never repeat,
        // even across tests.
        static int n = 0;
        for (const Riga &r : elenco) {
            if (!esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA,"
                                       " PREZZO_RIGA, IVA_CODICE, IVA_ALIQUOTA) VALUES (?, ?, ?, ?, ?)"),
                        {QStringLiteral("R%1").arg(++n), Fattura, Money::parse(r.prezzo)->units(),
                         r.ivaCodice, r.aliquota}))
                return false;
        }
        return true;
    }

    // Lines as "price|VAT code|VAT description|rate", ';' between them, '-' for Null: written to
    // the invoice and returned as the amounts read them.
    std::optional<QList<payments::RigaImporti>> righeConNull(const QString &testo)
    {
        // Its own counter and the prefix N keep these keys apart from those of righe(). Each line
        // must have four '|' fields, because c.at(3) is read without a check.
        static int n = 0;
        // A '-' becomes Null in the row, and the returned RigaImporti leaves the matching optional
        // empty, so the database and CalcolaTotali see the same missing values.
        const auto campo = [](const QString &c) { return c == QLatin1String("-") ? QVariant() : QVariant(c); };
        QList<payments::RigaImporti> out;
        for (const QString &riga : testo.split(u';', Qt::SkipEmptyParts)) {
            const QStringList c = riga.trimmed().split(u'|');
            payments::RigaImporti r;
            if (c.at(0) != QLatin1String("-"))
                r.prezzoRiga = *Money::parse(c.at(0));
            if (c.at(1) != QLatin1String("-"))
                r.ivaCodice = c.at(1);
            if (c.at(2) != QLatin1String("-"))
                r.ivaDescrizione = c.at(2);
            if (c.at(3) != QLatin1String("-"))
                r.ivaAliquota = c.at(3).toInt();
            // Writes the parsed price as units and the raw text for code and description, so the
            // stored row and the returned line agree.
            if (!esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA,"
                                       " PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA)"
                                       " VALUES (?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("N%1").arg(++n), Fattura,
                         r.prezzoRiga ? QVariant(r.prezzoRiga->units()) : QVariant(), campo(c.at(1)),
                         campo(c.at(2)), r.ivaAliquota ? QVariant(*r.ivaAliquota) : QVariant()}))
                return std::nullopt;
            out.append(r);
        }
        return out;
    }

    // A deadline of the invoice written by hand, with its paid total and allowance.
    bool scadenza(const QString &codice, const QString &origine, const char *pagato, const char *abbuono)
    {
        // The deadline is fixed on 01/01/2024 for 50,00 and described "a mano"; the expected lists
        // call this line aMano or vecchia. ENTRATA is always 1, and origine is "FATTURA ATTIVA" or
        // "MANUALE" in these tests.
        return esegui(QStringLiteral(
                              "INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO,"
                              " SCADENZA_IMPORTO_PAGATO, ABBUONO, ENTRATA, ORIGINE, TABELLA_ORIGINE,"
                              " CODICE_TABELLA_ORIGINE, DESCRIZIONE) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)"),
                      {codice, 20240101, euro("50").units(), euro(pagato).units(), euro(abbuono).units(),
                       origine, QStringLiteral("FATTURE_ATTIVE_TESTA"), Fattura, QStringLiteral("a mano")});
    }

    // The invoice's deadlines: "date amount description", by date and description.
    QStringList scadenzeFattura()
    {
        QSqlQuery q(database->db());
        QStringList out;
        // Takes only deadlines whose origin is this invoice's header, ordered by date and then
        // description, so lines with equal dates compare in a fixed order.
        if (!db::exec(q,
                      QStringLiteral(
                              "SELECT SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, DESCRIZIONE FROM SCADENZE"
                              " WHERE TABELLA_ORIGINE='FATTURE_ATTIVE_TESTA' AND CODICE_TABELLA_ORIGINE=?"
                              " ORDER BY SCADENZA_DATA, DESCRIZIONE"),
                      {Fattura})) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return out;
        }
        while (q.next()) {
            // The date goes through core::NumeroInData and the amount is shown with two decimals;
            // for example 333300 units read back as "33,33".
            out.append(core::NumeroInData(q.value(0).toInt()) + QLatin1Char(' ')
                       + Money::fromUnits(q.value(1).toLongLong()).toString(2) + QLatin1Char(' ')
                       + q.value(2).toString());
        }
        return out;
    }

private slots:
    // Runs after every test function. It releases the prompter and the connection wrapper first,
    // then the program's globals, and the database last, since the objects before it still refer
    // to its connection.
    void cleanup()
    {
        prompter.reset();
        installato.reset();
        ado = nullptr;
        core::reset();
        database.reset();
    }

    // The rows follow one rule: every instalment but the last is total/nrRate rounded to the cent,
    // half up, and the last takes what is left. For 0,05 in two, 0,025 rounds to 0,03, which
    // leaves 0,02. For 0,05 in three it is 0,02 + 0,02, leaving 0,01. For 0,01 in three it is 0
    // and 0, leaving 0,01.
    void importiRate_data()
    {
        QTest::addColumn<QString>("totale");
        QTest::addColumn<int>("nrRate");
        QTest::addColumn<QStringList>("attesi");
        QTest::newRow("100 in tre") << "100" << 3 << QStringList{"33,33", "33,33", "33,34"};
        QTest::newRow("0,05 in tre") << "0,05" << 3 << QStringList{"0,02", "0,02", "0,01"};
        QTest::newRow("0,01 in tre") << "0,01" << 3 << QStringList{"0", "0", "0,01"};
        QTest::newRow("mezzo centesimo per eccesso") << "0,05" << 2 << QStringList{"0,03", "0,02"};
        QTest::newRow("divisione esatta") << "10" << 4 << QStringList{"2,5", "2,5", "2,5", "2,5"};
        QTest::newRow("una rata") << "122,45" << 1 << QStringList{"122,45"};
        QTest::newRow("nessuna rata") << "100" << 0 << QStringList{};
        QTest::newRow("totale negativo") << "-100" << 3 << QStringList{"-33,33", "-33,33", "-33,34"};
    }

    void importiRate()
    {
        QFETCH(QString, totale);
        QFETCH(int, nrRate);
        QFETCH(QStringList, attesi);
        // The lists are compared as Money values, so "2,5" equals 2,50 and "0" equals zero.
        QCOMPARE(payments::ImportiRate(*Money::parse(totale), nrRate), importi(attesi));
    }

    // Worked rows: 31/01/2024 plus one month is clamped to 29/02, and the next date is one month
    // after that, 29/03, not 31/03. With day 10, 20/01 plus a month is 20/02, past the 10th, so
    // the date becomes 10/03. With 21 days, 20/01 becomes 10/02, the 10th itself, and is kept.
    // Across the year end, 20/12/2023 plus 15 days is 04/01/2024, and 60 days more is 04/03/2024.
    void dateRate_data()
    {
        QTest::addColumn<QDate>("documento");
        QTest::addColumn<PianoRate>("piano");
        QTest::addColumn<QStringList>("attese");
        QTest::newRow("mesi, fine febbraio bisestile")
                << data("31/01/2024") << piano(2, 1, true, 1, true, "Nessuno")
                << QStringList{"29/02/2024", "29/03/2024"};
        QTest::newRow("mesi, febbraio non bisestile")
                << data("31/01/2023") << piano(2, 1, true, 1, true, "Nessuno")
                << QStringList{"28/02/2023", "28/03/2023"};
        QTest::newRow("giorni, fine mese")
                << data("15/01/2024") << piano(2, 30, false, 30, false, "Fine Mese")
                << QStringList{"29/02/2024", "31/03/2024"};
        QTest::newRow("mesi, fine mese") << data("10/11/2023") << piano(3, 1, true, 1, true, "Fine Mese")
                                         << QStringList{"31/12/2023", "31/01/2024", "29/02/2024"};
        QTest::newRow("giorno fisso già passato nel mese")
                << data("20/01/2024") << piano(1, 1, true, 0, true, "10") << QStringList{"10/03/2024"};
        QTest::newRow("giorno fisso più avanti nel mese")
                << data("20/01/2024") << piano(1, 1, true, 0, true, "25") << QStringList{"25/02/2024"};
        QTest::newRow("giorno fisso già raggiunto")
                << data("20/01/2024") << piano(1, 21, false, 0, true, "10") << QStringList{"10/02/2024"};
        QTest::newRow("giorno fisso che il mese non ha")
                << data("05/01/2024") << piano(2, 1, true, 1, true, "31")
                << QStringList{"29/02/2024", "31/03/2024"};
        // 31/12/2023 plus one month is 31/01, past the 30th, so the date goes to the next month;
        // it has no 30th, so 29/02 is used.
        QTest::newRow("giorno fisso spostato in un mese corto")
                << data("31/12/2023") << piano(1, 1, true, 0, true, "30") << QStringList{"29/02/2024"};
        QTest::newRow("subito, senza intervallo")
                << data("03/04/2024") << piano(1, 0, true, 0, true, "Nessuno") << QStringList{"03/04/2024"};
        QTest::newRow("giorni a cavallo d'anno")
                << data("20/12/2023") << piano(2, 15, false, 60, false, "Nessuno")
                << QStringList{"04/01/2024", "04/03/2024"};
    }

    void dateRate()
    {
        QFETCH(QDate, documento);
        QFETCH(PianoRate, piano);
        QFETCH(QStringList, attese);
        // DateRate returns no list when it refuses a plan; every case here expects one.
        const std::optional<QList<QDate>> date = payments::DateRate(documento, piano);
        QVERIFY(date);
        QCOMPARE(testiDate(*date), attese);
    }

    // Plans DateRate must refuse, each with the error number it is expected to store in causa.
    // They have no instalments, or a day rule that is neither a known word nor a day from 1 to 31.
    void dateRateRifiutate_data()
    {
        QTest::addColumn<PianoRate>("piano");
        QTest::addColumn<int>("numero");
        QTest::newRow("nessuna rata") << piano(0, 0, true, 0, true, "Nessuno") << 9;
        QTest::newRow("regola non numerica") << piano(1, 0, true, 0, true, "Metà mese") << 13;
        QTest::newRow("regola vuota") << piano(1, 0, true, 0, true, "") << 13;
        QTest::newRow("giorno zero") << piano(1, 0, true, 0, true, "0") << 13;
        QTest::newRow("giorno 32") << piano(1, 0, true, 0, true, "32") << 13;
    }

    void dateRateRifiutate()
    {
        QFETCH(PianoRate, piano);
        QFETCH(int, numero);
        Errore causa;
        // Only the number of the cause is checked, not its text.
        QVERIFY(!payments::DateRate(data("01/01/2024"), piano, &causa));
        QCOMPARE(int(causa.numero), numero);
    }

    // The expected text is "(instalment/count) document type Nr number, del date", with the date
    // as dd/MM/yyyy.
    void descrizioneRata()
    {
        QCOMPARE(payments::DescrizioneRata(2, 3, "Fattura Immediata", "15/A", data("03/04/2024")),
                 QStringLiteral("(2/3) Fattura Immediata Nr 15/A, del 03/04/2024"));
    }

    // Each case runs on every engine, under a row name made of the engine and the case.
    void generazione_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<PianoRate>("piano");
        QTest::addColumn<int>("dataDocumento");
        QTest::addColumn<QList<Riga>>("righeFattura");
        QTest::addColumn<QStringList>("attese");

        struct Caso
        {
            const char *nome;
            PianoRate piano;
            int dataDocumento;
            QList<Riga> righe;
            QStringList attese;
        };
        // Worked cases: 10% VAT on 0,05 is 0,005, rounded to 0,01 for each VAT code, so two codes
        // give 0,10 + 0,02 = 0,12, where rounding the sum would give 0,11. The two-instalment case
        // totals 100 + 22 + 50,50 + 5,05 = 177,55, split into 88,78 and 88,77. 0,01 in three gives
        // two zero instalments, which are not written, while the third keeps its (3/3). Taxable
        // amounts that cancel out, or no lines at all, expect no deadline.
        const QList<Caso> casi {
                {"tre rate, resto sull'ultima",
                 piano(3, 0, true, 1, true, "Nessuno"),
                 20240403,
                 {{"100", "ESE", 0}},
                 {"03/04/2024 33,33 (1/3) Fattura Immediata Nr 15/A, del 03/04/2024",
                  "03/05/2024 33,33 (2/3) Fattura Immediata Nr 15/A, del 03/04/2024",
                  "03/06/2024 33,34 (3/3) Fattura Immediata Nr 15/A, del 03/04/2024"}},
                {"rate da zero saltate",
                 piano(3, 0, true, 1, true, "Nessuno"),
                 20240403,
                 {{"0,01", "ESE", 0}},
                 {"03/06/2024 0,01 (3/3) Fattura Immediata Nr 15/A, del 03/04/2024"}},
                {"iva arrotondata per codice, poi sommata",
                 piano(1, 30, false, 0, true, "Fine Mese"),
                 20240115,
                 {{"0,05", "10A", 10}, {"0,05", "10B", 10}},
                 {"29/02/2024 0,12 (1/1) Fattura Immediata Nr 15/A, del 15/01/2024"}},
                {"imponibile e iva in due rate",
                 piano(2, 1, true, 1, true, "10"),
                 20240120,
                 {{"100", "22", 22}, {"50,50", "10", 10}},
                 {"10/03/2024 88,78 (1/2) Fattura Immediata Nr 15/A, del 20/01/2024",
                  "10/04/2024 88,77 (2/2) Fattura Immediata Nr 15/A, del 20/01/2024"}},
                {"righe che si annullano",
                 piano(3, 0, true, 1, true, "Nessuno"),
                 20240403,
                 {{"100", "22", 22}, {"-100", "10", 10}},
                 {}},
                {"senza righe", piano(3, 0, true, 1, true, "Nessuno"), 20240403, {}, {}},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const Caso &c : casi) {
                QTest::addRow("%s: %s", qPrintable(engine), c.nome)
                        << engine << c.piano << c.dataDocumento << c.righe << c.attese;
            }
        }
    }

    void generazione()
    {
        QFETCH(QString, engine);
        QFETCH(PianoRate, piano);
        QFETCH(int, dataDocumento);
        QFETCH(QList<Riga>, righeFattura);
        QFETCH(QStringList, attese);
        // APRI leaves the test on failure, so nothing below runs on a database that did not open.
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        QVERIFY(pagamento("P", piano));
        QVERIFY(fattura("P", dataDocumento));
        QVERIFY(righe(righeFattura));
        // A generated deadline of an earlier run goes, whatever it was.
        QVERIFY(scadenza("VECCHIA", "FATTURA ATTIVA", "0", "0"));

        // Generation is expected to succeed with no box at all in every case, even when it writes
        // nothing.
        QVERIFY(genera());
        QCOMPARE(scadenzeFattura(), attese);
        QCOMPARE(prompter->texts(), QStringList());
        // With no deadline, the common fields below have no row to check.
        if (attese.isEmpty())
            return;
        // What every generated deadline carries besides its date, amount and description.
        QCOMPARE(righeTabella(
                         QStringLiteral("SELECT DISTINCT ORIGINE, CODICE_SOGGETTO, RAGIONE_SOCIALE, ENTRATA,"
                                        " AVVISA, RIBA, RIBA_EMESSA, SALDATA, SCADENZA_IMPORTO_PAGATO,"
                                        " ABBUONO, SCADENZA_IMPORTO_PASSIVO, ANNOTAZIONI FROM SCADENZE")),
                 QStringList{"FATTURA ATTIVA|S1|Rossi Srl|1|1|0|0|0|0|0|0|"});
    }

    // The instalments add up to the invoice's total as the card computes it from the same lines.
    void rateComeTotaleFattura_data()
    {
        // The lines are in the text form of righeConNull(). totale is the document total
        // CalcolaTotali shows, with '.' between thousands.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("righe");
        QTest::addColumn<QString>("totale");
        // Worked totals: 12345,678 + 33,33 = 12379,008, with 22% VAT 2723,38, so the total
        // 15102,388 shows as 15.102,39. A descriptive line of all Nulls adds nothing, so 12,5 +
        // 0,50 = 13,00. The return of -10,05 at 10% has VAT -1,005, counted as -1,01, so 122 -
        // 10,05 - 1,01 = 110,94.
        const QList<std::pair<const char *, std::pair<const char *, const char *>>> casi{
                {"un'aliquota, prezzo al decimillesimo",
                 {"12345,678|22|Iva 22%|22; 33,33|22|Iva 22%|22", "15.102,39"}},
                {"due aliquote e due codici",
                 {"0,05|10A|Dieci|10; 0,05|10B|Dieci|10; 100|22|Iva 22%|22", "122,12"}},
                {"riga ad aliquota zero", {"10|ES|Esente|0; 50,50|4|Iva 4%|4", "62,52"}},
                {"riga descrittiva", {"-|-|-|-; 12,5|4|Iva 4%|4", "13,00"}},
                {"riga negativa", {"100|22|Iva 22%|22; -10,05|10|Reso|10", "110,94"}},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const auto &[nome, caso] : casi)
                QTest::addRow("%s: %s", qPrintable(engine), nome) << engine << caso.first << caso.second;
        }
    }

    void rateComeTotaleFattura()
    {
        QFETCH(QString, engine);
        QFETCH(QString, righe);
        QFETCH(QString, totale);
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        QVERIFY(pagamento("P", piano(3, 0, true, 1, true, "Nessuno")));
        QVERIFY(fattura("P", 20240403));
        const std::optional<QList<payments::RigaImporti>> lette = righeConNull(righe);
        QVERIFY(lette);
        // The card's total is checked first, so a mismatch further down points at the instalments,
        // not at the test data.
        QCOMPARE(payments::CalcolaTotali(*lette).testoTotaleDocumento(), totale);

        QVERIFY(genera());
        QCOMPARE(prompter->texts(), QStringList());
        QSqlQuery q(database->db());
        // Three instalments are expected, and their stored sum at two decimals must read exactly
        // as the card's total.
        QVERIFY(db::exec(q,
                         QStringLiteral("SELECT COUNT(*), SUM(SCADENZA_IMPORTO_ATTIVO) FROM SCADENZE"
                                        " WHERE CODICE_TABELLA_ORIGINE=?"),
                         {Fattura}));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        QCOMPARE(Money::fromUnits(q.value(1).toLongLong()).toString(2), totale);
    }

    // No payment type: no deadlines. A type gone since the invoice named it makes none either, but
    // leaves those the invoice has, forced or not, and says so.
    void senzaPagamento_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("forza");
        QTest::addColumn<bool>("risultato");
        QTest::addColumn<QStringList>("rimaste");
        QTest::addColumn<QStringList>("messaggi");
        const QStringList vecchia{"01/01/2024 50,00 a mano"};
        // Shown with an exclamation icon after the run. With no payment type at all nothing is
        // said, and the result is true.
        const QStringList assente{"Il tipo di pagamento della fattura non esiste più: le scadenze non sono "
                                  "state ricalcolate."};
        for (const QString &engine : db::testing::engines()) {
            QTest::addRow("%s: nessun tipo", qPrintable(engine))
                    << engine << QString() << false << true << QStringList() << QStringList();
            QTest::addRow("%s: tipo eliminato", qPrintable(engine))
                    << engine << "ELIMINATO" << false << false << vecchia << assente;
            QTest::addRow("%s: tipo eliminato, forzato", qPrintable(engine))
                    << engine << "ELIMINATO" << true << false << vecchia << assente;
        }
    }

    void senzaPagamento()
    {
        QFETCH(QString, engine);
        QFETCH(QString, codice);
        QFETCH(bool, forza);
        QFETCH(bool, risultato);
        QFETCH(QStringList, rimaste);
        QFETCH(QStringList, messaggi);
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        // An empty code writes a Null payment; "ELIMINATO" names a type that pagamento() never
        // wrote.
        QVERIFY(fattura(codice, 20240403));
        QVERIFY(righe({{"100", "22", 22}}));
        QVERIFY(scadenza("VECCHIA", "FATTURA ATTIVA", "0", "0"));
        QCOMPARE(genera(forza), risultato);
        // Any box must come from mostraAvvisi after the run, never from inside it.
        QCOMPARE(mostratiDurante, 0);
        QCOMPARE(scadenzeFattura(), rimaste);
        QCOMPARE(prompter->texts(), messaggi);
        if (!messaggi.isEmpty())
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
    }

    void rifiuti_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("risultato");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("icona");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QStringList>("rimaste"); // the invoice's deadlines afterwards

        // a is the deadline a one-instalment plan with no delay makes from the 100,00 line at 0%;
        // aMano is the one scadenza() writes.
        const QString a
                = QStringLiteral("03/04/2024 100,00 (1/1) Fattura Immediata Nr 15/A, del 03/04/2024");
        const QString aMano = QStringLiteral("01/01/2024 50,00 a mano");
        const int esclamativo = int(platform::MsgIcon::Exclamation);
        for (const QString &engine : db::testing::engines()) {
            // -100,5 at 22% gives -22,11 of VAT, the figures the box repeats under its own title.
            QTest::addRow("%s: totale negativo", qPrintable(engine))
                    << engine << "negativo" << false
                    << "A T T E N Z I O N E\nImponibile: \t-100,5\nImposta iva:\t-22,11\n\n"
                       "La fattura creerebbe scadenze negative,\nl'operazione sarà annullata!"
                    << esclamativo << "Scadenze Negative" << QStringList{};
            QTest::addRow("%s: scadenza pagata", qPrintable(engine))
                    << engine << "pagata" << false << MessaggioPagate << esclamativo << QString()
                    << QStringList{aMano};
            // An allowance is a row of SCADENZE_PAGAMENTI: its deadline is kept, as a paid one.
            QTest::addRow("%s: solo abbuono", qPrintable(engine))
                    << engine << "abbuono" << false << MessaggioPagate << esclamativo << QString()
                    << QStringList{aMano};
            QTest::addRow("%s: abbuono portato a zero", qPrintable(engine))
                    << engine << "abbuono zero" << false << MessaggioPagate << esclamativo << QString()
                    << QStringList{aMano};
            QTest::addRow("%s: solo abbuono, forzato", qPrintable(engine))
                    << engine << "abbuono forzato" << false << MessaggioPagate << esclamativo
                    << QString() << QStringList{aMano};
            // A receipt presented to the bank keeps its deadline as a payment does.
            QTest::addRow("%s: ricevuta emessa", qPrintable(engine))
                    << engine << "ricevuta" << false << MessaggioRicevute << esclamativo << QString()
                    << QStringList{aMano};
            QTest::addRow("%s: ricevuta emessa, forzato", qPrintable(engine))
                    << engine << "ricevuta forzato" << false << MessaggioRicevute << esclamativo << QString()
                    << QStringList{aMano};
            // The manual lock without force gives true, but nothing is regenerated and the lock is
            // told. With force the lock is passed, and a replaces the hand-made deadline with no
            // box.
            QTest::addRow("%s: bloccate a mano", qPrintable(engine))
                    << engine << "manuali" << true << MessaggioManuali << esclamativo << QString()
                    << QStringList{aMano};
            QTest::addRow("%s: bloccate a mano, forzato", qPrintable(engine))
                    << engine << "forzato" << true << QString() << 0 << QString() << QStringList{a};
            // No header at all gives false, "Fattura non trovata" with no icon, and no deadline of
            // the invoice left afterwards.
            QTest::addRow("%s: testata sparita", qPrintable(engine))
                    << engine << "sparita" << false << "Fattura non trovata" << 0 << QString()
                    << QStringList{};
        }
    }

    void rifiuti()
    {
        QFETCH(QString, engine);
        QFETCH(QString, caso);
        QFETCH(bool, risultato);
        QFETCH(QString, messaggio);
        QFETCH(int, icona);
        QFETCH(QString, titolo);
        QFETCH(QStringList, rimaste);
        // Every forced case also sets the invoice's manual lock, as fattura() is called below, so
        // force is tried against both a lock and a refusal.
        const bool forzato = caso.endsWith(QLatin1String("forzato"));
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        QVERIFY(pagamento("P", piano(1, 0, true, 0, true, "Nessuno")));
        if (caso != QLatin1String("sparita"))
            QVERIFY(fattura("P", 20240403, caso == "manuali" || forzato));
        if (caso == QLatin1String("negativo"))
            QVERIFY(righe({{"-100,5", "22", 22}}));
        else
            QVERIFY(righe({{"100", "ESE", 0}}));
        const bool abbuono = caso.startsWith(QLatin1String("abbuono"));
        // The paid total is 0,01 only in "pagata". The deadline's own ABBUONO is 10 in the
        // allowance cases except "abbuono zero", where both it and the payment row below are 0 and
        // the refusal is still expected.
        QVERIFY(scadenza("S1", "MANUALE", caso == "pagata" ? "0,01" : "0",
                         abbuono && caso != "abbuono zero" ? "10" : "0"));
        // Marks every row of SCADENZE, which here is only S1, as having its bank receipt issued.
        if (caso.startsWith(QLatin1String("ricevuta")))
            QVERIFY(esegui(QStringLiteral("UPDATE SCADENZE SET RIBA_EMESSA=1"), {}));
        if (abbuono) {
            QVERIFY(esegui(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA,"
                                          " MOVIMENTO_IMPORTO, ABBUONO) VALUES ('A1', 'S1', ?, 1)"),
                           {euro(caso == "abbuono zero" ? "0" : "10").units()}));
        }
        // The test a forced caller asks first: the same one that refuses here.
        QCOMPARE(payments::ScadenzeFatturaConPagamenti(Fattura),
                 std::optional<bool>(abbuono || caso == "pagata"));

        // Forced or not, the paid, allowance and receipt cases all refuse and keep the hand-made
        // deadline.
        QCOMPARE(genera(forzato), risultato);
        QCOMPARE(mostratiDurante, 0);
        QCOMPARE(scadenzeFattura(), rimaste);
        if (messaggio.isEmpty()) {
            QCOMPARE(prompter->texts(), QStringList());
            return;
        }
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(int(prompter->last().icon), icona);
        // Rows with an empty title expect the box under platform::programTitle().
        QCOMPARE(prompter->last().title, titolo.isEmpty() ? platform::programTitle() : titolo);
    }

    // One row per engine from the test support, read below as the engine column.
    void pianoSenzaRate_data() { db::testing::addEngineRows(); }
    void pianoSenzaRate()
    {
        QFETCH(QString, engine);
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        // A plan with zero instalments, which DateRate refuses with number 9, as dateRateRifiutate
        // expects.
        QVERIFY(pagamento("P", piano(0, 0, true, 0, true, "Nessuno")));
        QVERIFY(fattura("P", 20240403));
        QVERIFY(righe({{"100", "ESE", 0}}));
        QVERIFY(scadenza("S1", "FATTURA ATTIVA", "0", "0"));
        // Nothing was written: the invoice is left without deadlines, consistently.
        QVERIFY(genera());
        QCOMPARE(mostratiDurante, 0);
        QCOMPARE(scadenzeFattura(), QStringList());
        // The cause is shown after the run as "Errore Nr.: 9" with its text and no icon, though
        // genera() returns true and the old generated deadline is gone.
        QCOMPARE(prompter->texts(), QStringList{"Errore Nr.: 9\nIndice non incluso nell'intervallo"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::None);
    }

    // The instalments go in one statement: a refused one writes none of them, and the failure
    // comes back, with the generic box of its cause, so that the caller rolls back instead of
    // committing.
    void scritturaRifiutata()
    {
        // Only SqlCipher, because the trigger below uses SQLite's RAISE syntax.
        APRI(db::testing::SqlCipher);
        prompter = std::make_unique<platform::FakePrompter>();
        QVERIFY(pagamento("P", piano(3, 0, true, 1, true, "Nessuno")));
        QVERIFY(fattura("P", 20240403));
        QVERIFY(righe({{"90", "ESE", 0}}));
        // The trigger fires only on the instalment described "(2/...", so the empty list
        // afterwards shows that the first and third went as well.
        QVERIFY(esegui(
                QStringLiteral(
                        "CREATE TRIGGER rifiuta BEFORE INSERT ON SCADENZE"
                        " WHEN NEW.DESCRIZIONE LIKE '(2/%' BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"),
                {}));
        QVERIFY(!genera());
        QCOMPARE(mostratiDurante, 0);
        QCOMPARE(scadenzeFattura(), QStringList());
        // The single box comes from mostraAvvisi after the run and carries the database's own
        // message.
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->messages.at(0).title, QStringLiteral("Intercettazione errori!"));
        QVERIFY2(prompter->messages.at(0).text.contains(QLatin1String("rifiutata")),
                 qPrintable(prompter->messages.at(0).text));
    }

    // The generator writes inside the caller's transaction and goes with it.
    void transazioneDelChiamante_data() { db::testing::addEngineRows(); }
    void transazioneDelChiamante()
    {
        QFETCH(QString, engine);
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        QVERIFY(pagamento("P", piano(2, 0, true, 1, true, "Nessuno")));
        QVERIFY(fattura("P", 20240403));
        QVERIFY(righe({{"100", "ESE", 0}}));
        QVERIFY(scadenza("S1", "MANUALE", "0", "0"));
        const QStringList prima{"01/01/2024 50,00 a mano"};
        const QStringList generate{"03/04/2024 50,00 (1/2) Fattura Immediata Nr 15/A, del 03/04/2024",
                                   "03/05/2024 50,00 (2/2) Fattura Immediata Nr 15/A, del 03/04/2024"};

        // The caller's transaction is opened first; generation must neither commit it nor close
        // it.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        QVERIFY(genera());
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::AskTransaction)); // it began and ended nothing
        QCOMPARE(scadenzeFattura(), generate);
        // Rolling back removes the generated instalments and brings back the hand-made deadline
        // the run had removed.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(scadenzeFattura(), prima);

        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        QVERIFY(genera());
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::CommitTransaction));
        QCOMPARE(scadenzeFattura(), generate);
        QCOMPARE(prompter->texts(), QStringList());
    }

    void salvaScadenza_data() { db::testing::addEngineRows(); }
    void salvaScadenza()
    {
        QFETCH(QString, engine);
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        // A hand-made outgoing deadline. With entrata false, the amount goes to
        // SCADENZA_IMPORTO_PASSIVO and the incoming column stays 0.
        payments::DatiScadenza s;
        s.data = 20240229;
        s.importo = euro("120,50");
        s.codiceSoggetto = QStringLiteral("S1");
        s.ragioneSociale = QStringLiteral("Rossi Srl");
        s.origine = QStringLiteral("MANUALE");
        s.descrizione = QStringLiteral("Affitto");
        s.entrata = false;
        s.riba = true;
        QCOMPARE(payments::SalvaScadenza(s).valore(), payments::Scrittura::Scritta);
        const QStringList codici = righeTabella(QStringLiteral("SELECT CODICE FROM SCADENZE"));
        QCOMPARE(codici.size(), 1);
        const QString riga
                = QStringLiteral("SELECT SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PASSIVO,"
                                 " DESCRIZIONE, RIBA, RIBA_EMESSA, TABELLA_ORIGINE, ANNOTAZIONI,"
                                 " AVVISA FROM SCADENZE");
        // 120,50 is stored as 1205000 units. TABELLA_ORIGINE and ANNOTAZIONI come back empty and
        // AVVISA is 0, as s never set them.
        QCOMPARE(righeTabella(riga), QStringList{"20240229|0|1205000|Affitto|1|0|||0"});

        // The same request with the key rewrites the row in place; the bank receipt issued
        // meanwhile stays issued while amount and due date stay, and is to be issued again once
        // either changes.
        QVERIFY(esegui(QStringLiteral("UPDATE SCADENZE SET RIBA_EMESSA=1, AVVISA=1"), {}));
        // The key the first write generated; passing it turns the next write into an update.
        s.codice = codici.first();
        s.descrizione = QStringLiteral("Affitto marzo");
        QCOMPARE(payments::SalvaScadenza(s).valore(), payments::Scrittura::Scritta);
        QCOMPARE(righeTabella(QStringLiteral("SELECT CODICE FROM SCADENZE")), codici);
        // Only the description changed, so RIBA_EMESSA stays 1, while AVVISA is back to 0 from s.
        QCOMPARE(righeTabella(riga), QStringList{"20240229|0|1205000|Affitto marzo|1|1|||0"});
        s.importo = euro("99");
        QCOMPARE(payments::SalvaScadenza(s).valore(), payments::Scrittura::Scritta);
        // The amount changed to 99, which is 990000 units, so RIBA_EMESSA returns to 0.
        QCOMPARE(righeTabella(riga), QStringList{"20240229|0|990000|Affitto marzo|1|0|||0"});
        QVERIFY(esegui(QStringLiteral("UPDATE SCADENZE SET RIBA_EMESSA=1"), {}));
        s.data = 20240301;
        QCOMPARE(payments::SalvaScadenza(s).valore(), payments::Scrittura::Scritta);
        // A change of due date alone resets RIBA_EMESSA the same way.
        QCOMPARE(righeTabella(riga), QStringList{"20240301|0|990000|Affitto marzo|1|0|||0"});
        QCOMPARE(prompter->texts(), QStringList());

        // A key that is gone: told as deleted elsewhere, with no box (the caller tells it once its unit of work has
        // ended); nothing written.
        s.codice = QStringLiteral("NON-C-E");
        // The result is Eliminata, a value and not a failure, and nothing is written.
        QCOMPARE(payments::SalvaScadenza(s).valore(), payments::Scrittura::Eliminata);
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(righeTabella(QStringLiteral("SELECT CODICE FROM SCADENZE")), codici);
    }

    // New deadlines written together are the rows the one-row writer writes, each with a key of
    // its own; a due date that is no date writes none of them.
    void salvaScadenzeNuove_data() { db::testing::addEngineRows(); }
    void salvaScadenzeNuove()
    {
        QFETCH(QString, engine);
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        // A deadline tied to the invoice, incoming, with AVVISA and RIBA set.
        payments::DatiScadenza s;
        s.data = 20240430;
        s.importo = euro("33,33");
        s.codiceSoggetto = QStringLiteral("S1");
        s.ragioneSociale = QStringLiteral("Rossi Srl");
        s.codiceTabellaOrigine = Fattura;
        s.origine = QStringLiteral("FATTURA ATTIVA");
        s.tabellaOrigine = QStringLiteral("FATTURE_ATTIVE_TESTA");
        s.descrizione = QStringLiteral("(1/3) rata");
        s.entrata = true;
        s.avvisa = true;
        s.riba = true;
        QCOMPARE(payments::SalvaScadenza(s).valore(), payments::Scrittura::Scritta);
        payments::DatiScadenza seconda = s;
        seconda.data = 20240531;
        seconda.descrizione = QStringLiteral("(2/3) rata");
        // The batch holds s twice, so equal data must still get distinct keys.
        QVERIFY(payments::SalvaScadenzeNuove({s, seconda, s}).riuscito());
        const QString colonne = QStringLiteral(
                "SELECT SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PASSIVO,"
                " SCADENZA_IMPORTO_PAGATO, ABBUONO, CODICE_SOGGETTO, RAGIONE_SOCIALE, ORIGINE,"
                " TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE,"
                " DESCRIZIONE, ENTRATA, SALDATA, AVVISA, ANNOTAZIONI, RIPROPONI, RIPROPONI_INTERVALLO,"
                " RIPROPONI_QUANTITA, RIBA, RIBA_EMESSA FROM SCADENZE ORDER BY SCADENZA_DATA, DESCRIZIONE");
        // The expected row for s: 33,33 is 333300 units, paid and allowance are 0, SALDATA and
        // RIBA_EMESSA are 0, and the repeat fields are empty or 0.
        const QString prima
                = QStringLiteral("20240430|333300|0|0|0|S1|Rossi Srl|FATTURA ATTIVA|FATTURE_ATTIVE_TESTA|")
                + Fattura + QStringLiteral("|(1/3) rata|1|0|1||0||0|1|0");
        // Three copies of s, one from the single write and two from the batch, come before the one
        // (2/3) row, as ORDER BY places them.
        QStringList attese{prima, prima, prima};
        attese.append(QString(prima).replace(QStringLiteral("20240430"), QStringLiteral("20240531"))
                              .replace(QStringLiteral("(1/3)"), QStringLiteral("(2/3)")));
        QCOMPARE(righeTabella(colonne), attese);
        QCOMPARE(righeTabella(QStringLiteral("SELECT COUNT(DISTINCT CODICE) FROM SCADENZE")),
                 QStringList{"4"});
        QCOMPARE(prompter->texts(), QStringList());

        // 30 February, which must be refused before any row is written.
        seconda.data = 20240230;
        // The cause comes back for the caller to tell; nothing is written and no box shown.
        const Esito<> rifiutate = payments::SalvaScadenzeNuove({s, seconda});
        QVERIFY(!rifiutate);
        QCOMPARE(rifiutate.causa().numero, 13L);
        QCOMPARE(rifiutate.causa().descrizione, QStringLiteral("Tipo non corrispondente"));
        QCOMPARE(righeTabella(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringList{"4"});
        QCOMPARE(prompter->texts(), QStringList());
    }

    // Due dates that must be refused: zero, a number with too few digits for yyyymmdd, and a day
    // the month lacks.
    void salvaScadenzaDataNonValida_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("dataScadenza");
        for (const QString &engine : db::testing::engines()) {
            QTest::addRow("%s: zero", qPrintable(engine)) << engine << 0;
            QTest::addRow("%s: sette cifre", qPrintable(engine)) << engine << 2024022;
            QTest::addRow("%s: 30 febbraio", qPrintable(engine)) << engine << 20240230;
        }
    }

    void salvaScadenzaDataNonValida()
    {
        QFETCH(QString, engine);
        QFETCH(int, dataScadenza);
        APRI(engine);
        prompter = std::make_unique<platform::FakePrompter>();
        payments::DatiScadenza s;
        s.data = dataScadenza;
        s.importo = euro("1");
        // The cause comes back in the result and nothing is shown, with the same number and text
        // as the batch writer's refusal.
        const Esito<payments::Scrittura> rifiutata = payments::SalvaScadenza(s);
        QVERIFY(!rifiutata);
        QCOMPARE(rifiutata.causa().numero, 13L);
        QCOMPARE(rifiutata.causa().descrizione, QStringLiteral("Tipo non corrispondente"));
        QCOMPARE(righeTabella(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringList{"0"});
        QCOMPARE(prompter->texts(), QStringList());
    }
};

// Qt's standard main runs every private slot. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(tst_GeneraScadenze)
#include "tst_generascadenze.moc"
