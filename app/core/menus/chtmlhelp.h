#pragma once

// Help wrapper: shows the pages of an HTML help file in a help window of the program (a topic
// by name or by context number, optionally in a named window; the contents, the index, the
// search), a text pop-up beside the active window and a control's context pop-up. Every
// operation returns the window it showed, or nullptr when nothing opened.
//
// The help file is a local HTML page; the other topics are pages beside it, named by their
// path relative to its folder. A context number is the anchor of that name in the help file.
// A HelpFile may carry a topic after "::/", which every operation but the pop-ups leaves out.

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;

// The help window: a search line over the page.
class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    explicit HelpViewer(QWidget *owner = nullptr);

    QTextBrowser *browser() const { return m_browser; }
    QLineEdit *searchLine() const { return m_search; }
    // Shows the page (with its anchor, when it has one) and brings the window up.
    void showPage(const QUrl &page);
    // Marks the first place of the text in the page; false when it is not there.
    bool findText(const QString &text);

private:
    QTextBrowser *m_browser;
    QLineEdit *m_search;
};

class cHtmlHelp : public QObject
{
    Q_OBJECT

public:
    explicit cHtmlHelp(QObject *parent = nullptr);
    ~cHtmlHelp() override;

    QWidget *OwnerHwnd() const;
    void setOwnerHwnd(QWidget *owner);
    QString HelpFile() const { return m_HelpFile; }
    void setHelpFile(const QString &file) { m_HelpFile = file; }

    QWidget *DisplayContext(qint32 TopicNum = 0);
    QWidget *DisplayTopic(const QString &TopicName = {});
    QWidget *PopUp(const QString &Text);
    QWidget *DisplaySearch();
    QWidget *DisplayTOC();
    QWidget *DisplayIndex(const QString &sKeyWord = {});
    QWidget *HelpContextPop(QWidget *elControl = nullptr);
    QWidget *HelpContext(qint32 TopicNum = 0, const QString &laVentana = {});

    // Pop-up position in pixels from the active window's Left, Top and Height in twips:
    // x = round(Left + 360) \ round(tx), y = round(Top + round(Height) \ 2 + 240) \ round(ty),
    // halves rounded to even, \ truncating.
    static QPoint PopUpPosition(double Left, double Top, double Height, double twipsPerPixelX,
                                double twipsPerPixelY);

private:
    QString HelpFileName() const;
    // The help window of the name ("" is the main one), made on first use.
    HelpViewer *viewer(const QString &name = {});
    QWidget *showInViewer(const QString &file, const QString &topic, const QString &name = {});
    QWidget *showPopUp(const QString &text, const QPoint &position);

    QPointer<QWidget> m_OwnerHwnd;
    QString m_HelpFile;
    QHash<QString, QPointer<HelpViewer>> m_viewers;
};
