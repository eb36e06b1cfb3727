/*
 * Edits the connection text stored in the link file at m_path. Carica reads the file and fills the
 * fields through setConnectionText, while connectionText rebuilds the text from the fields. Salva
 * writes that text back, Prova tests it, and OK saves before closing. The engine combo chooses
 * between the file fields and the PostgreSQL server fields, and updateFields enables only the
 * matching group. m_sqliteDriver and m_options carry what no field shows from load to save.
 */
#include "tools/linkeditor/frmeditacollegamento.h"

#include "ui_frmeditacollegamento.h"

#include "lib/conncheck/collegamento.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/prompter.h"

#include <QFileInfo>

namespace linkeditor {

namespace {

// These are the indexes of cboMotore's entries, so the combo's order must match.
enum Engine { SqliteEngine = 0, ServerEngine = 1 };

// Used whenever the loaded text is not a file one, so switching a server link to a file writes
// this driver.
const QString DefaultSqliteDriver = QStringLiteral("QSQLCIPHER");

QString title()
{
    return QString::fromLatin1(frmEditaCollegamento::Title);
}

} // namespace

frmEditaCollegamento::frmEditaCollegamento(const QString &path, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmEditaCollegamento>())
    , m_path(path)
    , m_sqliteDriver(DefaultSqliteDriver)
{
    ui->setupUi(this);
    setWindowTitle(title() + QStringLiteral(" - ") + QFileInfo(path).fileName());
    // The other engine's fields keep their values when switched away, but connectionText ignores
    // them.
    connect(ui->cboMotore, &QComboBox::currentIndexChanged, this, &frmEditaCollegamento::updateFields);
    connect(ui->cmdSfoglia, &QPushButton::clicked, this, &frmEditaCollegamento::cmdSfoglia_Click);
    connect(ui->cmdProva, &QPushButton::clicked, this, &frmEditaCollegamento::Prova);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmEditaCollegamento::cmdOK_Click);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the enabled state for the initial combo index before anything is loaded.
    updateFields();
}

frmEditaCollegamento::~frmEditaCollegamento() = default;

bool frmEditaCollegamento::isServer() const
{
    return ui->cboMotore->currentIndex() == ServerEngine;
}

void frmEditaCollegamento::updateFields()
{
    const bool server = isServer();
    for (QWidget *w : {static_cast<QWidget *>(ui->txtFile), static_cast<QWidget *>(ui->cmdSfoglia),
                       static_cast<QWidget *>(ui->lblFile)})
        w->setEnabled(!server);
    for (QWidget *w : {static_cast<QWidget *>(ui->txtServer), static_cast<QWidget *>(ui->txtPorta),
                       static_cast<QWidget *>(ui->txtDatabase), static_cast<QWidget *>(ui->txtUtente),
                       static_cast<QWidget *>(ui->lblServer), static_cast<QWidget *>(ui->lblPorta),
                       static_cast<QWidget *>(ui->lblDatabase), static_cast<QWidget *>(ui->lblUtente)})
        w->setEnabled(server);
}

QString frmEditaCollegamento::connectionText() const
{
    db::ConnectionText conn;
    if (isServer()) {
        conn.driver = QStringLiteral("QPSQL");
        conn.host = ui->txtServer->text().trimmed();
        conn.port = ui->txtPorta->value();
        conn.database = ui->txtDatabase->text().trimmed();
        conn.user = ui->txtUtente->text().trimmed();
    } else {
        // The file driver has no field; keeping the loaded one means a link saved with another
        // file driver is written back unchanged.
        conn.driver = m_sqliteDriver;
        conn.file = ui->txtFile->text().trimmed();
    }
    conn.password = ui->txtPassword->text();
    // Options have no field either and are passed through from the last setConnectionText.
    conn.options = m_options;
    return conn.toString();
}

bool frmEditaCollegamento::setConnectionText(const QString &text)
{
    const std::optional<db::ConnectionText> conn = db::ConnectionText::parse(text);
    // A text that fails to parse clears every field through a default ConnectionText, while the
    // false return lets Carica report it.
    const db::ConnectionText shown = conn.value_or(db::ConnectionText{});
    const bool server = conn && conn->engine() == db::Engine::PostgreSQL;
    // Driver=QPSQL selects the server index and resets the file driver to the default; any other
    // parsed driver is kept as the file driver.
    m_sqliteDriver = conn && !server ? conn->driver : DefaultSqliteDriver;
    m_options = shown.options;
    ui->cboMotore->setCurrentIndex(server ? ServerEngine : SqliteEngine);
    ui->txtFile->setText(shown.file);
    ui->txtServer->setText(shown.host);
    ui->txtPorta->setValue(shown.port);
    ui->txtDatabase->setText(shown.database);
    ui->txtUtente->setText(shown.user);
    ui->txtPassword->setText(shown.password);
    updateFields();
    return conn.has_value();
}

bool frmEditaCollegamento::Carica()
{
    // A missing file is treated as a new link: empty fields and success.
    if (!QFileInfo::exists(m_path)) {
        setConnectionText(QString());
        return true;
    }
    QString error;
    const std::optional<QString> text = qv_CConn::readLinkFile(m_path, &error);
    if (!text) {
        // Fields are cleared before the message so no earlier values remain shown.
        setConnectionText(QString());
        platform::prompter().msgBox(
            QStringLiteral("Impossibile leggere il collegamento da \"%1\": %2").arg(m_path, error),
            platform::MsgButtons::OkOnly, platform::MsgIcon::Critical, title());
        return false;
    }
    // A new file is empty: nothing to complain about.
    if (text->isEmpty()) {
        setConnectionText(QString());
        return true;
    }
    if (!setConnectionText(*text)) {
        // The parser's reason may quote a piece of the password: not shown.
        platform::prompter().msgBox(
            QStringLiteral("Il collegamento salvato non è valido: i campi sono vuoti."),
            platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation, title());
        return false;
    }
    return true;
}

bool frmEditaCollegamento::Salva()
{
    QString error;
    // On failure cmdOK_Click does not accept, so the dialog stays open with the user's values.
    if (!qv_CConn::writeLinkFile(m_path, connectionText(), &error)) {
        platform::prompter().msgBox(
            QStringLiteral("Impossibile salvare il collegamento in \"%1\": %2").arg(m_path, error),
            platform::MsgButtons::OkOnly, platform::MsgIcon::Critical, title());
        return false;
    }
    return true;
}

bool frmEditaCollegamento::Prova()
{
    QString why;
    // Tests the fields as they stand now, saved or not.
    if (qv_CConn::testConnection(connectionText(), &why)) {
        platform::prompter().msgBox(QStringLiteral("Connessione riuscita."), platform::MsgButtons::OkOnly,
                                    platform::MsgIcon::Information, title());
        return true;
    }
    platform::prompter().msgBox(QStringLiteral("Connessione non riuscita.\n") + why,
                                platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation, title());
    return false;
}

void frmEditaCollegamento::cmdSfoglia_Click()
{
    const QString current = ui->txtFile->text().trimmed();
    const QString chosen = platform::fileChooser().openFile(
        QStringLiteral("Scegli il database"),
        current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
        QStringLiteral("Database (*.mdb *.db);;Tutti i file (*)"));
    // A cancelled choice returns empty and keeps the old path.
    if (!chosen.isEmpty())
        ui->txtFile->setText(chosen);
}

void frmEditaCollegamento::cmdOK_Click()
{
    if (Salva())
        accept();
}

} // namespace linkeditor
