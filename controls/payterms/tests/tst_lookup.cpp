/*
 * Drives the panel's two type-ahead boxes, category and payment type, with real key events over
 * the example tables on each engine, and checks what each look-up loads into the panel. Panel puts
 * the control in a shown HostForm with the connection set and the focus in the category box. key
 * sends a press and its release together. Return goes on to the next box when one row matches, and
 * opens a pick list through NextModal when more than one does. Further tests load a type by code
 * with CaricaDaCodice, and cover null columns and connection texts that cannot open.
 */
#include "support/hostform.h"
#include "support/modal.h"
#include "support/tabelle.h"
#include "platform/ui/testsupport/nextmodal.h"

#include "controls/payterms/ucmarnokpagamenti.h"
#include "platform/controlkit/propertybag.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using mkMarnokPagamenti::ucMarnokPagamenti;

namespace {

const QString RibaSi = "Le scadenze create con questo pagamento movimenteranno il flusso Ri.Ba.";
const QString RibaNo = "Le scadenze create con questo pagamento Non creeranno effetti Ri.Ba.";

QLineEdit *box(ucMarnokPagamenti *p, const char *name)
{
    return p->findChild<QLineEdit *>(QLatin1String(name));
}

QString label(ucMarnokPagamenti *p, const char *name)
{
    return p->findChild<QLabel *>(QLatin1String(name))->text();
}

QString categoriaCodice(ucMarnokPagamenti *p)
{
    controlkit::PropertyBag bag;
    p->WriteProperties(bag);
    // The category code is read through the saved properties. WriteProperties fills a bag, and the
    // code is read back under Categoria_Codice, with an empty default when the key is absent.
    return bag.ReadProperty("Categoria_Codice", QString()).toString();
}

// One key with its text, pressed and released in the widget.
void key(QWidget *w, Qt::Key k, const QString &text = {})
{
    // Click sends a press and then a release with the given text; Return is sent with \r as its
    // text here.
    QTest::sendKeyEvent(QTest::KeyAction::Click, w, k, text, Qt::NoModifier);
}

void type(QWidget *w, const QString &text)
{
    // Each character is sent as the key code of its upper-case form, with the character itself as
    // text, so r arrives as Qt::Key_R with the text r.
    for (QChar c : text)
        key(w, Qt::Key(c.toUpper().unicode()), QString(c));
}

// A shown panel over the example tables, the focus in the category box. Declared after the
// test database, so that its connections are closed before the database is dropped.
struct Panel
{
    // The host is built first, and the constructor then takes the control and its two boxes from
    // it.
    HostForm host;
    ucMarnokPagamenti *p;
    QLineEdit *cat;
    QLineEdit *cod;

    explicit Panel(const db::testing::TestDatabase &database)
    {
        p = host.control;
        p->setConnectionString(database.connection().toString());
        cat = box(p, "txtCatPagamento");
        cod = box(p, "txtTipoPagamento");
        // The focus enters the category box before any key is typed. The tests then type into cat
        // without focusing it again.
        cat->setFocus();
    }
};

} // namespace

class TestLookup : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_waiter = std::make_unique<platform::FakeWaiter>(); }
    void cleanup() { m_waiter.reset(); }

    void categoryTypeAheadCompletesThenClears_data() { db::testing::addEngineRows(); }
    void categoryTypeAheadCompletesThenClears()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        platform::FakePrompter prompter;
        Panel t(database);
        // RB3060 is loaded first so the test can see the category look-up empty its instalments.
        t.p->CaricaDaCodice("RB3060");
        QCOMPARE(t.p->NrRate(), qint16(2));

        t.cat->selectAll();
        // selectAll makes r replace the loaded text. Of RIBA30, RIBA3060 and RIMESSA, the first,
        // RIBA30, completes the box, with the added IBA30 selected so that the next key overwrites
        // it.
        type(t.cat, "r");
        QCOMPARE(t.cat->text(), QString("RIBA30"));
        QCOMPARE(t.cat->selectedText(), QString("IBA30"));
        QCOMPARE(t.p->Categoria(), QString("RIBA30"));
        // RIBA30's code is C1.
        QCOMPARE(categoriaCodice(t.p), QString("C1"));
        QCOMPARE(t.p->CategoriaDescrizione(), QString("Ricevuta bancaria 30 gg"));
        QCOMPARE(label(t.p, "lblRiBa"), RibaSi);
        // A category look-up always empties the payment type.
        QCOMPARE(t.p->Codice(), QString());
        QCOMPARE(t.p->NrRate(), qint16(0));
        QCOMPARE(t.p->Descrizione(), QString());
        QCOMPARE(label(t.p, "lblPagamentoDESC"), QString());

        // x replaces the selected IBA30 and matches nothing. Since the box held a found category,
        // its text and every category field are cleared.
        type(t.cat, "x"); // "RX": nothing, after a find
        QCOMPARE(t.cat->text(), QString());
        QCOMPARE(t.p->Categoria(), QString());
        QCOMPARE(t.p->CategoriaDescrizione(), QString());
        QCOMPARE(t.p->CategoriaRiba(), QString());
        QCOMPARE(label(t.p, "lblRiBa"), QString());
        QCOMPARE(categoriaCodice(t.p), QString());

        t.p->setCategoriaDescrizione("prima");
        t.p->setNrRate(3);
        // The box is empty now, so this miss follows no find. The typed x stays, Categoria holds
        // it upper-cased and the description prima is kept, yet NrRate still drops to 0.
        type(t.cat, "x"); // nothing again, with nothing found before: the text stays
        QCOMPARE(t.cat->text(), QString("x"));
        QCOMPARE(t.p->Categoria(), QString("X"));
        QCOMPARE(t.p->CategoriaDescrizione(), QString("prima"));
        QCOMPARE(t.p->NrRate(), qint16(0));
        QVERIFY(prompter.messages.isEmpty());
    }

    void navigationKeysStartNoLookUp_data() { db::testing::addEngineRows(); }
    void navigationKeysStartNoLookUp()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        Panel t(database);
        type(t.cat, "r");
        // Backspace deletes the selected IBA30, leaving R, and starts no new look-up.
        key(t.cat, Qt::Key_Backspace); // removes the completion only
        QCOMPARE(t.cat->text(), QString("R"));
        for (Qt::Key k :
             {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete, Qt::Key_Shift})
            key(t.cat, k);
        QCOMPARE(t.cat->text(), QString("R"));
        QCOMPARE(t.p->Categoria(), QString("R"));
        key(t.cat, Qt::Key_Down); // the arrows up and down do look up
        QCOMPARE(t.cat->text(), QString("RIBA30"));
    }

    void codeTypeAheadSearchesEveryCategory_data() { db::testing::addEngineRows(); }
    void codeTypeAheadSearchesEveryCategory()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        Panel t(database);
        // rim matches only RIMESSA.
        type(t.cat, "rim");
        QCOMPARE(t.p->Categoria(), QString("RIMESSA"));

        t.cod->setFocus();
        // The code look-up ignores the chosen category: r completes to RB30, a RIBA30 type,
        // although RIMESSA's only type is RD.
        type(t.cod, "r");
        QCOMPARE(t.cod->text(), QString("RB30"));
        QCOMPARE(t.cod->selectedText(), QString("B30"));
        QCOMPARE(t.p->Codice(), QString("RB30"));
        QCOMPARE(t.p->Descrizione(), QString("Ri.Ba. 30 gg"));
        QCOMPARE(t.p->InizioScadenza(), qint16(30));
        QCOMPARE(t.p->GiornoScadenza(), QString("Fine Mese"));
        // 25000 ten-thousandths read as 2.5, and the cost box shows 2,5. Start 30 with unit 0
        // gives giorni.
        QCOMPARE(t.p->Costo(), 2.5);
        QCOMPARE(label(t.p, "lblPagamentoEtichettaPrimaScadenza"), QString("giorni"));
        QCOMPARE(box(t.p, "txtSpeseIncasso")->text(), QString("2,5"));
        // The category shown is not the payment type's.
        QCOMPARE(t.cat->text(), QString("RIMESSA"));
        QCOMPARE(t.p->Categoria(), QString("RIMESSA"));

        // q replaces the selected B30 and matches no code. The code and cost are cleared, and the
        // category stays.
        type(t.cod, "q");
        QCOMPARE(t.cod->text(), QString());
        QCOMPARE(t.p->Codice(), QString());
        QCOMPARE(t.p->Costo(), 0.0);
        QCOMPARE(t.p->Categoria(), QString("RIMESSA"));
    }

    void enterWithOneMatchMovesOnWithoutAList_data() { db::testing::addEngineRows(); }
    void enterWithOneMatchMovesOnWithoutAList()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        Panel t(database);
        bool listOpened = false;
        platform::testing::NextModal modal([&](QWidget *form) {
            listOpened = true;
            QTest::keyClick(searchOf(form), Qt::Key_Escape);
        });
        type(t.cat, "rim");
        // Return with a single match moves the focus on to the code box without a list.
        key(t.cat, Qt::Key_Return, "\r");
        QCOMPARE(t.host.focus(), QString("txtTipoPagamento"));
        QCOMPARE(t.cat->text(), QString("RIMESSA"));
        // r completes to RB30, and d replaces its selected B30, giving RD. That has one match, so
        // Return moves on to the discount box.
        type(t.cod, "rd");
        key(t.cod, Qt::Key_Return, "\r");
        QCOMPARE(t.host.focus(), QString("txtScontoPagamento"));
        QCOMPARE(t.p->Codice(), QString("RD"));
        QCOMPARE(t.p->Descrizione(), QString("Rimessa diretta"));
        // Events are processed for 50 ms, so a list opened later by Return would still set the
        // flag before it is checked.
        QTest::qWait(50);
        QVERIFY(!listOpened);
    }

    void enterWithManyCategoriesOpensTheList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("choose");
        for (const QString &engine : db::testing::engines()) {
            // Each engine runs twice: once with the list's second row chosen, and once with the
            // list closed by Escape.
            QTest::newRow(qPrintable(engine + " scelta")) << engine << true;
            QTest::newRow(qPrintable(engine + " annullata")) << engine << false;
        }
    }
    void enterWithManyCategoriesOpensTheList()
    {
        QFETCH(QString, engine);
        QFETCH(bool, choose);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        Panel t(database);
        type(t.cat, "r");
        QString start;
        QStringList rows;
        platform::testing::NextModal modal(
                [&](QWidget *form) {
                    start = searchOf(form)->text();
                    rows = rowsOf(form);
                    if (choose) {
                        QTest::keyClick(searchOf(form), Qt::Key_Down);
                        QTest::keyClick(searchOf(form), Qt::Key_Return);
                    } else {
                        QTest::keyClick(searchOf(form), Qt::Key_Escape);
                    }
                });
        // r completed to RIBA30, but three categories start with R, so Return opens the list.
        key(t.cat, Qt::Key_Return, "\r");
        QVERIFY(modal.ran());
        // The list's search starts from the typed R, not from the completion.
        QCOMPARE(start, QString("R"));
        QCOMPARE(rows, QStringList({"RIBA30", "RIBA3060", "RIMESSA"}));
        // The window gives it the focus when it is active again after the list.
        QCOMPARE(t.host.window.focusWidget()->objectName(), QString("txtTipoPagamento"));
        if (choose) {
            // Down then Return picks the second row, RIBA3060, whose code is C2.
            QCOMPARE(t.p->Categoria(), QString("RIBA3060"));
            QCOMPARE(t.cat->text(), QString("RIBA3060"));
            QCOMPARE(categoriaCodice(t.p), QString("C2"));
            QCOMPARE(t.p->CategoriaDescrizione(), QString("Ricevuta bancaria 30/60 gg"));
        } else {
            // The completion is gone; the rest of the completed row stays.
            QCOMPARE(t.cat->text(), QString("R"));
            QCOMPARE(t.p->Categoria(), QString("R"));
            QCOMPARE(t.p->CategoriaDescrizione(), QString("Ricevuta bancaria 30 gg"));
        }
    }

    void enterInTheCodeBoxListsTheCategorysTypes_data() { db::testing::addEngineRows(); }
    void enterInTheCodeBoxListsTheCategorysTypes()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        Panel t(database);
        type(t.cat, "r"); // RIBA30
        t.cod->setFocus();
        type(t.cod, "r"); // RB30, one of the two of RIBA30
        QCOMPARE(t.cod->text(), QString("RB30"));
        QStringList rows;
        QString caption;
        platform::testing::NextModal modal([&](QWidget *form) {
            rows = rowsOf(form);
            caption = form->findChild<QGroupBox *>("FraRicerca")->title();
            QTest::keyClick(searchOf(form), Qt::Key_Down);
            QTest::keyClick(searchOf(form), Qt::Key_Return);
        });
        // RB30 shares RIBA30 with RB30FM, so Return opens the list. The list is filtered by the
        // category in the box, even though type-ahead searched every category.
        key(t.cod, Qt::Key_Return, "\r");
        QCOMPARE(rows, QStringList({"RB30", "RB30FM"}));
        QCOMPARE(caption, QString("Ricerca Pagamenti per Categoria: RIBA30"));
        // Down then Return chose RB30FM, and the focus moves on to the discount box.
        QCOMPARE(t.p->Codice(), QString("RB30FM"));
        QCOMPARE(t.cod->text(), QString("RB30FM"));
        QCOMPARE(t.p->Descrizione(), QString("Ri.Ba. 30 gg fine mese"));
        QCOMPARE(t.host.window.focusWidget()->objectName(), QString("txtScontoPagamento"));
    }

    void caricaDaCodice_data() { db::testing::addEngineRows(); }
    void caricaDaCodice()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        platform::FakePrompter prompter;
        ucMarnokPagamenti p;
        p.setConnectionString(database.connection().toString());

        p.CaricaDaCodice("rb3060"); // codes compare ignoring case
        QCOMPARE(p.Codice(), QString("RB3060"));
        QCOMPARE(p.Categoria(), QString("RIBA3060"));
        QCOMPARE(p.CategoriaDescrizione(), QString("Ricevuta bancaria 30/60 gg"));
        QCOMPARE(p.CategoriaRiba(), QString("SI"));
        QCOMPARE(p.Descrizione(), QString("Ri.Ba. 30/60 gg"));
        QCOMPARE(p.NrRate(), qint16(2));
        QCOMPARE(p.InizioScadenza(), qint16(30));
        QCOMPARE(p.InizioScadenzaGoM(), qint16(0));
        QCOMPARE(p.FrequenzaScadenza(), qint16(1));
        QCOMPARE(p.FrequenzaScadenzaGoM(), qint16(1));
        QCOMPARE(p.GiornoScadenza(), QString("15"));
        QCOMPARE(p.PrimoMeseSlittato(), QString("Agosto"));
        QCOMPARE(p.SecondoMeseSlittato(), QString("Dicembre"));
        QCOMPARE(p.GiornoMesiSlittati(), QString("10"));
        QVERIFY(p.SlittaScadenzeSuSlittate());
        QVERIFY(p.NO_Sabato());
        QVERIFY(p.NO_Domenica());
        QCOMPARE(p.IVA(), qint16(2));
        QCOMPARE(p.Sconto(), 1.5);
        // costoEsatto gives the stored Money, 37500 ten-thousandths, which the cost box shows as
        // 3,75.
        QCOMPARE(p.costoEsatto(), Money::fromUnits(37500));
        QCOMPARE(p.FrequenzaCosto(), qint16(1));
        QCOMPARE(label(&p, "lblRiBa"), RibaSi);
        // Frequency 1 with unit 1 reads mese, and both week-end flags give the week-end sentence.
        QCOMPARE(label(&p, "lblPagamentoEtichettaFrequenzaScadenza"), QString("mese"));
        QCOMPARE(label(&p, "lblWeekEnd"),
                 QString("Le scadenze che cadranno nel week-end saranno slittate a lunedì"));
        QCOMPARE(box(&p, "txtScontoPagamento")->text(), QString("1,5"));
        QCOMPARE(box(&p, "txtSpeseIncasso")->text(), QString("3,75"));

        // An unknown code clears the panel with no message. The Ri.Ba. text becomes NO and its
        // label the no-Ri.Ba. sentence, unlike a category miss, which leaves both empty.
        p.CaricaDaCodice("ZZ"); // no such type: everything empty
        QCOMPARE(p.Codice(), QString());
        QCOMPARE(p.Categoria(), QString());
        QCOMPARE(p.CategoriaDescrizione(), QString());
        QCOMPARE(p.CategoriaRiba(), QString("NO"));
        QCOMPARE(label(&p, "lblRiBa"), RibaNo);
        QCOMPARE(p.NrRate(), qint16(0));
        QCOMPARE(p.Costo(), 0.0);
        QVERIFY(!p.NO_Sabato());
        QVERIFY(prompter.messages.isEmpty());
    }

    void nullColumns_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message"); // empty: the row loads
        const QString mismatch = "Errore Nr: 13\nDescrizione: Tipo non corrispondente (TipiPagamenti.%1)\n"
                                 "Origine: prgMarnokPagamenti";
        const QString null = "Errore Nr: 94\nDescrizione: Utilizzo non valido di Null (TipiPagamenti.%1)\n"
                             "Origine: prgMarnokPagamenti";
        // COSTO and IVA give error 13 and CAT_RIBA error 94, each naming the table and column. The
        // other four columns load when null.
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + " COSTO")) << engine << "COSTO" << mismatch.arg("COSTO");
            QTest::newRow(qPrintable(engine + " IVA")) << engine << "IVA" << mismatch.arg("IVA");
            QTest::newRow(qPrintable(engine + " CAT_RIBA")) << engine << "CAT_RIBA" << null.arg("CAT_RIBA");
            QTest::newRow(qPrintable(engine + " NrRate")) << engine << "NrRate" << QString();
            QTest::newRow(qPrintable(engine + " SCONTO")) << engine << "SCONTO" << QString();
            QTest::newRow(qPrintable(engine + " NO_SABATO")) << engine << "NO_SABATO" << QString();
            QTest::newRow(qPrintable(engine + " I_MESE")) << engine << "I_MESE" << QString();
        }
    }
    void nullColumns()
    {
        QFETCH(QString, engine);
        QFETCH(QString, column);
        QFETCH(QString, message);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        QSqlQuery q(database.db());
        // The column name from the data row goes into the statement text, and only RB3060 loses
        // that value.
        QVERIFY(q.exec(
                QStringLiteral("UPDATE TipiPagamenti SET %1 = NULL WHERE CODICE = 'RB3060'").arg(column)));
        platform::FakePrompter prompter;
        ucMarnokPagamenti p;
        p.setConnectionString(database.connection().toString());
        // prima shows whether a refused load leaves the earlier description in place.
        p.setDescrizione("prima");
        p.CaricaDaCodice("RB3060");
        if (message.isEmpty()) {
            QVERIFY(prompter.messages.isEmpty());
            QCOMPARE(p.Codice(), QString("RB3060"));
            // A null loads as zero, 0.0, false or empty text for its column, and every other
            // column keeps RB3060's value.
            QCOMPARE(p.NrRate(), column == "NrRate" ? qint16(0) : qint16(2));
            QCOMPARE(p.Sconto(), column == "SCONTO" ? 0.0 : 1.5);
            QCOMPARE(p.NO_Sabato(), column != "NO_SABATO");
            QCOMPARE(p.PrimoMeseSlittato(), column == "I_MESE" ? QString() : QString("Agosto"));
        } else {
            // Told, and the panel keeps what it showed.
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(prompter.messages[0].title, QString("Controllo Marnok Pagamenti"));
            QCOMPARE(prompter.messages[0].text, message);
            // On error the description prima stays, while Codice reads empty.
            QCOMPARE(p.Descrizione(), QString("prima"));
            QCOMPARE(p.Codice(), QString());
        }
    }

    void categoryWithANullIsToldNotShown_data() { db::testing::addEngineRows(); }
    void categoryWithANullIsToldNotShown()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        // ZETA's description is null, and z matches ZETA only.
        QVERIFY(payterms_test::inserisciCategoria(database.db(), "C6", "ZETA", QVariant()));
        platform::FakePrompter prompter;
        Panel t(database);
        t.p->setCategoriaDescrizione("prima");
        type(t.cat, "z");
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].title, QString("Controllo Marnok Pagamenti"));
        QCOMPARE(prompter.messages[0].text,
                 QString("Errore Nr: 94\nDescrizione: Utilizzo non valido di Null (CAT_PAGA.DESCRIZIONE)\n"
                         "Origine: prgMarnokPagamenti"));
        // The box keeps the typed z, without a completion, and the description prima is not
        // replaced.
        QCOMPARE(t.cat->text(), QString("z"));
        QCOMPARE(t.p->CategoriaDescrizione(), QString("prima"));
    }

    void apostropheIsPlainText_data() { db::testing::addEngineRows(); }
    void apostropheIsPlainText()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        QVERIFY(payterms_test::inserisciCategoria(database.db(), "C5", "L'ACCONTO", "Acconto e saldo"));
        platform::FakePrompter prompter;
        Panel t(database);
        // The apostrophe is typed as its own key and matched as text, completing to L'ACCONTO.
        type(t.cat, "l'");
        QCOMPARE(t.cat->text(), QString("L'ACCONTO"));
        QCOMPARE(t.p->CategoriaDescrizione(), QString("Acconto e saldo"));
        QVERIFY(prompter.messages.isEmpty());
    }

    void tabbingIntoTheCategoryBoxLooksUp_data() { db::testing::addEngineRows(); }
    void tabbingIntoTheCategoryBoxLooksUp()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(payterms_test::riempiEsempio(database.db()));
        Panel t(database);
        // RB30 fills both boxes, with the category RIBA30.
        t.p->CaricaDaCodice("RB30");
        t.host.before->setFocus();
        // Tab moves the focus on its press; its release arrives in the category box.
        QTest::keyPress(t.host.before, Qt::Key_Tab);
        QCOMPARE(t.host.focus(), QString("txtCatPagamento"));
        // The release runs the category look-up on RIBA30, which, like every category look-up,
        // empties the payment type.
        QTest::keyRelease(t.cat, Qt::Key_Tab);
        QCOMPARE(t.p->Codice(), QString());
        QCOMPARE(t.p->Categoria(), QString("RIBA30"));
    }

    // Whatever the connection text, the host goes on: the failure is told and nothing changes.
    void badConnectionIsToldAndTheHostGoesOn_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("told"); // the box's text, where it is ours alone
        // Four connection texts: one that is no connection text at all, a missing file in a
        // temporary folder, a PostgreSQL server at port 1 on the local host, and an unknown
        // driver.
        QTest::newRow("testo non valido") << "questo non è un testo di connessione" << QString();
        QTest::newRow("file mancante")
                << "Driver=QSQLCIPHER;File=%1/manca.mdb;Password=segreto"
                << "Errore Nr: 0\nDescrizione: File di database non trovato: %1/manca.mdb\n"
                   "Origine: QSQLCIPHER";
        QTest::newRow("server irraggiungibile")
                << "Driver=QPSQL;Host=127.0.0.1;Port=1;Database=ditta;User=u;Password=segreto" << QString();
        QTest::newRow("driver sconosciuto") << "Driver=QNESSUNO;File=x;Password=segreto" << QString();
    }
    void badConnectionIsToldAndTheHostGoesOn()
    {
        QFETCH(QString, connection);
        QFETCH(QString, told);
        QTemporaryDir folder;
        // %1 becomes the temporary folder in both the connection and the expected text, so the
        // file path matches.
        connection.replace("%1", folder.path());
        told.replace("%1", folder.path());
        platform::FakePrompter prompter;
        HostForm host;
        ucMarnokPagamenti *p = host.control;
        p->setConnectionString(connection);
        // Four instalments are set before any look-up and checked at the end, showing that no
        // failed load changed them.
        p->setNrRate(4);
        QLineEdit *cat = box(p, "txtCatPagamento");
        cat->setFocus();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].title, QString("Controllo Marnok Pagamenti"));
        QVERIFY(prompter.messages[0].text.startsWith("Errore Nr: "));
        QVERIFY(!prompter.messages[0].text.contains("segreto"));
        // Only the missing-file case has a fixed text. The others are checked only for the Errore
        // Nr start and for the absence of the password.
        if (!told.isEmpty())
            QCOMPARE(prompter.messages[0].text, told);

        type(cat, "r"); // the look-up stays off until the focus enters again
        QCOMPARE(prompter.messages.size(), 1);
        // No look-up ran: the text stays a lower-case r, neither completed nor upper-cased.
        QCOMPARE(cat->text(), QString("r"));
        key(cat, Qt::Key_Return, "\r");
        // Return and then CaricaDaCodice each try again, and each reports one more failure.
        QCOMPARE(prompter.messages.size(), 2);
        p->CaricaDaCodice("RB30");
        QCOMPARE(prompter.messages.size(), 3);
        QCOMPARE(p->NrRate(), qint16(4));
        // The missing-file connection left the temporary folder empty.
        QVERIFY(QDir(folder.path()).isEmpty()); // no database file made on the way
    }

private:
    std::unique_ptr<platform::FakeWaiter> m_waiter;
};

QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"
