#include "app/core/modintegrita.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/prompter.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>

namespace core {

namespace {

struct Conteggio
{
    const char *tabella; // the table and column that refer to the code
    const char *colonna;
    const char *riga;    // the message's line for the table
};

QList<Conteggio> conteggi(Riferimento riferimento)
{
    switch (riferimento) {
    case Riferimento::TipoSoggetto:
        return {{"SOGGETTI_ANAGRAFICA", "TipoSoggetto", "Nome tabella: ANAGRAFICA SOGGETTI ("}};
    case Riferimento::Fornitore:
        return {{"ARTICOLI_ANAGRAFICA", "CODICE_FORNITORE", "Nome tabella: ANAGRAFICA ARTICOLI("}};
    case Riferimento::CategoriaArticoli:
        return {{"ARTICOLI_ANAGRAFICA", "CODICE_CATEGORIA", "Nome tabella: ANAGRAFICA ARTICOLI ("},
                {"ARTICOLI_SUBCATEGORIE", "CODICE_CATEGORIA", "Nome tabella: ARTICOLI SUB CATEGORIE("}};
    case Riferimento::SubcategoriaArticoli:
        return {{"ARTICOLI_ANAGRAFICA", "CODICE_SUBCATEGORIA", "Nome tabella: ANAGRAFICA ARTICOLI ("}};
    case Riferimento::CodiceIva:
        return {{"ARTICOLI_ANAGRAFICA", "IVA_CODICE", "Nome tabella: ANAGRAFICA ARTICOLI ("}};
    case Riferimento::Articolo:
        return {{"MAGAZZINO", "CODICE_ARTICOLO", "Nome tabella: MAGAZZINO ("}};
    case Riferimento::Reperibile:
        return {{"REPERIBILI", "ConstReperibile", "Nome tabella: REPERIBILI (Soggetti/Indirizzi) ("}};
    case Riferimento::CategoriaPagamenti:
        return {{"TIPIPAGAMENTI", "CAT", "Nome tabella: ANAGRAFICA PAGAMENTI ("}};
    case Riferimento::Pagamento:
        return {{"SOGGETTI_ANAGRAFICA", "CodicePagamento", "Nome tabella: SOGGETTI ANAGRAFICA ("}};
    }
    return {};
}

// Counts each table in order: the message's lines of those that use the code, an empty text
// when none does. The fixed parts of the SQL are this file's own; the code is bound.
Esito<QString> conta(Riferimento riferimento, const QString &codice)
{
    ADOjet_Conn *ado = core::ado();
    QString righe;
    for (const Conteggio &c : conteggi(riferimento)) {
        const SqlFragment sql{QStringLiteral("SELECT COUNT(*) AS Numero FROM %1 WHERE %2=?")
                                      .arg(QLatin1String(c.tabella), QLatin1String(c.colonna)),
                              {codice}};
        std::unique_ptr<db::Recordset> rs = ado ? ado->Recordset(sql, false) : nullptr;
        if (!rs) {
            return ado && ado->lastError() ? *ado->lastError()
                                           : Errore(91, QStringLiteral("Nessun accesso ai dati"));
        }
        const qint64 numero = rs->value(QStringLiteral("Numero")).toLongLong();
        if (numero != 0)
            righe += QLatin1String(c.riga) + QString::number(numero) + QLatin1String(" record)\n");
        core::ChiudiRecordset(rs);
    }
    return righe;
}

QString messaggio(const QString &righe, bool cambioCategoria)
{
    return QStringLiteral("Violazione dell'integrità referenziale dei dati per:\n") + righe
           + (cambioCategoria ? QStringLiteral("Non è possibili modificare la categoria di appartenenza \n"
                                               "per un pagamento utilizzato in anagrafica soggetti!")
                              : QStringLiteral("Impossibile eliminare il record!"));
}

// Tells the user about the tables that use the code.
bool verifica(Riferimento riferimento, const QString &codice, bool cambioCategoria = false)
{
    const Esito<QString> righe = conta(riferimento, codice);
    if (!righe) {
        core::ErroreGenerico(righe.causa());
        return true;
    }
    if (righe->isEmpty())
        return false;
    AvvisaRiferimenti(messaggio(*righe, cambioCategoria));
    return true;
}

} // namespace

bool IntegritaTipoSoggetto(const QString &codice)
{
    return verifica(Riferimento::TipoSoggetto, codice);
}

bool IntegritaFornitore(const QString &codice)
{
    return verifica(Riferimento::Fornitore, codice);
}

bool IntegritaCategoriaArticoli(const QString &codice)
{
    return verifica(Riferimento::CategoriaArticoli, codice);
}

bool IntegritaSubcategoriaArticoli(const QString &codice)
{
    return verifica(Riferimento::SubcategoriaArticoli, codice);
}

bool IntegritaCodiceIva(const QString &codice)
{
    return verifica(Riferimento::CodiceIva, codice);
}

bool IntegritaArticolo(const QString &codice)
{
    return verifica(Riferimento::Articolo, codice);
}

bool IntegritaReperibile(const QString &codice)
{
    return verifica(Riferimento::Reperibile, codice);
}

bool IntegritaCategoriaPagamenti(const QString &codice)
{
    return verifica(Riferimento::CategoriaPagamenti, codice);
}

bool IntegritaPagamento(const QString &codice, qint16 modo)
{
    return verifica(Riferimento::Pagamento, codice, modo != 0);
}

Esito<QString> RiferimentiNellUnita(Riferimento riferimento, const QString &codice, bool cambioCategoria)
{
    ADOjet_Conn *ado = core::ado();
    if (ado && db::engineOf(ado->database()) == db::Engine::PostgreSQL) {
        // A row another workstation has written but not committed is invisible to a count: the
        // share lock waits for no such writer, it refuses. The table names are this file's own.
        for (const Conteggio &c : conteggi(riferimento)) {
            QSqlQuery q(ado->database());
            if (!db::exec(q, QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(QLatin1String(c.tabella))))
                return Errore(q.lastError());
        }
    }
    const Esito<QString> righe = conta(riferimento, codice);
    if (!righe || righe->isEmpty())
        return righe;
    return messaggio(*righe, cambioCategoria);
}

void AvvisaRiferimenti(const QString &messaggio)
{
    platform::MsgBox(messaggio, platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
}

} // namespace core
