#pragma once

#include "app/core/avviso.h"
#include "app/core/gestioneerrori.h"
#include "app/core/rigacaricata.h"
#include "platform/db/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// Writing one line of a sales invoice, as the two line dialogs confirm it: the line, the
// invoice's deadlines made again and, for an article line, its stock movement and the article's
// re-chained stock, all in one unit of work that takes the invoice's head first
// (BloccaTestaFattura). While another window holds the program's transaction the work goes in a
// savepoint of it and stands or falls with that window's. The save shows no box while its unit
// is open: what it has to tell comes back with its outcome, for the window to show once the save
// has returned.
namespace documents {

// The VAT of a unit amount: rate × amount / 100 rounded to cents, halves to even.
Money IvaUnitaria(Money importo, int aliquota);
// Quantity × unit price, brought to four decimals with halves to even.
Money ImportoRiga(Money quantita, Money prezzo);

enum class EsitoRiga {
    Salvata,
    Fallita,    // everything undone; the cause in `errore` (Errore::mostrato when a message tells it)
    NonAvviata, // the unit of work could not begin; its box has been shown
    // Found gone on another workstation, everything undone and nothing shown: the window tells it
    // once the save has ended.
    Eliminata,        // the line to modify (AvvisaRigaEliminata)
    FatturaEliminata, // the invoice (AvvisaFatturaEliminata)
    // The invoice is stored shipped, marked so on another workstation since the card showed it:
    // its lines stay as they are (AvvisaFatturaSpedita).
    FatturaSpedita,
    // The line to modify was changed by another window or workstation since the dialog loaded it:
    // everything undone, nothing shown; the dialog shows the line as stored and tells it.
    Modificata,
    // The same for the article whose copies the line takes, or into which its price and VAT go.
    ArticoloModificato,
};

// The outcome of a save, with the boxes the window shows (mostraAvvisi) once it has returned:
// a refusal's message (Fallita, with Errore::mostrato in `errore`), or the deadlines' warning that
// they are locked as manual beside a line saved.
using SalvataggioRiga = core::ConAvvisi<EsitoRiga>;

// An article line as the dialog holds it when it is confirmed.
struct RigaArticolo
{
    QString codiceTesta;
    QString codiceRiga; // "" for a new line; the new line's key once it is saved
    QString codiceArticolo, descrizione, um;
    QString codiceCategoria, nomeCategoria;
    QString codiceSubcategoria, nomeSubcategoria;
    QString codiceFornitore, nomeFornitore;
    QString ivaCodice, ivaDescrizione;
    int aliquota = 0;
    Money quantita, prezzo, costo;
    Money disponibile;      // a new line: the article's stock on hand as shown; once saved, as stored
    QDate data;             // the invoice's date: the movement's moment with `ora`; a new line's
                            // becomes the invoice's date as stored when the line is saved
    QTime ora;
    bool aggiornaArticolo = false; // the price and VAT become the article's own
    // A line to modify as the dialog loaded it: written only while each column written is still
    // stored so. After Modificata, the line as stored.
    core::RigaCaricata caricata;
    // The article as the dialog read it when it was chosen, or when the line to modify was loaded.
    // A new line's copies of its names, unit, cost, price and VAT, and the price and VAT that
    // aggiornaArticolo writes into it, go only while each of those columns is still stored as
    // read. After ArticoloModificato, the article as stored; once saved with aggiornaArticolo, as
    // written.
    core::RigaCaricata articolo;
    // After Modificata or ArticoloModificato: every column of that row stored otherwise than read.
    QStringList diverse;
};

// Saves an article line. Before working inside another window's transaction it shows
// "Transazione ancora attiva". The stock on hand after a new line is `disponibile` minus the
// quantity; a modified line moves its movement by its stored quantity minus the new one.
SalvataggioRiga SalvaRigaArticolo(RigaArticolo &riga, Errore *errore);

// A free-text line: priced, or descriptive only (no unit, quantity, price or VAT).
struct RigaLibera
{
    QString codiceTesta;
    QString codiceRiga; // "" for a new line; the new line's key once it is saved
    bool descrittiva = false;
    QString descrizione, um;
    QString ivaCodice, ivaDescrizione;
    int aliquota = 0;
    Money quantita, prezzo;
    // A line to modify as the dialog loaded it, and after Modificata as stored, with `diverse`
    // its columns stored otherwise than loaded (as RigaArticolo's).
    core::RigaCaricata caricata;
    QStringList diverse;
};

// Saves a free-text line. Before working inside another window's transaction it shows the
// program's transaction notice (when it is on).
SalvataggioRiga SalvaRigaLibera(RigaLibera &riga, Errore *errore);

// What a save found done on another workstation (Eliminata, FatturaEliminata, FatturaSpedita,
// Modificata, ArticoloModificato) in its one box, the invoice's windows told of an invoice that is
// gone or shipped;
// nothing for any other outcome. Called by the window once the save has returned, its unit of work
// ended, and a changed line or article shown as stored.
void AvvisaEsitoAltrove(EsitoRiga esito, const QString &codiceTesta);

} // namespace documents
