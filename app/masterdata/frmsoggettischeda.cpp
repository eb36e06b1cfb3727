// Opening and writing the subject card's record, and the quick contact.

#include "app/masterdata/frmsoggetti.h"

#include "app/masterdata/codiceiva.h"
#include "app/masterdata/copiascelta.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/rigacaricata.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvcbopagamenti.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSqlQuery>

namespace masterdata {

namespace {

ADOjet_Conn &ado()
{
    return *core::ado();
}

// The cause of the failure the data-access object or the recordset reports.
Errore causa(const db::Recordset *rs)
{
    if (rs && rs->lastError().isValid())
        return Errore(rs->lastError());
    return ado().lastError().value_or(Errore());
}

// The rate label as a whole percent; 0 when it holds no number.
QVariant aliquota(const QString &text)
{
    const std::optional<double> valore = masterdata::numeroDi(text);
    return valore ? qRound(*valore) : 0;
}

// The columns of a city combination, compared as the card shows them: a Null stored in one is the
// empty text the box shows, so a combination stored with an empty region or state is found again.
QString CittaUguale()
{
    QStringList condizioni;
    for (const char *colonna : {"Citta", "Provincia", "CAP", "Stato", "Regione", "IDStato"})
        condizioni << QStringLiteral("(%1=? OR (%1 IS NULL AND ?=''))").arg(QString::fromLatin1(colonna));
    return condizioni.join(QStringLiteral(" AND "));
}

// How many rows of the city table hold the combination `valori` (in CittaUguale's order).
std::optional<int> ContaCitta(const QVariantList &valori, Errore *errore)
{
    QVariantList valoriDoppi;
    for (const QVariant &v : valori)
        valoriDoppi << v << v;
    std::unique_ptr<db::Recordset> rs = ado().Recordset(
            {QStringLiteral("SELECT Count(*) AS NrCitta FROM Citta WHERE ") + CittaUguale(), valoriDoppi},
            false);
    if (!rs) {
        *errore = causa(nullptr);
        return std::nullopt;
    }
    const int nrCitta = rs->value(QStringLiteral("NrCitta")).toInt();
    core::ChiudiRecordset(rs);
    return nrCitta;
}

// The longest wait for another workstation that is adding the same city right now.
constexpr int AttesaCittaMillisecondi = 5000;

// On the server, one workstation at a time adds a given city: held until the card's transaction
// ends, so that the other one counts the combination again once the first has stored it. The file
// has one writer, which already excludes the others.
bool BloccaCitta(const QString &citta, Errore *errore)
{
    const QSqlDatabase cnn = core::vars().cnnDatabase;
    if (db::engineOf(cnn) != db::Engine::PostgreSQL)
        return true;
    QSqlError rifiuto;
    const std::optional<QString> attesaPrima
            = db::limitLockWait(cnn, QStringLiteral("%1ms").arg(AttesaCittaMillisecondi), &rifiuto);
    if (!attesaPrima) {
        *errore = Errore(rifiuto);
        return false;
    }
    QSqlQuery q(cnn);
    // Keyed on the city folded by the server as its count compares it (citext: the lower case of
    // the database), so that every spelling the count takes for one city takes one lock; a name
    // space of its own.
    if (!db::exec(q, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS text)), "
                                    "hashtext(lower(CAST(? AS citext))))"),
                  {QStringLiteral("CITTA"), citta})) {
        *errore = Errore(q.lastError());
        return false;
    }
    q.finish();
    if (!db::restoreLockWait(cnn, *attesaPrima, &rifiuto)) {
        *errore = Errore(rifiuto);
        return false;
    }
    return true;
}

// The city check of the save: a combination with a city that the city table lacks may be added
// to it, inside the card's transaction. False when the table could not be read or written.
bool ControllaCitta(frmSoggetti &frm, Errore *errore)
{
    // Without a city there is nothing to offer for reuse.
    if (frm.cboCitta->text().isEmpty())
        return true;
    const QVariantList valori = {frm.cboCitta->text(), frm.cboProvincia->text(), frm.cboCAP->text(),
                                 frm.cboStato->text(), frm.cboRegione->text(),   frm.txtIDStato->text()};
    std::optional<int> nrCitta = ContaCitta(valori, errore);
    if (!nrCitta)
        return false;
    if (*nrCitta >= 1)
        return true;
    if (platform::MsgBox(QStringLiteral("I dati relativi alla città non sono presenti in archivio.\n"
                                        "Aggiungere questi dati per un successivo riutilizzo?"),
                         platform::MsgButtons::YesNo, platform::MsgIcon::Question)
        != platform::MsgResult::Yes)
        return true;
    // Another workstation may have added it while the question was open: counted again where the
    // row is added.
    if (!BloccaCitta(frm.cboCitta->text(), errore))
        return false;
    nrCitta = ContaCitta(valori, errore);
    if (!nrCitta)
        return false;
    if (*nrCitta >= 1)
        return true;
    QSqlQuery q(core::vars().cnnDatabase);
    if (!db::exec(q,
                  QStringLiteral("INSERT INTO Citta (CODICE,Citta,Provincia,CAP,Regione,Stato,IDStato) "
                                 "VALUES (?,?,?,?,?,?,?)"),
                  {core::GeneraCodice(), frm.cboCitta->text(), frm.cboProvincia->text(),
                   frm.cboCAP->text(), frm.cboRegione->text(), frm.cboStato->text(),
                   frm.txtIDStato->text()})) {
        *errore = Errore(q.lastError());
        return false;
    }
    return true;
}

} // namespace

bool ApriSchedaSoggetto(frmSoggetti &frm, bool bNuovo, bool bSfoglia, std::unique_ptr<db::Recordset> &rs)
{
    ADOjet_Conn &a = ado();
    core::ImpostaModificaToolbar(bSfoglia, frm.tlbBase);
    if (!bSfoglia) {
        UnitaDiLavoro unita = UnitaDiLavoro::propria(a);
        if (!unita) {
            core::ImpostaModificaToolbar(true, frm.tlbBase);
            return false;
        }
        frm.m_unita = std::move(unita);
    }

    if (bNuovo && !bSfoglia) {
        // The new subject exists, with its key only, from now on: inside the card's transaction.
        std::unique_ptr<db::Recordset> nuovo = a.RSLockHIDE(
                {QStringLiteral("SELECT * FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO=?"), {QString()}});
        const QString codice = core::GeneraCodice();
        if (!nuovo || !nuovo->addNew() || !nuovo->setValue(QStringLiteral("CODICE_SOGGETTO"), codice)
            || !nuovo->update()) {
            const Errore errore = causa(nuovo.get());
            core::ChiudiRecordset(nuovo);
            const std::optional<Errore> rifiuto = frm.annullaUnita();
            core::ImpostaModificaToolbar(true, frm.tlbBase);
            core::ErroreGenerico(errore);
            if (rifiuto)
                core::ErroreDati(*rifiuto);
            return false;
        }
        frm.lblCodice->setText(codice);
        core::ChiudiRecordset(nuovo);
    }

    if (!bSfoglia) {
        core::ChiudiRecordset(rs);
        rs = a.RSLock({QStringLiteral("SELECT * FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO=?"),
                       {frm.lblCodice->text()}});
        if (!rs || !rs->hasCurrentRow()) {
            // A read that found no row: the subject was deleted on another workstation since the
            // list was read.
            const bool eliminato = rs && rs->isOpen() && !bNuovo;
            const Errore errore = causa(rs.get());
            core::ChiudiRecordset(rs);
            // Nothing to edit (the row is gone, or another workstation holds it): the card's
            // transaction ends here, before the box, and the card goes back to browsing, the list
            // read again when the subject is gone.
            const std::optional<Errore> rifiuto = frm.annullaUnita();
            if (eliminato)
                frmSoggetti::AvvisaSoggettoEliminato();
            else
                core::ErroreAggiornamento(errore);
            if (rifiuto)
                core::ErroreDati(*rifiuto);
            ApriSchedaSoggetto(frm, false, true, rs);
            if (eliminato)
                frm.tlbBase_ButtonClick(QStringLiteral("Aggiorna"));
            return false;
        }
    }

    frm.cboRagioneSociale->setListOnly(bSfoglia);
    // While browsing the name and the type pick what the card shows; edited, they are stored.
    frm.cboRagioneSociale->setRestoresChoice(bSfoglia);
    frm.cboTipologia->setRestoresChoice(bSfoglia);
    frm.cboRagioneSociale->setReportChoice(true);
    frm.txtIndirizzo->setReadOnly(bSfoglia);
    frm.fraLocked0->setEnabled(!bSfoglia);
    frm.fraLocked1->setEnabled(!bSfoglia);
    frm.fraBanca->setEnabled(!bSfoglia);
    frm.fraDepositi->setVisible(!bSfoglia);
    frm.lblDepositi->parentWidget()->setVisible(!bSfoglia);
    frm.txtToolbarDepositiContatti->parentWidget()->setVisible(!bSfoglia);
    frm.disponiListeDepositi(!bSfoglia);

    const QSqlDatabase cnn = bSfoglia ? QSqlDatabase() : core::vars().cnnDatabase;
    for (widgets::mkDBLV *combo :
         {frm.cboCitta, frm.cboCAP, frm.cboProvincia, frm.cboRegione, frm.cboStato, frm.cboIva,
          frm.cboDepCitta, frm.cboDepCAP, frm.cboDepProv, frm.cboDepRegione, frm.cboDepStato})
        combo->setConnessione(cnn);
    frm.cboTipoPagamento->setConnessione(cnn);
    if (bSfoglia)
        return true;

    frm.cboRagioneSociale->setReportChoice(false);
    frm.m_scelte.inizia(bNuovo);
    if (bNuovo) {
        for (widgets::mkDBLV *combo :
             {frm.cboRagioneSociale, frm.cboTipologia, frm.cboCitta, frm.cboCAP, frm.cboProvincia,
              frm.cboRegione, frm.cboStato, frm.cboIva, frm.cboDepCitta, frm.cboDepCAP, frm.cboDepProv,
              frm.cboDepRegione, frm.cboDepStato})
            combo->setText(QString());
        frm.cboTipologia->setTag(QString());
        for (QLineEdit *box : {frm.txtIndirizzo, frm.txtIDStato, frm.txtPartitaIva, frm.txtCodiceFiscale,
                               frm.txtNomeBanca, frm.txtAgenziaBanca, frm.txtABIBanca, frm.txtCABBanca,
                               frm.txtIbanBanca, frm.txtDescRep, frm.txtNumeroRep, frm.txtDepIndirizzo})
            box->clear();
        frm.txtNote->clear();
        frm.txtDepNote->clear();
        frm.lblIVADesc->clear();
        frm.lblIVAPerc->clear();
        frm.lblPagamentoDESC->clear();
        frm.cboTipoPagamento->setCodicePagamento(QString());
        frm.txtDataNascita1->setData(QString());
        frm.txtFatturato->setValue(Money());
        frm.chkInattivo->setChecked(false);
        frm.lstvwElencoReper->ListItems().Clear();
        frm.lstvwDepositiElenco->ListItems().Clear();
        frm.lstvwDepContatti->ListItems().Clear();
    } else if (rs) {
        // Every column the card writes, as stored now that the row is held: what was shown while
        // browsing may have been stored over on another workstation since.
        frm.cboRagioneSociale->setText(core::Testo(*rs, QStringLiteral("RAGIONE_SOCIALE")));
        frm.lblCodice->setText(core::Testo(*rs, QStringLiteral("CODICE_SOGGETTO")));
        frm.cboTipologia->setText(core::Testo(*rs, QStringLiteral("TipoSoggetto")));
        frm.cboTipologia->setTag(core::Testo(*rs, QStringLiteral("TipoSoggettoAction")));
        frm.mostraAnagrafica(*rs);
        frm.txtNomeBanca->setText(core::Testo(*rs, QStringLiteral("BancaNome")));
        frm.txtAgenziaBanca->setText(core::Testo(*rs, QStringLiteral("BancaAgenzia")));
        frm.txtABIBanca->setText(core::Testo(*rs, QStringLiteral("BancaAbi")));
        frm.txtCABBanca->setText(core::Testo(*rs, QStringLiteral("BancaCab")));
        frm.txtIbanBanca->setText(core::Testo(*rs, QStringLiteral("BancaIban")));
    }
    return true;
}

bool PrendiCopieScelte(frmSoggetti &frm)
{
    core::Campi campi = {
            {QStringLiteral("TipoSoggetto"), frm.cboTipologia->text()},
            {QStringLiteral("TipoSoggettoAction"), frm.cboTipologia->tag()},
            {QStringLiteral("IVA_CODICE"), frm.cboIva->text()},
            {QStringLiteral("IVA_DESCRIZIONE"), frm.lblIVADesc->text()},
            {QStringLiteral("IVA_ALIQUOTA"), aliquota(frm.lblIVAPerc->text())},
            {QStringLiteral("CodicePagamento"), frm.cboTipoPagamento->CodicePagamento()},
            {QStringLiteral("DescPagamento"), frm.lblPagamentoDESC->text()},
    };
    // Each row a box chooses, and what the subject copies of it. None of them has its renames
    // carried into the subjects: each is held as a reference until the card's transaction ends,
    // and one gone since the choice is refused in its box's words, nothing written.
    const auto t = [](const char *nome) { return QString::fromLatin1(nome); };
    const struct
    {
        OrigineCopia origine;
        QWidget *casella;
        QString scomparsa;
        int sezione;
    } origini[] = {
            {{t("SOGGETTI_TIPO"), t("TipoSoggetto"), t("TipoSoggetto"),
              {{t("Azione"), t("TipoSoggettoAction")}}, {}, false},
             frm.cboTipologia, QStringLiteral("La tipologia inserita non esiste!"), -1},
            {{t("CODICI_IVA"), t("CODICE"), t("IVA_CODICE"),
              {{t("DESCRIZIONE"), t("IVA_DESCRIZIONE")}, {t("ALIQUOTA"), t("IVA_ALIQUOTA")}}, {}, false},
             frm.cboIva, CodiceIvaSconosciuto(), 1},
            {{t("TipiPagamenti"), t("Codice"), t("CodicePagamento"),
              {{t("Descrizione"), t("DescPagamento")}}, {}, false},
             frm.cboTipoPagamento, QStringLiteral("Il tipo di pagamento inserito non esiste!"), 1},
    };
    // The claims go in a savepoint of the card's transaction, undone with a refused save: the
    // codes it held are not kept from their deletion while the card's edit goes on.
    ADOjet_Conn::SavepointGuard prese(ado());
    if (!prese.isOpen()) {
        core::ErroreDati(ado().lastError().value_or(Errore()));
        return false;
    }
    for (const auto &o : origini) {
        const std::optional<core::Copia> copia = CopiaScelta(o.origine, campi, frm.m_scelte);
        if (!copia)
            continue;
        const Esito<core::Rilettura> letta = core::PrendiCopia(ado(), *copia, campi);
        if (!letta) {
            core::ErroreDati(letta.causa());
            return false;
        }
        if (letta->eliminata()) {
            // The payment list is read again: the gone type is no longer offered, nothing is
            // selected, and its code stays shown for the next confirm to refuse until another is
            // chosen. (The look-up boxes read their rows at every listing.)
            if (o.casella == frm.cboTipoPagamento)
                frm.cboTipoPagamento->setConnessione(core::vars().cnnDatabase);
            platform::MsgBox(o.scomparsa, platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
            if (o.sezione >= 0)
                frm.mostraSezione(o.sezione);
            core::SetFocusSicuro(o.casella);
            return false;
        }
    }
    if (!prese.conferma()) {
        core::ErroreDati(ado().lastError().value_or(Errore()));
        return false;
    }
    frm.cboTipologia->setTag(ValoreCampo(campi, QStringLiteral("TipoSoggettoAction")).toString());
    frm.lblIVADesc->setText(ValoreCampo(campi, QStringLiteral("IVA_DESCRIZIONE")).toString());
    frm.lblIVAPerc->setText(ValoreCampo(campi, QStringLiteral("IVA_ALIQUOTA")).toString());
    frm.lblPagamentoDESC->setText(ValoreCampo(campi, QStringLiteral("DescPagamento")).toString());
    return true;
}

QString SalvaSchedaSoggetto(frmSoggetti &frm, std::unique_ptr<db::Recordset> &rs)
{
    Errore errore;
    bool ok = rs && rs->hasCurrentRow();
    // A new subject's row holds its key alone: its empty texts are stored empty.
    const bool nuovo = frm.m_scelte.nuova();
    auto scrivi = [&](const char *campo, const QVariant &valore) {
        if (ok && !nuovo && core::TestoVuotoSuNull(rs->value(QString::fromLatin1(campo)), valore))
            return;
        if (ok && !rs->setValue(QString::fromLatin1(campo), valore)) {
            ok = false;
            errore = causa(rs.get());
        }
    };
    scrivi("RAGIONE_SOCIALE", frm.cboRagioneSociale->text());
    scrivi("TipoSoggetto", frm.cboTipologia->text());
    scrivi("TipoSoggettoAction", frm.cboTipologia->tag());
    scrivi("INDIRIZZO", frm.txtIndirizzo->text());
    if (ok)
        ok = ControllaCitta(frm, &errore);
    scrivi("Citta", frm.cboCitta->text());
    scrivi("Provincia", frm.cboProvincia->text());
    scrivi("Cap", frm.cboCAP->text());
    scrivi("Regione", frm.cboRegione->text());
    scrivi("Stato", frm.cboStato->text());
    scrivi("IdStato", frm.txtIDStato->text());
    scrivi("PIVA", frm.txtPartitaIva->text());
    scrivi("CF", frm.txtCodiceFiscale->text().toUpper());
    scrivi("IVA_CODICE", frm.cboIva->text());
    scrivi("IVA_DESCRIZIONE", frm.lblIVADesc->text());
    scrivi("IVA_ALIQUOTA", aliquota(frm.lblIVAPerc->text()));
    scrivi("CodicePagamento", frm.cboTipoPagamento->CodicePagamento());
    scrivi("DescPagamento", frm.lblPagamentoDESC->text());
    const qint32 nascita = core::TestoDataInNumero(frm.txtDataNascita1->Data());
    scrivi("DataNascita", nascita > 0 ? QVariant(nascita) : QVariant());
    scrivi("Fatturato",
           QVariant::fromValue(frm.txtFatturato->text().isEmpty() ? Money() : frm.txtFatturato->value()));
    scrivi("Notes", frm.txtNote->toPlainText());
    scrivi("Inattivo", frm.chkInattivo->isChecked());
    scrivi("BancaNome", frm.txtNomeBanca->text());
    scrivi("BancaAgenzia", frm.txtAgenziaBanca->text());
    scrivi("BancaAbi", frm.txtABIBanca->text());
    scrivi("BancaCab", frm.txtCABBanca->text());
    scrivi("BancaIban", frm.txtIbanBanca->text());
    if (ok && !rs->update()) {
        ok = false;
        errore = causa(rs.get());
    }
    if (!ok) {
        if (rs)
            rs->cancelUpdate();
        core::ChiudiRecordset(rs);
        // Nothing stays held while the box is open: not the subject, nor a city added and its lock.
        const std::optional<Errore> rifiuto = frm.annullaUnita();
        core::ErroreDati(errore);
        if (rifiuto)
            core::ErroreDati(*rifiuto);
        return QString();
    }
    const QString codice = rs->value(QStringLiteral("CODICE_SOGGETTO")).toString();
    core::ChiudiRecordset(rs);
    return codice;
}

QString CreaContattoRapido(const QString &nome)
{
    if (nome.isEmpty())
        return QString();
    const QString codice = core::GeneraCodice();
    std::unique_ptr<db::Recordset> rs = ado().RSLockHIDE(
            {QStringLiteral("SELECT * FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO=?"), {QString()}});
    const bool ok = rs && rs->addNew() && rs->setValue(QStringLiteral("CODICE_SOGGETTO"), codice)
                    && rs->setValue(QStringLiteral("RAGIONE_SOCIALE"), nome)
                    && rs->setValue(QStringLiteral("TipoSoggetto"), QStringLiteral("CONTATTO"))
                    && rs->setValue(QStringLiteral("TipoSoggettoAction"), QStringLiteral("C"))
                    && rs->setValue(QStringLiteral("Inattivo"), false) && rs->update();
    if (!ok) {
        core::ErroreDati(causa(rs.get()));
        if (rs)
            rs->cancelUpdate();
        core::ChiudiRecordset(rs);
        return QString();
    }
    core::ChiudiRecordset(rs);
    return codice;
}

} // namespace masterdata
