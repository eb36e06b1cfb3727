#pragma once

#include "platform/controlkit/olecolor.h"
#include "platform/controlkit/usercontrol.h"
#include "platform/db/money.h"

#include <QString>
#include <QVariantList>

class QFrame;
class QLabel;

namespace widgets {
class txtEuroQV;
}

namespace mkTrasformaDocumenti {

// One open line of a sales order or of a delivery note, as a card: the article, the quantity
// still open and a box for the quantity to carry into the document being made. The card opens
// (grows to show the line's details) while it holds the focus and closes when it loses it.
// The line list fills one card per open line; a host may also fill one through Connetti.
class mk_TrasDoc : public controlkit::UserControl
{
    Q_OBJECT
    Q_PROPERTY(QString pCodiceArticolo READ pCodiceArticolo WRITE setPCodiceArticolo)
    Q_PROPERTY(QString pNomeArticolo READ pNomeArticolo WRITE setPNomeArticolo)
    Q_PROPERTY(Money pQuantitaRimanenza READ pQuantitaRimanenza WRITE setPQuantitaRimanenza)
    Q_PROPERTY(Money pQuantitaOrdinati READ pQuantitaOrdinati WRITE setPQuantitaOrdinati)
    Q_PROPERTY(Money pQuantitaSpediti READ pQuantitaSpediti WRITE setPQuantitaSpediti)
    Q_PROPERTY(QString pConfezioniDesc READ pConfezioniDesc WRITE setPConfezioniDesc)
    Q_PROPERTY(QString pDocumentoDesc READ pDocumentoDesc WRITE setPDocumentoDesc)
    Q_PROPERTY(QString pListinoNome READ pListinoNome WRITE setPListinoNome)
    Q_PROPERTY(Money pPrezzoArticolo READ pPrezzoArticolo WRITE setPPrezzoArticolo)
    Q_PROPERTY(Money pQuantitaInserire READ pQuantitaInserire WRITE setPQuantitaInserire)
    Q_PROPERTY(QString pCodiceOrdineTesta READ pCodiceOrdineTesta WRITE setPCodiceOrdineTesta)
    Q_PROPERTY(QString pCodiceOrdineCorpo READ pCodiceOrdineCorpo WRITE setPCodiceOrdineCorpo)
    Q_PROPERTY(bool Evaso READ Evaso WRITE setEvaso)
    Q_PROPERTY(bool Ordine READ Ordine WRITE setOrdine)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)

public:
    // Sizes in twips.
    static constexpr int Width = 9090;
    static constexpr int ClosedHeight = 630;
    static constexpr int OpenHeight = 1620;

    static constexpr controlkit::OleColor ShadowColor = controlkit::oleRgb(96, 96, 96);
    static constexpr controlkit::OleColor ClosedBorderColor = controlkit::oleRgb(0, 128, 0);
    static constexpr controlkit::OleColor OpenBorderColor = controlkit::oleRgb(255, 128, 0);
    static constexpr controlkit::OleColor ClosedBackColor = controlkit::vbButtonFace;
    static constexpr controlkit::OleColor OpenBackColor = controlkit::oleRgb(255, 255, 255);

    static const QString ErrorTitle;        // "OCX Trasforma documenti"
    static const QString LoadErrorTitle;    // "OCX TraformaDocumenti (Connetti)"

    explicit mk_TrasDoc(QWidget *parent = nullptr);
    ~mk_TrasDoc() override;

    // Loads one source line. A missing head or line key is refused with a message and hides
    // the card's content.
    void Connetti(const QString &pCodArt, const QString &pNomeArt, const QString &pCodOrdTesta,
                  const QString &pCodOrdCorpo, Money pQtaRimanenza, Money pQtaOrdinati, Money pQtaSpediti,
                  const QString &pConfDesc, const QString &Doc_Desc, const QString &pListinoNome,
                  Money pPrezzoArt, bool pOrdine);
    // The same load from loosely typed values, in Connetti's order, as a row of a query gives
    // them: a null reads as the empty text or 0, a value that is no amount where an amount is
    // due stops the load with the loading error box.
    void loadValues(const QVariantList &values);

    QString pCodiceArticolo() const { return m_codiceArticolo; }
    void setPCodiceArticolo(const QString &value);
    QString pNomeArticolo() const { return m_nomeArticolo; }
    void setPNomeArticolo(const QString &value);
    Money pQuantitaRimanenza() const { return m_qtaRimanenza; }
    void setPQuantitaRimanenza(Money value);
    Money pQuantitaOrdinati() const { return m_qtaOrdinati; }
    void setPQuantitaOrdinati(Money value);
    Money pQuantitaSpediti() const { return m_qtaSpediti; }
    void setPQuantitaSpediti(Money value);
    QString pConfezioniDesc() const { return m_confezioniDesc; }
    void setPConfezioniDesc(const QString &value);
    QString pDocumentoDesc() const { return m_documentoDesc; }
    void setPDocumentoDesc(const QString &value);
    QString pListinoNome() const { return m_listinoNome; }
    void setPListinoNome(const QString &value);
    Money pPrezzoArticolo() const { return m_prezzo; }
    void setPPrezzoArticolo(Money value);
    Money pQuantitaInserire() const { return m_qtaInserire; }
    void setPQuantitaInserire(Money value);
    QString pCodiceOrdineTesta() const { return m_codiceTesta; }
    void setPCodiceOrdineTesta(const QString &value);
    QString pCodiceOrdineCorpo() const { return m_codiceCorpo; }
    void setPCodiceOrdineCorpo(const QString &value);
    bool Evaso() const { return m_evaso; }
    void setEvaso(bool value);
    bool Ordine() const { return m_ordine; }
    void setOrdine(bool value);
    // The control's own enabled state, whatever its host's is. Hides QWidget::setEnabled.
    bool Enabled() const;
    void setEnabled(bool enabled);

    // Whether the card is open (it holds the focus).
    bool isOpen() const { return m_open; }

    void InitProperties() override;
    void ReadProperties(const controlkit::PropertyBag &bag) override;
    void WriteProperties(controlkit::PropertyBag &bag) const override;

    QSize sizeHint() const override;

    // An amount as the card shows it: the plain number with a decimal comma ("12,5", "0").
    static QString plainText(Money amount);

signals:
    void Apertura();
    void Chiusura();
    void Invio();

protected:
    void EnterFocus() override;
    void ExitFocus() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildParts();
    void setOpen(bool open);
    void placeParts();
    void onQuantityChanged();
    void onKeyPress(int *keyAscii);
    QLabel *makeLabel(const QString &name, const QString &caption, int left, int top, int width, int height,
                      bool caption_ = false);

    QFrame *fraOmbra;
    QFrame *fraBordo;
    QFrame *FraSfondo;
    QLabel *lblCodiceArticolo;
    QLabel *lblNomeArticolo;
    QLabel *lblQuantitaDescrizione;
    QLabel *lblQtaTotali;
    QLabel *lblQtaRimanenza;
    widgets::txtEuroQV *txtQtaInserire;
    QLabel *lblQtaOrdinatiDesc;
    QLabel *lblQtaSpeditiDesc;
    QLabel *lblPrezzoDesc;
    QLabel *lblDescConfezioni;
    QLabel *lblQtaOrdinati;
    QLabel *lblQtaSpediti;
    QLabel *lblPrezzo;
    QLabel *lblDocumento;
    QLabel *lblListinoDesc;
    QLabel *lblListino;

    QString m_codiceArticolo;
    QString m_nomeArticolo;
    Money m_qtaRimanenza;
    Money m_qtaOrdinati;
    Money m_qtaSpediti;
    QString m_confezioniDesc;
    QString m_documentoDesc;
    QString m_listinoNome;
    Money m_prezzo;
    Money m_qtaInserire;
    QString m_codiceTesta;
    QString m_codiceCorpo;
    bool m_evaso = false;
    bool m_ordine = false;
    bool m_open = false;
    // A correction written back into the box is accepted as it is: with a negative remaining
    // quantity the two corrections would otherwise undo each other without end.
    bool m_correcting = false;
};

} // namespace mkTrasformaDocumenti
