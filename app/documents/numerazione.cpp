#include "app/documents/numerazione.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <limits>
#include <memory>
#include <optional>

namespace documents {

namespace {

// The program's own document head tables, as the SQL names them.
const QStringList &tabelleTesta()
{
    static const QStringList tabelle{QStringLiteral("FATTURE_ATTIVE_TESTA")};
    return tabelle;
}

// The listed name as the SQL writes it; empty when the name is not listed.
QString nomeTabella(const QString &tabella)
{
    for (const QString &t : tabelleTesta())
        if (t.compare(tabella, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

Errore tabellaNonAmmessa(const QString &tabella)
{
    return Errore(0, QStringLiteral("Tabella non ammessa: ") + tabella);
}

// A text bound as a text even when empty: a null QString would be bound as SQL Null, which
// no comparison matches.
QVariant testo(const QString &valore)
{
    return valore.isNull() ? QVariant(QStringLiteral("")) : QVariant(valore);
}

// DOCUMENTO_DATA is a yyyymmdd number, so "its first four digits are the year" is the range
// of the year's days, which the date index serves.
QVariantList annoDa(qint32 anno)
{
    return {qint64(anno) * 10000, qint64(anno) * 10000 + 9999};
}

// The first value of a one-row count, or nothing when the query failed.
Esito<qint64> conta(ADOjet_Conn *ado, const SqlFragment &query)
{
    std::unique_ptr<db::Recordset> rs = ado ? ado->RSLockHIDE(query) : nullptr;
    if (!rs)
        return causaDi(ado);
    const qint64 n = rs->hasCurrentRow() ? rs->value(QStringLiteral("NrErrori")).toLongLong() : 0;
    rs->close();
    return n;
}

// A refusal with its box.
Errore avvisa(const QString &testo)
{
    MostraRifiutoNumero(testo);
    return Errore::giaMostrato();
}

} // namespace

bool TabellaTestaAmmessa(const QString &tabella)
{
    return !nomeTabella(tabella).isEmpty();
}

Esito<> BloccaNumerazione(const QSqlDatabase &cnn, const QString &tabella, qint32 anno)
{
    const QString nome = nomeTabella(tabella);
    if (nome.isEmpty())
        return tabellaNonAmmessa(tabella);
    if (db::engineOf(cnn) != db::Engine::PostgreSQL)
        return {};
    // The wait is bounded: a workstation whose server work stalls must not freeze the others.
    QSqlError rifiuto;
    const std::optional<QString> attesaPrima
            = db::limitLockWait(cnn, QStringLiteral("%1ms").arg(AttesaNumerazioneMillisecondi), &rifiuto);
    if (!attesaPrima)
        return Errore(rifiuto);
    QSqlQuery q(cnn);
    // Its own name space, apart from the row claims of the same table.
    if (!db::exec(q, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS text)), ?)"),
                  {QStringLiteral("NUMERAZIONE ") + nome, int(anno)})) {
        Errore errore(q.lastError());
        if (errore.isRecordInModifica())
            errore.descrizione = QStringLiteral(
                    "La numerazione delle fatture è in uso su un'altra postazione: riprovare.");
        return errore;
    }
    q.finish();
    if (!db::restoreLockWait(cnn, *attesaPrima, &rifiuto))
        return Errore(rifiuto);
    return {};
}

Esito<NuovoNumeroDocumento> ProssimoNumeroDocumento(qint16 anno, const QString &tabella)
{
    if (QString::number(anno).size() < 4) {
        platform::prompter().msgBox(QStringLiteral("Inserire L'anno con 4 cifre!"),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Critical);
        return Errore::giaMostrato();
    }
    const QString nome = nomeTabella(tabella);
    if (nome.isEmpty())
        return tabellaNonAmmessa(tabella);

    ADOjet_Conn *ado = core::ado();
    std::unique_ptr<db::Recordset> rs = ado
            ? ado->Recordset(SqlFragment{QStringLiteral("SELECT MAX(DOCUMENTO_NR) AS NrDoc FROM ") + nome
                                                 + QStringLiteral(" WHERE DOCUMENTO_DATA BETWEEN ? AND ?"),
                                         annoDa(anno)},
                             false)
            : nullptr;
    if (!rs)
        return causaDi(ado);
    const QVariant massimo = rs->hasCurrentRow() ? rs->value(QStringLiteral("NrDoc")) : QVariant();
    rs->close();
    const qint64 prossimo = massimo.isValid() && !massimo.isNull() ? massimo.toLongLong() + 1 : 1;
    // The number column stops at 2147483647: there is no number after it to propose.
    if (prossimo > std::numeric_limits<qint32>::max())
        return avvisa(QStringLiteral("Impossibile proporre il numero del documento: è già stato usato il "
                                     "numero massimo %1!")
                              .arg(std::numeric_limits<qint32>::max()));
    NuovoNumeroDocumento nuovo;
    nuovo.numero = qint32(prossimo);
    nuovo.data = platform::clock().today().toString(QStringLiteral("dd/MM/yyyy"));
    return nuovo;
}

void MostraRifiutoNumero(const QString &testo)
{
    platform::prompter().msgBox(testo, platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
}

Esito<QString> ControllaNumeroDocumento(const QString &tabella, const QString &codice, qint32 numero,
                                        qint32 data, const QString &suffisso)
{
    if (numero == 0)
        return QStringLiteral("Inserite il numero del documento!");
    if (data == 0)
        return QStringLiteral("Inserire la data del documento!");
    const QString nome = nomeTabella(tabella);
    if (nome.isEmpty())
        return tabellaNonAmmessa(tabella);

    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return causaDi(ado);
    if (const Esito<> bloccata = BloccaNumerazione(ado->database(), nome, data / 10000); !bloccata)
        return bloccata.causa();
    const QVariantList anno = annoDa(data / 10000);

    // Documents of the year out of order with the new number and date. Both bounds include
    // equality, so two numbers that differ only by suffix must share their date.
    const Esito<qint64> incoerenti = conta(
            ado,
            SqlFragment{QStringLiteral("SELECT COUNT(CODICE) AS NrErrori FROM ") + nome
                                + QStringLiteral(" WHERE CODICE <> ? AND DOCUMENTO_DATA BETWEEN ? AND ? AND "
                                                 "((DOCUMENTO_NR <= ? AND DOCUMENTO_DATA > ?) OR "
                                                 "(DOCUMENTO_NR >= ? AND DOCUMENTO_DATA < ?))"),
                        {testo(codice), anno.at(0), anno.at(1), int(numero), data, int(numero), data}});
    if (!incoerenti)
        return incoerenti.causa();
    if (*incoerenti > 0)
        return QStringLiteral("Il numero e la data del documento non sono coerenti con la "
                              "numerazione/data dei documenti gia inseriti!");

    // A suffix stored as Null (by another program) is no suffix: it counts as the empty one. The
    // column is compared as it stands, so that letter case is ignored on both engines.
    const QString stessoSuffisso = suffisso.isEmpty()
            ? QStringLiteral("(DOCUMENTO_NR_VAR = ? OR DOCUMENTO_NR_VAR IS NULL)")
            : QStringLiteral("DOCUMENTO_NR_VAR = ?");
    const Esito<qint64> doppi = conta(
            ado,
            SqlFragment{QStringLiteral("SELECT COUNT(CODICE) AS NrErrori FROM ") + nome
                                + QStringLiteral(" WHERE CODICE <> ? AND DOCUMENTO_NR = ? AND ") + stessoSuffisso
                                + QStringLiteral(" AND DOCUMENTO_DATA BETWEEN ? AND ?"),
                        {testo(codice), int(numero), testo(suffisso), anno.at(0), anno.at(1)}});
    if (!doppi)
        return doppi.causa();
    if (*doppi > 0)
        return QStringLiteral("Il numero inserito è gia presente per l'anno selezionato!\n"
                              "Prima di procedere inserite un valore aggiuntivo di fianco al numero "
                              "del documento");
    return QString();
}

namespace {

// A box that waits for an answer while the year's numbering is held keeps every other
// workstation's save waiting for this user: no routine a save calls may ask one. A Debug build
// stops at the first; a release build shows it, as its answer is needed.
void domandaSottoNumerazione(const QString &testo)
{
    Q_ASSERT_X(false, "AvvisiRinviati",
               qPrintable(QStringLiteral("a question asked while the year's numbering is held: ") + testo));
    Q_UNUSED(testo);
}

// What `chiedi` answers through the prompter in use before `rinviati`.
template<class Chiedi>
auto conPrecedente(platform::Prompter *rinviati, platform::Prompter *precedente, Chiedi chiedi)
{
    platform::setPrompter(precedente);
    const auto risposta = chiedi(platform::prompter());
    platform::setPrompter(rinviati);
    return risposta;
}

} // namespace

AvvisiRinviati::AvvisiRinviati()
    : m_precedente(platform::setPrompter(this))
{
}

AvvisiRinviati::~AvvisiRinviati()
{
    platform::setPrompter(m_precedente);
    for (const platform::Message &m : std::as_const(m_avvisi))
        platform::prompter().msgBox(m.text, m.buttons, m.icon, m.title, m.defaultButton);
}

platform::MsgResult AvvisiRinviati::show(const platform::Message &message)
{
    if (message.buttons == platform::MsgButtons::OkOnly) {
        m_avvisi.append(message);
        return platform::MsgResult::Ok;
    }
    domandaSottoNumerazione(message.text);
    return conPrecedente(this, m_precedente, [&message](platform::Prompter &p) {
        return p.msgBox(message.text, message.buttons, message.icon, message.title, message.defaultButton);
    });
}

QString AvvisiRinviati::ask(const platform::InputRequest &request)
{
    domandaSottoNumerazione(request.prompt);
    return conPrecedente(this, m_precedente, [&request](platform::Prompter &p) {
        return p.inputBox(request.prompt, request.title, request.defaultText);
    });
}

} // namespace documents
