/*
 * Checks that the frame's Caption, whether read or set through the property system, is the title
 * it shows, and that a caption pushes the laid-out contents lower than an empty one does.
 */
#include "platform/widgets/mkcornice.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using widgets::mkCornice;

class tst_mkCornice : public QObject
{
    Q_OBJECT

private slots:
    void captionIsTheFramesTitle()
    {
        mkCornice frame(QStringLiteral("Scadenziario"));
        QCOMPARE(frame.Caption(), QStringLiteral("Scadenziario"));
        QCOMPARE(frame.title(), QStringLiteral("Scadenziario"));
        // setProperty returns true only for a declared property, so this also proves Caption is
        // one.
        QVERIFY(frame.setProperty("Caption", QStringLiteral("Totali")));
        QCOMPARE(frame.title(), QStringLiteral("Totali"));
        QCOMPARE(frame.property("Caption").toString(), QStringLiteral("Totali"));
    }

    void captionTakesRoomAboveTheControls()
    {
        auto topOfContents = [](const QString &caption) {
            mkCornice frame(caption);
            auto *layout = new QVBoxLayout(&frame);
            auto *label = new QLabel(QStringLiteral("0,00"));
            layout->addWidget(label);
            frame.resize(300, 120);
            frame.show();
            // Lays the label out now, so its geometry is read without waiting on the event loop.
            layout->activate();
            return label->geometry().top();
        };
        QVERIFY(topOfContents(QStringLiteral("Scadenziario")) > topOfContents(QString()));
    }
};

QTEST_MAIN(tst_mkCornice)
#include "tst_mkcornice.moc"
