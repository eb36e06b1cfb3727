#pragma once

#include "platform/db/sqlfragment.h"

#include <QString>

namespace widgets {
class QV_ListBox;
}

// The subject card's lists of its deadlines and of its sales invoices.
namespace documents {

// The subject's deadlines, as the filter text says: "Tutte" every one, "Pagate" the settled
// ones, any other text the ones still to be paid. `oggi` (yyyymmdd) tells due from overdue.
// Columns: CODICE, Documento, Descrizione, Data, Tipo, Entrate, Uscite, Pagato, Stato,
// Collegamento (and the register's Ragione Sociale).
SqlFragment sqlScadenzeSoggetto(const QString &codiceSoggetto, const QString &filtroSaldati, qint32 oggi);
// The subject's sales invoices, of one year when `anno` is a whole number, else of every
// year. Columns: Kiave, Origine, Documento, Causale, CodiceDocumentoTesta.
SqlFragment sqlDocumentiSoggetto(const QString &codiceSoggetto, const QString &anno);

// Fills a deadline list with the subject's deadlines, by the filter's text; a failure shows
// the error box.
void CaricaScadenzeSoggetto(widgets::QV_ListBox &lista, const QString &codiceSoggetto,
                            const QString &filtroSaldati);
// Fills a document list with the subject's sales invoices of that year; a failure shows the
// error box.
void CaricaDocumentiSoggetto(widgets::QV_ListBox &lista, const QString &codiceSoggetto, const QString &anno);

} // namespace documents
