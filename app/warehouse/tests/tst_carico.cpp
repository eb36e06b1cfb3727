/*
 * Drives the stock-load window end to end through QtTest: each test opens the window, fills its
 * boxes, presses its toolbar actions and then reads the MAGAZZINO movements and the
 * ARTICOLI_ANAGRAFICA card back with SQL. A fake prompter records every message the window shows
 * and answers its questions from a queue. A fake clock fixes the date and time the window
 * displays. Before each test function or data row, init builds the fixture database, prompter and
 * clock and seeds VAT codes, categories and two articles; cleanup tears them down again. Rows that
 * name an engine repeat a case on each test database, switching the fixture to it and seeding
 * again, while the PostgreSQL-only cases open a second connection that locks rows, deletes them or
 * ends the session.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/bloccoriga.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/masterdata/frmarticoli.h"
#include "app/masterdata/registraarticoli.h"
#include "app/masterdata/testsupport/digitazione.h"
#include "app/warehouse/frmmagazzinoaggiungi.h"
#include "app/warehouse/registracaricoscarico.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/money.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktxtora.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <tuple>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Parses Italian-formatted text (dot thousands, comma decimals) into the integer units the amount
// columns store. The card checks show ten thousand units per euro, so euro("10") is 100000 and
// euro("1.234,5") is 12345000.
qint64 euro(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value().units();
}

// The question asked when the cost or VAT code in the window differs from the article card's. Many
// tests compare prompter texts with it, so it must match the window's text character for
// character, newline included.
const QString Differenza = QStringLiteral(
        "Il costo è/o l'aliquota iva che si sta cercando di inserire è diverso dall'anagrafica!\n"
        "Inserire questi valori anche nella Anagrafica Articoli?");

} // namespace

// The stock load: the article picked, the movement written with the article's stock and the
// re-chained running quantities, the checks before saving and the detour to a new article.
class tst_Carico : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Records each message the window shows and supplies answers from its answers queue. Tests
    // read texts(), last() and messages, and they can hook onMessage to act while a box is up.
    // texts() accumulates over the whole test, so later checks see earlier messages too.
    std::unique_ptr<platform::FakePrompter> prompter;
    // The time source the window reads for its date and time boxes. advanceMs moves it forward, so
    // a test can tell the time shown at opening from a later refresh.
    std::unique_ptr<platform::FakeClock> clock;

    // Seeds VAT codes 22 and 04, two categories with one subcategory each, and two active
    // articles. A1 is in C1 at cost 10 with 22% VAT, minimum stock 2 and stock 3. A2 is in C2 at
    // cost 20 with no stock. Amounts go in as euro() units, so A1's stock is stored as 30000 while
    // the window shows 3. Tests that switch database call this again after usa().
    void semina()
    {
        auto &p = *programma;
        QVERIFY(p.esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                         "('22','IVA ORDINARIA',22),('04','IVA MINIMA',4)"));
        QVERIFY(p.esegui("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES "
                         "('C1','ALIMENTARI'),('C2','BEVANDE')"));
        QVERIFY(p.esegui(
                "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                "NOME_SUBCATEGORIA) VALUES ('S1','C1','ALIMENTARI','RISO'),('S2','C2','BEVANDE','VINI')"));
        // One parameterised insert serves both articles. Its sixteen placeholders take code,
        // description, category and subcategory pairs, supplier pair, six cost and price amounts,
        // minimum stock and available stock. INATTIVO 'NO', unit KG and VAT 22 are fixed in the
        // text.
        const QString articolo = QStringLiteral(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, CODICE_CATEGORIA, "
                "NOME_CATEGORIA, CODICE_SUBCATEGORIA, NOME_SUBCATEGORIA, UM, CODICE_FORNITORE, "
                "NOME_FORNITORE, COSTO_IMPONIBILE, COSTO_IVA, COSTO_IVATO, PREZZO_IMPONIBILE, "
                "PREZZO_IVA, PREZZO_IVATO, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, SCORTA_MINIMA, "
                "QUANTITA_DISPONIBILE) VALUES (?,'NO',?,?,?,?,?,'KG',?,?,?,?,?,?,?,?,'22','IVA ORDINARIA',"
                "22,?,?)");
        // A1's amounts agree with 22%: 10 + 2,2 = 12,2 for the cost and 1.234,5 + 271,59 =
        // 1.506,09 for the price. The window's own VAT of the shown cost therefore matches the
        // card.
        QVERIFY(p.esegui(articolo,
                         {"A1", "Riso Arborio", "C1", "ALIMENTARI", "S1", "RISO", "F1", "L'Ortolano",
                          euro("10"), euro("2,2"), euro("12,2"), euro("1.234,5"), euro("271,59"),
                          euro("1.506,09"), euro("2"), euro("3")}));
        QVERIFY(p.esegui(articolo,
                         {"A2", "Barolo", "C2", "BEVANDE", "S2", "VINI", "F2", "Cantina Sud", euro("20"),
                          euro("4,4"), euro("24,4"), euro("30"), euro("6,6"), euro("36,6"), euro("0"),
                          euro("0")}));
    }

    // Opens the window through the program's window registry, by caption and class name, and then
    // fetches the loaded instance. qobject_cast yields null when nothing of that class is loaded;
    // opensWithTodayAndNow checks this, and the other tests rely on it.
    frmMagazzinoAggiungi *apri()
    {
        core::ApriFinestra(QStringLiteral("Carico magazzino"), QStringLiteral("frmMagazzinoAggiungi"));
        return qobject_cast<frmMagazzinoAggiungi *>(
                core::loaded(QStringLiteral("frmMagazzinoAggiungi")));
    }

    // Types a name into a lookup box and makes it resolve. A QVERIFY2 failure inside this helper
    // returns only from the helper, so the test is marked failed but the caller goes on with
    // whatever the box holds.
    static void scegli(widgets::mkDBLV *combo, const QString &text)
    {
        combo->setText(text);
        QVERIFY2(combo->lookUpText(), qPrintable(text));
    }

    // Finds a toolbar action by its key and hands it straight to the form's toolbar handler rather
    // than triggering the action, so the window need not be visible or active. A missing key fails
    // the test and, as in scegli, leaves only this helper.
    static void premi(CaricoScaricoForm *form, const QString &key)
    {
        QAction *a = form->pulsante(key);
        QVERIFY2(a, qPrintable(key));
        form->ToolbarMain_ButtonClick(a);
    }

    // Day, month and year as typed into the date box.
    static void scriviData(CaricoScaricoForm *form, const QStringList &caselle)
    {
        // Writes the three child boxes txtData_0 to txtData_2 of the date control directly,
        // without key events. caselle needs at least three entries, and an empty string leaves its
        // box empty, as the date tests want.
        for (int i = 0; i < 3; ++i) {
            auto *box = form->txtData->findChild<QLineEdit *>(QStringLiteral("txtData_%1").arg(i));
            QVERIFY(box);
            box->setText(caselle.at(i));
        }
    }

    // Reads every movement in ID order, so rows a test inserts come after the seeded ones. Each
    // column is keyed by its upper-cased name, so DATA and LDATA can be used whatever case the
    // engine reports; the seed inserts spell them ldata and lORA. A failed query returns an empty
    // list, the same as no movements.
    QList<QVariantMap> movimenti()
    {
        QSqlQuery q(programma->db());
        QList<QVariantMap> out;
        if (!q.exec(QStringLiteral("SELECT * FROM MAGAZZINO ORDER BY ID")))
            return out;
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i).toUpper(), q.value(i));
            out.append(row);
        }
        return out;
    }

    // Returns one article column as the text of the first row, or an empty string when no row has
    // that code. Amounts come back as their unit count, so tests compare with
    // QString::number(euro("8")), that is "80000". The column name is pasted into the SQL, so only
    // literal column names are passed.
    QString campoArticolo(const QString &codice, const QString &campo)
    {
        return programma
                ->colonna(QStringLiteral("SELECT ") + campo
                                  + QStringLiteral(" FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"),
                          {codice})
                .value(0);
    }

private slots:
    // Runs before every test function and every data row. It builds a new fixture database, a
    // fresh prompter and a clock fixed at the instant the date and time checks expect. It then
    // registers the article and load windows so ApriFinestra can open them, and seeds the data.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        clock = std::make_unique<platform::FakeClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15)));
        masterdata::RegistraFinestreArticoli();
        warehouse::RegistraCaricoScarico();
        semina();
    }

    // Drops the clock, prompter and fixture in reverse order of creation. It also restores the
    // global article services to a default-constructed value, so whatever this test's windows left
    // in them does not reach the next test.
    void cleanup()
    {
        clock.reset();
        prompter.reset();
        programma.reset();
        masterdata::serviziArticoli() = masterdata::ServiziArticoli();
    }

    // The window opens on the clock's date and time with a zero quantity. It shows exactly three
    // toolbar actions in this order, each compared as name/text/tooltip, and its article lookup
    // already holds an open connection.
    void opensWithTodayAndNow()
    {
        frmMagazzinoAggiungi *form = apri();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Aggiungi in Magazzino"));
        QCOMPARE(form->lblTitolo->text(), QStringLiteral("Carico Magazzino"));
        QCOMPARE(form->txtData->Data(), QStringLiteral("10/03/2026"));
        QCOMPARE(form->txtOra->Text(), QStringLiteral("09:30:15"));
        QCOMPARE(form->txtInserimentoQuantita->text(), QStringLiteral("0"));
        QStringList pulsanti;
        for (QAction *a : form->ToolbarMain->actions())
            pulsanti << a->objectName() + QLatin1Char('/') + a->text() + QLatin1Char('/') + a->toolTip();
        QCOMPARE(pulsanti,
                 (QStringList{"Nuovo Articolo/Nuovo Articolo/Aggiungi un nuovo Articolo",
                              "Chiudi/Chiudi/Esci",
                              "Inserire Quantita/Inserire Quantita/Conferma l'inserimento"}));
        QVERIFY(form->cboDescrizione->Connessione().isOpen());
    }

    // Picking A1 fills every label and box from its card. Codes go into the lookup's tag and the
    // labels' tags. Amounts are shown with two decimals and dot thousands, and stock values appear
    // as whole numbers: stored 20000 shows 2.
    void pickingAnArticleShowsItsStockData()
    {
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        QCOMPARE(form->cboDescrizione->tag(), QStringLiteral("A1"));
        QCOMPARE(form->lblDescrizione->text(), QStringLiteral("Riso Arborio"));
        QCOMPARE(form->lblFornitore->text(), QStringLiteral("L'Ortolano"));
        QCOMPARE(CaricoScaricoForm::tag(form->lblFornitore), QStringLiteral("F1"));
        QCOMPARE(CaricoScaricoForm::tag(form->lblCategoria), QStringLiteral("C1"));
        QCOMPARE(CaricoScaricoForm::tag(form->lblSubCategoria), QStringLiteral("S1"));
        QCOMPARE(form->lblScortaMinima->text(), QStringLiteral("2"));
        QCOMPARE(form->lblQuantitaAttuale->text(), QStringLiteral("3"));
        QCOMPARE(form->lblUnitaMisura->text(), QStringLiteral("KG"));
        QCOMPARE(form->txtCosto->text(), QStringLiteral("10,00"));
        QCOMPARE(form->txtCostoIva->text(), QStringLiteral("2,20"));
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("12,20"));
        QCOMPARE(form->lblPrezzo->text(), QStringLiteral("1.234,50"));
        QCOMPARE(form->lblPrezzoIva->text(), QStringLiteral("271,59"));
        QCOMPARE(form->lblPrezzoIvato->text(), QStringLiteral("1.506,09"));
        QCOMPARE(form->cboIva->text(), QStringLiteral("22"));
        QCOMPARE(form->lblIvaAliquota->text(), QStringLiteral("22"));
        QCOMPARE(form->lblIvaDescrizione->text(), QStringLiteral("IVA ORDINARIA"));

        // Typing a cost works out its VAT; another VAT code, and none, do too.
        form->txtCosto->setFocus();
        form->txtCosto->selectAll();
        // Typed key by key so the box's change handling recomputes the VAT. 10,05 at 22% is 2,211,
        // shown as 2,21, and the total is 10,05 + 2,21 = 12,26.
        QTest::keyClicks(form->txtCosto, "10,05");
        QCOMPARE(form->txtCostoIva->text(), QStringLiteral("2,21"));
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("12,26"));
        // At 4% the same cost gives 0,402, shown as 0,40. The lookup's tag is checked to still
        // read 22, the card's code, after the text lookup.
        scegli(form->cboIva, "04");
        QCOMPARE(form->lblIvaDescrizione->text(), QStringLiteral("IVA MINIMA"));
        QCOMPARE(form->txtCostoIva->text(), QStringLiteral("0,40"));
        QCOMPARE(form->cboIva->tag(), QStringLiteral("22"));
        // Emitting selectionCleared directly clears the VAT lookup. With no rate the VAT is 0,00
        // and the total equals the cost typed.
        emit form->cboIva->selectionCleared();
        QCOMPARE(form->cboIva->text(), QString());
        QCOMPARE(form->txtCostoIva->text(), QStringLiteral("0,00"));
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("10,05"));
    }

    // Moves A2 under A1's supplier, so the supplier filter alone would list both articles and only
    // the category decides which one the description lookup finds.
    void filtersNarrowTheArticles()
    {
        QVERIFY(programma->esegui(
                "UPDATE ARTICOLI_ANAGRAFICA SET CODICE_FORNITORE='F1', NOME_FORNITORE='L''Ortolano' "
                "WHERE CODICE='A2'"));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboCategoria, "BEVANDE");
        QCOMPARE(form->cboCategoria->tag(), QStringLiteral("C2"));
        // The subcategory list is narrowed by the category name as a LIKE pattern, bound as a
        // value rather than pasted into the SQL.
        QCOMPARE(form->cboSubcategoria->listQuery().values, QVariantList{"%BEVANDE%"});
        scegli(form->cboFornitore, "L'Ortolano");
        // The expected SQL is compared as exact text, including the double space after 'NO'. Any
        // change to how the window builds it must update this string. The bound values follow the
        // LIKE clauses in order.
        QCOMPARE(form->cboDescrizione->listQuery().text,
                 QStringLiteral("SELECT CODICE,DESCRIZIONE,NOME_FORNITORE FROM ARTICOLI_ANAGRAFICA WHERE "
                                "Inattivo='NO'  AND NOME_CATEGORIA LIKE ? AND NOME_FORNITORE LIKE ?"));
        QCOMPARE(form->cboDescrizione->listQuery().values, (QVariantList{"%BEVANDE%", "%L'Ortolano%"}));
        // R is a prefix of A1's description, but A1 is in ALIMENTARI, so the lookup finds nothing.
        // Barolo in BEVANDE still resolves.
        form->cboDescrizione->setText(QStringLiteral("R"));
        QVERIFY(!form->cboDescrizione->lookUpText());
        scegli(form->cboDescrizione, "Barolo");
        // Clearing the category drops its pattern from the description query and leaves the
        // subcategory query with no bound values.
        emit form->cboCategoria->selectionCleared();
        QCOMPARE(form->cboCategoria->tag(), QString());
        QCOMPARE(form->cboDescrizione->listQuery().values, QVariantList{"%L'Ortolano%"});
        QVERIFY(form->cboSubcategoria->listQuery().values.isEmpty());
    }

    // A seeded earlier load of 3 makes the chain start from 3. The load of 5 must therefore read
    // previous 3, movement 5, current 8, and set the card's stock to 8. The clock moves one second
    // before Return, so the time written can be told from the time the box shows after saving.
    void aLoadWritesTheMovementAndTheStock()
    {
        // The 3 on hand come from an earlier load.
        QVERIFY(programma->esegui(
                "INSERT INTO MAGAZZINO (CODICE_ARTICOLO, DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, "
                "QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) "
                "VALUES ('A1','01/03/2026',20260301,'08:00:00',80000,'CARICO',0,?,?)",
                {euro("3"), euro("3")}));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        form->txtNote->setText(QStringLiteral("Consegna n° 7"));
        clock->advanceMs(1000);
        // Return in the quantity box saves, as the checks that follow show.
        QTest::keyClick(form->txtInserimentoQuantita, Qt::Key_Return);
        // On failure QVERIFY2 prints every message shown, joined by |, so an unexpected refusal is
        // visible in the test output.
        QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));
        QCOMPARE(form->lblQuantitaAttuale->text(), QStringLiteral("8"));
        // After a save the quantity box returns to 0 and the time box to the clock's current
        // second. The movement keeps the time the box held when the window opened.
        QCOMPARE(form->txtInserimentoQuantita->text(), QStringLiteral("0"));
        QCOMPARE(form->txtOra->Text(), QStringLiteral("09:30:16"));
        // AskTransaction reports whether the shared connection still has a transaction open. False
        // means the save ended everything it began.
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));

        QList<QVariantMap> righe = movimenti();
        QCOMPARE(righe.size(), 2);
        // The first row is the seeded load, so only the new one is checked.
        righe.removeFirst();
        // Every expected column is compared as text, so units, numbers and strings compare alike
        // whatever type the engine returns. A null column matches QVariant(), both giving an empty
        // string. LDATA and LORA hold the date and time as yyyymmdd and hhmmss numbers, for
        // example 80000 for 08:00:00.
        const QVariantMap atteso = {{"DATA", "10/03/2026"},
                                    {"LDATA", 20260310},
                                    {"ORA", "09:30:15"},
                                    {"LORA", 93015},
                                    {"TIPO_MOVIMENTO", "CARICO"},
                                    {"CODICE_ARTICOLO", "A1"},
                                    {"DESCRIZIONE_ARTICOLO", "Riso Arborio"},
                                    {"ARTICOLO_UM", "KG"},
                                    {"CODICE_CATEGORIA", "C1"},
                                    {"NOME_CATEGORIA", "ALIMENTARI"},
                                    {"CODICE_SUBCATEGORIA", "S1"},
                                    {"NOME_SUBCATEGORIA", "RISO"},
                                    {"CODICE_SOGGETTO", "F1"},
                                    {"RAGIONE_SOCIALE", "L'Ortolano"},
                                    {"COSTO_ARTICOLO", euro("10")},
                                    {"COSTO_IVA", euro("2,2")},
                                    {"COSTO_IVATO", euro("12,2")},
                                    {"PREZZO_ARTICOLO", euro("1234,5")},
                                    {"PREZZO_IVA", euro("271,59")},
                                    {"PREZZO_IVATO", euro("1506,09")},
                                    {"IVA_CODICE", "22"},
                                    {"IVA_DESCRIZIONE", "IVA ORDINARIA"},
                                    {"IVA_ALIQUOTA", 22},
                                    {"SCORTA_MINIMA", euro("2")},
                                    {"NOTES", "Consegna n° 7"},
                                    {"QUANTITA_PRECEDENTE", euro("3")},
                                    {"QUANTITA_MOVIMENTO", euro("5")},
                                    {"QUANTITA_ATTUALE", euro("8")},
                                    {"CODICE_ORIGINE_TESTA", QVariant()},
                                    {"CODICE_ORIGINE_CORPO", QVariant()}};
        for (auto it = atteso.begin(); it != atteso.end(); ++it)
            QCOMPARE(righe.at(0).value(it.key()).toString(), it.value().toString());
        // ID is only required to be positive, since its value depends on the engine's sequence.
        QVERIFY(righe.at(0).value("ID").toLongLong() > 0);
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("8")));

        // A second load in a row starts from the stock the first one left.
        form->txtInserimentoQuantita->setText(QStringLiteral("-2"));
        // A negative quantity is accepted and subtracts: movement -2 on top of the 8 the first
        // load left gives 6, on the card and in the label.
        premi(form, "Inserire Quantita");
        QCOMPARE(movimenti().size(), 3);
        QCOMPARE(movimenti().at(2).value("QUANTITA_PRECEDENTE").toLongLong(), euro("8"));
        QCOMPARE(movimenti().at(2).value("QUANTITA_MOVIMENTO").toLongLong(), euro("-2"));
        QCOMPARE(movimenti().at(2).value("QUANTITA_ATTUALE").toLongLong(), euro("6"));
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("6")));
        QCOMPARE(form->lblQuantitaAttuale->text(), QStringLiteral("6"));
    }

    // Each row gives the engine, what is chosen before typing, the text typed into the article box
    // and the cost to set (empty keeps the card's). It also gives the messages expected and the
    // movements expected as code|description.
    void aTypedArticleIsTheOneSaved_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("scelto"); // chosen first: a name looked up, or "#" and the key
                                             // of a row chosen from the drop-down ("": none)
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("salvati"); // the movements' article key and description
        // The two refusals. In the first, the text matches no article as a whole name. In the
        // second, the name is shared by several articles and none of them is the one chosen.
        const QStringList nessuno{QStringLiteral("Selezionare un articolo!")};
        const QStringList condiviso{
                QStringLiteral("Più articoli hanno questo nome: sceglierlo dall'elenco!")};
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // A text that is not a whole article name refuses the save even though A1 was chosen
            // before it.
            QTest::newRow(e + " part of another's name over the chosen one")
                    << engine << "Riso Arborio" << "barolo x" << "10" << nessuno << QStringList();
            QTest::newRow(e + " part of a name, none chosen, cost 0")
                    << engine << "" << "Riso" << "0" << nessuno << QStringList();
            // Surrounding spaces and case are ignored when the text is matched to a whole name.
            // The movement stores the card's description, Barolo, not the text typed.
            QTest::newRow(e + " a whole name with spaces over the chosen one")
                    << engine << "Riso Arborio" << " BAROLO " << "" << QStringList()
                    << QStringList{"A2|Barolo"};
            // Two articles of one name from two suppliers.
            for (const char *chiave : {"T1", "T2"}) {
                // With a shared name, the row chosen from the drop-down decides. Both T1 and T2
                // stay the saved article after the same name is typed over them.
                QTest::newRow(e + " a shared name touched over the chosen " + chiave)
                        << engine << QStringLiteral("#") + chiave << " tassello 8MM " << "" << QStringList()
                        << QStringList{chiave + QStringLiteral("|Tassello 8mm")};
            }
            // A shared name typed with nothing chosen cannot tell T1 from T2 and is refused, as it
            // is when typed over a chosen article of another name.
            QTest::newRow(e + " a shared name, none chosen, cost 0")
                    << engine << "" << "Tassello 8mm" << "0" << condiviso << QStringList();
            QTest::newRow(e + " a shared name over another chosen one")
                    << engine << "Riso Arborio" << "tassello 8mm" << "10" << condiviso << QStringList();
        }
    }

    // The movement is stored on the article whose name the box shows: a typed name of a listed
    // article chooses it when the box is left; any other is refused before any question, with the
    // focus on the box, and nothing is stored.
    void aTypedArticleIsTheOneSaved()
    {
        QFETCH(QString, engine);
        QFETCH(QString, scelto);
        QFETCH(QString, digitato);
        QFETCH(QString, costo);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, salvati);
        // Opens the database for this row's engine. The scope guard declared after it is destroyed
        // first, so the fixture is reset before the database it uses goes away.
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        // usa switches the fixture to that database, and semina seeds it, since init seeded only
        // the fixture's first one.
        programma->usa(database);
        semina();
        // Two articles share the description Tassello 8mm under different codes and suppliers,
        // each with cost 10 and no stock.
        const QString tassello = QStringLiteral(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, CODICE_FORNITORE, "
                "NOME_FORNITORE, COSTO_IMPONIBILE, COSTO_IVA, COSTO_IVATO, IVA_CODICE, IVA_DESCRIZIONE, "
                "IVA_ALIQUOTA, QUANTITA_DISPONIBILE) "
                "VALUES (?,'NO','Tassello 8mm','PZ',?,?,?,?,?,'22','IVA ORDINARIA',22,0)");
        for (const auto &[codice, fornitore, nome] : {std::tuple("T1", "F1", "L'Ortolano"),
                                                      std::tuple("T2", "F3", "Ferramenta Nord")}) {
            QVERIFY(programma->esegui(tassello,
                                      {codice, fornitore, nome, euro("10"), euro("2,2"), euro("12,2")}));
        }
        frmMagazzinoAggiungi *form = apri();
        // Picking from the drop-down needs the window active. The helper types tas and selects the
        // row whose key follows #, and the supplier label confirms which of the two was picked.
        if (scelto.startsWith(u'#')) {
            form->activateWindow();
            QApplication::setActiveWindow(form->window());
            QVERIFY(QTest::qWaitForWindowActive(form->window()));
            QVERIFY(masterfixture::scegliDallElenco(form->cboDescrizione, "tas", scelto.mid(1)));
            QCOMPARE(form->lblFornitore->text(),
                     scelto == "#T1" ? QStringLiteral("L'Ortolano") : QStringLiteral("Ferramenta Nord"));
        } else if (!scelto.isEmpty()) {
            scegli(form->cboDescrizione, scelto);
        }
        // A name that chooses its article moves the focus on to the quantity.
        masterfixture::digitaEdEsci(form, form->cboDescrizione, digitato, form->txtNote);
        // The box must have lost the focus even when the name will be refused, since the refusal
        // only comes at confirm.
        QVERIFY(!form->cboDescrizione->lineEdit()->hasFocus());
        form->txtInserimentoQuantita->setText(QStringLiteral("1"));
        // An empty cost keeps the one the chosen article filled in. In the refused rows, 0 or 10
        // would not matter, because the refusal comes before any question.
        if (!costo.isEmpty())
            form->txtCosto->setText(costo);
        premi(form, "Inserire Quantita");
        // Messages are compared joined with |, so their order matters as much as their texts.
        QCOMPARE(prompter->texts().join(u'|'), messaggi.join(u'|'));
        QStringList righe;
        for (const QVariantMap &m : movimenti())
            righe << m.value("CODICE_ARTICOLO").toString() + u'|'
                             + m.value("DESCRIZIONE_ARTICOLO").toString();
        QCOMPARE(righe, salvati);
        // No row saves A1, so its stock stays at the seeded 3 even when A1 was chosen first.
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("3")));
        // After a refusal the focus is back in the article box, with the text exactly as typed,
        // spaces and case included.
        if (!messaggi.isEmpty()) {
            QVERIFY(form->cboDescrizione->lineEdit()->hasFocus());
            QCOMPARE(form->cboDescrizione->text(), digitato);
        }
    }

    // A description as long as its column holds is chosen and stored whole in the movement.
    void aLongDescriptionIsStoredWhole()
    {
        // 255 characters ending in Z, so a description that lost even its last character would no
        // longer match.
        const QString descrizione = QString(254, QLatin1Char('R')) + QLatin1Char('Z');
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET DESCRIZIONE=? WHERE CODICE='A1'",
                                  {descrizione}));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, descrizione);
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(movimenti().size(), 1);
        QCOMPARE(movimenti().at(0).value("DESCRIZIONE_ARTICOLO").toString(), descrizione);
    }

    // With no movements yet, the card's stock of 3 plays no part in the chain. The movement reads
    // previous 0, current 5, and the card's stock becomes 5. The label right after the save still
    // reads 8, that is 3 + 5.
    void theFirstMovementSetsTheStockWhateverItShowed()
    {
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        premi(form, "Inserire Quantita");
        QCOMPARE(form->lblQuantitaAttuale->text(), QStringLiteral("8"));
        QCOMPARE(movimenti().at(0).value("QUANTITA_PRECEDENTE").toLongLong(), 0);
        QCOMPARE(movimenti().at(0).value("QUANTITA_ATTUALE").toLongLong(), euro("5"));
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("5")));
    }

    // The existing movement is dated after the clock's day, so the load of 4 goes before it in the
    // chain. The new row is previous 0, current 4. The later row is rewritten to previous 4,
    // current 4 + 3 = 7, which also becomes the card's stock and the label.
    void aBackdatedLoadIsChainedAtItsPlace()
    {
        // The article's only movement so far is later than the load about to be written.
        QVERIFY(programma->esegui(
                "INSERT INTO MAGAZZINO (CODICE_ARTICOLO, DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, "
                "QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) "
                "VALUES ('A1','12/03/2026',20260312,'08:00:00',80000,'CARICO',0,?,?)",
                {euro("3"), euro("3")}));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("4"));
        premi(form, "Inserire Quantita");
        QCOMPARE(form->lblQuantitaAttuale->text(), QStringLiteral("7"));
        // Rows are in ID order, so index 0 is the seeded, later-dated movement and index 1 the
        // new, earlier one.
        const QList<QVariantMap> righe = movimenti();
        QCOMPARE(righe.size(), 2);
        QCOMPARE(righe.at(1).value("QUANTITA_PRECEDENTE").toLongLong(), 0);
        QCOMPARE(righe.at(1).value("QUANTITA_ATTUALE").toLongLong(), euro("4"));
        QCOMPARE(righe.at(0).value("QUANTITA_PRECEDENTE").toLongLong(), euro("4"));
        QCOMPARE(righe.at(0).value("QUANTITA_ATTUALE").toLongLong(), euro("7"));
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("7")));
    }

    // Each row gives the article to pick (empty for none), plus the quantity, cost and VAT code to
    // enter and the answers to queue. It also gives the messages expected in order, the number of
    // movements written, and the card's cost and VAT code afterwards, with the cost in units
    // (100000 is 10).
    void checksBeforeSaving_data()
    {
        QTest::addColumn<QString>("articolo");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QList<int>>("risposte");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<int>("scritti");
        QTest::addColumn<QString>("costoArticolo"); // the article's stored cost afterwards
        QTest::addColumn<QString>("ivaArticolo");

        // Answers are held as ints in the rows and turned back into MsgResult when queued.
        const QString zero = QStringLiteral("Inserire il costo di acquisto '0,00' nel campo Costo?");
        const int yes = int(MsgResult::Yes), no = int(MsgResult::No), cancel = int(MsgResult::Cancel);
        // Missing article and missing quantity are refused before any question, and nothing is
        // written.
        QTest::newRow("no article") << ""
                                    << "5"
                                    << "10"
                                    << "22" << QList<int>{} << QStringList{"Selezionare un articolo!"} << 0
                                    << "100000"
                                    << "22";
        QTest::newRow("no quantity") << "Riso Arborio"
                                     << "0"
                                     << "10"
                                     << "22" << QList<int>{}
                                     << QStringList{"Inserire un valore nel campo Inserimento!"} << 0
                                     << "100000"
                                     << "22";
        // Refusing a cost of 0 stops the save. Accepting it leads on to the card question, since 0
        // differs from the card's 10, and Yes there stores 0 in the card.
        QTest::newRow("cost 0 refused") << "Riso Arborio"
                                        << "5"
                                        << "0"
                                        << "22" << QList<int>{no} << QStringList{zero} << 0 << "100000"
                                        << "22";
        QTest::newRow("cost 0 accepted, then stored in the card")
                << "Riso Arborio"
                << "5"
                << "0"
                << "22" << QList<int>{yes, yes} << QStringList{zero, Differenza} << 1 << "0"
                << "22";
        // No writes the movement at cost 11 but keeps the card's 10. Cancel writes nothing at all.
        QTest::newRow("new cost kept out of the card")
                << "Riso Arborio"
                << "5"
                << "11"
                << "22" << QList<int>{no} << QStringList{Differenza} << 1 << "100000"
                << "22";
        QTest::newRow("cancelled") << "Riso Arborio"
                                   << "5"
                                   << "11"
                                   << "22" << QList<int>{cancel} << QStringList{Differenza} << 0 << "100000"
                                   << "22";
        // The same cost with VAT 04 still asks, because the VAT differs; Yes then changes only the
        // card's VAT code.
        QTest::newRow("only the VAT changed, stored in the card")
                << "Riso Arborio"
                << "5"
                << "10"
                << "04" << QList<int>{yes} << QStringList{Differenza} << 1 << "100000"
                << "04";
        // With the VAT cleared, even a new cost asks nothing. The movement stores an empty VAT
        // code and the card stays as seeded.
        QTest::newRow("no VAT code: a new cost saved without asking, the card as it was")
                << "Riso Arborio"
                << "5"
                << "11"
                << "" << QList<int>{} << QStringList{} << 1 << "100000"
                << "22";
        // 10,00 equals the card's 10 once parsed, so the way the amount is typed does not trigger
        // the question.
        QTest::newRow("the same cost to the cent asks nothing")
                << "Riso Arborio"
                << "5"
                << "10,00"
                << "22" << QList<int>{} << QStringList{} << 1 << "100000"
                << "22";
    }

    void checksBeforeSaving()
    {
        QFETCH(QString, articolo);
        QFETCH(QString, quantita);
        QFETCH(QString, costo);
        QFETCH(QString, iva);
        QFETCH(QList<int>, risposte);
        QFETCH(QStringList, messaggi);
        QFETCH(int, scritti);
        QFETCH(QString, costoArticolo);
        QFETCH(QString, ivaArticolo);
        frmMagazzinoAggiungi *form = apri();
        if (!articolo.isEmpty())
            scegli(form->cboDescrizione, articolo);
        // The picked article already shows 22, so only other codes are looked up. An empty code
        // clears the selection through selectionCleared.
        if (iva.isEmpty())
            emit form->cboIva->selectionCleared();
        else if (iva != QStringLiteral("22"))
            scegli(form->cboIva, iva);
        form->txtCosto->setText(costo);
        form->txtInserimentoQuantita->setText(quantita);
        // Answers are queued before the press, one per question, in the order the questions come.
        for (int r : risposte)
            prompter->answers.enqueue(MsgResult(r));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), messaggi);
        QCOMPARE(movimenti().size(), scritti);
        // The card is checked in every row, written or not, so a refused save must leave cost and
        // VAT code as seeded.
        QCOMPARE(campoArticolo("A1", "COSTO_IMPONIBILE"), costoArticolo);
        QCOMPARE(campoArticolo("A1", "IVA_CODICE"), ivaArticolo);
        // A written movement carries the VAT code the window showed, an empty one included.
        if (scritti)
            QCOMPARE(movimenti().at(0).value("IVA_CODICE").toString(), iva);
        // When the card question was the last message, its buttons, icon and default button are
        // checked as well.
        if (!messaggi.isEmpty() && messaggi.last() == Differenza) {
            QCOMPARE(prompter->last().buttons, MsgButtons::YesNoCancel);
            QCOMPARE(prompter->last().icon, MsgIcon::Question);
            // "Sì" overwrites the article's card: Return answers "No".
            QCOMPARE(prompter->last().defaultButton, platform::DefaultNo);
        }
    }

    // The stored 12340 units keep their fourth decimal through both saves, as the last check
    // shows. The second confirm reuses the window after the first save without reopening it.
    void aStoredCostIsComparedToTheCent()
    {
        // 1,234 is 1,23 to the cent: the same cost typed asks nothing; another one asks.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET COSTO_IMPONIBILE=? WHERE CODICE='A1'",
                                  {euro("1,234")}));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtCosto->setText(QStringLiteral("1,23"));
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(movimenti().size(), 1);

        form->txtCosto->setText(QStringLiteral("1,24"));
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        prompter->answers.enqueue(MsgResult::No);
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{Differenza});
        QCOMPARE(movimenti().size(), 2);
        QCOMPARE(campoArticolo("A1", "COSTO_IMPONIBILE"), QString::number(euro("1,234")));
    }

    // Each row gives the engine, the quantity and cost typed, the card's stock before the load,
    // and the first message expected (empty when none). For a save it also gives the movement's
    // quantity, cost, cost VAT and total, and the card's stock afterwards, all at four decimals.
    void amountsThatCannotBeStored_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("giacenza"); // the article's stock before the load
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("movimento"); // quantity, cost, its VAT, with VAT, stock after
        // %1 is the box's name and %2 its largest value as the window formats it.
        const QString massimo = QStringLiteral("Il valore del campo %1 è troppo grande: il massimo è %2.");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " 99.999.999.999.999 pieces at 6,90")
                    << engine << "99999999999999" << "6,90" << "3" << massimo.arg("Quantità", "9.999.999")
                    << "";
            QTest::newRow(e + " 1000 at 99.999.999.999.999")
                    << engine << "1000" << "99999999999999" << "3" << massimo.arg("Costo", "9.999.999,99")
                    << "";
            // At the limits, 9.999.999,99 at 22% is 2.199.999,9978, rounded to 2.200.000,00, and
            // the total is 12.199.999,99. With no earlier movements the stock after the load is
            // the load itself, 9.999.999, not 3 + 9.999.999.
            QTest::newRow(e + " the largest")
                    << engine << "9999999" << "9999999,99" << "3" << ""
                    << "9.999.999,0000 | 9.999.999,9900 | 2.200.000,0000 | 12.199.999,9900 | 9.999.999,0000";
            // Quantities are whole pieces, so one or two decimals are refused as invalid rather
            // than rounded.
            QTest::newRow(e + " a fraction of a piece")
                    << engine << "1,5" << "6,90" << "3" << "Il valore del campo Quantità non è valido."
                    << "";
            QTest::newRow(e + " two decimals of a piece")
                    << engine << "2,25" << "6,90" << "3" << "Il valore del campo Quantità non è valido."
                    << "";
            // At ten thousand units each, this stock is 9.223.372.036.854.770.000 units, within
            // 5807 of the largest qint64, so adding 9.999.999 pieces cannot be held and the load
            // is refused.
            QTest::newRow(e + " a stock beyond any amount")
                    << engine << "9999999" << "10" << "922.337.203.685.477"
                    << "La quantità disponibile dell'articolo sarebbe troppo grande: "
                       "l'operazione è annullata!"
                    << "";
        }
    }

    // What no amount can hold is refused, naming its box, and nothing is written; the largest
    // load is stored exactly.
    void amountsThatCannotBeStored()
    {
        QFETCH(QString, engine);
        QFETCH(QString, quantita);
        QFETCH(QString, costo);
        QFETCH(QString, giacenza);
        QFETCH(QString, messaggio);
        QFETCH(QString, movimento);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=? WHERE CODICE='A1'",
                                  {Money::parse(giacenza).value().units()}));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        // Both boxes are cleared and typed key by key so their own input rules apply. The text
        // check proves every key was taken, so any refusal comes from the confirm, not from the
        // box.
        const QList<std::pair<widgets::txtEuroQV *, QString>> caselle{
                {form->txtInserimentoQuantita, quantita}, {form->txtCosto, costo}};
        for (const auto &[box, testo] : caselle) {
            box->clear();
            QTest::keyClicks(box, testo);
            QCOMPARE(box->text(), testo);
        }
        // Every cost here differs from the card's 10, so one answer is queued for any row that
        // reaches the card question.
        prompter->answers.enqueue(MsgResult::No); // the card keeps its cost
        premi(form, "Inserire Quantita");
        // Formats stored units with four decimals; for example, 99999990000 units reads
        // 9.999.999,0000.
        const auto importo = [](const QVariant &v) { return Money::fromUnits(v.toLongLong()).toString(4); };
        // On a refusal only the first message is checked. Nothing is written, and the card's
        // stock, compared at four decimals, is unchanged.
        if (!messaggio.isEmpty()) {
            QCOMPARE(prompter->messages.value(0).text, messaggio);
            QCOMPARE(movimenti().size(), 0);
            QCOMPARE(importo(campoArticolo("A1", "QUANTITA_DISPONIBILE")),
                     Money::parse(giacenza).value().toString(4));
            return;
        }
        QCOMPARE(movimenti().size(), 1);
        const QVariantMap m = movimenti().at(0);
        QCOMPARE(QStringList({importo(m.value("QUANTITA_MOVIMENTO")), importo(m.value("COSTO_ARTICOLO")),
                              importo(m.value("COSTO_IVA")), importo(m.value("COSTO_IVATO")),
                              importo(campoArticolo("A1", "QUANTITA_DISPONIBILE"))})
                         .join(QStringLiteral(" | ")),
                 movimento);
    }

    // A later movement whose stored quantity is no amount (a text, which only the file's columns
    // can hold) cannot be re-chained: the load is refused with that cause and nothing is written,
    // instead of the chain going on from 0.
    void aLaterQuantityThatIsNoAmountStopsTheLoad()
    {
        // The inserted movement falls after the clock's day and holds the text abc as its
        // quantity, with no DATA or ORA. The new load would have to re-chain it.
        QVERIFY(programma->esegui(
                "INSERT INTO MAGAZZINO (Codice_Articolo, ldata, lORA, TIPO_MOVIMENTO, QUANTITA_PRECEDENTE, "
                "QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) "
                "VALUES ('A1', 20260320, 90000, 'SCARICO', ?, 'abc', ?)",
                {euro("3"), euro("2")}));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        premi(form, "Inserire Quantita");
        // The message is the data-read error, with the cause after a blank line: the column and
        // the value that is no amount.
        QCOMPARE(prompter->texts(),
                 QStringList{"0\nErrore nel prelievo dati, controllare i dati inseriti e riprovare!\n\n"
                             "QUANTITA_MOVIMENTO: Il valore abc non è un importo"});
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        // The bad row is left exactly as inserted and the card keeps 3, so the whole save was
        // undone.
        QCOMPARE(movimenti().size(), 1);
        QCOMPARE(movimenti().at(0).value("QUANTITA_MOVIMENTO").toString(), QStringLiteral("abc"));
        QCOMPARE(movimenti().at(0).value("QUANTITA_ATTUALE").toLongLong(), euro("2"));
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("3")));
    }

    // The boxes as typed: a date that is none is refused before anything is asked or written.
    void aDateThatIsNoneWritesNothing_data()
    {
        QTest::addColumn<QStringList>("caselle");
        // The rows are a day the month does not have, a missing year, and all three boxes empty.
        QTest::newRow("31 February") << QStringList{"31", "02", "2026"};
        QTest::newRow("no year") << QStringList{"14", "03", ""};
        QTest::newRow("empty") << QStringList{"", "", ""};
    }

    // Only the date message appears: a plain OK box under the program's title. The card, the
    // status label and the stock label are all left unchanged.
    void aDateThatIsNoneWritesNothing()
    {
        QFETCH(QStringList, caselle);
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        scriviData(form, caselle);
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{"Inserire una data valida!"});
        QCOMPARE(prompter->last().icon, MsgIcon::None);
        QCOMPARE(prompter->last().buttons, MsgButtons::OkOnly);
        QCOMPARE(prompter->last().title, platform::programTitle());
        QCOMPARE(movimenti().size(), 0);
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("3")));
        QCOMPARE(form->lblInformazione->text(), QString());
        QCOMPARE(form->lblQuantitaAttuale->text(), QStringLiteral("3"));
    }

    // A transaction is begun on the shared connection before the confirm. The save then refuses
    // with a plain message instead of working inside it.
    void anOpenTransactionStopsTheSave()
    {
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{"Transazione ancora attiva"});
        QCOMPARE(prompter->last().icon, MsgIcon::None);
        QCOMPARE(prompter->last().title, platform::programTitle());
        // The other window's transaction is still open, and nothing was written in it.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::AskTransaction));
        // Committing it succeeds, so the refusal neither ended nor rolled back the transaction it
        // found.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::CommitTransaction));
        QCOMPARE(movimenti().size(), 0);
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("3")));
        QCOMPARE(form->lblInformazione->text(), QString());
    }

    // The server ends the program's session while another window holds the program's transaction:
    // the article's drop-down and the confirm each tell it once in the program's words, and
    // nothing else is said (the server rolled that transaction back).
    void aLostConnectionIsToldOnce()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // pg_backend_pid gives the server process of the fixture's connection, which the second
        // connection then ends.
        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        // The second connection survives the termination. It is used both to end the session and
        // to count the rows afterwards.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        QVERIFY(core::ado()->GestioneCommit(ADOjet_Conn::BeginTransaction));
        QSqlQuery termina(altra.db());
        // pg_terminate_backend with a timeout waits up to 10000 ms for the process to end and
        // returns true once it has.
        QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
        QVERIFY(termina.next() && termina.value(0).toBool());

        // Checks that an action produced exactly one message, titled Connessione interrotta. It
        // then clears the list and lets queued events run, so a message posted late shows up at
        // the next check.
        const auto unaVolta = [this](const char *azione) {
            QVERIFY2(prompter->messages.size() == 1,
                     qPrintable(QString::fromLatin1(azione) + QStringLiteral(": ")
                                + prompter->texts().join(" | ")));
            QCOMPARE(prompter->last().title, QStringLiteral("Connessione interrotta"));
            prompter->messages.clear();
            QCoreApplication::processEvents();
        };
        // Pressing twice checks that the second confirm, after the first failure, is also told
        // exactly once.
        for (int volta = 0; volta < 2; ++volta) {
            premi(form, "Inserire Quantita");
            unaVolta("Inserire Quantita");
        }
        // The arrow is the lookup's QToolButton child. Opening the list must give one message and
        // leave the list closed.
        form->cboDescrizione->findChild<QToolButton *>()->click();
        unaVolta("the arrow");
        QVERIFY(!form->cboDescrizione->dropDown()->isVisible());
        // One letter typed into the article box. The box that tells the failure takes the focus
        // while it is shown, as a message box does: that is no leaving of the article box.
        form->activateWindow();
        QApplication::setActiveWindow(form->window());
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        form->cboDescrizione->lineEdit()->setFocus();
        bool mostrato = false;
        // While the first message is up, the hook shows and activates a separate window and then
        // gives activation back to the form. The article box thus loses the focus and regains it.
        // mostrato limits this to the first message.
        prompter->onMessage = [&mostrato, form](const platform::Message &) {
            if (mostrato)
                return;
            mostrato = true;
            QWidget avviso;
            avviso.show();
            avviso.activateWindow();
            QApplication::setActiveWindow(&avviso);
            QVERIFY(QTest::qWaitForWindowActive(&avviso));
            avviso.close();
            form->activateWindow();
            QApplication::setActiveWindow(form->window());
            QVERIFY(QTest::qWaitForWindowActive(form->window()));
        };
        // Clears the hook at scope end, since it captures this test's locals while the prompter
        // lives until cleanup.
        const auto nessunAvviso = qScopeGuard([this] { prompter->onMessage = nullptr; });
        QTest::keyClicks(form->cboDescrizione->lineEdit(), "r");
        QVERIFY(mostrato);
        unaVolta("a letter typed");
        // Counts through the second connection, since the fixture's session is gone. None of the
        // failed actions wrote a movement.
        QSqlQuery letta(altra.db());
        QVERIFY(letta.exec(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO")) && letta.next());
        QCOMPARE(letta.value(0).toInt(), 0);
    }

    // What the load takes from the article (the cost and VAT it may write there, the price and the
    // names the movement copies) is decided on what it showed: when another window or workstation
    // changed that after the pick, the confirm writes nothing, says so and shows the columns stored
    // otherwise, keeping the cost typed while the article's cost is as it was (its VAT then at the
    // rate shown); the user decides again from there. A change of columns the load never takes
    // (the stock on hand, which the re-chain sets) does not stop it.
    void aSaveDecidesOnTheArticleAsStored_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("modifica");
        QTest::addColumn<QVariantList>("valori");
        QTest::addColumn<bool>("rifiutato");
        QTest::addColumn<QString>("mostrato"); // cost, its VAT, VAT code and rate, price
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // With VAT 4 on the card, the kept cost 12,50 is shown with its VAT at 4%, 0,50, next
            // to the card's price of 12,00.
            QTest::newRow(e + " VAT 4 and price 12 in the card")
                    << engine
                    << "IVA_CODICE='04', IVA_DESCRIZIONE='IVA MINIMA', IVA_ALIQUOTA=4, COSTO_IVA=?, "
                       "COSTO_IVATO=?, PREZZO_IMPONIBILE=?, PREZZO_IVA=?, PREZZO_IVATO=?"
                    << QVariantList{euro("0,4"), euro("10,4"), euro("12"), euro("0,48"), euro("12,48")}
                    << true << "12,50 0,50 04 4 IVA MINIMA 12,00";
            // A new card cost replaces the typed one: 11,00 with 2,42 at 22%.
            QTest::newRow(e + " a new cost") << engine << "COSTO_IMPONIBILE=?, COSTO_IVA=?, COSTO_IVATO=?"
                                             << QVariantList{euro("11"), euro("2,42"), euro("13,42")} << true
                                             << "11,00 2,42 22 22 IVA ORDINARIA 1.234,50";
            // The card's cost is still 10, so the typed 12,50 stays with 2,75 at 22%, and the new
            // price 1.300,00 is shown.
            QTest::newRow(e + " a new price") << engine << "PREZZO_IMPONIBILE=?, PREZZO_IVA=?, PREZZO_IVATO=?"
                                              << QVariantList{euro("1300"), euro("286"), euro("1586")}
                                              << true << "12,50 2,75 22 22 IVA ORDINARIA 1.300,00";
            // A new supplier alone is enough to refuse, although every amount shown stays as
            // before.
            QTest::newRow(e + " a new supplier") << engine << "CODICE_FORNITORE='F2', NOME_FORNITORE='Altro'"
                                                 << QVariantList{} << true
                                                 << "12,50 2,75 22 22 IVA ORDINARIA 1.234,50";
            // Notes and stock are columns the load does not take, so the save goes on to the card
            // question and writes.
            QTest::newRow(e + " notes and stock") << engine << "NOTES='altra', QUANTITA_DISPONIBILE=?"
                                                  << QVariantList{euro("4")} << false << "";
        }
    }

    void aSaveDecidesOnTheArticleAsStored()
    {
        QFETCH(QString, engine);
        QFETCH(QString, modifica);
        QFETCH(QVariantList, valori);
        QFETCH(bool, rifiutato);
        QFETCH(QString, mostrato);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("1"));
        // A first load of 1 at the card's own values saves with no question. The window then holds
        // the card as it was before the change below.
        premi(form, "Inserire Quantita");
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));

        // A new cost typed, while the article changes elsewhere.
        form->txtCosto->clear();
        QTest::keyClicks(form->txtCosto, "12,50");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        // The change goes through the fixture's connection between typing and confirming, away
        // from this window.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET " + modifica + " WHERE CODICE='A1'",
                                  valori));
        // The card's VAT code is read after the change. A refused save must keep it, and a later
        // save must copy it.
        const QString ivaSalvata = campoArticolo("A1", "IVA_CODICE");
        // A question would be answered "Sì".
        premi(form, "Inserire Quantita");
        const auto mostra = [form] {
            return QStringList{form->txtCosto->text(), form->txtCostoIva->text(), form->cboIva->text(),
                               form->lblIvaAliquota->text(), form->lblIvaDescrizione->text(),
                               form->lblPrezzo->text()}
                    .join(u' ');
        };
        if (!rifiutato) {
            QCOMPARE(prompter->texts(), QStringList{Differenza});
            // The table holds two movements, the first load and this one, and Yes stored the typed
            // 12,50 in the card as 125000 units.
            QCOMPARE(movimenti().size(), 2);
            QCOMPARE(campoArticolo("A1", "COSTO_IMPONIBILE"), QString::number(euro("12,5")));
            QCOMPARE(form->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));
            return;
        }
        // A refusal writes nothing and leaves the card as changed. The window is reloaded from the
        // card but keeps the typed quantity, the status is cleared and no transaction stays open.
        QCOMPARE(prompter->texts(), QStringList{"L'articolo è stato modificato da un'altra finestra o "
                                                "postazione: i dati salvati sono stati ricaricati."});
        QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
        QCOMPARE(movimenti().size(), 1);
        QCOMPARE(campoArticolo("A1", "IVA_CODICE"), ivaSalvata);
        QCOMPARE(mostra(), mostrato);
        QCOMPARE(form->lblInformazione->text(), QString());
        QCOMPARE(form->txtInserimentoQuantita->text(), QStringLiteral("5"));
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));

        // Confirmed again: asked only for a cost typed that the article does not store, and the
        // movement copies the article as stored now.
        const QStringList prima = prompter->texts();
        // The second confirm asks only when the cost in the window differs from the card's, and No
        // keeps the card as it is.
        const Money salvato = Money::fromUnits(campoArticolo("A1", "COSTO_IMPONIBILE").toLongLong());
        const bool chiede = form->txtCosto->value() != salvato;
        prompter->answers.enqueue(MsgResult::No);
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), prima + (chiede ? QStringList{Differenza} : QStringList{}));
        QCOMPARE(movimenti().size(), 2);
        // The second movement takes the VAT code, the prices and the supplier from the card as now
        // stored, and the cost's VAT as the window shows it.
        const QVariantMap m = movimenti().at(1);
        QCOMPARE(m.value("IVA_CODICE").toString(), ivaSalvata);
        QCOMPARE(m.value("COSTO_IVA").toLongLong(),
                 Money::parse(form->txtCostoIva->text()).value().units());
        const QStringList copiati{"PREZZO_IMPONIBILE", "PREZZO_IVATO", "CODICE_FORNITORE", "NOME_FORNITORE"};
        QStringList articolo;
        for (const QString &c : copiati)
            articolo << campoArticolo("A1", c);
        QCOMPARE((QStringList{m.value("PREZZO_ARTICOLO").toString(), m.value("PREZZO_IVATO").toString(),
                              m.value("CODICE_SOGGETTO").toString(), m.value("RAGIONE_SOCIALE").toString()}),
                 articolo);
        QCOMPARE(campoArticolo("A1", "IVA_CODICE"), ivaSalvata);
    }

    // Where the load writes the article's VAT code, both the article's amounts are worked out at
    // the new rate: the cost as typed, the price as stored with its VAT and total at the rate, as
    // the article card works them out. The movement copies the price so, and the window shows it,
    // so that the next load copies it too. With "No" the article keeps its rate and both amounts.
    void aNewRateHoldsForBothAmounts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("articolo"); // cost, its VAT, with VAT, price, its VAT, with VAT, rate
        QTest::addColumn<QString>("movimento"); // likewise
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // Sì stores the typed 3,80 with 0,836 rounded to 0,84 and a total of 4,64. It also
            // reworks the card's price 7,00 at 22%, giving 1,54 and 8,54, and the movement copies
            // the same values.
            QTest::newRow(e + " Sì") << engine << int(MsgResult::Yes) << "3,80 0,84 4,64 7,00 1,54 8,54 22"
                                     << "3,80 0,84 4,64 7,00 1,54 8,54 22";
            // No keeps the card at 10%: cost 3,50 and price 7,00 with 0,70 and 7,70. The movement
            // holds the typed cost at 22% but copies the card's price with its VAT at 10%, while
            // its rate reads 22.
            QTest::newRow(e + " No") << engine << int(MsgResult::No) << "3,50 0,35 3,85 7,00 0,70 7,70 10"
                                     << "3,80 0,84 4,64 7,00 0,70 7,70 22";
        }
    }

    void aNewRateHoldsForBothAmounts()
    {
        QFETCH(QString, engine);
        QFETCH(int, risposta);
        QFETCH(QString, articolo);
        QFETCH(QString, movimento);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // Adds a 10% code and puts A1 on it with matching amounts, so the 22 chosen in the window
        // is a new rate for the card.
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                  "VALUES ('10','IVA RIDOTTA',10)"));
        QVERIFY(programma->esegui(
                "UPDATE ARTICOLI_ANAGRAFICA SET COSTO_IMPONIBILE=?, COSTO_IVA=?, COSTO_IVATO=?, "
                "PREZZO_IMPONIBILE=?, PREZZO_IVA=?, PREZZO_IVATO=?, IVA_CODICE='10', "
                "IVA_DESCRIZIONE='IVA RIDOTTA', IVA_ALIQUOTA=10 WHERE CODICE='A1'",
                {euro("3,5"), euro("0,35"), euro("3,85"), euro("7"), euro("0,7"), euro("7,7")}));
        // Amounts, then the rate when there is one.
        const auto importi = [](const QVariantList &valori) {
            QStringList out;
            for (const QVariant &v : valori)
                out << (out.size() < 6 ? Money::fromUnits(v.toLongLong()).toString(2) : v.toString());
            return out.join(u' ');
        };
        // Reads card columns as unit counts; the rate is read separately, as text.
        const auto colonne = [this](const QString &codice, const QStringList &nomi) {
            QVariantList out;
            for (const QString &c : nomi)
                out << campoArticolo(codice, c).toLongLong();
            return out;
        };
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        // 22 is chosen explicitly so the window's rate differs from the card's 10.
        scegli(form->cboIva, "22");
        form->txtCosto->clear();
        QTest::keyClicks(form->txtCosto, "3,80");
        // 3,80 at 22% is 0,836, shown as 0,84, with a total of 4,64.
        QCOMPARE(QStringList({form->txtCostoIva->text(), form->txtCostoIvato->text()}).join(u' '),
                 QStringLiteral("0,84 4,64"));
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        prompter->answers.enqueue(MsgResult(risposta));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{Differenza});
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));
        QVariantList letti = colonne("A1", {"COSTO_IMPONIBILE", "COSTO_IVA", "COSTO_IVATO",
                                            "PREZZO_IMPONIBILE", "PREZZO_IVA", "PREZZO_IVATO"});
        letti << campoArticolo("A1", "IVA_ALIQUOTA");
        QCOMPARE(importi(letti), articolo);
        QCOMPARE(movimenti().size(), 1);
        const QStringList colonneMovimento{"COSTO_ARTICOLO", "COSTO_IVA", "COSTO_IVATO", "PREZZO_ARTICOLO",
                                           "PREZZO_IVA", "PREZZO_IVATO", "IVA_ALIQUOTA"};
        const auto movimentoN = [&](int n) {
            QVariantList valori;
            for (const QString &c : colonneMovimento)
                valori << movimenti().at(n).value(c);
            return importi(valori);
        };
        // Fields 3 to 5 of this text, counted from 0, are the price, its VAT and its total, which
        // the price labels are checked against next.
        QCOMPARE(movimentoN(0), movimento);
        // The window shows the price the movement copied.
        QCOMPARE(QStringList({form->lblPrezzo->text(), form->lblPrezzoIva->text(),
                              form->lblPrezzoIvato->text()})
                         .join(u' '),
                 movimento.section(u' ', 3, 5));
        // Only Sì goes on, since after No the card still differs and the next load would ask
        // again.
        if (MsgResult(risposta) != MsgResult::Yes)
            return;

        // The next load of the same values asks nothing and copies the price as now stored.
        form->txtInserimentoQuantita->setText(QStringLiteral("2"));
        // messages still holds only the first question, so this load asked nothing, because the
        // card now stores 3,80 and 22.
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(movimenti().size(), 2);
        QCOMPARE(movimentoN(1), movimento);
        QCOMPARE(importi(colonne("A1", {"PREZZO_IVA", "PREZZO_IVATO"})), QStringLiteral("1,54 8,54"));
    }

    // On the server the load claims the article as its card does: while another workstation
    // edits it, the confirm is refused with that reason alone and writes nothing.
    void anArticleEditedOnAnotherWorkstationIsNotWritten()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // The second connection takes the same BloccoRiga claim on A1 before the confirm.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        {
            BloccoRiga suo;
            QVERIFY(suo.acquisisci(altra.db(), QStringLiteral("ARTICOLI_ANAGRAFICA"), QStringLiteral("A1")));
            // The confirm meets that claim and refuses with a single Information message. No
            // movement is written, the stock stays 3 and no transaction remains open.
            premi(form, "Inserire Quantita");
            QCOMPARE(prompter->messages.size(), 1);
            QCOMPARE(prompter->last().text,
                     QStringLiteral("Il record è già in modifica su un'altra postazione"));
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
            QCOMPARE(form->lblInformazione->text(),
                     QStringLiteral("Impossibile effettuare l'aggiornamento!"));
            QCOMPARE(movimenti().size(), 0);
            QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(euro("3")));
            QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
        }
        // Its claim ends with the save.
        premi(form, "Inserire Quantita");
        // Leaving the block destroyed the other connection's claim, so this confirm saves. The
        // other connection can then claim A1 again, which shows the load's own claim did not
        // outlive the save.
        QCOMPARE(movimenti().size(), 1);
        BloccoRiga suo;
        QVERIFY(suo.acquisisci(altra.db(), QStringLiteral("ARTICOLI_ANAGRAFICA"), QStringLiteral("A1")));
    }

    // On the server the load holds the article as an edit that changes no key: another save
    // storing the article's code (an invoice line's) is no obstacle, with or without the new
    // cost written into the article; its deletion on another workstation refuses the confirm
    // with that reason alone, and nothing is written.
    void theArticleIsHeldAgainstItsDeletionOnly_data()
    {
        QTest::addColumn<QString>("tenuto");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<int>("righe");
        QTest::addColumn<qint64>("disponibile");
        QTest::addColumn<qint64>("costoArticolo");
        // In PostgreSQL, FOR KEY SHARE is the row lock a referencing row's check takes, and it
        // conflicts only with FOR UPDATE. FOR UPDATE is the lock a DELETE takes, and it conflicts
        // with every row lock.
        const QString articolo = QStringLiteral("SELECT 1 FROM ARTICOLI_ANAGRAFICA WHERE CODICE = 'A1' ");
        // Cost 10 asks nothing. The stock of 5 is the movement's own, since A1 had no movements
        // before it.
        QTest::newRow("a save storing the code")
                << articolo + "FOR KEY SHARE" << "10" << QStringList() << 1 << euro("5") << euro("10");
        // Cost 11 with Yes stores 11 in the card even while the other connection holds its
        // key-share lock.
        QTest::newRow("a save storing the code, the new cost stored")
                << articolo + "FOR KEY SHARE" << "11" << QStringList{Differenza} << 1 << euro("5")
                << euro("11");
        // Under FOR UPDATE the card question is still asked and answered Yes, and only then is the
        // save refused. The result is no movement, stock 3 and cost 10 as seeded.
        QTest::newRow("the deletion")
                << articolo + "FOR UPDATE" << "11"
                << QStringList{Differenza, "Il record è già in modifica su un'altra postazione"} << 0
                << euro("3") << euro("10");
    }

    void theArticleIsHeldAgainstItsDeletionOnly()
    {
        QFETCH(QString, tenuto);
        QFETCH(QString, costo);
        QFETCH(QStringList, testi);
        QFETCH(int, righe);
        QFETCH(qint64, disponibile);
        QFETCH(qint64, costoArticolo);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtCosto->setText(costo);
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        QSqlDatabase altraDb = altra.db();
        // The lock lives in the other connection's transaction. The guard rolls it back at scope
        // end, before the connection and the fixture are torn down, since locals and guards end in
        // reverse order.
        QVERIFY(altraDb.transaction());
        const auto rilascia = qScopeGuard([&altraDb] { altraDb.rollback(); });
        QSqlQuery tiene(altraDb);
        // next() confirms the row exists and the lock was taken; if it fails, the driver's error
        // is printed.
        QVERIFY2(tiene.exec(tenuto) && tiene.next(), qPrintable(tiene.lastError().text()));
        prompter->answers.enqueue(MsgResult::Yes);
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), testi);
        QCOMPARE(form->lblInformazione->text(), righe ? QStringLiteral("Aggiornamento effettuato con successo!")
                                                      : QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        QCOMPARE(movimenti().size(), righe);
        QCOMPARE(campoArticolo("A1", "QUANTITA_DISPONIBILE"), QString::number(disponibile));
        QCOMPARE(campoArticolo("A1", "COSTO_IMPONIBILE"), QString::number(costoArticolo));
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // The question waits for the user with nothing claimed: another workstation may edit the
    // article meanwhile, and when it has changed what the load would write, the load writes
    // nothing and shows the article as stored.
    void theQuestionHoldsNoClaim_data()
    {
        QTest::addColumn<bool>("cambia");
        QTest::newRow("the other workstation only looks") << false;
        QTest::newRow("the other workstation changes the cost") << true;
    }

    void theQuestionHoldsNoClaim()
    {
        QFETCH(bool, cambia);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtCosto->setText(QStringLiteral("11"));
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        // Collects, for each card question, whether the other connection could claim A1 while the
        // question was up.
        QStringList prese;
        // By name: the box double outlives the connection, which must not be kept open by it.
        prompter->onMessage = [nome = altra.db().connectionName(), cambia,
                               &prese](const platform::Message &m) {
            // Acts only during the card question; every other message passes untouched.
            if (m.text != Differenza)
                return;
            // Passing false keeps QSqlDatabase::database from opening the connection, which is
            // already open while the test runs.
            QSqlDatabase d = QSqlDatabase::database(nome, false);
            QVERIFY(d.transaction());
            BloccoRiga suo;
            // "presa" records a claim taken and anything else records the claim's error text. The
            // expected single "presa" shows the load held no claim on A1 while asking.
            prese << (suo.acquisisci(d, QStringLiteral("ARTICOLI_ANAGRAFICA"), QStringLiteral("A1"))
                              ? QStringLiteral("presa")
                              : suo.errore().descrizione);
            QSqlQuery q(d);
            // Refused rather than waiting for ever on a row the load might hold.
            QVERIFY(q.exec(QStringLiteral("SET LOCAL lock_timeout = '1s'")));
            // 150000 units is a cost of 15, which the window must show after the refused save.
            if (cambia)
                QVERIFY(q.exec(QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET COSTO_IMPONIBILE = 150000 "
                                              "WHERE CODICE = 'A1'")));
            // Committing ends the claim and makes the change visible before the answer returns to
            // the load.
            QVERIFY(d.commit());
        };
        prompter->answers.enqueue(MsgResult::Yes);
        premi(form, "Inserire Quantita");
        prompter->onMessage = nullptr;
        QCOMPARE(prese, QStringList{"presa"});
        if (!cambia) {
            QCOMPARE(prompter->texts(), QStringList{Differenza});
            QCOMPARE(movimenti().size(), 1);
            QCOMPARE(campoArticolo("A1", "COSTO_IMPONIBILE"), QString::number(euro("11")));
            return;
        }
        QCOMPARE(prompter->texts(),
                 (QStringList{Differenza,
                              QStringLiteral("L'articolo è stato modificato da un'altra finestra o "
                                             "postazione: i dati salvati sono stati ricaricati.")}));
        QCOMPARE(movimenti().size(), 0);
        // The reload shows the card's new 15 in place of the typed 11.
        QCOMPARE(campoArticolo("A1", "COSTO_IMPONIBILE"), QString::number(euro("15")));
        QCOMPARE(form->txtCosto->value(), Money::fromWhole(15));
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // A VAT code typed rather than chosen is looked up at confirm: the movement and, on "Sì",
    // the article take the table's description and rate and the VAT worked out at it. The
    // article then stores them, so that the next load of the same values asks nothing.
    void aTypedVatCodeIsLookedUp_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("movimento"); // code, description, rate, cost VAT, with VAT
        // 04 at 4% on cost 11 gives 0,44 and 11,44. es is found regardless of case and stored as
        // ES, at 0%, giving 0,00 and 11,00. 99 is refused before any question.
        QTest::newRow("known") << "04" << QStringList{Differenza} << "04 IVA MINIMA 4 0,44 11,44";
        QTest::newRow("lower case") << "es" << QStringList{Differenza} << "ES ESENTE 0 0,00 11,00";
        QTest::newRow("unknown") << "99" << QStringList{"Il codice IVA inserito non esiste!"} << "";
    }

    void aTypedVatCodeIsLookedUp()
    {
        QFETCH(QString, digitato);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, movimento);
        // A 0% code, added beside the seeded ones for the lower-case row.
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                                  "('ES','ESENTE',0)"));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtCosto->clear();
        QTest::keyClicks(form->txtCosto, "11");
        // The code is typed into the line edit without a lookup, so the window has to look it up
        // at confirm.
        form->cboIva->lineEdit()->selectAll();
        QTest::keyClicks(form->cboIva->lineEdit(), digitato);
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        prompter->answers.enqueue(MsgResult::Yes);
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), messaggi);
        // An unknown code is refused with an exclamation icon, nothing is written and the card's
        // code stays 22.
        if (movimento.isEmpty()) {
            QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
            QCOMPARE(movimenti().size(), 0);
            QCOMPARE(campoArticolo("A1", "IVA_CODICE"), QStringLiteral("22"));
            return;
        }
        QCOMPARE(movimenti().size(), 1);
        const QVariantMap m = movimenti().at(0);
        const auto importo = [](const QVariant &v) { return Money::fromUnits(v.toLongLong()).toString(2); };
        QCOMPARE(QStringList({m.value("IVA_CODICE").toString(), m.value("IVA_DESCRIZIONE").toString(),
                              m.value("IVA_ALIQUOTA").toString(), importo(m.value("COSTO_IVA")),
                              importo(m.value("COSTO_IVATO"))})
                         .join(u' '),
                 movimento);
        // After Yes the card holds the same code, description, rate and VAT amounts as the
        // movement.
        QCOMPARE(QStringList({campoArticolo("A1", "IVA_CODICE"), campoArticolo("A1", "IVA_DESCRIZIONE"),
                              campoArticolo("A1", "IVA_ALIQUOTA"), importo(campoArticolo("A1", "COSTO_IVA")),
                              importo(campoArticolo("A1", "COSTO_IVATO"))})
                         .join(u' '),
                 movimento);

        // A second load at the same values: texts() still equals the row's messages, so nothing
        // more was asked, and a second movement is written.
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), messaggi);
        QCOMPARE(movimenti().size(), 2);
    }

    // The outcome shown is the last confirm's: one refused after a save leaves no success behind.
    void aRefusedConfirmClearsTheEarlierSuccess_data()
    {
        // Each row gives what to enter after a successful first save: quantity, date boxes, VAT
        // code, cost, an answer to queue (0 for none) and the single message expected.
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("messaggio");
        const QStringList oggi{"10", "03", "2026"};
        // Each row fails one check: an impossible day, a zero quantity, an unknown typed code, a
        // cost of 0 refused with No, or a cancelled card question.
        QTest::newRow("no date") << "5" << QStringList{"31", "02", "2026"} << "22" << "10" << 0
                                 << "Inserire una data valida!";
        QTest::newRow("no quantity") << "0" << oggi << "22" << "10" << 0
                                     << "Inserire un valore nel campo Inserimento!";
        QTest::newRow("unknown VAT code") << "5" << oggi << "99" << "10" << 0
                                          << "Il codice IVA inserito non esiste!";
        QTest::newRow("cost 0 refused") << "5" << oggi << "22" << "0" << int(MsgResult::No)
                                        << "Inserire il costo di acquisto '0,00' nel campo Costo?";
        QTest::newRow("cancelled") << "5" << oggi << "22" << "11" << int(MsgResult::Cancel) << Differenza;
    }

    void aRefusedConfirmClearsTheEarlierSuccess()
    {
        QFETCH(QString, quantita);
        QFETCH(QStringList, data);
        QFETCH(QString, iva);
        QFETCH(QString, costo);
        QFETCH(int, risposta);
        QFETCH(QString, messaggio);
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        premi(form, "Inserire Quantita");
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));

        form->txtInserimentoQuantita->setText(quantita);
        scriviData(form, data);
        // The VAT code is typed only when it differs from the 22 shown, so the other rows keep the
        // looked-up code.
        if (iva != form->cboIva->text()) {
            form->cboIva->lineEdit()->selectAll();
            QTest::keyClicks(form->cboIva->lineEdit(), iva);
        }
        form->txtCosto->setText(costo);
        if (risposta)
            prompter->answers.enqueue(MsgResult(risposta));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        // The earlier success text is gone, only the first movement exists, and no transaction is
        // left open.
        QCOMPARE(form->lblInformazione->text(), QString());
        QCOMPARE(movimenti().size(), 1);
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    void aStockThatIsNotANumberFailsTheSave()
    {
        // With a NULL stock on the card the save fails with the data-read error. The typed
        // quantity stays in its box, and nothing is written or left open.
        QVERIFY(programma->esegui(
                "UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=NULL WHERE CODICE='A1'"));
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(),
                 QStringList{"13\nErrore nel prelievo dati, controllare i dati inseriti e riprovare!\n\n"
                             "Tipo non corrispondente"});
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        QCOMPARE(form->txtInserimentoQuantita->text(), QStringLiteral("5"));
        QCOMPARE(movimenti().size(), 0);
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // An article deleted elsewhere after the pick: nothing is written, and the box comes once the
    // save's work is undone, so that nothing stays held while it shows.
    void anArticleGoneWritesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("icona");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // Cost 11 reaches the card question, and with Yes it fails while writing the card's
            // cost, under a Critical box. Cost 10 asks nothing and fails at the stock update,
            // under a plain box.
            QTest::newRow(e + " storing the cost")
                    << engine << "11" << "Articolo codice A1 non trovato" << int(MsgIcon::Critical);
            QTest::newRow(e + " updating the stock")
                    << engine << "10" << "Codice articolo non trovato per l'aggiornamento delle quantita"
                    << int(MsgIcon::None);
        }
    }

    void anArticleGoneWritesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, costo);
        QFETCH(QString, messaggio);
        QFETCH(int, icona);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        {
            // The deletion runs on a separate connection, which closes at the end of the block,
            // before the confirm.
            db::testing::AltraConnessione altra(database);
            QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
            QVERIFY(masterfixture::esegui(altra.db(), "DELETE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'"));
        }
        form->txtCosto->setText(costo);
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        prompter->answers.enqueue(MsgResult::Yes);
        QStringList inTransazione;
        // Records any message shown while the shared connection still has a transaction open. The
        // empty list checked below means every message, the card question included, came outside
        // the save's transaction.
        prompter->onMessage = [&inTransazione](const platform::Message &m) {
            if (core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction))
                inTransazione << m.text;
        };
        premi(form, "Inserire Quantita");
        prompter->onMessage = nullptr;
        QCOMPARE(inTransazione, QStringList());
        QCOMPARE(prompter->last().text, messaggio);
        QCOMPARE(int(prompter->last().icon), icona);
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        QCOMPARE(movimenti().size(), 0);
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // A VAT code chosen in the window and deleted on another workstation before "Inserire
    // Quantita": neither the movement nor the article stores it.
    void aChosenVatCodeGoneWritesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("risposta"); // to the question on the article's own cost and VAT
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " into the article too") << engine << int(MsgResult::Yes);
            QTest::newRow(e + " the movement alone") << engine << int(MsgResult::No);
        }
    }

    void aChosenVatCodeGoneWritesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(int, risposta);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        // 04 is chosen while it exists and is then deleted through a separate connection, so the
        // window still shows it at confirm.
        scegli(form->cboIva, "04");
        {
            db::testing::AltraConnessione altra(database);
            QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
            QVERIFY(masterfixture::esegui(altra.db(), "DELETE FROM CODICI_IVA WHERE CODICE='04'"));
        }
        form->txtCosto->setText(QStringLiteral("11"));
        form->txtInserimentoQuantita->setText(QStringLiteral("5"));
        prompter->answers.enqueue(MsgResult(risposta));
        QStringList inTransazione;
        prompter->onMessage = [&inTransazione](const platform::Message &m) {
            if (core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction))
                inTransazione << m.text;
        };
        premi(form, "Inserire Quantita");
        prompter->onMessage = nullptr;
        QCOMPARE(inTransazione, QStringList());
        // The card question comes first, whatever the answer. The missing code is found after it
        // and is refused with an exclamation icon, with no message shown inside a transaction.
        QCOMPARE(prompter->texts(), (QStringList{Differenza, "Il codice IVA inserito non esiste!"}));
        QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        QCOMPARE(movimenti().size(), 0);
        QCOMPARE(campoArticolo("A1", "IVA_CODICE"), QStringLiteral("22"));
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    void newArticleRoundTrip()
    {
        frmMagazzinoAggiungi *form = apri();
        scegli(form->cboDescrizione, "Riso Arborio");
        // No to the notice leaves everything as it was: the reopen flag stays unset and no article
        // window is loaded.
        prompter->answers.enqueue(MsgResult::No);
        premi(form, "Nuovo Articolo");
        QCOMPARE(prompter->last().text,
                 QStringLiteral("Ora verrà chiusa questa maschera e si aprirà l'anagrafica articoli!\n"
                                "Aggiungere il nuovo articolo e chiudere la maschera!\n"
                                "Sarà quindi riaperta questa maschera per continare l'inserimento.\n"
                                "Continuare?"));
        QCOMPARE(prompter->last().buttons, MsgButtons::YesNo);
        QCOMPARE(prompter->last().icon, MsgIcon::Information);
        QVERIFY(!core::vars().bRiapriCaricoMagazzino);
        QVERIFY(!core::loaded("frmArticoli"));

        // With no answer queued, this press goes ahead: it closes the load window, sets the reopen
        // flag and opens the article card.
        premi(form, "Nuovo Articolo");
        // sendPostedEvents with DeferredDelete runs pending deleteLater calls, so a closed window
        // is really gone before core::loaded is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(core::vars().bRiapriCaricoMagazzino);
        QVERIFY(!core::loaded("frmMagazzinoAggiungi"));
        auto *card = qobject_cast<frmArticoli *>(core::loaded("frmArticoli"));
        QVERIFY(card);
        QVERIFY(card->isVisible());

        // A minute passes while the card is open, so the reopened window must show the new time
        // rather than the one it first opened with.
        clock->advanceMs(60000);
        // Unloading the card clears the flag and brings back a new, visible load window with its
        // lookup connection open.
        QVERIFY(card->Unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!core::vars().bRiapriCaricoMagazzino);
        auto *riaperto
                = qobject_cast<frmMagazzinoAggiungi *>(core::loaded("frmMagazzinoAggiungi"));
        QVERIFY(riaperto);
        QVERIFY(riaperto->isVisible());
        QCOMPARE(riaperto->txtOra->Text(), QStringLiteral("09:31:15"));
        QVERIFY(riaperto->cboDescrizione->Connessione().isOpen());
        // Only the load window is reopened; frmMagazzinoSottrai stays closed.
        QVERIFY(!core::loaded("frmMagazzinoSottrai"));
    }
};

// QTEST_MAIN builds the application object and runs the private slots as tests, with init and
// cleanup around each and the _data slots supplying their namesakes' rows. The moc include is
// needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_Carico)
#include "tst_carico.moc"
