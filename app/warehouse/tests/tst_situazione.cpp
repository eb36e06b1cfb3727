/*
 * Checks the stock-situation window, which lists the articles whose stock is not zero, sums three
 * totals and filters by the texts typed in its four look-up boxes. Each test inserts articles
 * through the Programma fixture, opens the window by name and then reads its list rows and total
 * labels through small child-lookup helpers. Pressing "Filtra" applies the typed texts, and
 * "Aggiorna" clears them and restores the full list. The print tests replace the warehouse print
 * services with lambdas. This lets them capture which print ran and which SQL condition it
 * received.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/recordtoolbar.h"
#include "app/warehouse/registralistemagazzino.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

// The stock situation: the articles with stock other than zero, the three totals, the
// filters by the boxes' texts and the three prints with the window's condition.
class tst_Situazione : public QObject
{
    Q_OBJECT

private:
    // Fresh application fixture for each test; it owns the database that dati() writes to and that
    // the window reads.
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;
    // Set only by apri(); every helper below dereferences it, so apri() must run before any of
    // them.
    ChildForm *form = nullptr;

    // Finds a child of the open form by object name; the result is null if no child has that name
    // and type.
    template<class T = QWidget>
    T *c(const char *nome) { return form->findChild<T *>(QString::fromLatin1(nome)); }
    QString testo(const char *label) { return c<QLabel>(label)->text(); }
    widgets::QV_ListBox *lista() { return c<widgets::QV_ListBox>("lstvwMovimenti"); }
    RecordToolbar *toolbar() { return c<RecordToolbar>("ToolbarMain"); }
    QStringList totali()
    {
        return {testo("lblTotaleNrArticoli"), testo("lblTotaleCostoImponibile"),
                testo("lblTotalePrezzoImponibile")};
    }
    // Each row key carries two leading characters before the article code, so mid(2) turns the
    // Rondelle row's key into "R4".
    QStringList codici()
    {
        QStringList out;
        for (int i = 0; i < lista()->rowCount(); ++i)
            out.append(lista()->item(i).Key.mid(2));
        return out;
    }

    // A failing QVERIFY2 in this helper returns only from premi, but QtTest still records the
    // failure, with the key as its message.
    void premi(const QString &key)
    {
        QVERIFY2(toolbar() && toolbar()->button(key), qPrintable(key));
        toolbar()->clickButton(toolbar()->button(key));
    }

    // Quantities and money are stored in ten-thousandths, so 40000 shows as 4 and 15000 as 1,50.
    // V5 has zero stock, which makes it the one article the window leaves out.
    void dati()
    {
        QVERIFY(programma->esegui(
            "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, NOME_CATEGORIA, NOME_SUBCATEGORIA, "
            "NOME_FORNITORE, CODICE_FORNITORE, UM, QUANTITA_DISPONIBILE, COSTO_IMPONIBILE, "
            "PREZZO_IMPONIBILE) VALUES "
            "('B1', 'Bulloni', 'Ferramenta', 'Viteria', 'Rossi d''Arco', 'F1', 'PZ', 40000, 15000, 20000),"
            "('C2', 'Chiodi', 'Ferramenta', 'Viteria', 'Verdi', 'F2', 'PZ', -50000, 10000, 12000),"
            "('D3', 'Dadi', 'Ferramenta', 'Dadi', 'Rossi d''Arco', 'F1', 'PZ', 50000, 1000, 2500),"
            "('R4', 'Rondelle', 'Idraulica', 'Guarnizioni', 'Verdi', 'F2', 'KG', 15000, 20000, 30000),"
            "('V5', 'Viti', 'Ferramenta', 'Viteria', 'Verdi', 'F2', 'PZ', 0, 5000, 9000)"));
    }

    // Registers the warehouse lists before opening the window by its title and form name, then
    // fetches the loaded form so the helpers can reach it.
    void apri()
    {
        warehouse::RegistraListeMagazzino();
        core::ApriFinestra(QStringLiteral("Situazione di magazzino"),
                           QStringLiteral("frmMagazzinoSituazione"));
        form = qobject_cast<ChildForm *>(core::loaded(QStringLiteral("frmMagazzinoSituazione")));
        QVERIFY(form);
    }

private slots:
    // QtTest runs this before every test function and every data row, so each one gets its own
    // fixture and prompter.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    void cleanup()
    {
        prompter.reset();
        programma.reset();
        form = nullptr;
        // The print tests install lambdas that capture their locals by reference; emptying the
        // services keeps those lambdas from outliving the test that made them.
        warehouse::serviziListeMagazzino() = {};
    }

    void listsArticlesWithStockAndTotals()
    {
        dati();
        apri();
        QCOMPARE(form->windowTitle(), QString("Situazione di magazzino"));
        QCOMPARE(programma->main->Pannello(1), QString("Movimenti Articoli"));
        QCOMPARE(codici(), (QStringList{"B1", "C2", "D3", "R4"}));
        // Row 3 is the fourth article listed. Its sub-items run category, subcategory, supplier,
        // unit, quantity 1,50, cost 2,00 and price 3,00, followed by quantity times cost (1,5 × 2
        // = 3,00) and quantity times price (1,5 × 3 = 4,50).
        const widgets::ListItem rondelle = lista()->item(3);
        QCOMPARE(rondelle.Text, QString("Rondelle"));
        QCOMPARE(rondelle.subItems, (QStringList{"Idraulica", "Guarnizioni", "Verdi", "KG", "1,50",
                                                 "2,00", "3,00", "3,00", "4,50"}));
        // 4 + (-5) + 5 + 1,5 pieces; 6 - 5 + 0,5 + 3 at cost; 8 - 6 + 1,25 + 4,5 at price.
        QTRY_COMPARE(totali(), (QStringList{"5,5", "4,50", "7,75"}));
        // No prompt was shown while loading, so neither the list nor the totals hit an error path.
        QVERIFY(prompter->messages.isEmpty());
    }

    void filterUsesTheBoxesTexts_data()
    {
        QTest::addColumn<QString>("articolo");
        QTest::addColumn<QString>("fornitore");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("sottocategoria");
        QTest::addColumn<QStringList>("codici");
        QTest::addColumn<QStringList>("totali");
        // "d'Arco" matches B1 and D3 despite the apostrophe: 4 + 5 = 9 pieces, 6 + 0,5 = 6,50 at
        // cost, 8 + 1,25 = 9,25 at price.
        QTest::newRow("fornitore con apostrofo") << "" << "d'Arco" << "" << "" << QStringList{"B1", "D3"}
                                                 << QStringList{"9", "6,50", "9,25"};
        // Lower-case partial texts still match. B1 and C2 pass but D3 does not, since its
        // subcategory is Dadi: 4 − 5 = −1, 6 − 5 = 1,00 and 8 − 6 = 2,00.
        QTest::newRow("categoria e sottocategoria") << "" << "" << "ferra" << "viter"
                                                    << QStringList{"B1", "C2"}
                                                    << QStringList{"-1", "1,00", "2,00"};
        QTest::newRow("articolo per descrizione") << "Dadi" << "" << "" << "" << QStringList{"D3"}
                                                  << QStringList{"5", "0,50", "1,25"};
        // No article matches the supplier, so the list is empty and the count total shows "0" with
        // no decimals.
        QTest::newRow("nessuno") << "" << "Bianchi" << "" << "" << QStringList{}
                                 << QStringList{"0", "0,00", "0,00"};
    }

    void filterUsesTheBoxesTexts()
    {
        QFETCH(QString, articolo);
        QFETCH(QString, fornitore);
        QFETCH(QString, categoria);
        QFETCH(QString, sottocategoria);
        QFETCH(QStringList, codici);
        QFETCH(QStringList, totali);
        dati();
        apri();
        c<widgets::mkDBLV>("cboDescrizione")->setText(articolo);
        c<widgets::mkDBLV>("cboFornitore")->setText(fornitore);
        c<widgets::mkDBLV>("cboCategoria")->setText(categoria);
        c<widgets::mkDBLV>("cboSubcategoria")->setText(sottocategoria);
        // The typed texts take effect only when "Filtra" is pressed; the list still shows every
        // article before this.
        premi("Filtra");
        QCOMPARE(this->codici(), codici);
        QTRY_COMPARE(this->totali(), totali);

        // "Aggiorna" clears the boxes as well as reloading, which is why the supplier box reads
        // empty and the four articles return.
        premi("Aggiorna");
        QCOMPARE(this->codici(), (QStringList{"B1", "C2", "D3", "R4"}));
        QCOMPARE(c<widgets::mkDBLV>("cboFornitore")->text(), QString());
        QTRY_COMPARE(this->totali(), (QStringList{"5,5", "4,50", "7,75"}));
    }

    void categoryNarrowsArticleBox()
    {
        dati();
        apri();
        auto *categoria = c<widgets::mkDBLV>("cboCategoria");
        categoria->setText("Idraulica");
        // An empty QSqlDatabase stands for a closed connection, under which the look-up must fail
        // instead of matching.
        categoria->setConnessione(QSqlDatabase()); // its list reads the movements, none here
        QVERIFY(!categoria->lookUpText());
        categoria->setConnessione(programma->db());
        // Once a movement row names the category, the look-up succeeds and narrows the list to the
        // Idraulica article R4.
        QVERIFY(programma->esegui("INSERT INTO MAGAZZINO (CODICE_CATEGORIA, NOME_CATEGORIA) VALUES "
                                  "('K1', 'Idraulica')"));
        QVERIFY(categoria->lookUpText());
        QCOMPARE(codici(), QStringList{"R4"});
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        articolo->setText("Bulloni");
        // Bulloni belongs to Ferramenta, so with the category set to Idraulica the article box no
        // longer finds it, while Rondelle still resolves.
        QVERIFY(!articolo->lookUpText());
        articolo->setText("Rondelle");
        QVERIFY(articolo->lookUpText());
        QCOMPARE(codici(), QStringList{"R4"});
    }

    void printsReceiveTheCondition()
    {
        dati();
        apri();
        QStringList stampe;
        SqlFragment ultimo;
        auto &servizi = warehouse::serviziListeMagazzino();
        // Each stub records which print ran and keeps the condition it was given, so the order and
        // the last fragment can be checked.
        servizi.StampaSituazione = [&](const SqlFragment &f) { stampe << "disponibilita"; ultimo = f; };
        servizi.StampaSituazioneCategorie = [&](const SqlFragment &f) { stampe << "categorie"; ultimo = f; };
        servizi.StampaSituazioneFornitori = [&](const SqlFragment &f) { stampe << "fornitori"; ultimo = f; };
        c<widgets::mkDBLV>("cboFornitore")->setText("Verdi");
        premi("Filtra");
        // Typed after "Filtra": counts only at the next one.
        c<widgets::mkDBLV>("cboCategoria")->setText("Ferramenta");
        // Pressing "Stampa" itself runs the first print, which accounts for the leading
        // "disponibilita" before the three menu triggers (1, 2, 0).
        premi("Stampa");
        QMenu *menu = toolbar()->button("Stampa")->menu();
        QVERIFY(menu);
        QStringList voci;
        for (QAction *a : menu->actions())
            voci << a->objectName() + ":" + a->text();
        QCOMPARE(voci, (QStringList{"Disponibilita:Magazzino disponibilità",
                                    "Categoria:Magazzino per Categoria",
                                    "Fornitore:Magazzino per Fornitore"}));
        menu->actions().at(1)->trigger();
        menu->actions().at(2)->trigger();
        menu->actions().at(0)->trigger();
        QCOMPARE(stampe, (QStringList{"disponibilita", "categorie", "fornitori", "disponibilita"}));
        // The fragment starts with " AND" and holds only the supplier, because "Ferramenta" was
        // typed after "Filtra". The text is bound as a LIKE value wrapped in %, not written into
        // the SQL.
        QCOMPARE(ultimo.text, QString(" AND NOME_FORNITORE LIKE ? ESCAPE '!'"));
        QCOMPARE(ultimo.values, (QVariantList{"%Verdi%"}));
    }
};

QTEST_MAIN(tst_Situazione)
#include "tst_situazione.moc"
