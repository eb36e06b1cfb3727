#include "platform/db/testsupport/testdatabase.h"
#include "platform/widgets/mkdblv.h"
#include "support/fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

using widgets::ListItem;
using widgets::mkDBLV;

namespace {

// Names chosen so that a case-blind or accent-blind match, a LIKE wildcard taken as such
// or an apostrophe pasted into SQL would each list a row too many or fail.
const QList<fixture::Row> rows = {
    {"A1", "Accessori", "FERRAMENTA", 10000, "SI", "n-a1"},
    {"A2", "ancora", "NAUTICA", 25000, "SI", "n-a2"},
    {"A3", "Àncore zincate", "NAUTICA", 1234'5000, "NO", "n-a3"},
    {"B1", "Bulloni M8", "FERRAMENTA", 5000, "SI", "n-b1"},
    {"C1", "Città", "VARIE", 0, "SI", nullptr},
    {"C2", "CITTÀ NUOVA", "VARIE", 0, "SI", nullptr},
    {"C3", "Cittadella", "VARIE", 0, "SI", nullptr},
    {"D1", "D'Angelo utensili", "FERRAMENTA", 0, "SI", nullptr},
    {"D2", "Dadi", "FERRAMENTA", 0, "SI", nullptr},
    {"N1", "100% cotone", "TESSILE", 0, "SI", nullptr},
    {"N2", "1000 viti", "FERRAMENTA", 0, "SI", nullptr},
    {"N3", "1_0 prova", "VARIE", 0, "SI", nullptr},
};

// Rows "R<n>" named "Riga <n>" for n from first to last.
struct NumberedRows
{
    NumberedRows(int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            codes << "R" + QByteArray::number(i);
            names << "Riga " + QByteArray::number(i);
        }
        for (int i = 0; i < codes.size(); ++i)
            rows.append({codes[i].constData(), names[i].constData(), "VARIE", 10000, "SI", nullptr});
    }
    QList<QByteArray> codes, names; // what the rows point to
    QList<fixture::Row> rows;
};

QStringList offered(const mkDBLV &box)
{
    QStringList texts;
    for (int r = 0; r < box.rowCount(); ++r)
        texts.append(box.row(r).Text);
    return texts;
}

} // namespace

class tst_mkDBLV : public QObject
{
    Q_OBJECT

private slots:
    void typingOffersMatchingRows_data();
    void typingOffersMatchingRows();
    void prefixBoundary_data();
    void prefixBoundary();
    void upperBound_data();
    void upperBound();
    void choiceReportsRow_data() { db::testing::addEngineRows(); }
    void choiceReportsRow();
    void emptyingClearsSelection_data() { db::testing::addEngineRows(); }
    void emptyingClearsSelection();
    void listing_data();
    void listing();
    void distinctByIndex_data();
    void distinctByIndex();
    void longListInTwoParts_data();
    void longListInTwoParts();
    void lookUpAndSwitches_data() { db::testing::addEngineRows(); }
    void lookUpAndSwitches();
    void lookUpOutcomes_data() { db::testing::addEngineRows(); }
    void lookUpOutcomes();
    void lookUpOfSharedNames_data();
    void lookUpOfSharedNames();
    void aFocusLentToAnotherWindowIsNoLeaving_data() { db::testing::addEngineRows(); }
    void aFocusLentToAnotherWindowIsNoLeaving();
    void aClickOnItsOwnWindowIsNoLeaving();
    void aKeyInTheDropDownPicksNoSharedName_data();
    void aKeyInTheDropDownPicksNoSharedName();
    void aFurtherColumnShowsARowOfItsPair_data();
    void aFurtherColumnShowsARowOfItsPair();
    void keyPressChangesTyping();
    void dropDownShowsWholeRows_data();
    void dropDownShowsWholeRows();
    void dropDownStaysOnScreen_data();
    void dropDownStaysOnScreen();
    void dropDownAsWideAsItsColumns_data();
    void dropDownAsWideAsItsColumns();
    void columnTitles_data();
    void columnTitles();
    void chosenNameShowsFromItsStart();

private:
    struct Box
    {
        mkDBLV box;
        explicit Box(const QSqlDatabase &db)
        {
            box.setNomequery("SELECT CODICE, DESCRIZIONE, CATEGORIA, PREZZO, LINK FROM ARTICOLI_PROVA");
            box.setNomecampo("DESCRIZIONE");
            box.setNomechiave("CODICE");
            box.setElencocampi("CATEGORIA,PREZZO");
            box.setNometag("LINK");
            box.setOrderby("DESCRIZIONE");
            box.setNrresult(20);
            box.setConnessione(db);
            box.resize(300, 24);
            box.show();
            box.activateWindow();
            box.setFocus();
        }
    };
};

void tst_mkDBLV::typingOffersMatchingRows_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    const struct
    {
        const char *name;
        QString typed;
        QStringList expected;
    } cases[] = {
        {"letter ignores case", "a", {"Accessori", "ancora"}},
        {"accented prefix", "città", {"Città", "CITTÀ NUOVA"}},
        {"accented capitals", "CITTÀ", {"Città", "CITTÀ NUOVA"}},
        {"accented first letter", "àn", {"Àncore zincate"}},
        {"unaccented stays apart", "citta", {"Cittadella"}},
        {"apostrophe", "d'", {"D'Angelo utensili"}},
        {"percent is literal", "100%", {"100% cotone"}},
        {"underscore is literal", "1_", {"1_0 prova"}},
        {"digits", "10", {"100% cotone", "1000 viti"}},
        {"nothing matches", "xyz", {}},
    };
    for (const QString &engine : db::testing::engines())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(engine + '/' + c.name)) << engine << c.typed << c.expected;
}

void tst_mkDBLV::typingOffersMatchingRows()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    Box b(database.db());
    fixture::type(b.box.lineEdit(), typed);
    QCOMPARE(b.box.lastError(), QString());
    QCOMPARE(b.box.text(), typed);
    QCOMPARE(offered(b.box), expected);
    QCOMPARE(b.box.dropDown()->isVisible(), !expected.isEmpty());
}

void tst_mkDBLV::prefixBoundary_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Between '@' and 'a' lie the capitals, which compare as small letters, and "[\\]^_`",
    // which do not: a range that ended at "A" would take "[nota]" and "_sotto" in.
    const struct
    {
        const char *name;
        QString typed;
        QStringList expected;
    } cases[] = {
        {"before the capitals", "@", {"@casa"}},
        {"last small letter", "z", {"Zeta", "zz top"}},
        {"last letters twice", "ZZ", {"zz top"}},
        {"underscore", "_", {"_sotto"}},
        {"bracket", "[", {"[nota]"}},
        {"accented capital", "À", {"àncora"}},
        {"last Latin-1 letter", "ÿ", {"Ÿacht"}},
    };
    for (const QString &engine : db::testing::engines())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(engine + '/' + c.name)) << engine << c.typed << c.expected;
}

// The rows next to a prefix's bounds on either side stay out, as a LIKE 'x%' would leave them.
void tst_mkDBLV::prefixBoundary()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), {{"E1", "@casa", "", 0, "", nullptr},
                                            {"E2", "[nota]", "", 0, "", nullptr},
                                            {"E3", "_sotto", "", 0, "", nullptr},
                                            {"E4", "`apice", "", 0, "", nullptr},
                                            {"E5", "Zeta", "", 0, "", nullptr},
                                            {"E6", "zz top", "", 0, "", nullptr},
                                            {"E7", "{graffa}", "", 0, "", nullptr},
                                            {"E8", "àncora", "", 0, "", nullptr},
                                            {"E9", "Ÿacht", "", 0, "", nullptr},
                                            {"F1", "Āmbra", "", 0, "", nullptr},
                                            {"F2", "Bàcaro", "", 0, "", nullptr}}));
    Box b(database.db());
    fixture::type(b.box.lineEdit(), typed);
    QCOMPARE(b.box.lastError(), QString());
    QCOMPARE(offered(b.box), expected);
}

void tst_mkDBLV::upperBound_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    QTest::newRow("letter") << "ab" << "ac" << "ac";
    QTest::newRow("capital compares as small") << "AB" << "ac" << "ac";
    QTest::newRow("z") << "z" << "{" << "{";
    QTest::newRow("@ skips the capitals") << "@" << "[" << "[";
    QTest::newRow("ÿ skips a capital") << "ÿ" << "ā" << "ā";
    QTest::newRow("last character") << QString::fromUcs4(U"a\U0010FFFF") << "b" << "b";
    QTest::newRow("nothing above") << QString::fromUcs4(U"\U0010FFFF") << "" << "";
}

void tst_mkDBLV::upperBound()
{
    QFETCH(QString, prefix);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QCOMPARE(mkDBLV::prefixUpperBound(prefix, false), sqlite);
    QCOMPARE(mkDBLV::prefixUpperBound(prefix, true), postgres);
}

void tst_mkDBLV::choiceReportsRow()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    Box b(database.db());
    QString key;
    ListItem item;
    int chosen = 0;
    connect(&b.box, &mkDBLV::rowChosen, &b.box, [&](QString *k, ListItem *i) {
        ++chosen;
        key = *k;
        item = *i;
    });
    fixture::type(b.box.lineEdit(), "àn");
    QVERIFY(b.box.dropDown()->isVisible());
    fixture::key(b.box.lineEdit(), Qt::Key_Down);
    fixture::key(b.box.lineEdit(), Qt::Key_Return, "\r");

    QCOMPARE(chosen, 1);
    QCOMPARE(key, QString("A3"));
    QCOMPARE(item.Text, QString("Àncore zincate"));
    QCOMPARE(item.SubItems(1), QString("NAUTICA"));
    QCOMPARE(item.SubItems(2), QString("1.234,50"));
    QCOMPARE(item.SubItems(3), QString());
    QCOMPARE(item.Tag, QString("n-a3"));
    QCOMPARE(b.box.text(), QString("Àncore zincate"));
    QVERIFY(!b.box.dropDown()->isVisible());
}

void tst_mkDBLV::emptyingClearsSelection()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    Box b(database.db());
    QSignalSpy cleared(&b.box, &mkDBLV::selectionCleared);
    b.box.setText("Dadi"); // the program setting the text raises nothing
    b.box.setText("");
    QCOMPARE(cleared.count(), 0);

    fixture::type(b.box.lineEdit(), "Da");
    QCOMPARE(cleared.count(), 0);
    fixture::key(b.box.lineEdit(), Qt::Key_Backspace, "\b");
    QCOMPARE(cleared.count(), 0);
    fixture::key(b.box.lineEdit(), Qt::Key_Backspace, "\b");
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(b.box.text(), QString());
    QVERIFY(!b.box.dropDown()->isVisible());

    // Spaces typed over a chosen name leave no name: looked up, the box is emptied as the user
    // empties it. Spaces on the way to a name decide nothing.
    b.box.setText("Dadi");
    b.box.lineEdit()->selectAll();
    fixture::type(b.box.lineEdit(), "  ");
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(b.box.lookUp(), mkDBLV::LookUp::Empty);
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(b.box.text(), QString());
    QCOMPARE(b.box.lookUp(), mkDBLV::LookUp::Empty);
    QCOMPARE(cleared.count(), 2);
}

void tst_mkDBLV::listing_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("nomecampo");
    QTest::addColumn<QString>("groupby");
    QTest::addColumn<QString>("orderby");
    QTest::addColumn<int>("nrresult");
    QTest::addColumn<QStringList>("expected");
    const QString all = "SELECT CODICE, DESCRIZIONE, CATEGORIA FROM ARTICOLI_PROVA";
    for (const QString &e : db::testing::engines()) {
        QTest::newRow(qPrintable(e + "/nrresult limits"))
                << e << all << QVariantList() << "DESCRIZIONE" << "" << "DESCRIZIONE" << 3
                << QStringList{"100% cotone", "1000 viti", "1_0 prova"};
        QTest::newRow(qPrintable(e + "/order descending"))
                << e << all << QVariantList() << "DESCRIZIONE" << "" << "CODICE DESC" << 2
                << QStringList{"1_0 prova", "1000 viti"};
        QTest::newRow(qPrintable(e + "/replaced query narrows"))
                << e << all + " WHERE CATEGORIA = ?" << QVariantList{"nautica"} << "DESCRIZIONE" << ""
                << "DESCRIZIONE" << 20 << QStringList{"ancora", "Àncore zincate"};
        QTest::newRow(qPrintable(e + "/apostrophe as bound value"))
                << e << all + " WHERE DESCRIZIONE = ?" << QVariantList{"D'Angelo utensili"}
                << "DESCRIZIONE" << "" << "" << 0 << QStringList{"D'Angelo utensili"};
        QTest::newRow(qPrintable(e + "/grouped"))
                << e << "SELECT CATEGORIA FROM ARTICOLI_PROVA" << QVariantList() << "CATEGORIA"
                << "CATEGORIA" << "CATEGORIA" << 0
                << QStringList{"FERRAMENTA", "NAUTICA", "TESSILE", "VARIE"};
        QTest::newRow(qPrintable(e + "/design names only"))
                << e << all << QVariantList() << "DESCRIZIONE" << "" << "DESCRIZIONE; DROP TABLE X" << 0
                << QStringList();
    }
}

void tst_mkDBLV::listing()
{
    QFETCH(QString, engine);
    QFETCH(QString, query);
    QFETCH(QVariantList, values);
    QFETCH(QString, nomecampo);
    QFETCH(QString, groupby);
    QFETCH(QString, orderby);
    QFETCH(int, nrresult);
    QFETCH(QStringList, expected);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    mkDBLV box;
    box.setNomecampo(nomecampo);
    box.setNomechiave(nomecampo == "CATEGORIA" ? "CATEGORIA" : "CODICE");
    box.setGroupby(groupby);
    box.setOrderby(orderby);
    box.setNrresult(nrresult);
    box.setConnessione(database.db());
    box.setListQuery(SqlFragment{query, values});
    box.show();
    box.openDropDown();
    QCOMPARE(offered(box), expected);
    QCOMPARE(box.lastError().isEmpty(), !expected.isEmpty());

    box.setConnessione(QSqlDatabase()); // detached: lists nothing
    box.openDropDown();
    QCOMPARE(box.rowCount(), 0);
}

void tst_mkDBLV::distinctByIndex_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("nrresult");
    QTest::addColumn<QStringList>("expected"); // text|key
    const struct
    {
        const char *name;
        QString typed;
        int nrresult;
        QStringList expected;
    } cases[] = {
        {"names of one letter", "c", 0,
         {"Cittadella|", "Cittadella|K3", "Città|K1", "CITTÀ|K2"}},
        {"row limit", "c", 3, {"Cittadella|", "Cittadella|K3", "Città|K1"}},
        {"accented prefix", "CITTÀ", 0, {"Città|K1", "CITTÀ|K2"}},
        {"keys in their order", "bul", 0, {"BULLONI|a3", "Bulloni|b1", "Bulloni|B2"}},
        {"apostrophe", "d'", 0, {"D'Angelo|K4", "d'angelo|K5"}},
        {"last small letter", "z", 0, {"Zeta|K8", "zz top|K9"}},
        {"underscore", "_", 0, {"_sotto|K12"}},
        {"accented first letter", "à", 0, {"Àncora|K13"}},
        {"nothing matches", "q", 0, {}},
    };
    for (const QString &engine : db::testing::engines())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(engine + '/' + c.name)) << engine << c.typed << c.nrresult << c.expected;
}

// Stepping along the index lists the pairs that grouping every row listed.
void tst_mkDBLV::distinctByIndex()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(int, nrresult);
    QFETCH(QStringList, expected);
    VENDARO_TEST_DATABASE(database, engine);
    const db::TableDef table = db::TableDef("MOVIMENTI_PROVA")
            .add(db::Column::autoNumber("ID"))
            .add(db::Column::text("NOME", 50))
            .add(db::Column::text("CHIAVE", 30))
            .primaryKey({"ID"})
            .index("IX_MOVIMENTI_PROVA_NOME", {"NOME", "CHIAVE"});
    db::Schema schema;
    schema.add(table);
    QSqlDatabase conn = database.db();
    QVERIFY(!db::createSchema(conn, schema).isValid());
    const QList<QVariantList> rows = {
        {"Città", "K1"}, {"Città", "K1"}, {"CITTÀ", "K2"}, {"CITTÀ", "K1"}, {"Cittadella", "K3"},
        {"Cittadella", QVariant()}, {"Cittadella", "K3"}, {"D'Angelo", "K4"}, {"d'angelo", "K5"},
        {"", "K6"}, {QVariant(), "K7"}, {QVariant(), QVariant()}, {"Zeta", "K8"}, {"zz top", "K9"},
        {"{graffa}", "K10"}, {"[nota]", "K11"}, {"_sotto", "K12"}, {"Àncora", "K13"}, {"ancora", "K14"},
        {"Bulloni", "b1"}, {"Bulloni", "B2"}, {"BULLONI", "a3"}, {"Bulloni", "b1"}};
    QSqlQuery q(conn);
    for (const QVariantList &r : rows)
        QVERIFY2(db::exec(q, "INSERT INTO MOVIMENTI_PROVA (NOME, CHIAVE) VALUES (?, ?)", r),
                 qPrintable(q.lastError().text()));

    const auto listed = [&](bool byIndex) {
        mkDBLV box;
        box.setNomequery("SELECT CHIAVE, NOME FROM MOVIMENTI_PROVA");
        box.setNomecampo("NOME");
        box.setNomechiave("CHIAVE");
        box.setGroupby("CHIAVE,NOME");
        box.setOrderby("NOME");
        box.setNrresult(nrresult);
        box.setDistinctByIndex(byIndex);
        box.setConnessione(conn);
        box.setText(typed);
        box.lookUpText();
        QStringList texts;
        for (int r = 0; r < box.rowCount(); ++r)
            texts.append(box.row(r).Text + '|' + box.row(r).Key);
        return std::make_pair(texts, box.lastError());
    };
    const auto [stepped, error] = listed(true);
    QCOMPARE(error, QString());
    QCOMPARE(stepped, expected);
    if (nrresult == 0) {
        // The same pairs as grouping; which spelling a pair of one key shows is the engine's choice.
        QStringList grouped = listed(false).first;
        QStringList mine = stepped;
        for (QStringList *l : {&grouped, &mine}) {
            for (QString &t : *l)
                t = t.toUpper();
            l->sort();
        }
        QCOMPARE(mine, grouped);
    }
}

void tst_mkDBLV::longListInTwoParts_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("nullKeyLast"); // the first part ends on a name's Null key, else on a key
    for (const QString &engine : db::testing::engines()) {
        QTest::newRow(qPrintable(engine + "/ends on a key")) << engine << false;
        QTest::newRow(qPrintable(engine + "/ends on a Null key")) << engine << true;
    }
}

// A typed key lists at once what the drop-down can show and the rest on the next turn of
// the event loop, in order and with the highlighted row kept, going on right after the last
// row shown even within one name's keys; a list that a later key replaced gets nothing added.
// The look-up prepares each of its statements once, however many keys are typed.
void tst_mkDBLV::longListInTwoParts()
{
    QFETCH(QString, engine);
    QFETCH(bool, nullKeyLast);
    VENDARO_TEST_DATABASE(database, engine);
    db::Schema schema;
    schema.add(db::TableDef("MOVIMENTI_PROVA")
                       .add(db::Column::autoNumber("ID"))
                       .add(db::Column::text("NOME", 50))
                       .add(db::Column::text("CHIAVE", 30))
                       .primaryKey({"ID"})
                       .index("IX_MOVIMENTI_PROVA_NOME", {"NOME", "CHIAVE"}));
    QSqlDatabase conn = database.db();
    QVERIFY(!db::createSchema(conn, schema).isValid());
    QSqlQuery q(conn);
    QStringList all; // text|key in the order listed
    for (int i = 150; i >= 1; --i) {
        const QString name = QString("Nome %1").arg(i, 3, 10, QChar('0'));
        // "Nome 032" straddles the 64th row: a Null key, a pair stored twice, one spelled apart.
        QList<std::pair<QString, QVariant>> pairs = {{name, "K1"}, {name, "K2"}};
        if (i == 32)
            pairs = {{name, QVariant()}, {name, "K1"}, {name, "K1"}, {"NOME 032", "K2"}, {name, "K3"}};
        if (i == 1 && nullKeyLast)
            pairs.append({name, "K3"});
        for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
            QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI_PROVA (NOME, CHIAVE) VALUES (?, ?)",
                             {it->first, it->second}));
            const QString text = it->first + '|' + it->second.toString();
            if (all.isEmpty() || all.first() != text)
                all.prepend(text);
        }
    }
    all = all.mid(0, 120);
    QCOMPARE(all.mid(62, 4), nullKeyLast
                     ? QStringList({"Nome 031|K2", "Nome 032|", "Nome 032|K1", "NOME 032|K2"})
                     : QStringList({"Nome 032|", "Nome 032|K1", "NOME 032|K2", "Nome 032|K3"}));
    QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI_PROVA (NOME, CHIAVE) VALUES ('Altro', 'K9')"));

    mkDBLV box;
    box.setNomequery("SELECT CHIAVE, NOME FROM MOVIMENTI_PROVA");
    box.setNomecampo("NOME");
    box.setNomechiave("CHIAVE");
    box.setGroupby("CHIAVE,NOME");
    box.setOrderby("NOME");
    box.setNrresult(120);
    box.setDistinctByIndex(true);
    box.setConnessione(conn);
    box.resize(300, 24);
    box.show();
    const auto listed = [&box] {
        QStringList texts;
        for (int r = 0; r < box.rowCount(); ++r)
            texts.append(box.row(r).Text + '|' + box.row(r).Key);
        return texts;
    };

    fixture::type(box.lineEdit(), "n");
    QCOMPARE(box.lastError(), QString());
    QCOMPARE(listed(), all.mid(0, 64));
    QVERIFY(box.dropDown()->isVisible());
    QTest::keyClick(box.dropDown(), Qt::Key_Down);
    QTest::keyClick(box.dropDown(), Qt::Key_Down);
    const int highlighted = box.dropDown()->currentIndex().row();
    QCOMPARE(highlighted, 1);
    QTRY_COMPARE(box.rowCount(), 120);
    QCOMPARE(listed(), all);
    QCOMPARE(box.dropDown()->currentIndex().row(), highlighted);

    // Keys typed one after another: only the last one's list stays, whole.
    box.setText(QString());
    fixture::type(box.lineEdit(), "nome 00");
    QTest::qWait(50);
    QCOMPARE(listed(), all.filter(QRegularExpression("^Nome 00")));
    QCOMPARE(box.lastError(), QString());
    if (engine == db::testing::Postgres) {
        // The first part's statement and the rest's, each prepared once on the server.
        QVERIFY(q.exec("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '%lstnomi%'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }
}

void tst_mkDBLV::lookUpAndSwitches()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    Box b(database.db());
    QStringList keys;
    connect(&b.box, &mkDBLV::rowChosen, &b.box, [&](QString *k, ListItem *) { keys.append(*k); });

    // The program sets a text and asks for its row: chosen as if by the user.
    b.box.setText("bulloni m8");
    QVERIFY(!b.box.textTyped());
    QVERIFY(b.box.lookUpText());
    QCOMPARE(keys, QStringList{"B1"});
    QCOMPARE(b.box.text(), QString("Bulloni M8"));
    QVERIFY(!b.box.textTyped());
    b.box.setText("Bull");
    QVERIFY(!b.box.lookUpText()); // a prefix is not a match
    QCOMPARE(keys, QStringList{"B1"});

    // A stored value from the list only: a typed full name is taken as chosen; any other
    // typed text stays as the user typed it, known as typed, for the window to refuse.
    b.box.setListOnly(true);
    for (const QString &chosen : {QString(), QString("Dadi")}) {
        b.box.setText(chosen);
        b.box.lineEdit()->selectAll();
        fixture::type(b.box.lineEdit(), "zz");
        emit b.box.lineEdit()->editingFinished();
        QCOMPARE(b.box.text(), QString("zz"));
        QVERIFY(b.box.textTyped());
    }
    QCOMPARE(keys, QStringList{"B1"});
    // Browsing: the box names the record shown, so other text gives way to the last choice.
    b.box.setRestoresChoice(true);
    b.box.setText("Dadi");
    b.box.lineEdit()->selectAll();
    fixture::type(b.box.lineEdit(), "zz");
    emit b.box.lineEdit()->editingFinished();
    QCOMPARE(b.box.text(), QString("Dadi"));
    QVERIFY(!b.box.textTyped());
    b.box.lineEdit()->selectAll();
    fixture::type(b.box.lineEdit(), "città");
    emit b.box.lineEdit()->editingFinished();
    QCOMPARE(keys, (QStringList{"B1", "C1"}));
    QCOMPARE(b.box.text(), QString("Città"));
    b.box.setRestoresChoice(false);

    // Editing: free text, and choices are not reported.
    b.box.setListOnly(false);
    b.box.setReportChoice(false);
    b.box.lineEdit()->selectAll();
    fixture::type(b.box.lineEdit(), "Nuovo nome");
    emit b.box.lineEdit()->editingFinished();
    QCOMPARE(b.box.text(), QString("Nuovo nome"));
    QVERIFY(b.box.textTyped());
    b.box.setText("Dadi");
    QVERIFY(!b.box.textTyped());
    QVERIFY(b.box.lookUpText());
    QCOMPARE(keys, (QStringList{"B1", "C1"}));
}

// A look-up finds a row, none, or cannot tell: spaces around a name decide nothing, and a
// reading that fails is no unknown name. A failed reading the user started is reported once by
// readFailed(); one the window asks for (lookUp) is left to the window to tell.
void tst_mkDBLV::lookUpOutcomes()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    Box b(database.db());
    QStringList keys;
    connect(&b.box, &mkDBLV::rowChosen, &b.box, [&](QString *k, ListItem *) { keys.append(*k); });
    QSignalSpy failed(&b.box, &mkDBLV::readFailed);
    using LookUp = mkDBLV::LookUp;

    b.box.setText("  bulloni m8 ");
    QCOMPARE(b.box.lookUp(), LookUp::Chosen);
    QCOMPARE(b.box.text(), QString("Bulloni M8"));
    b.box.setText("Bulloni");
    QCOMPARE(b.box.lookUp(), LookUp::Unknown);
    b.box.setText("   ");
    QCOMPARE(b.box.lookUp(), LookUp::Empty);
    b.box.setListOnly(true);
    b.box.lineEdit()->selectAll();
    fixture::type(b.box.lineEdit(), " dadi ");
    emit b.box.lineEdit()->editingFinished();
    QCOMPARE(b.box.text(), QString("Dadi"));
    QCOMPARE(keys, (QStringList{"B1", "D2"}));
    QCOMPARE(failed.count(), 0);

    // A list the engine refuses, then a connection that is no longer open.
    const QString query = b.box.nomequery();
    b.box.setNomequery("SELECT CODICE, DESCRIZIONE, CATEGORIA, PREZZO, LINK FROM NESSUNA_TABELLA");
    b.box.setText("Dadi");
    QCOMPARE(b.box.lookUp(), LookUp::Failed);
    QVERIFY(b.box.lastSqlError().isValid());
    QCOMPARE(failed.count(), 0);
    b.box.setNomequery(query);
    const QString chiusa = QStringLiteral("tst_mkdblv_chiusa");
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(database.db(), chiusa);
        b.box.setConnessione(db);
        b.box.setText("Dadi");
        QCOMPARE(b.box.lookUp(), LookUp::Failed);
        QCOMPARE(b.box.lastSqlError().type(), QSqlError::ConnectionError);
        QCOMPARE(failed.count(), 0);
        b.box.openDropDown();
        QCOMPARE(failed.count(), 1);
        QVERIFY(!b.box.dropDown()->isVisible());
        b.box.lineEdit()->selectAll();
        fixture::type(b.box.lineEdit(), "x");
        QCOMPARE(failed.count(), 2);
        emit b.box.lineEdit()->editingFinished();
        QCOMPARE(failed.count(), 3);
        QCOMPARE(b.box.text(), QString("x"));
        // A box detached on purpose lists nothing and has nothing to report.
        b.box.setConnessione(QSqlDatabase());
        QCOMPARE(b.box.lookUp(), LookUp::Unknown);
        b.box.openDropDown();
        QCOMPARE(failed.count(), 3);
    }
    QSqlDatabase::removeDatabase(chiusa);
    QCOMPARE(keys, (QStringList{"B1", "D2"}));
}

// Names are not unique: two articles "Tassello 8mm" from two suppliers. A typed name several rows
// bear names the chosen one among them (chosen from the list, or the key the window keeps in Tag),
// or none: it is never the first the engine happens to list. Spaces alone are no text. The same
// when the window looks the text up and when the user leaves a list-only box.
void tst_mkDBLV::lookUpOfSharedNames_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("lasciata"); // the box left, not looked up by the window
    QTest::addColumn<QString>("scelta"); // chosen from the drop-down first; "tag:" the window's key
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<int>("esito");
    QTest::addColumn<QString>("chiave"); // of the row the look-up chose
    QTest::addColumn<QString>("testo");  // shown after
    using L = mkDBLV::LookUp;
    struct Caso
    {
        const char *nome, *scelta, *digitato;
        L esito;
        const char *chiave, *testo, *testoLasciata;
    };
    const Caso casi[] = {
            {"empty", "", "", L::Empty, "", "", ""},
            {"spaces", "", "   ", L::Empty, "", "", ""},
            {"unique", "", "  bulloni m8 ", L::Chosen, "B1", "Bulloni M8", "Bulloni M8"},
            {"shared, first chosen", "T1", " tassello 8MM ", L::Chosen, "T1", "Tassello 8mm",
             "Tassello 8mm"},
            {"shared, second chosen", "T2", " tassello 8MM ", L::Chosen, "T2", "Tassello 8mm",
             "Tassello 8mm"},
            {"shared, the window's key", "tag:T2", "tassello 8mm ", L::Chosen, "T2", "Tassello 8mm",
             "Tassello 8mm"},
            {"shared, none chosen", "", "Tassello 8mm", L::Ambiguous, "", "Tassello 8mm", "Tassello 8mm"},
            {"shared, another chosen", "D2", "tassello 8mm", L::Ambiguous, "", "tassello 8mm",
             "tassello 8mm"},
            {"unknown", "", "Tassello", L::Unknown, "", "Tassello", "Tassello"},
            {"failed", "", "Dadi", L::Failed, "", "Dadi", "Dadi"},
    };
    for (const QString &engine : db::testing::engines()) {
        for (const bool lasciata : {false, true}) {
            for (const Caso &c : casi) {
                // Leaving a box settles only a typed text, and spaces leave it empty.
                if (lasciata && c.esito == L::Empty && !*c.digitato)
                    continue;
                QTest::addRow("%s, %s, %s", qPrintable(engine), lasciata ? "left" : "looked up", c.nome)
                        << engine << lasciata << c.scelta << c.digitato << int(c.esito) << c.chiave
                        << (lasciata ? c.testoLasciata : c.testo);
            }
        }
    }
}

void tst_mkDBLV::lookUpOfSharedNames()
{
    QFETCH(QString, engine);
    QFETCH(bool, lasciata);
    QFETCH(QString, scelta);
    QFETCH(QString, digitato);
    QFETCH(int, esito);
    QFETCH(QString, chiave);
    QFETCH(QString, testo);
    VENDARO_TEST_DATABASE(database, engine);
    QList<fixture::Row> tutte = rows;
    tutte.append({"T1", "Tassello 8mm", "FERRAMENTA", 1000, "SI", nullptr});
    tutte.append({"T2", "Tassello 8mm", "EDILIZIA", 1200, "SI", nullptr});
    QVERIFY(fixture::create(database.db(), tutte));

    Box b(database.db());
    QStringList keys;
    connect(&b.box, &mkDBLV::rowChosen, &b.box, [&](QString *k, ListItem *) { keys.append(*k); });
    QSignalSpy failed(&b.box, &mkDBLV::readFailed);
    if (scelta.startsWith("tag:")) {
        b.box.setText("Tassello 8mm");
        b.box.setTag(scelta.mid(4));
    } else if (!scelta.isEmpty()) {
        // Chosen as the user does: the first letters, the arrow down to its row, Return.
        const QString nome = scelta == "D2" ? "Dadi" : "Tassello 8mm";
        fixture::type(b.box.lineEdit(), nome.left(3));
        int riga = -1;
        for (int r = 0; r < b.box.rowCount(); ++r)
            riga = b.box.row(r).Key == scelta ? r : riga;
        QVERIFY(riga >= 0);
        b.box.dropDown()->setCurrentIndex(b.box.dropDown()->model()->index(riga, 0));
        fixture::key(b.box.lineEdit(), Qt::Key_Return, "\r");
        QCOMPARE(keys, QStringList{scelta});
        keys.clear();
    }
    if (digitato.isEmpty()) {
        b.box.setText(QString());
    } else {
        b.box.lineEdit()->selectAll();
        fixture::type(b.box.lineEdit(), digitato);
        fixture::key(b.box.lineEdit(), Qt::Key_Escape);
        QVERIFY(!b.box.dropDown()->isVisible());
    }
    const QString chiusa = QStringLiteral("tst_mkdblv_condivisi");
    const auto togli = qScopeGuard([&] {
        b.box.setConnessione(QSqlDatabase());
        QSqlDatabase::removeDatabase(chiusa);
    });
    if (esito == int(mkDBLV::LookUp::Failed))
        b.box.setConnessione(QSqlDatabase::cloneDatabase(database.db(), chiusa));
    keys.clear();
    if (lasciata) {
        b.box.setListOnly(true);
        emit b.box.lineEdit()->editingFinished();
        QCOMPARE(failed.count(), esito == int(mkDBLV::LookUp::Failed) ? 1 : 0);
    } else {
        QCOMPARE(int(b.box.lookUp()), esito);
        QCOMPARE(failed.count(), 0);
    }
    QCOMPARE(keys, chiave.isEmpty() ? QStringList() : QStringList{chiave});
    QCOMPARE(b.box.text(), testo);

    // A box that names the record a window shows keeps naming it: left with a name several rows
    // bear, it goes back to the last choice.
    if (lasciata && esito == int(mkDBLV::LookUp::Ambiguous)) {
        b.box.setRestoresChoice(true);
        QCOMPARE(b.box.settleTypedText(), mkDBLV::LookUp::Ambiguous);
        QCOMPARE(b.box.text(), testo);
        emit b.box.lineEdit()->editingFinished();
        QCOMPARE(b.box.text(), scelta.isEmpty() ? QString() : QString("Dadi"));
        QVERIFY(keys.isEmpty());
    }
}

// A window lending the focus to another for a while (a message box telling a failed reading, a
// menu) does not leave the box: the text is read again only when the user leaves the box.
void tst_mkDBLV::aFocusLentToAnotherWindowIsNoLeaving()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    QWidget finestra;
    auto *box = new mkDBLV(&finestra);
    box->setNomequery("SELECT CODICE, DESCRIZIONE FROM ARTICOLI_PROVA");
    box->setNomecampo("DESCRIZIONE");
    box->setNomechiave("CODICE");
    box->setNrresult(20);
    box->setListOnly(true);
    auto *dopo = new QLineEdit(&finestra);
    auto *layout = new QVBoxLayout(&finestra);
    layout->addWidget(box);
    layout->addWidget(dopo);
    finestra.show();
    finestra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&finestra));
    box->lineEdit()->setFocus();
    QVERIFY(box->lineEdit()->hasFocus());

    const QString chiusa = QStringLiteral("tst_mkdblv_prestito");
    const auto togli = qScopeGuard([&] {
        box->setConnessione(QSqlDatabase());
        QSqlDatabase::removeDatabase(chiusa);
    });
    box->setConnessione(QSqlDatabase::cloneDatabase(database.db(), chiusa));
    // Each failed reading is told by a box of its own that takes the focus while it is shown.
    int letture = 0;
    connect(box, &mkDBLV::readFailed, box, [&] {
        ++letture;
        if (letture > 3)
            return;
        QWidget avviso;
        avviso.show();
        avviso.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&avviso));
        avviso.close();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
    });
    fixture::type(box->lineEdit(), "d");
    QCOMPARE(letture, 1);
    QVERIFY(box->lineEdit()->hasFocus());
    // The user leaving the box is an action of its own.
    dopo->setFocus();
    QCOMPARE(letture, 2);
    QCOMPARE(box->text(), QString("d"));
}

// The window holding the box taking the focus for a moment (an MDI child's frame does, at a click
// on one of its buttons) does not leave the box: a box that restores its choice keeps the text
// typed until the user leaves it for another control.
void tst_mkDBLV::aClickOnItsOwnWindowIsNoLeaving()
{
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QVERIFY(fixture::create(database.db(), rows));
    QWidget finestra;
    finestra.setFocusPolicy(Qt::ClickFocus);
    auto *box = new mkDBLV(&finestra);
    box->setNomequery("SELECT CODICE, DESCRIZIONE FROM ARTICOLI_PROVA");
    box->setNomecampo("DESCRIZIONE");
    box->setNomechiave("CODICE");
    box->setNrresult(20);
    box->setListOnly(true);
    box->setRestoresChoice(true);
    box->setConnessione(database.db());
    auto *dopo = new QLineEdit(&finestra);
    auto *layout = new QVBoxLayout(&finestra);
    layout->addWidget(box);
    layout->addWidget(dopo);
    finestra.show();
    finestra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&finestra));
    box->setText("Bulloni M8");
    QVERIFY(box->lookUpText());
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    fixture::type(box->lineEdit(), "xyz");
    fixture::key(box->lineEdit(), Qt::Key_Escape);
    finestra.setFocus(Qt::MouseFocusReason);
    QCOMPARE(box->text(), QString("xyz"));
    box->lineEdit()->setFocus(Qt::OtherFocusReason);
    dopo->setFocus(Qt::MouseFocusReason);
    QCOMPARE(box->text(), QString("Bulloni M8"));
}

void tst_mkDBLV::aKeyInTheDropDownPicksNoSharedName_data()
{
    QTest::addColumn<int>("tasto");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("scelta"); // the key chosen, if any
    QTest::addColumn<QString>("testo");  // shown after
    QTest::newRow("Return, a shared name") << int(Qt::Key_Return) << "tassello 8mm" << "" << "tassello 8mm";
    QTest::newRow("Return, its first letters") << int(Qt::Key_Return) << "tass" << "" << "tass";
    QTest::newRow("Tab, a shared name") << int(Qt::Key_Tab) << "tassello 8mm" << "" << "tassello 8mm";
    QTest::newRow("Return, a name of one row") << int(Qt::Key_Return) << "bull" << "B1" << "Bulloni M8";
}

// Return or Tab in the drop-down just opened by typing chooses the row it opened on only when
// no other row bears that row's name: of a shared name only the user's own pick tells which, so
// the key acts on the text as typed (the box's KeyPress sees it, and a name is looked up by the
// rule of shared names).
void tst_mkDBLV::aKeyInTheDropDownPicksNoSharedName()
{
    QFETCH(int, tasto);
    QFETCH(QString, digitato);
    QFETCH(QString, scelta);
    QFETCH(QString, testo);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QList<fixture::Row> tutte = rows;
    tutte.append({"T1", "Tassello 8mm", "FERRAMENTA", 1000, "SI", nullptr});
    tutte.append({"T2", "Tassello 8mm", "EDILIZIA", 1200, "SI", nullptr});
    QVERIFY(fixture::create(database.db(), tutte));

    QWidget finestra;
    auto *box = new mkDBLV(&finestra);
    box->setNomequery("SELECT CODICE, DESCRIZIONE FROM ARTICOLI_PROVA");
    box->setNomecampo("DESCRIZIONE");
    box->setNomechiave("CODICE");
    box->setOrderby("DESCRIZIONE");
    box->setNrresult(20);
    box->setListOnly(true);
    box->setConnessione(database.db());
    auto *dopo = new QLineEdit(&finestra);
    auto *layout = new QVBoxLayout(&finestra);
    layout->addWidget(box);
    layout->addWidget(dopo);
    finestra.show();
    finestra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&finestra));
    box->lineEdit()->setFocus();
    QStringList scelte;
    connect(box, &mkDBLV::rowChosen, box, [&](QString *k, ListItem *) { scelte.append(*k); });
    QList<int> premuti;
    connect(box, &mkDBLV::KeyPress, box, [&](int *k) { premuti.append(*k); });

    fixture::type(box->lineEdit(), digitato);
    QVERIFY(box->dropDown()->isVisible());
    premuti.clear();
    fixture::key(box->lineEdit(), Qt::Key(tasto), tasto == Qt::Key_Tab ? "\t" : "\r");
    QVERIFY(!box->dropDown()->isVisible());
    QCOMPARE(scelte, scelta.isEmpty() ? QStringList() : QStringList{scelta});
    QCOMPARE(box->text(), testo);
    if (scelta.isEmpty())
        QCOMPARE(premuti, QList<int>{tasto == Qt::Key_Tab ? 9 : 13});
    QCOMPARE(dopo->hasFocus(), tasto == Qt::Key_Tab);
}

void tst_mkDBLV::aFurtherColumnShowsARowOfItsPair_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    for (const QString &engine : db::testing::engines()) {
        QTest::newRow(qPrintable(engine + ", stepping")) << engine << "bul";
        QTest::newRow(qPrintable(engine + ", grouping")) << engine << "";
    }
}

// A list of the distinct (name, key) pairs may show a further column, which tells apart the
// pairs of one name: each pair shows it from its own rows, whether the list steps along the
// index (a typed prefix) or groups every row (the whole list).
void tst_mkDBLV::aFurtherColumnShowsARowOfItsPair()
{
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    VENDARO_TEST_DATABASE(database, engine);
    const db::TableDef table = db::TableDef("FORNITURE_PROVA")
            .add(db::Column::autoNumber("ID"))
            .add(db::Column::text("NOME", 50))
            .add(db::Column::text("CHIAVE", 30))
            .add(db::Column::text("FORNITORE", 50))
            .primaryKey({"ID"})
            .index("IX_FORNITURE_PROVA_NOME", {"NOME", "CHIAVE"});
    db::Schema schema;
    schema.add(table);
    QSqlDatabase conn = database.db();
    QVERIFY(!db::createSchema(conn, schema).isValid());
    const QList<QVariantList> righe = {{"Bulloni", "k1", "Rossi"}, {"Bulloni", "k2", "Verdi"},
                                       {"Bulloni", "k1", "Rossi"}, {"Bulloni", QVariant(), "Neri"},
                                       {"Viti", "k3", "Rossi"}};
    QSqlQuery q(conn);
    for (const QVariantList &r : righe)
        QVERIFY2(db::exec(q, "INSERT INTO FORNITURE_PROVA (NOME, CHIAVE, FORNITORE) VALUES (?, ?, ?)", r),
                 qPrintable(q.lastError().text()));

    mkDBLV box;
    box.setNomequery("SELECT CHIAVE, NOME, FORNITORE FROM FORNITURE_PROVA");
    box.setNomecampo("NOME");
    box.setNomechiave("CHIAVE");
    box.setElencocampi("FORNITORE");
    box.setGroupby("CHIAVE,NOME");
    box.setOrderby("NOME");
    box.setDistinctByIndex(true);
    box.setConnessione(conn);
    if (typed.isEmpty()) {
        box.openDropDown();
    } else {
        box.setText(typed);
        box.lookUp();
    }
    QCOMPARE(box.lastError(), QString());
    QStringList listed;
    for (int r = 0; r < box.rowCount(); ++r)
        listed.append(box.row(r).Text + '|' + box.row(r).Key + '|' + box.row(r).SubItems(1));
    QStringList expected{"Bulloni||Neri", "Bulloni|k1|Rossi", "Bulloni|k2|Verdi"};
    if (typed.isEmpty())
        expected.append("Viti|k3|Rossi");
    else
        QCOMPARE(listed, expected); // the steps list a name's Null key first
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
}

void tst_mkDBLV::keyPressChangesTyping()
{
    mkDBLV box;
    box.show();
    QList<int> seen;
    connect(&box, &mkDBLV::KeyPress, &box, [&seen](int *keyAscii) {
        seen.append(*keyAscii);
        if (*keyAscii == '#')
            *keyAscii = 0;
        else if (*keyAscii >= 'a' && *keyAscii <= 'z')
            *keyAscii -= 32;
    });
    fixture::type(box.lineEdit(), "a#b1");
    QCOMPARE(seen, (QList<int>{'a', '#', 'b', '1'}));
    QCOMPARE(box.text(), QString("AB1"));
}

void tst_mkDBLV::dropDownShowsWholeRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("widths");
    QTest::addColumn<bool>("headers");
    QTest::addColumn<bool>("hScroll");
    for (const int rows : {1, 3, 25}) {
        const QByteArray n = QByteArray::number(rows);
        QTest::newRow(n + " rows, shares of 100") << rows << "50,30,20" << true << false;
        QTest::newRow(n + " rows, no headers") << rows << "50,30,20" << false << false;
        QTest::newRow(n + " rows, wider than the drop-down") << rows << "60,60,40" << true << true;
    }
}

void tst_mkDBLV::dropDownShowsWholeRows()
{
    QFETCH(int, rows);
    QFETCH(QString, widths);
    QFETCH(bool, headers);
    QFETCH(bool, hScroll);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    const NumberedRows many(101, 125);
    QVERIFY(fixture::create(database.db(), many.rows));

    mkDBLV box;
    box.setNomequery("SELECT CODICE, DESCRIZIONE, CATEGORIA, PREZZO FROM ARTICOLI_PROVA");
    box.setNomecampo("DESCRIZIONE");
    box.setNomechiave("CODICE");
    box.setElencocampi("CATEGORIA,PREZZO");
    box.setOrderby("DESCRIZIONE");
    box.setNrresult(rows);
    box.setWidthpercent(widths);
    box.setHidecolumnheaders(!headers);
    box.setConnessione(database.db());
    box.resize(300, 24);
    box.show();
    box.openDropDown();
    QCoreApplication::processEvents();

    QTreeView *view = box.dropDown();
    QVERIFY(view->isVisible());
    QCOMPARE(view->model()->rowCount(), rows);
    QCOMPARE(view->header()->isVisible(), headers);
    QCOMPARE(view->horizontalScrollBar()->isVisible(), hScroll);
    // The shares are of the area the rows are drawn in.
    const int viewportWidth = view->viewport()->width();
    const QStringList shares = widths.split(u',');
    for (int c = 0; c < shares.size(); ++c)
        QCOMPARE(view->columnWidth(c), int(viewportWidth * shares[c].toInt() / 100.0));

    auto whole = [view](int row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        return rect.isValid() && rect.top() >= 0 && rect.bottom() < view->viewport()->height();
    };
    const int visible = qMin(rows, 7); // the drop-down's visible-row count
    for (int r = 0; r < visible; ++r)
        QVERIFY2(whole(r), qPrintable(QStringLiteral("row %1").arg(r)));
    view->scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(whole(rows - 1));
}

void tst_mkDBLV::dropDownStaysOnScreen_data()
{
    QTest::addColumn<int>("fromBottom"); // the box's distance from the bottom of the screen
    QTest::addColumn<bool>("above");
    QTest::newRow("more room below") << 600 << false;
    QTest::newRow("near the bottom") << 30 << true;
}

// A drop-down of more rows than the room below the box holds opens above it, or shows as many
// whole rows as the screen holds: never past the screen's edge.
void tst_mkDBLV::dropDownStaysOnScreen()
{
    QFETCH(int, fromBottom);
    QFETCH(bool, above);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    const NumberedRows many(100, 159);
    QVERIFY(fixture::create(database.db(), many.rows));

    mkDBLV box;
    box.setNomequery("SELECT CODICE, DESCRIZIONE FROM ARTICOLI_PROVA");
    box.setNomecampo("DESCRIZIONE");
    box.setNomechiave("CODICE");
    box.setOrderby("DESCRIZIONE");
    box.setMaxheight(60 * 1440); // far more rows than any screen holds
    box.setConnessione(database.db());
    box.resize(300, 24);
    const QRect screen = box.screen()->availableGeometry();
    box.move(screen.left(), screen.bottom() - fromBottom);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.openDropDown();
    QCoreApplication::processEvents();

    QTreeView *view = box.dropDown();
    QVERIFY(view->isVisible());
    const QRect shown = view->frameGeometry();
    QVERIFY2(screen.contains(shown), qPrintable(QString("%1,%2 %3x%4").arg(shown.x()).arg(shown.y())
                                                        .arg(shown.width()).arg(shown.height())));
    const int boxTop = box.lineEdit()->mapToGlobal(QPoint(0, 0)).y();
    QCOMPARE(shown.bottom() < boxTop, above);
    const int rowHeight = view->sizeHintForRow(0);
    QCOMPARE(view->viewport()->height() % rowHeight, 0);
    QVERIFY(view->viewport()->height() / rowHeight < 60);
}

namespace {

// Rows with long texts in every column, such as payment types and VAT codes carry.
const QList<fixture::Row> lunghe = {
    {"BB30", "BONIFICO BANCARIO 30 GIORNI DATA FATTURA FINE MESE", "PAGAMENTI DIFFERITI", 10000, "SI",
     nullptr},
    {"BB60", "BONIFICO BANCARIO 60 GIORNI DATA FATTURA FINE MESE", "PAGAMENTI DIFFERITI", 10000, "SI",
     nullptr},
    {"IVA22", "IVA ORDINARIA AL VENTIDUE PER CENTO", "ALIQUOTE", 10000, "SI", nullptr},
};

} // namespace

void tst_mkDBLV::dropDownAsWideAsItsColumns_data()
{
    QTest::addColumn<QString>("widths");
    QTest::addColumn<int>("maxwidth"); // twips; 0: none
    QTest::addColumn<int>("expected"); // the drop-down's width; 0: what the columns need
    QTest::newRow("shares") << "30,50,20" << 0 << 0;
    QTest::newRow("no shares") << "" << 0 << 0;
    QTest::newRow("within maxwidth") << "30,50,20" << 4500 << 300;
    QTest::newRow("maxwidth below the box") << "30,50,20" << 1500 << 160;
    QTest::newRow("within the screen") << "5,90,5" << 0 << -1;
}

// The drop-down of a narrow box widens to show every title and text whole, within its design's
// maxwidth and the screen; what cannot be whole is shared out among the columns.
void tst_mkDBLV::dropDownAsWideAsItsColumns()
{
    QFETCH(QString, widths);
    QFETCH(int, maxwidth);
    QFETCH(int, expected);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QVERIFY(fixture::create(database.db(), lunghe));

    mkDBLV box;
    box.setNomequery("SELECT CODICE, DESCRIZIONE, CATEGORIA, PREZZO FROM ARTICOLI_PROVA");
    box.setNomecampo("CODICE");
    box.setNomechiave("CODICE");
    box.setElencocampi("DESCRIZIONE,CATEGORIA");
    box.setOrderby("CODICE");
    box.setWidthpercent(widths);
    box.setMaxwidth(maxwidth);
    box.setConnessione(database.db());
    box.resize(160, 24);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.openDropDown();
    QCoreApplication::processEvents();

    QTreeView *view = box.dropDown();
    QVERIFY(view->isVisible());
    QStringList titles;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        titles << view->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Codice", "Descrizione", "Categoria"}));
    const QRect screen = box.screen()->availableGeometry();
    QVERIFY(view->width() <= screen.width());
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    auto whole = [&](int c) {
        int need = view->header()->fontMetrics().horizontalAdvance(
                view->model()->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < view->model()->rowCount(); ++r)
            need = qMax(need, view->fontMetrics().horizontalAdvance(
                                      view->model()->index(r, c).data().toString()) + cellMargin);
        return view->columnWidth(c) >= need;
    };
    if (expected == 0) {
        QVERIFY(view->width() > box.width());
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        for (int c = 0; c < 3; ++c)
            QVERIFY2(whole(c), qPrintable(QStringLiteral("column %1: %2").arg(c).arg(view->columnWidth(c))));
    } else if (expected > 0) {
        QCOMPARE(view->width(), expected);
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        // Too narrow for all: every column keeps a part, none is pushed out.
        int total = 0;
        for (int c = 0; c < 3; ++c) {
            QVERIFY(view->columnWidth(c) > 0);
            total += view->columnWidth(c);
        }
        QVERIFY(total <= view->viewport()->width());
    } else {
        // Five per cent for the codes would need a drop-down wider than any screen.
        QCOMPARE(view->width(), screen.width());
    }
}

void tst_mkDBLV::columnTitles_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("title");
    QTest::newRow("name of a category") << "NOME_CATEGORIA" << "Categoria";
    QTest::newRow("name of a sub-category") << "NOME_SUBCATEGORIA" << "Subcategoria";
    QTest::newRow("name of a supplier") << "NOME_FORNITORE" << "Fornitore";
    QTest::newRow("two words") << "RAGIONE_SOCIALE" << "Ragione Sociale";
    QTest::newRow("mixed case") << "TipoSoggetto" << "Tipo Soggetto";
    QTest::newRow("capitals kept") << "IDStato" << "ID Stato";
    QTest::newRow("VAT") << "IVA_ALIQUOTA" << "IVA Aliquota";
    QTest::newRow("postcode") << "CAP" << "CAP";
    QTest::newRow("the name itself") << "NOME" << "Nome";
    QTest::newRow("city, with its accent") << "Citta" << "Città";
}

// A drop-down's column titles read as words, never as the columns' names.
void tst_mkDBLV::columnTitles()
{
    QFETCH(QString, column);
    QFETCH(QString, title);
    QCOMPARE(mkDBLV::columnCaption(column), title);
}

// A chosen name shows from its start, where names alike at their end differ.
void tst_mkDBLV::chosenNameShowsFromItsStart()
{
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QVERIFY(fixture::create(database.db(), lunghe));
    mkDBLV box;
    box.setNomequery("SELECT CODICE, DESCRIZIONE FROM ARTICOLI_PROVA");
    box.setNomecampo("DESCRIZIONE");
    box.setNomechiave("CODICE");
    box.setConnessione(database.db());
    box.setVisibleLength(mkDBLV::NameLength);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QFontMetrics fm = box.lineEdit()->fontMetrics();
    QVERIFY(box.lineEdit()->width() >= fm.averageCharWidth() * mkDBLV::NameLength);

    box.lineEdit()->setFocus();
    QTest::keyClicks(box.lineEdit(), "BONIFICO BANCARIO 60");
    QTest::keyClick(box.dropDown(), Qt::Key_Down);
    QTest::keyClick(box.dropDown(), Qt::Key_Return);
    QCOMPARE(box.text(), QStringLiteral("BONIFICO BANCARIO 60 GIORNI DATA FATTURA FINE MESE"));
    QCOMPARE(box.lineEdit()->cursorPosition(), 0);
}

QTEST_MAIN(tst_mkDBLV)
#include "tst_mkdblv.moc"
