/*
 * Records one warehouse movement of an article, a load or an unload chosen by Verso at
 * construction; frmMagazzinoAggiungi is the load. The user picks an article through the
 * SceltaArticolo boxes, whose row is shown and remembered in m_articolo, then types quantity,
 * amount, VAT, date and time and confirms. ControllaInserimento checks the input, then
 * SalvaMovimento collects every value, re-reads the article without holding anything, may ask
 * whether the typed amount and VAT go into the article too, and then, inside one work unit, locks
 * and re-reads the article, writes the movement, the new stock on hand and the recalculated
 * running stock, and commits. When another window or workstation has changed the article since it
 * was shown, nothing is written and the stored values are shown instead.
 */
#include "app/warehouse/frmmagazzinoaggiungi.h"

#include "app/core/adojet_conn.h"
#include "app/core/bloccoriga.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/ricalcologiacenza.h"
#include "app/masterdata/codiceiva.h"
#include "app/masterdata/frmarticoli.h"
#include "app/masterdata/limiticampi.h"
#include "app/masterdata/sceltaarticolo.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/system.h"
#include "platform/widgets/listitem.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktxtora.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Each key is both the action's text and its objectName, and ToolbarMain_ButtonClick dispatches on
// the objectName.
const QString TastoNuovo = QStringLiteral("Nuovo Articolo");
const QString TastoChiudi = QStringLiteral("Chiudi");
const QString TastoInserisci = QStringLiteral("Inserire Quantita");

// The list query that AggiornaElencoArticoli narrows through m_scelta.filtra: only articles with
// Inattivo='NO'.
const QString BaseArticoli = QStringLiteral(
        "SELECT CODICE,DESCRIZIONE,NOME_FORNITORE FROM ARTICOLI_ANAGRAFICA WHERE Inattivo='NO' ");

// A stored amount or quantity as a label holds it: every decimal it has, a decimal comma.
QString testoQuantita(const QVariant &valore)
{
    // A QVariant with no value gives an empty label rather than a zero. The label text must stay
    // one that Money::parse reads back, since SalvaMovimento parses lblScortaMinima and
    // lblQuantitaAttuale; if toSqlText gives "3.5", the label shows "3,5".
    if (!valore.isValid())
        return QString();
    QString text = db::amountOrZero(valore).toSqlText();
    text.replace(u'.', u',');
    return text;
}

QString testo(const QVariant &valore)
{
    return core::Nz(valore).toString();
}

// The article's row.
SqlFragment articoloDi(const QString &codice)
{
    return SqlFragment{QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"), {codice}};
}

// Surrounding spaces are ignored; empty or non-integer text gives nullopt: " 22 " gives 22, "" and
// "22,5" give nullopt.
std::optional<int> interoDi(const QString &testo)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// The values of one save, collected before anything is written.
struct CaricoScaricoForm::Valori
{
    QString codiceArticolo;
    Importo importo; // typed: the cost of a load, the price of an unload
    Importo altro;   // the article's other amount, as the movement copies it
    // The other amount as the article takes it when the save writes a new VAT rate into it.
    std::optional<Importo> altroArticolo;
    QString ivaCodice, ivaDescrizione;
    int aliquota = 0;
    QVariant aliquotaRiga; // the rate label as the movement stores it: Null when empty
    QVariant scortaMinima; // likewise the minimum stock
    // nuova is precedente plus quantita, and quantita is negative on an unload.
    Money precedente, quantita, nuova;
    QString data, ora;
    // Numeric forms of data and ora; lData and lOra also tell RicalcolaGiacenzaArticolo where the
    // movement falls.
    qint32 lData = 0, lOra = 0;
};

// Each part is rounded to two decimals, halves away from zero: 1.005 gives 1.01 and -1.005 gives
// -1.01, matching the two decimals mostraAltro shows.
CaricoScaricoForm::Importo CaricoScaricoForm::Importo::comeMostrato() const
{
    const auto mostrato = [](Money m) { return m.rounded(2, Money::Rounding::HalfAwayFromZero); };
    return {mostrato(imponibile), mostrato(iva), mostrato(ivato)};
}

CaricoScaricoForm::CaricoScaricoForm(Verso verso, QWidget *parent)
    : ChildForm(parent)
    , m_verso(verso)
{
    // The controls must exist before collegaEventi connects their signals.
    creaControlli();
    collegaEventi();
}

CaricoScaricoForm::~CaricoScaricoForm() = default;

QString CaricoScaricoForm::tag(const QLabel *label)
{
    // Labels carry a code in the dynamic property "Tag", set by mostraArticolo and read back when
    // the movement is written.
    return label->property("Tag").toString();
}

QAction *CaricoScaricoForm::pulsante(const QString &key) const
{
    return RecordToolbar::button(ToolbarMain, key);
}

void CaricoScaricoForm::creaControlli()
{
    setWindowTitle(carico() ? QStringLiteral("Aggiungi in Magazzino")
                            : QStringLiteral("Scarico di magazzino"));
    setMinimumSize(720, 480);

    auto *layout = new QVBoxLayout(this);
    ToolbarMain = new QToolBar(this);
    ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
    const struct
    {
        QString key, tooltip;
    } pulsanti[] = {
            {TastoNuovo, carico() ? QStringLiteral("Aggiungi un nuovo Articolo") : TastoNuovo},
            {TastoChiudi, QStringLiteral("Esci")},
            {TastoInserisci, QStringLiteral("Conferma l'inserimento")},
    };
    // Each action's objectName is its key, which is what ToolbarMain_ButtonClick compares;
    // RecordToolbar::dress runs once all three exist.
    for (const auto &p : pulsanti) {
        QAction *a = ToolbarMain->addAction(p.key);
        a->setObjectName(p.key);
        a->setToolTip(p.tooltip);
    }
    RecordToolbar::dress(ToolbarMain);
    layout->addWidget(ToolbarMain);

    lblTitolo = new QLabel(carico() ? QStringLiteral("Carico Magazzino")
                                    : QStringLiteral("Scarico Magazzino "));
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont grande = lblTitolo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    grande.setBold(true);
    lblTitolo->setFont(grande);
    layout->addWidget(lblTitolo);

    // The boxes the user types into stand out from the filters.
    const QString modificabili = carico() ? QStringLiteral("color: #8B0000; background-color: #FFFFE0;")
                                          : QStringLiteral("color: #006400; background-color: #F0FFF0;");
    const QString filtri = QStringLiteral("color: #0000FF; background-color: #E0FFFF;");

    // The cbo members are aliases of SceltaArticolo's boxes; only cboIva takes the style of a box
    // the user types into.
    m_scelta = masterdata::SceltaArticolo::crea(QStringLiteral(
            "SELECT CODICE,DESCRIZIONE,NOME_FORNITORE FROM ARTICOLI_ANAGRAFICA WHERE INATTIVO='NO'"));
    cboCategoria = m_scelta.categoria;
    cboSubcategoria = m_scelta.subcategoria;
    cboFornitore = m_scelta.fornitore;
    cboDescrizione = m_scelta.articolo;
    cboIva = m_scelta.iva;
    for (widgets::mkDBLV *c : m_scelta.filtri())
        c->setStyleSheet(filtri);
    cboIva->setStyleSheet(modificabili);

    auto etichetta = [](const QString &name) {
        auto *l = new QLabel;
        l->setObjectName(name);
        return l;
    };
    auto euro = [&modificabili](const QString &name) {
        auto *box = new widgets::txtEuroQV;
        box->setObjectName(name);
        box->setStyleSheet(modificabili);
        return box;
    };
    // The typed amount is the cost on a load and the price on an unload, and the other is only
    // shown; names follow it, so a load has txtCosto, txtCostoIva, txtCostoIvato and lblPrezzo,
    // lblPrezzoIva, lblPrezzoIvato.
    const QString importo = carico() ? QStringLiteral("Costo") : QStringLiteral("Prezzo");
    const QString altro = carico() ? QStringLiteral("Prezzo") : QStringLiteral("Costo");
    txtImporto = euro(QStringLiteral("txt") + importo);
    txtImportoIva = euro(QStringLiteral("txt") + importo + QStringLiteral("Iva"));
    txtImportoIvato = euro(QStringLiteral("txt") + importo + QStringLiteral("Ivato"));
    lblAltro = etichetta(QStringLiteral("lbl") + altro);
    lblAltroIva = etichetta(QStringLiteral("lbl") + altro + QStringLiteral("Iva"));
    lblAltroIvato = etichetta(QStringLiteral("lbl") + altro + QStringLiteral("Ivato"));

    // The quantity box has no decimals and starts at "0", a value ControllaInserimento refuses.
    txtInserimentoQuantita = euro(QStringLiteral("txtInserimentoQuantita"));
    txtInserimentoQuantita->setNrdecimali(0);
    txtInserimentoQuantita->setAlignment(Qt::AlignCenter);
    txtInserimentoQuantita->setText(QStringLiteral("0"));
    masterdata::Limita(txtImporto);
    masterdata::Limita(txtInserimentoQuantita);
    core::NomeCampo(txtInserimentoQuantita, QStringLiteral("Quantità"));
    core::NomeCampo(txtImporto, importo);
    core::NomeCampo(txtImportoIva, QStringLiteral("IVA"));
    core::NomeCampo(txtImportoIvato, QStringLiteral("Ivato"));
    txtData = new NewDataControlMarnok::NewDataControl;
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setStyleSheet(modificabili);
    txtOra = new widgets::mkTxtOra;
    txtOra->setObjectName(QStringLiteral("txtOra"));
    txtOra->setStyleSheet(modificabili);
    txtNote = new QLineEdit;
    txtNote->setObjectName(QStringLiteral("txtNote"));

    lblDescrizione = etichetta(QStringLiteral("lblDescrizione"));
    lblCategoria = etichetta(QStringLiteral("lblCategoria"));
    lblSubCategoria = etichetta(QStringLiteral("lblSubCategoria"));
    lblFornitore = etichetta(QStringLiteral("lblFornitore"));
    lblUnitaMisura = etichetta(QStringLiteral("lblUnitaMisura"));
    lblIvaDescrizione = etichetta(QStringLiteral("lblIvaDescrizione"));
    lblIvaAliquota = etichetta(QStringLiteral("lblIvaAliquota"));
    lblScortaMinima = etichetta(QStringLiteral("lblScortaMinima"));
    lblQuantitaAttuale = etichetta(QStringLiteral("lblQuantitaAttuale"));
    lblInformazione = etichetta(QStringLiteral("lblInformazione"));

    auto *grid = new QGridLayout;
    int riga = 0;
    // Caption in column c and field from c+1 across `span` columns: the first pair puts Categoria
    // in (0,0)/(0,1) and Subcategoria in (0,2)/(0,3); the post-increment on each row's second call
    // moves on only after both sides are placed.
    auto coppia = [grid](int r, int c, const QString &caption, QWidget *field, int span = 1) {
        grid->addWidget(new QLabel(caption), r, c);
        grid->addWidget(field, r, c + 1, 1, span);
    };
    coppia(riga, 0, QStringLiteral("Categoria:"), cboCategoria);
    coppia(riga++, 2, QStringLiteral("Subcategoria:"), cboSubcategoria);
    coppia(riga, 0, QStringLiteral("Fornitore:"), cboFornitore);
    coppia(riga++, 2, QStringLiteral("Articolo:"), cboDescrizione);
    // The description spans columns 1 to 3 and has no second call, so the row is advanced on its
    // own.
    coppia(riga, 0, QStringLiteral("Descrizione:"), lblDescrizione, 3);
    ++riga;
    coppia(riga, 0, QStringLiteral("Categoria:"), lblCategoria);
    coppia(riga++, 2, QStringLiteral("Subcategoria:"), lblSubCategoria);
    coppia(riga, 0, QStringLiteral("Fornitore:"), lblFornitore);
    coppia(riga++, 2, QStringLiteral("Unità di misura:"), lblUnitaMisura);
    coppia(riga, 0, QStringLiteral("IVA:"), cboIva);
    coppia(riga++, 2, QStringLiteral("Aliquota:"), lblIvaAliquota);
    // The VAT description sits alone under the VAT code, across columns 1 to 3.
    grid->addWidget(lblIvaDescrizione, riga++, 1, 1, 3);
    coppia(riga, 0, importo + QStringLiteral(":"), txtImporto);
    coppia(riga++, 2, altro + QStringLiteral(":"), lblAltro);
    coppia(riga, 0, QStringLiteral("IVA:"), txtImportoIva);
    coppia(riga++, 2, QStringLiteral("IVA:"), lblAltroIva);
    coppia(riga, 0, QStringLiteral("Ivato:"), txtImportoIvato);
    coppia(riga++, 2, QStringLiteral("Ivato:"), lblAltroIvato);
    coppia(riga, 0, QStringLiteral("Data:"), txtData);
    coppia(riga++, 2, QStringLiteral("Ora:"), txtOra);
    coppia(riga, 0, QStringLiteral("Quantità:"), txtInserimentoQuantita);
    coppia(riga++, 2, QStringLiteral("Note:"), txtNote);

    auto *scorta = new QGroupBox(QStringLiteral("Avvisi Scorta"));
    (new QVBoxLayout(scorta))->addWidget(lblScortaMinima);
    auto *attuale = new QGroupBox(QStringLiteral("Quantità Attuale"));
    (new QVBoxLayout(attuale))->addWidget(lblQuantitaAttuale);
    grid->addWidget(scorta, riga, 0, 1, 2);
    grid->addWidget(attuale, riga++, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    layout->addWidget(lblInformazione);
    layout->addStretch(1);
}

void CaricoScaricoForm::collegaEventi()
{
    connect(ToolbarMain, &QToolBar::actionTriggered, this, &CaricoScaricoForm::ToolbarMain_ButtonClick);

    // The four callbacks are, in order: refresh the article list, an article chosen, a VAT code
    // chosen, the VAT code cleared.
    m_scelta.collega(this, [this] { AggiornaElencoArticoli(); },
                     [this](const QString &Key) { cboDescrizione_RowChosen(Key); },
                     [this](const widgets::ListItem &Item) { cboIva_RowChosen(Item); },
                     [this] { cboIva_SelectionCleared(); });

    // Only the user's typing recomputes: the stored amounts shown with an article stay as stored.
    connect(txtImporto, &QLineEdit::textEdited, this, &CaricoScaricoForm::RicalcolaIva);
    // Enter in the quantity box confirms as the toolbar button does.
    connect(txtInserimentoQuantita, &QLineEdit::returnPressed, this,
            [this] { ToolbarMain_ButtonClick(pulsante(TastoInserisci)); });
}

// ---------------------------------------------------------------- opening and closing

void CaricoScaricoForm::Form_Load()
{
    ChildForm::Form_Load();
    // Avvia runs after the base class has loaded, and again after each successful save.
    Avvia();
}

void CaricoScaricoForm::Avvia()
{
    // Each opening, and each save, sets the date to today and the time to now, so a new movement
    // starts dated at the moment.
    m_scelta.setConnessione(core::vars().cnnDatabase);
    const QDate oggi = platform::clock().today();
    if (carico()) {
        txtData->DataDaNumero(core::DataInNumero(oggi));
        txtOra->OraAttuale();
    } else {
        txtOra->OraAttuale();
        txtData->DataDaNumero(core::DataInNumero(oggi));
    }
}

void CaricoScaricoForm::closeEvent(QCloseEvent *event)
{
    ChildForm::closeEvent(event);
    // A refused close keeps the connection, as the window stays open.
    if (!event->isAccepted())
        return;
    // The look-up boxes let go of the connection now: the program may be closing it.
    m_scelta.setConnessione(QSqlDatabase());
}

// ---------------------------------------------------------------- filters and article

void CaricoScaricoForm::AggiornaElencoArticoli()
{
    m_scelta.filtra(BaseArticoli, false);
}

void CaricoScaricoForm::cboDescrizione_RowChosen(const QString &Key)
{
    ADOjet_Conn *ado = core::ado();
    // The tag takes the key first, so the box holds the code even when the row cannot be read.
    cboDescrizione->setTag(Key);
    std::unique_ptr<db::Recordset> rs;
    if (ado)
        rs = ado->Recordset(articoloDi(Key), false);
    // Without a recordset an error box appears only when the connection reports an error; no
    // connection returns silently.
    if (!rs) {
        if (ado && ado->lastError())
            core::ErroreGenerico(*ado->lastError());
        return;
    }
    // An article code with no row leaves an empty remembered row, so nothing of the previous
    // article is used in deciding the save.
    if (rs->hasCurrentRow())
        mostraArticolo(*rs);
    else
        m_articolo = core::RigaCaricata();
    // The recordset is released before the focus moves to the quantity.
    rs.reset();
    core::SetFocusSicuro(txtInserimentoQuantita);
}

void CaricoScaricoForm::mostraArticolo(const db::Recordset &r, const std::optional<QStringList> &colonne)
{
    // No column list shows everything; a list, as mostraCambiato passes it, refreshes only the
    // controls whose columns changed: with {"UM"}, only lblUnitaMisura is set, though the row is
    // still remembered and the other amount shown again.
    const auto mostra = [&colonne](const QStringList &nomi) {
        return !colonne || std::any_of(nomi.begin(), nomi.end(), [&](const QString &n) {
                   return colonne->contains(n);
               });
    };
    // The name and code go together: a change in either sets the text from the name and the Tag
    // from the code.
    const auto conTag = [&](QLabel *label, const QString &nome, const QString &codice) {
        if (!mostra({nome, codice}))
            return;
        label->setText(testo(r[nome]));
        label->setProperty("Tag", testo(r[codice]));
    };
    const QString descrizione = QStringLiteral("DESCRIZIONE");
    if (mostra({descrizione})) {
        lblDescrizione->setText(testo(r[descrizione]));
        // The movement copies the description from the article box.
        cboDescrizione->setText(testo(r[descrizione]));
    }
    conTag(lblFornitore, QStringLiteral("NOME_FORNITORE"), QStringLiteral("CODICE_FORNITORE"));
    conTag(lblCategoria, QStringLiteral("NOME_CATEGORIA"), QStringLiteral("CODICE_CATEGORIA"));
    conTag(lblSubCategoria, QStringLiteral("NOME_SUBCATEGORIA"), QStringLiteral("CODICE_SUBCATEGORIA"));
    const auto etichetta = [&](QLabel *label, const QString &colonna, auto comeTesto) {
        if (mostra({colonna}))
            label->setText(comeTesto(r[colonna]));
    };
    etichetta(lblScortaMinima, QStringLiteral("SCORTA_MINIMA"), testoQuantita);
    etichetta(lblQuantitaAttuale, QStringLiteral("QUANTITA_DISPONIBILE"), testoQuantita);
    etichetta(lblUnitaMisura, QStringLiteral("UM"), testo);

    // The VAT code goes with its description and rate.
    const bool nuovaIva = mostra({QStringLiteral("IVA_CODICE"), QStringLiteral("IVA_DESCRIZIONE"),
                                  QStringLiteral("IVA_ALIQUOTA")});
    // A change in any of the three VAT columns reloads all three, so code, description and rate
    // never disagree.
    if (nuovaIva) {
        cboIva->setText(testo(r[QStringLiteral("IVA_CODICE")]));
        lblIvaAliquota->setText(testo(r[QStringLiteral("IVA_ALIQUOTA")]));
        lblIvaDescrizione->setText(testo(r[QStringLiteral("IVA_DESCRIZIONE")]));
    }

    const QString tipoImporto = carico() ? QStringLiteral("COSTO") : QStringLiteral("PREZZO");
    const QString imponibile = tipoImporto + QStringLiteral("_IMPONIBILE");
    const QString iva = tipoImporto + QStringLiteral("_IVA");
    const QString ivato = tipoImporto + QStringLiteral("_IVATO");
    // When the typed amount's base column changed, all three stored values are loaded; when only
    // its VAT, total or the article's VAT changed, the amount in the box stays and its VAT and
    // total are worked out again.
    if (mostra({imponibile})) {
        txtImporto->setValue(db::amountOrZero(r[imponibile]));
        txtImportoIvato->setValue(db::amountOrZero(r[ivato]));
        txtImportoIva->setValue(db::amountOrZero(r[iva]));
    } else if (nuovaIva || mostra({iva, ivato})) {
        // The amount typed stays: its VAT and total follow the rate shown, as when a VAT code is
        // chosen.
        RicalcolaIva();
    }
    // The whole row is remembered even when only some columns were shown, so the next save is
    // decided on it.
    ricordaArticolo(r);
    mostraAltro();
}

void CaricoScaricoForm::mostraAltro()
{
    const Importo altro = altroRicordato();
    // The other amount is shown from the remembered row with two decimals, the same values
    // comeMostrato later copies into the movement.
    lblAltro->setText(altro.imponibile.toString(2));
    lblAltroIva->setText(altro.iva.toString(2));
    lblAltroIvato->setText(altro.ivato.toString(2));
}

void CaricoScaricoForm::ricordaArticolo(const db::Recordset &r)
{
    // The Tags keep the stored VAT code, rate and description beside what the boxes show, so the
    // save can tell a VAT the user changed from the article's own.
    m_articolo = core::RigaCaricata(r);
    cboIva->setTag(testo(r[QStringLiteral("IVA_CODICE")]));
    lblIvaAliquota->setProperty("Tag", testo(r[QStringLiteral("IVA_ALIQUOTA")]));
    lblIvaDescrizione->setProperty("Tag", testo(r[QStringLiteral("IVA_DESCRIZIONE")]));
}

std::optional<Money> CaricoScaricoForm::importoAnagrafica() const
{
    // The first column of colonneArticolo is the typed amount's _IMPONIBILE; nullopt when the
    // remembered row has no value for it.
    const QVariant imponibile = m_articolo.valore(colonneArticolo().constFirst());
    return imponibile.isValid() ? std::optional<Money>(db::amountOrZero(imponibile)) : std::nullopt;
}

QString CaricoScaricoForm::tipoAltro() const
{
    return carico() ? QStringLiteral("PREZZO") : QStringLiteral("COSTO");
}

CaricoScaricoForm::Importo CaricoScaricoForm::altroRicordato() const
{
    // Read from the remembered row, not from the labels, each part going through db::amountOrZero.
    const QString tipo = tipoAltro();
    return {db::amountOrZero(m_articolo.valore(tipo + QStringLiteral("_IMPONIBILE"))),
            db::amountOrZero(m_articolo.valore(tipo + QStringLiteral("_IVA"))),
            db::amountOrZero(m_articolo.valore(tipo + QStringLiteral("_IVATO")))};
}

core::RigaCaricata CaricoScaricoForm::articoloCaricato(const QString &codice) const
{
    // The remembered row serves only when it belongs to `codice`; otherwise a row keyed on the
    // code with no values is built.
    if (!m_articolo.isEmpty() && m_articolo.chiave() == QVariantList{codice})
        return m_articolo;
    return core::RigaCaricata(QStringLiteral("ARTICOLI_ANAGRAFICA"), {QStringLiteral("CODICE")}, {codice},
                              {});
}

QStringList CaricoScaricoForm::colonneArticolo() const
{
    // The columns the save compares with the stored article; the typed amount's base must stay
    // first, as importoAnagrafica reads constFirst(). QUANTITA_DISPONIBILE is not among them.
    const QString tipo = carico() ? QStringLiteral("COSTO") : QStringLiteral("PREZZO");
    const QString altro = tipoAltro();
    return {tipo + QStringLiteral("_IMPONIBILE"), tipo + QStringLiteral("_IVA"),
            tipo + QStringLiteral("_IVATO"), QStringLiteral("IVA_CODICE"),
            QStringLiteral("IVA_DESCRIZIONE"), QStringLiteral("IVA_ALIQUOTA"),
            altro + QStringLiteral("_IMPONIBILE"), altro + QStringLiteral("_IVA"),
            altro + QStringLiteral("_IVATO"),
            QStringLiteral("DESCRIZIONE"), QStringLiteral("UM"), QStringLiteral("SCORTA_MINIMA"),
            QStringLiteral("CODICE_CATEGORIA"), QStringLiteral("NOME_CATEGORIA"),
            QStringLiteral("CODICE_SUBCATEGORIA"), QStringLiteral("NOME_SUBCATEGORIA"),
            QStringLiteral("CODICE_FORNITORE"), QStringLiteral("NOME_FORNITORE")};
}

void CaricoScaricoForm::cboIva_RowChosen(const widgets::ListItem &Item)
{
    // Sub-item 1 is the description and sub-item 2 the rate; the typed amount's VAT follows the
    // new rate.
    lblIvaDescrizione->setText(Item.SubItems(1));
    lblIvaAliquota->setText(Item.SubItems(2));
    RicalcolaIva();
}

void CaricoScaricoForm::cboIva_SelectionCleared()
{
    cboIva->setText(QString());
    lblIvaDescrizione->setText(QString());
    lblIvaAliquota->setText(QString());
    // With the rate label empty, RicalcolaIva works at rate 0.
    RicalcolaIva();
}

// RicalcolaIvaCosto of the load, RicalcolaIvaPrezzo of the unload.
void CaricoScaricoForm::RicalcolaIva()
{
    const Money imponibile = txtImporto->value();
    // A rate label that is not an integer counts as 0. Should CalcolaImportoIvaEntro give 22,00
    // for 100,00 at 22, the boxes show VAT 22,00 and total 122,00.
    const int aliquota = interoDi(lblIvaAliquota->text()).value_or(0);
    // An amount whose VAT no amount can hold has none shown: saving refuses it.
    const std::optional<Money> iva = frmArticoli::CalcolaImportoIvaEntro(imponibile, aliquota);
    if (!iva) {
        txtImportoIva->setText(QString());
        txtImportoIvato->setText(QString());
        return;
    }
    txtImportoIva->setValue(*iva);
    txtImportoIvato->setValue(imponibile + *iva);
}

// ---------------------------------------------------------------- toolbar

void CaricoScaricoForm::ToolbarMain_ButtonClick(QAction *Button)
{
    // An action with no matching key, or none at all, does nothing.
    if (!Button)
        return;
    const QString key = Button->objectName();
    if (key == TastoChiudi)
        Unload();
    else if (key == TastoNuovo)
        NuovoArticolo();
    else if (key == TastoInserisci)
        ControllaInserimento();
}

void CaricoScaricoForm::NuovoArticolo()
{
    const MsgResult risposta = platform::MsgBox(
            QStringLiteral("Ora verrà chiusa questa maschera e si aprirà l'anagrafica articoli!\n"
                           "Aggiungere il nuovo articolo e chiudere la maschera!\n"
                           "Sarà quindi riaperta questa maschera per continare l'inserimento.\n"
                           "Continuare?"),
            MsgButtons::YesNo, MsgIcon::Information);
    // On No nothing changes; on Yes the reopen flag of this window's direction is set before this
    // window closes.
    if (risposta != MsgResult::Yes)
        return;
    (carico() ? core::vars().bRiapriCaricoMagazzino : core::vars().bRiapriScaricoMagazzino) = true;
    // The card comes with its window button, as when it is opened from the menu.
    if (frmArticoli *card = core::instance<frmArticoli>())
        card->CercaArticolo(QString());
    Unload();
}

// ---------------------------------------------------------------- saving

void CaricoScaricoForm::ControllaInserimento()
{
    // The outcome shown is the last confirm's: an earlier save's success goes.
    lblInformazione->clear();
    // The checks run in order and the first failing one stops: article, VAT code, fields, non-zero
    // quantity, date, then the zero-amount question.
    if (!m_scelta.controllaArticolo())
        return;
    // A typed code takes the table's description and rate, and the VAT is worked out at it.
    if (!masterdata::ControllaCodiceIvaDigitato(cboIva))
        return;
    if (!core::ControllaCampi(this))
        return;
    if (txtInserimentoQuantita->value() == Money()) {
        platform::MsgBox(QStringLiteral("Inserire un valore nel campo Inserimento!"));
        core::SetFocusSicuro(txtInserimentoQuantita);
        return;
    }
    // No date would be stored as 0, before every other movement of the article. Reading the
    // date first completes a two-digit year.
    txtData->Data();
    // NumeroDaData is read after Data(), so the completed year is what is tested.
    if (txtData->NumeroDaData() < 1) {
        platform::MsgBox(QStringLiteral("Inserire una data valida!"));
        core::SetFocusSicuro(txtData);
        return;
    }
    // A zero amount is saved only after Yes; No sends the focus back to the quantity.
    if (txtImporto->value() == Money()) {
        const QString domanda = carico()
                ? QStringLiteral("Inserire il costo di acquisto '0,00' nel campo Costo?")
                : QStringLiteral("Inserire il prezzo di vendita '0,00' nel campo Prezzo?");
        if (platform::MsgBox(domanda, MsgButtons::YesNo, MsgIcon::Information) == MsgResult::No) {
            core::SetFocusSicuro(txtInserimentoQuantita);
            return;
        }
    }
    SalvaMovimento();
}

void CaricoScaricoForm::SalvaMovimento()
{
    Valori v;
    // The code comes from the tag set when the article row was chosen, not from the box's text.
    v.codiceArticolo = cboDescrizione->tag();
    v.importo = {txtImporto->value(), txtImportoIva->value(), txtImportoIvato->value()};
    // The other amount is stored as shown, rounded to two decimals.
    v.altro = altroRicordato().comeMostrato();
    v.ivaCodice = cboIva->text();
    v.ivaDescrizione = lblIvaDescrizione->text();
    const std::optional<int> aliquota = interoDi(lblIvaAliquota->text());
    v.aliquota = aliquota.value_or(0);
    // An empty rate is 0 for the article and Null in the movement: "" gives 0 and Null, "10" gives
    // 10 both times.
    v.aliquotaRiga = aliquota ? QVariant(*aliquota) : QVariant();
    const std::optional<Money> scorta = Money::parse(lblScortaMinima->text().trimmed());
    // A minimum stock the label cannot give as a number is stored as Null.
    v.scortaMinima = scorta ? QVariant::fromValue(*scorta) : QVariant();
    // A stock on hand that is not a number cannot be carried on: nothing is written.
    const std::optional<Money> precedente = Money::parse(lblQuantitaAttuale->text().trimmed());
    if (!precedente) {
        fallimento(Errore(13, QStringLiteral("Tipo non corrispondente")));
        return;
    }
    v.precedente = *precedente;
    // With 10 on hand and 3 typed, a load stores 3 and 13, an unload -3 and 7; a sum that
    // overflows gives nullopt and is refused.
    v.quantita = carico() ? txtInserimentoQuantita->value() : -txtInserimentoQuantita->value();
    const std::optional<Money> nuova = v.precedente.checkedPlus(v.quantita);
    if (!nuova) {
        masterdata::ValoreTroppoGrande(QStringLiteral("La quantità disponibile dell'articolo"));
        lblInformazione->setText(QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        return;
    }
    v.nuova = *nuova;
    // The date and time texts are kept with their numeric forms, read from the same controls.
    v.data = txtData->Data();
    v.lData = core::TestoDataInNumero(v.data);
    v.ora = txtOra->Text();
    v.lOra = txtOra->NumeroDaOra();

    ADOjet_Conn *ado = core::ado();
    // No connection returns without a message.
    if (!ado)
        return;
    // The one transaction belongs to another window: its work must not be ended from here.
    if (ado->GestioneCommit(ADOjet_Conn::AskTransaction)) {
        platform::MsgBox(QStringLiteral("Transazione ancora attiva"));
        return;
    }
    // The question is decided on the article as stored now and asked with nothing claimed, so
    // that no other window or workstation waits on the user's answer. The claim below then finds
    // the article as it was when asked, or nothing is written.
    const SqlFragment articolo = articoloDi(v.codiceArticolo);
    // The remembered row, or a keyed one with no values when it belongs to another code.
    const core::RigaCaricata caricato = articoloCaricato(v.codiceArticolo);
    {
        // Read without locking; a failed read shows the connection's error, or a default one.
        const std::unique_ptr<db::Recordset> attuale = ado->Recordset(articolo, false);
        if (!attuale) {
            fallimento(ado->lastError().value_or(Errore()));
            return;
        }
        // When the row exists and differs in any compared column, only its changed columns are
        // shown again and nothing is saved; a row that has gone goes on to the locked re-read,
        // which reports it.
        if (attuale->hasCurrentRow() && !caricato.diverse(*attuale, colonneArticolo()).isEmpty()) {
            mostraCambiato(*attuale, caricato.diverse(*attuale));
            return;
        }
    }
    std::optional<MsgResult> risposta;
    // Compares the remembered amount and VAT code with the typed ones; the question defaults to
    // No, Cancel stops, and No writes the movement without touching the article.
    if (masterdata::diversoDaAnagrafica(importoAnagrafica(), cboIva->tag(), txtImporto->value(),
                                        cboIva->text())) {
        const QString domanda = carico()
                ? QStringLiteral("Il costo è/o l'aliquota iva che si sta cercando di inserire è diverso "
                                 "dall'anagrafica!\nInserire questi valori anche nella Anagrafica Articoli?")
                : QStringLiteral(
                        "Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso "
                        "dall'anagrafica!\nInserire questi valori anche nella Anagrafica Articoli?");
        risposta = platform::MsgBox(domanda, MsgButtons::YesNoCancel, MsgIcon::Question, QString(),
                                    platform::DefaultNo);
        if (risposta == MsgResult::Cancel)
            return;
    }
    // A new VAT rate written into the article holds for both its amounts: the other one's VAT and
    // total are worked out at it as the article card works them out, from the amount remembered,
    // which the claim below finds unchanged or nothing is written. The movement copies them.
    const QVariant aliquotaAnagrafica = caricato.valore(QStringLiteral("IVA_ALIQUOTA"));
    // Only on Yes and only when the typed rate differs from the remembered one: with 10 remembered
    // and 22 typed, the other amount's VAT and total are worked out at 22; with the same rate,
    // v.altro stays as remembered.
    if (risposta == MsgResult::Yes && interoDi(testo(aliquotaAnagrafica)).value_or(0) != v.aliquota) {
        const Money imponibile = altroRicordato().imponibile;
        const std::optional<Money> iva = frmArticoli::CalcolaImportoIvaEntro(imponibile, v.aliquota);
        // When the other amount's VAT cannot be held, nothing is written.
        if (!iva) {
            masterdata::ValoreTroppoGrande(carico() ? QStringLiteral("L'IVA del prezzo dell'articolo")
                                                    : QStringLiteral("L'IVA del costo dell'articolo"));
            lblInformazione->setText(QStringLiteral("Impossibile effettuare l'aggiornamento!"));
            return;
        }
        v.altroArticolo = Importo{imponibile, *iva, imponibile + *iva};
        // The movement copies the new other amount rounded as shown.
        v.altro = v.altroArticolo->comeMostrato();
    }

    // Released after the unit has ended.
    BloccoRiga blocco;
    UnitaDiLavoro unita = UnitaDiLavoro::propria(*ado);
    // A unit that cannot start writes nothing; the information line changes only when it has a
    // cause.
    if (!unita) {
        // The unit has shown the engine's refusal.
        if (unita.causa())
            lblInformazione->setText(QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        return;
    }

    // The article claimed as its card claims it for an edit, and locked until the unit ends:
    // when another window or workstation changed what the save may write into it since the
    // user decided, nothing is written and the window shows the article as stored.
    if (!blocco.acquisisci(ado->database(), QStringLiteral("ARTICOLI_ANAGRAFICA"), v.codiceArticolo)) {
        // The unit is undone before the error box shows.
        fallimento(blocco.errore(), &unita);
        return;
    }
    // Re-read under the lock with the same columns the check above used.
    Esito<core::Rilettura> letto = core::RileggiRiga(*ado, caricato, colonneArticolo());
    if (!letto) {
        fallimento(letto.causa(), &unita);
        return;
    }
    // The message differs by whether the article was also to be updated.
    if (letto->eliminata()) {
        // Nothing is written for an article that is gone.
        unita.annulla();
        if (risposta == MsgResult::Yes)
            platform::MsgBox(QStringLiteral("Articolo codice ") + v.codiceArticolo
                                     + QStringLiteral(" non trovato"),
                             MsgButtons::OkOnly, MsgIcon::Critical);
        else
            platform::MsgBox(
                    QStringLiteral("Codice articolo non trovato per l'aggiornamento delle quantita"));
        lblInformazione->setText(QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        return;
    }
    // Changed since the user decided: the unit is undone and only the changed columns are shown.
    if (letto->modificata()) {
        unita.annulla();
        mostraCambiato(*letto->salvata(), letto->diverse());
        return;
    }
    // The VAT code the movement (and the article, on Yes) stores: the article held above names its
    // own as committed, so no workstation deletes that one; another is held until the unit ends,
    // and one deleted since it was chosen writes nothing.
    if (v.ivaCodice.compare(core::Testo(*letto->salvata(), QStringLiteral("IVA_CODICE")), Qt::CaseInsensitive)
        != 0) {
        // A VAT code equal, ignoring case, to the stored article's needs no hold; another is held
        // until the unit ends, a read error undoes the unit, and a code that no longer exists
        // writes nothing.
        const Esito<bool> iva = core::TieniRiferimento(*ado, QStringLiteral("CODICI_IVA"), QStringLiteral("CODICE"),
                                                       v.ivaCodice);
        if (!iva) {
            fallimento(iva.causa(), &unita);
            return;
        }
        if (!*iva) {
            unita.annulla();
            platform::MsgBox(masterdata::CodiceIvaSconosciuto(), MsgButtons::OkOnly, MsgIcon::Exclamation);
            lblInformazione->setText(QStringLiteral("Impossibile effettuare l'aggiornamento!"));
            return;
        }
    }

    // Any failing step of the writing undoes the whole unit, article changes included.
    if (const Esito<> movimento = scriviMovimento(v, risposta, *letto); !movimento) {
        fallimento(movimento.causa(), &unita);
        return;
    }
    // The article as this save left it is what the next one is decided on.
    std::unique_ptr<db::Recordset> scritto;
    // Read inside the unit before it commits, so the recordset holds this save's own writes.
    if (risposta == MsgResult::Yes) {
        scritto = ado->Recordset(articolo, false);
        if (!scritto) {
            fallimento(ado->lastError().value_or(Errore()), &unita);
            return;
        }
    }
    // A failed commit shows its cause, or a default error, and undoes the unit.
    if (!unita.conferma()) {
        fallimento(unita.causa().value_or(Errore()), &unita);
        return;
    }
    // The remembered article changes only after the commit, and only when the article was written.
    if (scritto && scritto->hasCurrentRow()) {
        ricordaArticolo(*scritto);
        mostraAltro();
    }
    lblInformazione->setText(QStringLiteral("Aggiornamento effettuato con successo!"));
    // Avvia sets date and time again for the next movement; the quantity goes back to "0" and the
    // stock label shows the new stock on hand.
    Avvia();
    txtInserimentoQuantita->setText(QStringLiteral("0"));
    lblQuantitaAttuale->setText(testoQuantita(QVariant::fromValue(v.nuova)));
}

// Writes in order: the article's amounts and VAT on Yes, the new movement, the stock on hand, then
// the running stock recalculated from the movement's date and time. The first failure returns its
// cause and writes no further; undoing is left to the caller's unit.
Esito<> CaricoScaricoForm::scriviMovimento(const Valori &v, std::optional<MsgResult> risposta,
                                           core::Rilettura &articolo)
{
    ADOjet_Conn &ado = *core::ado();
    // The recordset's own error when there is one, otherwise the connection's, otherwise a default
    // Errore.
    const auto causa = [&ado](const db::Recordset *rs) {
        return rs ? Errore(rs->lastError()) : ado.lastError().value_or(Errore());
    };

    // The typed amount and VAT become the article's own.
    if (risposta == MsgResult::Yes) {
        const QString tipo = carico() ? QStringLiteral("COSTO") : QStringLiteral("PREZZO");
        core::Campi campi = {
                {tipo + QStringLiteral("_IMPONIBILE"), QVariant::fromValue(v.importo.imponibile)},
                {tipo + QStringLiteral("_IVA"), QVariant::fromValue(v.importo.iva)},
                {tipo + QStringLiteral("_IVATO"), QVariant::fromValue(v.importo.ivato)},
                {QStringLiteral("IVA_CODICE"), v.ivaCodice},
                {QStringLiteral("IVA_DESCRIZIONE"), v.ivaDescrizione},
                {QStringLiteral("IVA_ALIQUOTA"), v.aliquota},
        };
        // Only the other amount's VAT and total are written: its base is the remembered one, which
        // the locked re-read found unchanged.
        if (v.altroArticolo) {
            const QString altro = tipoAltro();
            campi.append({altro + QStringLiteral("_IVA"), QVariant::fromValue(v.altroArticolo->iva)});
            campi.append({altro + QStringLiteral("_IVATO"), QVariant::fromValue(v.altroArticolo->ivato)});
        }
        if (Esito<> scritto = articolo.scrivi(campi); !scritto)
            return scritto;
    }

    // The movement, numbered by the engine, with provisional running quantities that the
    // re-chaining below settles.
    {
        std::unique_ptr<db::Recordset> rs
                = ado.RSLock(documents::NuovoMovimento());
        if (!rs)
            return causa(nullptr);
        // On a load the typed amount is the cost and the remembered one the price; on an unload
        // the other way round.
        const Importo &costo = carico() ? v.importo : v.altro;
        const Importo &prezzo = carico() ? v.altro : v.importo;
        // Category, sub-category and supplier codes come from the labels' Tags, their names from
        // the label texts.
        const QList<std::pair<QString, QVariant>> campi = {
                {QStringLiteral("Data"), v.data},
                {QStringLiteral("ldata"), v.lData},
                {QStringLiteral("ORA"), v.ora},
                {QStringLiteral("lORA"), v.lOra},
                {QStringLiteral("CODICE_CATEGORIA"), tag(lblCategoria)},
                {QStringLiteral("NOME_CATEGORIA"), lblCategoria->text()},
                {QStringLiteral("CODICE_SUBCATEGORIA"), tag(lblSubCategoria)},
                {QStringLiteral("NOME_SUBCATEGORIA"), lblSubCategoria->text()},
                {QStringLiteral("CODICE_SOGGETTO"), tag(lblFornitore)},
                {QStringLiteral("RAGIONE_SOCIALE"), lblFornitore->text()},
                {QStringLiteral("Codice_Articolo"), v.codiceArticolo},
                {QStringLiteral("DESCRIZIONE_ARTICOLO"), cboDescrizione->text()},
                {QStringLiteral("ARTICOLO_UM"), lblUnitaMisura->text()},
                {QStringLiteral("COSTO_ARTICOLO"), QVariant::fromValue(costo.imponibile)},
                {QStringLiteral("COSTO_IVA"), QVariant::fromValue(costo.iva)},
                {QStringLiteral("COSTO_IVATO"), QVariant::fromValue(costo.ivato)},
                {QStringLiteral("PREZZO_ARTICOLO"), QVariant::fromValue(prezzo.imponibile)},
                {QStringLiteral("PREZZO_IVA"), QVariant::fromValue(prezzo.iva)},
                {QStringLiteral("PREZZO_IVATO"), QVariant::fromValue(prezzo.ivato)},
                {QStringLiteral("SCORTA_MINIMA"), v.scortaMinima},
                {QStringLiteral("TIPO_MOVIMENTO"),
                 carico() ? QStringLiteral("CARICO") : QStringLiteral("SCARICO")},
                {QStringLiteral("Notes"), txtNote->text()},
                {QStringLiteral("QUANTITA_PRECEDENTE"), QVariant::fromValue(v.precedente)},
                {QStringLiteral("QUANTITA_MOVIMENTO"), QVariant::fromValue(v.quantita)},
                {QStringLiteral("QUANTITA_ATTUALE"), QVariant::fromValue(v.nuova)},
                {QStringLiteral("IVA_CODICE"), v.ivaCodice},
                {QStringLiteral("IVA_DESCRIZIONE"), v.ivaDescrizione},
                {QStringLiteral("IVA_ALIQUOTA"), v.aliquotaRiga},
        };
        // The first field that cannot be set, or a failed update, stops with the recordset's
        // error.
        if (!rs->addNew())
            return causa(rs.get());
        for (const auto &[campo, valore] : campi) {
            if (!rs->setValue(campo, valore))
                return causa(rs.get());
        }
        if (!rs->update())
            return causa(rs.get());
    }

    // The stock on hand, of the article held since it was read again.
    {
        // The stock on hand becomes nuova; no current row returns nessunRecordCorrente.
        std::unique_ptr<db::Recordset> rs = ado.RSLock(articoloDi(v.codiceArticolo));
        if (!rs)
            return causa(nullptr);
        if (!rs->hasCurrentRow())
            return Errore::nessunRecordCorrente();
        if (!rs->setValue(QStringLiteral("QUANTITA_DISPONIBILE"), QVariant::fromValue(v.nuova))
            || !rs->update())
            return causa(rs.get());
    }

    Errore errore;
    // The movement's numeric date and time go to RicalcolaGiacenzaArticolo, which fills `errore`
    // when it fails.
    if (!documents::RicalcolaGiacenzaArticolo(v.codiceArticolo, v.lData, v.lOra, &errore))
        return errore;
    return {};
}

void CaricoScaricoForm::mostraCambiato(const db::Recordset &salvato, const QStringList &diverse)
{
    // Only the changed columns are shown again, then the warning that the article was modified.
    mostraArticolo(salvato, diverse);
    masterdata::AvvisoArticoloModificato();
}

void CaricoScaricoForm::fallimento(const Errore &errore, UnitaDiLavoro *unita)
{
    // The box comes once the unit's work is undone, so that nothing stays held while it shows.
    if (unita)
        unita->annulla();
    // The information line tells that nothing was saved, after the error box.
    core::ErrorePrelievoDati(errore);
    lblInformazione->setText(QStringLiteral("Impossibile effettuare l'aggiornamento!"));
}

// ---------------------------------------------------------------- the load

frmMagazzinoAggiungi::frmMagazzinoAggiungi(QWidget *parent)
    : CaricoScaricoForm(Verso::Carico, parent)
{
    setObjectName(QStringLiteral("frmMagazzinoAggiungi"));
    // The load's names point at the same controls as the typed and other amounts.
    txtCosto = txtImporto;
    txtCostoIva = txtImportoIva;
    txtCostoIvato = txtImportoIvato;
    lblPrezzo = lblAltro;
    lblPrezzoIva = lblAltroIva;
    lblPrezzoIvato = lblAltroIvato;
}
