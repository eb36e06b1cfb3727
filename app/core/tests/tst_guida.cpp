/*
 * Checks cHtmlHelp, which opens an HTML help file in a HelpViewer window whose browser shows the
 * page, and shows short help texts as QLabel pop-ups. initTestCase writes two pages into a
 * temporary folder kept for the whole run: guida.html, titled Guida with an anchor named 12 and
 * the word Fatture, and capitolo.html beside it. Most tests set the help file, sometimes an owner
 * widget, call the Display and HelpContext methods, and check the URL each returned window shows,
 * that windows of the same name are reused, and that nullptr comes back when nothing can be
 * opened. PopUpPosition is checked as plain twip arithmetic and then against a real active window.
 */
#include "app/core/menus/chtmlhelp.h"

#include "app/core/menus/menudisegno.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    // QVERIFY here only leaves this helper, so a failed open is recorded as a failure while
    // initTestCase goes on; Truncate replaces any earlier content.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QUrl sourceOf(QWidget *window)
{
    // Gives an empty URL for nullptr or a widget that is not a HelpViewer, so a wrong return fails
    // the comparison instead of crashing.
    auto *viewer = qobject_cast<HelpViewer *>(window);
    return viewer ? viewer->browser()->source() : QUrl();
}

} // namespace

class tst_Guida : public QObject
{
    Q_OBJECT

private:
    // Holds both pages for the whole run; m_guida and m_capitolo are their full paths.
    QTemporaryDir m_folder;
    QString m_guida;
    QString m_capitolo;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_guida = m_folder.filePath(QStringLiteral("guida.html"));
        m_capitolo = m_folder.filePath(QStringLiteral("capitolo.html"));
        writeFile(m_guida, QStringLiteral("<html><head><title>Guida</title></head><body>"
                                          "<p>Indice</p><a name=\"12\"></a><p>Fatture</p>"
                                          "</body></html>"));
        writeFile(m_capitolo, QStringLiteral("<html><body><p>Capitolo</p></body></html>"));
    }

    void helpFileProperty()
    {
        cHtmlHelp help;
        // A new object has no help file and no owner; the setter keeps the text as given, "::/"
        // part included.
        QCOMPARE(help.HelpFile(), QString());
        QCOMPARE(help.OwnerHwnd(), nullptr);
        help.setHelpFile(QStringLiteral("guida.chm::/intro.htm"));
        QCOMPARE(help.HelpFile(), QStringLiteral("guida.chm::/intro.htm"));
        QWidget owner;
        help.setOwnerHwnd(&owner);
        QCOMPARE(help.OwnerHwnd(), &owner);
    }

    // A topic after "::/" is left out, with the spaces around the file name.
    void bareFileName_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("file alone") << QString() << QString();
        QTest::newRow("file with a topic") << QStringLiteral("  ") << QStringLiteral("  ::/capitolo.html");
    }

    void bareFileName()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QWidget owner;
        cHtmlHelp help;
        help.setOwnerHwnd(&owner);
        help.setHelpFile(prefix + m_guida + suffix);
        const QUrl guida = QUrl::fromLocalFile(m_guida);

        // With no topic the help file itself opens, parented to the owner and titled from the
        // page's title element.
        QWidget *window = help.DisplayTopic();
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), &owner);
        QCOMPARE(sourceOf(window), guida);
        QCOMPARE(window->windowTitle(), QStringLiteral("Guida"));
        QCOMPARE(sourceOf(help.DisplayTOC()), guida);
        // A topic name is looked up in the help file's folder.
        QCOMPARE(sourceOf(help.DisplayTopic(QStringLiteral("capitolo.html"))),
                 QUrl::fromLocalFile(m_capitolo));
        // Later calls reuse the same window instead of opening another.
        QCOMPARE(help.DisplayTopic(QStringLiteral("capitolo.html")), window); // one help window
        QUrl context = guida;
        context.setFragment(QStringLiteral("12"));
        // A context number opens the help file at the anchor with that number.
        QCOMPARE(sourceOf(help.DisplayContext(12)), context);
        QCOMPARE(sourceOf(help.HelpContext(12)), context);
    }

    void namedWindow()
    {
        cHtmlHelp help;
        help.setHelpFile(m_guida);
        QWidget *main = help.HelpContext(12);
        // A window name opens a second window, which later calls with that name return; calls
        // without a name go to the first.
        QWidget *other = help.HelpContext(12, QStringLiteral("Secondaria"));
        QVERIFY(main && other);
        QVERIFY(main != other);
        QCOMPARE(help.HelpContext(12, QStringLiteral("Secondaria")), other);
        QCOMPARE(help.DisplayTOC(), main);
        // No owner is set, so these windows have no parent and the test deletes them itself.
        delete main;
        delete other;
    }

    void indexAndSearch()
    {
        cHtmlHelp help;
        help.setHelpFile(m_guida);
        auto *window = qobject_cast<HelpViewer *>(help.DisplayIndex(QStringLiteral("Fatture")));
        QVERIFY(window);
        // A keyword selects its first match in the page text.
        QCOMPARE(window->browser()->textCursor().selectedText(), QStringLiteral("Fatture"));
        // Without a keyword the same window is returned.
        QVERIFY(help.DisplayIndex() == window);
        window->searchLine()->setText(QStringLiteral("vecchio"));
        // DisplaySearch returns that window and clears whatever was typed in the search line.
        QCOMPARE(help.DisplaySearch(), window);
        QCOMPARE(window->searchLine()->text(), QString());
        delete window;
    }

    void nothingOpens()
    {
        cHtmlHelp help;
        // Each case here returns nullptr: no help file, a path with leading spaces and no "::/", a
        // missing file, a missing topic.
        QCOMPARE(help.DisplayTopic(), nullptr); // no help file
        help.setHelpFile(QStringLiteral("  ") + m_guida); // spaces are trimmed only before "::/"
        QCOMPARE(help.DisplayTopic(), nullptr);
        help.setHelpFile(m_folder.filePath(QStringLiteral("manca.html")));
        QCOMPARE(help.DisplayTopic(), nullptr);
        QCOMPARE(help.DisplayContext(3), nullptr);
        QCOMPARE(help.HelpContext(3, QStringLiteral("Altra")), nullptr);
        help.setHelpFile(m_guida);
        QCOMPARE(help.DisplayTopic(QStringLiteral("manca.html")), nullptr);
    }

    void popUpPosition_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("tx");
        QTest::addColumn<double>("ty");
        QTest::addColumn<QPoint>("expected");
        // Origin row: 360 / 15 = 24 and 240 / 15 = 16, the pixel offsets the window test below
        // relies on.
        QTest::newRow("origin") << 0.0 << 0.0 << 0.0 << 15.0 << 15.0 << QPoint(24, 16);
        // 1000 + 360 = 1360 \ 15 = 90; 500 + 3001 \ 2 + 240 = 2240 \ 15 = 149
        QTest::newRow("plain") << 1000.0 << 500.0 << 3001.0 << 15.0 << 15.0 << QPoint(90, 149);
        // 1439.5 -> 1440 (even) \ 15 = 96; 2999 \ 2 = 1499, 1739 \ 15 = 115
        QTest::newRow("half up to even") << 1079.5 << 0.0 << 2999.0 << 15.0 << 15.0
                                         << QPoint(96, 115);
        // 1438.5 -> 1438 \ 15 = 95; height 3001.5 -> 3002, 500.5 + 1501 + 240 = 2241.5 -> 2242
        QTest::newRow("half down to even") << 1078.5 << 500.5 << 3001.5 << 15.0 << 15.0
                                           << QPoint(95, 149);
        // twips per pixel rounded: 14.5 -> 14, 15.5 -> 16
        QTest::newRow("twips rounded") << 1000.0 << 0.0 << 0.0 << 14.5 << 15.5 << QPoint(97, 15);
        // -400 + 360 = -40 \ 15 = -2 (towards zero)
        QTest::newRow("truncates towards zero") << -400.0 << -300.0 << 0.0 << 15.0 << 15.0
                                                << QPoint(-2, -4);
    }

    void popUpPosition()
    {
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, height);
        QFETCH(double, tx);
        QFETCH(double, ty);
        QFETCH(QPoint, expected);
        // PopUpPosition is static and is checked here without any window or help file.
        QCOMPARE(cHtmlHelp::PopUpPosition(left, top, height, tx, ty), expected);
    }

    void popUpBesideActiveWindow()
    {
        cHtmlHelp help;
        help.setHelpFile(m_guida + QStringLiteral("::/capitolo.html"));

        QWidget *first = help.PopUp(QStringLiteral("Nessuna finestra"));
        QVERIFY(first);
        // The first pop-up is placed at the origin only when no window is active, so that check is
        // skipped if the platform left one active.
        if (!QApplication::activeWindow())
            QCOMPARE(first->pos(), QPoint(0, 0));
        first->close();

        QWidget form;
        form.setGeometry(150, 100, 300, 200);
        form.show();
        // The pop-up is placed beside whichever window is active, so the form is activated first.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *popUp = qobject_cast<QLabel *>(help.PopUp(QStringLiteral("Aiuto breve")));
        QVERIFY(popUp);
        QCOMPARE(popUp->text(), QStringLiteral("Aiuto breve"));
        QCOMPARE(popUp->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(popUp->font().pointSize(), 8);
        const QRect frame = form.frameGeometry();
        const double tx = core::TwipsPerPixelX();
        const double ty = core::TwipsPerPixelY();
        // The position equals PopUpPosition of the form's frame converted to twips.
        QCOMPARE(popUp->pos(), cHtmlHelp::PopUpPosition(frame.x() * tx, frame.y() * ty,
                                                        frame.height() * ty, tx, ty));
        // In pixels that is 24 to the right of the frame and 16 below its middle, the offsets of
        // the origin row.
        QCOMPARE(popUp->pos(), QPoint(frame.x() + 24, frame.y() + frame.height() / 2 + 16));
        popUp->close();
    }

    void contextPopUp()
    {
        cHtmlHelp help;
        QLineEdit field;
        // A control without What's This text gives no pop-up; with one, the pop-up shows that
        // text.
        QCOMPARE(help.HelpContextPop(&field), nullptr); // no help text of its own
        field.setWhatsThis(QStringLiteral("Il codice del cliente"));
        auto *popUp = qobject_cast<QLabel *>(help.HelpContextPop(&field));
        QVERIFY(popUp);
        QCOMPARE(popUp->text(), QStringLiteral("Il codice del cliente"));
        popUp->close();

        // Without a control: the one with the focus.
        QWidget form;
        auto *focused = new QLineEdit(&form);
        focused->setWhatsThis(QStringLiteral("Campo attivo"));
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Focus reaches the field only once the form is active.
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);
        // With no control given, the pop-up uses the text of the focused widget.
        popUp = qobject_cast<QLabel *>(help.HelpContextPop());
        QVERIFY(popUp);
        QCOMPARE(popUp->text(), QStringLiteral("Campo attivo"));
        popUp->close();
    }
};

// QTEST_MAIN creates the application object the help windows and pop-ups need.
QTEST_MAIN(tst_Guida)
#include "tst_guida.moc"
