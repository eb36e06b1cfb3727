/*
 * Tests the article picker that masterdata::SceltaArticolo::crea builds from five list widgets:
 * category, subcategory, supplier, article and VAT code. filtra turns the category and supplier
 * texts into LIKE conditions on the subcategory and article list queries. collega routes each
 * widget's choose and clear signals to callbacks supplied by the caller. diversoDaAnagrafica
 * decides whether a typed amount and VAT code differ from the stored ones. Each test wraps the
 * five widgets in unique_ptr so they are deleted when it returns.
 */
#include "app/masterdata/sceltaarticolo.h"
#include "platform/widgets/listitem.h"
#include "platform/widgets/mkdblv.h"

#include <QTest>

#include <memory>
#include <optional>

// Registering std::optional<Money> as a metatype lets QTest hold it in a data column.
Q_DECLARE_METATYPE(std::optional<Money>)

// The article pickers: the lists the filters narrow to, and what a choice or a clear does.
class tst_SceltaArticolo : public QObject
{
    Q_OBJECT

private:
    // Base query for active articles; it already has a WHERE clause, so filtra appends its
    // conditions with AND.
    static constexpr const char *Base = "SELECT CODICE FROM ARTICOLI_ANAGRAFICA WHERE Inattivo='NO'";

    // The key is taken by value, so rowChosen gets a pointer to a local copy. The ListItem stays
    // empty, so a handler that stores a tag must take it from the key.
    static void scegli(widgets::mkDBLV *c, const QString &testo, QString key)
    {
        // The text is set first, the way the widget would show a real choice.
        c->setText(testo);
        widgets::ListItem item;
        emit c->rowChosen(&key, &item);
    }

private slots:
    // In literal mode %, _ and ! are each prefixed with ! and ESCAPE '!' is added, so "50%_!"
    // becomes "%50!%!_!!%". Otherwise the text is only wrapped in %, giving "%50%_!%", and % and _
    // stay wildcards. An empty filter adds no condition.
    void filtra_data()
    {
        QTest::addColumn<bool>("letterale");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("fornitore");
        QTest::addColumn<QString>("subcategorie");
        QTest::addColumn<QVariantList>("valoriSub");
        QTest::addColumn<QString>("articoli");
        QTest::addColumn<QVariantList>("valoriArticoli");

        const QString base = QString::fromLatin1(Base);
        const QString sub = QStringLiteral("SELECT CODICE,NOME_SUBCATEGORIA FROM ARTICOLI_SUBCATEGORIE");
        // With no filters the subcategory query has no WHERE, the article query equals the base,
        // and neither binds a value.
        QTest::newRow("nessun filtro") << true << QString() << QString() << sub << QVariantList() << base
                                       << QVariantList();
        // The supplier narrows only the articles, so the subcategory query gets the category
        // condition alone. The apostrophe in L'Orto passes through unchanged as a bound value.
        QTest::newRow("letterale") << true << QStringLiteral("50%_!") << QStringLiteral("L'Orto")
                                   << sub + QStringLiteral(" WHERE NOME_CATEGORIA LIKE ? ESCAPE '!'")
                                   << QVariantList{"%50!%!_!!%"}
                                   << base + QStringLiteral(" AND NOME_CATEGORIA LIKE ? ESCAPE '!'"
                                                            " AND NOME_FORNITORE LIKE ? ESCAPE '!'")
                                   << QVariantList{"%50!%!_!!%", "%L'Orto%"};
        QTest::newRow("con jolly") << false << QStringLiteral("50%_!") << QString()
                                   << sub + QStringLiteral(" WHERE NOME_CATEGORIA LIKE ?")
                                   << QVariantList{"%50%_!%"}
                                   << base + QStringLiteral(" AND NOME_CATEGORIA LIKE ?")
                                   << QVariantList{"%50%_!%"};
    }

    void filtra()
    {
        QFETCH(bool, letterale);
        QFETCH(QString, categoria);
        QFETCH(QString, fornitore);
        // The text given to crea becomes the article list's initial query, as checked just below.
        const masterdata::SceltaArticolo s = masterdata::SceltaArticolo::crea(QStringLiteral("iniziale"));
        // crea hands back raw widget pointers; this array deletes them when the test ends.
        std::unique_ptr<widgets::mkDBLV> custodi[] = {std::unique_ptr<widgets::mkDBLV>(s.categoria),
                                                      std::unique_ptr<widgets::mkDBLV>(s.subcategoria),
                                                      std::unique_ptr<widgets::mkDBLV>(s.fornitore),
                                                      std::unique_ptr<widgets::mkDBLV>(s.articolo),
                                                      std::unique_ptr<widgets::mkDBLV>(s.iva)};
        QCOMPARE(s.articolo->listQuery().text, QStringLiteral("iniziale"));
        s.categoria->setText(categoria);
        s.fornitore->setText(fornitore);
        // filtra reads the texts set just above, so it must come after them.
        s.filtra(QString::fromLatin1(Base), letterale);
        QTEST(s.subcategoria->listQuery().text, "subcategorie");
        QTEST(s.subcategoria->listQuery().values, "valoriSub");
        QTEST(s.articolo->listQuery().text, "articoli");
        QTEST(s.articolo->listQuery().values, "valoriArticoli");
    }

    // A filter's choice keeps its key, a clear empties text and key; both refresh the lists.
    // The article's choice hands its key on.
    void collega()
    {
        QObject contesto;
        const masterdata::SceltaArticolo s = masterdata::SceltaArticolo::crea(QString());
        std::unique_ptr<widgets::mkDBLV> custodi[] = {std::unique_ptr<widgets::mkDBLV>(s.categoria),
                                                      std::unique_ptr<widgets::mkDBLV>(s.subcategoria),
                                                      std::unique_ptr<widgets::mkDBLV>(s.fornitore),
                                                      std::unique_ptr<widgets::mkDBLV>(s.articolo),
                                                      std::unique_ptr<widgets::mkDBLV>(s.iva)};
        int aggiornamenti = 0;
        QStringList scelti;
        // The callbacks are, in order: refresh, article key, VAT row and VAT clear. The last three
        // append to scelti, so the order of events can be checked.
        s.collega(&contesto, [&] { ++aggiornamenti; }, [&](const QString &k) { scelti << k; },
                  [&](const widgets::ListItem &item) { scelti << item.Key; },
                  [&] { scelti << QStringLiteral("-"); });

        // A supplier choice stores the key "F1" as the tag and refreshes once.
        scegli(s.fornitore, QStringLiteral("Rossi"), QStringLiteral("F1"));
        QCOMPARE(s.fornitore->tag(), QStringLiteral("F1"));
        QCOMPARE(aggiornamenti, 1);
        // Clearing empties the text and the tag and refreshes again, bringing the count to 2.
        emit s.fornitore->selectionCleared();
        QCOMPARE(s.fornitore->text(), QString());
        QCOMPARE(s.fornitore->tag(), QString());
        QCOMPARE(aggiornamenti, 2);

        // An article choice passes its key to the callback without refreshing, so the count stays
        // 2.
        scegli(s.articolo, QStringLiteral("Vite"), QStringLiteral("A1"));
        QCOMPARE(scelti, QStringList{"A1"});
        QCOMPARE(aggiornamenti, 2);
        // The tag is set by hand so the clear below has a key to empty.
        s.articolo->setTag(QStringLiteral("A1"));
        emit s.articolo->selectionCleared();
        QCOMPARE(s.articolo->text(), QString());
        QCOMPARE(s.articolo->tag(), QString());
        // Unlike an article choice, clearing the article does refresh.
        QCOMPARE(aggiornamenti, 3);

        // The VAT row carries its key in Key, and the callback records item.Key.
        widgets::ListItem riga;
        riga.Key = QStringLiteral("22");
        QString chiave = riga.Key;
        emit s.iva->rowChosen(&chiave, &riga);
        emit s.iva->selectionCleared();
        // VAT choice and clear both reach their callbacks, but neither refreshes.
        QCOMPARE(scelti, (QStringList{"A1", "22", "-"}));
        QCOMPARE(aggiornamenti, 3);
    }

    // An empty typed VAT code always yields false. A missing stored amount differs from a typed 0
    // only when a VAT code is typed. The stored amount is rounded to the cent, half to even,
    // before comparing: 1,225 becomes 1,22 and 1,235 becomes 1,24, so 1,23 differs from 1,225.
    // Amounts use a decimal comma and a thousands dot, so "1.234,5" equals "1234,5".
    void diversoDaAnagrafica_data()
    {
        QTest::addColumn<std::optional<Money>>("importoAnagrafica");
        QTest::addColumn<QString>("ivaAnagrafica");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<bool>("diverso");

        const auto euro = [](const char *testo) { return Money::parse(QString::fromLatin1(testo)); };
        const std::optional<Money> nessuno;
        QTest::newRow("the same") << euro("10") << "22" << "10" << "22" << false;
        QTest::newRow("another amount") << euro("10") << "22" << "10,01" << "22" << true;
        QTest::newRow("another VAT code") << euro("10") << "22" << "10" << "04" << true;
        QTest::newRow("no stored amount") << nessuno << "22" << "0" << "22" << true;
        QTest::newRow("no typed VAT code: nothing to copy") << euro("10") << "22" << "11" << "" << false;
        QTest::newRow("no stored amount, no typed VAT code") << nessuno << "" << "0" << "" << false;
        QTest::newRow("stored to the thousandth, compared to the cent")
                << euro("1,234") << "22" << "1,23" << "22" << false;
        QTest::newRow("half a cent to even, down") << euro("1,225") << "22" << "1,22" << "22" << false;
        QTest::newRow("half a cent to even, up") << euro("1,235") << "22" << "1,24" << "22" << false;
        QTest::newRow("half a cent, not away from zero") << euro("1,225") << "22" << "1,23" << "22" << true;
        QTest::newRow("thousands") << euro("1.234,5") << "22" << "1234,5" << "22" << false;
    }

    void diversoDaAnagrafica()
    {
        QFETCH(std::optional<Money>, importoAnagrafica);
        QFETCH(QString, ivaAnagrafica);
        QFETCH(QString, importo);
        QFETCH(QString, iva);
        // value() is taken unchecked, so every typed amount in the data must parse.
        const Money digitato = Money::parse(importo).value();
        QTEST(masterdata::diversoDaAnagrafica(importoAnagrafica, ivaAnagrafica, digitato, iva), "diverso");
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_SceltaArticolo)
#include "tst_sceltaarticolo.moc"
