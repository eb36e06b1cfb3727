#include "app/masterdata/sceltaarticolo.h"
#include "platform/widgets/listitem.h"
#include "platform/widgets/mkdblv.h"

#include <QTest>

#include <memory>

// The article pickers: the lists the filters narrow to, and what a choice or a clear does.
class tst_SceltaArticolo : public QObject
{
    Q_OBJECT

private:
    static constexpr const char *Base = "SELECT CODICE FROM ARTICOLI_ANAGRAFICA WHERE Inattivo='NO'";

    static void scegli(widgets::mkDBLV *c, const QString &testo, QString key)
    {
        c->setText(testo);
        widgets::ListItem item;
        emit c->rowChosen(&key, &item);
    }

private slots:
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
        QTest::newRow("nessun filtro") << true << QString() << QString() << sub << QVariantList() << base
                                       << QVariantList();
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
        const masterdata::SceltaArticolo s = masterdata::SceltaArticolo::crea(QStringLiteral("iniziale"));
        std::unique_ptr<widgets::mkDBLV> custodi[] = {std::unique_ptr<widgets::mkDBLV>(s.categoria),
                                                      std::unique_ptr<widgets::mkDBLV>(s.subcategoria),
                                                      std::unique_ptr<widgets::mkDBLV>(s.fornitore),
                                                      std::unique_ptr<widgets::mkDBLV>(s.articolo),
                                                      std::unique_ptr<widgets::mkDBLV>(s.iva)};
        QCOMPARE(s.articolo->listQuery().text, QStringLiteral("iniziale"));
        s.categoria->setText(categoria);
        s.fornitore->setText(fornitore);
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
        s.collega(&contesto, [&] { ++aggiornamenti; }, [&](const QString &k) { scelti << k; },
                  [&](const widgets::ListItem &item) { scelti << item.Key; },
                  [&] { scelti << QStringLiteral("-"); });

        scegli(s.fornitore, QStringLiteral("Rossi"), QStringLiteral("F1"));
        QCOMPARE(s.fornitore->tag(), QStringLiteral("F1"));
        QCOMPARE(aggiornamenti, 1);
        emit s.fornitore->selectionCleared();
        QCOMPARE(s.fornitore->text(), QString());
        QCOMPARE(s.fornitore->tag(), QString());
        QCOMPARE(aggiornamenti, 2);

        scegli(s.articolo, QStringLiteral("Vite"), QStringLiteral("A1"));
        QCOMPARE(scelti, QStringList{"A1"});
        QCOMPARE(aggiornamenti, 2);
        s.articolo->setTag(QStringLiteral("A1"));
        emit s.articolo->selectionCleared();
        QCOMPARE(s.articolo->text(), QString());
        QCOMPARE(s.articolo->tag(), QString());
        QCOMPARE(aggiornamenti, 3);

        widgets::ListItem riga;
        riga.Key = QStringLiteral("22");
        QString chiave = riga.Key;
        emit s.iva->rowChosen(&chiave, &riga);
        emit s.iva->selectionCleared();
        QCOMPARE(scelti, (QStringList{"A1", "22", "-"}));
        QCOMPARE(aggiornamenti, 3);
    }
};

QTEST_MAIN(tst_SceltaArticolo)
#include "tst_sceltaarticolo.moc"
