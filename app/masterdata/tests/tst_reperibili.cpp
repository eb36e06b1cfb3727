/*
 * Drives the contact-kind window frmReperibili through the codetest helpers and then checks the
 * rows of REPERIBILI_COSTANTI. init gives every test a new fixture, a message prompter, a file
 * chooser and a temporary folder. Answers are queued on the fakes before the step that asks for
 * them, and the messages shown are read back afterwards. aggiungi chains add, name, icon and
 * confirm for the tests that need a stored kind with an icon.
 */
#include "codetabletest.h"

#include "app/core/adojet_conn.h"
#include "platform/widgets/imagelist.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace codetest;

// The contact-kind window: the name kept as typed, refused when a kind of that name (in any
// case) exists, the icon stored in the row, the protected built-in kinds and the delete with
// its check.
class tst_Reperibili : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;
    std::unique_ptr<platform::FakeFileChooser> chooser;
    std::unique_ptr<QTemporaryDir> cartella;
    // Set by each test from apri and cleared by cleanup; the accessors below look up their
    // controls on it, so they work only after apri.
    ChildForm *form = nullptr;

    widgets::QV_ListBox *lista() { return controllo<widgets::QV_ListBox>(form, "lstvwReperibile"); }
    QLineEdit *txtReperibile() { return controllo<QLineEdit>(form, "txtReperibile"); }
    QLabel *imgIcona() { return controllo<QLabel>(form, "imgIcona"); }

    // Writes a 16×16 single-colour ICO file into the temporary folder and returns its path; a
    // failed save only warns, and the later byte comparisons then fail.
    QString icona(const QString &nome)
    {
        QImage immagine(16, 16, QImage::Format_ARGB32);
        immagine.fill(Qt::darkCyan);
        const QString percorso = cartella->filePath(nome);
        if (!immagine.save(percorso, "ICO"))
            qWarning("icon not written");
        return percorso;
    }
    QByteArray bytes(const QString &percorso)
    {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the icon of the kind with exactly this name; a missing row gives the marker "<nessuna
    // riga>", so it never equals a kind stored with an empty icon.
    QByteArray iconaSalvata(const QString &nome)
    {
        QSqlQuery q(programma->db());
        q.prepare("SELECT Icona FROM REPERIBILI_COSTANTI WHERE ConstReperibile = ?");
        q.addBindValue(nome);
        return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray("<nessuna riga>");
    }
    // Sorted so the checks ignore table order; the sort is case-sensitive, so "FAX" comes before
    // "Fax2" because "A" precedes "a".
    QStringList nomi()
    {
        QStringList n = programma->colonna("SELECT ConstReperibile FROM REPERIBILI_COSTANTI");
        n.sort();
        return n;
    }
    void sfoglia(const QString &file)
    {
        chooser->answers.enqueue(file);
        controllo<QPushButton>(form, "cmdSogliaIcona")->click();
    }
    // A kind with an icon, added through the window.
    QString aggiungi(const QString &nome)
    {
        premi(form, "Aggiungi");
        digita(txtReperibile(), nome);
        const QString file = icona(nome + ".ico");
        sfoglia(file);
        premi(form, "Conferma");
        return file;
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        chooser = std::make_unique<platform::FakeFileChooser>();
        cartella = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        chooser.reset();
        prompter.reset();
        programma.reset();
        cartella.reset();
        form = nullptr;
    }

    void opensOnTheBuiltInKinds()
    {
        form = apri("Costanti Reperibili", "frmReperibili");
        QCOMPARE(form->windowTitle(), QString("Reperibili"));
        QStringList elenco = platform::testing::rows(lista());
        elenco.sort();
        QCOMPARE(elenco, (QStringList{"CELLULARE", "FAX", "POSTA ELETTRONICA", "TELEFONO"}));
        RecordToolbar *t = toolbar(form);
        QCOMPARE(t->button("Ultimo")->text(), QString("U&ltimo"));
        QCOMPARE(t->button("Elimina")->text(), QString("&Elimina"));
        QCOMPARE(t->button("Elimina")->toolTip(), QString("Elimina definitivamente il record selezionato"));
    }

    void addingKeepsTheNameAsTyped()
    {
        form = apri("Costanti Reperibili", "frmReperibili");
        premi(form, "Aggiungi");
        // While adding, the list is hidden and the name field is editable and focused; after the
        // confirm both go back.
        QVERIFY(!lista()->isVisible());
        QVERIFY(!txtReperibile()->isReadOnly());
        QCOMPARE(form->focusWidget(), txtReperibile());
        digita(txtReperibile(), "Skype");
        const QString file = icona("skype.ico");
        sfoglia(file);
        premi(form, "Conferma");
        // No message is shown, the name is stored in the case it was typed, and the stored icon
        // matches the chosen file byte for byte.
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(nomi(), (QStringList{"CELLULARE", "FAX", "POSTA ELETTRONICA", "Skype", "TELEFONO"}));
        QCOMPARE(iconaSalvata("Skype"), bytes(file));
        QVERIFY(lista()->isVisible());
        QVERIFY(txtReperibile()->isReadOnly());
        // The list finds the icon by the name as stored.
        QVERIFY(lista()->selectByKey("Skype"));
        QCOMPARE(lista()->SelectedItem().SmallIcon, QString("Skype"));
        QVERIFY(form->findChild<widgets::ImageList *>("imglstReperibile")->contains("Skype"));
    }

    void missingNameOrIcon()
    {
        form = apri("Costanti Reperibili", "frmReperibili");
        premi(form, "Aggiungi");
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{"Inserire il nome prima di procedere!"});
        digita(txtReperibile(), "Pec");
        // No keeps the edit open, as the edit buttons show; Yes then stores the kind with an empty
        // icon, which iconaSalvata tells apart from a missing row.
        prompter->answers.enqueue(platform::MsgResult::No);
        premi(form, "Conferma");
        QCOMPARE(prompter->last().text, QString("Memorizzare Pec senza una icona associata?"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Question);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Conferma");
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(iconaSalvata("Pec"), QByteArray());
    }

    // The check ignores case: with FAX and TELEFONO stored, both "FAX" and "Telefono" are refused.
    void aNameInUseIsRefusedWhileAdding_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("same case") << "FAX";
        QTest::newRow("other case") << "Telefono";
    }

    void aNameInUseIsRefusedWhileAdding()
    {
        QFETCH(QString, nome);
        form = apri("Costanti Reperibili", "frmReperibili");
        premi(form, "Aggiungi");
        digita(txtReperibile(), nome);
        sfoglia(icona("x.ico"));
        premi(form, "Conferma");
        // The refusal is informational and the edit stays open with the typed name, so changing it
        // to Fax2 and confirming again stores the kind with no second message.
        QCOMPARE(prompter->texts(), QStringList{"Il nome scelto è già utilizzato!"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // Corrected, the same add goes through.
        txtReperibile()->setText("Fax2");
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(nomi(), (QStringList{"CELLULARE", "FAX", "Fax2", "POSTA ELETTRONICA", "TELEFONO"}));
    }

    void editingKeepsTheNameAndItsIcon()
    {
        form = apri("Costanti Reperibili", "frmReperibili");
        const QString file = aggiungi("Skype");
        QVERIFY(lista()->selectByKey("Skype"));
        premi(form, "Modifica");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QCOMPARE(txtReperibile()->text(), QString("Skype"));
        QVERIFY(txtReperibile()->isReadOnly());
        // Editing shows the stored icon, keeps the name read-only and puts the focus on the icon's
        // browse button.
        QVERIFY(!imgIcona()->pixmap().isNull());
        QCOMPARE(form->focusWidget(), controllo(form, "cmdSogliaIcona"));
        // No duplicate check while editing: the kind's own name is in use by itself.
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(iconaSalvata("Skype"), bytes(file));
    }

    void builtInKindsAreProtected_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("pulsante");
        QTest::newRow("edit TELEFONO") << "TELEFONO"
                                       << "Modifica";
        QTest::newRow("edit POSTA ELETTRONICA") << "POSTA ELETTRONICA"
                                                << "Modifica";
        QTest::newRow("delete FAX") << "FAX"
                                    << "Elimina";
        QTest::newRow("delete CELLULARE") << "CELLULARE"
                                          << "Elimina";
    }

    // Each built-in kind refuses both change and delete with the same message, and the window
    // stays in browse with all four rows.
    void builtInKindsAreProtected()
    {
        QFETCH(QString, nome);
        QFETCH(QString, pulsante);
        form = apri("Costanti Reperibili", "frmReperibili");
        QVERIFY(lista()->selectByKey(nome));
        premi(form, pulsante);
        QCOMPARE(prompter->texts(),
                 QStringList{"Telefono, Fax, Cellulare e Posta Elettronica non sono editabili!"});
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(nomi().size(), 4);
    }

    // Used by two contacts, the delete is refused with the table name and the count; unused, it is
    // confirmed and the kind is removed.
    void deleteChecksTheMeansOfContact_data()
    {
        QTest::addColumn<int>("usi");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<bool>("eliminato");
        QTest::newRow("used twice")
                << 2
                << QStringList{"Violazione dell'integrità referenziale dei dati per:\n"
                               "Nome tabella: REPERIBILI (Soggetti/Indirizzi) (2 record)\n"
                               "Impossibile eliminare il record!"}
                << false;
        QTest::newRow("unused") << 0 << QStringList{"Confermare l'eliminazione di Skype?"} << true;
    }

    void deleteChecksTheMeansOfContact()
    {
        QFETCH(int, usi);
        QFETCH(QStringList, testi);
        QFETCH(bool, eliminato);
        // The kind is inserted straight into the table without an icon, and the contacts that use
        // it are added before the window opens, so its list already shows it.
        QVERIFY(programma->esegui("INSERT INTO REPERIBILI_COSTANTI (ConstReperibile) VALUES ('Skype')"));
        for (int i = 0; i < usi; ++i) {
            QVERIFY(programma->esegui("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO, "
                                      "ConstReperibile, Numero) VALUES (?, 'S1', '0', 'Skype', 'mario')",
                                      {QString("R%1").arg(i)}));
        }
        form = apri("Costanti Reperibili", "frmReperibili");
        QVERIFY(lista()->selectByKey("Skype"));
        // Yes answers the delete confirmation; in the refused case no question is asked and this
        // answer stays unused.
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), testi);
        QCOMPARE(nomi().contains("Skype"), !eliminato);
        // The list drops from five rows (the four built-ins and Skype) to four only when the
        // delete went through.
        QCOMPARE(lista()->rowCount(), eliminato ? 4 : 5);
    }

    void addShowsTheNoticeWhileAnotherTransactionIsOpen()
    {
        form = apri("Costanti Reperibili", "frmReperibili");
        ADOjet_Conn *ado = core::ado();
        // With a transaction opened outside the window, the add shows the notice counted by
        // NotaTransazione once and no message; the kind is present after the outer commit.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        NotaTransazione nota;
        aggiungi("Skype");
        QCOMPARE(nota.mostrata, 1);
        QVERIFY(prompter->messages.isEmpty());
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::CommitTransaction));
        QVERIFY(nomi().contains("Skype"));
    }
};

QTEST_MAIN(tst_Reperibili)
#include "tst_reperibili.moc"
