/*
 * Shows help pages in viewer windows and short texts in pop-ups. cHtmlHelp drops any topic written
 * after "::/" in its help file name, resolves the requested topic against the file's folder and
 * hands the page to a HelpViewer. It keeps one HelpViewer per window name and makes each on first
 * use; the window belongs to the owner window, or deletes itself on close when there is none.
 * Pop-ups are frameless labels that close at the first click or key and delete themselves when
 * closed.
 */
#include "app/core/menus/chtmlhelp.h"

#include "app/core/menus/menudisegno.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kTopicSeparator = QStringLiteral("::/");

// A help pop-up closes at the first click or key, as a help pop-up does.
class PopUpLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The event is taken here and the label closes; with WA_DeleteOnClose, which showPopUp sets,
    // closing also deletes it.
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        close();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        event->accept();
        close();
    }
};

} // namespace

// --- HelpViewer ---------------------------------------------------------------------------

HelpViewer::HelpViewer(QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_browser(new QTextBrowser(this))
    , m_search(new QLineEdit(this))
{
    // Without an owner nothing else would delete the window, so it deletes itself when closed. The
    // QPointer kept in cHtmlHelp then reads null, and the next request makes a new window.
    if (!owner)
        setAttribute(Qt::WA_DeleteOnClose);
    m_search->setObjectName(QStringLiteral("txtCerca"));
    m_browser->setObjectName(QStringLiteral("brwGuida"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_browser, 1);
    // Enter in the search line searches the page shown, from its start.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findText(m_search->text()); });
    // The window title follows the title of each page shown.
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(m_browser->documentTitle()); });
    resize(640, 480);
}

void HelpViewer::showPage(const QUrl &page)
{
    m_browser->setSource(page);
    show();
    raise();
    activateWindow();
}

// The cursor is moved to the start first, so every search finds the first place in the page rather
// than the next match after the previous one. An empty text searches nothing and gives false.
bool HelpViewer::findText(const QString &text)
{
    if (text.isEmpty())
        return false;
    QTextCursor start = m_browser->textCursor();
    start.movePosition(QTextCursor::Start);
    m_browser->setTextCursor(start);
    return m_browser->find(text);
}

// --- cHtmlHelp ----------------------------------------------------------------------------

cHtmlHelp::cHtmlHelp(QObject *parent)
    : QObject(parent)
{
}

// The guide windows belong to their owner window, not to this object: a guide the user opened
// stays open until the user or its owner closes it.
cHtmlHelp::~cHtmlHelp() = default;

QWidget *cHtmlHelp::OwnerHwnd() const
{
    return m_OwnerHwnd.data();
}

void cHtmlHelp::setOwnerHwnd(QWidget *owner)
{
    m_OwnerHwnd = owner;
}

QString cHtmlHelp::HelpFileName() const
{
    // Example: "guida.html ::/intro.html" gives "guida.html", with the space before the separator
    // trimmed. A name without the separator comes back unchanged and untrimmed.
    const qsizetype at = m_HelpFile.indexOf(kTopicSeparator);
    if (at < 0)
        return m_HelpFile;
    return m_HelpFile.left(at).trimmed();
}

HelpViewer *cHtmlHelp::viewer(const QString &name)
{
    // operator[] adds a null entry for a new name, and a window deleted since then reads null
    // through QPointer; in both cases a new window is made. The new window takes the owner set at
    // that moment.
    QPointer<HelpViewer> &window = m_viewers[name];
    if (!window) {
        window = new HelpViewer(m_OwnerHwnd.data());
        window->setObjectName(name.isEmpty() ? QStringLiteral("frmGuida")
                                             : QStringLiteral("frmGuida_") + name);
    }
    return window.data();
}

QWidget *cHtmlHelp::showInViewer(const QString &file, const QString &topic, const QString &name)
{
    const QFileInfo info(file);
    // Nothing opens for an empty name or for a path that is not an existing file. A topic that
    // resolves to a missing local file also opens nothing. An anchor-only topic such as "#12"
    // resolves to the help file itself, because toLocalFile ignores the fragment.
    if (file.isEmpty() || !info.isFile())
        return nullptr;
    const QUrl base = QUrl::fromLocalFile(info.absoluteFilePath());
    const QUrl page = topic.isEmpty() ? base : base.resolved(QUrl(topic));
    if (page.isLocalFile() && !QFileInfo(page.toLocalFile()).isFile())
        return nullptr;
    HelpViewer *window = viewer(name);
    window->showPage(page);
    return window;
}

QWidget *cHtmlHelp::DisplayContext(qint32 TopicNum)
{
    // Context 12 opens the help file at its anchor "#12".
    return showInViewer(HelpFileName(), QLatin1Char('#') + QString::number(TopicNum));
}

QWidget *cHtmlHelp::DisplayTopic(const QString &TopicName)
{
    return showInViewer(HelpFileName(), TopicName);
}

QWidget *cHtmlHelp::DisplayTOC()
{
    return showInViewer(HelpFileName(), QString());
}

QWidget *cHtmlHelp::DisplayIndex(const QString &sKeyWord)
{
    QWidget *window = showInViewer(HelpFileName(), QString());
    // No name was given, so showInViewer used the main window; the keyword is searched in that
    // same window.
    if (window && !sKeyWord.isEmpty())
        viewer()->findText(sKeyWord);
    return window;
}

QWidget *cHtmlHelp::DisplaySearch()
{
    // An empty search, ready for the user's words.
    QWidget *window = showInViewer(HelpFileName(), QString());
    if (window) {
        viewer()->searchLine()->clear();
        viewer()->searchLine()->setFocus();
    }
    return window;
}

QWidget *cHtmlHelp::HelpContext(qint32 TopicNum, const QString &laVentana)
{
    // A window name opens the topic in a help window of that name, the main one otherwise.
    return showInViewer(HelpFileName(), QLatin1Char('#') + QString::number(TopicNum), laVentana);
}

QPoint cHtmlHelp::PopUpPosition(double Left, double Top, double Height, double twipsPerPixelX,
                                double twipsPerPixelY)
{
    using core::RoundHalfEven;
    // A twips-per-pixel value below 0.5 rounds to 0, so it is raised to 1 and the division is
    // never by zero.
    const qint64 tx = std::max<qint64>(1, RoundHalfEven(twipsPerPixelX));
    const qint64 ty = std::max<qint64>(1, RoundHalfEven(twipsPerPixelY));
    // Example: Left 1500, Top 3000, Height 4500, both ratios 15: x = 1860 / 15 = 124; y = (3000 +
    // 2250 + 240) / 15 = 366.
    const qint64 x = RoundHalfEven(Left + 360) / tx;
    // round(Height) / 2 is an integer division that truncates, so a Height of 4501 also adds 2250.
    const qint64 y = RoundHalfEven(Top + double(RoundHalfEven(Height) / 2) + 240) / ty;
    return QPoint(int(x), int(y));
}

QWidget *cHtmlHelp::showPopUp(const QString &text, const QPoint &position)
{
    // Qt::Popup also closes the label when the user clicks anywhere else.
    auto *popUp = new PopUpLabel(text, m_OwnerHwnd.data(), Qt::Popup | Qt::FramelessWindowHint);
    popUp->setObjectName(QStringLiteral("lblPopUp"));
    popUp->setAttribute(Qt::WA_DeleteOnClose);
    popUp->setFont(QFont(QStringLiteral("Verdana"), 8));
    popUp->setWordWrap(true);
    popUp->setForegroundRole(QPalette::ToolTipText);
    popUp->setBackgroundRole(QPalette::ToolTipBase);
    popUp->setAutoFillBackground(true);
    popUp->setFrameShape(QFrame::Box);
    popUp->setMargin(4);
    popUp->adjustSize();
    popUp->move(position);
    popUp->show();
    return popUp;
}

QWidget *cHtmlHelp::PopUp(const QString &Text)
{
    // Beside the active window, in pixels; at (0, 0) when no window is active.
    QPoint position(0, 0);
    // The frame's pixels are turned into twips, so that PopUpPosition can add its twip offsets and
    // divide back to pixels.
    if (const QWidget *active = QApplication::activeWindow()) {
        const double tx = core::TwipsPerPixelX();
        const double ty = core::TwipsPerPixelY();
        const QRect frame = active->frameGeometry();
        position = PopUpPosition(frame.x() * tx, frame.y() * ty, frame.height() * ty, tx, ty);
    }
    return showPopUp(Text, position);
}

QWidget *cHtmlHelp::HelpContextPop(QWidget *elControl)
{
    // The control's own help text, beside it; a control without one gets no pop-up.
    QWidget *control = elControl ? elControl : QApplication::focusWidget();
    if (!control || control->whatsThis().isEmpty())
        return nullptr;
    // The pop-up's top-left corner is placed at the control's centre, in screen coordinates.
    return showPopUp(control->whatsThis(), control->mapToGlobal(control->rect().center()));
}
