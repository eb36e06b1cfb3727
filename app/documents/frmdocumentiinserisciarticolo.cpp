/*
 * Adds an article line to an invoice, or changes an existing one, in a window opened through
 * Avvia. Avvia opens it through apri and gives it the header, date and line code. In modify mode
 * it locks the pickers and loads the stored line; for a new line it presets the caller's VAT code.
 * Choosing an article reads its registry row, and MostraArticolo spreads any row into labels and
 * members through a column map (ColonneAnagrafica or ColonneRiga). Confirmation runs
 * ControllaRigaArticolo and then SalvaRigaArticolo, which hands a RigaArticolo to
 * documents::SalvaRigaArticolo and reacts to its outcome. An open invoice card is refreshed after
 * a save or a deletion.
 */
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

// Called after a successful save and after the line is found deleted, the two outcomes that change
// what the card's line list must show.
void AggiornaCardFattura()
{
    // Only an open card is refreshed: a line saved after the card was closed does not reopen it.
    if (auto *card = qobject_cast<frmFattureAttive *>(core::loaded(QStringLiteral("frmFattureAttive"))))
        card->MuoviArticoli();
}

} // namespace documents

namespace {

// Slots follow the ColonneArticolo order used by MostraArticolo. The registry has no quantity slot
// (the last null), so choosing an article never overwrites the quantity being typed.
const documents::ColonneArticolo ColonneAnagrafica{
        "NOME_FORNITORE",    "CODICE_FORNITORE",    "NOME_CATEGORIA",   "CODICE_CATEGORIA",
        "NOME_SUBCATEGORIA", "CODICE_SUBCATEGORIA", "UM",               "CODICE",
        "DESCRIZIONE",       "PREZZO_IMPONIBILE",   "COSTO_IMPONIBILE", "QUANTITA_DISPONIBILE",
        nullptr};
// The line has no stock slot (the null before QTA), so loading a line leaves the stock label and
// m_disponibile as they were.
const documents::ColonneArticolo ColonneRiga{
        "ARTICOLO_NOME_FORNITORE",    "ARTICOLO_CODICE_FORNITORE",    "ARTICOLO_CATEGORIA_NOME",
        "ARTICOLO_CATEGORIA_CODICE",  "ARTICOLO_SUBCATEGORIA_NOME",   "ARTICOLO_SUBCATEGORIA_CODICE",
        "ARTICOLO_UM",                "ARTICOLO_CODICE",              "ARTICOLO_NOME",
        "PREZZO_UNITARIO",            "COSTO_UNITARIO",               nullptr,
        "QTA"};

// Only articles not marked inactive are offered; the pickers start from this query and are
// re-filtered from it.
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
    // The dot of the SQL text becomes a comma, so a quantity of 12.5 shows as "12,5".
    return quantita.toSqlText().replace(u'.', u',');
}

// Surrounding blanks are ignored, so " 22 " gives 22. Text that is not a whole number, such as
// "22,5" or an empty string, gives no rate rather than 0.
std::optional<int> interoDi(const QString &testo)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A missing or null database value gives no rate, which SalvaRigaArticolo later saves as 0.
std::optional<int> aliquotaDi(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return std::nullopt;
    return interoDi(valore.toString());
}

} // namespace

// Returns nullptr when apri gives no window. The picker connection is set before
// CaricaRigaArticolo reads anything. The time is always the current one, including when a stored
// line is changed.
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
    // The article of a stored line cannot be switched: every picker filter is locked before the
    // line fills the fields.
    if (f->modifica()) {
        for (widgets::mkDBLV *c : f->m_scelta.filtri())
            c->setLocked(true);
        f->CaricaRigaArticolo();
    }
    f->show();
    f->raise();
    f->activateWindow();
    // A new line starts from the VAT code the caller passes, looked up in the VAT picker. A
    // modified line keeps the code it was stored with.
    if (!f->modifica()) {
        f->cboIva->setText(ivaCodice);
        f->cboIva->lookUpText();
    }
    return f;
}

// Controls must exist before collegaEventi connects to them.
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

    // The picker pointers below alias the widgets SceltaArticolo creates, so they are taken only
    // after m_scelta is assigned.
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
    // Whole quantities only. The starting "0" counts as not filled in at confirmation.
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
    // Puts the caption in column c and the field in c+1. Two pairs share a row, and riga advances
    // only after the second pair.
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
    // The VAT description and rate sit under the field columns with no caption of their own.
    grid->addWidget(lblIvaDescrizione, riga, 1);
    grid->addWidget(lblIvaAliquota, riga++, 3);
    coppia(riga, 0, QStringLiteral("Prezzo Imponibile:"), txtPrezzo);
    coppia(riga++, 2, QStringLiteral("Orario per il movimento di magazzino"), txtOra);

    auto *inserimento = new QGroupBox(QStringLiteral("    Inserimento     "));
    (new QVBoxLayout(inserimento))->addWidget(txtInserimentoQuantita);
    auto *attuale = new QGroupBox(QStringLiteral("Quantità Attuale"));
    attuale->setObjectName(QStringLiteral("FraQuantitaAttuale"));
    (new QVBoxLayout(attuale))->addWidget(lblQuantitaAttuale);
    // Each group box spans a caption column and a field column, side by side.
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
    // The four callbacks handle, in order: filter changes, an article chosen, a VAT row chosen,
    // and the VAT choice cleared.
    m_scelta.collega(this, [this] { AggiornaFiltriArticolo(); },
                     [this](const QString &Key) { cboDescrizione_RowChosen(Key); },
                     [this](const widgets::ListItem &Item) { cboIva_RowChosen(Item); },
                     [this] { cboIva_SelectionCleared(); });
    // Enter in the quantity field confirms just like the Inserisci toolbar button.
    connect(txtInserimentoQuantita, &QLineEdit::returnPressed, this,
            [this] { ToolbarMain_ButtonClick(pulsante(TastoInserisci)); });
}

void frmDocumentiInserisciArticolo::chiusura()
{
    // Gives the pickers an empty QSqlDatabase, so they stop holding the application connection
    // once the window closes.
    m_scelta.setConnessione(QSqlDatabase());
    dimentica();
}

// ---------------------------------------------------------------- pickers

void frmDocumentiInserisciArticolo::AggiornaFiltriArticolo()
{
    // What is typed, '%', '_' and apostrophes included, stands for itself.
    m_scelta.filtra(BaseArticoli, true);
}

// With an empty column list every mapped column is shown; otherwise only the listed ones are. The
// picker's code and text are written only when a list is given. For example, CaricaRigaArticolo
// first shows everything, then passes just code and description so the picker shows the line's
// article.
void frmDocumentiInserisciArticolo::MostraArticolo(const core::RigaCaricata &riga,
                                                   const documents::ColonneArticolo &c,
                                                   const QStringList &colonne)
{
    // A null slot in the map is never shown, whatever the list holds.
    const auto mostra = [&colonne](const char *colonna) {
        return colonna && (colonne.isEmpty() || colonne.contains(QLatin1String(colonna)));
    };
    const auto valore = [&riga](const char *colonna) { return riga.valore(QLatin1String(colonna)); };
    const auto etichetta = [&](const char *colonna, QLabel *label) {
        if (mostra(colonna))
            label->setText(testo(valore(colonna)));
    };
    const auto codice = [&](const char *colonna, QString &tenuto) {
        if (mostra(colonna))
            tenuto = testo(valore(colonna));
    };
    etichetta(c.nomeFornitore, lblFornitore);
    codice(c.codiceFornitore, m_codiceFornitore);
    etichetta(c.nomeCategoria, lblCategoria);
    codice(c.codiceCategoria, m_codiceCategoria);
    etichetta(c.nomeSubcategoria, lblSubCategoria);
    codice(c.codiceSubcategoria, m_codiceSubcategoria);
    etichetta(c.um, lblUM);
    if (!colonne.isEmpty() && mostra(c.codice))
        cboDescrizione->setTag(testo(valore(c.codice)));
    if (!colonne.isEmpty() && mostra(c.descrizione))
        cboDescrizione->setText(testo(valore(c.descrizione)));
    if (mostra(c.disponibile)) {
        m_disponibile = importo(valore(c.disponibile));
        lblQuantitaAttuale->setText(testoQuantita(m_disponibile));
    }
    // A null price leaves no reference price, and the field shows zero. The confirmation then
    // compares the typed price against no reference.
    if (mostra(c.prezzo)) {
        const QVariant prezzo = valore(c.prezzo);
        m_prezzoRiferimento = prezzo.isValid() && !prezzo.isNull()
                ? std::optional<Money>(db::amountOrZero(prezzo))
                : std::nullopt;
        txtPrezzo->setValue(m_prezzoRiferimento.value_or(Money()));
    }
    if (mostra(c.costo)) {
        // The cost is kept rounded to two decimals, half away from zero, so 1.005 becomes 1.01.
        // That rounded value is what the line saves.
        m_costo = importo(valore(c.costo)).rounded(2, Money::Rounding::HalfAwayFromZero);
        lblCosto->setText(m_costo.toString(2));
    }
    // Read by this fixed name from either kind of row. It becomes the code that
    // diversoDaAnagrafica compares the typed VAT code with.
    if (mostra("IVA_CODICE")) {
        m_ivaRiferimento = testo(valore("IVA_CODICE"));
        cboIva->setText(m_ivaRiferimento);
    }
    if (mostra("IVA_ALIQUOTA")) {
        m_aliquota = aliquotaDi(valore("IVA_ALIQUOTA"));
        lblIvaAliquota->setText(testo(valore("IVA_ALIQUOTA")));
    }
    etichetta("IVA_DESCRIZIONE", lblIvaDescrizione);
    // Only the line map has a quantity column, so only a loaded line sets the quantity.
    if (mostra(c.quantita))
        txtInserimentoQuantita->setValue(importo(valore(c.quantita)));
}

void frmDocumentiInserisciArticolo::cboDescrizione_RowChosen(const QString &Key)
{
    // The key is kept even when no registry row is found. In that case the labels still show the
    // previously chosen article.
    cboDescrizione->setTag(Key);
    std::unique_ptr<db::Recordset> rs
            = leggi(SqlFragment{QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"), {Key}});
    // A failed read returns without moving the focus.
    if (!rs)
        return;
    if (rs->hasCurrentRow()) {
        m_articolo = core::RigaCaricata(*rs);
        MostraArticolo(m_articolo, ColonneAnagrafica);
    }
    rs.reset();
    core::SetFocusSicuro(txtInserimentoQuantita);
}

void frmDocumentiInserisciArticolo::cboIva_RowChosen(const widgets::ListItem &Item)
{
    // Sub-item 1 is the description and sub-item 2 the rate. A rate that is not a whole number
    // leaves m_aliquota empty.
    lblIvaDescrizione->setText(Item.SubItems(1));
    lblIvaAliquota->setText(Item.SubItems(2));
    m_aliquota = interoDi(Item.SubItems(2));
}

void frmDocumentiInserisciArticolo::cboIva_SelectionCleared()
{
    // All three fields and the rate are cleared together, so a save after this writes rate 0.
    cboIva->setText(QString());
    lblIvaDescrizione->setText(QString());
    lblIvaAliquota->setText(QString());
    m_aliquota.reset();
}

void frmDocumentiInserisciArticolo::CaricaRigaArticolo()
{
    // Nothing is shown when the line cannot be read; m_articolo then keeps its previous value.
    const std::unique_ptr<db::Recordset> rs = leggiRiga(m_codiceRiga);
    if (!rs)
        return;
    // A modified line keeps its own VAT code.
    MostraArticolo(rigaCaricata(), ColonneRiga);
    MostraArticolo(rigaCaricata(), ColonneRiga,
                   {QLatin1String(ColonneRiga.codice), QLatin1String(ColonneRiga.descrizione)});
    // The article into which a Yes may write the price and VAT, as it stands while the line is
    // changed.
    m_articolo = {};
    // The article is looked up by the code the line itself stores, so a missing article leaves
    // m_articolo empty.
    const std::unique_ptr<db::Recordset> articolo = leggi(SqlFragment{
            QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"), {cboDescrizione->tag()}});
    if (articolo && articolo->hasCurrentRow())
        m_articolo = core::RigaCaricata(*articolo);
}

// ---------------------------------------------------------------- saving

void frmDocumentiInserisciArticolo::ToolbarMain_ButtonClick(QAction *Button)
{
    // A null action is ignored, and buttons other than Chiudi and Inserisci do nothing here.
    if (!Button)
        return;
    if (Button->objectName() == TastoChiudi)
        close();
    else if (Button->objectName() == TastoInserisci)
        ControllaRigaArticolo();
}

// Checks run in order: the article choice, the VAT code, the field limits, a non-zero quantity, a
// confirmed zero price, and finally any difference from the registry. The first that fails stops
// the confirmation and nothing is saved.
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
    // A quantity of zero, including the starting "0", is refused outright.
    if (txtInserimentoQuantita->value() == Money()) {
        platform::MsgBox(QStringLiteral("Inserire un valore nel campo Inserimento!"));
        core::SetFocusSicuro(txtInserimentoQuantita);
        return;
    }
    const Money prezzo = txtPrezzo->value();
    // A zero price is allowed only after a Yes. A No sends the focus back to the quantity.
    if (prezzo == Money()
        && platform::MsgBox(QStringLiteral("Inserire il prezzo di vendita '0,00' nel campo Prezzo?"),
                            MsgButtons::YesNo, MsgIcon::Information)
                   == MsgResult::No) {
        core::SetFocusSicuro(txtInserimentoQuantita);
        return;
    }
    // Cancel saves nothing, and No is the default button. Yes saves the line and also writes the
    // price and VAT into the article; No saves the line alone.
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
    // No known rate is saved as 0.
    r.aliquota = m_aliquota.value_or(0);
    r.quantita = txtInserimentoQuantita->value();
    r.prezzo = txtPrezzo->value();
    r.costo = m_costo;
    r.disponibile = m_disponibile;
    r.data = m_data;
    r.ora = txtOra->Ora();
    r.aggiornaArticolo = aggiornaArticolo;
    r.articolo = m_articolo;
    // Only a stored line carries the row as it was loaded, which the save compares against to
    // detect changes made elsewhere.
    if (modifica())
        r.caricata = rigaCaricata();

    Errore errore;
    // The error is filled for the Fallita outcome, which is the only one whose error is reported
    // below.
    const documents::SalvataggioRiga salvataggio = documents::SalvaRigaArticolo(r, &errore);
    const documents::EsitoRiga esito = salvataggio.esito;
    // The save's unit of work has ended: what it met is told now.
    salvataggio.mostraAvvisi();
    // The line or the article changed elsewhere shows as stored, in every column that differs,
    // before the box says so; what was typed in the others stays, and the next confirmation
    // starts from the row as stored.
    if (esito == documents::EsitoRiga::Modificata) {
        // The form takes the row as the save read it, so the next confirmation compares against
        // it.
        ricaricaRiga(r.caricata);
        MostraArticolo(r.caricata, ColonneRiga, r.diverse);
    } else if (esito == documents::EsitoRiga::ArticoloModificato) {
        m_articolo = r.articolo;
        // A line being modified shows its own copies, not the article's: the line as stored, and
        // the article as stored behind it, which the next confirmation starts from.
        if (modifica())
            CaricaRigaArticolo();
        else
            MostraArticolo(r.articolo, ColonneAnagrafica, r.diverse);
    }
    // Told for every outcome, before the window reacts to it.
    documents::AvvisaEsitoAltrove(esito, m_codiceTesta);
    if (esito == documents::EsitoRiga::Eliminata) {
        // Nothing is left to modify: the card shows the lines as they are stored.
        documents::AggiornaCardFattura();
        close();
        return;
    }
    // Any outcome other than Salvata or Eliminata leaves the window open with the failure message;
    // only Fallita also shows the error.
    if (esito != documents::EsitoRiga::Salvata) {
        if (esito == documents::EsitoRiga::Fallita)
            core::ErrorePrelievoDati(errore);
        lblInformazione->setText(QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        return;
    }
    lblInformazione->setText(QStringLiteral("Aggiornamento effettuato con successo!"));
    // The quantity goes back to "0", so another Inserisci without typing a new quantity is
    // refused.
    txtInserimentoQuantita->setText(QStringLiteral("0"));
    if (aggiornaArticolo) {
        // The article as the save wrote it is what the next confirmation compares with.
        m_articolo = r.articolo;
        m_prezzoRiferimento = r.prezzo;
        m_ivaRiferimento = r.ivaCodice;
    }
    // For a new line the stock label shows what the save left stored. A modified line keeps the
    // stock shown when it was loaded.
    if (!modifica()) {
        // The stock as the save left it stored: another workstation may have moved the article
        // since it was chosen.
        m_disponibile = r.disponibile;
        lblQuantitaAttuale->setText(testoQuantita(m_disponibile));
    }
    documents::AggiornaCardFattura();
    // A new-line window stays open to add further articles, while a modified line closes after its
    // single save.
    if (modifica())
        close();
}
