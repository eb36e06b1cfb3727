/*
 * Drives the subjects card (frmSoggetti) through a test program. Each test gets a fresh Programma
 * seeded with three subjects and one city, opens the card with apri(), presses its toolbar buttons
 * by name, and checks widgets, message boxes and stored columns through valore() and conta(). A
 * FakePrompter records every box and answers from its queue. Its onMessage hook lets a test act at
 * the moment a box shows, which is how another workstation's statements are timed against the
 * card's save. Tests that name an engine switch the program to that database and seed it again;
 * AltraConnessione and eliminaAltrove play the second workstation on its own connection. cleanup()
 * drops the program and puts back the default services, so stubs set by one test never reach the
 * next.
 */
#include "app/masterdata/testsupport/digitazione.h"
#include "app/masterdata/testsupport/programma.h"
#include "codetabletest.h"
#include "platform/ui/testsupport/nextmodal.h"
#include "platform/ui/testsupport/rows.h"

#include "app/core/eliminataaltrove.h"
#include "app/core/generale.h"
#include "app/core/recordtoolbar.h"
#include "app/masterdata/avvisipagamenti.h"
#include "app/masterdata/frmsoggetti.h"
#include "app/masterdata/frmsoggetticerca.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/masterdata/registrasoggetti.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvcbopagamenti.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"
#include "platform/widgets/verticalmenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QThread>

#include <future>
#include <thread>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Shorthand for the program's shared connection object, dereferenced as it comes, so it is only
// called while init() has a Programma running.
ADOjet_Conn &ado()
{
    return *core::ado();
}

// Finds the card's toolbar button by its key and reports whether it is shown. The tests use it to
// tell the browse state (Aggiungi shown) from the edit state (Conferma and Annulla shown).
bool visibile(frmSoggetti *card, const char *key)
{
    return RecordToolbar::button(card->tlbBase, QString::fromLatin1(key))->isVisible();
}

// The codes the card's tests choose, as their deletion names them.
const core::RigaDaEliminare Grossista{QStringLiteral("SOGGETTI_TIPO"), QStringLiteral("TipoSoggetto"),
                                      QStringLiteral("GROSSISTA"), core::Riferimento::TipoSoggetto};
// Each row names the table, the key column, the key value and the kind of reference the deletion
// checks. The VAT code and the payment type are not seeded by semina(); the tests that pass these
// rows insert them first.
const core::RigaDaEliminare Iva04{QStringLiteral("CODICI_IVA"), QStringLiteral("CODICE"), QStringLiteral("04"),
                                  core::Riferimento::CodiceIva};
const core::RigaDaEliminare Rb60{QStringLiteral("TipiPagamenti"), QStringLiteral("Codice"), QStringLiteral("RB60"),
                                 core::Riferimento::Pagamento};

// Another workstation's program, on its own connection `altra`, deletes each row in turn: for each,
// "eliminata", or the refusal's state and words.
QStringList eliminaAltrove(const QSqlDatabase &altra, const QList<core::RigaDaEliminare> &righe)
{
    // Kept here and put back after the block, so the card and every later query go on with the
    // program's own connection once the other workstation's deletions are done.
    const QSqlDatabase mia = core::vars().cnnDatabase;
    core::vars().cnnDatabase = altra;
    QStringList esiti;
    {
        // Lives only inside this block, so it is gone before the shared connection is restored
        // below. The rows are deleted in the order given, so the returned list lines up with them
        // one by one.
        core::ADOjetInstallato altroProgramma(altra);
        for (const core::RigaDaEliminare &riga : righe) {
            const Esito<QList<int>> eliminata = core::EliminaSeNonUsata(riga);
            // An Esito tests true when the deletion went through. Otherwise its cause's code and
            // words are joined by a space, giving strings such as the 55P03 refusal that
            // aChosenCodeIsNotDeletedWhileTheSaveStoresIt expects three times.
            esiti << (eliminata ? QStringLiteral("eliminata")
                                : eliminata.causa().codice + QLatin1Char(' ') + eliminata.causa().descrizione);
        }
    }
    // Restored only after the block has closed, so nothing set up for the other workstation
    // outlives this call.
    core::vars().cnnDatabase = mia;
    return esiti;
}

} // namespace

// A QtTest suite. Each private slot is a test run between init() and cleanup(), and a slot ending
// in _data fills the rows its namesake reads with QFETCH, one run per row.
class tst_Soggetti : public QObject
{
    Q_OBJECT

private:
    // Recreated by init() for every test, and reset by cleanup() or by a test's scope guard. Every
    // helper below goes through it, so the helpers only work while it holds a program.
    std::unique_ptr<masterfixture::Programma> programma;

    // Inserts one subject row straight into the table. TipoSoggettoAction is P for FORNITORE and A
    // for anything else, and the bank name is "Banca di " plus the name: S1 gets "Banca di Alfa
    // srl", which the bank section shows in loadShowsTheLastSubject. A failing QVERIFY here
    // returns from this helper only, and the test is already marked failed.
    void soggetto(const QString &codice, const QString &nome, const QString &tipo,
                  const QString &indirizzo = {})
    {
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, "
                               "TipoSoggetto, TipoSoggettoAction, INDIRIZZO, BancaNome) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {codice, nome, tipo, tipo == QLatin1String("FORNITORE") ? "P" : "A", indirizzo,
                 QStringLiteral("Banca di ") + nome}));
    }

    // Registers the subject windows, opens the card by caption and class name, and returns the
    // loaded instance. The qobject_cast yields null when no frmSoggetti is loaded, which is why
    // some tests QVERIFY the result before using it.
    frmSoggetti *apri()
    {
        masterdata::RegistraFinestreSoggetti();
        core::ApriFinestra(QStringLiteral("anagrafica soggetti"), QStringLiteral("frmSoggetti"));
        return qobject_cast<frmSoggetti *>(core::loaded(QStringLiteral("frmSoggetti")));
    }

    // Reads one column or SQL expression of a subject. The expression is spliced into the SELECT
    // with arg(), so tests pass concatenations such as "TipoSoggetto || '|' || ...". With no
    // matching row it returns "<nessuna riga>", which keeps a missing row apart from a stored
    // empty value.
    QString valore(const QString &colonna, const QString &codice)
    {
        const QStringList v = programma->colonna(
                QStringLiteral("SELECT %1 FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO=?").arg(colonna),
                {codice});
        return v.value(0, QStringLiteral("<nessuna riga>"));
    }

    // Returns the first value of the query as an int. A query with no rows gives 0: value(0) on an
    // empty list is an empty string, and toInt() of that is 0.
    int conta(const QString &sql, const QVariantList &values = {})
    {
        return programma->colonna(sql, values).value(0).toInt();
    }

    // Fills what the card needs to save a subject.
    static void compila(frmSoggetti *card, const QString &nome, const QString &tipo, const QString &azione)
    {
        // Only the name, the type text and the type's tag are set. The tag is what ends up in
        // TipoSoggettoAction: compila with "P" in addAndConfirmWritesTheColumns stores P next to
        // FORNITORE.
        card->cboRagioneSociale->setText(nome);
        card->cboTipologia->setText(tipo);
        card->cboTipologia->setTag(azione);
    }

    // Three subjects and one city.
    void semina()
    {
        // The card lists subjects in name order (Alfa, Beta, Gamma), so it opens on S3 as record 3
        // of 3. S2 gets no address, so only S1 and S3 carry the address checks.
        soggetto(QStringLiteral("S1"), QStringLiteral("Alfa srl"), QStringLiteral("CLIENTE"),
                 QStringLiteral("Via Uno 1"));
        soggetto(QStringLiteral("S2"), QStringLiteral("Beta spa"), QStringLiteral("FORNITORE"));
        soggetto(QStringLiteral("S3"), QStringLiteral("Gamma snc"), QStringLiteral("CLIENTE"),
                 QStringLiteral("Via Tre 3"));
        // The one stored city combination: Milano, MI, 20100, Lombardia, Italia, IT. A save with
        // exactly these values asks nothing, while Monza with the same other fields draws the
        // question in cityAppendQuestion.
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO Citta (CODICE, Citta, Provincia, CAP, Regione, Stato, "
                               "IDStato) VALUES ('C1', 'Milano', 'MI', '20100', 'Lombardia', "
                               "'Italia', 'IT')")));
    }

private slots:
    void init()
    {
        // A fresh program for each test, so no card, transaction or row survives from the previous
        // one; semina() then seeds its default database.
        programma = std::make_unique<masterfixture::Programma>();
        semina();
    }

    void cleanup()
    {
        // Resetting first closes the program, and the card with it, before the services are put
        // back.
        programma.reset();
        // Tests replace entries such as CaricaScadenzeSoggetto with lambdas that capture their
        // locals by reference. Assigning a default ServiziSoggetti drops them, so nothing later
        // calls into a finished test's frame.
        masterdata::serviziSoggetti() = masterdata::ServiziSoggetti();
    }

    // The card opens in the browse state with no transaction open. Section numbers run one above
    // tab indexes: section 4, the bank, is tab index 3 and is named in the title.
    void loadShowsTheLastSubject()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QVERIFY(card);
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
        QCOMPARE(card->cboRagioneSociale->text(), QStringLiteral("Gamma snc"));
        QCOMPARE(card->cboTipologia->text(), QStringLiteral("CLIENTE"));
        QCOMPARE(card->txtIndirizzo->text(), QStringLiteral("Via Tre 3"));
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Anagrafica). Record 3 su 3"));
        QVERIFY(!card->inModifica());
        QVERIFY(visibile(card, "Aggiungi") && !visibile(card, "Conferma") && !visibile(card, "Annulla"));
        // AskTransaction answers whether a transaction is open. The tests ask it after every step
        // that should begin, keep or end one.
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));

        card->tlbBase_ButtonClick(QStringLiteral("Primo"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));
        // mostraSezione counts menu items from 1 and the tab widget counts from 0, so 4 gives
        // index 3 and the caption changes to "Banca d'appoggio".
        card->mostraSezione(4);
        QCOMPARE(card->sstClienti->currentIndex(), 3);
        QCOMPARE(card->txtNomeBanca->text(), QStringLiteral("Banca di Alfa srl"));
        QCOMPARE(card->windowTitle(),
                 QStringLiteral("Anagrafica Soggetti (Banca d'appoggio). Record 1 su 3"));
        card->tlbBase_ButtonClick(QStringLiteral("Avanti")); // the section is reloaded for the next subject
        QCOMPARE(card->txtNomeBanca->text(), QStringLiteral("Banca di Beta spa"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // With no subject at all, the label is empty and Modifica opens nothing. Aggiungi still works,
    // and once the main fields are filled the other sections open and the save goes through.
    void emptyTable()
    {
        QVERIFY(programma->esegui(QStringLiteral("DELETE FROM SOGGETTI_ANAGRAFICA")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QCOMPARE(card->lblCodice->text(), QString());
        QCOMPARE(card->sstClienti->currentIndex(), 0);
        card->mostraSezione(4); // answers with the first item and does nothing
        QCOMPARE(card->sstClienti->currentIndex(), 0);
        QCOMPARE(card->vMenu->currentItem(), 1);
        // Modifica with nothing to edit must not start a transaction, which the AskTransaction
        // check below confirms.
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(!card->inModifica());
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));

        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        QVERIFY(card->inModifica());
        compila(card, QStringLiteral("Primo soggetto"), QStringLiteral("CLIENTE"), QStringLiteral("A"));
        // The browse list has no row yet, but the sections belong to the new subject: nothing
        // failed and nothing is said.
        for (const int sezione : {2, 3, 4}) {
            // For sections 2, 3 and 4 the tab index is one less: 1, 2 and 3. Each is accepted
            // without any box, because the new subject's name, type and tag are already filled.
            card->mostraSezione(sezione);
            QCOMPARE(card->sstClienti->currentIndex(), sezione - 1);
        }
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(card->txtNomeBanca->text(), QString());
        QCOMPARE(card->windowTitle(),
                 QStringLiteral("Anagrafica Soggetti (Banca d'appoggio). Record 0 su 0"));
        // Conferma stores the subject: the table goes from 0 rows to 1, and the caption still
        // names the bank section chosen during the edit.
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_ANAGRAFICA")), 1);
        QCOMPARE(card->cboRagioneSociale->text(), QStringLiteral("Primo soggetto"));
        // The section chosen while editing is shown again for the saved subject.
        QCOMPARE(card->windowTitle(),
                 QStringLiteral("Anagrafica Soggetti (Banca d'appoggio). Record 1 su 1"));
    }

    // Aggiungi inserts the new key at once inside a transaction the card opens, so the row is
    // readable before Conferma. Annulla rolls it back and returns to the subject shown before, S2.
    void addInsertsTheKeyAndCancelRemovesIt()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Indietro"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S2"));

        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        QVERIFY(card->inModifica());
        // The key comes from the card. The test only requires it to be non-empty and different
        // from S2.
        const QString nuovo = card->lblCodice->text();
        QVERIFY(nuovo != QLatin1String("S2") && !nuovo.isEmpty());
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        // The new row is there at once, with its key only.
        QCOMPARE(valore(QStringLiteral("CODICE_SOGGETTO"), nuovo), nuovo);
        QCOMPARE(valore(QStringLiteral("RAGIONE_SOCIALE"), nuovo), QString());
        QCOMPARE(card->cboRagioneSociale->text(), QString());
        QCOMPARE(card->txtIndirizzo->text(), QString());
        // An empty turnover shows as 0,00: two decimals after a comma.
        QCOMPARE(card->txtFatturato->text(), QStringLiteral("0,00"));
        QVERIFY(!visibile(card, "Aggiungi") && visibile(card, "Conferma") && visibile(card, "Annulla"));

        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
        QVERIFY(!card->inModifica());
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(valore(QStringLiteral("CODICE_SOGGETTO"), nuovo), QStringLiteral("<nessuna riga>"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S2")); // the subject shown before
        QCOMPARE(card->cboRagioneSociale->text(), QStringLiteral("Beta spa"));
        QVERIFY(visibile(card, "Aggiungi") && !visibile(card, "Conferma"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // A type or VAT code typed over the card's one stays as typed when the user moves on;
    // "Conferma" refuses one that names no listed row in words, and the edit goes on with the
    // text still there. The subject stays as stored.
    void anUnknownTypedEntryIsRefusedAndKept_data()
    {
        // Each row names a box by its objectName, which findChild looks up below, the text typed
        // into it, and the refusal expected at Conferma.
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("type") << "cboTipologia" << "GROSSISTA" << "La tipologia inserita non esiste!";
        QTest::newRow("VAT code") << "cboIva" << "99" << "Il codice IVA inserito non esiste!";
    }

    void anUnknownTypedEntryIsRefusedAndKept()
    {
        QFETCH(QString, casella);
        QFETCH(QString, digitato);
        QFETCH(QString, messaggio);
        // VAT code 22 exists and every subject holds it, so S2 starts from a stored code that the
        // card can show.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                                 "VALUES ('22', 'IVA ORDINARIA', 22)")));
        QVERIFY(programma->esegui(QStringLiteral("UPDATE SOGGETTI_ANAGRAFICA SET IVA_CODICE='22', "
                                                 "IVA_DESCRIZIONE='IVA ORDINARIA', IVA_ALIQUOTA=22")));
        // The three columns joined by pipes let one comparison prove that the type, its letter and
        // the VAT code are all unchanged: S2 reads "FORNITORE|P|22" before and after.
        const QString colonne
                = QStringLiteral("TipoSoggetto || '|' || TipoSoggettoAction || '|' || IVA_CODICE");
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Indietro"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S2"));
        QCOMPARE(valore(colonne, QStringLiteral("S2")), QStringLiteral("FORNITORE|P|22"));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        // Looked up by objectName, so a renamed box gives null and the QVERIFY below fails instead
        // of a crash.
        auto *box = card->findChild<widgets::mkDBLV *>(casella);
        QVERIFY(box);

        // digitaEdEsci types the text and then moves on to txtIndirizzo. The box must keep the
        // typed text, not fall back to a listed row.
        QVERIFY(masterfixture::digitaEdEsci(card, box, digitato, card->txtIndirizzo));
        QCOMPARE(box->text(), digitato);

        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter.texts(), QStringList{messaggio});
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        QVERIFY(card->inModifica());
        QCOMPARE(box->text(), digitato);
        // After the refusal, focus goes back into the box's line edit so the user can correct the
        // text there.
        QVERIFY(box->lineEdit()->hasFocus());
        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
        // Annulla rolls the edit back, so reading S2 again proves that the refused Conferma wrote
        // nothing.
        QCOMPARE(valore(colonne, QStringLiteral("S2")), QStringLiteral("FORNITORE|P|22"));
    }

    // Fills every field of a new subject and reads each column back. Several values are stored in
    // a converted form, traced at the lines that set them.
    void addAndConfirmWritesTheColumns()
    {
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                                 "VALUES ('22', 'Ordinaria', 22)")));
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione) "
                                                 "VALUES ('RB60', 'Ri.Ba. 60 gg')")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        const QString nuovo = card->lblCodice->text();
        compila(card, QStringLiteral("Delta d'Italia"), QStringLiteral("FORNITORE"), QStringLiteral("P"));
        card->txtIndirizzo->setText(QStringLiteral("Piazza Duomo 1"));
        card->cboCitta->setText(QStringLiteral("milano"));
        // The lower-case "milano" matches the seeded Milano. The stored Citta becomes "Milano", as
        // the row holds it, and province, region, state and state code come from that row.
        QVERIFY(card->cboCitta->lookUpText()); // fills the coarser fields
        QCOMPARE(card->cboCAP->text(), QStringLiteral("20100"));
        QCOMPARE(card->txtIDStato->text(), QStringLiteral("IT"));
        card->cboIva->setText(QStringLiteral("22"));
        QVERIFY(card->cboIva->lookUpText());
        QCOMPARE(card->lblIVADesc->text(), QStringLiteral("Ordinaria"));
        // scegli selects RB60 in the payment list, and the description label follows it.
        QVERIFY(card->cboTipoPagamento->scegli(QStringLiteral("RB60")));
        QCOMPARE(card->lblPagamentoDESC->text(), QStringLiteral("Ri.Ba. 60 gg"));
        card->txtPartitaIva->setText(QStringLiteral("01234567890"));
        // The tax code typed in lower case is stored in upper case: DLTDLT80A01F205X.
        card->txtCodiceFiscale->setText(QStringLiteral("dltdlt80a01f205x"));
        // Day, month and year are stored as one number in year, month, day order: 01/02/1980
        // becomes 19800201.
        card->txtDataNascita1->setData(QStringLiteral("01/02/1980"));
        // The dot is a thousands separator, so "1.500" is 1500, stored as 15000000, the amount
        // times 10,000. editReadsAgainWhatAnotherWorkstationStored reads 1250000 back as 125,00
        // with the same factor.
        card->txtFatturato->setText(QStringLiteral("1.500"));
        card->txtNote->setPlainText(QStringLiteral("Nota"));
        card->chkInattivo->setChecked(true);
        // An Italian IBAN has 27 characters: the box takes it whole.
        card->txtIbanBanca->setText(QStringLiteral("IT60X0542811101000000123456"));

        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QVERIFY(prompter.messages.isEmpty()); // "milano" matches the stored city whatever its case
        QVERIFY(!card->inModifica());
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        // BancaNome stays empty because the bank name box was never filled for this new row.
        // Inattivo stores the ticked box as 1, and IVA_ALIQUOTA keeps the rate of the chosen code,
        // 22.
        const QList<std::pair<QString, QString>> attesi = {{"RAGIONE_SOCIALE", "Delta d'Italia"},
                                                           {"TipoSoggetto", "FORNITORE"},
                                                           {"TipoSoggettoAction", "P"},
                                                           {"INDIRIZZO", "Piazza Duomo 1"},
                                                           {"Citta", "Milano"},
                                                           {"Cap", "20100"},
                                                           {"Provincia", "MI"},
                                                           {"Regione", "Lombardia"},
                                                           {"Stato", "Italia"},
                                                           {"IdStato", "IT"},
                                                           {"PIVA", "01234567890"},
                                                           {"CF", "DLTDLT80A01F205X"},
                                                           {"IVA_CODICE", "22"},
                                                           {"IVA_DESCRIZIONE", "Ordinaria"},
                                                           {"IVA_ALIQUOTA", "22"},
                                                           {"CodicePagamento", "RB60"},
                                                           {"DescPagamento", "Ri.Ba. 60 gg"},
                                                           {"DataNascita", "19800201"},
                                                           {"Fatturato", "15000000"},
                                                           {"Notes", "Nota"},
                                                           {"Inattivo", "1"},
                                                           {"BancaIban", "IT60X0542811101000000123456"},
                                                           {"BancaNome", ""}};
        // Each pair goes through valore(), so a missing row would show as <nessuna riga> against
        // the expected value.
        for (const auto &[colonna, atteso] : attesi)
            QCOMPARE(valore(colonna, nuovo), atteso);
        // Shown at its place in the name order.
        QCOMPARE(card->lblCodice->text(), nuovo);
        // By name the new subject falls between Beta spa and Gamma snc (Alfa, Beta, Delta, Gamma),
        // so it is record 3 of 4.
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Anagrafica). Record 3 su 4"));
    }

    // Checked on the first tab, where the state box is visible. Widths are measured against the
    // font of the state-code box.
    void countryBoxesFitTheirText()
    {
        frmSoggetti *card = apri();
        QVERIFY(card);
        QCOMPARE(card->sstClienti->currentIndex(), 0);
        QVERIFY(card->cboStato->isVisible());
        const QFontMetrics fm(card->txtIDStato->font());
        // A country of 50 average letters shows whole; its four-letter code box is small.
        QVERIFY2(card->cboStato->lineEdit()->width() >= fm.averageCharWidth() * 50 + 8,
                 qPrintable(QString::number(card->cboStato->lineEdit()->width())));
        // The code box must fit four W plus 8 pixels, yet stay narrower than seven W.
        QVERIFY(card->txtIDStato->width() >= fm.horizontalAdvance(QStringLiteral("WWWW")) + 8);
        QVERIFY2(card->txtIDStato->width() < fm.horizontalAdvance(QStringLiteral("WWWWWWW")),
                 qPrintable(QString::number(card->txtIDStato->width())));
    }

    void cityAppendQuestion_data()
    {
        // risposta is the MsgResult queued for the question, or 0 when none is expected. righe is
        // the number of Citta rows after the save: the seeded Milano alone gives 1, and Monza
        // added gives 2.
        QTest::addColumn<QString>("citta");
        QTest::addColumn<int>("risposta"); // 0: no question expected
        QTest::addColumn<int>("righe");
        QTest::newRow("known combination") << "Milano" << 0 << 1;
        QTest::newRow("new, yes") << "Monza" << int(MsgResult::Yes) << 2;
        QTest::newRow("new, no") << "Monza" << int(MsgResult::No) << 1;
        QTest::newRow("no city") << "" << 0 << 1;
    }

    void cityAppendQuestion()
    {
        QFETCH(QString, citta);
        QFETCH(int, risposta);
        QFETCH(int, righe);
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        // The other five fields equal the seeded Milano row, so only the city name decides whether
        // the combination is known.
        card->cboCitta->setText(citta);
        card->cboProvincia->setText(QStringLiteral("MI"));
        card->cboCAP->setText(QStringLiteral("20100"));
        card->cboRegione->setText(QStringLiteral("Lombardia"));
        card->cboStato->setText(QStringLiteral("Italia"));
        card->txtIDStato->setText(QStringLiteral("IT"));
        // An answer is queued only for the Monza rows, where the question is expected.
        if (risposta)
            prompter.answers.enqueue(MsgResult(risposta));
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        if (risposta) {
            QCOMPARE(prompter.texts(),
                     QStringList{"I dati relativi alla città non sono presenti in archivio.\n"
                                 "Aggiungere questi dati per un successivo riutilizzo?"});
            QCOMPARE(prompter.last().icon, MsgIcon::Question);
            QCOMPARE(prompter.last().buttons, MsgButtons::YesNo);
        } else {
            QVERIFY(prompter.messages.isEmpty());
        }
        // Yes adds Monza (2 rows); No, the known Milano and the empty city all leave 1.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Citta")), righe);
        QCOMPARE(valore(QStringLiteral("Citta"), QStringLiteral("S3")),
                 citta); // the subject keeps it anyway
        if (righe == 2) {
            // The added Monza row must exist once with every field as typed. Its CODICE with three
            // hyphens is what the test takes for a generated record key.
            const QStringList codice = programma->colonna(QStringLiteral(
                    "SELECT CODICE FROM Citta WHERE Citta='Monza' AND Provincia='MI' AND CAP='20100' "
                    "AND Regione='Lombardia' AND Stato='Italia' AND IDStato='IT'"));
            QCOMPARE(codice.size(), 1);
            QVERIFY(codice.first().count(QLatin1Char('-')) == 3); // a record key
        }
    }

    // The save adds Lodi after a Yes, and then the engine refuses the 150-letter name. The whole
    // save is undone: no Lodi row, no edit left open, S3 keeps its name, and the box is titled
    // "Intercettazione Errori DATI".
    void cityAddedIsUndoneWithAFailedSave()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        card->cboCitta->setText(QStringLiteral("Lodi"));
        // A name longer than the column: the engine refuses the row after the city was added.
        card->cboRagioneSociale->lineEdit()->setMaxLength(500);
        card->cboRagioneSociale->setText(QString(150, QLatin1Char('x')));
        // The Yes answers the city question for Lodi, a city the seed does not hold.
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        // Every text column carries its length check on both engines.
        QCOMPARE(conta(QStringLiteral(
                         "SELECT COUNT(*) FROM SOGGETTI_ANAGRAFICA WHERE RAGIONE_SOCIALE LIKE 'xxx%'")),
                 0);
        QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione Errori DATI"));
        QVERIFY(!card->inModifica());
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Citta WHERE Citta='Lodi'")), 0);
        QCOMPARE(valore(QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("S3")),
                 QStringLiteral("Gamma snc"));
    }

    // Modifica reads the row again under its lock instead of trusting the list loaded when the
    // card opened.
    void editFillsFromTheLockedRowAndConfirmWrites()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        // The row changes only after the card has loaded, so only a fresh read at Modifica can
        // show Via Nuova 9.
        QVERIFY(programma->esegui(QStringLiteral("UPDATE SOGGETTI_ANAGRAFICA SET INDIRIZZO='Via Nuova 9' "
                                                 "WHERE CODICE_SOGGETTO='S3'")));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(card->txtIndirizzo->text(), QStringLiteral("Via Nuova 9")); // from the row, not the list
        card->cboRagioneSociale->setText(QStringLiteral("Gamma & figli snc"));
        // "n.d." in the rate label is not a number and is stored as 0, and so is a cleared
        // turnover. The birth date, never set, stays null; COALESCE turns that into -1 below.
        card->lblIVAPerc->setText(QStringLiteral("n.d."));
        card->txtFatturato->clear();
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(valore(QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("S3")),
                 QStringLiteral("Gamma & figli snc"));
        QCOMPARE(valore(QStringLiteral("IVA_ALIQUOTA"), QStringLiteral("S3")), QStringLiteral("0"));
        QCOMPARE(valore(QStringLiteral("Fatturato"), QStringLiteral("S3")), QStringLiteral("0"));
        QCOMPARE(valore(QStringLiteral("COALESCE(DataNascita, -1)"), QStringLiteral("S3")),
                 QStringLiteral("-1"));
        QCOMPARE(card->cboRagioneSociale->text(), QStringLiteral("Gamma & figli snc"));
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // Columns another workstation stores while the card only shows the subject: "Modifica" reads
    // every column the card writes again, so "Conferma" writes back none of them as first shown.
    void editReadsAgainWhatAnotherWorkstationStored_data() { db::testing::addEngineRows(); }
    // Runs on each engine row that addEngineRows adds. The other connection rewrites S3's notes,
    // turnover, date, VAT description and rate, and payment description after the card has shown
    // them; the edit must show the new values and store them.
    void editReadsAgainWhatAnotherWorkstationStored()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        // Resets the program before database, declared earlier, is destroyed, since locals end in
        // reverse order.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        // Switches the program to the chosen engine's database and seeds it again, because init()
        // seeded only the program's default one.
        programma->usa(database);
        semina();
        // The values the card shows when it opens; the turnover 70000 reads as 7,00.
        QVERIFY(programma->esegui(QStringLiteral(
                "UPDATE SOGGETTI_ANAGRAFICA SET Notes='nota', Fatturato=70000, DataNascita=19700101, "
                "IVA_CODICE='22', IVA_DESCRIZIONE='IVA 22', IVA_ALIQUOTA=22, CodicePagamento='RD', "
                "DescPagamento='Rimessa' WHERE CODICE_SOGGETTO='S3'")));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
        QCOMPARE(card->txtNote->toPlainText(), QStringLiteral("nota"));
        // The second connection writes while the card is only browsing, so nothing holds the row
        // yet.
        QVERIFY(masterfixture::esegui(
                altra.db(), QStringLiteral("UPDATE SOGGETTI_ANAGRAFICA SET Notes='nota di un altro', "
                                           "Fatturato=1250000, DataNascita=19800515, "
                                           "IVA_DESCRIZIONE='ORDINARIA', IVA_ALIQUOTA=21, "
                                           "DescPagamento='Rimessa diretta' WHERE CODICE_SOGGETTO='S3'")));

        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        QCOMPARE(card->txtNote->toPlainText(), QStringLiteral("nota di un altro"));
        // 1250000 divided by 10,000 is 125, shown with two decimals as 125,00. 19800515 shows as
        // 15/05/1980.
        QCOMPARE(card->txtFatturato->text(), QStringLiteral("125,00"));
        QCOMPARE(card->txtDataNascita1->Data(), QStringLiteral("15/05/1980"));
        QCOMPARE(card->lblIVADesc->text(), QStringLiteral("ORDINARIA"));
        QCOMPARE(card->lblIVAPerc->text(), QStringLiteral("21"));
        QCOMPARE(card->lblPagamentoDESC->text(), QStringLiteral("Rimessa diretta"));
        card->cboRagioneSociale->setText(QStringLiteral("Gamma & figli snc"));
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter.texts(), QStringList());
        QVERIFY(!card->inModifica());
        // Only the name was typed. Every other column holds the second workstation's values, so
        // Conferma wrote back what Modifica read, not what the card first showed.
        QCOMPARE(programma->colonna(QStringLiteral(
                         "SELECT RAGIONE_SOCIALE || '|' || Notes || '|' || Fatturato || '|' || DataNascita "
                         "|| '|' || IVA_DESCRIZIONE || '|' || IVA_ALIQUOTA || '|' || DescPagamento FROM "
                         "SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='S3'")),
                 QStringList{"Gamma & figli snc|nota di un altro|1250000|19800515|ORDINARIA|21|"
                             "Rimessa diretta"});
        QCOMPARE(card->txtNote->toPlainText(), QStringLiteral("nota di un altro"));
        QCOMPARE(card->lblIVAPerc->text(), QStringLiteral("21"));
    }

    // What the card copies of a row chosen in its boxes during the edit (the type's cycle letters,
    // the VAT code's description and rate, the payment type's description) is stored as that row
    // is stored at "Conferma"; a type or VAT code deleted since the choice is refused in the box's
    // words, nothing written, and the edit goes on in the box (on its tab) that chose it. (On the
    // embedded engine the card's transaction keeps every other writer out for the whole edit.)
    void aChosenRowChangedBeforeConferma_data()
    {
        // Each case is one statement run by the other workstation between the card's choices and
        // Conferma: three updates the save must copy and three deletions it must refuse.
        QTest::addColumn<QString>("altra");     // the other workstation's statement
        QTest::addColumn<QString>("messaggio"); // the refusal, or none
        QTest::addColumn<QString>("salvato");
        QTest::addColumn<QString>("casella"); // the box given the focus by the refusal
        QTest::addColumn<int>("scheda");      // the tab shown after the refusal
        struct Caso
        {
            const char *nome, *altra, *messaggio, *salvato, *casella;
            int scheda;
        };
        // salvato is S1's stored row. For the updates, the new value takes its slot (AP as the
        // type's letter, IVA AL 5 with rate 5, the longer payment description). For the deletions,
        // S1 keeps CLIENTE and A with empty codes and rate 0.
        const Caso casi[] = {
            {"type's cycles", "UPDATE SOGGETTI_TIPO SET Azione='AP' WHERE TipoSoggetto='GROSSISTA'", "",
             "GROSSISTA|AP|04|IVA MINIMA|4|RB60|Ri.Ba. 60 gg", "", 0},
            {"VAT code", "UPDATE CODICI_IVA SET DESCRIZIONE='IVA AL 5', ALIQUOTA=5 WHERE CODICE='04'", "",
             "GROSSISTA|A|04|IVA AL 5|5|RB60|Ri.Ba. 60 gg", "", 0},
            {"payment type", "UPDATE TipiPagamenti SET Descrizione='Ri.Ba. a 60 giorni' WHERE Codice='RB60'",
             "", "GROSSISTA|A|04|IVA MINIMA|4|RB60|Ri.Ba. a 60 giorni", "", 0},
            {"type deleted", "DELETE FROM SOGGETTI_TIPO WHERE TipoSoggetto='GROSSISTA'",
             "La tipologia inserita non esiste!", "CLIENTE|A|||0||", "cboTipologia", 3},
            {"VAT code deleted", "DELETE FROM CODICI_IVA WHERE CODICE='04'", "Il codice IVA inserito non esiste!",
             "CLIENTE|A|||0||", "cboIva", 0},
            {"payment type deleted", "DELETE FROM TipiPagamenti WHERE Codice='RB60'",
             "Il tipo di pagamento inserito non esiste!", "CLIENTE|A|||0||", "cboTipoPagamento", 0},
        };
        for (const Caso &c : casi)
            QTest::newRow(c.nome) << QString(c.altra) << QString(c.messaggio) << QString(c.salvato)
                                  << QString(c.casella) << c.scheda;
    }
    void aChosenRowChangedBeforeConferma()
    {
        QFETCH(QString, altra);
        QFETCH(QString, messaggio);
        QFETCH(QString, salvato);
        QFETCH(QString, casella);
        QFETCH(int, scheda);
        // Fixed to the server engine, where the other connection can still write while the card's
        // edit is open.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // S1's rate is set to 0 so the concatenation below is never null. On the server a null
        // joined with || makes the whole string null, and the rate is the one column not wrapped
        // in COALESCE.
        QVERIFY(programma->esegui(QStringLiteral(
                "UPDATE SOGGETTI_ANAGRAFICA SET IVA_ALIQUOTA=0 WHERE CODICE_SOGGETTO='S1'")));
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('GROSSISTA', 'A')")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('04', 'IVA MINIMA', 4)")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO TipiPagamenti (Codice, Descrizione) VALUES ('RB60', 'Ri.Ba. 60 gg')")));
        const QString colonne = QStringLiteral(
                "TipoSoggetto || '|' || TipoSoggettoAction || '|' || COALESCE(IVA_CODICE, '') || '|' || "
                "COALESCE(IVA_DESCRIZIONE, '') || '|' || IVA_ALIQUOTA || '|' || COALESCE(CodicePagamento, '') "
                "|| '|' || COALESCE(DescPagamento, '')");
        // The other workstation's own connection, opened before the card so it is ready when the
        // statement is due.
        db::testing::AltraConnessione altraPostazione(database);
        QVERIFY2(altraPostazione.isOpen(), qPrintable(altraPostazione.error().text()));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Primo"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboTipologia->setText(QStringLiteral("GROSSISTA"));
        QVERIFY(card->cboTipologia->lookUpText());
        card->cboIva->setText(QStringLiteral("04"));
        QVERIFY(card->cboIva->lookUpText());
        QVERIFY(card->cboTipoPagamento->scegli(QStringLiteral("RB60")));
        // The other workstation's statement runs after the three choices and before Conferma.
        QVERIFY(masterfixture::esegui(altraPostazione.db(), altra));
        card->mostraSezione(4);
        QCOMPARE(card->sstClienti->currentIndex(), 3);
        // The bank tab is shown and its box focused, so a refusal must move both the tab and the
        // focus. The window is made active and waited for, so that the focus checks below see real
        // focus.
        QApplication::setActiveWindow(card->window());
        QVERIFY(QTest::qWaitForWindowActive(card->window()));
        card->txtNomeBanca->setFocus();

        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        if (messaggio.isEmpty()) {
            QCOMPARE(prompter.texts(), QStringList());
            QVERIFY(!card->inModifica());
        } else {
            QCOMPARE(prompter.texts(), QStringList{messaggio});
            QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
            QVERIFY(card->inModifica());
            QCOMPARE(card->sstClienti->currentIndex(), scheda);
            auto *box = card->findChild<QWidget *>(casella);
            QVERIFY(box);
            QWidget *fuoco = QApplication::focusWidget();
            // Either the box itself or a child, such as its line edit, may hold the focus.
            QVERIFY2(fuoco && (fuoco == box || box->isAncestorOf(fuoco)),
                     qPrintable(fuoco ? fuoco->objectName() : QStringLiteral("<nessuno>")));
            // The payment list offers only the types stored now; a gone one is not selected.
            QStringList offerti;
            // The items read "code - description". After the payment type is deleted its item must
            // be gone and nothing selected, index -1.
            for (int i = 0; i < card->cboTipoPagamento->count(); ++i)
                offerti << card->cboTipoPagamento->itemText(i);
            const bool pagamentoEliminato = casella == QLatin1String("cboTipoPagamento");
            QCOMPARE(offerti.contains(QStringLiteral("RB60 - Ri.Ba. 60 gg")), !pagamentoEliminato);
            if (pagamentoEliminato)
                QCOMPARE(card->cboTipoPagamento->currentIndex(), -1);
            // Nothing stands in for the gone row: a second confirm is refused alike.
            card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
            // A second Conferma repeats the same refusal, so the list holds the message twice.
            QCOMPARE(prompter.texts(), (QStringList{messaggio, messaggio}));
            QVERIFY(card->inModifica());
            // Checked while the edit is still open, to show that the refused save wrote nothing.
            QCOMPARE(valore(colonne, QStringLiteral("S1")), salvato);
            card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
        }
        // In the accepted cases the save has committed, so this read shows the changed values.
        QCOMPARE(valore(colonne, QStringLiteral("S1")), salvato);
    }

    // While "Conferma" stores the codes chosen in the card (held here at the city question, which
    // comes after they are claimed), another workstation's deletion of any of them is refused at
    // once, and the save goes through with every code.
    void aChosenCodeIsNotDeletedWhileTheSaveStoresIt()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('GROSSISTA', 'A')")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('04', 'IVA MINIMA', 4)")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO TipiPagamenti (Codice, Descrizione) VALUES ('RB60', 'Ri.Ba. 60 gg')")));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // Were a lock waited for, the deletion would end on this time-out with another code.
        QSqlQuery limite(altra.db());
        // Set without LOCAL, so it lasts for the other connection's whole session and covers each
        // deletion eliminaAltrove runs.
        QVERIFY(limite.exec(QStringLiteral("SET statement_timeout = '10s'")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Primo"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboTipologia->setText(QStringLiteral("GROSSISTA"));
        QVERIFY(card->cboTipologia->lookUpText());
        card->cboIva->setText(QStringLiteral("04"));
        QVERIFY(card->cboIva->lookUpText());
        QVERIFY(card->cboTipoPagamento->scegli(QStringLiteral("RB60")));
        // Monza is not a stored city, so the save stops at the city question after the codes are
        // claimed, which is where the hook acts.
        card->cboCitta->setText(QStringLiteral("Monza"));

        QStringList eliminazioni;
        // Fires when the city question shows. The isEmpty guard keeps the deletions to the first
        // box, even if more boxes follow.
        prompter.onMessage = [&](const platform::Message &) {
            if (eliminazioni.isEmpty())
                eliminazioni = eliminaAltrove(altra.db(), {Grossista, Iva04, Rb60});
        };
        // No to the city question: the save goes on without adding Monza to Citta, yet the subject
        // stores Monza.
        prompter.answers.enqueue(MsgResult::No);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        const QString rifiuto = QStringLiteral("55P03 Il record è in uso da un salvataggio in corso su un'altra "
                                               "postazione: impossibile eliminarlo o modificarlo ora");
        // 55P03 is the server's lock-not-available state. Each of the three deletions was refused
        // at once, not after waiting for the save.
        QCOMPARE(eliminazioni, (QStringList{rifiuto, rifiuto, rifiuto}));
        QCOMPARE(prompter.texts(), QStringList{"I dati relativi alla città non sono presenti in archivio.\n"
                                               "Aggiungere questi dati per un successivo riutilizzo?"});
        QVERIFY(!card->inModifica());
        QCOMPARE(valore(QStringLiteral("TipoSoggetto || '|' || IVA_CODICE || '|' || CodicePagamento || '|' "
                                       "|| Citta"),
                        QStringLiteral("S1")),
                 QStringLiteral("GROSSISTA|04|RB60|Monza"));
        // All three codes are still there: 1 + 1 + 1 = 3.
        QCOMPARE(conta(QStringLiteral("SELECT (SELECT COUNT(*) FROM SOGGETTI_TIPO WHERE TipoSoggetto='GROSSISTA') "
                                      "+ (SELECT COUNT(*) FROM CODICI_IVA WHERE CODICE='04') "
                                      "+ (SELECT COUNT(*) FROM TipiPagamenti WHERE Codice='RB60')")),
                 3);
    }

    // A save refused because a code chosen in the card is gone, or is being deleted on another
    // workstation, lets go of the codes it had claimed: the card's edit goes on, and another
    // workstation deletes them at once. The refusal says what happened to the code.
    void aRefusedSaveLetsGoOfItsCodes_data()
    {
        QTest::addColumn<bool>("inCorso"); // the payment type's deletion not yet committed
        QTest::addColumn<QString>("rifiuto"); // an exclamation box, or the information box of a lock
        QTest::newRow("deleted") << false << "Il tipo di pagamento inserito non esiste!";
        QTest::newRow("being deleted")
                << true << "Il record è in corso di eliminazione su un'altra postazione: impossibile utilizzarlo ora";
    }
    // A payment type deleted by a third connection makes Conferma fail, committed or not. After
    // the box, the other two codes must be deletable at once, while the card is still in its edit.
    void aRefusedSaveLetsGoOfItsCodes()
    {
        QFETCH(bool, inCorso);
        QFETCH(QString, rifiuto);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('GROSSISTA', 'A')")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('04', 'IVA MINIMA', 4)")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO TipiPagamenti (Codice, Descrizione) VALUES ('RB60', 'Ri.Ba. 60 gg')")));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // A third workstation, where the payment type is deleted.
        const QString terza = QStringLiteral("tst_soggetti_pagamenti");
        const auto chiudiTerza = qScopeGuard([&terza] { db::closeDatabase(terza); });
        const QSqlError aperta = db::openDatabase(database.connection(), terza);
        QVERIFY2(!aperta.isValid(), qPrintable(aperta.text()));
        QSqlDatabase pagamenti = QSqlDatabase::database(terza, false);
        // Were a lock waited for, the claims would end on these time-outs with another code.
        for (const QSqlDatabase &connessione : {programma->db(), altra.db()}) {
            QSqlQuery limite(connessione);
            QVERIFY(limite.exec(QStringLiteral("SET statement_timeout = '10s'")));
        }
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Primo"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboTipologia->setText(QStringLiteral("GROSSISTA"));
        QVERIFY(card->cboTipologia->lookUpText());
        card->cboIva->setText(QStringLiteral("04"));
        QVERIFY(card->cboIva->lookUpText());
        QVERIFY(card->cboTipoPagamento->scegli(QStringLiteral("RB60")));
        // In the being-deleted case the deletion sits in an open transaction: RB60 is locked, not
        // gone.
        if (inCorso)
            QVERIFY(pagamenti.transaction());
        QVERIFY(masterfixture::esegui(pagamenti, QStringLiteral("DELETE FROM TipiPagamenti WHERE Codice='RB60'")));

        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter.texts(), QStringList{rifiuto});
        QCOMPARE(prompter.last().icon, inCorso ? MsgIcon::Information : MsgIcon::Exclamation);
        QVERIFY(card->inModifica());
        // Both remaining codes can be deleted at once after the refusal, so the refused save has
        // let go of its claims while the edit stays open.
        QCOMPARE(eliminaAltrove(altra.db(), {Grossista, Iva04}), (QStringList{"eliminata", "eliminata"}));

        // The pending deletion is rolled back before Annulla, so RB60 exists again.
        if (inCorso)
            QVERIFY(pagamenti.rollback());
        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
        QVERIFY(!card->inModifica());
        // After Annulla, S1 is as seeded: CLIENTE with no VAT or payment code.
        QCOMPARE(valore(QStringLiteral("TipoSoggetto || '|' || COALESCE(IVA_CODICE, '') || '|' "
                                       "|| COALESCE(CodicePagamento, '')"),
                        QStringLiteral("S1")),
                 QStringLiteral("CLIENTE||"));
    }

    // The server ends the program's session while the card edits a subject with a payment type
    // chosen: "Conferma" tells the lost connection in its one box and the card leaves its edit.
    void aLostConnectionAtConfermaIsToldOnce()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO TipiPagamenti (Codice, Descrizione) VALUES ('RB60', 'Ri.Ba. 60 gg')")));
        // The server process id of the program's own session, used below to end that session from
        // the other connection.
        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Primo"));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        QVERIFY(card->cboTipoPagamento->scegli(QStringLiteral("RB60")));
        QSqlQuery termina(altra.db());
        // With a 10000 ms time-out, pg_terminate_backend waits for the session to end and returns
        // true only when it has.
        QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
        QVERIFY(termina.next() && termina.value(0).toBool());

        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        // Exactly one box, titled Connessione interrotta, whose text begins with the
        // lost-connection sentence.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Connessione interrotta"));
        QVERIFY2(prompter.last().text.startsWith(QStringLiteral("La connessione al server del database si è "
                                                                "interrotta e le modifiche non ancora confermate")),
                 qPrintable(prompter.last().text));
        QVERIFY(!card->inModifica());
        // Read through the other connection, since the program's own is gone: S1 has no payment
        // code stored.
        QSqlQuery letta(altra.db());
        QVERIFY(letta.exec(QStringLiteral("SELECT COALESCE(CodicePagamento, '') FROM SOGGETTI_ANAGRAFICA "
                                          "WHERE CODICE_SOGGETTO='S1'")));
        QVERIFY(letta.next());
        QCOMPARE(letta.value(0).toString(), QString());
    }

    // A combination stored with Null in place of an empty region, state and country code, in
    // other letters, is the one the card shows: no question comes back at every save.
    void aCityStoredWithNullsIsKnown_data() { db::testing::addEngineRows(); }
    void aCityStoredWithNullsIsKnown()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // Lodi is stored with NULL region, state and state code.
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO Citta (CODICE, Citta, Provincia, CAP, Regione, Stato, IDStato) "
                "VALUES ('C2', 'Lodi', 'LO', '26900', NULL, NULL, NULL)")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        // The card holds LODI and lo, with region, state and code empty. This must count as the
        // stored row, so no question shows even though a Yes is queued.
        card->cboCitta->setText(QStringLiteral("LODI"));
        card->cboProvincia->setText(QStringLiteral("lo"));
        card->cboCAP->setText(QStringLiteral("26900"));
        for (widgets::mkDBLV *box : {card->cboRegione, card->cboStato})
            box->setText(QString());
        card->txtIDStato->clear();
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter.texts(), QStringList());
        QVERIFY(!card->inModifica());
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Citta WHERE Citta='Lodi'")), 1);
        // The subject keeps LODI as typed, and Citta still has a single Lodi row.
        QCOMPARE(valore(QStringLiteral("Citta"), QStringLiteral("S3")), QStringLiteral("LODI"));
    }

    // The combination another workstation stored while the question was open is not added again
    // by "Sì".
    void aCityAddedMeanwhileIsNotAddedTwice()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboCitta->setText(QStringLiteral("Monza"));
        card->cboProvincia->setText(QStringLiteral("MB"));
        card->cboCAP->setText(QStringLiteral("20900"));
        card->cboRegione->setText(QStringLiteral("Lombardia"));
        card->cboStato->setText(QStringLiteral("Italia"));
        card->txtIDStato->setText(QStringLiteral("IT"));
        bool aggiunta = false;
        // Runs when the question shows: the other connection commits MONZA under C9, which differs
        // from the card's Monza only in case.
        prompter.onMessage = [&](const platform::Message &) {
            aggiunta = masterfixture::esegui(
                    altra.db(), QStringLiteral("INSERT INTO Citta (CODICE, Citta, Provincia, CAP, Regione, "
                                               "Stato, IDStato) VALUES ('C9', 'MONZA', 'MB', '20900', "
                                               "'Lombardia', 'Italia', 'IT')"));
        };
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QVERIFY(aggiunta);
        QCOMPARE(prompter.texts(), QStringList{"I dati relativi alla città non sono presenti in archivio.\n"
                                               "Aggiungere questi dati per un successivo riutilizzo?"});
        QVERIFY(!card->inModifica());
        // The filter Citta='Monza' finds the row stored as MONZA, and it is the only one: the Yes
        // added nothing.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM Citta WHERE Citta='Monza'")),
                 QStringList{"C9"});
        QCOMPARE(valore(QStringLiteral("Citta"), QStringLiteral("S3")), QStringLiteral("Monza"));
    }

    // Two workstations that both counted the city as missing: the one whose save adds it second
    // waits for the first one's commit, counts it and adds nothing. The other workstation here is
    // a save between its own adding of the city and its commit, holding the city as every save
    // that adds it does; it spells the city in other letters, which the count takes for the same
    // city, and so does the lock.
    void twoWorkstationsAddingTheSameCityAddItOnce_data()
    {
        QTest::addColumn<QString>("scritta"); // the city as this card has it
        QTest::addColumn<QString>("altra");   // as the other workstation stores it
        QTest::newRow("same letters") << QStringLiteral("Monza") << QStringLiteral("Monza");
        QTest::newRow("accented capital") << QStringLiteral("CITTÀ") << QStringLiteral("Città");
        QTest::newRow("dotted capital I") << QStringLiteral("İSTANBUL") << QStringLiteral("istanbul");
    }
    void twoWorkstationsAddingTheSameCityAddItOnce()
    {
        QFETCH(QString, scritta);
        QFETCH(QString, altra);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // Passes the thread's setup result to the test: empty once the other connection holds the
        // lock and has inserted its row, otherwise the error text.
        std::promise<QString> tenuta;
        std::future<QString> tenutaPronta = tenuta.get_future();
        // Plays the other workstation on its own named connection. It takes an advisory lock keyed
        // on 'CITTA' and the lower-cased city as citext, inserts C9 with its own spelling, and
        // commits only 700 ms after signalling.
        std::thread altraPostazione([&database, &tenuta, altra] {
            const QString nome = QStringLiteral("tst_soggetti_citta");
            QString esito;
            {
                if (const QSqlError e = db::openDatabase(database.connection(), nome); e.isValid())
                    esito = e.text();
                QSqlDatabase d = QSqlDatabase::database(nome, false);
                QSqlQuery blocco(d);
                QSqlQuery q(d);
                blocco.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST('CITTA' AS text)), "
                                              "hashtext(lower(CAST(? AS citext))))"));
                blocco.addBindValue(altra);
                q.prepare(QStringLiteral("INSERT INTO Citta (CODICE, Citta, Provincia, CAP, Regione, Stato, "
                                         "IDStato) VALUES ('C9', ?, 'MI', '20100', 'Lombardia', 'Italia', 'IT')"));
                q.addBindValue(altra);
                // Transaction, lock and insert run in that order and stop at the first failure;
                // the error texts of all three are then joined.
                if (esito.isEmpty() && !(d.transaction() && blocco.exec() && q.exec()))
                    esito = blocco.lastError().text() + q.lastError().text() + d.lastError().text();
                // Reached on success and on failure alike, so tenutaPronta.get() below never waits
                // forever.
                tenuta.set_value(esito);
                if (esito.isEmpty()) {
                    // The card's save runs in this window. It must wait on the held lock and, once
                    // the commit lands, count the city as present.
                    QThread::msleep(700);
                    d.commit();
                }
            }
            // Called after the inner block, when the QSqlDatabase handle and both queries are
            // gone, so nothing still uses the connection being closed.
            db::closeDatabase(nome);
        });
        // Joins the thread on any exit; a std::thread still joinable when destroyed ends the
        // program.
        const auto attendi = qScopeGuard([&altraPostazione] { altraPostazione.join(); });
        // Blocks until the other workstation holds the lock and has inserted its row; an empty
        // result means it does.
        QCOMPARE(tenutaPronta.get(), QString());
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboCitta->setText(scritta);
        card->cboProvincia->setText(QStringLiteral("MI"));
        card->cboCAP->setText(QStringLiteral("20100"));
        card->cboRegione->setText(QStringLiteral("Lombardia"));
        card->cboStato->setText(QStringLiteral("Italia"));
        card->txtIDStato->setText(QStringLiteral("IT"));
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter.texts(), QStringList{"I dati relativi alla città non sono presenti in archivio.\n"
                                               "Aggiungere questi dati per un successivo riutilizzo?"});
        QVERIFY(!card->inModifica());
        // Only one row besides C1: C9 with the other workstation's spelling, so the card added
        // nothing.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE || '|' || Citta FROM Citta WHERE CODICE<>'C1'")),
                 QStringList{QStringLiteral("C9|") + altra});
        QCOMPARE(valore(QStringLiteral("Citta"), QStringLiteral("S3")), scritta);
    }

    // A save the engine refuses after the city was added: the card's transaction is undone before
    // its box shows, so that while the box is open nothing is held: another workstation stores the
    // subject and adds that city at once.
    void aRefusedSaveHoldsNothingWhileItsBoxIsOpen_data() { db::testing::addEngineRows(); }
    void aRefusedSaveHoldsNothingWhileItsBoxIsOpen()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // Chooses the server or the file form of each step below.
        const bool server = engine == db::testing::Postgres;
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
        card->cboCitta->setText(QStringLiteral("Monza"));
        // A name longer than the column: the engine refuses the row after the city was added.
        card->cboRagioneSociale->lineEdit()->setMaxLength(500);
        card->cboRagioneSociale->setText(QString(150, QLatin1Char('x')));
        bool unitaAperta = true;
        QStringList altraPostazione;
        // Acts only on the critical error box that follows the refused save, not on the city
        // question before it.
        prompter.onMessage = [&](const platform::Message &m) {
            if (m.icon != MsgIcon::Critical)
                return;
            // Records whether the card still has a transaction open at that moment; the test
            // expects none.
            unitaAperta = ado().GestioneCommit(ADOjet_Conn::AskTransaction);
            // The other workstation's save of the subject and of the same city, waiting for nothing.
            QSqlQuery q(altra.db());
            // On the server: a 200 ms lock_timeout and the advisory lock a save adding Monza
            // takes. On the file: a 200 ms busy timeout and BEGIN IMMEDIATE, which needs the write
            // lock at once. A step that would wait fails quickly and is recorded.
            const QStringList passi = {
                    server ? QStringLiteral("BEGIN") : QStringLiteral("PRAGMA busy_timeout = 200"),
                    server ? QStringLiteral("SET LOCAL lock_timeout = '200ms'") : QStringLiteral("BEGIN IMMEDIATE"),
                    QStringLiteral("UPDATE SOGGETTI_ANAGRAFICA SET Notes='altra' WHERE CODICE_SOGGETTO='S3'"),
                    server ? QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST('CITTA' AS text)), "
                                            "hashtext(lower(CAST('MONZA' AS citext))))")
                           : QStringLiteral("SELECT 1"),
                    QStringLiteral("INSERT INTO Citta (CODICE, Citta, Provincia, CAP, Regione, Stato, IDStato) "
                                   "VALUES ('C9', 'Monza', '', '', '', '', '')"),
                    QStringLiteral("COMMIT"),
            };
            for (const QString &passo : passi) {
                // The first failing step's text is kept and the transaction rolled back, which
                // leaves the connection free.
                if (!q.exec(passo)) {
                    altraPostazione << passo + QStringLiteral(": ") + q.lastError().text();
                    q.exec(QStringLiteral("ROLLBACK"));
                    return;
                }
            }
        };
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        // Two boxes: the city question answered Yes, then the error box.
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages.at(0).text, QStringLiteral("I dati relativi alla città non sono presenti in "
                                                              "archivio.\nAggiungere questi dati per un "
                                                              "successivo riutilizzo?"));
        QCOMPARE(prompter.messages.at(1).title, QStringLiteral("Intercettazione Errori DATI"));
        QCOMPARE(altraPostazione, QStringList());
        QVERIFY(!unitaAperta);
        QVERIFY(!card->inModifica());
        // The other workstation's C9 is the only Monza row: the card's own addition was undone
        // with its save.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM Citta WHERE Citta='Monza'")),
                 QStringList{"C9"});
        // S3 keeps its old name and no city. Notes holds the other workstation's 'altra', so its
        // update went through while the box was open.
        QCOMPARE(valore(QStringLiteral("RAGIONE_SOCIALE || '|' || COALESCE(Citta, '') || '|' || Notes"),
                        QStringLiteral("S3")),
                 QStringLiteral("Gamma snc||altra"));
    }

    // A copy the subject holds, older than the row it came from (a rate of 20 where its VAT code
    // now says 22, a description left Null), is no choice: the customer's rate is not changed
    // behind the user's back by an edit of its notes. A code chosen in the box is taken as stored.
    void anOlderCopyNobodyChoseIsKept_data()
    {
        // Two rows per engine: an edit that leaves the VAT box alone, and one that picks the same
        // code again.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("scelta"); // the VAT code chosen in the box, or none
        QTest::addColumn<QString>("salvato"); // VAT code|description|rate|notes
        for (const QString &engine : db::testing::engines()) {
            // With only the notes edited, the stored description stays null and the rate 20,
            // though code 22 now says 22.
            QTest::addRow("%s, only the notes", qPrintable(engine))
                    << engine << QString() << QStringLiteral("22|<Null>|20|nuova nota");
            // Picking 22 again in the box takes the code's stored description and rate.
            QTest::addRow("%s, the same code chosen again", qPrintable(engine))
                    << engine << QStringLiteral("22") << QStringLiteral("22|IVA ORDINARIA|22|nuova nota");
        }
    }

    void anOlderCopyNobodyChoseIsKept()
    {
        QFETCH(QString, engine);
        QFETCH(QString, scelta);
        QFETCH(QString, salvato);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('22', 'IVA ORDINARIA', 22)")));
        // S1's copy is older than the code's row: a null description and rate 20 against 22.
        QVERIFY(programma->esegui(QStringLiteral(
                "UPDATE SOGGETTI_ANAGRAFICA SET IVA_CODICE='22', IVA_DESCRIZIONE=NULL, IVA_ALIQUOTA=20 "
                "WHERE CODICE_SOGGETTO='S1'")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Primo"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->txtNote->setPlainText(QStringLiteral("nuova nota"));
        if (!scelta.isEmpty()) {
            card->cboIva->setText(scelta);
            QVERIFY(card->cboIva->lookUpText());
        }
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter.texts(), QStringList());
        QVERIFY(!card->inModifica());
        QCOMPARE(valore(QStringLiteral("COALESCE(IVA_CODICE, '<Null>') || '|' || "
                                       "COALESCE(IVA_DESCRIZIONE, '<Null>') || '|' || IVA_ALIQUOTA || '|' || "
                                       "Notes"),
                        QStringLiteral("S1")),
                 salvato);
    }

    void turnoverTheColumnCannotHoldIsRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fatturato");
        QTest::addColumn<QString>("messaggio");
        for (const QString &engine : db::testing::engines()) {
            // newRow takes a char pointer, so the engine name's Latin-1 bytes are joined with the
            // literal to name the row.
            const QByteArray e = engine.toLatin1();
            // 9999999999999999 times 10,000 goes past the largest amount the message quotes.
            // "1,2,3" has two decimal commas and is no number at all.
            QTest::newRow(e + " beyond any amount")
                    << engine << "9999999999999999"
                    << "Il valore del campo Fatturato è troppo grande: il massimo è 922.337.203.685.477,58.";
            QTest::newRow(e + " not a number")
                    << engine << "1,2,3" << "Il valore del campo Fatturato non è valido.";
        }
    }

    // The card stays in its edit with the typed turnover; the row keeps what it had.
    void turnoverTheColumnCannotHoldIsRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fatturato);
        QFETCH(QString, messaggio);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // The stored 70000 that the row must still hold after the refusal.
        QVERIFY(programma->esegui(QStringLiteral("UPDATE SOGGETTI_ANAGRAFICA SET Fatturato=70000 "
                                                 "WHERE CODICE_SOGGETTO='S3'")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        card->cboRagioneSociale->setText(QStringLiteral("Gamma & figli snc"));
        card->txtFatturato->setText(fatturato);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter.texts(), QStringList{messaggio});
        QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
        QVERIFY(card->inModifica());
        QCOMPARE(card->txtFatturato->text(), fatturato);
        // Neither the typed turnover nor the name typed along with it reaches the row.
        QCOMPARE(valore(QStringLiteral("Fatturato"), QStringLiteral("S3")), QStringLiteral("70000"));
        QCOMPARE(valore(QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("S3")),
                 QStringLiteral("Gamma snc"));
    }

    void beginRefusedWhileAnotherTransactionIsOpen_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::newRow("Aggiungi") << "Aggiungi";
        QTest::newRow("Modifica") << "Modifica";
    }

    void beginRefusedWhileAnotherTransactionIsOpen()
    {
        QFETCH(QString, comando);
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        // Opens a transaction on the shared connection, as another window would. The card's
        // Aggiungi or Modifica must then refuse to begin its own.
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::BeginTransaction)); // another window's
        card->tlbBase_ButtonClick(comando);
        QCOMPARE(prompter.texts(),
                 QStringList{"Impossibile avviare una transazione senza che sia stata "
                             "precedentemente chiusa!\nConfermare o Annullare l'operazione "
                             "in corso, prima di avviare questa!"});
        QCOMPARE(prompter.last().title, QStringLiteral("ADOjet_Conn.dll"));
        QVERIFY(!card->inModifica());
        QVERIFY(visibile(card, "Aggiungi") && !visibile(card, "Conferma"));
        // The test ends that transaction itself. The count of 3 shows that the refused Aggiungi
        // inserted no key.
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_ANAGRAFICA")), 3);
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
    }

    // A row another workstation holds: the edit is refused with the update-error box and the card
    // is back to browsing with nothing open, so that another window can begin its transaction
    // and a later edit works once the row is free.
    void editOfARowHeldElsewhereLeavesTheCardBrowsing()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));

        QSqlDatabase altraDb = altra.db();
        // The other connection locks S3 with FOR UPDATE inside an open transaction, as a card in
        // Modifica on another workstation holds it.
        QVERIFY(altraDb.transaction());
        QSqlQuery tiene(altraDb);
        QVERIFY(tiene.exec(QStringLiteral(
                "SELECT * FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='S3' FOR UPDATE")));
        // Modifica must fail at once with the information box, not wait for the lock.
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QCOMPARE(prompter.texts(), QStringList{"Il record è già in modifica su un'altra postazione"});
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
        QVERIFY(!card->inModifica());
        QVERIFY(visibile(card, "Aggiungi") && visibile(card, "Modifica") && !visibile(card, "Conferma"));
        // The record frame stays disabled, as it is while browsing.
        QVERIFY(!card->fraLocked0->isEnabled());
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        // A begin and a rollback both succeed, so the refused edit left no transaction behind.
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::BeginTransaction)); // another window's
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(prompter.messages.size(), 1);

        // The query's result is released before the commit, and the commit frees the row for the
        // second Modifica.
        tiene.finish();
        QVERIFY(altraDb.commit());
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboRagioneSociale->setText(QStringLiteral("Gamma & figli snc"));
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QVERIFY(!card->inModifica());
        QCOMPARE(valore(QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("S3")),
                 QStringLiteral("Gamma & figli snc"));
        QCOMPARE(prompter.messages.size(), 1); // no city, no question about it
    }

    // The server ends the program's session: each section of the card whose lists cannot be
    // filled tells it in one box, never as a subject without contacts or addresses.
    void aSectionWhoseListFailsTellsItOnce_data()
    {
        QTest::addColumn<int>("voce");
        QTest::newRow("contacts") << 2;
        QTest::newRow("addresses") << 3;
    }

    void aSectionWhoseListFailsTellsItOnce()
    {
        QFETCH(int, voce);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        // One address, D1, and two contacts, R1 at deposit '0' and R2 at D1, so both sections have
        // lists to fill.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_INDIRIZZI (CODICE, CODICE_SOGGETTO) "
                                                 "VALUES ('D1', 'S3')")));
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO) "
                               "VALUES ('R1', 'S3', '0'), ('R2', 'S3', 'D1')")));
        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        // A box waits for its answer in an event loop of its own, as the real one does.
        prompter.onMessage = [](const platform::Message &) { QCoreApplication::processEvents(); };
        frmSoggetti *card = apri();
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
        card->mostraSezione(voce);
        // The test expects one row in total between the two lists, for either section.
        QCOMPARE(card->lstvwElencoReper->rowCount() + card->lstvwDepositiElenco->rowCount(), 1);
        // Back to section 1, with pending events run, so no load is left pending before the
        // session is ended.
        card->mostraSezione(1);
        QCoreApplication::processEvents();
        QCOMPARE(prompter.texts(), QStringList());

        QSqlQuery termina(altra.db());
        QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
        QVERIFY(termina.next() && termina.value(0).toBool());
        // A plain query must fail, which proves the session is gone before the section is shown
        // again.
        QSqlQuery prima(programma->db());
        QVERIFY(!prima.exec(QStringLiteral("SELECT 1")));

        card->mostraSezione(voce);
        QCoreApplication::processEvents();
        // One box only: the lost-connection sentence, then the error text after a blank line.
        QCOMPARE(prompter.texts(),
                 QStringList{"La connessione al server del database si è interrotta e le modifiche non "
                             "ancora confermate non sono state salvate: chiudere il programma e avviarlo di "
                             "nuovo quando il server risponde.\n\nConnessione non aperta"});
        QCOMPARE(prompter.last().title, QStringLiteral("Connessione interrotta"));
    }

    // The subject shown deleted on another workstation: "Modifica" or "Elimina" tells it once,
    // writes nothing, and the card browses the list as stored now. (While the card edits a subject
    // its row is locked: no other workstation can delete it before "Conferma".) An article filed
    // under the supplier while the delete question is on the screen: Yes deletes nothing, and the
    // integrity check's own box tells the article.
    void subjectDeletedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<bool>("allaDomanda"); // an article names it; else it is deleted before
        // The boxes expected, in the order they show.
        QTest::addColumn<QStringList>("attesi");
        const QString domanda = QStringLiteral("Confermare l'eliminazione di Gamma snc?");
        const QString frase = QStringLiteral("Il soggetto è stato eliminato su un'altra postazione.");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + ", Modifica"))
                    << engine << "Modifica" << false << QStringList{frase};
            QTest::newRow(qPrintable(engine + ", Elimina"))
                    << engine << "Elimina" << false << QStringList{domanda, frase};
            QTest::newRow(qPrintable(engine + ", Elimina, fornitore alla domanda"))
                    << engine << "Elimina" << true
                    << QStringList{domanda, "Violazione dell'integrità referenziale dei dati per:\n"
                                            "Nome tabella: ANAGRAFICA ARTICOLI(1 record)\n"
                                            "Impossibile eliminare il record!"};
        }
    }
    void subjectDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, azione);
        QFETCH(bool, allaDomanda);
        QFETCH(QStringList, attesi);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, "
                                                 "CODICE_DEPOSITO) VALUES ('R1', 'S3', '0')")));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
        if (allaDomanda) {
            // The article naming S3 as its supplier is inserted the moment the delete question
            // shows, between the card's check and the Yes.
            prompter.onMessage = [&altra](const platform::Message &m) {
                if (m.icon == MsgIcon::Question)
                    QVERIFY(masterfixture::esegui(altra.db(), "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, "
                                                              "DESCRIZIONE, CODICE_FORNITORE) VALUES "
                                                              "('A1', 'Vite', 'S3')"));
            };
        } else {
            // In the other cases the row is deleted before any button is pressed.
            QVERIFY(masterfixture::esegui(altra.db(), QStringLiteral("DELETE FROM SOGGETTI_ANAGRAFICA "
                                                                     "WHERE CODICE_SOGGETTO='S3'")));
        }
        // Yes answers the delete question; the Modifica rows ask none, so there it stays unused.
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(azione);

        QCOMPARE(prompter.texts(), attesi);
        // Information for the integrity box, exclamation for the deleted-elsewhere sentence.
        QCOMPARE(prompter.last().icon, allaDomanda ? MsgIcon::Information : MsgIcon::Exclamation);
        QVERIFY(!card->inModifica());
        QVERIFY(visibile(card, "Modifica") && !visibile(card, "Conferma"));
        QVERIFY(!card->fraLocked0->isEnabled());
        const QStringList restano = allaDomanda ? QStringList{"S1", "S2", "S3"} : QStringList{"S1", "S2"};
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE_SOGGETTO FROM SOGGETTI_ANAGRAFICA "
                                                   "ORDER BY 1")),
                 restano);
        // The card shows the last remaining row, S3 or S2. The title holds %1 twice and arg()
        // fills both with the count: "Record 3 su 3" or "Record 2 su 2".
        QCOMPARE(card->lblCodice->text(), restano.last());
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Anagrafica). Record %1 su %1")
                                              .arg(restano.size()));
        // Nothing written: the contact stays as it was.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM REPERIBILI")), QStringList{"R1"});
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // Another workstation holds a row the deletion needs (the subject in its card's "Modifica", a
    // contact or an address being edited; on the file, its one writer): the deletion is refused
    // at once with the claims' sentence and nothing is deleted. The statement time-out only keeps a
    // deletion that would wait from hanging the test.
    void deletionOfARowHeldElsewhere_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("tenuta"); // the other workstation's claim; empty: the whole file
        QTest::newRow("server, soggetto") << db::testing::Postgres
                                          << "SELECT * FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='S3'";
        QTest::newRow("server, contatto") << db::testing::Postgres
                                          << "SELECT * FROM REPERIBILI WHERE CODICE='R1'";
        QTest::newRow("server, indirizzo") << db::testing::Postgres
                                           << "SELECT * FROM SOGGETTI_INDIRIZZI WHERE CODICE='D1'";
        // The file engine runs no statement: the other connection's open transaction is its only
        // claim.
        QTest::newRow("file") << db::testing::SqlCipher << "";
    }
    void deletionOfARowHeldElsewhere()
    {
        QFETCH(QString, engine);
        QFETCH(QString, tenuta);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_INDIRIZZI (CODICE, CODICE_SOGGETTO) "
                                                 "VALUES ('D1', 'S3')")));
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, "
                                                 "CODICE_DEPOSITO) VALUES ('R1', 'S3', '0'), "
                                                 "('R2', 'S3', 'D1')")));
        // A 15 s statement time-out for the whole session of the program's own connection (third
        // argument false), set only on the server.
        if (engine == db::testing::Postgres)
            QVERIFY(programma->esegui(
                    QStringLiteral("SELECT set_config('statement_timeout', '15000', false)")));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlDatabase altraDb = altra.db();
        QVERIFY(altraDb.transaction());
        // Rolls back on any exit; on the normal path the explicit rollback below has already run.
        const auto fine = qScopeGuard([&altraDb] { altraDb.rollback(); });
        if (!tenuta.isEmpty())
            QVERIFY(masterfixture::esegui(altraDb, tenuta + QStringLiteral(" FOR UPDATE")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(QStringLiteral("Elimina"));

        // The question is answered Yes, and the claim then fails at once with the held-row
        // sentence.
        QCOMPARE(prompter.texts(), (QStringList{"Confermare l'eliminazione di Gamma snc?",
                                                "Il record è già in modifica su un'altra postazione"}));
        QCOMPARE(prompter.last().icon, MsgIcon::Information);
        // Released before the reads below, so they are not blocked by it.
        altraDb.rollback();
        // Subjects, both contacts and the address are all still there.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE_SOGGETTO FROM SOGGETTI_ANAGRAFICA "
                                                   "ORDER BY 1")),
                 (QStringList{"S1", "S2", "S3"}));
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM REPERIBILI ORDER BY 1")),
                 (QStringList{"R1", "R2"}));
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM SOGGETTI_INDIRIZZI")),
                 QStringList{"D1"});
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // Inside another window's transaction (the invoice card in "Modifica") the deletion goes with
    // that window: the notice shown before an edit there says so before anything is deleted.
    void deleteInsideAnotherWindowsTransactionTellsFirst()
    {
        frmSoggetti *card = apri();
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
        // Plays the invoice card's open transaction on the shared connection.
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::BeginTransaction));
        // Captures the notice shown before an edit inside another window's transaction: how often
        // it shows, its title, and a hook that runs while it is up.
        codetest::NotaTransazione nota;
        const QString soggetti = QStringLiteral("SELECT CODICE_SOGGETTO FROM SOGGETTI_ANAGRAFICA ORDER BY 1");
        QStringList allAvviso;
        // Reads the subjects while the notice is up. All three must still exist, so the notice
        // comes before anything is deleted.
        nota.mentreMostrata = [&] { allAvviso = programma->colonna(soggetti); };
        platform::FakePrompter prompter;
        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(QStringLiteral("Elimina"));

        QCOMPARE(nota.mostrata, 1);
        QCOMPARE(nota.titolo, QStringLiteral("Transazione avviata"));
        QCOMPARE(allAvviso, (QStringList{"S1", "S2", "S3"}));
        QCOMPARE(prompter.texts(), QStringList{"Confermare l'eliminazione di Gamma snc?"});
        // After Yes, S3 is gone inside the shared transaction; the rollback below brings it back,
        // which proves the deletion belonged to that transaction.
        QCOMPARE(programma->colonna(soggetti), (QStringList{"S1", "S2"}));
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(programma->colonna(soggetti), (QStringList{"S1", "S2", "S3"}));
    }

    void deleteChecksIntegrityAndCascades()
    {
        // Article A1 names S2 as its supplier, which blocks S2's deletion. S3 has one address and
        // two contacts, and S1 has contact R3.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, "
                                                 "CODICE_FORNITORE) VALUES ('A1', 'Vite', 'S2')")));
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_INDIRIZZI (CODICE, CODICE_SOGGETTO) "
                                                 "VALUES ('D1', 'S3')")));
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, CODICE_DEPOSITO) "
                               "VALUES ('R1', 'S3', '0'), ('R2', 'S3', 'D1'), ('R3', 'S1', '0')")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Indietro"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S2"));
        // No question is asked for S2: the integrity box comes at once and the count stays 3.
        card->tlbBase_ButtonClick(QStringLiteral("Elimina"));
        QCOMPARE(prompter.texts(), QStringList{"Violazione dell'integrità referenziale dei dati per:\n"
                                               "Nome tabella: ANAGRAFICA ARTICOLI(1 record)\n"
                                               "Impossibile eliminare il record!"});
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_ANAGRAFICA")), 3);

        // Cleared so each later check sees only its own boxes.
        prompter.messages.clear();
        card->tlbBase_ButtonClick(QStringLiteral("Ultimo"));
        prompter.answers.enqueue(MsgResult::No);
        card->tlbBase_ButtonClick(QStringLiteral("Elimina"));
        QCOMPARE(prompter.texts(), QStringList{"Confermare l'eliminazione di Gamma snc?"});
        // The delete question's default button is No.
        QCOMPARE(prompter.last().defaultButton, platform::DefaultNo);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_ANAGRAFICA")), 3);

        prompter.answers.enqueue(MsgResult::Yes);
        card->tlbBase_ButtonClick(QStringLiteral("Elimina"));
        QCOMPARE(programma->colonna(
                         QStringLiteral("SELECT CODICE_SOGGETTO FROM SOGGETTI_ANAGRAFICA ORDER BY 1")),
                 (QStringList{"S1", "S2"}));
        // Deleting S3 also removes R1, R2 and D1, while S1's R3 stays.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM REPERIBILI")), QStringList{"R3"});
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_INDIRIZZI")), 0);
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S2")); // the last row of the refreshed list
        // Two subjects are left, S2 last, so record 2 of 2.
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Anagrafica). Record 2 su 2"));
    }

    // A payment made in another window reloads the deadlines shown when one of them is listed,
    // keeping the selected row; a deadline the card does not list changes nothing.
    void deadlinesFollowPaymentsMadeElsewhere()
    {
        platform::FakePrompter prompter;
        int caricate = 0;
        // The stub lists K1 and K2 from a constant SELECT and counts its calls, so the test sees
        // each reload.
        masterdata::serviziSoggetti().CaricaScadenzeSoggetto = [&caricate](widgets::QV_ListBox &lista,
                                                                           const QString &, const QString &) {
            QVERIFY(lista.Connetti(core::vars().cnnDatabase,
                                   {QStringLiteral("SELECT 'K1' AS CODICE, 'PRIMA' AS Documento UNION ALL "
                                                   "SELECT 'K2', 'SECONDA'"),
                                    {}},
                                   QStringLiteral("CODICE,Documento"), false));
            ++caricate;
        };
        frmSoggetti *card = apri();
        card->mostraSezione(5);
        // Showing section 5 loads the list once.
        QCOMPARE(caricate, 1);
        QVERIFY(card->lstvwScadenze->selectByKey(QStringLiteral("K2")));
        // K9 is not listed, so the signal reloads nothing.
        emit masterdata::avvisiPagamenti().pagamentiCambiati(QStringLiteral("K9"));
        QCOMPARE(caricate, 1);
        // K2 is listed: one more load, and K2 is still selected afterwards.
        emit masterdata::avvisiPagamenti().pagamentiCambiati(QStringLiteral("K2"));
        QCOMPARE(caricate, 2);
        QCOMPARE(card->lstvwScadenze->selectedKey(), QStringLiteral("K2"));
        QCOMPARE(prompter.texts(), QStringList());
    }

    // The deadlines are read again each time the section is shown and when the card is come back
    // to, as a payment may have been made on another workstation; the selected row stays.
    void deadlinesReadAgainWhenShown_data()
    {
        QTest::addColumn<bool>("attiva");
        QTest::newRow("card active again") << true;
        QTest::newRow("section shown again") << false;
    }

    void deadlinesReadAgainWhenShown()
    {
        QFETCH(bool, attiva);
        platform::FakePrompter prompter;
        // Captured by reference and bound as the query's parameter, so each reload shows the value
        // it holds at that moment.
        QString stato = QStringLiteral("SALDARE");
        masterdata::serviziSoggetti().CaricaScadenzeSoggetto = [&stato](widgets::QV_ListBox &lista,
                                                                        const QString &, const QString &) {
            QVERIFY(lista.Connetti(core::vars().cnnDatabase,
                                   {QStringLiteral("SELECT 'K1' AS CODICE, ? AS Stato UNION ALL "
                                                   "SELECT 'K2', 'SALDARE' UNION ALL SELECT 'K3', 'SALDARE'"),
                                    {stato}},
                                   QStringLiteral("CODICE,Stato"), false));
        };
        frmSoggetti *card = apri();
        card->mostraSezione(5);
        QVERIFY(card->lstvwScadenze->selectByKey(QStringLiteral("K2")));
        // Changed after the first load, so only a reload can show SALDATA for K1.
        stato = QStringLiteral("SALDATA");
        if (attiva) {
            // Another window takes the focus, then the card comes back.
            programma->main->mdiArea->setActiveSubWindow(nullptr);
            core::ApriFinestra(QStringLiteral("anagrafica soggetti"), card);
        } else {
            card->mostraSezione(1);
            card->mostraSezione(5);
        }
        // K1's row now reads SALDATA, and K2 is still the selected row.
        QCOMPARE(card->lstvwScadenze->item(0).Text, QStringLiteral("SALDATA"));
        QCOMPARE(card->lstvwScadenze->selectedKey(), QStringLiteral("K2"));
        QCOMPARE(prompter.texts(), QStringList());
    }

    void sectionSwitching()
    {
        platform::FakePrompter prompter;
        QStringList scadenze;
        QStringList documenti;
        // Each stub records the list's name, the subject code and the filter joined by '|', e.g.
        // "lstvwScadenze|S3|Tutte".
        const auto chiamata = [](widgets::QV_ListBox &lista, const QString &codice, const QString &filtro) {
            return QStringList{lista.objectName(), codice, filtro}.join(u'|');
        };
        masterdata::serviziSoggetti().CaricaScadenzeSoggetto =
                [&](widgets::QV_ListBox &lista, const QString &codice, const QString &filtro) {
                    scadenze.append(chiamata(lista, codice, filtro));
                };
        masterdata::serviziSoggetti().CaricaDocumentiSoggetto =
                [&](widgets::QV_ListBox &lista, const QString &codice, const QString &anno) {
                    documenti.append(chiamata(lista, codice, anno));
                };
        frmSoggetti *card = apri();
        // The card's controls keep the system's names.
        for (const char *name :
             {"lblCodice", "cboFSaldati", "lstvwScadenze", "cboAnnoDocumenti", "lstvwDocumenti"})
            QVERIFY2(card->findChild<QWidget *>(QString::fromLatin1(name)), name);
        QCOMPARE(card->cboFSaldati->currentText(), QStringLiteral("Tutte"));
        QCOMPARE(card->cboAnnoDocumenti->itemText(0), QStringLiteral("Tutti"));
        // The year list is Tutti, then 2009 up to the year after the current one.
        QCOMPARE(card->cboAnnoDocumenti->itemText(1), QStringLiteral("2009"));
        QCOMPARE(card->cboAnnoDocumenti->itemText(card->cboAnnoDocumenti->count() - 1),
                 QString::number(QDate::currentDate().year() + 1));

        card->mostraSezione(5);
        QCOMPARE(card->sstClienti->currentIndex(), 4);
        QCOMPARE(scadenze, QStringList{"lstvwScadenze|S3|Tutte"});
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Scadenze). Record 3 su 3"));
        card->mostraSezione(6);
        QCOMPARE(documenti, QStringList{"lstvwDocumenti|S3|Tutti"});
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Documenti). Record 3 su 3"));
        card->mostraSezione(2);
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Dettagli). Record 3 su 3"));
        card->mostraSezione(3);
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Indirizzi). Record 3 su 3"));

        // Aggiungi puts the card back on the first tab. The other sections are refused until name,
        // type and tag are filled.
        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        QCOMPARE(card->sstClienti->currentIndex(), 0);
        card->mostraSezione(4);
        QCOMPARE(prompter.texts(), QStringList{"Inserire i dati della sezione principale, prima di "
                                               "procedere con le altre sezioni!"});
        QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
        QCOMPARE(card->sstClienti->currentIndex(), 0);
        QCOMPARE(card->vMenu->currentItem(), 1);

        compila(card, QStringLiteral("Nuovo"), QStringLiteral("CLIENTE"), QStringLiteral("A"));
        card->mostraSezione(4);
        QCOMPARE(card->sstClienti->currentIndex(), 3);
        // In the edit state the deadlines are shown unloaded, the caption left short.
        card->mostraSezione(5);
        QCOMPARE(card->sstClienti->currentIndex(), 4);
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti "));
        // Still a single call: the edit state did not load the deadlines.
        QCOMPARE(scadenze.size(), 1);
        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
    }

    void keyboardStepsThroughFourSections()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        // Waits until the main window is shown before any key is sent.
        QVERIFY(QTest::qWaitForWindowExposed(programma->main));
        // Sends a key press straight to the address box; the card is expected to act on the
        // Ctrl+Alt combinations arriving at any of its children.
        auto premi = [card](Qt::Key key, Qt::KeyboardModifiers mods) {
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(card->txtIndirizzo, &press);
        };
        card->mostraSezione(4);
        premi(Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(card->sstClienti->currentIndex(), 0); // after Banca, Anagrafica
        premi(Qt::Key_Backtab, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(card->sstClienti->currentIndex(), 0); // stepping back from Anagrafica stays
        premi(Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(card->sstClienti->currentIndex(), 1);
        // A plain Tab does not change the section.
        premi(Qt::Key_Tab, Qt::NoModifier);
        QCOMPARE(card->sstClienti->currentIndex(), 1);

        // The test expects Ctrl+Alt+P to go to S1 and Ctrl+Alt+A to begin an add. While adding,
        // Ctrl+Alt+V moves on to S2 without showing it, and a second Ctrl+Alt+A annuls and shows
        // S2.
        premi(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));
        premi(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(card->inModifica());
        premi(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier); // moves, shows nothing
        QVERIFY(card->cboRagioneSociale->text().isEmpty());
        premi(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier); // Annulla
        QVERIFY(!card->inModifica());
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S2"));
        QVERIFY(prompter.messages.isEmpty());
    }

    void typeFilter()
    {
        // AGENTE exists as a type, but no subject has it. Filtering on it reports none, keeps S2
        // shown and leaves the filter box clear.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) "
                                                 "VALUES ('AGENTE', 'C')")));
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Indietro"));
        card->cboTipologia->setText(QStringLiteral("AGENTE"));
        QVERIFY(card->cboTipologia->lookUpText());
        QCOMPARE(prompter.texts(), QStringList{"Nessun AGENTE trovato!"});
        QCOMPARE(prompter.last().icon, MsgIcon::Information);
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S2")); // the subject shown before
        QCOMPARE(card->chkTipologia->value(), 0);

        card->cboTipologia->setText(QStringLiteral("CLIENTE"));
        // CLIENTE matches S1 and S3, so the card shows record 1 of 2, and Avanti jumps from S1 to
        // S3 past S2.
        QVERIFY(card->cboTipologia->lookUpText());
        QCOMPARE(card->chkTipologia->value(), 1);
        QVERIFY(card->chkTipologia->isEnabled());
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));
        QCOMPARE(card->windowTitle(),
                 QStringLiteral("Anagrafica Soggetti (Anagrafica). Record 1 su 2 di CLIENTE."));
        card->tlbBase_ButtonClick(QStringLiteral("Avanti"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));

        card->chkTipologia->click(); // cleared: the whole list again, from its first row
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));
        QVERIFY(!card->chkTipologia->isEnabled());
        QCOMPARE(card->chkTipologia->toolTip(), QStringLiteral("3 CLIENTE presenti"));
        QCOMPARE(card->windowTitle(), QStringLiteral("Anagrafica Soggetti (Anagrafica). Record 1 su 3"));
    }

    void taxCodeAndVatNumberWarnings_data()
    {
        // casella picks the box and testo is typed into it. messaggio is the information box
        // expected on leaving the box in the edit state (empty: none), and dopo is the text the
        // box then holds.
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("dopo");
        QTest::newRow("cf digits") << "cf"
                                   << "12345"
                                   << "Il codice fiscale dovrebbe essere alfanumerico"
                                   << "12345";
        // A short tax code is turned to upper case even though it is refused: abc becomes ABC.
        QTest::newRow("cf short") << "cf"
                                  << "abc"
                                  << "Codice Fiscale dovrebbe contenere 16 caratteri"
                                  << "ABC";
        QTest::newRow("cf empty") << "cf"
                                  << ""
                                  << "Codice Fiscale dovrebbe contenere 16 caratteri"
                                  << "";
        QTest::newRow("cf good") << "cf"
                                 << "rssmra80a01h501u"
                                 << ""
                                 << "RSSMRA80A01H501U";
        QTest::newRow("piva ten") << "piva"
                                  << "0123456789"
                                  << "La partita iva dovrebbe contenere 11 numeri"
                                  << "0123456789";
        QTest::newRow("piva IT") << "piva"
                                 << "IT01234567890"
                                 << "La partita iva dovrebbe contenere solo numeri!"
                                 << "IT01234567890";
        QTest::newRow("piva empty") << "piva"
                                    << ""
                                    << "La partita iva dovrebbe contenere solo numeri!"
                                    << "";
        // "1e5" draws the eleven-digit message, not the digits-only one.
        QTest::newRow("piva exponent") << "piva"
                                       << "1e5"
                                       << "La partita iva dovrebbe contenere 11 numeri"
                                       << "1e5";
        QTest::newRow("piva good") << "piva"
                                   << "01234567890"
                                   << ""
                                   << "01234567890";
    }

    void taxCodeAndVatNumberWarnings()
    {
        QFETCH(QString, casella);
        QFETCH(QString, testo);
        QFETCH(QString, messaggio);
        QFETCH(QString, dopo);
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        // "cf" selects the tax code box; anything else selects the VAT number box.
        QLineEdit *box = casella == QLatin1String("cf") ? card->txtCodiceFiscale : card->txtPartitaIva;
        // A focus-out event sent straight to the box triggers its check without moving the real
        // focus.
        auto lascia = [box] {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &out);
        };
        box->setText(testo);
        lascia(); // browse state: no check
        QVERIFY(prompter.messages.isEmpty());
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        // Typed again after Modifica, because Modifica reloads the row's fields.
        box->setText(testo);
        lascia();
        QCOMPARE(prompter.texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        if (!messaggio.isEmpty())
            QCOMPARE(prompter.last().icon, MsgIcon::Information);
        QCOMPARE(box->text(), dopo);
        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
    }

    void closeInEditAsksAndRollsBack()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        const QString nuovo = card->lblCodice->text();
        prompter.answers.enqueue(MsgResult::No);
        // With No, Unload returns false: the card stays open, in its edit, with the transaction
        // still open.
        QVERIFY(!card->Unload());
        QCOMPARE(prompter.texts(), QStringList{"Chiudere la Maschera ora e annullare le modifiche?"});
        QCOMPARE(prompter.last().defaultButton, platform::DefaultNo);
        QVERIFY(card->inModifica());
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::AskTransaction));

        prompter.answers.enqueue(MsgResult::Yes);
        // With Yes, the card closes and rolls back, and the added key is gone.
        QVERIFY(card->Unload());
        QVERIFY(!ado().GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(valore(QStringLiteral("CODICE_SOGGETTO"), nuovo), QStringLiteral("<nessuna riga>"));
        // Runs the pending deleteLater, so the card is really destroyed before loaded() is asked
        // for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!core::loaded(QStringLiteral("frmSoggetti")));
    }

    void searchFindsTheSubject()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        // The search starts on every subject: no base condition narrows it.
        QStringList trovati;
        // NextModal hands the next modal window, the search form, to this lambda, which filters
        // it, reads the rows and confirms S1.
        platform::testing::NextModal ricerca([&](QWidget *w) {
            auto *f = qobject_cast<frmSoggettiCerca *>(w);
            QVERIFY(f);
            // The filter "a" matches Alfa srl, Beta spa and Gamma snc. Three rows therefore show
            // that the FORNITORE S2 was not left out.
            f->txtNome->setText(QStringLiteral("a"));
            f->pulsante(QStringLiteral("Filtra"))->trigger();
            trovati = platform::testing::rows(f->lstvwSoggetti);
            QVERIFY(f->lstvwSoggetti->selectByKey(QStringLiteral("S1")));
            f->pulsante(QStringLiteral("Conferma"))->trigger();
        });
        card->tlbBase_ButtonClick(QStringLiteral("Cerca"));
        QVERIFY(ricerca.ran());
        QCOMPARE(trovati.size(), 3);
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S1"));

        // CercaCliente brings the open card to the subject given.
        masterdata::CercaCliente(QStringLiteral("S3"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S3"));
        masterdata::CercaCliente(QStringLiteral("S2"));
        QCOMPARE(card->lblCodice->text(), QStringLiteral("S2"));
        int pulsanti = 0;
        // Counts the main toolbar's buttons named frmSoggetti. One means CercaCliente reused the
        // open card and opened no second one.
        for (QAction *button : programma->main->tlbLista->actions())
            pulsanti += button->objectName() == QLatin1String("frmSoggetti") ? 1 : 0;
        QCOMPARE(pulsanti, 1);

        QStringList stampati;
        // The print stub records the code it is given; Scheda passes the subject shown, S2.
        masterdata::serviziSoggetti().StampaSchedaSoggetto = [&](const QString &c) {
            stampati.append(c);
        };
        card->tlbBase_ButtonClick(QStringLiteral("Scheda"));
        QCOMPARE(stampati, QStringList{"S2"});
        QVERIFY(prompter.messages.isEmpty());
    }

    void deadlineAndDocumentActions_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("chiamate");
        // K1 is a manual deadline with no link. K2 is an invoice's deadline linked to FA-X and
        // already settled. The test expects K3's link, ZZ-1, to be unrecognised.
        QTest::newRow("origin of a manual deadline")
                << "K1"
                << "ORIGINE"
                << QStringList{"Questa scadenza è stata creata manualmente e non è collegata ad alcun "
                               "documento."}
                << QStringList();
        QTest::newRow("origin of an invoice's deadline")
                << "K2"
                << "ORIGINE" << QStringList() << QStringList{"documento 1,4 FA-X"};
        QTest::newRow("unknown origin")
                << "K3"
                << "ORIGINE" << QStringList{"Origine non riconosciuta!"} << QStringList();
        QTest::newRow("pay a settled one")
                << "K2"
                << "PAGA" << QStringList{"La scadenza risulta saldata!"} << QStringList();
        // Paying K1 calls PagaScadenza and then reloads the list, hence "carica" after "paga K1".
        QTest::newRow("pay") << "K1"
                             << "PAGA" << QStringList() << QStringList{"paga K1", "carica"};
        QTest::newRow("view") << "K3"
                              << "VISUALIZZA" << QStringList() << QStringList{"visualizza K3"};
    }

    void deadlineAndDocumentActions()
    {
        QFETCH(QString, chiave);
        QFETCH(QString, pulsante);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, chiamate);
        platform::FakePrompter prompter;
        QStringList fatto;
        masterdata::ServiziSoggetti &servizi = masterdata::serviziSoggetti();
        // Stands in for the invoices' module.
        servizi.CaricaScadenzeSoggetto = [&fatto](widgets::QV_ListBox &list, const QString &,
                                                  const QString &) {
            // Lists the three rows with Collegamento and Stato as extra columns, which the ORIGINE
            // and PAGA cases depend on.
            QVERIFY(list.Connetti(core::vars().cnnDatabase,
                                  {QStringLiteral("SELECT 'K1' AS CODICE, 'SCADENZA MANUALE' AS Documento, "
                                                  "'' AS Collegamento, 'SALDARE' AS Stato UNION ALL "
                                                  "SELECT 'K2', 'FATTURA 1', 'FA-X', 'SALDATA' UNION ALL "
                                                  "SELECT 'K3', 'ALTRO', 'ZZ-1', 'SCADUTA'"),
                                   {}},
                                  QStringLiteral("CODICE,Documento"), false, QStringLiteral("Collegamento"),
                                  QStringLiteral("Stato")));
            fatto.append(QStringLiteral("carica"));
        };
        // Records the menu, the item and the document code left in strDocumentoScelto, e.g.
        // "documento 1,4 FA-X".
        servizi.CercaDocumento = [&fatto](int menu, int item) {
            fatto.append(QStringLiteral("documento %1,%2 ").arg(menu).arg(item)
                         + core::vars().strDocumentoScelto);
        };
        servizi.PagaScadenza = [&fatto](const QString &c) {
            fatto.append(QStringLiteral("paga ") + c);
        };
        servizi.VisualizzaScadenza = [&fatto](const QString &c) {
            fatto.append(QStringLiteral("visualizza ") + c);
        };
        frmSoggetti *card = apri();
        card->mostraSezione(5);
        QCOMPARE(card->lstvwScadenze->rowCount(), 3);
        // Cleared after the section's first load, so only the action's own calls are compared.
        fatto.clear();
        QVERIFY(card->lstvwScadenze->selectByKey(chiave));
        card->tlbScadenze_ButtonClick(pulsante);
        QCOMPARE(prompter.texts(), messaggi);
        QCOMPARE(fatto, chiamate);
        // The selection stays on the chosen row after each action.
        QCOMPARE(card->lstvwScadenze->selectedKey(), chiave);
    }

    void documentOpensTheInvoice()
    {
        platform::FakePrompter prompter;
        QStringList fatto;
        masterdata::serviziSoggetti().CaricaDocumentiSoggetto = [](widgets::QV_ListBox &list, const QString &,
                                                                   const QString &) {
            list.Connetti(core::vars().cnnDatabase,
                          {QStringLiteral("SELECT 'F1' AS Kiave, 'FATTURA ATTIVA ' AS Origine, "
                                          "'FA-F1' AS CodiceDocumentoTesta"),
                           {}},
                          QStringLiteral("Kiave,Origine"), false, QStringLiteral("CodiceDocumentoTesta"));
        };
        masterdata::serviziSoggetti().CercaDocumento = [&fatto](int menu, int item) {
            fatto.append(QStringLiteral("%1,%2 ").arg(menu).arg(item) + core::vars().strDocumentoScelto);
        };
        frmSoggetti *card = apri();
        card->lstvwDocumenti_DblClick(); // an empty list does nothing
        QVERIFY(fatto.isEmpty());
        card->mostraSezione(6);
        // With section 6 loaded, the origin button passes 2, 1 and FA-F1, the value of
        // CodiceDocumentoTesta.
        card->cmdDocumentiOrigine->click();
        QCOMPARE(fatto, QStringList{"2,1 FA-F1"});
        QVERIFY(prompter.messages.isEmpty());
    }

    void quickContact()
    {
        platform::FakePrompter prompter;
        // An empty name gives an empty code and adds no row: the count stays 3.
        QCOMPARE(masterdata::CreaContattoRapido(QString()), QString());
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM SOGGETTI_ANAGRAFICA")), 3);
        const QString codice = masterdata::CreaContattoRapido(QStringLiteral("Mario D'Amico"));
        QVERIFY(!codice.isEmpty());
        const QStringList riga = programma->colonna(
                QStringLiteral("SELECT RAGIONE_SOCIALE || '|' || TipoSoggetto || '|' || TipoSoggettoAction "
                               "|| '|' || "
                               "Inattivo || '|' || COALESCE(INDIRIZZO, 'null') FROM SOGGETTI_ANAGRAFICA "
                               "WHERE CODICE_SOGGETTO=?"),
                {codice});
        // The quick contact is stored as CONTATTO with letter C, active (Inattivo 0), and a null
        // address, which COALESCE shows as 'null'.
        QCOMPARE(riga, QStringList{"Mario D'Amico|CONTATTO|C|0|null"});
        QVERIFY(prompter.messages.isEmpty());
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the card's widgets need.
QTEST_MAIN(tst_Soggetti)
#include "tst_soggetti.moc"
