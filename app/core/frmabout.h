#pragma once

#include "platform/ui/cursoreattesa.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the program's title, version and description, the maker's contact lines and
// two lines that open the maker's web site and a new mail to its support address.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

    // "Versione " followed by the major, minor and revision numbers as plain numbers.
    static QString TestoVersione(const QString &versione);

    // The system-information tool: there is none on this platform, so it says so.
    void StartSysInfo();

    // Reads the text value `SubKeyRef` of the key `KeyName` under the root `KeyRoot` from the
    // program's settings store into `KeyVal`. False, with `KeyVal` empty, when the key or the
    // value cannot be read, or when the text would not fit a buffer of 1,024 bytes with its
    // closing NUL (1,023 characters at most are read).
    static bool GetKeyValue(qint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                            QString *KeyVal);

    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QList<QLabel *> Label4;
    QLabel *lblWeb = nullptr;
    QLabel *lblMail = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

    static const QString IndirizzoWeb;
    static const QString IndirizzoMail;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    // Set while the box is built, given back when it first becomes active.
    platform::CursoreAttesa attesa;
};
