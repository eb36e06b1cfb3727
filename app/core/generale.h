#pragma once

#include <QSqlDatabase>
#include <QString>

class ADOjet_Conn;
class Updater;

namespace Generale {

// The program-wide variables: one copy for the life of the program.
// Texts start empty, flags false, references unset.
struct Variabili
{
    QSqlDatabase cnnDatabase;          // the one connection to the database
    ADOjet_Conn *objADOjet = nullptr;  // the one data-access object over it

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

    bool bRiapriCaricoMagazzino = false;  // reopen the stock load when the article card closes
    bool bRiapriScaricoMagazzino = false; // reopen the stock unload likewise
};

Variabili &vars();

// Puts every variable back to its starting value (tests start from a clean program).
void reset();

} // namespace Generale
