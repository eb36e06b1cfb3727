#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QToolBar>

class QAction;

// The toolbar of a record form: each button is a QAction whose objectName is its key
// ("Primo", "Aggiungi", "Conferma" ...). The form names the keys it wants; known keys get the
// usual captions and tooltips, any other key is the form's own button. "Conferma" and
// "Annulla" start hidden, since a form opens browsing. Buttons carry their picture under the
// caption: the quiet one normally, the lit one under the pointer, a greyed one when disabled.
class RecordToolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit RecordToolbar(QWidget *parent = nullptr);
    // "-" in the list stands for a separator.
    explicit RecordToolbar(const QStringList &keys, QWidget *parent = nullptr);

    void addButtons(const QStringList &keys);
    // A known key with its usual caption and tooltip; an unknown one captioned with its key.
    QAction *addButton(const QString &key);
    QAction *addButton(const QString &key, const QString &caption, const QString &toolTip);

    // The button with that key, or nullptr.
    QAction *button(const QString &key) const;
    static QAction *button(const QToolBar *toolbar, const QString &key);

    // Runs the form's handling of a button as a click does; the keyboard shortcuts come
    // through here too.
    void clickButton(QAction *button);

    static QString defaultCaption(const QString &key);
    static QString defaultToolTip(const QString &key);

    // The picture of a button key (any case): the quiet picture in Normal mode and the lit one
    // in Active mode. Null for a key without a picture.
    static QIcon picture(const QString &key);
    // Gives a toolbar the look of the record toolbars: pictures of PictureSize with captions
    // under them on every button whose key has one, and never narrower than its shown
    // buttons, so that none goes into the overflow menu.
    static void dress(QToolBar *toolbar);
    static constexpr int PictureSize = 24;

signals:
    void ButtonClick(QAction *button);
};
