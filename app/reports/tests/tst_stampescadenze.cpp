/*
 * Builds six deadlines, three invoices and three payments, then runs the three deadline prints on
 * each engine from db::testing::engines() and checks the pages they lay out. Each slot opens that
 * engine's test database, fills it through creaArchivio and creaScadenze, and calls one print
 * function. It then looks up the layout by report name through layoutDi and compares named items
 * in page order through reportfixture::sequenza. confrontaLivelli walks the grouped register's
 * items in that same order to check each year, month and day header against the details printed
 * under it.
 */
#include "support/ambiente.h"
#include "support/archivio.h"

#include "app/core/modricerca.h"
#include "app/reports/stampescadenze.h"
#include "platform/ui/testsupport/doubles.h"

#include <QMap>

using namespace reports;
using reportfixture::Ambiente;
using reportfixture::layoutDi;

// The printed deadlines on both engines: the register by year, month and day with the sums of
// every level, the flat register with its totals, both under the register's filter, and one
// deadline with its payments.
class tst_StampeScadenze : public QObject
{
    Q_OBJECT

private:
    // Three deadlines on 15/01/2024 (keys in order), one in December 2023, two on 20/02/2024 of
    // which "D5" is collected by bank receipt. "D2" and "D4" were entered by hand; "D3" has two
    // payments entered out of date order.
    static bool creaScadenze(const Ambiente &a)
    {
        // Amounts are in ten-thousandths of a euro, as the expected prints show: 1000000 prints as
        // € 100,00. FA1 has variant 'A', FA2 an empty one and FA3 NULL, so document texts cover
        // '7/A', '9' and '8' with no slash; the apostrophe in D1's name is doubled for SQL.
        return a.esegui("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_TIPO, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                        "DOCUMENTO_DATA) VALUES ('FA1', 'FATTURA', 7, 'A', 20240110), "
                        "('FA2', 'FATTURA', 9, '', 20240201), ('FA3', 'FATTURA ACCOMPAGNATORIA', 8, NULL, 20240112)")
               && a.esegui("INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                           "SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, ENTRATA, RIBA, "
                           "RAGIONE_SOCIALE, ORIGINE, CODICE_TABELLA_ORIGINE, DESCRIZIONE, ANNOTAZIONI) VALUES "
                           "('D1', 20240115, 1000000, 0, 400000, 0, 1, 0, 'D''Angelo & C.', 'FATTURA', 'FA1', "
                           "'Rata 1 di 2', NULL),"
                           "('D2', 20240115, 0, 500000, 0, 0, 0, 0, 'Bianchi Srl', 'MANUALE', NULL, "
                           "'Affitto gennaio', 'Bonifico'),"
                           "('D3', 20240220, 2000000, 0, 1950000, 50000, 1, 0, 'Rossi Mario', 'FATTURA', 'FA2', "
                           "'Saldo', 'Pagata in due volte'),"
                           "('D4', 20231231, 0, 300000, 300000, 0, 0, 0, 'Verdi', 'MANUALE', NULL, 'Canone', NULL),"
                           "('D5', 20240220, 9990000, 0, 0, 0, 1, 1, 'Banca', 'FATTURA', 'FA2', 'RiBa', NULL),"
                           "('D6', 20240115, 100000, 0, 0, 0, 1, 0, 'Rossi Mario', 'FATTURA', 'FA3', 'Rata', NULL)")
               && a.esegui("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE, MOVIMENTO_DATA, "
                           "MOVIMENTO_IMPORTO, MASTRINO_DESCRIZIONE, RISORSA_DESCRIZIONE, ANNOTAZIONI) VALUES "
                           "('P1', 'D3', 'Bonifico', 20240305, 1500000, 'Banca Intesa c/c', 'Cassa centrale', "
                           "'Secondo acconto'),"
                           "('P2', 'D3', 'Contanti', 20240225, 450000, 'Cassa', 'Ufficio', NULL),"
                           "('P3', 'D1', 'Assegno', 20240120, 400000, 'Banca', 'Sede', NULL)");
    }

    // The deadline register's own filter: bank-receipt deadlines left out, a blank at the end.
    static SqlFragment filtroScadenziario()
    {
        // The only condition is RIBA=0, so D5 is the single deadline the filtered cases drop; paid
        // and unpaid deadlines are all kept.
        SqlFragment f = core::ComponiWhere({SqlFragment{QStringLiteral("RIBA=0"), {}}});
        f.append(QStringLiteral(" "));
        return f;
    }

    // Every group header's four amounts against the sums of the details printed under it;
    // the mismatches, and the number of headers checked in `controllati`.
    static QStringList confrontaLivelli(const ReportLayout &layout, int *controllati)
    {
        // Header items are named by level plus amount, as 'MeseUscite'; detail items carry the
        // bare amount name.
        const QStringList livelli{"Anno", "Mese", "Giorno"};
        const QStringList importi{"Entrate", "Uscite", "Pagato", "Abbuono"};
        struct Gruppo
        {
            // Set once the group's header has been read; cleared when the group is closed and
            // checked.
            bool aperto = false;
            QString nome;
            // atteso holds the header's amounts by name, somma the details added while the group
            // is open; an amount absent from either reads as a default-constructed Money.
            QMap<QString, Money> atteso, somma;
        };
        Gruppo gruppi[3];
        QStringList errori;
        *controllati = 0;
        // Closes the given level and every deeper one, since a new month also ends the day under
        // it; each open group checked counts once in controllati.
        const auto chiudi = [&](int livello) {
            for (int l = livello; l < 3; ++l) {
                if (!gruppi[l].aperto)
                    continue;
                for (const QString &i : importi) {
                    if (gruppi[l].atteso.value(i) != gruppi[l].somma.value(i))
                        errori.append(QStringLiteral("%1 %2: %3 invece di %4")
                                          .arg(gruppi[l].nome, i, gruppi[l].atteso.value(i).toString(),
                                               gruppi[l].somma.value(i).toString()));
                }
                gruppi[l].aperto = false;
                ++*controllati;
            }
        };
        for (const ReportPage &page : layout.pages()) {
            for (const PlacedItem &placed : page.items) {
                const QString nome = placed.item->name;
                // A detail amount is added to every open level at once, so one row feeds its day,
                // month and year.
                if (importi.contains(nome)) {
                    for (Gruppo &g : gruppi) {
                        if (g.aperto)
                            g.somma[nome] += reportfixture::importo(placed.text);
                    }
                    continue;
                }
                for (int l = 0; l < 3; ++l) {
                    // Skips names that are not a level followed by one of the four amounts, such
                    // as 'ANNO' or 'lblTipo'.
                    if (!nome.startsWith(livelli.at(l)) || !importi.contains(nome.mid(livelli.at(l).size())))
                        continue;
                    const QString importo = nome.mid(livelli.at(l).size());
                    // Entrate marks a new header, so a header's Entrate must precede its other
                    // three amounts in page order, or they would land in the group just closed.
                    if (importo == QLatin1String("Entrate")) {
                        chiudi(l);
                        // The name only tells mismatches apart: the 2024 year opens after the
                        // three 2023 groups are closed, so it is 'Anno3'.
                        gruppi[l] = Gruppo{true, livelli.at(l) + QString::number(*controllati), {}, {}};
                    }
                    gruppi[l].atteso[importo] = reportfixture::importo(placed.text);
                }
            }
        }
        // Checks whatever is still open at the end; with the fixture that gives 3 groups for 2023
        // and 5 for 2024, the 8 of the data rows.
        chiudi(0);
        return errori;
    }

private slots:
    void scadenziario_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("filtrato");
        QTest::addColumn<QStringList>("gruppi");
        QTest::addColumn<QStringList>("entrate");
        QTest::addColumn<int>("livelli");
        // Expected lists are 'name=text' pairs in page order.
        for (const QString &engine : db::testing::engines()) {
            // Years, months and days ascending, details by date then key; a manual deadline's
            // document is its kind and the blank.
            QTest::newRow(qPrintable(engine + "-filtro dello scadenziario")) << engine << true
                << QStringList{"ANNO=2023", "MESE=12", "GIORNO=31", "Documento=SCADENZA MANUALE ",
                               "ANNO=2024", "MESE=01", "GIORNO=15", "Documento=FATTURA 7/A del 10/01/2024",
                               "Documento=SCADENZA MANUALE ",
                               "Documento=FATTURA ACCOMPAGNATORIA 8 del 12/01/2024", "MESE=02", "GIORNO=20",
                               "Documento=FATTURA 9 del 01/02/2024"}
                << QStringList{"AnnoEntrate=€ 0,00", "MeseEntrate=€ 0,00", "GiornoEntrate=€ 0,00",
                               "AnnoEntrate=€ 310,00", "MeseEntrate=€ 110,00", "GiornoEntrate=€ 110,00",
                               "MeseEntrate=€ 200,00", "GiornoEntrate=€ 200,00"}
                << 8;
            // Without the filter D5 joins D3 on 20/02/2024, so FATTURA 9 appears twice and
            // February reaches 200,00 + 999,00 = 1.199,00, 2024 310,00 + 999,00 = 1.309,00. The
            // filtered 310,00 is D1 100,00 + D6 10,00 + D3 200,00; 2023 has only D4, an outgoing
            // deadline, so its Entrate are zero.
            QTest::newRow(qPrintable(engine + "-senza filtro")) << engine << false
                << QStringList{"ANNO=2023", "MESE=12", "GIORNO=31", "Documento=SCADENZA MANUALE ",
                               "ANNO=2024", "MESE=01", "GIORNO=15", "Documento=FATTURA 7/A del 10/01/2024",
                               "Documento=SCADENZA MANUALE ",
                               "Documento=FATTURA ACCOMPAGNATORIA 8 del 12/01/2024", "MESE=02", "GIORNO=20",
                               "Documento=FATTURA 9 del 01/02/2024", "Documento=FATTURA 9 del 01/02/2024"}
                << QStringList{"AnnoEntrate=€ 0,00", "MeseEntrate=€ 0,00", "GiornoEntrate=€ 0,00",
                               "AnnoEntrate=€ 1.309,00", "MeseEntrate=€ 110,00", "GiornoEntrate=€ 110,00",
                               "MeseEntrate=€ 1.199,00", "GiornoEntrate=€ 1.199,00"}
                << 8;
        }
    }

    // Each level's sums equal the sums of its details, under the filter at every level.
    void scadenziario()
    {
        QFETCH(QString, engine);
        QFETCH(bool, filtrato);
        QFETCH(QStringList, gruppi);
        QFETCH(QStringList, entrate);
        QFETCH(int, livelli);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(reportfixture::creaArchivio(database));
        QVERIFY(creaScadenze(ambiente));
        platform::FakePrompter prompter;

        // The unfiltered case passes a default SqlFragment.
        StampaScadenziario(filtrato ? filtroScadenziario() : SqlFragment());
        // The fake prompter records any message the print would show; none is expected.
        QVERIFY(prompter.messages.isEmpty());
        const ReportLayout *layout = layoutDi(QStringLiteral("rptScadenziario"));
        QVERIFY(layout);
        QCOMPARE(Anteprima(QStringLiteral("rptScadenziario"))->windowTitle(), QStringLiteral("Scadenziario"));
        // Width over height: the page must be landscape.
        QVERIFY(layout->pageSize().width() > layout->pageSize().height());
        // Headers and documents interleaved in one list check both the sort and the nesting.
        QCOMPARE(reportfixture::sequenza(*layout, {"ANNO", "MESE", "GIORNO", "Documento"}), gruppi);
        QCOMPARE(reportfixture::sequenza(*layout, {"AnnoEntrate", "MeseEntrate", "GiornoEntrate"}), entrate);
        int controllati = 0;
        QCOMPARE(confrontaLivelli(*layout, &controllati), QStringList());
        QCOMPARE(controllati, livelli);
        // The day of D1: its type, names and the four amounts.
        const QStringList riga = reportfixture::sequenza(*layout, {"Documento", "Tipo", "RAGIONE_SOCIALE",
                                                                   "DESCRIZIONE", "Entrate", "Uscite", "Pagato",
                                                                   "Abbuono"});
        // Found by its document text, since the rows before it differ between the cases; D1 holds
        // 1000000 in Entrate and 400000 paid.
        const qsizetype d1 = riga.indexOf(QStringLiteral("Documento=FATTURA 7/A del 10/01/2024"));
        QVERIFY(d1 >= 0);
        QCOMPARE(riga.mid(d1, 8), (QStringList{"Documento=FATTURA 7/A del 10/01/2024", "Tipo=Entrata",
                                               "RAGIONE_SOCIALE=D'Angelo & C.", "DESCRIZIONE=Rata 1 di 2",
                                               "Entrate=€ 100,00", "Uscite=€ 0,00", "Pagato=€ 40,00",
                                               "Abbuono=€ 0,00"}));
        // Both the page number and the page count read 1: everything fits on one page.
        QCOMPARE(reportfixture::sequenza(*layout, {"lblTipo", "lblNumeroPagina", "lblPagine"}),
                 (QStringList{"lblTipo=Elenco Scadenze", "lblNumeroPagina=1", "lblPagine=1"}));
        // A picture of the layout is taken only once, for the filtered SqlCipher row.
        if (engine == db::testing::SqlCipher && filtrato)
            QVERIFY(!reportfixture::fotografa(*layout, QStringLiteral("rptScadenziario")).isEmpty());
    }

    void elenco_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("delloScadenziario");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QStringList>("totali");
        for (const QString &engine : db::testing::engines()) {
            // Filtered totals: Uscite are D2 50,00 + D4 30,00; Abbuono is D3's 5,00; Pagato is D1
            // 40,00 + D3 195,00 + D4 30,00 = 265,00. Five rows: D4, then D1, D2 and D6 on 15/01,
            // then D3.
            QTest::newRow(qPrintable(engine + "-filtro dello scadenziario")) << engine << true
                << QStringList{"DataScadenza=31/12/2023", "DataScadenza=15/01/2024", "DataScadenza=15/01/2024",
                               "DataScadenza=15/01/2024", "DataScadenza=20/02/2024"}
                << QStringList{"TotEntrate=€ 310,00", "TotUscite=€ 80,00", "TotAbbuono=€ 5,00",
                               "TotPagato=€ 265,00"};
            // A filter that matches nothing: no rows and zero totals.
            QTest::newRow(qPrintable(engine + "-nessuna")) << engine << false << QStringList()
                << QStringList{"TotEntrate=€ 0,00", "TotUscite=€ 0,00", "TotAbbuono=€ 0,00", "TotPagato=€ 0,00"};
        }
    }

    // The flat register: deadlines by date and key, and the four totals of what it prints.
    void elenco()
    {
        QFETCH(QString, engine);
        QFETCH(bool, delloScadenziario);
        QFETCH(QStringList, righe);
        QFETCH(QStringList, totali);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(reportfixture::creaArchivio(database));
        QVERIFY(creaScadenze(ambiente));
        platform::FakePrompter prompter;

        // No deadline has that company name, so the print runs with zero rows.
        const SqlFragment nessuna{QStringLiteral(" WHERE RAGIONE_SOCIALE = ? "), {QStringLiteral("Nessuno")}};
        StampaScadenziarioNoGruppo(delloScadenziario ? filtroScadenziario() : nessuna);
        QVERIFY(prompter.messages.isEmpty());
        const ReportLayout *layout = layoutDi(QStringLiteral("rptScadenziarioNoGruppo"));
        QVERIFY(layout);
        QCOMPARE(Anteprima(QStringLiteral("rptScadenziarioNoGruppo"))->windowTitle(), QStringLiteral("Scadenziario"));
        QVERIFY(layout->pageSize().width() > layout->pageSize().height());
        QCOMPARE(reportfixture::sequenza(*layout, {"DataScadenza"}), righe);
        QCOMPARE(reportfixture::sequenza(*layout, {"TotEntrate", "TotUscite", "TotAbbuono", "TotPagato"}), totali);
        QCOMPARE(reportfixture::sequenza(*layout, {"lblTotali"}), QStringList{"lblTotali=Totali"});
        // Each total is the sum of its printed column.
        for (const char *colonna : {"Entrate", "Uscite", "Abbuono", "Pagato"}) {
            Money somma;
            for (const QString &r : reportfixture::sequenza(*layout, {QString::fromLatin1(colonna)}))
                somma += reportfixture::importo(r.section(u'=', 1));
            const QString totale = reportfixture::sequenza(*layout, {QStringLiteral("Tot") + colonna}).value(0);
            QCOMPARE(reportfixture::importo(totale.section(u'=', 1)), somma);
        }
        if (engine == db::testing::SqlCipher && delloScadenziario) {
            // The third row by date and key is D2, a manual deadline.
            QCOMPARE(reportfixture::sequenza(*layout, {"Documento"}).value(2),
                     QStringLiteral("Documento=SCADENZA MANUALE "));
            QVERIFY(!reportfixture::fotografa(*layout, QStringLiteral("rptScadenziarioNoGruppo")).isEmpty());
        }
    }

    void dettaglio_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QStringList>("atteso");
        // D3's Importo is its active amount 2000000, € 200,00, and P2's NULL note prints as an
        // empty ANNOTAZIONI_PAGAMENTO.
        for (const QString &engine : db::testing::engines()) {
            // Payments by their date, with ledger account and resource; not another deadline's.
            QTest::newRow(qPrintable(engine + "-con pagamenti")) << engine << "D3"
                << QStringList{"RAGIONE_SOCIALE=Rossi Mario", "DESCRIZIONE=Saldo",
                               "ANNOTAZIONI=Pagata in due volte", "ORIGINE=FATTURA",
                               "ENTRATA=Entrata (Ciclo Attivo)", "DataScadenza=20/02/2024", "Importo=€ 200,00",
                               "Abbuono=€ 5,00", "SCADENZA_IMPORTO_PAGATO=€ 195,00",
                               "DESCRIZIONE_PAGAMENTO=Contanti", "MOVIMENTO_DATA=25/02/2024",
                               "MOVIMENTO_IMPORTO=€ 45,00", "MASTRINO_DESCRIZIONE=Cassa",
                               "RISORSA_DESCRIZIONE=Ufficio", "ANNOTAZIONI_PAGAMENTO=",
                               "DESCRIZIONE_PAGAMENTO=Bonifico", "MOVIMENTO_DATA=05/03/2024",
                               "MOVIMENTO_IMPORTO=€ 150,00", "MASTRINO_DESCRIZIONE=Banca Intesa c/c",
                               "RISORSA_DESCRIZIONE=Cassa centrale", "ANNOTAZIONI_PAGAMENTO=Secondo acconto"};
            // D2 is outgoing: its Importo is the passive amount 500000, and no payment item is
            // printed at all.
            QTest::newRow(qPrintable(engine + "-senza pagamenti")) << engine << "D2"
                << QStringList{"RAGIONE_SOCIALE=Bianchi Srl", "DESCRIZIONE=Affitto gennaio",
                               "ANNOTAZIONI=Bonifico", "ORIGINE=MANUALE", "ENTRATA=Uscita (Ciclo Passivo)",
                               "DataScadenza=15/01/2024", "Importo=€ 50,00", "Abbuono=€ 0,00",
                               "SCADENZA_IMPORTO_PAGATO=€ 0,00"};
        }
    }

    void dettaglio()
    {
        QFETCH(QString, engine);
        QFETCH(QString, codice);
        QFETCH(QStringList, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente ambiente(database);
        QVERIFY(reportfixture::creaArchivio(database));
        QVERIFY(creaScadenze(ambiente));
        platform::FakePrompter prompter;

        StampaScadenzaDettaglio(codice, 0);
        QVERIFY(prompter.messages.isEmpty());
        const ReportLayout *layout = layoutDi(QStringLiteral("rptScadenzaDettaglio"));
        QVERIFY(layout);
        QCOMPARE(Anteprima(QStringLiteral("rptScadenzaDettaglio"))->windowTitle(), QStringLiteral("Dettaglio Scadenza"));
        // The deadline's fields, then six items per payment, all in page order.
        QCOMPARE(reportfixture::sequenza(*layout, {"RAGIONE_SOCIALE", "DESCRIZIONE", "ANNOTAZIONI", "ORIGINE",
                                                   "ENTRATA", "DataScadenza", "Importo", "Abbuono",
                                                   "SCADENZA_IMPORTO_PAGATO", "DESCRIZIONE_PAGAMENTO",
                                                   "MOVIMENTO_DATA", "MOVIMENTO_IMPORTO", "MASTRINO_DESCRIZIONE",
                                                   "RISORSA_DESCRIZIONE", "ANNOTAZIONI_PAGAMENTO"}),
                 atteso);
        // The Pagamenti heading prints for D2 too, although it has no payments.
        QCOMPARE(reportfixture::sequenza(*layout, {"lblTipo", "lblPagamenti"}),
                 (QStringList{"lblTipo=Dettaglio scadenza", "lblPagamenti=Pagamenti"}));
        if (engine == db::testing::SqlCipher && codice == QLatin1String("D3"))
            QVERIFY(!reportfixture::fotografa(*layout, QStringLiteral("rptScadenzaDettaglio")).isEmpty());
    }
};

// The .moc include supplies the meta-object code for the class declared in this .cpp.
QTEST_MAIN(tst_StampeScadenze)
#include "tst_stampescadenze.moc"
