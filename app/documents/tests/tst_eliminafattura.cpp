#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/eliminafattura.h"
#include "app/documents/fatturamostrata.h"
#include "app/documents/righefattura.h"
#include "app/documents/salvarighe.h"
#include "app/documents/testadocumento.h"
#include "app/payments/frmscadenzepaga.h"
#include "platform/db/money.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/txteuroqv.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

namespace {

// Invoice F1 has article lines R1 (article A, 3 pieces) and R2 (article B, 1 piece), the free-text
// line R4 and the deadlines S1 and S2; invoice F2 has the line R3 (article A, 2 pieces) and S3.
// A was loaded with 10, B with 5.
const QString Iniziale = QStringLiteral(
        "corpo R1 R2 R3 R4 | scadenze S1 S2 S3 | teste F1 F2 | "
        "magazzino -:0:10 R1:10:7 R3:7:5 -:0:5 R2:5:4 | A:5 B:4");
const QString DopoF1 = QStringLiteral(
        "corpo R3 | scadenze S3 | teste F2 | magazzino -:0:10 R3:10:8 -:0:5 | A:8 B:5");

QString esegui(QSqlQuery &sql, const QString &testo, const QVariantList &valori = {})
{
    sql.prepare(testo);
    for (const QVariant &v : valori)
        sql.addBindValue(v);
    return sql.exec() ? QString() : sql.lastError().text();
}

qint64 q(int intero)
{
    return Money::fromWhole(intero).units();
}

QString riempi(QSqlDatabase cnn)
{
    QSqlQuery sql(cnn);
    QString e;
    for (const auto &[codice, disp] : {std::pair{"A", 5}, std::pair{"B", 4}})
        if (!(e = esegui(sql,
                         QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, QUANTITA_DISPONIBILE) "
                                        "VALUES (?, ?)"),
                         {QString::fromLatin1(codice), q(disp)}))
                     .isEmpty())
            return e;
    for (const char *testa : {"F1", "F2"})
        if (!(e = esegui(sql, QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE) VALUES (?)"),
                         {QString::fromLatin1(testa)}))
                     .isEmpty())
            return e;
    const QList<QVariantList> righe = {{"R1", "F1", "ANAGRAFICA", "A"}, {"R2", "F1", "ANAGRAFICA", "B"},
                                       {"R3", "F2", "ANAGRAFICA", "A"}, {"R4", "F1", "LIBERA", QVariant()}};
    for (const QVariantList &r : righe)
        if (!(e = esegui(sql,
                         QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, "
                                        "ORIGINE, ARTICOLO_CODICE) VALUES (?, ?, ?, ?)"),
                         r))
                     .isEmpty())
            return e;
    // article, ldata, lORA, kind, moved, before, after, head, line
    const QList<QVariantList> movimenti = {
            {"A", 20260105, 100000, "CARICO", q(10), q(0), q(10), QVariant(), QVariant()},
            {"A", 20260106, 90000, "FATTURA", q(-3), q(10), q(7), "F1", "R1"},
            {"A", 20260107, 90000, "FATTURA", q(-2), q(7), q(5), "F2", "R3"},
            {"B", 20260105, 100000, "CARICO", q(5), q(0), q(5), QVariant(), QVariant()},
            {"B", 20260106, 90000, "FATTURA", q(-1), q(5), q(4), "F1", "R2"}};
    for (const QVariantList &m : movimenti)
        if (!(e = esegui(sql,
                         QStringLiteral("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, "
                                        "TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, "
                                        "QUANTITA_ATTUALE, CODICE_ORIGINE_TESTA, CODICE_ORIGINE_CORPO) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         m))
                     .isEmpty())
            return e;
    const QList<QVariantList> scadenze = {{"S1", "F1"}, {"S2", "F1"}, {"S3", "F2"}};
    for (const QVariantList &s : scadenze)
        if (!(e = esegui(sql,
                         QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, "
                                        "CODICE_TABELLA_ORIGINE, SCADENZA_IMPORTO_PAGATO, ABBUONO) "
                                        "VALUES (?, 'FATTURE_ATTIVE_TESTA', ?, 0, 0)"),
                         s))
                     .isEmpty())
            return e;
    return {};
}

QString colonna(QSqlDatabase cnn, const QString &testo)
{
    QSqlQuery sql(cnn);
    QStringList out;
    if (!sql.exec(testo))
        return sql.lastError().text();
    while (sql.next()) {
        QStringList campi;
        for (int i = 0; i < sql.record().count(); ++i) {
            const QVariant v = sql.value(i);
            campi << (v.isNull() ? QStringLiteral("-")
                      : i == 0   ? v.toString()
                                 : QString::number(v.toLongLong() / Money::Scale));
        }
        out << campi.join(u':');
    }
    return out.join(u' ');
}

// Every row the deletion may touch, as one line.
QString stato(QSqlDatabase cnn)
{
    return QStringLiteral("corpo %1 | scadenze %2 | teste %3 | magazzino %4 | %5")
            .arg(colonna(cnn, QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_CORPO ORDER BY CODICE")),
                 colonna(cnn, QStringLiteral("SELECT CODICE FROM SCADENZE ORDER BY CODICE")),
                 colonna(cnn, QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_TESTA ORDER BY CODICE")),
                 colonna(cnn, QStringLiteral("SELECT CODICE_ORIGINE_CORPO, QUANTITA_PRECEDENTE, "
                                             "QUANTITA_ATTUALE FROM MAGAZZINO ORDER BY ID")),
                 colonna(cnn, QStringLiteral("SELECT CODICE, QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA "
                                             "ORDER BY CODICE")));
}

// Beside the fixture: invoice F3 with the descriptive line L3 and no deadline, article C loaded
// with 10, and S1 of F1 due for 100, so that a payment can be posted against it.
const QStringList AltreDuePostazioni = {
        "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, SCADENZE_MANUALI) VALUES ('F3', 0)",
        "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, ARTICOLO_NOME) "
        "VALUES ('L3', 'F3', 'MANUALE', 'Nota')",
        "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, QUANTITA_DISPONIBILE) VALUES ('C', 100000)",
        "INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, "
        "QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) VALUES ('C', 20260105, 100000, 'CARICO', 100000, 0, 100000)",
        "UPDATE SCADENZE SET SCADENZA_IMPORTO_ATTIVO=1000000, ENTRATA=1 WHERE CODICE='S1'",
};
const QString InizialeDuePostazioni = QStringLiteral(
        "corpo L3 R1 R2 R3 R4 | scadenze S1 S2 S3 | teste F1 F2 F3 | "
        "magazzino -:0:10 R1:10:7 R3:7:5 -:0:5 R2:5:4 -:0:10 | A:5 B:4 C:10 | pagamenti ");
const QString SenzaF3 = QStringLiteral(
        "corpo R1 R2 R3 R4 | scadenze S1 S2 S3 | teste F1 F2 | "
        "magazzino -:0:10 R1:10:7 R3:7:5 -:0:5 R2:5:4 -:0:10 | A:5 B:4 C:10 | pagamenti ");
const QString SenzaF1 = QStringLiteral(
        "corpo L3 R3 | scadenze S3 | teste F2 F3 | magazzino -:0:10 R3:10:8 -:0:5 -:0:10 | A:8 B:5 C:10 | "
        "pagamenti ");

// The schema, the fixture's rows and those above; the first problem met, empty when none.
QString riempiDuePostazioni(QSqlDatabase cnn)
{
    const QSqlError schema = db::createSchema(cnn, masterfixture::schemaCompleto());
    QString problema = schema.isValid() ? schema.text() : riempi(cnn);
    for (const QString &sql : AltreDuePostazioni) {
        if (problema.isEmpty() && !masterfixture::esegui(cnn, sql))
            problema = sql;
    }
    return problema;
}

// The program's own workstation (A, on the test's connection) and another one (B, on a
// connection of its own), each with its own data-access object.
class DuePostazioni
{
public:
    explicit DuePostazioni(const db::testing::TestDatabase &database)
        : altra(database)
        , installato(database.db())
    {
        m_adoB->Connetti(altra.db());
    }

    // Runs `lavoro` on workstation B: the program's routines reach B's data-access object.
    template<class F>
    auto comeB(F lavoro)
    {
        std::swap(core::vars().objADOjet, m_adoB);
        const auto indietro = qScopeGuard([this] { std::swap(core::vars().objADOjet, m_adoB); });
        return lavoro();
    }

    ADOjet_Conn &adoA() const { return *installato; }
    ADOjet_Conn &adoB() const { return *m_adoB; }

    db::testing::AltraConnessione altra;
    core::ADOjetInstallato installato;

private:
    std::unique_ptr<ADOjet_Conn> m_adoB = std::make_unique<ADOjet_Conn>();
};

// A payment of 40 posted against the deadline through its dialog: true when the dialog closed
// by itself.
bool paga(const QString &scadenza)
{
    bool mostrato = false;
    bool chiusa = true;
    QTimer::singleShot(0, [&] {
        frmScadenzePaga *f = frmScadenzePaga::current();
        if (!f)
            return;
        mostrato = true;
        f->txtDescrizione->setText(QStringLiteral("Acconto"));
        f->txtImportoPagamento->setText(QStringLiteral("40"));
        f->cmdConferma->click();
        if (f->isVisible()) {
            chiusa = false;
            f->reject();
        }
    });
    frmScadenzePaga::DisplayDaScadenza(scadenza);
    // Without a dialog to show, the timer runs now and finds none.
    QCoreApplication::processEvents();
    return mostrato && chiusa;
}

// The boxes shown, each by its text; an error box by its title and the number it shows.
QStringList visti(const platform::FakePrompter &prompter)
{
    QStringList out;
    for (const platform::Message &m : prompter.messages) {
        const QString primo = m.text.section(u'\n', 0, 0);
        if (primo.startsWith(QLatin1String("Errore Nr. ")))
            out << m.title + u' ' + primo.mid(11).section(QRegularExpression(QStringLiteral("[:,]")), 0, 0);
        else
            out << m.text;
    }
    return out;
}

// The fixture's rows, then the payments' deadlines.
QString statoConPagamenti(QSqlDatabase cnn)
{
    return stato(cnn) + QStringLiteral(" | pagamenti ")
           + colonna(cnn, QStringLiteral("SELECT CODICE_SCADENZA FROM SCADENZE_PAGAMENTI ORDER BY CODICE"));
}

// One workstation's change, as its window makes it, on the data-access object installed:
// "fatto"; the engine's code when the engine refused it ("55P03": a row another workstation
// holds); "no" when the program refused it with its boxes.
QString agisci(const QString &azione)
{
    ADOjet_Conn &ado = *core::ado();
    Errore errore;
    bool fatto = false;
    if (azione == QLatin1String("riga F3")) {
        documents::RigaArticolo r;
        r.codiceTesta = QStringLiteral("F3");
        r.codiceArticolo = QStringLiteral("C");
        r.descrizione = QStringLiteral("Dado");
        r.quantita = Money::fromWhole(2);
        r.disponibile = Money::fromWhole(10);
        r.data = QDate(2026, 3, 10);
        r.ora = QTime(10, 0, 0);
        const documents::SalvataggioRiga salvataggio = documents::SalvaRigaArticolo(r, &errore);
        salvataggio.mostraAvvisi();
        documents::AvvisaEsitoAltrove(salvataggio.esito, r.codiceTesta);
        fatto = salvataggio.esito == documents::EsitoRiga::Salvata;
    } else if (azione == QLatin1String("libera F3")) {
        documents::RigaLibera r;
        r.codiceTesta = QStringLiteral("F3");
        r.descrittiva = true;
        r.descrizione = QStringLiteral("Consegna");
        const documents::SalvataggioRiga salvataggio = documents::SalvaRigaLibera(r, &errore);
        salvataggio.mostraAvvisi();
        documents::AvvisaEsitoAltrove(salvataggio.esito, r.codiceTesta);
        fatto = salvataggio.esito == documents::EsitoRiga::Salvata;
    } else if (azione == QLatin1String("pagamento S1")) {
        // The dialog tells its refusals in its boxes.
        fatto = paga(QStringLiteral("S1"));
    } else if (azione == QLatin1String("elimina L3")) {
        // The deletions run in the unit of work the invoice card opens for them; what they met
        // the card tells once that unit has ended.
        UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(ado);
        const core::ConAvvisi<Esito<documents::EliminazioneRiga>> risultato =
                documents::EliminaRigaFatturaDati(QStringLiteral("L3"), QStringLiteral("MANUALE"));
        const Esito<documents::EliminazioneRiga> &eliminata = risultato.esito;
        errore = eliminata.causa();
        fatto = eliminata && *eliminata == documents::EliminazioneRiga::Eseguita && unita.conferma();
        unita.annulla();
        risultato.mostraAvvisi();
        if (eliminata && *eliminata == documents::EliminazioneRiga::RigaAssente)
            documents::AvvisaRigaEliminata();
        else if (eliminata && *eliminata == documents::EliminazioneRiga::FatturaAssente)
            documents::AvvisaFatturaEliminata(QStringLiteral("F3"));
    } else {
        UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(ado);
        const QString fattura = azione.section(u' ', 1);
        const core::ConAvvisi<Esito<bool>> risultato = documents::EliminaFatturaDati(fattura);
        const Esito<bool> &eliminata = risultato.esito;
        errore = eliminata.causa();
        fatto = eliminata && *eliminata && unita.conferma();
        unita.annulla();
        risultato.mostraAvvisi();
        if (eliminata && !*eliminata)
            documents::AvvisaFatturaEliminata(fattura);
    }
    return fatto ? QStringLiteral("fatto") : errore.codice.isEmpty() ? QStringLiteral("no") : errore.codice;
}

} // namespace

// Deleting an invoice with its lines, stock movements and deadlines, and the paid checks.
class tst_EliminaFattura : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        static const bool registrate = warehouse::RegistraTutteLeTabelle(db::registry());
        Q_UNUSED(registrate);
    }

    void deletesTheInvoice_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fattura");
        QTest::addColumn<QString>("prima");   // SQL run on the fixture first, empty for none
        QTest::addColumn<bool>("commit");     // the caller commits, otherwise it rolls back
        QTest::addColumn<bool>("riuscita");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("atteso");

        const QString pagamenti = QStringLiteral(
                "Sono stati registrati dei pagamenti dalle scadenze di questa fattura\n"
                "Prima di procedere è necessario eliminare i pagamenti");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " deleted and committed")
                    << engine << "F1" << QString() << true << true << QString() << DopoF1;
            QTest::newRow(e + " undone by the caller's roll-back")
                    << engine << "F1" << QString() << false << true << QString() << Iniziale;
            QTest::newRow(e + " a payment refuses it")
                    << engine << "F1"
                    << "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA) VALUES ('P1', 'S2')" << true
                    << false << pagamenti << Iniziale;
            QTest::newRow(e + " a payment of another invoice does not")
                    << engine << "F1"
                    << "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA) VALUES ('P1', 'S3')" << true
                    << true << QString() << DopoF1;
            // The savepoint takes back the lines and deadlines already gone; the card tells it
            // once its unit has been undone.
            QTest::newRow(e + " a missing head leaves everything")
                    << engine << "F1" << "DELETE FROM FATTURE_ATTIVE_TESTA WHERE CODICE='F1'" << true
                    << false << QString()
                    << QString(Iniziale).replace(QStringLiteral("teste F1 F2"), QStringLiteral("teste F2"));
        }
    }

    void deletesTheInvoice()
    {
        QFETCH(QString, engine);
        QFETCH(QString, fattura);
        QFETCH(QString, prima);
        QFETCH(bool, commit);
        QFETCH(bool, riuscita);
        QFETCH(QString, messaggio);
        QFETCH(QString, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        const QSqlError schema = db::createSchema(cnn, masterfixture::schemaCompleto());
        QVERIFY2(!schema.isValid(), qPrintable(schema.text()));
        const QString problema = riempi(cnn);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        QCOMPARE(stato(cnn), Iniziale);
        if (!prima.isEmpty()) {
            QSqlQuery sql(cnn);
            QVERIFY2(sql.exec(prima), qPrintable(sql.lastError().text()));
        }
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;

        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        const core::ConAvvisi<Esito<bool>> risultato = documents::EliminaFatturaDati(fattura);
        const Esito<bool> &eliminata = risultato.esito;
        QVERIFY2(eliminata || !riuscita, qPrintable(eliminata.causa().descrizione));
        const bool fatto = eliminata && *eliminata;
        const Errore errore = eliminata.causa();
        // Nothing is shown inside the caller's transaction: its messages come back.
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(ado.GestioneCommit(commit && fatto ? ADOjet_Conn::CommitTransaction
                                                   : ADOjet_Conn::RollbackTransaction));
        risultato.mostraAvvisi();

        QVERIFY2(errore.descrizione.isEmpty(), qPrintable(errore.descrizione));
        QCOMPARE(fatto, riuscita);
        if (messaggio.isEmpty()) {
            QVERIFY(prompter.messages.isEmpty());
        } else {
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(prompter.last().text, messaggio);
            QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        }
        QCOMPARE(stato(cnn), atteso);
    }

    void refusesOutsideATransaction()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        QCOMPARE(riempi(cnn), QString());
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        const Esito<bool> eliminata = documents::EliminaFatturaDati(QStringLiteral("F1")).esito;
        QVERIFY(!eliminata);
        QVERIFY(!eliminata.causa().descrizione.isEmpty());
        QCOMPARE(stato(cnn), Iniziale);
    }

    void twoWorkstationsOnOneInvoice_data()
    {
        QTest::addColumn<QString>("primo");        // what workstation B does, its unit of work left open
        QTest::addColumn<QString>("secondo");      // what workstation A tries meanwhile, and again after
        QTest::addColumn<QString>("esito");        // A's first try
        QTest::addColumn<QStringList>("boxes");    // and its boxes
        QTest::addColumn<QString>("esitoDopo");    // A's try once B has committed
        QTest::addColumn<QStringList>("boxesDopo");
        QTest::addColumn<QString>("atteso");

        const QStringList nessuno;
        const QStringList testaSparita{"La fattura è stata eliminata su un'altra postazione."};
        const QStringList inModifica{"Il record è già in modifica su un'altra postazione"};
        QTest::newRow("a line being added keeps the deletion out")
                << "riga F3" << "elimina F3" << "55P03" << nessuno << "fatto" << nessuno << SenzaF3;
        QTest::newRow("a deletion under way keeps an article line out")
                << "elimina F3" << "riga F3" << "55P03" << nessuno << "no" << testaSparita << SenzaF3;
        QTest::newRow("a deletion under way keeps a free line out")
                << "elimina F3" << "libera F3" << "55P03" << nessuno << "no" << testaSparita << SenzaF3;
        QTest::newRow("a line being deleted keeps the deletion out")
                << "elimina L3" << "elimina F3" << "55P03" << nessuno << "fatto" << nessuno << SenzaF3;
        // The invoice deleted took its lines with it: the line is told as deleted elsewhere.
        QTest::newRow("a deletion under way keeps a line delete out")
                << "elimina F3" << "elimina L3" << "55P03" << nessuno << "no"
                << QStringList{"La riga è stata eliminata su un'altra postazione."} << SenzaF3;
        QTest::newRow("a payment being posted keeps the deletion out")
                << "pagamento S1" << "elimina F1" << "55P03" << nessuno << "no"
                << QStringList{"Sono stati registrati dei pagamenti dalle scadenze di questa fattura\n"
                               "Prima di procedere è necessario eliminare i pagamenti"}
                << InizialeDuePostazioni + QStringLiteral("S1");
        QTest::newRow("a deletion under way keeps a payment out")
                << "elimina F1" << "pagamento S1" << "no" << inModifica
                << "no" << QStringList{"Scadenza non trovata!"} << SenzaF1;
    }

    // Two workstations change one invoice: whichever takes the invoice (its head, or the deadline
    // of a payment) first goes on, the other is refused at once, and nothing is left half done:
    // no line, movement or payment of an invoice that is gone.
    void twoWorkstationsOnOneInvoice()
    {
        QFETCH(QString, primo);
        QFETCH(QString, secondo);
        QFETCH(QString, esito);
        QFETCH(QStringList, boxes);
        QFETCH(QString, esitoDopo);
        QFETCH(QStringList, boxesDopo);
        QFETCH(QString, atteso);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QSqlDatabase cnn = database.db();
        QCOMPARE(riempiDuePostazioni(cnn), QString());
        QCOMPARE(statoConPagamenti(cnn), InizialeDuePostazioni);
        platform::FakePrompter prompter;
        DuePostazioni postazioni(database);
        QVERIFY2(postazioni.altra.isOpen(), qPrintable(postazioni.altra.error().text()));

        // B's window holds the transaction its change joins.
        QVERIFY(postazioni.adoB().GestioneCommit(ADOjet_Conn::BeginTransaction));
        QCOMPARE(postazioni.comeB([&] { return agisci(primo); }), QStringLiteral("fatto"));
        prompter.messages.clear();

        QCOMPARE(agisci(secondo), esito);
        QCOMPARE(visti(prompter), boxes);
        QVERIFY(!postazioni.adoA().GestioneCommit(ADOjet_Conn::AskTransaction));
        prompter.messages.clear();

        QVERIFY(postazioni.adoB().GestioneCommit(ADOjet_Conn::CommitTransaction));
        QCOMPARE(agisci(secondo), esitoDopo);
        QCOMPARE(visti(prompter), boxesDopo);
        QCOMPARE(statoConPagamenti(cnn), atteso);
    }

    // A payment posted on another workstation while the deletion runs (its lines deleted, one of
    // them without a stock movement) finds the deadline taken: it is refused, and the deletion
    // leaves no payment behind. The deletion tells the missing movement once its unit has ended.
    void paymentPostedWhileTheDeletionRuns()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QSqlDatabase cnn = database.db();
        QCOMPARE(riempiDuePostazioni(cnn), QString());
        QVERIFY(masterfixture::esegui(
                cnn, QStringLiteral("DELETE FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO='R2'")));
        platform::FakePrompter prompter;
        DuePostazioni postazioni(database);
        QVERIFY2(postazioni.altra.isOpen(), qPrintable(postazioni.altra.error().text()));
        QString pagamento;
        documents::DopoLeRigheEliminate() = [&] {
            pagamento = postazioni.comeB([] { return agisci(QStringLiteral("pagamento S1")); });
        };
        const auto sgancia = qScopeGuard([] { documents::DopoLeRigheEliminate() = nullptr; });

        QCOMPARE(agisci(QStringLiteral("elimina F1")), QStringLiteral("fatto"));
        QCOMPARE(pagamento, QStringLiteral("no"));
        QCOMPARE(visti(prompter),
                 (QStringList{"Il record è già in modifica su un'altra postazione",
                              "Intercettazione Errori DATI 0"}));
        QCOMPARE(statoConPagamenti(cnn),
                 QString(SenzaF1).replace(QStringLiteral("A:8 B:5"), QStringLiteral("A:8 B:4")));
    }

    // A deadline added to the invoice on another workstation and paid there while the deletion
    // runs (its lines deleted, one of them without a stock movement) is counted when the deadlines
    // are deleted: the deletion is refused with the paid deadlines' warning and leaves everything
    // as it was, the payment with its deadline.
    void deadlinePaidElsewhereWhileTheDeletionRuns()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QSqlDatabase cnn = database.db();
        QCOMPARE(riempiDuePostazioni(cnn), QString());
        QVERIFY(masterfixture::esegui(
                cnn, QStringLiteral("DELETE FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO='R2'")));
        platform::FakePrompter prompter;
        DuePostazioni postazioni(database);
        QVERIFY2(postazioni.altra.isOpen(), qPrintable(postazioni.altra.error().text()));
        bool pagata = false;
        const auto sgancia = qScopeGuard([] { documents::DopoLeRigheEliminate() = nullptr; });
        documents::DopoLeRigheEliminate() = [&] {
            pagata = true;
            QVERIFY(masterfixture::esegui(
                    postazioni.altra.db(),
                    QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                   "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, ENTRATA) "
                                   "VALUES ('S9', 'FATTURE_ATTIVE_TESTA', 'F1', 1000000, 0, 0, 1)")));
            QVERIFY(postazioni.comeB([] { return paga(QStringLiteral("S9")); }));
        };

        QCOMPARE(agisci(QStringLiteral("elimina F1")), QStringLiteral("no"));
        QVERIFY(pagata);
        QCOMPARE(visti(prompter), (QStringList{"Intercettazione Errori DATI 0",
                                               "Risultano 1 scadenze pagate da questa fattura!\n"
                                               "L'azione intrapresa non può proseguire!"}));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(statoConPagamenti(cnn),
                 QStringLiteral("corpo L3 R1 R2 R3 R4 | scadenze S1 S2 S3 S9 | teste F1 F2 F3 | "
                                "magazzino -:0:10 R1:10:7 R3:7:5 -:0:5 -:0:10 | A:5 B:4 C:10 | "
                                "pagamenti S9"));
    }

    void paidDeadlines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("aggiorna");
        QTest::addColumn<QString>("messaggio");

        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " none paid") << engine << QString() << QString();
            QTest::newRow(e + " another invoice's")
                    << engine << "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=10000 WHERE CODICE='S3'"
                    << QString();
            QTest::newRow(e + " one paid")
                    << engine << "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=10000 WHERE CODICE='S1'"
                    << "Risultano 1 scadenze pagate da questa fattura!\n"
                       "L'azione intrapresa non può proseguire!";
            QTest::newRow(e + " one paid, one allowed")
                    << engine
                    << "UPDATE SCADENZE SET "
                       "SCADENZA_IMPORTO_PAGATO=CASE WHEN CODICE='S1' THEN 10000 ELSE 0 END, "
                       "ABBUONO=CASE WHEN CODICE='S2' THEN 10000 ELSE 0 END "
                       "WHERE CODICE_TABELLA_ORIGINE='F1'"
                    << "Risultano 2 scadenze pagate da questa fattura!\n"
                       "L'azione intrapresa non può proseguire!";
        }
    }

    void paidDeadlines()
    {
        QFETCH(QString, engine);
        QFETCH(QString, aggiorna);
        QFETCH(QString, messaggio);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        QCOMPARE(riempi(cnn), QString());
        if (!aggiorna.isEmpty()) {
            QSqlQuery sql(cnn);
            QVERIFY2(sql.exec(aggiorna), qPrintable(sql.lastError().text()));
        }
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        const documents::PassoFattura contate = documents::ContaScadenzePagateFattura(QStringLiteral("F1"));
        QCOMPARE(contate.esito.riuscito(), messaggio.isEmpty());
        QVERIFY(prompter.messages.isEmpty());
        contate.mostraAvvisi();
        if (messaggio.isEmpty()) {
            QVERIFY(prompter.messages.isEmpty());
        } else {
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(prompter.last().text, messaggio);
            QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        }
    }
};

QTEST_MAIN(tst_EliminaFattura)
#include "tst_eliminafattura.moc"
