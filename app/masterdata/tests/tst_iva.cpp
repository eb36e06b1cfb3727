#include "codetabletest.h"

#include "app/core/adojet_conn.h"
#include "platform/widgets/txteuroqv.h"

#include <QScopeGuard>

using namespace codetest;

// The VAT-code window: the typed code, description and rate with their checks, the code that
// may be changed, the database refusing a code already in use, and the delete with its check.
class tst_Iva : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;
    ChildForm *form = nullptr;

    widgets::QV_ListBox *lista() { return controllo<widgets::QV_ListBox>(form, "lstvwTipologia"); }
    QLineEdit *txtCodice() { return controllo<QLineEdit>(form, "txtCodice"); }
    QLineEdit *txtDescrizione() { return controllo<QLineEdit>(form, "txtDescrizione"); }
    widgets::txtEuroQV *txtAliquota() { return controllo<widgets::txtEuroQV>(form, "txtAliquota"); }
    QWidget *fraEnabled() { return controllo(form, "fraEnabled"); }

    void dati()
    {
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                                  "('4', 'IVA 4%', 4), ('10', 'IVA 10%', 10), ('22', 'IVA 22%', 22)"));
    }
    QStringList codici()
    {
        return programma->colonna("SELECT CODICE || '|' || DESCRIZIONE || '|' || ALIQUOTA FROM CODICI_IVA "
                                  "ORDER BY CODICE");
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    void cleanup()
    {
        prompter.reset();
        programma.reset();
        form = nullptr;
    }

    void listsCodesInTextOrder()
    {
        dati();
        form = apri("Codici IVA", "frmIvaCodice");
        QCOMPARE(form->windowTitle(), QString("Codici IVA"));
        QCOMPARE(platform::testing::rows(lista()),
                 (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4"}));
        QVERIFY(!fraEnabled()->isVisible());
        QVERIFY(!fraEnabled()->isEnabled());
    }

    void addingStoresCodeAndDescriptionUpperCased()
    {
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Aggiungi");
        QVERIFY(fraEnabled()->isVisible());
        QVERIFY(fraEnabled()->isEnabled());
        QVERIFY(!lista()->isVisible());
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QCOMPARE(txtAliquota()->text(), QString("0"));
        // Any character goes into the code: it has no key filter.
        digita(txtCodice(), "es'a è");
        txtDescrizione()->setText("esente art. 10");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(codici(), QStringList{"ES'A È|ESENTE ART. 10|0"});
        QCOMPARE(platform::testing::rows(lista()), QStringList{"ES'A È|ESENTE ART. 10|0"});
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!fraEnabled()->isEnabled());
    }

    void checksComeInOrder_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("no code") << ""
                                 << ""
                                 << ""
                                 << "Inserire il codice prima di procedere";
        QTest::newRow("no description") << "22"
                                        << ""
                                        << ""
                                        << "Inserire la descrizione prima di procedere";
        QTest::newRow("no rate") << "22"
                                 << "Ordinaria"
                                 << ""
                                 << "Inserire l'aliquota prima di procedere";
        QTest::newRow("rate not a number")
                << "22"
                << "Ordinaria"
                << "2-2"
                << "Inserire un valore numerico come aliquota IVA prima di procedere";
    }

    void checksComeInOrder()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(QString, aliquota);
        QFETCH(QString, messaggio);
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Aggiungi");
        txtCodice()->setText(codice);
        txtDescrizione()->setText(descrizione);
        txtAliquota()->setText(aliquota);
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(codici().isEmpty());
    }

    void rateIsStoredAsAWholeNumber_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("icona");
        QTest::addColumn<QStringList>("salvati");
        const QString nonValido = QStringLiteral("Il valore del campo Aliquota non è valido.");
        const QString nonAliquota
                = QStringLiteral("Inserire un valore numerico come aliquota IVA prima di procedere");
        const int esclamativo = int(platform::MsgIcon::Exclamation);
        const int informativo = int(platform::MsgIcon::Information);
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " whole") << engine << "22" << "" << 0 << QStringList{"X|PROVA|22"};
            QTest::newRow(e + " zero") << engine << "0" << "" << 0 << QStringList{"X|PROVA|0"};
            QTest::newRow(e + " a hundred") << engine << "100" << "" << 0 << QStringList{"X|PROVA|100"};
            QTest::newRow(e + " a fraction") << engine << "12,5" << nonValido << esclamativo << QStringList();
            QTest::newRow(e + " a decimal point")
                    << engine << "13.5" << nonValido << esclamativo << QStringList();
            // A percentage outside 0 to 100 is no rate.
            QTest::newRow(e + " negative") << engine << "-4" << nonAliquota << informativo << QStringList();
            QTest::newRow(e + " above a hundred")
                    << engine << "101" << nonAliquota << informativo << QStringList();
            QTest::newRow(e + " the largest the column holds")
                    << engine << "2147483647" << nonAliquota << informativo << QStringList();
            QTest::newRow(e + " beyond the column")
                    << engine << "2147483648" << nonAliquota << informativo << QStringList();
        }
    }

    // A rate is a whole percentage from 0 to 100: anything else stays in the box, refused, and
    // the window stays in its edit state.
    void rateIsStoredAsAWholeNumber()
    {
        QFETCH(QString, engine);
        QFETCH(QString, aliquota);
        QFETCH(QString, messaggio);
        QFETCH(int, icona);
        QFETCH(QStringList, salvati);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Aggiungi");
        txtCodice()->setText("X");
        txtDescrizione()->setText("Prova");
        txtAliquota()->setText(aliquota);
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        QCOMPARE(codici(), salvati);
        if (!messaggio.isEmpty()) {
            QCOMPARE(int(prompter->last().icon), icona);
            QCOMPARE(pulsantiVisibili(form), Modifica);
            QCOMPARE(txtAliquota()->text(), aliquota);
        }
    }

    void editingMayChangeTheCodeButNotTheArticlesCopies()
    {
        dati();
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, IVA_CODICE, IVA_DESCRIZIONE, "
                                  "IVA_ALIQUOTA) VALUES ('A1', '22', 'IVA 22%', 22)"));
        form = apri("Codici IVA", "frmIvaCodice");
        QVERIFY(lista()->selectByKey("22"));
        premi(form, "Modifica");
        QCOMPARE(txtCodice()->text(), QString("22"));
        QCOMPARE(txtDescrizione()->text(), QString("IVA 22%"));
        QCOMPARE(txtAliquota()->text(), QString("22"));
        txtCodice()->setText("22b");
        txtAliquota()->setText("21");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(codici(), (QStringList{"10|IVA 10%|10", "22B|IVA 22%|21", "4|IVA 4%|4"}));
        QCOMPARE(programma->colonna("SELECT IVA_CODICE || '|' || IVA_DESCRIZIONE || '|' || IVA_ALIQUOTA "
                                    "FROM ARTICOLI_ANAGRAFICA"),
                 QStringList{"22|IVA 22%|22"});
    }

    void aCodeInUseIsRefusedByTheDatabase()
    {
        dati();
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Aggiungi");
        txtCodice()->setText("22");
        txtDescrizione()->setText("doppione");
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().title, QString("Intercettazione Errori DATI"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Critical);
        // The edit stays, to be corrected.
        QCOMPARE(pulsantiVisibili(form), Modifica);
        txtCodice()->setText("5");
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(codici(), (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4", "5|DOPPIONE|0"}));
    }

    void cancelLeavesEverythingAsItWas()
    {
        dati();
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Modifica");
        txtCodice()->setText("99");
        premi(form, "Annulla");
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!fraEnabled()->isVisible());
        QVERIFY(!fraEnabled()->isEnabled());
        QCOMPARE(codici(), (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4"}));
    }

    void deleteIsRefusedOnlyForCodesArticlesUse_data()
    {
        QTest::addColumn<QString>("riferimento");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<bool>("eliminato");
        QTest::newRow("used by an article")
                << "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, IVA_CODICE) VALUES ('A1', 'l''22')"
                << QStringList{"Violazione dell'integrità referenziale dei dati per:\n"
                               "Nome tabella: ANAGRAFICA ARTICOLI (1 record)\n"
                               "Impossibile eliminare il record!"}
                << false;
        QTest::newRow("used by a subject only")
                << "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, IVA_CODICE) VALUES ('S1', 'l''22')"
                << QStringList{"Confermare l'eliminazione di L'22?"} << true;
    }

    void deleteIsRefusedOnlyForCodesArticlesUse()
    {
        QFETCH(QString, riferimento);
        QFETCH(QStringList, testi);
        QFETCH(bool, eliminato);
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                                  "('L''22', 'CON APOSTROFO', 22), ('4', 'IVA 4%', 4)"));
        QVERIFY(programma->esegui(riferimento));
        form = apri("Codici IVA", "frmIvaCodice");
        QVERIFY(lista()->selectByKey("L'22"));
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), testi);
        QCOMPARE(programma->colonna("SELECT CODICE FROM CODICI_IVA ORDER BY CODICE"),
                 eliminato ? QStringList{"4"} : (QStringList{"4", "L'22"}));
        QCOMPARE(lista()->rowCount(), eliminato ? 1 : 2);
    }

    void noticeBeforeAnEditWhileAnotherTransactionIsOpen()
    {
        dati();
        form = apri("Codici IVA", "frmIvaCodice");
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        NotaTransazione nota;
        QVERIFY(lista()->selectByKey("4"));
        premi(form, "Modifica");
        QCOMPARE(nota.mostrata, 1);
        QCOMPARE(txtCodice()->text(), QString("4"));
        txtDescrizione()->setText("ridotta");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        // The change belongs to the other window's transaction.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(codici(), (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4"}));
    }
};

QTEST_MAIN(tst_Iva)
#include "tst_iva.moc"
