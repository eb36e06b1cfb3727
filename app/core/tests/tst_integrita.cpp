/*
 * Tests the referential-integrity checks that decide whether a code may be deleted, and the claims
 * a save takes on the codes it stores. The schema is small: each table has an integer ID and only
 * the text columns the checks count. Each core::Integrita* check, reached by name through
 * `controllo`, returns true when the code is in use and shows the per-table counts in one
 * information box. EliminaSeNonUsata repeats that check inside the deletion and deletes the CODICI
 * row only when nothing names it. The Postgres-only tests use AltraConnessione as another
 * workstation that holds locks or uncommitted rows, and check that the program is answered at once
 * with a worded cause instead of waiting. Programma puts the test connection into core::vars for
 * the code that reads it from there, and tests check through GestioneCommit that no transaction is
 * left open.
 */
#include "app/core/adojet_conn.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/rigacaricata.h"

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using db::Column;
using db::TableDef;

namespace {

// Just the columns the checks count, each table with a key of its own.
TableDef tabella(const QString &nome, const QStringList &colonne)
{
    // ID is the not-null primary key; inserisci fills it from its own counter.
    TableDef t(nome);
    t.add(Column::int32(QStringLiteral("ID")).notNull());
    for (const QString &c : colonne)
        t.add(Column::text(c, 20));
    t.primaryKey({QStringLiteral("ID")});
    return t;
}

db::Schema schema()
{
    db::Schema s;
    s.add(tabella(QStringLiteral("SOGGETTI_ANAGRAFICA"), {"TipoSoggetto", "CodicePagamento"}));
    s.add(tabella(QStringLiteral("ARTICOLI_ANAGRAFICA"),
                  {"CODICE_FORNITORE", "CODICE_CATEGORIA", "CODICE_SUBCATEGORIA", "IVA_CODICE"}));
    s.add(tabella(QStringLiteral("ARTICOLI_SUBCATEGORIE"), {"CODICE_CATEGORIA"}));
    s.add(tabella(QStringLiteral("MAGAZZINO"), {"CODICE_ARTICOLO"}));
    s.add(tabella(QStringLiteral("REPERIBILI"), {"ConstReperibile"}));
    s.add(tabella(QStringLiteral("TIPIPAGAMENTI"), {"CAT"}));
    s.add(tabella(QStringLiteral("FATTURE_ATTIVE_TESTA"), {"CLI_PAGAMENTO_CODICE"}));
    // The rows to delete, whatever they are: each check counts only the tables that name them.
    s.add(tabella(QStringLiteral("CODICI"), {"CODICE"}));
    return s;
}

bool inserisci(const QSqlDatabase &database, const QString &tabella, const QStringList &colonne,
               const QList<QVariantList> &righe)
{
    // Static, so every inserted row gets a new ID across tables and calls; it never restarts
    // within the process.
    static int id = 0;
    for (const QVariantList &riga : righe) {
        QSqlQuery q(database);
        // For two columns this builds "INSERT INTO T (ID, A, B) VALUES (?, ?, ?)". The leading ?
        // is the ID, and ", ?" is repeated once per column.
        const QString sql = QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (?%3)")
                                    .arg(tabella, colonne.join(QLatin1String(", ")),
                                         QStringLiteral(", ?").repeated(colonne.size()));
        if (!db::exec(q, sql, QVariantList{++id} + riga)) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

bool prepara(const db::testing::TestDatabase &database)
{
    QSqlDatabase c = database.db();
    if (const QSqlError e = db::createSchema(c, schema()); e.isValid()) {
        qWarning("%s", qPrintable(e.text()));
        return false;
    }
    QList<QVariantList> magazzino;
    // Twelve MAGAZZINO rows name ART1, which gives the "12 record" line.
    for (int i = 0; i < 12; ++i)
        magazzino.append({QStringLiteral("ART1")});
    // Seed data. RB'30 is named twice in SOGGETTI_ANAGRAFICA and once in FATTURE_ATTIVE_TESTA. The
    // second article has no supplier, so F1 counts 1. CAT1 appears in both articles and in one
    // subcategory, while CAT2 appears in two subcategories. CODICI's rows are what the deletions
    // remove.
    return inserisci(c, "SOGGETTI_ANAGRAFICA", {"TipoSoggetto", "CodicePagamento"},
                     {{"CLI", "RB'30"}, {"CLI", "RB'30"}, {"CLI", "BB"}})
           && inserisci(c, "ARTICOLI_ANAGRAFICA",
                        {"CODICE_FORNITORE", "CODICE_CATEGORIA", "CODICE_SUBCATEGORIA", "IVA_CODICE"},
                        {{"F1", "CAT1", "SUB1", "22'A"}, {QVariant(), "CAT1", "SUB1", "22"}})
           && inserisci(c, "ARTICOLI_SUBCATEGORIE", {"CODICE_CATEGORIA"}, {{"CAT1"}, {"CAT2"}, {"CAT2"}})
           && inserisci(c, "MAGAZZINO", {"CODICE_ARTICOLO"}, magazzino)
           && inserisci(c, "REPERIBILI", {"ConstReperibile"}, {{"TELEFONO"}})
           && inserisci(c, "TIPIPAGAMENTI", {"CAT"}, {{"RIBA"}, {"RIBA"}, {"RIBA"}, {"RIBA"}})
           && inserisci(c, "FATTURE_ATTIVE_TESTA", {"CLI_PAGAMENTO_CODICE"}, {{"RB'30"}, {"RD"}})
           && inserisci(c, "CODICI", {"CODICE"}, {{"NUOVO"}, {"ALTRO"}});
}

using Controllo = std::function<bool(const QString &)>;

// Pagamento passes 0 and PagamentoCambioCategoria passes 1; the 1 variant gives the
// category-change footer and does not count the invoices. An unknown name yields an empty
// function, which QVERIFY(c) catches.
Controllo controllo(const QString &nome)
{
    static const QHash<QString, Controllo> controlli{
            {"TipoSoggetto", core::IntegritaTipoSoggetto},
            {"Fornitore", core::IntegritaFornitore},
            {"CategoriaArticoli", core::IntegritaCategoriaArticoli},
            {"SubcategoriaArticoli", core::IntegritaSubcategoriaArticoli},
            {"CodiceIva", core::IntegritaCodiceIva},
            {"Articolo", core::IntegritaArticolo},
            {"Reperibile", core::IntegritaReperibile},
            {"CategoriaPagamenti", core::IntegritaCategoriaPagamenti},
            {"Pagamento", [](const QString &c) { return core::IntegritaPagamento(c, 0); }},
            {"PagamentoCambioCategoria",
             [](const QString &c) { return core::IntegritaPagamento(c, 1); }},
    };
    return controlli.value(nome);
}

// The reference kind each name passes to EliminaSeNonUsata, so the deletion repeats the same
// check.
const QHash<QString, core::Riferimento> riferimenti{
        {"TipoSoggetto", core::Riferimento::TipoSoggetto},
        {"Fornitore", core::Riferimento::Fornitore},
        {"CategoriaArticoli", core::Riferimento::CategoriaArticoli},
        {"SubcategoriaArticoli", core::Riferimento::SubcategoriaArticoli},
        {"CodiceIva", core::Riferimento::CodiceIva},
        {"Articolo", core::Riferimento::Articolo},
        {"Reperibile", core::Riferimento::Reperibile},
        {"CategoriaPagamenti", core::Riferimento::CategoriaPagamenti},
        {"Pagamento", core::Riferimento::Pagamento},
};

// The program on the test database, as a deletion finds it: the shared connection and the
// data-access object on it.
struct Programma
{
    // The connection is assigned to core::vars() inside the initialiser, so the shared connection
    // is set before `installato` is built. The destructor clears it again.
    explicit Programma(const QSqlDatabase &database)
        : installato((core::vars().cnnDatabase = database))
    {
    }
    ~Programma() { core::vars().cnnDatabase = QSqlDatabase(); }
    core::ADOjetInstallato installato;
};

// The deletion of CODICI's row `codice` after the check `nome` allowed it.
Esito<QList<int>> elimina(const QString &nome, const QString &codice)
{
    // Table, key column, code and reference kind, followed by the delete statement to run when the
    // code is free. The result lists the rows each statement affected.
    return core::EliminaSeNonUsata({QStringLiteral("CODICI"), QStringLiteral("CODICE"), codice,
                                    riferimenti.value(nome)},
                                   {{QStringLiteral("DELETE FROM CODICI WHERE CODICE=?"), {codice}}});
}

const QString Testa = QStringLiteral("Violazione dell'integrità referenziale dei dati per:\n");
const QString Piede = QStringLiteral("Impossibile eliminare il record!");
const QString PiedeCategoria = QStringLiteral("Non è possibili modificare la categoria di appartenenza \n"
                                              "per un pagamento utilizzato in anagrafica soggetti!");

} // namespace

class TestIntegrita : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSqlCipherDriver(); }
    void cleanup() { core::reset(); }

    void controlli_data();
    void controlli();
    void conteggioFallito_data() { db::testing::addEngineRows(); }
    void conteggioFallito();
    void ricontrolloNellEliminazione_data();
    void ricontrolloNellEliminazione();
    void eliminazioneSenzaRiferimenti_data();
    void eliminazioneSenzaRiferimenti();
    void altraPostazioneInScrittura_data();
    void altraPostazioneInScrittura();
    void eliminazioneDentroUnaScheda();
    void riferimentoTenuto_data();
    void riferimentoTenuto();
    void riferimentiInUnaVolta_data();
    void riferimentiInUnaVolta();
    void preseSenzaConnessione();

private:
    QStringList codici(const db::testing::TestDatabase &database);
};

QStringList TestIntegrita::codici(const db::testing::TestDatabase &database)
{
    QSqlQuery q(database.db());
    QStringList codici;
    if (!q.exec(QStringLiteral("SELECT CODICE FROM CODICI ORDER BY CODICE")))
        return {q.lastError().text()};
    while (q.next())
        codici.append(q.value(0).toString());
    return codici;
}

void TestIntegrita::controlli_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("messaggio"); // empty: the code is free and nothing is shown

    struct Caso
    {
        const char *riga;
        const char *nome;
        const char *codice;
        QString messaggio;
    };
    // Worked example: CLI is named by 3 SOGGETTI_ANAGRAFICA rows, giving "(3 record)". The spacing
    // before "(" differs from table to table and is part of the expected text.
    const QList<Caso> casi{
            {"tipo soggetto usato", "TipoSoggetto", "CLI",
             Testa + "Nome tabella: ANAGRAFICA SOGGETTI (3 record)\n" + Piede},
            {"tipo soggetto libero", "TipoSoggetto", "FOR", QString()},
            {"fornitore", "Fornitore", "F1", Testa + "Nome tabella: ANAGRAFICA ARTICOLI(1 record)\n" + Piede},
            {"categoria in due tabelle", "CategoriaArticoli", "CAT1",
             Testa + "Nome tabella: ANAGRAFICA ARTICOLI (2 record)\n"
                     "Nome tabella: ARTICOLI SUB CATEGORIE(1 record)\n" + Piede},
            {"categoria solo in sottocategorie", "CategoriaArticoli", "CAT2",
             Testa + "Nome tabella: ARTICOLI SUB CATEGORIE(2 record)\n" + Piede},
            {"categoria libera", "CategoriaArticoli", "CAT3", QString()},
            {"sottocategoria", "SubcategoriaArticoli", "SUB1",
             Testa + "Nome tabella: ANAGRAFICA ARTICOLI (2 record)\n" + Piede},
            {"codice iva con apostrofo", "CodiceIva", "22'A",
             Testa + "Nome tabella: ANAGRAFICA ARTICOLI (1 record)\n" + Piede},
            {"codice iva senza apostrofo", "CodiceIva", "22",
             Testa + "Nome tabella: ANAGRAFICA ARTICOLI (1 record)\n" + Piede},
            {"codice iva libero con apostrofo", "CodiceIva", "22'", QString()},
            {"articolo", "Articolo", "ART1", Testa + "Nome tabella: MAGAZZINO (12 record)\n" + Piede},
            {"reperibile, maiuscole e minuscole", "Reperibile", "telefono",
             Testa + "Nome tabella: REPERIBILI (Soggetti/Indirizzi) (1 record)\n" + Piede},
            {"categoria pagamenti", "CategoriaPagamenti", "RIBA",
             Testa + "Nome tabella: ANAGRAFICA PAGAMENTI (4 record)\n" + Piede},
            {"pagamento con apostrofo", "Pagamento", "RB'30",
             Testa + "Nome tabella: SOGGETTI ANAGRAFICA (2 record)\nNome tabella: FATTURE ATTIVE (1 record)\n"
                     + Piede},
            // The invoices' deadlines are made from the type their head names.
            {"pagamento delle sole fatture", "Pagamento", "RD",
             Testa + "Nome tabella: FATTURE ATTIVE (1 record)\n" + Piede},
            {"pagamento libero", "Pagamento", "BON", QString()},
            {"pagamento, cambio di categoria", "PagamentoCambioCategoria", "RB'30",
             Testa + "Nome tabella: SOGGETTI ANAGRAFICA (2 record)\n" + PiedeCategoria},
            // The invoices copy nothing of the type's category.
            {"pagamento delle sole fatture, cambio di categoria", "PagamentoCambioCategoria", "RD", QString()},
    };
    // Every case runs once per engine, with the engine in the row name.
    for (const QString &engine : db::testing::engines()) {
        for (const Caso &c : casi) {
            QTest::addRow("%s: %s", qPrintable(engine), c.riga)
                    << engine << QString::fromLatin1(c.nome) << QString::fromLatin1(c.codice) << c.messaggio;
        }
    }
}

void TestIntegrita::controlli()
{
    QFETCH(QString, engine);
    QFETCH(QString, nome);
    QFETCH(QString, codice);
    QFETCH(QString, messaggio);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(prepara(database));
    core::ADOjetInstallato installato(database.db());
    platform::FakePrompter prompter;

    const Controllo c = controllo(nome);
    QVERIFY(c);
    // The check returns true when the code is in use, which blocks the deletion, and false when it
    // is free.
    QCOMPARE(c(codice), !messaggio.isEmpty());
    if (messaggio.isEmpty()) {
        QVERIFY(prompter.messages.isEmpty());
        return;
    }
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().text, messaggio);
    QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
    QCOMPARE(prompter.last().title, platform::programTitle());
}

// A count that cannot be made never lets the delete go ahead.
void TestIntegrita::conteggioFallito()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(prepara(database));
    QSqlQuery q(database.db());
    // MAGAZZINO is dropped before the check runs, so the check's count for it cannot be made.
    QVERIFY(q.exec(QStringLiteral("DROP TABLE MAGAZZINO")));
    core::ADOjetInstallato installato(database.db());
    platform::FakePrompter prompter;

    // The failed count returns true and shows a critical error box naming the table, instead of
    // reporting the code as free.
    QVERIFY(core::IntegritaArticolo(QStringLiteral("ART1")));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione errori!"));
    QVERIFY(prompter.last().text.contains(QStringLiteral("MAGAZZINO"), Qt::CaseInsensitive));
}

// While the question is on the screen, another workstation stores a row that names the code the
// check found free: Yes deletes nothing and shows the check's own box, once the unit has ended.
void TestIntegrita::ricontrolloNellEliminazione_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tabella"); // where the other workstation names the code
    QTest::addColumn<QString>("colonna");
    QTest::addColumn<QString>("riga");    // the message's line for it
    struct Caso
    {
        const char *nome;
        const char *tabella;
        const char *colonna;
        const char *riga;
    };
    const QList<Caso> casi{
            {"TipoSoggetto", "SOGGETTI_ANAGRAFICA", "TipoSoggetto",
             "Nome tabella: ANAGRAFICA SOGGETTI (1 record)"},
            {"Fornitore", "ARTICOLI_ANAGRAFICA", "CODICE_FORNITORE",
             "Nome tabella: ANAGRAFICA ARTICOLI(1 record)"},
            {"CategoriaArticoli", "ARTICOLI_SUBCATEGORIE", "CODICE_CATEGORIA",
             "Nome tabella: ARTICOLI SUB CATEGORIE(1 record)"},
            {"SubcategoriaArticoli", "ARTICOLI_ANAGRAFICA", "CODICE_SUBCATEGORIA",
             "Nome tabella: ANAGRAFICA ARTICOLI (1 record)"},
            {"CodiceIva", "ARTICOLI_ANAGRAFICA", "IVA_CODICE",
             "Nome tabella: ANAGRAFICA ARTICOLI (1 record)"},
            {"Articolo", "MAGAZZINO", "CODICE_ARTICOLO", "Nome tabella: MAGAZZINO (1 record)"},
            {"Reperibile", "REPERIBILI", "ConstReperibile",
             "Nome tabella: REPERIBILI (Soggetti/Indirizzi) (1 record)"},
            {"CategoriaPagamenti", "TIPIPAGAMENTI", "CAT", "Nome tabella: ANAGRAFICA PAGAMENTI (1 record)"},
            {"Pagamento", "SOGGETTI_ANAGRAFICA", "CodicePagamento",
             "Nome tabella: SOGGETTI ANAGRAFICA (1 record)"},
    };
    for (const QString &engine : db::testing::engines()) {
        for (const Caso &c : casi) {
            QTest::addRow("%s: %s", qPrintable(engine), c.nome)
                    << engine << QString::fromLatin1(c.nome) << QString::fromLatin1(c.tabella)
                    << QString::fromLatin1(c.colonna) << QString::fromLatin1(c.riga);
        }
    }
}

void TestIntegrita::ricontrolloNellEliminazione()
{
    QFETCH(QString, engine);
    QFETCH(QString, nome);
    QFETCH(QString, tabella);
    QFETCH(QString, colonna);
    QFETCH(QString, riga);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(prepara(database));
    // A second connection, acting as another workstation writing to the same database.
    db::testing::AltraConnessione altra(database);
    QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
    const Programma programma(database.db());
    platform::FakePrompter prompter;

    // Before the other workstation writes, the check finds NUOVO free and shows no box.
    QVERIFY(!controllo(nome)(QStringLiteral("NUOVO")));
    QVERIFY(prompter.messages.isEmpty());
    // Typed otherwise by the other workstation: codes compare ignoring case.
    QVERIFY(inserisci(altra.db(), tabella, {colonna}, {{QStringLiteral("nuovo")}}));

    // The check repeated inside the deletion finds the lower-case "nuovo", so nothing is deleted.
    // The box has already been shown, so callers must not show another.
    const Esito<QList<int>> eliminata = elimina(nome, QStringLiteral("NUOVO"));
    QVERIFY(!eliminata);
    QVERIFY(eliminata.giaMostrato());
    QCOMPARE(prompter.texts(), QStringList{Testa + riga + "\n" + Piede});
    QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
    QCOMPARE(codici(database), (QStringList{"ALTRO", "NUOVO"}));
    // Refusing the deletion leaves no transaction open.
    QVERIFY(!programma.installato->GestioneCommit(ADOjet_Conn::AskTransaction));
}

// With nothing naming it the row goes; a row already gone runs nothing, for the window's own
// sentence. Neither shows a box.
void TestIntegrita::eliminazioneSenzaRiferimenti_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QList<int>>("righe");
    QTest::addColumn<QStringList>("restano");
    for (const QString &engine : db::testing::engines()) {
        // A free code deletes 1 row. A code that is already absent deletes 0 rows and still counts
        // as success.
        QTest::addRow("%s: libera", qPrintable(engine))
                << engine << "NUOVO" << QList<int>{1} << QStringList{"ALTRO"};
        QTest::addRow("%s: gia eliminata", qPrintable(engine))
                << engine << "ASSENTE" << QList<int>{0} << QStringList{"ALTRO", "NUOVO"};
    }
}

void TestIntegrita::eliminazioneSenzaRiferimenti()
{
    QFETCH(QString, engine);
    QFETCH(QString, codice);
    QFETCH(QList<int>, righe);
    QFETCH(QStringList, restano);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(prepara(database));
    const Programma programma(database.db());
    platform::FakePrompter prompter;

    const Esito<QList<int>> eliminata = elimina(QStringLiteral("Articolo"), codice);
    QVERIFY2(eliminata, qPrintable(eliminata.causa().descrizione));
    QCOMPARE(*eliminata, righe);
    QCOMPARE(codici(database), restano);
    QVERIFY(prompter.messages.isEmpty());
    QVERIFY(!programma.installato->GestioneCommit(ADOjet_Conn::AskTransaction));
}

// On the server another workstation's work that is not committed yet. Only what holds the row to
// delete stops the deletion, at once and in words that say who holds it: a card editing it, or a
// save storing its code. Work of its own in the counted tables stops nothing, and is not stopped.
void TestIntegrita::altraPostazioneInScrittura_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("rifiuto"); // empty: the deletion goes through
    const QString inModifica = QStringLiteral("Il record è già in modifica su un'altra postazione");
    const QString inSalvataggio = QStringLiteral("Il record è in uso da un salvataggio in corso su un'altra "
                                                 "postazione: impossibile eliminarlo o modificarlo ora");
    // The other workstation holds NUOVO's own row for update, which is a card editing it.
    QTest::newRow("riga da eliminare in modifica")
            << QStringList{"SELECT * FROM CODICI WHERE CODICE='NUOVO' FOR NO KEY UPDATE"} << inModifica;
    // A key-share lock on NUOVO together with a row naming it is a save storing the code; a plain
    // share lock (next row) gets the same answer.
    QTest::newRow("salvataggio che lo nomina")
            << QStringList{"SELECT * FROM CODICI WHERE CODICE='NUOVO' FOR KEY SHARE",
                           "INSERT INTO ARTICOLI_SUBCATEGORIE (ID, CODICE_CATEGORIA) VALUES (100000, 'NUOVO')"}
            << inSalvataggio;
    QTest::newRow("salvataggio che ne copia il nome")
            << QStringList{"SELECT * FROM CODICI WHERE CODICE='NUOVO' FOR SHARE",
                           "INSERT INTO ARTICOLI_SUBCATEGORIE (ID, CODICE_CATEGORIA) VALUES (100000, 'NUOVO')"}
            << inSalvataggio;
    // The last three rows hold nothing on NUOVO: an unrelated insert, an update of a counted row,
    // and a lock on another code. The deletion goes through in each.
    QTest::newRow("nuova riga estranea")
            << QStringList{"INSERT INTO ARTICOLI_SUBCATEGORIE (ID, CODICE_CATEGORIA) VALUES (100000, 'CAT2')"}
            << QString();
    QTest::newRow("riga contata modificata")
            << QStringList{"UPDATE ARTICOLI_ANAGRAFICA SET CODICE_FORNITORE='F2'"} << QString();
    QTest::newRow("altra riga in modifica")
            << QStringList{"SELECT * FROM CODICI WHERE CODICE='ALTRO' FOR NO KEY UPDATE"} << QString();
}

void TestIntegrita::altraPostazioneInScrittura()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, rifiuto);
    // Postgres only, because the row-lock clauses in the statements are Postgres syntax.
    VENDARO_TEST_DATABASE(database, db::testing::Postgres);
    QVERIFY(prepara(database));
    db::testing::AltraConnessione altra(database);
    QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
    const Programma programma(database.db());
    platform::FakePrompter prompter;
    // Were a lock waited for, the deletion would end on this time-out with another code.
    QSqlQuery q(database.db());
    QVERIFY(q.exec(QStringLiteral("SET statement_timeout = '10s'")));

    // The other workstation's transaction stays open and uncommitted while the deletion runs.
    QVERIFY(altra.db().transaction());
    QSqlQuery suo(altra.db());
    for (const QString &statement : statements)
        QVERIFY2(suo.exec(statement), qPrintable(suo.lastError().text()));
    const Esito<QList<int>> eliminata = elimina(QStringLiteral("CategoriaArticoli"), QStringLiteral("NUOVO"));
    QVERIFY(!programma.installato->GestioneCommit(ADOjet_Conn::AskTransaction));
    // Neither outcome shows a box. The cause goes back to the caller.
    QVERIFY(prompter.messages.isEmpty());
    if (rifiuto.isEmpty()) {
        QVERIFY2(eliminata, qPrintable(eliminata.causa().descrizione));
        QCOMPARE(*eliminata, QList<int>{1});
        // The other workstation can still commit after the deletion, so the deletion did not hold
        // up its work.
        QVERIFY2(altra.db().commit(), qPrintable(altra.db().lastError().text()));
        QCOMPARE(codici(database), QStringList{"ALTRO"});
        return;
    }
    QVERIFY(!eliminata);
    QCOMPARE(eliminata.causa().codice, QStringLiteral("55P03"));
    QCOMPARE(eliminata.causa().descrizione, rifiuto);
    // Rolling back releases the other workstation's locks, and the retry below deletes the row.
    QVERIFY(altra.db().rollback());
    QCOMPARE(codici(database), (QStringList{"ALTRO", "NUOVO"}));

    // Once that work has ended the deletion goes through.
    QVERIFY(elimina(QStringLiteral("CategoriaArticoli"), QStringLiteral("NUOVO")));
    QCOMPARE(codici(database), QStringList{"ALTRO"});
}

// A deletion made while a card holds the program's transaction holds, until that card ends, the
// deleted row alone: another workstation's unrelated write in a counted table is answered at once,
// and a save that would store the deleted code is refused at once.
void TestIntegrita::eliminazioneDentroUnaScheda()
{
    VENDARO_TEST_DATABASE(database, db::testing::Postgres);
    QVERIFY(prepara(database));
    db::testing::AltraConnessione altra(database);
    QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
    const Programma programma(database.db());
    platform::FakePrompter prompter;
    ADOjet_Conn &ado = *programma.installato;
    // A card's transaction is open before the deletion starts.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));

    const Esito<QList<int>> eliminata = elimina(QStringLiteral("CategoriaArticoli"), QStringLiteral("NUOVO"));
    QVERIFY2(eliminata, qPrintable(eliminata.causa().descrizione));
    QCOMPARE(*eliminata, QList<int>{1});
    // The transaction is still open, so the deletion ran inside it without committing it.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));

    // A wait would end on the server's time-out (57014), not with an answer.
    QSqlQuery suo(altra.db());
    QVERIFY(suo.exec(QStringLiteral("SET statement_timeout = '2s'")));
    QVERIFY2(suo.exec(QStringLiteral("INSERT INTO ARTICOLI_SUBCATEGORIE (ID, CODICE_CATEGORIA) "
                                     "VALUES (100000, 'CAT2')")),
             qPrintable(suo.lastError().text()));
    QVERIFY2(suo.exec(QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET IVA_CODICE='22'")),
             qPrintable(suo.lastError().text()));
    // A second data-access object on the other connection, with its own unit of work, acting as
    // the other workstation's save.
    ADOjet_Conn suoAdo;
    suoAdo.Connetti(altra.db());
    QVERIFY(suoAdo.GestioneCommit(ADOjet_Conn::BeginTransaction));
    const Esito<bool> tenuto
            = core::TieniRiferimento(suoAdo, QStringLiteral("CODICI"), QStringLiteral("CODICE"), QStringLiteral("NUOVO"));
    QVERIFY(!tenuto);
    QCOMPARE(tenuto.causa().codice, QStringLiteral("55P03"));
    QCOMPARE(tenuto.causa().descrizione, QStringLiteral("Il record è in corso di eliminazione su un'altra "
                                                        "postazione: impossibile utilizzarlo ora"));
    QVERIFY(suoAdo.GestioneCommit(ADOjet_Conn::RollbackTransaction));

    // Rolling back the card's transaction brings NUOVO back.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
    QCOMPARE(codici(database), (QStringList{"ALTRO", "NUOVO"}));
    QVERIFY(prompter.messages.isEmpty());
}

// The claim of a save that stores a code: true while the row is stored, false once it is gone,
// and an empty code names nothing. With no unit of work open nothing is read.
void TestIntegrita::riferimentoTenuto_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<bool>("presente");
    for (const QString &engine : db::testing::engines()) {
        QTest::addRow("%s: presente", qPrintable(engine)) << engine << "NUOVO" << true;
        QTest::addRow("%s: lettere diverse", qPrintable(engine)) << engine << "nuovo" << true;
        QTest::addRow("%s: eliminato", qPrintable(engine)) << engine << "ASSENTE" << false;
        // An empty code names nothing, so the claim succeeds without reading any row.
        QTest::addRow("%s: vuoto", qPrintable(engine)) << engine << "" << true;
    }
}

void TestIntegrita::riferimentoTenuto()
{
    QFETCH(QString, engine);
    QFETCH(QString, codice);
    QFETCH(bool, presente);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(prepara(database));
    const Programma programma(database.db());
    ADOjet_Conn &ado = *programma.installato;
    const auto tieni = [&] {
        return core::TieniRiferimento(ado, QStringLiteral("CODICI"), QStringLiteral("CODICE"), codice);
    };
    // With no unit of work open, the claim fails with number 5. The empty code is skipped because
    // it never reaches a read.
    if (!codice.isEmpty()) {
        const Esito<bool> senzaUnita = tieni();
        QVERIFY(!senzaUnita);
        QCOMPARE(senzaUnita.causa().numero, 5);
    }
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    const Esito<bool> tenuto = tieni();
    QVERIFY2(tenuto, qPrintable(tenuto.causa().descrizione));
    QCOMPARE(*tenuto, presente);
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
}

// Several codes a save stores, claimed in one statement: the first gone is named by its place,
// empty codes count as none.
void TestIntegrita::riferimentiInUnaVolta_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("codici");
    // The 0-based place of the first code that is gone, or -1 when none is.
    QTest::addColumn<qsizetype>("assente");
    for (const QString &engine : db::testing::engines()) {
        QTest::addRow("%s: tutti presenti", qPrintable(engine))
                << engine << QStringList{"NUOVO", "altro"} << qsizetype(-1);
        // Worked example: the empty code at place 1 is skipped but keeps its place. ASSENTE at
        // place 2 is reported, and PERSO, also gone, is not reported.
        QTest::addRow("%s: uno eliminato dopo un vuoto", qPrintable(engine))
                << engine << QStringList{"NUOVO", "", "ASSENTE", "PERSO"} << qsizetype(2);
        QTest::addRow("%s: solo vuoti", qPrintable(engine)) << engine << QStringList{"", ""} << qsizetype(-1);
    }
}

void TestIntegrita::riferimentiInUnaVolta()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, codici);
    QFETCH(qsizetype, assente);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(prepara(database));
    const Programma programma(database.db());
    ADOjet_Conn &ado = *programma.installato;
    QList<core::CodiceRiferito> riferiti;
    for (const QString &codice : codici)
        riferiti.append({QStringLiteral("CODICI"), QStringLiteral("CODICE"), codice});
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    const Esito<qsizetype> trovato = core::TieniRiferimenti(ado, riferiti);
    QVERIFY2(trovato, qPrintable(trovato.causa().descrizione));
    QCOMPARE(*trovato, assente);
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
}

// The server ends the program's session while a unit of work is open: each claim then fails as
// the lost connection, told in its own box, never as a call made with no unit of work.
void TestIntegrita::preseSenzaConnessione()
{
    VENDARO_TEST_DATABASE(database, db::testing::Postgres);
    QVERIFY(prepara(database));
    db::testing::AltraConnessione altra(database);
    QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
    const Programma programma(database.db());
    platform::FakePrompter prompter;
    ADOjet_Conn &ado = *programma.installato;
    QSqlQuery pid(database.db());
    // Reads the program session's own server process id. finish releases the query before the
    // session is ended.
    QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    const QVariant processo = pid.value(0);
    pid.finish();
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    QSqlQuery termina(altra.db());
    // Ends the program's session from the other connection, waiting up to 10000 ms; the function
    // returns true once the session has gone.
    QVERIFY(db::exec(termina, QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {processo}));
    QVERIFY(termina.next() && termina.value(0).toBool());

    const QString tabella = QStringLiteral("CODICI");
    const QString colonna = QStringLiteral("CODICE");
    const QString codice = QStringLiteral("NUOVO");
    const core::RigaCaricata riga(tabella, {colonna}, {codice}, {{colonna, codice}});
    core::Campi campi;
    // A successful call maps to an empty Errore, so a claim that wrongly succeeds fails the
    // connessionePersa check below.
    const auto causa = [](const auto &esito) { return esito ? Errore() : esito.causa(); };
    const QList<std::pair<const char *, Errore>> cause = {
            {"PrendiCodice", causa(core::PrendiCodice(ado, tabella, colonna, codice))},
            {"TieniRiferimento", causa(core::TieniRiferimento(ado, tabella, colonna, codice))},
            {"TieniRiferimenti", causa(core::TieniRiferimenti(ado, {{tabella, colonna, codice}}))},
            {"RileggiRiga", causa(core::RileggiRiga(ado, riga, {colonna}))},
            {"PrendiCopia", causa(core::PrendiCopia(ado, core::Copia{riga, {{colonna, colonna}}}, campi))},
    };
    for (const auto &[nome, errore] : cause) {
        QVERIFY2(errore.connessionePersa, nome);
        // The error must not be number 5, the code for a call made with no unit of work, and it
        // must carry a description.
        QVERIFY2(errore.numero != 5 && !errore.descrizione.isEmpty(), qPrintable(errore.descrizione));
    }
    // The claims themselves show nothing. Only ErroreDati shows the box, under the lost-connection
    // title.
    QVERIFY(prompter.messages.isEmpty());
    core::ErroreDati(cause.first().second);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().title, QStringLiteral("Connessione interrotta"));
}

QTEST_MAIN(TestIntegrita)
#include "tst_integrita.moc"
