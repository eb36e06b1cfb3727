/*
 * Builds the queries for one subject's deadlines and sales invoices and fills list boxes with
 * them. sqlScadenzeSoggetto narrows the deadline register's query to one subject and a settled
 * filter. sqlDocumentiSoggetto lists the subject's sales invoices, optionally for one year. The
 * two Carica functions run these queries on the program database and report any SQL error in the
 * generic error box.
 */
#include "app/documents/listesoggetto.h"

#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/masterdata/statoscadenze.h"
#include "app/payments/frmscadenziario.h"
#include "platform/db/schema.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/ui/system.h"
#include "platform/widgets/qvlistbox.h"

namespace {

// yyyymmdd as dd/mm/yyyy, as the lists show a stored date.
QString sqlData(const QString &colonna)
{
    // The cast makes substr work whether the column holds a number or text: digits 7-8 give the
    // day, 5-6 the month and 1-4 the year.
    const QString t = QStringLiteral("CAST(%1 AS TEXT)").arg(colonna);
    return QStringLiteral("substr(%1, 7, 2) || '/' || substr(%1, 5, 2) || '/' || substr(%1, 1, 4)").arg(t);
}

} // namespace

namespace documents {

SqlFragment sqlScadenzeSoggetto(const QString &codiceSoggetto, const QString &filtroSaldati, qint32 oggi)
{
    // The same rows and columns as the deadline register, for one subject.
    SqlFragment filtro;
    // "Tutte" keeps every deadline; "Pagate" keeps those with SALDATA non-zero; any other text
    // keeps the unsettled ones (SALDATA=0).
    if (filtroSaldati == QLatin1String("Tutte")) {
        filtro.append(SqlFragment{QStringLiteral(" WHERE SCA.CODICE_SOGGETTO=?"), {codiceSoggetto}});
    } else {
        const QString saldata = filtroSaldati == QLatin1String("Pagate") ? QStringLiteral("<>0")
                                                                          : QStringLiteral("=0");
        filtro.append(SqlFragment{QStringLiteral(" WHERE SCA.SALDATA") + saldata
                                          + QStringLiteral(" AND SCA.CODICE_SOGGETTO=?"),
                                  {codiceSoggetto}});
    }
    return payments::sqlElencoScadenze(oggi, filtro);
}

SqlFragment sqlDocumentiSoggetto(const QString &codiceSoggetto, const QString &anno)
{
    // The document number gets "/variant" only when a variant is set. CodiceDocumentoTesta carries
    // the "FA-" prefix that CercaDocumento strips to find the invoice.
    SqlFragment sql{QStringLiteral(
                            "SELECT CODICE AS Kiave, 'FATTURA ATTIVA ' AS Origine, "
                            "CAST(DOCUMENTO_NR AS TEXT) "
                            "|| CASE WHEN DOCUMENTO_NR_VAR IS NULL OR DOCUMENTO_NR_VAR = '' THEN '' "
                            "ELSE '/' || DOCUMENTO_NR_VAR END "
                            "|| ' del ' || %1 AS Documento, "
                            "DOCUMENTO_CAUSALE AS Causale, 'FA-' || CODICE AS CodiceDocumentoTesta "
                            "FROM FATTURE_ATTIVE_TESTA WHERE CLI_CODICE_SOGGETTO=?")
                            .arg(sqlData(QStringLiteral("DOCUMENTO_DATA"))),
                    {codiceSoggetto}};
    // Only a whole number picks a year; "Tutti" or any other text lists them all.
    bool numero = false;
    // The text is trimmed first, so " 2023 " still counts. Integer division drops the mmdd part,
    // so a stored 8-digit date divided by 10000 is compared with 2023.
    const int valore = anno.trimmed().toInt(&numero);
    if (numero)
        sql.append(SqlFragment{QStringLiteral(" AND DOCUMENTO_DATA / 10000 = ?"), {valore}});
    return sql;
}

void CaricaScadenzeSoggetto(widgets::QV_ListBox &lista, const QString &codiceSoggetto,
                            const QString &filtroSaldati)
{
    // The wait cursor stays for the whole query and fill, until the function returns.
    const platform::CursoreAttesa attesa;
    const SqlFragment sql = sqlScadenzeSoggetto(codiceSoggetto, filtroSaldati,
                                                core::DataInNumero(platform::clock().today()));
    lista.setColumnTypes({{QStringLiteral("Entrate"), db::ColumnType::Money},
                          {QStringLiteral("Uscite"), db::ColumnType::Money}});
    // The seventh shown column, "Pagato".
    constexpr int colonnaPagato = 6;
    // The name check installs the right-aligned delegate only once, so reloading the list does not
    // replace it each time.
    QAbstractItemDelegate *delegato = lista.itemDelegateForColumn(colonnaPagato);
    if (!delegato || delegato->objectName() != QLatin1String("DelegatoADestra"))
        lista.setItemDelegateForColumn(colonnaPagato, new masterdata::DelegatoADestra(&lista));

    const QString colonne = QStringLiteral("CODICE,Documento,Descrizione,Data,Tipo,Entrate,Uscite,Pagato");
    if (!lista.Connetti(core::vars().cnnDatabase, sql, colonne, false, QStringLiteral("Collegamento"),
                        QStringLiteral("Stato")))
        core::ErroreGenerico(Errore(lista.lastSqlError()));
}

void CaricaDocumentiSoggetto(widgets::QV_ListBox &lista, const QString &codiceSoggetto, const QString &anno)
{
    const SqlFragment sql = sqlDocumentiSoggetto(codiceSoggetto, anno);
    if (!lista.Connetti(core::vars().cnnDatabase, sql, QStringLiteral("Kiave,Origine,Documento,Causale"),
                        false, QStringLiteral("CodiceDocumentoTesta"))) {
        core::ErroreGenerico(Errore(lista.lastSqlError()));
        return;
    }
    // Column widths are set only when the list connected; after an error the function has already
    // returned.
    lista.setColumnWidthText(QStringLiteral("25,45,30"));
}

} // namespace documents
