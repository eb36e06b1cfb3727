#pragma once

#include "app/core/esito.h"
#include "app/reports/reportdesign.h"
#include "platform/db/money.h"

#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The printed sales invoice: its head, lines, VAT summary, deadlines and the paid stamp, laid
// out on an A4 page and shown in the report preview.
namespace reports {

inline constexpr char NomeReport[] = "rptFatture";
inline constexpr char TitoloAnteprima[] = "Anteprima di stampa  Fatture accompagnatorie emesse ";

// The figures of one print run, each print filling a new one.
struct DatiStampa
{
    Money totaleNetto;      // every line's price
    Money totaleImponibile; // the net total, printed as the taxable amount
    Money totaleIva;        // the sum of the VAT groups' printed amounts
    Money totaleFattura;    // taxable total plus VAT total
    Money totaleMerce;      // nothing fills it: it prints zero
    // One entry per VAT group, the five lists row-aligned.
    QStringList ivaCodice;
    QStringList ivaDescrizione;
    QStringList ivaImponibile;
    QStringList ivaAliquota;
    QStringList ivaImporto;
    // One entry per deadline, by due date, then by key.
    QStringList scadenzaData;
    QStringList scadenzaImporto;
};

// The invoice head as it prints: null parts count as empty.
struct TestataStampa
{
    QString nrDocumento;   // "12/A", or "12" without a suffix
    QString dataDocumento; // dd/MM/yyyy
    QString ragioneSociale;
    QString indirizzo;
    QString citta;         // postcode, city, (province) and country, the missing ones left out
    QString documentoTipo;
    QString causale;
    QString partitaIva;
    QString codiceFiscale;
    QString pagamento;
    QString banca;         // bank name and branch
    QString trasportoACura;
};

// The readers of one print. Each reads on `cnn`: the print passes the report connection inside
// its one read transaction, so that head, lines, totals, deadlines and stamp agree.

// The net total. The cause when the lines cannot be read.
Esito<> CalcolaImponibiliStampa(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati);
// The taxable total, the VAT summary, the VAT total and the invoice total; after
// CalcolaImponibiliStampa.
Esito<> CalcolaRiepilogoIva(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati);
// The deadlines' dates and amounts.
Esito<> CaricaScadenzeStampa(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati);
// Whether the paid stamp prints, by the setting "StampaPagato": "0" (and anything that is not
// a number) when the invoice has no open deadline, "1" never, "2" always, another number never.
// The cause when the deadlines cannot be read.
Esito<bool> VerificaTimbroPagato(const QSqlDatabase &cnn, const QString &codiceFattura);
// The same on the report connection, outside any print.
Esito<bool> VerificaTimbroPagato(const QString &codiceFattura);

// The head of the invoice; no value when there is no such invoice, the cause when the read failed.
Esito<std::optional<TestataStampa>> LeggiTestata(const QSqlDatabase &cnn, const QString &codiceFattura);

// The design of the invoice filled with one print run's head and figures.
struct ContenutoFattura
{
    TestataStampa testata;
    DatiStampa dati;
    QStringList righePiede;  // the three footer lines
    QImage logo;             // null: the default logo
    QImage banner;
    bool pagata = false;
};
reports::ReportDesign rptFatture(const ContenutoFattura &contenuto);

// The pictures of the design.
QImage LogoPredefinito();
QImage TimbroPagata();

// Prints one invoice: reads it in one read transaction on the report connection, fills the
// design and shows the preview. A missing head shows the update-error box and no preview; a
// failed read shows the error box.
void StampaFattura(const QString &codiceFattura);

} // namespace reports
