#pragma once

#include "controls/payterms/connessione.h"

#include <QDialog>
#include <QString>
#include <QVariantList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlRecord;
class QTreeWidget;

namespace mkMarnokPagamenti {

// The modal pick list behind the panel's boxes: the rows whose code begins with the search
// text, narrowed as the user types. Enter, a double click or "Conferma" return the chosen
// row's CODICE; Esc or "Chiudi" return an empty text. Reads only, over a connection of its own
// opened from the panel's connection text.
class frmElenco : public QDialog
{
    Q_OBJECT

public:
    // Design size of the window's client area, in twips.
    static constexpr int DesignWidth = 8220;
    static constexpr int DesignHeight = 3465;

    ~frmElenco() override;

    // The kept search text and the chosen code (empty until the user confirms).
    QString ricerca() const { return m_ricerca; }
    QString risultato() const { return m_risultato; }

protected:
    // Heading and width (in parts of the window's width divided by `parti`) of each column.
    struct Colonna
    {
        QString titolo;
        int parti;
    };

    frmElenco(const QString &connectionString, const QString &titoloErrore, QWidget *parent);
    void impostaColonne(const QList<Colonna> &colonne, int parti);
    void impostaDidascalia(const QString &text);
    // Puts the starting text into the search box without a fill of its own, then fills.
    void avvia(const QString &ricerca);
    QString esegui();

    // The statement of the rows that begin with the search text, with its values.
    virtual QString istruzione(QVariantList *valori) const = 0;
    // The shown texts of a row: the row's text first, then its sub-items.
    virtual QStringList testi(const QSqlRecord &record) const = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CaricaElenco();
    void conferma();
    void annulla();
    void sposta(int passo);
    void txtRicerca_Change();

    QTreeWidget *lst;
    QPushButton *cmdChiudi;
    QGroupBox *FraRicerca;
    QLabel *Label1;
    QLineEdit *txtRicerca;
    QPushButton *cmdConferma;

    Connessione m_connessione;
    QString m_connectionString;
    QString m_titoloErrore;
    QString m_ricerca;
    QString m_risultato;
};

// The payment types of one category whose code begins with the search text.
class frmElencoCodici : public frmElenco
{
    Q_OBJECT

public:
    // The chosen payment type's CODICE, or an empty text when the user closes the list.
    static QString Display(const QString &sCodice, const QString &sCategoria,
                           const QString &sConnectionString, QWidget *parent = nullptr);

protected:
    QString istruzione(QVariantList *valori) const override;
    QStringList testi(const QSqlRecord &record) const override;

private:
    frmElencoCodici(const QString &categoria, const QString &connectionString, QWidget *parent);
    QString m_categoria;
};

// The payment categories whose name begins with the search text.
class frmElencoCategorie : public frmElenco
{
    Q_OBJECT

public:
    // The chosen category's CODICE (not its name), or an empty text when the user closes the list.
    static QString Display(const QString &sCategoria, const QString &sConnectionString,
                           QWidget *parent = nullptr);

protected:
    QString istruzione(QVariantList *valori) const override;
    QStringList testi(const QSqlRecord &record) const override;

private:
    frmElencoCategorie(const QString &connectionString, QWidget *parent);
};

} // namespace mkMarnokPagamenti
