#pragma once

#include "controls/calendar/calendarmath.h"

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;

namespace mklblPasti {

// One day of the calendar: its day number and five bands, each holding the text the calendar
// writes into it (booking identifiers, each followed by "|"). A band shows its name and how
// many bookings it holds.
//
// Gestures: a click on a band reports it chosen, its "+" button asks for a new booking in it,
// the context menu anywhere on the cell asks for the day's menu. The cell carries its index in
// the calendar's array, so the chosen and new-booking events name the cell.
class marnoklblPasti : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString MATTINA READ MATTINA WRITE setMATTINA)
    Q_PROPERTY(QString PRANZO READ PRANZO WRITE setPRANZO)
    Q_PROPERTY(QString POMERIGGIO READ POMERIGGIO WRITE setPOMERIGGIO)
    Q_PROPERTY(QString CENA READ CENA WRITE setCENA)
    Q_PROPERTY(QString NOTTE READ NOTTE WRITE setNOTTE)
    Q_PROPERTY(QString dayNumber READ dayNumber WRITE setDayNumber)
    Q_PROPERTY(bool today READ today WRITE setToday)

public:
    using Band = mkCalendario::Band;

    explicit marnoklblPasti(int index, QWidget *parent = nullptr);
    ~marnoklblPasti() override;

    int Index() const { return m_index; }

    QString bandText(Band band) const { return m_texts[int(band)]; }
    void setBandText(Band band, const QString &text);

    QString MATTINA() const { return bandText(Band::MATTINA); }
    void setMATTINA(const QString &text) { setBandText(Band::MATTINA, text); }
    QString PRANZO() const { return bandText(Band::PRANZO); }
    void setPRANZO(const QString &text) { setBandText(Band::PRANZO, text); }
    QString POMERIGGIO() const { return bandText(Band::POMERIGGIO); }
    void setPOMERIGGIO(const QString &text) { setBandText(Band::POMERIGGIO, text); }
    QString CENA() const { return bandText(Band::CENA); }
    void setCENA(const QString &text) { setBandText(Band::CENA, text); }
    QString NOTTE() const { return bandText(Band::NOTTE); }
    void setNOTTE(const QString &text) { setBandText(Band::NOTTE, text); }

    QString dayNumber() const;
    void setDayNumber(const QString &text);

    bool today() const { return m_today; }
    void setToday(bool today);

signals:
    void newBookingRequested(int Index, mkCalendario::Band band);
    void bandChosen(int Index, mkCalendario::Band band);
    // The day number is the cell's own, as a 16-bit number.
    void menuRequested(qint16 *Giorno);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showBand(Band band);

    int m_index;
    bool m_today = false;
    QString m_texts[mkCalendario::BandCount];
    QLabel *m_day;
    QPushButton *m_bands[mkCalendario::BandCount];
    QToolButton *m_adds[mkCalendario::BandCount];
};

} // namespace mklblPasti
