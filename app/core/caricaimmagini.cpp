/*
 * Loads pictures stored in database fields into a ListaImmagini and uses them as the icons of the
 * contact-kind combo. Both functions key the pictures by upper-cased text, so a kind finds its
 * picture whatever the case of its name. The list has to be filled before the combo, because the
 * combo only reads from it. Each failure is shown through core::ErroreGenerico.
 */
#include "app/core/caricaimmagini.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/listaimmagini.h"
#include "app/core/recordsetutil.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

namespace core {

bool CaricaImmaginiLista(ListaImmagini &immagini, db::Recordset *rs, const QString &campoBlob,
                         const QString &campoChiave)
{
    if (!rs || !rs->isOpen()) {
        core::ErroreGenerico(
                Errore(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata")));
        return false;
    }
    // The loop starts at the recordset's current row without rewinding, and it leaves the
    // recordset past its last row.
    for (; rs->hasCurrentRow(); rs->moveNext()) {
        const QVariant chiaveCampo = rs->value(campoChiave);
        const QVariant blob = rs->value(campoBlob);
        // A field name the recordset lacks stops the loading and reports the recordset's own last
        // error.
        if (rs->fieldIndex(campoChiave) < 0 || rs->fieldIndex(campoBlob) < 0) {
            core::ErroreGenerico(Errore(rs->lastError()));
            return false;
        }
        const QByteArray dati = blob.toByteArray();
        if (dati.isEmpty())
            continue;
        const QString chiave = chiaveCampo.toString().toUpper();
        // Keys are already upper-cased, so "Fax" and "FAX" count as the same duplicate.
        if (immagini.contiene(chiave)) {
            core::ErroreGenerico(
                    Errore(35602, QStringLiteral("La chiave non è univoca nell'insieme: ") + chiave));
            return false;
        }
        QPixmap immagine;
        if (!immagine.loadFromData(dati)) {
            core::ErroreGenerico(Errore(481, QStringLiteral("Immagine non valida: ") + chiave));
            return false;
        }
        immagini.aggiungi(chiave, immagine);
    }
    // Any record count other than zero passes this test, including a count the recordset could not
    // determine.
    return rs->recordCount() != 0 && immagini.count() > 0;
}

void CaricaComboReperibili(QComboBox *combo, const ListaImmagini &immagini)
{
    ADOjet_Conn *ado = core::ado();
    // In the key's order: without it each engine lists the kinds in an order of its own.
    const SqlFragment sql{QStringLiteral("SELECT ConstReperibile AS CR FROM REPERIBILI_COSTANTI "
                                         "ORDER BY ConstReperibile"),
                          {}};
    // Without a data-access object no query is run, and the error shown is the fixed text below.
    std::unique_ptr<db::Recordset> rs = ado ? ado->Recordset(sql, false) : nullptr;
    if (!rs) {
        core::ErroreGenerico(ado && ado->lastError()
                                     ? *ado->lastError()
                                     : Errore(91, QStringLiteral("Nessun accesso ai dati")));
        return;
    }
    combo->clear();
    const bool conImmagini = immagini.count() > 0;
    // The icon size follows the list's width and height only when both are positive; otherwise the
    // combo keeps its current size.
    if (conImmagini)
        combo->setIconSize(immagini.larghezza > 0 && immagini.altezza > 0
                                   ? QSize(immagini.larghezza, immagini.altezza)
                                   : combo->iconSize());
    combo->addItem(QStringLiteral("Qualsiasi"), QStringLiteral("Qualsiasi"));
    // "Qualsiasi" is the first item, so the kinds are numbered from 2; rows TELEFONO and FAX get
    // the keys "2TELEFONO" and "3FAX".
    int i = 2;
    for (; rs->hasCurrentRow(); rs->moveNext(), ++i) {
        const QString cr = rs->value(QStringLiteral("CR")).toString();
        // A kind without a picture of its own is listed all the same, without one.
        const QPixmap immagine = conImmagini ? immagini.immagine(cr.toUpper()) : QPixmap();
        if (immagine.isNull())
            combo->addItem(cr, QString::number(i) + cr);
        else
            combo->addItem(QIcon(immagine), cr, QString::number(i) + cr);
    }
    // The recordset is closed only after a successful fill; on the early return there is none to
    // close.
    core::ChiudiRecordset(rs);
}

} // namespace core
