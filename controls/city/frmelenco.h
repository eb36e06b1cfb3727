#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace mkCitta {

class CityConnection;

// The modal pick list of the address box: the cities whose name begins with a text, narrowed
// as the user types; gives back the chosen row's CODICE, or an empty text on cancel.
class frmElenco : public QDialog
{
    Q_OBJECT

public:
    explicit frmElenco(QWidget *parent = nullptr);
    ~frmElenco() override;

    // Shows the list for `sCitta` over the database of `sConnectionString` and returns the
    // chosen CODICE when the window closes ("" when the user cancelled). `parent` is the window
    // it stands over (activation goes back there when it closes).
    static QString Display(const QString &sCitta, const QString &sConnectionString,
                           QWidget *parent = nullptr);

    // Width and height of the client area in twips.
    static constexpr int DesignWidth = 8220;
    static constexpr int DesignHeight = 3465;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CaricaElenco();
    void confirm();
    void cancel();
    // The form sees every key first; true when the key was handled here.
    bool previewKeyPress(QObject *target, QKeyEvent *event);
    void txtRicercaChanged(const QString &text);

    QTreeWidget *lst;
    QPushButton *cmdChiudi;
    QGroupBox *FraRicerca;
    QLabel *Label1;
    QLineEdit *txtRicerca;
    QPushButton *cmdConferma;

    QString m_connectionString;
    QString m_searchText;
    QString m_result;
    std::unique_ptr<CityConnection> m_connection;
};

} // namespace mkCitta
