/*
 * Tests the payment-type search page, built directly and shown so visibility checks work, plus one
 * test that opens the full payment card. Tests set the frequency and first-deadline option arrays
 * and fill criterion rows, each made of an enable box, a field, a condition and a text. They then
 * check ComponiRicerca's SQL text and bound values, or press cmdCerca and compare the found codes.
 * The free-query box txtSQL must start its field list with Codice and may only read. Refused,
 * failing and successful runs are told apart by the messages the fake prompter records.
 */
#include "app/masterdata/tests/codetabletest.h"

#include "app/payments/frmpagamentianagrafica.h"
#include "app/payments/frmpagamenticerca.h"
#include "app/payments/registrapagamenti.h"
#include "platform/widgets/mkdblv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

using namespace codetest;

// The search page of the payment types window: the query its filters and criteria build, the
// rows it finds, the criterion rows' switches, the free query and its refusals, and choosing a
// found type.
class tst_CercaPagamenti : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;
    // Owned by the test and reset first in cleanup, before the fixture the page reads from.
    std::unique_ptr<frmPagamentiCerca> pagina;

    // CAT_DESCR simply repeats the category code; gomFreq and gomInizio are the zero or non-zero
    // columns the option buttons filter on.
    void tipo(const QString &codice, const QString &descrizione, const QString &cat, int gomFreq,
              int gomInizio)
    {
        QVERIFY(programma->esegui(
                "INSERT INTO TipiPagamenti (Codice, Descrizione, CAT, CAT_DESCR, GoM_FREQ_SCAD, "
                "GoM_INIZIO_SCAD) VALUES (?, ?, ?, ?, ?, ?)",
                {codice, descrizione, cat, cat, gomFreq, gomInizio}));
    }
    // The flags are spread so that each option splits the set: RB30 has 1,1, RB60 has 0,1 and BB
    // has 1,0.
    void archivio()
    {
        tipo("RB30", "Ri.Ba. 30", "RB", 1, 1);
        tipo("RB60", "Ri.Ba. 60", "RB", 0, 1);
        tipo("BB", "Bonifico all'arrivo", "BON", 1, 0);
    }
    // The codes of the rows found (the first shown column).
    QStringList trovati()
    {
        QStringList codici;
        for (int i = 0; i < pagina->lstvwRicerca->rowCount(); ++i)
            codici.append(pagina->lstvwRicerca->item(i).Text);
        codici.sort();
        return codici;
    }
    void criterio(int riga, const QString &campo, const QString &condizione, const QString &testo)
    {
        // Enabled with a real click so the box's handler shows the row, and only when unchecked,
        // since a second click would disable it again.
        if (!pagina->chkAbilita[riga]->isChecked())
            pagina->chkAbilita[riga]->click();
        pagina->cboCampo[riga]->setCurrentText(campo);
        pagina->cboCond[riga]->setCurrentText(condizione);
        pagina->txtTesto[riga]->setText(testo);
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        pagina = std::make_unique<frmPagamentiCerca>();
        pagina->show();
    }

    void cleanup()
    {
        pagina.reset();
        prompter.reset();
        programma.reset();
    }

    // Option index 0 adds no filter, 1 tests the column for =0 and 2 for <>0; "Simile a" becomes
    // LIKE with % appended, and texts are bound as values, so "X'Y" needs no quoting.
    void theQueryFollowsTheCriteria_data()
    {
        QTest::addColumn<int>("frequenza");
        QTest::addColumn<int>("scadenze");
        QTest::addColumn<QStringList>("riga0");
        QTest::addColumn<QStringList>("riga1");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QVariantList>("valori");
        const QString base = "SELECT Codice AS Kiave,Codice,Cat,Descrizione FROM TipiPagamenti ";
        QTest::newRow("everything ignored")
                << 0 << 0 << QStringList() << QStringList() << base << QVariantList();
        QTest::newRow("days interval and a prefix")
                << 1 << 0 << QStringList{"DESCRIZIONE", "Simile a", "Ri"} << QStringList()
                << base + " WHERE  GoM_FREQ_SCAD=0 AND  DESCRIZIONE LIKE ?" << QVariantList{"Ri%"};
        QTest::newRow("months first deadline") << 0 << 2 << QStringList() << QStringList()
                                               << base + " WHERE  GoM_INIZIO_SCAD<>0" << QVariantList();
        QTest::newRow("both units") << 2 << 1 << QStringList() << QStringList()
                                    << base + " WHERE  GoM_FREQ_SCAD<>0 AND  GoM_INIZIO_SCAD=0"
                                    << QVariantList();
        // The rows are joined without parentheses, so SQL reads the result as (GoM_FREQ_SCAD=0 AND
        // CAT=?) OR CODICE<>?.
        QTest::newRow("second row with OR, no parentheses")
                << 1 << 0 << QStringList{"CAT", "Uguale a", "RB"}
                << QStringList{"OR", "CODICE", "Diverso da", "X'Y"}
                << base + " WHERE  GoM_FREQ_SCAD=0 AND  CAT = ? OR CODICE <> ?" << QVariantList{"RB", "X'Y"};
    }

    void theQueryFollowsTheCriteria()
    {
        QFETCH(int, frequenza);
        QFETCH(int, scadenze);
        QFETCH(QStringList, riga0);
        QFETCH(QStringList, riga1);
        QFETCH(QString, testo);
        QFETCH(QVariantList, valori);
        pagina->optGestFrequenza[frequenza]->setChecked(true);
        pagina->optGestScadenze[scadenze]->setChecked(true);
        if (!riga0.isEmpty())
            criterio(0, riga0.at(0), riga0.at(1), riga0.at(2));
        if (!riga1.isEmpty()) {
            // riga1 holds the connector first; it is set after the row is enabled because enabling
            // row 1 resets the connector to AND.
            criterio(1, riga1.at(1), riga1.at(2), riga1.at(3));
            pagina->cboAndOr->setCurrentText(riga1.at(0));
        }
        const SqlFragment sql = pagina->ComponiRicerca();
        QCOMPARE(sql.text, testo);
        QCOMPARE(sql.values, valori);
    }

    // "rb" finds both RB codes, so equality here does not depend on case; "name prefix" matches
    // RB30 and RB60, and the months option (GoM_FREQ_SCAD<>0) keeps only RB30.
    void theSearchListsTheMatchingTypes_data()
    {
        QTest::addColumn<int>("frequenza");
        QTest::addColumn<QStringList>("riga0");
        QTest::addColumn<QStringList>("codici");
        QTest::newRow("all") << 0 << QStringList() << QStringList{"BB", "RB30", "RB60"};
        QTest::newRow("days interval") << 1 << QStringList() << QStringList{"RB60"};
        QTest::newRow("months interval") << 2 << QStringList() << QStringList{"BB", "RB30"};
        QTest::newRow("equal category")
                << 0 << QStringList{"CAT", "Uguale a", "rb"} << QStringList{"RB30", "RB60"};
        QTest::newRow("other category") << 0 << QStringList{"CAT", "Diverso da", "RB"} << QStringList{"BB"};
        QTest::newRow("name prefix") << 2 << QStringList{"DESCRIZIONE", "Simile a", "ri.ba"}
                                     << QStringList{"RB30"};
        QTest::newRow("apostrophe") << 0 << QStringList{"DESCRIZIONE", "Uguale a", "Bonifico all'arrivo"}
                                    << QStringList{"BB"};
        QTest::newRow("number as text")
                << 0 << QStringList{"NrRate", "Uguale a", "1"} << QStringList{"BB", "RB30", "RB60"};
    }

    void theSearchListsTheMatchingTypes()
    {
        QFETCH(int, frequenza);
        QFETCH(QStringList, riga0);
        QFETCH(QStringList, codici);
        archivio();
        pagina->optGestFrequenza[frequenza]->setChecked(true);
        if (!riga0.isEmpty())
            criterio(0, riga0.at(0), riga0.at(1), riga0.at(2));
        pagina->cmdCerca->click();
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(trovati(), codici);
        QCOMPARE(pagina->lstvwRicerca->columnTitles(), (QStringList{"Codice", "CAT", "Descrizione"}));
        // The key is the code preceded by two extra characters, so dropping them gives the shown
        // code.
        if (!codici.isEmpty())
            QCOMPARE(pagina->lstvwRicerca->item(0).Key.mid(2), pagina->lstvwRicerca->item(0).Text);
    }

    void enterInACriterionSearches()
    {
        archivio();
        criterio(0, "CODICE", "Simile a", "RB6");
        // Return in a criterion's text box runs the search just as cmdCerca does.
        QTest::keyClick(pagina->txtTesto[0], Qt::Key_Return);
        QCOMPARE(trovati(), QStringList{"RB60"});
    }

    void aFailedSearchShowsItsBox()
    {
        // Dropping the table makes the search query fail, which shows the Critical error box.
        QVERIFY(programma->esegui("DROP TABLE TipiPagamenti"));
        pagina->cmdCerca->click();
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().title, QString("ERRORE NELLA RICERCA"));
        QVERIFY(prompter->last().text.contains("Inserire i dati di ricerca"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Critical);
    }

    // Row 1's enable box appears only once row 0 is enabled, and enabling row 1 turns the
    // connector back to AND.
    void theSecondRowExistsOnlyWithTheFirst()
    {
        QVERIFY(!pagina->chkAbilita[1]->isVisible());
        pagina->chkAbilita[0]->click();
        QVERIFY(pagina->fraRicerca[0]->isVisible());
        QVERIFY(pagina->chkAbilita[1]->isVisible());
        QVERIFY(!pagina->fraRicerca[1]->isVisible());
        pagina->cboAndOr->setCurrentText("OR");
        pagina->chkAbilita[1]->click();
        QVERIFY(pagina->fraRicerca[1]->isVisible());
        QCOMPARE(pagina->cboAndOr->currentText(), QString("AND"));
        // Disabling row 0 also unchecks and hides row 1.
        pagina->chkAbilita[0]->click();
        QVERIFY(!pagina->chkAbilita[1]->isChecked());
        QVERIFY(!pagina->chkAbilita[1]->isVisible());
        QVERIFY(!pagina->fraRicerca[0]->isVisible());
        QVERIFY(!pagina->fraRicerca[1]->isVisible());

        pagina->chkAbilita[0]->click();
        pagina->optGestFrequenza[2]->setChecked(true);
        pagina->optGestScadenze[1]->setChecked(true);
        pagina->cmdSQL->click();
        QVERIFY(pagina->txtSQL->isVisible());
        // cmdAnnulla hides the free-query box and resets everything: both criterion rows off and
        // both option groups back to index 0.
        pagina->cmdAnnulla->click();
        QVERIFY(!pagina->txtSQL->isVisible());
        QVERIFY(!pagina->chkAbilita[0]->isChecked());
        QVERIFY(!pagina->fraRicerca[0]->isVisible());
        QVERIFY(pagina->optGestFrequenza[0]->isChecked());
        QVERIFY(pagina->optGestScadenze[0]->isChecked());
    }

    // The first field must be Codice in any case, qualified or not, with at least two fields;
    // writes, SELECT INTO and chained statements are refused with a message.
    void theFreeQueryNeedsTheCodeFirst_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QStringList>("righe");
        QTest::newRow("code first, any case and blanks")
                << "select TipiPagamenti.codice , Descrizione from tipipagamenti where cat = 'BON'"
                << QString() << QStringList{"BB|Bonifico all'arrivo"};
        QTest::newRow("category first") << "SELECT Cat,Codice FROM TipiPagamenti"
                                        << "Il primo campo deve essere il Codice" << QStringList();
        QTest::newRow("one field") << "SELECT Codice FROM TipiPagamenti"
                                   << "Inserire almeno 2 campi" << QStringList();
        QTest::newRow("comma too early")
                << "a,Codice FROM TipiPagamenti"
                << "Errore numero: 5\nChiamata di routine o argomento non valido." << QStringList();
        QTest::newRow("a statement that writes")
                << "UPDATE TipiPagamenti SET Codice=Codice, Descrizione='x'"
                << "Errore numero: 3219\nOperazione non consentita in questo contesto." << QStringList();
        QTest::newRow("a query that makes a table")
                << "SELECT Codice, Cat INTO Copia FROM TipiPagamenti"
                << "Errore numero: 3219\nOperazione non consentita in questo contesto." << QStringList();
        QTest::newRow("a second statement")
                << "SELECT Codice, Cat FROM TipiPagamenti; DELETE FROM TipiPagamenti"
                << "Errore numero: 3219\nOperazione non consentita in questo contesto." << QStringList();
    }

    void theFreeQueryNeedsTheCodeFirst()
    {
        QFETCH(QString, sql);
        QFETCH(QString, messaggio);
        QFETCH(QStringList, righe);
        archivio();
        // The box starts with a default query whose first field is Codice.
        QCOMPARE(pagina->txtSQL->text(), QString("SELECT Codice,Cat,Descrizione FROM TipiPagamenti"));
        pagina->cmdSQL->click();
        pagina->txtSQL->setText(sql);
        // Return in the box runs the query and leaves the typed text in place; on success the box
        // is hidden again.
        QTest::keyClick(pagina->txtSQL, Qt::Key_Return);
        QCOMPARE(pagina->txtSQL->text(), sql);
        if (messaggio.isEmpty()) {
            QVERIFY(prompter->messages.isEmpty());
            QCOMPARE(platform::testing::rows(pagina->lstvwRicerca), righe);
            QVERIFY(!pagina->txtSQL->isVisible());
        } else {
            QCOMPARE(prompter->messages.size(), 1);
            QCOMPARE(prompter->last().text, messaggio);
            QCOMPARE(pagina->lstvwRicerca->rowCount(), 0);
        }
        // Every case, refused or run, leaves the three stored types in place.
        QCOMPARE(programma->colonna("SELECT COUNT(*) FROM TipiPagamenti"), QStringList{"3"});
    }

    void aBadFreeQueryShowsTheEngineError()
    {
        pagina->txtSQL->setText("SELECT Codice, Nulla FROM TipiPagamenti");
        // The first click only shows the box; the second runs the text already in it.
        pagina->cmdSQL->click(); // shows the box
        pagina->cmdSQL->click(); // runs it
        QCOMPARE(prompter->messages.size(), 1);
        QVERIFY2(prompter->last().text.startsWith("Errore numero: "), qPrintable(prompter->last().text));
        // The engine's error is shown with the "Errore numero: " prefix and names the unknown
        // column, and the box is hidden afterwards.
        QVERIFY(prompter->last().text.contains("Nulla"));
        QVERIFY(!pagina->txtSQL->isVisible());
    }

    void choosingAFoundTypeShowsItOnTheCard()
    {
        // Dropped because this test drives the card's own search page, not the standalone one.
        pagina.reset();
        archivio();
        payments::RegistraFinestrePagamenti();
        core::ApriFinestra("Anagrafica pagamenti", "frmPagamentiAnagrafica");
        auto *form
                = qobject_cast<frmPagamentiAnagrafica *>(core::loaded("frmPagamentiAnagrafica"));
        QVERIFY(form);
        // The card opens on BB, the first code.
        QCOMPARE(form->cboCodice->text(), QString("BB"));
        // This menu call brings up the card's search page, reached below through paginaCerca.
        form->vMenu_MenuItemClick(1, 2);
        frmPagamentiCerca *cerca = form->paginaCerca;
        cerca->chkAbilita[0]->click();
        cerca->cboCampo[0]->setCurrentText("CODICE");
        cerca->cboCond[0]->setCurrentText("Uguale a");
        cerca->txtTesto[0]->setText("RB30");
        cerca->cmdCerca->click();
        QCOMPARE(cerca->lstvwRicerca->rowCount(), 1);
        widgets::ListItem item = cerca->lstvwRicerca->item(0);
        // Emitted with a copy of the row, as a click on the list would emit it, so the card loads
        // that type.
        emit cerca->lstvwRicerca->ItemClick(&item);
        QCOMPARE(form->cboCodice->text(), QString("RB30"));
        QCOMPARE(form->cboNome->text(), QString("Ri.Ba. 30"));
        // The card stays on its search tab, and the title reports the loaded record's position
        // among the three.
        QCOMPARE(form->sstPagamenti->currentIndex(), 1);
        QCOMPARE(form->windowTitle(), QString("Tipi di pagamenti (Cerca). Record 1 su 3"));
        // The field and condition boxes start again; the criterion's row and text stay.
        QCOMPARE(cerca->cboCampo[0]->currentText(), QString("CAT"));
        QCOMPARE(cerca->cboCond[0]->currentText(), QString("Simile a"));
        QVERIFY(cerca->chkAbilita[0]->isChecked());
        QCOMPARE(cerca->txtTesto[0]->text(), QString("RB30"));
        // The stored search still binds the criterion's text as its value.
        QCOMPARE(cerca->strSQL().values, QVariantList{"RB30"});
        QVERIFY(prompter->messages.isEmpty());
    }
};

QTEST_MAIN(tst_CercaPagamenti)
#include "tst_cercapagamenti.moc"
