/*
 * Shows the rows of a document as a vertical stack of mk_TrasDoc cards inside the frame fraSS,
 * which the scroll bar scrTop slides up in units of ScrollStep twips. Connetti clears the list,
 * runs the query that modSqlQuery builds for the document type and the given codes, and fills one
 * card per row. Card 0 always exists and is reused for the first row. m_tops keeps each card's top
 * in twips, in the same order as m_cards. DisponiRighe restacks the cards by their open or closed
 * height and sizes the frame and the scroll bar; it runs after loading, clearing and every resize.
 * pMatDati gathers the cards with a quantity entered into five parallel lists.
 */
#include "controls/transdoc/mk_art_doc.h"

#include "controls/transdoc/frmsplash.h"
#include "controls/transdoc/mk_trasdoc.h"
#include "platform/controlkit/twips.h"
#include "platform/db/query.h"

#include <QFrame>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>

namespace mkTrasformaDocumenti {

namespace {

// All three are in twips. The scroll bar starts 30 twips inside the frame's right edge, and being
// created later it is drawn above the frame.
constexpr int FrameWidth = 9150;
constexpr int ScrollLeft = 9120;
constexpr int ScrollWidth = 255;

// Amounts and quantities of the source tables are kept as the suite keeps every amount:
// ten-thousandths in whole-number columns. A value of another kind goes to the card as it
// is, and the card reads it as the number it holds (or refuses it).
QVariant amountOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Only integer kinds are read as units. For example, a column holding 12500 becomes
    // Money::fromUnits(12500), which at ten-thousandths is 1.25.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QVariant::fromValue(Money::fromUnits(value.toLongLong()));
    default:
        return value;
    }
}

} // namespace

mk_Art_doc::mk_Art_doc(QWidget *parent)
    : controlkit::UserControl(parent)
{
    setObjectName(QStringLiteral("mk_Art_doc"));
    fraSS = new QFrame(this);
    fraSS->setObjectName(QStringLiteral("fraSS"));
    scrTop = new QScrollBar(Qt::Vertical, this);
    scrTop->setObjectName(QStringLiteral("scrTop"));
    // Steps are counted in ScrollStep units, so a page moves about 630 twips and an arrow click
    // about 45; both come from integer division.
    scrTop->setPageStep(630 / ScrollStep);
    scrTop->setSingleStep(45 / ScrollStep);
    // scrollTo only sets the frame position from the value, so being reached by both signals
    // during one drag gives the same result.
    connect(scrTop, &QScrollBar::valueChanged, this, &mk_Art_doc::scrollTo);
    connect(scrTop, &QScrollBar::sliderMoved, this, &mk_Art_doc::scrollTo);

    // Card 0 is there from the start, with its design captions.
    m_cards.append(newCard());
    // m_tops grows together with m_cards, so the same index names a card and its top.
    m_tops.append(0);
    placeCard(0, 0);

    fraSS->setGeometry(0, 0, px(FrameWidth), px(DesignHeight));
    scrTop->setGeometry(px(ScrollLeft), 0, px(ScrollWidth), px(DesignHeight));
    // m_frameHeight is kept in twips; DisponiRighe recomputes it.
    m_frameHeight = DesignHeight;
    resize(sizeHint());
}

mk_Art_doc::~mk_Art_doc() = default;

QSize mk_Art_doc::sizeHint() const
{
    return {px(DesignWidth), px(DesignHeight)};
}

int mk_Art_doc::px(int twips) const
{
    return controlkit::twipsToPixels(twips, controlkit::dpiOf(this));
}

int mk_Art_doc::heightTwips() const
{
    return controlkit::pixelsToTwips(height(), controlkit::dpiOf(this));
}

mk_TrasDoc *mk_Art_doc::newCard()
{
    auto *card = new mk_TrasDoc(fraSS);
    // The name uses the list size before the card is appended, so names restart from TransDoc_1
    // after PulisciElenco.
    card->setObjectName(QStringLiteral("TransDoc_%1").arg(m_cards.size()));
    // The lambdas capture the card, not its index, and look the index up when the signal arrives,
    // because clearing the list renumbers the cards.
    connect(card, &mk_TrasDoc::Apertura, this, [this, card] { onCardOpened(card); });
    connect(card, &mk_TrasDoc::Invio, this, [this, card] { onCardEnter(card); });
    return card;
}

void mk_Art_doc::placeCard(int index, int top)
{
    // The top is stored in twips; later layouts read it back from here rather than from the
    // widget's pixel position.
    m_tops[index] = top;
    m_cards.at(index)->move(0, px(top));
}

// ---------------------------------------------------------------------------------------------
// Loading

bool mk_Art_doc::fail(const QSqlError &error)
{
    m_lastError = error;
    return false;
}

bool mk_Art_doc::Connetti(const QSqlDatabase &cnn, const QString &ElencoArticoli)
{
    // The list is cleared before anything is checked, so a failed call leaves only the blank card
    // 0.
    PulisciElenco();
    m_lastError = QSqlError();

    // A QSqlDatabase copy shares the caller's connection, so opening it here opens that same
    // connection.
    QSqlDatabase db = cnn;
    if (!db.isValid()) {
        return fail(QSqlError(QStringLiteral("Connessione al database non valida"), QString(),
                              QSqlError::ConnectionError));
    }
    if (!db.isOpen() && !db.open())
        return fail(db.lastError());

    const SqlFragment sql = modSqlQuery::SqlConChiavi(m_tipoDocumento, ElencoArticoli);
    if (sql.isEmpty()) {
        // This second look-up only chooses the message: no row list for the type, or a type that
        // takes a single code.
        const QString why = modSqlQuery::SqlPerTipoDocumento(m_tipoDocumento).isEmpty()
                ? QStringLiteral("Tipo di documento senza elenco di righe: %1").arg(m_tipoDocumento)
                : QStringLiteral("Il tipo di documento %1 accetta un solo codice").arg(m_tipoDocumento);
        return fail(QSqlError(why, QString(), QSqlError::StatementError));
    }

    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!db::exec(query, sql))
        return fail(query.lastError());

    // Numbering starts at -1 so that the first row gets index 0, which refills the existing card
    // 0. Three rows, for example, reuse card 0 and create cards 1 and 2.
    int index = -1;
    while (query.next()) {
        ++index;
        AggiungiRiga(index);
        CaricaRiga(index, query.record());
    }
    // next() also returns false when reading fails. The error check tells that apart from the end
    // of the rows; any cards already filled stay.
    if (query.lastError().isValid())
        return fail(query.lastError());

    // With no rows, card 0 and the scroll bar are hidden, and DisponiRighe then places card 0
    // above the visible area.
    m_cards.first()->setVisible(index >= 0);
    scrTop->setVisible(index >= 0);
    DisponiRighe();
    return true;
}

void mk_Art_doc::AggiungiRiga(int index)
{
    if (index == 0)
        return;
    mk_TrasDoc *card = newCard();
    m_cards.append(card);
    m_tops.append(0);
    // A card created after the panel is shown stays hidden unless it is shown explicitly. The top
    // set here is provisional until DisponiRighe restacks the list.
    card->show();
    placeCard(index, m_tops.at(index - 1) + CardStep);
}

void mk_Art_doc::CaricaRiga(int index, const QSqlRecord &row)
{
    // Only these two types label the source as an order; all the others say "DDT Nr:".
    const bool orderQuery = m_tipoDocumento == OrdineAttivoInDDT || m_tipoDocumento == OrdineAttivoDaDDT;
    const QString packaging = modSqlQuery::DescrizioneConfezione(
            row.value(QStringLiteral("VENDITA_IN_CONFEZIONI")),
            row.value(QStringLiteral("ARTICOLO_UM_DESCRIZIONE")),
            row.value(QStringLiteral("ARTICOLO_UM_DESC_CONF")),
            amountOf(row.value(QStringLiteral("ARTICOLO_QTA_CONF"))));
    const QString document = modSqlQuery::DescrizioneDocumento(
            orderQuery ? QStringLiteral("Ordine Nr:") : QStringLiteral("DDT Nr:"),
            row.value(QStringLiteral("DOCUMENTO_NR")), row.value(QStringLiteral("DOCUMENTO_NR_VAR")),
            row.value(QStringLiteral("DOCUMENTO_DATA")));
    // The values follow the order that loadValues expects, and amounts go through amountOf.
    m_cards.at(index)->loadValues({
            row.value(QStringLiteral("ARTICOLO_CODICE")),
            row.value(QStringLiteral("ARTICOLO_NOME")),
            row.value(QStringLiteral("CODICE_DOCUMENTO_TESTA")),
            row.value(QStringLiteral("CODICE")),
            amountOf(row.value(QStringLiteral("QTA_RIMANENZA"))),
            amountOf(row.value(QStringLiteral("QTA_ORDINATA"))),
            amountOf(row.value(QStringLiteral("QTA_SPEDITA"))),
            packaging,
            document,
            row.value(QStringLiteral("ARTICOLO_PREZZO_NOME_LISTINO")),
            amountOf(row.value(QStringLiteral("PREZZO"))),
            isOrderKind(m_tipoDocumento),
    });
}

void mk_Art_doc::PulisciElenco()
{
    mk_TrasDoc *first = m_cards.first();
    // Card 0 is reset to blank values with "-" in two fields, while every other card is deleted
    // and its top removed at the same time.
    first->Connetti(QString(), QString(), QStringLiteral("-"), QStringLiteral("-"), Money(), Money(), Money(),
                    QString(), QString(), QString(), Money(), false);
    while (m_cards.size() > 1) {
        delete m_cards.takeAt(1);
        m_tops.removeAt(1);
    }
    DisponiRighe();
}

// ---------------------------------------------------------------------------------------------
// Layout and scrolling

void mk_Art_doc::DisponiRighe()
{
    const int height = heightTwips();
    scrTop->setGeometry(px(ScrollLeft), 0, px(ScrollWidth), height > 0 ? px(height) : 0);

    // An open card takes more room, so every layout depends on which cards are open now.
    auto cardHeight = [this](int k) {
        return m_cards.at(k)->isOpen() ? mk_TrasDoc::OpenHeight : mk_TrasDoc::ClosedHeight;
    };
    int running = 0;
    if (!m_cards.first()->isHidden()) {
        placeCard(0, FirstCardTop);
        running = cardHeight(0) + FirstCardTop;
    } else {
        // A hidden card 0 is placed exactly its own height above the top. Card 1 then comes to -h
        // + h + CardGap, that is CardGap.
        placeCard(0, -cardHeight(0));
    }
    for (int k = 1; k < m_cards.size(); ++k) {
        // Each card goes below the one before it, by that card's height plus CardGap.
        placeCard(k, m_tops.at(k - 1) + cardHeight(k - 1) + CardGap);
        running += cardHeight(k) + CardGap;
    }

    m_frameHeight = running + OpeningGrowth;
    // The scroll bar's value is set last: setting it moves the frame.
    scrTop->setMinimum(0);
    // The maximum is the number of twips by which the frame exceeds the view, divided by
    // ScrollStep and rounded; it is 0 when the frame fits.
    scrTop->setMaximum(qMax(0, qRound(double(m_frameHeight - height) / ScrollStep)));
    if (m_frameHeight > height) {
        scrTop->show();
    } else {
        // A frame that fits is stretched to the panel's height, and the scroll bar is hidden.
        m_frameHeight = height;
        scrTop->hide();
    }
    fraSS->resize(px(FrameWidth), px(m_frameHeight));
    // setValue emits nothing when the value is already 0, so scrollTo is called directly to put
    // the resized frame back at the top in every case.
    scrTop->setValue(0);
    scrollTo(0);
}

void mk_Art_doc::scrollTo(int value)
{
    fraSS->move(0, -px(ScrollStep * value));
}

void mk_Art_doc::onCardOpened(mk_TrasDoc *card)
{
    const int index = int(m_cards.indexOf(card));
    if (index < 0)
        return;
    // The open card lies over the ones below it.
    card->raise();
    // A positive gap means the open card ends inside the panel's height. For example, with a
    // height of 5000, a top of 4000 and an open height of 2000, the gap is -1000, and the view
    // scrolls down by that many twips, rounded to steps.
    const int gap = heightTwips() - m_tops.at(index) - mk_TrasDoc::OpenHeight;
    if (gap > 0) {
        scrTop->setValue(0);
        return;
    }
    const int steps = qRound(double(gap) / ScrollStep);
    // setValue keeps the value within the range set by DisponiRighe. A gap of exactly 0 leaves the
    // scroll position as it is.
    if (steps < 0)
        scrTop->setValue(-steps);
}

void mk_Art_doc::onCardEnter(mk_TrasDoc *card)
{
    const int index = int(m_cards.indexOf(card));
    if (index < 0)
        return;
    // Enter moves the focus to the next card, and from the last card back to card 0.
    const int next = index == m_cards.size() - 1 ? 0 : index + 1;
    m_cards.at(next)->setFocus(Qt::OtherFocusReason);
}

void mk_Art_doc::resizeEvent(QResizeEvent *event)
{
    controlkit::UserControl::resizeEvent(event);
    // Each resize restacks the cards and sets the scroll position back to the top.
    emit Resize();
    DisponiRighe();
}

// ---------------------------------------------------------------------------------------------
// The result

MatriceDati mk_Art_doc::pMatDati()
{
    MatriceDati lines(5);
    int count = -1;
    for (const mk_TrasDoc *card : std::as_const(m_cards)) {
        // Only cards with a quantity above zero are reported. For cards holding 0, 3 and 5, count
        // ends at 1, and each list gets two entries.
        if (card->pQuantitaInserire() > Money()) {
            ++count;
            lines[0].append(card->pCodiceOrdineCorpo());
            lines[1].append(card->pCodiceOrdineTesta());
            lines[2].append(mk_TrasDoc::plainText(card->pQuantitaInserire()));
            lines[3].append(mk_TrasDoc::plainText(card->pPrezzoArticolo()));
            lines[4].append(card->Evaso() ? QStringLiteral("True") : QStringLiteral("False"));
        }
    }
    // With no card reported, the matrix from the previous call is returned unchanged, while
    // NrModificati becomes -1.
    if (count >= 0)
        m_matrice = lines;
    m_nrModificati = qint16(count);
    return m_matrice;
}

// ---------------------------------------------------------------------------------------------
// Properties

void mk_Art_doc::setTipoDocumento(mkTipoDocumento tipo)
{
    // Only the type is stored; the loaded cards stay as they are until the next Connetti.
    m_tipoDocumento = tipo;
    PropertyChanged(QStringLiteral("TipoDocumento"));
}

bool mk_Art_doc::Enabled() const
{
    // The attribute reflects the panel's own setting, so a disabled parent does not change this
    // value.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void mk_Art_doc::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    PropertyChanged(QStringLiteral("Enabled"));
}

void mk_Art_doc::DisplayAboutBox()
{
    frmSplash::display(this);
}

void mk_Art_doc::InitProperties()
{
    QWidget::setEnabled(true);
    m_nrModificati = -1;
    m_tipoDocumento = OrdineAttivoInDDT;
}

void mk_Art_doc::ReadProperties(const controlkit::PropertyBag &bag)
{
    QWidget::setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    m_nrModificati = qint16(bag.ReadProperty(QStringLiteral("NrModificati"), qint16(-1)).toInt());
    m_tipoDocumento = mkTipoDocumento(bag.ReadProperty(QStringLiteral("TipoDocumento"), qint32(0)).toInt());
}

void mk_Art_doc::WriteProperties(controlkit::PropertyBag &bag) const
{
    // The third argument of each call is the default, the same one ReadProperties falls back to.
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("NrModificati"), m_nrModificati, qint16(-1));
    bag.WriteProperty(QStringLiteral("TipoDocumento"), qint32(m_tipoDocumento), qint32(0));
}

} // namespace mkTrasformaDocumenti
