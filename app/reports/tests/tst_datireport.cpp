/*
 * Tests, on each database engine, how ReportTree loads report levels from queries into a tree of
 * groups with sums and totals, and how MostraReport lays out, shows and replaces previews. Each
 * test opens a test database, points the working connection at it through Ambiente and creates
 * fixture tables. It then either opens the report connection with ApriConnessioneReport and loads
 * a tree, or calls MostraReport and reads the preview's text dump through reportfixture.
 * FakePrompter collects every message box, so an empty message list means no error was shown.
 */
#include "support/ambiente.h"

#include "app/core/modricerca.h"
#include "app/reports/vistapagine.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/nextmodal.h"

#include <QDir>

using namespace reports;
using reportfixture::Ambiente;

// The data side of reports on both engines: the data tree and its sums, the report connection
// (read-only, committed rows only, reopened after a release), one preview per report, filters as
// values and the error box of a failing query.
class tst_DatiReport : public QObject
{
    Q_OBJECT

private:
    // Two fixtures of three levels each. RIGHE: one query grouped by category and supplier.
    // CLIENTI, SEDI and ORDINI: one query per level related by key; the client "Beta" has no
    // seats, the order "O4" no seat.
    static bool creaTabelle(const Ambiente &a)
    {
        // The statements are chained with &&, so the first failing one stops the rest. Amount
        // columns are in units of a ten-thousandth, as the expected trees show: 12345000 prints as
        // 1.234,50. O4 points at seat SX, which does not exist.
        return a.esegui("CREATE TABLE RIGHE (CODICE VARCHAR(10) PRIMARY KEY, CATEGORIA VARCHAR(30), "
                        "FORNITORE VARCHAR(30), DESCRIZIONE VARCHAR(60), VALORE BIGINT, DATA INTEGER)")
               && a.esegui("INSERT INTO RIGHE VALUES "
                           "('R1', 'Ferramenta', 'Rossi', 'Bulloni', 12345000, 20240615),"
                           "('R2', 'Ferramenta', 'Rossi', 'Viti', -150000, 20240101),"
                           "('R3', 'Ferramenta', 'Bianchi', 'Chiodi', 1000, 20231231),"
                           "('R4', 'Colori', 'Verdi', 'Vernice', 999999900, 20240229)")
               && a.esegui("CREATE TABLE CLIENTI (CODICE_CLIENTE VARCHAR(10) PRIMARY KEY, "
                           "RAGIONE_SOCIALE VARCHAR(30))")
               && a.esegui("INSERT INTO CLIENTI VALUES ('C1', 'Alfa'), ('C2', 'Beta'), ('C3', 'Gamma')")
               && a.esegui("CREATE TABLE SEDI (CODICE VARCHAR(10) PRIMARY KEY, CODICE_CLIENTE VARCHAR(10), "
                           "CITTA VARCHAR(30))")
               && a.esegui("INSERT INTO SEDI VALUES ('S1', 'C1', 'Roma'), ('S2', 'C1', 'Milano'), "
                           "('S3', 'C3', 'Napoli')")
               && a.esegui("CREATE TABLE ORDINI (CODICE VARCHAR(10) PRIMARY KEY, CODICE_SEDE VARCHAR(10), "
                           "IMPORTO BIGINT)")
               && a.esegui("INSERT INTO ORDINI VALUES ('O1', 'S1', 1000000), ('O2', 'S1', 25000), "
                           "('O3', 'S3', -7500), ('O4', 'SX', 10000), ('O5', 'S2', 30000)");
    }

    // One query feeds three levels. Categoria and Fornitore group its rows by column,
    // SOMMA_FORNITORE adds up VALORE, SOMMA_CATEGORIA adds up the supplier sums, and TOTALE adds
    // up the category sums. Ferramenta: Rossi 12345000-150000=12195000, plus Bianchi 1000, gives
    // 12196000 (1.219,60).
    static ReportSource righeRaggruppate(const ReportFilter &filtro = {})
    {
        ReportSource s;
        ReportLevel categoria;
        categoria.name = QStringLiteral("Categoria");
        categoria.groupBy = {QStringLiteral("CATEGORIA")};
        categoria.sums = {{QStringLiteral("SOMMA_CATEGORIA"), QStringLiteral("SOMMA_FORNITORE")}};
        ReportLevel fornitore;
        fornitore.name = QStringLiteral("Fornitore");
        fornitore.groupBy = {QStringLiteral("FORNITORE")};
        fornitore.sums = {{QStringLiteral("SOMMA_FORNITORE"), QStringLiteral("VALORE")}};
        ReportLevel righe;
        righe.name = QStringLiteral("Righe");
        righe.select = QStringLiteral("SELECT CODICE, CATEGORIA, FORNITORE, DESCRIZIONE, VALORE, DATA FROM RIGHE");
        // The filter's WHERE goes on the detail query only, so the groups are formed from the
        // filtered rows.
        righe.where = filtro.where;
        // Not alphabetical: the groups follow the query.
        righe.orderBy = QStringLiteral("ORDER BY CATEGORIA DESC, FORNITORE DESC, CODICE");
        righe.amounts = {QStringLiteral("VALORE")};
        s.levels = {categoria, fornitore, righe};
        s.totals = {{QStringLiteral("TOTALE"), QStringLiteral("SOMMA_CATEGORIA")}};
        // The filter's description travels with the source's values under the name FILTRO.
        s.values.insert(QStringLiteral("FILTRO"), filtro.description);
        return s;
    }

    // Many rows of one level, read by their number I, with IMPORTO an amount.
    static ReportSource righeNumerate(const QString &select)
    {
        ReportLevel righe;
        righe.name = QStringLiteral("Righe");
        righe.select = select;
        // Orders by the CTE counter i, which the select renames NUMERO, so tree child k holds i =
        // k + 1.
        righe.orderBy = QStringLiteral("ORDER BY i");
        righe.amounts = {QStringLiteral("IMPORTO")};
        ReportSource source;
        source.levels = {righe};
        return source;
    }

    // Each level has its own query. A child row hangs under the parent whose parentKeys columns
    // equal the child's keys columns: SEDI.CODICE_CLIENTE against CLIENTI.CODICE_CLIENTE, and
    // ORDINI.CODICE_SEDE against SEDI.CODICE. Clients come in descending name order, Gamma, Beta,
    // Alfa, and seats by city, Milano before Roma.
    static ReportSource clientiSediOrdini()
    {
        ReportSource s;
        ReportLevel clienti;
        clienti.name = QStringLiteral("Clienti");
        clienti.select = QStringLiteral("SELECT CODICE_CLIENTE, RAGIONE_SOCIALE FROM CLIENTI");
        clienti.orderBy = QStringLiteral("ORDER BY RAGIONE_SOCIALE DESC");
        clienti.sums = {{QStringLiteral("SOMMA_CLIENTE"), QStringLiteral("SOMMA_SEDE")}};
        ReportLevel sedi;
        sedi.name = QStringLiteral("Sedi");
        sedi.select = QStringLiteral("SELECT CODICE, CODICE_CLIENTE, CITTA FROM SEDI");
        sedi.orderBy = QStringLiteral("ORDER BY CITTA");
        sedi.parentKeys = {QStringLiteral("CODICE_CLIENTE")};
        sedi.keys = {QStringLiteral("CODICE_CLIENTE")};
        sedi.sums = {{QStringLiteral("SOMMA_SEDE"), QStringLiteral("IMPORTO")}};
        ReportLevel ordini;
        ordini.name = QStringLiteral("Ordini");
        ordini.select = QStringLiteral("SELECT CODICE, CODICE_SEDE, IMPORTO FROM ORDINI");
        ordini.orderBy = QStringLiteral("ORDER BY CODICE");
        ordini.parentKeys = {QStringLiteral("CODICE")};
        ordini.keys = {QStringLiteral("CODICE_SEDE")};
        ordini.amounts = {QStringLiteral("IMPORTO")};
        s.levels = {clienti, sedi, ordini};
        s.totals = {{QStringLiteral("TOTALE"), QStringLiteral("SOMMA_CLIENTE")}};
        return s;
    }

    // Group headers name the group, footers print its sum, the detail its code and amount.
    static ReportDesign progetto(const ReportSource &source, const QStringList &titoli)
    {
        // The items take rectangles of x, y, width and height, with header titles indented 300 per
        // level. The item names titolo<level> and somma<level> carry the level number, which
        // albero() reads back.
        ReportDesign d;
        d.name = QStringLiteral("rptProva");
        d.caption = QStringLiteral("Prova");
        d.pageHeader.height = 600;
        d.pageHeader.add(ReportItem::label(QStringLiteral("lblTipo"), {0, 0, 4000, 300},
                                           QStringLiteral("Elenco di prova")));
        d.pageHeader.add(ReportItem::label(QStringLiteral("lblFiltro"), {4000, 0, 4000, 300}, QString()));
        // Every level except the last gets a group header and footer. The last level is the
        // detail.
        for (int l = 0; l + 1 < source.levels.size(); ++l) {
            GroupBands &g = d.group(l, source.levels.at(l).name);
            g.header.height = 300;
            g.header.add(ReportItem::field(QStringLiteral("titolo%1").arg(l), {l * 300.0, 0, 3000, 300},
                                           titoli.at(l)));
            g.footer.height = 300;
            // The footer prints the level's own first sum, for example SOMMA_CATEGORIA for level
            // 0.
            g.footer.add(ReportItem::field(QStringLiteral("somma%1").arg(l), {6000, 0, 2000, 300},
                                           source.levels.at(l).sums.first().name, Format::Euro));
        }
        d.detail.height = 300;
        d.detail.add(ReportItem::field(QStringLiteral("codice"), {1000, 0, 1500, 300}, QStringLiteral("CODICE")));
        d.detail.add(ReportItem::field(QStringLiteral("importo"), {3000, 0, 2000, 300},
                                       source.levels.last().amounts.first(), Format::Euro));
        d.reportFooter.height = 300;
        d.reportFooter.add(ReportItem::field(QStringLiteral("totale"), {6000, 0, 2000, 300},
                                             QStringLiteral("TOTALE"), Format::Euro));
        return d;
    }

    // Renders the tree one node per line, indented by level. A group line is its title and sum. A
    // detail line is its title, CODICE and amount, for example "  Bulloni R1 1.234,50", or "  S1
    // O1 100,00" where the title is CODICE_SEDE.
    static QString albero(const ReportNode &n, const QStringList &titoli, const QStringList &somme)
    {
        QString out;
        for (const ReportNode *c : n.children()) {
            const int l = c->level();
            out += QString(l, u' ') + c->value(titoli.at(l)).toString();
            // somme has one name per level, so only the last index is treated as the detail.
            if (l + 1 < somme.size())
                out += u' ' + c->value(somme.at(l)).value<Money>().toString();
            else
                out += u' ' + c->value(QStringLiteral("CODICE")).toString() + u' '
                       + c->value(somme.last()).value<Money>().toString();
            out += u'\n' + albero(*c, titoli, somme);
        }
        return out;
    }

    static QStringList dettagliVisibili(const ReportPreview *p)
    {
        // The detail codes in the order the preview printed them.
        return reportfixture::testi(reportfixture::righe(p->layout()), QStringLiteral("codice"));
    }

private slots:
    void albero_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("relazione");
        QTest::addColumn<QString>("atteso");
        // Both fixtures run once per engine, so each engine must give the same tree text.
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + "-raggruppate")) << engine << false
                << QStringLiteral("Ferramenta 1.219,60\n"
                                  " Rossi 1.219,50\n"
                                  "  Bulloni R1 1.234,50\n"
                                  "  Viti R2 -15,00\n"
                                  " Bianchi 0,10\n"
                                  "  Chiodi R3 0,10\n"
                                  "Colori 99.999,99\n"
                                  " Verdi 99.999,99\n"
                                  "  Vernice R4 99.999,99\n");
            // O4 has no seat and is left out; Beta has no seats and sums to zero.
            QTest::newRow(qPrintable(engine + "-relazione")) << engine << true
                << QStringLiteral("Gamma -0,75\n"
                                  " Napoli -0,75\n"
                                  "  S3 O3 -0,75\n"
                                  "Beta 0,00\n"
                                  "Alfa 105,50\n"
                                  " Milano 3,00\n"
                                  "  S2 O5 3,00\n"
                                  " Roma 102,50\n"
                                  "  S1 O1 100,00\n"
                                  "  S1 O2 2,50\n");
        }
    }

    // Groups in the order of the query with the right children; every group sum and the total
    // equal the sums of the printed details.
    void albero()
    {
        QFETCH(QString, engine);
        QFETCH(bool, relazione);
        QFETCH(QString, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(creaTabelle(ambiente));
        platform::FakePrompter prompter;

        // titoli and somme are indexed by level: titles for each line and the sum printed at each
        // level.
        const ReportSource source = relazione ? clientiSediOrdini() : righeRaggruppate();
        const QStringList titoli = relazione
            ? QStringList{"RAGIONE_SOCIALE", "CITTA", "CODICE_SEDE"}
            : QStringList{"CATEGORIA", "FORNITORE", "DESCRIZIONE"};
        const QStringList somme = relazione ? QStringList{"SOMMA_CLIENTE", "SOMMA_SEDE", "IMPORTO"}
                                            : QStringList{"SOMMA_CATEGORIA", "SOMMA_FORNITORE", "VALORE"};
        // ApriConnessioneReport reports failure as a valid QSqlError, so an invalid one means the
        // connection opened.
        QVERIFY(!reports::ApriConnessioneReport().isValid());
        QSqlError errore;
        const std::optional<ReportTree> tree = ReportTree::load(reports::dteCnn(), source, &errore);
        QVERIFY2(tree, qPrintable(errore.text()));
        QCOMPARE(albero(tree->root(), titoli, somme), atteso);
        const Money totale = tree->root().value(QStringLiteral("TOTALE")).value<Money>();
        // Grouped: 12196000 + 999999900 = 1012195900. Related: 1025000 + 30000 - 7500 = 1047500,
        // with O4 left out.
        QCOMPARE(totale.units(), relazione ? 1047500 : 1012195900);

        QVERIFY(MostraReport(progetto(source, titoli), source));
        QVERIFY(prompter.messages.isEmpty());
        const QList<reportfixture::Riga> stampate = reportfixture::righe(Anteprima("rptProva")->layout());
        // Each footer against the details printed since its header.
        QList<Money> parziali(source.levels.size());
        Money complessivo;
        int controllati = 0;
        // A header resets its own level's running sum, and every detail amount is added to all
        // running sums. Each footer must then equal its level's sum, which holds because a level's
        // footer prints before that level's next header.
        for (const reportfixture::Riga &r : stampate) {
            if (r.elemento.startsWith(QLatin1String("titolo")))
                parziali[r.elemento.mid(6).toInt()] = Money();
            if (r.elemento == QLatin1String("importo")) {
                const Money m = reportfixture::importo(r.testo);
                for (Money &p : parziali)
                    p += m;
                complessivo += m;
            }
            if (r.elemento.startsWith(QLatin1String("somma"))) {
                QCOMPARE(reportfixture::importo(r.testo), parziali.at(r.elemento.mid(5).toInt()));
                ++controllati;
            }
        }
        // Grouped: 2 categories + 3 suppliers = 5 footers. Related: 3 clients + 3 seats = 6, so
        // Beta prints a footer even with no seats.
        QCOMPARE(controllati, relazione ? 6 : 5);
        // The total prints exactly once, as "€ " followed by the tree's TOTALE, and it must equal
        // the sum of all printed details.
        QCOMPARE(reportfixture::testi(stampate, "totale"), QStringList{QStringLiteral("€ ") + totale.toString()});
        QCOMPARE(reportfixture::importo(reportfixture::testi(stampate, "totale").value(0)), complessivo);
    }

    void valoriLetti_data() { db::testing::addEngineRows(); }

    // Every row gives back each value as the query read it: a text that repeats, an empty text
    // apart from a missing one, more distinct texts in a column than a long report usually has
    // (10,050, some seen again after the 10,000th), whole numbers and amounts.
    void valoriLetti()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        // i runs from 1 to 10050. For TIPO, i % 4 == 3 has no WHEN and gives NULL, while 2 gives
        // ''. For DESCRIZIONE, i % 10020 gives 1 to 10019, then 0 at 10020, then 1 to 30 again.
        // IMPORTO at i = 1 is 125 - 500000 = -499875.
        const QString select = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10050) "
            "SELECT i AS NUMERO, "
            "CASE i % 4 WHEN 0 THEN 'Carico' WHEN 1 THEN 'Scarico' WHEN 2 THEN '' END AS TIPO, "
            "'Articolo ' || CAST(i % 10020 AS VARCHAR(10)) AS DESCRIZIONE, i * 125 - 500000 AS IMPORTO "
            "FROM n");
        QVERIFY(!reports::ApriConnessioneReport().isValid());
        QSqlError errore;
        const std::optional<ReportTree> tree = ReportTree::load(reports::dteCnn(), righeNumerate(select), &errore);
        QVERIFY2(tree, qPrintable(errore.text()));
        // With a single level there is no grouping, so each row is one child of the root.
        QCOMPARE(tree->root().children().size(), size_t(10050));

        // The same select, run directly on the report connection in the same order, is the
        // reference for every row.
        QSqlQuery q(reports::dteCnn());
        QVERIFY2(q.exec(select + QStringLiteral(" ORDER BY i")), qPrintable(q.lastError().text()));
        for (const ReportNode *riga : tree->root().children()) {
            QVERIFY(q.next());
            const QString dove = QStringLiteral("riga %1").arg(q.value(0).toLongLong());
            for (const char *nome : {"NUMERO", "TIPO", "DESCRIZIONE"}) {
                const QVariant letto = riga->value(QLatin1String(nome));
                const QVariant atteso = q.value(QLatin1String(nome));
                // Type, nullness, text and the text's own nullness are all compared, so a NULL
                // TIPO and an empty TIPO must stay different after loading.
                QVERIFY2(letto.metaType() == atteso.metaType() && letto.isNull() == atteso.isNull()
                             && letto.toString() == atteso.toString()
                             && letto.toString().isNull() == atteso.toString().isNull(),
                         qPrintable(dove + u' ' + QLatin1String(nome)));
            }
            // Amounts are compared in units against the raw integer the query returned.
            QCOMPARE(riga->value(QStringLiteral("IMPORTO")).value<Money>().units(), q.value(3).toLongLong());
        }
        QVERIFY(!q.next());
        // Child 3 is i = 4, and 4 % 4 = 0 gives Carico. Child 10049 is i = 10050, and 10050 %
        // 10020 = 30.
        QCOMPARE(tree->root().children().at(3)->value(QStringLiteral("TIPO")).toString(),
                 QStringLiteral("Carico"));
        QCOMPARE(tree->root().children().at(10049)->value(QStringLiteral("DESCRIZIONE")).toString(),
                 QStringLiteral("Articolo 30"));
    }

    void importoIlleggibile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("riga");
        // Rows are added for the two engines named here, each with the bad value at the first, a
        // middle and the last row.
        for (const QString &engine : {db::testing::SqlCipher, db::testing::Postgres}) {
            for (const int riga : {1, 5000, 10050})
                QTest::addRow("%s, riga %d", qPrintable(engine), riga) << engine << riga;
        }
    }

    // An amount that cannot be read, in the first, a middle or the last of many rows, gives no
    // tree and says which; the connection reads the next report.
    void importoIlleggibile()
    {
        QFETCH(QString, engine);
        QFETCH(int, riga);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        // Every IMPORTO is text: i * 125 as digits, except 'x' at the chosen row.
        QString select = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10050) "
            "SELECT i AS NUMERO, CASE WHEN i = %1 THEN 'x' ELSE CAST(i * 125 AS VARCHAR(20)) END AS IMPORTO "
            "FROM n").arg(riga);
        QVERIFY(!reports::ApriConnessioneReport().isValid());
        QSqlError errore;
        QVERIFY(!ReportTree::load(reports::dteCnn(), righeNumerate(select), &errore));
        // The driver text names the kind of error, and the database text names the level, the
        // column and the value read.
        QCOMPARE(errore.driverText(), QStringLiteral("Importo non valido nel report"));
        QCOMPARE(errore.databaseText(), QStringLiteral("Righe.IMPORTO: Il valore x non è un importo"));

        // With '7' instead of 'x', the same row reads as 7 units, at index riga - 1, which proves
        // the connection still works after the failure.
        select.replace(QStringLiteral("'x'"), QStringLiteral("'7'"));
        const std::optional<ReportTree> tree = ReportTree::load(reports::dteCnn(), righeNumerate(select), &errore);
        QVERIFY2(tree, qPrintable(errore.text()));
        QCOMPARE(tree->root().children().size(), size_t(10050));
        QCOMPARE(tree->root().children().at(size_t(riga) - 1)->value(QStringLiteral("IMPORTO")).value<Money>().units(),
                 7);
    }

    void righeInterrotte_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("valore"); // fails on the engine at row 5000
        QTest::addColumn<QString>("causa");
        // Only row 5000 takes this value. On SQLCipher it asks for a 5×10^15-byte blob. On
        // PostgreSQL it pushes the largest bigint past its range.
        QTest::newRow("SQLCipher") << db::testing::SqlCipher
                                   << QStringLiteral("zeroblob(i * 1000000000000)")
                                   << QStringLiteral("string or blob too big");
        QTest::newRow("PostgreSQL") << db::testing::Postgres
                                    << QStringLiteral("CAST(9223372036854775807 AS BIGINT) + i")
                                    << QStringLiteral("bigint out of range");
    }

    // A row the engine cannot give, after thousands it gave, fails the report with the engine's
    // cause rather than ending it there; the connection reads the next report.
    void righeInterrotte()
    {
        QFETCH(QString, engine);
        QFETCH(QString, valore);
        QFETCH(QString, causa);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        const QString select = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10050) "
            "SELECT i AS NUMERO, CASE WHEN i = 5000 THEN %1 ELSE i * 125 END AS IMPORTO FROM n").arg(valore);
        // Unsorted, so that the engine gives the rows as it makes them.
        const auto righe = [](const QString &testo) {
            ReportSource source = righeNumerate(testo);
            source.levels[0].orderBy.clear();
            return source;
        };
        QVERIFY(!reports::ApriConnessioneReport().isValid());
        QSqlError errore;
        QVERIFY(!ReportTree::load(reports::dteCnn(), righe(select), &errore));
        // The engine's own cause must reach the error instead of the load ending early with a
        // shorter tree.
        QVERIFY2(errore.databaseText().contains(causa), qPrintable(errore.text()));

        const std::optional<ReportTree> tree =
            ReportTree::load(reports::dteCnn(), righe(QString(select).replace(valore, QStringLiteral("7"))), &errore);
        QVERIFY2(tree, qPrintable(errore.text()));
        QCOMPARE(tree->root().children().size(), size_t(10050));
        QCOMPARE(tree->root().children().at(4999)->value(QStringLiteral("IMPORTO")).value<Money>().units(), 7);
    }

    void connessione_data() { db::testing::addEngineRows(); }

    // The report connection cannot write, reads only committed rows while the working
    // connection's transaction is open, and the working connection commits with a report shown.
    void connessione()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(creaTabelle(ambiente));
        platform::FakePrompter prompter;

        // The report connection is not open until it is asked for, and ApriConnessioneReport opens
        // it.
        QVERIFY(!reports::ConnessioneAperta());
        QVERIFY(!reports::ApriConnessioneReport().isValid());
        QVERIFY(reports::ConnessioneAperta());
        {
            QSqlQuery q(reports::dteCnn());
            // Each kind of write must be refused on the report connection.
            QVERIFY(!q.exec("INSERT INTO RIGHE (CODICE, VALORE) VALUES ('X', 0)"));
            QVERIFY(!q.exec("UPDATE RIGHE SET VALORE = 0"));
            QVERIFY(!q.exec("DELETE FROM RIGHE"));
        }

        QSqlDatabase lavoro = database.db();
        // R5 is inserted inside an open transaction on the working connection. The report sees
        // only committed rows, in query order: Ferramenta's Rossi R1, R2 and Bianchi R3, then
        // Colori's R4.
        QVERIFY(lavoro.transaction());
        QVERIFY(ambiente.esegui("INSERT INTO RIGHE VALUES ('R5', 'Colori', 'Verdi', 'Smalto', 10000, 20240615)"));
        QVERIFY(MostraReport(progetto(righeRaggruppate(), {"CATEGORIA", "FORNITORE", "DESCRIZIONE"}),
                             righeRaggruppate()));
        ReportPreview *preview = Anteprima("rptProva");
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(dettagliVisibili(preview), (QStringList{"R1", "R2", "R3", "R4"}));
        // The working connection must still be able to commit while the preview is shown.
        QVERIFY2(lavoro.commit(), qPrintable(lavoro.lastError().text()));
        QVERIFY(prompter.messages.isEmpty());

        // The committed row shows in the next run.
        QVERIFY(MostraReport(progetto(righeRaggruppate(), {"CATEGORIA", "FORNITORE", "DESCRIZIONE"}),
                             righeRaggruppate()));
        // R5 is Colori, Verdi, so it sorts right after R4.
        QCOMPARE(dettagliVisibili(Anteprima("rptProva")), (QStringList{"R1", "R2", "R3", "R4", "R5"}));
    }

    void anteprimaUnica_data() { db::testing::addEngineRows(); }

    // A second run of a report replaces its preview and shows only its own rows, filtered by
    // values from the condition builder; a release closes the report connection and the next
    // report opens it again; a modal run closes the modeless preview and shows modal.
    void anteprimaUnica()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(creaTabelle(ambiente));
        platform::FakePrompter prompter;
        const QStringList titoli{"CATEGORIA", "FORNITORE", "DESCRIZIONE"};

        QVERIFY(MostraReport(progetto(righeRaggruppate(), titoli), righeRaggruppate()));
        QPointer<ReportPreview> prima = Anteprima("rptProva");

        // The value holds a quote and a percent sign: both match themselves.
        QVERIFY(ambiente.esegui("INSERT INTO RIGHE VALUES ('R6', 'Ferramenta', 'D''Arco 100%', 'Rondelle', 500, 0),"
                                "('R7', 'Ferramenta', 'D''Arco 1000', 'Dadi', 500, 0)"));
        ReportFilter filtro;
        filtro.where = core::ComponiWhere(
            {core::CondizioneTesto(QStringLiteral("Inizia con"), QStringLiteral("FORNITORE"),
                                   QStringLiteral("D'Arco 100%"))});
        filtro.description = QStringLiteral("Fornitore inizia con D'Arco 100%");
        ReportDesign d = progetto(righeRaggruppate(filtro), titoli);
        // The design's label is given the description directly. The source carries it only as the
        // FILTRO value.
        d.item(QStringLiteral("lblFiltro"))->text = filtro.description;
        // After the release the connection is closed, and the next MostraReport must open it
        // again.
        reports::Rilascia();
        QVERIFY(!reports::ConnessioneAperta());
        QVERIFY(MostraReport(d, righeRaggruppate(filtro)));
        QVERIFY(reports::ConnessioneAperta());
        // Runs pending deletions so that the replaced first preview can be seen to be gone.
        reportfixture::eliminaChiuse();
        QVERIFY(prima.isNull());
        QCOMPARE(reportfixture::anteprimeVisibili().size(), 1);
        ReportPreview *seconda = Anteprima("rptProva");
        QCOMPARE(dettagliVisibili(seconda), QStringList{"R6"});
        const QList<reportfixture::Riga> righe = reportfixture::righe(seconda->layout());
        QCOMPARE(reportfixture::testi(righe, "lblFiltro"), QStringList{filtro.description});
        // titolo1 is the supplier header, so the value comes back with its quote and percent sign
        // intact.
        QCOMPARE(reportfixture::testi(righe, "titolo1"), QStringList{"D'Arco 100%"});

        // Modal while the modeless one is open.
        QPointer<ReportPreview> modeless = seconda;
        QList<ReportPreview *> visibiliDurante;
        bool modale = false;
        QString immagine;
        // The callback gets the widget shown modally. It records the previews visible at that
        // moment, optionally saves a picture, and closes the widget.
        platform::testing::NextModal modal([&](QWidget *w) {
            visibiliDurante = reportfixture::anteprimeVisibili();
            auto *p = qobject_cast<ReportPreview *>(w);
            // The run counts as modal only if the modal preview is the one and only visible
            // preview, so the modeless one must already be closed.
            modale = p && p->isModal() && visibiliDurante == QList<ReportPreview *>{p};
            if (p && engine == db::testing::SqlCipher) {
                // A picture of the preview for a person to look at.
                p->vista()->fitToWidth();
                // Runs events for 50 ms after fitting to width, before grabbing the picture.
                QTest::qWait(50);
                immagine = qEnvironmentVariable("VENDARO_TEST_ROOT") + QStringLiteral("/anteprima.png");
                p->grab().save(immagine);
            }
            w->close();
        });
        QVERIFY(MostraReport(d, righeRaggruppate(filtro), Visualizzazione::Modale));
        QVERIFY(modal.ran());
        QVERIFY(modale);
        // The modeless preview is either deleted already or was not visible while the modal one
        // showed.
        QVERIFY(modeless.isNull() || !visibiliDurante.contains(modeless.data()));
        if (!immagine.isEmpty())
            QVERIFY(QFile::exists(immagine));
        reportfixture::eliminaChiuse();
        QCOMPARE(reportfixture::anteprimeVisibili().size(), 0);
        QVERIFY(prompter.messages.isEmpty());
    }

    void queryErrata_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("numero");
        // The first line of the message carries the engine's code: SQLite's generic error code 1
        // and PostgreSQL's SQLSTATE 42P01 for a missing table.
        QTest::newRow("sqlcipher") << db::testing::SqlCipher << QStringLiteral("Errore Nr. 1");
        QTest::newRow("postgres") << db::testing::Postgres << QStringLiteral("Errore Nr. 42P01");
    }

    // A failing query shows the error box with the engine's code, and no preview; the earlier
    // preview stays and the next run works.
    void queryErrata()
    {
        QFETCH(QString, engine);
        QFETCH(QString, numero);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(creaTabelle(ambiente));
        platform::FakePrompter prompter;
        const QStringList titoli{"CATEGORIA", "FORNITORE", "DESCRIZIONE"};
        QVERIFY(MostraReport(progetto(righeRaggruppate(), titoli), righeRaggruppate()));

        ReportSource errata = righeRaggruppate();
        // Only the detail query points at a table that does not exist. The design stays the same.
        errata.levels.last().select = QStringLiteral("SELECT CODICE FROM TABELLA_MANCANTE");
        QVERIFY(!MostraReport(progetto(errata, titoli), errata));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione errori!"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);
        // The error number must be the message's first line, and the missing table's name must
        // appear somewhere in the text.
        QCOMPARE(prompter.last().text.section(u'\n', 0, 0), numero);
        QVERIFY(prompter.last().text.contains(QLatin1String("tabella_mancante"), Qt::CaseInsensitive));
        // The failed run must leave the earlier preview showing, with its rows unchanged.
        QCOMPARE(reportfixture::anteprimeVisibili().size(), 1);
        QCOMPARE(dettagliVisibili(Anteprima("rptProva")), (QStringList{"R1", "R2", "R3", "R4"}));

        QVERIFY(MostraReport(progetto(righeRaggruppate(), titoli), righeRaggruppate()));
        // Still one message, so the run after the failure works and shows no new error.
        QCOMPARE(prompter.messages.size(), 1);
    }
};

QTEST_MAIN(tst_DatiReport)
#include "tst_datireport.moc"
