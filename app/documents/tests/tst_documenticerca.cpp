/*
 * Qt Test suite that drives the document search dialog in invoice mode against a freshly seeded
 * database and checks which invoices it lists, in what order, and what happens when one is chosen
 * or the dialog is cancelled. Before each test, init builds the program fixture, a fake clock set
 * to 20 June 2024 and a fake prompter, then seeds four invoice headers with their lines. esegui
 * schedules the test's steps on a zero timer and then calls Display, so the steps run while the
 * dialog is shown. After Display returns, the tests check the global chosen-document variable and
 * whether the invoice card was loaded. cleanup then releases the dialog before the database it
 * used.
 */
#include "app/masterdata/testsupport/programma.h"
#include "app/documents/frmdocumenticerca.h"
#include "app/documents/frmfattureattive.h"
#include "app/core/generale.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <tuple>

using Passi = std::function<void(frmDocumentiCerca *)>;
// Registers the step type with the meta-type system so data functions can put it in a QTest column
// and the tests can read it with QFETCH.
Q_DECLARE_METATYPE(Passi)

class tst_DocumentiCerca : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Fixed at 09:00 on 20/06/2024, so "current year" means 2024 and an open-ended date interval
    // is closed at 20240620.
    std::unique_ptr<platform::FakeClock> orologio;
    // Collects whatever the dialog would show the user; several tests require it to stay empty.
    std::unique_ptr<platform::FakePrompter> prompter;

    // The invoice card, once the search has opened it on its choice.
    static frmFattureAttive *card()
    {
        // Looks the card up among the loaded forms by class name, so the result is null until
        // something has loaded it.
        return qobject_cast<frmFattureAttive *>(core::loaded(QStringLiteral("frmFattureAttive")));
    }

    // The card shows the chosen invoice on its first tab and the choice has been used up.
    static void verificaCardSu(const QString &codice)
    {
        QVERIFY(card());
        QCOMPARE(card()->lblUnivoco->text(), codice);
        QCOMPARE(card()->iSezione, qint16(0));
        QCOMPARE(core::vars().strDocumentoScelto, QString());
    }

    // Opens the search as the invoice card does and runs the steps while it is shown; a dialog
    // still open afterwards is cancelled.
    void esegui(const Passi &passi, const SqlFragment &filtroBase = {})
    {
        // Set only inside the timer callback. The final QVERIFY passes only if the steps ran
        // before Display returned, which shows Display keeps processing events while the dialog is
        // open.
        bool eseguito = false;
        QTimer::singleShot(0, this, [&] {
            // A QPointer turns null if the steps destroy the dialog, so the visibility check after
            // them never touches a deleted object.
            QPointer<frmDocumentiCerca> f = frmDocumentiCerca::caricata();
            eseguito = true;
            // QVERIFY returns from the lambda, not from esegui, so a missing dialog skips the
            // steps and the failure is still recorded.
            QVERIFY(f && f->isVisible());
            passi(f);
            // Steps that neither choose nor cancel leave the dialog open, and cancelling it here
            // lets Display return to the test.
            if (f && f->isVisible())
                f->Annulla();
        });
        // The timer must be scheduled before this call because Display does not return while the
        // dialog is shown.
        frmDocumentiCerca::istanza()->Display(QStringLiteral("FATTURE attive"), filtroBase);
        QVERIFY(eseguito);
    }

    // Reads every row key in list order and drops its first two characters, so expected values are
    // written as "FA-<code>".
    static QStringList chiavi(frmDocumentiCerca *f)
    {
        QStringList out;
        for (int i = 0; i < f->lstvwSoggetti->rowCount(); ++i)
            out << f->lstvwSoggetti->item(i).Key.mid(2);
        return out;
    }

    // Inserts one invoice header. Values bind to the fourteen placeholders in column order, and
    // the date is an integer of the form yyyymmdd, for example 20230310.
    void testa(const QString &codice, int nr, const QString &var, int data, const QString &cliente,
               const QString &citta, const QString &cap, const QString &provincia, const QString &regione,
               const QString &stato, const QString &iva, const QString &piva, const QString &pagamento,
               const QString &indirizzo)
    {
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR,"
                               " DOCUMENTO_DATA, CLI_RAGIONE_SOCIALE, CLI_CITTA, CLI_CAP, CLI_PROVINCIA,"
                               " CLI_REGIONE, CLI_STATO, CLI_IVA_CODICE, CLI_PARTITA_IVA,"
                               " CLI_PAGAMENTO_CODICE, CLI_INDIRIZZO)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {codice, nr, var, data, cliente, citta, cap, provincia, regione, stato, iva, piva,
                 pagamento, indirizzo}));
    }

    // Inserts one invoice line, tied to its header through CODICE_FATTURA_TESTA.
    void riga(const QString &codice, const QString &fattura, const QString &categoria,
              const QString &sub, const QString &articolo)
    {
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA,"
                               " ARTICOLO_CATEGORIA_CODICE, ARTICOLO_SUBCATEGORIA_CODICE, ARTICOLO_NOME)"
                               " VALUES (?, ?, ?, ?, ?)"),
                {codice, fattura, categoria, sub, articolo}));
    }

private slots:
    // Runs before every test function, so each test starts from the same four invoices and the
    // same clock.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        orologio = std::make_unique<platform::FakeClock>(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
        prompter = std::make_unique<platform::FakePrompter>();
        semina();
    }

    // Runs after every test function and tears down in reverse order of creation.
    void cleanup()
    {
        // The chosen document lives in shared globals, and clearing it keeps one test's choice
        // from reaching the next.
        core::vars().strDocumentoScelto.clear();
        // The released dialog goes before the database it was connected to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The fixtures are reset only after the deferred deletions above, so the dialog is gone
        // before the database goes.
        prompter.reset();
        orologio.reset();
        programma.reset();
    }

private:
    // Four invoices: A 1 of 10/03/2023, B 5/bis and C 2 of 15/01/2024, D 3 of 01/06/2024.
    void semina()
    {
        // Expected order is newest date first. B (number 5) and C (number 2) share 20240115, and B
        // comes first, so one day's invoices run by descending number.
        testa("A", 1, "", 20230310, "L'Ottica Srl", "Roma", "00100", "RM", "Lazio", "Italia", "22",
              "IT0123", "RB30", "Via Po 1");
        testa("B", 5, "bis", 20240115, "Bianchi Spa", "Milano", "20100", "MI", "Lombardia", "Italia", "10",
              "IT9876", "BB", "Corso Como 2");
        testa("C", 2, "", 20240115, "Bianchi Spa", "Milano", "20100", "MI", "Lombardia", "Italia", "22",
              "IT9877", "RB30", "Corso Como 2");
        testa("D", 3, "", 20240601, "Verdi Snc", "Torino", "10100", "TO", "Piemonte", "Svizzera", "4",
              "CH5555", "RD", "Via Roma 3");
        // A has two CAT1 lines and B has one. The category test relies on this to show that A is
        // listed only once.
        riga("A1", "A", "CAT1", "SUB1", "Vite zincata");
        riga("A2", "A", "CAT1", "SUB2", "Bullone");
        riga("B1", "B", "CAT1", "SUB2", "Bullone");
        riga("C1", "C", "CAT2", "SUB3", "Pennello");
    }

private slots:
    void apertura()
    {
        // Preset to an old value so the test can see that opening the search clears it.
        core::vars().strDocumentoScelto = QStringLiteral("FA-vecchio");
        esegui([](frmDocumentiCerca *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Cerca nei documenti"));
            QCOMPARE(f->cboTipoDocumento->currentText(), QStringLiteral("Fatture attive"));
            QCOMPARE(f->cboCondData->currentText(), QStringLiteral("Fino a"));
            QVERIFY(!f->txtDataAl->isVisibleTo(f));
            // D (20240601) first, then B and C (both 20240115, by descending number), then A
            // (20230310).
            QCOMPARE(chiavi(f), (QStringList{"FA-D", "FA-B", "FA-C", "FA-A"}));
            const widgets::ListItem b = f->lstvwSoggetti->item(1);
            // The row text joins the number, its variant after a slash and the date as dd/MM/yyyy,
            // for example "5/bis del 15/01/2024".
            QCOMPARE(b.Text, QStringLiteral("Fattura attiva Nr: 5/bis del 15/01/2024"));
            QCOMPARE(b.subItems, (QStringList{"Bianchi Spa", "Milano"}));
            // The test pins tag "1" for B and tag "0" for A.
            QCOMPARE(b.Tag, QStringLiteral("1"));
            QCOMPARE(f->lstvwSoggetti->item(3).Text, QStringLiteral("Fattura attiva Nr: 1 del 10/03/2023"));
            QCOMPARE(f->lstvwSoggetti->item(3).Tag, QStringLiteral("0"));
            QCOMPARE(f->lstvwSoggetti->columnTitles(),
                     (QStringList{"Documento", "Ragione Sociale", "Citta"}));
            // Separators are skipped and each button becomes "text|tooltip". The order matters
            // because the annulla test triggers actions().at(0) as Annulla.
            QStringList pulsanti;
            for (QAction *a : f->Toolbar1->actions()) {
                if (!a->isSeparator())
                    pulsanti << a->text() + u'|' + a->toolTip();
            }
            QCOMPARE(pulsanti, (QStringList{"&Annulla|Annulla e chiude la maschera",
                                            "&Conferma|Conferma il filtro e chiude la maschera",
                                            "&Filtra|Applica Filtro",
                                            "&Pulisci|Ripristina tutte le caselle di testo e di "
                                            "selezione"}));
            QCOMPARE(core::vars().strDocumentoScelto, QString());
        });
        // The dialog was left open and cancelled by esegui, so no card opens and the search is
        // unloaded.
        QVERIFY(!card());
        QVERIFY(!frmDocumentiCerca::caricata());
    }

    // Each row sets one criterion (or a related few) against the four seeded invoices and gives
    // the keys expected after Filtra, newest first.
    void criteri_data()
    {
        QTest::addColumn<Passi>("passi");
        QTest::addColumn<QStringList>("attese");

        // The match ignores case, and the apostrophe in the typed text does not break the query.
        QTest::newRow("ragione sociale con apostrofo")
                << Passi([](frmDocumentiCerca *f) { f->cboRagioneSociale->setText("l'ottica"); })
                << QStringList{"FA-A"};
        // "anch" lies inside "Bianchi Spa", so the name matches anywhere in the text, not only at
        // the start.
        QTest::newRow("ragione sociale in parte")
                << Passi([](frmDocumentiCerca *f) { f->cboRagioneSociale->setText("anch"); })
                << QStringList{"FA-B", "FA-C"};
        // With the clock in 2024, A (dated 2023) is dropped.
        QTest::newRow("anno corrente")
                << Passi([](frmDocumentiCerca *f) { f->chkAnnoCorrente->setValue(1); })
                << QStringList{"FA-D", "FA-B", "FA-C"};
        // Only A and C have code 22; B has 10 and D has 4.
        QTest::newRow("codice iva")
                << Passi([](frmDocumentiCerca *f) { f->cboIVA->setText("22"); })
                << QStringList{"FA-C", "FA-A"};
        // The typed text is ignored and the tag RB30 picks the invoices, so "qualsiasi" does not
        // empty the list.
        QTest::newRow("pagamento dal tag")
                << Passi([](frmDocumentiCerca *f) {
                       f->cboPagamento->setText("qualsiasi");
                       f->cboPagamento->setTag("RB30");
                   })
                << QStringList{"FA-C", "FA-A"};
        // Only the first date counts for "Uguale a". The second date, 20240601, would add D if it
        // were used.
        QTest::newRow("uguale a")
                << Passi([](frmDocumentiCerca *f) {
                       f->cboCondData->setCurrentText("Uguale a");
                       f->txtDataDal->DataDaNumero(20240115);
                       f->txtDataAl->DataDaNumero(20240601);
                   })
                << QStringList{"FA-B", "FA-C"};
        // "Fino a" is the default condition and includes its own day: 20240115 keeps B and C along
        // with A.
        QTest::newRow("fino a")
                << Passi([](frmDocumentiCerca *f) { f->txtDataDal->DataDaNumero(20240115); })
                << QStringList{"FA-B", "FA-C", "FA-A"};
        // One day after B and C leaves only D.
        QTest::newRow("partire da")
                << Passi([](frmDocumentiCerca *f) {
                       f->cboCondData->setCurrentText("Partire da");
                       f->txtDataDal->DataDaNumero(20240116);
                   })
                << QStringList{"FA-D"};
        // Both ends are inclusive: A's 20230310 and B and C's 20240115 are kept.
        QTest::newRow("intervallo con estremi")
                << Passi([](frmDocumentiCerca *f) {
                       f->cboCondData->setCurrentText("Intervallo");
                       f->txtDataDal->DataDaNumero(20230310);
                       f->txtDataAl->DataDaNumero(20240115);
                   })
                << QStringList{"FA-B", "FA-C", "FA-A"};
        // With no first date the interval filters nothing, even though a second date is set.
        QTest::newRow("solo la seconda data")
                << Passi([](frmDocumentiCerca *f) {
                       f->cboCondData->setCurrentText("Intervallo");
                       f->txtDataAl->DataDaNumero(20230310);
                   })
                << QStringList{"FA-D", "FA-B", "FA-C", "FA-A"};
        QTest::newRow("numero")
                << Passi([](frmDocumentiCerca *f) { f->txtNrDocumento->setText("5"); })
                << QStringList{"FA-B"};
        // A number of zero means no filter rather than "invoice number 0".
        QTest::newRow("numero zero")
                << Passi([](frmDocumentiCerca *f) { f->txtNrDocumento->setText("0"); })
                << QStringList{"FA-D", "FA-B", "FA-C", "FA-A"};
        // A lowercase "c" finds code C, so the code match ignores case.
        QTest::newRow("codice documento")
                << Passi([](frmDocumentiCerca *f) { f->txtCodiceDocumento->setText("c"); })
                << QStringList{"FA-C"};
        // The percent sign is matched as a literal character, not as a wildcard, and no VAT number
        // contains "IT%".
        QTest::newRow("partita iva, % letterale")
                << Passi([](frmDocumentiCerca *f) { f->txtPartitaIva->setText("IT%"); })
                << QStringList{};
        // "IT98" begins both IT9876 (B) and IT9877 (C).
        QTest::newRow("partita iva")
                << Passi([](frmDocumentiCerca *f) { f->txtPartitaIva->setText("IT98"); })
                << QStringList{"FA-B", "FA-C"};
        // Matches D's "Via Roma 3" but not A, whose city (not address) is Roma.
        QTest::newRow("indirizzo")
                << Passi([](frmDocumentiCerca *f) { f->txtIndirizzo->setText("roma"); })
                << QStringList{"FA-D"};
        QTest::newRow("citta")
                << Passi([](frmDocumentiCerca *f) { f->cboCitta->setText("mil"); })
                << QStringList{"FA-B", "FA-C"};
        // "001" occurs only in A's 00100; 20100 and 10100 do not contain it.
        QTest::newRow("cap")
                << Passi([](frmDocumentiCerca *f) { f->cboCAP->setText("001"); }) << QStringList{"FA-A"};
        QTest::newRow("provincia")
                << Passi([](frmDocumentiCerca *f) { f->cboProvincia->setText("TO"); })
                << QStringList{"FA-D"};
        QTest::newRow("regione")
                << Passi([](frmDocumentiCerca *f) { f->cboRegione->setText("lazio"); })
                << QStringList{"FA-A"};
        // D is in Svizzera, so it is the only invoice left out.
        QTest::newRow("stato")
                << Passi([](frmDocumentiCerca *f) { f->cboStato->setText("Italia"); })
                << QStringList{"FA-B", "FA-C", "FA-A"};
        // A's two CAT1 lines must still give one row for A.
        QTest::newRow("categoria: una fattura una volta")
                << Passi([](frmDocumentiCerca *f) {
                       f->cboCategoria->setText("Viteria");
                       f->cboCategoria->setTag("CAT1");
                   })
                << QStringList{"FA-B", "FA-A"};
        // SUB2 is on A2 and B1.
        QTest::newRow("subcategoria")
                << Passi([](frmDocumentiCerca *f) {
                       f->cboSubCategoria->setText("Bulloni");
                       f->cboSubCategoria->setTag("SUB2");
                   })
                << QStringList{"FA-B", "FA-A"};
        QTest::newRow("nome articolo")
                << Passi([](frmDocumentiCerca *f) { f->cboNomeArticolo->setText("penn"); })
                << QStringList{"FA-C"};
        // "bullone" matches lines of A and B, and the current year removes A, so the criteria are
        // combined with AND.
        QTest::newRow("criteri insieme")
                << Passi([](frmDocumentiCerca *f) {
                       f->cboNomeArticolo->setText("bullone");
                       f->chkAnnoCorrente->setValue(1);
                   })
                << QStringList{"FA-B"};
    }

    // After the row's check, the same dialog is cleared and filtered again, which shows that
    // Pulisci restores every criterion the row touched.
    void criteri()
    {
        QFETCH(Passi, passi);
        QFETCH(QStringList, attese);
        esegui([&](frmDocumentiCerca *f) {
            passi(f);
            f->Filtra();
            QCOMPARE(chiavi(f), attese);
            // "Pulisci" and "Filtra" list everything again.
            f->PulisciCriteri();
            // Clearing resets the date condition to its default, hides the second date and empties
            // the first.
            QCOMPARE(f->cboCondData->currentText(), QStringLiteral("Fino a"));
            QVERIFY(!f->txtDataAl->isVisibleTo(f));
            QCOMPARE(f->txtDataDal->NumeroDaData(), 0);
            f->Filtra();
            QCOMPARE(chiavi(f).size(), 4);
        });
        // No row may make the dialog show a message.
        QVERIFY(prompter->messages.isEmpty());
    }

    // An interval with only a start date is closed at today's date when filtering.
    void intervalloSenzaFine()
    {
        esegui([](frmDocumentiCerca *f) {
            f->cboCondData->setCurrentText("Intervallo");
            f->txtDataDal->DataDaNumero(20240115);
            f->Filtra();
            // The empty second date is filled from the fake clock, 20240620, so D (20240601) is
            // still in range.
            QCOMPARE(f->txtDataAl->NumeroDaData(), 20240620);
            QCOMPARE(chiavi(f), (QStringList{"FA-D", "FA-B", "FA-C"}));
        });
    }

    // The base filter passed to Display limits every listing, and each criterion typed in the
    // dialog narrows it further.
    void filtroBase()
    {
        const SqlFragment base{QStringLiteral("FATTURE_ATTIVE_TESTA.CLI_CITTA = ? OR "
                                              "FATTURE_ATTIVE_TESTA.CLI_CITTA = ?"),
                               {QStringLiteral("Roma"), QStringLiteral("Milano")}};
        esegui(
                [](frmDocumentiCerca *f) {
                    // D is in Torino, so it is outside the base filter from the first listing on.
                    QCOMPARE(chiavi(f), (QStringList{"FA-B", "FA-C", "FA-A"}));
                    // An OR in the base filter must not widen the criteria.
                    f->cboIVA->setText("22");
                    f->Filtra();
                    // B (Milano, code 10) matches the base filter but fails the VAT code, so it
                    // must drop.
                    QCOMPARE(chiavi(f), (QStringList{"FA-C", "FA-A"}));
                },
                base);
    }

    // AggiornaQueryCombo rebuilds the sub-category and article list queries from the current
    // category and sub-category tags, binding each tag that is set.
    void categoriaRestringeLeListe()
    {
        esegui([](frmDocumentiCerca *f) {
            f->cboCategoria->setTag("CAT1");
            f->AggiornaQueryCombo();
            QCOMPARE(f->cboSubCategoria->listQuery().values, (QVariantList{"CAT1"}));
            QCOMPARE(f->cboNomeArticolo->listQuery().values, (QVariantList{"CAT1"}));
            f->cboSubCategoria->setTag("SUB2");
            f->AggiornaQueryCombo();
            // With both tags set, the article list binds both values, category first.
            QCOMPARE(f->cboNomeArticolo->listQuery().values, (QVariantList{"CAT1", "SUB2"}));
            f->cboCategoria->setTag(QString());
            f->AggiornaQueryCombo();
            // With the category cleared, the sub-category list goes back to the whole table and
            // the article list binds only the sub-category.
            QCOMPARE(f->cboSubCategoria->listQuery().text,
                     QStringLiteral("SELECT * FROM ARTICOLI_SUBCATEGORIE"));
            QCOMPARE(f->cboNomeArticolo->listQuery().values, (QVariantList{"SUB2"}));
        });
    }

    // Where two categories or sub-categories bear one name, the list shows their codes.
    void leListeDistinguonoINomiUguali_data()
    {
        // "casella" is the widget's object name, used below with findChild.
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QStringList>("righe");
        QTest::newRow("categoria") << "cboCategoria" << QStringList{"Ferramenta|CAT1", "Ferramenta|CAT2"};
        QTest::newRow("subcategoria") << "cboSubCategoria" << QStringList{"Viti|SUB1", "Viti|SUB3"};
    }

    void leListeDistinguonoINomiUguali()
    {
        QFETCH(QString, casella);
        QFETCH(QStringList, righe);
        // Two categories with the same name, and beneath them two sub-categories with the same
        // name, so each list has rows whose text alone cannot tell them apart.
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES "
                                  "('CAT1','Ferramenta'),('CAT2','Ferramenta')"));
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, "
                                  "NOME_CATEGORIA, NOME_SUBCATEGORIA) VALUES "
                                  "('SUB1','CAT1','Ferramenta','Viti'),('SUB3','CAT2','Ferramenta','Viti')"));
        esegui([&](frmDocumentiCerca *f) {
            // QVERIFY stops the steps if no widget of that type has the row's name.
            auto *box = f->findChild<widgets::mkDBLV *>(casella);
            QVERIFY(box);
            box->openDropDown();
            // Rows of one name come in no set order.
            QStringList letti;
            for (int i = 0; i < box->rowCount(); ++i)
                letti.append((QStringList{box->row(i).Text} + box->row(i).subItems).join(u'|'));
            letti.sort();
            QCOMPARE(letti, righe);
            // Closes the opened drop-down before the steps end.
            box->dropDown()->hide();
        });
        // Opening the list must not have shown the user any text.
        QCOMPARE(prompter->texts(), QStringList());
    }

    // The dialog's criteria are on tabs. MostraSezione takes a value one above the tab index and
    // wraps at both ends.
    void sezioni()
    {
        esegui([](frmDocumentiCerca *f) {
            QVERIFY(f->cboRagioneSociale->isVisibleTo(f));
            QVERIFY(!f->cboCitta->isVisibleTo(f));
            // 3 selects index 2, the tab with the category criteria.
            f->MostraSezione(3);
            QCOMPARE(f->sstCerca->currentIndex(), 2);
            QVERIFY(f->cboCategoria->isVisibleTo(f));
            QVERIFY(!f->cboRagioneSociale->isVisibleTo(f));
            // From index 2, passing 4 goes past the end and wraps to index 0.
            f->MostraSezione(f->sstCerca->currentIndex() + 2); // next after the last
            QCOMPARE(f->sstCerca->currentIndex(), 0);
            // From index 0, passing 0 goes before the start and wraps to index 2, the last tab.
            f->MostraSezione(f->sstCerca->currentIndex()); // previous before the first
            QCOMPARE(f->sstCerca->currentIndex(), 2);
        });
    }

    // The two ways of choosing a row must give the same result.
    void scelta_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("conferma") << "conferma";
        QTest::newRow("doppio clic") << "doppio";
    }

    // Choosing hides the dialog and stores the row's key. The card is opened only after Display
    // returns, and by then the stored key has been used up.
    void scelta()
    {
        QFETCH(QString, modo);
        esegui([&](frmDocumentiCerca *f) {
            f->lstvwSoggetti->selectByKey(QStringLiteral("FA-C"));
            if (modo == u"conferma")
                f->ConfermaDocumento();
            else
                emit f->lstvwSoggetti->DblClick();
            QVERIFY(!f->isVisible());
            QCOMPARE(core::vars().strDocumentoScelto, QStringLiteral("FA-C"));
            QVERIFY(!card()); // only when the instance ends
        });
        // The card shows the code without the "FA-" prefix.
        verificaCardSu(QStringLiteral("C"));
        QVERIFY(!frmDocumentiCerca::caricata());
    }

    // Return in a criterion box and Return on the list act like Filtra and Conferma.
    void tastiera()
    {
        esegui([](frmDocumentiCerca *f) {
            // Enter in a criterion box searches at once.
            f->txtIndirizzo->setText("como");
            QTest::keyClick(f->txtIndirizzo, Qt::Key_Return);
            // "como" occurs in "Corso Como 2", the address of both B and C.
            QCOMPARE(chiavi(f), (QStringList{"FA-B", "FA-C"}));
            // Enter on the list chooses its row.
            f->lstvwSoggetti->selectByKey(QStringLiteral("FA-C"));
            QTest::keyClick(f->lstvwSoggetti, Qt::Key_Return);
            QVERIFY(!f->isVisible());
        });
        verificaCardSu(QStringLiteral("C"));
    }

    // With no rows, neither Conferma nor a double click closes the dialog or stores a choice.
    void confermaSenzaRighe()
    {
        esegui([](frmDocumentiCerca *f) {
            f->txtCodiceDocumento->setText("nessuno");
            f->Filtra();
            QCOMPARE(f->lstvwSoggetti->rowCount(), 0);
            f->ConfermaDocumento();
            QVERIFY(f->isVisible());
            emit f->lstvwSoggetti->DblClick();
            QVERIFY(f->isVisible());
        });
        // The dialog still open was cancelled by esegui, so no card is opened.
        QVERIFY(!card());
    }

    // Three ways of leaving without a choice: the Annulla button, closing the window and the
    // Escape key.
    void annulla_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("annulla") << "annulla";
        QTest::newRow("chiusura") << "chiusura";
        QTest::newRow("esc") << "esc";
    }

    void annulla()
    {
        QFETCH(QString, modo);
        esegui([&](frmDocumentiCerca *f) {
            f->lstvwSoggetti->selectByKey(QStringLiteral("FA-B"));
            // Set after the selection so the test can see that cancelling clears a previously
            // stored choice.
            core::vars().strDocumentoScelto = QStringLiteral("FA-B");
            if (modo == u"annulla")
                f->Toolbar1->actions().at(0)->trigger();
            else if (modo == u"chiusura")
                f->close();
            else
                QTest::keyClick(f, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
        });
        // Each of the three ways clears the stored choice and loads no card.
        QCOMPARE(core::vars().strDocumentoScelto, QString());
        QVERIFY(!card());
    }

    // Opening lists the invoices once: the list is emptied and filled a single time.
    void aperturaUnaSolaLettura()
    {
        // Connected to the model of the shared dialog instance before Display, so every reset
        // during opening is counted.
        int azzeramenti = 0;
        connect(frmDocumentiCerca::istanza()->lstvwSoggetti->model(), &QAbstractItemModel::modelReset, this,
                [&azzeramenti] { ++azzeramenti; });
        esegui([&azzeramenti](frmDocumentiCerca *f) {
            // Two resets mean one emptying and one filling of the list.
            QCOMPARE(azzeramenti, 2);
            QCOMPARE(chiavi(f), (QStringList{"FA-D", "FA-B", "FA-C", "FA-A"}));
        });
    }

    // Newest first on either engine, whole and a page at a time: one day's invoices by number,
    // one number twice by code, a missing date or number where the engine sorts Nulls (SQLite
    // after every value, PostgreSQL before). The criteria on the lines hold on one line.
    void ordineAPagine_data()
    {
        // Each row names the database engine and gives the expected keys for that engine.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("attese");
        QTest::newRow("sqlcipher")
                << db::testing::SqlCipher
                << QStringList{"FA-D", "FA-G", "FA-E", "FA-F", "FA-B", "FA-C", "FA-A", "FA-H"};
        QTest::newRow("postgres")
                << db::testing::Postgres
                << QStringList{"FA-H", "FA-G", "FA-D", "FA-E", "FA-F", "FA-B", "FA-C", "FA-A"};
    }

    // Repeats the seeding on the row's engine, adds invoices that share a day or a number or lack
    // one, then checks the order both in full and page by page, and the line criteria.
    void ordineAPagine()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, attese);
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after the database, so it runs cleanup first and the dialog and fixtures are
        // gone before the database is released. The framework's own later cleanup then only resets
        // pointers that are already empty.
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        // E (7) and F (5/ter) share B and C's day. Descending number gives E, then F and B on
        // number 5, where code F comes before B, then C.
        testa("E", 7, "", 20240115, "Neri", "Roma", "", "", "", "", "", "", "", "");
        testa("F", 5, "ter", 20240115, "Neri", "Roma", "", "", "", "", "", "", "", "");
        using Testa = std::tuple<QString, QVariant, QVariant>;
        // G has no number, H no date.
        for (const auto &[codice, nr, data] : {Testa{"G", QVariant(), 20240601}, Testa{"H", 1, {}}}) {
            QVERIFY(programma->esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, "
                                                     "DOCUMENTO_NR, DOCUMENTO_DATA) VALUES (?, ?, ?)"),
                                      {codice, nr, data}));
        }
        // A gets a CAT2 "Pennello" line in addition to its CAT1 lines, for the same-line check
        // below.
        riga("A3", "A", "CAT2", "SUB3", "Pennello");
        riga("D1", "D", "CAT2", "SUB3", QStringLiteral("Vernice Città 50%"));
        riga("E1", "E", "CAT2", "SUB3", QStringLiteral("Vernice città 50 litri"));
        esegui([&attese](frmDocumentiCerca *f) {
            QCOMPARE(chiavi(f), attese);
            // A page of one row starts a page after every row, Null ones included.
            for (int righe : {1, 3}) {
                f->lstvwSoggetti->setPageSize(righe);
                f->Filtra();
                // Filtra loads only the first page, so just the first one or three expected keys
                // are listed.
                QCOMPARE(chiavi(f), attese.mid(0, righe));
                // Loading the remaining pages must continue in the same order, including across
                // the Null rows.
                f->lstvwSoggetti->fetchAll();
                QCOMPARE(chiavi(f), attese);
            }
            // A has a line of category CAT1 and a "Pennello" of CAT2, but no line of both.
            f->cboCategoria->setText("Viteria");
            f->cboCategoria->setTag("CAT1");
            f->Filtra();
            QCOMPARE(chiavi(f), (QStringList{"FA-B", "FA-A"}));
            f->cboNomeArticolo->setText("penn");
            f->Filtra();
            // No line of A is both CAT1 and "Pennello", and C's "Pennello" is CAT2, so the list
            // ends up empty.
            QCOMPARE(chiavi(f), QStringList());
            // The name alone: any case, accented letters too; a typed % is only itself.
            f->cboCategoria->setText(QString());
            f->cboCategoria->setTag(QString());
            const QList<std::pair<QString, QStringList>> nomi{
                    {QStringLiteral("PENN"), {"FA-C", "FA-A"}},
                    {QStringLiteral("CITTÀ 50"), {"FA-D", "FA-E"}},
                    {QStringLiteral("ttà 50%"), {"FA-D"}}};
            for (const auto &[nome, trovate] : nomi) {
                f->cboNomeArticolo->setText(nome);
                f->Filtra();
                QCOMPARE(chiavi(f), trovate);
            }
        });
        // Neither engine may cause a message to be shown.
        QVERIFY(prompter->messages.isEmpty());
    }
};

// Creates the application and runs every private slot of the test object, wrapping each one in
// init and cleanup.
QTEST_MAIN(tst_DocumentiCerca)
#include "tst_documenticerca.moc"
