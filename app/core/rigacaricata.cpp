#include "app/core/rigacaricata.h"

#include "app/core/adojet_conn.h"
#include "app/core/modintegrita.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"

#include <algorithm>

namespace core {

RigaCaricata::RigaCaricata(const db::Recordset &rs)
    : m_tabella(rs.sourceTable())
    , m_colonneChiave(rs.keyColumns())
{
    for (const QString &colonna : std::as_const(m_colonneChiave))
        m_chiave.append(rs.value(colonna));
    for (int i = 0; i < rs.fieldCount(); ++i)
        m_valori.insert(rs.fieldName(i).toUpper(), rs.value(i));
}

RigaCaricata::RigaCaricata(const QString &tabella, const QStringList &colonneChiave, const QVariantList &chiave,
                           const QVariantMap &valori)
    : m_tabella(tabella)
    , m_colonneChiave(colonneChiave)
    , m_chiave(chiave)
{
    for (auto it = valori.cbegin(); it != valori.cend(); ++it)
        m_valori.insert(it.key().toUpper(), it.value());
}

QStringList RigaCaricata::diverse(const db::Recordset &salvata, const QStringList &colonne) const
{
    QStringList scelte;
    for (const QString &colonna : colonne)
        scelte.append(colonna.toUpper());
    QStringList diverse;
    for (int i = 0; i < salvata.fieldCount(); ++i) {
        const QString colonna = salvata.fieldName(i).toUpper();
        const auto caricato = m_valori.constFind(colonna);
        if (caricato == m_valori.cend() || (!colonne.isEmpty() && !scelte.contains(colonna)))
            continue;
        if (salvata.value(i) != *caricato)
            diverse.append(colonna);
    }
    return diverse;
}

Rilettura::Rilettura(Stato stato, std::unique_ptr<db::Recordset> salvata, QStringList diverse)
    : m_stato(stato)
    , m_salvata(std::move(salvata))
    , m_diverse(std::move(diverse))
{
    if (m_salvata && m_salvata->hasCurrentRow())
        m_comeSalvata = RigaCaricata(*m_salvata);
}

// Out of line, so that the header serves where a recordset is only declared.
std::unique_ptr<db::Recordset> Rilettura::prendiSalvata()
{
    return std::move(m_salvata);
}

Rilettura::Rilettura(Rilettura &&) noexcept = default;
Rilettura &Rilettura::operator=(Rilettura &&) noexcept = default;
Rilettura::~Rilettura() = default;

Esito<> Rilettura::scrivi(const Campi &campi)
{
    Q_ASSERT(invariata() && m_salvata);
    return ScriviCampi(*m_salvata, campi);
}

namespace {

// The row `caricata` names as stored now, held with the strength `presa` until the unit ends: an
// edit's claim opens it for writing, the others only read it.
Esito<Rilettura> leggi(ADOjet_Conn &ado, const RigaCaricata &caricata, const QStringList &scritte, db::Claim presa)
{
    Q_ASSERT(!caricata.isEmpty() && !caricata.colonneChiave().isEmpty());
    // A claim outside a unit of work would end with its own statement: the compare would hold
    // nothing by the time the write comes.
    if (const std::optional<Errore> senza = ado.SenzaTransazione())
        return *senza;
    QStringList condizioni;
    for (const QString &colonna : caricata.colonneChiave())
        condizioni.append(colonna + QStringLiteral("=?"));
    // Table and key columns are the program's own names, never typed text.
    db::RecordsetOptions opzioni;
    opzioni.table = caricata.tabella();
    opzioni.key = caricata.colonneChiave();
    const SqlFragment sql{QStringLiteral("SELECT * FROM %1 WHERE %2")
                                  .arg(caricata.tabella(), condizioni.join(QStringLiteral(" AND "))),
                          caricata.chiave()};
    std::unique_ptr<db::Recordset> salvata;
    if (presa == db::Claim::Edit) {
        salvata = ado.RSLockHIDE(sql, opzioni);
    } else {
        // Skipped rather than refused, so that a row held elsewhere can be told by who holds it.
        SqlFragment presaSql = sql;
        presaSql.text += db::claimClause(ado.database(), presa, db::ClaimWait::SkipLocked);
        salvata = ado.Recordset(presaSql, false, opzioni);
    }
    if (!salvata) {
        const Errore causa = ado.lastError().value_or(Errore::nessunRecordCorrente());
        // An edit refused: a save storing a copy of the row holds it (a rename waits for it), or
        // another edit or a deletion does. The unit may be past asking (a unit undone whole at its
        // first failure): the refusal is then told as it came.
        if (presa == db::Claim::Edit && causa.isRecordInModifica()
            && db::engineOf(ado.database()) == db::Engine::PostgreSQL) {
            const Esito<bool> tenuta = RigaNonPresa(ado, sql.text, sql.values, presa);
            if (!tenuta && tenuta.causa().isRecordInModifica())
                return tenuta.causa();
        }
        return causa;
    }
    if (!salvata->hasCurrentRow()) {
        if (presa != db::Claim::Edit && db::engineOf(ado.database()) == db::Engine::PostgreSQL) {
            if (const Esito<bool> tenuta = RigaNonPresa(ado, sql.text, sql.values, presa); !tenuta)
                return tenuta.causa();
        }
        return Rilettura(Rilettura::Stato::Eliminata, nullptr, {});
    }
    const bool cambiata = !scritte.isEmpty() && !caricata.diverse(*salvata, scritte).isEmpty();
    QStringList diverse = caricata.diverse(*salvata);
    return Rilettura(cambiata ? Rilettura::Stato::Modificata : Rilettura::Stato::Invariata, std::move(salvata),
                     std::move(diverse));
}

} // namespace

Esito<Rilettura> RileggiRiga(ADOjet_Conn &ado, const RigaCaricata &caricata, const QStringList &scritte)
{
    return leggi(ado, caricata, scritte, db::Claim::Edit);
}

Esito<Rilettura> ScriviSeInvariata(ADOjet_Conn &ado, const RigaCaricata &caricata, const Campi &campi)
{
    Esito<Rilettura> letta = RileggiRiga(ado, caricata, Colonne(campi));
    if (!letta || !letta->invariata())
        return letta;
    if (const Esito<> scritta = letta->scrivi(campi); !scritta)
        return scritta.causa();
    return letta;
}

QStringList Colonne(const Campi &campi)
{
    QStringList colonne;
    for (const auto &campo : campi)
        colonne.append(campo.first);
    return colonne;
}

Esito<Rilettura> PrendiCopia(ADOjet_Conn &ado, const Copia &copia, Campi &campi)
{
    Esito<Rilettura> letta
            = leggi(ado, copia.scelta, copia.fisse, copia.trattenuta ? db::Claim::Copy : db::Claim::Reference);
    if (!letta || !letta->invariata())
        return letta;
    for (const auto &[origine, destinazione] : copia.colonne) {
        const QVariant valore = letta->salvata()->value(origine);
        const auto campo = std::find_if(campi.begin(), campi.end(), [&destinazione](const auto &c) {
            return c.first.compare(destinazione, Qt::CaseInsensitive) == 0;
        });
        if (campo != campi.end())
            campo->second = valore;
        else
            campi.append({destinazione, valore});
    }
    return letta;
}

bool TestoVuotoSuNull(const QVariant &salvato, const QVariant &valore)
{
    return salvato.isNull() && valore.typeId() == QMetaType::QString && valore.toString().isEmpty();
}

Esito<> ScriviCampi(db::Recordset &rs, const Campi &campi)
{
    const bool nuova = rs.editMode() == db::EditMode::Add;
    for (const auto &[colonna, valore] : campi) {
        if (!nuova && TestoVuotoSuNull(rs.value(colonna), valore))
            continue;
        const bool testoVuoto = valore.typeId() == QMetaType::QString && valore.toString().isNull();
        if (!rs.setValue(colonna, testoVuoto ? QVariant(QStringLiteral("")) : valore))
            return Errore(rs.lastError());
    }
    if (!rs.update())
        return Errore(rs.lastError());
    return {};
}

} // namespace core
