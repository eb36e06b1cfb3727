#include "app/core/modintegrita.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "platform/ui/prompter.h"

#include <QList>

namespace core {

namespace {

struct Conteggio
{
    const char *tabella; // the table and column that refer to the code
    const char *colonna;
    const char *riga;    // the message's line for the table
};

// Counts each table in order and tells the user about those that use the code. The fixed
// parts of the SQL are this file's own; the code is bound.
bool verifica(const QString &codice, const QList<Conteggio> &conteggi, bool cambioCategoria = false)
{
    ADOjet_Conn *ado = core::ado();
    QString messaggio = QStringLiteral("Violazione dell'integrità referenziale dei dati per:\n");
    bool usato = false;
    for (const Conteggio &c : conteggi) {
        const SqlFragment sql{QStringLiteral("SELECT COUNT(*) AS Numero FROM %1 WHERE %2=?")
                                      .arg(QLatin1String(c.tabella), QLatin1String(c.colonna)),
                              {codice}};
        std::unique_ptr<db::Recordset> rs = ado ? ado->Recordset(sql, false) : nullptr;
        if (!rs) {
            core::ErroreGenerico(ado && ado->lastError()
                                         ? *ado->lastError()
                                         : Errore(91, QStringLiteral("Nessun accesso ai dati")));
            return true;
        }
        const qint64 numero = rs->value(QStringLiteral("Numero")).toLongLong();
        if (numero != 0) {
            messaggio += QLatin1String(c.riga) + QString::number(numero) + QLatin1String(" record)\n");
            usato = true;
        }
        core::ChiudiRecordset(rs);
    }
    if (usato) {
        messaggio += cambioCategoria
                             ? QStringLiteral("Non è possibili modificare la categoria di appartenenza \n"
                                              "per un pagamento utilizzato in anagrafica soggetti!")
                             : QStringLiteral("Impossibile eliminare il record!");
        platform::MsgBox(messaggio, platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
    }
    return usato;
}

} // namespace

bool IntegritaTipoSoggetto(const QString &codice)
{
    return verifica(codice, {{"SOGGETTI_ANAGRAFICA", "TipoSoggetto", "Nome tabella: ANAGRAFICA SOGGETTI ("}});
}

bool IntegritaFornitore(const QString &codice)
{
    return verifica(codice,
                    {{"ARTICOLI_ANAGRAFICA", "CODICE_FORNITORE", "Nome tabella: ANAGRAFICA ARTICOLI("}});
}

bool IntegritaCategoriaArticoli(const QString &codice)
{
    return verifica(codice,
                    {{"ARTICOLI_ANAGRAFICA", "CODICE_CATEGORIA", "Nome tabella: ANAGRAFICA ARTICOLI ("},
                     {"ARTICOLI_SUBCATEGORIE", "CODICE_CATEGORIA", "Nome tabella: ARTICOLI SUB CATEGORIE("}});
}

bool IntegritaSubcategoriaArticoli(const QString &codice)
{
    return verifica(codice,
                    {{"ARTICOLI_ANAGRAFICA", "CODICE_SUBCATEGORIA", "Nome tabella: ANAGRAFICA ARTICOLI ("}});
}

bool IntegritaCodiceIva(const QString &codice)
{
    return verifica(codice, {{"ARTICOLI_ANAGRAFICA", "IVA_CODICE", "Nome tabella: ANAGRAFICA ARTICOLI ("}});
}

bool IntegritaArticolo(const QString &codice)
{
    return verifica(codice, {{"MAGAZZINO", "CODICE_ARTICOLO", "Nome tabella: MAGAZZINO ("}});
}

bool IntegritaReperibile(const QString &codice)
{
    return verifica(codice,
                    {{"REPERIBILI", "ConstReperibile", "Nome tabella: REPERIBILI (Soggetti/Indirizzi) ("}});
}

bool IntegritaCategoriaPagamenti(const QString &codice)
{
    return verifica(codice, {{"TIPIPAGAMENTI", "CAT", "Nome tabella: ANAGRAFICA PAGAMENTI ("}});
}

bool IntegritaPagamento(const QString &codice, qint16 modo)
{
    return verifica(codice,
                    {{"SOGGETTI_ANAGRAFICA", "CodicePagamento", "Nome tabella: SOGGETTI ANAGRAFICA ("}},
                    modo != 0);
}

} // namespace core
