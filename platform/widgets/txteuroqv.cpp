#include "platform/widgets/txteuroqv.h"

#include "platform/controlkit/keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

namespace widgets {

namespace {

bool isAmountCharacter(int ascii)
{
    return (ascii >= '0' && ascii <= '9') || ascii == ',' || ascii == '.' || ascii == '-';
}

} // namespace

txtEuroQV::txtEuroQV(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &txtEuroQV::Change);
}

void txtEuroQV::setNrdecimali(int decimals)
{
    m_decimals = qBound(-1, decimals, 4);
}

Money txtEuroQV::value() const
{
    return Money::parse(text()).value_or(Money());
}

bool txtEuroQV::hasValue() const
{
    return Money::parse(text()).has_value();
}

bool txtEuroQV::isValidText() const
{
    if (text().trimmed().isEmpty())
        return true;
    const std::optional<Money> amount = Money::parse(text());
    return amount && (m_decimals != 0 || amount->units() % Money::Scale == 0);
}

bool txtEuroQV::oltreMassimo() const
{
    bool tooLarge = false;
    const std::optional<Money> amount = Money::parse(text(), &tooLarge);
    return tooLarge || (amount && (*amount > m_massimo || *amount < -m_massimo));
}

void txtEuroQV::setValue(Money amount)
{
    setText(formatted(amount));
}

QString txtEuroQV::formatted(Money amount) const
{
    if (m_decimals >= 0)
        return amount.toString(m_decimals);
    // Only the decimals the amount needs, in the Italian form.
    const QString plain = amount.toSqlText();
    const qsizetype point = plain.indexOf(u'.');
    return amount.toString(point < 0 ? 0 : int(plain.size() - point - 1));
}

void txtEuroQV::keyPressEvent(QKeyEvent *event)
{
    const int typed = controlkit::asciiCode(event);
    // Enter may confirm the window (its default button, or the form's own handling of the key):
    // the confirm acts on the amount as the box shows it once left.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        finishEdit();
    // Editing keys (Backspace, arrows, Delete, Tab, Enter) and shortcuts pass as they are.
    if (m_forwarding || typed < 32 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    int keyAscii = typed;
    emit KeyPress(&keyAscii);
    if (keyAscii == 0 || !isAmountCharacter(keyAscii))
        return;
    if (keyAscii == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent changed = controlkit::keyEventForAscii(keyAscii, event->modifiers());
    m_forwarding = true;
    QLineEdit::keyPressEvent(&changed);
    m_forwarding = false;
}

void txtEuroQV::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The whole amount is highlighted, so typing replaces it.
    if (!isReadOnly())
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void txtEuroQV::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    finishEdit();
}

void txtEuroQV::finishEdit()
{
    if (m_decimals >= 0 && !isReadOnly() && isValidText()) {
        if (const std::optional<Money> amount = Money::parse(text())) {
            const QString shown = formatted(*amount);
            if (shown != text())
                setText(shown);
        }
    }
    emit editFinished();
}

} // namespace widgets
