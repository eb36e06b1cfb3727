#pragma once

#include "controls/calendar/calendarmath.h"
#include "platform/controlkit/usercontrol.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace mklblPasti {
class marnoklblPasti;
}

namespace mkCalendario {

// A month of bookings: one cell per day, each in five time bands filled from the table
// CONTRATTI of the host's database. The user steps between months, chooses a booking of a band
// (SelezionaRicevimento), asks for a new booking in a band, or asks from a day's menu for a new
// reception, invoice, service, deadline, journal entry or provisional journal entry; the host
// does the work in answer to the events.
//
// Events carry the date and its serial day (days from 30 December 1899). By-reference
// arguments are pointers, valid only during the (direct) call; the calendar reads nothing back.
class marnokCalendario : public controlkit::UserControl
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)

public:
    static constexpr int DesignWidth = 8220;
    static constexpr int DesignHeight = 5445;
    static constexpr int CellCount = 32; // 0 is the template, 1 to 31 the days

    explicit marnokCalendario(QWidget *parent = nullptr);
    ~marnokCalendario() override;

    // Binds the calendar to the host's open connection (kept by name: the host owns it) and
    // loads the bookings of the month shown. False when they cannot be read (no usable
    // connection, no table CONTRATTI); lastError() says why. The calendar stays bound, so a
    // later month change tries again.
    bool Connetti(const QSqlDatabase &cnn);
    QSqlError lastError() const { return m_lastError; }

    // The whole control's own enabled state. This hides QWidget::setEnabled on purpose.
    bool Enabled() const;
    void setEnabled(bool enabled);

    // Repaints; the bookings are not read again.
    Q_INVOKABLE void Refresh();

    // The month and year the grid shows (the last drawn; 0 before the first drawing).
    int shownMonth() const;
    int shownYear() const;

    void InitProperties() override;
    void ReadProperties(const controlkit::PropertyBag &bag) override;
    void WriteProperties(controlkit::PropertyBag &bag) const override;

    QSize sizeHint() const override;

signals:
    void AddRicevimento(QDate *Data, qint32 *lngData, QString *FasciaOraria);
    void AddFattura(QDate *Data, qint32 *lngData);
    void AddServizio(QDate *Data, qint32 *lngData);
    void AddScadenza(QDate *Data, qint32 *lngData);
    void AddPrimaNota(QDate *Data, qint32 *lngData);
    void AddBozzaPrimaNota(QDate *Data, qint32 *lngData);
    // Offered to hosts that handle it; the calendar never raises it.
    void ClickData(QDate *Data, qint32 *lngData);
    void SelezionaRicevimento(qint32 *ID);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using DateEvent = void (marnokCalendario::*)(QDate *, qint32 *);

    void AggiornaMese();
    bool DisegnaMese(int month, int year);
    bool CaricaPrenotazioni();
    void svuotaFasce();
    void placeCells();
    QDate dataDelGiorno(int day) const;

    void onNewBooking(int index, Band band);
    void onBandChosen(int index, Band band);
    void onMenuRequested(qint16 *giorno);
    void raiseFromMenu(DateEvent event);
    void onRicevimentoFromMenu();
    void meseSuccessivo();
    void mesePrecedente();
    void selectYear(int year);
    void reportLoadFailure();

    QComboBox *cboMese;
    QComboBox *cboAnno;
    QPushButton *cmdPrev;
    QPushButton *cmdNext;
    QLabel *lblData;
    QLabel *lblEtichetta[grid::Columns];
    mklblPasti::marnoklblPasti *mkPasti[CellCount];
    QMenu *mnuMenu;
    QAction *mnuGiorno;

    QSize m_cellSize;              // twips
    int m_drawnMonth = 0;
    int m_drawnYear = 0;
    int m_daysShown = 0;
    bool m_bound = false;          // Connetti has been called
    QString m_connectionName;
    QSqlError m_lastError;
    bool m_stepping = false;       // next/previous month: one drawing at the end
    qint32 m_idScelto = 0;         // the booking last chosen
    QString m_fasciaScelta;        // the band text last chosen
};

} // namespace mkCalendario
