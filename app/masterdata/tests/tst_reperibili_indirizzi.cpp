/*
 * Exercises the contact and address sections of the subject card frmSoggetti and the contact
 * dialog frmContattiADD, reading REPERIBILI and SOGGETTI_INDIRIZZI back after each step. init
 * seeds subject S1 with contact R1 on address "0". Most tests open the card through
 * apriInModifica, pick section 2 (contacts) or 3 (addresses) with mostraSezione and press the
 * sections' toolbar buttons. The card's Annulla undoes what the sections wrote during its edit,
 * its Conferma keeps it, and neither leaves a transaction open. The engine-parametrised tests
 * delete rows through a second connection and check what the card and the dialog then say and
 * write.
 */
#include "app/masterdata/testsupport/programma.h"
#include "platform/ui/testsupport/rows.h"

#include "app/core/recordtoolbar.h"
#include "app/masterdata/contattiadd.h"
#include "app/masterdata/frmsoggetti.h"
#include "app/masterdata/registrasoggetti.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktoolbaredit.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/verticalmenu.h"

#include <QComboBox>
#include <functional>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTimer>

using platform::MsgIcon;
using platform::MsgResult;
using widgets::mkToolbarEdit;

namespace {

// Dereferences core::ado() without a check, so it needs the fixture's connection to exist.
ADOjet_Conn &ado()
{
    return *core::ado();
}

// Sends only a key press, without the release, straight to the widget; the tests use it for Enter,
// which confirms, and Esc, which cancels.
void premi(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

} // namespace

class tst_ReperibiliIndirizzi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;

    // Flattens each contact to subject|address|kind|number|description, with a missing number or
    // description as empty text, ordered by number: the seed gives "S1|0|FAX|02 111|Ufficio", and
    // "02 111" sorts before "333 l'uno".
    QStringList reperibili()
    {
        return programma->colonna(QStringLiteral(
                "SELECT CODICE_SOGGETTO || '|' || CODICE_DEPOSITO || '|' || ConstReperibile || '|' || "
                "COALESCE(Numero, '') || '|' || COALESCE(Descrizione, '') FROM REPERIBILI ORDER BY Numero"));
    }

    // Registers the subject windows, opens the card and presses its Modifica through the slot;
    // returns null when the card did not load, which the callers check.
    frmSoggetti *apriInModifica()
    {
        masterdata::RegistraFinestreSoggetti();
        core::ApriFinestra(QStringLiteral("anagrafica soggetti"), QStringLiteral("frmSoggetti"));
        auto *card = qobject_cast<frmSoggetti *>(core::loaded(QStringLiteral("frmSoggetti")));
        if (card)
            card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        return card;
    }

private slots:
    // Every test starts with subject S1 and its contact R1, a FAX on address "0", which the card
    // lists among the subject's own contacts in section 2.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, "
                               "TipoSoggetto) VALUES ('S1', 'Alfa srl', 'CLIENTE')")));
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO, "
                               "ConstReperibile, Numero, Descrizione) VALUES "
                               "('R1', 'S1', '0', 'FAX', '02 111', 'Ufficio')")));
    }

    void cleanup() { programma.reset(); }

    void meansOfContactInsideTheCardsTransaction()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apriInModifica();
        QVERIFY(card && card->inModifica());
        card->mostraSezione(2);
        // The list's rows read kind|description|number.
        QCOMPARE(platform::testing::rows(card->lstvwElencoReper), QStringList{"FAX|Ufficio|02 111"});
        // The kind list starts with a real kind, CELLULARE, which is what a new contact gets when
        // no kind is picked.
        QCOMPARE(card->ImgCboReperibile->itemText(0), QStringLiteral("CELLULARE")); // no "Qualsiasi"

        // Add: only a number is enough; an apostrophe is kept as typed.
        card->tlbContatti->clickButton(mkToolbarEdit::Aggiungi);
        // While a contact is edited, the card's vertical menu is hidden and its own toolbar is
        // disabled, so the card cannot be confirmed or cancelled mid-edit; both come back after
        // the confirm.
        QVERIFY(!card->vMenu->isVisible() && !card->tlbBase->isEnabled());
        card->txtNumeroRep->setText(QStringLiteral("333 l'uno"));
        card->tlbContatti->clickButton(mkToolbarEdit::Conferma);
        QVERIFY(card->vMenu->isVisible() && card->tlbBase->isEnabled());
        // The new contact is on address "0" with kind CELLULARE, an empty description and the
        // apostrophe unchanged; it sorts after the FAX row by number.
        QCOMPARE(reperibili(), (QStringList{"S1|0|FAX|02 111|Ufficio", "S1|0|CELLULARE|333 l'uno|"}));

        // Confirm with both texts empty is refused and the edit goes on.
        card->tlbContatti->clickButton(mkToolbarEdit::Aggiungi);
        card->tlbContatti->clickButton(mkToolbarEdit::Conferma);
        QCOMPARE(prompter.texts(), QStringList{"Inserire valore o descrizione prima di memorizzare!"});
        QCOMPARE(prompter.last().icon, MsgIcon::Information);
        // The refusal keeps the edit open, and the unchanged row count after the Esc shows nothing
        // was written.
        QVERIFY(card->tlbContatti->editenabled());
        premi(card->txtDescRep, Qt::Key_Escape); // Esc cancels
        QVERIFY(!card->tlbContatti->editenabled());
        QCOMPARE(reperibili().size(), 2);

        // Edit the selected row (the list keeps the order of the table: FAX first).
        card->lstvwElencoReper->selectByKey(QStringLiteral("R1"));
        card->tlbContatti->clickButton(mkToolbarEdit::Modifica);
        // Modifica loads the selected row's kind and number into the section's fields.
        QCOMPARE(card->ImgCboReperibile->currentText(), QStringLiteral("FAX"));
        QCOMPARE(card->txtNumeroRep->text(), QStringLiteral("02 111"));
        card->txtDescRep->setText(QStringLiteral("Sede"));
        premi(card->txtDescRep, Qt::Key_Return); // Enter confirms
        QVERIFY(!card->tlbContatti->editenabled());
        // Only R1's description changed, and the row stays first because its number sorts first.
        QCOMPARE(reperibili().first(), QStringLiteral("S1|0|FAX|02 111|Sede"));

        // Delete, asked first.
        card->lstvwElencoReper->selectByKey(QStringLiteral("R1"));
        // Earlier messages are cleared so texts() holds only the delete confirmation, which names
        // the kind and the number.
        prompter.messages.clear();
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbContatti->clickButton(mkToolbarEdit::Elimina);
        QCOMPARE(prompter.texts(), QStringList{"Eliminare FAX: 02 111?"});
        QCOMPARE(reperibili(), QStringList{"S1|0|CELLULARE|333 l'uno|"});

        // Everything is undone with the card's cancel.
        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
        // AskTransaction returning false means no transaction is left open, and the table is back
        // to the seed row: the add, the change and the delete were all undone.
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(reperibili(), QStringList{"S1|0|FAX|02 111|Ufficio"});
    }

    // A number as long as its column holds, stored from the contact dialog, stays whole when the
    // card edits the contact's description.
    void aLongNumberSurvivesAnEditOnTheCard()
    {
        platform::FakePrompter prompter;
        // 255 characters, 254 nines then a 0, so losing even the last character shows in both
        // comparisons.
        const QString lungo = QString(254, QLatin1Char('9')) + QLatin1Char('0');
        QVERIFY(programma->esegui(
                QStringLiteral("UPDATE REPERIBILI SET Numero='%1' WHERE CODICE='R1'").arg(lungo)));
        frmSoggetti *card = apriInModifica();
        QVERIFY(card && card->inModifica());
        card->mostraSezione(2);
        card->lstvwElencoReper->selectByKey(QStringLiteral("R1"));
        card->tlbContatti->clickButton(mkToolbarEdit::Modifica);
        // The card's field takes the number whole, and the confirm writes it back unchanged, with
        // the new description and no message.
        QCOMPARE(card->txtNumeroRep->text(), lungo);
        card->txtDescRep->setText(QStringLiteral("Sede"));
        card->tlbContatti->clickButton(mkToolbarEdit::Conferma);
        QCOMPARE(reperibili(), QStringList{QStringLiteral("S1|0|FAX|%1|Sede").arg(lungo)});
        QCOMPARE(prompter.texts(), QStringList());
    }

    void refusalsAndBrowseState()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apriInModifica();
        card->mostraSezione(2);
        // Only the shown list is emptied while the row stays stored, so Modifica and Elimina find
        // nothing selected and each refuses in turn.
        card->lstvwElencoReper->clearRows();
        card->tlbContatti->clickButton(mkToolbarEdit::Modifica);
        card->tlbContatti->clickButton(mkToolbarEdit::Elimina);
        QCOMPARE(prompter.texts(), (QStringList{"Nessun dato da modificare!",
                                                "Non risultano Dati pronti per l'eliminazione!"}));
        // The refusals leave the section out of edit; Annulla then takes the card back to
        // browsing.
        QVERIFY(!card->tlbContatti->editenabled());
        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));

        // Browsing, the sections only show.
        QVERIFY(!card->fraDepositi->isVisible());
        // After the card's cancel, its first section's fields are locked.
        QVERIFY(!card->fraLocked1->isEnabled());
        prompter.messages.clear();
        // Called directly while browsing, the toolbar slot neither starts an edit nor shows a
        // message, and nothing is written.
        card->tlbContatti_ButtonClick(mkToolbarEdit::Aggiungi);
        QVERIFY(!card->tlbContatti->editenabled());
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(reperibili().size(), 1);
    }

    void addressesAndTheirContacts()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apriInModifica();
        card->mostraSezione(3);
        QVERIFY(card->fraDepositi->isVisible());
        // The address fields stay locked until Aggiungi.
        QVERIFY(!card->fraLocked3->isEnabled());

        // A new address.
        card->tlbDepElenco->clickButton(mkToolbarEdit::Aggiungi);
        QVERIFY(card->fraLocked3->isEnabled());
        card->txtDepIntestazione->setText(QStringLiteral("Magazzino nord"));
        card->txtDepIndirizzo->setText(QStringLiteral("Via Po 2"));
        card->cboDepCitta->setText(QStringLiteral("Torino"));
        card->cboDepProv->setText(QStringLiteral("TO"));
        card->txtDepNote->setPlainText(QStringLiteral("Carico al mattino"));
        premi(card->txtDepIntestazione, Qt::Key_Return); // Enter confirms
        QVERIFY(!card->fraLocked3->isEnabled());
        // The empty field between TO and the notes is CAP, stored as empty text; if it were NULL,
        // the SQL concatenation of the whole row would be NULL.
        QCOMPARE(programma->colonna(
                         QStringLiteral("SELECT CODICE_SOGGETTO || '|' || Intestazione || '|' || "
                                        "Indirizzo || '|' || Citta || '|' || Provincia || '|' || CAP "
                                        "|| '|' || Notes FROM SOGGETTI_INDIRIZZI")),
                 QStringList{"S1|Magazzino nord|Via Po 2|Torino|TO||Carico al mattino"});
        QCOMPARE(platform::testing::rows(card->lstvwDepositiElenco),
                 QStringList{"Magazzino nord|Via Po 2|Torino|TO"});
        // The confirm clears the address fields and leaves the new address selected; its generated
        // key, read from the list, is the only CODICE in the table.
        QCOMPARE(card->txtDepIntestazione->text(), QString());
        const QString deposito = card->lstvwDepositiElenco->selectedKey();
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM SOGGETTI_INDIRIZZI")),
                 QStringList{deposito});

        // A means of contact of that address, through the contact editor.
        QTimer::singleShot(0, card, [card] {
            auto *dialog = card->findChild<frmContattiADD *>();
            QVERIFY(dialog && dialog->isVisible());
            dialog->txtNumeroRep->setText(QStringLiteral("011 22"));
            dialog->cmdConferma_Click();
        });
        card->tlbDepContatti->clickButton(mkToolbarEdit::Aggiungi);
        QVERIFY(!card->tlbDepContatti->editenabled());
        // The new contact belongs to the address just made, with kind CELLULARE and no
        // description; by number, "011 22" comes before "02 111".
        QCOMPARE(reperibili(), (QStringList{QStringLiteral("S1|%1|CELLULARE|011 22|").arg(deposito),
                                            "S1|0|FAX|02 111|Ufficio"}));
        QCOMPARE(platform::testing::rows(card->lstvwDepContatti), QStringList{"CELLULARE||011 22"});

        // Editing the address keeps its key.
        card->tlbDepElenco->clickButton(mkToolbarEdit::Modifica);
        QCOMPARE(card->txtDepIndirizzo->text(), QStringLiteral("Via Po 2"));
        QCOMPARE(card->txtDepNote->toPlainText(), QStringLiteral("Carico al mattino"));
        card->txtDepIndirizzo->setText(QStringLiteral("Via Po 4"));
        card->tlbDepElenco->clickButton(mkToolbarEdit::Conferma);
        // The key is the same one read before, now with the new street.
        QCOMPARE(programma->colonna(
                         QStringLiteral("SELECT CODICE || '|' || Indirizzo FROM SOGGETTI_INDIRIZZI")),
                 QStringList{deposito + QStringLiteral("|Via Po 4")});

        // Deleting the address takes its means of contact along.
        prompter.answers.enqueue(MsgResult::Yes);
        // Yes removes the address together with its contact, leaving only the seed row; the
        // question's default button is No.
        card->tlbDepElenco->clickButton(mkToolbarEdit::Elimina);
        QCOMPARE(prompter.texts(),
                 QStringList{"Eliminare il Deposito selezionato e tutti i relativi contatti?"});
        QCOMPARE(prompter.last().defaultButton, platform::DefaultNo);
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_INDIRIZZI")),
                 QStringList{"0"});
        QCOMPARE(reperibili(), QStringList{"S1|0|FAX|02 111|Ufficio"});
        // The list of the address's contacts is emptied along with the address.
        QCOMPARE(card->lstvwDepContatti->rowCount(), 0);

        prompter.messages.clear();
        card->tlbDepContatti_ButtonClick(mkToolbarEdit::Aggiungi);
        // With no address left to select, adding an address contact is refused.
        QCOMPARE(prompter.texts(), QStringList{"Nessun deposito selezionato!"});

        // The card's confirm keeps what the sections wrote; nothing was there before.
        prompter.answers.enqueue(MsgResult::No);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        // The confirm leaves no transaction open; the address and its contact were added and then
        // deleted, so the table holds only the seed row.
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(reperibili(), QStringList{"S1|0|FAX|02 111|Ufficio"});
    }

    void addressCancelledWithTheCard()
    {
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_INDIRIZZI (CODICE, CODICE_SOGGETTO, "
                                                 "Intestazione) VALUES ('D1', 'S1', 'Deposito')")));
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO, "
                               "ConstReperibile, Numero) VALUES ('R2', 'S1', 'D1', 'FAX', '03')")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apriInModifica();
        card->mostraSezione(3);
        // D1's contact shows in section 3's contact list, with the empty description between kind
        // and number.
        QCOMPARE(platform::testing::rows(card->lstvwDepContatti), QStringList{"FAX||03"});
        // Adding an address while another is edited does nothing; an empty address is kept.
        card->tlbDepElenco->clickButton(mkToolbarEdit::Aggiungi);
        // The slot called again while the first new address is still being edited is ignored;
        // confirming keeps that address even with every field empty, which gives two addresses
        // with a non-empty key.
        card->tlbDepElenco_ButtonClick(mkToolbarEdit::Aggiungi);
        card->tlbDepElenco->clickButton(mkToolbarEdit::Conferma);
        QCOMPARE(programma->colonna(
                         QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_INDIRIZZI WHERE CODICE_SOGGETTO='S1' "
                                        "AND CODICE <> ''")),
                 QStringList{"2"});
        card->lstvwDepositiElenco->selectByKey(QStringLiteral("D1"));
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbDepElenco->clickButton(mkToolbarEdit::Elimina);
        // Deleting D1 also deleted its contact R2, leaving R1.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM REPERIBILI ORDER BY 1")),
                 QStringList{"R1"});

        // The card's cancel undoes the empty address and D1's deletion alike: D1 and R2 are back,
        // and the delete confirmation was the only message.
        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM SOGGETTI_INDIRIZZI")),
                 QStringList{"D1"});
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM REPERIBILI ORDER BY 1")),
                 (QStringList{"R1", "R2"}));
        QVERIFY(prompter.messages.size() == 1);
    }

    void contactEditor()
    {
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO, "
                               "ConstReperibile, Numero, Descrizione) VALUES "
                               "('R2', 'S1', 'D1', 'VECCHIO', '04', 'Magazzino')")));
        platform::FakePrompter prompter;
        {
            frmContattiADD dialog;
            // For a new contact ShowMe gets a column name, the key "0", the address D9 and the
            // subject; the contact is written with address D9 as given.
            QVERIFY(dialog.ShowMe(QStringLiteral("CODICE_DEPOSITO"), QStringLiteral("0"),
                                  QStringLiteral("D9"), QStringLiteral("S1")));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Aggiungi Contatti"));
            // The kinds offered are the four built-ins.
            QCOMPARE(dialog.ImgCboReperibile->count(), 4);
            dialog.cmdConferma_Click(); // both empty
            QCOMPARE(prompter.texts(), QStringList{"Inserire il valore o la descrizione?"});
            // The refusal leaves the dialog open and not accepted.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            // Index 2 is POSTA ELETTRONICA, as the stored row shows; the number left empty is
            // stored as empty text.
            dialog.ImgCboReperibile->setCurrentIndex(2);
            dialog.txtDescRep->setText(QStringLiteral("Portineria"));
            // Ctrl+Alt+C confirms with Shift held too, as on every window.
            dialog.show();
            // The window must be active before the key is sent, so that the shortcut reaches it.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(dialog.txtDescRep, Qt::Key_C,
                            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(programma->colonna(
                         QStringLiteral("SELECT CODICE_DEPOSITO || '|' || ConstReperibile || '|' || Numero "
                                        "FROM REPERIBILI WHERE Descrizione='Portineria'")),
                 QStringList{"D9|POSTA ELETTRONICA|"});
        {
            // A change keeps the key and the address, whatever the kind was called.
            frmContattiADD dialog;
            // For a change ShowMe gets an empty first argument and the contact's code; the dialog
            // shows R2's kind VECCHIO, which is not one of the four built-ins.
            QVERIFY(dialog.ShowMe(QString(), QStringLiteral("R2"), QStringLiteral("0"),
                                  QStringLiteral("S1")));
            QCOMPARE(dialog.ImgCboReperibile->currentText(), QStringLiteral("VECCHIO"));
            QCOMPARE(dialog.txtDescRep->text(), QStringLiteral("Magazzino"));
            // Letters never change the kind.
            QKeyEvent lettera(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier, QStringLiteral("F"));
            QApplication::sendEvent(dialog.ImgCboReperibile, &lettera);
            QCOMPARE(dialog.ImgCboReperibile->currentText(), QStringLiteral("VECCHIO"));
            dialog.txtNumeroRep->setText(QStringLiteral("05"));
            // Enter confirms; only the number changes, and address D1 and kind VECCHIO stay as
            // stored.
            premi(dialog.txtNumeroRep, Qt::Key_Return);
        }
        QCOMPARE(programma->colonna(
                         QStringLiteral("SELECT CODICE_DEPOSITO || '|' || ConstReperibile || '|' || Numero "
                                        "FROM REPERIBILI WHERE CODICE='R2'")),
                 QStringList{"D1|VECCHIO|05"});
        {
            frmContattiADD dialog;
            QVERIFY(dialog.ShowMe(QStringLiteral("CODICE_DEPOSITO"), QStringLiteral("0"),
                                  QStringLiteral("D1"), QStringLiteral("S1")));
            dialog.txtNumeroRep->setText(QStringLiteral("99"));
            // Esc closes the dialog without writing: the table still holds R1, R2 and the
            // Portineria contact.
            premi(dialog.txtNumeroRep, Qt::Key_Escape); // nothing left behind
        }
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM REPERIBILI")), QStringList{"3"});
        prompter.messages.clear();
        {
            frmContattiADD dialog;
            // A code with no row makes ShowMe return false after an exclamation notice; confirming
            // that dialog afterwards writes nothing.
            QVERIFY(!dialog.ShowMe(QString(), QStringLiteral("RX"), QStringLiteral("0"),
                                   QStringLiteral("S1")));
            QCOMPARE(prompter.texts(), QStringList{"Errore nel trasporto dei dati!\n"
                                                   "Il contatto è stato eliminato su un'altra postazione."});
            QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
            dialog.txtNumeroRep->setText(QStringLiteral("1"));
            dialog.cmdConferma_Click(); // nothing to write to
        }
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM REPERIBILI")), QStringList{"3"});
    }

    // A kind deleted on another workstation after the window listed it: the confirm writes
    // nothing, says so, and offers the kinds as stored with none selected; a confirm without a
    // kind asks for one and writes nothing; the edit goes on and a kind still stored is written.
    void aKindDeletedSinceTheListWasRead_data()
    {
        // Every engine from db::testing::engines gets four rows: the card and the dialog, each for
        // a new contact and for a change of R1.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("finestra"); // "scheda" or "dialogo"
        QTest::addColumn<QString>("riga");     // the contact changed, or empty for a new one
        for (const QString &engine : db::testing::engines()) {
            const auto riga = [&](const char *finestra, const char *contatto) {
                QTest::addRow("%s, %s, %s", qPrintable(engine), finestra, *contatto ? "modifica" : "nuovo")
                        << engine << QString(finestra) << QString(contatto);
            };
            riga("scheda", "");
            riga("scheda", "R1");
            riga("dialogo", "");
            riga("dialogo", "R1");
        }
    }
    void aKindDeletedSinceTheListWasRead()
    {
        QFETCH(QString, engine);
        QFETCH(QString, finestra);
        QFETCH(QString, riga);
        // The fixture is switched to this engine's database, so the subject and contact from init
        // are inserted again there.
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after the database, so it is destroyed first and the fixture is released while
        // the database still exists.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, "
                               "TipoSoggetto) VALUES ('S1', 'Alfa srl', 'CLIENTE')")));
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO, "
                               "ConstReperibile, Numero, Descrizione) VALUES "
                               "('R1', 'S1', '0', 'FAX', '02 111', 'Ufficio')")));
        // The contacts before any confirm, which prove that the refused confirms write nothing.
        const QStringList prima = reperibili();
        // A second connection to the same database stands in for another workstation.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        const QString eliminaTipo
                = QStringLiteral("DELETE FROM REPERIBILI_COSTANTI WHERE ConstReperibile='POSTA ELETTRONICA'");
        const QString scomparso = QStringLiteral("Il tipo di recapito selezionato non esiste più!");
        platform::FakePrompter prompter;
        QComboBox *tipi = nullptr;
        std::function<void()> conferma;
        std::unique_ptr<frmContattiADD> dialogo;
        frmSoggetti *card = nullptr;
        if (finestra == QLatin1String("scheda")) {
            masterdata::RegistraFinestreSoggetti();
            core::ApriFinestra(QStringLiteral("anagrafica soggetti"), QStringLiteral("frmSoggetti"));
            card = qobject_cast<frmSoggetti *>(core::loaded(QStringLiteral("frmSoggetti")));
            QVERIFY(card);
            card->mostraSezione(2);
            // Listed when the card opened; the card's edit then keeps other writers out of the file.
            QVERIFY(masterfixture::esegui(altra.db(), eliminaTipo));
            card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
            QVERIFY(card->inModifica());
            if (riga.isEmpty()) {
                card->tlbContatti->clickButton(mkToolbarEdit::Aggiungi);
            } else {
                QVERIFY(card->lstvwElencoReper->selectByKey(riga));
                card->tlbContatti->clickButton(mkToolbarEdit::Modifica);
            }
            QVERIFY(card->tlbContatti->editenabled());
            tipi = card->ImgCboReperibile;
            card->txtNumeroRep->setText(QStringLiteral("1"));
            conferma = [card] { card->tlbContatti->clickButton(mkToolbarEdit::Conferma); };
        } else {
            dialogo = std::make_unique<frmContattiADD>();
            // The dialog reads its kinds in ShowMe, so the kind is deleted afterwards, through the
            // other connection.
            QVERIFY(riga.isEmpty() ? dialogo->ShowMe(QStringLiteral("CODICE_DEPOSITO"), QStringLiteral("0"),
                                                     QStringLiteral("D1"), QStringLiteral("S1"))
                                   : dialogo->ShowMe(QString(), riga, QStringLiteral("0"), QStringLiteral("S1")));
            QVERIFY(masterfixture::esegui(altra.db(), eliminaTipo));
            tipi = dialogo->ImgCboReperibile;
            dialogo->txtNumeroRep->setText(QStringLiteral("1"));
            // Captured by reference, so the lambda calls the dialog owned by dialogo, which lives
            // until the test returns.
            conferma = [&dialogo] { dialogo->cmdConferma_Click(); };
        }
        // The deleted kind is still offered because the list was read before the deletion;
        // selecting it sets up the failing confirm.
        const int posta = tipi->findText(QStringLiteral("POSTA ELETTRONICA"));
        QVERIFY(posta >= 0);
        tipi->setCurrentIndex(posta);

        // The first confirm writes nothing, says the kind is gone and reloads the kinds from the
        // table with none selected; the card stays in edit and the dialog is not accepted.
        conferma();
        QCOMPARE(prompter.texts(), QStringList{scomparso});
        QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
        QCOMPARE(reperibili(), prima);
        QCOMPARE(tipi->findText(QStringLiteral("POSTA ELETTRONICA")), -1);
        QVERIFY(tipi->findText(QStringLiteral("CELLULARE")) >= 0);
        QCOMPARE(tipi->currentIndex(), -1);
        QCOMPARE(tipi->currentText(), QString());
        if (card)
            QVERIFY(card->tlbContatti->editenabled());
        else
            QCOMPARE(dialogo->result(), int(QDialog::Rejected));

        const QString scegliere = QStringLiteral("Selezionare il tipo di recapito prima di memorizzare!");
        // A second confirm with no kind selected asks for one as information, and still writes
        // nothing.
        conferma();
        QCOMPARE(prompter.texts(), (QStringList{scomparso, scegliere}));
        QCOMPARE(prompter.last().icon, MsgIcon::Information);
        QCOMPARE(reperibili(), prima);
        if (card)
            QVERIFY(card->tlbContatti->editenabled());
        else
            QCOMPARE(dialogo->result(), int(QDialog::Rejected));

        // The edit goes on: a kind still stored is written.
        tipi->setCurrentIndex(tipi->findText(QStringLiteral("CELLULARE")));
        conferma();
        QCOMPARE(prompter.texts(), (QStringList{scomparso, scegliere}));
        // With CELLULARE the write succeeds: a change updates R1 and a new contact adds a row, so
        // either way the only row with number 1 has kind CELLULARE.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT ConstReperibile || '|' || Numero FROM REPERIBILI "
                                                   "WHERE Numero='1'")),
                 QStringList{"CELLULARE|1"});
        // The card's cancel ends its edit; the dialog, confirmed with a stored kind, is accepted.
        if (card)
            card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
        else
            QCOMPARE(dialogo->result(), int(QDialog::Accepted));
    }

    // A contact or an address of the subject deleted on another workstation while the card
    // listed it (before the card's edit, which then holds the subject): changing or deleting it
    // tells so once, writes nothing, and the list shows what is stored.
    void rowDeletedOnAnotherWorkstation_data()
    {
        // Each row names the list, the toolbar button and the expected messages: changing a
        // contact fails with the transport error, changing an address gives only the notice, and
        // each delete asks first and then gives the notice.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<int>("pulsante");
        QTest::addColumn<QStringList>("attesi");
        const QString contatto = QStringLiteral("Il contatto è stato eliminato su un'altra postazione.");
        const QString deposito = QStringLiteral("Il deposito è stato eliminato su un'altra postazione.");
        for (const QString &engine : db::testing::engines()) {
            const auto riga = [&](const char *nome, const QString &lista, int pulsante,
                                  const QStringList &attesi) {
                QTest::newRow(qPrintable(engine + ", " + nome)) << engine << lista << pulsante << attesi;
            };
            riga("contatto, Modifica", "contatti", mkToolbarEdit::Modifica,
                 {"Errore nel trasporto dei dati!\n" + contatto});
            riga("contatto, Elimina", "contatti", mkToolbarEdit::Elimina,
                 {"Eliminare FAX: 02 111?", contatto});
            riga("deposito, Modifica", "depositi", mkToolbarEdit::Modifica, {deposito});
            riga("deposito, Elimina", "depositi", mkToolbarEdit::Elimina,
                 {"Eliminare il Deposito selezionato e tutti i relativi contatti?", deposito});
        }
    }
    void rowDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, lista);
        QFETCH(int, pulsante);
        QFETCH(QStringList, attesi);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, "
                               "TipoSoggetto) VALUES ('S1', 'Alfa srl', 'CLIENTE')")));
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO, "
                               "ConstReperibile, Numero, Descrizione) VALUES "
                               "('R1', 'S1', '0', 'FAX', '02 111', 'Ufficio')")));
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_INDIRIZZI (CODICE, "
                                                 "CODICE_SOGGETTO, Intestazione) VALUES "
                                                 "('D1', 'S1', 'Magazzino')")));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        masterdata::RegistraFinestreSoggetti();
        core::ApriFinestra(QStringLiteral("anagrafica soggetti"), QStringLiteral("frmSoggetti"));
        auto *card = qobject_cast<frmSoggetti *>(core::loaded(QStringLiteral("frmSoggetti")));
        QVERIFY(card);
        // contatti picks section 2 and contact R1; otherwise section 3 and address D1.
        const bool contatti = lista == "contatti";
        card->mostraSezione(contatti ? 2 : 3);
        const QString elimina = contatti ? QStringLiteral("DELETE FROM REPERIBILI WHERE CODICE='R1'")
                                         : QStringLiteral("DELETE FROM SOGGETTI_INDIRIZZI WHERE CODICE='D1'");
        // The row is deleted through the other connection after the card listed it and before its
        // Modifica, so the card still shows it and can select it.
        QVERIFY(masterfixture::esegui(altra.db(), elimina));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        widgets::QV_ListBox *elenco = contatti ? card->lstvwElencoReper : card->lstvwDepositiElenco;
        QVERIFY(elenco->selectByKey(contatti ? QStringLiteral("R1") : QStringLiteral("D1")));
        // Yes answers the delete confirmation in the Elimina rows; the Modifica rows ask nothing,
        // so it stays unused.
        prompter.answers.enqueue(MsgResult::Yes);
        (contatti ? card->tlbContatti : card->tlbDepElenco)->clickButton(pulsante);

        // The notice is shown once, and the list is reloaded from the table and comes back empty
        // because the deleted row was its only one; the card stays in edit.
        QCOMPARE(prompter.texts(), attesi);
        QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
        QCOMPARE(platform::testing::rows(elenco), QStringList());
        QVERIFY(card->inModifica());
        // The card's confirm ends the edit; only the row deleted elsewhere is gone, and the other
        // table keeps its one row.
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QVERIFY(!card->inModifica());
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM REPERIBILI")),
                 QStringList{contatti ? "0" : "1"});
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_INDIRIZZI")),
                 QStringList{contatti ? "1" : "0"});
    }

    // The subject's and the address's notes hold 250 characters: a key past them is refused
    // where the caret is, which stays there.
    void notesRefuseKeysPastTheirLimit()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apriInModifica();
        QVERIFY(card);
        card->mostraSezione(3);
        // Adding an address enables its notes, which are locked while browsing.
        card->tlbDepElenco->clickButton(mkToolbarEdit::Aggiungi);
        for (QPlainTextEdit *note : {card->txtNote, card->txtDepNote}) {
            QVERIFY(note->isEnabled() && !note->isReadOnly());
            // 249 characters with the caret after the third: X makes 250 and is inserted, and Y
            // would make 251 and is refused, so the text is "aaaX" plus 246 "a" and the caret
            // stays at 4.
            note->setPlainText(QString(249, u'a'));
            QTextCursor caret = note->textCursor();
            caret.setPosition(3);
            note->setTextCursor(caret);
            QTest::keyClicks(note, QStringLiteral("XY"));
            QCOMPARE(note->toPlainText(), QStringLiteral("aaaX") + QString(246, u'a'));
            QCOMPARE(note->textCursor().position(), 4);
        }
    }
};

QTEST_MAIN(tst_ReperibiliIndirizzi)
#include "tst_reperibili_indirizzi.moc"
