#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QPushButton;

namespace widgets {
class QV_ListBox;
}

namespace mkCalendario {

// "Selezione ricevimento": the bookings of one band of a day, for the user to choose one.
class frmSelRic : public QDialog
{
    Q_OBJECT

public:
    // Design size of the client area, in twips.
    static constexpr int DesignWidth = 6315;
    static constexpr int DesignHeight = 2445;

    // Lists the bookings of a band text ("12|15|") from CONTRATTI on `cnn` in a fresh modal
    // dialog and returns the ID of the one the user confirms, or 0 when the user cancels or
    // closes the dialog. When the bookings cannot be read the user is told why and the result
    // is 0.
    static qint32 Display(const QString &fasce, const QSqlDatabase &cnn, QWidget *parent = nullptr);

    explicit frmSelRic(QWidget *parent = nullptr);
    ~frmSelRic() override;

    // The ID chosen so far (0 until "Conferma").
    qint32 chosenId() const { return m_id; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool fill(const QString &fasce, const QSqlDatabase &cnn);
    void conferma();
    void annulla();

    widgets::QV_ListBox *lstvwRicevimenti;
    QPushButton *cmdConferma;
    QPushButton *cmdAnnulla;
    qint32 m_id = 0;
};

} // namespace mkCalendario
