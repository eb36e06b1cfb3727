#pragma once

#include <QComboBox>
#include <QSqlDatabase>
#include <QString>

namespace widgets {

// The payment-type combo of the forms: lists the payment types (TipiPagamenti) of the
// connection it is given, each as "code - description". The form reads and writes the payment
// code; a code that the list does not hold (no connection, a type deleted since) is kept and
// shown as it is, so a record keeps what it stored.
//
// Events: PagamentoScelto(codice, descrizione) when the user chooses a type; LostFocus() when
// the combo loses the focus.
class qvCboPagamenti : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString CodicePagamento READ CodicePagamento WRITE setCodicePagamento)

public:
    explicit qvCboPagamenti(QWidget *parent = nullptr);

    // Lists the types of that connection; an invalid connection (nothing) empties the list.
    // False when the reading failed (lastError() says why).
    bool setConnessione(const QSqlDatabase &db);
    QSqlDatabase Connessione() const { return m_db; }

    QString CodicePagamento() const { return m_codice; }
    // Selects the type of that code (letter case ignored); "" clears the choice.
    void setCodicePagamento(const QString &codice);
    // The description of the chosen type, when the list holds it.
    QString Descrizione() const;

    // Acts as the user's choice of the listed type with that code; false when none has it.
    bool scegli(const QString &codice);

    QString lastError() const { return m_lastError; }

signals:
    void PagamentoScelto(const QString &codice, const QString &descrizione);
    void LostFocus();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    int indexOfCode(const QString &codice) const;
    void showCode();
    void onActivated(int index);

    QSqlDatabase m_db;
    QString m_codice;
    QString m_lastError;
};

} // namespace widgets
