#include "platform/widgets/mkdblv.h"

#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/widgets/cellformat.h"

#include <QAbstractProxyModel>
#include <QCompleter>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

constexpr int KeyRole = Qt::UserRole + 1;
constexpr int TagRole = Qt::UserRole + 2;
// The drop-down's escape character: rarer in names than a backslash, and written the
// same way in both engines' string literals.
constexpr QChar LikeEscape = u'!';

QSqlError notOpen()
{
    return QSqlError(QStringLiteral("La connessione al database non è aperta"), QString(),
                     QSqlError::ConnectionError);
}

QStringList splitNames(const QString &list)
{
    QStringList names;
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// "A, B DESC": plain column names, each optionally followed by ASC or DESC.
bool isPlainColumnList(const QString &list)
{
    static const QRegularExpression item(
        QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*(\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &part : list.split(u','))
        if (!item.match(part).hasMatch())
            return false;
    return true;
}

QString likePrefix(const QString &typed)
{
    QString pattern;
    pattern.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == u'%' || c == u'_' || c == LikeEscape)
            pattern += LikeEscape;
        pattern += c;
    }
    return pattern + u'%';
}

char32_t foldForEngine(char32_t c, bool postgres)
{
    if (postgres)
        return QChar::toLower(c);
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

} // namespace

QString mkDBLV::prefixUpperBound(const QString &prefix, bool postgres)
{
    // The engines compare texts character by character after folding their case (SQLite's
    // UNICASE by case folding, citext by lower case). Every text that begins with the prefix
    // sorts before the folded prefix with its last character raised to the next character
    // that folding keeps as it is; a character in between could never be met in a folded text.
    QList<uint> folded = prefix.toUcs4();
    for (uint &c : folded)
        c = foldForEngine(c, postgres);
    while (!folded.isEmpty()) {
        for (char32_t c = folded.last() + 1; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            if (foldForEngine(c, postgres) == c) {
                folded.last() = c;
                return QString::fromUcs4(reinterpret_cast<const char32_t *>(folded.constData()),
                                         folded.size());
            }
        }
        folded.removeLast();
    }
    return {};
}

QString mkDBLV::columnCaption(const QString &column)
{
    static const QRegularExpression words(QStringLiteral("[A-Z]+(?![a-z])|[A-Z]?[a-z]+|[0-9]+"));
    static const QStringList capitals{QStringLiteral("IVA"), QStringLiteral("CAP"), QStringLiteral("ID")};
    QStringList parts;
    for (auto it = words.globalMatch(column); it.hasNext();) {
        const QString word = it.next().captured();
        if (capitals.contains(word, Qt::CaseInsensitive))
            parts.append(word.toUpper());
        else if (word.compare(QLatin1String("citta"), Qt::CaseInsensitive) == 0)
            parts.append(QStringLiteral("Città")); // a column name cannot carry the accent
        else
            parts.append(word.left(1).toUpper() + word.mid(1).toLower());
    }
    if (parts.size() > 1 && parts.first() == QLatin1String("Nome"))
        parts.removeFirst();
    return parts.isEmpty() ? column : parts.join(u' ');
}

namespace {

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// The width each drop-down column needs to show its title and every listed text whole.
QList<int> columnNeeds(const QTreeView *view, const QStandardItemModel *model)
{
    const QStyle *style = view->style();
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
    const int titleMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view->header()) + 4;
    QList<int> needs;
    for (int c = 0; c < model->columnCount(); ++c) {
        int need = 0;
        if (!view->isHeaderHidden()) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            need = view->header()->fontMetrics().horizontalAdvance(title) + titleMargin;
        }
        for (int r = 0; r < model->rowCount(); ++r) {
            const QStandardItem *item = model->item(r, c);
            if (!item)
                continue;
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : view->font();
            need = qMax(need, QFontMetrics(font).horizontalAdvance(item->text()) + cellMargin);
        }
        needs.append(need);
    }
    return needs;
}

// Within the `available` width, columns narrower than they need take it from the others'
// room to spare; when all cannot be whole, every column gives up in proportion to its need.
// Columns already wider together than the area are left as they are.
void fitColumns(QList<int> &widths, const QList<int> &needs, int available, int least)
{
    int total = 0, needed = 0, deficit = 0, spare = 0;
    for (int c = 0; c < widths.size(); ++c) {
        total += widths[c];
        needed += needs[c];
        deficit += qMax(0, needs[c] - widths[c]);
        spare += qMax(0, widths[c] - needs[c]);
    }
    if (deficit == 0 || total > available || needed <= 0)
        return;
    const int room = spare + (available - total);
    if (deficit > room) {
        // Each column keeps at least the header's least section.
        const int floor = qMin(least, available / int(widths.size()));
        const int shared = available - floor * int(widths.size());
        int given = 0;
        for (int c = 0; c < widths.size(); ++c) {
            widths[c] = floor + int(qint64(shared) * needs[c] / needed);
            given += widths[c];
        }
        widths.last() += available - given;
        return;
    }
    // The free part of the area first, then the others' room to spare, each in proportion.
    int toTake = qMax(0, deficit - (available - total));
    for (int c = 0; c < widths.size(); ++c) {
        const int extra = widths[c] - needs[c];
        if (extra > 0 && toTake > 0 && spare > 0) {
            const int taken = qMin(extra, int(std::ceil(double(extra) * toTake / spare)));
            widths[c] -= taken;
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        widths[c] = qMax(widths[c], needs[c]);
}

} // namespace

mkDBLV::mkDBLV(QWidget *parent)
    : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);

    m_model = new QStandardItemModel(this);
    m_popup = new QTreeView;
    m_popup->setRootIsDecorated(false);
    m_popup->setUniformRowHeights(true);
    m_popup->setAllColumnsShowFocus(true);
    m_popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_popup->header()->setStretchLastSection(false);

    // The rows are already narrowed by the query; the completer only shows and picks.
    m_completer = new QCompleter(m_model, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionColumn(0);
    m_completer->setPopup(m_popup);
    m_completer->setWidget(m_edit);
    // The completer hands typed keys straight to the box's event(), past its filters;
    // this filter, installed after the completer's, sees them first.
    m_popup->installEventFilter(this);
    m_edit->installEventFilter(this);

    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) {
                auto *proxy = qobject_cast<QAbstractProxyModel *>(m_completer->completionModel());
                const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
                if (source.isValid())
                    choose(source.row());
            });
    connect(m_edit, &QLineEdit::textEdited, this, &mkDBLV::onTextEdited);
    connect(m_edit, &QLineEdit::editingFinished, this, &mkDBLV::onEditingFinished);
    connect(m_button, &QToolButton::clicked, this, [this] {
        m_edit->setFocus(Qt::MouseFocusReason);
        openDropDown();
    });
}

mkDBLV::~mkDBLV()
{
    // Destroying the box takes the focus from its text box, which would report the end of an
    // edit to a box that is no longer there.
    m_edit->disconnect(this);
    m_edit->removeEventFilter(this);
    if (m_popup)
        m_popup->removeEventFilter(this);
}

void mkDBLV::setConnessione(const QSqlDatabase &db)
{
    m_prepared.clear();
    m_db = db;
    m_codePointOrder = false;
    if (m_db.isValid() && m_db.isOpen() && db::engineOf(m_db) == db::Engine::PostgreSQL) {
        QSqlQuery q(m_db);
        m_codePointOrder = q.exec(QStringLiteral("SELECT datcollate FROM pg_database "
                                                 "WHERE datname = current_database()"))
                           && q.next()
                           && QStringList{QStringLiteral("C"), QStringLiteral("POSIX"), QStringLiteral("C.UTF-8"),
                                          QStringLiteral("C.utf8")}
                                      .contains(q.value(0).toString());
    }
    if (!m_db.isValid()) {
        m_popup->hide();
        m_model->clear();
    }
}

void mkDBLV::setListQuery(const SqlFragment &query)
{
    m_query = query;
}

void mkDBLV::setHidecolumnheaders(bool v)
{
    m_hidecolumnheaders = v;
    m_popup->setHeaderHidden(v);
}

void mkDBLV::setLocked(bool v)
{
    m_locked = v;
    m_edit->setReadOnly(v);
    m_button->setEnabled(!v);
}

int mkDBLV::maxlength() const
{
    const int n = m_edit->maxLength();
    return n == 32767 ? 0 : n;
}

void mkDBLV::setMaxlength(int v)
{
    m_edit->setMaxLength(v > 0 ? v : 32767);
}

QString mkDBLV::text() const
{
    return m_edit->text();
}

void mkDBLV::setText(const QString &text)
{
    m_edit->setText(text);
    // A value shows from its beginning, as a chosen one does.
    m_edit->setCursorPosition(0);
    m_chosenText = text;
    m_chosenKey.clear();
}

void mkDBLV::setVisibleLength(int characters)
{
    m_visibleLength = qMax(0, characters);
    applyVisibleLength();
}

void mkDBLV::applyVisibleLength()
{
    if (m_visibleLength <= 0) {
        m_edit->setMinimumWidth(0);
        return;
    }
    QStyleOptionFrame option;
    option.initFrom(m_edit);
    option.lineWidth = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit);
    const QMargins text = m_edit->textMargins();
    const QSize contents(m_edit->fontMetrics().averageCharWidth() * m_visibleLength + text.left()
                                 + text.right() + 4,
                         m_edit->fontMetrics().height());
    m_edit->setMinimumWidth(
            m_edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, m_edit).width());
}

QStringList mkDBLV::wantedColumns() const
{
    QStringList names{m_nomecampo};
    auto addOnce = [&names](const QString &name) {
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    };
    addOnce(m_nomechiave);
    for (const QString &n : splitNames(m_elencocampi))
        addOnce(n);
    addOnce(m_nometag);
    return names;
}

bool mkDBLV::canStepDistinct() const
{
    if (!m_distinctByIndex || m_nomechiave.isEmpty()
        || m_nomechiave.compare(m_nomecampo, Qt::CaseInsensitive) == 0)
        return false;
    auto same = [](QStringList a, QStringList b) {
        for (QStringList *l : {&a, &b})
            for (QString &s : *l)
                s = s.toUpper();
        a.sort();
        b.sort();
        return a == b;
    };
    const QStringList pair{m_nomecampo, m_nomechiave};
    return same(splitNames(m_groupby), pair)
            && m_orderby.trimmed().compare(m_nomecampo, Qt::CaseInsensitive) == 0;
}

QStringList mkDBLV::extraColumns() const
{
    QStringList extras = wantedColumns();
    extras.removeFirst(); // the shown column
    extras.removeIf([this](const QString &c) { return c.compare(m_nomechiave, Qt::CaseInsensitive) == 0; });
    return extras;
}

bool mkDBLV::stepsDistinct(const QString &prefix) const
{
    return !prefix.isEmpty() && canStepDistinct()
            && (db::engineOf(m_db) != db::Engine::PostgreSQL || m_codePointOrder);
}

QString mkDBLV::sourceSql() const
{
    return m_query.text.trimmed().isEmpty() ? QStringLiteral("SELECT * FROM ") + m_nometabella : m_query.text;
}

namespace {

// What the steps along an index read: the look-up's rows (`base`, with its values), the shown
// column `n`, the key column `k` and the shown column as the engine compares it.
struct StepSource
{
    QString base;
    QVariantList values;
    QString n, k, name;
    QStringList extras; // further columns listed, each the least of the pair's values
};

// The column of lstcoppie that carries the first further column of a name's first pair (e),
// after a comma; empty without further columns.
QString carriedExtra(const StepSource &s, const QString &prefix = {})
{
    return s.extras.isEmpty() ? QString() : QStringLiteral(", %1e").arg(prefix);
}

// The recursive step of lstcoppie (each name's next key; a Null key, which MIN passes over, is
// looked for apart) and the listing of its pairs, each with a text taken from a row of the pair
// itself and its further columns as grouping shows them, the least of the pair's values. With
// `firstPairCarried` the first pair of each name (j = 0) comes with its row's own text and first
// further column (n, e), which need no look-up then; `nextJ` numbers a step's row from the row it
// steps from, which `stepsFrom` chooses.
void appendKeyStepsAndListing(SqlFragment &sql, const StepSource &s, bool firstPairCarried,
                              const QString &nextJ, const QString &stepsFrom, bool after, int limit)
{
    const QString carried = firstPairCarried ? carriedExtra(s) : QString();
    const auto from = [&](const QString &where) {
        sql.text += QStringLiteral(" FROM (") + s.base + QStringLiteral(") lst WHERE ") + where;
        sql.values += s.values;
    };
    sql.text += QStringLiteral("SELECT i, n, CASE WHEN k IS NULL THEN (SELECT MIN(%1)").arg(s.k);
    from(s.name + QStringLiteral(" = lstcoppie.n"));
    sql.text += QStringLiteral(") ELSE (SELECT MIN(%1)").arg(s.k);
    from(QStringLiteral("%1 = lstcoppie.n AND %2 > lstcoppie.k").arg(s.name, s.k));
    sql.text += QStringLiteral(") END, %1%2 FROM lstcoppie WHERE %3) SELECT CASE ")
                        .arg(nextJ, carried, stepsFrom)
            + (firstPairCarried ? QStringLiteral("WHEN j = 0 THEN n ") : QString())
            + QStringLiteral("WHEN k IS NULL THEN (SELECT %1").arg(s.n);
    from(QStringLiteral("%1 = lstcoppie.n AND %2 IS NULL LIMIT 1").arg(s.name, s.k));
    sql.text += QStringLiteral(") ELSE (SELECT %1").arg(s.n);
    from(QStringLiteral("%1 = lstcoppie.n AND %2 = lstcoppie.k LIMIT 1").arg(s.name, s.k));
    // The Null key is probed per name by a scalar subquery: PostgreSQL may run an EXISTS here as
    // one hashed pass over every Null key of the table, which reads its whole index each time.
    sql.text += QStringLiteral(") END AS %1, k AS %2").arg(s.n, s.k);
    for (int i = 0; i < s.extras.size(); ++i) {
        const QString &e = s.extras.at(i);
        sql.text += QStringLiteral(", CASE ");
        if (firstPairCarried && i == 0)
            sql.text += QStringLiteral("WHEN j = 0 THEN e ");
        sql.text += QStringLiteral("WHEN k IS NULL THEN (SELECT MIN(%1)").arg(e);
        from(QStringLiteral("%1 = lstcoppie.n AND %2 IS NULL").arg(s.name, s.k));
        sql.text += QStringLiteral(") ELSE (SELECT MIN(%1)").arg(e);
        from(QStringLiteral("%1 = lstcoppie.n AND %2 = lstcoppie.k").arg(s.name, s.k));
        sql.text += QStringLiteral(") END AS %1").arg(e);
    }
    sql.text += QStringLiteral(" FROM lstcoppie WHERE ");
    if (after)
        sql.text += QStringLiteral("j > -2 AND ");
    sql.text += QStringLiteral("(k IS NOT NULL OR (j = -1 AND (SELECT 1");
    from(QStringLiteral("%1 = lstcoppie.n AND %2 IS NULL LIMIT 1").arg(s.name, s.k));
    sql.text += QStringLiteral(") = 1)) ORDER BY i, j");
    if (limit > 0)
        sql.text += QStringLiteral(" LIMIT ") + QString::number(limit);
}

} // namespace

SqlFragment mkDBLV::distinctStepSql(const QString &prefix, bool postgres, int limit, const Pair *after) const
{
    if (postgres)
        return serverStepSql(prefix, limit, after);
    // lstnomi: the distinct names from the prefix on, one index seek each (at most as many as
    // the rows wanted, each name giving at least one row); lstcoppie: each name's distinct keys
    // the same way; a Null key, which MIN passes over, is looked for apart. The shown text is
    // taken from a row of the pair itself, as grouping would show it. The rest of a list starts
    // at the name of the last row read and seeds that name's keys with the last key (j = -2, not
    // listed again), so the steps go on from there.
    const QString base = sourceSql();
    const QString &n = m_nomecampo;
    const QString &k = m_nomechiave;
    const QString name = postgres ? QStringLiteral("CAST(%1 AS CITEXT)").arg(n)
                                  : n + QStringLiteral(" COLLATE UNICASE");
    const QString next = prefixUpperBound(prefix, postgres);
    SqlFragment sql;
    const auto from = [&](const QString &where) {
        sql.text += QStringLiteral(" FROM (") + base + QStringLiteral(") lst WHERE ") + where;
        sql.values += m_query.values;
    };
    const auto below = [&] {
        if (!next.isEmpty()) {
            sql.text += QStringLiteral(" AND %1 < ?").arg(name);
            sql.values.append(next);
        }
    };
    // MIN of the bare column: SQLite stops at the index's first row only for a plain column, whose
    // own collation is the index's.
    sql.text = QStringLiteral("WITH RECURSIVE lstnomi(n, i) AS (SELECT (SELECT MIN(%1)").arg(n);
    from(name + QStringLiteral(" >= ?"));
    sql.values.append(after ? after->name : QVariant(prefix));
    below();
    sql.text += QStringLiteral("), 1 UNION ALL SELECT (SELECT MIN(%1)").arg(n);
    from(name + QStringLiteral(" > lstnomi.n"));
    below();
    sql.text += QStringLiteral("), i + 1 FROM lstnomi WHERE n IS NOT NULL");
    // The first name of the rest may have no row left.
    if (limit > 0)
        sql.text += QStringLiteral(" AND i < ") + QString::number(after ? limit + 1 : limit);
    // Each name starts with a row for a Null key (j = -1), kept only where there is one; that
    // Null has the key's type, as PostgreSQL wants of a recursive column.
    sql.text += QStringLiteral("), lstcoppie(i, n, k, j) AS (SELECT i, n, ");
    if (after)
        sql.text += QStringLiteral("CASE WHEN i = 1 THEN ? ELSE ");
    sql.text += QStringLiteral("(SELECT %1").arg(k);
    if (after)
        sql.values.append(after->key);
    from(QStringLiteral("1 = 0"));
    sql.text += after ? QStringLiteral(") END, CASE WHEN i = 1 THEN -2 ELSE -1 END")
                      : QStringLiteral("), -1");
    sql.text += QStringLiteral(" FROM lstnomi WHERE n IS NOT NULL UNION ALL ");
    appendKeyStepsAndListing(sql, {base, m_query.values, n, k, name, extraColumns()}, false,
                             QStringLiteral("CASE WHEN j < 0 THEN 0 ELSE j + 1 END"),
                             QStringLiteral("j < 0 OR k IS NOT NULL"), after, limit);
    return sql;
}

SqlFragment mkDBLV::serverStepSql(const QString &prefix, int limit, const Pair *after) const
{
    // The same pairs as distinctStepSql(), in fewer seeks. The server reads an index a page at a
    // time, testing every entry of the page that the seek's conditions allow, and a name repeated
    // on hundreds of rows fills pages: each seek costs as many case-insensitive comparisons as a
    // page holds entries that qualify. So one seek finds a name and its first pair at once (the
    // first entry after the previous name, in the index's order, which puts Null keys last),
    // with the end of the prefix tested on the row found rather than on every entry read; its
    // text is that entry's own, and so is its first further column, the entry being the first of
    // the pair in that column's order (the least value, as MIN takes it: Nulls sort last). A
    // name's further keys and its Null key (listed before the others) are sought as before: those
    // seeks stop at the first entry that does not qualify.
    const QString base = sourceSql();
    const QString &n = m_nomecampo;
    const QString &k = m_nomechiave;
    const QString name = QStringLiteral("CAST(%1 AS CITEXT)").arg(n);
    const QString next = prefixUpperBound(prefix, true);
    const StepSource source{base, m_query.values, n, k, name, extraColumns()};
    const QString carried = carriedExtra(source);
    const QString carriedOfX = carriedExtra(source, QStringLiteral("x."));
    SqlFragment sql;
    const auto from = [&](const QString &where) {
        sql.text += QStringLiteral(" FROM (") + base + QStringLiteral(") lst WHERE ") + where;
        sql.values += m_query.values;
    };
    const auto firstPair = [&](const QString &where) {
        sql.text += QStringLiteral("(SELECT %1 AS n, %2 AS k").arg(n, k);
        if (!source.extras.isEmpty())
            sql.text += QStringLiteral(", %1 AS e").arg(source.extras.first());
        from(where);
        sql.text += QStringLiteral(" ORDER BY %1, %2").arg(name, k);
        if (!source.extras.isEmpty())
            sql.text += QStringLiteral(", ") + source.extras.first();
        sql.text += QStringLiteral(" LIMIT 1) x");
    };
    sql.text = QStringLiteral("WITH RECURSIVE lstnomi(i, n, k%1) AS (SELECT 1, x.n, x.k%2 FROM ")
                       .arg(carried, carriedOfX);
    firstPair(name + QStringLiteral(" >= ?")
              + (next.isEmpty() ? QString() : QStringLiteral(" AND %1 < ?").arg(name)));
    sql.values.append(after ? after->name : QVariant(prefix));
    if (!next.isEmpty())
        sql.values.append(next);
    sql.text +=
            QStringLiteral(" UNION ALL SELECT i + 1, x.n, x.k%1 FROM lstnomi, LATERAL ").arg(carriedOfX);
    firstPair(name + QStringLiteral(" > lstnomi.n"));
    QStringList more;
    // The first name of the rest may have no row left.
    if (limit > 0)
        more << QStringLiteral("i < ") + QString::number(after ? limit + 1 : limit);
    if (!next.isEmpty()) {
        more << QStringLiteral("CAST(x.n AS CITEXT) < ?");
        sql.values.append(next);
    }
    if (!more.isEmpty())
        sql.text += QStringLiteral(" WHERE ") + more.join(QStringLiteral(" AND "));
    // j: -2 the last pair read (not listed again), -1 the Null key, 0 the first pair, then
    // the further keys. Every row carries the first pair's further column; only j = 0 lists it.
    const QString seeded = after ? QStringLiteral(" WHERE i > 1") : QString();
    sql.text += QStringLiteral("), lstcoppie(i, n, k, j%1) AS (SELECT i, n, k, 0%1 FROM lstnomi%2"
                               " UNION ALL SELECT i, n, NULL, -1%1 FROM lstnomi%2")
                        .arg(carried, seeded);
    if (after) {
        // The CASE gives the bound key the key column's type.
        sql.text += QStringLiteral(" UNION ALL SELECT i, n, CASE WHEN i = 1 THEN ? ELSE k END, -2%1 "
                                   "FROM lstnomi WHERE i = 1")
                            .arg(carried);
        sql.values.append(after->key);
    }
    sql.text += QStringLiteral(" UNION ALL ");
    appendKeyStepsAndListing(sql, source, true, QStringLiteral("CASE WHEN j < 0 THEN 1 ELSE j + 1 END"),
                             QStringLiteral("j = -2 OR (j >= 0 AND k IS NOT NULL)"), after, limit);
    return sql;
}

SqlFragment mkDBLV::listingSql(const QString &prefix, int limit, const Pair *after) const
{
    const bool postgres = db::engineOf(m_db) == db::Engine::PostgreSQL;
    if (stepsDistinct(prefix))
        return distinctStepSql(prefix, postgres, limit, after);
    SqlFragment sql;
    const QString base = sourceSql();
    // A column outside the grouping shows one value of its group: the least.
    QStringList columns = wantedColumns();
    const QStringList grouped = splitNames(m_groupby);
    if (!grouped.isEmpty()) {
        for (QString &c : columns) {
            if (!grouped.contains(c, Qt::CaseInsensitive))
                c = QStringLiteral("MIN(%1) AS %1").arg(c);
        }
    }
    sql.text = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
            + QStringLiteral(" FROM (") + base + QStringLiteral(") lst");
    sql.values = m_query.values;
    if (!prefix.isEmpty()) {
        // A prefix is a range on the column as it is compared, so that an index on it serves
        // the look-up: `col >= :text AND col < :next`. The comparison ignores case on both
        // engines: SQLite through the UNICASE collation (a computed column has none of its
        // own), PostgreSQL through citext, which orders by code point only under a "C"
        // collation; under any other a computed column is matched by ILIKE instead.
        if (postgres && !m_codePointOrder) {
            sql.text += QStringLiteral(" WHERE CAST(%1 AS TEXT) ILIKE ? ESCAPE '!'").arg(m_nomecampo);
            sql.values.append(likePrefix(prefix));
        } else {
            const QString column = postgres ? QStringLiteral("CAST(%1 AS CITEXT)").arg(m_nomecampo)
                                            : m_nomecampo + QStringLiteral(" COLLATE UNICASE");
            sql.text += QStringLiteral(" WHERE %1 >= ?").arg(column);
            sql.values.append(prefix);
            if (const QString next = prefixUpperBound(prefix, postgres); !next.isEmpty()) {
                sql.text += QStringLiteral(" AND %1 < ?").arg(column);
                sql.values.append(next);
            }
        }
    }
    if (!m_groupby.trimmed().isEmpty())
        sql.text += QStringLiteral(" GROUP BY ") + m_groupby;
    if (!m_orderby.trimmed().isEmpty())
        sql.text += QStringLiteral(" ORDER BY ") + m_orderby;
    if (limit > 0)
        sql.text += QStringLiteral(" LIMIT ") + QString::number(limit);
    return sql;
}

bool mkDBLV::fill(const QString &prefix, int limit, bool rest)
{
    if (!rest) {
        ++m_fills;
        m_model->clear();
    }
    m_lastError = QSqlError();
    // A detached box lists nothing and has nothing to tell; a connection that is no longer open
    // (a server session that ended) is a failed reading.
    if (!m_db.isValid())
        return false;
    if (!m_db.isOpen()) {
        m_lastError = notOpen();
        return false;
    }

    // The design names the columns; anything else would be pasted into SQL.
    const QStringList columns = wantedColumns();
    bool plain = !m_query.text.trimmed().isEmpty() || isPlainIdentifier(m_nometabella);
    for (const QString &c : columns)
        plain = plain && isPlainIdentifier(c);
    if (!m_groupby.trimmed().isEmpty())
        plain = plain && isPlainColumnList(m_groupby);
    if (!m_orderby.trimmed().isEmpty())
        plain = plain && isPlainColumnList(m_orderby);
    if (!plain) {
        m_lastError = QSqlError(QStringLiteral("Nomi di colonna non validi nella lista di ricerca"),
                                QString(), QSqlError::StatementError);
        return false;
    }

    std::shared_ptr<QSqlQuery> query;
    const bool ran = runListing(query, listingSql(prefix, limit, rest ? &m_lastRead : nullptr));
    QSqlQuery &q = *query;
    if (!ran) {
        // The driver of a session that ended refuses the statement without a word.
        m_lastError = q.lastError().isValid() ? q.lastError() : notOpen();
        q.finish();
        return false;
    }
    const QSqlRecord record = q.record();
    const QList<std::optional<db::ColumnType>> types =
            columnTypesOf(record, m_query.text.isEmpty() ? QStringLiteral("SELECT * FROM ") + m_nometabella
                                                          : m_query.text,
                          m_columnTypes);
    auto indexOf = [&record](const QString &name) {
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int shown = indexOf(m_nomecampo);
    const int key = m_nomechiave.isEmpty() ? shown : indexOf(m_nomechiave);
    const int tag = m_nometag.isEmpty() ? -1 : indexOf(m_nometag);
    QList<int> extra;
    QStringList headers{columnCaption(m_nomecampo)};
    for (const QString &n : splitNames(m_elencocampi)) {
        extra.append(indexOf(n));
        headers.append(columnCaption(n));
    }
    auto cell = [&q, &types](int i) {
        return i < 0 ? QString() : cellText(q.value(i), types.value(i));
    };

    if (!rest) {
        m_model->setColumnCount(int(headers.size()));
        m_model->setHorizontalHeaderLabels(headers);
    }
    QList<QList<QStandardItem *>> read;
    while (q.next()) {
        m_lastRead = {q.value(shown), q.value(key)};
        QList<QStandardItem *> items;
        auto *first = new QStandardItem(cell(shown));
        first->setData(cell(key), KeyRole);
        first->setData(cell(tag), TagRole);
        items.append(first);
        for (int i : std::as_const(extra))
            items.append(new QStandardItem(cell(i)));
        read.append(items);
    }
    const QSqlError readError = q.lastError();
    q.finish(); // the statement stays prepared, its rows released
    if (readError.isValid()) {
        m_lastError = readError;
        for (const QList<QStandardItem *> &items : std::as_const(read))
            qDeleteAll(items);
        return false;
    }
    if (!read.isEmpty()) {
        // The rows read go in at once: the completer and its drop-down lay out their rows again
        // on every change of the model, which row by row costs each row a measure of every column.
        const int listed = m_model->rowCount();
        m_model->insertRows(listed, int(read.size()));
        {
            const QSignalBlocker once(m_model);
            for (int r = 0; r < read.size(); ++r) {
                for (int c = 0; c < read.at(r).size(); ++c)
                    m_model->setItem(listed + r, c, read.at(r).at(c));
            }
        }
        emit m_model->dataChanged(m_model->index(listed, 0),
                                  m_model->index(m_model->rowCount() - 1, m_model->columnCount() - 1));
    }
    return true;
}

bool mkDBLV::runListing(std::shared_ptr<QSqlQuery> &q, const SqlFragment &sql)
{
    const auto fresh = [this] {
        auto made = std::make_shared<QSqlQuery>(m_db);
        made->setForwardOnly(true);
        return made;
    };
    if (sql.values.isEmpty()) {
        q = fresh();
        return db::exec(*q, sql);
    }
    // A statement the connection no longer has (closed and opened again since) is prepared anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        q = m_prepared.value(sql.text);
        if (!q) {
            q = fresh();
            if (!q->prepare(sql.text))
                return false;
            if (m_prepared.size() >= 8)
                m_prepared.clear(); // a design changed at run time leaves texts no longer used
            m_prepared.insert(sql.text, q);
        }
        for (int i = 0; i < sql.values.size(); ++i)
            q->bindValue(i, db::bindable(sql.values.at(i)));
        if (q->exec())
            return true;
        m_prepared.remove(sql.text);
    }
    return false;
}

void mkDBLV::fillRest(const QString &prefix, quint64 fillNumber)
{
    if (fillNumber != m_fills)
        return; // another fill has come since
    // The completer starts its rows again when the model grows: the current row stays, and
    // stays highlighted or not as it was.
    const QModelIndex was = m_popup->isVisible() ? m_popup->currentIndex() : QModelIndex();
    const bool selected = was.isValid() && m_popup->selectionModel()->isSelected(was);
    fill(prefix, m_nrresult > 0 ? m_nrresult - FirstRows : 0, true);
    if (was.isValid()) {
        m_popup->selectionModel()->setCurrentIndex(
                m_completer->completionModel()->index(was.row(), 0),
                selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                         : QItemSelectionModel::NoUpdate);
    }
}

void mkDBLV::showDropDown(const QString &current)
{
    if (m_model->rowCount() == 0) {
        m_popup->hide();
        return;
    }
    const int boxWidth = m_edit->width() + m_button->width();
    const int rowHeight = qMax(1, m_popup->sizeHintForRow(0));
    if (m_maxheight > 0)
        m_completer->setMaxVisibleItems(qMax(3, controlkit::twipsToPixels(m_maxheight) / rowHeight - 1));
    const int rows = m_model->rowCount();
    int visibleRows = qMin(rows, m_completer->maxVisibleItems());
    const int frame = m_popup->frameWidth();
    const int headerHeight = m_popup->isHeaderHidden() ? 0 : m_popup->header()->sizeHint().height();
    const int hScrollHeight = m_popup->horizontalScrollBar()->sizeHint().height();

    // The drop-down opens below the box, or above it where there is more room; rows that the
    // screen cannot hold there are left to the scroll bar.
    const QRect screen = m_edit->screen()->availableGeometry();
    const int editTop = m_edit->mapToGlobal(QPoint(0, 0)).y();
    const int belowTop = editTop + m_edit->height() - 1; // where the completer puts it
    const int roomBelow = screen.bottom() - belowTop + 1;
    const int roomAbove = editTop - screen.top();
    const int room = qMax(roomBelow, roomAbove) - 2 * frame - headerHeight - hScrollHeight;
    visibleRows = qMax(1, qMin(visibleRows, room / rowHeight));

    // The drop-down is as wide as its columns need to show their texts whole, at least as wide
    // as the box, and no wider than the design's `maxwidth` (when set) or the screen. The
    // percentages share out the area the rows are drawn in, not the frame around it, so that
    // columns adding up to 100 need no horizontal scroll bar.
    const int vScroll = rows > visibleRows ? m_popup->verticalScrollBar()->sizeHint().width() : 0;
    const int chrome = 2 * frame + vScroll;
    QList<int> needs = columnNeeds(m_popup, m_model);
    const QStringList percents = m_widthpercent.split(u',', Qt::SkipEmptyParts);
    QList<double> shares; // per cent of the row area; negative: the column keeps its width
    for (int c = 0; c < needs.size(); ++c) {
        bool ok = false;
        const double p = percents.value(c).trimmed().toDouble(&ok);
        shares.append(ok && p >= 0 ? p : -1.0);
        if (shares[c] == 0)
            needs[c] = 0; // a share of 0 hides the column
    }
    int wanted = 0;
    if (percents.isEmpty()) {
        for (const int need : needs)
            wanted += need;
    } else {
        for (int c = 0; c < needs.size(); ++c) {
            if (shares[c] > 0)
                wanted = qMax(wanted, int(std::ceil(needs[c] * 100.0 / shares[c])));
        }
    }
    int width = qMax(boxWidth, wanted + chrome);
    if (m_maxwidth > 0)
        width = qMax(boxWidth, qMin(width, controlkit::twipsToPixels(m_maxwidth)));
    width = qMin(width, screen.width());
    const int viewportWidth = qMax(1, width - chrome);

    QList<int> widths;
    for (int c = 0; c < needs.size(); ++c) {
        if (percents.isEmpty())
            widths.append(viewportWidth / int(needs.size()));
        else
            widths.append(shares[c] >= 0 ? int(viewportWidth * shares[c] / 100.0) : m_popup->columnWidth(c));
    }
    fitColumns(widths, needs, viewportWidth, m_popup->header()->minimumSectionSize());
    int columnsWidth = 0;
    for (int c = 0; c < widths.size(); ++c) {
        m_popup->setColumnWidth(c, widths[c]);
        columnsWidth += widths[c];
    }
    // Every listed row up to the visible count shows whole, below the headers and above a
    // horizontal scroll bar when the columns are wider than the drop-down.
    int height = 2 * frame + headerHeight + rowHeight * visibleRows;
    if (columnsWidth > viewportWidth)
        height += hScrollHeight;
    m_popup->setFixedHeight(height);

    m_completer->setCompletionPrefix(current);
    QRect rect = m_edit->rect();
    rect.setWidth(width);
    m_completer->complete(rect);
    // The completer places it by its own count of rows, without the headers.
    const int top = height > roomBelow && roomAbove > roomBelow ? editTop - height : belowTop;
    const int left = qBound(screen.left(), m_popup->x(), qMax(screen.left(), screen.right() + 1 - width));
    if (m_popup->pos() != QPoint(left, top))
        m_popup->move(left, top);
}

void mkDBLV::openDropDown()
{
    if (!fill(QString())) {
        m_popup->hide();
        if (m_lastError.isValid())
            emit readFailed();
        return;
    }
    showDropDown(m_edit->text());
}

mkDBLV::LookUp mkDBLV::lookUp()
{
    // Spaces before and after a name decide nothing: " r4 " is the row "R4".
    const QString wanted = m_edit->text().trimmed();
    if (wanted.isEmpty()) {
        // Spaces alone name no row: the box is emptied as the user empties it, and the last
        // choice goes with them. (Spaces typed on the way to a name keep it: only a look-up
        // of what was left judges them.)
        if (!m_edit->text().isEmpty()) {
            m_popup->hide();
            m_edit->clear();
            m_chosenText.clear();
            m_chosenKey.clear();
            emit selectionCleared();
        }
        return LookUp::Empty;
    }
    if (!fill(wanted))
        return m_lastError.isValid() ? LookUp::Failed : LookUp::Unknown;
    // Names are not unique (one product from two suppliers), and the engines list equal names in
    // an order of their own: a name several rows bear names the chosen one among them, or none.
    const QString chosen = chosenKey();
    const QList<int> rows = rowsNamed(wanted);
    QStringList keys;
    for (const int r : rows) {
        const QString key = m_model->item(r, 0)->data(KeyRole).toString();
        if (!chosen.isEmpty() && key == chosen) {
            choose(r);
            return LookUp::Chosen;
        }
        if (!keys.contains(key))
            keys.append(key);
    }
    if (keys.isEmpty())
        return LookUp::Unknown;
    if (keys.size() > 1)
        return LookUp::Ambiguous;
    choose(rows.first());
    return LookUp::Chosen;
}

QList<int> mkDBLV::rowsNamed(const QString &name) const
{
    QList<int> rows;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->item(r, 0)->text().trimmed().compare(name, Qt::CaseInsensitive) == 0)
            rows.append(r);
    }
    return rows;
}

bool mkDBLV::textTyped() const
{
    return m_edit->text() != m_chosenText;
}

int mkDBLV::rowCount() const
{
    return m_model->rowCount();
}

ListItem mkDBLV::row(int index) const
{
    ListItem item;
    if (index < 0 || index >= m_model->rowCount())
        return item;
    const QStandardItem *first = m_model->item(index, 0);
    item.Index = index + 1;
    item.Text = first->text();
    item.Key = first->data(KeyRole).toString();
    item.Tag = first->data(TagRole).toString();
    for (int c = 1; c < m_model->columnCount(); ++c)
        item.subItems.append(m_model->item(index, c)->text());
    return item;
}

void mkDBLV::choose(int index)
{
    ListItem item = row(index);
    if (item.isNull())
        return;
    m_popup->hide();
    m_edit->setText(item.Text);
    // A chosen name shows from its beginning, where names differ most.
    m_edit->setCursorPosition(0);
    m_chosenText = item.Text;
    m_chosenKey = item.Key;
    if (m_reportChoice) {
        QString key = item.Key;
        emit rowChosen(&key, &item);
    }
}

void mkDBLV::onTextEdited(const QString &text)
{
    if (text.isEmpty()) {
        m_popup->hide();
        ++m_fills;
        m_model->removeRows(0, m_model->rowCount());
        m_chosenText.clear();
        m_chosenKey.clear();
        emit selectionCleared();
        return;
    }
    // Only a list in a fixed order can be read again from where its first rows end.
    const bool split = stepsDistinct(text) && (m_nrresult <= 0 || m_nrresult > FirstRows);
    if (!fill(text, split ? FirstRows : m_nrresult)) {
        m_popup->hide();
        if (m_lastError.isValid())
            emit readFailed();
        return;
    }
    showDropDown(text);
    if (split && m_model->rowCount() == FirstRows) {
        QTimer::singleShot(0, this, [this, text, fillNumber = m_fills] { fillRest(text, fillNumber); });
    }
}

void mkDBLV::onEditingFinished()
{
    // Leaving the box settles the text as the focus goes (see eventFilter); the end of an edit
    // reported then, or while another window has the focus, adds nothing.
    if (m_left || m_focusAway)
        return;
    settle(true);
}

mkDBLV::LookUp mkDBLV::settleTypedText()
{
    return settle(false);
}

mkDBLV::LookUp mkDBLV::settle(bool leaving)
{
    const QString typed = m_edit->text();
    if (!m_listOnly || typed.isEmpty() || typed == m_chosenText)
        return LookUp::Unknown;
    // Only a listed row may be taken: the one the text names. Other text is the user's, and
    // stays for the window to refuse, unless the box names the record the window shows. Spaces
    // alone are no text. Of a failed reading nothing can be said: the text stays as typed. Of a
    // name several rows bear only the list can say which: it stays for the window acting now to
    // refuse, and gives way to the last choice too when the box is left.
    const LookUp found = lookUp();
    if (found == LookUp::Failed)
        emit readFailed();
    if (m_restoresChoice && (found == LookUp::Unknown || (found == LookUp::Ambiguous && leaving)))
        m_edit->setText(m_chosenText);
    return found == LookUp::Empty ? LookUp::Unknown : found;
}

bool mkDBLV::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup && event->type() == QEvent::MouseButtonPress) {
        // While the list is open every press reaches it, and one outside only closes it. A
        // press on the box's own arrow (the list opened by the window, or by typing) shows the
        // whole list at once instead: the arrow is there to show it.
        const QPoint pressed = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (m_button->isVisible() && m_button->isEnabled()
            && m_button->rect().contains(m_button->mapFromGlobal(pressed))) {
            openDropDown();
            return true;
        }
    }
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window taking the focus for a while (its own drop-down, a menu, a box telling
        // a failed reading) does not leave the box: the focus comes back to it, and the text is
        // read again only when the user leaves it or the window acts on it. The text box's own
        // end of an edit is not waited for: it is reported once per edit, and may have been
        // spent while the drop-down was open.
        // So does the window holding the box taking the focus itself for a moment (a click on an
        // MDI child, even on a button that takes no focus, gives it to the child's frame, which
        // hands it back).
        const QWidget *to = QApplication::focusWidget();
        const bool toHolder = to && to != m_edit && to->isAncestorOf(m_edit);
        m_focusAway = event->type() == QEvent::FocusOut
                && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || toHolder);
        m_left = event->type() == QEvent::FocusOut && !m_focusAway;
        if (m_left) {
            m_popup->hide();
            settle(true);
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);

    if (watched == m_popup) {
        if (passesSharedName(ke->key())) {
            // The row the drop-down opened on was never highlighted, and several rows bear its
            // name: only the list can tell them apart, so the key acts on the text as typed.
            m_popup->hide();
            QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat(),
                           ke->count());
            QCoreApplication::sendEvent(m_edit, &copy);
            return true;
        }
        if (isNavigationKey(ke->key()))
            return false; // the completer moves, chooses and closes
        QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat(),
                       ke->count());
        QCoreApplication::sendEvent(m_edit, &copy);
        return true;
    }
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);

    const int typed = controlkit::asciiCode(ke);
    if (typed == 0 || m_forwarding)
        return false;
    int keyAscii = typed;
    emit KeyPress(&keyAscii);
    if (keyAscii == 0)
        return true;
    if (keyAscii != typed) {
        QKeyEvent changed = controlkit::keyEventForAscii(keyAscii, ke->modifiers());
        m_forwarding = true;
        QCoreApplication::sendEvent(m_edit, &changed);
        m_forwarding = false;
        return true;
    }
    return false;
}

bool mkDBLV::passesSharedName(int key) const
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    const QModelIndex current = m_popup->currentIndex();
    if (!current.isValid() || m_popup->selectionModel()->isSelected(current))
        return false;
    auto *proxy = qobject_cast<QAbstractProxyModel *>(m_completer->completionModel());
    const QModelIndex source = proxy ? proxy->mapToSource(current) : current;
    if (!source.isValid())
        return false;
    const QStandardItem *opened = m_model->item(source.row(), 0);
    const QString itsKey = opened->data(KeyRole).toString();
    const QList<int> rows = rowsNamed(opened->text().trimmed());
    return std::any_of(rows.begin(), rows.end(),
                       [&](int r) { return m_model->item(r, 0)->data(KeyRole).toString() != itsKey; });
}

void mkDBLV::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_popup->hide();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyVisibleLength();
    QWidget::changeEvent(event);
}

} // namespace widgets
