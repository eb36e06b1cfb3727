#pragma once

#include <QLabel>
#include <QWidget>

// A label that paints a new text at once, so that progress written inside a long loop shows
// without waiting for the event loop.
class ImmediateLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    void setText(const QString &text);
};

// The notice window: a title and a text, kept above the other windows. The picture transfers
// use it as their progress display.
class frmAvvisi : public QWidget
{
    Q_OBJECT

public:
    // The one window, created when first asked for; it is released when it closes.
    static frmAvvisi *instance();
    static bool isLoaded();
    // Closes and releases the window at once, if there is one.
    static void release();

    void ShowMe(const QString &Titolo, const QString &Testo);

    QLabel *lblTitolo = nullptr;
    ImmediateLabel *lblTesto = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmAvvisi();
    ~frmAvvisi() override;
};
