/*
 * Tests two workstations sharing one database. It covers the invoice numbers they take in a race,
 * a Conferma that waits for another workstation's hold on the numbering, and how the card and its
 * line and deadline windows react when another connection deletes, changes or holds the rows they
 * work on. init builds a fresh masterfixture::Programma and FakePrompter for each slot, and
 * cleanup tears them down. Most tests point the program at a test database, seed rows with esegui,
 * and open the card through apriCard. They then act from a second connection (AltraConnessione, an
 * AltraPostazione thread, or child processes running postazione) and check the boxes shown, the
 * rows stored, and, through TransazioneAiBox, whether a transaction was open at each box.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/ricalcologiacenza.h"
#include "app/core/generale.h"
#include "app/core/finestre.h"
#include "app/documents/avvisifatture.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "app/documents/frmfattureattive.h"
#include "app/documents/numerazione.h"
#include "app/documents/registracercadocumenti.h"
#include "app/documents/schedaimportifattura.h"
#include "app/documents/schedarighefattura.h"
#include "app/documents/schedascadenzefattura.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/payments/frmscadenzavisualizza.h"
#include "app/payments/generascadenze.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/testsupport/refusedreleases.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/nextmodal.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktoolbaredit.h"
#include "platform/widgets/qvcbopagamenti.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <future>
#include <optional>
#include <thread>

namespace {

// The text given for a number already stored in the year. numberRace expects every box a
// workstation prints to be this one, and the confirm tests expect it after a refused number.
const QString GiaPresente = QStringLiteral(
        "Il numero inserito è gia presente per l'anno selezionato!\n"
        "Prima di procedere inserite un valore aggiuntivo di fianco al numero del documento");
// The invoice numbers stored, in order.
const QString Numeri
        = QStringLiteral("SELECT DOCUMENTO_NR FROM FATTURE_ATTIVE_TESTA ORDER BY DOCUMENTO_NR");
// Information box expected when another connection holds, by SELECT ... FOR UPDATE, the row a path
// needs to claim.
const QString InModifica = QStringLiteral("Il record è già in modifica su un'altra postazione");

// Re-run with this argument, the test program is one workstation of the number race.
const char PostazioneArgument[] = "--postazione";
// The workstation's database, as a connection text (kept out of the command line).
const char VariabileDatabase[] = "VENDARO_POSTAZIONE_DB";

// Opens the invoices card as the menu would: after RegistraCercaDocumenti it triggers the main
// window's mnuDocumentiFattureAttive action and returns the loaded frmFattureAttive. It returns
// nullptr when the action is not found or the loaded form is not that card, so callers verify the
// pointer before using it.
frmFattureAttive *apriCard(frmMain *main)
{
    documents::RegistraCercaDocumenti();
    QAction *voce = main->findChild<QAction *>(QStringLiteral("mnuDocumentiFattureAttive"));
    if (!voce)
        return nullptr;
    voce->trigger();
    return qobject_cast<frmFattureAttive *>(core::loaded(QStringLiteral("frmFattureAttive")));
}

// The subject that scegliCliente chooses, as the subject table stores it.
const QString ClienteS2 = QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE) "
                                         "VALUES ('S2', 'Beta spa')");
// The VAT code scegliCliente gives the invoice.
const QString IvaDieci = QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                        "VALUES ('10', 'IVA 10', 10)");

// The customer of a new invoice, typed as the look-up boxes would leave it.
void scegliCliente(frmFattureAttive *card)
{
    // Codes typed here must exist in the subject and VAT tables, seeded by ClienteS2 and IvaDieci,
    // for Conferma to accept the invoice.
    card->cboCodice->setText(QStringLiteral("S2"));
    card->cboRagioneSociale->setText(QStringLiteral("Beta spa"));
    card->cboIva->setText(QStringLiteral("10"));
    card->lblIVAPerc->setText(QStringLiteral("10"));
}

// Flushed after each line, so the parent gets every line written before a child stops with an
// error code.
void scrivi(const QString &riga)
{
    std::printf("%s\n", riga.toUtf8().constData());
    std::fflush(stdout);
}

// One workstation: from the agreed moment on, `quante` new invoices of today, each confirmed
// as the user would; a refused number is replaced by the next number of the year and confirmed
// again. Every box it met goes to the output ("BOX" and the text, its line breaks as "\n").
int postazione(const QStringList &argomenti)
{
    // Arguments: [1] the flag, [2] how many invoices, [3] the start moment in ms since the epoch,
    // [4] a machine id distinct for each child. Each early return below has its own exit code, 2
    // to 6, and the parent prints that code when a child fails.
    const int quante = argomenti.value(2).toInt();
    const qint64 partenza = argomenti.value(3).toLongLong();
    platform::FakeMachineId macchina(argomenti.value(4).toUInt());
    const std::optional<db::ConnectionText> connessione
            = db::ConnectionText::parse(qEnvironmentVariable(VariabileDatabase));
    if (!connessione)
        return 2;
    // The program fixture and the box double come first; the database opened next then becomes the
    // program's connection, both in core::vars() and in its ADOjet object.
    masterfixture::Programma programma;
    platform::FakePrompter prompter;
    if (db::openDatabase(*connessione, QStringLiteral("postazione")).isValid())
        return 3;
    // open=false: the connection opened just above is taken as it is, not opened again.
    const QSqlDatabase cnn = QSqlDatabase::database(QStringLiteral("postazione"), false);
    core::vars().cnnDatabase = cnn;
    core::vars().objADOjet->Connetti(cnn);
    frmFattureAttive *card = apriCard(programma.main);
    if (!card)
        return 4;
    // Every child waits for the same moment, set 3 s ahead by the parent, so their confirms
    // overlap; it sleeps 2 ms between checks.
    while (QDateTime::currentMSecsSinceEpoch() < partenza)
        QThread::msleep(2);
    for (int i = 0; i < quante; ++i) {
        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        // bNuovo false means Aggiungi did not start a new invoice, and the run stops with code 5.
        if (!card->bNuovo)
            return 5;
        scegliCliente(card);
        // Three others confirming at machine speed can take the next number first many times
        // running on a busy machine: the bound only keeps a workstation that never saves from
        // running for ever.
        for (int tentativo = 0; card->inModifica(); ++tentativo) {
            if (tentativo == 1000)
                return 6;
            // Cleared before each Conferma, so only the boxes of this attempt are printed.
            prompter.messages.clear();
            card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
            for (const QString &testo : prompter.texts())
                scrivi(QStringLiteral("BOX ") + QString(testo).replace(u'\n', QStringLiteral("\\n")));
            // Still editing after Conferma means the number was refused. The next number of this
            // year is asked for and typed, 0 if that call failed, and the loop confirms again.
            if (card->inModifica()) {
                const Esito<documents::NuovoNumeroDocumento> nuovo = documents::ProssimoNumeroDocumento(
                        qint16(QDate::currentDate().year()), QStringLiteral("FATTURE_ATTIVE_TESTA"));
                card->txtNrDoucmento->setText(QString::number(nuovo ? nuovo->numero : 0));
            }
        }
        // One SALVATA line per stored invoice; the parent counts them against postazioni ×
        // fatture.
        scrivi(QStringLiteral("SALVATA"));
    }
    return 0;
}

// Another workstation on a connection of its own, in a thread of its own: it begins, holds the
// numbering of `anno` as the program does, writes invoice `numero` of `data`, and then waits for
// somebody to queue on that numbering (for 5 seconds at most) before it commits.
class AltraPostazione
{
public:
    // The thread starts in the member initializer. m_thread is declared after m_pronta and
    // m_attesa, so both are constructed before lavora runs. The lambda copies its arguments, so
    // the caller's connection text need not outlive the constructor.
    AltraPostazione(const db::ConnectionText &connessione, qint32 anno, qint32 numero, qint32 data)
        : m_thread([=, this] { lavora(connessione, anno, numero, data); })
    {
    }
    // Joining blocks until lavora commits, which is at most about 5 s after the hold when nobody
    // queues on it.
    ~AltraPostazione() { m_thread.join(); }

    // True once the invoice is written and the numbering held; false when that failed.
    bool pronta() { return m_pronta.get_future().get(); }
    // Atomic, since lavora sets it on its own thread while the test thread reads it.
    bool haVistoAttesa() const { return m_attesa; }

private:
    // Opens a connection of its own, then in one transaction holds the numbering of anno and
    // inserts head ALTRA with numero, an empty suffix and data. The outcome is published through
    // m_pronta before any waiting. It then polls for a queued session for up to 5 s and commits,
    // which releases the hold.
    void lavora(const db::ConnectionText &connessione, qint32 anno, qint32 numero, qint32 data)
    {
        const QString nome = QStringLiteral("altra_postazione");
        if (db::openDatabase(connessione, nome).isValid()) {
            m_pronta.set_value(false);
            return;
        }
        {
            // The handle and the query live in this inner scope, so both are gone before
            // closeDatabase removes the named connection.
            QSqlDatabase cnn = QSqlDatabase::database(nome, false);
            QSqlQuery q(cnn);
            // Short-circuits: a failed begin, hold or insert leaves pronta false and skips the
            // steps after it.
            const bool pronta
                    = cnn.transaction()
                      && documents::BloccaNumerazione(cnn, QStringLiteral("FATTURE_ATTIVE_TESTA"), anno)
                                 .riuscito()
                      && db::exec(q,
                                  QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, "
                                                 "DOCUMENTO_NR_VAR, DOCUMENTO_DATA) "
                                                 "VALUES ('ALTRA', ?, '', ?)"),
                                  {numero, data});
            // Published before the wait, so the test thread can press Conferma while the hold is
            // still in place.
            m_pronta.set_value(pronta);
            QElapsedTimer tempo;
            tempo.start();
            while (pronta && !m_attesa && tempo.elapsed() < 5000) {
                // Counts advisory-lock requests the server has not yet granted. Above 0 means some
                // session is queued behind a held advisory lock; here that is the card's Conferma.
                m_attesa = db::exec(q, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE "
                                                      "locktype = 'advisory' AND NOT granted"))
                           && q.next() && q.value(0).toInt() > 0;
                // 20 ms between polls, within the 5 s bound.
                QThread::msleep(20);
            }
            // Committed whether or not the setup succeeded; the commit ends the hold and lets the
            // queued Conferma go on.
            cnn.commit();
        }
        db::closeDatabase(nome);
    }

    // get_future may be taken only once, so pronta() is called once per object.
    std::promise<bool> m_pronta;
    // Set by lavora's polling once a waiting session shows up; read by haVistoAttesa.
    std::atomic<bool> m_attesa = false;
    std::thread m_thread;
};

// The statements the session of `db` holds prepared, read without preparing one.
int preparate(const QSqlDatabase &db)
{
    // A plain exec, not a prepare, so reading the count adds no prepared statement of its own. It
    // returns -1 when the query fails.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

// Two workstations on one server database: the invoice numbers they take, and what each is told
// when the other holds what it needs.
// Whether the program's transaction was open at each box and at each notice that an invoice is
// gone: none of them may wait for the user, or make the windows read again, inside a unit of work.
struct TransazioneAiBox
{
    // Installs the prompter's onMessage hook, replacing any earlier one, and connects to
    // fatturaEliminata. Each event appends to aperta whether the program's transaction was open at
    // that moment, in the order the events happen. The destructor drops the signal connection,
    // since its lambda captures this.
    explicit TransazioneAiBox(platform::FakePrompter &prompter)
    {
        const auto registra = [this] {
            aperta.append(core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        };
        prompter.onMessage = [registra](const platform::Message &) { registra(); };
        notizia = QObject::connect(&documents::avvisiFatture(), &documents::AvvisiFatture::fatturaEliminata,
                                   [this, registra](const QString &codice) {
                                       fattureEliminate << codice;
                                       registra();
                                   });
    }
    ~TransazioneAiBox() { QObject::disconnect(notizia); }
    // One entry per box and per notice, in order; the tests expect every entry to be false.
    QList<bool> aperta;
    // The invoice codes the notices named, in order.
    QStringList fattureEliminate;
    QMetaObject::Connection notizia;
};

class tst_Postazioni : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;

    // A failing QVERIFY returns only from this helper; the failure is still recorded for the
    // running test.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        QVERIFY(programma->esegui(sql, valori));
    }

    QStringList colonna(const QString &sql) { return programma->colonna(sql); }

    // While each box waits for the user, another workstation tries to take the numbering of 2024
    // and lets it go: `prese` gets "presa", or the cause of the refusal.
    void provaNumerazioneAOgniBox(const QSqlDatabase &connessione, QStringList *prese)
    {
        // By name: the box double outlives the connection, which must not be kept open by it.
        prompter->onMessage = [nome = connessione.connectionName(), prese](const platform::Message &) {
            // Looked up by name at each box, so the hook holds no handle that would keep the
            // connection open.
            QSqlDatabase altra = QSqlDatabase::database(nome, false);
            // A transaction of its own at each box, rolled back below, so any hold is released
            // before the box returns.
            QVERIFY(altra.transaction());
            const Esito<> bloccata
                    = documents::BloccaNumerazione(altra, QStringLiteral("FATTURE_ATTIVE_TESTA"), 2024);
            *prese << (bloccata ? QStringLiteral("presa") : bloccata.causa().descrizione);
            QVERIFY(altra.rollback());
        };
    }

    // Invoice F1 with a free-text line R1, an article line RA (one of article A, its movement
    // leaving 3 in stock) and a free-text line R2.
    void fatturaConTreRighe()
    {
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                              "VALUES ('22', 'IVA 22', 22)"));
        // Head F1, number 7 of 10/03/2024, with automatic deadlines (SCADENZE_MANUALI 0). S2 is
        // named as customer but is not added to the subject table here.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                              "CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, SCADENZE_MANUALI) "
                              "VALUES ('F1', 7, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '22', "
                              "22, 0)"));
        // Quantities and amounts are stored in ten-thousandths: QTA 10000 is 1 piece, the stock
        // 30000 is 3, and the price 34500 is 3,45.
        esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, "
                              "PREZZO_IMPONIBILE, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
                              "QUANTITA_DISPONIBILE) "
                              "VALUES ('A', 'NO', 'Vite', 'Nr', ?, '22', 'IVA 22', 22, ?)"),
               {qint64(34500), qint64(30000)});
        // Values bound in order, three per line: R1 is 1 × 20,00, RA is 1 × 3,45 and R2 is 1 ×
        // 5,00. The taxable total is 28,45: 25,00 without RA and 8,45 without R1.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA, "
                              "ORIGINE, ARTICOLO_CODICE, ARTICOLO_NOME, ARTICOLO_UM, QTA, PREZZO_UNITARIO, "
                              "PREZZO_RIGA, COSTO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) "
                              "VALUES ('R1', 'F1', 1, 'MANUALE', '...', 'Posa', 'Nr', ?, ?, ?, 0, '22', "
                              "'IVA 22', 22), "
                              "('RA', 'F1', 2, 'ANAGRAFICA', 'A', 'Vite', 'Nr', ?, ?, ?, 0, '22', 'IVA 22', "
                              "22), "
                              "('R2', 'F1', 3, 'MANUALE', '...', 'Trasporto', 'Nr', ?, ?, ?, 0, '22', "
                              "'IVA 22', 22)"),
               {qint64(10000), qint64(200000), qint64(200000), qint64(10000), qint64(34500),
                qint64(34500), qint64(10000), qint64(50000), qint64(50000)});
        // RA's movement takes the stock of A from 40000 to 30000, matching QUANTITA_DISPONIBILE
        // above; later tests check that the stock stays 30000.
        esegui(QStringLiteral("INSERT INTO MAGAZZINO (Codice_Articolo, CODICE_ORIGINE_CORPO, ldata, lORA, "
                              "TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) "
                              "VALUES ('A', 'RA', 20240310, 90000, 'FATTURA', ?, ?, ?)"),
               {qint64(-10000), qint64(40000), qint64(30000)});
    }

private slots:
    void init()
    {
        // A fresh program and box double for every test slot, so no box or state leaks from one
        // slot to the next.
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    void cleanup()
    {
        // The line windows are single instances that can outlive a test, so they are deleted
        // before the box double and the program.
        delete frmDocumentiInserisciArticolo::istanza();
        delete frmDocumentiInserisciLibero::istanza();
        prompter.reset();
        programma.reset();
    }

    // Workstations confirming new invoices of the same year at the same moment: no number is
    // stored twice, and every workstation refused was told that the number is taken.
    void numberRace_data()
    {
        // Invoices per workstation; the total stored must be their product, 80 and 120.
        QTest::addColumn<int>("postazioni");
        QTest::addColumn<int>("fatture");
        QTest::newRow("2 workstations") << 2 << 40;
        QTest::newRow("4 workstations") << 4 << 30;
    }

    void numberRace()
    {
        QFETCH(int, postazioni);
        QFETCH(int, fatture);
        // Postgres only: the race needs separate processes on one server database.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        // Declared after the database, so the program closes before the test database is dropped,
        // also when a check fails early.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        esegui(ClienteS2);
        esegui(IvaDieci);
        // Temporary folders give each child its own home, settings and caches, removed with
        // cartelle.
        QTemporaryDir cartelle;
        QVERIFY(cartelle.isValid());

        // Set 3 s ahead, to leave time for every child to start and open its card before the race
        // begins.
        const qint64 partenza = QDateTime::currentMSecsSinceEpoch() + 3000;
        std::vector<std::unique_ptr<QProcess>> processi;
        for (int i = 0; i < postazioni; ++i) {
            // Each workstation has its own program folder and settings.
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            for (const char *variabile : {"HOME", "VENDARO_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                          "XDG_CACHE_HOME"}) {
                const QString cartella = cartelle.filePath(QStringLiteral("p%1/%2").arg(i).arg(variabile));
                QVERIFY(QDir().mkpath(cartella));
                ambiente.insert(QString::fromLatin1(variabile), cartella);
            }
            // The connection text goes through the environment variable postazione reads.
            ambiente.insert(QString::fromLatin1(VariabileDatabase), database.connection().toString());
            auto processo = std::make_unique<QProcess>();
            processo->setProcessEnvironment(ambiente);
            processo->setProcessChannelMode(QProcess::SeparateChannels);
            processo->setProgram(QCoreApplication::applicationFilePath());
            processo->setArguments({QString::fromLatin1(PostazioneArgument), QString::number(fatture),
                                    QString::number(partenza), QString::number(0x1000 + i)});
            processo->start();
            QVERIFY(processo->waitForStarted(10000));
            processi.push_back(std::move(processo));
        }

        int salvate = 0;
        for (const std::unique_ptr<QProcess> &processo : processi) {
            // Up to 5 minutes per child. A failing child prints its exit code with the tail of its
            // stdout and stderr.
            QVERIFY(processo->waitForFinished(300000));
            const QString errori = QString::fromUtf8(processo->readAllStandardError());
            const QString uscita = QString::fromUtf8(processo->readAllStandardOutput());
            QVERIFY2(processo->exitStatus() == QProcess::NormalExit && processo->exitCode() == 0,
                     qPrintable(QStringLiteral("codice %1: %2\n%3")
                                        .arg(processo->exitCode())
                                        .arg(uscita.right(1500), errori.right(500))));
            const QStringList righe = uscita.split(u'\n', Qt::SkipEmptyParts);
            for (const QString &riga : righe) {
                if (riga == QLatin1String("SALVATA")) {
                    ++salvate;
                } else {
                    // Every other line is a "BOX " line; mid(4) drops that prefix, the escaped
                    // line breaks are restored, and each box must be GiaPresente.
                    QCOMPARE(riga.mid(4).replace(QStringLiteral("\\n"), QStringLiteral("\n")), GiaPresente);
                }
            }
        }
        // With 4 workstations of 30 invoices: 120 SALVATA lines, 120 heads, no number stored twice
        // and a maximum of 120.
        QCOMPARE(salvate, postazioni * fatture);
        QCOMPARE(colonna(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_TESTA")),
                 QStringList{QString::number(postazioni * fatture)});
        QCOMPARE(colonna(QStringLiteral("SELECT DOCUMENTO_NR FROM FATTURE_ATTIVE_TESTA GROUP BY DOCUMENTO_NR "
                                        "HAVING COUNT(*) > 1")),
                 QStringList());
        QCOMPARE(colonna(QStringLiteral("SELECT MAX(DOCUMENTO_NR) FROM FATTURE_ATTIVE_TESTA")),
                 QStringList{QString::number(postazioni * fatture)});
    }

    // The confirm of a number that another workstation is saving waits for that save, then sees
    // its number and refuses; the card stays adding, and the next number goes through.
    void confirmWaitsForTheOtherWorkstation()
    {
        // The hold comes from another connection to the same server database, so this test needs
        // Postgres.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        // The clock is set to 15/06/2024, so the year numbered is 2024.
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA) VALUES ('N1', 1, '', 20240105)"));
        esegui(ClienteS2);
        esegui(IvaDieci);
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        // N1 holds 1, so the card proposes 2.
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("2"));
        scegliCliente(card);
        {
            // Takes the 2024 numbering and writes ALTRA as number 2 before the card confirms that
            // same number.
            AltraPostazione altra(database.connection(), 2024, 2, 20240615);
            QVERIFY(altra.pronta());
            // Blocks while ALTRA's hold lasts; after its commit the card finds number 2 stored and
            // refuses it.
            card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
            // Shows that Conferma queued on the hold instead of checking before it was released.
            QVERIFY(altra.haVistoAttesa());
        }
        QCOMPARE(prompter->texts(), QStringList{GiaPresente});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // Once refused, the card stays adding, with its transaction open and the typed 2, ready
        // for another number.
        QVERIFY(card->bNuovo);
        QVERIFY(card->transazioneAperta());
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("2"));

        prompter->messages.clear();
        // 3 is free, so this Conferma saves without any box.
        card->txtNrDoucmento->setText(QStringLiteral("3"));
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter->texts(), QStringList());
        QVERIFY(!card->inModifica());
        // 2 belongs to ALTRA; the card's invoice got 3.
        QCOMPARE(colonna(QStringLiteral("SELECT DOCUMENTO_NR || ' ' || CODICE FROM FATTURE_ATTIVE_TESTA "
                                        "WHERE CODICE IN ('N1', 'ALTRA') ORDER BY DOCUMENTO_NR")),
                 (QStringList{"1 N1", "2 ALTRA"}));
        QCOMPARE(colonna(Numeri), (QStringList{"1", "2", "3"}));
    }

    // A line saved after another workstation deleted its invoice: one box says so, nothing is
    // written, and the card leaves the deleted invoice for the one that took its place, which
    // the user can then edit.
    void lineOfAnInvoiceDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("riga");
        // One free-text line row and one article line row for each engine.
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" free-text line"))) << engine << "libera";
            QTest::newRow(qPrintable(engine + QStringLiteral(" article line"))) << engine << "articolo";
        }
    }

    void lineOfAnInvoiceDeletedElsewhere()
    {
        QFETCH(QString, engine);
        QFETCH(QString, riga);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                              "VALUES ('22', 'IVA 22', 22)"));
        // F1 number 7 and F2 number 8; the card opens on F2, the last of the two.
        for (const QVariantList &testa : {QVariantList{"F1", 7}, QVariantList{"F2", 8}})
            esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                                  "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                                  "CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, SCADENZE_MANUALI) "
                                  "VALUES (?, ?, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '22', "
                                  "22, 0)"),
                   testa);
        // Article A with stock 40000, so an article line that got through would also write a stock
        // movement.
        esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, "
                              "PREZZO_IMPONIBILE, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
                              "QUANTITA_DISPONIBILE) "
                              "VALUES ('A', 'NO', 'Vite', 'Nr', ?, '22', 'IVA 22', 22, ?)"),
               {qint64(34500), qint64(40000)});
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F2"));
        // Item 2 of menu group 1 shows the card's lines, as lineDeletedElsewhere shows by counting
        // its rows after the same call.
        card->vMenu_MenuItemClick(1, 2);

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlQuery elimina(altra.db());
        // F2 is deleted on the other connection after the card has read it.
        QVERIFY(elimina.exec(QStringLiteral("DELETE FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'F2'")));

        // The recorder is installed after the setup, so it sees only the save's box and notice.
        TransazioneAiBox transazione(*prompter);
        if (riga == QLatin1String("libera")) {
            frmDocumentiInserisciLibero *f = frmDocumentiInserisciLibero::Avvia(
                    QStringLiteral("22"), QStringLiteral("F2"), QString());
            QVERIFY(f);
            f->optTipoInserimento[1]->setChecked(true);
            f->txtArticolo->setPlainText(QStringLiteral("Nota"));
            // Saves a free-text line for F2, which is now gone.
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        } else {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("22"), QStringLiteral("F2"), QDate(2024, 3, 10), QString());
            QVERIFY(f);
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            // lookUpText() resolves the typed description to article A.
            QVERIFY(f->cboDescrizione->lookUpText());
            f->txtInserimentoQuantita->setText(QStringLiteral("2"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        }
        // Exactly one box, whichever line window saved.
        QCOMPARE(prompter->texts(),
                 QStringList{"La fattura è stata eliminata su un'altra postazione."});
        // The box, then the notice, once the save's unit has ended.
        QCOMPARE(transazione.fattureEliminate, QStringList{"F2"});
        // Two entries, the box and then the notice, both with no transaction open.
        QCOMPARE(transazione.aperta, (QList<bool>{false, false}));
        // Nothing was written: no line and no stock movement.
        QCOMPARE(colonna(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringList{"0"});
        QCOMPARE(colonna(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO")), QStringList{"0"});
        // The card moved to F1, the invoice left, and shows its number 7.
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("7"));

        prompter->messages.clear();
        // Modifica on F1 opens the edit without any box, and Annulla leaves no transaction open.
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QCOMPARE(prompter->texts(), QStringList());
        QVERIFY(card->bInModifica);
        card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
        QVERIFY(!card->transazioneAperta());
    }

    // Every path of the card that finds its invoice deleted on another workstation shows one box,
    // opens and asks nothing, and the card then shows the invoice that took its place. A line
    // deleted alone is told as such, its window does not open, and the card lists what is stored.
    void pathsOfAnInvoiceDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("via");
        for (const QString &engine : db::testing::engines()) {
            // Eleven paths that reach invoice F2 after it is gone; the last deletes only its line.
            for (const char *via : {"line change", "line deletion", "line added", "Modifica", "Elimina",
                                    "Stampa", "Aggiorna", "deadline tab", "deadline added",
                                    "deadlines restored", "line deleted alone"})
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(via)))
                        << engine << QString::fromLatin1(via);
        }
    }

    void pathsOfAnInvoiceDeletedElsewhere()
    {
        QFETCH(QString, engine);
        QFETCH(QString, via);
        VENDARO_TEST_DATABASE(database, engine);
        // Also resets the invoice services, since StampaFattura is replaced below.
        const auto chiudi = qScopeGuard([this] {
            documents::serviziFattureAttive() = documents::ServiziFattureAttive();
            programma.reset();
        });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                              "VALUES ('22', 'IVA 22', 22)"));
        // Heads 7, 8 and 9, all with SCADENZE_MANUALI 1.
        for (const QVariantList &testa :
             {QVariantList{"F1", 7}, QVariantList{"F2", 8}, QVariantList{"F3", 9}})
            esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                                  "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                                  "CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, SCADENZE_MANUALI) "
                                  "VALUES (?, ?, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '22', "
                                  "22, 1)"),
                   testa);
        // R1, 1 × 20,00, is F2's only line.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA, "
                              "ORIGINE, ARTICOLO_NOME, QTA, PREZZO_UNITARIO, PREZZO_RIGA, COSTO_RIGA, "
                              "IVA_CODICE, IVA_ALIQUOTA) "
                              "VALUES ('R1', 'F2', 1, 'MANUALE', 'Posa', ?, ?, ?, 0, '22', 22)"),
               {qint64(10000), qint64(200000), qint64(200000)});
        // Deadline S1 of F2, for 244000.
        esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                              "SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, "
                              "SALDATA, RIBA_EMESSA) "
                              "VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F2', 20240410, ?, 0, 0, 0, 0)"),
               {qint64(244000)});
        QStringList stampate;
        // Prints are recorded instead of made; no path may print a deleted invoice.
        documents::serviziFattureAttive().StampaFattura = [&stampate](const QString &codice) {
            stampate << codice;
        };
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        // One record back from where the card opens is F2.
        card->tlbBase_ButtonClick(QStringLiteral("Indietro"));
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F2"));
        const bool scadenze
                = via == QLatin1String("deadline added") || via == QLatin1String("deadlines restored");
        // Deadline paths show item 4, the deadlines tab, with S1 selected; the other paths show
        // item 2, the lines tab, with R1 selected.
        card->vMenu_MenuItemClick(1, scadenze ? 4 : 2);
        if (scadenze)
            QVERIFY(card->schedaScadenze->lstvwScadenze->selectByKey(QStringLiteral("S1")));
        else
            QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlQuery elimina(altra.db());
        // For "line deleted alone" only the first statement runs; otherwise the line, the
        // deadlines and the head are deleted in that order.
        const bool sola = via == QLatin1String("line deleted alone");
        for (const char *sql : {"DELETE FROM FATTURE_ATTIVE_CORPO WHERE CODICE = 'R1'",
                                "DELETE FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE = 'F2'",
                                "DELETE FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'F2'"}) {
            QVERIFY2(elimina.exec(QString::fromLatin1(sql)), qPrintable(elimina.lastError().text()));
            if (sola)
                break;
        }

        documents::SchedaRigheFattura *righe = card->schedaRighe;
        documents::SchedaScadenzeFattura *tab = card->schedaScadenze;
        // Button 2 of the lines toolbar changes the selected line and button 3 deletes it, as the
        // keys beside them say.
        const QHash<QString, std::function<void()>> azioni = {
                {"line change", [righe] { righe->tlbArticoli_ButtonClick(2); }},
                {"line deleted alone", [righe] { righe->tlbArticoli_ButtonClick(2); }},
                {"line deletion", [righe] { righe->tlbArticoli_ButtonClick(3); }},
                {"line added", [righe] { righe->cmdAggiungiLibero->click(); }},
                {"Modifica", [card] { card->tlbBase_ButtonClick(QStringLiteral("Modifica")); }},
                {"Elimina", [card] { card->tlbBase_ButtonClick(QStringLiteral("Elimina")); }},
                {"Stampa", [card] { card->tlbBase_ButtonClick(QStringLiteral("Stampa")); }},
                {"Aggiorna", [card] { card->tlbBase_ButtonClick(QStringLiteral("Aggiorna")); }},
                {"deadline tab", [card] { card->vMenu_MenuItemClick(1, 4); }},
                {"deadline added", [tab] { tab->cmdAggiungiScadenza_Click(); }},
                {"deadlines restored", [tab] { tab->cmdRipristinaScadenze_Click(); }},
        };
        // A window that opens for the deleted invoice is closed at once, and told below.
        platform::testing::NextModal modale([](QWidget *w) { w->close(); }, 2000);
        // Every via in the data rows is a key of azioni.
        azioni.value(via)();
        // The handler did not run: no window opened for the deleted invoice.
        QVERIFY(!modale.ran());

        // Only R1 is gone: the line box, no line window, the card stays on F2 and lists no lines.
        if (sola) {
            QCOMPARE(prompter->texts(), QStringList{"La riga è stata eliminata su un'altra postazione."});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
            QVERIFY(!frmDocumentiInserisciLibero::istanza());
            QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F2"));
            QCOMPARE(righe->lstvwArticoli->rowCount(), 0);
            return;
        }
        // The invoice is gone: the card ends any edit and transaction, moves to F3 number 9, and
        // counts two records, F1 and F3.
        QCOMPARE(prompter->texts(), QStringList{"La fattura è stata eliminata su un'altra postazione."});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QVERIFY(!frmDocumentiInserisciLibero::istanza());
        QCOMPARE(stampate, QStringList());
        QVERIFY(!card->inModifica());
        QVERIFY(!card->transazioneAperta());
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F3"));
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("9"));
        QCOMPARE(card->windowTitle().section(QStringLiteral(". "), 1), QStringLiteral("Record 2 su 2"));
        // The deadlines the other connection deleted are not written again by any path, restoring
        // and adding included.
        QCOMPARE(colonna(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringList{"0"});
    }

    // A line that another workstation deleted while this one changes or deletes it: one box says
    // so, nothing is written, the line's window closes and the card lists the lines as stored.
    void lineDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("riga");    // the line acted on: RA (article) or R1 (free text)
        QTest::addColumn<bool>("elimina");    // the card's delete, else a change in the line's window
        for (const QString &engine : db::testing::engines()) {
            // Each line either changed in its window or deleted from the card.
            for (const bool elimina : {false, true}) {
                const QString azione = elimina ? QStringLiteral(" deleted") : QStringLiteral(" changed");
                QTest::newRow(qPrintable(engine + QStringLiteral(" article line") + azione))
                        << engine << "RA" << elimina;
                QTest::newRow(qPrintable(engine + QStringLiteral(" free-text line") + azione))
                        << engine << "R1" << elimina;
            }
        }
    }

    void lineDeletedElsewhere()
    {
        QFETCH(QString, engine);
        QFETCH(QString, riga);
        QFETCH(bool, elimina);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        fatturaConTreRighe();
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        card->vMenu_MenuItemClick(1, 2);
        documents::SchedaRigheFattura *righe = card->schedaRighe;
        // R1, RA and R2, as stored.
        QCOMPARE(righe->lstvwArticoli->rowCount(), 3);
        QVERIFY(righe->lstvwArticoli->selectByKey(riga));
        // For a change, the line's window opens before the deletion, so it holds the line as it
        // was first read.
        if (!elimina) {
            righe->tlbArticoli_ButtonClick(2);
            QCOMPARE(prompter->texts(), QStringList());
            if (riga == QLatin1String("RA"))
                QVERIFY(frmDocumentiInserisciArticolo::istanza());
            else
                QVERIFY(frmDocumentiInserisciLibero::istanza());
        }

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlQuery altrove(altra.db());
        // The line's stock movement first, then the line. R1 has no movement, so the first delete
        // removes nothing there.
        QVERIFY(altrove.prepare(QStringLiteral("DELETE FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO = ?")));
        altrove.addBindValue(riga);
        QVERIFY2(altrove.exec(), qPrintable(altrove.lastError().text()));
        QVERIFY(altrove.prepare(QStringLiteral("DELETE FROM FATTURE_ATTIVE_CORPO WHERE CODICE = ?")));
        altrove.addBindValue(riga);
        QVERIFY2(altrove.exec(), qPrintable(altrove.lastError().text()));

        QStringList attesi;
        TransazioneAiBox transazione(*prompter);
        if (elimina) {
            // Yes to the delete question, queued before the click that asks it.
            prompter->answers.enqueue(platform::MsgResult::Yes);
            righe->tlbArticoli_ButtonClick(3);
            // The question comes first, then the deleted-line box.
            attesi << QStringLiteral("Eliminare definitivamente la riga della Fattura selezionata");
        } else if (riga == QLatin1String("RA")) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::istanza();
            f->txtInserimentoQuantita->setText(QStringLiteral("3"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        } else {
            frmDocumentiInserisciLibero *f = frmDocumentiInserisciLibero::istanza();
            f->txtArticolo->setPlainText(QStringLiteral("Posa in opera"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        }
        attesi << QStringLiteral("La riga è stata eliminata su un'altra postazione.");
        QCOMPARE(prompter->texts(), attesi);
        // Every box once no unit of work is open.
        QCOMPARE(transazione.aperta, QList<bool>(attesi.size(), false));
        // Only the line went, so there is no invoice notice.
        QCOMPARE(transazione.fattureEliminate, QStringList());
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QVERIFY(!frmDocumentiInserisciArticolo::istanza());
        QVERIFY(!frmDocumentiInserisciLibero::istanza());
        QVERIFY(!card->transazioneAperta());
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        // The card lists the lines as stored, the deleted one gone.
        QCOMPARE(righe->lstvwArticoli->rowCount(), 2);
        QVERIFY(!righe->lstvwArticoli->holdsKey(riga));
        // The other two lines stay, in NR_RIGA order.
        const QStringList restano = riga == QLatin1String("RA") ? QStringList{"R1 Posa", "R2 Trasporto"}
                                                                : QStringList{"RA Vite", "R2 Trasporto"};
        QCOMPARE(colonna(QStringLiteral("SELECT CODICE || ' ' || ARTICOLO_NOME FROM FATTURE_ATTIVE_CORPO "
                                        "ORDER BY NR_RIGA")),
                 restano);
        // Still 30000: the other connection removed RA's movement itself, and nothing here
        // rechained the stock.
        QCOMPARE(colonna(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA")),
                 QStringList{"30000"});
        // The totals read what is stored.
        card->vMenu_MenuItemClick(1, 3);
        // Without RA: 20,00 + 5,00 = 25,00. Without R1: 3,45 + 5,00 = 8,45.
        QCOMPARE(card->schedaImporti->lblImportiImponibileArticoli->text(),
                 riga == QLatin1String("RA") ? QStringLiteral("25,00") : QStringLiteral("8,45"));
    }

    // A line that another workstation changed while this one's line window has it open: Conferma
    // writes nothing (nor the stock), the window shows what was changed as stored, keeps the
    // quantity typed, and says so once no unit of work is open; the next Conferma saves the change
    // over the line as stored.
    void lineChangedElsewhere_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("altrove");
        QTest::addColumn<QString>("salvata"); // the line as the other workstation left it
        QTest::addColumn<QString>("finale");  // after the second Conferma
        for (const QString &engine : db::testing::engines()) {
            // Elsewhere RA's price becomes 40000. After the second Conferma with quantity 3, QTA
            // is 30000 and the price stays 40000.
            QTest::newRow(qPrintable(engine + QStringLiteral(" article line")))
                    << engine << "RA" << "UPDATE FATTURE_ATTIVE_CORPO SET PREZZO_UNITARIO=40000, "
                                         "PREZZO_RIGA=40000 WHERE CODICE='RA'"
                    << "Vite|10000|40000" << "Vite|30000|40000";
            // Elsewhere R1 is renamed. The second Conferma writes the typed name and quantity 3,
            // and the price 200000 stays.
            QTest::newRow(qPrintable(engine + QStringLiteral(" free-text line")))
                    << engine << "R1" << "UPDATE FATTURE_ATTIVE_CORPO SET ARTICOLO_NOME='Posa rapida' "
                                         "WHERE CODICE='R1'"
                    << "Posa rapida|10000|200000" << "Posa in opera|30000|200000";
        }
    }

    void lineChangedElsewhere()
    {
        QFETCH(QString, engine);
        QFETCH(QString, riga);
        QFETCH(QString, altrove);
        QFETCH(QString, salvata);
        QFETCH(QString, finale);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        fatturaConTreRighe();
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 2);
        documents::SchedaRigheFattura *righe = card->schedaRighe;
        QVERIFY(righe->lstvwArticoli->selectByKey(riga));
        // The line window opens before the other change, so it holds the line as first read.
        righe->tlbArticoli_ButtonClick(2);
        const bool articolo = riga == QLatin1String("RA");
        frmDocumentiInserisciArticolo *fa = frmDocumentiInserisciArticolo::istanza();
        frmDocumentiInserisciLibero *fl = frmDocumentiInserisciLibero::istanza();
        QVERIFY(articolo ? fa != nullptr : fl != nullptr);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlQuery q(altra.db());
        // The other connection's change commits at once.
        QVERIFY2(q.exec(altrove), qPrintable(q.lastError().text()));

        // name|QTA|PREZZO_UNITARIO of the line; riga is one of two fixed keys.
        const QString lettura = QStringLiteral("SELECT ARTICOLO_NOME || '|' || QTA || '|' || PREZZO_UNITARIO "
                                               "FROM FATTURE_ATTIVE_CORPO WHERE CODICE='%1'")
                                        .arg(riga);
        // Types quantity 3, and for the free-text line a new name, then saves; it is called twice.
        const auto conferma = [&] {
            if (articolo) {
                fa->txtInserimentoQuantita->setText(QStringLiteral("3"));
                fa->ToolbarMain_ButtonClick(fa->pulsante(QStringLiteral("Inserire Quantita")));
            } else {
                fl->txtArticolo->setPlainText(QStringLiteral("Posa in opera"));
                fl->txtQuantitaArticoli->setText(QStringLiteral("3"));
                fl->ToolbarMain_ButtonClick(fl->pulsante(QStringLiteral("Inserire Quantita")));
            }
        };
        TransazioneAiBox transazione(*prompter);
        conferma();
        QCOMPARE(prompter->texts(), QStringList{"La riga è stata modificata da un'altra finestra o postazione: "
                                                "i dati salvati sono stati ricaricati."});
        // One box, shown with no unit open.
        QCOMPARE(transazione.aperta, QList<bool>{false});
        // Still the other workstation's values, so the first Conferma wrote nothing.
        QCOMPARE(colonna(lettura), QStringList{salvata});
        QCOMPARE(colonna(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA")),
                 QStringList{"30000"});
        if (articolo) {
            QVERIFY(frmDocumentiInserisciArticolo::istanza());
            // The window reloaded the price, 40000 shown as 4,00, and kept the typed quantity 3.
            QCOMPARE(fa->txtPrezzo->value().toString(2), QStringLiteral("4,00"));
            QCOMPARE(fa->txtInserimentoQuantita->value().toString(0), QStringLiteral("3"));
        } else {
            QVERIFY(frmDocumentiInserisciLibero::istanza());
            // The free text is reloaded as stored, and the typed quantity is kept.
            QCOMPARE(fl->txtArticolo->toPlainText(), QStringLiteral("Posa rapida"));
            QCOMPARE(fl->txtQuantitaArticoli->value().toString(0), QStringLiteral("3"));
        }

        // The second Conferma saves over the reloaded line.
        conferma();
        QCOMPARE(colonna(lettura), QStringList{finale});
        // The fixture's chain holds no load before the line's movement: re-chained, the stock is
        // that movement alone, now of 3.
        QCOMPARE(colonna(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA")),
                 QStringList{articolo ? "-30000" : "30000"});
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // The card shows F1 unshipped; another workstation marks it shipped. A line's change, a new
    // line and the line toolbar's delete each write nothing (neither the line nor its stock
    // movement) and are refused with the card's shipped sentence once no unit of work is open;
    // the card then shows the mark and its lines locked.
    void linesOfAnInvoiceShippedElsewhere_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("azione");
        for (const QString &engine : db::testing::engines()) {
            // Three actions for each engine.
            for (const char *azione : {"change", "new", "delete"})
                QTest::newRow(qPrintable(engine + u' ' + QLatin1String(azione))) << engine << azione;
        }
    }

    void linesOfAnInvoiceShippedElsewhere()
    {
        QFETCH(QString, engine);
        QFETCH(QString, azione);
        VENDARO_TEST_DATABASE(database, engine);
        // Calls cleanup(), since a line window may still be open when the test ends.
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        fatturaConTreRighe();
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 2);
        documents::SchedaRigheFattura *righe = card->schedaRighe;
        // Unshipped at first, so the lines toolbar is enabled.
        QCOMPARE(card->chkSpedito->value(), 0);
        QVERIFY(righe->tlbArticoli->isEnabled());
        frmDocumentiInserisciArticolo *f = nullptr;
        // change and new open the article line window before the head is shipped; delete opens
        // nothing and leaves f null.
        if (azione == QLatin1String("change")) {
            QVERIFY(righe->lstvwArticoli->selectByKey(QStringLiteral("RA")));
            righe->tlbArticoli_ButtonClick(2);
            f = frmDocumentiInserisciArticolo::istanza();
            QVERIFY(f);
        } else if (azione == QLatin1String("new")) {
            righe->cmdAggiungiArticolo_Click();
            f = frmDocumentiInserisciArticolo::istanza();
            QVERIFY(f);
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
        }
        QCOMPARE(prompter->texts(), QStringList());
        {
            // In its own block, so the other connection closes once the head is marked shipped.
            db::testing::AltraConnessione altra(database);
            QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
            QSqlQuery q(altra.db());
            QVERIFY(q.exec(
                    QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET DOCUMENTO_SPEDITO=1 WHERE CODICE='F1'")));
        }

        TransazioneAiBox transazione(*prompter);
        QStringList attesi;
        // The line window's save is refused, and its information label says so.
        if (f) {
            f->txtInserimentoQuantita->setText(QStringLiteral("3"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            QCOMPARE(f->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        } else {
            QVERIFY(righe->lstvwArticoli->selectByKey(QStringLiteral("RA")));
            // The delete question is answered Yes, and the refusal follows it.
            prompter->answers.enqueue(platform::MsgResult::Yes);
            righe->tlbArticoli_ButtonClick(3);
            attesi << QStringLiteral("Eliminare definitivamente la riga della Fattura selezionata");
        }
        attesi << QStringLiteral("Il documento risulta spedito e non è stato modificato lo stato di \n"
                                 "'Documento Spedito'\nQuesta modifica non verrà effettuata!");
        QCOMPARE(prompter->texts(), attesi);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(transazione.aperta, QList<bool>(attesi.size(), false));
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        // Each line still has quantity 1 (10000).
        QCOMPARE(colonna(QStringLiteral("SELECT CODICE || ' ' || CAST(QTA AS TEXT) FROM FATTURE_ATTIVE_CORPO "
                                        "ORDER BY NR_RIGA")),
                 (QStringList{"R1 10000", "RA 10000", "R2 10000"}));
        // RA's movement is unchanged and no new one was written.
        QCOMPARE(colonna(QStringLiteral("SELECT CODICE_ORIGINE_CORPO || ' ' || "
                                        "CAST(QUANTITA_MOVIMENTO AS TEXT) FROM MAGAZZINO")),
                 QStringList{"RA -10000"});
        QCOMPARE(colonna(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA")),
                 QStringList{"30000"});
        // The card shows the head as stored: shipped, its lines locked.
        QCOMPARE(card->chkSpedito->value(), 1);
        QCOMPARE(righe->lstvwArticoli->rowCount(), 3);
        // The lines list, its toolbar and both add buttons are disabled; a failure names the
        // widget by object name.
        for (QWidget *w : {static_cast<QWidget *>(righe->lstvwArticoli),
                           static_cast<QWidget *>(righe->tlbArticoli),
                           static_cast<QWidget *>(righe->cmdAggiungiArticolo),
                           static_cast<QWidget *>(righe->cmdAggiungiLibero)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }

    // A code chosen in a window and deleted on another workstation before its save holds it: the
    // save writes nothing and the window says so in its own words once no unit of work is open.
    // The card's edit holds its unit from "Aggiungi" or "Modifica" (on the file the one writer's),
    // so its codes are deleted before "Conferma"; the card stays in its edit with what was typed,
    // the box of the code gone no longer offering it, and another choice is saved. A line window's
    // checks look its VAT code up at "Conferma", so that one is deleted while the window's question
    // waits for the user.
    void codeDeletedBeforeItsSave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("finestra"); // "Aggiungi", "Modifica", or the line window: "articolo",
                                               // "libero", or the line modified (RA, R1)
        QTest::addColumn<QString>("elimina");
        QTest::addColumn<QString>("box");
        const QString cliente = QStringLiteral("DELETE FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='S3'");
        const QString pagamento = QStringLiteral("DELETE FROM TipiPagamenti WHERE Codice='TRE'");
        const QString iva = QStringLiteral("DELETE FROM CODICI_IVA WHERE CODICE='10'");
        const QString nessunCliente = QStringLiteral("Selezionate il Cliente prima di memorizzare l'ordine");
        const QString nessunPagamento = QStringLiteral("Il tipo di pagamento inserito non esiste!");
        const QString nessunaIva = QStringLiteral("Il codice IVA inserito non esiste!");
        const QString pg = db::testing::Postgres;
        // The card's rows run on Postgres only; the line-window rows run on every engine.
        for (const char *modo : {"Aggiungi", "Modifica"}) {
            const QByteArray m = QByteArray(modo) + ' ';
            QTest::newRow(m + "customer") << pg << modo << cliente << nessunCliente;
            QTest::newRow(m + "payment type") << pg << modo << pagamento << nessunPagamento;
            QTest::newRow(m + "VAT code") << pg << modo << iva << nessunaIva;
        }
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1() + ' ';
            QTest::newRow(e + "new article line") << engine << "articolo" << iva << nessunaIva;
            QTest::newRow(e + "article line modified") << engine << "RA" << iva << nessunaIva;
            QTest::newRow(e + "new free-text line") << engine << "libero" << iva << nessunaIva;
            QTest::newRow(e + "free-text line modified") << engine << "R1" << iva << nessunaIva;
        }
    }

    void codeDeletedBeforeItsSave()
    {
        QFETCH(QString, engine);
        QFETCH(QString, finestra);
        QFETCH(QString, elimina);
        QFETCH(QString, box);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        fatturaConTreRighe();
        // Customer S3, payment type TRE and VAT 10 exist only to be chosen and then deleted
        // elsewhere.
        esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE) "
                              "VALUES ('S3', 'Gamma srl')"));
        esegui(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, "
                              "GoM_INIZIO_SCAD, FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) "
                              "VALUES ('TRE', 'Tre rate', 3, 30, 0, 30, 0, 'Nessuno')"));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('10', 'IVA 10', 10)"));
        // One snapshot of heads, lines and stock, sorted so that the comparison ignores row order.
        const QString stato = QStringLiteral(
                "SELECT CODICE || ' ' || CLI_CODICE_SOGGETTO || ' ' || COALESCE(CLI_PAGAMENTO_CODICE, '-') "
                "FROM FATTURE_ATTIVE_TESTA UNION ALL SELECT CODICE || ' ' || IVA_CODICE || ' ' || "
                "CAST(QTA AS TEXT) FROM FATTURE_ATTIVE_CORPO UNION ALL SELECT CAST(QUANTITA_DISPONIBILE AS TEXT) "
                "FROM ARTICOLI_ANAGRAFICA");
        const auto ordinato = [this, stato] {
            QStringList righe = colonna(stato);
            righe.sort();
            return righe;
        };
        const QStringList prima = ordinato();
        // Before anything: stock 30000, F1 with S2 and no payment type, and three lines with VAT
        // 22 and quantity 1.
        QCOMPARE(prima, (QStringList{"30000", "F1 S2 -", "R1 22 10000", "R2 22 10000", "RA 22 10000"}));
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // Each deletion must remove exactly one row.
        const auto eliminaAltrove = [&altra, elimina] {
            QSqlQuery q(altra.db());
            QVERIFY2(q.exec(elimina), qPrintable(q.lastError().text()));
            QCOMPARE(q.numRowsAffected(), 1);
        };
        // Whether a unit of work is open at each box; the other workstation deletes the code while
        // the line window's question waits for the user.
        QList<bool> aperta;
        // Records the unit's state at each box. A box with more than an OK button is a question,
        // and while it waits the code is deleted elsewhere.
        prompter->onMessage = [&](const platform::Message &m) {
            aperta << core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction);
            if (m.buttons != platform::MsgButtons::OkOnly)
                eliminaAltrove();
        };
        QStringList attesi;
        if (finestra == QLatin1String("Aggiungi") || finestra == QLatin1String("Modifica")) {
            // Opens the card's edit, which holds its unit from here on.
            card->tlbBase_ButtonClick(finestra);
            QVERIFY(card->inModifica());
            card->cboCodice->setText(QStringLiteral("S3"));
            card->cboRagioneSociale->setText(QStringLiteral("Gamma srl"));
            // The card gets VAT 10 only when that code is the one deleted, and 22 otherwise.
            const QString aliquota = elimina.contains(QStringLiteral("CODICI_IVA")) ? QStringLiteral("10") : QStringLiteral("22");
            card->cboIva->setText(aliquota);
            card->lblIVAPerc->setText(aliquota);
            card->cboTipoPagamento->setCodicePagamento(QStringLiteral("TRE"));
            // The card's code is deleted before Conferma, since the edit already holds its unit.
            eliminaAltrove();
            card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
            // Still in the edit, its unit open, with what was typed.
            QVERIFY(card->inModifica());
            // One OK box, with the card's unit still open.
            QCOMPARE(aperta, QList<bool>{true});
            aperta.clear();
            QCOMPARE(prompter->texts(), QStringList{box});
            QCOMPARE(ordinato(), prima);
            QCOMPARE(card->cboCodice->text(), QStringLiteral("S3"));
            QCOMPARE(card->cboIva->text(), aliquota);
            QCOMPARE(card->cboTipoPagamento->CodicePagamento(), QStringLiteral("TRE"));
            // The payment box no longer offers TRE once it is deleted, and still offers it
            // otherwise.
            const bool tipoOfferto = card->cboTipoPagamento->findText(QStringLiteral("TRE"), Qt::MatchStartsWith) >= 0;
            QCOMPARE(tipoOfferto, !elimina.contains(QStringLiteral("TipiPagamenti")));
            // Another choice in place of the code gone is saved.
            if (elimina.contains(QStringLiteral("SOGGETTI"))) {
                // S2 is not yet in the subject table, so it is added here in order to be chosen.
                esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE) "
                                      "VALUES ('S2', 'Beta spa')"));
                card->cboCodice->setText(QStringLiteral("S2"));
                card->cboRagioneSociale->setText(QStringLiteral("Beta spa"));
            } else if (elimina.contains(QStringLiteral("TipiPagamenti"))) {
                // No payment type at all takes the place of the deleted one.
                card->cboTipoPagamento->setCodicePagamento(QString());
            } else {
                card->cboIva->setText(QStringLiteral("22"));
                card->lblIVAPerc->setText(QStringLiteral("22"));
            }
            prompter->messages.clear();
            card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
            QCOMPARE(prompter->texts(), QStringList());
            QVERIFY(!card->inModifica());
            // Aggiungi stores a second head; Modifica rewrites F1.
            QCOMPARE(colonna(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_TESTA")),
                     QStringList{finestra == QLatin1String("Aggiungi") ? "2" : "1"});
            // The head the card now shows: S2 with TRE when the customer went, S3 without a
            // payment type when TRE went, and S3 with TRE when VAT 10 went; VAT 22 in each case.
            QCOMPARE(colonna(QStringLiteral("SELECT CLI_CODICE_SOGGETTO || ' ' || CLI_IVA_CODICE || ' ' || "
                                            "COALESCE(CLI_PAGAMENTO_CODICE, '') FROM FATTURE_ATTIVE_TESTA "
                                            "WHERE CODICE = '%1'")
                                     .arg(card->lblUnivoco->text())),
                     QStringList{elimina.contains(QStringLiteral("SOGGETTI"))
                                         ? "S2 22 TRE"
                                         : (elimina.contains(QStringLiteral("TipiPagamenti"))
                                                    ? "S3 22 "
                                                    : "S3 22 TRE")});
            QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
            return;
        } else if (finestra == QLatin1String("articolo") || finestra == QLatin1String("RA")) {
            frmDocumentiInserisciArticolo *f = nullptr;
            if (finestra == QLatin1String("articolo")) {
                f = frmDocumentiInserisciArticolo::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                         QDate(2024, 3, 10), QString());
                f->cboDescrizione->setText(QStringLiteral("Vite"));
                QVERIFY(f->cboDescrizione->lookUpText());
                f->txtInserimentoQuantita->setText(QStringLiteral("2"));
            } else {
                card->vMenu_MenuItemClick(1, 2);
                QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(finestra));
                card->schedaRighe->tlbArticoli_ButtonClick(2);
                f = frmDocumentiInserisciArticolo::istanza();
            }
            QVERIFY(f);
            // VAT 10 differs from the article's 22, so Conferma asks whether to update the
            // article. The question is answered No, and the code is deleted while it waits.
            f->cboIva->setText(QStringLiteral("10"));
            prompter->answers.enqueue(platform::MsgResult::No);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            attesi << QStringLiteral("Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso "
                                     "dall'anagrafica!\nInserire questi valori anche nella Anagrafica Articoli?");
            // The window reports the refused save in its own label.
            QCOMPARE(f->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
        } else {
            frmDocumentiInserisciLibero *f = nullptr;
            if (finestra == QLatin1String("libero")) {
                f = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), QString());
                f->txtArticolo->setPlainText(QStringLiteral("Posa"));
                f->txtPrezzoArticolo->setText(QStringLiteral("5"));
            } else {
                card->vMenu_MenuItemClick(1, 2);
                QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(finestra));
                card->schedaRighe->tlbArticoli_ButtonClick(2);
                f = frmDocumentiInserisciLibero::istanza();
            }
            QVERIFY(f);
            // VAT 10 and quantity 0: the save asks whether 0 is meant, the answer is Yes, and the
            // code is deleted while the question waits.
            f->cboIva->setText(QStringLiteral("10"));
            f->txtQuantitaArticoli->setText(QStringLiteral("0"));
            prompter->answers.enqueue(platform::MsgResult::Yes);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            attesi << QStringLiteral("Inserire '0' come  Quantità di vendita?");
        }
        // The missing-code box comes last.
        attesi << box;
        QCOMPARE(prompter->texts(), attesi);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(aperta, QList<bool>(attesi.size(), false));
        // Nothing changed in heads, lines or stock.
        QCOMPARE(ordinato(), prima);
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // Invoice F1 with its deadlines still automatic: S1 due 10/04/2024 and S2 due 10/05/2024, of
    // 100,00 each.
    void fatturaConDueScadenze()
    {
        // Head F1 with no VAT and automatic deadlines.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                              "SCADENZE_MANUALI) "
                              "VALUES ('F1', 7, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', 0)"));
        // S3 is there for the customer change in deadlineAddedWhileTheInvoiceChanges.
        esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE) "
                              "VALUES ('S2', 'Beta spa'), ('S3', 'Gamma srl')"));
        // S1 and S2 of 1000000 each, that is 100,00, under customer S2.
        for (const QVariantList &scadenza : {QVariantList{"S1", 20240410}, QVariantList{"S2", 20240510}})
            esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                  "CODICE_SOGGETTO, RAGIONE_SOCIALE, ORIGINE, DESCRIZIONE, SCADENZA_DATA, "
                                  "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, "
                                  "RIBA_EMESSA, ENTRATA) "
                                  "VALUES (?, 'FATTURE_ATTIVE_TESTA', 'F1', 'S2', 'Beta spa', "
                                  "'FATTURA ATTIVA', 'Rata', ?, 1000000, 0, 0, 0, 0, 1)"),
                   scadenza);
    }

    // The invoice's deadlines, "due date amount subject" each, and its mark that they are by hand.
    QStringList scadenzeEMarca()
    {
        // Deadlines in date order, then one line holding the head's mark.
        return colonna(QStringLiteral("SELECT CAST(SCADENZA_DATA AS TEXT) || ' ' || "
                                      "CAST(SCADENZA_IMPORTO_ATTIVO AS TEXT) || ' ' || CODICE_SOGGETTO "
                                      "FROM SCADENZE ORDER BY SCADENZA_DATA"))
                + colonna(QStringLiteral("SELECT 'manuali ' || CAST(SCADENZE_MANUALI AS TEXT) "
                                         "FROM FATTURE_ATTIVE_TESTA"));
    }

    // A deadline added, changed or deleted by hand on the invoice's deadlines tab is written with
    // the mark that keeps the invoice's deadlines by hand, in one unit under the head's claim. On
    // the server, while another workstation holds the head (its card in "Modifica"), neither is
    // written and the dialog says so; without the hold both are.
    void deadlinesByHandWithTheHeadHeld_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<bool>("trattenuta");
        QTest::addColumn<QString>("box");     // the box after the warning question
        QTest::addColumn<QStringList>("dopo"); // scadenzeEMarca()
        // The stored state, untouched.
        const QStringList prima{"20240410 1000000 S2", "20240510 1000000 S2", "manuali 0"};
        for (const bool trattenuta : {true, false}) {
            // Returns the row so that each case can append its box and expected state.
            const auto riga = [trattenuta](const char *nome) -> QTestData & {
                return QTest::newRow(qPrintable(QLatin1String(nome)
                                                + (trattenuta ? QStringLiteral(", head held") : QString())))
                       << QString::fromLatin1(nome) << trattenuta;
            };
            // Without the hold, adding writes a deadline of 10/06/2024 for 50, stored as 500000,
            // and sets the mark to 1.
            riga("add") << (trattenuta ? InModifica : QString())
                        << (trattenuta ? prima
                                       : QStringList{"20240410 1000000 S2", "20240510 1000000 S2",
                                                     "20240610 500000 S2", "manuali 1"});
            // Changing S1 to 80 stores 800000.
            riga("change") << (trattenuta ? InModifica : QString())
                           << (trattenuta ? prima
                                          : QStringList{"20240410 800000 S2", "20240510 1000000 S2",
                                                        "manuali 1"});
            // Deleting S2 leaves S1; only deletion has a success box.
            riga("delete") << (trattenuta ? InModifica : QStringLiteral("Scadenza eliminata con successo!"))
                           << (trattenuta ? prima : QStringList{"20240410 1000000 S2", "manuali 1"});
        }
    }

    void deadlinesByHandWithTheHeadHeld()
    {
        QFETCH(QString, azione);
        QFETCH(bool, trattenuta);
        QFETCH(QString, box);
        QFETCH(QStringList, dopo);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        fatturaConDueScadenze();
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        // Item 4 shows the deadlines tab.
        card->vMenu_MenuItemClick(1, 4);
        documents::SchedaScadenzeFattura *tab = card->schedaScadenze;
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlDatabase altraDb = altra.db();
        QVERIFY(altraDb.transaction());
        const auto rilascia = qScopeGuard([&] { altraDb.rollback(); });
        if (trattenuta) {
            QSqlQuery tiene(altraDb);
            // FOR UPDATE holds F1 until rilascia rolls back.
            QVERIFY(tiene.exec(
                    QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'F1' FOR UPDATE")));
        }

        TransazioneAiBox transazione(*prompter);
        // Handles the dialog the action opens. The detail dialog gets the date for add and the
        // amount, then confirms; the view dialog deletes. Any dialog still visible afterwards is
        // closed.
        platform::testing::NextModal modale([&azione](QWidget *w) {
            if (auto *dettaglio = qobject_cast<frmScadenzaDettaglio *>(w)) {
                if (azione == QLatin1String("add"))
                    dettaglio->txtDataScadenza->DataDaNumero(20240610);
                dettaglio->txtImportoScadenza->setText(azione == QLatin1String("add") ? QStringLiteral("50")
                                                                                      : QStringLiteral("80"));
                dettaglio->cmdConferma_Click();
            } else if (auto *visualizza = qobject_cast<frmScadenzaVisualizza *>(w)) {
                visualizza->cmdCancella_Click();
            }
            if (w->isVisible())
                w->close();
        });
        if (azione == QLatin1String("add")) {
            tab->cmdAggiungiScadenza_Click();
        } else {
            const bool modifica = azione == QLatin1String("change");
            QVERIFY(tab->lstvwScadenze->selectByKey(modifica ? QStringLiteral("S1") : QStringLiteral("S2")));
            if (modifica)
                tab->cmdModificaScadenza_Click();
            else
                tab->cmdEliminaScadenza_Click();
        }
        QVERIFY(modale.ran());
        // The first box is the warning question; a result box follows when one is expected.
        QCOMPARE(prompter->texts().size(), box.isEmpty() ? 1 : 2);
        QVERIFY(prompter->texts().constFirst().startsWith(QLatin1String("ATTENZIONE\n")));
        if (!box.isEmpty())
            QCOMPARE(prompter->last().text, box);
        // No box came inside a unit.
        QCOMPARE(transazione.aperta, QList<bool>(prompter->messages.size(), false));
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        // The hold is released before the stored rows are read.
        altraDb.rollback();
        QCOMPARE(scadenzeEMarca(), dopo);
        // Restore is offered once the mark was written, which happens only without the hold.
        QCOMPARE(tab->cmdRipristinaScadenze->isEnabled(), !trattenuta);
    }

    // While the dialog of a deadline added by hand is open, another workstation gives the invoice
    // another customer: "Conferma" stores nothing under the customer the dialog showed; it shows
    // the invoice's customer as stored and says so, and the next "Conferma" stores the receivable
    // under that one.
    void deadlineAddedWhileTheInvoiceChanges_data() { db::testing::addEngineRows(); }

    void deadlineAddedWhileTheInvoiceChanges()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        fatturaConDueScadenze();
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        QStringList mostrato;
        QStringList dopoPrimo;
        // Runs on the detail dialog. It records the shown customer and description, and has F1's
        // customer changed to S3 elsewhere. It types a deadline of 10/06/2024 for 50 and confirms,
        // records again and snapshots the rows, then confirms once more if the dialog is still
        // open.
        platform::testing::NextModal modale([&](QWidget *w) {
            auto *f = qobject_cast<frmScadenzaDettaglio *>(w);
            QVERIFY(f);
            const auto mostra = [f] {
                return f->lblCodiceSoggetto->text() + u'|' + f->cboRagioneSociale->text() + u'|'
                        + f->txtDescrizione->text();
            };
            mostrato << mostra();
            {
                db::testing::AltraConnessione altra(database);
                QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
                QSqlQuery q(altra.db());
                // Committed at once by the other connection, while the dialog still shows S2.
                QVERIFY(q.exec(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET CLI_CODICE_SOGGETTO='S3', "
                                              "CLI_RAGIONE_SOCIALE='Gamma srl' WHERE CODICE='F1'")));
            }
            f->txtDataScadenza->DataDaNumero(20240610);
            f->txtImportoScadenza->setText(QStringLiteral("50"));
            f->cmdConferma_Click();
            mostrato << mostra();
            dopoPrimo = scadenzeEMarca();
            // The first Conferma refused and kept the dialog open, so it is confirmed again.
            if (f->isVisible())
                f->cmdConferma_Click();
            if (f->isVisible())
                f->close();
        });
        card->schedaScadenze->cmdAggiungiScadenza_Click();
        QVERIFY(modale.ran());
        // Before: S2. After the refused Conferma: S3, reloaded.
        QCOMPARE(mostrato, (QStringList{"Codice: S2|Beta spa|Fattura Immediata Nr 7 del 10/03/2024",
                                        "Codice: S3|Gamma srl|Fattura Immediata Nr 7 del 10/03/2024"}));
        // The first Conferma stored nothing.
        QCOMPARE(dopoPrimo, (QStringList{"20240410 1000000 S2", "20240510 1000000 S2", "manuali 0"}));
        QCOMPARE(prompter->texts().size(), 2);
        QCOMPARE(prompter->last().text, QStringLiteral("La fattura è stata modificata da un'altra finestra o "
                                                       "postazione: i dati salvati sono stati ricaricati."));
        // The second stores 500000 under S3 and sets the mark.
        QCOMPARE(scadenzeEMarca(), (QStringList{"20240410 1000000 S2", "20240510 1000000 S2",
                                                "20240610 500000 S3", "manuali 1"}));
    }

    // A head that another workstation changed after the card showed it: "Modifica" shows every
    // column the save writes as stored now that the row is held, the kind, the shipped mark, the
    // transport and the notes included, so that "Conferma" writes none of them back as first shown.
    // Shipped meanwhile, the change of the address is refused as for any shipped invoice.
    void headChangedElsewhereBeforeItsEdit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("altrove");
        QTest::addColumn<QString>("mostrata"); // shipped, kind, transport and notes after "Modifica"
        QTest::addColumn<QStringList>("avvisi");
        QTest::addColumn<QString>("salvata");
        const QStringList spedita{"Il documento risulta spedito e non è stato modificato lo stato di \n"
                                  "'Documento Spedito'\n"
                                  "Questa modifica non verrà effettuata!"};
        for (const QString &engine : db::testing::engines()) {
            // Shipped and kind changed elsewhere: the edit shows both, the typed address is
            // refused with the shipped box, and the stored address stays empty.
            QTest::newRow(qPrintable(engine + QStringLiteral(" shipped as another kind")))
                    << engine
                    << "UPDATE FATTURE_ATTIVE_TESTA SET DOCUMENTO_SPEDITO=1, "
                       "DOCUMENTO_TIPO='Fattura Accompagnatoria' WHERE CODICE='F1'"
                    << "1|Fattura Accompagnatoria||" << spedita << "1|Fattura Accompagnatoria|||";
            // Transport and notes changed elsewhere: the edit shows them and keeps them, and the
            // typed address is stored.
            QTest::newRow(qPrintable(engine + QStringLiteral(" transport and notes")))
                    << engine
                    << "UPDATE FATTURE_ATTIVE_TESTA SET TRASPORTO_A_CURA='Vettore', "
                       "NOTES='Consegna al mattino' WHERE CODICE='F1'"
                    << "0|Fattura Immediata|Vettore|Consegna al mattino" << QStringList()
                    << "0|Fattura Immediata|Via Nuova 5|Vettore|Consegna al mattino";
        }
    }

    void headChangedElsewhereBeforeItsEdit()
    {
        QFETCH(QString, engine);
        QFETCH(QString, altrove);
        QFETCH(QString, mostrata);
        QFETCH(QStringList, avvisi);
        QFETCH(QString, salvata);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        fatturaConTreRighe();
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        QCOMPARE(card->chkSpedito->value(), 0);
        {
            // Changed and committed before Modifica, in a block of its own.
            db::testing::AltraConnessione altra(database);
            QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
            QSqlQuery q(altra.db());
            QVERIFY2(q.exec(altrove), qPrintable(q.lastError().text()));
        }

        // Modifica rereads the head once it is held.
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        // Shipped mark, kind, transport and notes as the edit shows them.
        QCOMPARE(QStringList({QString::number(card->chkSpedito->value()), card->txtTipoDocumento->text(),
                              card->cboTrasportoACura->currentText(), card->txtNote->text()})
                         .join(u'|'),
                 mostrata);
        card->txtIndirizzo->setText(QStringLiteral("Via Nuova 5"));
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter->texts(), avvisi);
        QVERIFY(!card->inModifica());
        // shipped|kind|address|transport|notes as stored.
        QCOMPARE(colonna(QStringLiteral(
                         "SELECT CAST(DOCUMENTO_SPEDITO AS TEXT) || '|' || DOCUMENTO_TIPO || '|' || "
                         "COALESCE(CLI_INDIRIZZO, '') || '|' || COALESCE(TRASPORTO_A_CURA, '') || '|' || "
                         "COALESCE(NOTES, '') FROM FATTURE_ATTIVE_TESTA WHERE CODICE='F1'")),
                 QStringList{salvata});
    }

    // A payment made on another workstation shows on the card's "Scadenze" tab when the card is
    // come back to and when the tab is shown again, the selected deadline still selected.
    void deadlinesShowPaymentsMadeElsewhere_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("come");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" card active again"))) << engine << "attiva";
            QTest::newRow(qPrintable(engine + QStringLiteral(" tab shown again"))) << engine << "scheda";
        }
    }

    void deadlinesShowPaymentsMadeElsewhere()
    {
        QFETCH(QString, engine);
        QFETCH(QString, come);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                              "SCADENZE_MANUALI) "
                              "VALUES ('F1', 7, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', 0)"));
        // Three deadlines of 100000 each. With today at 15/06/2024, S1 and S2 are already due and
        // S3 is not.
        for (const QVariantList &scadenza : {QVariantList{"S1", 20240410}, QVariantList{"S2", 20240510},
                                             QVariantList{"S3", 20240710}})
            esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                  "SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, "
                                  "SALDATA, RIBA_EMESSA, ENTRATA) "
                                  "VALUES (?, 'FATTURE_ATTIVE_TESTA', 'F1', ?, 100000, 0, 0, 0, 0, 1)"),
                   scadenza);
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        widgets::QV_ListBox *lista = card->schedaScadenze->lstvwScadenze;
        QVERIFY(lista->selectByKey(QStringLiteral("S2")));
        // The text of column 2 and the icon name of each row.
        const auto stati = [lista] {
            QStringList out;
            for (int i = 0; i < lista->rowCount(); ++i)
                out << lista->item(i).SubItems(2) + QLatin1Char(' ') + lista->item(i).SmallIcon;
            return out;
        };
        // Nothing paid yet: 0,00 on each row.
        QCOMPARE(stati(), (QStringList{"0,00 SCADUTA", "0,00 SCADUTA", "0,00 SALDARE"}));

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlQuery paga(altra.db());
        // S1 is paid in full elsewhere.
        QVERIFY(paga.exec(QStringLiteral("UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO = 100000, SALDATA = 1 "
                                         "WHERE CODICE = 'S1'")));

        // The card is made active again after losing focus, or its deadlines tab is left and shown
        // again.
        if (come == QLatin1String("attiva")) {
            // Another window takes the focus, then the card comes back.
            programma->main->mdiArea->setActiveSubWindow(nullptr);
            core::ApriFinestra(card->windowTitle(), card);
        } else {
            card->vMenu_MenuItemClick(1, 2);
            card->vMenu_MenuItemClick(1, 4);
        }
        // S1 shows 10,00 and its new state; S2 stays selected and no box appears.
        QCOMPARE(stati(), (QStringList{"10,00 SALDATA", "0,00 SCADUTA", "0,00 SALDARE"}));
        QCOMPARE(lista->selectedKey(), QStringLiteral("S2"));
        QCOMPARE(prompter->texts(), QStringList());
    }

    // A payment or a bank receipt committed on another workstation after the invoice was read for
    // its deadlines to be made again, and before they are deleted: the deletion counts it, the
    // generator refuses with its warning, the line's change is undone and the deadline stays. The
    // payment type read is held from that read on: its deletion there is refused at once, and the
    // deadlines are made from it.
    void paymentCommittedWhileTheDeadlinesAreMadeAgain_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("altrove");
        // Each row pairs the line path with what the other workstation commits: a payment, a bank
        // receipt, or the deletion of the payment type.
        QTest::newRow("line added, payment") << "aggiunta" << "pagamento";
        QTest::newRow("line deleted, payment") << "eliminata" << "pagamento";
        QTest::newRow("line added, receipt") << "aggiunta" << "ricevuta";
        QTest::newRow("line deleted, receipt") << "eliminata" << "ricevuta";
        QTest::newRow("line added, payment type deleted") << "aggiunta" << "tipo";
    }

    void paymentCommittedWhileTheDeadlinesAreMadeAgain()
    {
        QFETCH(QString, via);
        QFETCH(QString, altrove);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        // The hook is cleared along with the program, so later tests do not run it.
        const auto chiudi = qScopeGuard([this] {
            payments::PrimaDiPrendereLeScadenze() = nullptr;
            programma.reset();
        });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                              "VALUES ('22', 'IVA 22', 22)"));
        // Payment type RD, one instalment; F1 uses it.
        esegui(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, "
                              "GoM_INIZIO_SCAD, FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) "
                              "VALUES ('RD', 'Rimessa diretta', 1, 0, 0, 0, 0, 'Nessuno')"));
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                              "CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, CLI_PAGAMENTO_CODICE, SCADENZE_MANUALI) "
                              "VALUES ('F1', 7, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '22', "
                              "22, 'RD', 0)"));
        // R1 is 1 × 100,00 with VAT 22.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA, "
                              "ORIGINE, ARTICOLO_NOME, QTA, PREZZO_UNITARIO, PREZZO_RIGA, COSTO_RIGA, "
                              "IVA_CODICE, IVA_ALIQUOTA) "
                              "VALUES ('R1', 'F1', 1, 'MANUALE', 'Posa', ?, ?, ?, 0, '22', 22)"),
               {qint64(10000), qint64(1000000), qint64(1000000)});
        // S1 is the total with VAT: 1000000 + 22% = 1220000.
        esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                              "SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, "
                              "SALDATA, RIBA_EMESSA, ENTRATA) "
                              "VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F1', 20240310, ?, 0, 0, 0, 0, 1)"),
               {qint64(1220000)});
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        card->vMenu_MenuItemClick(1, 2);
        // R1 is selected for the delete path.
        QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));

        // The other workstation's payment dialog: the deadline claimed, the payment written, the
        // deadline's paid total set, committed.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        std::optional<bool> pagata;
        // Runs from the PrimaDiPrendereLeScadenze hook; once pagata is set it does nothing more.
        payments::PrimaDiPrendereLeScadenze() = [&] {
            if (pagata)
                return;
            QSqlDatabase altraDb = altra.db();
            QSqlQuery paga(altraDb);
            // The payment-type case: claim RD with NOWAIT, delete it and commit. It is expected to
            // fail, as the program holds RD from its read on.
            if (altrove == QLatin1String("tipo")) {
                // The payment types window's deletion claims the row first.
                pagata = altraDb.transaction()
                        && paga.exec(QStringLiteral("SELECT Codice FROM TipiPagamenti WHERE Codice = 'RD' "
                                                    "FOR UPDATE NOWAIT"))
                        && paga.exec(QStringLiteral("DELETE FROM TipiPagamenti WHERE Codice = 'RD'"))
                        && altraDb.commit();
                // A refused step leaves the transaction to be rolled back.
                if (!*pagata)
                    altraDb.rollback();
                return;
            }
            const bool ricevuta = altrove == QLatin1String("ricevuta");
            // Claims S1 with NOWAIT, then writes payment P1 of 400000 and the paid total (or only
            // the receipt mark), and commits.
            pagata = altraDb.transaction()
                    && paga.exec(QStringLiteral("SELECT CODICE FROM SCADENZE WHERE CODICE = 'S1' "
                                                "FOR UPDATE NOWAIT"))
                    && (ricevuta
                        || paga.exec(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, "
                                                    "MOVIMENTO_IMPORTO, MOVIMENTO_DATA, ABBUONO, ENTRATA) "
                                                    "VALUES ('P1', 'S1', 400000, 20240615, 0, 1)")))
                    && paga.exec(ricevuta ? QStringLiteral("UPDATE SCADENZE SET RIBA_EMESSA = 1 WHERE CODICE = 'S1'")
                                          : QStringLiteral("UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO = 400000 "
                                                           "WHERE CODICE = 'S1'"))
                    && altraDb.commit();
        };

        // A new free-text line, or the deletion of R1; either makes the deadlines again.
        if (via == QLatin1String("aggiunta")) {
            frmDocumentiInserisciLibero *f = frmDocumentiInserisciLibero::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QString());
            QVERIFY(f);
            f->optTipoInserimento[1]->setChecked(true);
            f->txtArticolo->setPlainText(QStringLiteral("Nota"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        } else {
            card->schedaRighe->tlbArticoli_ButtonClick(3);
        }
        if (altrove == QLatin1String("tipo")) {
            // The deletion was refused, so the line is added, RD is kept, and the deadline is made
            // again from RD: a new one of 1220000 for S2.
            QCOMPARE(pagata, std::optional<bool>(false));
            QCOMPARE(prompter->texts(), QStringList{"Inserimento effettuato correttamente"});
            QCOMPARE(colonna(QStringLiteral("SELECT Codice FROM TipiPagamenti")), QStringList{"RD"});
            QCOMPARE(colonna(QStringLiteral("SELECT CODICE_SOGGETTO || ' ' || CAST(SCADENZA_IMPORTO_ATTIVO AS TEXT) "
                                            "FROM SCADENZE WHERE CODICE <> 'S1'")),
                     QStringList{"S2 1220000"});
            return;
        }
        // The other commit went through, so the generator refuses.
        QCOMPARE(pagata, std::optional<bool>(true));
        const QString pagate = altrove == QLatin1String("ricevuta")
                ? QStringLiteral("Per queste scadenze risultano Ri.Ba. già emesse!\nNon è possibile procedere!")
                : QStringLiteral("Con queste scadenze risultano almeno parzialmente pagate!\n"
                                 "Non è possibile procedere!");
        QStringList boxes{pagate};
        // Deleting asks first.
        if (via == QLatin1String("eliminata"))
            boxes.prepend(QStringLiteral("Eliminare definitivamente la riga della Fattura selezionata"));
        QCOMPARE(prompter->texts(), boxes);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // The change is undone: no transaction open, and R1 still stored.
        QVERIFY(!card->transazioneAperta());
        QCOMPARE(colonna(QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_CORPO")), QStringList{"R1"});
        // P1 stays on S1 with 400000 paid; a receipt writes no payment.
        QCOMPARE(colonna(QStringLiteral("SELECT P.CODICE || ' ' || S.CODICE || ' ' || "
                                        "S.SCADENZA_IMPORTO_PAGATO FROM SCADENZE_PAGAMENTI P "
                                        "LEFT JOIN SCADENZE S ON S.CODICE = P.CODICE_SCADENZA")),
                 altrove == QLatin1String("ricevuta") ? QStringList() : QStringList{"P1 S1 400000"});
        // RIBA_EMESSA is set only in the receipt case.
        QCOMPARE(colonna(QStringLiteral("SELECT CODICE || ' ' || CAST(RIBA_EMESSA AS TEXT) FROM SCADENZE")),
                 QStringList{altrove == QLatin1String("ricevuta") ? "S1 1" : "S1 0"});
    }

    // A box of the card's Conferma waits for the user without the year's numbering: meanwhile
    // another workstation takes it at once.
    void confirmBoxesDoNotHoldTheNumbering_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("box");
        // 1 belongs to N1, so the number box.
        QTest::newRow("number already taken") << "1" << "S2" << GiaPresente;
        // 2 is free, but there is no customer, so the customer box.
        QTest::newRow("customer missing") << "2" << ""
                                          << QStringLiteral("Selezionate il Cliente prima di memorizzare "
                                                            "l'ordine");
    }

    void confirmBoxesDoNotHoldTheNumbering()
    {
        QFETCH(QString, numero);
        QFETCH(QString, cliente);
        QFETCH(QString, box);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        // N1, number 1 of 15/06/2024, in the clock's year.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA) VALUES ('N1', 1, '', 20240615)"));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QStringList presa;
        // At each box the other connection tries the 2024 numbering.
        provaNumerazioneAOgniBox(altra.db(), &presa);
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        scegliCliente(card);
        // Overrides the customer code, which is empty for the second row.
        card->cboCodice->setText(cliente);
        card->txtNrDoucmento->setText(numero);
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter->texts(), QStringList{box});
        // The single box found the numbering free.
        QCOMPARE(presa, QStringList{"presa"});
        // The card stays adding, with its transaction open.
        QVERIFY(card->bNuovo);
        QVERIFY(card->transazioneAperta());
    }

    // An edit that changes the payment type regenerates the deadlines, whose boxes wait for the
    // user: an edit that keeps the invoice's number and date holds no numbering, and one that
    // changes them shows its boxes once the numbering is let go; either way another workstation
    // numbers its invoices meanwhile. The refused change is undone, the allowed one stored.
    void editBoxesDoNotHoldTheNumbering_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("pagata");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("salvata");
        const QString pagate = QStringLiteral("Risultano 1 scadenze pagate da questa fattura!\n"
                                              "L'azione intrapresa non può proseguire!");
        const QString manuali = QStringLiteral(
                "In questa fattura risulta il blocco delle scadenze, perchè create o modificate "
                "manualmente!\nLe scadenze dovranno essere aggiornate manualmente o ripristinate dalla "
                "scheda 'Scadenze'");
        // Number kept and S1 partly paid: refused, and the head stays 7 RB30.
        QTest::newRow("number kept, a deadline paid") << "7" << true << pagate << "7 RB30";
        QTest::newRow("number changed, a deadline paid") << "9" << true << pagate << "7 RB30";
        // No payment, but manual deadlines: the change goes through and stores 9 RD, with the
        // manual-deadlines box.
        QTest::newRow("number changed, manual deadlines") << "9" << false << manuali << "9 RD";
    }

    void editBoxesDoNotHoldTheNumbering()
    {
        QFETCH(QString, numero);
        QFETCH(bool, pagata);
        QFETCH(QString, box);
        QFETCH(QString, salvata);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                              "VALUES ('10', 'IVA 10', 10)"));
        // Manual mark 0 when paid, 1 otherwise.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                              "CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, CLI_PAGAMENTO_CODICE, SCADENZE_MANUALI) "
                              "VALUES ('F1', 7, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '10', "
                              "10, 'RB30', ?)"),
               {pagata ? 0 : 1});
        // S1 of 100000, with 40000 paid when pagata.
        esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                              "SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, "
                              "SALDATA, RIBA_EMESSA) "
                              "VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F1', 20240410, ?, ?, 0, 0, 0)"),
               {qint64(100000), qint64(pagata ? 40000 : 0)});
        esegui(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, "
                              "GoM_INIZIO_SCAD, FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) "
                              "VALUES ('RD', 'Rimessa diretta', 1, 0, 0, 0, 0, 'Nessuno')"));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QStringList presa;
        provaNumerazioneAOgniBox(altra.db(), &presa);
        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->bInModifica);
        card->txtNrDoucmento->setText(numero);
        // Changing the payment type makes the deadlines again.
        card->cboTipoPagamento->setCodicePagamento(QStringLiteral("RD"));
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        QCOMPARE(prompter->texts(), QStringList{box});
        // Exactly one box, during which the other workstation took the numbering.
        QCOMPARE(presa, QStringList{"presa"});
        // The edit has ended, whether stored or undone.
        QVERIFY(!card->transazioneAperta());
        QCOMPARE(colonna(QStringLiteral("SELECT DOCUMENTO_NR || ' ' || CLI_PAGAMENTO_CODICE "
                                        "FROM FATTURE_ATTIVE_TESTA")),
                 QStringList{salvata});
    }

    // Claims refused because the other workstation holds the row, on every path that claims,
    // each in a savepoint of the card's transaction or in a transaction of its own undone whole:
    // the session keeps no statement of theirs, and none is refused its release.
    void refusedClaimsLeaveNoStatement_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("nellaScheda");
        // Five claiming paths, each either nested in the card's transaction or in one of its own.
        for (const char *via : {"articolo", "catena", "testa", "riga", "scadenze"}) {
            QTest::newRow(qPrintable(QLatin1String(via) + QStringLiteral(" in the card's transaction")))
                    << via << true;
            QTest::newRow(qPrintable(QLatin1String(via) + QStringLiteral(" in its own transaction")))
                    << via << false;
        }
    }

    void refusedClaimsLeaveNoStatement()
    {
        QFETCH(QString, via);
        QFETCH(bool, nellaScheda);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        // The fewest rows each path needs to have something to claim.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA) VALUES ('F1', 7, '', 20240310)"));
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA) "
                              "VALUES ('R1', 'F1', 1)"));
        esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, "
                              "QUANTITA_DISPONIBILE) VALUES ('A', 'NO', 'Vite', 'Nr', 0)"));
        esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                              "SCADENZA_DATA) VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F1', 20240410)"));
        // Two movements: the re-chain writes the first and is refused the second, by the same
        // statement.
        for (int ora : {80000, 90000}) {
            // Two movements of article A at two times of the same day, which ORDER BY lORA keeps
            // in order.
            esegui(QStringLiteral("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, "
                                  "QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) "
                                  "VALUES ('A', 20240310, ?, 'CARICO', 10000, 0, 0)"),
                   {ora});
        }
        // IDs in time order, used to build the chain and to hold the second.
        const QStringList ids = colonna(QStringLiteral("SELECT ID FROM MAGAZZINO ORDER BY lORA"));
        QCOMPARE(ids.size(), 2);
        // Without a time each is written by a statement of its own.
        const QList<documents::AnelloCatena> catena{
                {ids.at(0).toLongLong(), Money(), Money::fromUnits(10000), Money(), {}, {}},
                {ids.at(1).toLongLong(), Money(), Money::fromUnits(10000), Money(), {}, {}}};

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlDatabase altraDb = altra.db();
        // The other transaction holds the rows until rilascia rolls back.
        QVERIFY(altraDb.transaction());
        const auto rilascia = qScopeGuard([&] { altraDb.rollback(); });
        const QString tenuta = via == QLatin1String("articolo")  ? QStringLiteral("ARTICOLI_ANAGRAFICA")
                : via == QLatin1String("catena")                 ? QStringLiteral("MAGAZZINO")
                : via == QLatin1String("testa")                  ? QStringLiteral("FATTURE_ATTIVE_TESTA")
                : via == QLatin1String("riga")                   ? QStringLiteral("FATTURE_ATTIVE_CORPO")
                                                                 : QStringLiteral("SCADENZE");
        QSqlQuery tiene(altraDb);
        // For catena only the second movement is held, so the re-chain writes the first and is
        // refused the second; otherwise every row of the table is held.
        QVERIFY(tiene.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 FOR UPDATE")
                                   .arg(tenuta, via == QLatin1String("catena")
                                                        ? QStringLiteral("ID = ") + ids.at(1)
                                                        : QStringLiteral("1 = 1"))));

        // The program's own connection, whose prepared statements are counted.
        ADOjet_Conn &ado = *core::vars().objADOjet;
        const QSqlDatabase db = ado.database();
        // One claim of the path, refused: the refusal's SQLSTATE.
        const auto prova = [&]() -> QString {
            Errore errore;
            // Each branch tries one claim: "presa" when it got through, otherwise the error's
            // code.
            if (via == QLatin1String("articolo")) {
                std::optional<Money> giacenza;
                if (documents::PrendiArticolo(ado, SqlFragment{QStringLiteral("CODICE=?"), {"A"}}, giacenza,
                                              &errore))
                    return QStringLiteral("presa");
            } else if (via == QLatin1String("catena")) {
                Money corrente;
                if (documents::RiconcatenaMovimenti(ado, catena, 0, corrente, &errore,
                                                    documents::PresaCatena::PerArticolo))
                    return QStringLiteral("presa");
            } else if (via == QLatin1String("scadenze")) {
                // Deletes F1's deadlines, claiming them with NOWAIT in the subselect.
                if (ado.TransactQuery({{QStringLiteral("DELETE FROM SCADENZE WHERE CODICE IN (SELECT CODICE "
                                                       "FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE=? "
                                                       "FOR UPDATE NOWAIT)"),
                                        {"F1"}}}))
                    return QStringLiteral("presa");
                // lastError() may be empty, and value_or then gives an empty Errore.
                errore = ado.lastError().value_or(Errore());
            } else {
                const QString testo = via == QLatin1String("testa")
                        ? QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?")
                        : QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?");
                if (ado.RSLockHIDE(SqlFragment{testo, {via == QLatin1String("testa") ? "F1" : "R1"}}))
                    return QStringLiteral("presa");
                errore = ado.lastError().value_or(Errore());
            }
            // The SQLSTATE; 55P03 is PostgreSQL's lock_not_available.
            return errore.codice;
        };
        // Runs the claim `volte` times, each in a new unit undone afterwards, and returns the
        // distinct outcomes; an undo that fails adds "annullata male".
        const auto rifiutate = [&](int volte) {
            QStringList esiti;
            for (int i = 0; i < volte; ++i) {
                // annidata nests in the card's transaction; propria opens a transaction of its
                // own.
                UnitaDiLavoro unita
                        = nellaScheda ? UnitaDiLavoro::annidata(ado) : UnitaDiLavoro::propria(ado);
                if (!unita)
                    return QStringList{QStringLiteral("unità non aperta")};
                // In a transaction of its own, the first failure undoes the whole unit.
                std::optional<ADOjet_Conn::UnitaIndivisibile> indivisibile;
                if (!nellaScheda)
                    indivisibile.emplace(ado);
                esiti << prova();
                // Released before the unit is undone.
                indivisibile.reset();
                if (!unita.annulla())
                    esiti << QStringLiteral("annullata male");
            }
            // Forty identical refusals collapse to one entry.
            esiti.removeDuplicates();
            return esiti;
        };

        // The card's transaction, open for the nested rows while every claim runs.
        std::optional<UnitaDiLavoro> scheda;
        if (nellaScheda) {
            scheda.emplace(UnitaDiLavoro::propria(ado));
            QVERIFY(*scheda);
        }
        // The statements the path keeps for the next time are kept by the first claim.
        QCOMPARE(rifiutate(1), QStringList{"55P03"});
        // negati.count() is read before and after the claims; the difference must be 0.
        const db::testing::RefusedReleases negati;
        const int negatiPrima = negati.count();
        // Prepared statements in the session after the first claim.
        const int prima = preparate(db);
        QCOMPARE(rifiutate(40), QStringList{"55P03"});
        // Forty more refusals leave that count unchanged.
        QCOMPARE(preparate(db), prima);
        if (scheda) {
            // Undoing the card's transaction leaves it unchanged too.
            QVERIFY(scheda->annulla());
            QCOMPARE(preparate(db), prima);
        }
        QCOMPARE(negati.count() - negatiPrima, 0);
    }

    // Whatever the other workstation holds, the refusal is no fault of the program: an
    // information box with its reason alone, in the program's words, never the engine's English.
    void heldByTheOtherWorkstation_data()
    {
        QTest::addColumn<QString>("cosa");
        QTest::addColumn<QString>("box");
        QTest::newRow("card Modifica on a held head") << "modifica" << InModifica;
        QTest::newRow("article line on a held article") << "riga" << InModifica;
        QTest::newRow("card Conferma while the year's numbering is held")
                << "numerazione"
                << QStringLiteral("La numerazione delle fatture è in uso su un'altra postazione: riprovare.");
    }

    void heldByTheOtherWorkstation()
    {
        QFETCH(QString, cosa);
        QFETCH(QString, box);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                              "VALUES ('10', 'IVA 10', 10)"));
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                              "CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, SCADENZE_MANUALI) "
                              "VALUES ('F1', 7, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '10', "
                              "10, 0)"));
        esegui(ClienteS2);
        esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, "
                              "PREZZO_IMPONIBILE, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
                              "QUANTITA_DISPONIBILE) "
                              "VALUES ('A', 'NO', 'Vite', 'Nr', ?, '10', 'IVA 10', 10, ?)"),
               {qint64(34500), qint64(40000)});
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlDatabase altraDb = altra.db();
        QVERIFY(altraDb.transaction());
        const auto rilascia = qScopeGuard([&] { altraDb.rollback(); });
        QSqlQuery tiene(altraDb);

        // F1's row is held: Modifica is refused with an information box and leaves no edit and no
        // transaction.
        if (cosa == QLatin1String("modifica")) {
            QVERIFY(tiene.exec(
                    QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'F1' FOR UPDATE")));
            frmFattureAttive *card = apriCard(programma->main);
            QVERIFY(card);
            QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
            card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
            QCOMPARE(prompter->texts(), QStringList{box});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
            QVERIFY(!card->inModifica());
            QVERIFY(!card->transazioneAperta());
        } else if (cosa == QLatin1String("riga")) {
            // Article A is held: the line's save is refused and writes no line.
            QVERIFY(tiene.exec(
                    QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE = 'A' FOR UPDATE")));
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("10"), QStringLiteral("F1"), QDate(2024, 3, 10), QString());
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            f->txtInserimentoQuantita->setText(QStringLiteral("2"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            QCOMPARE(prompter->texts(), QStringList{box});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
            QCOMPARE(f->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
            QCOMPARE(colonna(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringList{"0"});
        } else {
            // The other connection holds the 2024 numbering, the clock's year, before the card
            // adds an invoice.
            QVERIFY(documents::BloccaNumerazione(altraDb, QStringLiteral("FATTURE_ATTIVE_TESTA"), 2024));
            frmFattureAttive *card = apriCard(programma->main);
            QVERIFY(card);
            card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
            scegliCliente(card);
            card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
            QCOMPARE(prompter->texts(), QStringList{box});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
            // The card stays adding, its transaction still usable: once the other workstation is
            // done, the same confirm goes through.
            QVERIFY(card->bNuovo);
            QVERIFY(card->transazioneAperta());
            // The rollback releases the numbering.
            QVERIFY(altraDb.rollback());
            prompter->messages.clear();
            card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
            QCOMPARE(prompter->texts(), QStringList());
            // The retry stores 8, after F1's 7.
            QCOMPARE(colonna(Numeri), (QStringList{"7", "8"}));
        }
    }
};

// Re-run with PostazioneArgument, the test program is one workstation of the number race.
int main(int argc, char *argv[])
{
    // The workstation path and the tests both need a QApplication.
    QApplication app(argc, argv);
    // A child of numberRace gets the flag first; postazione reads the rest from app.arguments().
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String(PostazioneArgument))
        return postazione(app.arguments());
    tst_Postazioni test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_postazioni.moc"
