/*
 * Tests the warehouse prints by driving the program itself on every engine. Each slot starts
 * masterfixture::Programma on a fresh database and calls RegistraStampe after that start, because
 * the start forgets registrations. It then inserts rows and reaches a print either through a
 * main-menu action or through a warehouse window: apri opens the window, scrivi fills a box and
 * premi presses a toolbar button. Output is read back from the preview by report name through
 * reportfixture::stampato and testi, then compared with expected texts and with the totals the
 * window itself shows. fuoriPosto and controllaImpaginazione check geometry, and cleanup resets
 * both service tables between tests.
 */
#include "support/ambiente.h"
#include "support/archivio.h"

#include "app/core/finestre.h"
#include "app/core/recordtoolbar.h"
#include "app/masterdata/testsupport/programma.h"
#include "app/reports/layoutcomune.h"
#include "app/reports/registrastampe.h"
#include "app/reports/stampemagazzino.h"
#include "app/warehouse/registralistemagazzino.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mkdblv.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>

using namespace reports;
using reportfixture::Ambiente;

// The warehouse prints reached from their commands, on both engines: the movements with their
// header and three totals, the stock situation as a list and grouped by category and by
// supplier against the stock situation window's totals, and the under-stock reorder list.
class tst_StampeMagazzino : public QObject
{
    Q_OBJECT

private:
    // Loads, unloads, an invoice movement and a load with a negative quantity; two movements at
    // the same moment (2 and 3), and one (5) written after a newer one; a supplier name that
    // needs two lines.
    static bool movimenti(const masterfixture::Programma &p)
    {
        // Amounts and quantities are scaled by 10000: cost 25000 is € 2,50 and quantity 100000 is
        // 10. Row 5 (02/03) is inserted after the newer 10/03 row, yet prints by its date. The two
        // 05/03 10:00 movements print FATTURA before SCARICO, so later entries come first at equal
        // moments.
        return p.esegui(
            "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
            "DESCRIZIONE_ARTICOLO, NOME_CATEGORIA, RAGIONE_SOCIALE, COSTO_ARTICOLO, PREZZO_ARTICOLO, "
            "SCORTA_MINIMA, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) VALUES "
            "('01/03/2024', 20240301, '09:00:00', 90000, 'CARICO', 'A1', 'Viti', 'Ferramenta', "
            "'Rossi d''Arco', 25000, 40000, 20000, 0, 100000, 100000),"
            "('05/03/2024', 20240305, '10:00:00', 100000, 'SCARICO', 'A1', 'Viti', 'Ferramenta', "
            "'Rossi d''Arco', 25000, 40000, 20000, 100000, -30000, 70000),"
            "('05/03/2024', 20240305, '10:00:00', 100000, 'FATTURA', 'A1', 'Viti', 'Ferramenta', "
            "'Rossi d''Arco', 25000, 40000, 20000, 70000, -20000, 50000),"
            "('10/03/2024', 20240310, '08:00:00', 80000, 'CARICO', 'A2', 'Colla', 'Chimica', "
            "'Verdi Forniture Industriali per l''Edilizia e la Ferramenta S.r.l.', 20000, 55000, 0, 30000, "
            "-15000, 15000),"
            "('02/03/2024', 20240302, '18:30:00', 183000, 'SCARICO', 'A2', 'Colla', 'Chimica', "
            "'Verdi', 20000, 55000, 0, 40000, -10000, 30000)");
    }

    // Articles in stock with a negative quantity, a missing and an empty category name, a
    // category and a supplier written in other letter case, an amount with four decimals and
    // one article out of stock.
    static bool articoliInMagazzino(const masterfixture::Programma &p)
    {
        // Expected values at scale 10000. Bulloni: 4 at € 1,50 is € 6,00 at cost and 4 × 2,00 = €
        // 8,00 at sale. Staffe: 2 × 0,333 = 0,666, printed € 0,67. V5 at zero is absent. The NULL
        // category of Dadi and the empty one of Rondelle form the first, unnamed group. FERRAMENTA
        // joins Ferramenta, and verdi joins Verdi.
        return p.esegui(
            "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, NOME_CATEGORIA, NOME_SUBCATEGORIA, "
            "NOME_FORNITORE, CODICE_FORNITORE, QUANTITA_DISPONIBILE, COSTO_IMPONIBILE, PREZZO_IMPONIBILE) "
            "VALUES "
            "('B1', 'Bulloni', 'Ferramenta', 'Viteria', 'Rossi d''Arco', 'F1', 40000, 15000, 20000),"
            "('C2', 'Chiodi', 'Ferramenta', 'Viteria', 'Verdi', 'F2', -50000, 10000, 12000),"
            "('D3', 'Dadi', NULL, 'Dadi', 'Rossi d''Arco', 'F1', 50000, 1000, 2500),"
            "('R4', 'Rondelle', '', NULL, NULL, NULL, 15000, 20000, 30000),"
            "('V5', 'Viti', 'Ferramenta', 'Viteria', 'Verdi', 'F2', 0, 5000, 9000),"
            "('S6', 'Staffe', 'FERRAMENTA', 'Staffe', 'verdi', 'F2', 20000, 3330, 5000)");
    }

    // Two articles under stock, one at its minimum, one without a minimum.
    static bool articoliSottoscorta(const masterfixture::Programma &p)
    {
        // At scale 10000: A1 lacks 10 - 4 = 6, at € 1,50 that is € 9,00. A3 lacks 3 - (-1,5) =
        // 4,5, at € 2,00 that is € 9,00. A2 sits exactly at its minimum and A4 has minimum 0, so
        // neither is printed. Totals: 2 rows, 10,5 pieces, € 18,00 taxable, and VAT only on A1 at
        // 22%, so € 1,98 and € 19,98 overall.
        return p.esegui(
            "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, NOME_CATEGORIA, NOME_FORNITORE, "
            "CODICE_FORNITORE, SCORTA_MINIMA, QUANTITA_DISPONIBILE, COSTO_IMPONIBILE, IVA_ALIQUOTA) VALUES "
            "('A1', 'Bulloni', 'Ferramenta', 'Rossi d''Arco', 'F1', 100000, 40000, 15000, 22),"
            "('A2', 'Chiodi', 'Ferramenta', 'Verdi', 'F2', 50000, 50000, 10000, 22),"
            "('A3', 'Ancore', 'Edilizia', 'Verdi', 'F2', 30000, -15000, 20000, NULL),"
            "('A4', 'Viti', 'Ferramenta', 'Verdi', 'F2', 0, -100000, 5000, 22)");
    }

    // Registers the warehouse lists, opens the window by title and object name, and returns it.
    // qobject_cast yields null when nothing with that name is loaded or it is not a ChildForm,
    // which the callers' QVERIFY catches.
    static ChildForm *apri(const QString &titolo, const QString &nome)
    {
        warehouse::RegistraListeMagazzino();
        core::ApriFinestra(titolo, nome);
        return qobject_cast<ChildForm *>(core::loaded(nome));
    }

    // Finds the main toolbar by object name and clicks the button for the key. A missing toolbar
    // or button fails with the key as message.
    static void premi(ChildForm *form, const QString &key)
    {
        auto *toolbar = form->findChild<RecordToolbar *>(QStringLiteral("ToolbarMain"));
        QVERIFY2(toolbar && toolbar->button(key), qPrintable(key));
        toolbar->clickButton(toolbar->button(key));
    }

    // Writes into the named mkDBLV box as a user would. The window's filter reads it only when
    // Filtra or Stampa is pressed afterwards.
    static void scrivi(ChildForm *form, const char *nome, const QString &testo)
    {
        auto *box = form->findChild<widgets::mkDBLV *>(QString::fromLatin1(nome));
        QVERIFY2(box, nome);
        box->setText(testo);
    }

    // Every one-line text fits its box and every item stays within the margins.
    static QStringList fuoriPosto(const ReportLayout &layout)
    {
        // Returns a list of problems, empty when the layout is fine. Items may pass the right and
        // bottom margins by at most 1 unit. Only labels and fields that cannot grow are measured,
        // with larghezzaTesto against their box width. Duplicates are dropped because an item
        // repeated on many rows would otherwise be reported once per row.
        QStringList out;
        const ReportDesign &d = layout.design();
        const double destra = layout.pageSize().width() - d.marginRight;
        const double basso = layout.pageSize().height() - d.marginBottom;
        for (const ReportPage &page : layout.pages()) {
            for (const PlacedItem &p : page.items) {
                if (p.rect.right() > destra + 1 || p.rect.bottom() > basso + 1)
                    out.append(p.item->name + QStringLiteral(" fuori margine"));
                const bool testo = p.item->kind == ReportItem::Kind::Label
                                   || p.item->kind == ReportItem::Kind::Field;
                if (testo && !p.item->canGrow
                    && reports::larghezzaTesto(p.item->font, p.text) > p.rect.width())
                    out.append(p.item->name + QStringLiteral(": ") + p.text);
            }
        }
        out.removeDuplicates();
        return out;
    }

    // Joining the problems with '|' and comparing with an empty string makes a failure print every
    // offending item and text.
    static void controllaImpaginazione(const QString &report, const QString &engine)
    {
        QCOMPARE(fuoriPosto(Anteprima(report)->layout()).join(u'|'), QString());
        // The first page as a picture beside the test, for a person to look at.
        if (engine == db::testing::SqlCipher)
            QVERIFY(!reportfixture::fotografa(Anteprima(report)->layout(), report).isEmpty());
    }

private slots:
    // Resets both service tables after each slot, so hooks installed by one test's program cannot
    // serve the next test.
    void cleanup()
    {
        serviziPrincipali() = {};
        warehouse::serviziListeMagazzino() = {};
    }

    // Two rows per engine: the unfiltered menu print and the movement list filtered by supplier
    // and type, each with its expected lblFiltro text.
    void movimentiStampati_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("dallaLista");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QStringList>("totali");
        // Worked values: 10 × 2,50 → -25,00; -3 × 4,00 → -12,00; -2 × 4,00 → -8,00; -(-1,5 × 2,00)
        // → 3,00; -1 × 5,50 → -5,50. TOTALE_MOVIMENTI adds all five to -47,50. G_TOTALE_CARICO
        // adds the loads, 3,00 - 25,00 = -22,00. G_TOTALE_SCARICO adds the unloads, -12,00 - 5,50
        // = -17,50, leaving out the invoice.
        for (const QString &engine : db::testing::engines()) {
            // Newest first, by moment and number; a load valued at minus quantity times cost,
            // anything else at quantity times price; the invoice only in the overall total.
            QTest::newRow(qPrintable(engine + "-menu"))
                << engine << false << "Elenco movimenti senza alcun filtro applicato"
                << QStringList{"10/03/2024 CARICO Colla -1,5 € 2,00 € 3,00",
                               "05/03/2024 FATTURA Viti -2 € 4,00 € -8,00",
                               "05/03/2024 SCARICO Viti -3 € 4,00 € -12,00",
                               "02/03/2024 SCARICO Colla -1 € 5,50 € -5,50",
                               "01/03/2024 CARICO Viti 10 € 2,50 € -25,00"}
                << QStringList{"€ -47,50", "€ -22,00", "€ -17,50"};
            // "d'Arco" finds the supplier "Rossi d'Arco" and CARICO drops the unloads. Only the
            // first load remains, with no unload total, so that total is € 0,00.
            QTest::newRow(qPrintable(engine + "-lista filtrata"))
                << engine << true << "Elenco movimenti dal fornitore: d'Arco, relative a CARICO"
                << QStringList{"01/03/2024 CARICO Viti 10 € 2,50 € -25,00"}
                << QStringList{"€ -25,00", "€ -25,00", "€ 0,00"};
        }
    }

    // The main menu's print and the movement list's, with the list's condition and description.
    void movimentiStampati()
    {
        QFETCH(QString, engine);
        QFETCH(bool, dallaLista);
        QFETCH(QString, filtro);
        QFETCH(QStringList, righe);
        QFETCH(QStringList, totali);
        VENDARO_TEST_DATABASE(database, engine);
        masterfixture::Programma programma;
        programma.usa(database);
        Ambiente ambiente(database);
        // After the program's start, which forgets every registration.
        RegistraStampe();
        QVERIFY(movimenti(programma));
        platform::FakePrompter prompter;

        // Filtra must run before Stampa so the printed condition and description are the ones just
        // typed and chosen.
        if (dallaLista) {
            ChildForm *form = apri(QStringLiteral("Movimenti Articoli"), QStringLiteral("frmMagazzinoMovimenti"));
            QVERIFY(form);
            scrivi(form, "cboFornitore", QStringLiteral("d'Arco"));
            form->findChild<QComboBox *>(QStringLiteral("cboTipoMovimento"))->setCurrentText(QStringLiteral("CARICO"));
            premi(form, QStringLiteral("Filtra"));
            premi(form, QStringLiteral("Stampa"));
        } else {
            auto *voce = programma.main->findChild<QAction *>(QStringLiteral("mnuStampaMovimenti"));
            QVERIFY(voce);
            voce->trigger();
        }
        QCOMPARE(prompter.messages.size(), 0);
        QVERIFY(Anteprima(QStringLiteral("rptMovimenti")));
        const QList<reportfixture::Riga> stampa = reportfixture::stampato(QStringLiteral("rptMovimenti"));
        QCOMPARE(Anteprima(QStringLiteral("rptMovimenti"))->windowTitle(), QString("Elenco movimenti di magazzino"));
        QCOMPARE(Anteprima(QStringLiteral("rptMovimenti"))->layout().pageLayout().orientation(),
                 QPageLayout::Landscape);
        QCOMPARE(reportfixture::testi(stampa, "lblFiltro"), QStringList{filtro});
        QCOMPARE(reportfixture::testi(stampa, "lblTipo"), QStringList{"Elenco movimenti di magazzino"});
        QCOMPARE(reportfixture::testi(stampa, "lblQuantita"),
                 QStringList{"  Q.ta         Q.ta             Q.ta         Q.ta"});
        // Builds one text line per movement: each DATA starts a line and the next five items
        // append to it. This relies on DATA coming first among these items in every printed row.
        QStringList lette;
        for (const reportfixture::Riga &r : stampa) {
            if (r.elemento == u"DATA")
                lette.append(r.testo);
            else if (QStringList{"TIPO_MOVIMENTO", "DESCRIZIONE_ARTICOLO", "QUANTITA_MOVIMENTO", "COSTO_ARTICOLO",
                                 "COSTO_MOVIMENTO"}
                         .contains(r.elemento))
                lette.last() += u' ' + r.testo;
        }
        QCOMPARE(lette, righe);
        QCOMPARE(reportfixture::testi(stampa, {"TOTALE_MOVIMENTI", "G_TOTALE_CARICO", "G_TOTALE_SCARICO"}),
                 totali);
        QCOMPARE(reportfixture::testi(stampa, {"lblTotaleMovimenti", "lblTotaleCarico", "lblTotaleScarico"}),
                 (QStringList{"TOTALE MOVIMENTI", "TOTALE CARICO", "TOTALE SCARICO"}));
        QCOMPARE(reportfixture::testi(stampa, {"lblPagina", "lblNr", "lblNumeroPagina", "lblDi",
                                               "lblNumeroPagine"}),
                 (QStringList{"Pagina", "Nr:  ", "1", "di:  ", "1"}));
        // Geometry and the snapshot are checked once per engine, on the menu print only.
        if (!dallaLista)
            controllaImpaginazione(QStringLiteral("rptMovimenti"), engine);
    }

    // A description of many conditions wraps within the page and pushes the headings down.
    void descrizioneLungaVaACapo()
    {
        // Runs on SqlCipher alone and calls StampaMovimenti directly, so no window or menu
        // registration is needed.
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        masterfixture::Programma programma;
        programma.usa(database);
        Ambiente ambiente(database);
        QVERIFY(movimenti(programma));
        platform::FakePrompter prompter;
        const QString descrizione =
            QStringLiteral("Data a partire dal01/01/2024 fino al 31/12/2024, con Articolo: Viti autofilettanti "
                           "testa svasata acciaio inox, dal fornitore: Verdi Forniture Industriali per "
                           "l'Edilizia e la Ferramenta S.r.l., della categoria: Ferramenta e utensileria per "
                           "l'edilizia, della subcategoria: Viteria e bulloneria zincata, relative a CARICO");
        // An empty fragment prints every movement, while the long description only feeds the
        // header text.
        reports::StampaMovimenti(SqlFragment(), descrizione);
        QVERIFY(Anteprima(QStringLiteral("rptMovimenti")));
        const QList<reportfixture::Riga> stampa = reportfixture::stampato(QStringLiteral("rptMovimenti"));
        // The print puts "Elenco movimenti " in front of the description it receives.
        QCOMPARE(reportfixture::testi(stampa, "lblFiltro"), QStringList{"Elenco movimenti " + descrizione});
        QRect filtro, articolo;
        for (const reportfixture::Riga &r : stampa) {
            if (r.elemento == u"lblFiltro")
                filtro = r.rect;
            else if (r.elemento == u"lblArticolo")
                articolo = r.rect;
        }
        // A wrapped header must be taller than 500 layout units, and the column heading
        // lblArticolo must start below it rather than overlap it.
        QVERIFY2(filtro.height() > 500, qPrintable(QString::number(filtro.height())));
        QVERIFY(articolo.top() > filtro.bottom());
        QCOMPARE(fuoriPosto(Anteprima(QStringLiteral("rptMovimenti"))->layout()).join(u'|'), QString());
        QCOMPARE(prompter.messages.size(), 0);
    }

    // Two rows per engine: every article in stock, and only those of a supplier containing
    // "d'Arco". Each row holds the expected list, by-category and by-supplier texts in print
    // order.
    void situazioneStampata_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fornitore");
        QTest::addColumn<QStringList>("elenco");
        QTest::addColumn<QStringList>("categorie");
        QTest::addColumn<QStringList>("fornitori");
        for (const QString &engine : db::testing::engines()) {
            // Missing and empty names make one group, first; names that differ only in letter
            // case one group; the sums come from the exact values, not from the printed ones.
            QTest::newRow(qPrintable(engine + "-tutti"))
                << engine << QString()
                << QStringList{"Bulloni", "Ferramenta Viteria", "4", "€ 6,00", "€ 8,00",
                               "Chiodi", "Ferramenta Viteria", "-5", "€ -5,00", "€ -6,00",
                               "Dadi", " Dadi", "5", "€ 0,50", "€ 1,25",
                               "Rondelle", " ", "1,5", "€ 3,00", "€ 4,50",
                               "Staffe", "FERRAMENTA Staffe", "2", "€ 0,67", "€ 1,00",
                               "€ 5,17", "€ 8,75"}
                << QStringList{"", "Dadi", "€ 0,50", "Rondelle", "€ 3,00", "€ 3,50",
                               "Ferramenta", "Bulloni", "€ 6,00", "Chiodi", "€ -5,00", "Staffe", "€ 0,67", "€ 1,67",
                               "€ 5,17"}
                << QStringList{"", "Rondelle", "€ 3,00", "€ 3,00",
                               "Rossi d'Arco", "Bulloni", "€ 6,00", "Dadi", "€ 0,50", "€ 6,50",
                               "Verdi", "Chiodi", "€ -5,00", "Staffe", "€ 0,67", "€ -4,33",
                               "€ 5,17"};
            QTest::newRow(qPrintable(engine + "-fornitore"))
                << engine << QStringLiteral("d'Arco")
                << QStringList{"Bulloni", "Ferramenta Viteria", "4", "€ 6,00", "€ 8,00",
                               "Dadi", " Dadi", "5", "€ 0,50", "€ 1,25",
                               "€ 6,50", "€ 9,25"}
                << QStringList{"", "Dadi", "€ 0,50", "€ 0,50", "Ferramenta", "Bulloni", "€ 6,00", "€ 6,00",
                               "€ 6,50"}
                << QStringList{"Rossi d'Arco", "Bulloni", "€ 6,00", "Dadi", "€ 0,50", "€ 6,50", "€ 6,50"};
        }
    }

    // The stock situation window's three prints with its condition, their totals equal to the
    // window's; from the main menu, the same reports of every article in stock.
    void situazioneStampata()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fornitore);
        QFETCH(QStringList, elenco);
        QFETCH(QStringList, categorie);
        QFETCH(QStringList, fornitori);
        VENDARO_TEST_DATABASE(database, engine);
        masterfixture::Programma programma;
        programma.usa(database);
        Ambiente ambiente(database);
        // After the program's start, which forgets every registration.
        RegistraStampe();
        QVERIFY(articoliInMagazzino(programma));
        platform::FakePrompter prompter;

        // The window's own totals after Filtra are the reference: each print's grand total must
        // read "€ " followed by that label's text.
        ChildForm *form = apri(QStringLiteral("Situazione di magazzino"), QStringLiteral("frmMagazzinoSituazione"));
        QVERIFY(form);
        scrivi(form, "cboFornitore", fornitore);
        premi(form, QStringLiteral("Filtra"));
        const QString carico = form->findChild<QLabel *>(QStringLiteral("lblTotaleCostoImponibile"))->text();
        const QString vendita = form->findChild<QLabel *>(QStringLiteral("lblTotalePrezzoImponibile"))->text();

        premi(form, QStringLiteral("Stampa"));
        QList<reportfixture::Riga> stampa = reportfixture::stampato(QStringLiteral("rptSituazione"));
        QCOMPARE(reportfixture::testi(stampa, {"DESCRIZIONE", "CATEGORIA", "QUANTITA_DISPONIBILE", "CARICO",
                                               "VENDITA", "TOTALE_CARICO", "TOTALE_SCARICO"})
                     .join(u'|'),
                 elenco.join(u'|'));
        QCOMPARE(reportfixture::testi(stampa, "TOTALE_CARICO"), QStringList{"€ " + carico});
        QCOMPARE(reportfixture::testi(stampa, "TOTALE_SCARICO"), QStringList{"€ " + vendita});

        // The Stampa button's menu holds the three prints. Action 0 is the list, 1 groups by
        // category and 2 groups by supplier, as the reports read after each trigger show.
        QMenu *menu = form->findChild<RecordToolbar *>(QStringLiteral("ToolbarMain"))
                          ->button(QStringLiteral("Stampa"))
                          ->menu();
        QVERIFY(menu);
        menu->actions().at(1)->trigger();
        stampa = reportfixture::stampato(QStringLiteral("rptSituazioneCategorie"));
        QCOMPARE(reportfixture::testi(stampa, {"NOME_CATEGORIA", "DESCRIZIONE", "VALORE", "SOMMA_VALORE",
                                               "SOMMA_TOTALE"})
                     .join(u'|'),
                 categorie.join(u'|'));
        QCOMPARE(reportfixture::testi(stampa, "SOMMA_TOTALE"), QStringList{"€ " + carico});

        menu->actions().at(2)->trigger();
        stampa = reportfixture::stampato(QStringLiteral("rptSituazioneFornitori"));
        QCOMPARE(reportfixture::testi(stampa, {"NOME_FORNITORE", "DESCRIZIONE", "VALORE", "SOMMA_FORNITORE",
                                               "SOMMA_TOTALE"})
                     .join(u'|'),
                 fornitori.join(u'|'));
        QCOMPARE(reportfixture::testi(stampa, "SOMMA_TOTALE"), QStringList{"€ " + carico});
        QCOMPARE(prompter.messages.size(), 0);

        // The comparison with the main menu runs only in the unfiltered row, where the window and
        // the menu cover the same articles.
        if (!fornitore.isEmpty())
            return;
        // The main menu's reports print what the unfiltered window prints.
        const QList<QPair<const char *, const char *>> voci{
            {"mnuStampaSituazione", "rptSituazione"},
            {"mnuStampaSituazioneCategoria", "rptSituazioneCategorie"},
            {"mnuStampaSituazioneFornitore", "rptSituazioneFornitori"}};
        // Prints the list again from the window, so each of the three reports has a window preview
        // to compare against.
        menu->actions().at(0)->trigger();
        for (const auto &[voce, report] : voci) {
            // The dump is taken before the menu print. After it, the count stays at three visible
            // previews, so the menu's print takes the place of the window's preview of the same
            // name rather than adding one.
            const QString daFinestra = Anteprima(QString::fromLatin1(report))->layout().dump();
            programma.main->findChild<QAction *>(QString::fromLatin1(voce))->trigger();
            reportfixture::eliminaChiuse();
            QCOMPARE(reportfixture::anteprimeVisibili().size(), 3);
            QCOMPARE(Anteprima(QString::fromLatin1(report))->layout().dump(), daFinestra);
            controllaImpaginazione(QString::fromLatin1(report), engine);
        }
        QCOMPARE(Anteprima(QStringLiteral("rptSituazione"))->layout().pageLayout().orientation(),
                 QPageLayout::Landscape);
        QCOMPARE(Anteprima(QStringLiteral("rptSituazioneCategorie"))->windowTitle(),
                 QString("Situazione Attuale di Magazzino raggruppato per categorie articoli"));
        QCOMPARE(Anteprima(QStringLiteral("rptSituazioneFornitori"))->windowTitle(),
                 QString("Situazione Attuale di Magazzino raggruppato per fornitori"));
        QCOMPARE(prompter.messages.size(), 0);
    }

    // Two rows per engine: every article under stock, and one supplier chosen through the lookup
    // box. Each row holds the six run-time labels and the reorder rows.
    void sottoscortaStampata_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fornitore");
        QTest::addColumn<QStringList>("etichette");
        QTest::addColumn<QStringList>("righe");
        for (const QString &engine : db::testing::engines()) {
            // What is missing counts positive; the VAT at each article's rate, none without one.
            QTest::newRow(qPrintable(engine + "-tutti"))
                << engine << QString()
                << QStringList{"15/giugno/2024", "2", "10,5", "€ 18,00", "€ 1,98", "€ 19,98"}
                << QStringList{"Ancore", "€ 2,00", "4,5", "€ 9,00", "Bulloni", "€ 1,50", "6", "€ 9,00"};
            QTest::newRow(qPrintable(engine + "-fornitore"))
                << engine << QStringLiteral("Rossi d'Arco")
                << QStringList{"15/giugno/2024", "1", "6", "€ 9,00", "€ 1,98", "€ 10,98"}
                << QStringList{"Bulloni", "€ 1,50", "6", "€ 9,00"};
        }
    }

    // The under-stock list's print: its six run-time labels and the reorder rows.
    void sottoscortaStampata()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fornitore);
        QFETCH(QStringList, etichette);
        QFETCH(QStringList, righe);
        VENDARO_TEST_DATABASE(database, engine);
        masterfixture::Programma programma;
        programma.usa(database);
        Ambiente ambiente(database);
        // After the program's start, which forgets every registration.
        RegistraStampe();
        QVERIFY(articoliSottoscorta(programma));
        platform::FakePrompter prompter;
        platform::FakeClock orologio;

        ChildForm *form = apri(QStringLiteral("Articoli sottoscorta"), QStringLiteral("frmMagazzinoSottoscorta"));
        QVERIFY(form);
        // Besides writing the name, the box's lookup must resolve it against the suppliers in the
        // archive before the print.
        if (!fornitore.isEmpty()) {
            auto *box = form->findChild<widgets::mkDBLV *>(QStringLiteral("cboFornitore"));
            box->setText(fornitore);
            QVERIFY(box->lookUpText());
        }
        premi(form, QStringLiteral("Stampa"));
        QCOMPARE(prompter.messages.size(), 0);
        QVERIFY(Anteprima(QStringLiteral("rptSottoScorta")));
        const QList<reportfixture::Riga> stampa = reportfixture::stampato(QStringLiteral("rptSottoScorta"));
        QCOMPARE(reportfixture::testi(stampa, {"lblData", "lblNrRighe", "lblNrArticoli", "lblTotaleImponibile",
                                               "lblTotaleIva", "lblTotaleRiordino"}),
                 etichette);
        QCOMPARE(reportfixture::testi(stampa, {"lblImponibile", "lblIva", "lblRiordino"}),
                 (QStringList{"Totale Imponibile", "Totale IVA", "Totale Riordino"}));
        QCOMPARE(reportfixture::testi(stampa, {"DESCRIZIONE", "COSTO", "DIFFERENZA", "RIORDINO"}), righe);
        QCOMPARE(Anteprima(QStringLiteral("rptSottoScorta"))->windowTitle(), QString("Sottoscorta"));
        // Geometry and the snapshot are checked only on the unfiltered print, once per engine.
        if (fornitore.isEmpty())
            controllaImpaginazione(QStringLiteral("rptSottoScorta"), engine);
    }
};

// Generates main() for the test class; the moc include that follows is required by the Q_OBJECT
// class declared in this .cpp.
QTEST_MAIN(tst_StampeMagazzino)
#include "tst_stampemagazzino.moc"
