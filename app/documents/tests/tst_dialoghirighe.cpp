#include "app/masterdata/testsupport/programma.h"

#include "app/core/bloccoriga.h"
#include "app/core/generale.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "app/documents/salvarighe.h"
#include "platform/db/money.h"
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
#include <QSqlQuery>
#include <QTest>

#include <optional>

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

    // The line RA, its quantity, its movement's quantity moved and after, and A's stock.
    QString quantitaRA()
    {
        const QString movimento = QStringLiteral(" FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO='RA'");
        return QStringList{uno(QStringLiteral("SELECT QTA FROM FATTURE_ATTIVE_CORPO WHERE CODICE='RA'")),
                           uno(QStringLiteral("SELECT QUANTITA_MOVIMENTO") + movimento),
                           uno(QStringLiteral("SELECT QUANTITA_ATTUALE") + movimento),
                           uno(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA"))}
                .join(u' ');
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

    void lineRefused_data()
    {
        QTest::addColumn<bool>("articolo");
        QTest::newRow("article line") << true;
        QTest::newRow("free line") << false;
    }

    // A partly paid invoice refuses the line: the refusal is the only box, the window stays open
    // and nothing is written.
    void lineRefused()
    {
        QFETCH(bool, articolo);
        QVERIFY(programma->esegui("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                  "SCADENZA_IMPORTO_PAGATO) VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F1', ?)",
                                  {u("5")}));
        QWidget *finestra = nullptr;
        if (articolo) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            f->txtInserimentoQuantita->setText(QStringLiteral("2"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            QCOMPARE(f->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
            finestra = f;
        } else {
            frmDocumentiInserisciLibero *f
                    = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), QString());
            f->optTipoInserimento[1]->setChecked(true);
            f->txtArticolo->setPlainText(QStringLiteral("Nota"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            finestra = f;
        }
        QCOMPARE(prompter->texts(), QStringList{"Con queste scadenze risultano almeno parzialmente pagate!\n"
                                                "Non è possibile procedere!"});
        QVERIFY(finestra->isVisible());
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("0"));
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO")), QStringLiteral("0"));
    }

    void aLineBeingChanged_data() { db::testing::addEngineRows(); }

    // A line opened for change is claimed until its window closes: on the server another
    // workstation cannot open it meanwhile. Its save moves the stock by the difference from the
    // quantity stored when it saves, not from the one it loaded: here the line went from 5 to 2
    // elsewhere before this window, which loaded 5, saves 3.
    void aLineBeingChanged()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        QVERIFY(programma->esegui(
                "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, ARTICOLO_CODICE, "
                "ARTICOLO_NOME, ARTICOLO_UM, QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, "
                "IVA_DESCRIZIONE, IVA_ALIQUOTA, NR_RIGA) "
                "VALUES ('RA', 'F1', 'ANAGRAFICA', 'A', 'Vite', 'Nr', ?, ?, ?, '10', 'IVA 10', 10, 1)",
                {u("5"), u("3,45"), u("17,25")}));
        QVERIFY(programma->esegui(
                "INSERT INTO MAGAZZINO (Codice_Articolo, CODICE_ORIGINE_CORPO, ldata, lORA, TIPO_MOVIMENTO, "
                "QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) "
                "VALUES ('A', NULL, 20260301, 100000, 'CARICO', ?, 0, ?), "
                "('A', 'RA', 20260310, 90000, 'FATTURA', ?, ?, ?)",
                {u("10"), u("10"), u("-5"), u("10"), u("5")}));
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=?", {u("5")}));
        const bool server = engine == db::testing::Postgres;
        std::optional<db::testing::AltraConnessione> altra;
        if (server)
            altra.emplace(database);
        const QString corpo = QStringLiteral("FATTURE_ATTIVE_CORPO");
        const auto altraPostazione = [&] {
            BloccoRiga suo;
            return suo.acquisisci(server ? altra->db() : programma->db(), corpo, QStringLiteral("RA"));
        };
        const auto apri = [] {
            return frmDocumentiInserisciArticolo::Avvia(QStringLiteral("10"), QStringLiteral("F1"),
                                                        QDate(2026, 3, 10), QStringLiteral("RA"));
        };

        if (server) {
            QVERIFY2(altra->isOpen(), qPrintable(altra->error().text()));
            BloccoRiga suo;
            QVERIFY(suo.acquisisci(altra->db(), corpo, QStringLiteral("RA")));
            QVERIFY(!apri());
            QVERIFY(!frmDocumentiInserisciArticolo::istanza());
            QCOMPARE(prompter->messages.size(), 1);
            QCOMPARE(prompter->last().title, QStringLiteral("Errore di aggiornamento"));
            QVERIFY2(prompter->last().text.contains(
                             QStringLiteral("Il record è già in modifica su un'altra postazione\n"
                                            "Errore nell'aggiornamento automatico!\n")),
                     qPrintable(prompter->last().text));
            // The free-text line dialog claims its line the same way.
            BloccoRiga suaLibera;
            QVERIFY(suaLibera.acquisisci(altra->db(), corpo, QStringLiteral("RL")));
            QVERIFY(!frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                        QStringLiteral("RL")));
            QVERIFY(!frmDocumentiInserisciLibero::istanza());
            QCOMPARE(prompter->messages.size(), 2);
            QCOMPARE(prompter->last().title, QStringLiteral("Errore di aggiornamento"));
            prompter->messages.clear();
        }

        // Closed without saving, the window lets go of the line.
        QVERIFY(apri());
        QCOMPARE(altraPostazione(), !server);
        frmDocumentiInserisciArticolo::istanza()->ToolbarMain_ButtonClick(
                frmDocumentiInserisciArticolo::istanza()->pulsante(QStringLiteral("Chiudi")));
        QVERIFY(altraPostazione());

        frmDocumentiInserisciArticolo *f = apri();
        QVERIFY(f);
        QVERIFY(f->txtInserimentoQuantita->value() == Money::fromWhole(5));
        QCOMPARE(altraPostazione(), !server);
        modDocumenti::RigaArticolo altrove;
        altrove.codiceTesta = QStringLiteral("F1");
        altrove.codiceRiga = QStringLiteral("RA");
        altrove.codiceArticolo = QStringLiteral("A");
        altrove.descrizione = QStringLiteral("Vite");
        altrove.ivaCodice = QStringLiteral("10");
        altrove.aliquota = 10;
        altrove.quantita = Money::fromWhole(2);
        altrove.prezzo = Money::parse(u"3,45").value();
        Errore errore;
        QCOMPARE(modDocumenti::SalvaRigaArticolo(altrove, &errore), modDocumenti::EsitoRiga::Salvata);
        QCOMPARE(quantitaRA(), QStringLiteral("20000 -20000 80000 80000"));

        f->txtInserimentoQuantita->setText(QStringLiteral("3"));
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->texts(), QStringList());
        QVERIFY(!frmDocumentiInserisciArticolo::istanza());
        QCOMPARE(quantitaRA(), QStringLiteral("30000 -30000 70000 70000"));
        QVERIFY(altraPostazione());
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
