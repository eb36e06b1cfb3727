/*
 * Checks the under-stock window, which lists the articles that have a positive minimum stock and
 * hold less than it. The window shows the reorder amounts per row and sums them into labels
 * prefixed with "€ ". Each test inserts articles, opens the window by name and reads rows and
 * labels through small helpers. Unlike the stock situation, a look-up box filters as soon as its
 * text resolves, and "Aggiorna" clears both its text and tag. The print tests replace the print
 * service with a lambda. This captures the SQL condition and the summary the window hands to the
 * printout.
 */
#include "app/masterdata/testsupport/programma.h"
#include "platform/ui/testsupport/rows.h"

#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/recordtoolbar.h"
#include "app/warehouse/registralistemagazzino.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"

#include <QLabel>
#include <QTest>

// The under-stock list: which articles it lists, the reorder totals with "€ ", its look-up
// filters and the summary that goes to the printout.
class tst_Sottoscorta : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;
    // Set only by apri(); every helper dereferences it, so apri() must run first.
    ChildForm *form = nullptr;

    template<class T = QWidget>
    T *c(const char *nome) { return form->findChild<T *>(QString::fromLatin1(nome)); }
    QString testo(const char *label) { return c<QLabel>(label)->text(); }
    widgets::QV_ListBox *lista() { return c<widgets::QV_ListBox>("lstvwMovimenti"); }
    QStringList totali()
    {
        // The three reorder money totals followed by the row count, in the order the expected
        // lists use.
        return {testo("lblRiordino"), testo("lblRiordinoIva"), testo("lblRiordinoIvato"),
                testo("lblNrRighe")};
    }

    void premi(const QString &key)
    {
        auto *t = c<RecordToolbar>("ToolbarMain");
        QVERIFY2(t && t->button(key), qPrintable(key));
        t->clickButton(t->button(key));
    }

    // Each row is returned as its fields joined by "|", which is the form the row comparisons
    // below are written in.
    QStringList righe() { return platform::testing::rows(lista()); }

    // Under stock: "B1" (10 wanted, 4 on hand) and "R4" (3 wanted, 1,5 on hand).
    // Not: "C2" (no minimum, stock negative), "D3" (exactly at its minimum).
    void dati()
    {
        // Values are in ten-thousandths: 100000 is a minimum of 10 and 3300 is a VAT of 0,33.
        // IVA_ALIQUOTA is a plain percentage, so R4 is taxed at 10 and the others at 22.
        QVERIFY(programma->esegui(
            "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, NOME_CATEGORIA, NOME_SUBCATEGORIA, "
            "NOME_FORNITORE, CODICE_FORNITORE, UM, SCORTA_MINIMA, QUANTITA_DISPONIBILE, COSTO_IMPONIBILE, "
            "COSTO_IVA, COSTO_IVATO, PREZZO_IMPONIBILE, IVA_ALIQUOTA) VALUES "
            "('B1', 'Bulloni', 'Ferramenta', 'Viteria', 'Rossi d''Arco', 'F1', 'PZ', 100000, 40000, 15000, "
            "3300, 18300, 20000, 22),"
            "('C2', 'Chiodi', 'Ferramenta', 'Viteria', 'Rossi d''Arco', 'F1', 'PZ', 0, -50000, 10000, 2200, "
            "12200, 12000, 22),"
            "('D3', 'Dadi', 'Ferramenta', 'Dadi', 'Verdi', 'F2', 'PZ', 50000, 50000, 1000, 220, 1220, "
            "2500, 22),"
            "('R4', 'Rondelle', 'Idraulica', 'Guarnizioni', 'Verdi', 'F2', 'KG', 30000, 15000, 20000, "
            "4400, 24400, 30000, 10)"));
    }

    void apri()
    {
        warehouse::RegistraListeMagazzino();
        core::ApriFinestra(QStringLiteral("Articoli sottoscorta"),
                           QStringLiteral("frmMagazzinoSottoscorta"));
        form = qobject_cast<ChildForm *>(core::loaded(QStringLiteral("frmMagazzinoSottoscorta")));
        QVERIFY(form);
    }

private slots:
    void init()
    {
        // Runs before every test function and every data row, so each starts with a new fixture
        // and prompter.
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    void cleanup()
    {
        prompter.reset();
        programma.reset();
        form = nullptr;
        // Drops the print lambda, which captures the test's locals by reference, so it cannot
        // outlive them.
        warehouse::serviziListeMagazzino() = {};
    }

    void listsUnderStockArticlesWithTotals()
    {
        dati();
        apri();
        QCOMPARE(form->windowTitle(), QString("Elenco articoli sottoscorta"));
        QCOMPARE(programma->main->Pannello(1), QString("Movimenti Articoli"));
        // Reorder cost: 4 - 10 = -6 pieces at 1,50 (VAT 0,33); 1,5 - 3 = -1,5 at 2,00 (VAT 0,44).
        QCOMPARE(righe(), (QStringList{
                              "Bulloni|Ferramenta|Viteria|1,50|2,00|Rossi d'Arco|10,00|PZ|4,00|-6,00|-9,00|"
                              "-1,98",
                              "Rondelle|Idraulica|Guarnizioni|2,00|3,00|Verdi|3,00|KG|1,50|-1,50|-3,00|"
                              "-0,66",
                          }));
        // The list's totals sum the negative rows, −9 − 3 = −12,00 and −1,98 − 0,66 = −2,64, for
        // −14,64 over 2 rows. Its VAT comes from each article's stored per-unit VAT.
        QTRY_COMPARE(totali(), (QStringList{"€ -12,00", "€ -2,64", "€ -14,64", "2"}));
        QVERIFY(prompter->messages.isEmpty());
    }

    void lookUpsFilter_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("codici");
        QTest::addColumn<QStringList>("totali");
        // Only B1 of Rossi d'Arco is under stock, since C2 has no minimum: −9,00 + −1,98 = −10,98
        // over 1 row.
        QTest::newRow("fornitore con apostrofo") << "cboFornitore" << "Rossi d'Arco" << QStringList{"B1"}
                                                 << QStringList{"€ -9,00", "€ -1,98", "€ -10,98", "1"};
        QTest::newRow("categoria") << "cboCategoria" << "Idraulica" << QStringList{"R4"}
                                   << QStringList{"€ -3,00", "€ -0,66", "€ -3,66", "1"};
        QTest::newRow("articolo") << "cboDescrizione" << "Bulloni" << QStringList{"B1"}
                                  << QStringList{"€ -9,00", "€ -1,98", "€ -10,98", "1"};
        // Listed by the look-up, but not under stock.
        QTest::newRow("sottocategoria senza sottoscorta") << "cboSubcategoria" << "Dadi" << QStringList{}
            << QStringList{"€ 0,00", "€ 0,00", "€ 0,00", "0"};
    }

    void lookUpsFilter()
    {
        QFETCH(QString, combo);
        QFETCH(QString, testo);
        QFETCH(QStringList, codici);
        QFETCH(QStringList, totali);
        dati();
        apri();
        auto *box = form->findChild<widgets::mkDBLV *>(combo);
        box->setText(testo);
        // No "Filtra" press is needed here; resolving the look-up text already reloads the list
        // and totals.
        QVERIFY(box->lookUpText());
        QStringList letti;
        for (int i = 0; i < lista()->rowCount(); ++i)
            letti.append(lista()->item(i).Key.mid(2));
        QCOMPARE(letti, codici);
        QTRY_COMPARE(this->totali(), totali);

        // "Aggiorna" empties both the box's text and its tag and brings back the two under-stock
        // rows.
        premi("Aggiorna");
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->tag(), QString());
        QCOMPARE(lista()->rowCount(), 2);
    }

    // Where two articles bear one name, the article list shows their suppliers.
    void theArticleListShowsTheSupplier()
    {
        dati();
        // E5 has no stock fields and is not under stock, but it shares the name Bulloni with B1.
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, NOME_FORNITORE, "
                                  "CODICE_FORNITORE) VALUES ('E5', 'Bulloni', 'Verdi', 'F2')"));
        apri();
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        articolo->openDropDown();
        // Rows of one name come in no set order.
        QStringList letti;
        for (int i = 0; i < articolo->rowCount(); ++i)
            letti.append(articolo->row(i).Text + u'|' + articolo->row(i).SubItems(1));
        letti.sort();
        QCOMPARE(letti, (QStringList{"Bulloni|Rossi d'Arco", "Bulloni|Verdi", "Chiodi|Rossi d'Arco",
                                     "Dadi|Verdi", "Rondelle|Verdi"}));
        // Closes the open drop-down before the test ends.
        articolo->dropDown()->hide();
        QVERIFY(prompter->messages.isEmpty());
    }

    void printReceivesFilterAndSummary()
    {
        dati();
        apri();
        SqlFragment filtro;
        warehouse::RiepilogoSottoscorta riepilogo;
        int stampe = 0;
        warehouse::serviziListeMagazzino().StampaSottoscorta = [&](const SqlFragment &f,
                                                                  const warehouse::RiepilogoSottoscorta &r) {
            filtro = f;
            riepilogo = r;
            ++stampe;
        };
        auto *fornitore = c<widgets::mkDBLV>("cboFornitore");
        fornitore->setText("Verdi");
        QVERIFY(fornitore->lookUpText());
        premi("Stampa");
        QCOMPARE(stampe, 1);
        // The filter is a full WHERE clause: the supplier condition, then the two under-stock
        // conditions. The supplier is passed as a bound %Verdi% value.
        QCOMPARE(filtro.text, QString(" WHERE NOME_FORNITORE LIKE ? ESCAPE '!' AND (SCORTA_MINIMA>0) AND "
                                      "(QUANTITA_DISPONIBILE<SCORTA_MINIMA) "));
        QCOMPARE(filtro.values, (QVariantList{"%Verdi%"}));
        // 1,5 pieces missing at 2,00, VAT at the article's 10%.
        QCOMPARE(riepilogo.imponibile, QString("€ 3,00"));
        QCOMPARE(riepilogo.iva, QString("€ 0,30"));
        QCOMPARE(riepilogo.totale, QString("€ 3,30"));
        QCOMPARE(riepilogo.nrRighe, QString("1"));
        QCOMPARE(riepilogo.nrArticoli, QString("1,5"));

        premi("Aggiorna");
        // After "Aggiorna" clears the supplier, the same button prints with only the two
        // under-stock conditions.
        premi("Stampa");
        QCOMPARE(filtro.text, QString(" WHERE (SCORTA_MINIMA>0) AND (QUANTITA_DISPONIBILE<SCORTA_MINIMA)"));
        // 6 at 1,50 (22%) and 1,5 at 2,00 (10%).
        QCOMPARE(riepilogo.imponibile, QString("€ 12,00"));
        QCOMPARE(riepilogo.iva, QString("€ 2,28"));
        QCOMPARE(riepilogo.totale, QString("€ 14,28"));
        QCOMPARE(riepilogo.nrRighe, QString("2"));
        QCOMPARE(riepilogo.nrArticoli, QString("7,5"));
    }

    void nothingUnderStock()
    {
        dati();
        // Stock equal to the minimum fails the strict "less than" test, and C2's zero minimum
        // fails "greater than zero", so no article remains.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE = SCORTA_MINIMA"));
        apri();
        QCOMPARE(lista()->rowCount(), 0);
        QTRY_COMPARE(totali(), (QStringList{"€ 0,00", "€ 0,00", "€ 0,00", "0"}));
        warehouse::RiepilogoSottoscorta riepilogo;
        warehouse::serviziListeMagazzino().StampaSottoscorta =
            [&](const SqlFragment &, const warehouse::RiepilogoSottoscorta &r) { riepilogo = r; };
        // The print still runs with an empty list and receives a summary of zeros.
        premi("Stampa");
        QCOMPARE(riepilogo.totale, QString("€ 0,00"));
        QCOMPARE(riepilogo.nrRighe, QString("0"));
        QCOMPARE(riepilogo.nrArticoli, QString("0"));
    }
};

QTEST_MAIN(tst_Sottoscorta)
#include "tst_sottoscorta.moc"
