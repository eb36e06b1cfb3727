/*
 * Qt Test cases for the line-list control mk_Art_doc and its cards, with most cases repeated for
 * each database engine the test support lists. A case builds the fixture, loads lines with
 * Connetti for a document kind and a key list, and checks the cards through a one-line summary,
 * the matrix from pMatDati and NrModificati. Further cases check error reporting, reconnection,
 * layout and scrolling in twips, focus moving with Enter, the property bag, the about box and the
 * texts built in modSqlQuery. A FakePrompter collects any message the control would show, so a
 * case can require that there is none or exactly one.
 */
#include "controls/transdoc/frmsplash.h"
#include "controls/transdoc/mk_art_doc.h"
#include "controls/transdoc/mk_trasdoc.h"
#include "controls/transdoc/modsqlquery.h"
#include "platform/controlkit/propertybag.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/txteuroqv.h"

#include "support/fixture.h"
#include "support/hostform.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace mkTrasformaDocumenti;

namespace {

// What one card holds, in one line: keys, article, quantities, texts, price, entered quantity,
// flags.
QString summary(const mk_TrasDoc *card)
{
    // Quantities and price go through plainText, so they read with a decimal comma ("1,25"). The
    // fields follow the order of the expected constants, which asOrder and asDdt complete with the
    // last two flags.
    return QStringList{card->pCodiceOrdineCorpo(), card->pCodiceOrdineTesta(), card->pCodiceArticolo(),
                       card->pNomeArticolo(), mk_TrasDoc::plainText(card->pQuantitaRimanenza()),
                       mk_TrasDoc::plainText(card->pQuantitaOrdinati()),
                       mk_TrasDoc::plainText(card->pQuantitaSpediti()), card->pConfezioniDesc(),
                       card->pDocumentoDesc(), card->pListinoNome(),
                       mk_TrasDoc::plainText(card->pPrezzoArticolo()),
                       card->findChild<widgets::txtEuroQV *>("txtQtaInserire")->text(),
                       card->Evaso() ? "evaso" : "aperto", card->Ordine() ? "ordine" : "ddt"}
            .join(u'|');
}

// Sorting keeps the comparison independent of row order, which the query leaves unspecified
// because it has no ORDER BY.
QStringList sortedCards(const mk_Art_doc &list)
{
    QStringList out;
    for (const mk_TrasDoc *card : list.TransDoc())
        out << summary(card);
    // Codes open each summary, so sorted summaries come out in line-code order: O1-1, O1-2, O2-1.
    std::sort(out.begin(), out.end());
    return out;
}

// O1-1: 6 remaining, 10 ordered, 4 shipped, price 1,25. The entered quantity is 6, because the
// entry box starts at the remaining quantity.
const QString O1_1 = "O1-1|O1|A1|Viti|6|10|4|Riga gestita in PZ|Ordine Nr:15/A del 03/11/2010|Base|1,25|6";
const QString O1_2 = "O1-2|O1|A2|Bulloni|5|5|0|Riga gestita in CF composta da 12 PZ|"
                     "Ordine Nr:15/A del 03/11/2010||3|5";
// The package size prints with a point (2.5) and quantities with a comma. O2 has no suffix, so the
// number reads "16/".
const QString O2_1 = "O2-1|O2|A5|Farina|12,5|12,5|0|Riga gestita in CT composta da 2.5 KG|"
                     "Ordine Nr:16/ del 05/11/2010|Base|2,8|12,5";
const QString O4_1 = "O4-1|O4|A1|Viti|1|1|0|Riga gestita in PZ|Ordine Nr:18/ del 01/12/2010|Base|1,25|1";
const QString D1_1 = "D1-1|D1|A1|Viti|6|0|0|Riga gestita in PZ|DDT Nr:7/B del 10/11/2010|Base|1,25|6";
// D3-1 is not packaged, so its text names the unit KG. Ordered and shipped read 0 from SelectDdt's
// constant columns, and the price list is NULL.
const QString D3_1 = "D3-1|D3|A5|Farina|4|0|0|Riga gestita in KG|DDT Nr:9/ del 12/11/2010||2,8|4";
const QString D4_1 = "D4-1|D4|A2|Bulloni|1|0|0|Riga gestita in PZ|DDT Nr:10/ del 15/11/2010||3|1";

// Every loaded card is expected to read "evaso", that is, set to carry its whole remaining
// quantity.
QString asOrder(const QString &line) { return line + "|evaso|ordine"; }
QString asDdt(const QString &line) { return line + "|evaso|ddt"; }

// Adds an open order of `lines` lines to the fixture.
void addLongOrder(QSqlDatabase db, int lines)
{
    QString error;
    // Customer C3 has no other document, so only O9's lines appear when this order is loaded.
    QVERIFY2(fixture::addOrder(db, "O9", 30, "", 20110101, "Aperto", "C3", &error), qPrintable(error));
    for (int i = 0; i < lines; ++i) {
        // Codes are zero-padded ("O9-00" to "O9-07") so they sort in number order. Line i has i+1
        // remaining, so every line passes the QTA_RIMANENZA>0 filter.
        fixture::Line line{QStringLiteral("O9-%1").arg(i, 2, 10, QChar('0')), "O9", "A1", "Viti",
                           Money::fromWhole(i + 1), Money::fromWhole(i + 1), Money(), Money::fromWhole(1),
                           "Base"};
        QVERIFY2(fixture::addOrderLine(db, line, &error), qPrintable(error));
    }
}

} // namespace

// Each data-driven slot has a matching _data slot that QTest calls first to supply its rows.
class tst_mk_Art_doc : public QObject
{
    Q_OBJECT

private slots:
    void openLines_data();
    void openLines();
    void collectingQuantities_data();
    void collectingQuantities();
    void aCardThatRefusesItsRow();
    void failuresReachTheHost_data();
    void failuresReachTheHost();
    void closedConnectionIsOpenedAgain_data();
    void closedConnectionIsOpenedAgain();
    void layoutAndScrolling();
    void enterMovesToTheNextCard();
    void resizeLaysOutAgain();
    void propertyBag();
    void aboutBox();
    void texts_data();
    void texts();
};

// One set of rows per engine; the row lambda puts the engine in each row name and its first
// column.
void tst_mk_Art_doc::openLines_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("cards");
    for (const QString &engine : db::testing::engines()) {
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(engine + ": " + name)) << engine;
        };
        // O1-3 is delivered and O1-4 has nothing remaining, so O1 gives two cards and O2 gives
        // one.
        row("two orders") << 0 << "O1,O2" << QStringList{asOrder(O1_1), asOrder(O1_2), asOrder(O2_1)};
        row("completed order left out") << 0 << "O1,O3" << QStringList{asOrder(O1_1), asOrder(O1_2)};
        // " O2" keeps its blank and matches no order, so only O1's lines appear.
        row("blank after the comma") << 0 << "O1, O2" << QStringList{asOrder(O1_1), asOrder(O1_2)};
        // "o2" must find O2 on every engine.
        row("keys ignore case") << 0 << "o2" << QStringList{asOrder(O2_1)};
        // D1 belongs to C1, so the cards are C1's open orders: O3 is completed and O4 belongs to
        // C2.
        row("orders of the note's customer") << 1 << "D1"
                                             << QStringList{asOrder(O1_1), asOrder(O1_2), asOrder(O2_1)};
        row("orders of the other customer") << 1 << "D4" << QStringList{asOrder(O4_1)};
        // D2's reason is not billable, D3's DOCUMENTO_CAUSALE is not billable, D1-2 is invoiced
        // and D1-3 has nothing remaining, which leaves D1-1 and D4-1.
        row("billable notes") << 2 << "D1,D2,D3,D4" << QStringList{asDdt(D1_1), asDdt(D4_1)};
        // F1's customer is C1. By CAUSALE, D1 and D3 are billable and D2 is not.
        row("notes of the invoice's customer") << 3 << "F1" << QStringList{asDdt(D1_1), asDdt(D3_1)};
        row("notes of the other customer") << 3 << "F2" << QStringList{asDdt(D4_1)};
    }
}

void tst_mk_Art_doc::openLines()
{
    QFETCH(QString, engine);
    QFETCH(int, kind);
    QFETCH(QString, keys);
    QFETCH(QStringList, cards);
    // Opens a database on the engine named by the row.
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase db = database.db();
    QString error;
    QVERIFY2(fixture::create(db, &error), qPrintable(error));
    platform::FakePrompter prompter;

    mk_Art_doc list;
    list.setTipoDocumento(mkTipoDocumento(kind));
    // The error text of the control's last error becomes the failure message.
    QVERIFY2(list.Connetti(db, keys), qPrintable(list.lastError().text()));
    QCOMPARE(sortedCards(list), cards);
    QVERIFY(prompter.messages.isEmpty());
    QVERIFY(!list.TransDoc().first()->isHidden());

    // Right away every line is carried whole.
    const MatriceDati matrix = list.pMatDati();
    // NrModificati is the zero-based index of the last collected line, so three cards give 2.
    QCOMPARE(list.NrModificati(), qint16(cards.size() - 1));
    // Five rows: line codes, head codes, quantities, prices, and "True" when the whole remaining
    // quantity is carried. Each column is one line.
    QCOMPARE(matrix.size(), 5);
    for (int line = 0; line < cards.size(); ++line) {
        const mk_TrasDoc *card = list.TransDoc().at(line);
        QCOMPARE(matrix.at(0).at(line), card->pCodiceOrdineCorpo());
        QCOMPARE(matrix.at(1).at(line), card->pCodiceOrdineTesta());
        QCOMPARE(matrix.at(2).at(line), mk_TrasDoc::plainText(card->pQuantitaRimanenza()));
        QCOMPARE(matrix.at(3).at(line), mk_TrasDoc::plainText(card->pPrezzoArticolo()));
        QCOMPARE(matrix.at(4).at(line), QString("True"));
    }

    // Keys that match nothing, or none at all, give an empty list.
    for (const QString &none : {QString(), QStringLiteral("NESSUNO")}) {
        // A null key list binds one empty key, and "NESSUNO" matches no order; both succeed with
        // no rows.
        QVERIFY(list.Connetti(db, none));
        // One hidden card stays as a placeholder, the scroll bar is hidden, and the matrix is
        // empty, so NrModificati is -1.
        QCOMPARE(list.TransDoc().size(), 1);
        QVERIFY(list.TransDoc().first()->isHidden());
        QVERIFY(list.scrollBar()->isHidden());
        list.pMatDati();
        QCOMPARE(list.NrModificati(), qint16(-1));
    }
}

void tst_mk_Art_doc::collectingQuantities_data()
{
    db::testing::addEngineRows();
}

void tst_mk_Art_doc::collectingQuantities()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase db = database.db();
    QString error;
    QVERIFY2(fixture::create(db, &error), qPrintable(error));
    platform::FakePrompter prompter;

    mk_Art_doc list;
    // Before any load the matrix is empty and NrModificati is -1.
    QCOMPARE(list.pMatDati(), MatriceDati()); // nothing before any load
    QCOMPARE(list.NrModificati(), qint16(-1));
    QVERIFY(list.Connetti(db, "O1,O2"));
    const QList<mk_TrasDoc *> cards = list.TransDoc();
    QCOMPARE(cards.size(), 3);
    // Less than the rest on the first card, nothing on the second: the lines keep card order.
    auto boxOf = [](mk_TrasDoc *card) { return card->findChild<widgets::txtEuroQV *>("txtQtaInserire"); };
    // 0,5 is less than the remaining 6, so the line carries "0,5" and is marked "False", not
    // whole.
    boxOf(cards.at(0))->setText("0,5");
    // A zero quantity drops the second card's line from the matrix.
    boxOf(cards.at(1))->setText("0");
    MatriceDati matrix = list.pMatDati();
    // Two lines are kept, so the last index is 1.
    QCOMPARE(list.NrModificati(), qint16(1));
    const mk_TrasDoc *third = cards.at(2);
    QCOMPARE(matrix, MatriceDati({{cards.at(0)->pCodiceOrdineCorpo(), third->pCodiceOrdineCorpo()},
                                  {cards.at(0)->pCodiceOrdineTesta(), third->pCodiceOrdineTesta()},
                                  {"0,5", mk_TrasDoc::plainText(third->pQuantitaRimanenza())},
                                  {mk_TrasDoc::plainText(cards.at(0)->pPrezzoArticolo()),
                                   mk_TrasDoc::plainText(third->pPrezzoArticolo())},
                                  {"False", "True"}}));

    // No quantity anywhere: NrModificati -1 and the matrix of the call before.
    for (mk_TrasDoc *card : cards)
        boxOf(card)->setText("0");
    // When no line has a quantity, the matrix from the previous call is returned unchanged.
    QCOMPARE(list.pMatDati(), matrix);
    QCOMPARE(list.NrModificati(), qint16(-1));

    // A single line kept, then a load that finds nothing.
    QVERIFY(list.Connetti(db, "O4"));
    // Only O4-1 is open in O4; a single kept line gives index 0.
    QCOMPARE(list.TransDoc().size(), 1);
    list.pMatDati();
    QCOMPARE(list.NrModificati(), qint16(0));
    // O3 is completed, so the load finds nothing and NrModificati falls back to -1.
    QVERIFY(list.Connetti(db, "O3"));
    list.pMatDati();
    QCOMPARE(list.NrModificati(), qint16(-1));

    // Emptying by hand clears card 0 and drops the others.
    QVERIFY(list.Connetti(db, "O1,O2"));
    // Clearing leaves card 0 as a placeholder and removes the other cards.
    list.PulisciElenco();
    QCOMPARE(list.TransDoc().size(), 1);
    // The cleared card shows "-" codes, empty texts and zero quantities, with the evaso flag set
    // and the order flag clear.
    QCOMPARE(summary(list.TransDoc().first()), QString("-|-|||0|0|0||||0|0|evaso|ddt"));
    QVERIFY(prompter.messages.isEmpty());
}

void tst_mk_Art_doc::aCardThatRefusesItsRow()
{
    // Only one engine is used, because the case depends on no engine difference.
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QSqlDatabase db = database.db();
    QString error;
    QVERIFY2(fixture::create(db, &error), qPrintable(error));
    const fixture::Line noKey{"", "O4", "A9", "Senza codice", Money::fromWhole(2), Money::fromWhole(2),
                              Money(), Money::fromWhole(1), "Base"};
    // Adds a second open line to O4 whose code is the empty string.
    QVERIFY2(fixture::addOrderLine(db, noKey, &error), qPrintable(error));
    platform::FakePrompter prompter;
    mk_Art_doc list;
    QVERIFY(list.Connetti(db, "O4"));
    // Both rows get a card, but the message reports the row without a code.
    QCOMPARE(list.TransDoc().size(), 2);
    // Exactly one message, naming the load error and the missing code.
    QCOMPARE(prompter.texts(), QStringList({"Errore caricamento dati!\nCodice documento assente!"}));
    QCOMPARE(prompter.last().title, QString("OCX Trasforma documenti"));
    // The other line is listed and collected as usual.
    list.pMatDati();
    // Only O4-1 is collected, so the last index is 0.
    QCOMPARE(list.NrModificati(), qint16(0));
}

void tst_mk_Art_doc::failuresReachTheHost_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("keys");
    for (const QString &engine : db::testing::engines()) {
        // Three ways to get no query: a purchase kind, a value outside the enum, and two keys for
        // a kind that takes one.
        QTest::newRow(qPrintable(engine + ": purchase kind")) << engine << int(OrdinePassivo) << "O1";
        QTest::newRow(qPrintable(engine + ": unknown kind")) << engine << 9 << "O1";
        QTest::newRow(qPrintable(engine + ": two keys for one"))
                << engine << int(DDTAttivoDaFattura) << "F1,F2";
    }
}

void tst_mk_Art_doc::failuresReachTheHost()
{
    QFETCH(QString, engine);
    QFETCH(int, kind);
    QFETCH(QString, keys);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase db = database.db();
    QString error;
    QVERIFY2(fixture::create(db, &error), qPrintable(error));
    platform::FakePrompter prompter;
    mk_Art_doc list;
    // A first successful load fills the list, so the emptying before the failure can be seen.
    QVERIFY(list.Connetti(db, "O1"));
    list.setTipoDocumento(mkTipoDocumento(kind));
    QVERIFY(!list.Connetti(db, keys));
    QVERIFY(list.lastError().isValid());
    // The list was emptied before the failure; nothing was shown to the user.
    QCOMPARE(list.TransDoc().size(), 1);
    // "-" is the code of the cleared placeholder card.
    QCOMPARE(list.TransDoc().first()->pCodiceOrdineCorpo(), QString("-"));
    // Failures are left to the host through the return value and lastError; nothing is prompted.
    QVERIFY(prompter.messages.isEmpty());
}

void tst_mk_Art_doc::closedConnectionIsOpenedAgain_data()
{
    db::testing::addEngineRows();
}

void tst_mk_Art_doc::closedConnectionIsOpenedAgain()
{
    QFETCH(QString, engine);
    platform::FakePrompter prompter;
    mk_Art_doc list;
    {
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase db = database.db();
        QString error;
        QVERIFY2(fixture::create(db, &error), qPrintable(error));
        // The connection is closed before the load; Connetti must open it again.
        db.close();
        QVERIFY(list.Connetti(db, "O1"));
        QCOMPARE(list.TransDoc().size(), 2);
        QVERIFY(db.isOpen());

        // A missing table is an error for the host, not a crash.
        QSqlQuery drop(db);
        // Dropping the line table makes the next query fail after a successful open.
        QVERIFY(drop.exec("DROP TABLE ORDINI_ATTIVI_CORPO"));
        QVERIFY(!list.Connetti(db, "O1"));
        QVERIFY(list.lastError().isValid());
    }
    // A connection its host has removed, or never had.
    QVERIFY(!list.Connetti(QSqlDatabase::database("nessuna", false), "O1"));
    // The failure must be reported as a connection error, not as a statement error.
    QCOMPARE(list.lastError().type(), QSqlError::ConnectionError);
    QVERIFY(!list.Connetti(QSqlDatabase(), "O1"));

    // A server that refuses the login.
    if (engine == db::testing::Postgres) {
        // Port 1 on the loopback address is not expected to accept a login, so opening fails.
        QSqlDatabase bad = QSqlDatabase::addDatabase("QPSQL", "transdoc-bad");
        bad.setHostName("127.0.0.1");
        bad.setPort(1);
        bad.setDatabaseName("nessuno");
        QVERIFY(!list.Connetti(bad, "O1"));
        QVERIFY(list.lastError().isValid());
        // The handle is released before removeDatabase, which Qt expects when no copy of the
        // connection is still in use.
        bad = QSqlDatabase();
        QSqlDatabase::removeDatabase("transdoc-bad");
    }
    QVERIFY(prompter.messages.isEmpty());
}

void tst_mk_Art_doc::layoutAndScrolling()
{
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QSqlDatabase db = database.db();
    QString error;
    QVERIFY2(fixture::create(db, &error), qPrintable(error));
    addLongOrder(db, 8);
    platform::FakePrompter prompter;
    HostForm host;
    auto *list = host.add<mk_Art_doc>(30);
    // 200 pixels are taken as 3000 twips: 15 twips per pixel.
    list->resize(626, 200); // 3000 twips high
    host.show();

    QVERIFY(list->Connetti(db, "O9"));
    const QList<mk_TrasDoc *> cards = list->TransDoc();
    QCOMPARE(cards.size(), 8);
    for (int k = 0; k < cards.size(); ++k) {
        // Card k's top is 30 + 675k twips, and its pixel y is that divided by 15; card 2 is at
        // 1380 twips, or 92 pixels.
        QCOMPARE(list->cardTop(k), 30 + 675 * k);
        QCOMPARE(cards.at(k)->y(), (30 + 675 * k) / 15);
    }
    // 660 + 7 x 675 for the cards, and room for the last one to open.
    QCOMPARE(list->frameHeight(), 660 + 7 * 675 + 990);
    QVERIFY(!list->scrollBar()->isHidden());
    // (6375 - 3000) / 15 = 225 pixels of scroll.
    QCOMPARE(list->scrollBar()->maximum(), (list->frameHeight() - 3000) / 15);
    QCOMPARE(list->scrollBar()->value(), 0);

    // Opening the last card scrolls to the end, so that its lower edge meets the control's.
    cards.last()->setFocus();
    // Giving a card focus opens it.
    QVERIFY(cards.last()->isOpen());
    QCOMPARE(list->scrollBar()->value(), list->scrollBar()->maximum());
    // The frame moves up by the scroll value in pixels.
    QCOMPARE(list->frame()->y(), -list->scrollBar()->maximum());
    QCOMPARE(list->frame()->y() + cards.last()->y() + cards.last()->height(), list->height());
    // Cards do not move when one opens.
    QCOMPARE(cards.at(6)->y(), (30 + 675 * 6) / 15);

    // Card 0 fits in a control higher than 1650 twips: back to the top.
    cards.first()->setFocus();
    QCOMPARE(list->scrollBar()->value(), 0);
    QCOMPARE(list->frame()->y(), 0);

    // A card in the middle that fits leaves the scroll where it is; one below scrolls.
    list->scrollBar()->setValue(10);
    // A scroll value of 10 puts the frame at -10 pixels.
    QCOMPARE(list->frame()->y(), -10);
    cards.at(1)->setFocus();
    QCOMPARE(list->scrollBar()->value(), 0);
    cards.at(3)->setFocus(); // top 2055: 2055 + 1620 - 3000 = 675 twips below
    // 675 twips below the control's edge is 45 pixels of scroll.
    QCOMPARE(list->scrollBar()->value(), 45);

    // Few cards in a high control: no scroll bar, the frame as high as the control.
    list->resize(626, 500);
    QVERIFY(list->Connetti(db, "O1"));
    QVERIFY(list->scrollBar()->isHidden());
    // With nothing to scroll, the frame fills the control's 500 pixels.
    QCOMPARE(list->frame()->height(), 500);
}

void tst_mk_Art_doc::enterMovesToTheNextCard()
{
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QSqlDatabase db = database.db();
    QString error;
    QVERIFY2(fixture::create(db, &error), qPrintable(error));
    platform::FakePrompter prompter;
    HostForm host;
    auto *list = host.add<mk_Art_doc>(30);
    host.show();
    QVERIFY(list->Connetti(db, "O1,O2"));
    const QList<mk_TrasDoc *> cards = list->TransDoc();
    QCOMPARE(cards.size(), 3);
    QStringList opened;
    for (mk_TrasDoc *card : cards) {
        // Each opening is recorded by the card's object name, TransDoc_0 to TransDoc_2.
        connect(card, &mk_TrasDoc::Apertura, this, [&, card] { opened << card->objectName(); });
    }
    cards.at(0)->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(opened, QStringList({"TransDoc_0", "TransDoc_1", "TransDoc_2", "TransDoc_0"}));
    QVERIFY(cards.at(0)->isOpen());
    QVERIFY(!cards.at(1)->isOpen());
    QVERIFY(!cards.at(2)->isOpen());
    // Focus lands in card 0's quantity box, whose grandparent widget is the card.
    QCOMPARE(host.focus(), QString("txtQtaInserire"));
    QCOMPARE(QApplication::focusWidget()->parentWidget()->parentWidget(), cards.at(0));
}

void tst_mk_Art_doc::resizeLaysOutAgain()
{
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QSqlDatabase db = database.db();
    QString error;
    QVERIFY2(fixture::create(db, &error), qPrintable(error));
    addLongOrder(db, 6);
    platform::FakePrompter prompter;
    HostForm host;
    auto *list = host.add<mk_Art_doc>(30);
    list->resize(626, 200);
    host.show();
    QVERIFY(list->Connetti(db, "O9"));
    // The list is scrolled away from the top before the resize.
    list->scrollBar()->setValue(20);
    QSignalSpy resized(list, &mk_Art_doc::Resize);
    // One resize emits Resize once and resets the scroll to the top.
    list->resize(626, 220);
    QCOMPARE(resized.size(), 1);
    QCOMPARE(list->scrollBar()->value(), 0);
    QCOMPARE(list->frame()->y(), 0);
    QCOMPARE(list->scrollBar()->height(), 220);
    for (int k = 0; k < list->TransDoc().size(); ++k)
        QCOMPARE(list->TransDoc().at(k)->y(), (30 + 675 * k) / 15);
    // 220 pixels are 3300 twips, so the new maximum is the frame height minus 3300, divided by 15.
    QCOMPARE(list->scrollBar()->maximum(), (list->frameHeight() - 3300) / 15);
}

void tst_mk_Art_doc::propertyBag()
{
    mk_Art_doc fresh;
    controlkit::PropertyBag empty;
    fresh.WriteProperties(empty);
    // A control with default values writes no properties.
    QVERIFY(empty.isEmpty());
    QCOMPARE(fresh.TipoDocumento(), OrdineAttivoInDDT);
    QVERIFY(fresh.Enabled());

    QSignalSpy changed(&fresh, &mk_Art_doc::propertyChanged);
    fresh.setTipoDocumento(DDTAttivoDaFattura);
    fresh.setEnabled(false);
    QCOMPARE(changed.size(), 2);
    // Each setter emits propertyChanged with the property's name, in call order.
    QCOMPARE(changed.at(0), QVariantList{QString("TipoDocumento")});
    QCOMPARE(changed.at(1), QVariantList{QString("Enabled")});

    controlkit::PropertyBag bag;
    // The bag holds only NrModificati, so reading it returns Enabled and TipoDocumento to their
    // defaults.
    bag.WriteProperty("NrModificati", qint16(4));
    fresh.ReadProperties(bag);
    QCOMPARE(fresh.NrModificati(), qint16(4));
    QVERIFY(fresh.Enabled());
    QCOMPARE(fresh.TipoDocumento(), OrdineAttivoInDDT);

    fresh.setTipoDocumento(DDTAttivoInFattura);
    fresh.setEnabled(false);
    controlkit::PropertyBag saved;
    fresh.WriteProperties(saved);
    // With non-default values set, all three properties are written.
    QCOMPARE(saved.keys(), QStringList({"Enabled", "NrModificati", "TipoDocumento"}));
    mk_Art_doc copy;
    copy.ReadProperties(saved);
    QVERIFY(!copy.Enabled());
    QCOMPARE(copy.NrModificati(), qint16(4));
    QCOMPARE(copy.TipoDocumento(), DDTAttivoInFattura);
}

void tst_mk_Art_doc::aboutBox()
{
    mk_Art_doc list;
    QStringList seen;
    for (int way = 0; way < 3; ++way) {
        // DisplayAboutBox blocks in a modal dialog, so the checks run from a zero timer that fires
        // inside the dialog's event loop.
        QTimer::singleShot(0, this, [&, way] {
            auto *dialog = qobject_cast<frmSplash *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen << dialog->findChild<QLabel *>("lblProductName")->text()
                 << dialog->findChild<QLabel *>("lblVersion")->text();
            // Each pass closes the dialog a different way: a key press, a click on the warning
            // label, or a click near the frame's corner.
            if (way == 0)
                QTest::keyClick(dialog, Qt::Key_A);
            else if (way == 1)
                QTest::mouseClick(dialog->findChild<QLabel *>("lblWarning"), Qt::LeftButton);
            else
                QTest::mouseClick(dialog->findChild<QFrame *>("Frame1"), Qt::LeftButton, {}, QPoint(2, 2));
            if (way == 0) {
                // The usage text is read once, on the first pass.
                const QStringList lines = dialog->findChild<QLabel *>("lblWarning")->text().split('\n');
                seen << QString::number(lines.size()) << lines.first() << lines.at(1) << lines.at(2)
                     << lines.last();
            }
        });
        list.DisplayAboutBox();
        // The dialog is gone once DisplayAboutBox returns.
        QVERIFY(!QApplication::activeModalWidget());
    }
    // Name and version come from the first pass, followed by the line count and four of the usage
    // lines.
    QCOMPARE(seen.mid(0, 7),
             QStringList({"mkTrasformaDocumenti", "Versione 1.0.0", "17", "USO:",
                          "     NomeControllo.Connetti ConnessioneAttiva, "
                          "ElencoCodici (separati solo da virgola)",
                          "", "          Il numero di record di inserire A BASE 0"}));
    // 11 = three passes of name and version, plus five usage entries.
    QCOMPARE(seen.size(), 11);
}

void tst_mk_Art_doc::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    using namespace modSqlQuery;
    // A null QVariant stands for a NULL column value.
    const QVariant null;
    QTest::newRow("order") << DescrizioneDocumento("Ordine Nr:", 15, "A", 20101103)
                           << "Ordine Nr:15/A del 03/11/2010";
    // A NULL suffix still leaves the "/" after the number.
    QTest::newRow("no suffix") << DescrizioneDocumento("DDT Nr:", 7, null, 20110228)
                               << "DDT Nr:7/ del 28/02/2011";
    QTest::newRow("no date") << DescrizioneDocumento("DDT Nr:", 7, "", null) << "";
    // With flag 0 the package size is not needed, so a NULL size still gives the unit text.
    QTest::newRow("by unit") << DescrizioneConfezione(0, "PZ", "CF", null) << "Riga gestita in PZ";
    QTest::newRow("by package")
            << DescrizioneConfezione(1, "PZ", "CF", QVariant::fromValue(Money::fromWhole(24)))
            << "Riga gestita in CF composta da 24 PZ";
    // Any nonzero flag means sold by package, and the size prints with a point as 0.25.
    QTest::newRow("package of a fraction")
            << DescrizioneConfezione(2, "KG", "CT", QVariant::fromValue(Money::fromUnits(2500)))
            << "Riga gestita in CT composta da 0.25 KG";
    QTest::newRow("no package size") << DescrizioneConfezione(1, "PZ", "CF", null) << "";
    // The three texts are joined, so a single empty result shows that all three have no query.
    QTest::newRow("purchase kinds have no query") << SqlPerTipoDocumento(OrdinePassivo).text
                                                 + SqlPerTipoDocumento(NotaPassivo).text
                                                 + SqlPerTipoDocumento(-1).text << "";
}

void tst_mk_Art_doc::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// QTEST_MAIN creates the application object that the widgets and the modal dialog need.
QTEST_MAIN(tst_mk_Art_doc)
#include "tst_mk_art_doc.moc"
