#include "app/core/frmabout.h"

#include "app/core/crypt.h"
#include "app/core/frmmain.h"
#include "app/core/gestioneerrori.h"
#include "platform/ui/prompter.h"
#include "platform/ui/shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

const QString frmAbout::IndirizzoWeb = QStringLiteral("www.marnok.it");
const QString frmAbout::IndirizzoMail = QString::fromLatin1(core::indirizzoAssistenza);

namespace {

// Each label is parented to the dialog, so Qt deletes it with the dialog, and it carries an object
// name so `findChild` can reach it.
QLabel *etichetta(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QFrame *linea(QWidget *parent, const QString &name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Informazioni sul Software in Uso!"));

    lblTitle = etichetta(this, QStringLiteral("lblTitle"), platform::programTitle());
    QFont title = lblTitle->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    lblTitle->setFont(title);
    lblVersion = etichetta(this, QStringLiteral("lblVersion"),
                           TestoVersione(QCoreApplication::applicationVersion()));
    lblDescription = etichetta(this, QStringLiteral("lblDescription"),
                               QStringLiteral("Software gestionale per la vostra azienda"));
    lblDisclaimer = etichetta(this, QStringLiteral("lblDisclaimer"),
                              QStringLiteral("Avviso: questo programma è tutelato dalle leggi sul diritto "
                                             "d'autore. La riproduzione o la distribuzione non autorizzata "
                                             "del programma, o di parte di esso, è perseguibile a norma di "
                                             "legge."));
    lblDisclaimer->setWordWrap(true);

    const QStringList contatti = {
        QStringLiteral("Marnok Software - Via dei Mille 24, 43121 Parma"),
        QStringLiteral("Fax: 0521 204 119"),
        QStringLiteral("Telefono: 0521 204 118"),
        QStringLiteral("Cellulare: 347 812 0456"),
        QStringLiteral("Assistenza tecnica: dal lunedì al venerdì, 9.00-13.00 e 14.30-18.30"),
    };
    // The object names run `Label4_0`, `Label4_1`, … so each suffix matches the label's position
    // in `Label4` and in the list above.
    for (int i = 0; i < contatti.size(); ++i)
        Label4.append(etichetta(this, QStringLiteral("Label4_%1").arg(i), contatti[i]));

    lblWeb = etichetta(this, QStringLiteral("lblWeb"), QStringLiteral("Web: ") + IndirizzoWeb);
    lblMail = etichetta(this, QStringLiteral("lblMail"), QStringLiteral("Email: ") + IndirizzoMail);
    // Both link labels get the hand cursor, the link look and the dialog as event filter;
    // `eventFilter` tells them apart by pointer.
    for (QLabel *link : {lblWeb, lblMail}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color: #1a4fa0; text-decoration: underline;"));
        link->installEventFilter(this);
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is pressed by Enter.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // `accept()` ends in the overridden `done()`, so closing with OK also refreshes the status
    // bar.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Shape1"));
    icon->setPixmap(QPixmap(QStringLiteral(":/immagini/icons/TMAIN32_ALIMENTION.png")));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(lblDescription);
    texts->addWidget(linea(this, QStringLiteral("Line1_0")));
    for (QLabel *label : std::as_const(Label4))
        texts->addWidget(label);
    texts->addWidget(lblWeb);
    texts->addWidget(lblMail);
    texts->addWidget(linea(this, QStringLiteral("Line1_1")));
    texts->addWidget(lblDisclaimer);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();

    // The icon sits on the left, the text column takes all extra width (stretch 1), and the button
    // column keeps its buttons at the top because of the trailing stretch.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);
    setMinimumWidth(560);
}

frmAbout::~frmAbout() = default;

QString frmAbout::TestoVersione(const QString &versione)
{
    const QStringList parts = versione.split(u'.');
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers.append(QString::number(parts.value(i).toInt()));
    return QStringLiteral("Versione ") + numbers.join(u'.');
}

void frmAbout::StartSysInfo()
{
    platform::MsgBox(QStringLiteral("Informazioni sul sistema non disponibili in questa fase."),
                     platform::MsgButtons::OkOnly, platform::MsgIcon::None, platform::programTitle());
}

bool frmAbout::GetKeyValue(qint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                           QString *KeyVal)
{
    constexpr qsizetype bufferBytes = 1024;
    core::Chiave key = core::Chiave::open(static_cast<quint32>(KeyRoot), KeyName, false);
    QVariant value;
    // All four conditions must hold; `size()` counts UTF-16 units, so a 1,024-unit text is refused
    // while one of 1,023 is accepted.
    const bool read = key.isOpen() && core::LeggiValore(key, SubKeyRef, value) == core::ERROR_SUCCESS
                      && value.typeId() == QMetaType::QString
                      && value.toString().size() < bufferBytes;
    // `KeyVal` may be null; the result is still returned.
    if (KeyVal)
        *KeyVal = read ? value.toString().section(QChar(u'\0'), 0, 0) : QString();
    return read;
}

bool frmAbout::event(QEvent *event)
{
    // This runs on every activation, not only the first; a null main window is skipped.
    if (event->type() == QEvent::WindowActivate) {
        if (frmMain *main = frmMain::instance())
            main->BarraDiStato();
        attesa.ripristina();
    }
    return QDialog::event(event);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release opens a link; presses and other buttons fall through to normal
    // handling. The cast holds because a `MouseButtonRelease` event is a `QMouseEvent`.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == lblWeb) {
            platform::shellOpener().open(QStringLiteral("https://") + IndirizzoWeb);
            // Returning true consumes the release so the label does nothing further with it.
            return true;
        }
        if (watched == lblMail) {
            platform::shellOpener().open(QStringLiteral("mailto:") + IndirizzoMail);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::done(int result)
{
    // The base call hides the dialog and stores the result before the status bar is refreshed.
    QDialog::done(result);
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}
