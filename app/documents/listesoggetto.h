#pragma once

#include "platform/db/sqlfragment.h"

#include <QString>

class QWidget;

// The subject card's lists of its deadlines and of its sales invoices. The routines reach the
// card's controls by name (lblCodice, cboFSaldati, lstvwScadenze, cboAnnoDocumenti,
// lstvwDocumenti), so they serve any window that carries them.
namespace modDocumenti {

// The subject's deadlines, as the filter text says: "Tutte" every one, "Pagate" the settled
// ones, any other text the ones still to be paid. `oggi` (yyyymmdd) tells due from overdue.
// Columns: CODICE, Documento, Descrizione, Data, Tipo, Entrate, Uscite, Pagato, Stato,
// Collegamento (and the register's Ragione Sociale).
SqlFragment sqlScadenzeSoggetto(const QString &codiceSoggetto, const QString &filtroSaldati, qint32 oggi);
// The subject's sales invoices, of one year when `anno` is a whole number, else of every
// year. Columns: Kiave, Origine, Documento, Causale, CodiceDocumentoTesta.
SqlFragment sqlDocumentiSoggetto(const QString &codiceSoggetto, const QString &anno);

// Fills the card's deadline list for the subject it shows, by the card's filter.
void CaricaScadenzeSoggetto(QWidget *frm);
// Fills the card's document list for the subject it shows, by the card's year.
void CaricaDocumentiSoggetto(QWidget *frm);

} // namespace modDocumenti
