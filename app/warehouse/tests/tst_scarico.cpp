/*
 * Tests the stock-unload window: what it shows for a chosen article, the SCARICO movement it
 * writes, the article stock it updates, and when it asks a question or refuses instead. Each test
 * gets a new fixture with a fake prompter that records messages and hands out queued answers, plus
 * a fake clock that sets the default date and time. semina seeds one article, A1, with 3 on hand
 * from one CARICO movement, so a successful unload leaves two movements. Tests whose data have an
 * engine column switch to that engine's database with usa and seed it again. movimenti and
 * campoArticolo read the results back from the database.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/finestre.h"
#include "app/core/generale.h"
#include "app/masterdata/frmarticoli.h"
#include "app/masterdata/registraarticoli.h"
#include "app/masterdata/testsupport/digitazione.h"
#include "app/warehouse/frmmagazzinoaggiungi.h"
#include "app/warehouse/frmmagazzinosottrai.h"
#include "app/warehouse/registracaricoscarico.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/money.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktxtora.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <tuple>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Turns Italian decimal text such as "10,555" into Money units. The parse result is taken without
// a check, so the text must be a valid amount.
qint64 euro(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value().units();
}

// The question asked when the price or VAT about to be saved differs from the article's stored
// values; several tests expect it among the texts.
const QString Differenza = QStringLiteral(
        "Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso dall'anagrafica!\n"
        "Inserire questi valori anche nella Anagrafica Articoli?");

} // namespace

// The stock unload, told against the load: the sale price typed, the quantity taken out.
class tst_Scarico : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Created in init before any window opens, so every message shown during a test is recorded
    // here.
    std::unique_ptr<platform::FakePrompter> prompter;
    // Fixes the current time, so the window's default date and time and the movement's time
    // columns are known in advance, e.g. 18:05:00 stored as LORA 180500.
    std::unique_ptr<platform::FakeClock> clock;

    // Opens the window through the window registry and returns it. The result is null if it did
    // not load.
    frmMagazzinoSottrai *apri()
    {
        core::ApriFinestra(QStringLiteral("Scarico magazzino"), QStringLiteral("frmMagazzinoSottrai"));
        return qobject_cast<frmMagazzinoSottrai *>(
                core::loaded(QStringLiteral("frmMagazzinoSottrai")));
    }

    static void scegli(widgets::mkDBLV *combo, const QString &text)
    {
        combo->setText(text);
        // The lookup must match the text to a record; a failure reports the text. Being a helper,
        // it only returns from itself on failure.
        QVERIFY2(combo->lookUpText(), qPrintable(text));
    }

    static void premi(CaricoScaricoForm *form, const QString &key)
    {
        // Calls the toolbar handler directly with the button found by its key, e.g. "Inserire
        // Quantita" to confirm the unload.
        form->ToolbarMain_ButtonClick(form->pulsante(key));
    }

    // Day, month and year as typed into the date box.
    static void scriviData(CaricoScaricoForm *form, const QStringList &caselle)
    {
        // The date control holds one line edit per part, named txtData_0 to txtData_2 for day,
        // month and year.
        for (int i = 0; i < 3; ++i) {
            auto *box = form->txtData->findChild<QLineEdit *>(QStringLiteral("txtData_%1").arg(i));
            QVERIFY(box);
            box->setText(caselle.at(i));
        }
    }

    // Returns every MAGAZZINO row in insertion order, or an empty list if the query fails.
    QList<QVariantMap> movimenti()
    {
        QSqlQuery q(programma->db());
        QList<QVariantMap> out;
        if (!q.exec(QStringLiteral("SELECT * FROM MAGAZZINO ORDER BY ID")))
            return out;
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i).toUpper(), q.value(i));
            out.append(row);
        }
        return out;
    }

    // Reads one column of article A1 as text. Amounts therefore come back as raw units, e.g.
    // QString::number(euro("3")).
    QString campoArticolo(const QString &campo)
    {
        return programma
                ->colonna(QStringLiteral("SELECT ") + campo
                          + QStringLiteral(" FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'"))
                .value(0);
    }

    // The test's own database on the engine, with the VAT codes and the article.
    void usa(const db::testing::TestDatabase &database)
    {
        // The engine's database starts without init's seed, so it is seeded again here.
        programma->usa(database);
        semina();
    }

    void semina()
    {
        // Codes 22 and 10 are the two VAT rates the tests switch between.
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                                  "('22','IVA ORDINARIA',22),('10','IVA RIDOTTA',10)"));
        // A stored cost with more than two decimals; 3 on hand from a load.
        QVERIFY(programma->esegui(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, CODICE_FORNITORE, "
                "NOME_FORNITORE, COSTO_IMPONIBILE, COSTO_IVA, COSTO_IVATO, PREZZO_IMPONIBILE, PREZZO_IVA, "
                "PREZZO_IVATO, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, SCORTA_MINIMA, "
                "QUANTITA_DISPONIBILE) "
                "VALUES ('A1','NO','Olio','LT','F1','Frantoio',?,?,?,?,?,?,'22','IVA ORDINARIA',22,NULL,?)",
                {euro("10,555"), euro("2,3221"), euro("12,8771"), euro("20"), euro("4,4"), euro("24,4"),
                 euro("3")}));
        // The single CARICO movement means a test starts with one movement; an unload raises the
        // count to two.
        QVERIFY(programma->esegui(
                "INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, QUANTITA_PRECEDENTE, "
                "QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) VALUES ('A1',20260301,80000,'CARICO',0,?,?)",
                {euro("3"), euro("3")}));
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        // The clock is fixed so the date and time the window shows by default can be compared
        // exactly.
        clock = std::make_unique<platform::FakeClock>(QDateTime(QDate(2026, 3, 10), QTime(18, 5, 0)));
        masterdata::RegistraFinestreArticoli();
        warehouse::RegistraCaricoScarico();
        // Seeding follows registration, so the windows opened by the tests find the article.
        semina();
    }

    void cleanup()
    {
        clock.reset();
        prompter.reset();
        programma.reset();
        // Put back to a default-built value so the article hooks registered during one test do not
        // reach the next.
        masterdata::serviziArticoli() = masterdata::ServiziArticoli();
    }

    void aTypedArticleNameIsRefusedBeforeAnyQuestion_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("scelto"); // chosen first: "Olio" looked up, "T1"/"T2" from the drop-down
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("scaricato"); // the article unloaded ("": none)
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The typed name names no article, so the unload is refused with the select message.
            QTest::newRow(e + " a name of no article over the chosen one")
                    << engine << "Olio" << "olio di semi" << "Selezionare un articolo!" << "";
            // Two articles of one name from two suppliers.
            QTest::newRow(e + " a shared name over another chosen one")
                    << engine << "Olio" << "tassello 8MM"
                    << "Più articoli hanno questo nome: sceglierlo dall'elenco!" << "";
            // The spaces and case differ from the stored name, but T2 was picked from the list, so
            // it stays chosen and is unloaded without a question.
            QTest::newRow(e + " a shared name touched over the chosen one")
                    << engine << "T2" << " tassello 8mm " << "" << "T2";
        }
    }

    // A name typed over the chosen article that names no article, or that two articles bear, is
    // refused before any question, with the focus on the box: nothing is unloaded from the article
    // chosen before. The chosen one of two articles of one name stays chosen when its name is
    // touched, and is the one unloaded.
    void aTypedArticleNameIsRefusedBeforeAnyQuestion()
    {
        QFETCH(QString, engine);
        QFETCH(QString, scelto);
        QFETCH(QString, digitato);
        QFETCH(QString, messaggio);
        QFETCH(QString, scaricato);
        VENDARO_TEST_DATABASE(database, engine);
        // The guard is declared after the database, so it is destroyed first and the fixture lets
        // go of that database before the database is removed.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        usa(database);
        const QString tassello = QStringLiteral(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, CODICE_FORNITORE, "
                "NOME_FORNITORE, PREZZO_IMPONIBILE, PREZZO_IVA, PREZZO_IVATO, IVA_CODICE, IVA_DESCRIZIONE, "
                "IVA_ALIQUOTA, QUANTITA_DISPONIBILE) VALUES (?,'NO','Tassello 8mm','PZ',?,?,?,?,?,'22',"
                "'IVA ORDINARIA',22,0)");
        // Two articles with the same name but different suppliers make the name ambiguous when it
        // is typed.
        for (const auto &[codice, fornitore, nome] : {std::tuple("T1", "F2", "Ferramenta Sud"),
                                                      std::tuple("T2", "F3", "Ferramenta Nord")}) {
            QVERIFY(programma->esegui(tassello,
                                      {codice, fornitore, nome, euro("1"), euro("0,22"), euro("1,22")}));
        }
        frmMagazzinoSottrai *form = apri();
        if (scelto == "Olio") {
            scegli(form->cboDescrizione, scelto);
        } else {
            // The drop-down list needs its window active before a row can be picked from it.
            form->activateWindow();
            QApplication::setActiveWindow(form->window());
            QVERIFY(QTest::qWaitForWindowActive(form->window()));
            QVERIFY(masterfixture::scegliDallElenco(form->cboDescrizione, "tas", scelto));
        }
        // A name that chooses its article moves the focus on to the quantity.
        masterfixture::digitaEdEsci(form, form->cboDescrizione, digitato, form->txtNote);
        QVERIFY(!form->cboDescrizione->lineEdit()->hasFocus());
        form->txtInserimentoQuantita->setText(QStringLiteral("1"));
        if (scaricato.isEmpty())
            form->txtPrezzo->setText(QStringLiteral("0"));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts().join(u'|'), messaggio);
        QStringList scarichi;
        for (const QVariantMap &m : movimenti()) {
            if (m.value("TIPO_MOVIMENTO").toString() == QLatin1String("SCARICO"))
                scarichi << m.value("CODICE_ARTICOLO").toString();
        }
        QCOMPARE(scarichi, scaricato.isEmpty() ? QStringList() : QStringList{scaricato});
        // A1's stock stays 3 in every row; the T2 row unloads T2, not A1.
        QCOMPARE(campoArticolo("QUANTITA_DISPONIBILE"), QString::number(euro("3")));
        // On a refusal the typed text is left as it was, so the user can correct it in the box
        // that has the focus.
        if (!messaggio.isEmpty()) {
            QVERIFY(form->cboDescrizione->lineEdit()->hasFocus());
            QCOMPARE(form->cboDescrizione->text(), digitato);
        }
    }

    void opensAsTheUnload()
    {
        frmMagazzinoSottrai *form = apri();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Scarico di magazzino"));
        QCOMPARE(form->lblTitolo->text(), QStringLiteral("Scarico Magazzino "));
        QCOMPARE(form->pulsante("Nuovo Articolo")->toolTip(), QStringLiteral("Nuovo Articolo"));
        // The default date and time come from the fake clock.
        QCOMPARE(form->txtData->Data(), QStringLiteral("10/03/2026"));
        QCOMPARE(form->txtOra->Text(), QStringLiteral("18:05:00"));
        scegli(form->cboDescrizione, "Olio");
        QCOMPARE(form->txtPrezzo->text(), QStringLiteral("20,00"));
        QCOMPARE(form->txtPrezzoIva->text(), QStringLiteral("4,40"));
        QCOMPARE(form->txtPrezzoIvato->text(), QStringLiteral("24,40"));
        // Stored costs are shown rounded to cents: 10,555 shows as 10,56, 2,3221 as 2,32 and
        // 12,8771 as 12,88.
        QCOMPARE(form->lblCosto->text(), QStringLiteral("10,56"));
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("2,32"));
        QCOMPARE(form->lblCostoIvato->text(), QStringLiteral("12,88"));
        // The label is empty because SCORTA_MINIMA is stored as NULL.
        QCOMPARE(form->lblScortaMinima->text(), QString());
        form->txtPrezzo->setFocus();
        form->txtPrezzo->selectAll();
        // Typing a price recomputes its VAT at 22%: 9,99 × 0,22 = 2,1978, shown as 2,20, and 9,99
        // + 2,20 gives a total of 12,19.
        QTest::keyClicks(form->txtPrezzo, "9,99");
        QCOMPARE(form->txtPrezzoIva->text(), QStringLiteral("2,20"));
        QCOMPARE(form->txtPrezzoIvato->text(), QStringLiteral("12,19"));
    }

    void anUnloadTakesTheQuantityOut_data()
    {
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<qint64>("mosso");
        QTest::addColumn<qint64>("dopo");
        QTest::addColumn<QString>("mostrato");
        // 3 on hand minus 5 gives −2; taking out more than is on hand is not refused.
        QTest::newRow("more than on hand") << "5" << euro("-5") << euro("-2") << "-2";
        // −4 is stored as a movement of +4, so 3 becomes 7.
        QTest::newRow("a negative quantity puts stock back") << "-4" << euro("4") << euro("7") << "7";
    }

    void anUnloadTakesTheQuantityOut()
    {
        QFETCH(QString, quantita);
        QFETCH(qint64, mosso);
        QFETCH(qint64, dopo);
        QFETCH(QString, mostrato);
        frmMagazzinoSottrai *form = apri();
        scegli(form->cboDescrizione, "Olio");
        form->txtInserimentoQuantita->setText(quantita);
        premi(form, "Inserire Quantita");
        // The prompter must hold no messages; any texts it did record are printed in the failure.
        QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));
        QCOMPARE(form->lblQuantitaAttuale->text(), mostrato);
        const QList<QVariantMap> righe = movimenti();
        QCOMPARE(righe.size(), 2);
        const QVariantMap r = righe.at(1);
        QCOMPARE(r.value("TIPO_MOVIMENTO").toString(), QStringLiteral("SCARICO"));
        QCOMPARE(r.value("QUANTITA_PRECEDENTE").toLongLong(), euro("3"));
        QCOMPARE(r.value("QUANTITA_MOVIMENTO").toLongLong(), mosso);
        QCOMPARE(r.value("QUANTITA_ATTUALE").toLongLong(), dopo);
        QCOMPARE(r.value("ORA").toString(), QStringLiteral("18:05:00"));
        // ORA keeps the clock time as text and LORA keeps it as the packed number hhmmss.
        QCOMPARE(r.value("LORA").toInt(), 180500);
        // The costs as the labels show them; the price as typed; no minimum stock stored.
        QCOMPARE(r.value("COSTO_ARTICOLO").toLongLong(), euro("10,56"));
        QCOMPARE(r.value("COSTO_IVA").toLongLong(), euro("2,32"));
        QCOMPARE(r.value("COSTO_IVATO").toLongLong(), euro("12,88"));
        QCOMPARE(r.value("PREZZO_ARTICOLO").toLongLong(), euro("20"));
        QCOMPARE(r.value("PREZZO_IVATO").toLongLong(), euro("24,4"));
        QVERIFY(r.value("SCORTA_MINIMA").isNull());
        // The article's stock follows the movement's new quantity.
        QCOMPARE(campoArticolo("QUANTITA_DISPONIBILE").toLongLong(), dopo);
    }

    void aFractionOfAPieceIsRefused_data()
    {
        QTest::addColumn<QString>("quantita");
        QTest::newRow("one and a half") << "1,5";
        QTest::newRow("two decimals") << "2,25";
    }

    // The quantity box takes whole pieces: a fraction stays in the box, refused by name, and
    // neither the movements nor the stock change.
    void aFractionOfAPieceIsRefused()
    {
        QFETCH(QString, quantita);
        frmMagazzinoSottrai *form = apri();
        scegli(form->cboDescrizione, "Olio");
        form->txtInserimentoQuantita->clear();
        QTest::keyClicks(form->txtInserimentoQuantita, quantita);
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{"Il valore del campo Quantità non è valido."});
        QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
        QCOMPARE(form->txtInserimentoQuantita->text(), quantita);
        // One movement means only the seeded CARICO is there.
        QCOMPARE(movimenti().size(), 1);
        QCOMPARE(campoArticolo("QUANTITA_DISPONIBILE").toLongLong(), euro("3"));
    }

    void aNewPriceGoesToTheCardWhenAsked()
    {
        frmMagazzinoSottrai *form = apri();
        scegli(form->cboDescrizione, "Olio");
        scegli(form->cboIva, "10");
        form->txtPrezzo->setText(QStringLiteral("0"));
        form->txtInserimentoQuantita->setText(QStringLiteral("1"));
        // Two answers are queued: Yes to storing price 0 on the article, then Yes to the
        // Differenza question.
        prompter->answers << MsgResult::Yes << MsgResult::Yes;
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(),
                 (QStringList{"Inserire il prezzo di vendita '0,00' nel campo Prezzo?", Differenza}));
        // The price and the VAT code go to the card. The cost stays at its full stored precision
        // and is not rounded to what the window shows.
        QCOMPARE(campoArticolo("PREZZO_IMPONIBILE"), QStringLiteral("0"));
        QCOMPARE(campoArticolo("IVA_CODICE"), QStringLiteral("10"));
        QCOMPARE(campoArticolo("IVA_ALIQUOTA"), QStringLiteral("10"));
        QCOMPARE(campoArticolo("COSTO_IMPONIBILE"), QString::number(euro("10,555")));
        QCOMPARE(movimenti().size(), 2);
    }

    // The unload takes from the article the price and VAT it may write there and the cost and
    // names the movement copies: a change of those after the pick stops the confirm and shows the
    // columns stored otherwise, keeping a price typed while the article's price is as it was (its
    // VAT then at the rate shown); confirmed again, the movement copies them. A new stock on hand
    // does not stop it.
    void aChangedPriceOrVatStopsTheUnload_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("prezzo"); // typed; empty: the price shown with the article
        QTest::addColumn<QString>("modifica");
        QTest::addColumn<QVariantList>("valori");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("mostrato"); // price, its VAT, VAT code and rate, cost
        QTest::addColumn<int>("scritti");
        const QStringList modificato{"L'articolo è stato modificato da un'altra finestra o postazione: "
                                     "i dati salvati sono stati ricaricati."};
        const QString iva10 =
                QStringLiteral("IVA_CODICE='10', IVA_DESCRIZIONE='IVA RIDOTTA', IVA_ALIQUOTA=10");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The article's price changes after the pick, so the typed 25,00 is replaced by the
            // reloaded 12,00.
            QTest::newRow(e + " price and VAT")
                    << engine << "25,00" << "PREZZO_IMPONIBILE=?, PREZZO_IVA=?, PREZZO_IVATO=?, " + iva10
                    << QVariantList{euro("12"), euro("1,2"), euro("13,2")} << modificato
                    << "12,00 1,20 10 10 10,56" << 1;
            // The price is still 20 in the article, so the typed 25,00 is kept and its VAT is
            // worked out at the reloaded rate of 10: 2,50.
            QTest::newRow(e + " VAT, a price typed")
                    << engine << "25,00" << "PREZZO_IVA=?, PREZZO_IVATO=?, " + iva10
                    << QVariantList{euro("2"), euro("22")} << modificato << "25,00 2,50 10 10 10,56" << 1;
            QTest::newRow(e + " cost") << engine << "" << "COSTO_IMPONIBILE=?, COSTO_IVA=?, COSTO_IVATO=?"
                                       << QVariantList{euro("11"), euro("2,42"), euro("13,42")} << modificato
                                       << "20,00 4,40 22 22 11,00" << 1;
            // The typed price is kept at 22%: 25,00 × 0,22 = 5,50, next to the reloaded cost of
            // 11,00.
            QTest::newRow(e + " cost, a price typed")
                    << engine << "25,00" << "COSTO_IMPONIBILE=?, COSTO_IVA=?, COSTO_IVATO=?"
                    << QVariantList{euro("11"), euro("2,42"), euro("13,42")} << modificato
                    << "25,00 5,50 22 22 11,00" << 1;
            QTest::newRow(e + " unit") << engine << "" << "UM='KG'" << QVariantList{} << modificato
                                       << "20,00 4,40 22 22 10,56" << 1;
            // A stock change alone stops nothing: no message, and the movement is written on the
            // first confirm.
            QTest::newRow(e + " stock") << engine << "" << "QUANTITA_DISPONIBILE=?"
                                        << QVariantList{euro("7")}
                                        << QStringList{} << "20,00 4,40 22 22 10,56" << 2;
        }
    }

    void aChangedPriceOrVatStopsTheUnload()
    {
        QFETCH(QString, engine);
        QFETCH(QString, prezzo);
        QFETCH(QString, modifica);
        QFETCH(QVariantList, valori);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, mostrato);
        QFETCH(int, scritti);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        usa(database);
        frmMagazzinoSottrai *form = apri();
        scegli(form->cboDescrizione, "Olio");
        if (!prezzo.isEmpty()) {
            form->txtPrezzo->clear();
            QTest::keyClicks(form->txtPrezzo, prezzo);
        }
        form->txtInserimentoQuantita->setText(QStringLiteral("1"));
        // The article changes between the pick and the confirm, as another window or workstation
        // would change it.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET " + modifica + " WHERE CODICE='A1'",
                                  valori));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), messaggi);
        QCOMPARE(movimenti().size(), scritti);
        QCOMPARE(QStringList({form->txtPrezzo->text(), form->txtPrezzoIva->text(), form->cboIva->text(),
                              form->lblIvaAliquota->text(), form->lblCosto->text()})
                         .join(u' '),
                 mostrato);
        // In the stock row the movement is already written, so there is nothing to confirm again.
        if (scritti == 2)
            return;
        // A price typed that the article does not store is asked about, and kept out of it.
        const QString salvato =
                Money::fromUnits(campoArticolo("PREZZO_IMPONIBILE").toLongLong()).toString(2);
        // The question is expected only when the shown price differs from the stored one, e.g.
        // 25,00 shown against 20,00 stored.
        const bool chiede = mostrato.section(u' ', 0, 0) != salvato;
        // Answering No keeps the typed price out of the article while the movement is still
        // written.
        prompter->answers.enqueue(MsgResult::No);
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), messaggi + (chiede ? QStringList{Differenza} : QStringList{}));
        QCOMPARE(movimenti().size(), 2);
        const QVariantMap m = movimenti().at(1);
        // The movement copies the cost and price as shown and the unit now stored, so the UM row
        // gets KG.
        QCOMPARE(QStringList({Money::fromUnits(m.value("COSTO_ARTICOLO").toLongLong()).toString(2),
                              Money::fromUnits(m.value("PREZZO_ARTICOLO").toLongLong()).toString(2),
                              m.value("ARTICOLO_UM").toString()}),
                 QStringList({mostrato.section(u' ', 4), mostrato.section(u' ', 0, 0), campoArticolo("UM")}));
    }

    // Where the unload writes the article's VAT code, both the article's amounts are worked out at
    // the new rate: the price as typed, the cost as stored with its VAT (to the cent, halves to
    // even) and total at the rate. The movement copies the cost as the window shows it.
    void aNewRateHoldsForBothAmounts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariantList>("costo"); // as stored before, at 22
        QTest::addColumn<QString>("articolo");   // cost, its VAT, with VAT, price, its VAT, with VAT, rate
        QTest::addColumn<QString>("movimento");  // likewise
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " a half cent to even")
                    << engine << QVariantList{euro("7,25"), euro("1,6"), euro("8,85")}
                    << "7,2500 0,7200 7,9700 20,0000 2,0000 22,0000 10"
                    << "7,2500 0,7200 7,9700 20,0000 2,0000 22,0000 10";
            QTest::newRow(e + " a cost of four decimals")
                    << engine << QVariantList{euro("10,555"), euro("2,3221"), euro("12,8771")}
                    << "10,5550 1,0600 11,6150 20,0000 2,0000 22,0000 10"
                    << "10,5600 1,0600 11,6200 20,0000 2,0000 22,0000 10";
        }
    }

    void aNewRateHoldsForBothAmounts()
    {
        QFETCH(QString, engine);
        QFETCH(QVariantList, costo);
        QFETCH(QString, articolo);
        QFETCH(QString, movimento);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        usa(database);
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET COSTO_IMPONIBILE=?, COSTO_IVA=?, "
                                  "COSTO_IVATO=? WHERE CODICE='A1'", costo));
        frmMagazzinoSottrai *form = apri();
        scegli(form->cboDescrizione, "Olio");
        scegli(form->cboIva, "10");
        form->txtInserimentoQuantita->setText(QStringLiteral("1"));
        // A single Yes answers Differenza, so the new rate is written to the article.
        prompter->answers << MsgResult::Yes;
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{Differenza});
        QCOMPARE(form->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));
        // Amounts, then the rate.
        const auto testo = [](const QStringList &valori) {
            QStringList out;
            for (const QString &v : valori)
                out << (out.size() < 6 ? Money::fromUnits(v.toLongLong()).toString(4) : v);
            return out.join(u' ');
        };
        QStringList letti;
        for (const char *c : {"COSTO_IMPONIBILE", "COSTO_IVA", "COSTO_IVATO", "PREZZO_IMPONIBILE",
                              "PREZZO_IVA", "PREZZO_IVATO", "IVA_ALIQUOTA"})
            letti << campoArticolo(QString::fromLatin1(c));
        QCOMPARE(testo(letti), articolo);
        QCOMPARE(movimenti().size(), 2);
        const QVariantMap m = movimenti().at(1);
        QStringList copiati;
        for (const char *c : {"COSTO_ARTICOLO", "COSTO_IVA", "COSTO_IVATO", "PREZZO_ARTICOLO", "PREZZO_IVA",
                              "PREZZO_IVATO", "IVA_ALIQUOTA"})
            copiati << m.value(QString::fromLatin1(c)).toString();
        QCOMPARE(testo(copiati), movimento);
        // The cost labels match the movement's amounts rounded to cents.
        QCOMPARE(QStringList({form->lblCosto->text(), form->lblCostoIva->text(), form->lblCostoIvato->text()})
                         .join(u' '),
                 QStringList({Money::parse(movimento.section(u' ', 0, 0)).value().toString(2),
                              Money::parse(movimento.section(u' ', 1, 1)).value().toString(2),
                              Money::parse(movimento.section(u' ', 2, 2)).value().toString(2)})
                         .join(u' '));
    }

    void anImpossibleDateWritesNothing()
    {
        frmMagazzinoSottrai *form = apri();
        scegli(form->cboDescrizione, "Olio");
        form->txtInserimentoQuantita->setText(QStringLiteral("1"));
        // 31/02 is not a real date, so the save is refused before anything is written.
        scriviData(form, {"31", "02", "2026"});
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{"Inserire una data valida!"});
        QCOMPARE(prompter->last().icon, MsgIcon::None);
        // The message has no icon and carries the program's title.
        QCOMPARE(prompter->last().title, platform::programTitle());
        QCOMPARE(movimenti().size(), 1);
        QCOMPARE(campoArticolo("QUANTITA_DISPONIBILE").toLongLong(), euro("3"));
        QCOMPARE(form->lblInformazione->text(), QString());
    }

    void anOpenTransactionStopsTheSave()
    {
        frmMagazzinoSottrai *form = apri();
        scegli(form->cboDescrizione, "Olio");
        form->txtInserimentoQuantita->setText(QStringLiteral("1"));
        ADOjet_Conn *ado = core::ado();
        // A transaction is already open before the confirm, so the save refuses to start its own.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        premi(form, "Inserire Quantita");
        QCOMPARE(prompter->texts(), QStringList{"Transazione ancora attiva"});
        // The rollback ends the transaction so the fixture is not left inside one.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(movimenti().size(), 1);
    }

    void newArticleReopensTheUnloadOnly()
    {
        // The load window is also open, to check that only the unload is marked to reopen.
        core::ApriFinestra(QStringLiteral("Carico magazzino"), QStringLiteral("frmMagazzinoAggiungi"));
        QWidget *carico = core::loaded("frmMagazzinoAggiungi");
        QVERIFY(carico);
        frmMagazzinoSottrai *form = apri();
        premi(form, "Nuovo Articolo");
        // Closed windows are deleted later, so deferred deletes are processed here before checking
        // the loaded forms.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(core::vars().bRiapriScaricoMagazzino);
        QVERIFY(!core::vars().bRiapriCaricoMagazzino);
        QVERIFY(!core::loaded("frmMagazzinoSottrai"));
        auto *card = qobject_cast<frmArticoli *>(core::loaded("frmArticoli"));
        QVERIFY(card);

        // Closing the article card reopens the unload and clears its flag.
        QVERIFY(card->Unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!core::vars().bRiapriScaricoMagazzino);
        QVERIFY(core::loaded("frmMagazzinoSottrai"));
        // The load window is still the same instance; it was never closed or reopened.
        QCOMPARE(core::loaded("frmMagazzinoAggiungi"), carico);
        int caricati = 0;
        for (QWidget *w : core::loadedForms())
            caricati += w->objectName() == QStringLiteral("frmMagazzinoAggiungi");
        QCOMPARE(caricati, 1);
    }
};

QTEST_MAIN(tst_Scarico)
#include "tst_scarico.moc"
