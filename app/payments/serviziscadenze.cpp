#include "app/payments/serviziscadenze.h"

#include "app/core/adojet_conn.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "app/core/unitadilavoro.h"
#include "app/masterdata/avvisipagamenti.h"
#include "platform/db/query.h"

#include <QDate>

#include <algorithm>

namespace payments {

namespace {

// The error (type mismatch, number 13) for a number that is not a date.
const Errore DataNonValida(13, QStringLiteral("Tipo non corrispondente"));

// The yyyymmdd number of a valid date, read back through the date it names; 0 when it names
// none (fewer than 8 digits, 0, or a day the month lacks).
qint32 dataVerificata(qint32 numero)
{
    if (numero < 10000101 || numero > 99991231)
        return 0;
    const QDate data(numero / 10000, numero / 100 % 100, numero % 100);
    return data.isValid() ? core::DataInNumero(data) : 0;
}

// Texts are written as given, a missing one as the empty text (never Null).
QVariant testo(const QString &valore)
{
    return valore.isNull() ? QStringLiteral("") : valore;
}

// Closes the recordset, with its pending row undone, and gives back the cause.
Errore fallisce(std::unique_ptr<db::Recordset> &rs, const Errore &errore)
{
    if (rs && rs->isOpen() && rs->editMode() != db::EditMode::None)
        rs->cancelUpdate();
    core::ChiudiRecordset(rs);
    return errore;
}

const Errore SenzaConnessione(0, QStringLiteral("Connessione al database non disponibile"));

// The columns of a deadline that its windows show or let the user change, with the totals of its
// rows and the reminder flag: all a stored deadline is rewritten with. `data` is its checked due
// date.
core::Campi valoriScadenza(const DatiScadenza &s, qint32 data)
{
    return {
            {QStringLiteral("CODICE_SOGGETTO"), testo(s.codiceSoggetto)},
            {QStringLiteral("RAGIONE_SOCIALE"), testo(s.ragioneSociale)},
            {QStringLiteral("ORIGINE"), testo(s.origine)},
            {QStringLiteral("TABELLA_ORIGINE"), testo(s.tabellaOrigine)},
            {QStringLiteral("CODICE_TABELLA_ORIGINE"), testo(s.codiceTabellaOrigine)},
            {QStringLiteral("DESCRIZIONE"), testo(s.descrizione)},
            {QStringLiteral("ENTRATA"), s.entrata},
            {QStringLiteral("SCADENZA_DATA"), data},
            {s.entrata ? QStringLiteral("SCADENZA_IMPORTO_ATTIVO")
                        : QStringLiteral("SCADENZA_IMPORTO_PASSIVO"),
             QVariant::fromValue(s.importo)},
            {QStringLiteral("SCADENZA_IMPORTO_PAGATO"), QVariant::fromValue(s.importoPagato)},
            {QStringLiteral("SALDATA"), s.saldata},
            {QStringLiteral("ABBUONO"), QVariant::fromValue(s.abbuono)},
            {QStringLiteral("ANNOTAZIONI"), testo(s.annotazioni)},
            {QStringLiteral("RIBA"), s.riba},
            {QStringLiteral("AVVISA"), s.avvisa},
    };
}

// A stored deadline's columns: a bank receipt already issued stays issued, unless the amount or
// the due date changes, which calls for a new receipt with the new figures.
core::Campi valoriRiscrittura(const DatiScadenza &s, qint32 data, bool importoODataCambiati)
{
    core::Campi campi = valoriScadenza(s, data);
    if (importoODataCambiati)
        campi.append({QStringLiteral("RIBA_EMESSA"), false});
    return campi;
}

// A new deadline's columns: those above, and the ones no window of this program shows, which
// serve the other programs sharing the database (the resource, ledger and repeat columns, and the
// bank receipt not yet issued). A stored deadline keeps what those hold.
core::Campi valoriNuova(const DatiScadenza &s, qint32 data)
{
    return valoriScadenza(s, data)
           + core::Campi{
                   {QStringLiteral("CODICE_RISORSA"), testo(s.codiceRisorsa)},
                   {QStringLiteral("DESCRIZIONE_RISORSA"), testo(s.descrizioneRisorsa)},
                   {QStringLiteral("CODICE_MASTRINO"), testo(s.codiceMastrino)},
                   {QStringLiteral("DESCRIZIONE_MASTRINO"), testo(s.descrizioneMastrino)},
                   {QStringLiteral("RIPROPONI"), s.riproponi},
                   {QStringLiteral("RIPROPONI_INTERVALLO"), testo(s.riproponiIntervallo)},
                   {QStringLiteral("RIPROPONI_QUANTITA"), s.riproponiQuantita},
                   {QStringLiteral("RIBA_EMESSA"), false},
           };
}

} // namespace

Esito<core::Campi> CampiScadenza(const DatiScadenza &s, bool importoODataCambiati)
{
    const qint32 data = dataVerificata(s.data);
    if (data == 0)
        return DataNonValida;
    return valoriRiscrittura(s, data, importoODataCambiati);
}

Esito<Scrittura> SalvaScadenza(const DatiScadenza &s)
{
    std::unique_ptr<db::Recordset> rs;
    const qint32 data = dataVerificata(s.data);
    if (data == 0)
        return fallisce(rs, DataNonValida);

    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return fallisce(rs, SenzaConnessione);
    const bool nuova = s.codice.isEmpty();
    rs = ado->RSLockHIDE({QStringLiteral("SELECT * FROM SCADENZE WHERE CODICE=?"), {s.codice}});
    if (!rs || !rs->isOpen()) {
        return fallisce(rs, ado->lastError() ? *ado->lastError()
                                             : Errore(0, QStringLiteral("Scadenze non disponibili")));
    }
    if (nuova) {
        if (!rs->addNew() || !rs->setValue(QStringLiteral("CODICE"), core::GeneraCodice()))
            return fallisce(rs, Errore(rs->lastError()));
    } else if (!rs->hasCurrentRow()) {
        core::ChiudiRecordset(rs);
        return Scrittura::Eliminata;
    }

    const auto importoODataCambiati = [&rs, &s, data] {
        const QString importo = rs->value(QStringLiteral("ENTRATA")).toBool()
                                        ? QStringLiteral("SCADENZA_IMPORTO_ATTIVO")
                                        : QStringLiteral("SCADENZA_IMPORTO_PASSIVO");
        return rs->value(QStringLiteral("SCADENZA_DATA")).toInt() != data
               || db::amountOrZero(rs->value(importo)) != s.importo;
    };
    for (const auto &[campo, valore] :
         nuova ? valoriNuova(s, data) : valoriRiscrittura(s, data, importoODataCambiati())) {
        if (!rs->setValue(campo, valore))
            return fallisce(rs, Errore(rs->lastError()));
    }
    if (!rs->update())
        return fallisce(rs, Errore(rs->lastError()));
    core::ChiudiRecordset(rs);
    return Scrittura::Scritta;
}

Esito<> SalvaScadenzeNuove(const QList<DatiScadenza> &scadenze)
{
    if (scadenze.isEmpty())
        return {};
    // An amount out of range or a key already given goes through the one-row writer, which
    // gives back what it refuses.
    const bool entrata = scadenze.first().entrata;
    const auto aParte = [entrata](const DatiScadenza &s) {
        return !s.codice.isEmpty() || s.entrata != entrata || !s.importo.inRange()
               || !s.importoPagato.inRange() || !s.abbuono.inRange();
    };
    if (std::any_of(scadenze.cbegin(), scadenze.cend(), aParte) || scadenze.size() == 1) {
        for (const DatiScadenza &s : scadenze) {
            const Esito<Scrittura> scritta = SalvaScadenza(s);
            if (!scritta)
                return scritta.causa();
            // Only a key that finds no row is gone, and new deadlines have none.
            Q_ASSERT(*scritta == Scrittura::Scritta);
        }
        return {};
    }
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return SenzaConnessione;
    // One statement for them all: of one direction, they all name the same columns.
    QStringList colonne{QStringLiteral("CODICE")};
    QVariantList valori;
    QStringList righe;
    for (const DatiScadenza &s : scadenze) {
        const qint32 data = dataVerificata(s.data);
        if (data == 0)
            return DataNonValida;
        QVariantList riga{core::GeneraCodice()};
        for (const auto &[campo, valore] : valoriNuova(s, data)) {
            if (righe.isEmpty())
                colonne.append(campo);
            riga.append(db::bindable(valore));
        }
        righe.append(QLatin1Char('(') + QStringList(riga.size(), QStringLiteral("?")).join(u',')
                     + QLatin1Char(')'));
        valori += riga;
    }
    db::PooledQuery q(ado->database());
    const QString inserisci = QStringLiteral("INSERT INTO SCADENZE (") + colonne.join(u',')
            + QStringLiteral(") VALUES ") + righe.join(u',');
    if (!db::exec(q, inserisci, valori))
        return Errore(q.lastError());
    return {};
}

void AvvisaScadenzaEliminata(const QString &codiceScadenza)
{
    core::AvvisaEliminataAltrove(QStringLiteral("La scadenza è stata eliminata su un'altra postazione."));
    emit masterdata::avvisiPagamenti().scadenzaEliminata(codiceScadenza);
}

bool AvviaScritturaScadenza(UnitaDiLavoro &unita, const ScritturaCollegata &collegata)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado) {
        core::ErroreDati(Errore(0, QStringLiteral("Connessione al database non disponibile")));
        return false;
    }
    unita = ado->GestioneCommit(ADOjet_Conn::AskTransaction) ? UnitaDiLavoro::annidata(*ado)
                                                             : UnitaDiLavoro::propria(*ado);
    if (!unita) {
        // A refusal with the engine's cause has had its box already.
        if (!unita.causa())
            core::ErroreDati(ado->lastError().value_or(Errore()));
        return false;
    }
    if (!collegata)
        return true;
    const core::ConAvvisi<Esito<>> scritta = collegata();
    if (scritta.esito)
        return true;
    unita.annulla();
    scritta.mostraAvvisi();
    if (!scritta.esito.giaMostrato())
        core::ErroreDati(scritta.esito.causa());
    return false;
}

ServiziScadenze &serviziScadenze()
{
    static ServiziScadenze servizi;
    return servizi;
}

} // namespace payments
