#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class frmConnetti;
}

namespace qv_CConn {

// The check of the data-link file and the wait dialog shown while the user completes the link in
// the editor. The library keeps one instance; its two flags (shown, cancelled) are never reset,
// so once the dialog has been shown a later check that fails starts the editor but returns at
// once.
class frmConnetti : public QDialog
{
    Q_OBJECT

public:
    // The shell's number of the folder the data-link folder lives in.
    static constexpr qint32 CSIDL_PROGRAM_FILES = 38;

    // The library's instance, made on first use.
    static frmConnetti &instance();
    // Drops the instance, so that the next check starts as in a newly loaded library. For tests.
    static void releaseInstance();

    ~frmConnetti() override;

    // The whole check: the data-link file's path when its link opens, else the empty text.
    // Never throws: a folder or file that cannot be made is reported in a box titled "qv_CConn".
    QString Avvia();
    // The folder the shell knows by that number; only the programs' folder is known here: the
    // user's data folder. The empty text for any other.
    QString GetSpecialfolder(qint32 CSIDL);
    // Starts the editor on the file, beside this dialog. True: the outcome of the start is not
    // waited for, as the editor runs on its own.
    bool Connetti(QString *percUDL);

    bool isShownFlagSet() const { return m_mostrato; }
    bool isCancelledFlagSet() const { return m_annullato; }

private:
    frmConnetti();

    QString PercorsoDataLinks();
    bool CreaPercorso(const QString &path, QString *error);
    bool EsisteFile(const QString &path) const;
    bool CreaFileVuoto(const QString &path, QString *error);
    bool ProvaConnessione(const QString &file);
    QString avvia();

    void cmdConnetti_Click();
    void cmdAnnulla_Click();

    std::unique_ptr<Ui::frmConnetti> ui;
    bool m_mostrato = false;
    bool m_annullato = false;
};

} // namespace qv_CConn
