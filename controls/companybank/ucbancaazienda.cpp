/*
 * Builds a fixed-layout panel of captioned boxes that show a company bank account's values, with a
 * title, a button that raises Click and a small button that empties every value. The static Values
 * table drives construction, placement, property names and property-bag keys alike, so each row's
 * position must match the Value enum. Every value setter goes through setValue, which fills the
 * box and reports PropertyChanged under the row's property name, while ReadProperties fills the
 * boxes directly and reports nothing. Key and mouse events are raised to the host only when they
 * belong to the panel's own surface, not to a button or a box.
 */
#include "controls/companybank/ucbancaazienda.h"

#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace mkBancaAzienda {

namespace {

// Selects which mouse signal raiseMouse emits; any kind other than the first two is treated as an
// up.
enum MouseKind { MouseDownKind, MouseMoveKind, MouseUpKind };

// Heights in twips; with CaptionDrop a caption sits inside its box's vertical span: a box at top
// 540 spans 540 to 840, its caption 585 to 840.
constexpr int ValueHeight = 300;
constexpr int CaptionHeight = 255;
constexpr int CaptionDrop = 45;   // captions sit a little lower than their boxes
constexpr int CaptionGap = 120;   // between a caption's right end and its box
constexpr double ValuePointSize = 8.25;

} // namespace

// Places in twips; the first column of captions starts at 15 and is 1800 wide.
const ucBancaAzienda::ValueField ucBancaAzienda::Values[ValueCount] = {
    {"ABI", "lblBancaAziendaABI", "ABI:", 540, 1935, 810, 15},
    {"CAB", "lblBancaAziendaCAB", "CAB:", 540, 3975, 810, 3420},
    {"CC", "lblBancaAziendaCC", "C/C:", 540, 5880, 3135, 5340},
    {"BANCA_NOME", "lblBancaAziendaBanca", "BANCA:", 870, 1935, 7080, 15},
    {"RAG_SOC", "lblBancaAziendaRagSoc48", "RAG SOC:", 1200, 1935, 7080, 15},
    {"RAG_SOC_BREVE", "lblBancaAziendaRagSoc20", "RAG SOC BREVE:", 1530, 1935, 7080, 15},
    {"INDIRIZZO", "lblBancaAziendaIndirizzo", "INDIRIZZO:", 1860, 1935, 7080, 15},
    {"NOME_SUPPORTO", "lblBancaAziendaNomeSupporto", "NOME SUPPORTO:", 2190, 1935, 7080, 15},
    {"DIVISA", "lblBancaAziendaDivisa", "DIVISA:", 2520, 1935, 990, 15},
    {"SIA_MITTENTE", "lblBancaAziendaSiaMittente", "SIA MITTENTE:", 2520, 4635, 990, 2685},
    {"SIA_ORDINANTE", "lblBancaAziendaSiaOrdinante", "SIA ORDINANTE:", 2520, 8010, 990, 6090},
};

// Children are made first, then coloured, focused and placed; the order below depends on that.
ucBancaAzienda::ucBancaAzienda(QWidget *parent)
    : controlkit::UserControl(parent)
{
    setObjectName(QStringLiteral("ucBancaAzienda"));
    // Tracking lets MouseMove reach the host without a button held.
    setMouseTracking(true);
    // Auto-fill paints the panel with the palette's Window colour, which applyBackColor sets from
    // BackColor.
    setAutoFillBackground(true);

    QFont bold = ambientFont();
    bold.setBold(true);

    lblTitolo = new QLabel(QStringLiteral("Banca aziendale utilizzata per l'accredito dell'importo"), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(bold);

    cmdApri = new QPushButton(QStringLiteral("Cambia Banca Cliente"), this);
    cmdApri->setObjectName(QStringLiteral("cmdApri"));
    cmdApri->setToolTip(QStringLiteral("Cambia banca aziendale"));
    // The button's click becomes the panel's Click signal; choosing another bank is left to the
    // host.
    connect(cmdApri, &QPushButton::clicked, this, [this] { emit Click(); });

    // A picture button: too narrow for its stored caption ("qvCmdButton1"), it shows its picture.
    cmdPulisci = new QPushButton(this);
    cmdPulisci->setObjectName(QStringLiteral("cmdPulisci"));
    cmdPulisci->setToolTip(QStringLiteral("Pulisci tutte le caselle della banca"));
    cmdPulisci->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    // Pulisci empties every value through the property setters.
    connect(cmdPulisci, &QPushButton::clicked, this, &ucBancaAzienda::Pulisci);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Kept as a hidden child; nothing here shows it.
    Image1->hide();

    // The design's 8.25-point text, for the captions as for the values: the places are fixed.
    QFont smallBold = bold;
    smallBold.setPointSizeF(ValuePointSize);
    for (int i = 0; i < ValueCount; ++i) {
        const ValueField &field = Values[i];
        auto *caption = new QLabel(QString::fromLatin1(field.caption), this);
        // Captions are named by index, while each value box takes the name stored in its table
        // row.
        caption->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        caption->setFont(smallBold);
        QPalette captionPalette = caption->palette();
        captionPalette.setColor(QPalette::WindowText, controlkit::toQColor(CaptionColor));
        caption->setPalette(captionPalette);
        lblLabels[i] = caption;

        auto *box = new QLabel(this);
        box->setObjectName(QString::fromLatin1(field.labelName));
        box->setFrameShape(QFrame::Box);
        box->setLineWidth(1);
        box->setAutoFillBackground(true);
        box->setFont(smallBold);
        box->setMargin(1);
        // Plain text, so a value from the host is shown literally and never read as markup.
        box->setTextFormat(Qt::PlainText);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette boxPalette = box->palette();
        // The boxes set their own Window colour, so a change of the panel's BackColor leaves them
        // as they are.
        boxPalette.setColor(QPalette::Window, controlkit::toQColor(controlkit::vbWindowBackground));
        boxPalette.setColor(QPalette::WindowText, controlkit::toQColor(controlkit::vbWindowText));
        box->setPalette(boxPalette);
        lblValues[i] = box;
    }

    // Focus policy reads the buttons' state and the layout places the children, so both must
    // follow their creation.
    applyBackColor();
    updateFocusPolicy();
    layoutParts();
    // Starts at the design size; the host may resize it afterwards.
    resize(sizeHint());
}

ucBancaAzienda::~ucBancaAzienda() = default;

QSize ucBancaAzienda::sizeHint() const
{
    // The design size converted at the widget's DPI; at 96 DPI, 15 twips to a pixel, that is about
    // 603 by 190 pixels.
    return controlkit::twipsSize(DesignWidth, DesignHeight, controlkit::dpiOf(this));
}

void ucBancaAzienda::layoutParts()
{
    // Places are the fixed design ones in twips; layoutParts runs only from the constructor, so
    // resizing the panel moves nothing.
    const controlkit::TwipsPlacement place(this);
    place(lblTitolo, 30, 60, 5700, 300);
    place(cmdApri, 5655, 45, 2610, 405);
    place(cmdPulisci, 8445, 45, 510, 405);
    for (int i = 0; i < ValueCount; ++i) {
        const ValueField &field = Values[i];
        place(lblValues[i], field.left, field.top, field.width, ValueHeight);
        // A caption ends CaptionGap before its box: for CAB, caption left 3420 and box left 3975
        // give a width of 3975 - 3420 - 120 = 435 twips, its text right-aligned to that end.
        place(lblLabels[i], field.captionLeft, field.top + CaptionDrop,
              field.left - field.captionLeft - CaptionGap, CaptionHeight);
    }
}

// ---------------------------------------------------------------------------------------------
// Properties

void ucBancaAzienda::applyBackColor()
{
    // The OleColor is resolved against the current palette before it becomes the Window colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, controlkit::toQColor(m_backColor, pal));
    setPalette(pal);
}

void ucBancaAzienda::setBackColor(controlkit::OleColor color)
{
    m_backColor = color;
    applyBackColor();
    // PropertyChanged marks the property as changed for the host after the new colour is in place.
    update();
    PropertyChanged(QStringLiteral("BackColor"));
}

bool ucBancaAzienda::Enabled() const
{
    // The button's own state, whatever its host's state is.
    return cmdApri->isEnabledTo(this);
}

void ucBancaAzienda::setEnabled(bool enabled)
{
    // Only the two buttons change; the panel and its value boxes stay enabled.
    cmdApri->setEnabled(enabled);
    cmdPulisci->setEnabled(enabled);
    // Must follow the buttons' change: with both disabled the panel itself becomes the focus
    // target.
    updateFocusPolicy();
    PropertyChanged(QStringLiteral("Enabled"));
}

void ucBancaAzienda::updateFocusPolicy()
{
    // As a composite control: the panel itself takes the focus only when no button can.
    setFocusPolicy(cmdApri->isEnabledTo(this) || cmdPulisci->isEnabledTo(this) ? Qt::NoFocus
                                                                                 : Qt::StrongFocus);
}

void ucBancaAzienda::Refresh()
{
    // repaint paints at once instead of queueing an update.
    repaint();
}

QString ucBancaAzienda::value(Value which) const
{
    // which must be below ValueCount; it indexes the array without a check.
    return lblValues[which]->text();
}

void ucBancaAzienda::setValue(Value which, const QString &text)
{
    lblValues[which]->setText(text);
    // The row's property name, the same one the property bag uses, so the host hears the name it
    // reads and writes.
    PropertyChanged(QString::fromLatin1(Values[which].property));
}

void ucBancaAzienda::setCODICE_BANCA(const QString &value)
{
    // The code is only kept and saved; no box shows it.
    m_codiceBanca = value;
    PropertyChanged(QStringLiteral("CODICE_BANCA"));
}

QString ucBancaAzienda::ABI() const { return value(ValABI); }
void ucBancaAzienda::setABI(const QString &value) { setValue(ValABI, value); }
QString ucBancaAzienda::CAB() const { return value(ValCAB); }
void ucBancaAzienda::setCAB(const QString &value) { setValue(ValCAB, value); }
QString ucBancaAzienda::CC() const { return value(ValCC); }
void ucBancaAzienda::setCC(const QString &value) { setValue(ValCC, value); }
QString ucBancaAzienda::BANCA_NOME() const { return value(ValBanca); }
void ucBancaAzienda::setBANCA_NOME(const QString &value) { setValue(ValBanca, value); }
QString ucBancaAzienda::RAG_SOC() const { return value(ValRagSoc); }
void ucBancaAzienda::setRAG_SOC(const QString &value) { setValue(ValRagSoc, value); }
QString ucBancaAzienda::RAG_SOC_BREVE() const { return value(ValRagSocBreve); }
void ucBancaAzienda::setRAG_SOC_BREVE(const QString &value) { setValue(ValRagSocBreve, value); }
QString ucBancaAzienda::INDIRIZZO() const { return value(ValIndirizzo); }
void ucBancaAzienda::setINDIRIZZO(const QString &value) { setValue(ValIndirizzo, value); }
QString ucBancaAzienda::NOME_SUPPORTO() const { return value(ValNomeSupporto); }
void ucBancaAzienda::setNOME_SUPPORTO(const QString &value) { setValue(ValNomeSupporto, value); }
QString ucBancaAzienda::DIVISA() const { return value(ValDivisa); }
void ucBancaAzienda::setDIVISA(const QString &value) { setValue(ValDivisa, value); }
QString ucBancaAzienda::SIA_MITTENTE() const { return value(ValSiaMittente); }
void ucBancaAzienda::setSIA_MITTENTE(const QString &value) { setValue(ValSiaMittente, value); }
QString ucBancaAzienda::SIA_ORDINANTE() const { return value(ValSiaOrdinante); }
void ucBancaAzienda::setSIA_ORDINANTE(const QString &value) { setValue(ValSiaOrdinante, value); }

void ucBancaAzienda::Pulisci()
{
    // Through the properties, so that the host saves every one of them.
    setABI(QString());
    setCAB(QString());
    setCC(QString());
    setBANCA_NOME(QString());
    setRAG_SOC(QString());
    setRAG_SOC_BREVE(QString());
    setINDIRIZZO(QString());
    setNOME_SUPPORTO(QString());
    setDIVISA(QString());
    setSIA_MITTENTE(QString());
    setSIA_ORDINANTE(QString());
    // The code goes too: eleven value changes plus this one give twelve PropertyChanged reports.
    setCODICE_BANCA(QString());
}

// ---------------------------------------------------------------------------------------------
// Property bag

void ucBancaAzienda::InitProperties()
{
    // A newly placed panel: empty code and the empty design captions.
    m_codiceBanca.clear();
    // BackColor and Enabled are left as the constructor set them.
    for (QLabel *box : lblValues)
        box->clear();
}

void ucBancaAzienda::ReadProperties(const controlkit::PropertyBag &bag)
{
    // A missing key gives DefaultBackColor.
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toUInt();
    applyBackColor();
    const bool enabled = bag.ReadProperty(QStringLiteral("Enabled"), true).toBool();
    // Applied to the buttons directly rather than through setEnabled, so loading raises no
    // PropertyChanged.
    cmdApri->setEnabled(enabled);
    cmdPulisci->setEnabled(enabled);
    updateFocusPolicy();
    m_codiceBanca = bag.ReadProperty(QStringLiteral("CODICE_BANCA"), QString()).toString();
    for (int i = 0; i < ValueCount; ++i) {
        const QString key = QString::fromLatin1(Values[i].property);
        // Filled directly rather than through setValue, so loading raises no PropertyChanged; a
        // missing key gives an empty box.
        lblValues[i]->setText(bag.ReadProperty(key, QString()).toString());
    }
}

void ucBancaAzienda::WriteProperties(controlkit::PropertyBag &bag) const
{
    // Keys and defaults match those ReadProperties uses, so a written bag reads back to the same
    // state.
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
    // Enabled() reports the buttons' state, the same one ReadProperties restores.
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("CODICE_BANCA"), m_codiceBanca, QString());
    for (int i = 0; i < ValueCount; ++i)
        bag.WriteProperty(QString::fromLatin1(Values[i].property), lblValues[i]->text(), QString());
}

// ---------------------------------------------------------------------------------------------
// The panel's own key and mouse events, handed on unchanged

bool ucBancaAzienda::surfaceHasFocus() const
{
    // Keys a button did not take come up to the panel too; only its own are raised.
    return QApplication::focusWidget() == this;
}

bool ucBancaAzienda::onSurface(const QPoint &pos) const
{
    // Null only over the panel's own background, between the title, buttons, captions and boxes.
    return childAt(pos) == nullptr;
}

void ucBancaAzienda::keyPressEvent(QKeyEvent *event)
{
    // With a button focused the key goes to the base class and raises none of the panel's events.
    if (!surfaceHasFocus()) {
        controlkit::UserControl::keyPressEvent(event);
        return;
    }
    qint16 keyCode = qint16(controlkit::virtualKey(event));
    qint16 shift = qint16(controlkit::shiftMask(event->modifiers()));
    emit KeyDown(&keyCode, &shift);
    qint16 ascii = qint16(controlkit::asciiCode(event));
    // A key with no character, such as an arrow, gives 0 and raises only KeyDown.
    if (ascii != 0)
        emit KeyPress(&ascii);
}

void ucBancaAzienda::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat releases are dropped, so a held key raises one KeyUp.
    if (!surfaceHasFocus() || event->isAutoRepeat()) {
        controlkit::UserControl::keyReleaseEvent(event);
        return;
    }
    qint16 keyCode = qint16(controlkit::virtualKey(event));
    qint16 shift = qint16(controlkit::shiftMask(event->modifiers()));
    emit KeyUp(&keyCode, &shift);
}

void ucBancaAzienda::raiseMouse(int kind, QMouseEvent *event)
{
    // Events over a label or a button belong to that part, not to the panel.
    if (!onSurface(event->position().toPoint()))
        return;
    // Button, shift state and coordinates gathered by the control kit for this widget.
    controlkit::MouseArgs a = controlkit::mouseArgs(event, this);
    switch (kind) {
    case MouseDownKind: emit MouseDown(&a.button, &a.shift, &a.x, &a.y); break;
    case MouseMoveKind: emit MouseMove(&a.button, &a.shift, &a.x, &a.y); break;
    default: emit MouseUp(&a.button, &a.shift, &a.x, &a.y); break;
    }
}

void ucBancaAzienda::mousePressEvent(QMouseEvent *event)
{
    raiseMouse(MouseDownKind, event);
    // Only the press is also handed to the base class; move and release stop here.
    controlkit::UserControl::mousePressEvent(event);
}

void ucBancaAzienda::mouseMoveEvent(QMouseEvent *event)
{
    raiseMouse(MouseMoveKind, event);
}

void ucBancaAzienda::mouseReleaseEvent(QMouseEvent *event)
{
    raiseMouse(MouseUpKind, event);
}

} // namespace mkBancaAzienda
