/*
 * A month-view control. It builds the month and year combos, the step buttons, seven weekday
 * headers, 32 day cells and a day menu. Every combo change goes through AggiornaMese to
 * DisegnaMese, which retitles the headers, places and shows one cell per day, then calls
 * CaricaPrenotazioni to fill the band texts from CONTRATTI. The drawn month and year, the shown
 * day count, the bound connection name and the last error are shared by drawing, loading and the
 * handlers. Cell and menu signals are turned into host signals that carry the date and its serial
 * day. m_stepping lets a year change draw only once.
 */
#include "controls/calendar/marnokcalendario.h"

#include "controls/calendar/frmselric.h"
#include "controls/calendar/marnoklblpasti.h"
#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>

namespace mkCalendario {

namespace {

// This format both stores the menu's day in mnuGiorno's data and parses it back, so the two sides
// must keep the same pattern.
const QString DateTag = QStringLiteral("dd/MM/yyyy");

QString errorText(const QSqlError &error)
{
    // A row another workstation holds is no fault: its reason alone.
    if (db::isLockRefusal(error))
        return db::lockRefusalText();
    const QString driver = error.driverText().trimmed();
    const QString database = error.databaseText().trimmed();
    // Both texts present and different are joined as "driver: database". Otherwise the non-empty
    // one is used alone, or the shared text when both are equal.
    QString text = driver.isEmpty() || database.isEmpty() || driver == database
            ? (driver.isEmpty() ? database : driver)
            : driver + QLatin1String(": ") + database;
    // The native code is shown only when the driver gives one. Either way the message ends with
    // the description.
    if (!error.nativeErrorCode().isEmpty())
        text = QLatin1String("Errore Nr: ") + error.nativeErrorCode() + QLatin1String("\nDescrizione: ")
               + text;
    else
        text = QLatin1String("Descrizione: ") + text;
    return text;
}

} // namespace

marnokCalendario::marnokCalendario(QWidget *parent)
    : controlkit::UserControl(parent)
{
    setObjectName(QStringLiteral("marnokCalendario"));
    const int dpi = controlkit::dpiOf(this);
    auto px = [dpi](int twips) { return controlkit::twipsToPixels(twips, dpi); };

    cboMese = new QComboBox(this);
    cboMese->setObjectName(QStringLiteral("cboMese"));
    cboMese->setGeometry(px(30), px(15), px(1590), cboMese->sizeHint().height());

    cboAnno = new QComboBox(this);
    cboAnno->setObjectName(QStringLiteral("cboAnno"));
    cboAnno->setEditable(true);
    cboAnno->setInsertPolicy(QComboBox::NoInsert); // typed years draw, they do not join the list
    // With no completer, a typed year is never auto-completed to a listed entry.
    cboAnno->setCompleter(nullptr);
    // The filter lets the year editor take only digits, up to four of them.
    cboAnno->lineEdit()->installEventFilter(this);
    cboAnno->setGeometry(px(1620), px(15), px(1215), cboAnno->sizeHint().height());

    cmdPrev = new QPushButton(this);
    cmdPrev->setObjectName(QStringLiteral("cmdPrev"));
    cmdPrev->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    controlkit::setTwipsGeometry(cmdPrev, 2880, 0, 330, 330, dpi);
    connect(cmdPrev, &QPushButton::clicked, this, &marnokCalendario::mesePrecedente);

    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setAlignment(Qt::AlignCenter);
    controlkit::setTwipsGeometry(lblData, 3195, 75, 1770, 270, dpi);

    cmdNext = new QPushButton(this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    controlkit::setTwipsGeometry(cmdNext, 5025, 0, 330, 330, dpi);
    connect(cmdNext, &QPushButton::clicked, this, &marnokCalendario::meseSuccessivo);

    for (int c = 0; c < grid::Columns; ++c) {
        auto *header = new QLabel(this);
        header->setObjectName(QStringLiteral("lblEtichetta_%1").arg(c));
        header->setAlignment(Qt::AlignCenter);
        header->setAutoFillBackground(true);
        QPalette pal = header->palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        pal.setColor(QPalette::WindowText, Qt::white);
        header->setPalette(pal);
        lblEtichetta[c] = header;
    }

    // The template cell lies out of view with its bottom edge at 630; the first row starts below.
    m_cellSize = grid::cellSize({DesignWidth, DesignHeight});
    // Cell 0 is a template: it is placed wholly left of the control and connected to nothing.
    // Cells 1 to 31 get their day number and signal connections once, here. Which of them show
    // depends on the month drawn.
    for (int i = 0; i < CellCount; ++i) {
        auto *cell = new mklblPasti::marnoklblPasti(i, this);
        cell->hide();
        if (i == 0) {
            controlkit::setTwipsGeometry(cell, -m_cellSize.width(),
                                         grid::TemplateBottom - m_cellSize.height(), m_cellSize.width(),
                                         m_cellSize.height(), dpi);
        } else {
            cell->setDayNumber(QString::number(i));
            connect(cell, &mklblPasti::marnoklblPasti::newBookingRequested, this,
                    &marnokCalendario::onNewBooking);
            connect(cell, &mklblPasti::marnoklblPasti::bandChosen, this, &marnokCalendario::onBandChosen);
            connect(cell, &mklblPasti::marnoklblPasti::menuRequested, this,
                    &marnokCalendario::onMenuRequested);
        }
        mkPasti[i] = cell;
    }

    mnuMenu = new QMenu(this);
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuGiorno = mnuMenu->addAction(QString());
    mnuGiorno->setObjectName(QStringLiteral("mnuGiorno"));
    mnuMenu->addSeparator();
    // Each menu item gets an object name and runs its handler when triggered.
    auto addItem = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = mnuMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    // This item raises AddRicevimento with an empty band text. A cell's new-booking request passes
    // its band name instead.
    addItem("mnuRicevimento", QStringLiteral("Ricevimento"), [this] { onRicevimentoFromMenu(); });
    mnuMenu->addSeparator();
    addItem("mnuFattura", QStringLiteral("Fattura"),
            [this] { raiseFromMenu(&marnokCalendario::AddFattura); });
    addItem("mnuServizio", QStringLiteral("Servizio"),
            [this] { raiseFromMenu(&marnokCalendario::AddServizio); });
    addItem("mnuScadenza", QStringLiteral("Scadenza"),
            [this] { raiseFromMenu(&marnokCalendario::AddScadenza); });
    mnuMenu->addSeparator();
    addItem("mnuPrimaNota", QStringLiteral("Prima Nota"),
            [this] { raiseFromMenu(&marnokCalendario::AddPrimaNota); });
    addItem("mnuBozzaPrimaNota", QStringLiteral("Bozza Prima Nota"),
            [this] { raiseFromMenu(&marnokCalendario::AddBozzaPrimaNota); });

    // editTextChanged fires on every keystroke. AggiornaMese ignores any text that is not four
    // characters long.
    connect(cboAnno, &QComboBox::editTextChanged, this, &marnokCalendario::AggiornaMese);
    connect(cboMese, &QComboBox::currentIndexChanged, this, &marnokCalendario::AggiornaMese);

    const QDate today = platform::clock().today();
    // Gives five years centred on today, so index 2 is the current year. The first addItem already
    // fires editTextChanged, but with no months listed yet AggiornaMese returns without drawing.
    for (int year = today.year() - 2; year <= today.year() + 2; ++year)
        cboAnno->addItem(QString::number(year));
    cboAnno->setCurrentIndex(2);
    const QLocale locale;
    for (int month = 1; month <= 12; ++month)
        cboMese->addItem(locale.standaloneMonthName(month, QLocale::LongFormat));
    // The last name completes the list; selecting the current month draws it.
    {
        const QSignalBlocker blocker(cboMese);
        // The reset is blocked so that no signal fires. The next line is then always a real index
        // change, even in January when addItem has already left index 0 current, and it draws the
        // month exactly once.
        cboMese->setCurrentIndex(-1);
    }
    // This draws the current month. The calendar is not bound yet, so no bookings are read.
    cboMese->setCurrentIndex(today.month() - 1);

    resize(sizeHint());
}

marnokCalendario::~marnokCalendario() = default;

QSize marnokCalendario::sizeHint() const
{
    return controlkit::twipsSize(DesignWidth, DesignHeight, controlkit::dpiOf(this));
}

// ---------------------------------------------------------------------------------------------
// Drawing

int marnokCalendario::shownMonth() const
{
    return m_drawnMonth;
}

int marnokCalendario::shownYear() const
{
    return m_drawnYear;
}

void marnokCalendario::AggiornaMese()
{
    // Set while meseSuccessivo or mesePrecedente change both combos, so the intermediate states
    // draw nothing.
    if (m_stepping)
        return;
    const QString yearText = cboAnno->currentText();
    if (yearText.size() != 4)
        return;
    const std::optional<int> year = yearOf(yearText);
    // The count check keeps the month combo from drawing while it is still being filled in the
    // constructor.
    if (cboMese->count() != 12 || !year || cboMese->currentIndex() < 0)
        return;
    lblData->setText(cboMese->currentText() + QLatin1Char(' ') + yearText);
    // A failed load leaves the grid drawn but empty and tells the user. This happens again on
    // every later month change while the cause lasts.
    if (!DisegnaMese(cboMese->currentIndex() + 1, *year))
        reportLoadFailure();
}

bool marnokCalendario::DisegnaMese(int month, int year)
{
    const QLocale locale;
    for (int c = 0; c < grid::Columns; ++c) {
        // Day 1 always sits in column 0, so column c is titled with the weekday of day c+1.
        const QDate day(year, month, c + 1);
        const QString name = locale.dayName(day.dayOfWeek(), QLocale::ShortFormat);
        QLabel *header = lblEtichetta[c];
        header->setText(name);
        const QString lower = name.toLower();
        // The weekend test compares the locale's short names with "sab" and "dom". Under a locale
        // with other short names, no header turns bold or red.
        const bool weekend = lower == QLatin1String("sab") || lower == QLatin1String("dom");
        QFont font = header->font();
        font.setBold(weekend);
        header->setFont(font);
        QPalette pal = header->palette();
        pal.setColor(QPalette::WindowText, weekend ? QColor(0xFF, 0, 0) : QColor(0xFF, 0xFF, 0xFF));
        header->setPalette(pal);
    }

    for (int j = 1; j < CellCount; ++j)
        mkPasti[j]->hide();
    // The texts are cleared before loading, because CaricaPrenotazioni only appends to them.
    svuotaFasce();

    m_drawnMonth = month;
    m_drawnYear = year;
    // 0 for an impossible month, in which case no cell is shown.
    m_daysShown = GiorniDelMese(month, year);
    const QDate today = platform::clock().today();
    const bool thisMonth = today.month() == month && today.year() == year;
    placeCells();
    for (int j = 1; j <= m_daysShown; ++j)
        mkPasti[j]->setToday(thisMonth && today.day() == j);

    return CaricaPrenotazioni();
}

void marnokCalendario::svuotaFasce()
{
    for (int j = 1; j < CellCount; ++j) {
        for (int b = 0; b < BandCount; ++b)
            mkPasti[j]->setBandText(Band(b), QString());
    }
}

void marnokCalendario::placeCells()
{
    const int dpi = controlkit::dpiOf(this);
    for (int j = 1; j < CellCount; ++j) {
        mkPasti[j]->hide();
        // All 31 cells are repositioned, so a later month with more days finds its extra cells
        // already in place.
        controlkit::setTwipsGeometry(mkPasti[j], grid::dayCellRect(j, m_cellSize), dpi);
    }
    for (int j = 1; j <= m_daysShown; ++j)
        mkPasti[j]->show();
}

void marnokCalendario::resizeEvent(QResizeEvent *event)
{
    controlkit::UserControl::resizeEvent(event);
    const int dpi = controlkit::dpiOf(this);
    // The cell size follows the control's current size. The headers and cells below are laid out
    // again from it.
    m_cellSize = grid::cellSize({controlkit::pixelsToTwips(width(), dpi),
                                 controlkit::pixelsToTwips(height(), dpi)});
    for (int c = 0; c < grid::Columns; ++c) {
        controlkit::setTwipsGeometry(lblEtichetta[c], grid::headerLeft(c, m_cellSize.width()),
                                     grid::HeaderTop, m_cellSize.width(), grid::HeaderHeight, dpi);
    }
    placeCells();
}

void marnokCalendario::Refresh()
{
    // Only repaints. Bookings are reread only on a month change or on Connetti.
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Bookings

bool marnokCalendario::Connetti(const QSqlDatabase &cnn)
{
    // Set before any check, so that later month changes retry the load even when this call fails.
    m_bound = true;
    // An invalid connection stores an empty name, which the load reports as a connection error.
    m_connectionName = cnn.isValid() ? cnn.connectionName() : QString();
    svuotaFasce();
    return CaricaPrenotazioni();
}

bool marnokCalendario::CaricaPrenotazioni()
{
    // An unbound calendar has nothing to read, so it is no failure.
    if (!m_bound)
        return true;
    m_lastError = QSqlError();
    if (m_connectionName.isEmpty() || !QSqlDatabase::contains(m_connectionName)) {
        m_lastError = QSqlError(QStringLiteral("Connessione al database non valida"), QString(),
                                QSqlError::ConnectionError);
        return false;
    }
    // false: an existing connection is fetched without trying to open it.
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen()) {
        m_lastError = QSqlError(QStringLiteral("La connessione al database è chiusa"), QString(),
                                QSqlError::ConnectionError);
        return false;
    }
    // Before any month has been drawn there is no range to query.
    if (m_drawnMonth == 0)
        return true;

    // The month as a range of days, so that both engines use the same bound condition.
    const QDate first(m_drawnYear, m_drawnMonth, 1);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The range is half-open: December's upper bound is 1 January of the next year, which
    // addMonths gives. Binding both dates keeps the SQL text the same on every engine.
    if (!db::exec(q,
                  QStringLiteral("SELECT ID,Contratto_Nome,RagioneSociale,Fascia_Oraria,Data_Prenotazione "
                                 "FROM CONTRATTI WHERE Data_Prenotazione >= ? AND Data_Prenotazione < ?"),
                  {first, first.addMonths(1)})) {
        m_lastError = q.lastError();
        return false;
    }
    const QSqlRecord record = q.record();
    const int idField = record.indexOf(QStringLiteral("ID"));
    const int bandField = record.indexOf(QStringLiteral("Fascia_Oraria"));
    const int dateField = record.indexOf(QStringLiteral("Data_Prenotazione"));
    while (q.next()) {
        const QDate date = dateOfValue(q.value(dateField));
        const std::optional<Band> band = bandOf(q.value(bandField).toString());
        // Rows with an unknown band or an unreadable date are skipped, and so are days beyond the
        // month shown.
        if (!band || !date.isValid() || date.day() > m_daysShown)
            continue;
        mklblPasti::marnoklblPasti *cell = mkPasti[date.day()];
        // Identifiers accumulate in the order the engine returns the rows: "12|" plus 15 gives
        // "12|15|".
        cell->setBandText(*band, appendBooking(cell->bandText(*band), q.value(idField).toInt()));
    }
    // An error met while stepping through the rows also fails the load. The bands filled so far
    // are kept.
    if (q.lastError().isValid()) {
        m_lastError = q.lastError();
        return false;
    }
    return true;
}

void marnokCalendario::reportLoadFailure()
{
    // A lock refusal is shown with the Information icon rather than Exclamation, matching its
    // plain text in errorText.
    platform::prompter().msgBox(QStringLiteral("Impossibile caricare le prenotazioni del mese.\n")
                                        + errorText(m_lastError),
                                platform::MsgButtons::OkOnly,
                                db::isLockRefusal(m_lastError) ? platform::MsgIcon::Information
                                                               : platform::MsgIcon::Exclamation);
}

// ---------------------------------------------------------------------------------------------
// Requests to the host

QDate marnokCalendario::dataDelGiorno(int day) const
{
    // Invalid for a day the month lacks, and before the first drawing, when month and year are 0.
    return QDate(m_drawnYear, m_drawnMonth, day);
}

void marnokCalendario::onNewBooking(int index, Band band)
{
    // These are locals because the signal takes pointers. Whatever the host writes into them is
    // not read back.
    QDate giornoScelto = dataDelGiorno(index);
    if (!giornoScelto.isValid())
        return;
    qint32 lngData = serialDay(giornoScelto);
    QString fascia = bandName(band);
    emit AddRicevimento(&giornoScelto, &lngData, &fascia);
}

void marnokCalendario::onBandChosen(int index, Band band)
{
    const QString text = mkPasti[index]->bandText(band);
    // The band text is recorded even when it is empty.
    m_fasciaScelta = text;
    if (text.isEmpty())
        return;
    qint32 id = 0;
    if (holdsOneBooking(text))
        id = text.left(text.size() - 1).trimmed().toInt();
    else
        id = frmSelRic::Display(text, QSqlDatabase::database(m_connectionName, false), this);
    m_idScelto = id;
    // Only a positive identifier is passed on, so a cancelled choice raises nothing.
    if (id > 0)
        emit SelezionaRicevimento(&id);
}

void marnokCalendario::onMenuRequested(qint16 *giorno)
{
    const QDate giornoScelto = dataDelGiorno(*giorno);
    if (!giornoScelto.isValid())
        return;
    // The caption shows the full weekday and date. The date is also stored as text, so the menu
    // handlers know which day opened the menu.
    mnuGiorno->setText(QLocale().toString(giornoScelto, QStringLiteral("dddd dd/MM/yyyy")));
    mnuGiorno->setData(giornoScelto.toString(DateTag));
    mnuMenu->popup(QCursor::pos());
}

void marnokCalendario::raiseFromMenu(DateEvent evento)
{
    // The day comes back from the menu's stored text, not from the last drawn month.
    QDate giornoScelto = QDate::fromString(mnuGiorno->data().toString(), DateTag);
    if (!giornoScelto.isValid())
        return;
    qint32 lngData = serialDay(giornoScelto);
    // The signal is called through a member pointer, so each menu item can share this handler.
    emit(this->*evento)(&giornoScelto, &lngData);
}

void marnokCalendario::onRicevimentoFromMenu()
{
    QDate giornoScelto = QDate::fromString(mnuGiorno->data().toString(), DateTag);
    if (!giornoScelto.isValid())
        return;
    qint32 lngData = serialDay(giornoScelto);
    QString fascia;
    emit AddRicevimento(&giornoScelto, &lngData, &fascia);
}

// ---------------------------------------------------------------------------------------------
// Month and year stepping

void marnokCalendario::selectYear(int year)
{
    const QString text = QString::number(year);
    int index = cboAnno->findText(text);
    if (index < 0) {
        // The list stays in ascending order: a later year goes after the last, an earlier one on top.
        index = 0;
        // Keeps the list ascending. With 2022 to 2026 listed, 2027 goes in at index 5 and 2021 at
        // index 0.
        while (index < cboAnno->count() && cboAnno->itemText(index).toInt() < year)
            ++index;
        cboAnno->insertItem(index, text);
    }
    // Changing the index and the edit text fires editTextChanged. Callers set m_stepping so that
    // this does not draw.
    cboAnno->setCurrentIndex(index);
    cboAnno->setEditText(text); // a typed year may differ from the selected entry
}

void marnokCalendario::meseSuccessivo()
{
    // Within a year, the index change alone draws the month through AggiornaMese.
    if (cboMese->currentIndex() < 11) {
        cboMese->setCurrentIndex(cboMese->currentIndex() + 1);
        return;
    }
    // December: the following year's January, drawn once.
    const int year = yearOf(cboAnno->currentText()).value_or(m_drawnYear);
    // Both selectYear and the month change fire signals. Holding m_stepping until both are done
    // means AggiornaMese draws only the final month and year.
    m_stepping = true;
    selectYear(year + 1);
    cboMese->setCurrentIndex(0);
    m_stepping = false;
    AggiornaMese();
}

void marnokCalendario::mesePrecedente()
{
    if (cboMese->currentIndex() > 0) {
        cboMese->setCurrentIndex(cboMese->currentIndex() - 1);
        return;
    }
    // The same as meseSuccessivo, but January steps to December of the year before.
    const int year = yearOf(cboAnno->currentText()).value_or(m_drawnYear);
    m_stepping = true;
    selectYear(year - 1);
    cboMese->setCurrentIndex(11);
    m_stepping = false;
    AggiornaMese();
}

bool marnokCalendario::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboAnno->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int ascii = controlkit::asciiCode(key);
        // Only keys that type a character are filtered; moving, Tab, Enter and Escape pass.
        if (ascii == 0 || ascii == 8 || ascii == 9 || ascii == 13 || ascii == 27)
            return controlkit::UserControl::eventFilter(watched, event);
        // Any other printable character is swallowed, so only digits reach the editor.
        if (ascii < '0' || ascii > '9')
            return true;
        // A fifth digit is refused unless it replaces selected text.
        if (!cboAnno->lineEdit()->hasSelectedText() && cboAnno->currentText().size() >= 4)
            return true;
    }
    return controlkit::UserControl::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Properties

bool marnokCalendario::Enabled() const
{
    // WA_ForceDisabled is set only by an explicit disable. A control disabled through its parent
    // still reports true here.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void marnokCalendario::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    // The change is reported under the property name "Enabled".
    PropertyChanged(QStringLiteral("Enabled"));
}

void marnokCalendario::InitProperties()
{
    // A new control starts enabled.
    QWidget::setEnabled(true);
}

void marnokCalendario::ReadProperties(const controlkit::PropertyBag &bag)
{
    // The stored value is read with a default of true when the property is missing.
    QWidget::setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
}

void marnokCalendario::WriteProperties(controlkit::PropertyBag &bag) const
{
    // true is passed as the default, the same one ReadProperties uses.
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
}

} // namespace mkCalendario
