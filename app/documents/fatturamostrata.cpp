/*
 * Helpers for the invoice card: the date of the shown head, the choice of the cause an error box
 * should show, and the notices for an invoice deleted or shipped on another workstation. Each
 * notice tells the user first, then broadcasts through avvisiFatture() so that the windows showing
 * the invoice react.
 */
#include "app/documents/fatturamostrata.h"

#include "app/core/connessione.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/gestioneerrori.h"
#include "app/core/generale.h"
#include "app/documents/avvisifatture.h"

#include <QSqlError>

namespace documents {

QDate FatturaMostrata::dataDocumento() const
{
    // The head's date is stored as a yyyyMMdd number; 0, or any number not in that form, gives an
    // invalid QDate.
    return QDate::fromString(QString::number(testaMostrata().data), QStringLiteral("yyyyMMdd"));
}

bool haCausa(const Errore &e)
{
    return e.numero != 0 || !e.descrizione.isEmpty() || !e.codice.isEmpty();
}

std::optional<Errore> causaDaMostrare(const Errore &e)
{
    if (haCausa(e))
        return e;
    // A step cut off by the end of the server's session may come back with no cause of its own,
    // or with one already told: what the error box shows is then the lost connection.
    if (!core::ConnessionePersa())
        return std::nullopt;
    const QSqlError motivo = core::vars().cnnDatabase.lastError();
    // Uses the driver's last error text when it has one, otherwise a fixed sentence;
    // connessionePersa marks the result.
    Errore persa(0, motivo.isValid() ? motivo.text() : QStringLiteral("Connessione al database non disponibile"));
    persa.connessionePersa = true;
    return persa;
}

void avvisoTransazione()
{
    frmAvvisoTransazione::showBeforeEdit(true);
}

QString FraseFatturaEliminata()
{
    return QStringLiteral("La fattura è stata eliminata su un'altra postazione.");
}

Errore AvvisaFatturaEliminata(const QString &codiceFattura)
{
    const Errore mostrato = core::AvvisaEliminataAltrove(FraseFatturaEliminata());
    // The signal is sent after the box, so the windows move on only once the user has been told.
    emit avvisiFatture().fatturaEliminata(codiceFattura);
    return mostrato;
}

Errore AvvisaFatturaSpedita(const QString &codiceFattura)
{
    AvvisoDocumentoSpedito().mostra();
    emit avvisiFatture().testaCambiata(codiceFattura);
    return Errore::giaMostrato();
}

bool FatturaPresente(const QString &codiceFattura)
{
    const Esito<std::optional<TestaDocumento>> testa = LeggiTestaDocumento(codiceFattura);
    if (!testa) {
        core::ErroreGenerico(testa.causa());
        return false;
    }
    if (!*testa) {
        AvvisaFatturaEliminata(codiceFattura);
        return false;
    }
    return true;
}

} // namespace documents
