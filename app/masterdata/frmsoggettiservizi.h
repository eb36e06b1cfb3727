#pragma once

#include <QString>

#include <functional>

namespace widgets {
class QV_ListBox;
}

namespace masterdata {

// What the subject card calls in the subsystems built after it: the deadline and document
// lists of the invoices' module, the deadline dialogs, the invoice card and the printed card.
// Each of those modules fills its entries at start-up; an empty entry does nothing.
struct ServiziSoggetti
{
    // Fill the card's deadline list for a subject by the settled filter's text, and its
    // document list for a subject by the year's text.
    std::function<void(widgets::QV_ListBox &lista, const QString &codiceSoggetto,
                       const QString &filtroSaldati)>
            CaricaScadenzeSoggetto;
    std::function<void(widgets::QV_ListBox &lista, const QString &codiceSoggetto, const QString &anno)>
            CaricaDocumentiSoggetto;
    // frmScadenzaVisualizza.Display(codice, False), modal; its result is not used.
    std::function<void(const QString &codiceScadenza)> VisualizzaScadenza;
    // frmScadenzePaga.DisplayDaScadenza(codice), modal.
    std::function<void(const QString &codiceScadenza)> PagaScadenza;
    // frmFattureAttive.CercaDocumento(MenuNumber, MenuItem): shows the invoice named by
    // core's strDocumentoScelto on that section.
    std::function<void(int menuNumber, int menuItem)> CercaDocumento;
    // StampaSchedaSoggetto: the printed card of one subject.
    std::function<void(const QString &codiceSoggetto)> StampaSchedaSoggetto;
};

ServiziSoggetti &serviziSoggetti();

// frmSoggetti.CercaCliente: shows the subject card on that subject (the subject search's
// choice comes through here).
void CercaCliente(const QString &codice);

} // namespace masterdata
