#pragma once

#include "platform/controlkit/propertybag.h"

#include <QFont>
#include <QWidget>

namespace controlkit {

// The base of every component a host places on its forms: a composite widget that keeps its
// design-time properties in the host's property bag, tells the host which property changed, and
// learns when the focus enters or leaves it as a whole (not when it moves between its own parts).
class UserControl : public QWidget
{
    Q_OBJECT

public:
    explicit UserControl(QWidget *parent = nullptr);
    ~UserControl() override;

    // A control newly placed on a form (no saved properties): take the defaults.
    virtual void InitProperties() {}
    // A saved control: take the properties back from the host's bag.
    virtual void ReadProperties(const PropertyBag &bag) { Q_UNUSED(bag) }
    // Saving the form: write the properties into the host's bag.
    virtual void WriteProperties(PropertyBag &bag) const { Q_UNUSED(bag) }

    // The host's font, the default of a control's own font.
    QFont ambientFont() const;
    // True while the focus is on the control or one of its parts.
    bool focusInside() const { return m_focusInside; }

signals:
    // The property of that name has a new value to be saved with the host's form.
    void propertyChanged(const QString &name);

protected:
    void PropertyChanged(const QString &name) { emit propertyChanged(name); }

    // The focus came from outside onto the control or one of its parts.
    virtual void EnterFocus() {}
    // The focus went from the control or one of its parts to another widget of the host.
    virtual void ExitFocus() {}

    // Hands the focus to the host's next (or previous) tab stop outside this control, for parts
    // that are no tab stops themselves. False when there is none.
    bool moveFocusOut(bool forward);

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    bool contains(const QWidget *widget) const;

    bool m_focusInside = false;
};

} // namespace controlkit
