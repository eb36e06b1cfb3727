// EditaCollegamento <file>: edits the data-link file that the suite's programs connect through.
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/prompter.h"
#include "tools/linkeditor/frmeditacollegamento.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("EditaCollegamento"));
    // The SQLCipher driver is registered before any form exists, so that Prova can open an
    // encrypted SQLite link.
    registerSqlCipherDriver();
    platform::setProgramTitle(QString::fromLatin1(linkeditor::frmEditaCollegamento::Title));

    // mid(1) drops the program name, so exactly one argument, the link file's path, is accepted;
    // anything else exits with 2.
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() != 1) {
        platform::MsgBox(QStringLiteral("Uso: EditaCollegamento <file di collegamento>"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return 2;
    }
    linkeditor::frmEditaCollegamento form(arguments.first());
    // The result is not checked: on failure Carica has already shown its message, and the form
    // still opens.
    form.Carica();
    form.show();
    // Exit code 0 when the dialog is accepted with OK, 1 otherwise.
    return form.exec() == QDialog::Accepted ? 0 : 1;
}
