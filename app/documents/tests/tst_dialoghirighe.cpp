#include "app/masterdata/testsupport/programma.h"

#include "app/core/generale.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "platform/db/money.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/doubles.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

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

    // Two VAT codes, invoice F1 and article A, on the program's database.
    void semina()
    {
        auto &p = *programma;
        QVERIFY(p.esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('10','IVA 10',10),"
                         "('22','IVA 22',22)"));
        QVERIFY(p.esegui("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_DATA, "
                         "DOCUMENTO_TIPO, SCADENZE_MANUALI) VALUES ('F1', 7, 20260310, 'Fattura Immediata', 0)"));
        QVERIFY(p.esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, PREZZO_IMPONIBILE, "
                         "IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, QUANTITA_DISPONIBILE) "
                         "VALUES ('A', 'NO', 'Vite', 'Nr', ?, '10', 'IVA 10', 10, ?)",
                         {u("3,45"), u("4")}));
    }

    // The amounts of a query's rows, "1.234,5600" each, joined by " | ".
    QString importi(const QString &sql)
    {
        QSqlQuery q(programma->db());
        QStringList out;
        if (!q.exec(sql))
            return q.lastError().text();
        while (q.next())
            out << Money::fromUnits(q.value(0).toLongLong()).toString(4);
        return out.join(QStringLiteral(" | "));
    }

    // What a user types into a box, replacing what it shows.
    static void digita(widgets::txtEuroQV *box, const QString &testo)
    {
        box->clear();
        QTest::keyClicks(box, testo);
        QCOMPARE(box->text(), testo);
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        semina();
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

    void amountsThatCannotBeStored_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("articolo");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<int>("righeGrandi"); // lines of 99.999.999.998.000 at 22 % already there
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("riga");      // QTA | PREZZO_UNITARIO | PREZZO_RIGA
        QTest::addColumn<QString>("scadenze");
        QTest::addColumn<QString>("giacenza");
        const QString massimo = QStringLiteral("Il valore del campo %1 è troppo grande: il massimo è %2.");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " article line, 99.999.999.999.999 pieces at 6,90")
                    << engine << true << "99999999999999" << "6,90" << 0
                    << massimo.arg("Inserimento", "9.999.999") << "" << "" << "4,0000";
            QTest::newRow(e + " article line, 1000 at 99.999.999.999.999")
                    << engine << true << "1000" << "99999999999999" << 0
                    << massimo.arg("Prezzo", "9.999.999,99") << "" << "" << "4,0000";
            QTest::newRow(e + " article line, the largest")
                    << engine << true << "9999999" << "9999999,99" << 0 << ""
                    << "9.999.999,0000 | 9.999.999,9900 | 99.999.989.900.000,0100"
                    << "36.666.662.963.333,3400 | 36.666.662.963.333,3400 | 36.666.662.963.333,3300"
                    << "-9.999.999,0000";
            QTest::newRow(e + " free line, 99.999.999.999.999 pieces at 6,90")
                    << engine << false << "99999999999999" << "6,90" << 0
                    << massimo.arg("Quantità", "9.999.999,9999") << "" << "" << "4,0000";
            QTest::newRow(e + " free line, 1000 at 99.999.999.999.999")
                    << engine << false << "1000" << "99999999999999" << 0
                    << massimo.arg("Prezzo", "9.999.999,9999") << "" << "" << "4,0000";
            QTest::newRow(e + " free line, the largest")
                    << engine << false << "9.999.999,9999" << "9.999.999,9999" << 0 << ""
                    << "9.999.999,9999 | 9.999.999,9999 | 99.999.999.998.000,0000"
                    << "40.666.666.665.853,3300 | 40.666.666.665.853,3300 | 40.666.666.665.853,3400"
                    << "4,0000";
            QTest::newRow(e + " free line, the invoice total beyond any amount")
                    << engine << false << "9.999.999,9999" << "9.999.999,9999" << 7
                    << "Il totale della fattura sarebbe troppo grande: l'operazione è annullata!" << ""
                    << "" << "4,0000";
        }
    }

    // Typed amounts that no amount can hold are refused by the box that holds them, with
    // nothing written; the largest accepted line is stored exactly, with its deadlines adding
    // up to the invoice's total and the stock moved; an invoice whose lines would add up
    // beyond any amount refuses the line.
    void amountsThatCannotBeStored()
    {
        QFETCH(QString, engine);
        QFETCH(bool, articolo);
        QFETCH(QString, quantita);
        QFETCH(QString, prezzo);
        QFETCH(int, righeGrandi);
        QFETCH(QString, messaggio);
        QFETCH(QString, riga);
        QFETCH(QString, scadenze);
        QFETCH(QString, giacenza);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui(
                "INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, GoM_INIZIO_SCAD, "
                "FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) "
                "VALUES ('TRE', 'Tre rate', 3, 30, 0, 30, 0, 'Nessuno')"));
        QVERIFY(programma->esegui("UPDATE FATTURE_ATTIVE_TESTA SET CLI_PAGAMENTO_CODICE='TRE'"));
        for (int i = 0; i < righeGrandi; ++i) {
            QVERIFY(programma->esegui(
                    "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, "
                    "ARTICOLO_CODICE, ARTICOLO_NOME, QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, "
                    "IVA_DESCRIZIONE, IVA_ALIQUOTA, NR_RIGA) "
                    "VALUES (?, 'F1', 'MANUALE', '...', 'Grande', ?, ?, ?, '22', 'IVA 22', 22, ?)",
                    {QStringLiteral("G%1").arg(i), u("9999999,9999"), u("9999999,9999"),
                     u("99999999998000"), i + 1}));
        }
        const QString corpo = QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO");
        const QString prima = uno(corpo);

        if (articolo) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            digita(f->txtInserimentoQuantita, quantita);
            digita(f->txtPrezzo, prezzo);
            prompter->answers.enqueue(MsgResult::No); // the price stays the article's own
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            const QString esito = QStringLiteral("Aggiornamento effettuato con successo!");
            QCOMPARE(f->lblInformazione->text(), messaggio.isEmpty() ? esito : QString());
        } else {
            frmDocumentiInserisciLibero *f = frmDocumentiInserisciLibero::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QString());
            f->txtArticolo->setPlainText(QStringLiteral("Posa"));
            digita(f->txtQuantitaArticoli, quantita);
            digita(f->txtPrezzoArticolo, prezzo);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        }
        if (messaggio.isEmpty()) {
            QCOMPARE(uno(corpo), QString::number(prima.toInt() + 1));
            QCOMPARE(importi("SELECT QTA FROM FATTURE_ATTIVE_CORPO") + " | "
                             + importi("SELECT PREZZO_UNITARIO FROM FATTURE_ATTIVE_CORPO") + " | "
                             + importi("SELECT PREZZO_RIGA FROM FATTURE_ATTIVE_CORPO"),
                     riga);
        } else {
            QCOMPARE(prompter->messages.value(0).text, messaggio);
            QCOMPARE(uno(corpo), prima);
        }
        QCOMPARE(importi("SELECT SCADENZA_IMPORTO_ATTIVO FROM SCADENZE ORDER BY SCADENZA_DATA"), scadenze);
        QCOMPARE(importi("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA"), giacenza);
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO")),
                 QString::number(articolo && messaggio.isEmpty() ? 1 : 0));
    }
};

QTEST_MAIN(tst_DialoghiRighe)
#include "tst_dialoghirighe.moc"
