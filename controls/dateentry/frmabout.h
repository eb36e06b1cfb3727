#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAbout;
}

namespace NewDataControlMarnok {

// The date-entry library's about box. The library keeps one instance: made when it is shown and
// there is none, released when the user closes it with OK or when a date-entry control ends.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *Title = "NewDataControlMarnok";
    static constexpr int VersionMajor = 1;
    static constexpr int VersionMinor = 0;
    static constexpr int VersionRevision = 0;

    // Shows the library's instance modally (making it first when there is none).
    static void display();
    // The library's instance, nullptr when there is none.
    static frmAbout *instance();
    // Releases the library's instance unless it is being shown.
    static void release();

    void StartSysInfo();
    // Reads a text value of the system registry; this platform keeps none, so nothing is found.
    bool GetKeyValue(qint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString *KeyVal);

    ~frmAbout() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmAbout();

    std::unique_ptr<Ui::frmAbout> ui;
    bool m_closedWithOk = false;
};

} // namespace NewDataControlMarnok
