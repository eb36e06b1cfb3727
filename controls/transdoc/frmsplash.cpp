/*
 * Builds a modal dialog whose boxed frame holds a three-column grid with the company, a logo, the
 * product title, the version taken from the class constants, and a plain-text block of usage
 * notes. It can be closed in two ways: keyPressEvent closes it on any key, and an event filter on
 * the frame and on the notes label closes it when a mouse button is released over either. display
 * builds the dialog on the stack, so exec blocks until one of these closes it, and the dialog is
 * destroyed on return.
 */
#include "controls/transdoc/frmsplash.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace mkTrasformaDocumenti {

frmSplash::frmSplash(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    outer->addWidget(Frame1);

    auto *grid = new QGridLayout(Frame1);
    lblCompanyProduct = new QLabel(QString::fromLatin1(Company), Frame1);
    lblCompanyProduct->setObjectName(QStringLiteral("lblCompanyProduct"));
    imgLogo = new QLabel(Frame1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // The logo is a standard icon of the current style, drawn at 48 by 48 pixels.
    imgLogo->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(48, 48));
    lblProductName = new QLabel(Frame1);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont big = lblProductName->font();
    // The title uses the label's default font, six points larger and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblProductName->setFont(big);
    lblVersionDesc = new QLabel(QStringLiteral("Versione:"), Frame1);
    lblVersionDesc->setObjectName(QStringLiteral("lblVersionDesc"));
    lblVersion = new QLabel(Frame1);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblWarning = new QLabel(Frame1);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    // Fixed to plain text so the notes are shown as written, with their indentation and line
    // breaks, whatever characters they hold.
    lblWarning->setTextFormat(Qt::PlainText);

    // The company sits over columns 1 and 2 of row 0. The logo fills column 0 of rows 1 and 2,
    // aligned to the top. The notes span all three columns of row 3.
    grid->addWidget(lblCompanyProduct, 0, 1, 1, 2);
    grid->addWidget(imgLogo, 1, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblProductName, 1, 1, 1, 2);
    grid->addWidget(lblVersionDesc, 2, 1);
    grid->addWidget(lblVersion, 2, 2);
    grid->addWidget(lblWarning, 3, 0, 1, 3);

    // With the constants at 1, 0 and 0 this reads "Versione 1.0.0".
    lblVersion->setText(QStringLiteral("Versione %1.%2.%3").arg(VersionMajor).arg(VersionMinor)
                                .arg(VersionRevision));
    lblProductName->setText(QString::fromLatin1(Title));
    // Each entry becomes one line; the empty entries give the blank lines between sections.
    lblWarning->setText(QStringList{
            QStringLiteral("USO:"),
            QStringLiteral("     NomeControllo.Connetti ConnessioneAttiva, "
                           "ElencoCodici (separati solo da virgola)"),
            QString(),
            QStringLiteral("RESTITUISCE UNA MATRICE"),
            QStringLiteral("     dichiarare una matrice"),
            QStringLiteral("          Dim sm() As String"),
            QStringLiteral("          sm = test.pMatDati"),
            QString(),
            QStringLiteral("          m_pMatDati(0, NrControlliUsati) ' Codice Ordine Corpo"),
            QStringLiteral("          m_pMatDati(1, NrControlliUsati) ' Codice Ordine Testa"),
            QStringLiteral("          m_pMatDati(2, NrControlliUsati) ' Quantita Inserite"),
            QStringLiteral("          m_pMatDati(3, NrControlliUsati) ' Prezzo Inserito"),
            QStringLiteral("          m_pMatDati(4, NrControlliUsati) ' RIGA completamente evasa"),
            QString(),
            QStringLiteral("     NrModificati Restituisce:"),
            QStringLiteral("          -1 Se non sono stati inserite valori nella casella Qta Inserire"),
            QStringLiteral("          Il numero di record di inserire A BASE 0"),
    }.join(u'\n'));

    // Clicks land on these child widgets rather than on the dialog, so the dialog watches them
    // itself to close on a click.
    Frame1->installEventFilter(this);
    lblWarning->installEventFilter(this);
}

frmSplash::~frmSplash() = default;

void frmSplash::display(QWidget *parent)
{
    frmSplash dialog(parent);
    dialog.exec();
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    // The event is accepted so it goes no further up, and every key, Escape included, ends the
    // dialog with the Accepted result.
    event->accept();
    accept();
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release closes the dialog, not the press. Returning true keeps the child from
    // handling it.
    if ((watched == Frame1 || watched == lblWarning) && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mkTrasformaDocumenti
