#include "app/core/gestioneerrori.h"

#include "app/core/connessione.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/ui/prompter.h"

#include <QFileDevice>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>
#include <QTimer>

namespace {

// The columns of a duplicate key, read from the engine's message, in capitals (PostgreSQL
// reports the unquoted names in lower case); empty when the failure is not a duplicate key.
// SQLite (primary key 1555, unique 2067, or the plain constraint code 19):
// "UNIQUE constraint failed: T.COL, T.COL2".
// PostgreSQL (23505), whose detail names them in any language: "Key (col, col2)=(...)".
QString colonneDuplicate(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    QStringList colonne;
    if (code == QLatin1String("1555") || code == QLatin1String("2067") || code == QLatin1String("19")) {
        static const QRegularExpression sqlite(QStringLiteral("^UNIQUE constraint failed: *([^\\n]+)"));
        const QRegularExpressionMatch m = sqlite.match(text);
        if (m.hasMatch()) {
            for (const QString &campo : m.captured(1).split(u',', Qt::SkipEmptyParts))
                colonne.append(campo.trimmed().section(u'.', -1));
        }
    } else if (code == QLatin1String("23505")) {
        static const QRegularExpression postgres(QStringLiteral("\\(([^()]+)\\)=\\("));
        const QRegularExpressionMatch m = postgres.match(text);
        if (m.hasMatch()) {
            for (const QString &campo : m.captured(1).split(u',', Qt::SkipEmptyParts))
                colonne.append(campo.trimmed());
        }
    }
    return colonne.join(QStringLiteral(", ")).toUpper();
}

} // namespace

Errore::Errore(long numeroErrore, const QString &testo)
    : numero(numeroErrore)
    , descrizione(testo)
{
}

Errore::Errore(const QSqlError &error)
{
    descrizione = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    // The engine's English text of a duplicate key is told in the program's words.
    if (const QString colonne = colonneDuplicate(error); !colonne.isEmpty())
        descrizione = QStringLiteral("Valore già presente nel campo ") + colonne + QLatin1Char('!');
    const QString code = error.nativeErrorCode();
    bool numeric = false;
    const long value = code.toLong(&numeric);
    if (numeric)
        numero = value;
    else
        codice = code;
    // Whichever statement met the lock, on either engine, the user reads the same refusal in the
    // program's words.
    if (db::isLockRefusal(error))
        *this = recordInModifica();
    // The server's own word that it ended the session (an administrator's command, a crash of
    // another of its processes, a server going down) may be read before the closed socket is. A
    // session that failed to open was never lost.
    connessionePersa = (error.type() != QSqlError::ConnectionError && db::isSessionEnded(error))
                       || core::ConnessionePersa();
}

Errore Errore::recordInModifica()
{
    Errore errore;
    errore.descrizione = db::lockRefusalText();
    errore.codice = QString::fromLatin1(db::LockNotAvailableState);
    return errore;
}

Errore Errore::codiceInSalvataggio()
{
    Errore errore = recordInModifica();
    errore.descrizione = QStringLiteral("Il record è in uso da un salvataggio in corso su un'altra postazione: "
                                        "impossibile eliminarlo o modificarlo ora");
    return errore;
}

Errore Errore::codiceInEliminazione()
{
    Errore errore = recordInModifica();
    errore.descrizione = QStringLiteral("Il record è in corso di eliminazione su un'altra postazione: "
                                        "impossibile utilizzarlo ora");
    return errore;
}

bool Errore::isRecordInModifica() const
{
    return codice == QLatin1String(db::LockNotAvailableState);
}

Errore::Errore(const QFileDevice &file)
    : numero(long(file.error()))
    , descrizione(file.errorString())
{
}

QString Errore::numeroMostrato() const
{
    return codice.isEmpty() ? QString::number(numero) : codice;
}

Errore Errore::senzaUnitaDiLavoro()
{
    return Errore(5, QStringLiteral("Chiamata di routine o argomento non validi: nessuna unità di lavoro aperta"));
}

Errore Errore::giaMostrato()
{
    Errore errore;
    errore.mostrato = true;
    return errore;
}

Errore Errore::nessunRecordCorrente()
{
    return Errore(3021, QStringLiteral("Il valore di BOF o EOF è True oppure il record corrente è stato "
                                       "eliminato. Per l'operazione richiesta è necessario un record "
                                       "corrente."));
}

namespace core {

namespace {

QString numeroEDescrizione(const Errore &errore, const char *separatore)
{
    return QLatin1String("Errore Nr. ") + errore.numeroMostrato() + QLatin1String(separatore)
           + errore.descrizione;
}

void mostra(const QStringList &righe, platform::MsgIcon icona, const QString &titolo)
{
    platform::prompter().msgBox(righe.join(QLatin1Char('\n')), platform::MsgButtons::OkOnly, icona, titolo);
}

} // namespace

bool AvvisoConnessionePersa(const Errore &errore)
{
    if (!errore.connessionePersa)
        return false;
    static bool detta = false;
    if (detta)
        return true;
    const QString frase = errore.esitoIgnoto
            ? QStringLiteral("La connessione al server del database si è interrotta durante la conferma "
                             "delle modifiche e non è possibile sapere se sono state salvate: chiudere il "
                             "programma, avviarlo di nuovo quando il server risponde e cercare il "
                             "documento prima di inserirlo un'altra volta.")
            : QStringLiteral("La connessione al server del database si è interrotta e le modifiche non "
                             "ancora confermate non sono state salvate: chiudere il programma e avviarlo "
                             "di nuovo quando il server risponde.");
    // Told once for the click or key that met it, also to what runs while the box waits for the
    // user (a timer, a focus change): the next action, back from the event loop, tells it again.
    detta = true;
    mostra({frase, QString(), errore.descrizione.trimmed()},
           platform::MsgIcon::Critical, QStringLiteral("Connessione interrotta"));
    QTimer::singleShot(0, [] { detta = false; });
    return true;
}

bool RifiutoDaBlocco(const Errore &errore)
{
    if (AvvisoConnessionePersa(errore))
        return true;
    if (!errore.isRecordInModifica())
        return false;
    mostra({errore.descrizione}, platform::MsgIcon::Information, QString());
    return true;
}

void ErroreGenerico(const Errore &errore)
{
    if (errore.mostrato || RifiutoDaBlocco(errore))
        return;
    mostra({QLatin1String("Errore Nr. ") + errore.numeroMostrato(), QString(),
            QStringLiteral("Descrizione: "), errore.descrizione},
           platform::MsgIcon::Critical, QStringLiteral("Intercettazione errori!"));
}

void ErroreAggiornamento(const Errore &errore, const QString &contesto)
{
    if (errore.mostrato || RifiutoDaBlocco(errore))
        return;
    QStringList righe{numeroEDescrizione(errore, ":  - "),
                      QStringLiteral("Errore nell'aggiornamento automatico!"),
                      QStringLiteral("Aggiornare manualmente la maschera!")};
    if (!contesto.isEmpty())
        righe << contesto;
    righe << QStringLiteral("Nel caso di persistenza dell'Errore, contattare il Programmatore") << QString()
          << QString::fromLatin1(indirizzoAssistenza);
    mostra(righe, platform::MsgIcon::Information, QStringLiteral("Errore di aggiornamento"));
}

void ErroreDati(const Errore &errore, const QString &contesto)
{
    if (errore.mostrato || RifiutoDaBlocco(errore))
        return;
    QStringList righe{numeroEDescrizione(errore, ":  - "), QStringLiteral("Errore nel trasporto dei dati"),
                      QStringLiteral("Si consiglia di chiudere e riavviare il programma!"), QString(),
                      QString()};
    if (!contesto.isEmpty())
        righe << contesto;
    righe << QStringLiteral("Nel caso in cui l'errore persista, contattare il programmatore")
          << QString::fromLatin1(indirizzoAssistenza);
    mostra(righe, platform::MsgIcon::Critical, QStringLiteral("Intercettazione Errori DATI"));
}

void ErrorePrelievoDati(const Errore &errore)
{
    if (errore.mostrato || RifiutoDaBlocco(errore))
        return;
    QString messaggio = errore.numeroMostrato() + QStringLiteral("\n")
            + QStringLiteral("Errore nel prelievo dati, controllare i dati inseriti e riprovare!");
    // The cause travels with the failure.
    if (!errore.descrizione.isEmpty())
        messaggio += QStringLiteral("\n\n") + errore.descrizione;
    platform::MsgBox(messaggio);
}

void ErroreOperazione(const Errore &errore, const QString &testo, const QString &titolo)
{
    if (errore.mostrato || RifiutoDaBlocco(errore))
        return;
    mostra({numeroEDescrizione(errore, ",  "), testo, QString(),
            QStringLiteral("Nel caso in cui l'errore persista, contattare il programmatore")},
           platform::MsgIcon::Critical,
           titolo.isEmpty() ? QStringLiteral("Intercettazione errori") : titolo);
}

} // namespace core

bool fallito(Errore *errore, const Errore &causa)
{
    if (errore)
        *errore = causa;
    return false;
}

bool erroreDati(const Errore &errore)
{
    core::ErroreDati(errore);
    return false;
}
