#pragma once

#include "app/documents/testadocumento.h"

#include <QDate>
#include <QString>

#include <optional>

struct Errore;

namespace documents {

// The invoice the card shows, as the card's tabs read it when they act: a tab keeps only the
// invoice's key; the rest is what the head strip and the customer fields show at that moment.
class FatturaMostrata
{
public:
    // The card adds or edits an invoice: its tabs load nothing and change nothing meanwhile.
    virtual bool inModifica() const = 0;
    virtual documents::TestaDocumento testaMostrata() const = 0;
    virtual documents::ClienteDocumento clienteMostrato() const = 0;
    // The number as the head strip shows it, with "/suffix" when there is one ("12", "12/B").
    virtual QString numeroMostrato() const = 0;

    // The date in the head strip; invalid when the box holds no date.
    QDate dataDocumento() const;

protected:
    ~FatturaMostrata() = default;
};

// Whether a failure carries a cause of its own: a refusal already told to the user carries none.
bool haCausa(const Errore &e);
// What the error box of a failure shows, asked without showing anything, for the caller to show
// once its unit of work has been undone: the failure's own cause; when it carries none and the
// session with the server has ended, the lost connection (a cut may leave a step without the
// cause it met), which the error boxes tell in its own box, once for the click; nothing when a
// refusal already told it all.
std::optional<Errore> causaDaMostrare(const Errore &e);

// The notice a delete of the card shows while another window holds the transaction.
void avvisoTransazione();

// The sentence that tells an invoice deleted on another workstation.
QString FraseFatturaEliminata();

// The invoice was deleted on another workstation: its box, then the windows that show it are
// told (fatturaEliminata) and move on. A failure already shown, for the caller to return.
Errore AvvisaFatturaEliminata(const QString &codiceFattura);

// The invoice is stored shipped, marked so on another workstation since a window showed it: the
// card's box that refuses a change of a shipped invoice, then the windows that show it are told
// (testaCambiata) and show its head as stored. A failure already shown, for the caller to return.
Errore AvvisaFatturaSpedita(const QString &codiceFattura);

// Whether the invoice's head is still stored, asked before the card acts on it: when another
// workstation deleted it, AvvisaFatturaEliminata; when the read failed, the error box. False in
// both cases, and the caller opens and asks nothing.
bool FatturaPresente(const QString &codiceFattura);

} // namespace documents
