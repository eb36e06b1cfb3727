#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The options dialog ("Selezione immagine aziendale"): the invoice logo, the default document
// kind, the three footer lines of the invoice, when the "Pagato" stamp is printed and the update
// check at start-up. It reads the settings when it opens and writes all seven on "Conferma";
// "Annulla" writes nothing. A logo chosen or cleared here takes effect only on "Conferma".
class frmOpzioni : public QDialog
{
    Q_OBJECT

public:
    explicit frmOpzioni(QWidget *parent = nullptr);
    ~frmOpzioni() override;

    // The main window's options command: a new dialog, shown modally.
    static void Mostra();

    // The section menu on the left: item n shows page n - 1.
    QListWidget *VerticalMenu1 = nullptr;
    QTabWidget *SSTab1 = nullptr;

    QLabel *imgLogo = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdSfoglia = nullptr;
    QPushButton *cmdCancellaImmagine = nullptr;

    QLineEdit *txtTipoDocumento = nullptr;
    QCheckBox *chkAggiornamenti = nullptr;

    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 3> optStampaPagato{};

    QLineEdit *txtRiga1 = nullptr;
    QLineEdit *txtRiga2 = nullptr;
    QLineEdit *txtRiga3 = nullptr;
    QList<QLabel *> Label3;

    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The logo path that "Conferma" will store: empty for the default logo.
    QString percorsoLogo() const { return m_percorsoLogo; }
    // The index of the chosen "StampaPagato" option, as stored.
    QString stampaPagato() const { return strStampaPagato; }

    void VerticalMenu1_MenuItemClick(int menuNumber, int menuItem);
    void cmdSfoglia_Click();
    void cmdCancellaImmagine_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void creaInterfaccia();
    void Form_Load();
    void mostraLogo(const QString &percorso);
    void mostraLogoPredefinito();

    QString strStampaPagato;
    QString m_percorsoLogo;
    QButtonGroup *m_gruppoPagato = nullptr;
};
