#include "app/documents/frmdocumentiinserisciarticolo.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/documents/frmfattureattive.h"
#include "app/documents/salvarighe.h"
#include "app/masterdata/codiceiva.h"
#include "app/masterdata/limiticampi.h"
#include "app/masterdata/sceltaarticolo.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/listitem.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktxtora.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace documents {

void AggiornaCardFattura()
{
    // Only an open card is refreshed: a line saved after the card was closed does not reopen it.
    if (auto *card = qobject_cast<frmFattureAttive *>(core::loaded(QStringLiteral("frmFattureAttive"))))
        card->MuoviArticoli();
}

} // namespace documents

namespace {

const documents::ColonneGruppiArticolo ColonneAnagrafica{"NOME_FORNITORE", "CODICE_FORNITORE", "NOME_CATEGORIA",
                                                        "CODICE_CATEGORIA", "NOME_SUBCATEGORIA",
                                                        "CODICE_SUBCATEGORIA", "UM"};
const documents::ColonneGruppiArticolo ColonneRiga{"ARTICOLO_NOME_FORNITORE", "ARTICOLO_CODICE_FORNITORE",
                                                  "ARTICOLO_CATEGORIA_NOME", "ARTICOLO_CATEGORIA_CODICE",
                                                  "ARTICOLO_SUBCATEGORIA_NOME", "ARTICOLO_SUBCATEGORIA_CODICE",
                                                  "ARTICOLO_UM"};

const QString BaseArticoli = QStringLiteral(
        "SELECT CODICE,DESCRIZIONE,NOME_FORNITORE FROM ARTICOLI_ANAGRAFICA WHERE Inattivo='NO'");

QString testo(const QVariant &valore)
{
    return core::Nz(valore).toString();
}

Money importo(const QVariant &valore)
{
    return db::amountOrZero(valore);
}

// A quantity as a label shows it: the decimals it has, a decimal comma.
QString testoQuantita(Money quantita)
{
    return quantita.toSqlText().replace(u'.', u',');
}

std::optional<int> interoDi(const QString &testo)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> aliquotaDi(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return std::nullopt;
    return interoDi(valore.toString());
}

} // namespace

frmDocumentiInserisciArticolo *frmDocumentiInserisciArticolo::Avvia(const QString &ivaCodice,
                                                                    const QString &codiceTesta,
                                                                    const QDate &data, const QString &codiceRiga)
{
    frmDocumentiInserisciArticolo *f = apri(codiceRiga);
    if (!f)
        return nullptr;
    f->m_scelta.setConnessione(core::vars().cnnDatabase);
    f->m_codiceTesta = codiceTesta;
    f->m_data = data;
    f->m_codiceRiga = codiceRiga;
    f->txtOra->OraAttuale();
    if (f->modifica()) {
        for (widgets::mkDBLV *c : f->m_scelta.filtri())
            c->setLocked(true);
        f->CaricaRigaArticolo();
    }
    f->show();
    f->raise();
    f->activateWindow();
    if (!f->modifica()) {
        f->cboIva->setText(ivaCodice);
        f->cboIva->lookUpText();
    }
    return f;
}

frmDocumentiInserisciArticolo::frmDocumentiInserisciArticolo()
    : FinestraRigaUnica(QStringLiteral("frmDocumentiInserisciArticolo"))
{
    creaControlli();
    collegaEventi();
}

void frmDocumentiInserisciArticolo::creaControlli()
{
    auto *layout = creaIntestazione(QStringLiteral("Inserisci articolo da anagrafica"), 640, 420,
                                    QStringLiteral("Inserisci articolo da anagrafica "));

    m_scelta = masterdata::SceltaArticolo::crea(BaseArticoli);
    cboCategoria = m_scelta.categoria;
    cboSubcategoria = m_scelta.subcategoria;
    cboFornitore = m_scelta.fornitore;
    cboDescrizione = m_scelta.articolo;
    cboIva = m_scelta.iva;

    auto etichetta = [](const QString &name) {
        auto *l = new QLabel;
        l->setObjectName(name);
        return l;
    };
    lblCategoria = etichetta(QStringLiteral("lblCategoria"));
    lblSubCategoria = etichetta(QStringLiteral("lblSubCategoria"));
    lblFornitore = etichetta(QStringLiteral("lblFornitore"));
    lblUM = etichetta(QStringLiteral("lblUM"));
    lblCosto = etichetta(QStringLiteral("lblCosto"));
    lblIvaDescrizione = etichetta(QStringLiteral("lblIvaDescrizione"));
    lblIvaAliquota = etichetta(QStringLiteral("lblIvaAliquota"));
    lblQuantitaAttuale = etichetta(QStringLiteral("lblQuantitaAttuale"));
    lblInformazione = etichetta(QStringLiteral("lblInformazione"));

    txtPrezzo = new widgets::txtEuroQV;
    txtPrezzo->setObjectName(QStringLiteral("txtPrezzo"));
    txtInserimentoQuantita = new widgets::txtEuroQV;
    txtInserimentoQuantita->setObjectName(QStringLiteral("txtInserimentoQuantita"));
    txtInserimentoQuantita->setNrdecimali(0);
    txtInserimentoQuantita->setAlignment(Qt::AlignCenter);
    txtInserimentoQuantita->setText(QStringLiteral("0"));
    masterdata::Limita(txtPrezzo);
    masterdata::Limita(txtInserimentoQuantita);
    core::NomeCampo(txtPrezzo, QStringLiteral("Prezzo"));
    core::NomeCampo(txtInserimentoQuantita, QStringLiteral("Inserimento"));
    txtOra = new widgets::mkTxtOra;
    txtOra->setObjectName(QStringLiteral("txtOra"));
    txtOra->setOra(QTime(0, 0, 0));

    auto *grid = new QGridLayout;
    int riga = 0;
    auto coppia = [grid](int r, int c, const QString &caption, QWidget *field) {
        grid->addWidget(new QLabel(caption), r, c);
        grid->addWidget(field, r, c + 1);
    };
    coppia(riga, 0, QStringLiteral("Categoria:"), cboCategoria);
    coppia(riga++, 2, QStringLiteral("Subcategoria:"), cboSubcategoria);
    coppia(riga, 0, QStringLiteral("Fornitore:"), cboFornitore);
    coppia(riga++, 2, QStringLiteral("Articolo "), cboDescrizione);
    coppia(riga, 0, QStringLiteral("Categoria:"), lblCategoria);
    coppia(riga++, 2, QStringLiteral("Subcategoria:"), lblSubCategoria);
    coppia(riga, 0, QStringLiteral("Fornitore:"), lblFornitore);
    coppia(riga++, 2, QStringLiteral("Unità di misura:"), lblUM);
    coppia(riga, 0, QStringLiteral("Iva di Carico:"), cboIva);
    coppia(riga++, 2, QStringLiteral("Costo imponibile: "), lblCosto);
    grid->addWidget(lblIvaDescrizione, riga, 1);
    grid->addWidget(lblIvaAliquota, riga++, 3);
    coppia(riga, 0, QStringLiteral("Prezzo Imponibile:"), txtPrezzo);
    coppia(riga++, 2, QStringLiteral("Orario per il movimento di magazzino"), txtOra);

    auto *inserimento = new QGroupBox(QStringLiteral("    Inserimento     "));
    (new QVBoxLayout(inserimento))->addWidget(txtInserimentoQuantita);
    auto *attuale = new QGroupBox(QStringLiteral("Quantità Attuale"));
    attuale->setObjectName(QStringLiteral("FraQuantitaAttuale"));
    (new QVBoxLayout(attuale))->addWidget(lblQuantitaAttuale);
    grid->addWidget(inserimento, riga, 0, 1, 2);
    grid->addWidget(attuale, riga++, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    layout->addWidget(lblInformazione);
    layout->addStretch(1);
}

void frmDocumentiInserisciArticolo::collegaEventi()
{
    m_scelta.collega(this, [this] { AggiornaFiltriArticolo(); },
                     [this](const QString &Key) { cboDescrizione_RowChosen(Key); },
                     [this](const widgets::ListItem &Item) { cboIva_RowChosen(Item); },
                     [this] { cboIva_SelectionCleared(); });
    connect(txtInserimentoQuantita, &QLineEdit::returnPressed, this,
            [this] { ToolbarMain_ButtonClick(pulsante(TastoInserisci)); });
}

void frmDocumentiInserisciArticolo::chiusura()
{
    m_scelta.setConnessione(QSqlDatabase());
    dimentica();
}

// ---------------------------------------------------------------- pickers

void frmDocumentiInserisciArticolo::AggiornaFiltriArticolo()
{
    // What is typed, '%', '_' and apostrophes included, stands for itself.
    m_scelta.filtra(BaseArticoli, true);
}

void frmDocumentiInserisciArticolo::MostraGruppiArticolo(const db::Recordset &r, const documents::ColonneGruppiArticolo &c)
{
    lblFornitore->setText(testo(r[QLatin1String(c.nomeFornitore)]));
    m_codiceFornitore = testo(r[QLatin1String(c.codiceFornitore)]);
    lblCategoria->setText(testo(r[QLatin1String(c.nomeCategoria)]));
    m_codiceCategoria = testo(r[QLatin1String(c.codiceCategoria)]);
    lblSubCategoria->setText(testo(r[QLatin1String(c.nomeSubcategoria)]));
    m_codiceSubcategoria = testo(r[QLatin1String(c.codiceSubcategoria)]);
    lblUM->setText(testo(r[QLatin1String(c.um)]));
}

void frmDocumentiInserisciArticolo::cboDescrizione_RowChosen(const QString &Key)
{
    cboDescrizione->setTag(Key);
    std::unique_ptr<db::Recordset> rs
            = leggi(SqlFragment{QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"), {Key}});
    if (!rs)
        return;
    if (rs->hasCurrentRow()) {
        const db::Recordset &r = *rs;
        MostraGruppiArticolo(r, ColonneAnagrafica);
        m_disponibile = importo(r[QStringLiteral("QUANTITA_DISPONIBILE")]);
        lblQuantitaAttuale->setText(testoQuantita(m_disponibile));
        const QVariant prezzo = r[QStringLiteral("PREZZO_IMPONIBILE")];
        m_prezzoRiferimento = prezzo.isValid() && !prezzo.isNull()
                ? std::optional<Money>(db::amountOrZero(prezzo))
                : std::nullopt;
        txtPrezzo->setValue(m_prezzoRiferimento.value_or(Money()));
        m_costo = importo(r[QStringLiteral("COSTO_IMPONIBILE")]).rounded(2, Money::Rounding::HalfAwayFromZero);
        lblCosto->setText(m_costo.toString(2));
        m_ivaRiferimento = testo(r[QStringLiteral("IVA_CODICE")]);
        cboIva->setText(m_ivaRiferimento);
        m_aliquota = aliquotaDi(r[QStringLiteral("IVA_ALIQUOTA")]);
        lblIvaAliquota->setText(testo(r[QStringLiteral("IVA_ALIQUOTA")]));
        lblIvaDescrizione->setText(testo(r[QStringLiteral("IVA_DESCRIZIONE")]));
    }
    rs.reset();
    core::SetFocusSicuro(txtInserimentoQuantita);
}

void frmDocumentiInserisciArticolo::cboIva_RowChosen(const widgets::ListItem &Item)
{
    lblIvaDescrizione->setText(Item.SubItems(1));
    lblIvaAliquota->setText(Item.SubItems(2));
    m_aliquota = interoDi(Item.SubItems(2));
}

void frmDocumentiInserisciArticolo::cboIva_SelectionCleared()
{
    cboIva->setText(QString());
    lblIvaDescrizione->setText(QString());
    lblIvaAliquota->setText(QString());
    m_aliquota.reset();
}

void frmDocumentiInserisciArticolo::CaricaRigaArticolo()
{
    const std::unique_ptr<db::Recordset> rs = leggiRiga(m_codiceRiga);
    if (!rs)
        return;
    const db::Recordset &r = *rs;
    cboDescrizione->setTag(testo(r[QStringLiteral("ARTICOLO_CODICE")]));
    cboDescrizione->setText(testo(r[QStringLiteral("ARTICOLO_NOME")]));
    MostraGruppiArticolo(r, ColonneRiga);
    m_prezzoRiferimento = importo(r[QStringLiteral("PREZZO_UNITARIO")]);
    txtPrezzo->setValue(*m_prezzoRiferimento);
    m_costo = importo(r[QStringLiteral("COSTO_UNITARIO")]).rounded(2, Money::Rounding::HalfAwayFromZero);
    lblCosto->setText(m_costo.toString(2));
    // A modified line keeps its own VAT code.
    m_ivaRiferimento = testo(r[QStringLiteral("IVA_CODICE")]);
    cboIva->setText(m_ivaRiferimento);
    m_aliquota = aliquotaDi(r[QStringLiteral("IVA_ALIQUOTA")]);
    lblIvaAliquota->setText(testo(r[QStringLiteral("IVA_ALIQUOTA")]));
    lblIvaDescrizione->setText(testo(r[QStringLiteral("IVA_DESCRIZIONE")]));
    txtInserimentoQuantita->setValue(importo(r[QStringLiteral("QTA")]));
}

// ---------------------------------------------------------------- saving

void frmDocumentiInserisciArticolo::ToolbarMain_ButtonClick(QAction *Button)
{
    if (!Button)
        return;
    if (Button->objectName() == TastoChiudi)
        close();
    else if (Button->objectName() == TastoInserisci)
        ControllaRigaArticolo();
}

void frmDocumentiInserisciArticolo::ControllaRigaArticolo()
{
    // The label tells the outcome of this confirmation alone: a refusal or failure never stands
    // under the success of an earlier one.
    lblInformazione->clear();
    if (!m_scelta.controllaArticolo())
        return;
    // A typed code is refused before any question, and takes the table's description and rate.
    if (!masterdata::ControllaCodiceIva(cboIva))
        return;
    if (!core::ControllaCampi(this))
        return;
    if (txtInserimentoQuantita->value() == Money()) {
        platform::MsgBox(QStringLiteral("Inserire un valore nel campo Inserimento!"));
        core::SetFocusSicuro(txtInserimentoQuantita);
        return;
    }
    const Money prezzo = txtPrezzo->value();
    if (prezzo == Money()
        && platform::MsgBox(QStringLiteral("Inserire il prezzo di vendita '0,00' nel campo Prezzo?"),
                            MsgButtons::YesNo, MsgIcon::Information)
                   == MsgResult::No) {
        core::SetFocusSicuro(txtInserimentoQuantita);
        return;
    }
    if (masterdata::diversoDaAnagrafica(m_prezzoRiferimento, m_ivaRiferimento, prezzo, cboIva->text())) {
        const MsgResult risposta = platform::MsgBox(
                QStringLiteral("Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso "
                               "dall'anagrafica!\nInserire questi valori anche nella Anagrafica Articoli?"),
                MsgButtons::YesNoCancel, MsgIcon::Question, QString(), platform::DefaultNo);
        if (risposta == MsgResult::Cancel)
            return;
        SalvaRigaArticolo(risposta == MsgResult::Yes);
        return;
    }
    SalvaRigaArticolo(false);
}

void frmDocumentiInserisciArticolo::SalvaRigaArticolo(bool aggiornaArticolo)
{
    documents::RigaArticolo r;
    r.codiceTesta = m_codiceTesta;
    r.codiceRiga = m_codiceRiga;
    r.codiceArticolo = cboDescrizione->tag();
    r.descrizione = cboDescrizione->text();
    r.um = lblUM->text();
    r.codiceCategoria = m_codiceCategoria;
    r.nomeCategoria = lblCategoria->text();
    r.codiceSubcategoria = m_codiceSubcategoria;
    r.nomeSubcategoria = lblSubCategoria->text();
    r.codiceFornitore = m_codiceFornitore;
    r.nomeFornitore = lblFornitore->text();
    r.ivaCodice = cboIva->text();
    r.ivaDescrizione = lblIvaDescrizione->text();
    r.aliquota = m_aliquota.value_or(0);
    r.quantita = txtInserimentoQuantita->value();
    r.prezzo = txtPrezzo->value();
    r.costo = m_costo;
    r.disponibile = m_disponibile;
    r.data = m_data;
    r.ora = txtOra->Ora();
    r.aggiornaArticolo = aggiornaArticolo;
    if (modifica())
        r.caricata = rigaCaricata();

    Errore errore;
    const documents::SalvataggioRiga salvataggio = documents::SalvaRigaArticolo(r, &errore);
    const documents::EsitoRiga esito = salvataggio.esito;
    // The save's unit of work has ended: what it met is told now.
    salvataggio.mostraAvvisi();
    // The line changed elsewhere is shown as stored before the box says so.
    if (esito == documents::EsitoRiga::Modificata)
        CaricaRigaArticolo();
    documents::AvvisaEsitoAltrove(esito, m_codiceTesta);
    if (esito == documents::EsitoRiga::Eliminata) {
        // Nothing is left to modify: the card shows the lines as they are stored.
        documents::AggiornaCardFattura();
        close();
        return;
    }
    if (esito != documents::EsitoRiga::Salvata) {
        if (esito == documents::EsitoRiga::Fallita)
            core::ErrorePrelievoDati(errore);
        lblInformazione->setText(QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        return;
    }
    lblInformazione->setText(QStringLiteral("Aggiornamento effettuato con successo!"));
    txtInserimentoQuantita->setText(QStringLiteral("0"));
    if (!modifica()) {
        // The stock as the save left it stored: another workstation may have moved the article
        // since it was chosen.
        m_disponibile = r.disponibile;
        lblQuantitaAttuale->setText(testoQuantita(m_disponibile));
    }
    documents::AggiornaCardFattura();
    if (modifica())
        close();
}
