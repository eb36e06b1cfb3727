#pragma once

#include "platform/db/schema.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/scritturafile.h"
#include "platform/widgets/listitem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <optional>

class QSqlQuery;

namespace widgets {

class ImageList;
class ListRowModel;
struct ListRowStore;
class QV_ListBox;

// The rows of a QV_ListBox, as the forms count and empty them.
class ListItemsCollection
{
public:
    explicit ListItemsCollection(QV_ListBox *list) : m_list(list) {}
    int Count() const;
    void Clear();
    ListItem Item(int index) const; // 1-based

private:
    QV_ListBox *m_list;
};

// The self-filling report list of the record forms: Connetti runs a query and shows one
// row per record, in the query's order. Each row has a text (its first shown column), a
// key (two characters, "ID", followed by the row's key value), sub-items (the further
// shown columns), a small picture (by key, from the image list the form hands over) and
// a Tag. The rows live in a compact store of our own, so a hundred thousand of them fill
// at once.
//
// Events: ItemClick(Item), DblClick(), KeyPress(KeyAscii), KeyDown(KeyCode, Shift), with
// Windows key numbers; set KeyAscii or KeyCode to 0 to swallow the key.
// By-reference arguments are pointers, valid only during the (direct) call.
class QV_ListBox : public QTreeView
{
    Q_OBJECT
    Q_PROPERTY(QString ColumnWidth READ ColumnWidth WRITE setColumnWidthText)
    Q_PROPERTY(bool fullrowselect READ fullrowselect WRITE setFullrowselect)
    Q_PROPERTY(bool hideselection READ hideselection WRITE setHideselection)
    Q_PROPERTY(bool allowcolumnreorder READ allowcolumnreorder WRITE setAllowcolumnreorder)
    Q_PROPERTY(bool hottracking READ hottracking WRITE setHottracking)
    Q_PROPERTY(bool hidecolumnheaders READ hidecolumnheaders WRITE setHidecolumnheaders)

public:
    // What Connetti's sixth argument names. The record forms give the column whose value
    // is the key of the row's small picture; the warehouse lists give the column that is
    // both the row's text (shown in a first column of its own) and its picture key.
    enum class SixthColumn { Picture, TextAndPicture };

    static constexpr int KeyPrefixLength = 2;

    explicit QV_ListBox(QWidget *parent = nullptr);
    ~QV_ListBox() override;

    // Empties the list and fills it with one row per record of `query` on `db`.
    // columns: the shown columns, comma-separated, the first being the row key; empty
    // for every column of the query, the first being the key. showKey: the key column is
    // shown too (and is then the row's text). linkColumn: copied into each row's Tag.
    // pictureColumn: its value is the key of the row's small picture. After a fill with
    // rows the first row is selected. False when the query fails (the list stays empty;
    // lastError() says why).
    bool Connetti(const QSqlDatabase &db, const SqlFragment &query, const QString &columns,
                  bool showKey, const QString &linkColumn = {}, const QString &pictureColumn = {});
    // The same with the sixth argument read as `meaning` says. firstFill (may be null):
    // true on a window's first fill, which lays the columns out afresh; on a refill with
    // the same columns the widths and order the user gave them stay.
    bool Connetti(const QSqlDatabase &db, const SqlFragment &query, const QString &columns,
                  bool showKey, const QString &linkColumn, const QString &sixthColumn,
                  SixthColumn meaning, const bool *firstFill = nullptr);
    // The same, fed in pages: the first page at once, each further one when the user scrolls
    // to the end of the rows (or a member below needs rows not read yet). `query` has no ORDER
    // BY: `order` names its result columns to sort by, ascending (descending for a name followed
    // by " DESC"), the last of them unique, so
    // that each page is a query of its own that starts after the last row read (keyset), read
    // to its end at once; no statement stays open between pages. Going to the last row (End)
    // reads the last page alone, by the reverse order, in place of the rows held; the rows
    // before it come a page at a time as the user scrolls back to the top of them.
    bool ConnettiPaginato(const QSqlDatabase &db, const SqlFragment &query, const QStringList &order,
                          const QString &columns, bool showKey, const QString &linkColumn,
                          const QString &sixthColumn, SixthColumn meaning, const bool *firstFill = nullptr);
    int pageSize() const { return m_pageSize; }
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    // Rows of a paged fill not read yet, after and before the rows held.
    bool morePending() const { return m_paging.more; }
    bool earlierPending() const { return m_paging.before; }
    // Reads the pages still waiting, on both sides of the rows held.
    void fetchAll();
    // Reads the next page after the rows held, or the page before them; a failure emits
    // pageReadFailed().
    void fetchNextPage();
    void fetchPreviousPage();
    // Runs `work` (say, totals over every row of the query) once the rows read so far are on
    // screen: at once after painting them when the list is shown, else on the next turn of the
    // event loop, when a window still opening has been shown; never if `context` is gone.
    void dopoIlPrimoDisegno(QObject *context, std::function<void()> work);

    QString lastError() const { return m_lastError.text(); }
    // The same failure with the engine's own code when the engine refused the query.
    QSqlError lastSqlError() const { return m_lastError; }

    // Types for columns the program's table definitions do not cover (aliases, computed
    // columns), so that amounts and dates read as they should. Kept for later fills.
    void setColumnTypes(const QHash<QString, db::ColumnType> &types) { m_columnTypes = types; }

    // Widths in percent of the shown columns, such as "30,30,30,10"; columns without one
    // take the width of their contents. A column is never narrower than its shown title.
    QString ColumnWidth() const { return m_columnWidth; }
    void setColumnWidthText(const QString &percents);

    ListItemsCollection &ListItems() { return m_items; }
    const ListItemsCollection &ListItems() const { return m_items; }
    int rowCount() const;
    ListItem item(int index) const; // 0-based; a null item outside the rows
    void clearRows();

    // The selected row; a null item when none is.
    ListItem SelectedItem() const;
    // The selected row's key value, without its two leading characters; "" when none.
    QString selectedKey() const;

    // 0 first, 1 previous, 2 next, 3 last row (of the whole query, read as End reads it);
    // stays put at either end.
    void moveTo(int where);
    // Selects and shows the row with this key value (the two further arguments are the
    // ones every caller passes, 3 and 0). False when no row has it.
    bool selectByKey(const QString &keyValue, int = 3, int = 0);
    // Whether a row read so far has this key value (without its two leading characters).
    bool holdsKey(const QString &keyValue) const;

    // Remembers the selected row's key, and after a refill selects that row again (or the
    // row at the same position when it is gone).
    void rememberSelection();
    void restoreSelection();

    // The image lists (nullptr for none). Rows take their small picture by key.
    void setSmallIcons(ImageList *images);
    ImageList *SmallIcons() const;
    void setIcons(ImageList *images);
    ImageList *Icons() const;

    // Where the exports of every list write their files, unless a list has a folder of its own;
    // the program hands it over at start-up.
    static void setDefaultExportFolder(const QString &folder);
    static QString defaultExportFolder();
    // This list's own export folder; without one, the exports go to the default folder.
    void setExportFolder(const QString &folder) { m_exportFolder = folder; }
    QString exportFolder() const;
    // Writes the shown columns, with their titles, as a semicolon-separated UTF-8 file; the
    // file's failure in `error`.
    bool exportCsv(const QString &filePath, std::optional<platform::ErroreFile> *error = nullptr) const;
    // The context menu's "Esporta": a new file in the export folder named after the list's
    // window, the list and the time, never one that is there already, then handed to the
    // desktop; when the desktop does not take it, a box says where it is. Failures are shown to
    // the user.
    void exportToFolder();

    QStringList columnTitles() const;

    bool fullrowselect() const { return m_fullrowselect; }
    void setFullrowselect(bool v) { m_fullrowselect = v; setAllColumnsShowFocus(v); }
    bool hideselection() const { return m_hideselection; }
    void setHideselection(bool v);
    bool allowcolumnreorder() const;
    void setAllowcolumnreorder(bool v);
    bool hottracking() const { return m_hottracking; }
    void setHottracking(bool v) { m_hottracking = v; setMouseTracking(v); }
    bool hidecolumnheaders() const { return isHeaderHidden(); }
    void setHidecolumnheaders(bool v) { setHeaderHidden(v); }

    // Wide enough for every column title to be read whole with each column at its share.
    QSize sizeHint() const override;

signals:
    // A further page of a paged fill could not be read (lastSqlError() says why): the rows held
    // stay, and no more are read until the next fill. The window tells the user.
    void pageReadFailed();
    void ItemClick(widgets::ListItem *Item);
    void DblClick();
    void KeyPress(int *KeyAscii);
    void KeyDown(int *KeyCode, int Shift);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where each shown part of a row comes from in the query's result.
    struct Layout
    {
        QList<int> shown;
        QList<std::optional<db::ColumnType>> types;
        int keyField = -1;
        int linkField = -1;
        int sixthField = -1;
    };
    struct Paging
    {
        QSqlDatabase db;
        SqlFragment query;
        QStringList order;
        QList<int> orderFields;
        QVariantList first; // the order values of the first row held
        QVariantList last;  // and of the last one
        bool more = false;   // rows after the last one held
        bool before = false; // rows before the first one held
    };
    enum class Direction { Forward, Backward };
    bool fill(const QSqlDatabase &db, const SqlFragment &query, const QStringList &order, const QString &columns,
              bool showKey, const QString &linkColumn, const QString &sixthColumn, SixthColumn meaning,
              const bool *firstFill);
    SqlFragment pageSql(const SqlFragment &condition, Direction direction, int rows) const;
    int readRows(QSqlQuery &q, ListRowStore &store, QVariantList *firstValues, QVariantList *lastValues);
    // Up to a page of the rows after `from` in `direction` (every row from the start when
    // `from` is empty), in the order read; -1 when the query failed.
    int readPage(const QVariantList &from, Direction direction, ListRowStore &store,
                 QVariantList *firstValues, QVariantList *lastValues);
    // The rows held become `store`, keeping the columns' widths and order.
    void replaceRows(ListRowStore store);
    void goToEnd();
    void goToStart();
    // Whether the paged fill's connection can still read; when not, the failure is kept and told.
    bool pagingReadable();
    void pageFailed();
    void applyColumnWidths();
    // The column's share of the width in percent, or -1 when it takes its contents' width.
    double columnPercent(int column) const;
    // The width that shows the column's title whole; 0 while the titles are hidden.
    int titleWidth(int column) const;
    void selectRow(int row);
    int currentRowIndex() const;

    ListRowModel *m_model = nullptr;
    Layout m_layout;
    Paging m_paging;
    int m_pageSize = 500;
    ListItemsCollection m_items{this};
    QPointer<ImageList> m_smallIcons;
    QPointer<ImageList> m_icons;
    QHash<QString, db::ColumnType> m_columnTypes;
    QString m_columnWidth;
    QString m_exportFolder;
    QSqlError m_lastError;
    QString m_rememberedKey;
    int m_rememberedRow = -1;
    int m_widthOffset = 0; // a text column of its own takes no width percentage
    bool m_fullrowselect = true;
    bool m_hideselection = false;
    bool m_hottracking = false;
    bool m_replacingRows = false; // the scroll bar's moves read no page meanwhile
};

} // namespace widgets
