/*
 * Fills a non-editable combo from TipiPagamenti, storing each row's code and description in item
 * roles. The chosen code is kept in m_codice, apart from the list. setConnessione and
 * setCodicePagamento both end in showCode, which selects the matching row or shows the code as
 * placeholder text. A user's activation and scegli both go through onActivated, which emits
 * PagamentoScelto.
 */
#include "platform/widgets/qvcbopagamenti.h"

#include "platform/db/query.h"

#include <QSqlError>
#include <QSqlQuery>

namespace widgets {

namespace {
// The shown text joins code and description; these roles keep the two parts, so lookups never
// parse the text.
constexpr int CodeRole = Qt::UserRole;
constexpr int DescriptionRole = Qt::UserRole + 1;
} // namespace

qvCboPagamenti::qvCboPagamenti(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    connect(this, &QComboBox::activated, this, &qvCboPagamenti::onActivated);
}

bool qvCboPagamenti::setConnessione(const QSqlDatabase &db)
{
    m_db = db;
    m_lastError.clear();
    // Clearing and refilling the list emits none of the combo's signals.
    const QSignalBlocker blocker(this);
    clear();
    bool ok = true;
    // An invalid or closed connection leaves the list empty and still returns true.
    if (m_db.isValid() && m_db.isOpen()) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (db::exec(q, QStringLiteral("SELECT Codice, Descrizione FROM TipiPagamenti ORDER BY Codice"))) {
            while (q.next()) {
                const QString codice = q.value(0).toString();
                const QString descrizione = q.value(1).toString();
                addItem(codice + QStringLiteral(" - ") + descrizione);
                // count() - 1 is the row just added.
                setItemData(count() - 1, codice, CodeRole);
                setItemData(count() - 1, descrizione, DescriptionRole);
            }
        } else {
            // The list stays empty, and showCode below still puts the stored code in the
            // placeholder.
            m_lastError = q.lastError().text();
            ok = false;
        }
    }
    showCode();
    return ok;
}

int qvCboPagamenti::indexOfCode(const QString &codice) const
{
    // An empty code never matches, so "" leaves no row selected.
    if (codice.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        // "ab" matches a row stored as "AB"; the first match wins.
        if (itemData(i, CodeRole).toString().compare(codice, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void qvCboPagamenti::showCode()
{
    const QSignalBlocker blocker(this);
    const int index = indexOfCode(m_codice);
    // Index -1 clears the selection, which lets the placeholder show.
    setCurrentIndex(index);
    // Without a listed row the stored code still shows.
    setPlaceholderText(index < 0 ? m_codice : QString());
}

void qvCboPagamenti::setCodicePagamento(const QString &codice)
{
    m_codice = codice;
    showCode();
}

QString qvCboPagamenti::Descrizione() const
{
    const int index = indexOfCode(m_codice);
    return index < 0 ? QString() : itemData(index, DescriptionRole).toString();
}

bool qvCboPagamenti::scegli(const QString &codice)
{
    const int index = indexOfCode(codice);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so this call emits PagamentoScelto as a user's
    // choice would.
    onActivated(index);
    return true;
}

void qvCboPagamenti::onActivated(int index)
{
    if (index < 0 || index >= count())
        return;
    // The code takes the list's spelling, not the caller's: scegli("ab") stores "AB".
    m_codice = itemData(index, CodeRole).toString();
    setPlaceholderText(QString());
    emit PagamentoScelto(m_codice, itemData(index, DescriptionRole).toString());
}

void qvCboPagamenti::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Emitted after the base class has handled the focus loss.
    emit LostFocus();
}

} // namespace widgets
