#pragma once

#include <QPlainTextEdit>

namespace widgets {

// A multi-line text box with a length limit, as the forms' note and description boxes are.
// Typing, pasting, dropping and input methods never take the text past `MaxLength`
// characters (a line break counts as one): a key that would is refused, and the caret stays
// where it was; of a longer paste only what fits is taken. 0 means no limit. Text a form sets
// is taken as it is.
class MultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)

public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = qMax(0, length); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // How many characters may still be added in place of the selection; -1 without a limit.
    int room() const;

    int m_maxLength = 0;
};

} // namespace widgets
