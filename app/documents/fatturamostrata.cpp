#include "app/documents/fatturamostrata.h"

#include "app/core/eliminataaltrove.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/gestioneerrori.h"
#include "app/documents/avvisifatture.h"

namespace documents {

QDate FatturaMostrata::dataDocumento() const
{
    return QDate::fromString(QString::number(testaMostrata().data), QStringLiteral("yyyyMMdd"));
}

bool haCausa(const Errore &e)
{
    return e.numero != 0 || !e.descrizione.isEmpty() || !e.codice.isEmpty();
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
