#pragma once

#include <QDialog>
#include <QTimer>

// The start-up picture: above every other window, it closes itself after half a second or
// when clicked.
class frmToolTips : public QDialog
{
    Q_OBJECT

public:
    explicit frmToolTips(QWidget *parent = nullptr);

    // Waits the given seconds while the program keeps serving its windows.
    void Pausa(double Secondi);

    // The picture it shows (459 x 369).
    static QPixmap Immagine();

    QTimer *Timer1 = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
