#pragma once

#include "controls/transdoc/modsqlquery.h"
#include "platform/controlkit/usercontrol.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

class QFrame;
class QScrollBar;
class QSqlRecord;

namespace mkTrasformaDocumenti {

class mk_TrasDoc;

// The result of a line list: [field][line], fields 0 to 4 (line key, head key, quantity,
// price, completely-fulfilled flag "True" or "False"), lines 0 to NrModificati.
using MatriceDati = QList<QStringList>;

// The open lines of the given orders or delivery notes, one card each in a frame that scrolls
// vertically, for the user to enter how much of each to carry into the document being made.
// It reads only, through the connection its host hands to Connetti.
class mk_Art_doc : public controlkit::UserControl
{
    Q_OBJECT
    Q_PROPERTY(mkTrasformaDocumenti::mkTipoDocumento TipoDocumento READ TipoDocumento WRITE setTipoDocumento)
    Q_PROPERTY(qint16 NrModificati READ NrModificati)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)

public:
    // Sizes in twips.
    static constexpr int DesignWidth = 9390;
    static constexpr int DesignHeight = 4890;
    static constexpr int CardStep = 750;      // where a new card is put below the previous one
    static constexpr int CardGap = 45;
    static constexpr int FirstCardTop = 30;
    static constexpr int OpeningGrowth = 990; // 1620 - 630
    static constexpr int ScrollStep = 15;     // twips per step of the scroll bar

    explicit mk_Art_doc(QWidget *parent = nullptr);
    ~mk_Art_doc() override;

    // Lists the open lines of the documents whose head keys ElencoArticoli holds, separated by
    // commas alone, for the current kind. A closed connection is opened again on its own
    // settings. False when the connection cannot be opened or the query fails (the cause in
    // lastError()): the cards loaded so far stay as they are, as the list stood when it failed.
    bool Connetti(const QSqlDatabase &cnn, const QString &ElencoArticoli);
    // Empties the list: card 0 cleared, every other card removed.
    Q_INVOKABLE void PulisciElenco();
    // The lines that carry a quantity, in card order; NrModificati becomes the last line's index
    // (-1 when none). A call that finds none keeps the matrix of the call before.
    MatriceDati pMatDati();
    qint16 NrModificati() const { return m_nrModificati; }

    mkTipoDocumento TipoDocumento() const { return m_tipoDocumento; }
    void setTipoDocumento(mkTipoDocumento tipo);
    // The control's own enabled state, whatever its host's is. Hides QWidget::setEnabled.
    bool Enabled() const;
    void setEnabled(bool enabled);

    Q_INVOKABLE void DisplayAboutBox();

    // Why the last Connetti failed.
    QSqlError lastError() const { return m_lastError; }

    // The cards, card 0 first (the control array TransDoc).
    const QList<mk_TrasDoc *> &TransDoc() const { return m_cards; }
    QScrollBar *scrollBar() const { return scrTop; }
    QFrame *frame() const { return fraSS; }
    // A card's top in the frame and the frame's height, in twips.
    int cardTop(int index) const { return m_tops.value(index); }
    int frameHeight() const { return m_frameHeight; }

    void InitProperties() override;
    void ReadProperties(const controlkit::PropertyBag &bag) override;
    void WriteProperties(controlkit::PropertyBag &bag) const override;

    QSize sizeHint() const override;

signals:
    void Resize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void AggiungiRiga(int index);
    void CaricaRiga(int index, const QSqlRecord &row);
    void DisponiRighe();
    void placeCard(int index, int top);
    void scrollTo(int value);
    void onCardOpened(mk_TrasDoc *card);
    void onCardEnter(mk_TrasDoc *card);
    mk_TrasDoc *newCard();
    int heightTwips() const;
    int px(int twips) const;
    bool fail(const QSqlError &error);

    QFrame *fraSS;
    QScrollBar *scrTop;
    QList<mk_TrasDoc *> m_cards;
    QList<int> m_tops;
    int m_frameHeight = 0;

    mkTipoDocumento m_tipoDocumento = OrdineAttivoInDDT;
    qint16 m_nrModificati = -1;
    MatriceDati m_matrice;
    QSqlError m_lastError;
};

} // namespace mkTrasformaDocumenti
