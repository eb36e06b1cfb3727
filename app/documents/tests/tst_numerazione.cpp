/*
 * Checks the per-year numbering of invoice heads on every test engine: the number
 * ProssimoNumeroDocumento proposes, what ControllaNumeroDocumento refuses, and the boxes
 * AvvisiRinviati holds back. Each test builds its own database and fills FATTURE_ATTIVE_TESTA
 * through Documenti. It puts a FakePrompter in place, and a FakeClock where the date matters,
 * before calling the code under test, then compares the result with the boxes the prompter
 * recorded. The held-back box test runs this same binary again as a child with
 * BoxSottoNumerazione, so a Debug assertion stops the child and not the test run; main picks that
 * child path or QTest.
 */
#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/numerazione.h"
#include "app/core/tabelle/documents.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>
#include <optional>

namespace {

// Expected refusal when a number and its date break the order of the year's stored heads;
// numberCheck compares it with the text ControllaNumeroDocumento returns.
const QString Incoerente = QStringLiteral(
        "Il numero e la data del documento non sono coerenti con la numerazione/data dei documenti "
        "gia inseriti!");
// Expected refusal when the same number and suffix are already stored in the year. The data rows
// show that the suffix comparison ignores case and treats a Null suffix as the empty one.
const QString GiaPresente = QStringLiteral(
        "Il numero inserito è gia presente per l'anno selezionato!\n"
        "Prima di procedere inserite un valore aggiuntivo di fianco al numero del documento");
// Expected box once the year already holds 2147483647, the largest int, so that no next number can
// be proposed.
const QString OltreIlMassimo = QStringLiteral(
        "Impossibile proporre il numero del documento: è già stato usato il numero massimo 2147483647!");

// Re-run with this argument and a kind of box ("domanda", "input", "avviso"), the test program
// shows that box while a save's boxes are held back, and prints what was shown.
const char BoxSottoNumerazione[] = "--box-sotto-numerazione";

// Child-process body. It raises one box of the kind named by tipo inside an AvvisiRinviati scope,
// then prints two lines: how many boxes the prompter recorded while the scope lived, and every
// text recorded once the scope ended. A notice gives 0 and then its text. A question in a Debug
// build stops the process before anything is printed.
int boxSottoNumerazione(const QString &tipo)
{
    // Declared outside the inner block, so it is still in place and still recording when
    // AvvisiRinviati is destroyed and shows what it held back.
    platform::FakePrompter prompter;
    {
        documents::AvvisiRinviati avvisi;
        // Any tipo other than "domanda" or "input" falls through to a plain notice, which is the
        // path the "avviso" row takes.
        if (tipo == QLatin1String("domanda"))
            platform::MsgBox(QStringLiteral("Rigenerare le scadenze?"), platform::MsgButtons::YesNo,
                             platform::MsgIcon::Question);
        else if (tipo == QLatin1String("input"))
            platform::prompter().inputBox(QStringLiteral("Numero:"));
        else
            platform::MsgBox(QStringLiteral("Scadenze rigenerate"));
        // Counts message boxes and input boxes together, so any box that got past the hold shows
        // as a count above 0.
        std::printf("mostrati sotto: %d\n", int(prompter.messages.size() + prompter.inputs.size()));
    }
    // The texts are joined with '|' on one line, so the parent compares the whole output with a
    // single string.
    std::printf("mostrati: %s\n", qPrintable(prompter.texts().join(u'|')));
    return 0;
}

// The heads of FATTURE_ATTIVE_TESTA, "key number suffix yyyymmdd" each ('-' for no suffix, '~'
// for a suffix stored as Null), ';' between them; the ADOjet object is the program's while it
// lives.
class Documenti
{
public:
    // Creates every table of documents::Tabelle(), inserts one head for each ';'-separated entry
    // of teste, and only then installs the ADOjet object on the connection. The first failure
    // stores its text in m_problema and returns at once, so a failed build leaves m_ado empty.
    // Tests read problema() before going on.
    Documenti(QSqlDatabase cnn, const QString &teste) : m_cnn(cnn)
    {
        db::Schema schema;
        for (const db::TableDef &t : documents::Tabelle())
            schema.add(t);
        const QSqlError e = db::createSchema(m_cnn, schema);
        if (e.isValid()) {
            m_problema = e.text();
            return;
        }
        QSqlQuery sql(m_cnn);
        // SkipEmptyParts lets a trailing ';' or an empty teste through; an empty teste writes no
        // head, which is what the "first of the year" row needs.
        for (const QString &riga : teste.split(u';', Qt::SkipEmptyParts)) {
            // simplified() collapses runs of blanks so the fields split on single spaces: "A 5 B
            // 20260301" gives key A, number 5, suffix B and date 20260301. Every entry must carry
            // all four fields.
            const QStringList c = riga.simplified().split(u' ');
            sql.prepare(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, "
                                       "DOCUMENTO_NR_VAR, DOCUMENTO_DATA) VALUES (?, ?, ?, ?)"));
            sql.addBindValue(c.at(0));
            // The number column gets an int; 2147483647 still fits, and the largest-number rows
            // rely on that.
            sql.addBindValue(c.at(1).toInt());
            // '-' no suffix, '~' a suffix stored as Null
            sql.addBindValue(c.at(2) == QLatin1String("-")   ? QVariant(QStringLiteral(""))
                             : c.at(2) == QLatin1String("~") ? QVariant()
                                                             : QVariant(c.at(2)));
            // The date is bound as its yyyymmdd integer, for example 20260105 for 5 January 2026.
            sql.addBindValue(c.at(3).toInt());
            // The first insert that fails stops the loop, so the ADOjet object is never installed
            // on a half-filled table.
            if (!sql.exec()) {
                m_problema = sql.lastError().text();
                return;
            }
        }
        // Installed last, once the schema and rows are in place; it belongs to Documenti and is
        // destroyed with it at the end of each test.
        m_ado.emplace(m_cnn);
    }

    QString problema() const { return m_problema; }

private:
    QSqlDatabase m_cnn;
    std::optional<core::ADOjetInstallato> m_ado;
    QString m_problema;
};

} // namespace

// The numbering of the invoice heads per year, on both engines.
class tst_Numerazione : public QObject
{
    Q_OBJECT

private slots:
    // Each case runs once per test engine, with the engine's name leading the row name. dueAnni
    // stores 1, 2 and 3 in 2025 and 1, 2 and 4 in 2026. So 2026 gives 4 + 1 = 5, 2025 gives 3 + 1
    // = 4, and 2027, with nothing stored, gives 1.
    void nextNumberOfTheYear_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("teste");
        QTest::addColumn<int>("anno");
        QTest::addColumn<int>("atteso");

        const QString dueAnni = QStringLiteral(
                "A 1 - 20250105; B 2 - 20250301; C 3 - 20251231;"
                "D 1 - 20260102; E 2 - 20260110; F 4 - 20260201");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " first of the year") << engine << QString() << 2026 << 1;
            // The stored head is number 5 with suffix B; the proposal looks at the number alone
            // and gives 5 + 1 = 6.
            QTest::newRow(e + " a suffix counts as its number")
                    << engine << QStringLiteral("A 5 B 20260301") << 2026 << 6;
            QTest::newRow(e + " after a gap, the highest plus one") << engine << dueAnni << 2026 << 5;
            QTest::newRow(e + " another year keeps its own count") << engine << dueAnni << 2025 << 4;
            QTest::newRow(e + " a year without documents") << engine << dueAnni << 2027 << 1;
            // 2147483646 + 1 reaches the int maximum and is still proposed. With 2147483647
            // stored, the next row expects a refusal, which atteso marks as 0.
            QTest::newRow(e + " up to the largest")
                    << engine << QStringLiteral("A 2147483646 - 20260105") << 2026 << 2147483647;
            // Refused (0), never negative.
            QTest::newRow(e + " none after the largest")
                    << engine << QStringLiteral("A 2147483647 - 20260105") << 2026 << 0;
        }
    }

    void nextNumberOfTheYear()
    {
        QFETCH(QString, engine);
        QFETCH(QString, teste);
        QFETCH(int, anno);
        QFETCH(int, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        Documenti documenti(database.db(), teste);
        QVERIFY2(documenti.problema().isEmpty(), qPrintable(documenti.problema()));
        // Today is fixed at 7 March 2026, so an accepted proposal carries "07/03/2026" as its
        // date, whatever year was asked for.
        platform::FakeClock orologio(QDateTime(QDate(2026, 3, 7), QTime(9, 30)));
        platform::FakePrompter prompter;

        const Esito<documents::NuovoNumeroDocumento> nuovo
                = documents::ProssimoNumeroDocumento(qint16(anno), QStringLiteral("FATTURE_ATTIVE_TESTA"));
        // Even a refusal leaves causa() without a description: running out of numbers is a box
        // shown to the user, not an error handed back to the caller.
        QVERIFY2(nuovo.causa().descrizione.isEmpty(), qPrintable(nuovo.causa().descrizione));
        const bool rifiutato = atteso == 0;
        // A refusal has shown its own box.
        QCOMPARE(nuovo.riuscito(), !rifiutato);
        QCOMPARE(nuovo.giaMostrato(), rifiutato);
        if (!rifiutato) {
            QCOMPARE(nuovo->numero, atteso);
            QCOMPARE(nuovo->data, QStringLiteral("07/03/2026"));
        }
        // A refusal shows exactly one box, OltreIlMassimo, with an exclamation icon; an accepted
        // number shows none.
        QCOMPARE(prompter.texts(), rifiutato ? QStringList{OltreIlMassimo} : QStringList());
        if (rifiutato)
            QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        // The table's name is matched ignoring case.
        const auto minuscolo
                = documents::ProssimoNumeroDocumento(qint16(anno), QStringLiteral("fatture_attive_testa"));
        // The lowercase name must give the same number. A refusal there maps to 0 and so matches
        // atteso; its own box comes after the texts were compared above.
        QCOMPARE(minuscolo ? minuscolo->numero : 0, atteso);
    }

    void nextNumberRefusals()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Documenti documenti(database.db(), QStringLiteral("A 7 - 20260105"));
        QVERIFY2(documenti.problema().isEmpty(), qPrintable(documenti.problema()));
        platform::FakePrompter prompter;

        // 999 has three digits, so the year check refuses it with one critical box, and
        // giaMostrato() tells the caller not to show another.
        Esito<documents::NuovoNumeroDocumento> nuovo
                = documents::ProssimoNumeroDocumento(qint16(999), QStringLiteral("FATTURE_ATTIVE_TESTA"));
        QVERIFY(nuovo.giaMostrato());
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().text, QStringLiteral("Inserire L'anno con 4 cifre!"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);

        // A name that is not one of the program's head tables never reaches the SQL.
        nuovo = documents::ProssimoNumeroDocumento(qint16(2026),
                                                      QStringLiteral("FATTURE_ATTIVE_TESTA WHERE 1=1 --"));
        // This refusal carries a description but shows no box; the message count stays at the 1
        // left by the year check.
        QVERIFY(!nuovo);
        QVERIFY(!nuovo.giaMostrato());
        QCOMPARE(nuovo.causa().descrizione,
                 QStringLiteral("Tabella non ammessa: FATTURE_ATTIVE_TESTA WHERE 1=1 --"));
        QCOMPARE(prompter.messages.size(), 1);
    }

    // Expected message per case, empty when accepted. nove stores A 9 on 20260320, dieci stores A
    // 10 on 20260314, and unoCinque stores 1 on 20260110 and 5 on 20260120. Number 3 fits between
    // 1 and 5 only when its date lies between 10 and 20 January: on the 15th it is accepted, on
    // the 21st or the 9th it is Incoerente.
    void numberCheck_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("teste");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("data");
        QTest::addColumn<QString>("suffisso");
        QTest::addColumn<QString>("messaggio"); // empty: accepted

        const QString nove = QStringLiteral("A 9 - 20260320");
        const QString dieci = QStringLiteral("A 10 - 20260314");
        const QString unoCinque = QStringLiteral("A 1 - 20260110; B 5 - 20260120");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            auto riga = [&](const char *nome, const QString &teste, const char *codice, int numero, int data,
                            const char *suffisso, const QString &messaggio) {
                QTest::newRow(e + ' ' + nome) << engine << teste << QString::fromUtf8(codice) << numero
                                              << data << QString::fromUtf8(suffisso) << messaggio;
            };
            // Number 0 with date 0 gets the number message, so the number is checked before the
            // date.
            riga("number 0 is tested first", nove, "N", 0, 0, "",
                 QStringLiteral("Inserite il numero del documento!"));
            riga("no date", nove, "N", 10, 0, "", QStringLiteral("Inserire la data del documento!"));
            riga("higher number, earlier date", nove, "N", 10, 20260315, "", Incoerente);
            riga("higher number, same date", nove, "N", 10, 20260320, "", QString());
            riga("higher number, later date", nove, "N", 10, 20260325, "", QString());
            // Number 10 with suffix A sits beside the stored 10 but must share its date: 20260315
            // is refused and 20260314 accepted.
            riga("same number with suffix, later date", dieci, "N", 10, 20260315, "A", Incoerente);
            riga("same number with suffix, same date", dieci, "N", 10, 20260314, "A", QString());
            riga("same number and suffix", dieci, "N", 10, 20260314, "", GiaPresente);
            riga("suffixes compare ignoring case", QStringLiteral("A 10 a 20260314"), "N", 10, 20260314, "A",
                 GiaPresente);
            // Code A is the stored head itself, as when that head is being edited, so its own
            // number 10 does not count as already present.
            riga("the head's own row is left out", dieci, "A", 10, 20260314, "", QString());
            // '~' stores the suffix as Null. An empty typed suffix then matches it, while suffix A
            // does not.
            riga("a suffix stored as Null is the empty one", QStringLiteral("A 10 ~ 20260314"), "N", 10,
                 20260314, "", GiaPresente);
            riga("a suffix stored as Null is not another suffix", QStringLiteral("A 10 ~ 20260314"), "N", 10,
                 20260314, "A", QString());
            riga("a number between, with a date between", unoCinque, "N", 3, 20260115, "", QString());
            riga("a number between, dated after the higher", unoCinque, "N", 3, 20260121, "", Incoerente);
            riga("a number between, dated before the lower", unoCinque, "N", 3, 20260109, "", Incoerente);
            // The stored heads are dated 2025 and 2027, so nothing in 2026 constrains number 10 on
            // 1 January.
            riga("other years never count", QStringLiteral("A 10 - 20251220; B 1 - 20270101"), "N", 10,
                 20260101, "", QString());
            // The suffix L'A is compared as plain text, apostrophe included: the same suffix is
            // found present, while L'B is not.
            riga("an apostrophe in the suffix is a plain letter", QStringLiteral("A 7 L'A 20260110"), "N", 7,
                 20260110, "L'A", GiaPresente);
            riga("another suffix with an apostrophe", QStringLiteral("A 7 L'A 20260110"), "N", 7, 20260110,
                 "L'B", QString());
        }
    }

    void numberCheck()
    {
        QFETCH(QString, engine);
        QFETCH(QString, teste);
        QFETCH(QString, codice);
        QFETCH(int, numero);
        QFETCH(int, data);
        QFETCH(QString, suffisso);
        QFETCH(QString, messaggio);
        VENDARO_TEST_DATABASE(database, engine);
        Documenti documenti(database.db(), teste);
        QVERIFY2(documenti.problema().isEmpty(), qPrintable(documenti.problema()));
        platform::FakePrompter prompter;

        // The number is passed as qint16, and every row's number fits. The result succeeds whether
        // the number is accepted or refused: its value is the refusal text, empty when accepted. A
        // failed result is kept for errors.
        const Esito<QString> ammesso = documents::ControllaNumeroDocumento(
                QStringLiteral("FATTURE_ATTIVE_TESTA"), codice, qint16(numero), data, suffisso);
        QVERIFY2(ammesso, qPrintable(ammesso.causa().descrizione));
        // The refusal's text comes back for the caller to show once the numbering is let go.
        QCOMPARE(*ammesso, messaggio);
        // The check itself shows nothing, so the caller can show the refusal only after the
        // numbering is released.
        QVERIFY(prompter.messages.isEmpty());
        if (!messaggio.isEmpty()) {
            // MostraRifiutoNumero shows the given text as one exclamation box with only an OK
            // button.
            documents::MostraRifiutoNumero(*ammesso);
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(prompter.last().text, messaggio);
            QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
            QCOMPARE(prompter.last().buttons, platform::MsgButtons::OkOnly);
        }
    }

    // A table outside the program's head tables is refused with a cause and without any box.
    void checkRefusesAForeignTable()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Documenti documenti(database.db(), QString());
        QVERIFY2(documenti.problema().isEmpty(), qPrintable(documenti.problema()));
        platform::FakePrompter prompter;
        const Esito<QString> ammesso = documents::ControllaNumeroDocumento(
                QStringLiteral("SOGGETTI"), QStringLiteral("N"), 1, 20260101, QString());
        QVERIFY(!ammesso);
        QCOMPARE(ammesso.causa().descrizione, QStringLiteral("Tabella non ammessa: SOGGETTI"));
        QVERIFY(prompter.messages.isEmpty());
    }

    void checkReportsADatabaseFailure()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        // ADOjetInstallato on a database that has no tables, so the check's own query fails.
        core::ADOjetInstallato installato(database.db()); // no tables
        platform::FakePrompter prompter;
        const Esito<QString> ammesso = documents::ControllaNumeroDocumento(
                QStringLiteral("FATTURE_ATTIVE_TESTA"), QStringLiteral("N"), 1, 20260101, QString());
        QVERIFY(!ammesso);
        const Errore errore = ammesso.causa();
        // The engine's error text is matched ignoring case, since an engine may report the table
        // name in another case.
        QVERIFY2(errore.descrizione.contains(QStringLiteral("FATTURE_ATTIVE_TESTA"), Qt::CaseInsensitive),
                 qPrintable(errore.descrizione));
        QVERIFY(prompter.messages.isEmpty());
    }

    // While a save holds the year's numbering, a box that asks something would keep the other
    // workstations waiting for the user: a Debug build stops at it. A notice is held back and
    // shown afterwards.
    void noQuestionUnderTheNumbering_data()
    {
        // tipo is passed to the child. domanda is the text the child's assertion must quote, and
        // it is empty for the notice, which does not stop the child.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("domanda");
        QTest::newRow("Yes/No question") << "domanda" << "Rigenerare le scadenze?";
        QTest::newRow("input box") << "input" << "Numero:";
        QTest::newRow("notice") << "avviso" << "";
    }

    void noQuestionUnderTheNumbering()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, domanda);
#ifdef QT_NO_DEBUG
        // A release build does not stop at the question, so only the notice row can run there.
        if (!domanda.isEmpty())
            QSKIP("only a Debug build stops at a question");
#endif
        QProcess figlio;
        // The stop leaves no core file behind.
        figlio.setChildProcessModifier([] {
            // Runs in the child after the fork and before the exec: a core limit of zero keeps the
            // stopped child from writing a core file.
            const rlimit nessuno{0, 0};
            setrlimit(RLIMIT_CORE, &nessuno);
        });
        // Runs this same binary with BoxSottoNumerazione and tipo; main hands both to
        // boxSottoNumerazione.
        figlio.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(BoxSottoNumerazione), tipo});
        QVERIFY(figlio.waitForFinished(30000));
        const QString uscita = QString::fromLocal8Bit(figlio.readAllStandardOutput());
        const QString errori = QString::fromLocal8Bit(figlio.readAllStandardError());
        // The notice: a normal exit with code 0, nothing shown while it was held, then its text
        // once AvvisiRinviati ended.
        if (domanda.isEmpty()) {
            QCOMPARE(figlio.exitStatus(), QProcess::NormalExit);
            QCOMPARE(figlio.exitCode(), 0);
            QCOMPARE(uscita, QStringLiteral("mostrati sotto: 0\nmostrati: Scadenze rigenerate\n"));
            return;
        }
        // A question: the assertion aborts the child, so it ends by crash before its first printf,
        // and stderr carries Qt's assertion text with the question quoted.
        QCOMPARE(figlio.exitStatus(), QProcess::CrashExit);
        QCOMPARE(uscita, QString());
        QVERIFY2(errori.contains(QStringLiteral("ASSERT failure in AvvisiRinviati: \"a question asked while the "
                                                "year's numbering is held: ")
                                 + domanda + QLatin1Char('"')),
                 qPrintable(errori));
    }
};

// Re-run with BoxSottoNumerazione, the test program shows one box under the numbering.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The child path needs both the flag and the box kind, hence more than two arguments; anything
    // else runs the tests.
    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String(BoxSottoNumerazione))
        return boxSottoNumerazione(QString::fromLocal8Bit(argv[2]));
    tst_Numerazione test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_numerazione.moc"
