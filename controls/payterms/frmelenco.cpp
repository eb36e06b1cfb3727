/*
 * A modal, frameless pick list. A base dialog lays out its parts in twips, fills a tree from a
 * statement each subclass supplies, and returns the chosen row's code. The two subclasses list the
 * payment types of one category and the payment categories. A static `Display` builds the form,
 * `avvia` puts in the starting search text and fills the list, and `esegui` centres the form and
 * runs it. Each change to the search box refills the list from the database, and every key press
 * reaches the dialog first through an event filter on each part.
 */
#include "controls/payterms/frmelenco.h"

#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"
#include "platform/ui/system.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace mkMarnokPagamenti {

namespace {

// Each row's key is kept as user data on column 0 with the "C=" prefix. `conferma` strips it by
// the prefix's length.
constexpr int KeyRole = Qt::UserRole;
const QString KeyPrefix = QStringLiteral("C=");

// A column read through the null default: a Null reads as the empty text.
QString nz(const QSqlRecord &record, const QString &column)
{
    // A missing column also reads as empty, since `value` then gives an invalid variant.
    const QVariant v = record.value(column);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

frmElenco::frmElenco(const QString &connectionString, const QString &titoloErrore, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_connessione(QStringLiteral("mkMarnokPagamenti_elenco"))
    , m_connectionString(connectionString)
    , m_titoloErrore(titoloErrore)
{
    setModal(true);
    const int dpi = controlkit::dpiOf(this);
    auto px = [dpi](int twips) { return controlkit::twipsToPixels(twips, dpi); };
    const controlkit::TwipsPlacement place(this);
    // A twip is 1/1440 inch, so at 96 dpi the 8220-twip width is about 548 pixels.
    setFixedSize(px(DesignWidth), px(DesignHeight));

    lst = new QTreeWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    lst->setRootIsDecorated(false);
    lst->setAllColumnsShowFocus(true);
    lst->setSelectionMode(QAbstractItemView::SingleSelection);
    lst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    place(lst, 30, 30, 8160, 2640);

    cmdChiudi = new QPushButton(this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setToolTip(QStringLiteral("Annulla e chiudi questa maschera"));
    cmdChiudi->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // With no button able to become the default, Enter is left to the key filter, which confirms
    // the current row.
    cmdChiudi->setAutoDefault(false);
    place(cmdChiudi, 315, 2775, 1185, 630);

    FraRicerca = new QGroupBox(this);
    FraRicerca->setObjectName(QStringLiteral("FraRicerca"));
    place(FraRicerca, 1965, 2775, 4485, 615);
    Label1 = new QLabel(QStringLiteral("Testo di ricerca:"), FraRicerca);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 150, 270, 1300, 255);
    txtRicerca = new QLineEdit(FraRicerca);
    txtRicerca->setObjectName(QStringLiteral("txtRicerca"));
    place(txtRicerca, 1470, 240, 2940, 285);

    cmdConferma = new QPushButton(this);
    cmdConferma->setObjectName(QStringLiteral("cmdConferma"));
    cmdConferma->setToolTip(QStringLiteral("Conferma la città selezionata"));
    cmdConferma->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdConferma->setAutoDefault(false);
    place(cmdConferma, 6795, 2790, 1185, 630);

    // Tabbing runs from the search box to the list, then to the confirm button, then to the close
    // button.
    setTabOrder(txtRicerca, lst);
    setTabOrder(lst, cmdConferma);
    setTabOrder(cmdConferma, cmdChiudi);

    // Key preview: the window sees every key before the part that has the focus.
    for (QWidget *w : {static_cast<QWidget *>(lst), static_cast<QWidget *>(txtRicerca),
                       static_cast<QWidget *>(cmdChiudi), static_cast<QWidget *>(cmdConferma)})
        w->installEventFilter(this);

    connect(cmdConferma, &QPushButton::clicked, this, &frmElenco::conferma);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmElenco::annulla);
    connect(lst, &QTreeWidget::itemDoubleClicked, this, &frmElenco::conferma);
    connect(txtRicerca, &QLineEdit::textChanged, this, &frmElenco::txtRicerca_Change);
}

frmElenco::~frmElenco() = default;

void frmElenco::impostaColonne(const QList<Colonna> &colonne, int parti)
{
    // `parti` must not be zero. For the codes list, 8220/9 rounds to 913 twips per part, so CODICE
    // at 2 parts is 1826 twips wide.
    const int w = qRound(double(DesignWidth) / parti);
    const int dpi = controlkit::dpiOf(this);
    QStringList titoli;
    for (const Colonna &c : colonne)
        titoli << c.titolo;
    lst->setColumnCount(int(colonne.size()));
    lst->setHeaderLabels(titoli);
    for (int i = 0; i < colonne.size(); ++i)
        lst->setColumnWidth(i, controlkit::twipsToPixels(w * colonne[i].parti, dpi));
}

void frmElenco::impostaDidascalia(const QString &text)
{
    FraRicerca->setTitle(text);
}

void frmElenco::avvia(const QString &ricerca)
{
    // The kept text first, so that putting it into the box does not fill the list twice.
    m_ricerca = ricerca;
    txtRicerca->setText(ricerca);
    CaricaElenco();
}

QString frmElenco::esegui()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the form on the primary screen's free area; with no screen the form stays where
        // Qt placed it.
        move(area.center() - rect().center());
    }
    // The focus-in handled in the filter selects the starting text, so typing replaces it.
    txtRicerca->setFocus();
    exec();
    // `conferma` sets the result and `annulla` clears it, so closing with Esc or the close button
    // gives an empty text.
    return m_risultato;
}

void frmElenco::CaricaElenco()
{
    // Cleared first, so after a failure mid-read the list holds only the rows read before it.
    lst->clear();
    Errore errore;
    // `apri` reuses the open connection when the text has not changed, so each keystroke does not
    // reconnect.
    bool fallito = !m_connessione.apri(m_connectionString, &errore);
    if (!fallito) {
        QSqlQuery query(m_connessione.db());
        QVariantList valori;
        const QString sql = istruzione(&valori);
        fallito = !m_connessione.esegui(query, sql, valori, &errore);
        QSet<QString> chiavi;
        // Stops at the first failure, whether from the statement or from a row's key.
        while (!fallito && query.next()) {
            const QSqlRecord record = query.record();
            const QVariant codice = record.value(QStringLiteral("CODICE"));
            // The row's key must be there and unique: the list stops at a row without one.
            if (codice.isNull()) {
                errore = {QStringLiteral("94"), QStringLiteral("Utilizzo non valido di Null"),
                          TitoloComponente};
                fallito = true;
                break;
            }
            const QString chiave = KeyPrefix + codice.toString();
            if (chiavi.contains(chiave)) {
                errore = {QStringLiteral("35602"), QStringLiteral("La chiave non è univoca nell'insieme"),
                          TitoloComponente};
                fallito = true;
                break;
            }
            chiavi.insert(chiave);
            // `testi` gives the shown columns; the key comes from CODICE even when CODICE is not
            // shown.
            auto *item = new QTreeWidgetItem(testi(record));
            item->setData(0, KeyRole, chiave);
            lst->addTopLevelItem(item);
        }
    }
    if (fallito)
        mostraErrore(errore, m_titoloErrore);
    if (lst->topLevelItemCount() > 0)
        lst->setCurrentItem(lst->topLevelItem(0));
}

void frmElenco::conferma()
{
    QTreeWidgetItem *item = lst->currentItem();
    // An empty list, no current row, or a row whose first shown text is empty (a Null read through
    // `nz`) leaves the dialog open.
    if (lst->topLevelItemCount() == 0 || !item || item->text(0).isEmpty())
        return;
    // A key of "C=RB30" returns "RB30".
    m_risultato = item->data(0, KeyRole).toString().mid(KeyPrefix.size());
    accept();
}

void frmElenco::annulla()
{
    m_risultato.clear();
    reject();
}

void frmElenco::sposta(int passo)
{
    const int count = lst->topLevelItemCount();
    if (count < 2)
        return;
    // With no current row, the move counts from row 0. With 5 rows and row 4 current, +1 gives 5,
    // which is out of range, so nothing moves.
    const int row = lst->currentItem() ? lst->indexOfTopLevelItem(lst->currentItem()) : 0;
    const int next = row + passo;
    if (next < 0 || next >= count)
        return;
    lst->setCurrentItem(lst->topLevelItem(next));
}

void frmElenco::txtRicerca_Change()
{
    if (txtRicerca->text() == m_ricerca)
        return;
    // Any real change refills the list, which makes one query per keystroke.
    m_ricerca = txtRicerca->text();
    CaricaElenco();
}

bool frmElenco::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = controlkit::virtualKey(key);
        const int ascii = controlkit::asciiCode(key);
        // Esc and Enter are checked by their character code and the arrows by their key code, and
        // all are handled before the focused part sees them.
        if (ascii == controlkit::vk::Escape) {
            annulla();
            return true;
        }
        if (ascii == controlkit::vk::Return) {
            conferma();
            return true;
        }
        const bool freccia = code == controlkit::vk::Up || code == controlkit::vk::Down;
        // Only the arrows are consumed; other keys go on to the focused part, so typing still
        // reaches the search box.
        if (freccia)
            sposta(code == controlkit::vk::Up ? -1 : 1);
        platform::waiter().wait(0.004);
        return freccia;
    }
    if (watched == txtRicerca && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtRicerca, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmElenco::keyPressEvent(QKeyEvent *event)
{
    // Keys of the window itself, when no part has the focus.
    if (eventFilter(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

frmElencoCodici::frmElencoCodici(const QString &categoria, const QString &connectionString, QWidget *parent)
    : frmElenco(connectionString, TitoloControllo, parent)
    , m_categoria(categoria)
{
    setObjectName(QStringLiteral("frmElencoCodici"));
    // The parts add up to 2+3+2+2 = 9, the divisor, so the columns fill the design width.
    impostaColonne({{QStringLiteral("CODICE"), 2}, {QStringLiteral("DESCRIZIONE"), 3},
                    {QStringLiteral("Nr Rate"), 2}, {QStringLiteral("Giorno Scadenza"), 2}},
                   9);
}

QString frmElencoCodici::Display(const QString &sCodice, const QString &sCategoria,
                                 const QString &sConnectionString, QWidget *parent)
{
    // A local form: its connection closes when `Display` returns.
    frmElencoCodici form(sCategoria, sConnectionString, parent);
    form.impostaDidascalia(QStringLiteral("Ricerca Pagamenti per Categoria: ") + sCategoria);
    form.avvia(sCodice);
    return form.esegui();
}

QString frmElencoCodici::istruzione(QVariantList *valori) const
{
    *valori = {m_categoria, ricerca() + QLatin1Char('%')};
    return QStringLiteral("SELECT CODICE, DESCRIZIONE, NrRate, GiornoScad FROM TipiPagamenti "
                          "WHERE CAT = ? AND CODICE LIKE ? ORDER BY CODICE");
}

QStringList frmElencoCodici::testi(const QSqlRecord &record) const
{
    return {nz(record, QStringLiteral("CODICE")), nz(record, QStringLiteral("DESCRIZIONE")),
            nz(record, QStringLiteral("NrRate")), nz(record, QStringLiteral("GiornoScad"))};
}

frmElencoCategorie::frmElencoCategorie(const QString &connectionString, QWidget *parent)
    : frmElenco(connectionString, TitoloOcx, parent)
{
    setObjectName(QStringLiteral("frmElencoCategorie"));
    // The parts add up to 1+4+1 = 6, the divisor, so the columns fill the design width.
    impostaColonne({{QStringLiteral("CATEGORIA"), 1}, {QStringLiteral("DESCRIZIONE"), 4},
                    {QStringLiteral("RI.BA."), 1}},
                   6);
    impostaDidascalia(QStringLiteral("Ricerca su database per Categorie di pagamento"));
}

QString frmElencoCategorie::Display(const QString &sCategoria, const QString &sConnectionString,
                                    QWidget *parent)
{
    frmElencoCategorie form(sConnectionString, parent);
    form.avvia(sCategoria);
    return form.esegui();
}

QString frmElencoCategorie::istruzione(QVariantList *valori) const
{
    *valori = {ricerca() + QLatin1Char('%')};
    // The filter and the order use CAT, but the row's key is CODICE, which is selected and not
    // shown.
    return QStringLiteral(
            "SELECT CODICE, CAT, DESCRIZIONE, RIBA FROM CAT_PAGA WHERE CAT LIKE ? ORDER BY CAT");
}

QStringList frmElencoCategorie::testi(const QSqlRecord &record) const
{
    // A row with a Null CAT shows an empty first text, and `conferma` refuses it.
    return {nz(record, QStringLiteral("CAT")), nz(record, QStringLiteral("DESCRIZIONE")),
            nz(record, QStringLiteral("RIBA"))};
}

} // namespace mkMarnokPagamenti
