/*
 * Builds the modal, frameless pick list of cities and runs it. Display creates the form, fills it
 * once for the starting text, centres it on the primary screen and blocks in exec until the user
 * confirms or cancels, then returns the chosen CODICE or an empty text. CaricaElenco queries CITTA
 * for names beginning with the search text over one connection kept for the window's life, and
 * runs again whenever the search text changes. Each row keeps its key in the first column's user
 * data with a "C=" prefix, which confirm strips. An event filter on the list, the buttons and the
 * search box sends each key through previewKeyPress first.
 */
#include "controls/city/frmelenco.h"

#include "controls/city/cittadb.h"
#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"
#include "platform/ui/system.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTreeWidget>

namespace mkCitta {

namespace {

// The item data role under which each row keeps its key, prefixed with "C=".
constexpr int KeyRole = Qt::UserRole;

// An index of -1 marks a column the result lacks; such a cell shows empty, just as a Null does.
QString textAt(const QSqlQuery &query, int index)
{
    if (index < 0)
        return QString();
    const QVariant value = query.value(index);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

frmElenco::frmElenco(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmElenco"));
    setModal(true);
    const int dpi = controlkit::dpiOf(this);
    auto px = [dpi](int twips) { return controlkit::twipsToPixels(twips, dpi); };
    const controlkit::TwipsPlacement place(this);
    // The size is fixed at DesignWidth by DesignHeight twips, converted at the window's DPI.
    setFixedSize(px(DesignWidth), px(DesignHeight));

    lst = new QTreeWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    lst->setRootIsDecorated(false);
    lst->setUniformRowHeights(true);
    lst->setAllColumnsShowFocus(true);
    lst->setSelectionMode(QAbstractItemView::SingleSelection);
    lst->setHeaderLabels({QStringLiteral("CITTA"), QStringLiteral("CAP"), QStringLiteral("PROVINCIA"),
                          QStringLiteral("REGIONE"), QStringLiteral("STATO"), QStringLiteral("ID STATO")});
    place(lst, 30, 30, 8160, 2640);
    // Column widths in twelfths of the window's width.
    const int w = qRound(DesignWidth / 12.0);
    const int units[] = {4, 2, 1, 2, 2, 1};
    for (int i = 0; i < 6; ++i)
        lst->setColumnWidth(i, px(units[i] * w));
    // A double-click confirms whichever item is current at that moment.
    connect(lst, &QTreeWidget::itemDoubleClicked, this, [this] { confirm(); });

    cmdChiudi = new QPushButton(this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setToolTip(QStringLiteral("Annulla e chiudi questa maschera"));
    cmdChiudi->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Auto-default is off on both buttons, so Enter never presses a button by itself;
    // previewKeyPress decides what Enter does.
    cmdChiudi->setAutoDefault(false);
    place(cmdChiudi, 315, 2775, 1185, 630);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmElenco::cancel);

    FraRicerca = new QGroupBox(QStringLiteral("Ricerca su database per il campo Città "), this);
    FraRicerca->setObjectName(QStringLiteral("FraRicerca"));
    place(FraRicerca, 1965, 2775, 4485, 615);
    Label1 = new QLabel(QStringLiteral("Testo di ricerca:"), FraRicerca);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(px(150), px(270));
    Label1->adjustSize();
    txtRicerca = new QLineEdit(FraRicerca);
    txtRicerca->setObjectName(QStringLiteral("txtRicerca"));
    place(txtRicerca, 1470, 240, 2940, 285);
    // Every edit, including setText from code, goes through txtRicercaChanged, which reloads the
    // list when the text differs.
    connect(txtRicerca, &QLineEdit::textChanged, this, &frmElenco::txtRicercaChanged);

    cmdConferma = new QPushButton(this);
    cmdConferma->setObjectName(QStringLiteral("cmdConferma"));
    cmdConferma->setToolTip(QStringLiteral("Conferma la città selezionata"));
    cmdConferma->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cmdConferma->setAutoDefault(false);
    place(cmdConferma, 6795, 2790, 1185, 630);
    connect(cmdConferma, &QPushButton::clicked, this, &frmElenco::confirm);

    setTabOrder(lst, cmdChiudi);
    setTabOrder(cmdChiudi, txtRicerca);
    setTabOrder(txtRicerca, cmdConferma);
    // With a filter on each part and on the list's viewport, previewKeyPress sees each key before
    // the widget that has the focus. Keys that reach no part arrive through keyPressEvent instead.
    for (QWidget *controllo : {static_cast<QWidget *>(lst), static_cast<QWidget *>(cmdChiudi),
                               static_cast<QWidget *>(txtRicerca), static_cast<QWidget *>(cmdConferma)})
        controllo->installEventFilter(this);
    lst->viewport()->installEventFilter(this);
}

frmElenco::~frmElenco() = default;

QString frmElenco::Display(const QString &sCitta, const QString &sConnectionString, QWidget *parent)
{
    // The form lives on the stack, so its connection is closed when Display returns.
    frmElenco form(parent);
    form.m_connectionString = sConnectionString;
    form.m_searchText = sCitta;
    // Equal to the kept text: the change handler does not fill the list a second time.
    form.txtRicerca->setText(sCitta);
    // The list is loaded here explicitly, because txtRicercaChanged ignored the setText above.
    form.CaricaElenco();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.exec();
    // confirm sets m_result and cancel clears it; since it starts empty, any other way of closing
    // also returns an empty text.
    return form.m_result;
}

void frmElenco::CaricaElenco()
{
    // The list is emptied first, so a failed load shows no rows, and a load that stops early keeps
    // only the rows read before the stop.
    lst->clear();
    QSqlError error;
    // The source shown in an error box is "mkCitta" when no connection opened, and otherwise the
    // driver's name, for example QSQLCIPHER.
    QString source = QStringLiteral("mkCitta");
    // One connection for the window's life: opening an encrypted file on every keystroke
    // would make typing crawl.
    if (!m_connection)
        m_connection = CityConnection::open(m_connectionString, &error);
    if (m_connection) {
        source = m_connection->db().driverName();
        QSqlQuery query(m_connection->db());
        query.setForwardOnly(true);
        // The pattern is bound, so a quote in the text, as in L'AQUILA, needs no escaping, while
        // '%' and '_' typed by the user keep their LIKE meaning.
        query.prepare(QStringLiteral("SELECT * FROM CITTA WHERE ") +
                      m_connection->like(QStringLiteral("CITTA")));
        // For example, "castelf" is bound as "castelf%", which matches CASTELFRANCO. An empty text
        // gives "%", which lists every row whose name is not Null.
        query.addBindValue(m_searchText + QLatin1Char('%'));
        if (!query.exec()) {
            error = query.lastError();
        } else {
            const QSqlRecord record = query.record();
            // Columns are found by name once per query; a column missing from the table gives -1
            // and an empty cell.
            const int columns[] = {
                record.indexOf(QStringLiteral("CITTA")),     record.indexOf(QStringLiteral("CAP")),
                record.indexOf(QStringLiteral("PROVINCIA")), record.indexOf(QStringLiteral("REGIONE")),
                record.indexOf(QStringLiteral("STATO")),     record.indexOf(QStringLiteral("IDSTATO"))};
            const int codeColumn = record.indexOf(QStringLiteral("CODICE"));
            QSet<QString> keys;
            while (query.next()) {
                // A row without a key, or with one already listed, cannot be chosen: the
                // list stops there, as the rows before it stay.
                if (codeColumn < 0 || query.value(codeColumn).isNull()) {
                    // "94" goes in as the native error code, so errorText shows it as "Errore Nr:
                    // 94".
                    error = QSqlError(QStringLiteral("Uso non valido di Null"), QString(),
                                      QSqlError::UnknownError, QStringLiteral("94"));
                    break;
                }
                // Duplicates are judged on CODICE as text, so two values that print the same count
                // as one key.
                const QString key = QStringLiteral("C=") + query.value(codeColumn).toString();
                if (keys.contains(key)) {
                    error = QSqlError(QStringLiteral("La chiave non è univoca nell'insieme"), QString(),
                                      QSqlError::UnknownError, QStringLiteral("35602"));
                    break;
                }
                keys.insert(key);
                auto *item = new QTreeWidgetItem(lst);
                for (int i = 0; i < 6; ++i)
                    item->setText(i, textAt(query, columns[i]));
                // The key is stored on column 0 only; confirm reads it from there.
                item->setData(0, KeyRole, key);
            }
        }
    }
    // The error is shown after the loop, and the rows already added stay in the list.
    if (error.isValid())
        reportError(error, source);
    // The first row becomes current so that Enter can confirm at once; with no rows, no item is
    // current.
    if (lst->topLevelItemCount() > 0)
        lst->setCurrentItem(lst->topLevelItem(0));
    lst->update();
}

void frmElenco::confirm()
{
    QTreeWidgetItem *item = lst->currentItem();
    // Nothing happens when there are no rows, no current row, or a current row with an empty city
    // name; the window stays open.
    if (lst->topLevelItemCount() == 0 || !item || item->text(0).isEmpty())
        return;
    // mid(2) drops the "C=" prefix, so "C=C06" gives "C06".
    m_result = item->data(0, KeyRole).toString().mid(2);
    accept();
}

void frmElenco::cancel()
{
    m_result.clear();
    reject();
}

void frmElenco::txtRicercaChanged(const QString &text)
{
    // Returning on an unchanged text avoids a second load when Display sets the starting text.
    if (text == m_searchText)
        return;
    m_searchText = text;
    CaricaElenco();
}

bool frmElenco::previewKeyPress(QObject *target, QKeyEvent *event)
{
    // 27 and 13 are the ASCII codes of Escape and Enter. Both keys are consumed here, so no widget
    // receives them.
    switch (controlkit::asciiCode(event)) {
    case 27:
        cancel();
        return true;
    case 13: {
        confirm();
        return true;
    }
    default:
        break;
    }
    const int count = lst->topLevelItemCount();
    // With fewer than two rows there is nowhere to move, so the key goes on unchanged.
    if (count < 2)
        return false;
    // The list moves its own selection; elsewhere the form moves it for the user.
    const bool onList = target == lst || target == lst->viewport();
    const int key = controlkit::virtualKey(event);
    // With no current item, the row counts as 0.
    const int row = lst->currentItem() ? lst->indexOfTopLevelItem(lst->currentItem()) : 0;
    if (key == controlkit::vk::Up) {
        // On the first row here, and on the last row below, the key is passed on untouched, so the
        // focused widget handles Up or Down in its own way.
        if (row <= 0)
            return false;
        // On the list itself nothing is moved here, because the tree moves its own selection;
        // moving it here as well would step twice.
        if (!onList)
            lst->setCurrentItem(lst->topLevelItem(row - 1));
    } else if (key == controlkit::vk::Down) {
        if (row >= count - 1)
            return false;
        if (!onList)
            lst->setCurrentItem(lst->topLevelItem(row + 1));
    }
    // A short pause after each key that gets this far, through the platform waiter that tests can
    // replace.
    platform::waiter().wait(0.004);
    // These keys always go on to their target, after the form may have moved the selection.
    return false;
}

bool frmElenco::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses pass through previewKeyPress; all other events go straight on.
    if (event->type() == QEvent::KeyPress) {
        if (previewKeyPress(watched, static_cast<QKeyEvent *>(event)))
            return true;
    } else if (event->type() == QEvent::FocusIn && watched == txtRicerca) {
        // Selecting the whole text on focus means the first character typed replaces the search
        // text.
        txtRicerca->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

void frmElenco::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the window itself (no part has the focus).
    if (!previewKeyPress(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace mkCitta
