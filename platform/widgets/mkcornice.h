#pragma once

#include <QGroupBox>
#include <QString>

namespace widgets {

// The captioned frame that groups controls on the forms: a frame with its Caption written
// into its top edge. The forms set the caption and place and size the frame; the children
// are laid out by the form.
class mkCornice : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit mkCornice(QWidget *parent = nullptr);
    explicit mkCornice(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return title(); }
    void setCaption(const QString &caption) { setTitle(caption); }
};

} // namespace widgets
