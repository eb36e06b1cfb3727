#pragma once

#include "platform/controlkit/olecolor.h"
#include "platform/controlkit/usercontrol.h"

#include <QString>

class QLabel;
class QPushButton;

namespace mkBancaAzienda {

// The company's own bank account used for crediting amounts, as the host hands it over: the
// panel reads no database and only shows the texts it is given. "Cambia Banca Cliente" asks the
// host to choose another bank (Click); the small button empties the panel.
class ucBancaAzienda : public controlkit::UserControl
{
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QString CODICE_BANCA READ CODICE_BANCA WRITE setCODICE_BANCA)
    Q_PROPERTY(QString ABI READ ABI WRITE setABI)
    Q_PROPERTY(QString CAB READ CAB WRITE setCAB)
    Q_PROPERTY(QString CC READ CC WRITE setCC)
    Q_PROPERTY(QString BANCA_NOME READ BANCA_NOME WRITE setBANCA_NOME)
    Q_PROPERTY(QString RAG_SOC READ RAG_SOC WRITE setRAG_SOC)
    Q_PROPERTY(QString RAG_SOC_BREVE READ RAG_SOC_BREVE WRITE setRAG_SOC_BREVE)
    Q_PROPERTY(QString INDIRIZZO READ INDIRIZZO WRITE setINDIRIZZO)
    Q_PROPERTY(QString NOME_SUPPORTO READ NOME_SUPPORTO WRITE setNOME_SUPPORTO)
    Q_PROPERTY(QString DIVISA READ DIVISA WRITE setDIVISA)
    Q_PROPERTY(QString SIA_MITTENTE READ SIA_MITTENTE WRITE setSIA_MITTENTE)
    Q_PROPERTY(QString SIA_ORDINANTE READ SIA_ORDINANTE WRITE setSIA_ORDINANTE)

public:
    static constexpr controlkit::OleColor DefaultBackColor = controlkit::vbButtonFace;
    static constexpr controlkit::OleColor CaptionColor = 0x004000; // dark green
    // Design size in twips; the panel keeps its layout whatever size the host gives it.
    static constexpr int DesignWidth = 9045;
    static constexpr int DesignHeight = 2850;

    explicit ucBancaAzienda(QWidget *parent = nullptr);
    ~ucBancaAzienda() override;

    controlkit::OleColor BackColor() const { return m_backColor; }
    void setBackColor(controlkit::OleColor color);

    // For the host, Enabled means the two buttons: the values stay readable. This hides
    // QWidget::setEnabled on purpose.
    bool Enabled() const;
    void setEnabled(bool enabled);

    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void Pulisci();

    QString CODICE_BANCA() const { return m_codiceBanca; }
    void setCODICE_BANCA(const QString &value);
    QString ABI() const;
    void setABI(const QString &value);
    QString CAB() const;
    void setCAB(const QString &value);
    QString CC() const;
    void setCC(const QString &value);
    QString BANCA_NOME() const;
    void setBANCA_NOME(const QString &value);
    QString RAG_SOC() const;
    void setRAG_SOC(const QString &value);
    QString RAG_SOC_BREVE() const;
    void setRAG_SOC_BREVE(const QString &value);
    QString INDIRIZZO() const;
    void setINDIRIZZO(const QString &value);
    QString NOME_SUPPORTO() const;
    void setNOME_SUPPORTO(const QString &value);
    QString DIVISA() const;
    void setDIVISA(const QString &value);
    QString SIA_MITTENTE() const;
    void setSIA_MITTENTE(const QString &value);
    QString SIA_ORDINANTE() const;
    void setSIA_ORDINANTE(const QString &value);

    void InitProperties() override;
    void ReadProperties(const controlkit::PropertyBag &bag) override;
    void WriteProperties(controlkit::PropertyBag &bag) const override;

    QSize sizeHint() const override;

signals:
    void Click();
    void KeyDown(qint16 *KeyCode, qint16 *Shift);
    void KeyPress(qint16 *KeyAscii);
    void KeyUp(qint16 *KeyCode, qint16 *Shift);
    void MouseDown(qint16 *Button, qint16 *Shift, float *X, float *Y);
    void MouseMove(qint16 *Button, qint16 *Shift, float *X, float *Y);
    void MouseUp(qint16 *Button, qint16 *Shift, float *X, float *Y);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The eleven shown values, in the order of the properties.
    enum Value {
        ValABI, ValCAB, ValCC, ValBanca, ValRagSoc, ValRagSocBreve, ValIndirizzo, ValNomeSupporto,
        ValDivisa, ValSiaMittente, ValSiaOrdinante, ValueCount
    };
    struct ValueField
    {
        const char *property;   // property and property-bag key
        const char *labelName;  // the label that shows it
        const char *caption;    // the caption before it
        int top;
        int left;
        int width;
        int captionLeft;
    };
    static const ValueField Values[ValueCount];

    QString value(Value which) const;
    void setValue(Value which, const QString &text);
    void applyBackColor();
    void updateFocusPolicy();
    void layoutParts();
    bool onSurface(const QPoint &pos) const;
    bool surfaceHasFocus() const;
    void raiseMouse(int kind, QMouseEvent *event);

    QLabel *lblTitolo;
    QPushButton *cmdApri;
    QPushButton *cmdPulisci;
    QLabel *Image1;
    QLabel *lblValues[ValueCount];
    QLabel *lblLabels[ValueCount];

    controlkit::OleColor m_backColor = DefaultBackColor;
    QString m_codiceBanca;
};

} // namespace mkBancaAzienda
