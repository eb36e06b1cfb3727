#pragma once

#include "platform/ui/dialogs.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

class ADOjet_Conn;
class Updater;

namespace core {

// The program-wide variables: one copy for the life of the program.
// Texts start empty, flags false, references unset.
struct Variabili
{
    QSqlDatabase cnnDatabase;          // the one connection to the database
    std::unique_ptr<ADOjet_Conn> objADOjet; // the one data-access object over it; its only owner

    QString strPercorsoApplicazione;   // the program folder, always ending in "/"
    QString strNomeDatabase;           // "db.mdb"
    QString strPercorsoDatabase;       // program folder + "db.mdb"
    QString strPercorsoImmagini;       // program folder + "Images/"
    QString strPercorsoGuida;          // program folder + "GuidaOnLine/guida.html"
    QString strPercorsoLogo;           // logo printed on invoices (setting "Logo")

    bool bAvvisoTransazione = false;   // show the open-transaction notice
    bool bChiusuraInCorso = false;     // the program is closing: pending edits are cancelled

    QString strSoggettoScelto;         // subject chosen in the subject search
    QString strArticoloScelto;         // article chosen in the article search
    QString strDocumentoScelto;        // document to open: "FA-" + invoice key
    QString strFiltroSoggetti;         // condition of the last subject search

    qint16 iDecimali = 0;              // decimals of FormattaNumero's third mode; stays 0

    Updater *objAggiornamento = nullptr; // the updater, created on first use

    // Printer, paper and orientation chosen with "Imposta Stampante"; the program's prints start from it.
    platform::PrinterSettings sceltaStampante;

    bool bRiapriCaricoMagazzino = false;  // reopen the stock load when the article card closes
    bool bRiapriScaricoMagazzino = false; // reopen the stock unload likewise
};

Variabili &vars();

// The program's data-access object, or nullptr before the connection opens.
inline ADOjet_Conn *ado() { return vars().objADOjet.get(); }

// Makes a data-access object the program's one for the guard's life; on leaving, the one that was
// there before comes back and the guard's is destroyed (even when a check failed half-way).
class ADOjetInstallato
{
public:
    explicit ADOjetInstallato(std::unique_ptr<ADOjet_Conn> nuovo);
    // A new object bound to `connessione`.
    explicit ADOjetInstallato(const QSqlDatabase &connessione);
    ~ADOjetInstallato();
    ADOjetInstallato(const ADOjetInstallato &) = delete;
    ADOjetInstallato &operator=(const ADOjetInstallato &) = delete;

    ADOjet_Conn &operator*() const { return *m_installato; }
    ADOjet_Conn *operator->() const { return m_installato; }
    ADOjet_Conn *get() const { return m_installato; }

private:
    std::unique_ptr<ADOjet_Conn> m_precedente;
    ADOjet_Conn *m_installato;
};

// Puts every variable back to its starting value (tests start from a clean program).
void reset();

// The program folder: the folder named by VENDARO_HOME, else the user's data folder
// (~/.local/share/Vendaro); '/' separators and a trailing '/'.
QString ProgramFolder();

// Per-user settings (`GetSetting` and `SaveSetting`), kept by program title
// and section; every value is a text.
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = {});
void SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value);

// A new record key: machine id, "-", yyyymmdd, "-", hhmmss, "-", three random digits
// ("1098765432-20091225-143005-042"). Never the same key twice in one run: when the 999
// random parts of a second are used up it waits for the next second.
QString GeneraCodice();

// Every apostrophe doubled, for a text put between apostrophes in SQL.
QString DoppiApici(const QString &testo);

// The key code itself for Backspace, '-', '_', digits and letters; 0 for any other key.
qint16 FiltraTastoCodice(qint16 KeyAscii);

// True when `percorso` names an existing file (of any length).
bool EsisteFile(const QString &percorso);

// Waits the given seconds while the program keeps serving its windows.
void Attendi(double secondi);

// Section settings under "Software\Marnok\Folvek\" + section in the program's settings
// store; an empty or missing value gives `predefinito`.
QString LeggiImpostazione(const QString &sezione, const QString &valore, const QString &predefinito);
void ScriviImpostazione(const QString &sezione, const QString &valore, const QString &dato);

// The date as a yyyymmdd number; 0 for a null, invalid or zero date (30/12/1899).
qint32 DataInNumero(const QDate &data);
// A date typed in the Italian form (dd/mm/yyyy; also d/m/yy, with '/', '-' or '.') as a
// yyyymmdd number; 0 when it is empty or not a date. A one- or two-digit year is 2000-2029
// below 30 and 1930-1999 from 30 on.
qint32 TestoDataInNumero(const QString &testo);
// yyyymmdd as "dd/mm/yyyy" (digits not checked); empty unless the number has 8 digits.
QString NumeroInData(qint32 numero);

// The date an Italian date text holds, by the rules of TestoDataInNumero; nothing when it
// holds none.
std::optional<QDate> parseItalianDate(const QString &text);

} // namespace core
