#pragma once

#include "app/core/avviso.h"
#include "app/core/esito.h"

#include <QString>
#include <QtGlobal>

#include <optional>


// The lines of a sales invoice: their order (the order in which they were added, kept in
// NR_RIGA), the hold on their invoice while they change, and deleting one.
namespace documents {

// ORDER BY of a query on FATTURE_ATTIVE_CORPO that lists an invoice's lines: by NR_RIGA, the
// lines without one after them by key; the same on both engines.
inline constexpr char OrdineRigheFattura[] = "CASE WHEN NR_RIGA IS NULL THEN 1 ELSE 0 END, NR_RIGA, CODICE";

// The NR_RIGA of a new line of the invoice: its highest one plus one, 1 when it has none.
// The cause when the read failed or the number would not fit.
Esito<qint32> ProssimoNrRiga(const QString &codiceFattura);

// The invoice's head as the claim on it found it stored.
struct TestaPresa
{
    qint32 data = 0;      // DOCUMENTO_DATA, 0 when Null
    bool spedito = false; // DOCUMENTO_SPEDITO: the goods have left, its lines stay as they are
};

// Takes the invoice's head for the unit of work that changes its lines or deletes it: every such
// unit takes it first, so two workstations never work on one invoice at once. On the server the
// row is claimed as an edit (NOWAIT) until the unit ends, and a head another workstation holds
// refuses at once with the engine's cause; the embedded file has one writer at a time already.
// The head as stored once taken; nothing when it is gone (deleted on another workstation), with
// nothing shown: the window tells it (AvvisaFatturaEliminata) once the unit has ended.
Esito<std::optional<TestaPresa>> BloccaTestaFattura(const QString &codiceFattura);

// What deleting an invoice line met.
// Found gone, a line or its invoice was deleted on another workstation: for the window to tell.
enum class EliminazioneRiga {
    Eseguita,
    RigaAssente,    // AvvisaRigaEliminata
    FatturaAssente, // AvvisaFatturaEliminata
    // The invoice is stored shipped (marked so on another workstation): nothing deleted, for the
    // window to tell (AvvisaFatturaSpedita).
    FatturaSpedita,
};

// Deletes one invoice line, and for a catalogue-article line its stock movement (re-chaining the
// article), then regenerates the invoice's deadlines; inside the caller's unit of work, taking
// the invoice's head first (BloccaTestaFattura: on the server a head another workstation holds
// refuses at once, with the cause). Shows nothing: the caller ends its unit, then tells what came
// back. A line or invoice no longer stored, or an invoice stored shipped, leaves nothing to keep:
// the caller undoes its unit and tells it. A failure when nothing may be kept: with its cause when
// the database failed, or with the data error box of a catalogue-article line without its
// movement, or the regeneration's refusal. A deletion kept may come with the regeneration's
// warning (deadlines locked as manual).
core::ConAvvisi<Esito<EliminazioneRiga>> EliminaRigaFatturaDati(const QString &codiceRiga,
                                                                     const QString &origine);

// An invoice line that a window acts on was deleted on another workstation: one box says so. A
// failure already shown, for the caller to return; the window then shows the lines as stored.
Errore AvvisaRigaEliminata();

// Whether the invoice line is still stored, asked before a window opens it for change: when
// another workstation deleted it, AvvisaRigaEliminata; when the read failed, the error box. False
// in both cases, and the caller opens nothing.
bool RigaPresente(const QString &codiceRiga);

} // namespace documents
