#include "app/masterdata/testsupport/programma.h"

#include "app/core/generale.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "platform/db/money.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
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

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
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
};

QTEST_MAIN(tst_DialoghiRighe)
#include "tst_dialoghirighe.moc"
