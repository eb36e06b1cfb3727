/*
 * Drives the article card `frmArticoli` through its toolbar, its boxes and its look-ups, and
 * checks what it shows, what it asks and what it stores. A `FakePrompter` records each message box
 * and answers from a queue, so a test sets the answers before the press that asks. Each test
 * starts from a fresh `Programma` fixture seeded by `semina`. Rows with an engine column move the
 * fixture onto a real database, seed it again and use a second connection as another workstation.
 * Amounts are stored and compared in `Money` units.
 */
#include "app/masterdata/testsupport/digitazione.h"
#include "app/masterdata/testsupport/programma.h"
#include "app/masterdata/tests/codetabletest.h"

#include "app/core/adojet_conn.h"
#include "app/core/bloccoriga.h"
#include "app/core/finestre.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/unitadilavoro.h"
#include "app/core/recordtoolbar.h"
#include "app/masterdata/frmarticoli.h"
#include "app/masterdata/frmarticolicerca.h"
#include "app/masterdata/registraarticoli.h"
#include "platform/db/money.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Parses an amount written the Italian way ("20,5") and returns its `Money` units, the form the
// amount and stock columns hold: `riga` compares them as strings against these values. The text
// must parse, because `value()` is taken without a check.
qint64 euro(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value().units();
}

} // namespace

// The article card: list, add, edit, confirm, cancel, delete, the amounts it works out and
// the look-up boxes.
class tst_Articoli : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Records every box the card shows and hands out the answers queued in `answers`. It is made
    // again in `init`, so messages from an earlier test never count.
    std::unique_ptr<platform::FakePrompter> prompter;

    // Two categories with three sub-categories, three VAT codes, two suppliers (one with a
    // VAT code of its own), a customer and an inactive supplier.
    void semina()
    {
        auto &p = *programma;
        QVERIFY(p.esegui("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES "
                         "('C1','ALIMENTARI'),('C2','BEVANDE')"));
        QVERIFY(p.esegui("INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                         "NOME_SUBCATEGORIA) VALUES ('S1','C1','ALIMENTARI','PASTA'),"
                         "('S2','C1','ALIMENTARI','RISO'),('S3','C2','BEVANDE','VINI')"));
        QVERIFY(p.esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                         "('22','IVA ORDINARIA',22),('04','IVA MINIMA',4),('ES','ESENTE',0)"));
        const QString soggetto = QStringLiteral(
                "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, "
                "TipoSoggettoAction, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, Inattivo) "
                "VALUES (?,?,?,?,?,?,?,?)");
        // F1 carries its own VAT code 04 (rate 4) and so proposes it when chosen. F2 has none and
        // leaves the VAT box alone. K1 is a customer ("A") and F3 is inactive, so neither appears
        // among the suppliers.
        QVERIFY(p.esegui(soggetto, {"F1", "Rossi Forniture", "FORNITORE", "P", "04", "IVA MINIMA", 4, 0}));
        QVERIFY(p.esegui(soggetto,
                         {"F2", "Bianchi Srl", "FORNITORE", "P", QVariant(), QVariant(), QVariant(), 0}));
        QVERIFY(p.esegui(soggetto, {"K1", "Verdi Cliente", "CLIENTE", "A", "22", "IVA ORDINARIA", 22, 0}));
        QVERIFY(p.esegui(soggetto, {"F3", "Chiusa Spa", "FORNITORE", "P", "22", "IVA ORDINARIA", 22, 1}));
    }

    void articolo(const QString &codice, const QString &descrizione, const QString &inattivo = "NO",
                  qint64 quantita = 0)
    {
        // The stored amounts do not follow the rate on purpose. The cost VAT is 1 on 10, where 22%
        // would give 2,20, while the price VAT 4,51 is 22% of 20,5. A test can therefore tell
        // amounts shown as stored from amounts worked out again. Every article gets category C1,
        // sub-category S2 (RISO), supplier F2 and VAT 22.
        QVERIFY(programma->esegui(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, CODICE_CATEGORIA, "
                "NOME_CATEGORIA, CODICE_SUBCATEGORIA, NOME_SUBCATEGORIA, UM, CODICE_FORNITORE, "
                "NOME_FORNITORE, COSTO_IMPONIBILE, COSTO_IVA, COSTO_IVATO, PREZZO_IMPONIBILE, "
                "PREZZO_IVA, PREZZO_IVATO, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, SCORTA_MINIMA, "
                "QUANTITA_DISPONIBILE, NOTES) "
                "VALUES (?,?,?,'C1','ALIMENTARI','S2','RISO','KG','F2','Bianchi Srl',?,?,?,?,?,?,"
                "'22','IVA ORDINARIA',22,?,?,'nota')",
                {codice, inattivo, descrizione, euro("10"), euro("1"), euro("11"), euro("20,5"),
                 euro("4,51"), euro("25,01"), euro("3"), quantita}));
    }

    frmArticoli *apri()
    {
        // Opens the card as the menu does. It returns null if no window of that name is loaded or
        // if the loaded one is not a `frmArticoli`.
        core::ApriFinestra(QStringLiteral("elenco Articoli"), QStringLiteral("frmArticoli"));
        return qobject_cast<frmArticoli *>(core::loaded(QStringLiteral("frmArticoli")));
    }

    static void premi(frmArticoli *form, const QString &key)
    {
        // Calls the card's own toolbar handler with the button's action instead of simulating a
        // mouse click. The effect of a press can then be checked right after the call.
        form->tlbBase_ButtonClick(form->tlbBase->button(key));
    }

    static void scegli(widgets::mkDBLV *combo, const QString &text)
    {
        // Types the text and has the look-up choose the matching row. Because a failing QVERIFY2
        // returns only from this helper, the calling test goes on after recording the failure.
        combo->setText(text);
        QVERIFY2(combo->lookUpText(), qPrintable(text));
    }

    static QStringList chiaviElenco(widgets::QV_ListBox *list)
    {
        QStringList keys;
        // List keys carry a prefix of `KeyPrefixLength` characters. Cutting it off leaves the
        // article code, which can be compared with CODICE values.
        for (int i = 0; i < list->rowCount(); ++i)
            keys.append(list->item(i).Key.mid(widgets::QV_ListBox::KeyPrefixLength));
        return keys;
    }

    static QStringList righeCombo(widgets::mkDBLV *combo)
    {
        QStringList rows;
        // Reads the look-up's rows as last loaded. A narrowed list shows here only after it has
        // been reloaded, as `openDropDown` does in the tests.
        for (int i = 0; i < combo->rowCount(); ++i)
            rows.append(combo->row(i).Text);
        return rows;
    }

    // The card adding an article with what a save needs.
    frmArticoli *nuovoArticolo()
    {
        // A new article with everything a save needs. The description is filled, category and
        // sub-category are chosen, and supplier F1 proposes VAT 04. "Conferma" therefore passes
        // the required-field checks without asking about a missing supplier or VAT code.
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        scegli(form->cboCategoria, "ALIMENTARI");
        scegli(form->cboSubcategoria, "PASTA");
        scegli(form->cboFornitore, "Rossi Forniture");
        form->txtDescrizione->setText(QStringLiteral("Penne"));
        return form;
    }

    QVariantMap riga(const QString &codice)
    {
        QSqlQuery q(programma->db());
        q.prepare(QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"));
        q.addBindValue(codice);
        QVariantMap out;
        // With no row or a failed query the map stays empty, and the tests read that as "nothing
        // written". Field names are upper-cased so the keys are the same whatever case the engine
        // reports.
        if (q.exec() && q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out.insert(q.record().fieldName(i).toUpper(), q.value(i));
        }
        return out;
    }

private slots:
    void init()
    {
        // Runs before every test function and every data row. The article windows are registered
        // before seeding, and each test starts with the same categories, VAT codes and subjects.
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        masterdata::RegistraFinestreArticoli();
        semina();
    }

    void cleanup()
    {
        // The prompter goes before the fixture. The article services go back to their defaults, so
        // a lambda a test put there, one capturing its locals by reference, is never called after
        // that test ends.
        prompter.reset();
        programma.reset();
        masterdata::serviziArticoli() = masterdata::ServiziArticoli();
    }

    void opensBrowsingTheActiveArticles()
    {
        articolo("A1", "Riso Arborio");
        articolo("A2", "Biscotti");
        articolo("A3", "Vecchio articolo", "SI");
        frmArticoli *form = apri();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Elenco Articoli"));
        // Only the active articles are listed, sorted by description: "Biscotti" (A2) before "Riso
        // Arborio" (A1). A3 is inactive and stays out.
        QCOMPARE(chiaviElenco(form->lstvwReperibile), (QStringList{"A2", "A1"}));
        QCOMPARE(form->lstvwReperibile->columnTitles(),
                 (QStringList{"DESCRIZIONE", "SCORTA", "QUANTITA", "COSTO", "PREZZO", "CATEGORIA",
                              "SUBCATEGORIA", "FORNITORE"}));
        const widgets::ListItem first = form->lstvwReperibile->item(0);
        QCOMPARE(first.Text, QStringLiteral("Biscotti"));
        // Minimum stock euro("3") is shown as "3,00" and an empty stock as "0,00". COSTO and
        // PREZZO show the amounts with VAT (11,00 and 25,01), not the net ones. The row's small
        // icon is the INATTIVO value.
        QCOMPARE(first.subItems, (QStringList{"3,00", "0,00", "11,00", "25,01", "ALIMENTARI", "RISO",
                                              "Bianchi Srl"}));
        QCOMPARE(first.SmallIcon, QStringLiteral("NO"));
        QVERIFY(!form->fraEnabled->isEnabled());
        QVERIFY(!form->tlbBase->button("Conferma")->isVisible());
        QVERIFY(form->tlbBase->button("Aggiungi")->isVisible());

        // Releasing "Attivi" lists the inactive ones too.
        form->tlbBase->button("Attivi")->trigger();
        // With the filter released A3 comes back in description order, after "Riso Arborio".
        QCOMPARE(chiaviElenco(form->lstvwReperibile), (QStringList{"A2", "A1", "A3"}));
    }

    void printsTheActiveOrAllArticles()
    {
        QList<std::pair<QString, QVariantList>> stampe;
        // Replaces the print routine with a lambda that records each filter with its bound values.
        // `modo` is checked to be 0 for both prints.
        serviziPrincipali().StampaArticoli = [&stampe](const SqlFragment &filtro, int modo) {
            QCOMPARE(modo, 0);
            stampe.append({filtro.text, filtro.values});
        };
        frmArticoli *form = apri();
        premi(form, "Stampa");
        form->tlbBase->button("Attivi")->trigger();
        premi(form, "Stampa");
        QCOMPARE(stampe.size(), 2);
        // The first print carries the active-only filter with "NO" bound. After "Attivi" is
        // released the filter text is empty, so every article is printed.
        QCOMPARE(stampe.at(0).first, QStringLiteral("WHERE INATTIVO=?"));
        QCOMPARE(stampe.at(0).second, QVariantList{QStringLiteral("NO")});
        QVERIFY(stampe.at(1).first.isEmpty());
    }

    void addsAnArticleWithEveryColumn()
    {
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        QVERIFY(form->inModifica());
        QVERIFY(form->fraEnabled->isEnabled());
        QVERIFY(form->lstvwReperibile->isHidden());
        QVERIFY(form->tlbBase->button("Conferma")->isVisible());
        QVERIFY(!form->tlbBase->button("Aggiungi")->isVisible());
        const QString codice = form->lblCodice->text();
        // A new code has the shape 1 to 10 upper-case hex digits, then groups of 8, 6 and 3 digits
        // separated by dashes. Only the shape is checked, not the values.
        QVERIFY2(QRegularExpression("^[0-9A-F]{1,10}-\\d{8}-\\d{6}-\\d{3}$").match(codice).hasMatch(),
                 qPrintable(codice));
        QCOMPARE(form->txtCostoImponibile->text(), QStringLiteral("0"));
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("0,00"));
        QCOMPARE(form->txtScortaMinima->text(), QString());

        scegli(form->cboCategoria, "ALIMENTARI");
        scegli(form->cboSubcategoria, "PASTA");
        // The supplier proposes its own VAT code, which fills the labels.
        scegli(form->cboFornitore, "Rossi Forniture");
        // Choosing F1 fills the VAT box with the supplier's own code and its label texts, as if
        // the user had chosen 04.
        QCOMPARE(form->cboCodiceIva->text(), QStringLiteral("04"));
        QCOMPARE(form->lblDescrizioneIva->text(), QStringLiteral("IVA MINIMA"));
        QCOMPARE(form->lblAliquotaIva->text(), QStringLiteral("4"));
        form->txtDescrizione->setText(QStringLiteral("Spaghetti n° 5"));
        form->txtUnitaMisura->setText(QStringLiteral("KG"));
        form->txtCostoImponibile->setText(QStringLiteral("10"));
        form->txtPrezzoImponibile->setText(QStringLiteral("2,5"));
        // At rate 4: 4% of 10 = 0,40, so the cost with VAT is 10,40. 4% of 2,5 = 0,10, so the
        // price with VAT is 2,60. Each change to a net amount works out its own pair.
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("0,40"));
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("10,40"));
        QCOMPARE(form->lblPrezzoIva->text(), QStringLiteral("0,10"));
        QCOMPARE(form->txtPrezzoIvato->text(), QStringLiteral("2,60"));
        form->txtScortaMinima->setText(QStringLiteral("12"));
        form->txtNote->setPlainText(QStringLiteral("Pasta all'uovo"));

        // No message means every check passed and nothing was asked. The card goes back to
        // browsing and lists only the new article.
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QVERIFY(!form->inModifica());
        QVERIFY(!form->fraEnabled->isEnabled());
        QVERIFY(!form->lstvwReperibile->isHidden());
        QVERIFY(form->tlbBase->button("Aggiungi")->isVisible());
        QCOMPARE(chiaviElenco(form->lstvwReperibile), QStringList{codice});

        const QVariantMap r = riga(codice);
        const QVariantMap atteso = {
                {"CODICE", codice}, {"INATTIVO", "NO"}, {"DESCRIZIONE", "Spaghetti n° 5"},
                {"CODICE_CATEGORIA", "C1"}, {"NOME_CATEGORIA", "ALIMENTARI"}, {"CODICE_SUBCATEGORIA", "S1"},
                {"NOME_SUBCATEGORIA", "PASTA"}, {"UM", "KG"}, {"CODICE_FORNITORE", "F1"},
                {"NOME_FORNITORE", "Rossi Forniture"}, {"COSTO_IMPONIBILE", euro("10")},
                {"COSTO_IVA", euro("0,4")}, {"COSTO_IVATO", euro("10,4")},
                {"PREZZO_IMPONIBILE", euro("2,5")}, {"PREZZO_IVA", euro("0,1")},
                {"PREZZO_IVATO", euro("2,6")}, {"IVA_CODICE", "04"}, {"IVA_DESCRIZIONE", "IVA MINIMA"},
                {"IVA_ALIQUOTA", 4}, {"SCORTA_MINIMA", euro("12")}, {"QUANTITA_DISPONIBILE", 0},
                {"NOTES", "Pasta all'uovo"}};
        // Comparing the key lists first catches a column the card writes too many or forgets. The
        // values are compared as strings, so an integer stored by one driver and a string by
        // another compare the same.
        QCOMPARE(r.keys(), atteso.keys());
        for (auto it = atteso.begin(); it != atteso.end(); ++it)
            QCOMPARE(r.value(it.key()).toString(), it.value().toString());
    }

    void editsShowingTheStoredAmountsAndWritesThemBack()
    {
        // A stock of euro("7,5") units is shown as "7,5", and the minimum stock euro("3") as "3".
        // Both use the same units as the amounts, with no fixed decimals.
        articolo("A1", "Riso Arborio", "NO", euro("7,5"));
        frmArticoli *form = apri();
        const QVariantMap prima = riga("A1");
        premi(form, "Modifica");
        QVERIFY(form->inModifica());
        QCOMPARE(form->lblCodice->text(), QStringLiteral("A1"));
        QCOMPARE(form->cboCategoria->text(), QStringLiteral("ALIMENTARI"));
        QCOMPARE(form->cboCategoria->tag(), QStringLiteral("C1"));
        QCOMPARE(form->cboSubcategoria->tag(), QStringLiteral("S2"));
        QCOMPARE(form->cboFornitore->tag(), QStringLiteral("F2"));
        // Stored amounts are shown as they are, though they do not match the rate.
        QCOMPARE(form->txtCostoImponibile->text(), QStringLiteral("10,00"));
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("1,00"));
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("11,00"));
        QCOMPARE(form->lblPrezzoIva->text(), QStringLiteral("4,51"));
        QCOMPARE(form->txtQuantitaDisponibile->text(), QStringLiteral("7,5"));
        QCOMPARE(form->txtScortaMinima->text(), QStringLiteral("3"));
        QCOMPARE(form->lblAliquotaIva->text(), QStringLiteral("22"));
        QCOMPARE(form->txtNote->toPlainText(), QStringLiteral("nota"));
        // The sub-category list is narrowed to the article's category.
        form->cboSubcategoria->openDropDown();
        // Only C1's sub-categories appear. VINI belongs to C2 and is left out, even though the
        // article was opened with no category chosen during this edit.
        QCOMPARE(righeCombo(form->cboSubcategoria), (QStringList{"PASTA", "RISO"}));

        form->txtDescrizione->setText(QStringLiteral("Riso Carnaroli"));
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QVERIFY(!form->inModifica());
        QVariantMap dopo = riga("A1");
        QCOMPARE(dopo.value("DESCRIZIONE").toString(), QStringLiteral("Riso Carnaroli"));
        // Only the description differs. Putting the old one back lets the loop prove that every
        // other column, amounts and stock included, was written back unchanged.
        dopo.insert("DESCRIZIONE", prima.value("DESCRIZIONE"));
        for (auto it = prima.begin(); it != prima.end(); ++it)
            QCOMPARE(dopo.value(it.key()).toString(), it.value().toString());

        // The first change of a net amount works the amounts out again.
        premi(form, "Modifica");
        // Changing the net cost works only the cost out at the stored rate 22: 2,20 and 12,20. The
        // price VAT stays at its stored 4,51 because the price was not touched.
        form->txtCostoImponibile->setText(QStringLiteral("10"));
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("2,20"));
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("12,20"));
        QCOMPARE(form->lblPrezzoIva->text(), QStringLiteral("4,51"));
    }

    // Names as long as their columns hold (a supplier's 100 characters, a category's 50) come back
    // whole from an edit that changes something else.
    void namesAsLongAsTheirColumnsSurviveAnEdit()
    {
        articolo("A1", "Riso Arborio");
        // 99 'B' and a final 'Z' make a 100-character name. A name cut at 99 would lose the 'Z',
        // so the comparison below catches any truncation. The category is built the same way at
        // 50.
        const QString fornitore = QString(99, QLatin1Char('B')) + QLatin1Char('Z');
        const QString categoria = QString(49, QLatin1Char('A')) + QLatin1Char('Z');
        QVERIFY(programma->esegui(
                "UPDATE SOGGETTI_ANAGRAFICA SET RAGIONE_SOCIALE=? WHERE CODICE_SOGGETTO='F2'", {fornitore}));
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET NOME_FORNITORE=?, NOME_CATEGORIA=? "
                                  "WHERE CODICE='A1'",
                                  {fornitore, categoria}));
        frmArticoli *form = apri();
        premi(form, "Modifica");
        // The supplier box shows the full 100 characters loaded from the article.
        QCOMPARE(form->cboFornitore->text(), fornitore);
        form->txtDescrizione->setText(QStringLiteral("Riso Carnaroli"));
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList());
        const QVariantMap dopo = riga("A1");
        QCOMPARE(dopo.value("NOME_FORNITORE").toString(), fornitore);
        QCOMPARE(dopo.value("NOME_CATEGORIA").toString(), categoria);
    }

    void cancelLeavesTheRowAndAddsNothing()
    {
        articolo("A1", "Riso Arborio");
        frmArticoli *form = apri();
        const QVariantMap prima = riga("A1");
        premi(form, "Modifica");
        form->txtDescrizione->setText(QStringLiteral("Cambiato"));
        form->txtCostoImponibile->setText(QStringLiteral("99"));
        premi(form, "Annulla");
        QVERIFY(!form->inModifica());
        QVERIFY(!form->fraEnabled->isEnabled());
        QVERIFY(!form->lstvwReperibile->isHidden());
        // "Annulla" on an edit leaves the row exactly as it was, every column included.
        QCOMPARE(riga("A1"), prima);

        premi(form, "Aggiungi");
        form->txtDescrizione->setText(QStringLiteral("Mai salvato"));
        premi(form, "Annulla");
        // "Annulla" on a new article leaves no row behind: only A1 is stored.
        QCOMPARE(programma->colonna("SELECT CODICE FROM ARTICOLI_ANAGRAFICA"), QStringList{"A1"});
        QVERIFY(prompter->messages.isEmpty());
    }

    void emptyListEditsAndDeletesNothing()
    {
        frmArticoli *form = apri();
        // With no article listed "Modifica" does not enter the edit and "Elimina" asks nothing.
        // "Aggiungi" still works.
        premi(form, "Modifica");
        QVERIFY(!form->inModifica());
        premi(form, "Elimina");
        QVERIFY(prompter->messages.isEmpty());
        premi(form, "Aggiungi");
        QVERIFY(form->inModifica());
    }

    void requiredFieldsStopTheSave_data()
    {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("subcategoria");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("descrizione") << "" << "ALIMENTARI" << "PASTA"
                                     << "Inserire il nome prima di procedere!";
        // This row leaves both the category and the sub-category empty and expects the category's
        // message. So the category is checked before the sub-category, and the description before
        // both.
        QTest::newRow("categoria") << "Pane" << "" << "" << "Inserire la categoria prima di procedere!";
        QTest::newRow("subcategoria") << "Pane" << "ALIMENTARI" << ""
                                      << "Inserire la subcategoria prima di procedere!";
    }

    void requiredFieldsStopTheSave()
    {
        QFETCH(QString, descrizione);
        QFETCH(QString, categoria);
        QFETCH(QString, subcategoria);
        QFETCH(QString, messaggio);
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        form->txtDescrizione->setText(descrizione);
        if (!categoria.isEmpty())
            scegli(form->cboCategoria, categoria);
        if (!subcategoria.isEmpty())
            scegli(form->cboSubcategoria, subcategoria);
        // A missing required field gets a single Information box, with no question. The card stays
        // in the edit and writes nothing.
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, messaggio);
        QCOMPARE(prompter->last().icon, MsgIcon::Information);
        QVERIFY(form->inModifica());
        QVERIFY(programma->colonna("SELECT CODICE FROM ARTICOLI_ANAGRAFICA").isEmpty());
    }

    void missingSupplierOrVatCodeAsksFirst_data()
    {
        QTest::addColumn<QString>("fornitore");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("riga");
        QTest::newRow("nessuno") << "" << "" << "Non sono stati inseriti il fornitore ed il codice iva";
        QTest::newRow("fornitore") << "" << "22" << "Non è stato inserito il fornitore";
        // Bianchi Srl (F2) has no VAT code of its own, so the VAT box stays empty. Rossi Forniture
        // could not be used here, because it would fill the box with 04.
        QTest::newRow("iva") << "Bianchi Srl" << "" << "Non è stato inserito il Codice IVA";
    }

    void missingSupplierOrVatCodeAsksFirst()
    {
        QFETCH(QString, fornitore);
        QFETCH(QString, iva);
        QFETCH(QString, riga);
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        form->txtDescrizione->setText(QStringLiteral("Pane"));
        scegli(form->cboCategoria, "ALIMENTARI");
        scegli(form->cboSubcategoria, "PASTA");
        if (!fornitore.isEmpty())
            scegli(form->cboFornitore, fornitore);
        if (!iva.isEmpty())
            scegli(form->cboCodiceIva, iva);
        prompter->answers.clear();
        // The first "Conferma" takes the No: the card stays in the edit and nothing is stored. The
        // second takes the Yes and saves without the missing data. `clear()` first drops any
        // answers left queued.
        prompter->answers.enqueue(MsgResult::No);
        prompter->answers.enqueue(MsgResult::Yes);
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text,
                 riga + QStringLiteral("\nProseguire senza aggiungere i dati mancanti?"));
        QCOMPARE(prompter->last().icon, MsgIcon::Question);
        QCOMPARE(prompter->last().buttons, MsgButtons::YesNo);
        QVERIFY(form->inModifica());
        QVERIFY(programma->colonna("SELECT CODICE FROM ARTICOLI_ANAGRAFICA").isEmpty());

        // The same question comes again, making two boxes in all. The Yes then saves, and the card
        // leaves the edit.
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 2);
        QVERIFY(!form->inModifica());
        QCOMPARE(programma->colonna("SELECT DESCRIZIONE FROM ARTICOLI_ANAGRAFICA"), QStringList{"Pane"});
    }

    void inactiveNeedsAnEmptyStock_data()
    {
        QTest::addColumn<qint64>("quantita");
        QTest::addColumn<QString>("inattivo");
        QTest::addColumn<bool>("avviso");
        // A stock of 5 keeps the article active (INATTIVO stays "NO") and shows the notice, but
        // the save still goes through and the card leaves the edit. A stock of 0 or of -2 lets
        // "SI" be stored with no box, because only a stock above zero blocks the tick.
        QTest::newRow("cinque") << euro("5") << "NO" << true;
        QTest::newRow("zero") << qint64(0) << "SI" << false;
        QTest::newRow("negativa") << euro("-2") << "SI" << false;
    }

    void inactiveNeedsAnEmptyStock()
    {
        QFETCH(qint64, quantita);
        QFETCH(QString, inattivo);
        QFETCH(bool, avviso);
        articolo("A1", "Riso Arborio", "NO", quantita);
        frmArticoli *form = apri();
        premi(form, "Modifica");
        // Ticking "Inattivo" is the only change made before the save.
        form->chkInattivo->setValue(1);
        premi(form, "Conferma");
        QVERIFY(!form->inModifica());
        QCOMPARE(riga("A1").value("INATTIVO").toString(), inattivo);
        QCOMPARE(riga("A1").value("QUANTITA_DISPONIBILE").toLongLong(), quantita);
        // The notice is an Information box, not a question, so nothing needs to be queued in the
        // prompter.
        QCOMPARE(prompter->messages.size(), avviso ? 1 : 0);
        if (avviso) {
            QCOMPARE(prompter->last().text,
                     QStringLiteral("Per settare un articolo come INATTIVO è necessario che la quantità sia "
                                    "impostata a '0'!\nAttualmente questo articolo risulta ancora attivo.\n"
                                    "Per poterlo rendere Inattivo, creare uno scarico di magazzino per "
                                    "azzerare la quantità disponibile!"));
            QCOMPARE(prompter->last().icon, MsgIcon::Information);
        }
    }

    // The stock on hand belongs to the stock routines: an edit neither writes back the stock it
    // showed nor judges "Inattivo" by it, but by the stock stored when it saves.
    void editLeavesTheStockToTheStockRoutines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<qint64>("mostrata");
        QTest::addColumn<qint64>("registrata");
        QTest::addColumn<bool>("spunta");
        QTest::addColumn<QString>("inattivo");
        QTest::addColumn<bool>("avviso");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The card shows 5 while 7,25 is stored meanwhile. Left unticked, the article stays
            // "NO" and the stored 7,25 is kept, not the 5 shown.
            QTest::newRow(e + ": moved meanwhile") << engine << euro("5") << euro("7,25") << false << "NO" << false;
            // The card shows 5, then the stock is emptied. The tick is judged on the stored 0, so
            // "SI" is stored without a notice.
            QTest::newRow(e + ": emptied meanwhile") << engine << euro("5") << qint64(0) << true << "SI" << false;
            // The card shows 0, then 3 is stored. The tick is refused with the notice because of
            // the stored 3, even though the box showed 0.
            QTest::newRow(e + ": filled meanwhile") << engine << qint64(0) << euro("3") << true << "NO" << true;
        }
    }

    void editLeavesTheStockToTheStockRoutines()
    {
        QFETCH(QString, engine);
        QFETCH(qint64, mostrata);
        QFETCH(qint64, registrata);
        QFETCH(bool, spunta);
        QFETCH(QString, inattivo);
        QFETCH(bool, avviso);
        // `database` is declared before `chiudi`, so it is destroyed after it. The fixture
        // therefore lets go of the database before the database itself goes away.
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        // `usa` moves the fixture onto a different database than the one `init` seeded, so that
        // one has to be seeded again here.
        semina();
        articolo("A1", "Riso Arborio", "NO", mostrata);
        frmArticoli *form = apri();
        premi(form, "Modifica");
        QVERIFY(form->inModifica());
        // Stands for a stock routine writing during the edit. It goes through the fixture's
        // connection, not the card's controls.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=? WHERE CODICE='A1'",
                                  {registrata}));
        form->chkInattivo->setValue(spunta ? 1 : 0);
        form->txtDescrizione->setText(QStringLiteral("Riso Carnaroli"));
        premi(form, "Conferma");
        QVERIFY(!form->inModifica());
        const QVariantMap r = riga("A1");
        QCOMPARE(r.value("DESCRIZIONE").toString(), QStringLiteral("Riso Carnaroli"));
        QCOMPARE(r.value("QUANTITA_DISPONIBILE").toLongLong(), registrata);
        QCOMPARE(r.value("INATTIVO").toString(), inattivo);
        QCOMPARE(prompter->messages.size(), avviso ? 1 : 0);
        if (avviso)
            QVERIFY(prompter->last().text.startsWith(QStringLiteral("Per settare un articolo come INATTIVO")));
    }

    // A column the card writes that another window or workstation changed during the edit is
    // not written back: "Conferma" refuses, writes nothing and shows every column stored otherwise
    // as stored now, keeping what was typed in the others (the amounts go with the rate they were
    // worked out at); the edit goes on from the row as stored.
    void confirmKeepsWhatChangedDuringTheEdit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("modifica");
        QTest::addColumn<QVariantList>("valori");
        QTest::addColumn<QString>("prezzo"); // typed as the net price, or none
        QTest::addColumn<QStringList>("mostrati"); // control=text after the refusal
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The stored price, its VAT and the VAT code all change. Afterwards the card shows the
            // stored price 30,00, VAT 1,20 and code 04 at rate 4, while the note typed on the card
            // stays.
            QTest::newRow(e + ": price from an invoice line")
                    << engine
                    << "PREZZO_IMPONIBILE=?, PREZZO_IVA=?, PREZZO_IVATO=?, IVA_CODICE='04', "
                       "IVA_DESCRIZIONE='IVA MINIMA', IVA_ALIQUOTA=4"
                    << QVariantList{euro("30"), euro("1,2"), euro("31,2")} << ""
                    << QStringList{"txtPrezzoImponibile=30,00", "lblPrezzoIva=1,20", "cboCodiceIva=04",
                                   "lblAliquotaIva=4", "txtNote=nota della scheda"};
            QTest::newRow(e + ": category renamed")
                    << engine << "NOME_CATEGORIA='ALIMENTI'" << QVariantList() << ""
                    << QStringList{"cboCategoria=ALIMENTI", "txtNote=nota della scheda"};
            QTest::newRow(e + ": notes and stock")
                    << engine << "NOTES='altra nota', QUANTITA_DISPONIBILE=?" << QVariantList{euro("7")}
                    << ""
                    << QStringList{"txtNote=altra nota", "txtQuantitaDisponibile=7"};
            // The rate drops to 4 while the user types a net price of 30, worked out at 22 (6,60).
            // That typed price belongs to the old rate and is dropped: the stored 20,50, 4,51 and
            // 25,01 come back together with rate 4.
            QTest::newRow(e + ": rate, a net price typed")
                    << engine << "IVA_CODICE='04', IVA_DESCRIZIONE='IVA MINIMA', IVA_ALIQUOTA=4"
                    << QVariantList() << "30"
                    << QStringList{"cboCodiceIva=04", "lblDescrizioneIva=IVA MINIMA", "lblAliquotaIva=4",
                                   "txtPrezzoImponibile=20,50", "lblPrezzoIva=4,51",
                                   "txtPrezzoIvato=25,01", "txtNote=nota della scheda"};
        }
    }

    void confirmKeepsWhatChangedDuringTheEdit()
    {
        QFETCH(QString, engine);
        QFETCH(QString, modifica);
        QFETCH(QVariantList, valori);
        QFETCH(QString, prezzo);
        QFETCH(QStringList, mostrati);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio", "NO", euro("5"));
        frmArticoli *form = apri();
        premi(form, "Modifica");
        QVERIFY(form->inModifica());
        // The other window's change is made after "Modifica", so the card loaded the older values.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET " + modifica + " WHERE CODICE='A1'", valori));
        const QVariantMap salvata = riga("A1");
        form->txtNote->setPlainText(QStringLiteral("nota della scheda"));
        if (!prezzo.isEmpty()) {
            form->txtPrezzoImponibile->setText(prezzo);
            // 22% of 30 = 6,60. This proves the typed price was worked out at the rate the card
            // loaded, before the refusal.
            QCOMPARE(form->lblPrezzoIva->text(), QStringLiteral("6,60"));
        }

        premi(form, "Conferma");
        QCOMPARE(prompter->texts(),
                 QStringList{"L'articolo è stato modificato da un'altra finestra o postazione: "
                             "i dati salvati sono stati ricaricati."});
        QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
        QCOMPARE(riga("A1"), salvata);
        QVERIFY(form->inModifica());
        QVERIFY(form->lstvwReperibile->isHidden());
        for (const QString &m : mostrati) {
            auto *campo = form->findChild<QWidget *>(m.section('=', 0, 0));
            QVERIFY2(campo, qPrintable(m));
            // Notes are read as plain text. The look-ups are read through their "Text" property
            // and the other boxes through "text". Building "name=text" makes a failing comparison
            // name the control.
            const QString testo = qobject_cast<QPlainTextEdit *>(campo)
                    ? qobject_cast<QPlainTextEdit *>(campo)->toPlainText()
                    : campo->property(qobject_cast<widgets::mkDBLV *>(campo) ? "Text" : "text").toString();
            QCOMPARE(m.section('=', 0, 0) + '=' + testo, m);
        }
        // Shown as stored, not worked out again.
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("1,00"));

        // The edit goes on from the reloaded row. The cost VAT 1,00 above was shown as stored, not
        // worked out again at 22%, which would have given 2,20.
        form->txtDescrizione->setText(QStringLiteral("Riso Carnaroli"));
        premi(form, "Conferma");
        // Still the one box from the refusal: the second "Conferma" saves without asking anything.
        QCOMPARE(prompter->messages.size(), 1);
        QVERIFY(!form->inModifica());
        QVariantMap dopo = riga("A1");
        QCOMPARE(dopo.value("DESCRIZIONE").toString(), QStringLiteral("Riso Carnaroli"));
        QCOMPARE(dopo.value("NOTES").toString(), form->txtNote->toPlainText());
        dopo.insert("DESCRIZIONE", salvata.value("DESCRIZIONE"));
        dopo.insert("NOTES", salvata.value("NOTES"));
        for (auto it = salvata.begin(); it != salvata.end(); ++it)
            QCOMPARE(dopo.value(it.key()).toString(), it.value().toString());
    }

    // What the card copies from a row chosen in a box is taken from that row as stored when the
    // article is written: a name renamed on another workstation since the choice is stored as
    // renamed. A rate the amounts were worked out at that changed since the choice, or a chosen row
    // deleted since, is refused in words, nothing written; a changed rate is shown, the amounts
    // worked out at it, and the next "Conferma" stores them.
    void aChosenRowChangedBeforeConferma_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("nuovo");
        QTest::addColumn<QStringList>("scelte"); // box=name chosen during the edit
        QTest::addColumn<QString>("altra");      // the other workstation's statement
        QTest::addColumn<QString>("messaggio");  // the refusal, or none
        QTest::addColumn<QString>("salvato");    // category|sub-category|supplier|VAT code, description,
                                                 // rate|price VAT after the last "Conferma"
        struct Caso
        {
            const char *nome;
            bool nuovo;
            QStringList scelte;
            const char *altra;
            QString messaggio;
            const char *salvato;
        };
        const QString modificato = "Il codice IVA è stato modificato da un'altra finestra o postazione: "
                                   "i dati salvati sono stati ricaricati.";
        // Renames and a changed VAT description are taken as stored with no box. A changed rate or
        // a deleted row is refused. For the rate cases `salvato` holds what the second "Conferma"
        // stores. At rate 5 the price VAT is 5% of 20,50 = 1,025, which rounds half to even to
        // 1,02.
        const QList<Caso> casi = {
            {"category renamed", false, {"cboCategoria=BEVANDE", "cboSubcategoria=VINI"},
             "UPDATE ARTICOLI_CATEGORIE SET NOME_CATEGORIA='BIBITE' WHERE CODICE='C2'", "",
             "C2 BIBITE|S3 VINI|F2 Bianchi Srl|22 IVA ORDINARIA 22|4,51"},
            {"new, category renamed", true, {"cboCategoria=BEVANDE", "cboSubcategoria=VINI"},
             "UPDATE ARTICOLI_CATEGORIE SET NOME_CATEGORIA='BIBITE' WHERE CODICE='C2'", "",
             "C2 BIBITE|S3 VINI|F2 Bianchi Srl|22 IVA ORDINARIA 22|4,51"},
            {"sub-category renamed", false, {"cboSubcategoria=PASTA"},
             "UPDATE ARTICOLI_SUBCATEGORIE SET NOME_SUBCATEGORIA='PASTE' WHERE CODICE='S1'", "",
             "C1 ALIMENTARI|S1 PASTE|F2 Bianchi Srl|22 IVA ORDINARIA 22|4,51"},
            {"supplier renamed", false, {"cboFornitore=Rossi Forniture"},
             "UPDATE SOGGETTI_ANAGRAFICA SET RAGIONE_SOCIALE='Rossi Spa' WHERE CODICE_SOGGETTO='F1'", "",
             "C1 ALIMENTARI|S2 RISO|F1 Rossi Spa|04 IVA MINIMA 4|0,82"},
            {"VAT description", false, {"cboCodiceIva=04"},
             "UPDATE CODICI_IVA SET DESCRIZIONE='IVA AL 4' WHERE CODICE='04'", "",
             "C1 ALIMENTARI|S2 RISO|F2 Bianchi Srl|04 IVA AL 4 4|0,82"},
            {"VAT rate", false, {"cboCodiceIva=04"},
             "UPDATE CODICI_IVA SET DESCRIZIONE='IVA AL 5', ALIQUOTA=5 WHERE CODICE='04'",
             modificato, "C1 ALIMENTARI|S2 RISO|F2 Bianchi Srl|04 IVA AL 5 5|1,02"},
            {"new, VAT rate", true, {"cboCategoria=BEVANDE", "cboSubcategoria=VINI", "cboCodiceIva=04"},
             "UPDATE CODICI_IVA SET ALIQUOTA=5 WHERE CODICE='04'", modificato,
             "C2 BEVANDE|S3 VINI|F2 Bianchi Srl|04 IVA MINIMA 5|1,02"},
            {"category deleted", false, {"cboCategoria=BEVANDE", "cboSubcategoria=VINI"},
             "DELETE FROM ARTICOLI_CATEGORIE WHERE CODICE='C2'", "La categoria inserita non esiste!", ""},
            {"sub-category deleted", false, {"cboSubcategoria=PASTA"},
             "DELETE FROM ARTICOLI_SUBCATEGORIE WHERE CODICE='S1'", "La subcategoria inserita non esiste!",
             ""},
            {"supplier deleted", false, {"cboFornitore=Rossi Forniture"},
             "DELETE FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='F1'",
             "Il fornitore inserito non esiste!", ""},
            {"VAT code deleted", true, {"cboCategoria=BEVANDE", "cboSubcategoria=VINI", "cboCodiceIva=04"},
             "DELETE FROM CODICI_IVA WHERE CODICE='04'", "Il codice IVA inserito non esiste!", ""},
            {"edit, VAT code deleted", false, {"cboCodiceIva=04"}, "DELETE FROM CODICI_IVA WHERE CODICE='04'",
             "Il codice IVA inserito non esiste!", ""},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const Caso &c : casi) {
                QTest::addRow("%s, %s", qPrintable(engine), c.nome)
                        << engine << c.nuovo << c.scelte << QString(c.altra) << c.messaggio
                        << QString(c.salvato);
            }
        }
    }

    void aChosenRowChangedBeforeConferma()
    {
        QFETCH(QString, engine);
        QFETCH(bool, nuovo);
        QFETCH(QStringList, scelte);
        QFETCH(QString, altra);
        QFETCH(QString, messaggio);
        QFETCH(QString, salvato);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        // A second connection to the same database stands for another workstation. Its statements
        // are committed on their own, outside the card's connection.
        db::testing::AltraConnessione altraPostazione(database);
        QVERIFY2(altraPostazione.isOpen(), qPrintable(altraPostazione.error().text()));
        frmArticoli *form = apri();
        premi(form, nuovo ? "Aggiungi" : "Modifica");
        const QString codice = form->lblCodice->text();
        if (nuovo) {
            scegli(form->cboFornitore, "Bianchi Srl");
            scegli(form->cboCodiceIva, "22");
            form->txtDescrizione->setText(QStringLiteral("Riso Arborio"));
            form->txtPrezzoImponibile->setText(QStringLiteral("20,50"));
        }
        for (const QString &s : scelte)
            scegli(form->findChild<widgets::mkDBLV *>(s.section('=', 0, 0)), s.section('=', 1));
        const QVariantMap prima = riga(codice);
        // The other workstation changes the chosen row after the choice and before "Conferma".
        // `prima` is empty for a new article.
        QVERIFY(masterfixture::esegui(altraPostazione.db(), altra));

        premi(form, "Conferma");
        // Renders what the save stored as "code name|...|VAT code description rate|price VAT",
        // which can be compared with `salvato`. It gives an empty string when no row exists.
        const auto salvati = [this, &codice] {
            const QVariantMap r = riga(codice);
            if (r.isEmpty())
                return QString();
            const auto v = [&r](const char *campo) { return r.value(QLatin1String(campo)).toString(); };
            return v("CODICE_CATEGORIA") + ' ' + v("NOME_CATEGORIA") + '|' + v("CODICE_SUBCATEGORIA") + ' '
                    + v("NOME_SUBCATEGORIA") + '|' + v("CODICE_FORNITORE") + ' ' + v("NOME_FORNITORE") + '|'
                    + v("IVA_CODICE") + ' ' + v("IVA_DESCRIZIONE") + ' ' + v("IVA_ALIQUOTA") + '|'
                    + Money::fromUnits(r.value("PREZZO_IVA").toLongLong()).toString(2);
        };
        // No expected refusal means a single "Conferma" stores the renamed names or the new VAT
        // description.
        if (messaggio.isEmpty()) {
            QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
            QVERIFY(!form->inModifica());
            QCOMPARE(salvati(), salvato);
            return;
        }
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
        QVERIFY(form->inModifica());
        QCOMPARE(riga(codice), prima);
        // A deleted category, sub-category, supplier or VAT code ends here, after being refused
        // with nothing written.
        if (salvato.isEmpty())
            return;
        // The rate as stored now, and the amounts worked out at it.
        QCOMPARE(form->lblAliquotaIva->text(), QStringLiteral("5"));
        // The reloaded rate 5 works the price out again: 1,02 by rounding half to even, and 20,50
        // + 1,02 = 21,52. The next "Conferma" stores these.
        QCOMPARE(form->lblPrezzoIva->text(), QStringLiteral("1,02"));
        QCOMPARE(form->txtPrezzoIvato->text(), QStringLiteral("21,52"));
        prompter->messages.clear();
        premi(form, "Conferma");
        QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
        QVERIFY(!form->inModifica());
        QCOMPARE(salvati(), salvato);
    }

    // A code the article stores for the first time is held in the save's unit even when no row
    // was chosen for it: a VAT code proposed by the chosen supplier that the VAT table no longer
    // holds (the look-up finds nothing, the box keeps the code) is refused in the VAT box's words,
    // and nothing is written.
    void aProposedVatCodeThatIsGoneIsRefused_data() { db::testing::addEngineRows(); }
    void aProposedVatCodeThatIsGoneIsRefused()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        frmArticoli *form = apri();
        premi(form, "Modifica");
        QVERIFY(form->inModifica());
        const QVariantMap prima = riga("A1");
        // The code is deleted before the supplier is chosen. F1 still proposes 04 from its own
        // subject row, though the VAT table no longer holds it.
        QVERIFY(masterfixture::esegui(altra.db(), "DELETE FROM CODICI_IVA WHERE CODICE='04'"));
        scegli(form->cboFornitore, "Rossi Forniture");
        // The box keeps the proposed code even though the look-up finds no row for it.
        QCOMPARE(form->cboCodiceIva->text(), QStringLiteral("04"));

        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{"Il codice IVA inserito non esiste!"});
        QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
        QVERIFY(form->inModifica());
        QCOMPARE(riga("A1"), prima);
        // No transaction is left open by the refused save.
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // On the server a VAT code chosen on the article is held from its save to the end of the
    // save's unit (here the transaction of another window, which the save joined): the deletion
    // of that code on another workstation is refused meanwhile, in words that say why, and passes
    // once the unit has ended.
    void aCodeBeingSavedCannotBeDeletedElsewhere()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        ADOjet_Conn altraPostazione;
        altraPostazione.Connetti(altra.db());
        // Runs a unit of the other workstation that only tries to take code 04 and then undoes
        // everything, so nothing is ever deleted. It returns an error when no unit can be opened.
        const auto eliminaIva = [&altraPostazione]() -> Esito<bool> {
            UnitaDiLavoro unita = UnitaDiLavoro::propria(altraPostazione);
            if (!unita)
                return Errore(0, QStringLiteral("nessuna unità"));
            const Esito<bool> presa = core::PrendiCodice(altraPostazione, QStringLiteral("CODICI_IVA"),
                                                         QStringLiteral("CODICE"), QStringLiteral("04"));
            // The unit is undone whatever `PrendiCodice` answered, so the test never changes the
            // VAT table.
            unita.annulla();
            return presa;
        };
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        frmArticoli *form = apri();
        {
            // The open transaction makes "Modifica" show the notice modally. This helper closes
            // the notice from its timer, and ending the scope stops that timer.
            codetest::NotaTransazione nota;
            premi(form, "Modifica");
        }
        scegli(form->cboCodiceIva, "04");
        premi(form, "Conferma");
        QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
        QVERIFY(!form->inModifica());
        QCOMPARE(riga("A1").value("IVA_CODICE").toString(), QStringLiteral("04"));

        // The article was saved inside the still-open transaction, so 04 is held and the other
        // workstation is refused with the reason.
        const Esito<bool> durante = eliminaIva();
        QVERIFY(!durante);
        QCOMPARE(durante.causa().descrizione,
                 QStringLiteral("Il record è in uso da un salvataggio in corso su un'altra postazione: "
                                "impossibile eliminarlo o modificarlo ora"));
        // Once the transaction is committed the hold ends, and the same attempt takes the code.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::CommitTransaction));
        const Esito<bool> dopo = eliminaIva();
        QVERIFY(dopo && *dopo);
    }

    // A copy the article holds, older than the row it came from (a rate of 20 where its VAT code
    // now says 22, a description left Null), is no choice: an edit that leaves the VAT box alone
    // writes it back as it was, at the first "Conferma". Only a code chosen in the box during the
    // edit is taken as stored; the choice goes once the box shows the article as stored again.
    void anOlderCopyNobodyChoseIsKept_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("scelta"); // the VAT code chosen in the box, or none
        QTest::addColumn<QString>("altra");  // the other workstation's statement during the edit
        QTest::addColumn<QStringList>("avvisi");  // the boxes of the first "Conferma"
        QTest::addColumn<QString>("salvato"); // VAT code|description|rate|price VAT|notes at the end
        struct Caso
        {
            const char *nome, *scelta, *altra;
            QStringList avvisi;
            const char *salvato;
        };
        // The article holds an older copy of VAT 22: a NULL description and rate 20, with the
        // price VAT at 20% of 20,5 = 4,10 and a total of 24,6. Leaving the box alone keeps that
        // copy. Choosing 22 again takes the table's "IVA ORDINARIA" at 22 (4,51). A reload after
        // choosing 04 drops the choice, and the older copy is stored with the rate 21 written
        // meanwhile.
        const Caso casi[] = {
            {"only the notes", "", "", {}, "22|<Null>|20|4,10|nuova nota"},
            {"the same code chosen again", "22", "", {}, "22|IVA ORDINARIA|22|4,51|nuova nota"},
            {"a code chosen, then the article's rate shown as stored", "04",
             "UPDATE ARTICOLI_ANAGRAFICA SET IVA_ALIQUOTA=21 WHERE CODICE='A1'",
             {"L'articolo è stato modificato da un'altra finestra o postazione: i dati salvati sono "
              "stati ricaricati."},
             "22|<Null>|21|4,10|nuova nota"},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const Caso &c : casi) {
                QTest::addRow("%s, %s", qPrintable(engine), c.nome)
                        << engine << QString(c.scelta) << QString(c.altra) << c.avvisi
                        << QString::fromUtf8(c.salvato);
            }
        }
    }

    void anOlderCopyNobodyChoseIsKept()
    {
        QFETCH(QString, engine);
        QFETCH(QString, scelta);
        QFETCH(QString, altra);
        QFETCH(QStringList, avvisi);
        QFETCH(QString, salvato);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        // Sets up the older copy directly in the row, bypassing the card.
        QVERIFY(programma->esegui(QStringLiteral(
                "UPDATE ARTICOLI_ANAGRAFICA SET IVA_DESCRIZIONE=NULL, IVA_ALIQUOTA=20, PREZZO_IVA=?, "
                "PREZZO_IVATO=? WHERE CODICE='A1'"),
                {euro("4,1"), euro("24,6")}));
        db::testing::AltraConnessione altraPostazione(database);
        QVERIFY2(altraPostazione.isOpen(), qPrintable(altraPostazione.error().text()));
        frmArticoli *form = apri();
        premi(form, "Modifica");
        QVERIFY(form->inModifica());
        form->txtNote->setPlainText(QStringLiteral("nuova nota"));
        if (!scelta.isEmpty())
            scegli(form->cboCodiceIva, scelta);
        if (!altra.isEmpty())
            QVERIFY(masterfixture::esegui(altraPostazione.db(), altra));

        // Only the case with a reload shows a box. There the second "Conferma" stores the row as
        // reloaded, not the 04 chosen before.
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), avvisi);
        if (!avvisi.isEmpty()) {
            prompter->messages.clear();
            premi(form, "Conferma");
            QCOMPARE(prompter->texts(), QStringList());
        }
        QVERIFY(!form->inModifica());
        const QVariantMap r = riga("A1");
        // NULL becomes "<Null>", so a missing description cannot be mistaken for an empty one.
        const auto v = [&r](const char *campo) {
            const QVariant valore = r.value(QLatin1String(campo));
            return valore.isNull() ? QStringLiteral("<Null>") : valore.toString();
        };
        QCOMPARE(v("IVA_CODICE") + '|' + v("IVA_DESCRIZIONE") + '|' + v("IVA_ALIQUOTA") + '|'
                         + Money::fromUnits(r.value("PREZZO_IVA").toLongLong()).toString(2) + '|' + v("NOTES"),
                 salvato);
    }

    // On the server the subject card holds its subject for the whole edit: a supplier chosen on
    // the article meanwhile is still stored, by its name as stored, without waiting for that edit.
    void aSupplierInTheSubjectCardElsewhereIsStillChosen()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        frmArticoli *form = apri();
        premi(form, "Modifica");
        scegli(form->cboFornitore, "Rossi Forniture");
        QSqlQuery q(altra.db());
        // The rename is committed first, so the stored name is "Rossi Spa". The second transaction
        // then locks F1 the way the subject card does during its edit.
        QVERIFY(q.exec("BEGIN"));
        QVERIFY(q.exec("UPDATE SOGGETTI_ANAGRAFICA SET RAGIONE_SOCIALE='Rossi Spa' "
                       "WHERE CODICE_SOGGETTO='F1'"));
        QVERIFY(q.exec("COMMIT"));
        QVERIFY(q.exec("BEGIN"));
        // The subject card's claim for its edit.
        QVERIFY(q.exec("SELECT * FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='F1' FOR NO KEY UPDATE"));

        // Test and card share one thread. If the save waited for the other connection's lock, this
        // call would never return, so its return proves that it did not wait.
        premi(form, "Conferma");
        QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
        QVERIFY(!form->inModifica());
        // The rollback releases the other workstation's lock only after the card has already
        // saved.
        QVERIFY(q.exec("ROLLBACK"));
        const QVariantMap salvata = riga("A1");
        QCOMPARE(salvata.value("CODICE_FORNITORE").toString() + '|'
                         + salvata.value("NOME_FORNITORE").toString(),
                 QStringLiteral("F1|Rossi Spa"));
    }

    // A new article starts with no stock, whatever its box shows.
    void aNewArticleStartsWithNoStock()
    {
        frmArticoli *form = nuovoArticolo();
        // Both the typed stock of 9 and the tick are given. The stock is ignored and stored as 0,
        // so the tick is accepted.
        form->txtQuantitaDisponibile->setText(QStringLiteral("9"));
        form->chkInattivo->setValue(1);
        const QString codice = form->lblCodice->text();
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(riga(codice).value("QUANTITA_DISPONIBILE").toLongLong(), qint64(0));
        QCOMPARE(riga(codice).value("INATTIVO").toString(), QStringLiteral("SI"));
    }

    // On the server, the article being edited is claimed from "Modifica" to its end: another
    // workstation's edit of it is refused at once, and the program's one transaction stays free.
    void anotherWorkstationCannotEditTheSameArticle()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        articolo("A2", "Biscotti");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        const QString tabella = QStringLiteral("ARTICOLI_ANAGRAFICA");
        frmArticoli *form = apri();
        form->lstvwReperibile->selectByKey(QStringLiteral("A1"), 3, 0);

        {
            // The other workstation claims A1 for the length of this block. "Modifica" is refused
            // at once, with an Information box, and the card keeps browsing.
            BloccoRiga suo;
            QVERIFY(suo.acquisisci(altra.db(), tabella, QStringLiteral("A1")));
            premi(form, "Modifica");
            QVERIFY(!form->inModifica());
            QVERIFY(!form->lstvwReperibile->isHidden());
            QVERIFY(form->tlbBase->button("Modifica")->isVisible());
            QCOMPARE(prompter->texts(), QStringList{"Il record è già in modifica su un'altra postazione"});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        }

        // Each way out of the edit frees the article for the other workstation.
        const QList<std::function<void()>> uscite = {
                [&] { premi(form, "Annulla"); },
                [&] {
                    form->txtDescrizione->setText(QStringLiteral("Riso Venere"));
                    premi(form, "Conferma");
                },
        };
        // Each run selects A1 again and edits it, then leaves by one of the two ways. Afterwards
        // the other workstation must be able to claim A1.
        for (const auto &esci : uscite) {
            form->lstvwReperibile->selectByKey(QStringLiteral("A1"), 3, 0);
            premi(form, "Modifica");
            QVERIFY(form->inModifica());
            {
                BloccoRiga suo;
                QVERIFY(!suo.acquisisci(altra.db(), tabella, QStringLiteral("A1")));
                // The claim covers only the row being edited: A1 is refused to the other
                // workstation, while A2 can still be taken.
                QVERIFY(suo.acquisisci(altra.db(), tabella, QStringLiteral("A2")));
            }
            ADOjet_Conn &ado = *core::vars().objADOjet;
            // The claim does not use the program's one transaction, which can still be begun and
            // rolled back during the edit.
            QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
            QVERIFY(ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
            esci();
            QVERIFY(!form->inModifica());
            BloccoRiga suo;
            QVERIFY(suo.acquisisci(altra.db(), tabella, QStringLiteral("A1")));
        }
        QCOMPARE(riga("A1").value("DESCRIZIONE").toString(), QStringLiteral("Riso Venere"));

        // Closing the window ends the edit too.
        form->lstvwReperibile->selectByKey(QStringLiteral("A1"), 3, 0);
        premi(form, "Modifica");
        QVERIFY(form->inModifica());
        // The Yes answers the pending-edit question that "Chiudi" asks. Answering it ends the edit
        // and frees A1.
        prompter->answers.enqueue(MsgResult::Yes);
        premi(form, "Chiudi");
        QCOMPARE(prompter->last().buttons, MsgButtons::YesNo);
        BloccoRiga suo;
        QVERIFY(suo.acquisisci(altra.db(), tabella, QStringLiteral("A1")));
    }

    // With the list's selection cleared, "Modifica" has nothing to edit: no box (on the server
    // never "already being edited elsewhere"), the card keeps browsing and nothing is claimed.
    void modificaWithNothingSelectedDoesNothing_data() { db::testing::addEngineRows(); }
    void modificaWithNothingSelectedDoesNothing()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        articolo("A2", "Biscotti");
        frmArticoli *form = apri();
        // Clears the selection with a Ctrl-click on the selected row, as a user would.
        codetest::deseleziona(form->lstvwReperibile);

        premi(form, "Modifica");
        // No box is shown, not even the "already being edited" one. On the server no advisory lock
        // is counted either, so nothing was claimed.
        QCOMPARE(prompter->texts(), QStringList());
        QVERIFY(!form->inModifica());
        QVERIFY(!form->lstvwReperibile->isHidden());
        QVERIFY(form->tlbBase->button("Modifica")->isVisible());
        if (engine == db::testing::Postgres)
            QCOMPARE(codetest::claimSulServer(database.db()), 0);

        // Nor is there anything to delete: no question, and both articles stay listed.
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(form->lstvwReperibile->rowCount(), 2);
    }

    // The article shown deleted on another workstation: "Modifica", "Conferma" of an edit begun
    // before, or "Elimina" tells it once, writes nothing, and the card browses the list as stored.
    // A stock movement of the article stored while the delete question is on the screen: Yes
    // deletes nothing, and the integrity check's own box tells the movement.
    void articleDeletedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<bool>("allaDomanda"); // a movement names it; else it is deleted before
        QTest::addColumn<QStringList>("attesi");
        const QString domanda = "Confermare l'eliminazione di 'Arance'?";
        const QString frase = "L'articolo è stato eliminato su un'altra postazione.";
        for (const QString &engine : db::testing::engines()) {
            // "Modifica" reports the missing row with two lines: the lookup failure, then the
            // sentence about the other workstation.
            QTest::newRow(qPrintable(engine + ", Modifica"))
                    << engine << "Modifica" << false
                    << QStringList{"Non è stata trovata corrispondenza nel database!\n" + frase};
            // "Conferma" of an edit begun before the deletion gives only that sentence.
            QTest::newRow(qPrintable(engine + ", Conferma"))
                    << engine << "Conferma" << false << QStringList{frase};
            // "Elimina" asks first. The row is already gone when Yes comes back, so the sentence
            // follows the question.
            QTest::newRow(qPrintable(engine + ", Elimina"))
                    << engine << "Elimina" << false << QStringList{domanda, frase};
            QTest::newRow(qPrintable(engine + ", Elimina, movimento alla domanda"))
                    << engine << "Elimina" << true
                    << QStringList{domanda, "Violazione dell'integrità referenziale dei dati per:\n"
                                            "Nome tabella: MAGAZZINO (1 record)\n"
                                            "Impossibile eliminare il record!"};
        }
    }
    void articleDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, azione);
        QFETCH(bool, allaDomanda);
        QFETCH(QStringList, attesi);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Arance");
        articolo("A2", "Zucchero");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        frmArticoli *form = apri();
        QCOMPARE(form->lstvwReperibile->selectedKey(), QStringLiteral("A1"));
        if (azione == "Conferma") {
            premi(form, "Modifica");
            QVERIFY(form->inModifica());
            form->txtDescrizione->setText(QStringLiteral("Arance rosse"));
        }
        if (allaDomanda) {
            // The movement is stored when the question appears, after the card has checked for
            // movements and before the answer arrives. This shows the integrity check being
            // repeated after the Yes.
            prompter->onMessage = [&altra](const platform::Message &m) {
                if (m.icon == MsgIcon::Question)
                    QVERIFY(masterfixture::esegui(altra.db(), "INSERT INTO MAGAZZINO (CODICE_ARTICOLO, "
                                                              "TIPO_MOVIMENTO) VALUES ('A1','CARICO')"));
            };
        } else {
            QVERIFY(masterfixture::esegui(altra.db(), "DELETE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'"));
        }
        // Only the delete question takes this answer. The other cases show no question and leave
        // it queued.
        prompter->answers.enqueue(MsgResult::Yes);
        premi(form, azione);

        QCOMPARE(prompter->texts(), attesi);
        // The integrity box is Information, the deleted-row notice Exclamation. The last box in
        // each case is the one shown at the end.
        QCOMPARE(prompter->last().icon, allaDomanda ? MsgIcon::Information : MsgIcon::Exclamation);
        QVERIFY(!form->inModifica());
        QVERIFY(!form->lstvwReperibile->isHidden());
        QVERIFY(form->tlbBase->button("Modifica")->isVisible());
        QCOMPARE(chiaviElenco(form->lstvwReperibile),
                 (allaDomanda ? QStringList{"A1", "A2"} : QStringList{"A2"}));
        // When the movement was found, A1 stays stored unchanged. Otherwise only A2 is left. No
        // claim stays on the server and no transaction stays open in either case.
        QCOMPARE(programma->colonna("SELECT CODICE || '|' || DESCRIZIONE FROM ARTICOLI_ANAGRAFICA "
                                    "ORDER BY CODICE"),
                 (allaDomanda ? QStringList{"A1|Arance", "A2|Zucchero"} : QStringList{"A2|Zucchero"}));
        if (engine == db::testing::Postgres)
            QCOMPARE(codetest::claimSulServer(database.db()), 0);
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    void deleteChecksTheStockMovementsFirst_data()
    {
        QTest::addColumn<int>("movimenti");
        QTest::addColumn<MsgResult>("risposta");
        QTest::addColumn<QStringList>("restano");
        QTest::newRow("usato") << 2 << MsgResult::Yes << QStringList{"A1", "A2"};
        QTest::newRow("no") << 0 << MsgResult::No << QStringList{"A1", "A2"};
        QTest::newRow("si") << 0 << MsgResult::Yes << QStringList{"A2"};
    }

    void deleteChecksTheStockMovementsFirst()
    {
        QFETCH(int, movimenti);
        QFETCH(MsgResult, risposta);
        QFETCH(QStringList, restano);
        articolo("A1", "Arance");
        articolo("A2", "Zucchero");
        // Inserts the given number of movements for A1. With 2 of them the integrity box reports
        // "(2 record)".
        for (int i = 0; i < movimenti; ++i)
            QVERIFY(programma->esegui("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, TIPO_MOVIMENTO) VALUES "
                                      "('A1','CARICO')"));
        frmArticoli *form = apri();
        QCOMPARE(form->lstvwReperibile->selectedKey(), QStringLiteral("A1"));
        prompter->answers.clear();
        // A single answer is queued. With movements the integrity box comes before any question,
        // so the answer is never used.
        prompter->answers.enqueue(risposta);
        premi(form, "Elimina");
        QCOMPARE(prompter->messages.size(), 1);
        // With movements there is one box in all: the refusal, and no question.
        if (movimenti > 0) {
            QCOMPARE(prompter->last().text,
                     QStringLiteral("Violazione dell'integrità referenziale dei dati per:\n"
                                    "Nome tabella: MAGAZZINO (2 record)\nImpossibile eliminare il record!"));
        } else {
            QCOMPARE(prompter->last().text, QStringLiteral("Confermare l'eliminazione di 'Arance'?"));
            QCOMPARE(prompter->last().icon, MsgIcon::Question);
            QCOMPARE(prompter->last().buttons, MsgButtons::YesNo);
            QCOMPARE(prompter->last().defaultButton, platform::DefaultNo);
        }
        QCOMPARE(programma->colonna("SELECT CODICE FROM ARTICOLI_ANAGRAFICA ORDER BY CODICE"), restano);
        QCOMPARE(chiaviElenco(form->lstvwReperibile), restano);
    }

    void amountsThatCannotBeStored_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("prezzo"); // PREZZO_IMPONIBILE | PREZZO_IVA | PREZZO_IVATO stored
        const QString massimo = QStringLiteral("Il valore del campo %1 è troppo grande: il massimo è %2.");
        // The price and cost boxes top out at 9.999.999,99 and the minimum stock at 9.999.999, a
        // whole number. A fraction of the minimum stock is refused as not valid. The box name in
        // each message is the one from the format string.
        QTest::newRow("price of 99.999.999.999.999")
                << "txtPrezzoImponibile" << "99999999999999"
                << massimo.arg("Prezzo Imponibile", "9.999.999,99") << "";
        QTest::newRow("cost of 99.999.999.999.999")
                << "txtCostoImponibile" << "99999999999999" << massimo.arg("Costo Imponibile", "9.999.999,99")
                << "";
        QTest::newRow("minimum stock of 99.999.999.999.999")
                << "txtScortaMinima" << "99999999999999" << massimo.arg("Scorta Minima", "9.999.999") << "";
        QTest::newRow("a fraction of the minimum stock")
                << "txtScortaMinima" << "2,5" << "Il valore del campo Scorta Minima non è valido." << "";
        // Rossi Forniture brings rate 4. 4% of 9.999.999,99 = 399.999,9996, which rounds to
        // 400.000,00, and the total is 10.399.999,99. Printing four decimals shows that nothing
        // beyond cents is stored.
        QTest::newRow("the largest price") << "txtPrezzoImponibile" << "9999999,99" << ""
                                           << "9.999.999,9900 | 400.000,0000 | 10.399.999,9900";
    }

    // A typed amount beyond its box's bound is refused, naming the box, and nothing is written;
    // the largest price is stored with its VAT exactly.
    void amountsThatCannotBeStored()
    {
        QFETCH(QString, casella);
        QFETCH(QString, testo);
        QFETCH(QString, messaggio);
        QFETCH(QString, prezzo);
        frmArticoli *form = nuovoArticolo();
        auto *box = form->findChild<widgets::txtEuroQV *>(casella);
        QVERIFY(box);
        box->clear();
        QTest::keyClicks(box, testo);
        // The box takes every key typed. So the refusal comes at "Conferma", not from the box
        // itself.
        QCOMPARE(box->text(), testo);
        const QString codice = form->lblCodice->text();
        premi(form, "Conferma");
        if (!messaggio.isEmpty()) {
            QCOMPARE(prompter->texts(), QStringList{messaggio});
            QVERIFY(form->inModifica());
            QVERIFY(riga(codice).isEmpty());
            return;
        }
        QVERIFY(prompter->messages.isEmpty());
        const QVariantMap r = riga(codice);
        QStringList importi;
        for (const char *c : {"PREZZO_IMPONIBILE", "PREZZO_IVA", "PREZZO_IVATO"})
            importi << Money::fromUnits(r.value(c).toLongLong()).toString(4);
        QCOMPARE(importi.join(QStringLiteral(" | ")), prezzo);
    }

    void textsStopAtTheirColumn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<int>("larghezza");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + ": description") << engine << "txtDescrizione" << "DESCRIZIONE" << 255;
            QTest::newRow(e + ": unit") << engine << "txtUnitaMisura" << "UM" << 20;
        }
    }

    // Typing past a column's width stops at it: the article is stored with what the box shows,
    // with no message from the engine.
    void textsStopAtTheirColumn()
    {
        QFETCH(QString, engine);
        QFETCH(QString, casella);
        QFETCH(QString, colonna);
        QFETCH(int, larghezza);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        frmArticoli *form = nuovoArticolo();
        auto *box = form->findChild<QLineEdit *>(casella);
        QVERIFY(box);
        box->clear();
        // Five characters more than the column holds are typed. The box stops at the width, 255
        // for the description and 20 for the unit, and the saved column holds exactly that.
        QTest::keyClicks(box, QString(larghezza + 5, QLatin1Char('x')));
        QCOMPARE(box->text(), QString(larghezza, QLatin1Char('x')));
        const QString codice = form->lblCodice->text();
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList());
        QVERIFY(!form->inModifica());
        QCOMPARE(riga(codice).value(colonna).toString(), QString(larghezza, QLatin1Char('x')));
    }

    void vatIsWorkedOutExactly_data()
    {
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("lordo");
        QTest::newRow("22%") << "10" << "22" << "2,20" << "12,20";
        QTest::newRow("4%") << "10" << "4" << "0,40" << "10,40";
        QTest::newRow("senza codice") << "10" << "" << "0,00" << "10,00";
        // 22% of 10,25 = 2,255. The half cent goes to the even digit, giving 2,26, and 10,25 +
        // 2,26 = 12,51.
        QTest::newRow("mezzo centesimo al pari su") << "10,25" << "22" << "2,26" << "12,51";
        // 10% of 10,05 = 1,005. The digit before the half is already even, so the result stays
        // 1,00.
        QTest::newRow("mezzo centesimo al pari giu") << "10,05" << "10" << "1,00" << "11,05";
        // At 100% the VAT of 0,125 is 0,125 itself, which rounds to the even 0,12. The total 0,245
        // keeps the net amount's third decimal.
        QTest::newRow("un ottavo") << "0,125" << "100" << "0,12" << "0,245";
        QTest::newRow("tre ottavi") << "0,375" << "100" << "0,38" << "0,755";
        QTest::newRow("negativo") << "-10,25" << "22" << "-2,26" << "-12,51";
        // 22% of 1234,5678 = 271,604916, which rounds to 271,60. The total 1.506,1678 keeps the
        // net amount's four decimals.
        QTest::newRow("quattro decimali") << "1234,5678" << "22" << "271,60" << "1.506,1678";
        // 22% of 0,02 = 0,0044, less than half a cent, so the VAT is 0,00.
        QTest::newRow("sotto il mezzo") << "0,02" << "22" << "0,00" << "0,02";
        // 22% of 123456789,99 = 27160493,7978, which rounds to 27.160.493,80 and gives a total of
        // 150.617.283,79.
        QTest::newRow("grande") << "123456789,99" << "22" << "27.160.493,80" << "150.617.283,79";
    }

    void vatIsWorkedOutExactly()
    {
        QFETCH(QString, netto);
        QFETCH(QString, aliquota);
        QFETCH(QString, iva);
        QFETCH(QString, lordo);
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        // The rate is written into its label directly. Changing the net amounts below then works
        // the amounts out at that rate, and an empty label counts as 0.
        form->lblAliquotaIva->setText(aliquota);
        form->txtCostoImponibile->setText(netto);
        form->txtPrezzoImponibile->setText(netto);
        QCOMPARE(form->lblCostoIva->text(), iva);
        QCOMPARE(form->txtCostoIvato->text(), lordo);
        QCOMPARE(form->lblPrezzoIva->text(), iva);
        QCOMPARE(form->txtPrezzoIvato->text(), lordo);
        QVERIFY(form->lblCostoIva->alignment() & Qt::AlignRight);
        QVERIFY(form->lblPrezzoIva->alignment() & Qt::AlignRight);
        const int rate = aliquota.isEmpty() ? 0 : aliquota.toInt();
        // The static routine gives the same VAT as the boxes for the same net amount and rate.
        QCOMPARE(frmArticoli::CalcolaImportoIva(Money::parse(netto).value(), rate),
                 Money::parse(iva).value());
    }

    // The VAT drop-down shows code, description and rate whole, side by side, titled in words.
    void vatDropDownShowsCodeDescriptionAndRate()
    {
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        form->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->cboCodiceIva->openDropDown();
        QTreeView *view = form->cboCodiceIva->dropDown();
        QVERIFY(view->isVisible());
        QStringList titles;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            titles << view->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Codice", "Descrizione", "Aliquota"}));
        // No horizontal scroll bar and each column wider than its longest text: the three columns
        // fit side by side.
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        int total = 0;
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QString text = view->model()->index(r, c).data().toString();
                QVERIFY2(view->columnWidth(c) > view->fontMetrics().horizontalAdvance(text),
                         qPrintable(text));
            }
            total += view->columnWidth(c);
        }
        QVERIFY(total <= view->viewport()->width());
        QVERIFY(view->columnWidth(0) < view->columnWidth(1));
        view->hide();
    }

    // Choosing a category from its drop-down with the mouse opens the sub-category's drop-down;
    // one click on the sub-category's arrow leaves that drop-down open, on the category's
    // sub-categories, and a click on one of them chooses it. Clicks go where the window system
    // sends them: to the open drop-down, when there is one.
    void subcategoryArrowOpensAtTheFirstClick()
    {
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        form->window()->show();
        form->activateWindow();
        QApplication::setActiveWindow(form->window());
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        // Sends a click where the window system would. While a drop-down is open, a point outside
        // it goes to the drop-down, which closes it. A point inside it, or any point with no
        // drop-down open, goes to `w`. Coordinates are mapped through the screen for the widget
        // that receives the click.
        const auto clic = [](QWidget *w, QPoint dove) {
            const QPoint schermo = w->mapToGlobal(dove);
            QWidget *riceve = QApplication::activePopupWidget();
            if (!riceve || riceve->rect().contains(riceve->mapFromGlobal(schermo)))
                riceve = w;
            QTest::mouseClick(riceve, Qt::LeftButton, {}, riceve->mapFromGlobal(schermo));
        };
        // Clicks the centre of the look-up's arrow button.
        const auto freccia = [&clic](widgets::mkDBLV *combo) {
            auto *button = combo->findChild<QToolButton *>();
            clic(button, button->rect().center());
        };
        const auto scegliRiga = [&clic](widgets::mkDBLV *combo, const QString &testo) {
            QTreeView *view = combo->dropDown();
            QVERIFY(view->isVisible());
            const QModelIndexList trovati = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                                                                 testo, 1, Qt::MatchExactly);
            QCOMPARE(trovati.size(), 1);
            clic(view->viewport(), view->visualRect(trovati.first()).center());
        };

        freccia(form->cboCategoria);
        scegliRiga(form->cboCategoria, "ALIMENTARI");
        QCOMPARE(form->cboCategoria->tag(), QStringLiteral("C1"));
        QVERIFY(!form->cboCategoria->dropDown()->isVisible());
        // Choosing a category with the mouse closes its own drop-down and opens the
        // sub-category's.
        QVERIFY(form->cboSubcategoria->dropDown()->isVisible());

        freccia(form->cboSubcategoria);
        // With the sub-category's list already open, one click on its arrow must leave it open and
        // not close it.
        QVERIFY(form->cboSubcategoria->dropDown()->isVisible());
        QCOMPARE(righeCombo(form->cboSubcategoria), (QStringList{"PASTA", "RISO"}));
        scegliRiga(form->cboSubcategoria, "RISO");
        QCOMPARE(form->cboSubcategoria->tag(), QStringLiteral("S2"));
        form->cboFornitore->dropDown()->hide();
    }

    void changingTheVatCodeWorksBothAmountsOut()
    {
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        // The net amounts are typed before any VAT code is chosen. Each choice then works out both
        // pairs.
        form->txtCostoImponibile->setText(QStringLiteral("10"));
        form->txtPrezzoImponibile->setText(QStringLiteral("20"));
        scegli(form->cboCodiceIva, "22");
        QCOMPARE(form->lblDescrizioneIva->text(), QStringLiteral("IVA ORDINARIA"));
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("2,20"));
        QCOMPARE(form->txtPrezzoIvato->text(), QStringLiteral("24,40"));
        scegli(form->cboCodiceIva, "04");
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("0,40"));
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("10,40"));
        QCOMPARE(form->lblPrezzoIva->text(), QStringLiteral("0,80"));
        QCOMPARE(form->txtPrezzoIvato->text(), QStringLiteral("20,80"));

        // Clearing the code empties the labels and leaves the amounts until the next change.
        emit form->cboCodiceIva->selectionCleared();
        // Clearing the code empties the code and its labels but leaves the amounts until the next
        // change. "10,0" is then worked out at no rate: 0,00 and 10,00.
        QCOMPARE(form->cboCodiceIva->text(), QString());
        QCOMPARE(form->lblDescrizioneIva->text(), QString());
        QCOMPARE(form->lblAliquotaIva->text(), QString());
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("10,40"));
        form->txtCostoImponibile->setText(QStringLiteral("10,0"));
        QCOMPARE(form->lblCostoIva->text(), QStringLiteral("0,00"));
        QCOMPARE(form->txtCostoIvato->text(), QStringLiteral("10,00"));
    }

    // A VAT code typed rather than chosen is looked up at "Conferma": the article stores the
    // table's description and rate and the amounts worked out at it; a code the table does not
    // hold is refused and the edit goes on.
    void aTypedVatCodeIsLookedUp_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("salvato"); // code, description, rate, cost and price VAT and totals
        // Cost 3,50 at 22%: 0,77, giving 4,27. Price 6,90: 1,518, which rounds to 1,52, giving
        // 8,42.
        QTest::newRow("22") << "22" << "22 IVA ORDINARIA 22 0,77 4,27 1,52 8,42";
        // The lower-case "es" is stored as ES with rate 0, so each VAT is 0,00 and each total
        // equals its net amount.
        QTest::newRow("lower case") << "es" << "ES ESENTE 0 0,00 3,50 0,00 6,90";
        QTest::newRow("unknown") << "99" << "";
    }

    void aTypedVatCodeIsLookedUp()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, salvato);
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        const QString codice = form->lblCodice->text();
        scegli(form->cboCategoria, "ALIMENTARI");
        scegli(form->cboSubcategoria, "PASTA");
        scegli(form->cboFornitore, "Bianchi Srl");
        form->txtDescrizione->setText(QStringLiteral("Vite"));
        form->txtCostoImponibile->setText(QStringLiteral("3,50"));
        form->txtPrezzoImponibile->setText(QStringLiteral("6,90"));
        // The code is typed key by key rather than chosen, so the look-up happens only at
        // "Conferma".
        QTest::keyClicks(form->cboCodiceIva->lineEdit(), digitato);
        premi(form, "Conferma");
        if (salvato.isEmpty()) {
            QCOMPARE(prompter->texts(), QStringList{"Il codice IVA inserito non esiste!"});
            QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
            QVERIFY(form->inModifica());
            QVERIFY(riga(codice).isEmpty());
            return;
        }
        QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
        QVERIFY(!form->inModifica());
        const QVariantMap r = riga(codice);
        const auto importo = [&r](const char *campo) {
            return Money::fromUnits(r.value(QLatin1String(campo)).toLongLong()).toString(2);
        };
        QCOMPARE(QStringList({r.value("IVA_CODICE").toString(), r.value("IVA_DESCRIZIONE").toString(),
                              r.value("IVA_ALIQUOTA").toString(), importo("COSTO_IVA"),
                              importo("COSTO_IVATO"), importo("PREZZO_IVA"), importo("PREZZO_IVATO")})
                         .join(u' '),
                 salvato);
    }

    // A code or name typed into a look-up whose text is stored stays as typed when the user
    // moves on to another box; "Conferma" refuses one that names no listed row in words, and
    // the edit goes on with the text still there. Nothing is stored.
    void anUnknownTypedEntryIsRefusedAndKept_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("nuovo"); // "Aggiungi" with category and sub-category chosen, or "Modifica"
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("messaggio");
        struct Caso
        {
            const char *nome, *casella, *digitato, *messaggio;
        };
        // Each case types a name or code with no listed row: one unknown outright, VINI under
        // another category, or an inactive supplier. Each runs on every engine, both on a new
        // article and on an edit.
        const Caso casi[] = {
            {"VAT code", "cboCodiceIva", "99", "Il codice IVA inserito non esiste!"},
            {"category", "cboCategoria", "SURGELATI", "La categoria inserita non esiste!"},
            {"sub-category", "cboSubcategoria", "FUSILLI", "La subcategoria inserita non esiste!"},
            {"another category's sub-category", "cboSubcategoria", "VINI",
             "La subcategoria inserita non esiste!"},
            {"supplier", "cboFornitore", "Neri Spa", "Il fornitore inserito non esiste!"},
            {"inactive supplier", "cboFornitore", "Chiusa Spa", "Il fornitore inserito non esiste!"},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const bool nuovo : {true, false}) {
                for (const Caso &c : casi) {
                    QTest::addRow("%s, %s, %s", qPrintable(engine), nuovo ? "new" : "edit", c.nome)
                            << engine << nuovo << c.casella << c.digitato << c.messaggio;
                }
            }
        }
    }

    void anUnknownTypedEntryIsRefusedAndKept()
    {
        QFETCH(QString, engine);
        QFETCH(bool, nuovo);
        QFETCH(QString, casella);
        QFETCH(QString, digitato);
        QFETCH(QString, messaggio);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        frmArticoli *form = apri();
        premi(form, nuovo ? "Aggiungi" : "Modifica");
        if (nuovo) {
            scegli(form->cboCategoria, "ALIMENTARI");
            scegli(form->cboSubcategoria, "PASTA");
            form->txtDescrizione->setText(QStringLiteral("Penne"));
        }
        const QString codice = form->lblCodice->text();
        const QVariantMap prima = riga(codice);
        auto *box = form->findChild<widgets::mkDBLV *>(casella);
        QVERIFY(box);

        // Types into the box and moves the focus to the notes, as the user moving on does. The
        // text must survive leaving the box.
        QVERIFY(masterfixture::digitaEdEsci(form, box, digitato, form->txtNote));
        QCOMPARE(box->text(), digitato);

        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(prompter->last().icon, MsgIcon::Exclamation);
        QVERIFY(form->inModifica());
        QCOMPARE(box->text(), digitato);
        // After the refusal the focus is back in the refused box, so the user can correct it
        // straight away.
        QVERIFY(box->lineEdit()->hasFocus());
        QCOMPARE(riga(codice), prima);
    }

    // A category typed in full and left with Tab is chosen then, as the list-only boxes choose a
    // typed name when they are left: the sub-category picked next stays, and both are stored.
    void aNameTypedAndLeftIsChosenAtOnce_data() { db::testing::addEngineRows(); }

    void aNameTypedAndLeftIsChosenAtOnce()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        const QString codice = form->lblCodice->text();
        form->activateWindow();
        QApplication::setActiveWindow(form->window());
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        form->cboCategoria->lineEdit()->setFocus();
        QTest::keyClicks(form->cboCategoria->lineEdit(), "alimentari");
        // Tab goes where the keyboard is: the drop-down while it is open.
        QWidget *tastiera = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                               : QApplication::focusWidget();
        // While the drop-down is open the keyboard goes to it, so Tab is sent there. Otherwise it
        // goes to the focused widget.
        QTest::keyClick(tastiera, Qt::Key_Tab);
        QCOMPARE(form->cboCategoria->tag(), QStringLiteral("C1"));
        QCOMPARE(form->cboCategoria->text(), QStringLiteral("ALIMENTARI"));
        // The typed category was chosen on leaving with Tab. The sub-category chosen next is not
        // emptied, as it would be for a change of category.
        QVERIFY(masterfixture::scegliDallElenco(form->cboSubcategoria, "pa", "S1"));
        QVERIFY(masterfixture::scegliDallElenco(form->cboFornitore, "ros", "F1"));
        form->txtDescrizione->setText(QStringLiteral("Penne"));
        prompter->messages.clear();
        premi(form, "Conferma");
        QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join(u'|')));
        QVERIFY(!form->inModifica());
        const QVariantMap r = riga(codice);
        QStringList salvati;
        for (const char *campo : {"CODICE_CATEGORIA", "NOME_CATEGORIA", "CODICE_SUBCATEGORIA",
                                  "NOME_SUBCATEGORIA", "CODICE_FORNITORE"})
            salvati << r.value(campo).toString();
        QCOMPARE(salvati, (QStringList{"C1", "ALIMENTARI", "S1", "PASTA", "F1"}));
    }

    // Spaces typed over the chosen supplier leave no supplier: the card asks as for none, and the
    // article keeps no supplier's key.
    void spacesOverTheSupplierLeaveNone_data() { db::testing::addEngineRows(); }

    void spacesOverTheSupplierLeaveNone()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        semina();
        articolo("A1", "Riso Arborio");
        frmArticoli *form = apri();
        premi(form, "Modifica");
        QCOMPARE(form->cboFornitore->tag(), QStringLiteral("F2"));
        // Three spaces over F2 count as no supplier, which gets the missing-supplier question. The
        // queued Yes answers it.
        QVERIFY(masterfixture::digitaEdEsci(form, form->cboFornitore, "   ", form->txtNote));
        prompter->answers.enqueue(MsgResult::Yes);
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{"Non è stato inserito il fornitore\n"
                                                "Proseguire senza aggiungere i dati mancanti?"});
        QVERIFY(!form->inModifica());
        const QVariantMap r = riga("A1");
        // Trimmed, so either an empty value or blanks count as "no supplier stored".
        QCOMPARE(r.value("CODICE_FORNITORE").toString().trimmed(), QString());
        QCOMPARE(r.value("NOME_FORNITORE").toString().trimmed(), QString());
    }

    // Category, sub-category and supplier are judged by their key: an article stored with a name
    // and no key shows the name, and is refused (or asked about) as one without; nothing stored.
    void aNameWithoutItsKeyIsNoChoice_data()
    {
        QTest::addColumn<QString>("senza");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("categoria") << "CODICE_CATEGORIA=''"
                                   << "Inserire la categoria prima di procedere!";
        QTest::newRow("subcategoria") << "CODICE_SUBCATEGORIA=NULL"
                                      << "Inserire la subcategoria prima di procedere!";
        QTest::newRow("fornitore") << "CODICE_FORNITORE=''"
                                   << "Non è stato inserito il fornitore\n"
                                      "Proseguire senza aggiungere i dati mancanti?";
    }

    void aNameWithoutItsKeyIsNoChoice()
    {
        QFETCH(QString, senza);
        QFETCH(QString, messaggio);
        articolo("A1", "Riso Arborio");
        // The update has no WHERE clause and touches every article, of which A1 is the only one.
        // An empty string and NULL are both taken as a missing key.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET " + senza));
        const QVariantMap prima = riga("A1");
        frmArticoli *form = apri();
        premi(form, "Modifica");
        QCOMPARE(form->cboCategoria->text(), QStringLiteral("ALIMENTARI"));
        form->txtDescrizione->setText(QStringLiteral("Riso Carnaroli"));
        // Only the supplier case asks a question, and the No keeps the card in the edit. For the
        // category and the sub-category the refusal is a plain box and the No stays queued.
        prompter->answers.enqueue(MsgResult::No);
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QVERIFY(form->inModifica());
        QCOMPARE(riga("A1"), prima);
    }

    // The chosen category or supplier named again (typed over in another case, with spaces
    // around) stays chosen and keeps what depends on it: the sub-category, the VAT code.
    void aKeptChoiceKeepsWhatDependsOnIt()
    {
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        scegli(form->cboCategoria, "ALIMENTARI");
        scegli(form->cboSubcategoria, "PASTA");
        // The same category in another case, with spaces around it, is not a change: the key stays
        // C1, the sub-category stays PASTA, and its list stays narrowed to C1.
        QVERIFY(masterfixture::digitaEdEsci(form, form->cboCategoria, " alimentari ", form->txtNote));
        QCOMPARE(form->cboCategoria->tag(), QStringLiteral("C1"));
        QCOMPARE(form->cboSubcategoria->text(), QStringLiteral("PASTA"));
        QCOMPARE(form->cboSubcategoria->tag(), QStringLiteral("S1"));
        QCOMPARE(form->cboSubcategoria->listQuery().values, QVariantList{QStringLiteral("C1")});

        scegli(form->cboFornitore, "Rossi Forniture");
        QCOMPARE(form->cboCodiceIva->text(), QStringLiteral("04"));
        scegli(form->cboCodiceIva, "22");
        // The same supplier typed again does not propose its VAT 04 a second time. The 22 chosen
        // since stays, and so does its rate.
        QVERIFY(masterfixture::digitaEdEsci(form, form->cboFornitore, "ROSSI FORNITURE ", form->txtNote));
        QCOMPARE(form->cboFornitore->tag(), QStringLiteral("F1"));
        QCOMPARE(form->cboCodiceIva->text(), QStringLiteral("22"));
        QCOMPARE(form->lblAliquotaIva->text(), QStringLiteral("22"));

        // Another category still empties the sub-category.
        scegli(form->cboCategoria, "BEVANDE");
        // A real change of category still empties the sub-category, without showing any box.
        QCOMPARE(form->cboSubcategoria->tag(), QString());
        QCOMPARE(prompter->texts(), QStringList());
    }

    // Where two rows of a list bear one name, the list shows what tells them apart: the code of
    // a category or sub-category, the city and address of a supplier (after its VAT columns).
    void theListsTellApartTheRowsOfOneName_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("seconda");
        QTest::addColumn<QStringList>("righe");
        // A second "alimentari" under code C9: the rows of one name are told apart by their code.
        QTest::newRow("categoria") << "cboCategoria"
                                   << "INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) "
                                      "VALUES ('C9','alimentari')"
                                   << QStringList{"ALIMENTARI|C1", "alimentari|C9", "BEVANDE|C2"};
        QTest::newRow("subcategoria")
                << "cboSubcategoria"
                << "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                   "NOME_SUBCATEGORIA) VALUES ('S9','C1','ALIMENTARI','PASTA')"
                << QStringList{"PASTA|S1", "PASTA|S9", "RISO|S2", "VINI|S3"};
        // A second "Rossi Forniture" with no VAT code: the rows are told apart by city and
        // address, which come after the three VAT columns. Bianchi has none of these and so shows
        // five empty columns.
        QTest::newRow("fornitore")
                << "cboFornitore"
                << "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, "
                   "TipoSoggettoAction, Citta, INDIRIZZO, Inattivo) VALUES ('F9','Rossi Forniture',"
                   "'FORNITORE','P','Reggio nell''Emilia','Via Garibaldi 12',0)"
                << QStringList{"Bianchi Srl|||||", "Rossi Forniture|04|IVA MINIMA|4|Milano|Corso Como 2",
                               "Rossi Forniture||||Reggio nell'Emilia|Via Garibaldi 12"};
    }

    void theListsTellApartTheRowsOfOneName()
    {
        QFETCH(QString, casella);
        QFETCH(QString, seconda);
        QFETCH(QStringList, righe);
        // Gives F1 a city and an address, so its row differs from the second supplier of the same
        // name.
        QVERIFY(programma->esegui("UPDATE SOGGETTI_ANAGRAFICA SET Citta='Milano', INDIRIZZO='Corso Como 2' "
                                  "WHERE CODICE_SOGGETTO='F1'"));
        QVERIFY(programma->esegui(seconda));
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        auto *box = form->findChild<widgets::mkDBLV *>(casella);
        QVERIFY(box);
        box->openDropDown();
        // Rows of one name come in no set order.
        QStringList letti;
        for (int i = 0; i < box->rowCount(); ++i)
            letti.append((QStringList{box->row(i).Text} + box->row(i).subItems).join(u'|'));
        // Both lists are sorted before the comparison, because rows of one name come back in no
        // set order.
        letti.sort();
        righe.sort();
        QCOMPARE(letti, righe);
        box->dropDown()->hide();
        QCOMPARE(prompter->texts(), QStringList());
    }

    void supplierWithoutVatCodeKeepsTheChosenOne()
    {
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        // Only active subjects that buy from us ("P") are suppliers.
        form->cboFornitore->openDropDown();
        // Only F2 and F1 are listed: K1 is a customer and F3 is inactive.
        QCOMPARE(righeCombo(form->cboFornitore), (QStringList{"Bianchi Srl", "Rossi Forniture"}));
        scegli(form->cboCodiceIva, "22");
        scegli(form->cboFornitore, "Bianchi Srl");
        QCOMPARE(form->cboFornitore->tag(), QStringLiteral("F2"));
        QCOMPARE(form->cboCodiceIva->text(), QStringLiteral("22"));
        QCOMPARE(form->lblAliquotaIva->text(), QStringLiteral("22"));
        scegli(form->cboFornitore, "Rossi Forniture");
        QCOMPARE(form->cboCodiceIva->text(), QStringLiteral("04"));
        QCOMPARE(form->lblAliquotaIva->text(), QStringLiteral("4"));
        emit form->cboFornitore->selectionCleared();
        QCOMPARE(form->cboFornitore->tag(), QString());
        // Clearing the supplier keeps the VAT code it proposed earlier.
        QCOMPARE(form->cboCodiceIva->text(), QStringLiteral("04"));
    }

    void categoryNarrowsTheSubCategories()
    {
        frmArticoli *form = apri();
        premi(form, "Aggiungi");
        form->cboSubcategoria->openDropDown();
        QCOMPARE(righeCombo(form->cboSubcategoria), (QStringList{"PASTA", "RISO", "VINI"}));

        scegli(form->cboCategoria, "BEVANDE");
        QCOMPARE(form->cboCategoria->tag(), QStringLiteral("C2"));
        // Choosing C2 reloads the sub-categories bound to that code, leaving VINI alone.
        QCOMPARE(righeCombo(form->cboSubcategoria), QStringList{"VINI"});
        QCOMPARE(form->cboSubcategoria->listQuery().values, QVariantList{QStringLiteral("C2")});
        scegli(form->cboSubcategoria, "VINI");
        QCOMPARE(form->cboSubcategoria->tag(), QStringLiteral("S3"));

        // Another category empties the chosen sub-category.
        scegli(form->cboCategoria, "ALIMENTARI");
        QCOMPARE(form->cboSubcategoria->text(), QString());
        QCOMPARE(form->cboSubcategoria->tag(), QString());
        QCOMPARE(righeCombo(form->cboSubcategoria), (QStringList{"PASTA", "RISO"}));
        form->cboSubcategoria->setText(QStringLiteral("VINI"));
        // VINI belongs to C2, so under ALIMENTARI the look-up finds no row for it.
        QVERIFY(!form->cboSubcategoria->lookUpText());

        scegli(form->cboSubcategoria, "RISO");
        emit form->cboCategoria->selectionCleared();
        QCOMPARE(form->cboCategoria->tag(), QString());
        QCOMPARE(form->cboSubcategoria->text(), QString());
        QCOMPARE(form->cboSubcategoria->tag(), QString());
        form->cboSubcategoria->openDropDown();
        // Clearing the category empties the sub-category and lifts the narrowing, bringing back
        // all three.
        QCOMPARE(righeCombo(form->cboSubcategoria), (QStringList{"PASTA", "RISO", "VINI"}));
    }

    void writesBecomePartOfAnotherWindowsTransaction()
    {
        // Turns on the notice that comes before an edit inside another window's transaction.
        core::vars().bAvvisoTransazione = true;
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        frmArticoli *form = apri();
        bool avviso = false;
        // The notice is modal, so this runs inside its event loop. It records that the notice was
        // loaded and then releases it so "Aggiungi" can return.
        QTimer::singleShot(0, [&avviso] {
            avviso = frmAvvisoTransazione::isLoaded();
            frmAvvisoTransazione::release();
        });
        premi(form, "Aggiungi");
        QVERIFY(avviso);
        form->txtDescrizione->setText(QStringLiteral("Provvisorio"));
        scegli(form->cboCategoria, "ALIMENTARI");
        scegli(form->cboSubcategoria, "PASTA");
        scegli(form->cboFornitore, "Rossi Forniture");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(programma->colonna("SELECT DESCRIZIONE FROM ARTICOLI_ANAGRAFICA"),
                 QStringList{"Provvisorio"});
        // The transaction is still open after the save. The rollback removes the article again,
        // which shows the save joined that transaction instead of committing on its own.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::AskTransaction));
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QVERIFY(programma->colonna("SELECT DESCRIZIONE FROM ARTICOLI_ANAGRAFICA").isEmpty());
    }

    // While another window holds the one transaction the article's deletion goes with it: the
    // notice that comes before an edit in that case comes before the deletion, the same notice,
    // while the article is still stored; the deletion goes as that window's transaction goes.
    void deleteInsideAnotherWindowsTransactionTellsFirst()
    {
        articolo("A1", "Riso Arborio");
        frmArticoli *form = apri();
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        codetest::NotaTransazione nota;
        // An edit begun and cancelled inside the open transaction captures the notice's lines, to
        // compare with the ones shown for the deletion.
        premi(form, "Modifica");
        premi(form, "Annulla");
        QCOMPARE(nota.mostrata, 1);
        const QStringList allaModifica = nota.righe;
        const QString articoli = QStringLiteral("SELECT CODICE FROM ARTICOLI_ANAGRAFICA");
        QStringList allAvviso;
        // Reads the stored codes while the notice is on the screen. A1 must still be there, so the
        // notice comes before the deletion.
        nota.mentreMostrata = [&] { allAvviso = programma->colonna(articoli); };
        prompter->answers.enqueue(MsgResult::Yes);
        premi(form, "Elimina");

        QCOMPARE(nota.mostrata, 2);
        QCOMPARE(nota.titolo, QStringLiteral("Transazione avviata"));
        QCOMPARE(nota.righe, allaModifica);
        QCOMPARE(allAvviso, QStringList{"A1"});
        QCOMPARE(prompter->texts(), QStringList{"Confermare l'eliminazione di 'Riso Arborio'?"});
        // After the Yes the article is gone. It returns with the rollback, so the deletion
        // followed the other window's transaction.
        QCOMPARE(programma->colonna(articoli), QStringList());
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(programma->colonna(articoli), QStringList{"A1"});
    }

    void closingWithAPendingEditAsks()
    {
        articolo("A1", "Riso Arborio");
        frmArticoli *form = apri();
        premi(form, "Modifica");
        prompter->answers.clear();
        prompter->answers.enqueue(MsgResult::No);
        // The No keeps the window open and the edit in place.
        QVERIFY(!form->Unload());
        QVERIFY(form->inModifica());
        QCOMPARE(prompter->last().text,
                 QStringLiteral("Risulta una operazione di Aggiunta/Modifica in corso!\n"
                                "ChiudEndo la maschera verrà annullata l'operazione!\n"
                                "Si desidera procedere con la chiusura della maschera?"));
        prompter->answers.clear();
        prompter->answers.enqueue(MsgResult::Yes);
        QVERIFY(form->Unload());
        // The window is destroyed only when its posted deletion runs. `loaded` could still find it
        // before that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!core::loaded("frmArticoli"));
        QCOMPARE(riga("A1").value("DESCRIZIONE").toString(), QStringLiteral("Riso Arborio"));
    }

    void closingReopensTheStockWindowThatSentTheUser_data()
    {
        QTest::addColumn<bool>("carico");
        QTest::newRow("carico") << true;
        QTest::newRow("scarico") << false;
    }

    void closingReopensTheStockWindowThatSentTheUser()
    {
        QFETCH(bool, carico);
        QStringList avviati;
        // Records which stock window the card starts on closing. `cleanup` puts these services
        // back to their defaults.
        masterdata::serviziArticoli().AvviaCaricoMagazzino = [&avviati] { avviati << "carico"; };
        masterdata::serviziArticoli().AvviaScaricoMagazzino = [&avviati] { avviati << "scarico"; };
        (carico ? core::vars().bRiapriCaricoMagazzino : core::vars().bRiapriScaricoMagazzino) = true;
        // The stock window shows the card directly, without a window button.
        auto *form = qobject_cast<frmArticoli *>(core::instance("frmArticoli"));
        // Made and shown directly, without the menu's window button, as the stock window does.
        form->mostra();
        premi(form, "Chiudi");
        QCOMPARE(avviati, QStringList{carico ? "carico" : "scarico"});
        QVERIFY(!core::vars().bRiapriCaricoMagazzino);
        QVERIFY(!core::vars().bRiapriScaricoMagazzino);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        form = apri();
        premi(form, "Chiudi");
        // Opened through the menu with both flags already cleared, the card starts no stock window
        // when it closes.
        QCOMPARE(avviati.size(), 1);
    }

    void mainWindowSearchOpensTheCardOnTheChosenArticle()
    {
        articolo("A1", "Arance");
        articolo("A2", "Zucchero");
        core::vars().strArticoloScelto = QStringLiteral("A2");
        // The search opens the card with A2 selected. A second search reuses the same window and
        // only moves the selection, which leaves a single window button.
        serviziPrincipali().CercaArticolo(QStringLiteral("A2"));
        auto *form = qobject_cast<frmArticoli *>(core::loaded("frmArticoli"));
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->lstvwReperibile->selectedKey(), QStringLiteral("A2"));
        serviziPrincipali().CercaArticolo(QStringLiteral("A1"));
        QCOMPARE(form->lstvwReperibile->selectedKey(), QStringLiteral("A1"));
        const QStringList pulsanti = fixture::pulsantiLista(programma->main);
        QCOMPARE(pulsanti.count("frmArticoli"), 1);
        premi(form, "Chiudi");
        QCOMPARE(fixture::pulsantiLista(programma->main).count("frmArticoli"), 0);
    }

    void searchShortcutSelectsTheChosenArticle()
    {
        articolo("A1", "Arance");
        articolo("A2", "Zucchero");
        frmArticoli *form = apri();
        QCOMPARE(form->lstvwReperibile->selectedKey(), QStringLiteral("A1"));
        form->activateWindow();
        QApplication::setActiveWindow(form->window());
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        form->lstvwReperibile->setFocus();
        bool aperta = false;
        // The search window runs modally after the shortcut. This runs inside its loop: it filters
        // for "zucch" and confirms, so the shortcut returns with A2 chosen.
        QTimer::singleShot(0, [&aperta] {
            frmArticoliCerca *cerca = frmArticoliCerca::corrente();
            aperta = cerca != nullptr;
            if (!cerca)
                return;
            cerca->txtDescrizione->setText(QStringLiteral("zucch"));
            cerca->Toolbar1_ButtonClick(cerca->pulsante("Filtra"));
            cerca->Toolbar1_ButtonClick(cerca->pulsante("Conferma"));
        });
        // Ctrl+Alt+E on the focused list opens the article search.
        QTest::keyClick(form->lstvwReperibile, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(aperta);
        QCOMPARE(core::vars().strArticoloScelto, QStringLiteral("A2"));
        QCOMPARE(form->lstvwReperibile->selectedKey(), QStringLiteral("A2"));
    }
};

// Creates the application object and runs every private slot of `tst_Articoli` as a test, with
// `init` and `cleanup` around each one. The `.moc` include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(tst_Articoli)
#include "tst_articoli.moc"
