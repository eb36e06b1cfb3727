#pragma once

#include "platform/controlkit/editfinish.h"
#include "platform/db/money.h"

#include <QLineEdit>

namespace widgets {

// The currency box of the forms: a text box for amounts and quantities in the Italian form.
// Forms set its text, read its numeric value, and handle its change and key-press events.
//
// `nrdecimali` is the number of decimals the box shows once the user leaves it (0 to 4);
// -1 leaves the typed text as it is; a whole-number box (0) leaves a text with decimals as it
// is too, for its form to refuse. Only digits, the comma, the point and the minus sign
// are typed into it. Change() is raised whenever the text changes, also when a form writes
// it; KeyPress(KeyAscii) before each typed character, which a handler may change or drop
// (0). By-reference arguments are pointers, valid only during the (direct) call.
//
// Leaving the box, and any action started while it keeps the focus (see controlkit::EditFinisher),
// formats the text with its decimals, so that "1,23456" in an amount box is 1,23 however the
// form's confirm is pressed.
class txtEuroQV : public QLineEdit, public controlkit::EditFinisher
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int nrdecimali READ nrdecimali WRITE setNrdecimali)
    Q_PROPERTY(bool Locked READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString Tag READ tag WRITE setTag)

public:
    explicit txtEuroQV(QWidget *parent = nullptr);

    int nrdecimali() const { return m_decimals; }
    void setNrdecimali(int decimals);

    // The amount the text holds; 0 when it holds none. A form's confirm reads it after the box
    // finished its edit, so it is the amount the box shows once left.
    Money value() const;
    // Whether the text holds an amount (an empty text does not).
    bool hasValue() const;
    // Whether the box can store its text: an empty text, or an amount that is whole when the
    // box shows no decimals (`nrdecimali` 0). Forms refuse any other text, naming the box,
    // rather than store what value() makes of it.
    bool isValidText() const;
    // Shows the amount with the box's decimals (all it needs when they are -1).
    void setValue(Money amount);

    // The largest amount the box accepts, of either sign; Money::max() unless set. The box
    // does not stop the typing: the form refuses the value when it confirms.
    Money massimo() const { return m_massimo; }
    void setMassimo(Money massimo) { m_massimo = massimo; }
    // Whether the text holds a number beyond `massimo`, or one too large to be an amount.
    bool oltreMassimo() const;
    // The bound as the box shows an amount.
    QString testoMassimo() const { return formatted(m_massimo); }

    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Formats the typed amount with the box's decimals, as leaving the box does.
    void finishEdit() override;

signals:
    void Change();
    void KeyPress(int *KeyAscii);
    // The box was left, or finished its edit for an action started while it keeps the focus:
    // what a form recomputes from a typed amount once the typing ends.
    void editFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString formatted(Money amount) const;

    int m_decimals = 2;
    Money m_massimo = Money::max();
    QString m_tag;
    bool m_forwarding = false;
};

} // namespace widgets
