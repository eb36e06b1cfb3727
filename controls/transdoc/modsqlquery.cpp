/*
 * Builds the parameterised SQL that lists the open lines of sales orders or delivery notes for one
 * document kind, and the two texts a card shows for a line. SqlPerTipoDocumento chains a select
 * list, a filter fragment with its bound values and a tail that stops where the keys belong.
 * SqlConChiavi then adds one placeholder per key, binds each key and closes the parenthesis.
 * Filter values are bound before the keys, which matches the order of the placeholders in the
 * text. DescrizioneDocumento and DescrizioneConfezione turn raw column values into card texts and
 * give the empty text when a needed value is NULL.
 */
#include "controls/transdoc/modsqlquery.h"

#include "platform/db/money.h"
#include "platform/db/recordset.h"

namespace mkTrasformaDocumenti {

bool isOrderKind(qint32 tipo)
{
    // OrdinePassivo counts as an order kind here, although SqlPerTipoDocumento builds no query for
    // it.
    return tipo == OrdineAttivoInDDT || tipo == OrdineAttivoDaDDT || tipo == OrdinePassivo;
}

bool takesOneKey(qint32 tipo)
{
    // These two kinds end their tail in a scalar subquery "WHERE CODICE=", so exactly one key
    // fits; the others end in "IN(".
    return tipo == OrdineAttivoDaDDT || tipo == DDTAttivoDaFattura;
}

namespace modSqlQuery {

namespace {

// The same result columns for orders and delivery notes; the texts a card shows are built
// from them in the control, the same way on both engines.
const QString SelectOrdini = QStringLiteral(
        "SELECT OAC.CODICE, OAC.CODICE_ORDINE_TESTA AS CODICE_DOCUMENTO_TESTA, "
        "OAC.ARTICOLO_CODICE, OAC.ARTICOLO_NOME, OAC.QTA_ORDINATA, OAC.QTA_SPEDITA, OAC.QTA_RIMANENZA, "
        "OAC.ARTICOLO_PREZZO_NOME_LISTINO, OAC.PREZZO_UNITARIO AS PREZZO, "
        "OAC.VENDITA_IN_CONFEZIONI, OAC.ARTICOLO_UM_DESCRIZIONE, OAC.ARTICOLO_UM_DESC_CONF, "
        "OAC.ARTICOLO_QTA_CONF, OAT.DOCUMENTO_NR, OAT.DOCUMENTO_NR_VAR, OAT.DOCUMENTO_DATA "
        "FROM ORDINI_ATTIVI_CORPO AS OAC INNER JOIN "
        "ORDINI_ATTIVI_TESTA AS OAT ON OAC.CODICE_ORDINE_TESTA = OAT.CODICE WHERE ");

// Delivery notes have no ordered or shipped quantity, so constant 0 columns keep the result layout
// identical to SelectOrdini.
const QString SelectDdt = QStringLiteral(
        "SELECT DAC.CODICE, DAC.CODICE_DDT_TESTA AS CODICE_DOCUMENTO_TESTA, "
        "DAC.ARTICOLO_CODICE, DAC.ARTICOLO_NOME, 0 AS QTA_ORDINATA, 0 AS QTA_SPEDITA, DAC.QTA_RIMANENZA, "
        "DAC.ARTICOLO_PREZZO_NOME_LISTINO, DAC.PREZZO_UNITARIO AS PREZZO, "
        "DAC.VENDITA_IN_CONFEZIONI, DAC.ARTICOLO_UM_DESCRIZIONE, DAC.ARTICOLO_UM_DESC_CONF, "
        "DAC.ARTICOLO_QTA_CONF, DAT.DOCUMENTO_NR, DAT.DOCUMENTO_NR_VAR, DAT.DOCUMENTO_DATA "
        "FROM DDT_ATTIVI_CORPO AS DAC INNER JOIN "
        "DDT_ATTIVI_TESTA AS DAT ON DAC.CODICE_DDT_TESTA = DAT.CODICE WHERE ");

// Bound as a parameter: an order whose head state equals this text is left out whole, even if its
// lines have quantity left.
const QString OrdineEvaso = QStringLiteral("Evaso");
// A note line passes only if its head's reason is listed in CAUSALI with FATTURABILE equal to this
// value.
const QString Fatturabile = QStringLiteral("SI");

SqlFragment filtroOrdini()
{
    // Three conditions: the line is not delivered, its head is not completed, and some quantity is
    // left. The trailing blank lets the next "AND" follow directly.
    return {QStringLiteral("OAC.CONSEGNATO=0 AND OAT.DOCUMENTO_STATO_ORDINE<>? AND OAC.QTA_RIMANENZA>0 "),
            {OrdineEvaso}};
}

// The two delivery-note kinds name the head's reason column differently, as the suite's
// programs that fill the table do.
SqlFragment filtroDdt(const QString &colonnaCausale)
{
    // The column name goes in through arg rather than a placeholder, because only values can be
    // bound; the billable flag is still bound.
    return {QStringLiteral("(DAC.FATTURATO=0) AND (DAT.%1 IN(SELECT CAUSALE FROM CAUSALI WHERE "
                           "FATTURABILE=?)) AND (DAC.QTA_RIMANENZA>0) ")
                    .arg(colonnaCausale),
            {Fatturabile}};
}

// Gives the package size as a plain number with a point.
QString plainNumber(const QVariant &value)
{
    // A Money value goes through toSqlText, so a package size prints as "2.5" or "0.25"; any other
    // variant uses QVariant::toString.
    if (value.metaType() == QMetaType::fromType<Money>())
        return db::amountOrZero(value).toSqlText();
    return value.toString();
}

} // namespace

// Every case appends the select list, the filter (text and bound values) and the tail. The default
// case leaves the fragment empty, and callers read that as "no query for this kind".
SqlFragment SqlPerTipoDocumento(qint32 tipo)
{
    SqlFragment sql;
    switch (tipo) {
    case OrdineAttivoInDDT:
        sql.append(SelectOrdini).append(filtroOrdini()).append(QStringLiteral("AND OAT.CODICE IN("));
        break;
    case OrdineAttivoDaDDT:
        // The tail selects the customer of the delivery note whose code is bound next;
        // SqlConChiavi supplies the closing parenthesis of the subquery.
        sql.append(SelectOrdini).append(filtroOrdini())
                .append(QStringLiteral("AND OAT.CLI_CODICE_SOGGETTO =(SELECT CLI_CODICE_SOGGETTO "
                                       "FROM DDT_ATTIVI_TESTA WHERE CODICE="));
        break;
    case DDTAttivoInFattura:
        sql.append(SelectDdt).append(filtroDdt(QStringLiteral("DOCUMENTO_CAUSALE")))
                .append(QStringLiteral("AND DAT.CODICE IN("));
        break;
    case DDTAttivoDaFattura:
        sql.append(SelectDdt).append(filtroDdt(QStringLiteral("CAUSALE")))
                .append(QStringLiteral("AND DAT.CLI_CODICE_SOGGETTO =(SELECT CLI_CODICE_SOGGETTO "
                                       "FROM FATTURE_ATTIVE_TESTA WHERE CODICE="));
        break;
    default:
        break;
    }
    return sql;
}

SqlFragment SqlConChiavi(qint32 tipo, const QString &ElencoArticoli)
{
    // An empty fragment from an unknown or purchase kind is passed on empty, so Connetti can
    // report a failure.
    SqlFragment sql = SqlPerTipoDocumento(tipo);
    if (sql.isEmpty())
        return {};
    // Keys are separated by commas alone: a blank after a comma belongs to the next key.
    const QStringList keys = ElencoArticoli.split(u',');
    // For DDTAttivoDaFattura, "F1,F2" gives two keys and so the empty fragment, because the scalar
    // subquery can compare with only one code.
    if (takesOneKey(tipo) && keys.size() != 1)
        return {};
    QStringList marks;
    for (const QString &key : keys) {
        marks.append(QStringLiteral("?"));
        sql.values.append(key);
    }
    // For "O1,O2" this appends "?,?)" after "IN("; for a one-key kind "?)" closes the subquery.
    sql.text += marks.join(u',') + u')';
    return sql;
}

QString DescrizioneDocumento(const QString &prefisso, const QVariant &numero, const QVariant &suffisso,
                             const QVariant &data)
{
    // Without a number or a date there is nothing to show, so the card text stays empty.
    if (numero.isNull() || data.isNull())
        return {};
    // The date is read as yyyymmdd digits. 20101103 gives right(2) "03", mid(4,2) "11" and left(4)
    // "2010", so "03/11/2010".
    const QString date = data.toString();
    // A NULL suffix converts to the empty string, which gives "Nr:16/ del ...".
    return prefisso + numero.toString() + u'/' + suffisso.toString() + QStringLiteral(" del ")
            + date.right(2) + u'/' + date.mid(4, 2) + u'/' + date.left(4);
}

QString DescrizioneConfezione(const QVariant &venditaInConfezioni, const QVariant &umDescrizione,
                              const QVariant &umDescConf, const QVariant &qtaConf)
{
    const QString prefix = QStringLiteral("Riga gestita in ");
    // Only a flag that is present and equal to 0 means sold by unit; a NULL flag or any nonzero
    // value such as 2 takes the package branch.
    if (!venditaInConfezioni.isNull() && venditaInConfezioni.toLongLong() == 0)
        return umDescrizione.isNull() ? QString() : prefix + umDescrizione.toString();
    // The package text needs the unit, the package unit and the package size; if any of them is
    // NULL there is no text.
    if (umDescrizione.isNull() || umDescConf.isNull() || qtaConf.isNull())
        return {};
    // For example "CF", 12 and "PZ" give "Riga gestita in CF composta da 12 PZ".
    return prefix + umDescConf.toString() + QStringLiteral(" composta da ") + plainNumber(qtaConf)
            + u' ' + umDescrizione.toString();
}

} // namespace modSqlQuery

} // namespace mkTrasformaDocumenti
