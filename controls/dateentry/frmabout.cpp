/*
 * Implements the date-entry library's about dialog: it fills its designer-made widgets with the
 * title, version and notes, and turns the web and mail labels into links through an event filter.
 * One shared instance lives in a guarded pointer. display makes it when there is none, runs it
 * modally and deletes it only after an OK close; release deletes it when it is not visible.
 */
#include "controls/dateentry/frmabout.h"

#include "ui_frmabout.h"

#include "platform/ui/prompter.h"
#include "platform/ui/shell.h"

#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

namespace NewDataControlMarnok {

namespace {

QPointer<frmAbout> &libraryInstance()
{
    // QPointer turns null by itself once the dialog is deleted, so instance never returns a dead
    // pointer.
    static QPointer<frmAbout> dialog;
    return dialog;
}

const QString WebAddress = QStringLiteral("https://www.marnok.example/");
const QString MailAddress = QStringLiteral("info@marnok.example");

} // namespace

frmAbout::frmAbout()
    : ui(std::make_unique<Ui::frmAbout>())
{
    ui->setupUi(this);
    const QString title = QString::fromLatin1(Title);
    setWindowTitle(QStringLiteral("Informazioni su ") + title);
    ui->lblTitle->setText(title);
    ui->lblVersion->setText(QStringLiteral("Versione %1.%2.%3")
                                .arg(VersionMajor).arg(VersionMinor).arg(VersionRevision));
    ui->txtInfo->setPlainText(
        QStringLiteral("OCX composto da 3 caselle di testo per l'inserimento di Date valide\n"
                       "-   Accetta solo numeri"));
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    ui->lblWWW->setText(WebAddress);
    ui->lblAutore->setText(MailAddress);
    ui->lblNota->setText(QStringLiteral("Questo componente è distribuito gratuitamente, senza alcuna "
                                        "garanzia."));
    ui->lblWWW->installEventFilter(this);
    ui->lblAutore->installEventFilter(this);

    connect(ui->cmdOK, &QPushButton::clicked, this, [this] {
        // Set before accept, so display can tell OK from any other way of closing.
        m_closedWithOk = true;
        accept();
    });
    connect(ui->cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

frmAbout::~frmAbout() = default;

frmAbout *frmAbout::instance()
{
    return libraryInstance();
}

void frmAbout::display()
{
    QPointer<frmAbout> &dialog = libraryInstance();
    if (!dialog)
        dialog = new frmAbout();
    // Reset before each run, so an earlier OK cannot make a later close delete the dialog.
    dialog->m_closedWithOk = false;
    dialog->exec();
    // Checked again because the dialog may have been deleted while exec ran.
    if (dialog && dialog->m_closedWithOk)
        delete dialog.data();
}

void frmAbout::release()
{
    QPointer<frmAbout> &dialog = libraryInstance();
    // A visible dialog is still inside display's exec, so it is left alone.
    if (dialog && !dialog->isVisible())
        delete dialog.data();
}

void frmAbout::StartSysInfo()
{
    // No system-information program is registered on this platform, so the user always gets
    // the notice.
    QString path;
    if (!GetKeyValue(0, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"),
                     &path)) {
        platform::prompter().msgBox(QStringLiteral("Le informazioni sul sistema non sono attualmente "
                                                   "disponibili."),
                                    platform::MsgButtons::OkOnly);
    }
}

bool frmAbout::GetKeyValue(qint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString *KeyVal)
{
    Q_UNUSED(KeyRoot)
    Q_UNUSED(KeyName)
    Q_UNUSED(SubKeyRef)
    if (KeyVal)
        KeyVal->clear();
    return false;
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on one of the two labels acts and is swallowed; everything else
    // takes the default path.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui->lblWWW) {
            platform::shellOpener().open(WebAddress);
            return true;
        }
        if (watched == ui->lblAutore) {
            platform::shellOpener().open(QStringLiteral("mailto:") + MailAddress);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace NewDataControlMarnok
