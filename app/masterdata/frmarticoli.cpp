/*
 * The article card: a list of ARTICOLI_ANAGRAFICA rows lying over an edit area, with toolbar
 * buttons to browse, search, add, change, delete and print. "Aggiungi" and "Modifica" open a
 * recordset, fill the boxes and hide the list; "Modifica" first claims the row through m_blocco
 * and keeps the row as read in m_caricata. "Conferma" runs SalvaRecord. It checks the boxes and
 * gathers the columns into core::Campi. Then, inside one unit of work, it re-reads the rows the
 * article copies names and a rate from, and the article itself. A row deleted or changed elsewhere
 * stops the write, and the card shows what is stored now. Saving or cancelling releases the
 * recordset, the claim and the loaded row, and brings the list back.
 */
#include "app/masterdata/frmarticoli.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/tabelle/masterdata.h"
#include "app/core/unitadilavoro.h"
#include "app/masterdata/codiceiva.h"
#include "app/masterdata/copiascelta.h"
#include "app/masterdata/frmarticolicerca.h"
#include "app/masterdata/limiticampi.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace masterdata {

// A single instance, made on the first call. Its callbacks may be empty, which is why closeEvent
// tests each one before calling it.
ServiziArticoli &serviziArticoli()
{
    static ServiziArticoli servizi;
    return servizi;
}

// Called only after the card has reloaded the stored values, so the message tells the user what
// has already happened.
void AvvisoArticoloModificato()
{
    platform::MsgBox(QStringLiteral("L'articolo è stato modificato da un'altra finestra o postazione: "
                                    "i dati salvati sono stati ricaricati."),
                     platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
}

} // namespace masterdata

namespace {

// This query has no filter of its own. restringiSubcategorie appends " WHERE CODICE_CATEGORIA=?"
// to it, so it must stay free of any WHERE or ORDER BY clause.
const QString QuerySubcategorie =
        QStringLiteral("SELECT CODICE,NOME_SUBCATEGORIA FROM ARTICOLI_SUBCATEGORIE");

// What the card says of a category, sub-category or supplier in its box that names no row.
const QString CategoriaSconosciuta = QStringLiteral("La categoria inserita non esiste!");
const QString SubcategoriaSconosciuta = QStringLiteral("La subcategoria inserita non esiste!");
// These texts also serve when a row chosen in a box is found deleted at save time; copieScelte
// pairs each one with its box.
const QString FornitoreSconosciuto = QStringLiteral("Il fornitore inserito non esiste!");

// A round mark for the list's pictures.
QIcon segno(const QColor &colore)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is the fill colour darkened, so a mark of any colour keeps a visible edge
    // against the list.
    painter.setPen(QPen(colore.darker(150), 1));
    painter.setBrush(colore);
    // A 12-pixel circle in the 16-pixel picture, leaving a 2-pixel margin on each side for the
    // antialiased edge.
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(picture);
}

// Counts the digits after the point in the amount's SQL text. For "12.345" the point is at index 2
// of 6 characters, giving 6 - 2 - 1 = 3. Text without a point gives 0.
int decimaliUsati(Money importo)
{
    const QString plain = importo.toSqlText();
    const qsizetype point = plain.indexOf(u'.');
    return point < 0 ? 0 : int(plain.size() - point - 1);
}

// The amount as the labels show it: in the Italian form with two decimals, or every decimal
// of a stored amount that has more, so that saving the card writes it back unchanged.
QString testoNumero(Money importo)
{
    // 12.345 shows with qMax(2, 3) = 3 decimals. 12.5, with one decimal, still shows two.
    return importo.toString(qMax(2, decimaliUsati(importo)));
}

// An amount in a box: at least `minimi` decimals and every decimal it has, so that reading
// the box back gives the same amount.
QString testoImporto(const QVariant &valore, int minimi)
{
    // `minimi` is 2 for the money boxes and 0 for the stock boxes. A stored stock of 5 therefore
    // shows as "5", and a cost of 5 shows as "5.00".
    const Money importo = db::amountOrZero(valore);
    return importo.toString(qMax(minimi, decimaliUsati(importo)));
}

Money importoDaTesto(const QString &testo)
{
    // Text that does not parse reads as a default Money, the value the card uses as zero. An empty
    // label is such text: CalcolaIva blanks the label when the VAT would overflow.
    return Money::parse(testo.trimmed()).value_or(Money());
}

QString testo(const QVariant &valore)
{
    return core::Nz(valore).toString();
}

// Puts the caption in `column` and the field in the next column, spanning `span` columns. The
// field is also set as the caption's buddy. The field is returned so that a call can both place it
// and hand it on.
QWidget *etichettato(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field,
                     int span = 1)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1, 1, span);
    return field;
}

} // namespace

// The widgets must exist before collegaEventi runs, because it connects to the boxes that
// creaControlli creates.
frmArticoli::frmArticoli(QWidget *parent)
    : ChildForm(parent)
{
    setWindowTitle(QStringLiteral("Elenco Articoli"));
    creaControlli();
    collegaEventi();
}

frmArticoli::~frmArticoli() = default;

void frmArticoli::creaControlli()
{
    // The smallest size the card's layout works at.
    setMinimumSize(667, 400);
    resize(900, 560);

    // Each button's object name is the key that tlbBase_ButtonClick dispatches on, and that
    // attivi() looks up. Renaming a button here unhooks its action.
    tlbBase = new RecordToolbar(this);
    tlbBase->addButton(QStringLiteral("Primo"));
    tlbBase->addButton(QStringLiteral("Indietro"));
    tlbBase->addButton(QStringLiteral("Cerca"), QStringLiteral("Cerca"),
                       QStringLiteral("Cerca gli alimenti"));
    tlbBase->addButton(QStringLiteral("Avanti"));
    tlbBase->addButton(QStringLiteral("Ultimo"), QStringLiteral("U&ltimo"), QStringLiteral("Ultimo record"));
    tlbBase->addButton(QStringLiteral("Elimina"), QStringLiteral("&Elimina"),
                       QStringLiteral("Elimina definitivamente il record selezionato"));
    tlbBase->addButtons({QStringLiteral("Aggiungi"), QStringLiteral("Modifica"), QStringLiteral("Aggiorna"),
                         QStringLiteral("Chiudi"), QStringLiteral("Conferma"), QStringLiteral("Annulla"),
                         QStringLiteral("-")});
    // Checked at start, so the list opens showing active articles only. Toggling it reloads the
    // list with or without the INATTIVO filter.
    QAction *attivi = tlbBase->addButton(QStringLiteral("Attivi"), QStringLiteral("Attivi"), QString());
    attivi->setCheckable(true);
    attivi->setChecked(true);
    tlbBase->addSeparator();
    tlbBase->addButton(QStringLiteral("Stampa"), QStringLiteral("Stampa"), QStringLiteral("Stampa"));

    Label2 = new QLabel(QStringLiteral("Elenco Articoli"));
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont titolo = Label2->font();
    titolo.setBold(true);
    titolo.setPointSizeF(titolo.pointSizeF() * 1.4);
    Label2->setFont(titolo);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(segno(QColor(0x3a, 0x7b, 0xd5)).pixmap(24, 24));

    imglstReperibile = new widgets::ImageList(this);
    imglstReperibile->setObjectName(QStringLiteral("imglstReperibile"));
    // An inactive article ("SI") is marked red, an active one green.
    imglstReperibile->add(QStringLiteral("SI"), segno(QColor(0xd0, 0x40, 0x40)));
    imglstReperibile->add(QStringLiteral("NO"), segno(QColor(0x40, 0xa0, 0x50)));
    imglstReperibile->add(QStringLiteral("INATTIVO"), segno(QColor(0xd0, 0x40, 0x40)));
    imglstReperibile->add(QStringLiteral("ATTIVO"), segno(QColor(0x40, 0xa0, 0x50)));

    lstvwReperibile = new widgets::QV_ListBox;
    lstvwReperibile->setObjectName(QStringLiteral("lstvwReperibile"));
    lstvwReperibile->setFullrowselect(true);
    lstvwReperibile->setHideselection(false);
    lstvwReperibile->setAllowcolumnreorder(true);
    // These are the aliases that CaricaElenco's query gives to the stock, quantity, cost and price
    // columns. The list is told they hold amounts, not text.
    lstvwReperibile->setColumnTypes({{QStringLiteral("SCORTA"), db::ColumnType::Money},
                                     {QStringLiteral("QUANTITA"), db::ColumnType::Money},
                                     {QStringLiteral("COSTO"), db::ColumnType::Money},
                                     {QStringLiteral("PREZZO"), db::ColumnType::Money}});

    fraEnabled = new QFrame;
    fraEnabled->setObjectName(QStringLiteral("fraEnabled"));
    fraEnabled->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(fraEnabled);

    lblCodice = new QLabel;
    lblCodice->setObjectName(QStringLiteral("lblCodice"));
    lblCodice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    etichettato(grid, 0, 0, QStringLiteral("Codice:"), lblCodice, 3);

    txtDescrizione = new QLineEdit;
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    // Limited to the width of the stored column, so any description typed in fits the row.
    txtDescrizione->setMaxLength(masterdata::width::ArticleDescription);
    etichettato(grid, 1, 0, QStringLiteral("Descrizione:"), txtDescrizione, 3);

    // `larghezza`: the width of the column the chosen text is stored in.
    auto combo = [](const QString &name, const QString &query, const QString &orderby,
                    const QString &shown, const QString &key, int larghezza) {
        auto *c = new widgets::mkDBLV;
        c->setObjectName(name);
        c->setNomequery(query);
        c->setOrderby(orderby);
        c->setNomecampo(shown);
        c->setNomechiave(key);
        c->setNrresult(20);
        c->setCombolocked(true);
        c->setMaxlength(larghezza);
        core::SegnalaLettureFallite(c);
        return c;
    };
    cboCategoria = combo(QStringLiteral("cboCategoria"),
                         QStringLiteral("SELECT CODICE,NOME_CATEGORIA FROM ARTICOLI_CATEGORIE"),
                         QStringLiteral("NOME_CATEGORIA"), QStringLiteral("NOME_CATEGORIA"),
                         QStringLiteral("CODICE"), masterdata::width::CategoryName);
    // The code tells apart the categories, and the sub-categories, of one name.
    cboCategoria->setElencocampi(QStringLiteral("CODICE"));
    // Starts with every sub-category. Choosing a category narrows the list through
    // restringiSubcategorie.
    cboSubcategoria = combo(QStringLiteral("cboSubcategoria"), QuerySubcategorie,
                            QStringLiteral("NOME_SUBCATEGORIA"), QStringLiteral("NOME_SUBCATEGORIA"),
                            QStringLiteral("CODICE"), masterdata::width::CategoryName);
    cboSubcategoria->setElencocampi(QStringLiteral("CODICE"));
    // Only active subjects (Inattivo=0) whose TipoSoggettoAction contains a P are offered as
    // suppliers.
    cboFornitore = combo(QStringLiteral("cboFornitore"),
                         QStringLiteral("SELECT CODICE_SOGGETTO, RAGIONE_SOCIALE, IVA_CODICE, "
                                        "IVA_DESCRIZIONE, IVA_ALIQUOTA, Citta, INDIRIZZO "
                                        "FROM SOGGETTI_ANAGRAFICA "
                                        "WHERE (((Inattivo)=0) AND ((TipoSoggettoAction) Like '%P%'))"),
                         QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("RAGIONE_SOCIALE"),
                         QStringLiteral("CODICE_SOGGETTO"), masterdata::width::SubjectName);
    // City and address, after the VAT columns the choice reads, tell apart the suppliers of one
    // name.
    cboFornitore->setElencocampi(QStringLiteral("IVA_CODICE,IVA_DESCRIZIONE,IVA_ALIQUOTA,Citta,INDIRIZZO"));
    cboFornitore->setHidecolumnheaders(true);
    // Six widths, one for each shown column: the name, then the five columns of setElencocampi,
    // summing to 100.
    cboFornitore->setWidthpercent(QStringLiteral("30,7,17,6,17,23"));
    // This box shows and stores the VAT code itself, not a name. Description and rate come along
    // as the row's extra columns, which is what cboCodiceIva_RowChosen reads.
    cboCodiceIva = combo(QStringLiteral("cboCodiceIva"), QStringLiteral("SELECT * FROM CODICI_IVA"),
                         QStringLiteral("DESCRIZIONE"), QStringLiteral("CODICE"), QStringLiteral("CODICE"),
                         masterdata::width::VatCode);
    cboCodiceIva->setElencocampi(QStringLiteral("DESCRIZIONE,ALIQUOTA"));
    cboCodiceIva->setWidthpercent(QStringLiteral("20,60,20"));

    etichettato(grid, 2, 0, QStringLiteral("Categoria:"), cboCategoria);
    etichettato(grid, 2, 2, QStringLiteral("Subcategoria:"), cboSubcategoria);
    etichettato(grid, 3, 0, QStringLiteral("Fornitore:"), cboFornitore);
    etichettato(grid, 3, 2, QStringLiteral("IVA:"), cboCodiceIva);

    lblDescrizioneIva = new QLabel;
    lblDescrizioneIva->setObjectName(QStringLiteral("lblDescrizioneIva"));
    // The rate label is where CalcolaIva and SalvaRecord read the rate from. Only a chosen VAT
    // row, a loaded article or a reloaded VAT code should set it.
    lblAliquotaIva = new QLabel;
    lblAliquotaIva->setObjectName(QStringLiteral("lblAliquotaIva"));
    grid->addWidget(lblDescrizioneIva, 4, 1, 1, 2);
    grid->addWidget(lblAliquotaIva, 4, 3);

    txtUnitaMisura = new QLineEdit;
    txtUnitaMisura->setObjectName(QStringLiteral("txtUnitaMisura"));
    txtUnitaMisura->setMaxLength(masterdata::width::Unit);
    etichettato(grid, 5, 0, QStringLiteral("Unità di misura:"), txtUnitaMisura);
    chkInattivo = new widgets::mk_CheckBox(QStringLiteral("Inattivo"));
    chkInattivo->setObjectName(QStringLiteral("chkInattivo"));
    grid->addWidget(chkInattivo, 5, 3);

    // A `locked` box is filled only by the card: the totals and the stock on hand. The user never
    // types into it.
    auto euro = [](const QString &name, bool locked, int decimals) {
        auto *box = new widgets::txtEuroQV;
        box->setObjectName(name);
        box->setReadOnly(locked);
        box->setNrdecimali(decimals);
        return box;
    };
    // The VAT amounts are labels, not boxes. CalcolaIva or a loaded row sets them, and SalvaRecord
    // parses their text back with importoDaTesto.
    auto etichettaIva = [](const QString &name) {
        auto *label = new QLabel(testoNumero(Money()));
        label->setObjectName(name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    txtCostoImponibile = euro(QStringLiteral("txtCostoImponibile"), false, 2);
    lblCostoIva = etichettaIva(QStringLiteral("lblCostoIva"));
    txtCostoIvato = euro(QStringLiteral("txtCostoIvato"), true, 2);
    txtPrezzoImponibile = euro(QStringLiteral("txtPrezzoImponibile"), false, 2);
    lblPrezzoIva = etichettaIva(QStringLiteral("lblPrezzoIva"));
    txtPrezzoIvato = euro(QStringLiteral("txtPrezzoIvato"), true, 2);

    grid->addWidget(new QLabel(QStringLiteral("Costo di acquisto:")), 6, 0);
    grid->addWidget(new QLabel(QStringLiteral("Prezzo di vendita:")), 6, 2);
    etichettato(grid, 7, 0, QStringLiteral("Imponibile:"), txtCostoImponibile);
    etichettato(grid, 7, 2, QStringLiteral("Imponibile:"), txtPrezzoImponibile);
    etichettato(grid, 8, 0, QStringLiteral("IVA:"), lblCostoIva);
    etichettato(grid, 8, 2, QStringLiteral("IVA:"), lblPrezzoIva);
    etichettato(grid, 9, 0, QStringLiteral("Totale costo:"), txtCostoIvato);
    etichettato(grid, 9, 2, QStringLiteral("Totale prezzo:"), txtPrezzoIvato);

    // Stock is kept in whole numbers, so the box takes no decimals.
    txtScortaMinima = euro(QStringLiteral("txtScortaMinima"), false, 0);
    txtScortaMinima->setText(QStringLiteral("0"));
    for (widgets::txtEuroQV *box : {txtCostoImponibile, txtPrezzoImponibile, txtScortaMinima})
        masterdata::Limita(box);
    core::NomeCampo(txtCostoImponibile, QStringLiteral("Costo Imponibile"));
    core::NomeCampo(txtPrezzoImponibile, QStringLiteral("Prezzo Imponibile"));
    core::NomeCampo(txtScortaMinima, QStringLiteral("Scorta Minima"));
    // The stock on hand is shown here but never written from this box. SalvaRecord stores 0 for a
    // new article and leaves the stored value on a change.
    txtQuantitaDisponibile = euro(QStringLiteral("txtQuantitaDisponibile"), true, 0);
    txtQuantitaDisponibile->setText(QStringLiteral("0"));
    etichettato(grid, 10, 0, QStringLiteral("Scorta Minima:"), txtScortaMinima);
    etichettato(grid, 10, 2, QStringLiteral("Q.ta Disponibile:"), txtQuantitaDisponibile);

    txtNote = new QPlainTextEdit;
    txtNote->setObjectName(QStringLiteral("txtNote"));
    // Tab moves to the next field instead of entering a tab into the notes.
    txtNote->setTabChangesFocus(true);
    etichettato(grid, 11, 0, QStringLiteral("Note:"), txtNote, 3);
    // Columns 1 and 3 hold the fields and share any extra width. The notes row takes any extra
    // height.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(11, 1);

    auto *intestazione = new QHBoxLayout;
    intestazione->addWidget(Image1);
    intestazione->addWidget(Label2, 1);

    // The list lies over the edit area; hiding it uncovers the area.
    auto *area = new QGridLayout;
    area->addWidget(fraEnabled, 0, 0);
    // Both widgets sit in cell 0,0. Whichever is raised covers the other, which is how the card
    // switches between list and edit area.
    area->addWidget(lstvwReperibile, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tlbBase);
    layout->addLayout(intestazione);
    layout->addLayout(area, 1);

    // The card starts in browsing state: the edit area is disabled and hidden under the list until
    // mostraAreaModifica is called.
    fraEnabled->setEnabled(false);
    lstvwReperibile->raise();
}

void frmArticoli::collegaEventi()
{
    using widgets::ListItem;
    using widgets::mkDBLV;
    connect(tlbBase, &RecordToolbar::ButtonClick, this, &frmArticoli::tlbBase_ButtonClick);
    // Shortcut keys call the same handler as clicks, so a key and a click take one path.
    core::installToolbarKeys(this, tlbBase, [this](QAction *button) { tlbBase_ButtonClick(button); });

    // The VAT box needs the whole row, because description and rate are its sub-items. The
    // category and sub-category boxes need only the key.
    connect(cboCodiceIva, &mkDBLV::rowChosen, this,
            [this](QString *, ListItem *Item) { cboCodiceIva_RowChosen(*Item); });
    connect(cboCodiceIva, &mkDBLV::selectionCleared, this, &frmArticoli::cboCodiceIva_SelectionCleared);
    // Clearing the supplier drops its name and key, but leaves the VAT code it may have proposed.
    connect(cboFornitore, &mkDBLV::selectionCleared, this, [this] {
        cboFornitore->setText(QString());
        cboFornitore->setTag(QString());
    });
    connect(cboSubcategoria, &mkDBLV::rowChosen, this,
            [this](QString *Key, ListItem *) { cboSubcategoria_RowChosen(*Key); });
    connect(cboSubcategoria, &mkDBLV::selectionCleared, this, [this] {
        cboSubcategoria->setText(QString());
        cboSubcategoria->setTag(QString());
    });
    connect(cboCategoria, &mkDBLV::rowChosen, this,
            [this](QString *Key, ListItem *) { cboCategoria_RowChosen(*Key); });
    connect(cboCategoria, &mkDBLV::selectionCleared, this, &frmArticoli::cboCategoria_SelectionCleared);
    connect(cboFornitore, &mkDBLV::rowChosen, this,
            [this](QString *Key, ListItem *Item) { cboFornitore_RowChosen(*Key, *Item); });

    // Any change to a taxable amount recomputes VAT and totals. CalcolaIva itself ignores changes
    // made while the list is shown, or while mostraArticolo fills the boxes.
    connect(txtCostoImponibile, &widgets::txtEuroQV::Change, this, &frmArticoli::CalcolaIva);
    connect(txtPrezzoImponibile, &widgets::txtEuroQV::Change, this, &frmArticoli::CalcolaIva);
}

bool frmArticoli::inModifica() const
{
    // An open recordset is what marks an edit in progress. The paths that end an edit reset or
    // close m_rs.
    return m_rs && m_rs->isOpen();
}

bool frmArticoli::attivi() const
{
    // A button not found counts as unchecked, and the list then shows every article.
    QAction *button = tlbBase->button(QStringLiteral("Attivi"));
    return button && button->isChecked();
}

// ---------------------------------------------------------------- opening and closing

void frmArticoli::Form_Load()
{
    // The look-up boxes run their queries on the program's shared connection. closeEvent detaches
    // them again.
    const QSqlDatabase cnn = core::vars().cnnDatabase;
    for (widgets::mkDBLV *c : {cboCategoria, cboSubcategoria, cboFornitore, cboCodiceIva})
        c->setConnessione(cnn);
    lstvwReperibile->setSmallIcons(imglstReperibile);
    ChildForm::Form_Load(); // AllineaStatoFinestra
    AggiornaElenco();
}

void frmArticoli::CercaArticolo(const QString &pCodAli)
{
    // A card already on the window bar (opened from the menu, or by an earlier search) keeps
    // its one button.
    bool haPulsante = false;
    if (frmMain *main = frmMain::instance())
        haPulsante = RecordToolbar::button(main->tlbLista, objectName()) != nullptr;
    core::adopt(this);
    if (!haPulsante)
        core::AggiungiPulsanteFinestra(objectName());
    mostra();
    raise();
    // An empty code only brings the card forward. A non-empty code also selects that article in
    // the list.
    if (!pCodAli.isEmpty())
        lstvwReperibile->selectByKey(pCodAli, 3, 0);
}

// When ChiudiConModificaInCorso keeps the edit, the card stays open and keeps its claim. Otherwise
// the claim on the row is released before the card closes.
bool frmArticoli::modificaImpedisceChiusura()
{
    if (core::ChiudiConModificaInCorso(m_rs))
        return true;
    m_blocco.rilascia();
    return false;
}

void frmArticoli::closeEvent(QCloseEvent *event)
{
    // The base class may refuse the close. In that case nothing below runs: the boxes keep their
    // connection and no stock window reopens.
    ChildForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The look-up boxes let go of the connection now: the program may be closing it.
    for (widgets::mkDBLV *c : {cboCategoria, cboSubcategoria, cboFornitore, cboCodiceIva})
        c->setConnessione(QSqlDatabase());
    // Back to the stock window that sent the user here to add an article.
    core::Variabili &v = core::vars();
    const masterdata::ServiziArticoli &servizi = masterdata::serviziArticoli();
    // If both flags are set, the load window opens first and then the unload window. The flags are
    // cleared in any case, so a later close reopens nothing.
    if (v.bRiapriCaricoMagazzino && servizi.AvviaCaricoMagazzino)
        servizi.AvviaCaricoMagazzino();
    if (v.bRiapriScaricoMagazzino && servizi.AvviaScaricoMagazzino)
        servizi.AvviaScaricoMagazzino();
    v.bRiapriCaricoMagazzino = false;
    v.bRiapriScaricoMagazzino = false;
}

// ---------------------------------------------------------------- the list

void frmArticoli::AggiornaElenco()
{
    // Used after the rows may have changed. The focus goes back to the list. The "Attivi" toggle
    // calls CaricaElenco alone.
    CaricaElenco();
    core::SetFocusSicuro(lstvwReperibile);
}

void frmArticoli::CaricaElenco()
{
    // The aliases match the column types set in creaControlli and the column list passed to
    // Connetti below.
    SqlFragment sql{QStringLiteral("SELECT CODICE, INATTIVO, SCORTA_MINIMA AS SCORTA,QUANTITA_DISPONIBILE "
                                   "AS QUANTITA, DESCRIZIONE, COSTO_IVATO AS COSTO, PREZZO_IVATO AS PREZZO, "
                                   "NOME_CATEGORIA AS CATEGORIA, NOME_SUBCATEGORIA AS SUBCATEGORIA, "
                                   "NOME_FORNITORE AS FORNITORE FROM ARTICOLI_ANAGRAFICA "),
                    {}};
    // The value is bound as a parameter, so the filter and the print filter carry the same "NO".
    if (attivi()) {
        sql.text += QStringLiteral("WHERE INATTIVO=? ");
        sql.values.append(QStringLiteral("NO"));
    }
    sql.text += QStringLiteral("ORDER BY DESCRIZIONE");
    // The visible columns are given in display order. INATTIVO, whose values SI and NO are keys of
    // the picture list set in Form_Load, is passed last. A failed read shows the query's error,
    // and the list is left as it came out.
    if (!lstvwReperibile->Connetti(core::vars().cnnDatabase, sql,
                                   QStringLiteral("CODICE,DESCRIZIONE,SCORTA,QUANTITA,COSTO,PREZZO,"
                                                  "CATEGORIA,SUBCATEGORIA,FORNITORE"),
                                   false, QString(), QStringLiteral("INATTIVO"))) {
        core::ErroreAggiornamento(Errore(lstvwReperibile->lastSqlError()));
    }
    lstvwReperibile->setColumnWidthText(QStringLiteral("30,8,8,9,9,12,12,12"));
}

// ---------------------------------------------------------------- toolbar

void frmArticoli::tlbBase_ButtonClick(QAction *Button)
{
    if (!Button)
        return;
    // Buttons are told apart by the object name given when creaControlli added them. A name not
    // listed below does nothing.
    const QString key = Button->objectName();
    if (key == u"Primo")
        lstvwReperibile->moveTo(0);
    else if (key == u"Indietro")
        lstvwReperibile->moveTo(1);
    else if (key == u"Avanti")
        lstvwReperibile->moveTo(2);
    else if (key == u"Ultimo")
        lstvwReperibile->moveTo(3);
    else if (key == u"Cerca") {
        // The search leaves its pick in strArticoloScelto, which is read as soon as Display
        // returns. An empty pick selects nothing.
        frmArticoliCerca::Display(SqlFragment());
        const QString scelto = core::vars().strArticoloScelto;
        if (!scelto.isEmpty())
            lstvwReperibile->selectByKey(scelto, 3, 0);
    } else if (key == u"Elimina")
        EliminaRecord();
    else if (key == u"Aggiungi")
        NuovoRecord();
    else if (key == u"Modifica")
        ModificaRecord();
    else if (key == u"Aggiorna")
        AggiornaElenco();
    else if (key == u"Chiudi")
        Unload();
    else if (key == u"Conferma") {
        // Only a save that went through ends the edit. A refused or failed save keeps the
        // recordset, the claim and the edit area, so the user can correct the card and confirm
        // again.
        if (SalvaRecord()) {
            m_rs.reset();
            m_blocco.rilascia();
            // An empty m_caricata means there is no loaded row left to compare against.
            m_caricata = {};
            tornaAllaConsultazione();
            AggiornaElenco();
        }
    } else if (key == u"Annulla") {
        // The pending row is dropped and the claim released before the list comes back.
        abbandonaModifica();
        tornaAllaConsultazione();
        core::SetFocusSicuro(lstvwReperibile);
    } else if (key == u"Attivi")
        CaricaElenco();
    else if (key == u"Stampa") {
        // With no print service set, the button does nothing. The filter passed is the list's own,
        // so the print covers the articles the list shows.
        if (const auto &stampa = serviziPrincipali().StampaArticoli) {
            stampa(attivi() ? SqlFragment{QStringLiteral("WHERE INATTIVO=?"), {QStringLiteral("NO")}}
                            : SqlFragment(),
                   0);
        }
    }
}

// Hiding the list uncovers fraEnabled, since they share one cell. The toolbar is switched with
// false here and true in tornaAllaConsultazione.
void frmArticoli::mostraAreaModifica()
{
    fraEnabled->setEnabled(true);
    lstvwReperibile->hide();
    core::ImpostaModificaToolbar(false, tlbBase);
}

void frmArticoli::tornaAllaConsultazione()
{
    fraEnabled->setEnabled(false);
    core::ImpostaModificaToolbar(true, tlbBase);
    lstvwReperibile->show();
    // Raising the list keeps it above the frame once it is shown again.
    lstvwReperibile->raise();
}

void frmArticoli::abbandonaModifica()
{
    // cancelUpdate drops the pending add or change before closing, so nothing half-set reaches the
    // table.
    if (m_rs && m_rs->isOpen()) {
        m_rs->cancelUpdate();
        m_rs->close();
    }
    m_rs.reset();
    m_blocco.rilascia();
    m_caricata = {};
}

// Runs `scrittura` inside a unit of work on the shared connection. Without the connection object,
// the write runs on its own. `mostrato` is set when the unit fails to open with a cause; the
// caller then adds no box of its own. `causa` carries the unit's error.
bool frmArticoli::scriviProtetto(const std::function<bool()> &scrittura, bool *mostrato,
                                 std::optional<Errore> *causa)
{
    *mostrato = false;
    causa->reset();
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return scrittura();
    // A unit that fails to open means the write never runs.
    UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(*ado);
    if (!unita) {
        *mostrato = unita.causa().has_value();
        *causa = unita.causa();
        return false;
    }
    // A write that returns false leaves the unit unconfirmed and returns false straight away, with
    // no cause of its own.
    if (!scrittura())
        return false;
    // Only a confirmed unit counts as written. A failed confirm hands back its cause.
    if (unita.conferma())
        return true;
    *causa = unita.causa();
    return false;
}

// ---------------------------------------------------------------- add, edit, save, delete

bool frmArticoli::NuovoRecord()
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return false;
    // As before a deletion, the notice about a transaction already open comes before anything is
    // touched.
    frmAvvisoTransazione::showBeforeEdit(ado->GestioneCommit(ADOjet_Conn::AskTransaction));

    m_caricata = {};
    // A new row counts as chosen in every box, so each key it writes is re-read from its row at
    // save.
    m_scelte.inizia(true);
    m_rs = ado->RSLock(SqlFragment{QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"),
                                   {QStringLiteral("")}});
    if (m_rs && m_rs->rowCount() > 0)
        m_rs->moveLast();
    // If either step fails, the edit ends before any box changes. The error comes from the
    // recordset when there is one, otherwise from the connection's last error, or a blank error
    // when the connection has none.
    if (!m_rs || !m_rs->addNew()) {
        const Errore errore = m_rs ? Errore(m_rs->lastError())
                                   : ado->lastError().value_or(Errore(0, QString()));
        abbandonaModifica();
        core::ErroreDati(errore);
        return false;
    }

    // The code is made now and only shown. SalvaRecord writes this label's text as CODICE.
    lblCodice->setText(core::GeneraCodice());
    for (widgets::mkDBLV *c : {cboCategoria, cboSubcategoria, cboFornitore, cboCodiceIva}) {
        c->setText(QString());
        c->setTag(QString());
    }
    // With no category chosen, the sub-category list offers every sub-category.
    restringiSubcategorie(QString());
    chkInattivo->setValue(0);
    txtUnitaMisura->clear();
    txtDescrizione->clear();
    txtNote->clear();
    for (widgets::txtEuroQV *box : {txtCostoImponibile, txtCostoIvato, txtPrezzoImponibile, txtPrezzoIvato})
        box->setText(QStringLiteral("0"));
    lblCostoIva->setText(testoNumero(Money()));
    lblPrezzoIva->setText(testoNumero(Money()));
    txtScortaMinima->clear();
    txtQuantitaDisponibile->clear();
    lblDescrizioneIva->clear();
    lblAliquotaIva->clear();

    mostraAreaModifica();
    core::SetFocusSicuro(cboCategoria);
    return true;
}

// Reads the selected article into the edit area. It returns false, with the list kept, when
// nothing is selected, the claim is refused, the read fails or the row is gone.
bool frmArticoli::ModificaRecord()
{
    // No rows, or none selected: there is nothing to edit, and nothing is claimed.
    const QString key = lstvwReperibile->selectedKey();
    if (key.isEmpty())
        return false;
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return false;
    frmAvvisoTransazione::showBeforeEdit(ado->GestioneCommit(ADOjet_Conn::AskTransaction));

    // Claimed before it is read, so that what the card shows is not older than the claim.
    if (!m_blocco.acquisisci(core::vars().cnnDatabase, QStringLiteral("ARTICOLI_ANAGRAFICA"), key)) {
        core::ErroreAggiornamento(m_blocco.errore());
        return false;
    }
    lblCodice->setText(key);
    // m_rs marks the edit as open. For a change it is also what mostraArticolo fills the boxes
    // from, while the save writes through a fresh reading of the row.
    m_rs = ado->RSLock(
            SqlFragment{QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"), {key}});
    // No edit begins, so the claim taken above is given back.
    if (!m_rs) {
        m_blocco.rilascia();
        core::ErroreDati(ado->lastError().value_or(Errore(0, QString())));
        return false;
    }
    if (!m_rs->hasCurrentRow()) {
        // Deleted on another workstation since the list was read: told, and the list reads again.
        abbandonaModifica();
        articoloEliminato(true);
        return false;
    }

    // m_caricata keeps the row as read, so the save can tell whether it was changed elsewhere in
    // the meantime. inizia(false) starts with no box chosen, so the names loaded with the row are
    // written back as they are.
    mostraArticolo(*m_rs);
    m_caricata = core::RigaCaricata(*m_rs);
    m_scelte.inizia(false);
    mostraAreaModifica();
    return true;
}

void frmArticoli::articoloEliminato(bool nonTrovato)
{
    const QString frase = QStringLiteral("L'articolo è stato eliminato su un'altra postazione.");
    // nonTrovato adds the not-found line, for the case where the change never began.
    core::AvvisaEliminataAltrove(
            nonTrovato ? QStringLiteral("Non è stata trovata corrispondenza nel database!\n") + frase : frase);
    // The list reads again, so the deleted row no longer shows.
    AggiornaElenco();
    core::SetFocusSicuro(lstvwReperibile);
}

// `diverse` limits the refill to the boxes of columns found changed elsewhere, leaving the user's
// other edits in place. An empty list fills every box. For example, diverse = {"UM"} rewrites only
// the unit of measure.
void frmArticoli::mostraArticolo(const db::Recordset &rs, const QStringList &diverse)
{
    // True when any of `colonne` is among the changed columns, or when every box is to be filled.
    const auto mostra = [&diverse](std::initializer_list<const char *> colonne) {
        if (diverse.isEmpty())
            return true;
        for (const char *colonna : colonne) {
            if (diverse.contains(QLatin1String(colonna)))
                return true;
        }
        return false;
    };
    // The stored amounts appear as they are, even when they no longer match the rate.
    m_riempimento = true;
    if (mostra({"NOME_CATEGORIA", "CODICE_CATEGORIA"})) {
        cboCategoria->setText(testo(rs[QStringLiteral("NOME_CATEGORIA")]));
        cboCategoria->setTag(testo(rs[QStringLiteral("CODICE_CATEGORIA")]));
        // The sub-category list follows the category just shown.
        restringiSubcategorie(cboCategoria->tag());
        // A box refilled from storage is no longer a choice of this edit. Its row is then held
        // against deletion at save, not copied again.
        m_scelte.dimentica(QStringLiteral("CODICE_CATEGORIA"));
    }
    if (mostra({"NOME_SUBCATEGORIA", "CODICE_SUBCATEGORIA"})) {
        cboSubcategoria->setText(testo(rs[QStringLiteral("NOME_SUBCATEGORIA")]));
        cboSubcategoria->setTag(testo(rs[QStringLiteral("CODICE_SUBCATEGORIA")]));
        m_scelte.dimentica(QStringLiteral("CODICE_SUBCATEGORIA"));
    }
    if (mostra({"UM"}))
        txtUnitaMisura->setText(testo(rs[QStringLiteral("UM")]));
    if (mostra({"INATTIVO"}))
        chkInattivo->setValue(testo(rs[QStringLiteral("INATTIVO")]) == u"SI" ? 1 : 0);
    if (mostra({"DESCRIZIONE"}))
        txtDescrizione->setText(testo(rs[QStringLiteral("DESCRIZIONE")]));
    // The amounts were worked out at the rate: a rate stored otherwise brings them as stored.
    const bool aliquota = mostra({"IVA_ALIQUOTA"});
    // A changed rate rewrites both groups of amounts even when no amount column changed. This
    // keeps the amounts shown matched to the rate shown.
    if (aliquota || mostra({"COSTO_IMPONIBILE", "COSTO_IVA", "COSTO_IVATO"})) {
        txtCostoImponibile->setText(testoImporto(rs[QStringLiteral("COSTO_IMPONIBILE")], 2));
        lblCostoIva->setText(testoNumero(db::amountOrZero(rs[QStringLiteral("COSTO_IVA")])));
        txtCostoIvato->setText(testoImporto(rs[QStringLiteral("COSTO_IVATO")], 2));
    }
    if (aliquota || mostra({"PREZZO_IMPONIBILE", "PREZZO_IVA", "PREZZO_IVATO"})) {
        txtPrezzoImponibile->setText(testoImporto(rs[QStringLiteral("PREZZO_IMPONIBILE")], 2));
        lblPrezzoIva->setText(testoNumero(db::amountOrZero(rs[QStringLiteral("PREZZO_IVA")])));
        txtPrezzoIvato->setText(testoImporto(rs[QStringLiteral("PREZZO_IVATO")], 2));
    }
    if (mostra({"SCORTA_MINIMA"}))
        txtScortaMinima->setText(testoImporto(rs[QStringLiteral("SCORTA_MINIMA")], 0));
    if (mostra({"QUANTITA_DISPONIBILE"}))
        txtQuantitaDisponibile->setText(testoImporto(rs[QStringLiteral("QUANTITA_DISPONIBILE")], 0));
    if (mostra({"NOTES"}))
        txtNote->setPlainText(testo(rs[QStringLiteral("NOTES")]));
    if (mostra({"NOME_FORNITORE", "CODICE_FORNITORE"})) {
        cboFornitore->setText(testo(rs[QStringLiteral("NOME_FORNITORE")]));
        cboFornitore->setTag(testo(rs[QStringLiteral("CODICE_FORNITORE")]));
        m_scelte.dimentica(QStringLiteral("CODICE_FORNITORE"));
    }
    // Code, rate and description are refilled together, so a new rate never sits beside an old
    // description.
    if (mostra({"IVA_CODICE", "IVA_ALIQUOTA", "IVA_DESCRIZIONE"})) {
        cboCodiceIva->setText(testo(rs[QStringLiteral("IVA_CODICE")]));
        lblAliquotaIva->setText(testo(rs[QStringLiteral("IVA_ALIQUOTA")]));
        lblDescrizioneIva->setText(testo(rs[QStringLiteral("IVA_DESCRIZIONE")]));
        m_scelte.dimentica(QStringLiteral("IVA_CODICE"));
    }
    // This is cleared only once every box is filled. Change signals fired by the amount boxes
    // above therefore left the stored VAT and totals untouched.
    m_riempimento = false;
}

QList<frmArticoli::CopiaScelta> frmArticoli::copieScelte(const core::Campi &campi) const
{
    // Each row a box chooses, and what the article copies of it. The categories and
    // sub-categories, whose renames are carried into the articles, are held against a rename as
    // well, other saves choosing them passing; the others only against their deletion (the
    // subject card holds a supplier for its whole edit). The rate is the one the amounts were
    // worked out at: changed since, it refuses the write.
    const auto t = [](const char *nome) { return QString::fromLatin1(nome); };
    // `casella` is the box that gets the focus, and `scomparsa` is the message shown, when the row
    // named in it is found deleted at save.
    const struct
    {
        masterdata::OrigineCopia origine;
        widgets::mkDBLV *casella;
        QString scomparsa;
    } origini[] = {
        {{t("ARTICOLI_CATEGORIE"), t("CODICE"), t("CODICE_CATEGORIA"),
          {{t("NOME_CATEGORIA"), t("NOME_CATEGORIA")}}},
         cboCategoria, CategoriaSconosciuta},
        {{t("ARTICOLI_SUBCATEGORIE"), t("CODICE"), t("CODICE_SUBCATEGORIA"),
          {{t("NOME_SUBCATEGORIA"), t("NOME_SUBCATEGORIA")}}},
         cboSubcategoria, SubcategoriaSconosciuta},
        {{t("SOGGETTI_ANAGRAFICA"), t("CODICE_SOGGETTO"), t("CODICE_FORNITORE"),
          {{t("RAGIONE_SOCIALE"), t("NOME_FORNITORE")}}, {}, false},
         cboFornitore, FornitoreSconosciuto},
        {{t("CODICI_IVA"), t("CODICE"), t("IVA_CODICE"),
          {{t("DESCRIZIONE"), t("IVA_DESCRIZIONE")}, {t("ALIQUOTA"), t("IVA_ALIQUOTA")}},
          {t("ALIQUOTA")}, false},
         cboCodiceIva, masterdata::CodiceIvaSconosciuto()},
    };
    QList<CopiaScelta> copie;
    // A box with no key written has no row to check, so it adds no entry.
    for (const auto &o : origini) {
        if (masterdata::ValoreCampo(campi, o.origine.chiave).toString().isEmpty())
            continue;
        // `copia` is empty when the box saw no choice in this edit. The save then only holds the
        // key, and only when the key differs from the one loaded with the row.
        copie.append({masterdata::CopiaScelta(o.origine, campi, m_scelte), o.origine.tabella,
                      o.origine.colonnaChiave, o.origine.chiave, o.casella, o.scomparsa});
    }
    return copie;
}

bool frmArticoli::SalvaRecord()
{
    using platform::MsgBox;
    using platform::MsgButtons;
    using platform::MsgIcon;
    // Each check returns before anything is written. The recordset stays open, so a refusal leaves
    // the edit as it was.
    if (txtDescrizione->text().isEmpty()) {
        MsgBox(QStringLiteral("Inserire il nome prima di procedere!"), MsgButtons::OkOnly,
               MsgIcon::Information);
        return false;
    }
    // A typed name is stored only as the listed row it names, a name several rows bear only as
    // the chosen one among them. Spaces alone name no row: the box is empty. Category,
    // sub-category and supplier are judged by their key: a name without one (a stored row that
    // kept the name alone) is no choice.
    const auto voce = [](widgets::mkDBLV *casella, const QString &rifiuto, const QString &ambigua) {
        const core::Voce v = core::ControllaVoce(casella, core::Verifica::Digitata, rifiuto,
                                                 MsgIcon::Exclamation, ambigua);
        return v == core::Voce::Valida && casella->chosenKey().isEmpty() ? core::Voce::Vuota : v;
    };
    const core::Voce categoria
            = voce(cboCategoria, CategoriaSconosciuta,
                   QStringLiteral("Più categorie hanno questo nome: sceglierla dall'elenco!"));
    // Any result other than Valida or Vuota stops the save here; ControllaVoce was given the
    // message for that case.
    if (categoria != core::Voce::Valida && categoria != core::Voce::Vuota)
        return false;
    const core::Voce subcategoria
            = voce(cboSubcategoria, SubcategoriaSconosciuta,
                   QStringLiteral("Più subcategorie hanno questo nome: sceglierla dall'elenco!"));
    if (subcategoria != core::Voce::Valida && subcategoria != core::Voce::Vuota)
        return false;
    // Both look-ups are checked before either emptiness message. So a sub-category naming no row
    // is reported even when the category is empty.
    if (categoria == core::Voce::Vuota) {
        MsgBox(QStringLiteral("Inserire la categoria prima di procedere!"), MsgButtons::OkOnly,
               MsgIcon::Information);
        return false;
    }
    if (subcategoria == core::Voce::Vuota) {
        MsgBox(QStringLiteral("Inserire la subcategoria prima di procedere!"), MsgButtons::OkOnly,
               MsgIcon::Information);
        return false;
    }
    if (!core::ControllaCampi(this))
        return false;
    // A typed supplier is chosen (and proposes its VAT code); a typed VAT code takes the table's
    // description and rate, and the amounts are worked out at it.
    const core::Voce fornitore
            = voce(cboFornitore, FornitoreSconosciuto,
                   QStringLiteral("Più fornitori hanno questo nome: sceglierlo dall'elenco!"));
    if (fornitore != core::Voce::Valida && fornitore != core::Voce::Vuota)
        return false;
    // A VAT code that names no row stops the save, as a wrong supplier does.
    if (!masterdata::ControllaCodiceIvaDigitato(cboCodiceIva))
        return false;
    const bool senzaFornitore = fornitore == core::Voce::Vuota;
    const bool senzaIva = cboCodiceIva->text().isEmpty();
    // Supplier and VAT code may be left out, but only after a Yes. The question names whichever of
    // them is missing.
    if (senzaFornitore || senzaIva) {
        QString riga;
        if (senzaFornitore && senzaIva)
            riga = QStringLiteral("Non sono stati inseriti il fornitore ed il codice iva");
        else if (senzaFornitore)
            riga = QStringLiteral("Non è stato inserito il fornitore");
        else
            riga = QStringLiteral("Non è stato inserito il Codice IVA");
        if (MsgBox(riga + QStringLiteral("\nProseguire senza aggiungere i dati mancanti?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            == platform::MsgResult::No) {
            return false;
        }
    }
    // An edit that is no longer open has nothing to write.
    if (!m_rs || !m_rs->isOpen())
        return false;

    db::Recordset &rs = *m_rs;
    // Add mode means NuovoRecord opened this row. Any other mode is a change of the row that
    // m_caricata holds.
    const bool nuovo = rs.editMode() == db::EditMode::Add;
    // The rate label should hold a whole number. A cleared label, or text such as "7.5", fails
    // toInt, and IVA_ALIQUOTA is then written as null.
    const QString aliquota = lblAliquotaIva->text().trimmed();
    bool aliquotaNumerica = false;
    const int aliquotaValore = aliquota.toInt(&aliquotaNumerica);

    // INATTIVO is settled once the stock is read.
    core::Campi campi = {
        {QStringLiteral("INATTIVO"), QVariant()},
        {QStringLiteral("CODICE"), lblCodice->text()},
        {QStringLiteral("NOME_CATEGORIA"), cboCategoria->text()},
        {QStringLiteral("CODICE_CATEGORIA"), cboCategoria->tag()},
        {QStringLiteral("NOME_SUBCATEGORIA"), cboSubcategoria->text()},
        {QStringLiteral("CODICE_SUBCATEGORIA"), cboSubcategoria->tag()},
        {QStringLiteral("UM"), txtUnitaMisura->text()},
        {QStringLiteral("NOME_FORNITORE"), cboFornitore->text()},
        {QStringLiteral("CODICE_FORNITORE"), cboFornitore->tag()},
        {QStringLiteral("DESCRIZIONE"), txtDescrizione->text()},
        {QStringLiteral("COSTO_IMPONIBILE"), QVariant::fromValue(txtCostoImponibile->value())},
        {QStringLiteral("COSTO_IVATO"), QVariant::fromValue(txtCostoIvato->value())},
        {QStringLiteral("PREZZO_IMPONIBILE"), QVariant::fromValue(txtPrezzoImponibile->value())},
        {QStringLiteral("PREZZO_IVATO"), QVariant::fromValue(txtPrezzoIvato->value())},
        {QStringLiteral("SCORTA_MINIMA"), QVariant::fromValue(txtScortaMinima->value())},
        {QStringLiteral("COSTO_IVA"), QVariant::fromValue(importoDaTesto(lblCostoIva->text()))},
        {QStringLiteral("PREZZO_IVA"), QVariant::fromValue(importoDaTesto(lblPrezzoIva->text()))},
        {QStringLiteral("NOTES"), txtNote->toPlainText()},
        {QStringLiteral("IVA_CODICE"), cboCodiceIva->text()},
        // No VAT code chosen: no rate.
        {QStringLiteral("IVA_ALIQUOTA"), aliquotaNumerica ? QVariant(aliquotaValore) : QVariant()},
        {QStringLiteral("IVA_DESCRIZIONE"), lblDescrizioneIva->text()},
    };
    // Worked out once, from the keys as the boxes hold them before the write. INATTIVO, set later,
    // is no key here.
    const QList<CopiaScelta> copie = copieScelte(campi);

    // Each of these records why the write stopped. After a failure they are examined in this
    // order, and the first one set decides the message.
    bool inattivoRifiutato = false;
    const CopiaScelta *scomparsa = nullptr;
    std::optional<core::Rilettura> copiaCambiata;
    std::optional<core::Rilettura> articolo;
    std::optional<Errore> erroreLettura;
    // Runs inside scriviProtetto's unit, so the re-reads and the final write happen together. Any
    // false return leaves the unit unconfirmed.
    const auto scrittura = [&]() -> bool {
        ADOjet_Conn *ado = core::ado();
        if (!ado)
            return false;
        // What the article copies of a row chosen in this edit, as that row is stored now. A code
        // the row stores for the first time without a choice in its box is held all the same, so
        // that its row cannot be deleted before the article is written.
        for (const CopiaScelta &c : copie) {
            if (!c.copia) {
                const QVariant codice = masterdata::ValoreCampo(campi, c.chiave);
                // On a change, a key equal to the one loaded with the row is already stored, and
                // is left alone.
                if (!nuovo && codice.toString() == m_caricata.valore(c.chiave).toString())
                    continue;
                // A failed Esito means the look-up itself failed. A false value means no row with
                // this key exists any more.
                const Esito<bool> tenuto = core::TieniRiferimento(*ado, c.tabella, c.colonnaChiave, codice);
                if (!tenuto) {
                    erroreLettura = tenuto.causa();
                    return false;
                }
                if (!*tenuto) {
                    scomparsa = &c;
                    return false;
                }
                continue;
            }
            // Re-reads the chosen row and compares it with the columns that campi copied from it.
            Esito<core::Rilettura> letta = core::PrendiCopia(*ado, *c.copia, campi);
            if (!letta) {
                erroreLettura = letta.causa();
                return false;
            }
            if (letta->eliminata()) {
                scomparsa = &c;
                return false;
            }
            // A copied column changed since the choice stops the write. The handler below reads
            // the stored row as the VAT code's row.
            if (letta->modificata()) {
                copiaCambiata = std::move(*letta);
                return false;
            }
        }
        // The stock belongs to the stock routines: a new article starts from 0, an edit leaves
        // it as stored, and the inactive rule reads it as stored now, not as it was when shown.
        Money quantita;
        // On a change, the whole article is re-read against m_caricata before anything is written.
        if (!nuovo) {
            Esito<core::Rilettura> letta = core::RileggiRiga(*ado, m_caricata, core::Colonne(campi));
            if (!letta) {
                erroreLettura = letta.causa();
                return false;
            }
            articolo = std::move(*letta);
            // Deleted or changed elsewhere: the write stops, and the handler below reads
            // `articolo` to tell which.
            if (!articolo->invariata())
                return false;
            QString motivo;
            // A stored stock that cannot be read stops the save as an error, rather than counting
            // as zero.
            const std::optional<Money> giacenza = db::readAmount(
                    articolo->salvata()->value(QStringLiteral("QUANTITA_DISPONIBILE")), &motivo);
            if (!giacenza) {
                erroreLettura = Errore(0, motivo);
                return false;
            }
            quantita = *giacenza;
        }
        // Example: with Inattivo ticked and 3 pieces in stock, the row is saved as NO and the box
        // after the save explains why. With 0 in stock it is saved as SI. A new article always has
        // 0.
        inattivoRifiutato = chkInattivo->value() == 1 && quantita > Money();
        // INATTIVO must stay the first entry of campi, because first() is how its value is set
        // here.
        campi.first().second = chkInattivo->value() == 1 && !inattivoRifiutato ? QStringLiteral("SI")
                                                                                : QStringLiteral("NO");
        if (!nuovo) {
            // A change is written through the re-read row, not through m_rs.
            const Esito<> scritta = articolo->scrivi(campi);
            if (!scritta)
                erroreLettura = scritta.causa();
            return scritta.riuscito();
        }
        // A new row takes every column of campi, then a zero stock, then update. A setValue that
        // fails stops the write before update.
        for (const auto &[campo, valore] : std::as_const(campi)) {
            if (!rs.setValue(campo, valore))
                return false;
        }
        return rs.setValue(QStringLiteral("QUANTITA_DISPONIBILE"), QVariant::fromValue(Money()))
                && rs.update();
    };
    bool mostrato = false;
    std::optional<Errore> causa;
    // A failure is told once, in a fixed order: a row gone from a box, a changed VAT code, the
    // article deleted, the article changed, a read error, and last a plain failure not already
    // shown.
    if (!scriviProtetto(scrittura, &mostrato, &causa)) {
        if (scomparsa) {
            // A row chosen in a box is no more: the box says so, as for a name that names none.
            MsgBox(scomparsa->scomparsa, MsgButtons::OkOnly, MsgIcon::Exclamation);
            core::SetFocusSicuro(scomparsa->casella);
        } else if (copiaCambiata) {
            // The VAT code's rate changed since it was chosen: the code as stored now, and the
            // amounts worked out at its rate, for the next "Conferma" to store.
            const db::Recordset &iva = *copiaCambiata->salvata();
            cboCodiceIva->setText(testo(iva[QStringLiteral("CODICE")]));
            lblDescrizioneIva->setText(testo(iva[QStringLiteral("DESCRIZIONE")]));
            lblAliquotaIva->setText(testo(iva[QStringLiteral("ALIQUOTA")]));
            // The amounts are reworked at the new rate before the message. The card then shows
            // what the next "Conferma" would store.
            CalcolaIva();
            MsgBox(QStringLiteral("Il codice IVA è stato modificato da un'altra finestra o postazione: "
                                  "i dati salvati sono stati ricaricati."),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
        } else if (articolo && articolo->eliminata()) {
            // Deleted on another workstation during the edit: nothing is left to edit.
            abbandonaModifica();
            // The edit has already been dropped, so the card returns to the list before the notice
            // reloads it.
            tornaAllaConsultazione();
            articoloEliminato();
        } else if (articolo && articolo->modificata()) {
            // The edit goes on from what is stored now.
            m_rs = articolo->prendiSalvata();
            // The re-read row becomes the edit's recordset, and its values the new m_caricata, so
            // the next save compares against them.
            m_caricata = articolo->comeSalvata();
            mostraArticolo(*m_rs, articolo->diverse());
            masterdata::AvvisoArticoloModificato();
        } else if (erroreLettura) {
            // A read or write error inside the unit wins over the recordset's own error.
            core::ErroreDati(*erroreLettura);
        } else if (!mostrato) {
            // The recordset's own error is shown when it has one, otherwise the unit's cause.
            core::ErroreDati(rs.lastError().isValid() || !causa ? Errore(rs.lastError()) : *causa);
        }
        return false;
    }
    // Success closes the recordset here. "Conferma" then resets it and releases the claim.
    core::ChiudiRecordset(m_rs);

    // The save went through with INATTIVO left as NO. This box only explains why.
    if (inattivoRifiutato) {
        MsgBox(QStringLiteral("Per settare un articolo come INATTIVO è necessario che la quantità sia "
                              "impostata a '0'!\n"
                              "Attualmente questo articolo risulta ancora attivo.\n"
                              "Per poterlo rendere Inattivo, creare uno scarico di magazzino per azzerare "
                              "la quantità disponibile!"),
               MsgButtons::OkOnly, MsgIcon::Information);
    }
    return true;
}

void frmArticoli::EliminaRecord()
{
    // No rows, or none selected: there is nothing to delete.
    const QString key = lstvwReperibile->selectedKey();
    // A true answer from core::IntegritaArticolo ends the deletion here, before any question is
    // asked.
    if (key.isEmpty() || core::IntegritaArticolo(key))
        return;
    const QString domanda = QStringLiteral("Confermare l'eliminazione di '")
                            + lstvwReperibile->SelectedItem().Text + QStringLiteral("'?");
    // DefaultNo makes No the preselected answer.
    if (platform::MsgBox(domanda, platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                         QString(), platform::DefaultNo)
        == platform::MsgResult::No) {
        return;
    }
    // Inside another window's transaction the deletion goes with it: the notice says so first.
    if (ADOjet_Conn *ado = core::ado())
        frmAvvisoTransazione::showBeforeEdit(ado->GestioneCommit(ADOjet_Conn::AskTransaction));
    // The first number returned counts the rows deleted. A 0 is read below as a row already gone.
    const Esito<QList<int>> eliminati = core::EliminaSeNonUsata({QStringLiteral("ARTICOLI_ANAGRAFICA"),
                                                                 QStringLiteral("CODICE"), key,
                                                                 core::Riferimento::Articolo});
    if (!eliminati) {
        // After an error the list still reloads, showing the rows as stored.
        core::ErroreGenerico(eliminati.causa());
    } else if (eliminati->value(0) == 0) {
        // Already deleted on another workstation.
        articoloEliminato();
        return;
    }
    AggiornaElenco();
}

// ---------------------------------------------------------------- amounts

Money frmArticoli::CalcolaImportoIva(Money imponibile, int aliquota)
{
    // Rounding rate x amount to a whole number and then dividing by 100 is rounding
    // (rate x amount) / 100 to cents, in one exact step.
    return imponibile.times(aliquota).rounded(0, Money::Rounding::HalfEven).dividedBy(100);
}

// Returns CalcolaImportoIva's result only when no step can overflow: rate times amount, that
// product moved by up to one while rounding, and amount plus VAT. Example: 100.00 at a rate of 22
// gives 2200.00, rounded to 2200, divided by 100 to give 22.00, for a total of 122.00.
std::optional<Money> frmArticoli::CalcolaImportoIvaEntro(Money imponibile, int aliquota)
{
    const std::optional<Money> perAliquota = imponibile.checkedTimes(aliquota);
    // Rounding it to a whole number moves it by less than one.
    const Money uno = Money::fromWhole(1);
    if (!perAliquota || !perAliquota->checkedPlus(uno) || !perAliquota->checkedMinus(uno))
        return std::nullopt;
    const Money iva = CalcolaImportoIva(imponibile, aliquota);
    return imponibile.checkedPlus(iva) ? std::optional<Money>(iva) : std::nullopt;
}

void frmArticoli::CalcolaIva()
{
    // Only while editing, with the list hidden, and not while mostraArticolo fills the boxes.
    if (!lstvwReperibile->isHidden() || m_riempimento)
        return;
    int aliquota = 0;
    // The rate is rounded half-even to a whole number: 22 stays 22, and 4.5 becomes 4. A label
    // that does not parse, or a whole part outside -32768..32767, leaves the rate at 0.
    if (const std::optional<Money> letta = Money::parse(lblAliquotaIva->text().trimmed())) {
        // Dividing the rounded amount's units by Money::Scale gives its whole part.
        const qint64 intera = letta->rounded(0, Money::Rounding::HalfEven).units() / Money::Scale;
        if (intera >= -32768 && intera <= 32767)
            aliquota = int(intera);
    }
    // An amount whose VAT no amount can hold has none shown: saving refuses it.
    const auto calcola = [aliquota](widgets::txtEuroQV *imponibile, QLabel *iva,
                                    widgets::txtEuroQV *ivato) {
        const Money importo = imponibile->value();
        const std::optional<Money> imposta = CalcolaImportoIvaEntro(importo, aliquota);
        iva->setText(imposta ? testoNumero(*imposta) : QString());
        // The total is the taxable amount plus the VAT, shown with at least two decimals. Both
        // stay blank when the VAT would overflow.
        ivato->setText(imposta ? testoImporto(QVariant::fromValue(importo + *imposta), 2) : QString());
    };
    calcola(txtCostoImponibile, lblCostoIva, txtCostoIvato);
    calcola(txtPrezzoImponibile, lblPrezzoIva, txtPrezzoIvato);
}

// ---------------------------------------------------------------- look-up combos

void frmArticoli::restringiSubcategorie(const QString &codiceCategoria)
{
    if (codiceCategoria.isEmpty()) {
        cboSubcategoria->setListQuery(SqlFragment{QuerySubcategorie, {}});
        return;
    }
    // The category code is bound, so the narrowed list is the base query plus one filter.
    cboSubcategoria->setListQuery(
            SqlFragment{QuerySubcategorie + QStringLiteral(" WHERE CODICE_CATEGORIA=?"), {codiceCategoria}});
}

void frmArticoli::cboCategoria_RowChosen(const QString &Key)
{
    // Marked as chosen even when the same category is named again, so the save re-reads its row.
    m_scelte.segna(QStringLiteral("CODICE_CATEGORIA"));
    // The category already chosen, named again (typed over, chosen again from the list), is a
    // kept choice: the sub-category picked in it stays.
    if (!Key.isEmpty() && Key == cboCategoria->tag())
        return;
    // A different category drops the sub-category, narrows the sub-category list to that category
    // and opens it for the next pick.
    cboCategoria->setTag(Key);
    restringiSubcategorie(Key);
    cboSubcategoria->setText(QString());
    cboSubcategoria->setTag(QString());
    core::SetFocusSicuro(cboSubcategoria);
    cboSubcategoria->openDropDown();
}

// Clearing the category clears the sub-category too, since it belonged to the category, and lists
// every sub-category again.
void frmArticoli::cboCategoria_SelectionCleared()
{
    cboCategoria->setText(QString());
    cboCategoria->setTag(QString());
    restringiSubcategorie(QString());
    cboSubcategoria->setText(QString());
    cboSubcategoria->setTag(QString());
}

void frmArticoli::cboSubcategoria_RowChosen(const QString &Key)
{
    m_scelte.segna(QStringLiteral("CODICE_SUBCATEGORIA"));
    cboSubcategoria->setTag(Key);
    // Moves on to the supplier, the next box, and opens its list.
    core::SetFocusSicuro(cboFornitore);
    cboFornitore->openDropDown();
}

void frmArticoli::cboFornitore_RowChosen(const QString &Key, const widgets::ListItem &Item)
{
    m_scelte.segna(QStringLiteral("CODICE_FORNITORE"));
    // The supplier already chosen, named again, keeps the VAT code as it stands.
    if (!Key.isEmpty() && Key == cboFornitore->tag())
        return;
    cboFornitore->setTag(Key);
    // SubItems(1) is IVA_CODICE, the first extra column set by setElencocampi. A supplier with no
    // VAT code leaves the box and the focus as they are.
    const QString codiceIva = Item.SubItems(1);
    if (!codiceIva.isEmpty()) {
        cboCodiceIva->setText(codiceIva);
        // The proposed code is looked up in the VAT box, and the focus skips to the description.
        cboCodiceIva->lookUpText();
        core::SetFocusSicuro(txtDescrizione);
    }
}

void frmArticoli::cboCodiceIva_RowChosen(const widgets::ListItem &Item)
{
    m_scelte.segna(QStringLiteral("IVA_CODICE"));
    // Description and rate are the row's first and second extra columns, DESCRIZIONE and ALIQUOTA,
    // in setElencocampi's order.
    cboCodiceIva->setTag(Item.Tag);
    lblDescrizioneIva->setText(Item.SubItems(1));
    lblAliquotaIva->setText(Item.SubItems(2));
    CalcolaIva();
}

// Code, key, description and rate are cleared together, so no rate is left over from the old code.
void frmArticoli::cboCodiceIva_SelectionCleared()
{
    cboCodiceIva->setTag(QString());
    cboCodiceIva->setText(QString());
    lblDescrizioneIva->clear();
    lblAliquotaIva->clear();
}
