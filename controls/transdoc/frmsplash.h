#pragma once

#include <QDialog>

class QFrame;
class QLabel;

namespace mkTrasformaDocumenti {

// The library's about box: product, version and how a host uses the line list. Any key, or a
// click on the frame or on the notes, closes it.
class frmSplash : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *Title = "mkTrasformaDocumenti";
    static constexpr const char *Company = "Marnok";
    static constexpr int VersionMajor = 1;
    static constexpr int VersionMinor = 0;
    static constexpr int VersionRevision = 0;

    explicit frmSplash(QWidget *parent = nullptr);
    ~frmSplash() override;

    // Shows a new about box modally and releases it when it closes.
    static void display(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *Frame1;
    QLabel *lblCompanyProduct;
    QLabel *imgLogo;
    QLabel *lblProductName;
    QLabel *lblVersionDesc;
    QLabel *lblVersion;
    QLabel *lblWarning;
};

} // namespace mkTrasformaDocumenti
