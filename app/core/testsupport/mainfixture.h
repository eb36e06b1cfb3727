#pragma once

// What the tests of the main window, the window manager and the start-up share: a program
// folder with an encrypted database, placeholder child windows, and a clean slate between tests.

#include "app/core/avvio.h"
#include "app/core/connessione.h"
#include "app/core/crypt.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/updater.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/qvlistbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>

namespace fixture {

// An encrypted database in the program folder, as the program expects it: with the version
// table of the schema.
inline void creaDatabase(const QString &password = QStringLiteral("WODX"))
{
    registerSqlCipherDriver();
    const QString path = core::ProgramFolder() + QStringLiteral("db.mdb");
    QDir().mkpath(core::ProgramFolder());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), QStringLiteral("crea"));
        db.setDatabaseName(path);
        db.setPassword(password);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS prova (x INTEGER)")));
        // The version table is what makes a database the program's.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS VERSIONI_SCHEMA "
                                      "(VERSIONE INTEGER NOT NULL PRIMARY KEY)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crea"));
}

inline void rimuoviDatabase()
{
    QFile::remove(core::ProgramFolder() + QStringLiteral("db.mdb"));
}

// The per-user settings of the main window.
inline QString impostazione(const QString &key)
{
    return core::GetSetting(platform::programTitle(), QStringLiteral("Settings"), key,
                            QStringLiteral("<nessuno>"));
}

inline void scriviImpostazione(const QString &key, const QString &value)
{
    core::SaveSetting(platform::programTitle(), QStringLiteral("Settings"), key, value);
}

inline void cancellaImpostazioni()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vendaro"),
                       platform::programTitle());
    settings.clear();
    settings.sync();
}

inline void scriviMacchina(const QString &key, const QString &name, const QString &value)
{
    QVERIFY(core::ScriviRegistro(core::HKEY_LOCAL_MACHINE, key, name, value, core::REG_SZ));
}

inline QString leggiMacchina(const QString &key, const QString &name)
{
    return core::LeggiRegistro(core::HKEY_LOCAL_MACHINE, key, name).toString();
}

// Closes whatever the last test left open and puts the program's state back to the start.
inline void pulisci()
{
    if (frmMain *main = frmMain::instance()) {
        core::vars().bChiusuraInCorso = true;
        main->ChiudiTutteLeFinestre();
        main->Unload();
        delete main;
    }
    core::resetForms();
    core::ChiudiDatabase();
    core::reset();
    core::rilasciaIstanza();
    serviziPrincipali() = ServiziPrincipali();
    setUpdaterFactory({});
    setPopupShower({});
    widgets::QV_ListBox::setDefaultExportFolder({});
    QFile::remove(core::percorsoRegistro());
    cancellaImpostazioni();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A child window with nothing of its own, that can pretend to hold a pending edit.
class Segnaposto : public ChildForm
{
public:
    // A pending edit: closing asks first, unless the program is closing.
    bool inModifica = false;
    // Refuses every close, whatever happens.
    bool ostinata = false;

protected:
    bool modificaImpedisceChiusura() override
    {
        if (ostinata)
            return true;
        if (!inModifica)
            return false;
        if (!core::vars().bChiusuraInCorso
            && platform::MsgBox(QStringLiteral("Modifica in corso: chiudere?"), platform::MsgButtons::YesNo,
                                platform::MsgIcon::Question)
                   == platform::MsgResult::No)
            return true;
        inModifica = false; // the pending edit is cancelled
        return false;
    }
};

inline void registraSegnaposto(const QString &name, const QString &caption = {})
{
    core::registerForm(name, [name, caption] {
        auto *form = new Segnaposto;
        form->setWindowTitle(caption.isEmpty() ? QStringLiteral("Finestra ") + name : caption);
        form->resize(360, 220);
        return form;
    });
}

inline Segnaposto *segnaposto(const QString &name)
{
    return dynamic_cast<Segnaposto *>(core::loaded(name));
}

inline QStringList pulsantiLista(frmMain *main)
{
    QStringList names;
    for (QAction *button : main->tlbLista->actions())
        names.append(button->objectName());
    return names;
}

} // namespace fixture
