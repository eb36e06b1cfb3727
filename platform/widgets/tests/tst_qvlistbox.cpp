/*
 * Tests the list box against the ARTICOLI_PROVA fixture, on each engine the test database offers.
 * Connetti runs a query and fills rows: Key is ID followed by the key column's value, and Text,
 * Tag, picture key and sub-items come from the named columns. Amount columns show two decimals and
 * are right-aligned. Further tests cover selection by position and key, keeping a selection across
 * fills, column widths, CSV export through the context menu and exportCsv, error reporting, key
 * signals, and ConnettiPaginato, which reads the rows page by page yet must give exactly the rows
 * of one ordered query.
 */
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/limitefile.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/qvlistbox.h"
#include "support/fixture.h"

#include <QContextMenuEvent>
#include <QSqlQuery>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using widgets::ImageList;
using widgets::ListItem;
using widgets::QV_ListBox;

namespace {

// PREZZO is stored in ten-thousandths, so 1234'5000 shows as 1.234,50, 5000 as 0,50 and -250'0000
// as -250,00. M2's description holds an apostrophe and a semicolon for CSV quoting, M3 has an
// accented letter, and LINK is empty for M2 and Null for M3.
const QList<fixture::Row> rows = {
    {"M1", "Viti", "CARICO", 1234'5000, "SI", "FA-1"},
    {"M2", "Dadi d'acciaio; zincati", "SCARICO", 5000, "NO", ""},
    {"M3", "Città", "CARICO", -250'0000, "SI", nullptr},
};

// Ordering by CODICE gives M1, M2, M3 on every engine, which the expected lists below rely on.
const QString query = "SELECT CODICE, DESCRIZIONE, CATEGORIA, PREZZO, STATO, LINK FROM ARTICOLI_PROVA "
                      "ORDER BY CODICE";

// One row as "Text|Key|Tag|SmallIcon|SubItems(1)|SubItems(2)...".
QString describe(const ListItem &item)
{
    // A row without sub-items ends after SmallIcon, so "Viti|IDM1||" means an empty Tag and no
    // picture key.
    return QStringList{item.Text, item.Key, item.Tag, item.SmallIcon}.join('|')
            + (item.subItems.isEmpty() ? QString() : '|' + item.subItems.join('|'));
}

QIcon square(Qt::GlobalColor color)
{
    // A filled pixmap gives a non-null icon, so the picture check can tell a shown icon from a
    // missing one.
    QPixmap p(16, 16);
    p.fill(color);
    return QIcon(p);
}

} // namespace

class tst_QV_ListBox : public QObject
{
    Q_OBJECT

private slots:
    void connetti_data();
    void connetti();
    void moveAndSelectByKey_data() { db::testing::addEngineRows(); }
    void moveAndSelectByKey();
    void selectionSurvivesRefill_data() { db::testing::addEngineRows(); }
    void selectionSurvivesRefill();
    void exportFromContextMenu_data() { db::testing::addEngineRows(); }
    void exportFromContextMenu();
    void emptyKeysDoNotStopTheFill_data() { db::testing::addEngineRows(); }
    void emptyKeysDoNotStopTheFill();
    void refillKeepsUserColumns_data() { db::testing::addEngineRows(); }
    void refillKeepsUserColumns();
    void titlesAreNeverCut_data();
    void titlesAreNeverCut();
    void failedFill_data() { db::testing::addEngineRows(); }
    void failedFill();
    void keyEvents();
    void pagesGiveTheRowsOfOneQuery_data();
    void pagesGiveTheRowsOfOneQuery();
    void pagesComeWhenNeeded_data() { db::testing::addEngineRows(); }
    void pagesComeWhenNeeded();
    void aPageThatCannotBeReadIsTold_data();
    void aPageThatCannotBeReadIsTold();
    void amountColumns_data();
    void amountColumns();
    void exportWritesFormulasAsText_data();
    void exportWritesFormulasAsText();
};

void tst_QV_ListBox::connetti_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("showKey");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("sixth");
    QTest::addColumn<bool>("textReading");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("expected");
    for (const QString &e : db::testing::engines()) {
        // With the key hidden, DESCRIZIONE is the text and PREZZO the sub-item. LINK gives the Tag
        // (FA-1 for M1, empty for M2 and for M3's Null), and STATO gives the picture key.
        QTest::newRow(qPrintable(e + "/key hidden, link and picture"))
                << e << "CODICE,DESCRIZIONE,PREZZO" << false << "LINK" << "STATO" << false
                << QStringList{"DESCRIZIONE", "PREZZO"}
                << QStringList{"Viti|IDM1|FA-1|SI|1.234,50", "Dadi d'acciaio; zincati|IDM2||NO|0,50",
                               "Città|IDM3||SI|-250,00"};
        // With the key shown, CODICE becomes the text, and DESCRIZIONE and CATEGORIA become
        // sub-items. No tag or picture column is given.
        QTest::newRow(qPrintable(e + "/key shown"))
                << e << "CODICE, DESCRIZIONE, CATEGORIA" << true << "" << "" << false
                << QStringList{"CODICE", "DESCRIZIONE", "CATEGORIA"}
                << QStringList{"M1|IDM1|||Viti|CARICO", "M2|IDM2|||Dadi d'acciaio; zincati|SCARICO",
                               "M3|IDM3|||Città|CARICO"};
        // In TextAndPicture mode the sixth column, CATEGORIA, is both the text and the picture key
        // and takes the first title. DESCRIZIONE therefore moves into the sub-items ahead of
        // PREZZO.
        QTest::newRow(qPrintable(e + "/text and picture column"))
                << e << "CODICE,DESCRIZIONE,PREZZO" << false << "" << "CATEGORIA" << true
                << QStringList{"CATEGORIA", "DESCRIZIONE", "PREZZO"}
                << QStringList{"CARICO|IDM1||CARICO|Viti|1.234,50",
                               "SCARICO|IDM2||SCARICO|Dadi d'acciaio; zincati|0,50",
                               "CARICO|IDM3||CARICO|Città|-250,00"};
        // TextAndPicture with no sixth column falls back to DESCRIZIONE as text, with no picture
        // key and no sub-items.
        QTest::newRow(qPrintable(e + "/no text column given"))
                << e << "CODICE,DESCRIZIONE" << false << "" << "" << true << QStringList{"DESCRIZIONE"}
                << QStringList{"Viti|IDM1||", "Dadi d'acciaio; zincati|IDM2||", "Città|IDM3||"};
    }
}

void tst_QV_ListBox::amountColumns_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("declared");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("right");
    for (const QString &e : db::testing::engines()) {
        // A written '1.234,5' is read with a dot for thousands and a comma for decimals, then
        // padded to 1.234,50. The stored units of PREZZO show the same text.
        QTest::newRow(qPrintable(e + "/stored units")) << e << "PREZZO" << true << "1.234,50" << true;
        QTest::newRow(qPrintable(e + "/written as text")) << e << "'1.234,5'" << true << "1.234,50" << true;
        QTest::newRow(qPrintable(e + "/written negative")) << e << "'-0,5'" << true << "-0,50" << true;
        // Text that is not an amount, and Null, which shows empty, pass through unchanged but stay
        // right-aligned, because the column's declaration decides alignment, not the value.
        QTest::newRow(qPrintable(e + "/not an amount")) << e << "'n.d.'" << true << "n.d." << true;
        QTest::newRow(qPrintable(e + "/Null")) << e << "NULL" << true << "" << true;
        // Left undeclared, the same written amount stays as typed and is left-aligned.
        QTest::newRow(qPrintable(e + "/not declared")) << e << "'1.234,5'" << false << "1.234,5" << false;
    }
}

// A column the caller declares an amount, or the table defines as one, shows two decimals
// and stands right-aligned, whether the query gives the stored units or a written amount.
void tst_QV_ListBox::amountColumns()
{
    QFETCH(QString, engine);
    QFETCH(QString, expression);
    QFETCH(bool, declared);
    QFETCH(QString, shown);
    QFETCH(bool, right);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    QV_ListBox list;
    // The type is keyed by the column's alias in the query, Importo.
    if (declared)
        list.setColumnTypes({{"Importo", db::ColumnType::Money}});
    const QString sql = "SELECT CODICE, " + expression + " AS Importo FROM ARTICOLI_PROVA WHERE CODICE='M1'";
    // With CODICE hidden, Importo becomes the row's text and so fills column 0, whose cell and
    // title are checked below.
    QVERIFY2(list.Connetti(database.db(), SqlFragment{sql, {}}, "CODICE,Importo", false),
             qPrintable(list.lastError()));
    QCOMPARE(list.ListItems().Count(), 1);
    QCOMPARE(list.item(0).Text, shown);
    // Alignment is tested as a bit because the value may also carry a vertical flag, as
    // AlignVCenter does on titles elsewhere.
    const int alignment = list.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt();
    QCOMPARE(bool(alignment & Qt::AlignRight), right);
    const int title = list.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    QCOMPARE(bool(title & Qt::AlignRight), right);
}

void tst_QV_ListBox::exportWritesFormulasAsText_data()
{
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QString>("importo"); // the amount column as the query gives it
    QTest::addColumn<QByteArray>("riga");
    const auto row = [](const char *name, const QString &descrizione, const QString &importo, const char *riga) {
        QTest::newRow(name) << descrizione << importo << QByteArray(riga);
    };
    row("plain", "Viti", "PREZZO", "Viti;1.234,50");
    // This text both gets the apostrophe and, since it holds quotes and a semicolon, is then
    // wrapped in quotes with every inner quote doubled.
    row("hyperlink formula", "=HYPERLINK(\"http://esempio.invalid\";\"clic\")", "PREZZO",
        "\"'=HYPERLINK(\"\"http://esempio.invalid\"\";\"\"clic\"\")\";1.234,50");
    // A leading +, -, @ or tab also marks text as a formula. A tab alone causes no quoting, while
    // the carriage return case below is quoted as well.
    row("plus", "+1-2", "PREZZO", "'+1-2;1.234,50");
    row("minus", "-2+3", "PREZZO", "'-2+3;1.234,50");
    row("at", "@SUM(A1)", "PREZZO", "'@SUM(A1);1.234,50");
    row("tab", "\tx", "PREZZO", "'\tx;1.234,50");
    row("carriage return", "\rx", "PREZZO", "\"'\rx\";1.234,50");
    // A sign after the first character is left alone.
    row("sign inside", "a=b", "PREZZO", "a=b;1.234,50");
    // -PREZZO stays a number: a negative amount gets no apostrophe, whether stored or written.
    row("negative amount", "Reso", "-PREZZO", "Reso;-1.234,50");
    row("negative written amount", "Reso", "'-12,5'", "Reso;-12,50");
    // In an amount column, text that is not a number is still guarded, so =1+1 and a lone minus
    // both get the apostrophe.
    row("formula in an amount column", "Viti", "'=1+1'", "Viti;'=1+1");
    row("sign alone in an amount column", "Viti", "'-'", "Viti;'-");
}

// A text cell that a spreadsheet would read as a formula is written with a leading apostrophe,
// then quoted as any other; the numbers of an amount column stay numbers, negative ones too.
void tst_QV_ListBox::exportWritesFormulasAsText()
{
    QFETCH(QString, descrizione);
    QFETCH(QString, importo);
    QFETCH(QByteArray, riga);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QVERIFY(fixture::create(database.db(), {{"M1", "", "", 1234'5000, "", ""}}));
    QV_ListBox list;
    list.setColumnTypes({{"Importo", db::ColumnType::Money}});
    // The description is passed as a bound parameter, so each case's text reaches the cell
    // unchanged whatever quotes it holds.
    QVERIFY2(list.Connetti(database.db(),
                           SqlFragment{"SELECT CODICE, ? AS Testo, " + importo
                                               + " AS Importo FROM ARTICOLI_PROVA",
                                       {descrizione}},
                           "CODICE,Testo,Importo", false),
             qPrintable(list.lastError()));
    QTemporaryDir dir;
    QVERIFY(list.exportCsv(dir.filePath("elenco.csv")));
    QFile file(dir.filePath("elenco.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The hidden key column CODICE is not written. Only Testo and Importo appear, separated by
    // semicolons, after a fixed leading byte prefix, with each line ended by CR LF.
    QCOMPARE(file.readAll(), "\xEF\xBB\xBFTesto;Importo\r\n" + riga + "\r\n");
}

void tst_QV_ListBox::connetti()
{
    QFETCH(QString, engine);
    QFETCH(QString, columns);
    QFETCH(bool, showKey);
    QFETCH(QString, link);
    QFETCH(QString, sixth);
    QFETCH(bool, textReading);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, expected);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    ImageList images;
    images.add("SI", square(Qt::green));
    images.add("CARICO", square(Qt::blue));
    QV_ListBox list;
    // images is declared before list, so it is destroyed after the list that points to it.
    list.setSmallIcons(&images);
    list.ListItems().Clear();
    // first goes only to the TextAndPicture overload. As refillKeepsUserColumns shows, true marks
    // a first fill that sets column widths afresh.
    const bool first = true;
    const bool filled = textReading
            ? list.Connetti(database.db(), SqlFragment{query, {}}, columns, showKey, link, sixth,
                            QV_ListBox::SixthColumn::TextAndPicture, &first)
            : list.Connetti(database.db(), SqlFragment{query, {}}, columns, showKey, link, sixth);
    QVERIFY2(filled, qPrintable(list.lastError()));

    QCOMPARE(list.columnTitles(), titles);
    QStringList got;
    // ListItems().Item counts from 1, while item(r) and rowCount count from 0.
    for (int i = 1; i <= list.ListItems().Count(); ++i)
        got.append(describe(list.ListItems().Item(i)));
    QCOMPARE(got, expected);
    QCOMPARE(list.selectedKey(), QString("M1")); // a fill with rows selects one

    // Pictures come from the image list by the row's picture key; unknown keys show none.
    for (int r = 0; r < list.rowCount(); ++r) {
        // Picture keys NO, SCARICO and empty are not in the image list, so those rows must show no
        // icon. SI and CARICO rows must show one.
        const QIcon icon = list.model()->index(r, 0).data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(!icon.isNull(), images.contains(list.item(r).SmallIcon));
    }
}

void tst_QV_ListBox::moveAndSelectByKey()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    QV_ListBox list;
    QVERIFY(list.Connetti(database.db(), SqlFragment{query, {}}, "CODICE,DESCRIZIONE", false));
    // In moveTo, 2 moves down and stops at the last row, 1 moves up and stops at the first, 3
    // jumps to the last row and 0 to the first. 9 is none of these and leaves M1 selected.
    const QList<QPair<int, QString>> steps = {
        {2, "M2"}, {2, "M3"}, {2, "M3"}, {1, "M2"}, {3, "M3"}, {0, "M1"}, {1, "M1"}, {9, "M1"},
    };
    for (const auto &[where, key] : steps) {
        list.moveTo(where);
        QCOMPARE(list.selectedKey(), key);
    }

    // selectByKey matches the bare key value. A key it cannot find returns false and leaves M3
    // selected.
    QVERIFY(list.selectByKey("M3", 3, 0));
    QCOMPARE(list.SelectedItem().Text, QString("Città"));
    QCOMPARE(list.SelectedItem().Index, 3);
    QVERIFY(!list.selectByKey("M9", 3, 0));
    QCOMPARE(list.selectedKey(), QString("M3"));
    QVERIFY(!list.selectByKey("IDM1", 3, 0)); // the key value, not the row key

    // Clearing the items also clears the selection, and moveTo on an empty list selects nothing.
    list.ListItems().Clear();
    QCOMPARE(list.ListItems().Count(), 0);
    QCOMPARE(list.selectedKey(), QString());
    QVERIFY(list.SelectedItem().isNull());
    list.moveTo(2); // nothing to move to
    QCOMPARE(list.selectedKey(), QString());
}

void tst_QV_ListBox::selectionSurvivesRefill()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    QV_ListBox list;
    const QString ascending = "SELECT CODICE, DESCRIZIONE FROM ARTICOLI_PROVA ORDER BY CODICE";
    const QString descending = "SELECT CODICE, DESCRIZIONE FROM ARTICOLI_PROVA ORDER BY CODICE DESC";
    QVERIFY(list.Connetti(database.db(), SqlFragment{ascending, {}}, "", false));
    QCOMPARE(list.selectedKey(), QString("M1"));
    // M1 is remembered, and restoreSelection finds it again after the descending fill has moved it
    // to the end.
    list.rememberSelection();
    QVERIFY(list.Connetti(database.db(), SqlFragment{descending, {}}, "", false));
    QCOMPARE(list.selectedKey(), QString("M3")); // a fill selects its first row...
    list.restoreSelection();
    QCOMPARE(list.selectedKey(), QString("M1")); // ...until the remembered one comes back
    // Index 3 is where M1 sits in the order M3, M2, M1.
    QCOMPARE(list.SelectedItem().Index, 3);

    // The remembered row is gone: the row now at its place is selected.
    list.moveTo(1);
    // moveTo(1) from M1 at index 3 moves up to M2 at index 2, which is then remembered.
    QCOMPARE(list.selectedKey(), QString("M2"));
    list.rememberSelection();
    QSqlQuery q(database.db());
    QVERIFY(q.exec("DELETE FROM ARTICOLI_PROVA WHERE CODICE = 'M2'"));
    QVERIFY(list.Connetti(database.db(), SqlFragment{descending, {}}, "", false));
    list.restoreSelection();
    // After M2 is deleted the descending fill gives M3, M1. Index 2, where M2 stood, now holds M1,
    // so M1 is selected.
    QCOMPARE(list.selectedKey(), QString("M1"));
}

void tst_QV_ListBox::exportFromContextMenu()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));
    // The fake clock fixes the time stamped into export file names. The fake shell opener and
    // prompter record open requests and message boxes so they can be checked.
    platform::FakeClock clock(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)));
    platform::FakeShellOpener shell;
    platform::FakePrompter prompter;
    QTemporaryDir dir;
    const QString folder = dir.filePath("esporta");

    // The list's window names its exports.
    QWidget window;
    // Export names join the top window's object name and the list's. The unnamed frame between
    // them shows that the top window's name is used, not the direct parent's.
    window.setObjectName("frmMovimenti");
    window.resize(400, 200);
    auto *frame = new QWidget(&window);
    QV_ListBox list(frame);
    list.setObjectName("lstvwMovimenti");
    list.resize(400, 200);
    window.show();
    QVERIFY(list.Connetti(database.db(), SqlFragment{query, {}}, "CODICE,DESCRIZIONE,PREZZO", false));

    auto chooseEsporta = [&list] {
        // The timer is queued before the context-menu event is sent, so it runs while the menu is
        // open. It checks that Esporta is the only action and triggers it.
        QTimer::singleShot(0, &list, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().first()->text(), QString("Esporta"));
            menu->actions().first()->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), list.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(list.viewport(), &event);
    };

    // Without a folder from the program there is nowhere to write.
    chooseEsporta();
    // With no export folder set, the export fails with one Critical box and writes no file.
    QCOMPARE(prompter.texts(),
             QStringList{"Esportazione non riuscita: cartella di esportazione non impostata"});
    QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);

    list.setExportFolder(folder);
    chooseEsporta();
    // The name is the window name, the list name, then the clock's date and time as
    // year-month-day_hour-minute-second.
    const QString path = folder + "/frmMovimenti_lstvwMovimenti_20260309_080507.csv";
    QCOMPARE(shell.opened, QStringList{path});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // CODICE is hidden and not exported. The description holding a semicolon is quoted, and
    // amounts keep two decimals.
    const QByteArray csv("\xEF\xBB\xBF"
                         "DESCRIZIONE;PREZZO\r\n"
                         "Viti;1.234,50\r\n"
                         "\"Dadi d'acciaio; zincati\";0,50\r\n"
                         "Città;-250,00\r\n");
    QCOMPARE(file.readAll(), csv);
    // An export that the shell opens shows no box, so the only message is the earlier failure.
    QCOMPARE(prompter.messages.size(), 1);
    file.close();

    // Another export in the same second that the system refuses (here: larger than the files the
    // process may write) gets a name of its own, says what to do with the system's text below,
    // and leaves nothing behind; the file written before stays as it was.
    const QString second = folder + "/frmMovimenti_lstvwMovimenti_20260309_080507_2.csv";
    {
        // The limit lasts only for this block, so the exports after it write normally.
        const platform::testing::LimiteFile limit(16);
        chooseEsporta();
    }
    // The failed name already ends in _2 because the first file holds the plain name. The system's
    // own error text follows after Dettaglio.
    QCOMPARE(prompter.last().text,
             "Esportazione non riuscita: " + second
                 + "\nIl file è troppo grande per il disco o per i limiti dell'utente: liberare spazio o "
                   "chiedere all'amministratore del computer di alzare i limiti, poi riprovare.\n\n"
                   "Dettaglio: File too large");
    QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(shell.opened, QStringList{path});
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), csv);
    file.close();
    // Hidden files are listed too, so a leftover partial file from the failed export would show up
    // here.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{"frmMovimenti_lstvwMovimenti_20260309_080507.csv"});

    // No program takes the file: one box says where it is. A name taken by anything, a link
    // to nowhere included, is left alone.
    QVERIFY(QFile::link(dir.filePath("altrove.csv"), second));
    // The link made just above points at a file that does not exist, yet its name counts as taken,
    // so the export moves on to _3 and never creates the link's target. shell.result false makes
    // opening fail, which brings up the Information box naming the file.
    shell.result = false;
    chooseEsporta();
    const QString third = folder + "/frmMovimenti_lstvwMovimenti_20260309_080507_3.csv";
    QCOMPARE(prompter.messages.size(), 3);
    QCOMPARE(prompter.last().text, "Esportazione effettuata con successo!\n" + third);
    QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
    QCOMPARE(shell.opened, (QStringList{path, third}));
    QFile written(third);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), csv);
    QVERIFY(QFileInfo(second).isSymLink());
    QVERIFY(!QFileInfo::exists(dir.filePath("altrove.csv")));
}

void tst_QV_ListBox::emptyKeysDoNotStopTheFill()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    // LINK is "" on M2 and Null on M3: both rows still come, with an empty key value.
    QV_ListBox list;
    // The bound M0 matches no code, so all three rows come. LINK is the key column, giving IDFA-1
    // for M1 and a bare ID for the empty and Null values.
    QVERIFY(list.Connetti(database.db(),
                          SqlFragment{"SELECT LINK, DESCRIZIONE FROM ARTICOLI_PROVA WHERE CODICE <> ? "
                                      "ORDER BY CODICE", {"M0"}},
                          "LINK,DESCRIZIONE", false));
    QStringList got;
    for (int i = 1; i <= list.ListItems().Count(); ++i)
        got.append(describe(list.ListItems().Item(i)));
    QCOMPARE(got, (QStringList{"Viti|IDFA-1||", "Dadi d'acciaio; zincati|ID||", "Città|ID||"}));
    // M2 and M3 both have an empty key. The search stops at M2, index 2, the first of them.
    QVERIFY(list.selectByKey("", 3, 0));
    QCOMPARE(list.SelectedItem().Index, 2);
    QCOMPARE(list.selectedKey(), QString());
}

void tst_QV_ListBox::refillKeepsUserColumns()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    QV_ListBox list;
    list.resize(400, 200);
    list.show();
    auto fill = [&](bool first) {
        return list.Connetti(database.db(), SqlFragment{query, {}}, "CODICE,DESCRIZIONE,PREZZO", false, "",
                             "CATEGORIA", QV_ListBox::SixthColumn::TextAndPicture, &first);
    };
    QVERIFY(fill(true));
    // Here column 0 is CATEGORIA as text, so 50 goes to column 1 and 25 to column 2, each a share
    // of the viewport width rounded down by integer division.
    list.setColumnWidthText("50,25"); // the columns after the text column
    const int half = list.viewport()->width() / 2;
    QCOMPARE(list.columnWidth(1), half);
    QCOMPARE(list.columnWidth(2), list.viewport()->width() / 4);

    list.setColumnWidth(1, 123); // the user drags a column border
    // A fill with first false keeps the width the user dragged. A fill with first true puts the
    // percentage width back.
    QVERIFY(fill(false));
    QCOMPARE(list.columnWidth(1), 123);
    QVERIFY(fill(true));
    QCOMPARE(list.columnWidth(1), half);
}

void tst_QV_ListBox::titlesAreNeverCut_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("percents");
    for (const QString &e : db::testing::engines()) {
        // One share per column of the five. A 0 hides that column. The last case gives shares to
        // three columns only, so the other two size to their contents.
        QTest::newRow(qPrintable(e + ": narrow shares")) << e << "60,10,10,10,10";
        QTest::newRow(qPrintable(e + ": even shares")) << e << "20,20,20,20,20";
        QTest::newRow(qPrintable(e + ": a hidden column")) << e << "70,0,10,10,10";
        QTest::newRow(qPrintable(e + ": two columns by contents")) << e << "50,10,10";
    }
}

void tst_QV_ListBox::titlesAreNeverCut()
{
    QFETCH(QString, engine);
    QFETCH(QString, percents);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    QV_ListBox list;
    list.resize(260, 200);
    list.show();
    QVERIFY(list.Connetti(database.db(), SqlFragment{query, {}}, "CODICE,DESCRIZIONE,CATEGORIA,PREZZO,STATO",
                          true));
    list.setColumnWidthText(percents);
    QHeaderView *header = list.header();
    // PREZZO, an amount, has its title on the right: too narrow a column would cut its left.
    QCOMPARE(list.model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    // shares[c] applies to column c here, because with the key shown and no TextAndPicture column,
    // CODICE is column 0.
    const QStringList shares = percents.split(u',');
    // A shared column gets the larger of its share and its title's size hint. With a 240-pixel
    // viewport, a 10% share is 24 pixels, so a title hinting 60 gets 60.
    const auto check = [&] {
        const int available = list.viewport()->width();
        for (int c = 0; c < header->count(); ++c) {
            const int title = header->sectionSizeHint(c);
            // The hint must exceed the bare width of the title text, leaving room beyond the
            // letters themselves.
            QVERIFY(title > header->fontMetrics().horizontalAdvance(list.columnTitles().at(c)));
            if (c >= shares.size())
                QVERIFY(list.columnWidth(c) >= title); // sized to its contents
            else if (shares.at(c).toInt() == 0)
                QCOMPARE(list.columnWidth(c), 0);
            else
                QCOMPARE(list.columnWidth(c), std::max(title, available * shares.at(c).toInt() / 100));
        }
    };
    check();
    // A failure here would only repeat in the second check, so the test stops at the first.
    if (QTest::currentTestFailed())
        return;
    // At the width it asks for, every column shows its title with no scrolling.
    list.resize(list.sizeHint());
    // Events are processed so the layout settles at the size the list asks for. Every title must
    // still fit, and the summed column widths must not exceed the viewport.
    QCoreApplication::processEvents();
    check();
    int used = 0;
    for (int c = 0; c < header->count(); ++c)
        used += header->sectionSize(c);
    QVERIFY2(used <= list.viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(used).arg(list.viewport()->width())));
}

void tst_QV_ListBox::failedFill()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(fixture::create(database.db(), rows));

    QV_ListBox list;
    QVERIFY(list.Connetti(database.db(), SqlFragment{query, {}}, "", false));
    QCOMPARE(list.ListItems().Count(), 3);
    // A named column missing from the query fails before the database is asked. The items are
    // cleared, the message names the column, and the SQL error has no native code.
    QVERIFY(!list.Connetti(database.db(), SqlFragment{query, {}}, "CODICE,NESSUNA", false));
    QCOMPARE(list.lastError(), QString("La colonna NESSUNA non è nella query"));
    QCOMPARE(list.ListItems().Count(), 0);
    QCOMPARE(list.lastSqlError().nativeErrorCode(), QString());
    // A missing table fails in the engine. SQLite reports its generic code 1, and the other engine
    // reports 42P01, the SQLSTATE for an undefined table.
    QVERIFY(!list.Connetti(database.db(), SqlFragment{"SELECT * FROM NESSUNA_TABELLA", {}}, "", false));
    // The engine's refusal is kept whole, with its own code for the error boxes.
    QCOMPARE(list.lastSqlError().nativeErrorCode(),
             database.engine() == db::Engine::SQLite ? QString("1") : QString("42P01"));
    QCOMPARE(list.lastError(), list.lastSqlError().text());
    // The comparison ignores case because an engine may fold the unquoted table name to lower case
    // in its message.
    QVERIFY(list.lastError().contains("nessuna_tabella", Qt::CaseInsensitive));
    // A default QSqlDatabase is not open, which gives a fixed message and no native code.
    QVERIFY(!list.Connetti(QSqlDatabase(), SqlFragment{query, {}}, "", false));
    QCOMPARE(list.lastError(), QString("Connessione non aperta"));
    QCOMPARE(list.lastSqlError().nativeErrorCode(), QString());
}

void tst_QV_ListBox::keyEvents()
{
    QV_ListBox list;
    list.show();
    QList<QPair<int, int>> downs;
    QList<int> presses;
    // The handler sees the key code through a pointer and may change it before KeyPress is
    // considered. The shift states below add 1 for Shift and 2 for Ctrl, and 6 with Ctrl and Alt
    // held.
    connect(&list, &QV_ListBox::KeyDown, &list, [&](int *keyCode, int shift) {
        downs.append({*keyCode, shift});
        if (*keyCode == 13 || shift == 6)
            *keyCode = 0; // taken by the form: no KeyPress follows
    });
    connect(&list, &QV_ListBox::KeyPress, &list, [&](int *keyAscii) { presses.append(*keyAscii); });

    // QTest presses Ctrl, then Alt, before A. That gives key-downs 17 with state 2, 18 with 6, and
    // 65 with 6, all swallowed by the shift state 6 rule.
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&list, Qt::Key_Return);
    QTest::keyClick(&list, Qt::Key_Shift);
    // Sent directly with text B and Shift held, this is the only key here that has text and is not
    // swallowed, so it is the only one that yields a KeyPress.
    QKeyEvent shiftedB(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, "B");
    QApplication::sendEvent(&list, &shiftedB);
    // Modifier keys report their own key-down (Windows virtual-key numbers).
    QCOMPARE(downs, (QList<QPair<int, int>>{{17, 2}, {18, 6}, {65, 6}, {13, 0}, {16, 1}, {66, 1}}));
    // Return has text but is swallowed, and the bare Shift key has no text, so only B is pressed.
    QCOMPARE(presses, (QList<int>{'B'}));
}


namespace {

// Ties on the first two order columns, letters that tie only ignoring case, and Nulls in both,
// which each engine places at its own end.
const QList<fixture::Row> paginabili = {
    {"P1", "Viti", "B", 100, "x", "L1"},     {"P2", "Dadi", "A", 200, "x", "L2"},
    {"P3", "Rondelle", "B", 300, "y", nullptr}, {"P4", "Bulloni", "a", 400, "x", "L1"},
    {"P5", "Chiodi", "B", 500, "y", "L1"},   {"P6", "Tasselli", "NULLA", 600, "x", "L9"},
    {"P7", "Ganci", "b", 700, "x", "l1"},    {"P8", "Perni", "NULLA", 800, "y", nullptr},
    {"P9", "Staffe", "A", 900, "x", "L2"},
};

// Keys keep their ID prefix, so the lists compared below are written as IDP4 and so on.
QStringList keys(const QV_ListBox &list)
{
    QStringList k;
    for (int r = 0; r < list.rowCount(); ++r)
        k.append(list.item(r).Key);
    return k;
}

bool creaPaginabili(const QSqlDatabase &db)
{
    if (!fixture::create(db, paginabili))
        return false;
    QSqlQuery q(db);
    // The NULLA marker becomes Null after creation, giving P6 and P8 a Null category at whichever
    // end each engine sorts Nulls.
    return q.exec("UPDATE ARTICOLI_PROVA SET CATEGORIA = NULL WHERE CATEGORIA = 'NULLA'");
}

} // namespace

void tst_QV_ListBox::pagesGiveTheRowsOfOneQuery_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("order");
    // CODICE comes last in each order, so every order is total and one whole query has a single
    // expected sequence to compare against.
    const QStringList byCategory{"CATEGORIA", "LINK", "CODICE"}, byLink{"LINK", "CATEGORIA", "CODICE"};
    for (const QString &engine : db::testing::engines()) {
        // Pages of 1, 2 and 4 split the 9 rows, or 6 when filtered, with ties falling on page
        // borders. 9 reads everything in one page, and 50 asks for more than exists.
        for (int size : {1, 2, 4, 9, 50}) {
            QTest::newRow(qPrintable(QString("%1/%2 a page").arg(engine).arg(size)))
                    << engine << size << QString() << byCategory;
            QTest::newRow(qPrintable(QString("%1/%2 a page, filtered").arg(engine).arg(size)))
                    << engine << size << QString(" WHERE STATO = 'x'") << byCategory;
        }
        for (int size : {1, 2, 4})
            QTest::newRow(qPrintable(QString("%1/%2 a page, by link").arg(engine).arg(size)))
                    << engine << size << QString() << byLink;
    }
}

// Read page by page, forwards from the first row or backwards from the last (End), the list
// holds exactly the rows of the whole query in its order, across ties and Nulls on the order
// columns.
void tst_QV_ListBox::pagesGiveTheRowsOfOneQuery()
{
    QFETCH(QString, engine);
    QFETCH(int, pageSize);
    QFETCH(QString, where);
    QFETCH(QStringList, order);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(creaPaginabili(database.db()));
    const QString select = "SELECT CODICE, DESCRIZIONE, CATEGORIA, LINK FROM ARTICOLI_PROVA" + where;

    QV_ListBox whole;
    // The unpaged list runs the same select with ORDER BY in one query, so its keys give the
    // engine's own order, Nulls included.
    QVERIFY(whole.Connetti(database.db(), SqlFragment{select + " ORDER BY " + order.join(", "), {}},
                           "CODICE,DESCRIZIONE", false));
    const QStringList expected = keys(whole);
    QCOMPARE(expected.size(), where.isEmpty() ? 9 : 6);

    QV_ListBox paged;
    paged.setPageSize(pageSize);
    const auto fill = [&] {
        QVERIFY(paged.ConnettiPaginato(database.db(), SqlFragment{select, {}}, order, "CODICE,DESCRIZIONE",
                                       false, QString(), QString(), QV_ListBox::SixthColumn::Picture));
    };
    fill();
    // The first fill reads one page. With 4 a page over 9 rows it shows 4 rows, and with 50 a page
    // it shows all 9.
    QCOMPARE(paged.rowCount(), qMin(pageSize, int(expected.size())));
    paged.fetchAll();
    QCOMPARE(paged.lastError(), QString());
    QCOMPARE(keys(paged), expected);
    QVERIFY(!paged.morePending());
    for (int r = 0; r < paged.rowCount(); ++r)
        QCOMPARE(paged.item(r).Text, whole.item(r).Text);

    // End holds the last page alone; the pages before it come back one at a time.
    fill();
    // moveTo(3) reads the last page on its own. With 4 a page over 9 rows, tail = min(4, 9) = 4,
    // so the list holds the last four expected keys, not the single row a forward split would
    // leave.
    paged.moveTo(3);
    const int tail = qMin(pageSize, int(expected.size()));
    QCOMPARE(keys(paged), expected.mid(expected.size() - tail));
    // mid(2) drops the ID prefix, because selectedKey returns the bare key.
    QCOMPARE(paged.selectedKey(), expected.last().mid(2));
    // As forwards, a full page leaves rows to look for.
    QCOMPARE(paged.earlierPending(), tail == pageSize);
    // A page shorter than the page size means the start was reached. With 50 a page, tail is 9, so
    // no earlier rows are pending.
    QVERIFY(!paged.morePending());
    // Each call reads one earlier page in front of the rows held, until the whole query is held in
    // order.
    while (paged.earlierPending())
        paged.fetchPreviousPage();
    QCOMPARE(paged.lastError(), QString());
    QCOMPARE(keys(paged), expected);
    QCOMPARE(paged.selectedKey(), expected.last().mid(2));
}

// The next page comes when the list scrolls to its end; the members that need rows not read
// yet read them.
void tst_QV_ListBox::pagesComeWhenNeeded()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(creaPaginabili(database.db()));
    const SqlFragment select{"SELECT CODICE, DESCRIZIONE, CATEGORIA, LINK FROM ARTICOLI_PROVA", {}};
    // By description the rows run Bulloni P4, Chiodi P5, Dadi P2, then Ganci P7, Perni P8,
    // Rondelle P3, then Staffe P9, Tasselli P6, Viti P1, three to a page.
    const QStringList order{"DESCRIZIONE", "CODICE"};
    const auto fill = [&](QV_ListBox &list) {
        list.setPageSize(3);
        QVERIFY(list.ConnettiPaginato(database.db(), select, order, "CODICE,DESCRIZIONE", false, QString(),
                                      QString(), QV_ListBox::SixthColumn::Picture));
    };

    QV_ListBox list;
    // With headers hidden and 30 pixels of height, three rows overflow, so the scroll bar gets a
    // range to move.
    list.setHidecolumnheaders(true);
    list.resize(300, 30); // room for about one row
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    fill(list);
    QCOMPARE(keys(list), (QStringList{"IDP4", "IDP5", "IDP2"}));
    QVERIFY(list.morePending());
    QScrollBar *bar = list.verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // One step short of the bottom reads nothing, and reaching the maximum reads the next page.
    bar->setValue(bar->maximum() - 1);
    QCOMPARE(list.rowCount(), 3);
    bar->setValue(bar->maximum());
    QCOMPARE(keys(list), (QStringList{"IDP4", "IDP5", "IDP2", "IDP7", "IDP8", "IDP3"}));

    // End reads the last page alone, in place of the rows held; scrolling to their top reads the
    // page before them, and Home the first page again.
    QTest::keyClick(&list, Qt::Key_End);
    // End replaces the rows held with the last page and selects its last row, P1.
    QCOMPARE(keys(list), (QStringList{"IDP9", "IDP6", "IDP1"}));
    QCOMPARE(list.selectedKey(), QString("P1"));
    QVERIFY(list.earlierPending());
    QVERIFY(!list.morePending());
    QTRY_VERIFY(bar->maximum() > 0);
    // Scrolling to the top reads the page before, P7, P8, P3, in front. The bar value of 3 keeps
    // the previously shown rows in view, shifted down by the three rows added.
    bar->setValue(bar->minimum());
    QCOMPARE(keys(list), (QStringList{"IDP7", "IDP8", "IDP3", "IDP9", "IDP6", "IDP1"}));
    QCOMPARE(list.selectedKey(), QString("P1"));
    QCOMPARE(bar->value(), 3);
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(keys(list), (QStringList{"IDP4", "IDP5", "IDP2"}));
    QCOMPARE(list.selectedKey(), QString("P4"));
    QVERIFY(!list.earlierPending());
    QVERIFY(list.morePending());

    // Moving to the last row, before the first row held, and to keys not read yet either side.
    list.moveTo(3);
    // From the first page, moveTo(3) reads the last page in place of the rows held, so the row
    // count stays 3.
    QCOMPARE(list.selectedKey(), QString("P1"));
    QCOMPARE(list.rowCount(), 3);
    // moveTo(0) reads the first page back and selects P4.
    list.moveTo(0);
    QCOMPARE(list.selectedKey(), QString("P4"));
    list.moveTo(3);
    list.moveTo(1);
    list.moveTo(1);
    list.moveTo(1);
    // From P1, three steps up pass P6 and P9 and then need P3, which is read with the page before.
    QCOMPARE(list.selectedKey(), QString("P3"));
    // P4 is not held, so selectByKey reads back to it. It is at index 1 of the rows then held.
    QVERIFY(list.selectByKey("P4"));
    QCOMPARE(keys(list).first(), QString("IDP4"));
    QCOMPARE(list.SelectedItem().Index, 1);
    fill(list);
    // After a fresh fill holding P4, P5, P2, selecting P1 reads forward until it is held at index
    // 9.
    QVERIFY(list.selectByKey("P1"));
    QCOMPARE(list.SelectedItem().Index, 9);
    // Never shown, this list cannot scroll, so only moves make it read.
    QV_ListBox hidden; // never scrolled
    fill(hidden);
    // Two steps down from P4 reach P2 within the first page, and the row count stays 3.
    hidden.moveTo(2);
    hidden.moveTo(2);
    QCOMPARE(hidden.selectedKey(), QString("P2"));
    QCOMPARE(hidden.rowCount(), 3);
    // The third step needs P7, so the next page is read and the count grows to 6.
    hidden.moveTo(2);
    QCOMPARE(hidden.selectedKey(), QString("P7"));
    QCOMPARE(hidden.rowCount(), 6);

    // The export holds every row, also from the last page.
    fill(list);
    // After moving to the last row only the last page is held, yet exportCsv writes all nine rows.
    // With the title line that makes ten line ends.
    list.moveTo(3);
    QTemporaryDir dir;
    QVERIFY(list.exportCsv(dir.filePath("elenco.csv")));
    QFile file(dir.filePath("elenco.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 10);
}

void tst_QV_ListBox::aPageThatCannotBeReadIsTold_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("chiusa"); // the connection closed, else the table gone
    for (const QString &engine : db::testing::engines()) {
        QTest::newRow(qPrintable(engine + " table gone")) << engine << false;
        QTest::newRow(qPrintable(engine + " connection closed")) << engine << true;
    }
}

// A further page that cannot be read is signalled once, with its cause; the rows held stay and
// the list reads no more until it is filled again, rather than looking complete.
void tst_QV_ListBox::aPageThatCannotBeReadIsTold()
{
    QFETCH(QString, engine);
    QFETCH(bool, chiusa);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(creaPaginabili(database.db()));
    QV_ListBox list;
    int segnalate = 0;
    // Counts pageReadFailed signals. The count must stay at one however often later moves need
    // further rows.
    connect(&list, &QV_ListBox::pageReadFailed, this, [&] { ++segnalate; });
    list.setPageSize(3);
    QVERIFY(list.ConnettiPaginato(database.db(),
                                  {"SELECT CODICE, DESCRIZIONE, CATEGORIA, LINK FROM ARTICOLI_PROVA", {}},
                                  {"DESCRIZIONE", "CODICE"}, "CODICE,DESCRIZIONE", false, QString(),
                                  QString(), QV_ListBox::SixthColumn::Picture));
    QCOMPARE(keys(list), (QStringList{"IDP4", "IDP5", "IDP2"}));
    if (chiusa) {
        QSqlDatabase db = database.db();
        // QSqlDatabase copies share one connection, so closing this copy closes the list's
        // connection too.
        db.close();
    } else {
        QSqlQuery drop(database.db());
        QVERIFY2(drop.exec("DROP TABLE ARTICOLI_PROVA"), qPrintable(drop.lastError().text()));
    }

    // Moving to the last row needs an unread page, so the failure happens here.
    list.moveTo(3);
    QCOMPARE(segnalate, 1);
    QVERIFY(list.lastSqlError().isValid());
    if (chiusa)
        QCOMPARE(list.lastError(), QString("Connessione non aperta"));
    QCOMPARE(keys(list), (QStringList{"IDP4", "IDP5", "IDP2"}));
    // Neither direction stays pending, so later moves read nothing more and do not signal again.
    QVERIFY(!list.morePending());
    QVERIFY(!list.earlierPending());
    // Steps down stop at P2, the last row held, and fetchAll finds nothing to read.
    list.moveTo(2);
    list.moveTo(2);
    list.moveTo(2);
    list.fetchAll();
    QCOMPARE(segnalate, 1);
    QCOMPARE(list.selectedKey(), QString("P2"));
}

QTEST_MAIN(tst_QV_ListBox)
#include "tst_qvlistbox.moc"
