#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

class QSqlQuery;

namespace mkMarnokPagamenti {

// The application title of the component, shown by its boxes that carry no title of their own.
inline const QString TitoloComponente = QStringLiteral("prgMarnokPagamenti");
// The titles of the component's error boxes.
inline const QString TitoloControllo = QStringLiteral("Controllo Marnok Pagamenti");
inline const QString TitoloOcx = QStringLiteral("OCX Marnok pagamenti");

// A failure as the error boxes tell it: number, description and where it came from.
struct Errore
{
    QString numero;
    QString descrizione;
    QString origine;

    static Errore daSql(const QSqlError &error, const QString &origine);
    // Another workstation holds what the statement needed.
    bool rifiutoDaBlocco() const;
    // "Errore Nr: ", "Descrizione: " and "Origine: " on three lines; a refusal by lock, its
    // reason alone.
    QString testo() const;
};

// Shows the error in a warning box with the given title (a refusal by lock in an information box).
void mostraErrore(const Errore &errore, const QString &titolo);

// A connection of the component's own, opened from a host's connection text on first use and
// closed when the object goes. Each object has a connection name of its own.
class Connessione
{
public:
    explicit Connessione(const QString &prefisso);
    ~Connessione();
    Connessione(const Connessione &) = delete;
    Connessione &operator=(const Connessione &) = delete;

    // Opens the connection (again, when the text changed). False with the cause on failure.
    bool apri(const QString &testoConnessione, Errore *errore);
    void chiudi();
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const;

    // Runs a bound statement on the open connection. False with the cause on failure.
    bool esegui(QSqlQuery &query, const QString &sql, const QVariantList &valori, Errore *errore);

private:
    QString m_name;
    QString m_testo;
    bool m_open = false;
};

} // namespace mkMarnokPagamenti
