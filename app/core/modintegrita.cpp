#include "app/core/modintegrita.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/ui/prompter.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace core {

namespace {

struct Conteggio
{
    const char *tabella; // the table and column that refer to the code
    const char *colonna;
    const char *riga;    // the message's line for the table
    bool soloEliminazione = false; // counted before a deletion, not before a change of category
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
    case Riferimento::CambioCodiceIva:
        return {{"ARTICOLI_ANAGRAFICA", "IVA_CODICE", "Nome tabella: ANAGRAFICA ARTICOLI ("},
                {"SOGGETTI_ANAGRAFICA", "IVA_CODICE", "Nome tabella: ANAGRAFICA SOGGETTI ("}};
    case Riferimento::Articolo:
        return {{"MAGAZZINO", "CODICE_ARTICOLO", "Nome tabella: MAGAZZINO ("}};
    case Riferimento::Reperibile:
        return {{"REPERIBILI", "ConstReperibile", "Nome tabella: REPERIBILI (Soggetti/Indirizzi) ("}};
    case Riferimento::CategoriaPagamenti:
        return {{"TIPIPAGAMENTI", "CAT", "Nome tabella: ANAGRAFICA PAGAMENTI ("}};
    case Riferimento::Pagamento:
        // The invoices' deadlines are made from the type their head names: it is kept while one
        // does. They copy nothing of its category.
        return {{"SOGGETTI_ANAGRAFICA", "CodicePagamento", "Nome tabella: SOGGETTI ANAGRAFICA ("},
                {"FATTURE_ATTIVE_TESTA", "CLI_PAGAMENTO_CODICE", "Nome tabella: FATTURE ATTIVE (", true}};
    }
    return {};
}

// One statement read straight, kept prepared for the next time: the values of its first row, none
// when it gave no row, or its cause.
Esito<QVariantList> leggiRiga(const ADOjet_Conn &ado, const QString &sql, const QVariantList &valori)
{
    db::PooledQuery q(ado.database());
    q.setForwardOnly(true);
    if (!db::exec(q, sql, valori))
        return Errore(q.lastError());
    QVariantList riga;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            riga.append(q.value(i));
    } else if (q.lastError().isValid()) {
        return Errore(q.lastError());
    }
    return riga;
}

// The count of each table in order, in one statement; the fixed parts of the SQL are this file's
// own, the code is bound.
SqlFragment sqlConta(const QList<Conteggio> &tabelle, const QString &codice)
{
    QStringList conti;
    QVariantList valori;
    for (qsizetype i = 0; i < tabelle.size(); ++i) {
        conti.append(QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2=?)")
                             .arg(QLatin1String(tabelle.at(i).tabella), QLatin1String(tabelle.at(i).colonna)));
        valori.append(codice);
    }
    return {QStringLiteral("SELECT ") + conti.join(QStringLiteral(", ")), valori};
}

// The message's lines of the tables that use the code (`numeri` in their order), an empty text when
// none does.
QString righeDi(const QList<Conteggio> &tabelle, const QVariantList &numeri)
{
    QString righe;
    for (qsizetype i = 0; i < tabelle.size(); ++i) {
        const qint64 numero = numeri.value(i).toLongLong();
        if (numero != 0)
            righe += QLatin1String(tabelle.at(i).riga) + QString::number(numero) + QLatin1String(" record)\n");
    }
    return righe;
}

// Counts each table that may name the code, in one statement kept prepared: the message's lines
// of those that use it, an empty text when none does. Before the question and again inside the
// deletion's unit; before a change of category, only the tables that change refers to.
Esito<QString> conta(Riferimento riferimento, const QString &codice, bool cambioCategoria)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return Errore(91, QStringLiteral("Nessun accesso ai dati"));
    QList<Conteggio> tabelle = conteggi(riferimento);
    if (cambioCategoria)
        tabelle.removeIf([](const Conteggio &c) { return c.soloEliminazione; });
    const SqlFragment sql = sqlConta(tabelle, codice);
    const Esito<QVariantList> numeri = leggiRiga(*ado, sql.text, sql.values);
    if (!numeri)
        return numeri.causa();
    return righeDi(tabelle, *numeri);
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
    const Esito<QString> righe = conta(riferimento, codice, cambioCategoria);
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
    const Esito<QString> righe = conta(riferimento, codice, cambioCategoria);
    if (!righe || righe->isEmpty())
        return righe;
    return messaggio(*righe, cambioCategoria);
}

void AvvisaRiferimenti(const QString &messaggio)
{
    platform::MsgBox(messaggio, platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
}

Esito<bool> PrendiCodice(ADOjet_Conn &ado, const QString &tabella, const QString &colonna,
                         const QVariant &codice)
{
    if (const std::optional<Errore> senza = ado.SenzaTransazione())
        return *senza;
    const QString riga = QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(tabella, colonna);
    // Skipped rather than refused, so that a row held elsewhere leaves the unit usable for the
    // question of who holds it. The file's one writer holds every row from the begin.
    const Esito<QVariantList> letta = leggiRiga(
            ado, riga + db::claimClause(ado.database(), db::Claim::Delete, db::ClaimWait::SkipLocked), {codice});
    if (!letta)
        return letta.causa();
    if (!letta->isEmpty() || db::engineOf(ado.database()) != db::Engine::PostgreSQL)
        return !letta->isEmpty();
    return RigaNonPresa(ado, riga, {codice}, db::Claim::Delete);
}

Esito<bool> RigaNonPresa(ADOjet_Conn &ado, const QString &riga, const QVariantList &valori, db::Claim presa)
{
    // Asked with the strongest claim that passes one kind of holder and not the other: a save
    // takes at most the copy claim, an edit lets the saves that store the row's code through.
    // Against a deletion or an edit the holder is a save, or an edit or a deletion; against a copy
    // or a reference, an edit or a deletion.
    const bool salvataggioPossibile = presa == db::Claim::Delete || presa == db::Claim::Edit;
    const db::Claim prova = salvataggioPossibile ? db::Claim::Copy : db::Claim::Reference;
    const Esito<QVariantList> chi = leggiRiga(
            ado,
            QStringLiteral("SELECT EXISTS(%1), EXISTS(%1%2)")
                    .arg(riga, db::claimClause(ado.database(), prova, db::ClaimWait::SkipLocked)),
            valori + valori);
    if (!chi)
        return chi.causa();
    if (chi->size() < 2 || !chi->at(0).toBool())
        return false;
    const bool passa = chi->at(1).toBool();
    if (salvataggioPossibile)
        return passa ? Errore::codiceInSalvataggio() : Errore::recordInModifica();
    return passa ? Errore::recordInModifica() : Errore::codiceInEliminazione();
}

Esito<bool> TieniRiferimento(ADOjet_Conn &ado, const QString &tabella, const QString &colonna,
                             const QVariant &codice)
{
    const Esito<qsizetype> assente = TieniRiferimenti(ado, {{tabella, colonna, codice}});
    if (!assente)
        return assente.causa();
    return *assente < 0;
}

QString SqlTieniRiferimento(const ADOjet_Conn &ado, const QString &tabella, const QString &colonna,
                            const QString &espressione)
{
    return QStringLiteral("(SELECT 1 FROM %1 WHERE %2=%3%4)")
            .arg(tabella, colonna, espressione, db::claimClause(ado.database(), db::Claim::Reference));
}

Esito<qsizetype> TieniRiferimenti(ADOjet_Conn &ado, const QList<CodiceRiferito> &codici)
{
    QStringList righe;
    QVariantList valori;
    QList<qsizetype> posizioni;
    for (qsizetype i = 0; i < codici.size(); ++i) {
        const CodiceRiferito &c = codici.at(i);
        if (c.codice.isNull() || c.codice.toString().isEmpty())
            continue;
        righe.append(SqlTieniRiferimento(ado, c.tabella, c.colonna, QStringLiteral("?")));
        valori.append(c.codice);
        posizioni.append(i);
    }
    if (righe.isEmpty())
        return qsizetype(-1);
    if (const std::optional<Errore> senza = ado.SenzaTransazione())
        return *senza;
    const Esito<QVariantList> tenute = leggiRiga(ado, QStringLiteral("SELECT ") + righe.join(u','), valori);
    // Only a deletion, or a change of the key, holds a row against a reference's claim.
    if (!tenute)
        return tenute.causa().isRecordInModifica() ? Errore::codiceInEliminazione() : tenute.causa();
    for (qsizetype k = 0; k < posizioni.size(); ++k) {
        if (tenute->value(k).isNull())
            return posizioni.at(k);
    }
    return qsizetype(-1);
}

} // namespace core
