#include "app/documents/listesoggetto.h"

#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/masterdata/statoscadenze.h"
#include "app/payments/frmscadenziario.h"
#include "platform/db/schema.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/ui/system.h"
#include "platform/widgets/qvlistbox.h"

#include <QComboBox>
#include <QLabel>

namespace {

// yyyymmdd as dd/mm/yyyy, as the lists show a stored date.
QString sqlData(const QString &colonna)
{
    const QString t = QStringLiteral("CAST(%1 AS TEXT)").arg(colonna);
    return QStringLiteral("substr(%1, 7, 2) || '/' || substr(%1, 5, 2) || '/' || substr(%1, 1, 4)").arg(t);
}

template<typename T>
T *controllo(QWidget *frm, const char *nome)
{
    return frm ? frm->findChild<T *>(QString::fromLatin1(nome)) : nullptr;
}

} // namespace

namespace modDocumenti {

SqlFragment sqlScadenzeSoggetto(const QString &codiceSoggetto, const QString &filtroSaldati, qint32 oggi)
{
    // The same rows and columns as the deadline register, for one subject.
    SqlFragment filtro;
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
    const int valore = anno.trimmed().toInt(&numero);
    if (numero)
        sql.append(SqlFragment{QStringLiteral(" AND DOCUMENTO_DATA / 10000 = ?"), {valore}});
    return sql;
}

void CaricaScadenzeSoggetto(QWidget *frm)
{
    auto *lblCodice = controllo<QLabel>(frm, "lblCodice");
    auto *cboFSaldati = controllo<QComboBox>(frm, "cboFSaldati");
    auto *lstvwScadenze = controllo<widgets::QV_ListBox>(frm, "lstvwScadenze");
    if (!lblCodice || !cboFSaldati || !lstvwScadenze)
        return;

    const platform::CursoreAttesa attesa;
    const SqlFragment sql = sqlScadenzeSoggetto(lblCodice->text(), cboFSaldati->currentText(),
                                                Generale::DataInNumero(platform::clock().today()));
    lstvwScadenze->setColumnTypes({{QStringLiteral("Entrate"), db::ColumnType::Money},
                                   {QStringLiteral("Uscite"), db::ColumnType::Money}});
    // The seventh shown column, "Pagato".
    constexpr int colonnaPagato = 6;
    QAbstractItemDelegate *delegato = lstvwScadenze->itemDelegateForColumn(colonnaPagato);
    if (!delegato || delegato->objectName() != QLatin1String("DelegatoADestra"))
        lstvwScadenze->setItemDelegateForColumn(colonnaPagato, new StatoScadenze::DelegatoADestra(lstvwScadenze));

    const QString colonne = QStringLiteral("CODICE,Documento,Descrizione,Data,Tipo,Entrate,Uscite,Pagato");
    if (!lstvwScadenze->Connetti(Generale::vars().cnnDatabase, sql, colonne, false,
                                 QStringLiteral("Collegamento"), QStringLiteral("Stato")))
        GestioneErrori::ErroreGenerico(Errore(lstvwScadenze->lastSqlError()));
}

void CaricaDocumentiSoggetto(QWidget *frm)
{
    auto *lblCodice = controllo<QLabel>(frm, "lblCodice");
    auto *cboAnnoDocumenti = controllo<QComboBox>(frm, "cboAnnoDocumenti");
    auto *lstvwDocumenti = controllo<widgets::QV_ListBox>(frm, "lstvwDocumenti");
    if (!lblCodice || !cboAnnoDocumenti || !lstvwDocumenti)
        return;

    const SqlFragment sql = sqlDocumentiSoggetto(lblCodice->text(), cboAnnoDocumenti->currentText());
    if (!lstvwDocumenti->Connetti(Generale::vars().cnnDatabase, sql,
                                  QStringLiteral("Kiave,Origine,Documento,Causale"), false,
                                  QStringLiteral("CodiceDocumentoTesta"))) {
        GestioneErrori::ErroreGenerico(Errore(lstvwDocumenti->lastSqlError()));
        return;
    }
    lstvwDocumenti->setColumnWidthText(QStringLiteral("25,45,30"));
}

} // namespace modDocumenti
