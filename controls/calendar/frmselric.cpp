#include "controls/calendar/frmselric.h"

#include "controls/calendar/calendarmath.h"
#include "platform/controlkit/twips.h"
#include "platform/db/connection.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/qvlistbox.h"

#include <QPushButton>
#include <QStringList>

namespace mkCalendario {

namespace {

constexpr int ButtonWidth = 1335;
constexpr int ButtonHeight = 375;
constexpr int ButtonStrip = 495; // the client height the list leaves to the buttons

// The booking's date and time in one text, as dd/mm/yyyy, a blank and the time. A missing
// part reads as empty text rather than emptying the whole column.
QString dateAndTime(db::Engine engine)
{
    const QString date = engine == db::Engine::PostgreSQL
            ? QStringLiteral("to_char(Data_Prenotazione, 'DD/MM/YYYY')")
            : QStringLiteral("strftime('%d/%m/%Y', Data_Prenotazione)");
    return QStringLiteral("COALESCE(%1, '') || ' ' || COALESCE(CAST(Orario_Prenotazione AS TEXT), '')")
            .arg(date);
}

} // namespace

frmSelRic::frmSelRic(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelRic"));
    setWindowTitle(QStringLiteral("Selezione ricevimento"));
    setModal(true);

    lstvwRicevimenti = new widgets::QV_ListBox(this);
    lstvwRicevimenti->setObjectName(QStringLiteral("lstvwRicevimenti"));
    lstvwRicevimenti->setFullrowselect(true);
    lstvwRicevimenti->setAllowcolumnreorder(true);
    lstvwRicevimenti->setHideselection(false);
    connect(lstvwRicevimenti, &widgets::QV_ListBox::DblClick, this, &frmSelRic::conferma);

    cmdConferma = new QPushButton(QStringLiteral("Conferma"), this);
    cmdConferma->setObjectName(QStringLiteral("cmdConferma"));
    connect(cmdConferma, &QPushButton::clicked, this, &frmSelRic::conferma);

    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmSelRic::annulla);

    const int dpi = controlkit::dpiOf(this);
    resize(controlkit::twipsToPixels(DesignWidth, dpi), controlkit::twipsToPixels(DesignHeight, dpi));
}

frmSelRic::~frmSelRic() = default;

qint32 frmSelRic::Display(const QString &fasce, const QSqlDatabase &cnn, QWidget *parent)
{
    // A fresh dialog each time: nothing of an earlier choice survives.
    frmSelRic dialog(parent);
    if (!dialog.fill(fasce, cnn))
        return 0;
    dialog.exec();
    return dialog.m_id;
}

bool frmSelRic::fill(const QString &fasce, const QSqlDatabase &cnn)
{
    // The identifiers are bound one by one: the band text never becomes SQL.
    const QList<qint32> ids = bookingIds(fasce);
    SqlFragment query;
    query.text = QStringLiteral("SELECT ID, CONTRATTO_NOME AS Ricevimento, RagioneSociale AS Cliente, ")
                 + dateAndTime(cnn.isValid() ? db::engineOf(cnn) : db::Engine::SQLite)
                 + QStringLiteral(" AS Data, SALA_NOME AS Sala FROM CONTRATTI WHERE ");
    if (ids.isEmpty()) {
        query.text += QStringLiteral("1 = 0");
    } else {
        QStringList marks;
        for (qint32 id : ids) {
            marks << QStringLiteral("?");
            query.values << id;
        }
        query.text += QStringLiteral("ID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The shown columns are named so that their titles keep their case on every engine.
    if (!lstvwRicevimenti->Connetti(cnn, query, QStringLiteral("ID,Ricevimento,Cliente,Data,Sala"), false)) {
        platform::prompter().msgBox(QStringLiteral("Impossibile leggere le prenotazioni.\nDescrizione: ")
                                            + lstvwRicevimenti->lastError(),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation,
                                    windowTitle());
        return false;
    }
    lstvwRicevimenti->setColumnWidthText(QStringLiteral("15,35,25,25"));
    return true;
}

void frmSelRic::conferma()
{
    // With no row (or none selected) there is nothing to confirm: the dialog stays open.
    if (lstvwRicevimenti->rowCount() == 0 || lstvwRicevimenti->SelectedItem().isNull())
        return;
    m_id = lstvwRicevimenti->selectedKey().toInt();
    accept();
}

void frmSelRic::annulla()
{
    m_id = 0;
    reject();
}

void frmSelRic::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int dpi = controlkit::dpiOf(this);
    const int width = controlkit::pixelsToTwips(this->width(), dpi);
    const int height = controlkit::pixelsToTwips(this->height(), dpi);
    const int listHeight = qMax(0, height - ButtonStrip);
    controlkit::setTwipsGeometry(lstvwRicevimenti, 0, 0, width, listHeight, dpi);
    const int top = listHeight + 60;
    controlkit::setTwipsGeometry(cmdAnnulla, width - 3000, top, ButtonWidth, ButtonHeight, dpi);
    controlkit::setTwipsGeometry(cmdConferma, width - 1620, top, ButtonWidth, ButtonHeight, dpi);
}

} // namespace mkCalendario
