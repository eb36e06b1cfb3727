#include "platform/widgets/multilinetextbox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace widgets {

namespace {

// The characters a key adds to the text: a line break for Enter, a tab for Tab, the typed
// printable text otherwise; none for editing keys and shortcuts.
qsizetype charactersAdded(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return 1;
    default:
        break;
    }
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() ? text.size() : 0;
}

} // namespace

MultiLineTextBox::MultiLineTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

int MultiLineTextBox::room() const
{
    if (m_maxLength <= 0)
        return -1;
    const QTextCursor cursor = textCursor();
    const qsizetype kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    return int(qMax<qsizetype>(0, m_maxLength - kept));
}

void MultiLineTextBox::keyPressEvent(QKeyEvent *event)
{
    const qsizetype added = isReadOnly() ? 0 : charactersAdded(event);
    // Tab moves the focus instead when the box says so.
    const bool focusKey = event->key() == Qt::Key_Tab && tabChangesFocus();
    const int left = room();
    if (added > 0 && !focusKey && left >= 0 && added > left) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineTextBox::insertFromMimeData(const QMimeData *source)
{
    const int left = room();
    if (left < 0 || !source || !source->hasText() || isReadOnly()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    // A paste keeps its line breaks as the box stores them.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.size() > left)
        text.truncate(left);
    QMimeData fitting;
    fitting.setText(text);
    QPlainTextEdit::insertFromMimeData(&fitting);
}

void MultiLineTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    const int left = room();
    if (left >= 0 && event->commitString().size() > left) {
        QInputMethodEvent fitting(event->preeditString(), event->attributes());
        fitting.setCommitString(event->commitString().left(left), event->replacementStart(),
                                event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&fitting);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace widgets
