/*
 * Drives the stock-movement window through its toolbar, look-up boxes and list. It checks the
 * filters, the totals counted apart from the list, the condition handed to a replaceable print
 * service, paging, and the deletion of a movement with the re-chaining of the article's later
 * quantities. Each test gets a fresh Programma and FakePrompter from init, seeds the tables with
 * dati() from the Fixture rows, then opens the window with apri(). Results are read back as list
 * keys through ids() or as stored integers through catena() and disponibili(), so expected
 * quantities are written scaled by unita. Tests needing a second connection or row locks open an
 * engine-specific database and close the window before it through a scope guard.
 */
#include "app/masterdata/testsupport/digitazione.h"
#include "app/masterdata/testsupport/programma.h"
#include "app/masterdata/testsupport/righetenute.h"

#include "app/core/adojet_conn.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/recordtoolbar.h"
#include "app/warehouse/frmmagazzinomovimenti.h"
#include "app/warehouse/registralistemagazzino.h"
#include "app/warehouse/ricalcolomovimenti.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/widgets/mkdblv.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/widgets/qvlistbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QLineEdit>
#include <QTest>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Two articles and their chains. "A1" (supplier "Bulloni d'Italia", category "Ferramenta"):
// 1 load 10, 2 unload 4, 3 load 5, 4 unload 3, stock 8. "A2" ("Rossi", "Chimica"):
// 5 load 2,5, 6 invoice 1, stock 1,5. IDs follow the order written here.
struct Movimento
{
    // ORA is written as a fixed zero text for every seeded row. The differing list order of
    // same-day movements (1 before 2, 3 before 5) can therefore only come from ldata and lora.
    const char *data;
    int ldata;
    int lora;
    const char *tipo;
    const char *articolo;
    // Plain quantities, signed for unloads. They become stored integers through unita when dati()
    // writes them.
    double movimento;
    double precedente;
};

// Each row's precedente is the result of the article's row before it in date-and-hour order. For
// example, A1's last unload starts from 11 = 6 + 5, and its result 8 matches QUANTITA_DISPONIBILE
// in dati().
const QList<Movimento> Fixture = {
    {"01/03/2026", 20260301, 90000, "CARICO", "A1", 10, 0},
    {"01/03/2026", 20260301, 150000, "SCARICO", "A1", -4, 10},
    {"02/03/2026", 20260302, 80000, "CARICO", "A1", 5, 6},
    {"05/03/2026", 20260305, 183000, "SCARICO", "A1", -3, 11},
    {"02/03/2026", 20260302, 100000, "CARICO", "A2", 2.5, 0},
    {"03/03/2026", 20260303, 110000, "FATTURA", "A2", -1, 2.5},
};

// Quantities are stored as integers with four decimal places: 2,5 → 25000 and -4 → -40000.
// qRound64 takes the nearest integer, so a product that lands just off a whole value still gives
// the exact count.
qint64 unita(double v)
{
    return qRound64(v * 10000);
}

} // namespace

// The stock movement list: its filters, its totals, the printout's condition and the
// deletion of a load or unload with the re-chaining of the article's later movements.
class tst_Movimenti : public QObject
{
    Q_OBJECT

private:
    // Owns the program under test and its database. Resetting it takes the open window with it,
    // which is why form is cleared alongside.
    std::unique_ptr<masterfixture::Programma> programma;
    // Records every message box shown and answers each from its queue of results. Tests queue an
    // answer before triggering a box.
    std::unique_ptr<platform::FakePrompter> prompter;
    // Not owned. Set by apri() and cleared in cleanup and in the scope guards before the program
    // goes.
    ChildForm *form = nullptr;

    // Finds a child of the open window by object name, or null when there is none. Usable only
    // after apri() has set form.
    template<class T = QWidget>
    T *c(const char *nome) { return form->findChild<T *>(QString::fromLatin1(nome)); }
    QString testo(const char *label) { return c<QLabel>(label)->text(); }
    // The movement list whose rows, keys, paging and selection the tests read.
    widgets::QV_ListBox *lista() { return c<widgets::QV_ListBox>("lstvwMovimenti"); }

    // The nine totals (loads, unloads, differences) once the count of the current filter is
    // on the labels.
    QStringList totali()
    {
        // The totals are counted apart from the list and arrive later. An empty first label means
        // they are not posted yet, so this waits up to ten seconds for totaliMostrati. When the
        // label is already filled, the current texts are returned at once.
        if (testo("lblTotaleCarico").isEmpty()) {
            QSignalSpy mostrati(qobject_cast<frmMagazzinoMovimenti *>(form),
                                &frmMagazzinoMovimenti::totaliMostrati);
            mostrati.wait(10000);
        }
        QStringList letti;
        // The label order matches the expected lists: amount, VAT and amount with VAT, first for
        // loads, then unloads, then differences.
        for (const char *e : {"lblTotaleCarico", "lblTotaleCaricoIva", "lblTotaleCaricoImporto",
                              "lblTotaleScarico", "lblTotaleScaricoIva", "lblTotaleScaricoIvato",
                              "lblTotaleDifferenza", "lblTotaleDifferenzaIva", "lblTotaleDifferenzaIvato"})
            letti.append(testo(e));
        return letti;
    }

    void premi(const QString &key)
    {
        auto *t = c<RecordToolbar>("ToolbarMain");
        // A missing button fails with its key named, so a renamed action is easy to spot.
        QVERIFY2(t && t->button(key), qPrintable(key));
        t->clickButton(t->button(key));
    }

    // Each row's Key carries a two-character prefix before the movement ID; mid(2) strips it so
    // results compare with plain IDs. Only rows already loaded into the list are counted, which
    // matters once paging is on.
    QStringList ids()
    {
        QStringList out;
        for (int i = 0; i < lista()->rowCount(); ++i)
            out.append(lista()->item(i).Key.mid(2));
        return out;
    }

    void dati()
    {
        // The stocks written here (80000 = 8, 15000 = 1,5) equal the Fixture chains' last results,
        // so deletion tests start from a consistent state. SCORTA_MINIMA 20000 is what the window
        // shows as "2".
        QVERIFY(programma->esegui(
            "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, NOME_FORNITORE, SCORTA_MINIMA, "
            "QUANTITA_DISPONIBILE, COSTO_IMPONIBILE, COSTO_IVA, COSTO_IVATO, PREZZO_IMPONIBILE, PREZZO_IVA, "
            "PREZZO_IVATO) VALUES ('A1', 'Vite', 'Bulloni d''Italia', 20000, 80000, 25000, 5500, 30500, "
            "40000, 8800, 48800), ('A2', 'Colla', 'Rossi', 0, 15000, 40000, 8800, 48800, 0, 0, 0)"));
        // Every A1 row carries cost 2,50, VAT 0,55 and 3,05 with VAT; every A2 row carries 4,00,
        // 0,88 and 4,88. The totals are these costs multiplied by each quantity.
        for (const Movimento &m : Fixture) {
            const bool a1 = QByteArray(m.articolo) == "A1";
            QVERIFY(programma->esegui(
                "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
                "DESCRIZIONE_ARTICOLO, NOME_CATEGORIA, NOME_SUBCATEGORIA, RAGIONE_SOCIALE, COSTO_ARTICOLO, "
                "COSTO_IVA, COSTO_IVATO, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) "
                "VALUES (?, ?, '00:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {m.data, m.ldata, m.lora, m.tipo, m.articolo, a1 ? "Vite" : "Colla",
                 a1 ? "Ferramenta" : "Chimica", a1 ? "Viteria" : "Adesivi",
                 a1 ? "Bulloni d'Italia" : "Rossi", a1 ? 25000 : 40000, a1 ? 5500 : 8800,
                 a1 ? 30500 : 48800, unita(m.precedente), unita(m.movimento),
                 unita(m.precedente + m.movimento)}));
        }
    }

    // "A3", a second article named "Colla", of the supplier `fornitore`, with a load of 1 written
    // for each of `fornitori` in turn, naming it.
    void secondaColla(const char *fornitore, std::initializer_list<const char *> fornitori)
    {
        // A3 shares the description "Colla" with A2, so the name alone no longer picks one
        // article.
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, NOME_FORNITORE) "
                                  "VALUES ('A3', 'Colla', ?)",
                                  {fornitore}));
        // Each load goes from 0 to 1, so two loads written here are not chained to each other. The
        // tests using this helper read only names and suppliers.
        for (const char *f : fornitori) {
            QVERIFY(programma->esegui(
                    "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
                    "DESCRIZIONE_ARTICOLO, RAGIONE_SOCIALE, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, "
                    "QUANTITA_ATTUALE) VALUES ('04/03/2026', 20260304, '00:00:00', 90000, 'CARICO', 'A3', "
                    "'Colla', ?, 0, ?, ?)",
                    {f, unita(1), unita(1)}));
        }
    }

    // Each movement as "ID:precedente/movimento/attuale", in ID order.
    QStringList catena()
    {
        // Concatenates the stored integers. "2:100000/-40000/60000" reads as movement 2, previous
        // quantity 10, moved -4, result 6.
        return programma->colonna(
            "SELECT ID || ':' || QUANTITA_PRECEDENTE || '/' || QUANTITA_MOVIMENTO || '/' || "
            "QUANTITA_ATTUALE FROM MAGAZZINO ORDER BY ID");
    }
    QStringList disponibili()
    {
        // Stock of each article as stored, ordered by code, for comparison before and after a
        // deletion.
        return programma->colonna(
            "SELECT CODICE || ':' || QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA ORDER BY CODICE");
    }

    void apri()
    {
        // Runs before the window opens. cleanup resets serviziListeMagazzino() after each test.
        warehouse::RegistraListeMagazzino();
        core::ApriFinestra(QStringLiteral("Movimenti magazzino"),
                           QStringLiteral("frmMagazzinoMovimenti"));
        // The window is taken from the loaded forms by name. A null result fails the calling test
        // here.
        form = qobject_cast<ChildForm *>(core::loaded(QStringLiteral("frmMagazzinoMovimenti")));
        QVERIFY(form);
    }

    void elimina(const QString &id)
    {
        // Selects the row by plain ID. The row must be among those loaded, otherwise the selection
        // and the deletion do not happen.
        QVERIFY(lista()->selectByKey(id));
        premi(QStringLiteral("Elimina"));
    }

private slots:
    void init()
    {
        // Each test starts with a new program, database and prompter, so no rows or queued answers
        // carry over.
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    void cleanup()
    {
        // Tests install print callbacks that capture their own locals by reference. Clearing
        // StampaMovimenti keeps a later test from calling into a finished test's stack.
        prompter.reset();
        programma.reset();
        form = nullptr;
        warehouse::serviziListeMagazzino() = {};
        serviziPrincipali().StampaMovimenti = nullptr;
    }

    void opensWithEveryMovementInChainOrder()
    {
        dati();
        apri();
        // The window title and the main window's first status panel both show the caption after
        // opening.
        QCOMPARE(form->windowTitle(), QString("Movimenti Articoli"));
        QCOMPARE(programma->main->Pannello(1), QString("Movimenti Articoli"));
        // Order is by date, then hour. Movement 5 (second day, 10:00) falls between 3 (second day,
        // 08:00) and 6, and 4 comes last as the latest moment, despite IDs following the Fixture.
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "5", "6", "4"}));
        const widgets::ListItem prima = lista()->item(0);
        QCOMPARE(prima.Text, QString("CARICO"));
        QCOMPARE(prima.SmallIcon, QString("CARICO"));
        // 2,50, 0,55 and 3,05 are A1's cost columns, and 25,00 is the loaded 10 × 2,50.
        QCOMPARE(prima.subItems,
                 (QStringList{"01/03/2026", "00:00:00", "Vite", "2,50", "0,55", "3,05", "", "10,00", "25,00",
                              "0,00", "10,00"}));
        // The end-date field and its label stay hidden until "Intervallo" is chosen, as
        // intervalWithoutEndRunsToToday shows.
        QVERIFY(!c("txtDataAl")->isVisible());
        QVERIFY(!c("lblData")->isVisible());
    }

    void filterSelectsMovementsAndTotals_data()
    {
        QTest::addColumn<QString>("operatore");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("fornitore");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QStringList>("ids");
        // Carico, Carico IVA, Carico ivato, Scarico, Scarico IVA, Scarico ivato, and the differences.
        QTest::addColumn<QStringList>("totali");
        QTest::addColumn<QString>("descrizione");

        // Loads: 10×2,50 + 5×2,50 + 2,5×4,00 = 47,50. Unloads: (4+3)×2,50 + 1×4,00 = 21,50, shown
        // negative. Difference 26,00. With no filter the printout gets an empty description.
        QTest::newRow("nessun filtro") << "Uguale a" << "" << "" << "TUTTE" << "" << ""
                                       << QStringList{"1", "2", "3", "5", "6", "4"}
                                       << QStringList{"47,50", "10,45", "57,95", "-21,50", "-4,73", "-26,23",
                                                      "26,00", "5,72", "31,72"}
                                       << "";
        // Only the first day's two movements: 25,00 loaded − 10,00 unloaded = 15,00.
        QTest::newRow("uguale a") << "Uguale a" << "01/03/2026" << "" << "TUTTE" << "" << ""
                                  << QStringList{"1", "2"}
                                  << QStringList{"25,00", "5,50", "30,50", "-10,00", "-2,20", "-12,20",
                                                 "15,00",
                                                 "3,30", "18,30"}
                                  << "Data uguale a 01/03/2026, ";
        // "Fino a" includes its own day, so movements 3 and 5 of that day are counted.
        QTest::newRow("fino a, compreso il giorno")
            << "Fino a" << "02/03/2026" << "" << "TUTTE" << "" << "" << QStringList{"1", "2", "3", "5"}
            << QStringList{"47,50", "10,45", "57,95", "-10,00", "-2,20", "-12,20", "37,50", "8,25", "45,75"}
            << "Data fino al 02/03/2026, ";
        // Movements 6 and 4 are both unloads: 1×4,00 + 3×2,50 = 11,50. VAT: 0,88 + 3×0,55 = 2,53.
        QTest::newRow("a partire da") << "Partire da" << "03/03/2026" << "" << "TUTTE" << "" << ""
                                      << QStringList{"6", "4"}
                                      << QStringList{"0,00", "0,00", "0,00", "-11,50", "-2,53", "-14,03",
                                                     "-11,50", "-2,53", "-14,03"}
                                      << "Data a partire dal 03/03/2026, ";
        // Both ends are inclusive, giving 3, 5 and 6. The description text is compared exactly as
        // the window writes it.
        QTest::newRow("intervallo") << "Intervallo" << "02/03/2026" << "03/03/2026" << "TUTTE" << "" << ""
                                    << QStringList{"3", "5", "6"}
                                    << QStringList{"22,50", "4,95", "27,45", "-4,00", "-0,88", "-4,88",
                                                   "18,50", "4,07", "22,57"}
                                    << "Data a partire dal02/03/2026 fino al 03/03/2026, ";
        // An invoice movement is counted in the unload columns. The description for a type ends
        // without a comma.
        QTest::newRow("fatture come scarichi") << "Uguale a" << "" << "" << "FATTURA" << "" << ""
                                               << QStringList{"6"}
                                               << QStringList{"0,00", "0,00", "0,00", "-4,00", "-0,88",
                                                              "-4,88", "-4,00", "-0,88", "-4,88"}
                                               << "relative a FATTURA";
        // The supplier filter matches part of a name holding an apostrophe, so the typed text must
        // reach the query without breaking its quoting.
        QTest::newRow("fornitore con apostrofo") << "Uguale a" << "" << "" << "TUTTE" << "d'Italia" << ""
                                                 << QStringList{"1", "2", "3", "4"}
                                                 << QStringList{"37,50", "8,25", "45,75", "-17,50", "-3,85",
                                                                "-21,35", "20,00", "4,40", "24,40"}
                                                 << "dal fornitore: d'Italia, ";
        // "chim" in lower case still matches "Chimica", and with the load type only movement 5
        // remains: 2,5×4,00 = 10,00.
        QTest::newRow("categoria e tipo") << "Uguale a" << "" << "" << "CARICO" << "" << "chim"
                                          << QStringList{"5"}
                                          << QStringList{"10,00", "2,20", "12,20", "0,00", "0,00", "0,00",
                                                         "10,00", "2,20", "12,20"}
                                          << "della categoria: chim, relative a CARICO";
        // A date with no movements gives an empty list and nine zero totals, yet the description
        // and condition are still passed to the printout.
        QTest::newRow("nessun movimento") << "Uguale a" << "04/03/2026" << "" << "TUTTE" << "" << ""
                                          << QStringList{}
                                          << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00", "0,00",
                                                         "0,00", "0,00", "0,00"}
                                          << "Data uguale a 04/03/2026, ";
    }

    void filterSelectsMovementsAndTotals()
    {
        QFETCH(QString, operatore);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, tipo);
        QFETCH(QString, fornitore);
        QFETCH(QString, categoria);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, totali);
        QFETCH(QString, descrizione);
        dati();
        apri();
        SqlFragment stampato;
        QString testoStampato = "non stampato";
        // The sentinel text is replaced only if Stampa calls the service, so a skipped call fails
        // the description comparison.
        serviziPrincipali().StampaMovimenti = [&](const SqlFragment &f, const QString &t) {
            stampato = f;
            testoStampato = t;
        };
        {
            // Blocking signals keeps these combo changes from refiltering on the spot, as an
            // unblocked type change does in chosenArticleFiltersAndShowsItsData, and leaves
            // "Filtra" as the single trigger.
            const QSignalBlocker b1(c<QComboBox>("cboCondData"));
            const QSignalBlocker b2(c<QComboBox>("cboTipoMovimento"));
            c<QComboBox>("cboCondData")->setCurrentText(operatore);
            c<QComboBox>("cboTipoMovimento")->setCurrentText(tipo);
        }
        c<NewDataControlMarnok::NewDataControl>("txtDataDal")->setData(dal);
        c<NewDataControlMarnok::NewDataControl>("txtDataAl")->setData(al);
        c<widgets::mkDBLV>("cboFornitore")->setText(fornitore);
        c<widgets::mkDBLV>("cboCategoria")->setText(categoria);
        premi("Filtra");
        QCOMPARE(this->ids(), ids);
        QCOMPARE(this->totali(), totali);
        premi("Stampa");
        QCOMPARE(testoStampato, descrizione);
        // The condition handed to the printout is empty exactly when the description is.
        QCOMPARE(stampato.isEmpty(), descrizione.isEmpty());
        // No row of the table raises any message box.
        QVERIFY(prompter->messages.isEmpty());
    }

    void printBeforeAnyFilterIsEmpty()
    {
        dati();
        apri();
        // Seeded with non-empty values so the test sees Stampa overwrite them. Before any
        // "Filtra", both the condition and the text are empty.
        SqlFragment stampato{"x", {1}};
        QString testoStampato = "x";
        serviziPrincipali().StampaMovimenti = [&](const SqlFragment &f, const QString &t) {
            stampato = f;
            testoStampato = t;
        };
        premi("Stampa");
        QVERIFY(stampato.text.isEmpty());
        QVERIFY(stampato.values.isEmpty());
        QVERIFY(testoStampato.isEmpty());
    }

    void intervalWithoutEndRunsToToday()
    {
        dati();
        // The clock is fixed before the window opens, so the date the window takes as today is the
        // fourth of the month.
        platform::FakeClock clock(QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
        apri();
        // Choosing the interval shows the end-date field and its label at once.
        c<QComboBox>("cboCondData")->setCurrentText("Intervallo");
        QVERIFY(c("txtDataAl")->isVisible());
        QVERIFY(c("lblData")->isVisible());
        auto *al = c<NewDataControlMarnok::NewDataControl>("txtDataAl");
        c<NewDataControlMarnok::NewDataControl>("txtDataDal")->setData("02/03/2026");
        premi("Filtra");
        // "Filtra" fills the empty end with the clock's date, so movement 6, on the third, is
        // included and 4, on the fifth, is not.
        QCOMPARE(al->Data(), QString("04/03/2026"));
        QCOMPARE(ids(), (QStringList{"3", "5", "6"}));
    }

    void chosenArticleFiltersAndShowsItsData()
    {
        dati();
        apri();
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        articolo->setText("Vite");
        // lookUpText resolves the typed name to an article, whose code becomes the tag. Choosing
        // it filters at once, without "Filtra".
        QVERIFY(articolo->lookUpText());
        QCOMPARE(articolo->tag(), QString("A1"));
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(testo("lblDescrizione"), QString("Vite"));
        QCOMPARE(testo("lblFornitore"), QString("Bulloni d'Italia"));
        // Minimum stock 20000 is shown as "2". The price VAT and price with VAT come from A1's
        // article row, not from its movements.
        QCOMPARE(testo("lblScortaMinima"), QString("2"));
        QCOMPARE(testo("lblCosto"), QString("2,50"));
        QCOMPARE(testo("lblCostoIvato"), QString("3,05"));
        QCOMPARE(testo("lblPrezzoIva"), QString("0,88"));
        QCOMPARE(testo("lblPrezzoIvato"), QString("4,88"));

        // "Aggiorna" puts every filter control back and lists everything again.
        c<QComboBox>("cboTipoMovimento")->setCurrentText("SCARICO");
        QCOMPARE(ids(), (QStringList{"2", "4"}));
        // After "Aggiorna" the tag is cleared, the article labels show zero and the type is back
        // to "TUTTE".
        premi("Aggiorna");
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "5", "6", "4"}));
        QCOMPARE(articolo->tag(), QString());
        QCOMPARE(testo("lblScortaMinima"), QString("0"));
        QCOMPARE(testo("lblCosto"), QString("0,00"));
        QCOMPARE(c<QComboBox>("cboTipoMovimento")->currentText(), QString("TUTTE"));
    }

    // The article filter acts on the article whose name the box shows: "Filtra" pressed with a
    // name typed over the chosen one takes it as leaving the box does: a listed article's name
    // chooses it, any other gives way to the last choice.
    void aTypedArticleFiltersAsTheArticleItNames()
    {
        dati();
        apri();
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        articolo->setText("Vite");
        QVERIFY(articolo->lookUpText());
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "4"}));
        // The loop order matters. " colla" names a listed article once spaces and case are set
        // aside, so it chooses A2. "colla x" names none and falls back to the last choice, which
        // the first pass made A2, so both passes expect the same.
        for (const QString &digitato : {QStringLiteral(" colla"), QStringLiteral("colla x")}) {
            articolo->lineEdit()->selectAll();
            QTest::keyClicks(articolo->lineEdit(), digitato);
            premi("Filtra");
            QCOMPARE(articolo->text(), QString("Colla"));
            QCOMPARE(articolo->tag(), QString("A2"));
            QCOMPARE(ids(), (QStringList{"5", "6"}));
            QCOMPARE(testo("lblDescrizione"), QString("Colla"));
        }
        // Neither pass shows a message box.
        QCOMPARE(prompter->texts(), QStringList());
    }

    // Two articles of one name: "Filtra" with the shared name typed (none of them chosen) is
    // refused in words and filters nothing anew; the one chosen from the list stays chosen when
    // its name is touched, and is the one filtered.
    void aSharedArticleNameIsChosenFromTheList()
    {
        dati();
        // A3 also named "Colla", supplied by a different supplier, makes "colla" name two
        // articles.
        secondaColla("Verdi", {"Verdi"});
        apri();
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        articolo->setText("Vite");
        QVERIFY(articolo->lookUpText());
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "4"}));
        articolo->lineEdit()->selectAll();
        QTest::keyClicks(articolo->lineEdit(), "colla");
        premi("Filtra");
        // The refusal keeps the typed text as written, and the list keeps the earlier A1 filter.
        QCOMPARE(prompter->texts(), QStringList{"Più articoli hanno questo nome: sceglierlo dall'elenco!"});
        QCOMPARE(articolo->text(), QString("colla"));
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "4"}));

        prompter->messages.clear();
        // The choice below is made through the drop-down, so the window is made active and the
        // test waits until it is.
        form->activateWindow();
        QApplication::setActiveWindow(form->window());
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        // Types "col" and picks the row whose key is A2 from the drop-down.
        QVERIFY(masterfixture::scegliDallElenco(articolo, "col", "A2"));
        articolo->lineEdit()->selectAll();
        // Differs from the chosen name only in case and spaces, so A2 stays chosen and nothing is
        // refused.
        QTest::keyClicks(articolo->lineEdit(), " COLLA ");
        premi("Filtra");
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(articolo->tag(), QString("A2"));
        QCOMPARE(ids(), (QStringList{"5", "6"}));
    }

    // The shared name typed, as a user confirms it: "Filtra" clicked with the mouse, or Enter
    // (the drop-down open on the first of them). Either is refused in words, and nothing is read
    // again: the list still shows the last choice's movements.
    void aSharedArticleNameIsRefusedHoweverConfirmed_data()
    {
        QTest::addColumn<QString>("conferma");
        QTest::newRow("Filtra") << "Filtra";
        QTest::newRow("Invio") << "Invio";
    }

    void aSharedArticleNameIsRefusedHoweverConfirmed()
    {
        QFETCH(QString, conferma);
        dati();
        secondaColla("Verdi", {"Verdi"});
        apri();
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        articolo->setText("Vite");
        QVERIFY(articolo->lookUpText());
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "4"}));
        form->activateWindow();
        QApplication::setActiveWindow(form->window());
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        // Focus and typing open the drop-down, which the next check confirms, so the confirmation
        // below meets an open popup.
        articolo->lineEdit()->setFocus();
        articolo->lineEdit()->selectAll();
        QTest::keyClicks(articolo->lineEdit(), "colla");
        QVERIFY(articolo->dropDown()->isVisible());
        if (conferma == "Filtra") {
            auto *t = c<RecordToolbar>("ToolbarMain");
            QWidget *filtra = t->widgetForAction(t->button("Filtra"));
            QVERIFY(filtra);
            QTest::mouseClick(filtra, Qt::LeftButton);
            if (prompter->messages.isEmpty()) // the first click only closed the drop-down
                QTest::mouseClick(filtra, Qt::LeftButton);
        } else {
            // Enter goes to the open popup if there is one, otherwise to the focused widget, as a
            // real key press would.
            QWidget *tastiera = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                                   : QApplication::focusWidget();
            QTest::keyClick(tastiera, Qt::Key_Return);
        }
        QCOMPARE(prompter->texts(), QStringList{"Più articoli hanno questo nome: sceglierlo dall'elenco!"});
        QCOMPARE(articolo->text(), QString("colla"));
        // The tag stays A1 and the list keeps A1's movements: nothing is read again.
        QCOMPARE(articolo->tag(), QString("A1"));
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "4"}));
    }

    // The article look-up tells the articles of one name apart by a supplier their movements
    // name; where one article's movements name several (its supplier changed), the first of them
    // by name, whether the whole list is opened or a typed beginning narrows it.
    void theArticleLookUpShowsASupplierOfTheMovements_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("righe");
        // Every row is run on each engine the test support offers.
        for (const QString &engine : db::testing::engines()) {
            QTest::addRow("%s, elenco intero", qPrintable(engine))
                    << engine << QString()
                    << QStringList{"Colla|A2|Rossi", "Colla|A3|Bianchi", "Vite|A1|Bulloni d'Italia"};
            // Typing "co" narrows the list to the two articles named "Colla".
            QTest::addRow("%s, inizio digitato", qPrintable(engine))
                    << engine << "co" << QStringList{"Colla|A2|Rossi", "Colla|A3|Bianchi"};
        }
    }

    void theArticleLookUpShowsASupplierOfTheMovements()
    {
        QFETCH(QString, engine);
        QFETCH(QString, digitato);
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after the database, so on exit it runs first: the window and program close
        // before the database they use.
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        // A3's supplier changed: its first movement names Verdi, the later one Bianchi.
        secondaColla("Bianchi", {"Verdi", "Bianchi"});
        apri();
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        if (digitato.isEmpty()) {
            articolo->openDropDown();
        } else {
            articolo->lineEdit()->setFocus();
            QTest::keyClicks(articolo->lineEdit(), digitato);
        }
        // Rows of one name come in no set order.
        QStringList letti;
        for (int i = 0; i < articolo->rowCount(); ++i) {
            const widgets::ListItem riga = articolo->row(i);
            // SubItems(1) is the supplier column. For A3 the expected value is the one that sorts
            // first of its two movement suppliers.
            letti.append(riga.Text + u'|' + riga.Key + u'|' + riga.SubItems(1));
        }
        letti.sort();
        QTEST(letti, "righe");
        // The drop-down is hidden so no popup stays open while the test ends.
        articolo->dropDown()->hide();
        QCOMPARE(prompter->texts(), QStringList());
    }

    void articleNoLongerInTableLeavesFilter()
    {
        dati();
        // A2's movements stay while its article row goes.
        QVERIFY(programma->esegui("DELETE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A2'"));
        apri();
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        articolo->setText("Colla");
        // The name is found among the look-up's values, but no article row stands behind it. The
        // tag stays empty, all six movements stay listed and the description label is blank.
        QVERIFY(articolo->lookUpText());
        QCOMPARE(articolo->tag(), QString());
        QCOMPARE(ids().size(), 6);
        QCOMPARE(testo("lblDescrizione"), QString());
    }

    void categoryNarrowsArticleLookUp()
    {
        dati();
        apri();
        auto *categoria = c<widgets::mkDBLV>("cboCategoria");
        categoria->setText("Chimica");
        // Choosing a category filters the list to movements 5 and 6 and narrows the article
        // look-up.
        QVERIFY(categoria->lookUpText());
        QCOMPARE(ids(), (QStringList{"5", "6"}));
        auto *articolo = c<widgets::mkDBLV>("cboDescrizione");
        articolo->setText("Vite");
        // "Vite" is not an article of the chosen category, so the look-up fails; "Colla" is, and
        // succeeds.
        QVERIFY(!articolo->lookUpText());
        articolo->setText("Colla");
        QVERIFY(articolo->lookUpText());
    }

    // The look-ups list each value found in the movements once, by name.
    void lookUpsListEachValueOnce_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QStringList>("righe");
        // Each value appears once, sorted: A1's four movements yield a single "Vite" and a single
        // supplier.
        QTest::newRow("fornitore") << "cboFornitore" << QStringList{"Bulloni d'Italia", "Rossi"};
        QTest::newRow("categoria") << "cboCategoria" << QStringList{"Chimica", "Ferramenta"};
        QTest::newRow("subcategoria") << "cboSubcategoria" << QStringList{"Adesivi", "Viteria"};
        QTest::newRow("articolo") << "cboDescrizione" << QStringList{"Colla", "Vite"};
    }

    void lookUpsListEachValueOnce()
    {
        QFETCH(QString, combo);
        dati();
        apri();
        // findChild is called directly because the combo name comes in as a QString.
        auto *lookUp = form->findChild<widgets::mkDBLV *>(combo);
        QVERIFY(lookUp);
        lookUp->openDropDown();
        QStringList righe;
        for (int i = 0; i < lookUp->rowCount(); ++i)
            righe.append(lookUp->row(i).Text);
        QTEST(righe, "righe");
    }

    void deletingRechainsLaterMovementsAndStock_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("catena");
        QTest::addColumn<QStringList>("disponibili");
        // An unload in the middle: the next day's earlier-hour load is re-chained too.
        QTest::newRow("scarico nel mezzo")
            << "2"
            << QStringList{"1:0/100000/100000", "3:100000/50000/150000", "4:150000/-30000/120000",
                           "5:0/25000/25000", "6:25000/-10000/15000"}
            << QStringList{"A1:120000", "A2:15000"};
        // Without the first load, A1's chain restarts from 0 and runs negative: -4, then 1, then
        // -2. The stock follows it to -20000.
        QTest::newRow("primo carico")
            << "1"
            << QStringList{"2:0/-40000/-40000", "3:-40000/50000/10000", "4:10000/-30000/-20000",
                           "5:0/25000/25000", "6:25000/-10000/15000"}
            << QStringList{"A1:-20000", "A2:15000"};
        // Nothing follows the last movement, so the stock falls back to movement 3's result, 11.
        QTest::newRow("ultimo movimento")
            << "4"
            << QStringList{"1:0/100000/100000", "2:100000/-40000/60000", "3:60000/50000/110000",
                           "5:0/25000/25000", "6:25000/-10000/15000"}
            << QStringList{"A1:110000", "A2:15000"};
        // Deleting A2's fractional load makes the invoice start from 0 and end at -1. A1's chain
        // is untouched.
        QTest::newRow("carico frazionario")
            << "5" << QStringList{"1:0/100000/100000", "2:100000/-40000/60000", "3:60000/50000/110000",
                                  "4:110000/-30000/80000", "6:0/-10000/-10000"}
            << QStringList{"A1:80000", "A2:-10000"};
    }

    void deletingRechainsLaterMovementsAndStock()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, catena);
        QFETCH(QStringList, disponibili);
        dati();
        apri();
        // The answer is queued before the confirmation box appears. Yes lets the deletion go
        // ahead.
        prompter->answers.enqueue(MsgResult::Yes);
        elimina(id);
        // Exactly one box is shown: the question with Yes/No buttons and No as the default.
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, QString("Confermare la cancellazione del movimento selezionato?"));
        QCOMPARE(prompter->last().buttons, MsgButtons::YesNo);
        QCOMPARE(prompter->last().defaultButton, platform::DefaultNo);
        QCOMPARE(prompter->last().icon, MsgIcon::Question);
        QCOMPARE(this->catena(), catena);
        QCOMPARE(this->disponibili(), disponibili);
        // The deletion's transaction is closed once it has committed.
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
        // The deleted row also leaves the list, which keeps the other five.
        QCOMPARE(ids().size(), 5);
        QVERIFY(!ids().contains(id));
    }

    void refusedDeletionsWriteNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sql"); // run before the deletion
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("icona");

        for (const QString &engine : db::testing::engines()) {
            const auto riga = [&engine](const char *nome) -> QTestData & {
                return QTest::addRow("%s %s", qPrintable(engine), nome) << engine;
            };
            // Movement 6 is an invoice line, refused with an exclamation icon. The queued Yes is
            // never needed to stop it.
            riga("fattura") << "6" << "" << int(MsgResult::Yes)
                            << "Questo movimento è stato generato da una fattura!\nPer eliminarlo è "
                               "necessario aprire la fattura ed eliminare la riga corrispondente!"
                            << int(MsgIcon::Exclamation);
            // Answering No to the confirmation must leave everything as it was.
            riga("risposta no") << "2" << "" << int(MsgResult::No)
                                << "Confermare la cancellazione del movimento selezionato?"
                                << int(MsgIcon::Question);
            // The article row of the movement is gone, so the stock cannot be rewritten.
            riga("articolo mancante") << "2" << "DELETE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'"
                                      << int(MsgResult::Yes)
                                      << "Non è stata trovata corrispondenza nella angrafica articoli!"
                                      << int(MsgIcon::None);
            // The row is deleted before the window acts, which it reports as a deletion made on
            // another workstation.
            riga("movimento sparito") << "2" << "DELETE FROM MAGAZZINO WHERE ID=2" << int(MsgResult::Yes)
                                      << "Riga di magazzino non trovata!\n"
                                         "Il movimento è stato eliminato su un'altra postazione."
                                      << int(MsgIcon::None);
            // A type that is neither load nor unload is refused.
            riga("tipo sconosciuto")
                    << "2" << "UPDATE MAGAZZINO SET TIPO_MOVIMENTO='RESO' WHERE ID=2" << int(MsgResult::Yes)
                    << "Tipo di movimento(CARICO/SCARICO) non corretto" << int(MsgIcon::None);
        }
    }

    void refusedDeletionsWriteNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, id);
        QFETCH(QString, sql);
        QFETCH(int, risposta);
        QFETCH(QString, messaggio);
        QFETCH(int, icona);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        apri();
        // The statement runs after the window has opened, so the list still shows the row it
        // touches.
        if (!sql.isEmpty())
            QVERIFY(programma->esegui(sql));
        // Snapshots taken after the statement, so only the deletion's own effect is compared.
        const QStringList primaCatena = catena();
        const QStringList primaDisponibili = disponibili();
        prompter->answers.enqueue(MsgResult(risposta));
        // Every box comes once the deletion's work is undone: nothing stays held while it shows.
        QStringList inTransazione;
        // Runs as each box is shown and records any box whose text appears while a transaction is
        // still open.
        prompter->onMessage = [&inTransazione](const platform::Message &m) {
            if (core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction))
                inTransazione << m.text;
        };
        elimina(id);
        // Cleared before the local it captures by reference goes out of scope.
        prompter->onMessage = nullptr;
        QCOMPARE(inTransazione, QStringList());
        QCOMPARE(prompter->last().text, messaggio);
        QCOMPARE(int(prompter->last().icon), icona);
        QCOMPARE(catena(), primaCatena);
        QCOMPARE(disponibili(), primaDisponibili);
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // The movement deleted on another workstation while the list shows it: one box says so,
    // nothing is written, and the list shows the movements as stored.
    void movementDeletedOnAnotherWorkstation_data() { db::testing::addEngineRows(); }
    void movementDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        apri();
        // A second connection to the same database stands in for another workstation.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // The expected list is the current one without movement 2, taken before the other
        // connection deletes it.
        QStringList restano = ids();
        QVERIFY(restano.removeOne("2"));
        // Deleted through the other connection, so the window's list still shows row 2 when
        // "Elimina" is pressed.
        QVERIFY(masterfixture::esegui(altra.db(), "DELETE FROM MAGAZZINO WHERE ID=2"));
        const QStringList primaCatena = catena();
        const QStringList primaDisponibili = disponibili();
        prompter->answers.enqueue(MsgResult::Yes);
        elimina("2");
        // The confirmation comes first, then the not-found box.
        QCOMPARE(prompter->texts(), (QStringList{"Confermare la cancellazione del movimento selezionato?",
                                                 "Riga di magazzino non trovata!\n"
                                                 "Il movimento è stato eliminato su un'altra postazione."}));
        QCOMPARE(prompter->last().icon, MsgIcon::None);
        // Afterwards the list shows what is stored, without row 2.
        QCOMPARE(ids(), restano);
        QCOMPARE(catena(), primaCatena);
        QCOMPARE(disponibili(), primaDisponibili);
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // A later movement, or the article, held by another workstation stops the re-chain: the
    // user reads the reason alone, not a critical fault, and the chain is as it was.
    void deletionMeetingAHeldMovementIsToldAsALock_data()
    {
        QTest::addColumn<QString>("tenuto");
        // FOR UPDATE in an open transaction of the other connection holds the row until its
        // roll-back.
        QTest::newRow("a later movement") << "SELECT * FROM MAGAZZINO WHERE ID = 3 FOR UPDATE";
        QTest::newRow("the article") << "SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE = 'A1' FOR UPDATE";
    }

    void deletionMeetingAHeldMovementIsToldAsALock()
    {
        QFETCH(QString, tenuto);
        // Runs on PostgreSQL only, where these row-lock clauses apply.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        apri();
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlDatabase altraDb = altra.db();
        QVERIFY(altraDb.transaction());
        // Declared after the other connection, so the roll-back that releases the locks runs
        // before that connection closes.
        const auto rilascia = qScopeGuard([&] { altraDb.rollback(); });
        QSqlQuery tiene(altraDb);
        QVERIFY(tiene.exec(tenuto));
        const QStringList primaCatena = catena();
        prompter->answers.enqueue(MsgResult::Yes);
        elimina("2");
        // The lock is reported with an information icon, not as an error.
        QCOMPARE(prompter->last().text, QStringLiteral("Il record è già in modifica su un'altra postazione"));
        QCOMPARE(prompter->last().icon, MsgIcon::Information);
        QCOMPARE(catena(), primaCatena);
        // The stock stays at 8, as seeded.
        QCOMPARE(disponibili(), (QStringList{"A1:80000", "A2:15000"}));
    }

    // The deletion writes the article as an edit that changes no key: another workstation's save
    // that stores the article's code in its own row holds it against its deletion only, and the
    // movement goes with its chain re-made.
    void aSaveStoringTheArticleLetsTheDeletionThrough()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        apri();
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlDatabase altraDb = altra.db();
        QVERIFY(altraDb.transaction());
        const auto rilascia = qScopeGuard([&] { altraDb.rollback(); });
        QSqlQuery tiene(altraDb);
        // In PostgreSQL a FOR KEY SHARE lock conflicts only with deletions and updates that change
        // key columns. A rewrite of the article's quantity therefore goes through. next() confirms
        // the row was found and locked.
        QVERIFY(tiene.exec("SELECT 1 FROM ARTICOLI_ANAGRAFICA WHERE CODICE = 'A1' FOR KEY SHARE") && tiene.next());
        prompter->answers.enqueue(MsgResult::Yes);
        elimina("2");
        // Only the confirmation is shown; no lock message appears.
        QCOMPARE(prompter->texts(), QStringList{"Confermare la cancellazione del movimento selezionato?"});
        // The same chain and stocks as deleting the middle unload with no other workstation
        // present.
        QCOMPARE(catena(), (QStringList{"1:0/100000/100000", "3:100000/50000/150000", "4:150000/-30000/120000",
                                        "5:0/25000/25000", "6:25000/-10000/15000"}));
        QCOMPARE(disponibili(), (QStringList{"A1:120000", "A2:15000"}));
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // The re-chain of a deletion claims the article first and reads the later movements without
    // locks: with nothing to rewrite, another workstation finds only the article held.
    void rechainingHoldsTheArticleNotItsChain()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        dati();
        ADOjet_Conn *ado = core::vars().objADOjet.get();
        // A transaction is opened by hand so any lock taken by the re-chain is still held when the
        // other connection looks.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        // Re-chains from movement 1 without deleting it. The seeded chain is already consistent,
        // so nothing needs rewriting.
        const std::optional<Errore> errore = warehouse::RicalcolaQuantitaMovimenti(1, false);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // Read before the commit below, which would release the locks.
        const QStringList presi = masterfixture::articoliEMovimentiTenuti(altra.db());
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::CommitTransaction));
        QVERIFY2(!errore, qPrintable(errore ? errore->descrizione : QString()));
        // Only A1's article row is held; none of its movements are.
        QCOMPARE(presi, QStringList{"A1"});
    }

    void deletionInsideAnotherWindowsTransactionLeavesItOpen()
    {
        dati();
        apri();
        ADOjet_Conn *ado = core::ado();
        // A transaction opened outside the deletion, as another window would open one.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        prompter->answers.enqueue(MsgResult::Yes);
        elimina("2");
        // Two boxes: the confirmation, then the report that the deletion could not start its own
        // transaction.
        QCOMPARE(prompter->messages.size(), 2);
        QVERIFY(prompter->last().text.startsWith("Impossibile avviare una transazione"));
        // The outer transaction is still open after the deletion.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::AskTransaction));
        // The deletion has worked inside the outer transaction: A1 is already at 12.
        QCOMPARE(disponibili(), (QStringList{"A1:120000", "A2:15000"}));
        // The totals count the rows as this transaction sees them: the unload of 4 is gone.
        QCOMPARE(totali(), (QStringList{"47,50", "10,45", "57,95", "-11,50", "-2,53", "-14,03", "36,00",
                                        "7,92", "43,92"}));
        // The other window's roll-back takes the deletion with it.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        // After the roll-back all six movements are back and A1's stock is 8 again.
        QCOMPARE(catena().size(), 6);
        QCOMPARE(disponibili(), (QStringList{"A1:80000", "A2:15000"}));
    }

    void loadAndUnloadOpenByName_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("titolo");
        QTest::newRow("carico") << "Carica" << "frmMagazzinoAggiungi" << "Carico magazzino";
        QTest::newRow("scarico") << "Scarica" << "frmMagazzinoSottrai" << "Scarico magazzino";
    }

    void loadAndUnloadOpenByName()
    {
        QFETCH(QString, key);
        QFETCH(QString, nome);
        QFETCH(QString, titolo);
        apri();
        // A stub form is registered under the expected name after the window opens, so the button
        // has something to load.
        core::registerForm(nome, [nome] {
            auto *w = new ChildForm;
            w->setObjectName(nome);
            return w;
        });
        premi(key);
        QWidget *aperta = core::loaded(nome);
        QVERIFY(aperta);
        QVERIFY(aperta->isVisible());
        // The status panel text is built from the opened window's title.
        QCOMPARE(programma->main->Pannello(1), "Caricamento " + titolo + " in corso...");
    }

    void emptyTableShowsZeroTotalsAndDeletesNothing()
    {
        // No rows are seeded here.
        apri();
        QCOMPARE(lista()->rowCount(), 0);
        // With no rows, all nine totals read "0,00".
        QCOMPARE(totali(), QStringList(9, "0,00"));
        // With nothing selected, "Elimina" shows no box.
        premi("Elimina");
        QVERIFY(prompter->messages.isEmpty());
    }

    void rechainingOnItsOwn_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("eliminazione");
        QTest::addColumn<QStringList>("catena");
        // A broken chain re-chained from movement 1's own result.
        QTest::newRow("dal risultato") << qint64(1) << false
                                       << QStringList{"1:0/100000/100000", "2:100000/-40000/60000",
                                                      "3:60000/50000/110000", "4:110000/-30000/80000"};
        // An ID that does not exist rewrites nothing, so the broken chain stays broken.
        QTest::newRow("id inesistente") << qint64(99) << true
                                        << QStringList{"1:0/100000/100000", "2:0/-40000/0",
                                                       "3:0/50000/0", "4:0/-30000/0"};
        // The last movement has nothing after it, so nothing changes.
        QTest::newRow("ultimo") << qint64(4) << true
                                << QStringList{"1:0/100000/100000", "2:0/-40000/0", "3:0/50000/0",
                                               "4:0/-30000/0"};
    }

    void rechainingOnItsOwn()
    {
        QFETCH(qint64, id);
        QFETCH(bool, eliminazione);
        QFETCH(QStringList, catena);
        dati();
        // Only A1's chain is left.
        QVERIFY(programma->esegui("DELETE FROM MAGAZZINO WHERE CODICE_ARTICOLO='A2'"));
        // Zeroing the previous quantity and result after movement 1 breaks the chain on purpose.
        QVERIFY(programma->esegui(
            "UPDATE MAGAZZINO SET QUANTITA_PRECEDENTE=0, QUANTITA_ATTUALE=0 WHERE ID>1"));
        // An empty optional means no error was returned.
        QVERIFY(!warehouse::RicalcolaQuantitaMovimenti(id, eliminazione).has_value());
        QCOMPARE(this->catena(), catena);
    }

    // End reads the newest page alone; the pages before it come back in the list's order, across
    // a tie on the moment and movements without a date (first on the file, last on the server).
    void endShowsTheNewestMovements_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("ordine");
        // On the file engine NULL sorts first: 8, with no hour, comes before 9, which has an hour.
        // Then comes the dated chain, with 7 after 4 by ID at the same moment.
        QTest::newRow("sqlcipher") << db::testing::SqlCipher
                                   << QStringList{"8", "9", "1", "2", "3", "5", "6", "4", "7"};
        // On the server NULL sorts last, and by the same rule 9 comes before 8, whose hour is also
        // NULL.
        QTest::newRow("postgres") << db::testing::Postgres
                                  << QStringList{"1", "2", "3", "5", "6", "4", "7", "9", "8"};
    }

    void endShowsTheNewestMovements()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, ordine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        dati();
        // 7 at movement 4's very moment, written after it; 8 and 9 without a date.
        QVERIFY(programma->esegui(
            "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO) VALUES "
            "('05/03/2026', 20260305, '18:30:00', 183000, 'CARICO', 'A1'), "
            "(NULL, NULL, NULL, NULL, 'CARICO', 'A1'), (NULL, NULL, '08:00:00', 80000, 'SCARICO', 'A2')"));
        apri();
        // Two rows a page split the nine rows into five pages.
        lista()->setPageSize(2);
        // "Filtra" reloads the list, which shows the first page.
        premi(QStringLiteral("Filtra"));
        QCOMPARE(ids(), ordine.mid(0, 2));

        lista()->setFocus();
        // End loads only the last page, the final two rows in ordine, and selects the last of
        // them.
        QTest::keyClick(lista(), Qt::Key_End);
        QCOMPARE(ids(), ordine.mid(7));
        QCOMPARE(lista()->selectedKey(), ordine.last());
        // Earlier pages are fetched until none is pending. Each one goes before the rows already
        // shown, and the selection stays on the last row.
        while (lista()->earlierPending())
            lista()->fetchPreviousPage();
        QCOMPARE(lista()->lastError(), QString());
        QCOMPARE(ids(), ordine);
        QCOMPARE(lista()->selectedKey(), ordine.last());
    }

    void sameMomentKeepsWrittenOrder()
    {
        dati();
        // A second load at movement 2's very moment, written after it: it follows it.
        QVERIFY(programma->esegui(
            "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
            "QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) VALUES "
            "('01/03/2026', 20260301, '15:00:00', 150000, 'CARICO', 'A1', 60000, 10000, 70000)"));
        // Re-chains as if movement 2 were deleted. 7 shares 2's moment but was written after it,
        // so it follows 1: 10 → 11. Then 3 goes 11 → 16 and 4 goes 16 → 13.
        QVERIFY(!warehouse::RicalcolaQuantitaMovimenti(2, true).has_value());
        // Rows come back by ID, so 7 is last.
        QCOMPARE(programma->colonna("SELECT QUANTITA_PRECEDENTE || '/' || QUANTITA_ATTUALE FROM MAGAZZINO "
                                    "WHERE ID IN (1, 7, 3, 4) ORDER BY ID"),
                 (QStringList{"0/100000", "110000/160000", "160000/130000", "100000/110000"}));
    }

    // The totals, counted apart from the list on either engine, over all movements and over
    // one article's: movements of one moment are each counted, a cost or quantity left Null
    // adds nothing, a movement of no type counts in neither column.
    void totalsCountTiesAndNullsOnBothEngines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("articolo");
        QTest::addColumn<QStringList>("attesi");
        for (const QString &engine : db::testing::engines()) {
            // Loads: 47,50 + 1×2,50 = 50,00. The unload of 2 without a cost adds nothing to the
            // amount but adds -2×0,55 = -1,10 to VAT: -4,73 − 1,10 = -5,83. The load without a
            // quantity and the untyped row add nothing.
            QTest::addRow("%s, tutti", qPrintable(engine))
                << engine << ""
                << QStringList{"50,00", "11,00", "61,00", "-21,50", "-5,83", "-32,33", "28,50", "5,17",
                               "28,67"};
            // For A1 alone: loads 37,50 + 2,50 = 40,00. Unload VAT: -3,85 − 1,10 = -4,95. Unloads
            // with VAT: -21,35 − 2×3,05 = -27,45.
            QTest::addRow("%s, un articolo", qPrintable(engine))
                << engine << "Vite"
                << QStringList{"40,00", "8,80", "48,80", "-17,50", "-4,95", "-27,45", "22,50", "3,85",
                               "21,35"};
        }
    }

    void totalsCountTiesAndNullsOnBothEngines()
    {
        QFETCH(QString, engine);
        QFETCH(QString, articolo);
        QFETCH(QStringList, attesi);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        dati();
        // At movement 4's moment: a load of 1, an unload of 2 without its cost, a load without
        // its quantity and a movement of no type.
        const QVariant nulla;
        // Columns are type, article, cost and quantity. VAT 5500 and 30500 with VAT are written in
        // the SQL for all four rows.
        const QList<QVariantList> righe{{"CARICO", "A1", 25000, 10000},
                                        {"SCARICO", "A1", nulla, -20000},
                                        {"CARICO", "A2", 40000, nulla},
                                        {nulla, "A2", 40000, 10000}};
        for (const QVariantList &r : righe) {
            QVERIFY(programma->esegui(
                "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
                "COSTO_ARTICOLO, COSTO_IVA, COSTO_IVATO, QUANTITA_MOVIMENTO) VALUES "
                "('05/03/2026', 20260305, '18:30:00', 183000, ?, ?, ?, 5500, 30500, ?)",
                r));
        }
        apri();
        if (!articolo.isEmpty()) {
            auto *scelta = c<widgets::mkDBLV>("cboDescrizione");
            QCOMPARE(totali().size(), 9); // the count of every movement first
            scelta->setText(articolo);
            QVERIFY(scelta->lookUpText());
            // 7 and 8 share 4's moment and follow it in written order.
            QCOMPARE(ids(), (QStringList{"1", "2", "3", "4", "7", "8"}));
        } else {
            // Ten rows: the six seeded plus the four added at movement 4's moment.
            QCOMPARE(ids().size(), 10);
        }
        QCOMPARE(totali(), attesi);
        QVERIFY(prompter->messages.isEmpty());
    }

    // Each filter's totals are a count of their own: the count of an earlier filter that ends
    // after a newer filter was chosen never reaches the labels.
    void olderCountNeverShowsForNewerFilter()
    {
        dati();
        // The semaphores are shared, so the hook stored in the window class keeps them alive
        // however long it lives.
        auto iniziati = std::make_shared<QSemaphore>(), via = std::make_shared<QSemaphore>();
        QList<int> generazioni;
        // Runs on the counting thread before each count with its generation number. It signals
        // that it started, then blocks until the test releases it.
        frmMagazzinoMovimenti::primaDelConteggio() = [=, &generazioni](int generazione) {
            generazioni.append(generazione);
            iniziati->release();
            via->acquire();
        };
        // Releasing many permits lets any count still waiting run on before the program goes. The
        // hook is cleared because it captures generazioni by reference.
        const auto fine = qScopeGuard([this, via] {
            via->release(100);
            programma.reset(); // the counting thread ends with the window
            frmMagazzinoMovimenti::primaDelConteggio() = nullptr;
        });
        apri(); // the count of every movement, held
        // Waits until the first count has reached the hook.
        QTRY_COMPARE(iniziati->available(), 1);
        iniziati->acquire();
        // The type change refilters at once, listing movement 6, and asks for a second count.
        c<QComboBox>("cboTipoMovimento")->setCurrentText("FATTURA");
        QCOMPARE(ids(), (QStringList{"6"}));
        via->release(); // the first count ends and its answer is on its way ...
        QVERIFY(iniziati->tryAcquire(1, 10000)); // ... while the second one starts
        QCOMPARE(generazioni, (QList<int>{1, 2}));
        // Delivers the queued result of the first count. It belongs to an older generation, so the
        // labels stay empty.
        QCoreApplication::sendPostedEvents(form, QEvent::MetaCall);
        QCOMPARE(testo("lblTotaleCarico"), QString()); // not the first count's "47,50"
        // Lets the second count run. The expected totals are the invoice of 1 at 4,00, 0,88 VAT
        // and 4,88 with VAT, all in the unload columns.
        via->release();
        QCOMPARE(totali(), (QStringList{"0,00", "0,00", "0,00", "-4,00", "-0,88", "-4,88", "-4,00", "-0,88",
                                        "-4,88"}));
    }
};

// Creates the application object the widgets need and runs each private slot as a test, with init
// and cleanup around each.
QTEST_MAIN(tst_Movimenti)
#include "tst_movimenti.moc"
