#pragma once

#include "platform/db/schema.h"
#include "platform/db/sqlfragment.h"
#include "platform/widgets/listitem.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QWidget>

#include <memory>

class QCompleter;
class QLineEdit;
class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace widgets {

// The look-up combo of the record forms: a text box with a drop-down table that fills
// itself from its query through the connection the form gives it. As the user types it
// lists the rows whose shown column begins with the typed text (ignoring case, accented
// letters included; '%', '_' and apostrophes stand for themselves), through a bound range
// on the column, at most `nrresult` of them, grouped and ordered as designed.
//
// Events: rowChosen(Key, Item) when a row is chosen (while reportChoice is on),
// selectionCleared() when the user empties the box (or a look-up finds only spaces in it),
// KeyPress(KeyAscii) for every typed character (set it to 0 to drop the character, or change
// it), readFailed() when a reading the user started failed. By-reference arguments are pointers
// and valid only during the (direct) call.
class mkDBLV : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString nomequery READ nomequery WRITE setNomequery)
    Q_PROPERTY(QString nometabella READ nometabella WRITE setNometabella)
    Q_PROPERTY(QString nomecampo READ nomecampo WRITE setNomecampo)
    Q_PROPERTY(QString nomechiave READ nomechiave WRITE setNomechiave)
    Q_PROPERTY(QString elencocampi READ elencocampi WRITE setElencocampi)
    Q_PROPERTY(QString orderby READ orderby WRITE setOrderby)
    Q_PROPERTY(QString groupby READ groupby WRITE setGroupby)
    Q_PROPERTY(QString widthpercent READ widthpercent WRITE setWidthpercent)
    Q_PROPERTY(int nrresult READ nrresult WRITE setNrresult)
    Q_PROPERTY(int maxheight READ maxheight WRITE setMaxheight)
    Q_PROPERTY(int maxwidth READ maxwidth WRITE setMaxwidth)
    Q_PROPERTY(bool hidecolumnheaders READ hidecolumnheaders WRITE setHidecolumnheaders)
    Q_PROPERTY(bool combolocked READ combolocked WRITE setCombolocked)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(int maxlength READ maxlength WRITE setMaxlength)
    Q_PROPERTY(bool autoincrement READ autoincrement WRITE setAutoincrement)
    Q_PROPERTY(QString nometag READ nometag WRITE setNometag)
    Q_PROPERTY(bool dbaccess READ dbaccess WRITE setDbaccess)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString Tag READ tag WRITE setTag)
    Q_PROPERTY(bool listOnly READ listOnly WRITE setListOnly)
    Q_PROPERTY(bool reportChoice READ reportChoice WRITE setReportChoice)

public:
    explicit mkDBLV(QWidget *parent = nullptr);
    ~mkDBLV() override;

    // The connection the lists run on; an invalid QSqlDatabase (nothing) detaches the box,
    // which then lists nothing.
    void setConnessione(const QSqlDatabase &db);
    QSqlDatabase Connessione() const { return m_db; }

    // The list query, with '?' for values bound in order. Grouping, order and the row
    // limit of the design still apply to a query replaced at run time.
    void setListQuery(const SqlFragment &query);
    SqlFragment listQuery() const { return m_query; }

    QString nomequery() const { return m_query.text; }
    void setNomequery(const QString &sql) { setListQuery(SqlFragment{sql, {}}); }
    QString nometabella() const { return m_nometabella; }
    void setNometabella(const QString &v) { m_nometabella = v; }
    QString nomecampo() const { return m_nomecampo; }
    void setNomecampo(const QString &v) { m_nomecampo = v; }
    QString nomechiave() const { return m_nomechiave; }
    void setNomechiave(const QString &v) { m_nomechiave = v; }
    QString elencocampi() const { return m_elencocampi; }
    void setElencocampi(const QString &v) { m_elencocampi = v; }
    QString orderby() const { return m_orderby; }
    void setOrderby(const QString &v) { m_orderby = v; }
    QString groupby() const { return m_groupby; }
    void setGroupby(const QString &v) { m_groupby = v; }
    QString widthpercent() const { return m_widthpercent; }
    void setWidthpercent(const QString &v) { m_widthpercent = v; }
    int nrresult() const { return m_nrresult; }
    void setNrresult(int v) { m_nrresult = v; }
    int maxheight() const { return m_maxheight; } // twips
    void setMaxheight(int v) { m_maxheight = v; }
    int maxwidth() const { return m_maxwidth; } // twips
    void setMaxwidth(int v) { m_maxwidth = v; }
    bool hidecolumnheaders() const { return m_hidecolumnheaders; }
    void setHidecolumnheaders(bool v);
    bool combolocked() const { return m_combolocked; }
    // The design value of "choice from the list only"; it also sets the run-time switch.
    void setCombolocked(bool v) { m_combolocked = v; m_listOnly = v; }
    bool locked() const { return m_locked; }
    void setLocked(bool v);
    int maxlength() const;
    void setMaxlength(int v);
    bool autoincrement() const { return m_autoincrement; }
    void setAutoincrement(bool v) { m_autoincrement = v; }
    QString nometag() const { return m_nometag; }
    void setNometag(const QString &v) { m_nometag = v; }
    bool dbaccess() const { return m_dbaccess; }
    void setDbaccess(bool v) { m_dbaccess = v; }

    // The list is each distinct pair of the shown and the key column (GROUP BY both, ORDER BY
    // the shown one) over a table with an index on (shown, key): a typed prefix then steps along
    // that index from one pair to the next instead of reading every row of the matching names.
    // The same rows, ordered by name, then key (Null first). A further listed column shows the
    // value of one row of its pair (stepping) or the least of them (grouping).
    bool distinctByIndex() const { return m_distinctByIndex; }
    void setDistinctByIndex(bool on) { m_distinctByIndex = on; }

    // Types for columns the program's table definitions do not cover, so that amounts
    // and dates in the drop-down read as they should.
    void setColumnTypes(const QHash<QString, db::ColumnType> &types) { m_columnTypes = types; }

    // The shown text. Setting it raises no event; "" clears the box.
    QString text() const;
    void setText(const QString &text);
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // The box is at least wide enough for this many characters of average width (0: no
    // least width), so that names alike at their start read apart.
    int visibleLength() const { return m_visibleLength; }
    void setVisibleLength(int characters);
    // The length a picker of articles, customers or suppliers shows.
    static constexpr int NameLength = 32;

    // The two switches a name box turns on while browsing and off while its record is
    // edited. listOnly: only a listed row may be taken; a typed text that names one is
    // chosen when the box is left, any other typed text stays as typed (textTyped() true) for
    // the window's confirm to refuse. The box is not left while another window (its drop-down,
    // a message box, a menu) has the focus for a while: the focus comes back to it.
    // Return or Tab in the drop-down that typing opened chooses the row it opened on only when no
    // other listed row bears its name; otherwise the key reaches the box as if no drop-down were
    // open. reportChoice: choosing a row raises rowChosen.
    bool listOnly() const { return m_listOnly; }
    void setListOnly(bool on) { m_listOnly = on; }
    bool reportChoice() const { return m_reportChoice; }
    void setReportChoice(bool on) { m_reportChoice = on; }
    // A list-only box that picks the record a window shows, rather than a value it stores:
    // a typed text that names no row, or that several rows bear, gives way to the last chosen
    // one when the box is left, so that the box always names the record shown.
    bool restoresChoice() const { return m_restoresChoice; }
    void setRestoresChoice(bool on) { m_restoresChoice = on; }

    // Lists every row (the current one highlighted) and shows the drop-down; a failed reading
    // shows none and raises readFailed().
    void openDropDown();

    // What looking the shown text up found. A row bears a text when its shown column equals it,
    // ignoring case and the spaces before and after either; rows of one key count as one.
    enum class LookUp {
        Chosen,    // the row the text names is chosen: the one row that bears it, or the chosen row
                   // (see chosenKey()) when it is among several that bear it
        Empty,     // no text, or only spaces: no row is named, and spaces are cleared as the
                   // user clears the box
        Unknown,   // no listed row bears it
        Ambiguous, // several listed rows bear it, none of them the chosen one: none is chosen, and
                   // only the list can tell them apart
        Failed,    // the reading failed (lastSqlError() says why): nothing can be said of the text
    };
    // Looks the shown text up and chooses the row it names as if the user had. Raises no
    // readFailed(): the caller tells the failure.
    LookUp lookUp();
    bool lookUpText() { return lookUp() == LookUp::Chosen; }
    // Does now with a text the user typed what leaving the box does (see listOnly and
    // restoresChoice), for a window that acts on the box while the focus is still in it: Chosen
    // when the text named a row, now chosen; Ambiguous when several rows bear it (the text stays
    // as typed for the window to refuse, also in a box that restores its choice when left);
    // Failed when the reading failed (readFailed() is raised); Unknown otherwise, and when
    // nothing was typed or the box is not list-only.
    LookUp settleTypedText();
    // True when the shown text was typed by the user: neither set nor a row chosen from the list.
    bool textTyped() const;
    // The key of the row the shown text stands for: the row last chosen (from the list or by a
    // look-up) while its text has not been replaced by the window; else Tag, where the windows
    // keep the key of a row whose text they set.
    QString chosenKey() const { return m_chosenKey.isEmpty() ? m_tag : m_chosenKey; }

    // The rows listed last, as the drop-down shows them.
    int rowCount() const;
    ListItem row(int index) const; // 0-based
    // Why the last listing failed; empty after a good one.
    QString lastError() const { return m_lastError.text(); }
    // The same failure with the engine's own code and texts.
    QSqlError lastSqlError() const { return m_lastError; }

    // The least text above every text that begins with `prefix`, compared ignoring case as
    // SQLite's UNICASE collation (postgres false) or citext under a "C" collation do; empty
    // when there is none.
    static QString prefixUpperBound(const QString &prefix, bool postgres);

    // The title of a drop-down column: its name as capitalised words ("RAGIONE_SOCIALE" is
    // "Ragione Sociale", "TipoSoggetto" "Tipo Soggetto"), "IVA", "CAP" and "ID" in capitals, "Citta"
    // "Città";
    // a column holding the name of something is titled by that something ("NOME_CATEGORIA" is
    // "Categoria").
    static QString columnCaption(const QString &column);

    QLineEdit *lineEdit() const { return m_edit; }
    QTreeView *dropDown() const { return m_popup; }

signals:
    void rowChosen(QString *Key, widgets::ListItem *Item);
    void selectionCleared();
    void KeyPress(int *KeyAscii);
    // A reading the user started (typing, the arrow, the box left with a typed text) failed.
    void readFailed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A typed prefix lists at once more rows than a drop-down shows at a time on any screen,
    // and the rest on the next turn of the event loop.
    static constexpr int FirstRows = 64;

    // The name and key of the last row a listing read, as the engine gave them.
    struct Pair
    {
        QVariant name, key;
    };

    // Lists the rows for the prefix, at most `limit` of them (0: all). With `rest`, the rows
    // listed stay and the ones after the last of them (a list stepped along the index) are
    // added to them.
    bool fill(const QString &prefix, int limit, bool rest = false);
    bool fill(const QString &prefix) { return fill(prefix, m_nrresult); }
    void fillRest(const QString &prefix, quint64 fillNumber);
    SqlFragment listingSql(const QString &prefix, int limit, const Pair *after = nullptr) const;
    bool runListing(std::shared_ptr<QSqlQuery> &q, const SqlFragment &sql);
    bool canStepDistinct() const;
    bool stepsDistinct(const QString &prefix) const;
    // The rows the look-up reads: its query, or the whole table.
    QString sourceSql() const;
    SqlFragment distinctStepSql(const QString &prefix, bool postgres, int limit, const Pair *after) const;
    SqlFragment serverStepSql(const QString &prefix, int limit, const Pair *after) const;
    QStringList wantedColumns() const;
    // The columns listed besides the shown one and the key.
    QStringList extraColumns() const;
    void showDropDown(const QString &current);
    void applyVisibleLength();
    void choose(int row);
    void onTextEdited(const QString &text);
    void onEditingFinished();
    // settleTypedText(); `leaving`: the box is being left.
    LookUp settle(bool leaving);
    // Whether `key` (Return, Enter or Tab) pressed in the open drop-down is to act on the typed
    // text rather than choose the row the drop-down opened on: that row was not highlighted by
    // the user, and another listed row of another key bears its name.
    bool passesSharedName(int key) const;
    // The listed rows whose shown text is `name` (spaces around it and letter case aside).
    QList<int> rowsNamed(const QString &name) const;

    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QTreeView *m_popup = nullptr;
    QStandardItemModel *m_model = nullptr;
    QCompleter *m_completer = nullptr;

    QSqlDatabase m_db;
    SqlFragment m_query;
    QString m_nometabella, m_nomecampo, m_nomechiave, m_elencocampi, m_orderby, m_groupby;
    QString m_widthpercent, m_nometag;
    int m_nrresult = 0;
    int m_maxheight = 0;
    int m_maxwidth = 0;
    bool m_hidecolumnheaders = false;
    bool m_combolocked = false;
    bool m_locked = false;
    bool m_autoincrement = false;
    bool m_dbaccess = true;
    bool m_distinctByIndex = false;
    int m_visibleLength = 0;
    QHash<QString, db::ColumnType> m_columnTypes;

    QString m_tag;
    bool m_listOnly = false;
    bool m_reportChoice = true;
    bool m_restoresChoice = false;
    QString m_chosenText; // what restoresChoice goes back to
    QString m_chosenKey;  // the key of the row chosen last, while its text is shown or typed over
    bool m_focusAway = false; // the focus went to another window, not to another control
    bool m_left = false;      // the focus went to another control: the box was left
    QSqlError m_lastError;
    bool m_forwarding = false;
    quint64 m_fills = 0; // counts the fills; the rest of a list is added only to its own fill
    bool m_codePointOrder = false; // PostgreSQL only: the database orders texts by code point
    Pair m_lastRead;               // of the current listing
    // The listing statements prepared on the connection, by their text: a key press only binds
    // its values, and the server plans a statement it has already seen.
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
};

} // namespace widgets
