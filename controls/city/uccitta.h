#pragma once

#include "platform/controlkit/olecolor.h"
#include "platform/controlkit/usercontrol.h"

#include <QLineEdit>
#include <QString>

#include <QVariantList>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace mkCitta {

class CityConnection;
struct CityRow;
class ucCitta;

// One entry box of the address control; its keys and focus changes go to the control first.
class CityBox : public QLineEdit
{
    Q_OBJECT

public:
    CityBox(ucCitta *owner, int index);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    ucCitta *m_owner;
    int m_index;
    bool m_keyDownHere = false;
};

// Address, house number, city, postcode, province, region, country and country code, whose six
// city values complete themselves from the city table while the user types, can be chosen from
// a pick list, and can be appended to the table when they are new. The control opens its own
// connection from ConnectionString; it raises no events.
class ucCitta : public controlkit::UserControl
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(QString IdCitta READ IdCitta WRITE setIdCitta)
    Q_PROPERTY(QString Indirizzo READ Indirizzo WRITE setIndirizzo)
    Q_PROPERTY(QString Civico READ Civico WRITE setCivico)
    Q_PROPERTY(QString Citta READ Citta WRITE setCitta)
    Q_PROPERTY(QString Provincia READ Provincia WRITE setProvincia)
    Q_PROPERTY(QString CAP READ CAP WRITE setCAP)
    Q_PROPERTY(QString Regione READ Regione WRITE setRegione)
    Q_PROPERTY(QString Stato READ Stato WRITE setStato)
    Q_PROPERTY(QString IdStato READ IdStato WRITE setIdStato)
    Q_PROPERTY(QString IndirizzoCompleto READ IndirizzoCompleto)
    Q_PROPERTY(QString IndirizzoCivico READ IndirizzoCivico)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool CivicoVisibile READ CivicoVisibile WRITE setCivicoVisibile)

public:
    static constexpr controlkit::OleColor DefaultBackColor = 0x00FFFFFF;
    static constexpr controlkit::OleColor DefaultForeColor = controlkit::vbWindowText;
    // Sizes in twips: the status strip below the boxes shows only while the control has the focus.
    static constexpr int DesignWidth = 7275;
    static constexpr int DesignHeight = 900;
    static constexpr int FocusHeight = 1110;

    // The status strip's three states.
    static constexpr controlkit::OleColor InfoBlue = 0x00FF0000;
    static constexpr controlkit::OleColor InfoRed = 0x000000FF;
    static constexpr controlkit::OleColor InfoGreen = 0x0000FF00;

    explicit ucCitta(QWidget *parent = nullptr);
    ~ucCitta() override;

    // For the host, Enabled is the control's own flag: this hides QWidget::setEnabled on purpose.
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool Locked() const { return m_locked; }
    void setLocked(bool locked);
    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString &value);
    QString IdCitta() const { return m_idCitta; }
    void setIdCitta(const QString &value);
    QString Indirizzo() const;
    void setIndirizzo(const QString &value);
    QString Civico() const;
    void setCivico(const QString &value);
    QString Citta() const;
    void setCitta(const QString &value);
    QString Provincia() const;
    void setProvincia(const QString &value);
    QString CAP() const;
    void setCAP(const QString &value);
    QString Regione() const;
    void setRegione(const QString &value);
    QString Stato() const;
    void setStato(const QString &value);
    QString IdStato() const;
    void setIdStato(const QString &value);
    QString IndirizzoCompleto() const;
    QString IndirizzoCivico() const;
    controlkit::OleColor BackColor() const { return m_backColor; }
    void setBackColor(controlkit::OleColor color);
    controlkit::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(controlkit::OleColor color);
    Q_INVOKABLE void CercaCitta();
    Q_INVOKABLE void Pulisci();
    bool CivicoVisibile() const { return m_civicoVisibile; }
    void setCivicoVisibile(bool visible);
    Q_INVOKABLE void CaricaDati(const QString &sIndirizzo, const QString &sCivico, const QString &sCitta,
                                const QString &sCAP, const QString &sProvincia, const QString &sRegione,
                                const QString &sStato, const QString &sIdStato);

    void InitProperties() override;
    void ReadProperties(const controlkit::PropertyBag &bag) override;
    void WriteProperties(controlkit::PropertyBag &bag) const override;

    QSize sizeHint() const override;

protected:
    void EnterFocus() override;
    void ExitFocus() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CityBox;
    enum Box { BoxIndirizzo, BoxCivico, BoxCitta, BoxCAP, BoxProvincia, BoxRegione, BoxStato, BoxIdStato,
               BoxCount };
    struct SavedValues
    {
        QString idCitta;
        QString citta;
        QString provincia;
        QString cap;
        QString regione;
        QString stato;
        QString idStato;
    };

    // Box events, seen by the control before the box handles them.
    bool boxKeyPress(int index, QKeyEvent *event);
    void boxKeyRelease(int index, QKeyEvent *event);
    void boxFocusIn(int index);
    void boxFocusOut(int index, Qt::FocusReason reason);
    void boxTextChanged(int index, const QString &text);

    QString stored(Box box) const;
    void setStored(Box box, const QString &value, const char *property);
    void setHeightTwips(int twips);
    void layoutParts();
    void applyColors();
    void applyEnabledAndLocked();

    static bool TastoNavigazione(int keyCode);
    void CompletaCitta();
    void CompletaAltro(Box box);
    void MostraEsitoRicerca(bool found);
    void ControllaOmonimi();
    void ScegliCitta(const QString &citta);
    void RipristinaValori();
    int ControllaCampi() const;
    bool EsisteInArchivio();
    // The six city values as a new row would keep them (upper case, cut to their columns).
    QVariantList valuesAsStored() const;
    bool findStored(std::optional<CityRow> *row);
    void ArchiviaCitta();
    void showInfo(controlkit::OleColor color, const QString &caption);
    void putCityRow(const CityRow &row);
    void saveValues();
    void SetFocusSicuro(QWidget *widget);
    void sendTab();
    void handleEnter();
    // The look-up connection while the control has the focus, else one for this statement
    // (while the focus is inside only when `withoutEntry`).
    CityConnection *connection(std::unique_ptr<CityConnection> *temporary, bool withoutEntry);

    CityBox *m_boxes[BoxCount];
    QLabel *lblLabels[7];
    QPushButton *cmdRicerca;
    QLabel *lblInfo;
    QWidget *m_activePart = nullptr;

    bool m_enabled = true;
    bool m_locked = false;
    bool m_civicoVisibile = false;
    QString m_connectionString;
    QString m_idCitta;
    QString m_values[BoxCount];
    controlkit::OleColor m_backColor = DefaultBackColor;
    controlkit::OleColor m_foreColor = DefaultForeColor;

    // Look-up state.
    std::unique_ptr<CityConnection> m_lookup;
    QString m_typedText;
    int m_typedLength = 0;
    QString m_filter;
    bool m_found = false;
    SavedValues m_saved;
};

} // namespace mkCitta
