#include "app/documents/salvarighe.h"

#include "app/core/adojet_conn.h"
#include "app/core/bloccoriga.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/rigacaricata.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/fatturamostrata.h"
#include "app/documents/movimentifattura.h"
#include "app/documents/ricalcologiacenza.h"
#include "app/documents/righefattura.h"
#include "app/masterdata/codiceiva.h"
#include "app/masterdata/frmarticoli.h"
#include "app/masterdata/limiticampi.h"
#include "app/payments/generascadenze.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <memory>
#include <optional>

namespace documents {

namespace {

using core::Campi;

const QString TabellaRighe = QStringLiteral("FATTURE_ATTIVE_CORPO");
const QString TabellaArticoli = QStringLiteral("ARTICOLI_ANAGRAFICA");

// The article's columns that a new line and its movement copy.
const QStringList ColonneCopiate = {
        QStringLiteral("DESCRIZIONE"),       QStringLiteral("UM"),
        QStringLiteral("CODICE_CATEGORIA"),  QStringLiteral("NOME_CATEGORIA"),
        QStringLiteral("CODICE_SUBCATEGORIA"), QStringLiteral("NOME_SUBCATEGORIA"),
        QStringLiteral("CODICE_FORNITORE"),  QStringLiteral("NOME_FORNITORE"),
        QStringLiteral("COSTO_IMPONIBILE"),  QStringLiteral("PREZZO_IMPONIBILE"),
        QStringLiteral("IVA_CODICE"),        QStringLiteral("IVA_DESCRIZIONE"),
        QStringLiteral("IVA_ALIQUOTA")};

QVariant importo(Money m)
{
    return QVariant::fromValue(m);
}

// The row a save reads again: as the dialog loaded it, or known by its key alone when the caller
// loaded none (then no column is compared).
core::RigaCaricata caricataOChiave(const core::RigaCaricata &caricata, const QString &tabella,
                                   const QString &codice)
{
    if (!caricata.isEmpty())
        return caricata;
    return core::RigaCaricata(tabella, {QStringLiteral("CODICE")}, {codice}, {});
}

// Carries a failure's cause out of the writing steps.
class Scrittura
{
public:
    explicit Scrittura(ADOjet_Conn &ado, Errore *errore)
        : m_ado(ado)
        , m_errore(errore)
    {
    }

    bool causa(const db::Recordset *rs)
    {
        imposta(rs ? Errore(rs->lastError()) : m_ado.lastError().value_or(Errore()));
        return false;
    }
    bool causa(const Errore &e)
    {
        imposta(e);
        return false;
    }
    // A refusal with its message, for the window to show once the unit has ended: the failure
    // goes out as told by it.
    bool rifiuta(const core::Avviso &avviso)
    {
        m_avvisi.append(avviso);
        return causa(Errore::giaMostrato());
    }
    // The line to rewrite is gone: deleted on another workstation, for the window to tell once
    // the unit has ended.
    bool rigaEliminata()
    {
        m_altrove = EsitoRiga::Eliminata;
        return false;
    }
    // A row found changed since the dialog read it: nothing is written; `caricata` becomes the row
    // as stored and `diverse` its columns stored otherwise, for the window to show and tell once
    // the unit has ended.
    bool cambiata(EsitoRiga esito, const core::Rilettura &letta, core::RigaCaricata &caricata,
                  QStringList &diverse)
    {
        m_altrove = esito;
        caricata = letta.comeSalvata();
        diverse = letta.diverse();
        return false;
    }
    // The line being modified, read again under its lock inside this unit and compared with the
    // line as the dialog loaded it in each column of `campi`: nothing when the read failed, the
    // line is gone or it was changed meanwhile (each kept for the window).
    std::optional<core::Rilettura> rigaInvariata(const QString &codice, core::RigaCaricata &caricata,
                                                 QStringList &diverse, const Campi &campi)
    {
        const core::RigaCaricata riga = caricataOChiave(caricata, TabellaRighe, codice);
        Esito<core::Rilettura> letta = core::RileggiRiga(m_ado, riga, core::Colonne(campi));
        if (!letta) {
            causa(letta.causa());
            return std::nullopt;
        }
        if (letta->eliminata()) {
            rigaEliminata();
            return std::nullopt;
        }
        if (letta->modificata()) {
            cambiata(EsitoRiga::Modificata, *letta, caricata, diverse);
            return std::nullopt;
        }
        return std::move(*letta);
    }
    // Takes the invoice's head; one that is gone was deleted on another workstation, and one
    // stored shipped was marked so there: its lines are not written, for the window to tell once
    // the unit has ended. `data`, when given, gets its date as stored.
    bool prendiTesta(const QString &codiceTesta, qint32 *data = nullptr)
    {
        const Esito<std::optional<TestaPresa>> presa = BloccaTestaFattura(codiceTesta);
        if (!presa)
            return causa(presa.causa());
        if (!*presa || (*presa)->spedito) {
            m_altrove = *presa ? EsitoRiga::FatturaSpedita : EsitoRiga::FatturaEliminata;
            return false;
        }
        if (data)
            *data = (*presa)->data;
        return true;
    }
    // What another workstation was found to have done, if anything: Eliminata,
    // FatturaEliminata, FatturaSpedita, Modificata or ArticoloModificato.
    std::optional<EsitoRiga> altrove() const { return m_altrove; }
    // Whether a step succeeded; its cause goes out when it failed.
    bool riuscito(const Esito<> &passo) { return passo || causa(passo.causa()); }
    // The same for a step that gives back boxes to show: they are kept, in order.
    bool riuscito(const core::ConAvvisi<Esito<>> &passo)
    {
        m_avvisi += passo.avvisi;
        return riuscito(passo.esito);
    }
    // The invoice's deadlines made again; a refusal goes out as told by its message.
    bool scadenze(const QString &codiceTesta)
    {
        const core::ConAvvisi<bool> generate = payments::GeneraScadenzeFattura(codiceTesta, false);
        m_avvisi += generate.avvisi;
        return generate.esito || causa(Errore::giaMostrato());
    }
    // The boxes kept so far.
    const QList<core::Avviso> &avvisi() const { return m_avvisi; }

    // The VAT code the line stores, new to it, held until the unit ends so that no workstation
    // deletes it meanwhile; one that is gone refuses the line with the window's sentence.
    bool tieniIva(const QString &codice)
    {
        const Esito<bool> tenuto
                = core::TieniRiferimento(m_ado, QStringLiteral("CODICI_IVA"), QStringLiteral("CODICE"), codice);
        if (!tenuto)
            return causa(tenuto.causa());
        return *tenuto
               || rifiuta(core::Avviso::messaggio(masterdata::CodiceIvaSconosciuto(), platform::MsgIcon::Exclamation));
    }
    // The same for a line being modified, whose VAT code as stored is read under its lock.
    bool tieniIvaCambiata(const core::Rilettura &letta, const QString &codice)
    {
        return codice == core::Testo(*letta.salvata(), QStringLiteral("IVA_CODICE")) || tieniIva(codice);
    }

    // A new line of the invoice `codiceTesta`, written with `campi`; its key in `codice`.
    bool scriviNuovaRiga(const QString &codiceTesta, const Campi &campi, QString *codice)
    {
        const SqlFragment nuova{QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?"),
                                {QString()}};
        std::unique_ptr<db::Recordset> rs = m_ado.RSLockHIDE(nuova);
        if (!rs)
            return causa(nullptr);
        return nuovaRiga(*rs, codiceTesta, codice) && scrivi(*rs, campi);
    }

    bool scrivi(db::Recordset &rs, const Campi &campi) { return riuscito(core::ScriviCampi(rs, campi)); }

    // A new line of the invoice: its key, its invoice and its place after the last line.
    bool nuovaRiga(db::Recordset &rs, const QString &codiceTesta, QString *codice)
    {
        const Esito<qint32> nr = ProssimoNrRiga(codiceTesta);
        if (!nr)
            return causa(nr.causa());
        if (!rs.addNew())
            return causa(&rs);
        *codice = core::GeneraCodice();
        return (rs.setValue(QStringLiteral("CODICE"), *codice)
                && rs.setValue(QStringLiteral("CODICE_FATTURA_TESTA"), codiceTesta)
                && rs.setValue(QStringLiteral("NR_RIGA"), *nr))
                || causa(&rs);
    }

    ADOjet_Conn &ado() { return m_ado; }

private:
    void imposta(const Errore &e)
    {
        if (m_errore)
            *m_errore = e;
    }

    ADOjet_Conn &m_ado;
    Errore *m_errore;
    std::optional<EsitoRiga> m_altrove;
    QList<core::Avviso> m_avvisi;
};

// The article as the dialog read it, under its lock inside this unit. A new line copies its names,
// unit, cost, price and VAT, and a Yes writes the price and VAT into it: only while each of those
// columns is still stored as read, or nothing is written, for the window to show the article as
// stored and tell it once the unit has ended. For the Yes the article is claimed first, as its
// card claims it for an edit, so the write is refused while another workstation edits it;
// `blocco` keeps the claim until the caller's unit of work ends. `scritto` gets the article as the
// Yes wrote it.
bool articoloInvariato(Scrittura &s, RigaArticolo &r, Money iva, Money ivato, BloccoRiga &blocco,
                       std::optional<core::RigaCaricata> &scritto)
{
    const Campi prezzoEIva = {{QStringLiteral("PREZZO_IMPONIBILE"), importo(r.prezzo)},
                              {QStringLiteral("PREZZO_IVA"), importo(iva)},
                              {QStringLiteral("PREZZO_IVATO"), importo(ivato)},
                              {QStringLiteral("IVA_CODICE"), r.ivaCodice},
                              {QStringLiteral("IVA_DESCRIZIONE"), r.ivaDescrizione},
                              {QStringLiteral("IVA_ALIQUOTA"), r.aliquota}};
    QStringList colonne;
    if (r.codiceRiga.isEmpty() && !r.articolo.isEmpty())
        colonne = ColonneCopiate;
    if (r.aggiornaArticolo)
        colonne += core::Colonne(prezzoEIva);
    if (colonne.isEmpty())
        return true;
    if (r.aggiornaArticolo && !blocco.acquisisci(s.ado().database(), TabellaArticoli, r.codiceArticolo))
        return s.causa(blocco.errore());
    const core::RigaCaricata articolo = caricataOChiave(r.articolo, TabellaArticoli, r.codiceArticolo);
    Esito<core::Rilettura> letta = core::RileggiRiga(s.ado(), articolo, colonne);
    if (!letta)
        return s.causa(letta.causa());
    if (letta->eliminata()) {
        // Without a Yes the stock's re-chain tells an article that is gone.
        if (!r.aggiornaArticolo)
            return true;
        return s.rifiuta(core::Avviso::messaggio(
                QStringLiteral("Articolo codice ") + r.codiceArticolo + QStringLiteral(" non trovato"),
                platform::MsgIcon::Critical));
    }
    if (letta->modificata())
        return s.cambiata(EsitoRiga::ArticoloModificato, *letta, r.articolo, r.diverse);
    if (!r.aggiornaArticolo)
        return true;
    if (!s.riuscito(letta->scrivi(prezzoEIva)))
        return false;
    scritto = core::RigaCaricata(*letta->salvata());
    return true;
}

// The columns of an article line.
Campi campiRigaArticolo(const RigaArticolo &r)
{
    return {
            {QStringLiteral("ORIGINE"), QStringLiteral("ANAGRAFICA")},
            {QStringLiteral("CODICE_FATTURA_TESTA"), r.codiceTesta},
            {QStringLiteral("ARTICOLO_CATEGORIA_CODICE"), r.codiceCategoria},
            {QStringLiteral("ARTICOLO_CATEGORIA_NOME"), r.nomeCategoria},
            {QStringLiteral("ARTICOLO_SUBCATEGORIA_CODICE"), r.codiceSubcategoria},
            {QStringLiteral("ARTICOLO_SUBCATEGORIA_NOME"), r.nomeSubcategoria},
            {QStringLiteral("ARTICOLO_CODICE_FORNITORE"), r.codiceFornitore},
            {QStringLiteral("ARTICOLO_NOME_FORNITORE"), r.nomeFornitore},
            {QStringLiteral("ARTICOLO_CODICE"), r.codiceArticolo},
            {QStringLiteral("ARTICOLO_NOME"), r.descrizione},
            {QStringLiteral("ARTICOLO_UM"), r.um},
            {QStringLiteral("IVA_CODICE"), r.ivaCodice},
            {QStringLiteral("IVA_DESCRIZIONE"), r.ivaDescrizione},
            {QStringLiteral("IVA_ALIQUOTA"), r.aliquota},
            {QStringLiteral("QTA"), importo(r.quantita)},
            {QStringLiteral("COSTO_UNITARIO"), importo(r.costo)},
            {QStringLiteral("COSTO_RIGA"), importo(ImportoRiga(r.quantita, r.costo))},
            {QStringLiteral("PREZZO_UNITARIO"), importo(r.prezzo)},
            {QStringLiteral("PREZZO_RIGA"), importo(ImportoRiga(r.quantita, r.prezzo))},
    };
}

// The line itself, then the invoice's deadlines made again from its lines. A line being modified
// gives its quantity as stored, read under the line's lock inside this unit of work: the movement
// moves by the difference from that, not from what the dialog loaded some time before.
bool scriviRigaArticolo(Scrittura &s, RigaArticolo &r, QString *codice, Money *quantitaSalvata)
{
    const Campi campi = campiRigaArticolo(r);
    if (r.codiceRiga.isEmpty()) {
        if (!s.scriviNuovaRiga(r.codiceTesta, campi, codice))
            return false;
    } else {
        std::optional<core::Rilettura> letta = s.rigaInvariata(r.codiceRiga, r.caricata, r.diverse, campi);
        if (!letta || !s.tieniIvaCambiata(*letta, r.ivaCodice))
            return false;
        *codice = r.codiceRiga;
        *quantitaSalvata = QuantitaMagazzino(letta->salvata()->value(QStringLiteral("QTA")));
        if (!s.riuscito(letta->scrivi(campi)))
            return false;
    }
    return s.scadenze(r.codiceTesta);
}

bool scriviMovimento(Scrittura &s, RigaArticolo &r, const QString &codiceRiga, Money iva, Money ivato)
{
    const Money costoIva = IvaUnitaria(r.costo, r.aliquota);
    const Money mosso = -r.quantita;
    const Money nuova = r.disponibile + mosso;
    const qint32 lData = core::DataInNumero(r.data);
    const qint32 lOra = r.ora.hour() * 10000 + r.ora.minute() * 100 + r.ora.second();
    {
        // The movement's number is not needed here: the engine is not asked for it.
        db::RecordsetOptions opzioni;
        opzioni.engineNumbers = false;
        std::unique_ptr<db::Recordset> rs = s.ado().RSLock(NuovoMovimento(), opzioni);
        if (!rs)
            return s.causa(nullptr);
        if (!rs->addNew())
            return s.causa(rs.get());
        // The running quantities are provisional: the re-chaining below settles them.
        const Campi campi = {
                {QStringLiteral("Data"), r.data.toString(QStringLiteral("dd/MM/yyyy"))},
                {QStringLiteral("ldata"), lData},
                {QStringLiteral("ORA"), r.ora.toString(QStringLiteral("HH:mm:ss"))},
                {QStringLiteral("lORA"), lOra},
                {QStringLiteral("CODICE_CATEGORIA"), r.codiceCategoria},
                {QStringLiteral("NOME_CATEGORIA"), r.nomeCategoria},
                {QStringLiteral("CODICE_SUBCATEGORIA"), r.codiceSubcategoria},
                {QStringLiteral("NOME_SUBCATEGORIA"), r.nomeSubcategoria},
                {QStringLiteral("CODICE_SOGGETTO"), r.codiceFornitore},
                {QStringLiteral("RAGIONE_SOCIALE"), r.nomeFornitore},
                {QStringLiteral("Codice_Articolo"), r.codiceArticolo},
                {QStringLiteral("DESCRIZIONE_ARTICOLO"), r.descrizione},
                {QStringLiteral("ARTICOLO_UM"), r.um},
                {QStringLiteral("COSTO_ARTICOLO"), importo(r.costo)},
                {QStringLiteral("COSTO_IVA"), importo(costoIva)},
                {QStringLiteral("COSTO_IVATO"), importo(r.costo + costoIva)},
                {QStringLiteral("PREZZO_ARTICOLO"), importo(r.prezzo)},
                {QStringLiteral("PREZZO_IVA"), importo(iva)},
                {QStringLiteral("PREZZO_IVATO"), importo(ivato)},
                {QStringLiteral("TIPO_MOVIMENTO"), QStringLiteral("FATTURA")},
                {QStringLiteral("QUANTITA_PRECEDENTE"), importo(r.disponibile)},
                {QStringLiteral("QUANTITA_MOVIMENTO"), importo(mosso)},
                {QStringLiteral("QUANTITA_ATTUALE"), importo(nuova)},
                {QStringLiteral("IVA_CODICE"), r.ivaCodice},
                {QStringLiteral("IVA_DESCRIZIONE"), r.ivaDescrizione},
                {QStringLiteral("IVA_ALIQUOTA"), r.aliquota},
                {QStringLiteral("CODICE_ORIGINE_TESTA"), r.codiceTesta},
                {QStringLiteral("CODICE_ORIGINE_CORPO"), codiceRiga},
        };
        if (!s.scrivi(*rs, campi))
            return false;
    }
    // The re-chain writes the article's stock on hand from the chain, the new movement included,
    // under the article's lock: written here first, it would only be written over.
    Errore e;
    std::optional<Money> giacenza;
    QString ivaArticolo;
    if (!RicalcolaGiacenzaArticolo(r.codiceArticolo, lData, lOra, &e, &giacenza, &ivaArticolo))
        return s.causa(e);
    if (!giacenza) {
        return s.rifiuta(core::Avviso::messaggio(
                QStringLiteral("Codice articolo non trovato per l'aggiornamento delle quantita")));
    }
    r.disponibile = *giacenza;
    // The article, held by the re-chain, names the line's VAT code as committed: no workstation
    // deletes a code an article names, so it needs no claim of its own. A code the line brings
    // otherwise, or one written into the article by this very unit, is claimed.
    if (r.aggiornaArticolo || QString::compare(ivaArticolo, r.ivaCodice, Qt::CaseInsensitive) != 0)
        return s.tieniIva(r.ivaCodice);
    return true;
}

// Whether every amount the line stores fits; the message otherwise. The invoice's totals are
// checked when its deadlines are made again.
bool entroScala(const RigaArticolo &r)
{
    QString cosa;
    if (!r.quantita.checkedTimes(r.prezzo) || !frmArticoli::CalcolaImportoIvaEntro(r.prezzo, r.aliquota))
        cosa = QStringLiteral("L'importo della riga");
    else if (!r.quantita.checkedTimes(r.costo) || !frmArticoli::CalcolaImportoIvaEntro(r.costo, r.aliquota))
        cosa = QStringLiteral("Il costo della riga");
    // A changed line moves the stock by the difference from the quantity stored, read and
    // checked when the line is written.
    else if (r.codiceRiga.isEmpty() ? !r.disponibile.checkedMinus(r.quantita)
                                    : !r.quantita.checkedNegated())
        cosa = QStringLiteral("La quantità disponibile dell'articolo");
    if (cosa.isEmpty())
        return true;
    masterdata::ValoreTroppoGrande(cosa);
    return false;
}

// Ends the unit: kept when the work went through and the engine commits, undone otherwise; then
// what is to be told comes back with the outcome.
SalvataggioRiga chiudi(UnitaDiLavoro &unita, bool fatto, const Scrittura &s, Errore *errore)
{
    if (fatto && unita.conferma())
        return {EsitoRiga::Salvata, s.avvisi()};
    if (fatto && errore)
        *errore = unita.causa().value_or(Errore());
    unita.annulla();
    return {s.altrove().value_or(EsitoRiga::Fallita), s.avvisi()};
}

} // namespace

Money IvaUnitaria(Money importo, int aliquota)
{
    // Rate × amount rounded to a whole number and then divided by 100 is (rate × amount) / 100
    // rounded to cents, in one exact step.
    return importo.times(aliquota).rounded(0, Money::Rounding::HalfEven).dividedBy(100);
}

Money ImportoRiga(Money quantita, Money prezzo)
{
    return quantita.times(prezzo);
}

SalvataggioRiga SalvaRigaArticolo(RigaArticolo &riga, Errore *errore)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado || !entroScala(riga))
        return {EsitoRiga::NonAvviata};
    // Released after the unit has ended.
    BloccoRiga bloccoArticolo;
    UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(
            *ado, [] { platform::MsgBox(QStringLiteral("Transazione ancora attiva")); });
    if (!unita)
        return {EsitoRiga::NonAvviata};
    // Every failure below ends in chiudi(), which undoes the whole unit.
    ADOjet_Conn::UnitaIndivisibile indivisibile(*ado);

    const Money iva = IvaUnitaria(riga.prezzo, riga.aliquota);
    const Money ivato = riga.prezzo + iva;
    Scrittura s(*ado, errore);
    QString codice;
    Money quantitaSalvata;
    std::optional<core::RigaCaricata> articoloScritto;
    // A new line's movement is dated as its invoice is stored, not as the window was told when it
    // opened: the invoice's date may have been changed since, here or on another workstation.
    qint32 dataFattura = 0;
    bool fatto = s.prendiTesta(riga.codiceTesta, &dataFattura)
            && articoloInvariato(s, riga, iva, ivato, bloccoArticolo, articoloScritto)
            && scriviRigaArticolo(s, riga, &codice, &quantitaSalvata);
    if (fatto) {
        if (riga.codiceRiga.isEmpty()) {
            const QDate data(dataFattura / 10000, dataFattura / 100 % 100, dataFattura % 100);
            if (data.isValid())
                riga.data = data;
            fatto = scriviMovimento(s, riga, codice, iva, ivato);
        } else {
            fatto = s.riuscito(AggiornaMovimentoRiga(riga.prezzo, iva, ivato, quantitaSalvata - riga.quantita,
                                                     riga.codiceRiga, riga.ivaCodice, riga.ivaDescrizione,
                                                     riga.aliquota));
        }
    }
    const SalvataggioRiga esito = chiudi(unita, fatto, s, errore);
    if (esito.esito == EsitoRiga::Salvata) {
        riga.codiceRiga = codice;
        if (articoloScritto)
            riga.articolo = *articoloScritto;
    }
    return esito;
}

SalvataggioRiga SalvaRigaLibera(RigaLibera &riga, Errore *errore)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return {EsitoRiga::NonAvviata};
    if (!riga.descrittiva && !riga.quantita.checkedTimes(riga.prezzo)) {
        masterdata::ValoreTroppoGrande(QStringLiteral("L'importo della riga"));
        return {EsitoRiga::NonAvviata};
    }
    UnitaDiLavoro unita
            = UnitaDiLavoro::propriaOAnnidata(*ado, [] { frmAvvisoTransazione::showBeforeEdit(true); });
    if (!unita)
        return {EsitoRiga::NonAvviata};
    // Every failure below ends in chiudi(), which undoes the whole unit.
    ADOjet_Conn::UnitaIndivisibile indivisibile(*ado);

    Scrittura s(*ado, errore);
    const auto scrivi = [&]() -> bool {
        if (!s.prendiTesta(riga.codiceTesta))
            return false;
        // A descriptive line carries only its text: its amounts are Null, so no total counts it.
        const bool d = riga.descrittiva;
        const Campi campi = {
                {QStringLiteral("ARTICOLO_CATEGORIA_CODICE"), QString()},
                {QStringLiteral("ARTICOLO_CATEGORIA_NOME"), QString()},
                {QStringLiteral("ARTICOLO_SUBCATEGORIA_CODICE"), QString()},
                {QStringLiteral("ARTICOLO_SUBCATEGORIA_NOME"), QString()},
                {QStringLiteral("ARTICOLO_CODICE"), QStringLiteral("...")},
                {QStringLiteral("ARTICOLO_NOME"), riga.descrizione},
                {QStringLiteral("ARTICOLO_UM"), d ? QVariant() : QVariant(riga.um)},
                {QStringLiteral("IVA_CODICE"), d ? QVariant() : QVariant(riga.ivaCodice)},
                {QStringLiteral("IVA_DESCRIZIONE"), d ? QVariant() : QVariant(riga.ivaDescrizione)},
                {QStringLiteral("IVA_ALIQUOTA"), d ? QVariant() : QVariant(riga.aliquota)},
                {QStringLiteral("QTA"), d ? QVariant() : importo(riga.quantita)},
                {QStringLiteral("COSTO_UNITARIO"), importo(Money())},
                {QStringLiteral("COSTO_RIGA"), importo(Money())},
                {QStringLiteral("PREZZO_UNITARIO"), d ? QVariant() : importo(riga.prezzo)},
                {QStringLiteral("PREZZO_RIGA"), d ? QVariant() : importo(ImportoRiga(riga.quantita, riga.prezzo))},
                {QStringLiteral("ORIGINE"), QStringLiteral("MANUALE")},
        };
        // A descriptive line stores no VAT code.
        const QString iva = d ? QString() : riga.ivaCodice;
        QString codice = riga.codiceRiga;
        if (riga.codiceRiga.isEmpty()) {
            if (!s.tieniIva(iva) || !s.scriviNuovaRiga(riga.codiceTesta, campi, &codice))
                return false;
        } else {
            std::optional<core::Rilettura> letta
                    = s.rigaInvariata(riga.codiceRiga, riga.caricata, riga.diverse, campi);
            if (!letta || !s.tieniIvaCambiata(*letta, iva) || !s.riuscito(letta->scrivi(campi)))
                return false;
        }
        if (!s.scadenze(riga.codiceTesta))
            return false;
        riga.codiceRiga = codice;
        return true;
    };
    const QString prima = riga.codiceRiga;
    const bool fatto = scrivi();
    const SalvataggioRiga esito = chiudi(unita, fatto, s, errore);
    if (esito.esito != EsitoRiga::Salvata)
        riga.codiceRiga = prima;
    return esito;
}

void AvvisaEsitoAltrove(EsitoRiga esito, const QString &codiceTesta)
{
    if (esito == EsitoRiga::Eliminata)
        AvvisaRigaEliminata();
    else if (esito == EsitoRiga::FatturaEliminata)
        AvvisaFatturaEliminata(codiceTesta);
    else if (esito == EsitoRiga::FatturaSpedita)
        AvvisaFatturaSpedita(codiceTesta);
    else if (esito == EsitoRiga::Modificata)
        platform::MsgBox(QStringLiteral("La riga è stata modificata da un'altra finestra o postazione: "
                                        "i dati salvati sono stati ricaricati."),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
    else if (esito == EsitoRiga::ArticoloModificato)
        masterdata::AvvisoArticoloModificato();
}

} // namespace documents
