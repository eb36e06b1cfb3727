/*
 * Qt tests for three notice windows: the transaction notice shown before an edit, the message
 * window and the waiting window. While showBeforeEdit blocks in its modal loop, NoticeDriver's
 * zero-interval timer finds the notice, records what it shows, optionally ticks its box and clicks
 * OK so the call can return. Before each test, init resets the core state and switches the notice
 * on in both the flag and the stored setting. After each test, cleanup releases all three
 * singletons so no window carries into the next test.
 */
#include "app/core/frmattesa.h"
#include "app/core/frmavvisi.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/generale.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Waits for the transaction notice to come up modally, records what it shows, ticks the box
// when asked and presses OK.
class NoticeDriver : public QObject
{
public:
    explicit NoticeDriver(bool tick)
    {
        // The timer fires on every event-loop pass, including those of the dialog's own modal
        // loop, and does nothing until the active modal widget is the notice.
        connect(&m_timer, &QTimer::timeout, this, [this, tick] {
            auto *notice = qobject_cast<frmAvvisoTransazione *>(QApplication::activeModalWidget());
            if (!notice)
                return;
            // Stopping before the click makes each driver handle at most one notice, so shown is 0
            // or 1.
            m_timer.stop();
            ++shown;
            title = notice->windowTitle();
            onTop = notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            for (QLabel *label : notice->findChildren<QLabel *>())
                labels << label->text();
            text2 = notice->findChild<QPlainTextEdit *>("Text2")->toPlainText();
            auto *box = notice->findChild<QCheckBox *>("chkNoAvviso");
            checkText = box->text();
            // Ticking is what switches the notice off: noticeSwitchedOffUntilRestart expects the
            // setting to become "False" and the flag to clear afterwards.
            box->setChecked(tick);
            auto *ok = notice->findChild<QPushButton *>("cmdOK");
            okText = ok->text();
            ok->click();
        });
        // Started in the constructor, so a driver must exist before showBeforeEdit is called, or
        // nothing would press OK.
        m_timer.start(0);
    }

    int shown = 0;
    QString title;
    bool onTop = false;
    QStringList labels;
    QString text2;
    QString checkText;
    QString okText;

private:
    // Owned by the driver, so when a scoped driver is destroyed its polling stops with it.
    QTimer m_timer;
};

QString avvisoSetting()
{
    // The "(nessuno)" default tells a missing setting apart from a written "True" or "False".
    return core::LeggiImpostazione("ADO", "AvvisoTransAperta", "(nessuno)");
}

} // namespace

class TestAvvisi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noticeShownOnlyWhenNeeded_data();
    void noticeShownOnlyWhenNeeded();
    void noticeSwitchedOffUntilRestart();
    void noticeOkWithoutTick();
    void frmAvvisiShowMe();
    void frmAttesaAvvia();
};

void TestAvvisi::init()
{
    core::reset();
    // What the start-up does when it finds the database.
    core::vars().bAvvisoTransazione = true;
    core::ScriviImpostazione("ADO", "AvvisoTransAperta", "True");
}

void TestAvvisi::cleanup()
{
    // Every singleton is released even when the test never created it.
    frmAvvisi::release();
    frmAttesa::release();
    frmAvvisoTransazione::release();
}

void TestAvvisi::noticeShownOnlyWhenNeeded_data()
{
    QTest::addColumn<bool>("transactionOpen");
    QTest::addColumn<bool>("avviso");
    QTest::addColumn<bool>("shown");

    // The notice appears only when a transaction is open and the flag is on; either condition
    // alone being false suppresses it.
    QTest::newRow("open, notice on") << true << true << true;
    QTest::newRow("open, notice off") << true << false << false;
    QTest::newRow("none open") << false << true << false;
}

void TestAvvisi::noticeShownOnlyWhenNeeded()
{
    QFETCH(bool, transactionOpen);
    QFETCH(bool, avviso);
    QFETCH(bool, shown);

    // Only the flag changes; the stored setting stays "True" from init, so these rows show that
    // the flag decides.
    core::vars().bAvvisoTransazione = avviso;
    NoticeDriver driver(false);
    QCOMPARE(frmAvvisoTransazione::showBeforeEdit(transactionOpen), shown);
    QCOMPARE(driver.shown, shown ? 1 : 0);
    // Pressing OK must also unload the notice, not just hide it.
    QVERIFY(!frmAvvisoTransazione::isLoaded());
    if (!shown)
        return;

    QCOMPARE(driver.title, QStringLiteral("Transazione avviata"));
    QVERIFY(driver.onTop);
    QVERIFY(driver.labels.contains(QStringLiteral("Attenzione !! ")));
    QVERIFY(driver.labels.contains(QStringLiteral("Una transazione è già stata avviata.")));
    QVERIFY(driver.labels.contains(
        QStringLiteral("(è stato premuto aggiungi o modifica in un'altra maschera).")));
    QCOMPARE(driver.text2,
             QStringLiteral("Le modifiche e/o le aggiunte effettuate dovranno essere confermate anche nella "
                            "maschera che ha iniziato la prima transazione.  \n \n"
                            "L'annullamento della transazione originale cancellerà anche questa."));
    QCOMPARE(driver.checkText, QStringLiteral("Non visualizzare più questo avviso."));
    QCOMPARE(driver.okText, QStringLiteral("OK"));
}

void TestAvvisi::noticeSwitchedOffUntilRestart()
{
    {
        NoticeDriver driver(true);
        QVERIFY(frmAvvisoTransazione::showBeforeEdit(true));
        QCOMPARE(driver.shown, 1);
    }
    // A ticked box writes "False" and clears the in-memory flag in the same step.
    QCOMPARE(avvisoSetting(), QStringLiteral("False"));
    QVERIFY(!core::vars().bAvvisoTransazione);
    {
        NoticeDriver driver(false);
        QVERIFY(!frmAvvisoTransazione::showBeforeEdit(true));
        QCOMPARE(driver.shown, 0);
    }

    // A restart switches it on again; the written setting is never read.
    core::reset();
    core::vars().bAvvisoTransazione = true;
    NoticeDriver driver(false);
    QVERIFY(frmAvvisoTransazione::showBeforeEdit(true));
    QCOMPARE(driver.shown, 1);
}

void TestAvvisi::noticeOkWithoutTick()
{
    NoticeDriver driver(false);
    QVERIFY(frmAvvisoTransazione::showBeforeEdit(true));
    QCOMPARE(driver.shown, 1);
    // OK without a tick leaves both the setting and the flag exactly as init set them.
    QCOMPARE(avvisoSetting(), QStringLiteral("True"));
    QVERIFY(core::vars().bAvvisoTransazione);
}

void TestAvvisi::frmAvvisiShowMe()
{
    QVERIFY(!frmAvvisi::isLoaded());
    frmAvvisi *avvisi = frmAvvisi::instance();
    // A second instance() call returns the same window rather than creating another.
    QCOMPARE(frmAvvisi::instance(), avvisi);
    avvisi->ShowMe(QStringLiteral("Salvataggio immagine"), QStringLiteral("Attendere..."));
    QVERIFY(avvisi->isVisible());
    QVERIFY(avvisi->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(avvisi->lblTitolo->text(), QStringLiteral("Salvataggio immagine"));
    QCOMPARE(avvisi->lblTesto->text(), QStringLiteral("Attendere..."));
    QCOMPARE(avvisi->lblTitolo->font().family(), QStringLiteral("Verdana"));
    // The window must be exposed before paints can be counted, otherwise the label would not paint
    // at all.
    QVERIFY(QTest::qWaitForWindowExposed(avvisi));

    // Progress written in a loop paints before the loop gives the event loop a turn.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    avvisi->lblTesto->installEventFilter(&counter);
    avvisi->lblTesto->setText(QStringLiteral("Trasferiti 614400 byte"));
    // Exactly one paint arrives synchronously inside setText; a label that repainted only on a
    // later event-loop pass would count 0.
    QCOMPARE(counter.paints, 1);
    avvisi->lblTesto->removeEventFilter(&counter);

    // Closing releases the window; the next use makes a new one.
    QPointer<frmAvvisi> closed = avvisi;
    avvisi->close();
    // isLoaded turns false at close, while the object itself is deleted later, so QTRY_VERIFY
    // spins the event loop until the pointer goes null.
    QVERIFY(!frmAvvisi::isLoaded());
    QTRY_VERIFY(closed.isNull());
    QVERIFY(frmAvvisi::instance() != nullptr);
    // The empty text proves the new window is fresh and not the closed one reused.
    QVERIFY(frmAvvisi::instance()->lblTesto->text().isEmpty());
}

void TestAvvisi::frmAttesaAvvia()
{
    frmAttesa *attesa = frmAttesa::instance();
    // Avvia shows the window with its fixed wait message.
    attesa->Avvia();
    QVERIFY(attesa->isVisible());
    QVERIFY(attesa->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(attesa->lblAttesa->isVisible());
    QCOMPARE(attesa->lblAttesa->text(), QStringLiteral("Record bloccato. Attendere prego"));

    QPointer<frmAttesa> closed = attesa;
    attesa->close();
    QVERIFY(!frmAttesa::isLoaded());
    QTRY_VERIFY(closed.isNull());
}

// QTEST_MAIN builds the QApplication the widgets need and runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(TestAvvisi)
#include "tst_avvisi.moc"
