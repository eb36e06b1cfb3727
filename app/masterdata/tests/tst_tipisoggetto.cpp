/*
 * Tests the subject-type window. Each test function gets a fresh program, a fake prompter, a fake
 * file chooser and a temporary folder, built in init and released in cleanup. Icon files are
 * written into the temporary folder and handed to the window through the chooser's answer queue.
 * The stored Icona column is then compared byte for byte with the file. Questions are answered by
 * queuing results on the prompter before the button that asks them is pressed, and the row helpers
 * tell a missing row from an empty value.
 */
#include "codetabletest.h"

#include "app/core/adojet_conn.h"
#include "platform/widgets/imagelist.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace codetest;

// The subject-type window: the upper-cased name typed only when adding, the cycle letters, the
// icon chosen from a file and stored in the row, the protected built-in types and the delete
// with its check.
class tst_TipiSoggetto : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;
    // sfoglia queues its answers; calls records each request, and the tests check its kind, start
    // folder and filter.
    std::unique_ptr<platform::FakeFileChooser> chooser;
    // Holds the icon files; resetting it in cleanup removes the folder together with them.
    std::unique_ptr<QTemporaryDir> cartella;
    ChildForm *form = nullptr;

    widgets::QV_ListBox *lista() { return controllo<widgets::QV_ListBox>(form, "lstvwTipologia"); }
    QLineEdit *txtTipo() { return controllo<QLineEdit>(form, "txtTipo"); }
    QLabel *imgIcona() { return controllo<QLabel>(form, "imgIcona"); }
    QCheckBox *chkAzione(int i) { return controllo<QCheckBox>(form, QString("chkAzione_%1").arg(i)); }
    widgets::ImageList *imglstTipo() { return form->findChild<widgets::ImageList *>("imglstTipo"); }

    // An icon file with a picture of one colour.
    QString icona(const QString &nome, Qt::GlobalColor colore = Qt::red)
    {
        // A 16×16 ARGB picture filled with one colour, so icons of different colours give
        // different bytes.
        QImage immagine(16, 16, QImage::Format_ARGB32);
        immagine.fill(colore);
        const QString percorso = cartella->filePath(nome);
        // A write failure only gives a warning, so a test then fails on the later byte comparisons
        // rather than here.
        if (!immagine.save(percorso, "ICO"))
            qWarning("icon not written");
        return percorso;
    }
    QByteArray bytes(const QString &percorso)
    {
        QFile f(percorso);
        // Returns an empty array when the file cannot be read.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray iconaSalvata(const QString &tipo)
    {
        QSqlQuery q(programma->db());
        q.prepare("SELECT Icona FROM SOGGETTI_TIPO WHERE TipoSoggetto = ?");
        q.addBindValue(tipo);
        // Returns a marker when there is no row, so an absent type differs from one stored with an
        // empty icon (an empty array).
        return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray("<nessuna riga>");
    }
    QString azione(const QString &tipo)
    {
        // value(0) on an empty result gives a null string; the tests use this to tell that no row
        // exists.
        return programma->colonna("SELECT Azione FROM SOGGETTI_TIPO WHERE TipoSoggetto = ?", {tipo})
                .value(0);
    }
    void sfoglia(const QString &file)
    {
        // Queued before the click so the chooser can answer it; an empty path is a cancelled
        // dialog.
        chooser->answers.enqueue(file);
        controllo<QPushButton>(form, "cmdSogliaIcona")->click();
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

    void listsTypesWithTheirLetters()
    {
        // The window is opened by a lower-case caption, while its title is checked capitalised.
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        QCOMPARE(form->windowTitle(), QString("Categorie Soggetti"));
        QStringList elenco = platform::testing::rows(lista());
        // Sorted because only the set of rows is checked, not their order; each row is
        // name|letters.
        elenco.sort();
        QCOMPARE(elenco, (QStringList{"CLIENTE|A", "CONTATTO|C", "FORNITORE|P"}));
        QVERIFY(lista()->selectByKey("FORNITORE"));
        // The selected item's tag carries the type's cycle letters.
        QCOMPARE(lista()->SelectedItem().Tag, QString("P"));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
    }

    void addingStoresNameLettersAndIcon()
    {
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        premi(form, "Aggiungi");
        // While adding, the list is hidden and the name field is shown and writable.
        QVERIFY(!lista()->isVisible());
        QVERIFY(txtTipo()->isVisible());
        QVERIFY(!txtTipo()->isReadOnly());
        QCOMPARE(pulsantiVisibili(form), Modifica);
        digita(txtTipo(), "grossista");
        // Boxes 0 and 1 give A and P, stored in that order as "AP".
        chkAzione(0)->click();
        chkAzione(1)->click();
        const QString file = icona("grossista.ico");
        sfoglia(file);
        QCOMPARE(chooser->calls.size(), 1);
        QCOMPARE(chooser->calls.at(0).kind, QString("open"));
        // The chooser starts in the program folder's Immagini/Icone/Tipologia and shows only ICO
        // files.
        QCOMPARE(chooser->calls.at(0).start, core::ProgramFolder() + "Immagini/Icone/Tipologia");
        QCOMPARE(chooser->calls.at(0).filter, QString("Icone (*.ico)"));
        QVERIFY(!imgIcona()->pixmap().isNull());

        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        // The name typed in lower case is stored upper-cased, and that upper-cased name is the key
        // used below.
        QCOMPARE(azione("GROSSISTA"), QString("AP"));
        QCOMPARE(iconaSalvata("GROSSISTA"), bytes(file));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(lista()->isVisible());
        QVERIFY(txtTipo()->isReadOnly());
        QVERIFY(lista()->selectByKey("GROSSISTA"));
        // The list item's small icon is keyed by the type name in the window's image list, and the
        // list uses that image list for its icons.
        QCOMPARE(lista()->SelectedItem().SmallIcon, QString("GROSSISTA"));
        QVERIFY(imglstTipo()->contains("GROSSISTA"));
        QCOMPARE(lista()->SmallIcons(), imglstTipo());
    }

    void cycleBoxesExcludeAContact_data()
    {
        QTest::addColumn<QList<int>>("clic");
        QTest::addColumn<QString>("lettere");
        // Box 2 is the contact. Ticking it after sales and purchases clears both, leaving "C".
        // Ticking sales or purchases after it clears the contact.
        QTest::newRow("contact clears sales and purchases") << QList<int>{0, 1, 2} << "C";
        QTest::newRow("sales clears contact") << QList<int>{2, 0} << "A";
        QTest::newRow("purchases clears contact") << QList<int>{2, 1} << "P";
        QTest::newRow("sales and purchases") << QList<int>{1, 0} << "AP";
        QTest::newRow("none") << QList<int>{} << "";
    }

    void cycleBoxesExcludeAContact()
    {
        QFETCH(QList<int>, clic);
        QFETCH(QString, lettere);
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        premi(form, "Aggiungi");
        digita(txtTipo(), "prova");
        for (int i : clic)
            chkAzione(i)->click();
        // The save asks about the missing icon, and yes lets it go on.
        prompter->answers.enqueue(platform::MsgResult::Yes); // no icon
        premi(form, "Conferma");
        QCOMPARE(azione("PROVA"), lettere);
    }

    void savingWithoutAnIconAsksFirst()
    {
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        premi(form, "Aggiungi");
        // Without a name the save stops before the icon question.
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{"Inserire la Tipologia prima di procedere"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);

        digita(txtTipo(), "agente");
        // A no leaves the edit open and writes nothing, so the type has no row yet.
        prompter->answers.enqueue(platform::MsgResult::No);
        premi(form, "Conferma");
        QCOMPARE(prompter->last().text, QString("Memorizzare questa tipologia senza una icona associata?"));
        QCOMPARE(prompter->last().buttons, platform::MsgButtons::YesNo);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(azione("AGENTE").isNull());

        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Conferma");
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        // Stored with an empty icon, and no image is added for it.
        QCOMPARE(iconaSalvata("AGENTE"), QByteArray());
        QVERIFY(lista()->selectByKey("AGENTE"));
        QVERIFY(!imglstTipo()->contains("AGENTE"));
    }

    void builtInTypesAreProtected_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("messaggio");
        // Editing is refused for two built-in types and deleting for all three; CONTATTO can still
        // be edited, as the next test shows.
        const QString modifica = "CLIENTE e FORNITORE non sono editabili";
        const QString elimina = "CLIENTE, FORNITORE e CONTATTO non sono editabili";
        QTest::newRow("edit CLIENTE") << "CLIENTE"
                                      << "Modifica" << modifica;
        QTest::newRow("edit FORNITORE") << "FORNITORE"
                                        << "Modifica" << modifica;
        QTest::newRow("delete CLIENTE") << "CLIENTE"
                                        << "Elimina" << elimina;
        QTest::newRow("delete FORNITORE") << "FORNITORE"
                                          << "Elimina" << elimina;
        QTest::newRow("delete CONTATTO") << "CONTATTO"
                                         << "Elimina" << elimina;
    }

    void builtInTypesAreProtected()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, pulsante);
        QFETCH(QString, messaggio);
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        QVERIFY(lista()->selectByKey(tipo));
        premi(form, pulsante);
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        // Still the three built-in types.
        QCOMPARE(lista()->rowCount(), 3);
    }

    void contattoMayBeEditedButKeepsItsName()
    {
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        QVERIFY(lista()->selectByKey("CONTATTO"));
        premi(form, "Modifica");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QCOMPARE(txtTipo()->text(), QString("CONTATTO"));
        // The name stays read-only, while the letters and the icon can change.
        QVERIFY(txtTipo()->isReadOnly());
        QVERIFY(!chkAzione(0)->isChecked());
        QVERIFY(!chkAzione(1)->isChecked());
        // Only the contact box is ticked, matching its stored "C".
        QVERIFY(chkAzione(2)->isChecked());
        QVERIFY(imgIcona()->pixmap().isNull());
        const QString file = icona("contatto.ico", Qt::blue);
        sfoglia(file);
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(iconaSalvata("CONTATTO"), bytes(file));
        QCOMPARE(azione("CONTATTO"), QString("C"));
    }

    void aPickedIconStaysWithItsOwnEdit()
    {
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        // A type with an icon of its own, then an edit that picks a file and is cancelled.
        premi(form, "Aggiungi");
        digita(txtTipo(), "agente");
        const QString propria = icona("agente.ico", Qt::green);
        sfoglia(propria);
        premi(form, "Conferma");
        QVERIFY(lista()->selectByKey("CONTATTO"));
        premi(form, "Modifica");
        // The file is picked inside an edit of CONTATTO that is then cancelled.
        sfoglia(icona("scartata.ico", Qt::yellow));
        premi(form, "Annulla");

        // Confirming another edit without a new choice keeps the stored icon and takes no other.
        QVERIFY(lista()->selectByKey("AGENTE"));
        premi(form, "Modifica");
        // The stored icon is shown on entering the edit.
        QVERIFY(!imgIcona()->pixmap().isNull());
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(iconaSalvata("AGENTE"), bytes(propria));
        // Neither the cancelled edit nor the later one wrote the discarded file: AGENTE keeps its
        // own bytes and CONTATTO stays empty.
        QCOMPARE(iconaSalvata("CONTATTO"), QByteArray());
    }

    void aFileThatIsNoPictureIsNeverStored()
    {
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        premi(form, "Aggiungi");
        digita(txtTipo(), "agente");
        // A file with the icon extension whose bytes are plain text.
        const QString rotto = cartella->filePath("rotto.ico");
        {
            QFile f(rotto);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("non sono una icona");
        }
        sfoglia(rotto);
        // The unreadable file raises one critical error and leaves no preview, so the save goes on
        // as if no icon had been chosen.
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().title, QString("Intercettazione errori!"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Critical);
        QVERIFY(imgIcona()->pixmap().isNull());
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Conferma");
        QCOMPARE(prompter->last().text, QString("Memorizzare questa tipologia senza una icona associata?"));
        QCOMPARE(iconaSalvata("AGENTE"), QByteArray());
    }

    void aCancelledChooserChangesNothing()
    {
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        premi(form, "Aggiungi");
        // An empty answer shows nothing and leaves the preview empty.
        sfoglia(QString());
        QVERIFY(prompter->messages.isEmpty());
        QVERIFY(imgIcona()->pixmap().isNull());
    }

    void aTypeNameInUseIsRefusedByTheDatabase()
    {
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        premi(form, "Aggiungi");
        digita(txtTipo(), "cliente");
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Conferma");
        // Two messages: the no-icon question, answered yes, then the database error for the
        // duplicate name.
        QCOMPARE(prompter->messages.size(), 2);
        QCOMPARE(prompter->last().title, QString("Intercettazione Errori DATI"));
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // The existing CLIENTE row keeps its letter.
        QCOMPARE(azione("CLIENTE"), QString("A"));
    }

    void deleteChecksTheSubjects_data()
    {
        QTest::addColumn<int>("soggetti");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<bool>("eliminato");
        QTest::newRow("used by 3 subjects")
                << 3
                << QStringList{"Violazione dell'integrità referenziale dei dati per:\n"
                               "Nome tabella: ANAGRAFICA SOGGETTI (3 record)\n"
                               "Impossibile eliminare il record!"}
                << false;
        // When the type is unused, the delete asks by name and removes the row after the queued
        // yes.
        QTest::newRow("unused") << 0 << QStringList{"Confermare l'eliminazione di AGENTE?"} << true;
    }

    void deleteChecksTheSubjects()
    {
        QFETCH(int, soggetti);
        QFETCH(QStringList, testi);
        QFETCH(bool, eliminato);
        QVERIFY(programma->esegui(
                "INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('AGENTE', 'P')"));
        for (int i = 0; i < soggetti; ++i) {
            QVERIFY(programma->esegui("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, TipoSoggetto) "
                                      "VALUES (?, 'AGENTE')",
                                      {QString("S%1").arg(i)}));
        }
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        QVERIFY(lista()->selectByKey("AGENTE"));
        // Queued in both rows; the used row never asks, so its answer stays in the queue.
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), testi);
        QCOMPARE(prompter->last().title, platform::programTitle());
        // azione returns null only when the row is gone.
        QCOMPARE(azione("AGENTE").isNull(), eliminato);
        // Three built-in types plus AGENTE, and one fewer after a delete.
        QCOMPARE(lista()->rowCount(), eliminato ? 3 : 4);
    }

    void editShowsTheNoticeWhileAnotherTransactionIsOpen()
    {
        form = apri("categorie soggetti", "frmSoggettiCategoria");
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        // mostrata counts the notices shown; Aggiungi must show it exactly once.
        NotaTransazione nota;
        premi(form, "Aggiungi");
        QCOMPARE(nota.mostrata, 1);
        digita(txtTipo(), "agente");
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Conferma");
        // The rollback also removes AGENTE, so the save ran inside the transaction opened above.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QVERIFY(azione("AGENTE").isNull());
    }
};

QTEST_MAIN(tst_TipiSoggetto)
#include "tst_tipisoggetto.moc"
