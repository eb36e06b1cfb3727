/*
 * Watches every widget of the application for the pick dialog being shown, for as long as the
 * driver lives. When it appears, the driver copies the title, the column titles and every row into
 * its public fields. It then defers the action with a zero-delay timer, so the dialog finishes
 * showing and its event loop runs before anything is clicked. After the action, a dialog that is
 * still visible is marked and cancelled. The static factories build the actions a test assigns.
 */
#include "pickdriver.h"

#include "controls/calendar/frmselric.h"
#include "platform/widgets/qvlistbox.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

widgets::QV_ListBox *listOf(mkCalendario::frmSelRic *dialog)
{
    return dialog->findChild<widgets::QV_ListBox *>(QStringLiteral("lstvwRicevimenti"));
}

QPushButton *button(mkCalendario::frmSelRic *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

PickDriver::PickDriver(std::function<void(mkCalendario::frmSelRic *)> a)
    : action(std::move(a))
{
    // An application-wide filter is needed because the dialog is created inside the call under
    // test; the destructor removes it.
    qApp->installEventFilter(this);
}

PickDriver::~PickDriver()
{
    qApp->removeEventFilter(this);
}

bool PickDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmSelRic")) {
        if (auto *dialog = qobject_cast<mkCalendario::frmSelRic *>(watched)) {
            ++shows;
            title = dialog->windowTitle();
            widgets::QV_ListBox *list = listOf(dialog);
            columns = list->columnTitles();
            rows.clear();
            for (int i = 0; i < list->rowCount(); ++i) {
                const widgets::ListItem item = list->item(i);
                // Key first, then text and sub-items, e.g. "ID12 | Matrimonio Rossi | Rossi S.r.l.
                // | 15/03/2024 11:00 | Sala Grande".
                rows << (QStringList{item.Key, item.Text} + item.subItems).join(QStringLiteral(" | "));
            }
            // The guard turns null if the dialog is destroyed before the timer fires, so step
            // never runs on a deleted dialog.
            QPointer<mkCalendario::frmSelRic> guard(dialog);
            QTimer::singleShot(0, this, [this, guard] {
                if (guard)
                    step(guard);
            });
        }
    }
    // Always defers to the base filter, so the Show event still reaches the dialog.
    return QObject::eventFilter(watched, event);
}

void PickDriver::step(mkCalendario::frmSelRic *dialog)
{
    if (action)
        action(dialog);
    // Visibility is checked after the action, e.g. "Conferma" on an empty list leaves the dialog
    // up.
    if (dialog->isVisible()) {
        stayedOpen = true;
        button(dialog, "cmdAnnulla")->click();
    }
}

std::function<void(mkCalendario::frmSelRic *)> PickDriver::confirm(const QString &key)
{
    return [key](mkCalendario::frmSelRic *dialog) {
        // On failure QVERIFY returns from this lambda, so the click is skipped and step then
        // cancels the dialog.
        QVERIFY(listOf(dialog)->selectByKey(key));
        button(dialog, "cmdConferma")->click();
    };
}

std::function<void(mkCalendario::frmSelRic *)> PickDriver::doubleClick(const QString &key)
{
    return [key](mkCalendario::frmSelRic *dialog) {
        widgets::QV_ListBox *list = listOf(dialog);
        QVERIFY(list->selectByKey(key));
        // The double click lands on the centre of the selected row, in viewport coordinates.
        const QRect rect = list->visualRect(list->currentIndex());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
}

std::function<void(mkCalendario::frmSelRic *)> PickDriver::cancel()
{
    return [](mkCalendario::frmSelRic *dialog) { button(dialog, "cmdAnnulla")->click(); };
}

std::function<void(mkCalendario::frmSelRic *)> PickDriver::closeWindow()
{
    return [](mkCalendario::frmSelRic *dialog) { dialog->close(); };
}
