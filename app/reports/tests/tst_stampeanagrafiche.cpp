/*
 * Tests the printed master-data reports on every engine that db::testing::engines() lists. Each
 * test slot gets a fresh database from VENDARO_TEST_DATABASE and builds the archive with
 * reportfixture::creaArchivio before inserting its own rows, since the inserts need those tables.
 * It then sets up a FakePrompter and calls one print function. It reads the result through the
 * report layout that layoutDi returns by name, using reportfixture::sequenza for ordered name=text
 * pairs and testoDi for a single item. Every print must leave the prompter's message list empty,
 * except in errore, where exactly one critical box is the expected outcome.
 */
#include "support/ambiente.h"
#include "support/archivio.h"

#include "app/core/modricerca.h"
#include "app/reports/stampeanagrafiche.h"
#include "platform/ui/testsupport/doubles.h"

using namespace reports;
using reportfixture::Ambiente;
using reportfixture::layoutDi;

// Lets QTest::addColumn<SqlFragment> and QFETCH carry a filter through the data rows; without it,
// catalogo_data could not store its filters.
Q_DECLARE_METATYPE(SqlFragment)

// The printed master data on both engines: the catalogue by category and sub-category with its
// filters, the address book and the subject list with the subject search's filter, the subject
// card with its own and its addresses' means of contact, and a failing print.
class tst_StampeAnagrafiche : public QObject
{
    Q_OBJECT

private:
    // Four categories: "Vuota" has no articles, the articles of "Dismessi" are all inactive.
    // The sub-category "Bulloni" has no articles.
    static bool creaArticoli(const Ambiente &a)
    {
        // The && chain stops at the first failed insert and returns false, so the caller's QVERIFY
        // fails before any print. Quantities and amounts are stored scaled by 10000 and printed
        // divided by it. For example, 1505000 prints as quantity 151 (150.5 rounded), 25000 as
        // minimum 2,5, 1234 as € 0,12 and 12345000 as € 1.234,50. The doubled quote in 'D''Arco'
        // stores the supplier name D'Arco Forniture.
        return a.esegui("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES "
                        "('C1', 'Ferramenta'), ('C2', 'Colori'), ('C3', 'Dismessi'), ('C4', 'Vuota')")
               && a.esegui("INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                           "NOME_SUBCATEGORIA) VALUES ('S1', 'C1', 'Ferramenta', 'Viti'), "
                           "('S2', 'C1', 'Ferramenta', 'Chiodi'), ('S3', 'C2', 'Colori', 'Smalti'), "
                           "('S4', 'C3', 'Dismessi', 'Vecchi'), ('S5', 'C1', 'Ferramenta', 'Bulloni')")
               && a.esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, CODICE_CATEGORIA, "
                           "CODICE_SUBCATEGORIA, NOME_FORNITORE, COSTO_IMPONIBILE, PREZZO_IVATO, SCORTA_MINIMA, "
                           "QUANTITA_DISPONIBILE) VALUES "
                           "('A1', 'NO', 'Vite 4x20', 'C1', 'S1', 'D''Arco Forniture', 1234, 12345000, 25000, "
                           "1505000),"
                           "('A2', 'SI', 'Vite 3x10', 'C1', 'S1', 'Rossi', 0, 10000, 0, -25000),"
                           "('A3', 'NO', 'Chiodo', 'C1', 'S2', NULL, 500, 900, 10000, 100000),"
                           "('A4', 'NO', 'Smalto blu', 'C2', 'S3', 'Verdi', 45000, 99000, 0, 30000),"
                           "('A5', 'SI', 'Ruggine', 'C3', 'S4', 'Verdi', 0, 0, 0, 0),"
                           "('A6', 'SI', 'Anta', 'C1', 'S2', 'Rossi', 0, 0, 0, 0)");
    }

    // "S'1" has own contacts, two addresses (one with a contact) and notes; "S2" has no province
    // and no contacts; "S3" one own contact and no addresses.
    static bool creaSoggetti(const Ambiente &a)
    {
        // Subject "S'1" keeps its apostrophe so that the card and the error test pass a quoted
        // code through the print's query. In REPERIBILI, CODICE_DEPOSITO '0' marks a subject's own
        // contact and 'I1' ties R3 to the address I1. The expected rows below rely on this split:
        // own contacts go into lblReperibili, and the FAX appears under its address.
        return a.esegui("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, INDIRIZZO, "
                        "Citta, Cap, Provincia, Regione, Stato, PIVA, CF, IVA_CODICE, IVA_DESCRIZIONE, "
                        "IVA_ALIQUOTA, CodicePagamento, DescPagamento, Notes) VALUES "
                        "('S''1', 'D''Angelo & C. snc', 'FORNITORE', 'Via dell''Orto 3', 'Roma', '00100', 'RM', "
                        "'Lazio', 'Italia', '01234567890', 'DNGMRA70A01H501X', '22', 'Aliquota ordinaria', 22, "
                        "'RB60', 'Ri.Ba. 60 gg', 'Consegne solo al mattino'),"
                        "('S2', 'Bianchi Srl', 'CLIENTE', 'Corso Italia 1', 'Aosta', '11100', NULL, "
                        "'Valle d''Aosta', 'Italia', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                        "('S3', 'Rossi Mario', 'CLIENTE', 'Piazza Garibaldi 2', 'Napoli', '80100', 'NA', "
                        "'Campania', 'Italia', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)")
               && a.esegui("INSERT INTO SOGGETTI_INDIRIZZI (CODICE, CODICE_SOGGETTO, Intestazione, Indirizzo, "
                           "Citta, CAP, Provincia, Regione, Stato) VALUES "
                           "('I1', 'S''1', 'Magazzino Tiburtina', 'Via Tiburtina 100', 'Roma', '00159', 'RM', "
                           "'Lazio', 'Italia'),"
                           "('I2', 'S''1', 'Deposito Ostia', 'Via del Porto 5', 'Roma', '00121', 'RM', 'Lazio', "
                           "'Italia')")
               && a.esegui("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO, ConstReperibile, "
                           "Numero, Descrizione) VALUES "
                           "('R1', 'S''1', '0', 'TELEFONO', '06 1234567', 'Ufficio'),"
                           "('R2', 'S''1', '0', 'POSTA ELETTRONICA', 'info@dangelo.it', NULL),"
                           "('R3', 'S''1', 'I1', 'FAX', '06 7654321', 'Magazzino'),"
                           "('R4', 'S3', '0', 'CELLULARE', '333 1234567', 'Mario')");
    }

    // Walks the pages in order and returns the text of the first placed item with that name. When
    // asked, it also reports that item's band, so only the first occurrence is ever seen.
    static QString testoDi(const ReportLayout &layout, const QString &elemento, QString *banda = nullptr)
    {
        for (const ReportPage &page : layout.pages()) {
            for (const PlacedItem &placed : page.items) {
                if (placed.item->name == elemento) {
                    if (banda)
                        *banda = placed.band;
                    return placed.text;
                }
            }
        }
        // A visible sentinel instead of an empty string, so a missing item cannot pass a
        // comparison against an expected empty text such as the card's empty lblReperibili.
        return QStringLiteral("<assente>");
    }

private slots:
    // Each engine gets three rows. Expected order is category, then sub-category, then
    // description, each alphabetical: Anta comes before Chiodo under Chiodi, and Vite 3x10 before
    // Vite 4x20. A group name appears once at its first article. "Vuota" and "Bulloni" never
    // appear because they have no articles.
    void catalogo_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<SqlFragment>("filtro");
        QTest::addColumn<QStringList>("atteso");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + "-tutti")) << engine << SqlFragment()
                << QStringList{"NOME_CATEGORIA=Colori", "NOME_SUBCATEGORIA=Smalti", "DESCRIZIONE=Smalto blu",
                               "NOME_CATEGORIA=Dismessi", "NOME_SUBCATEGORIA=Vecchi", "DESCRIZIONE=Ruggine",
                               "NOME_CATEGORIA=Ferramenta", "NOME_SUBCATEGORIA=Chiodi", "DESCRIZIONE=Anta",
                               "DESCRIZIONE=Chiodo", "NOME_SUBCATEGORIA=Viti", "DESCRIZIONE=Vite 3x10",
                               "DESCRIZIONE=Vite 4x20"};
            // The article card while "Attivi" is pressed: "Dismessi" goes with its articles.
            QTest::newRow(qPrintable(engine + "-attivi"))
                << engine << SqlFragment{QStringLiteral("WHERE INATTIVO=?"), {QStringLiteral("NO")}}
                << QStringList{"NOME_CATEGORIA=Colori", "NOME_SUBCATEGORIA=Smalti", "DESCRIZIONE=Smalto blu",
                               "NOME_CATEGORIA=Ferramenta", "NOME_SUBCATEGORIA=Chiodi", "DESCRIZIONE=Chiodo",
                               "NOME_SUBCATEGORIA=Viti", "DESCRIZIONE=Vite 4x20"};
            // The article search's condition, with an apostrophe in its value.
            QTest::newRow(qPrintable(engine + "-ricerca"))
                << engine
                << core::ComponiWhere({core::CondizioneTesto(
                           QStringLiteral("Inizia con"), QStringLiteral("NOME_FORNITORE"), QStringLiteral("D'Arco"))})
                << QStringList{"NOME_CATEGORIA=Ferramenta", "NOME_SUBCATEGORIA=Viti", "DESCRIZIONE=Vite 4x20"};
        }
    }

    // Prints the article catalogue with each row's filter and checks the grouping sequence, the
    // headings, one detailed row and the landscape page.
    void catalogo()
    {
        QFETCH(QString, engine);
        QFETCH(SqlFragment, filtro);
        QFETCH(QStringList, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(reportfixture::creaArchivio(database));
        QVERIFY(creaArticoli(ambiente));
        platform::FakePrompter prompter;

        // The filter goes straight into the print. The "attivi" row uses a ready-made WHERE with
        // one bound value, and the "ricerca" row uses the fragment built by the search's
        // ComponiWhere.
        StampaArticoli(filtro, 0);
        QVERIFY(prompter.messages.isEmpty());
        const ReportLayout *layout = layoutDi(QStringLiteral("rptArticoli"));
        QVERIFY(layout);
        QCOMPARE(Anteprima(QStringLiteral("rptArticoli"))->windowTitle(), QStringLiteral("Anteprima di stampa Articoli"));
        // A landscape page: the test only requires the width to exceed the height.
        QVERIFY(layout->pageSize().width() > layout->pageSize().height());
        QCOMPARE(reportfixture::sequenza(*layout, {"NOME_CATEGORIA", "NOME_SUBCATEGORIA", "DESCRIZIONE"}), atteso);
        // The subtitle is compared with the same text in every row, including the unfiltered one
        // that prints inactive articles.
        QCOMPARE(reportfixture::sequenza(*layout, {"lblTipo", "lblSottotitolo", "lblNumeroPagina", "lblPagine"}),
                 (QStringList{"lblTipo=Anagrafica Articoli",
                              "lblSottotitolo=(Elenco articoli ATTIVI inseriti nel database)",
                              "lblNumeroPagina=1", "lblPagine=1"}));
        // The row of "Vite 4x20": quantity as a whole number, the minimum as it stands, amounts in euro.
        const QStringList campi{"DESCRIZIONE", "NOME_FORNITORE", "QUANTITA_DISPONIBILE", "SCORTA_MINIMA",
                                "COSTO_IMPONIBILE", "PREZZO_IVATO"};
        const QStringList righe = reportfixture::sequenza(*layout, campi);
        // sequenza lists the six named fields in print order, so the five entries after "Vite
        // 4x20"'s DESCRIZIONE are that row's remaining fields. "Vite 4x20" is in all three rows'
        // expected lists, so indexOf should find it.
        const qsizetype vite = righe.indexOf(QStringLiteral("DESCRIZIONE=Vite 4x20"));
        QVERIFY(vite >= 0);
        QCOMPARE(righe.mid(vite, 6), (QStringList{"DESCRIZIONE=Vite 4x20", "NOME_FORNITORE=D'Arco Forniture",
                                                  "QUANTITA_DISPONIBILE=151", "SCORTA_MINIMA=2,5",
                                                  "COSTO_IMPONIBILE=€ 0,12", "PREZZO_IVATO=€ 1.234,50"}));
        // Only the unfiltered row prints the inactive "Vite 3x10". Its quantity sits two entries
        // after DESCRIZIONE because NOME_FORNITORE comes between. -25000 scales to -2.5 and prints
        // as -3.
        if (atteso.contains(QStringLiteral("DESCRIZIONE=Vite 3x10"))) {
            const qsizetype inattivo = righe.indexOf(QStringLiteral("DESCRIZIONE=Vite 3x10"));
            QCOMPARE(righe.at(inattivo + 2), QStringLiteral("QUANTITA_DISPONIBILE=-3"));
            // The picture is taken on one engine only, so each report leaves a single snapshot for
            // a person to inspect.
            if (engine == db::testing::SqlCipher)
                QVERIFY(!reportfixture::fotografa(*layout, QStringLiteral("rptArticoli")).isEmpty());
        }
    }

    // Rows for the address book and the subject list, unfiltered and filtered, per engine. The
    // address book runs by name: Bianchi, D'Angelo, Rossi. The list prints TIPOSOGGETTO once per
    // type, with CLIENTE before FORNITORE.
    void soggetti_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("filtrato");
        QTest::addColumn<QStringList>("atteso");
        // D'Angelo's contacts run by type: FAX, POSTA ELETTRONICA, TELEFONO. The list includes the
        // FAX belonging to address I1. The city line is CAP, city, province in brackets, region
        // and country.
        const QStringList angeloRubrica{"RAGIONE_SOCIALE=D'Angelo & C. snc", "Indirizzo=Via dell'Orto 3",
                                        "Citta=00100 Roma (RM) Lazio Italia", "ConstReperibile=FAX",
                                        "Numero=06 7654321", "ConstReperibile=POSTA ELETTRONICA",
                                        "Numero=info@dangelo.it", "ConstReperibile=TELEFONO", "Numero=06 1234567"};
        // In the list, each contact also prints its Descrizione. R2 has none and prints as
        // "Descrizione=" rather than being skipped.
        const QStringList angeloElenco{"TIPOSOGGETTO=FORNITORE", "RAGIONE_SOCIALE=D'Angelo & C. snc",
                                       "IndirizzoCompleto=Via dell'Orto 3 00100 Roma (RM) Lazio Italia",
                                       "ConstReperibile=FAX", "Numero=06 7654321", "Descrizione=Magazzino",
                                       "ConstReperibile=POSTA ELETTRONICA", "Numero=info@dangelo.it",
                                       "Descrizione=", "ConstReperibile=TELEFONO", "Numero=06 1234567",
                                       "Descrizione=Ufficio"};
        for (const QString &engine : db::testing::engines()) {
            // Subjects by name, each with its address and city line; no province, no brackets.
            QTest::newRow(qPrintable(engine + "-rubrica")) << engine << "rptRubrica" << false
                << QStringList{"RAGIONE_SOCIALE=Bianchi Srl", "Indirizzo=Corso Italia 1",
                               "Citta=11100 Aosta Valle d'Aosta Italia"}
                       + angeloRubrica
                       + QStringList{"RAGIONE_SOCIALE=Rossi Mario", "Indirizzo=Piazza Garibaldi 2",
                                     "Citta=80100 Napoli (NA) Campania Italia", "ConstReperibile=CELLULARE",
                                     "Numero=333 1234567"};
            // The "starts with D'Angelo" filter leaves only D'Angelo's block, with the same lines
            // as in the unfiltered print.
            QTest::newRow(qPrintable(engine + "-rubrica filtrata")) << engine << "rptRubrica" << true
                                                                  << angeloRubrica;
            QTest::newRow(qPrintable(engine + "-elenco")) << engine << "rptClientiElenco" << false
                << QStringList{"TIPOSOGGETTO=CLIENTE", "RAGIONE_SOCIALE=Bianchi Srl",
                               "IndirizzoCompleto=Corso Italia 1 11100 Aosta Valle d'Aosta Italia",
                               "RAGIONE_SOCIALE=Rossi Mario",
                               "IndirizzoCompleto=Piazza Garibaldi 2 80100 Napoli (NA) Campania Italia",
                               "ConstReperibile=CELLULARE", "Numero=333 1234567", "Descrizione=Mario"}
                       + angeloElenco;
            QTest::newRow(qPrintable(engine + "-elenco filtrato")) << engine << "rptClientiElenco" << true
                                                                 << angeloElenco;
        }
    }

    // The subject search's filter holds a name with an apostrophe.
    void soggetti()
    {
        QFETCH(QString, engine);
        QFETCH(QString, report);
        QFETCH(bool, filtrato);
        QFETCH(QStringList, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(reportfixture::creaArchivio(database));
        QVERIFY(creaSoggetti(ambiente));
        platform::FakePrompter prompter;

        // The same condition the subject search builds. Its value carries an apostrophe, which
        // must still match "D'Angelo & C. snc" and nothing else.
        const SqlFragment filtro = filtrato
            ? core::ComponiWhere({core::CondizioneTesto(
                  QStringLiteral("Inizia con"), QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("D'Angelo"))})
            : SqlFragment();
        // The report name decides which of the two print functions runs and which fields are read
        // back.
        const bool rubrica = report == QLatin1String("rptRubrica");
        if (rubrica)
            StampaRubrica(filtro, 0);
        else
            StampaElencoSoggetti(filtro, 0);
        QVERIFY(prompter.messages.isEmpty());
        const ReportLayout *layout = layoutDi(report);
        QVERIFY(layout);
        const QStringList campi = rubrica
            ? QStringList{"RAGIONE_SOCIALE", "Indirizzo", "Citta", "ConstReperibile", "Numero"}
            : QStringList{"TIPOSOGGETTO", "RAGIONE_SOCIALE", "IndirizzoCompleto", "ConstReperibile", "Numero",
                          "Descrizione"};
        QCOMPARE(reportfixture::sequenza(*layout, campi), atteso);
        QCOMPARE(testoDi(*layout, QStringLiteral("lblTipo")),
                 rubrica ? QStringLiteral("Rubrica Soggetti") : QStringLiteral("Anagrafica Soggetti"));
        // The page labels include their literal spacing ("Nr:  ", "di:  "). A one-page print reads
        // 1 of 1.
        QCOMPARE(reportfixture::sequenza(*layout, {"lblPagina", "lblNr", "lblNumeroPagina", "lblDi", "lblPagine"}),
                 (QStringList{"lblPagina=Pagina", "lblNr=Nr:  ", "lblNumeroPagina=1", "lblDi=di:  ", "lblPagine=1"}));
        // One snapshot per report: only the unfiltered SqlCipher row takes it.
        if (engine == db::testing::SqlCipher && !filtrato)
            QVERIFY(!reportfixture::fotografa(*layout, report).isEmpty());
    }

    void scheda_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("reperibili");
        QTest::addColumn<QStringList>("atteso");
        for (const QString &engine : db::testing::engines()) {
            // Own contacts one per line; the address's contact under its address only.
            QTest::newRow(qPrintable(engine + "-con indirizzi")) << engine << "S'1"
                << "POSTA ELETTRONICA info@dangelo.it \nTELEFONO 06 1234567 Ufficio\n"
                << QStringList{"RAGIONE_SOCIALE=D'Angelo & C. snc", "CAP=00100", "Provincia=RM",
                               "PIVA=01234567890", "IVA_ALIQUOTA=22", "DescPagamento=Ri.Ba. 60 gg",
                               "Intestazione=Deposito Ostia", "CAP=00121", "Provincia=RM",
                               "Intestazione=Magazzino Tiburtina", "CAP=00159", "Provincia=RM",
                               "ConstReperibile=FAX", "Numero=06 7654321", "Descrizione=Magazzino",
                               "Notes=Consegne solo al mattino"};
            QTest::newRow(qPrintable(engine + "-senza indirizzi")) << engine << "S3"
                << "CELLULARE 333 1234567 Mario\n"
                << QStringList{"RAGIONE_SOCIALE=Rossi Mario", "CAP=80100", "Provincia=NA", "PIVA=",
                               "IVA_ALIQUOTA=", "DescPagamento=", "Notes="};
            QTest::newRow(qPrintable(engine + "-senza recapiti")) << engine << "S2" << ""
                << QStringList{"RAGIONE_SOCIALE=Bianchi Srl", "CAP=11100", "Provincia=", "PIVA=",
                               "IVA_ALIQUOTA=", "DescPagamento=", "Notes="};
        }
    }

    void scheda()
    {
        QFETCH(QString, engine);
        QFETCH(QString, codice);
        QFETCH(QString, reperibili);
        QFETCH(QStringList, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(reportfixture::creaArchivio(database));
        QVERIFY(creaSoggetti(ambiente));
        platform::FakePrompter prompter;

        // The card takes only the subject code, here possibly containing an apostrophe, and no
        // filter.
        StampaSchedaSoggetto(codice);
        QVERIFY(prompter.messages.isEmpty());
        const ReportLayout *layout = layoutDi(QStringLiteral("rptSoggetto"));
        QVERIFY(layout);
        QCOMPARE(Anteprima(QStringLiteral("rptSoggetto"))->windowTitle(), QStringLiteral("Scheda Soggetto"));
        QString banda;
        // Besides its text, the own-contacts label must sit in the band Soggetto_Intestazione,
        // which testoDi reports through banda.
        QCOMPARE(testoDi(*layout, QStringLiteral("lblReperibili"), &banda), reperibili);
        QCOMPARE(banda, QStringLiteral("Soggetto_Intestazione"));
        QCOMPARE(testoDi(*layout, QStringLiteral("lblTipo")), QStringLiteral("Scheda Personale"));
        QCOMPARE(reportfixture::sequenza(*layout, {"RAGIONE_SOCIALE", "CAP", "Provincia", "PIVA", "IVA_ALIQUOTA",
                                                   "DescPagamento", "Intestazione", "ConstReperibile", "Numero",
                                                   "Descrizione", "Notes"}),
                 atteso);
        if (engine == db::testing::SqlCipher && codice == QLatin1String("S'1"))
            QVERIFY(!reportfixture::fotografa(*layout, QStringLiteral("rptSoggetto")).isEmpty());
    }

    // Supplies the engine column that errore fetches, one row per engine.
    void errore_data() { db::testing::addEngineRows(); }

    // A print whose query fails shows the error box and no preview; the next print works.
    void errore()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(reportfixture::creaArchivio(database));
        QVERIFY(creaSoggetti(ambiente));
        // Removing the address table makes the card's query fail while the subjects remain.
        QVERIFY(ambiente.esegui("DROP TABLE SOGGETTI_INDIRIZZI"));
        platform::FakePrompter prompter;

        StampaSchedaSoggetto(QStringLiteral("S'1"));
        // The failure produces exactly one critical box with this title. Its text names the
        // missing table, compared without regard to letter case.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione errori!"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);
        QVERIFY(prompter.last().text.contains(QLatin1String("soggetti_indirizzi"), Qt::CaseInsensitive));
        // A failed print keeps no preview under the report's name and shows none at all.
        QVERIFY(!Anteprima(QStringLiteral("rptSoggetto")));
        QVERIFY(reportfixture::anteprimeVisibili().isEmpty());

        // The address book does not use the dropped table, so it prints. The message count stays
        // at one, and the single visible preview shows that the failed card left nothing behind.
        StampaRubrica(SqlFragment(), 0);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(layoutDi(QStringLiteral("rptRubrica")));
        QCOMPARE(reportfixture::anteprimeVisibili().size(), 1);
    }
};

// Generates main() for the test class; the moc include below is needed because the class is
// declared in this .cpp with Q_OBJECT.
QTEST_MAIN(tst_StampeAnagrafiche)
#include "tst_stampeanagrafiche.moc"
