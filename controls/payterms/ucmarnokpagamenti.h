#pragma once

#include "controls/payterms/connessione.h"
#include "platform/controlkit/olecolor.h"
#include "platform/controlkit/usercontrol.h"
#include "platform/db/money.h"

#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSqlRecord;

namespace mkMarnokPagamenti {

// The payment-terms panel of a document form: the user picks a payment category and a payment
// type by typing the start of their names (the boxes complete from the database, Enter opens a
// pick list when more than one row fits), reads the payment type told in sentences, and sets
// the discount and the collection cost. The panel reads the database over a connection of its
// own opened from ConnectionString and never writes to it; it computes no deadlines. The host
// reads the chosen terms through the properties.
class ucMarnokPagamenti : public controlkit::UserControl
{
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QString Codice READ Codice WRITE setCodice)
    Q_PROPERTY(QString Categoria READ Categoria WRITE setCategoria)
    Q_PROPERTY(QString CategoriaDescrizione READ CategoriaDescrizione WRITE setCategoriaDescrizione)
    Q_PROPERTY(QString CategoriaRiba READ CategoriaRiba WRITE setCategoriaRiba)
    Q_PROPERTY(QString Descrizione READ Descrizione WRITE setDescrizione)
    Q_PROPERTY(qint16 FrequenzaScadenza READ FrequenzaScadenza WRITE setFrequenzaScadenza)
    Q_PROPERTY(qint16 FrequenzaScadenzaGoM READ FrequenzaScadenzaGoM WRITE setFrequenzaScadenzaGoM)
    Q_PROPERTY(qint16 NrRate READ NrRate WRITE setNrRate)
    Q_PROPERTY(qint16 InizioScadenza READ InizioScadenza WRITE setInizioScadenza)
    Q_PROPERTY(qint16 InizioScadenzaGoM READ InizioScadenzaGoM WRITE setInizioScadenzaGoM)
    Q_PROPERTY(QString GiornoScadenza READ GiornoScadenza WRITE setGiornoScadenza)
    Q_PROPERTY(QString PrimoMeseSlittato READ PrimoMeseSlittato WRITE setPrimoMeseSlittato)
    Q_PROPERTY(QString SecondoMeseSlittato READ SecondoMeseSlittato WRITE setSecondoMeseSlittato)
    Q_PROPERTY(QString GiornoMesiSlittati READ GiornoMesiSlittati WRITE setGiornoMesiSlittati)
    Q_PROPERTY(bool SlittaScadenzeSuSlittate READ SlittaScadenzeSuSlittate WRITE setSlittaScadenzeSuSlittate)
    Q_PROPERTY(bool NO_Sabato READ NO_Sabato WRITE setNO_Sabato)
    Q_PROPERTY(bool NO_Domenica READ NO_Domenica WRITE setNO_Domenica)
    Q_PROPERTY(qint16 IVA READ IVA WRITE setIVA)
    Q_PROPERTY(double Sconto READ Sconto WRITE setSconto)
    Q_PROPERTY(double Costo READ Costo WRITE setCosto)
    Q_PROPERTY(qint16 FrequenzaCosto READ FrequenzaCosto WRITE setFrequenzaCosto)

public:
    static constexpr controlkit::OleColor DefaultBackColor = controlkit::vbButtonFace;
    static constexpr controlkit::OleColor DefaultForeColor = controlkit::vbButtonText;
    // Design size in twips.
    static constexpr int DesignWidth = 9090;
    static constexpr int DesignHeight = 5745;

    explicit ucMarnokPagamenti(QWidget *parent = nullptr);
    ~ucMarnokPagamenti() override;

    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString &value);
    controlkit::OleColor BackColor() const { return m_backColor; }
    void setBackColor(controlkit::OleColor color);
    controlkit::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(controlkit::OleColor color);
    // The panel's own enabled state; hides QWidget::setEnabled on purpose.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool enabled);
    Q_INVOKABLE void Refresh();

    QString Codice() const { return m_codice; }
    void setCodice(const QString &value);
    QString Categoria() const { return m_categoria; }
    void setCategoria(const QString &value);
    QString CategoriaDescrizione() const { return m_categoriaDescrizione; }
    void setCategoriaDescrizione(const QString &value);
    QString CategoriaRiba() const { return m_categoriaRiba; }
    void setCategoriaRiba(const QString &value);
    QString Descrizione() const { return m_descrizione; }
    void setDescrizione(const QString &value);
    qint16 FrequenzaScadenza() const { return m_frequenzaScadenza; }
    void setFrequenzaScadenza(qint16 value);
    qint16 FrequenzaScadenzaGoM() const { return m_frequenzaScadenzaGoM; }
    void setFrequenzaScadenzaGoM(qint16 value);
    qint16 NrRate() const { return m_nrRate; }
    void setNrRate(qint16 value);
    qint16 InizioScadenza() const { return m_inizioScadenza; }
    void setInizioScadenza(qint16 value);
    qint16 InizioScadenzaGoM() const { return m_inizioScadenzaGoM; }
    void setInizioScadenzaGoM(qint16 value);
    QString GiornoScadenza() const { return m_giornoScadenza; }
    void setGiornoScadenza(const QString &value);
    QString PrimoMeseSlittato() const { return m_primoMeseSlittato; }
    void setPrimoMeseSlittato(const QString &value);
    QString SecondoMeseSlittato() const { return m_secondoMeseSlittato; }
    void setSecondoMeseSlittato(const QString &value);
    QString GiornoMesiSlittati() const { return m_giornoMesiSlittati; }
    void setGiornoMesiSlittati(const QString &value);
    bool SlittaScadenzeSuSlittate() const { return m_slittaScadenzeSuSlittate; }
    void setSlittaScadenzeSuSlittate(bool value);
    bool NO_Sabato() const { return m_noSabato; }
    void setNO_Sabato(bool value);
    bool NO_Domenica() const { return m_noDomenica; }
    void setNO_Domenica(bool value);
    qint16 IVA() const { return m_iva; }
    void setIVA(qint16 value);
    double Sconto() const { return m_sconto; }
    void setSconto(double value);
    // The collection cost is kept exact; the property speaks double as the hosts expect.
    double Costo() const { return m_costo.toDouble(); }
    void setCosto(double value);
    Money costoEsatto() const { return m_costo; }
    qint16 FrequenzaCosto() const { return m_frequenzaCosto; }
    void setFrequenzaCosto(qint16 value);

    // Loads a payment type and the category copied into it; an empty code does nothing.
    Q_INVOKABLE void CaricaDaCodice(const QString &strCodicePagamento);
    // Clears every value, as a CaricaDaCodice that finds nothing.
    Q_INVOKABLE void Pulisci();

    void InitProperties() override;
    void ReadProperties(const controlkit::PropertyBag &bag) override;
    void WriteProperties(controlkit::PropertyBag &bag) const override;

    QSize sizeHint() const override;

signals:
    void KeyDown(qint16 *KeyCode, qint16 *Shift);
    void KeyPress(qint16 *KeyAscii);
    void KeyUp(qint16 *KeyCode, qint16 *Shift);

protected:
    void EnterFocus() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // One payment type's values, in the order the properties are set.
    struct Pagamento;

    void creaControlli();
    void applyBackColor();
    void applyForeColor();

    // Look-ups.
    static bool TastoNavigazione(int keyCode);
    bool apriConnessione();
    bool connessioneLookup();
    void setCostoEsatto(Money value);
    void CompletaCategoria();
    void CompletaCodice();
    void CaricaCategoria(const QSqlRecord *record);
    void CaricaPagamento(const QSqlRecord *record);
    void ConfermaCategoria();
    void ConfermaCodice();
    void ScegliCategoria();
    void ScegliCodice();
    bool leggiCategoria(const QString &codice, QSqlRecord *record, bool *trovato);
    bool leggiPagamento(const QString &codice, QSqlRecord *record, bool *trovato);
    bool conta(const QString &sql, const QVariantList &valori, int *conteggio);
    void impostaPagamento(const Pagamento &p);
    void azzeraPagamento();
    void segnalaErrore(const Errore &errore);

    // Box handlers.
    void txtCatPagamento_Change();
    void txtTipoPagamento_Change();
    void txtScontoPagamento_Change();
    void txtSpeseIncasso_Change();

    // Constituent controls, by their design names.
    QLineEdit *txtCatPagamento;
    QLineEdit *txtTipoPagamento;
    QLineEdit *txtScontoPagamento;
    QLineEdit *txtSpeseIncasso;
    QLabel *lblPagamentoCatDesc;
    QLabel *lblPagamentoDESC;
    QLabel *lblRiBa;
    QLabel *lblNrRate;
    QLabel *lblInizio;
    QLabel *lblPagamentoEtichettaPrimaScadenza;
    QLabel *lblGiornoScad;
    QLabel *lblGiornoScadDesc;
    QLabel *lblPagamentoFrequenza;
    QLabel *lblPagamentoEtichettaFrequenzaScadenza;
    QLabel *lblWeekEnd;
    QLabel *lblEsclusioneMesiDesc;
    QLabel *lblPagamento_I_Mese;
    QLabel *lblPagamento_II_Mese;
    QLabel *lblPagamentoGiornoScadEsclusione;
    QLabel *lblSlittaSlittate;
    QLabel *lblIVA;
    QGroupBox *fraStrutturaPagamento;
    QGroupBox *fraMesiEsclusi;
    QGroupBox *fraCosti;
    QGroupBox *fraIva;
    QRadioButton *optPagamentoCosto[2];
    QButtonGroup *grpPagamentoCosto;

    // Stored values.
    QString m_connectionString;
    controlkit::OleColor m_backColor = DefaultBackColor;
    controlkit::OleColor m_foreColor = DefaultForeColor;
    QString m_codice;
    QString m_categoria;
    QString m_categoriaCodice; // the CAT_PAGA row of the last category look-up
    QString m_categoriaDescrizione;
    QString m_categoriaRiba;
    QString m_descrizione;
    qint16 m_frequenzaScadenza = 0;
    qint16 m_frequenzaScadenzaGoM = 0;
    qint16 m_nrRate = 0;
    qint16 m_inizioScadenza = 0;
    qint16 m_inizioScadenzaGoM = 0;
    QString m_giornoScadenza;
    QString m_primoMeseSlittato;
    QString m_secondoMeseSlittato;
    QString m_giornoMesiSlittati;
    bool m_slittaScadenzeSuSlittate = false;
    bool m_noSabato = false;
    bool m_noDomenica = false;
    qint16 m_iva = 0;
    double m_sconto = 0;
    Money m_costo;
    qint16 m_frequenzaCosto = 0;

    // Look-up state: the panel's connection, whether the type-ahead may read through it (made
    // ready when the focus enters the panel with a connection text), the typed text and its
    // length, and whether the last type-ahead found a row (one flag for both boxes).
    Connessione m_connessione;
    bool m_lookupPronto = false;
    QString m_testoDigitato;
    int m_lunghezzaDigitata = 0;
    bool m_trovato = false;
};

} // namespace mkMarnokPagamenti
