#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class frmEditaCollegamento;
}

namespace linkeditor {

// The editor of a data-link file: the engine (an encrypted SQLite file or a PostgreSQL server),
// where the database is, the user and the password; it tests the link and saves it in the file,
// which stays readable by its owner only.
class frmEditaCollegamento : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *Title = "Collegamento dati";

    explicit frmEditaCollegamento(const QString &path, QWidget *parent = nullptr);
    ~frmEditaCollegamento() override;

    QString path() const { return m_path; }

    // Fills the fields from the file; a missing file leaves them empty (it is made on saving).
    // False, after a message, when the file cannot be read or holds no valid link.
    bool Carica();
    // Writes the fields into the file. False, after a message, when that fails.
    bool Salva();
    // Opens and closes the link of the fields, and says how it went.
    bool Prova();

    // The connection text the fields make, and the fields from a text (false when it is not valid).
    QString connectionText() const;
    bool setConnectionText(const QString &text);

private:
    bool isServer() const;
    void updateFields();
    void cmdSfoglia_Click();
    void cmdOK_Click();

    std::unique_ptr<Ui::frmEditaCollegamento> ui;
    QString m_path;
    // Kept from the loaded link, which the fields do not show.
    QString m_sqliteDriver;
    QString m_options;
};

} // namespace linkeditor
