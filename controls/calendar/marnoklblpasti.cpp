/*
 * Builds one calendar day cell: a boxed frame with a bold, right-aligned day label on top and, for
 * each band, a flat caption button and a "+" button, laid out in a two-column grid. Each band's
 * text is kept in m_texts, and every store redraws that band's button through showBand. The
 * caption then gains the number of booking ids parsed from the text and switches to the booked
 * style. Clicks become signals that carry the cell index and the band, and a right click reports
 * the day number read back from the label.
 */
#include "controls/calendar/marnoklblpasti.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace mklblPasti {

namespace {

// The colour of a band that holds bookings.
const QString FreeStyle = QStringLiteral(
        "QPushButton { text-align: left; border: none; padding: 0px; font-size: 7pt; }");
// Differs from FreeStyle only by bold weight and a background colour; showBand swaps between the
// two.
const QString BookedStyle = QStringLiteral(
        "QPushButton { text-align: left; border: none; padding: 0px; font-size: 7pt; font-weight: bold;"
        " background-color: #ffd8a0; }");

// Keeps the first letter and lowercases the rest, so "POMERIGGIO" becomes "Pomeriggio", because
// bandName gives the name in upper case, as the calendar math tests check.
QString caption(mkCalendario::Band band)
{
    const QString name = mkCalendario::bandName(band);
    return name.left(1) + name.mid(1).toLower();
}

} // namespace

marnoklblPasti::marnoklblPasti(int index, QWidget *parent)
    : QFrame(parent)
    , m_index(index)
{
    // The index in the object name makes each cell findable, e.g. index 3 gives "mkPasti_3".
    setObjectName(QStringLiteral("mkPasti_%1").arg(index));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);

    QFont small = font();
    small.setPointSizeF(7);
    // Set on the frame, so the child buttons created below inherit the 7-point font.
    setFont(small);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);

    m_day = new QLabel(this);
    m_day->setObjectName(QStringLiteral("lblGiorno"));
    m_day->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = small;
    bold.setBold(true);
    m_day->setFont(bold);
    // Row 0 spans both columns for the day label, which is why the bands start at grid row i + 1.
    layout->addWidget(m_day, 0, 0, 1, 2);

    for (int i = 0; i < mkCalendario::BandCount; ++i) {
        const Band band = Band(i);
        auto *row = new QPushButton(caption(band), this);
        row->setObjectName(mkCalendario::bandName(band));
        row->setFlat(true);
        row->setFocusPolicy(Qt::NoFocus);
        row->setStyleSheet(FreeStyle);
        // Ignored lets the grid squeeze each band to whatever height is left, so all bands fit a
        // small cell.
        row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // The band is captured by value so each button reports its own band, while m_index is read
        // at click time.
        connect(row, &QPushButton::clicked, this, [this, band] { emit bandChosen(m_index, band); });
        m_bands[i] = row;

        auto *add = new QToolButton(this);
        add->setObjectName(QStringLiteral("add") + mkCalendario::bandName(band));
        add->setText(QStringLiteral("+"));
        add->setAutoRaise(true);
        add->setFocusPolicy(Qt::NoFocus);
        add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        connect(add, &QToolButton::clicked, this, [this, band] { emit newBookingRequested(m_index, band); });
        m_adds[i] = add;

        layout->addWidget(row, i + 1, 0);
        layout->addWidget(add, i + 1, 1);
    }
}

marnoklblPasti::~marnoklblPasti() = default;

void marnoklblPasti::setBandText(Band band, const QString &text)
{
    // The text is stored as given, with no checks; only the count shown is derived from it.
    m_texts[int(band)] = text;
    showBand(band);
}

void marnoklblPasti::showBand(Band band)
{
    // Count comes from the parsed ids, e.g. "12|15|" gives 2 and the caption "Mattina (2)"; empty
    // text gives 0 and the plain caption.
    const int count = int(mkCalendario::bookingIds(m_texts[int(band)]).size());
    QPushButton *row = m_bands[int(band)];
    row->setText(count > 0 ? QStringLiteral("%1 (%2)").arg(caption(band)).arg(count) : caption(band));
    row->setStyleSheet(count > 0 ? BookedStyle : FreeStyle);
}

QString marnoklblPasti::dayNumber() const
{
    return m_day->text();
}

void marnoklblPasti::setDayNumber(const QString &text)
{
    m_day->setText(text);
}

void marnoklblPasti::setToday(bool today)
{
    m_today = today;
    setLineWidth(today ? 3 : 1);
    QPalette pal = m_day->palette();
    // When the flag is cleared, the label takes the frame's own text colour back instead of red.
    pal.setColor(QPalette::WindowText, today ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    m_day->setPalette(pal);
}

void marnoklblPasti::contextMenuEvent(QContextMenuEvent *event)
{
    // toShort yields 0 when the label is empty or not a number; the pointer aims at a local, so
    // receivers may use it only during the emission.
    qint16 giorno = qint16(dayNumber().toShort());
    emit menuRequested(&giorno);
    // Accepting stops the event from also reaching the parent widget.
    event->accept();
}

} // namespace mklblPasti
