#include "app/masterdata/testsupport/programma.h"

#include "app/core/generale.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "platform/db/money.h"
#include "platform/ui/doubles.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTest>
#include <QTextCursor>

using platform::MsgResult;

namespace {

qint64 u(const char *testo)
{
    return Money::parse(QString::fromLatin1(testo)).value().units();
}

} // namespace

// The two line dialogs as the user drives them over an invoice with one deadline.
class tst_DialoghiRighe : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;

    QString uno(const QString &sql)
    {
        QSqlQuery q(programma->db());
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("?");
        return q.value(0).toString();
    }

    // Two VAT codes, invoice F1 and article A (VAT 10, 4 in stock) on the program's connection.
    bool datiIniziali()
    {
        auto &p = *programma;
        return p.esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('10','IVA 10',10),"
                        "('22','IVA 22',22)")
               && p.esegui("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_DATA, "
                           "DOCUMENTO_TIPO, SCADENZE_MANUALI) "
                           "VALUES ('F1', 7, 20260310, 'Fattura Immediata', 0)")
               && p.esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, "
                           "PREZZO_IMPONIBILE, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
                           "QUANTITA_DISPONIBILE) "
                           "VALUES ('A', 'NO', 'Vite', 'Nr', ?, '10', 'IVA 10', 10, ?)",
                           {u("3,45"), u("4")});
    }

    // The VAT code, description and rate of every invoice line, "code|description|rate".
    QStringList iveDelleRighe()
    {
        QSqlQuery q(programma->db());
        QStringList out;
        if (!q.exec(QStringLiteral("SELECT IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA "
                                   "FROM FATTURE_ATTIVE_CORPO")))
            return {QStringLiteral("?")};
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        return out;
    }

    // Replaces what a box holds by the keys of `testo`, as the user does.
    static void digita(QLineEdit *casella, const QString &testo)
    {
        casella->selectAll();
        QTest::keyClicks(casella, testo);
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        QVERIFY(datiIniziali());
    }

    void cleanup()
    {
        if (auto *f = frmDocumentiInserisciArticolo::istanza())
            delete f;
        if (auto *f = frmDocumentiInserisciLibero::istanza())
            delete f;
        prompter.reset();
        programma.reset();
    }

    // An add leaves the window open on the same article with quantity "0" and the new stock;
    // confirming again at once stops at the quantity.
    void articleLineAdded()
    {
        frmDocumentiInserisciArticolo *f
                = frmDocumentiInserisciArticolo::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                      QDate(2026, 3, 10), QString());
        QCOMPARE(f->windowTitle(), QStringLiteral("Inserisci articolo da anagrafica"));
        QCOMPARE(f->lblIvaAliquota->text(), QStringLiteral("22"));
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        QCOMPARE(f->cboIva->text(), QStringLiteral("10"));
        QCOMPARE(f->lblQuantitaAttuale->text(), QStringLiteral("4"));
        f->txtInserimentoQuantita->setText(QStringLiteral("3"));
        // A picture of the window as the user sees it, for a person to look at.
        QVERIFY(f->grab().save(QDir::current().filePath(QStringLiteral("frmDocumentiInserisciArticolo.png"))));
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(f->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));
        QCOMPARE(f->txtInserimentoQuantita->text(), QStringLiteral("0"));
        QCOMPARE(f->lblQuantitaAttuale->text(), QStringLiteral("1"));
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO WHERE TIPO_MOVIMENTO='FATTURA'")),
                 QStringLiteral("1"));
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->texts(), QStringList{"Inserire un valore nel campo Inserimento!"});
        QVERIFY(f->isVisible());
    }

    // A partly paid invoice refuses the line: the window stays open and nothing is written.
    void articleLineRefused()
    {
        QVERIFY(programma->esegui("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                  "SCADENZA_IMPORTO_PAGATO) VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F1', ?)",
                                  {u("5")}));
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        f->txtInserimentoQuantita->setText(QStringLiteral("2"));
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->messages.size(), 3);
        QCOMPARE(prompter->messages.at(2).text,
                 QStringLiteral("0\nErrore nel prelievo dati, controllare i dati inseriti e riprovare!"));
        QCOMPARE(f->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        QVERIFY(f->isVisible());
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("0"));
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO")), QStringLiteral("0"));
    }

    // No to the zero quantity writes nothing; a descriptive line reopens as descriptive.
    void freeLine()
    {
        frmDocumentiInserisciLibero *f
                = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), QString());
        QCOMPARE(f->lblIvaDescrizione->text(), QStringLiteral("IVA 22"));
        f->txtArticolo->setPlainText(QStringLiteral("Trasporto"));
        QVERIFY(f->grab().save(QDir::current().filePath(QStringLiteral("frmDocumentiInserisciLibero.png"))));
        prompter->answers.enqueue(MsgResult::No);
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->texts(), QStringList{"Inserire '0' come  Quantità di vendita?"});
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("0"));

        f->optTipoInserimento[1]->setChecked(true);
        QVERIFY(f->fraDettagli->isHidden());
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->last().text, QStringLiteral("Inserimento effettuato correttamente"));
        QCOMPARE(f->txtArticolo->toPlainText(), QString());
        QCOMPARE(f->txtPrezzoArticolo->text(), QStringLiteral("0,00"));
        QVERIFY(f->pulsante(QStringLiteral("Inserire Quantita"))->isEnabled());
        const QString chiave = uno(QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_CORPO"));
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        f = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), chiave);
        QVERIFY(f->optTipoInserimento[1]->isChecked());
        QVERIFY(f->fraDettagli->isHidden());
        QVERIFY(!f->optTipoInserimento[0]->isEnabled());
        QCOMPARE(f->txtArticolo->toPlainText(), QStringLiteral("Trasporto"));
    }

    // The quantity box takes whole pieces: a typed fraction is refused by name, never stored.
    void articleQuantityIsWhole_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("quantita"); // of the lines written, in ten-thousandths
        const QStringList rifiuto{"Il valore del campo Inserimento non è valido."};
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " a fraction") << engine << "1,5" << rifiuto << QStringList();
            QTest::newRow(e + " a decimal point") << engine << "2.5" << rifiuto << QStringList();
            QTest::newRow(e + " no number") << engine << "1,2,3" << rifiuto << QStringList();
            QTest::newRow(e + " whole") << engine << "2" << QStringList() << QStringList{"20000"};
        }
    }

    void articleQuantityIsWhole()
    {
        QFETCH(QString, engine);
        QFETCH(QString, digitato);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, quantita);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        QVERIFY(datiIniziali());
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        digita(f->txtInserimentoQuantita, digitato);
        QTest::keyClick(f->txtInserimentoQuantita, Qt::Key_Return);
        QCOMPARE(prompter->texts(), messaggi);
        if (!messaggi.isEmpty())
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(programma->colonna(QStringLiteral("SELECT QTA FROM FATTURE_ATTIVE_CORPO")), quantita);
    }

    // A VAT code typed without choosing it from the list is looked up: the line takes the
    // table's description and rate, and a code the table does not hold is refused.
    void typedVatCode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("articolo"); // the article line dialog, else the free-text one
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("righe");
        const QString nonEsiste = QStringLiteral("Il codice IVA inserito non esiste!");
        const QString diverso = QStringLiteral(
                "Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso dall'anagrafica!\n"
                "Inserire questi valori anche nella Anagrafica Articoli?");
        const QString inserito = QStringLiteral("Inserimento effettuato correttamente");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " free text, another code") << engine << false << "10" << QStringList{inserito}
                                                          << QStringList{"10|IVA 10|10"};
            QTest::newRow(e + " free text, in other letters")
                    << engine << false << "n4" << QStringList{inserito}
                    << QStringList{"N4|Non imponibile|0"};
            QTest::newRow(e + " free text, no such code")
                    << engine << false << "XX" << QStringList{nonEsiste} << QStringList();
            QTest::newRow(e + " free text, a code's beginning")
                    << engine << false << "2" << QStringList{nonEsiste} << QStringList();
            QTest::newRow(e + " article, another code")
                    << engine << true << "22" << QStringList{diverso} << QStringList{"22|IVA 22|22"};
            QTest::newRow(e + " article, no such code")
                    << engine << true << "XX" << QStringList{nonEsiste} << QStringList();
        }
    }

    void typedVatCode()
    {
        QFETCH(QString, engine);
        QFETCH(bool, articolo);
        QFETCH(QString, digitato);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, righe);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        QVERIFY(datiIniziali());
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                  "VALUES ('N4','Non imponibile',0)"));
        if (articolo) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            QCOMPARE(f->lblIvaDescrizione->text(), QStringLiteral("IVA 10"));
            digita(f->txtInserimentoQuantita, QStringLiteral("2"));
            digita(f->cboIva->lineEdit(), digitato);
            prompter->answers.enqueue(MsgResult::No); // the article itself stays as it is
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        } else {
            frmDocumentiInserisciLibero *f = frmDocumentiInserisciLibero::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QString());
            QCOMPARE(f->lblIvaDescrizione->text(), QStringLiteral("IVA 22"));
            f->txtArticolo->setPlainText(QStringLiteral("Trasporto"));
            digita(f->txtQuantitaArticoli, QStringLiteral("1"));
            digita(f->txtPrezzoArticolo, QStringLiteral("5"));
            digita(f->cboIva->lineEdit(), digitato);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        }
        QCOMPARE(prompter->texts(), messaggi);
        QCOMPARE(iveDelleRighe(), righe);
    }

    // Keys past the description's 255 characters are refused where the caret is, which stays.
    void descriptionLimit()
    {
        frmDocumentiInserisciLibero *f
                = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), QString());
        f->txtArticolo->setPlainText(QString(253, u'a'));
        QTextCursor caret = f->txtArticolo->textCursor();
        caret.setPosition(5);
        f->txtArticolo->setTextCursor(caret);
        QTest::keyClicks(f->txtArticolo, QStringLiteral("XYZW"));
        QCOMPARE(f->txtArticolo->toPlainText(),
                 QString(5, u'a') + QStringLiteral("XY") + QString(248, u'a'));
        QCOMPARE(f->txtArticolo->textCursor().position(), 7);
        QTest::keyClick(f->txtArticolo, Qt::Key_Return);
        QCOMPARE(f->txtArticolo->toPlainText().size(), 255);
        QCOMPARE(f->txtArticolo->textCursor().position(), 7);
    }
};

QTEST_MAIN(tst_DialoghiRighe)
#include "tst_dialoghirighe.moc"
