/*
 * Tests the article search dialog, frmArticoliCerca, against a fixture program whose database init
 * fills with four articles. Each test goes through cerca, which queues its actions on a zero-delay
 * timer and then calls frmArticoliCerca::Display, so the actions run while the dialog is shown and
 * Display returns only after the dialog has closed. The actions set the criteria and press toolbar
 * buttons by caption through pulsante and Toolbar1_ButtonClick. They then read the listed codes,
 * the filter's SQL text and bound values, the count box and the choice kept in
 * core::vars().strArticoloScelto. Message boxes go to a FakePrompter, whose record is checked once
 * the dialog is gone.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/masterdata/frmarticolicerca.h"
#include "app/masterdata/registraarticoli.h"
#include "platform/db/money.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using platform::MsgIcon;

namespace {

// Parses an amount written with a comma for decimals, such as "12,5", and returns it in Money's
// integer units. The seeded columns hold that form and the filters bind it, so expected and bound
// values compare exactly.
qint64 euro(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value().units();
}

} // namespace

// The article search: its criteria, count and list, the choice it hands back and its
// print command.
class tst_ArticoliCerca : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Stands for the message boxes while the program runs; tests read what it recorded through
    // messages, texts() and last().
    std::unique_ptr<platform::FakePrompter> prompter;

    // Inserts one article and derives the category and supplier names from their codes, so lookups
    // by name find them: C1 gives ALIMENTARI and any other code BEVANDE; F1 gives Rossi Forniture
    // and any other code Bianchi Srl. COSTO_IVATO is always twice the cost, so a cost of 12,5 euro
    // is stored with 25 euro taxed.
    void articolo(const QString &codice, const QString &descrizione, const QString &categoria,
                  const QString &fornitore, const QString &inattivo, qint64 costo, qint64 prezzo,
                  qint64 scorta)
    {
        // QVERIFY in a void helper returns from the helper only, so a failed insert marks the test
        // as failed while the caller goes on.
        QVERIFY(programma->esegui(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                "CODICE_FORNITORE, NOME_FORNITORE, INATTIVO, COSTO_IMPONIBILE, COSTO_IVATO, "
                "PREZZO_IMPONIBILE, SCORTA_MINIMA) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                {codice, descrizione, categoria, categoria == "C1" ? "ALIMENTARI" : "BEVANDE", fornitore,
                 fornitore == "F1" ? "Rossi Forniture" : "Bianchi Srl", inattivo, costo,
                 costo * 2, prezzo, scorta}));
    }

    // The four articles every test starts from: two per category, three from supplier F1, one
    // inactive. The expected code lists below are read off these rows.
    void semina()
    {
        articolo("A1", "Biscotti al burro", "C1", "F1", "NO", euro("5"), euro("8"), euro("10"));
        // A2's cost of exactly 10 is the lower bound of the "Partire da 10" case, and its stock of
        // zero keeps it out of any stock bound above zero.
        articolo("A2", "Pane all'olio", "C1", "F2", "NO", euro("10"), euro("15"), 0);
        // A3 is the only inactive article, so "SI" selects it alone and "NO" leaves A1, A2 and A4.
        articolo("A3", "Vino rosso", "C2", "F1", "SI", euro("12,5"), euro("20"), euro("6"));
        // A4's cost of 0,3 falls inside "Fino a 5" and outside "Partire da 10".
        articolo("A4", "Acqua minerale", "C2", "F1", "NO", euro("0,3"), euro("0,5"), euro("100"));
    }

    // Opens the search with a base condition and runs `azioni` on it while it is shown;
    // a search still open afterwards is closed with "Chiudi".
    bool cerca(const SqlFragment &base, const std::function<void(frmArticoliCerca *)> &azioni)
    {
        // Stays false when the timer finds no current search, so the caller's QVERIFY fails
        // instead of passing with none of the checks run.
        bool eseguito = false;
        // Queued before Display, the zero-delay timer fires from inside the dialog's own event
        // loop, so the actions see the dialog already shown.
        QTimer::singleShot(0, [&] {
            frmArticoliCerca *dialog = frmArticoliCerca::corrente();
            if (!dialog)
                return;
            eseguito = true;
            azioni(dialog);
            // An action may already have closed the dialog (by "Conferma", a choice or close()),
            // so corrente() is read again. A dialog still shown is ended with "Chiudi" so that
            // Display returns and the test does not hang on a modal dialog.
            if (frmArticoliCerca *ancora = frmArticoliCerca::corrente(); ancora && ancora->isVisible())
                ancora->Toolbar1_ButtonClick(ancora->pulsante("Chiudi"));
        });
        frmArticoliCerca::Display(base);
        return eseguito;
    }

    // Each row's key starts with a prefix of KeyPrefixLength characters, which is cut off to leave
    // the article code. The codes are then sorted, so comparisons do not depend on the order in
    // which the list shows its rows.
    static QStringList chiavi(widgets::QV_ListBox *list)
    {
        QStringList keys;
        for (int i = 0; i < list->rowCount(); ++i)
            keys.append(list->item(i).Key.mid(widgets::QV_ListBox::KeyPrefixLength));
        keys.sort();
        return keys;
    }

private slots:
    // Every test gets a new program and prompter, has the article windows registered, and starts
    // from the same four articles.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        masterdata::RegistraFinestreArticoli();
        semina();
    }

    void cleanup()
    {
        prompter.reset();
        programma.reset();
    }

    // Opened with no base condition, the search lists nothing and leaves the count blank until a
    // filter runs. Its criteria start at their neutral values: "Ignora" for the inactive flag and
    // "Uguale a" with 0 for the amounts.
    void opensEmptyAndReset()
    {
        const bool aperta = cerca({}, [](frmArticoliCerca *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Ricerca Articoli"));
            QVERIFY(d->isModal());
            QCOMPARE(d->lstvwArticoli->rowCount(), 0);
            QCOMPARE(d->txtNrArticoli->text(), QString());
            QCOMPARE(d->Text1->text(), QStringLiteral("Alimentti attualmente filtrati:"));
            QCOMPARE(d->cboInattivi->currentText(), QStringLiteral("Ignora"));
            QCOMPARE(d->cboCondCosto->currentText(), QStringLiteral("Uguale a"));
            QCOMPARE(d->txtCosto->text(), QStringLiteral("0"));
            QCOMPARE(d->txtScorta->text(), QStringLiteral("0"));
        });
        QVERIFY(aperta);
        // Once closed, no search is current any more, so a later corrente() cannot reach this
        // dialog.
        QVERIFY(!frmArticoliCerca::corrente());
    }

    // Each row sets the criteria and expects the sorted codes listed and the exact WHERE text.
    // Where two conditions meet, the rows fix their order: the supplier comes before the inactive
    // flag, and the inactive flag before the stock.
    void criteriaSelectTheRightArticles_data()
    {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("fornitore");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("inattivi");
        QTest::addColumn<QString>("condCosto");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("condScorta");
        QTest::addColumn<QString>("scorta");
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QString>("filtro");

        // "RO" matches regardless of case: "Biscotti al burro" and "Vino rosso" contain "ro", the
        // other two do not. The text is bound as a LIKE parameter with '!' as its escape
        // character.
        QTest::newRow("descrizione")
                << "" << "" << "RO" << "Ignora" << "Uguale a" << "0" << "Uguale a" << "0"
                << QStringList{"A1", "A3"} << " WHERE DESCRIZIONE LIKE ? ESCAPE '!'";
        // The apostrophe in "all'o" reaches the database only as a bound value, so it needs no
        // quoting, and it matches A2 alone.
        QTest::newRow("apostrofo")
                << "" << "" << "all'o" << "Ignora" << "Uguale a" << "0" << "Uguale a" << "0"
                << QStringList{"A2"} << " WHERE DESCRIZIONE LIKE ? ESCAPE '!'";
        // Rossi Forniture is supplier F1 (A1, A3, A4); "NO" then drops the inactive A3.
        QTest::newRow("fornitore e attivi")
                << "" << "Rossi Forniture" << "" << "NO" << "Uguale a" << "0" << "Uguale a" << "0"
                << QStringList{"A1", "A4"} << " WHERE CODICE_FORNITORE = ? AND Inattivo = ?";
        QTest::newRow("categoria")
                << "BEVANDE" << "" << "" << "Ignora" << "Uguale a" << "0" << "Uguale a" << "0"
                << QStringList{"A3", "A4"} << " WHERE CODICE_CATEGORIA = ?";
        // The bound itself is included: 10 takes A2 at exactly 10 and A3 at 12,5.
        QTest::newRow("costo da 10")
                << "" << "" << "" << "Ignora" << "Partire da" << "10" << "Uguale a" << "0"
                << QStringList{"A2", "A3"} << " WHERE COSTO_IMPONIBILE >= ?";
        QTest::newRow("costo fino a 5")
                << "" << "" << "" << "Ignora" << "Fino a" << "5" << "Uguale a" << "0"
                << QStringList{"A1", "A4"} << " WHERE COSTO_IMPONIBILE <= ?";
        QTest::newRow("costo uguale")
                << "" << "" << "" << "Ignora" << "Uguale a" << "12,5" << "Uguale a" << "0"
                << QStringList{"A3"} << " WHERE COSTO_IMPONIBILE = ?";
        // A zero amount adds no cost condition, whatever comparison is chosen, so the filter stays
        // empty and all four articles are listed.
        QTest::newRow("fino a zero")
                << "" << "" << "" << "Ignora" << "Fino a" << "0" << "Uguale a" << "0"
                << QStringList{"A1", "A2", "A3", "A4"} << "";
        // "SI" leaves A3 alone, and its stock of 6 passes "Partire da 5".
        QTest::newRow("scorta e inattivi")
                << "" << "" << "" << "SI" << "Uguale a" << "0" << "Partire da" << "5"
                << QStringList{"A3"} << " WHERE Inattivo = ? AND SCORTA_MINIMA >= ?";
    }

    void criteriaSelectTheRightArticles()
    {
        QFETCH(QString, categoria);
        QFETCH(QString, fornitore);
        QFETCH(QString, descrizione);
        QFETCH(QString, inattivi);
        QFETCH(QString, condCosto);
        QFETCH(QString, costo);
        QFETCH(QString, condScorta);
        QFETCH(QString, scorta);
        QFETCH(QStringList, attesi);
        QFETCH(QString, filtro);
        // Category and supplier are chosen by typing a name and letting lookUpText resolve it. The
        // lookup must succeed for the code in the expected filter to be bound.
        QVERIFY(cerca({}, [&](frmArticoliCerca *d) {
            if (!categoria.isEmpty()) {
                d->cboCategoria->setText(categoria);
                QVERIFY(d->cboCategoria->lookUpText());
            }
            if (!fornitore.isEmpty()) {
                d->cboFornitore->setText(fornitore);
                QVERIFY(d->cboFornitore->lookUpText());
            }
            d->txtDescrizione->setText(descrizione);
            d->cboInattivi->setCurrentText(inattivi);
            d->cboCondCosto->setCurrentText(condCosto);
            d->txtCosto->setText(costo);
            d->cboCondScorta->setCurrentText(condScorta);
            d->txtScorta->setText(scorta);
            // Enter in the description runs the filter.
            QTest::keyClick(d->txtDescrizione, Qt::Key_Return);
            QCOMPARE(chiavi(d->lstvwArticoli), attesi);
            QCOMPARE(d->filtro().text, filtro);
            // The count is shown only when some condition applies; with an empty filter the box
            // stays blank even though every article is listed.
            QCOMPARE(d->txtNrArticoli->text(),
                     filtro.isEmpty() ? QString() : QString::number(attesi.size()));
        }));
    }

    // The category filters on the category whose name its box shows: a name typed over the chosen
    // one, with the focus still in the box, chooses its category when the filter runs; any other
    // typed text gives way to the last choice.
    void aTypedCategoryFiltersAsTheOneItNames()
    {
        // Choosing BEVANDE first gives the box a stored choice that the typed texts then replace.
        QVERIFY(cerca({}, [&](frmArticoliCerca *d) {
            d->cboCategoria->setText("BEVANDE");
            QVERIFY(d->cboCategoria->lookUpText());
            QCOMPARE(chiavi(d->lstvwArticoli), (QStringList{"A3", "A4"}));
            // The order matters. " alimentari " differs from the stored name only in blanks and
            // letter case, so it chooses ALIMENTARI. "alimentari x" names no category, so the box
            // falls back to the choice the first pass just made, which is ALIMENTARI again; both
            // passes list A1 and A2.
            for (const char *digitato : {" alimentari ", "alimentari x"}) {
                // selectAll makes the typed keys replace the current text instead of being added
                // to it.
                d->cboCategoria->lineEdit()->selectAll();
                QTest::keyClicks(d->cboCategoria->lineEdit(), digitato);
                QTest::keyClick(d->txtDescrizione, Qt::Key_Return);
                QCOMPARE(d->cboCategoria->text(), QString("ALIMENTARI"));
                QCOMPARE(chiavi(d->lstvwArticoli), (QStringList{"A1", "A2"}));
            }
            // Neither the resolved name nor the fallback raises a message.
            QCOMPARE(prompter->texts(), QStringList());
        }));
    }

    // Where two categories or suppliers of the articles bear one name, the list shows what tells
    // them apart: the category's code, the supplier's city and address (none for a supplier no
    // longer among the subjects).
    void theListsTellApartTheRowsOfOneName_data()
    {
        // Each row is one drop-down, read as each entry's text and sub-items joined with '|' and
        // expected in sorted order. A5 below adds a second ALIMENTARI (code C5) and a second Rossi
        // Forniture (F5). Bianchi Srl, supplier F2, has no subject row, so its city and address
        // come out empty. The rows repeat for every engine that db::testing::engines() lists.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QStringList>("righe");
        for (const QString &engine : db::testing::engines()) {
            QTest::addRow("%s, categoria", qPrintable(engine))
                    << engine << "cboCategoria" << QStringList{"ALIMENTARI|C1", "ALIMENTARI|C5", "BEVANDE|C2"};
            QTest::addRow("%s, fornitore", qPrintable(engine))
                    << engine << "cboFornitore"
                    << QStringList{"Bianchi Srl||", "Rossi Forniture|Milano|Corso Como 2",
                                   "Rossi Forniture|Reggio nell'Emilia|Via Garibaldi 12"};
        }
    }

    void theListsTellApartTheRowsOfOneName()
    {
        QFETCH(QString, engine);
        QFETCH(QString, casella);
        QFETCH(QStringList, righe);
        VENDARO_TEST_DATABASE(database, engine);
        // The guard is declared after the database, so at scope exit it runs cleanup first, and
        // the program lets go of the database before the database is torn down.
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        // The engine's database starts without the seeded articles, hence semina again.
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, CODICE_CATEGORIA, "
                                  "NOME_CATEGORIA, CODICE_FORNITORE, NOME_FORNITORE) VALUES "
                                  "('A5','Grissini','C5','ALIMENTARI','F5','Rossi Forniture')"));
        // F1 and F5 get different cities and addresses, which is what must set the two Rossi
        // Forniture entries apart; the doubled quote writes an apostrophe inside an SQL literal.
        QVERIFY(programma->esegui("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, Citta, "
                                  "INDIRIZZO) VALUES ('F1','Rossi Forniture','Milano','Corso Como 2'),"
                                  "('F5','Rossi Forniture','Reggio nell''Emilia','Via Garibaldi 12')"));
        QVERIFY(cerca({}, [&](frmArticoliCerca *d) {
            auto *box = d->findChild<widgets::mkDBLV *>(casella);
            QVERIFY(box);
            // Opening the drop-down is what fills its rows.
            box->openDropDown();
            // Rows of one name come in no set order.
            QStringList letti;
            for (int i = 0; i < box->rowCount(); ++i)
                letti.append((QStringList{box->row(i).Text} + box->row(i).subItems).join(u'|'));
            letti.sort();
            QCOMPARE(letti, righe);
            // The drop-down is hidden before cerca closes the dialog.
            box->dropDown()->hide();
        }));
        QCOMPARE(prompter->texts(), QStringList());
    }

    void amountConditionsBindTheExactAmount()
    {
        // Each amount box binds its parsed amount in units, not as text: "1.234,5678" keeps all
        // four decimals and equals euro("1234,5678") exactly. The cost condition comes before the
        // price condition, both in the text and in the values.
        QVERIFY(cerca({}, [](frmArticoliCerca *d) {
            d->cboCondCosto->setCurrentText("Partire da");
            d->txtCosto->setText("10");
            d->cboCondPrezzo->setCurrentText("Fino a");
            d->txtPrezzo->setText("1.234,5678");
            d->Toolbar1_ButtonClick(d->pulsante("Filtra"));
            QCOMPARE(d->filtro().text,
                     QStringLiteral(" WHERE COSTO_IMPONIBILE >= ? AND PREZZO_IMPONIBILE <= ?"));
            QCOMPARE(d->filtro().values, (QVariantList{euro("10"), euro("1234,5678")}));
        }));
    }

    void baseFilterOpensFilteredAndJoinsEveryFilter()
    {
        // A base condition is applied at once, so the list and the count are filled on opening,
        // unlike the empty opening. User criteria come first in the text, with the base condition
        // joined after them by AND, and the values are bound in that same order: "NO", then "C2".
        // Changing the inactive box filters again without "Filtra".
        QVERIFY(cerca(SqlFragment{"CODICE_CATEGORIA = ?", {"C2"}}, [](frmArticoliCerca *d) {
            QCOMPARE(chiavi(d->lstvwArticoli), (QStringList{"A3", "A4"}));
            QCOMPARE(d->txtNrArticoli->text(), QStringLiteral("2"));
            QCOMPARE(d->filtro().text, QStringLiteral(" WHERE CODICE_CATEGORIA = ?"));
            d->cboInattivi->setCurrentText("NO");
            QCOMPARE(chiavi(d->lstvwArticoli), QStringList{"A4"});
            QCOMPARE(d->filtro().text, QStringLiteral(" WHERE Inattivo = ? AND CODICE_CATEGORIA = ?"));
            QCOMPARE(d->filtro().values, (QVariantList{"NO", "C2"}));
        }));
    }

    void countsEveryMatchAndListsAHundred()
    {
        // The 250 articles are written in one transaction on the program's connection. Their codes
        // run from M000 to M249, because the number is padded to three digits with zeros.
        QVERIFY(core::vars().objADOjet->GestioneCommit(ADOjet_Conn::BeginTransaction));
        for (int i = 0; i < 250; ++i)
            articolo(QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')),
                     QStringLiteral("Merce %1").arg(i), "C1", "F2", "NO", euro("1"), euro("2"), 0);
        QVERIFY(core::vars().objADOjet->GestioneCommit(ADOjet_Conn::CommitTransaction));
        QVERIFY(cerca({}, [](frmArticoliCerca *d) {
            // The lower-case "merce" matches the stored "Merce". The count reports every match
            // (250), while the list stops at 100 rows and shows the description and the category
            // name.
            d->txtDescrizione->setText("merce");
            d->Toolbar1_ButtonClick(d->pulsante("Filtra"));
            QCOMPARE(d->txtNrArticoli->text(), QStringLiteral("250"));
            QCOMPARE(d->lstvwArticoli->rowCount(), 100);
            QCOMPARE(d->lstvwArticoli->columnTitles(), (QStringList{"DESCRIZIONE", "NOME_CATEGORIA"}));
        }));
    }

    void confirmReturnsTheCurrentArticle()
    {
        // A stale choice is stored first so the test proves that "Conferma" overwrites it. With
        // "NO" three articles remain; A4 is selected by its key, and confirming hides the dialog,
        // makes A4 the choice and shows no message.
        core::vars().strArticoloScelto = QStringLiteral("vecchio");
        QVERIFY(cerca({}, [](frmArticoliCerca *d) {
            d->cboInattivi->setCurrentText("NO");
            QCOMPARE(d->lstvwArticoli->rowCount(), 3);
            QVERIFY(d->lstvwArticoli->selectByKey("A4"));
            d->Toolbar1_ButtonClick(d->pulsante("Conferma"));
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(core::vars().strArticoloScelto, QStringLiteral("A4"));
        QVERIFY(prompter->messages.isEmpty());
    }

    void enterOrDoubleClickOnTheListChooses_data()
    {
        QTest::addColumn<bool>("doppioClic");
        QTest::newRow("invio") << false;
        QTest::newRow("doppio clic") << true;
    }

    void enterOrDoubleClickOnTheListChooses()
    {
        QFETCH(bool, doppioClic);
        // No row is selected by hand: "vino" leaves only A3, so for Enter or a double-click to
        // choose it, filtering must leave that one row current.
        QVERIFY(cerca({}, [doppioClic](frmArticoliCerca *d) {
            d->txtDescrizione->setText("vino");
            d->Toolbar1_ButtonClick(d->pulsante("Filtra"));
            if (doppioClic)
                emit d->lstvwArticoli->DblClick();
            else
                QTest::keyClick(d->lstvwArticoli, Qt::Key_Return);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(core::vars().strArticoloScelto, QStringLiteral("A3"));
    }

    void emptyListChoosesNothing()
    {
        // On an empty list a double-click chooses nothing and the dialog stays open. "Conferma"
        // with no criteria and nothing listed closes it, and the earlier choice A1 survives.
        core::vars().strArticoloScelto = QStringLiteral("A1");
        QVERIFY(cerca({}, [](frmArticoliCerca *d) {
            emit d->lstvwArticoli->DblClick();
            QVERIFY(d->isVisible());
            d->Toolbar1_ButtonClick(d->pulsante("Conferma"));
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(core::vars().strArticoloScelto, QStringLiteral("A1"));
    }

    void aFilterThatFindsNothingKeepsTheSearchOpen()
    {
        QList<SqlFragment> stampe;
        // StampaArticoli is replaced for this test, so each print request is captured along with
        // its mode instead of being printed.
        serviziPrincipali().StampaArticoli = [&stampe](const SqlFragment &f, int modo) {
            QCOMPARE(modo, 1);
            stampe.append(f);
        };
        core::vars().strArticoloScelto = QStringLiteral("A1");
        // "Conferma" first runs the typed criteria. "nessuno" finds nothing, so one information
        // box appears, the dialog stays open and the filter is reset to null. Printing a null
        // filter hands over an empty fragment; printing after "pane" has been filtered hands over
        // that filter, with "%pane%" bound. The earlier choice A1 is never touched.
        QVERIFY(cerca({}, [&stampe](frmArticoliCerca *d) {
            d->txtDescrizione->setText("nessuno");
            d->Toolbar1_ButtonClick(d->pulsante("Conferma"));
            QVERIFY(d->isVisible());
            QVERIFY(d->filtroNullo());
            d->Toolbar1_ButtonClick(d->pulsante("Stampa"));
            // A filter that counts something again prints just those.
            d->txtDescrizione->setText("pane");
            d->Toolbar1_ButtonClick(d->pulsante("Filtra"));
            d->Toolbar1_ButtonClick(d->pulsante("Stampa"));
        }));
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, QStringLiteral("Nessun articolo restituito dal filtro utilizzato!"));
        QCOMPARE(prompter->last().icon, MsgIcon::Information);
        QCOMPARE(prompter->last().title, platform::programTitle());
        QCOMPARE(stampe.size(), 2);
        QVERIFY(stampe.at(0).isEmpty());
        QCOMPARE(stampe.at(1).text, QStringLiteral(" WHERE DESCRIZIONE LIKE ? ESCAPE '!'"));
        QCOMPARE(stampe.at(1).values, QVariantList{QStringLiteral("%pane%")});
        QCOMPARE(core::vars().strArticoloScelto, QStringLiteral("A1"));
    }

    void closeBoxForgetsTheChoiceAndChiudiKeepsIt_data()
    {
        QTest::addColumn<bool>("chiudi");
        QTest::addColumn<QString>("scelto");
        QTest::newRow("Chiudi") << true << "A1";
        QTest::newRow("chiusura") << false << "";
    }

    void closeBoxForgetsTheChoiceAndChiudiKeepsIt()
    {
        QFETCH(bool, chiudi);
        QFETCH(QString, scelto);
        core::vars().strArticoloScelto = QStringLiteral("A1");
        // Either way the filter is null afterwards. "Chiudi" keeps the choice made before the
        // search opened, while closing the window clears it to an empty string.
        QVERIFY(cerca({}, [chiudi](frmArticoliCerca *d) {
            d->txtDescrizione->setText("vino");
            d->Toolbar1_ButtonClick(d->pulsante("Filtra"));
            if (chiudi)
                d->Toolbar1_ButtonClick(d->pulsante("Chiudi"));
            else
                d->close();
            QVERIFY(!d->isVisible());
            QVERIFY(d->filtroNullo());
        }));
        QCOMPARE(core::vars().strArticoloScelto, scelto);
    }

    void ctrlAltLettersPressTheButtons_data()
    {
        QTest::addColumn<bool>("maiuscole");
        QTest::newRow("ctrl+alt") << false;
        QTest::newRow("ctrl+alt+shift") << true;
    }

    void ctrlAltLettersPressTheButtons()
    {
        QFETCH(bool, maiuscole);
        // Shift on top of Ctrl+Alt must not stop the letters from acting as buttons.
        const Qt::KeyboardModifiers tasti
                = Qt::ControlModifier | Qt::AltModifier | (maiuscole ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(cerca({}, [tasti](frmArticoliCerca *d) {
            // The dialog must be the active window for the key presses to reach its shortcuts.
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->txtDescrizione->setText("vino");
            // F runs the filter, so "vino" is counted as 1 match; A then chooses the current
            // article, A3, and closes the dialog.
            QTest::keyClick(d->txtDescrizione, Qt::Key_F, tasti);
            QCOMPARE(d->txtNrArticoli->text(), QStringLiteral("1"));
            QTest::keyClick(d->txtDescrizione, Qt::Key_A, tasti);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(core::vars().strArticoloScelto, QStringLiteral("A3"));
    }

    void pulisciResetsTheCriteria()
    {
        // "Pulisci" puts every criterion back to its opening value and empties the filter. Unlike
        // the opening, the list then shows all four articles, while the count stays blank.
        QVERIFY(cerca({}, [](frmArticoliCerca *d) {
            d->cboCategoria->setText("BEVANDE");
            QVERIFY(d->cboCategoria->lookUpText());
            d->txtDescrizione->setText("vino");
            d->cboCondCosto->setCurrentText("Fino a");
            d->txtCosto->setText("50");
            d->cboInattivi->setCurrentText("SI");
            QCOMPARE(chiavi(d->lstvwArticoli), QStringList{"A3"});
            d->Toolbar1_ButtonClick(d->pulsante("Pulisci"));
            QCOMPARE(d->cboCategoria->text(), QString());
            QCOMPARE(d->txtDescrizione->text(), QString());
            QCOMPARE(d->cboCondCosto->currentText(), QStringLiteral("Uguale a"));
            QCOMPARE(d->txtCosto->text(), QStringLiteral("0"));
            QCOMPARE(d->cboInattivi->currentText(), QStringLiteral("Ignora"));
            QCOMPARE(d->filtro().text, QString());
            QCOMPARE(chiavi(d->lstvwArticoli), (QStringList{"A1", "A2", "A3", "A4"}));
            QCOMPARE(d->txtNrArticoli->text(), QString());
        }));
    }

    void mainWindowCommandOpensTheCardOnTheChoice()
    {
        // This timer does the choosing inside the dialog that the command opens: "acqua" matches
        // A4 only.
        QTimer::singleShot(0, [] {
            if (frmArticoliCerca *d = frmArticoliCerca::corrente()) {
                d->txtDescrizione->setText("acqua");
                d->Toolbar1_ButtonClick(d->pulsante("Filtra"));
                d->Toolbar1_ButtonClick(d->pulsante("Conferma"));
            }
        });
        QAction *comando = programma->main->findChild<QAction *>("mnuCercaArticoli");
        QVERIFY(comando);
        // The main window's search command opens the dialog. Once A4 is chosen it clears
        // strArticoloScelto again and opens the article card, which must be loaded, visible and
        // showing A4 selected in its lstvwReperibile list.
        comando->trigger();
        QCOMPARE(core::vars().strArticoloScelto, QString());
        QWidget *card = core::loaded("frmArticoli");
        QVERIFY(card);
        QVERIFY(card->isVisible());
        auto *list = card->findChild<widgets::QV_ListBox *>("lstvwReperibile");
        QCOMPARE(list->selectedKey(), QStringLiteral("A4"));
    }
};

QTEST_MAIN(tst_ArticoliCerca)
#include "tst_articolicerca.moc"
