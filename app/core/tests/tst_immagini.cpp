/*
 * Tests loading contact-kind pictures from REPERIBILI_COSTANTI into a ListaImmagini and into a
 * combo, and the recordset helpers NessunDato, ChiudiRecordset and ChiudiConModificaInCorso,
 * mostly on every engine the test support offers. Each test builds a fresh database through
 * PREPARA, which creates the one-table schema, inserts three rows and installs
 * core::ADOjetInstallato on that connection. cleanup calls core::reset so that program-wide state
 * such as bChiusuraInCorso does not carry over into the next test. A FakePrompter records every
 * message box, so tests can assert that a path shows none, or one with a given text, number, title
 * and icon, and it can answer a Yes/No question from a queue.
 */
#include "app/core/adojet_conn.h"
#include "app/core/caricaimmagini.h"
#include "app/core/controlli.h"
#include "app/core/generale.h"
#include "app/core/listaimmagini.h"
#include "app/core/recordsetutil.h"

#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QSqlQuery>
#include <QTest>

using platform::FakePrompter;
using platform::MsgIcon;

namespace {

// A text key of up to 50 characters and a blob picture that may be NULL.
db::TableDef costanti()
{
    return db::TableDef(QStringLiteral("REPERIBILI_COSTANTI"))
            .add(db::Column::text(QStringLiteral("ConstReperibile"), 50).notNull())
            .add(db::Column::blob(QStringLiteral("Icona")))
            .primaryKey({QStringLiteral("ConstReperibile")});
}

const db::Schema &schema()
{
    // Built once on first use and kept static, because opzioni stores a pointer to it that must
    // stay valid for every recordset opened with those options.
    static const db::Schema s = [] {
        db::Schema made;
        made.add(costanti());
        return made;
    }();
    return s;
}

// Options that carry the schema; the edit recordset in chiudiConModificaInCorso is opened with
// them.
db::RecordsetOptions opzioni()
{
    db::RecordsetOptions o;
    o.schema = &schema();
    return o;
}

// A 16x16 PNG filled with one colour. Tests sample pixel (3,3) to tell the pictures apart by
// colour.
QByteArray png(QColor colore)
{
    QImage immagine(16, 16, QImage::Format_ARGB32);
    immagine.fill(colore);
    QByteArray dati;
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    immagine.save(&buffer, "PNG");
    return dati;
}

// Inserts through a parameterised statement. On failure it logs the driver's error and returns
// false, so the QVERIFY around prepara fails with the reason in the output.
bool inserisci(const QSqlDatabase &database, const QString &nome, const QVariant &icona)
{
    QSqlQuery q(database);
    if (db::exec(q, QStringLiteral("INSERT INTO REPERIBILI_COSTANTI (ConstReperibile, Icona) VALUES (?, ?)"),
                 {nome, icona}))
        return true;
    qWarning("%s", qPrintable(q.lastError().text()));
    return false;
}

// Three contact kinds: two with a picture (one named in lower case), one without. They are
// written out of key order: a reader that wants the key's order must ask for it.
bool prepara(const db::testing::TestDatabase &database)
{
    QSqlDatabase c = database.db();
    if (const QSqlError e = db::createSchema(c, schema()); e.isValid()) {
        qWarning("%s", qPrintable(e.text()));
        return false;
    }
    return inserisci(c, QStringLiteral("TELEFONO"), png(Qt::red))
           && inserisci(c, QStringLiteral("email"), png(Qt::blue))
           && inserisci(c, QStringLiteral("FAX"), QVariant(QMetaType(QMetaType::QByteArray)));
}

// All rows in key order. The tests expect that order to be email, FAX, TELEFONO.
const SqlFragment Tutte{QStringLiteral("SELECT ConstReperibile, Icona FROM REPERIBILI_COSTANTI "
                                       "ORDER BY ConstReperibile"),
                        {}};

// Item data in order; CaricaComboReperibili stores each entry's key there.
QStringList chiavi(const QComboBox &combo)
{
    QStringList result;
    for (int i = 0; i < combo.count(); ++i)
        result.append(combo.itemData(i).toString());
    return result;
}

QStringList testi(const QComboBox &combo)
{
    QStringList result;
    for (int i = 0; i < combo.count(); ++i)
        result.append(combo.itemText(i));
    return result;
}

} // namespace

// Declares `database`, fails the test if preparation fails, installs the data-access object for
// the rest of the scope and binds it as `ado`. Because QVERIFY returns, the macro only works
// inside a test function.
#define PREPARA(engine)                                                                            \
    VENDARO_TEST_DATABASE(database, engine);                                                       \
    QVERIFY(prepara(database));                                                                    \
    core::ADOjetInstallato installato(database.db());                                          \
    ADOjet_Conn &ado = *installato

class TestImmagini : public QObject
{
    Q_OBJECT

private slots:
    // Registered once per run so that the SQLCipher engine rows can open their database.
    void initTestCase() { registerSqlCipherDriver(); }
    void cleanup() { core::reset(); }

    // One data row per database engine.
    void caricaImmaginiLista_data() { db::testing::addEngineRows(); }
    void caricaImmaginiLista();
    void caricaImmaginiListaErrori_data() { db::testing::addEngineRows(); }
    void caricaImmaginiListaErrori();
    void caricaComboReperibili_data() { db::testing::addEngineRows(); }
    void caricaComboReperibili();
    void nessunDato();
    void chiudiConModificaInCorso_data();
    void chiudiConModificaInCorso();
};

void TestImmagini::caricaImmaginiLista()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    FakePrompter prompter;

    std::unique_ptr<db::Recordset> rs = ado.Recordset(Tutte, false);
    QVERIFY(rs);
    ListaImmagini lista;
    // Reads from the current row to the end and upper-cases each key. Rows with a NULL picture add
    // nothing. It returns true because pictures were added, and it leaves the recordset at EOF.
    QVERIFY(core::CaricaImmaginiLista(lista, rs.get(), QStringLiteral("Icona"),
                                      QStringLiteral("ConstReperibile")));
    // Keys upper-cased; the kind without a picture adds nothing.
    QCOMPARE(lista.chiavi(), (QStringList{"EMAIL", "TELEFONO"}));
    QCOMPARE(lista.immagine(QStringLiteral("TELEFONO")).toImage().pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(lista.immagine(QStringLiteral("EMAIL")).toImage().pixelColor(3, 3), QColor(Qt::blue));
    QVERIFY(rs->isEOF());

    // From the current row on.
    ListaImmagini seconda;
    // Positions count from 1. Row 2 is FAX, which adds nothing, and then TELEFONO is added, so the
    // list holds only TELEFONO.
    QVERIFY(rs->setAbsolutePosition(2));
    QVERIFY(core::CaricaImmaginiLista(seconda, rs.get(), QStringLiteral("Icona"),
                                      QStringLiteral("ConstReperibile")));
    QCOMPARE(seconda.chiavi(), QStringList{"TELEFONO"});

    // No rows, or rows without pictures: false.
    ListaImmagini vuota;
    // Rows exist here, but none has a picture, so the call returns false.
    std::unique_ptr<db::Recordset> senza = ado.Recordset(
            {QStringLiteral("SELECT ConstReperibile, Icona FROM REPERIBILI_COSTANTI "
                            "WHERE Icona IS NULL"),
             {}},
            false);
    QVERIFY(!core::CaricaImmaginiLista(vuota, senza.get(), QStringLiteral("Icona"),
                                       QStringLiteral("ConstReperibile")));
    std::unique_ptr<db::Recordset> nessuna = ado.Recordset(
            {QStringLiteral("SELECT ConstReperibile, Icona FROM REPERIBILI_COSTANTI "
                            "WHERE ConstReperibile = ?"),
             {"POSTA"}},
            false);
    // The same false result comes from a query with no rows (POSTA does not exist). Neither case
    // shows a box.
    QVERIFY(!core::CaricaImmaginiLista(vuota, nessuna.get(), QStringLiteral("Icona"),
                                       QStringLiteral("ConstReperibile")));
    QCOMPARE(vuota.count(), 0);
    QVERIFY(prompter.messages.isEmpty());
}

void TestImmagini::caricaImmaginiListaErrori()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    FakePrompter prompter;

    // A key already in the list stops the load with the error box; what was added stays.
    ListaImmagini lista;
    // Worked trace: EMAIL is added first, then TELEFONO is already present. The load stops with
    // error 35602 and keeps EMAIL.
    lista.aggiungi(QStringLiteral("TELEFONO"), QPixmap(16, 16));
    std::unique_ptr<db::Recordset> rs = ado.Recordset(Tutte, false);
    QVERIFY(!core::CaricaImmaginiLista(lista, rs.get(), QStringLiteral("Icona"),
                                       QStringLiteral("ConstReperibile")));
    QCOMPARE(lista.chiavi(), (QStringList{"TELEFONO", "EMAIL"}));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione errori!"));
    QVERIFY(prompter.last().text.startsWith(QStringLiteral("Errore Nr. 35602\n")));

    // Bytes that are no picture.
    QVERIFY(inserisci(database.db(), QStringLiteral("ROTTA"), QByteArray("non è un'immagine")));
    ListaImmagini altra;
    rs = ado.Recordset(Tutte, false);
    // With ROTTA inserted the order is email, FAX, ROTTA, TELEFONO. EMAIL is added, FAX is
    // skipped, and ROTTA fails with error 481 before TELEFONO is reached.
    QVERIFY(!core::CaricaImmaginiLista(altra, rs.get(), QStringLiteral("Icona"),
                                       QStringLiteral("ConstReperibile")));
    QCOMPARE(altra.chiavi(), QStringList{"EMAIL"});
    QCOMPARE(prompter.messages.size(), 2);
    QCOMPARE(prompter.last().text,
             QStringLiteral("Errore Nr. 481\n\nDescrizione: \nImmagine non valida: ROTTA"));
}

void TestImmagini::caricaComboReperibili()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    FakePrompter prompter;
    QComboBox combo;
    // A stale item added beforehand; the expected lists show the combo is cleared before it is
    // filled.
    combo.addItem(QStringLiteral("vecchio"));

    // "Qualsiasi" comes first. Each kind's key is its 1-based place in the combo joined to its
    // name, for example "2email", while the visible text keeps the name's own case.
    const QStringList chiaviAttese{"Qualsiasi", "2email", "3FAX", "4TELEFONO"};
    const QStringList testiAttesi{"Qualsiasi", "email", "FAX", "TELEFONO"};

    // Without pictures.
    ListaImmagini vuota;
    core::CaricaComboReperibili(&combo, vuota);
    QCOMPARE(chiavi(combo), chiaviAttese);
    QCOMPARE(testi(combo), testiAttesi);
    for (int i = 0; i < combo.count(); ++i)
        QVERIFY(combo.itemIcon(i).isNull());

    // With them: each kind gets its own, by its name in upper case.
    ListaImmagini lista;
    std::unique_ptr<db::Recordset> rs = ado.Recordset(Tutte, false);
    QVERIFY(core::CaricaImmaginiLista(lista, rs.get(), QStringLiteral("Icona"),
                                      QStringLiteral("ConstReperibile")));
    // Icons are looked up by the upper-cased name, so "email" finds EMAIL's blue picture. FAX and
    // "Qualsiasi" get none.
    core::CaricaComboReperibili(&combo, lista);
    QCOMPARE(chiavi(combo), chiaviAttese);
    QCOMPARE(testi(combo), testiAttesi);
    QVERIFY(combo.itemIcon(0).isNull());
    QCOMPARE(combo.itemIcon(1).pixmap(16, 16).toImage().pixelColor(3, 3), QColor(Qt::blue));
    QVERIFY(combo.itemIcon(2).isNull());
    QCOMPARE(combo.itemIcon(3).pixmap(16, 16).toImage().pixelColor(3, 3), QColor(Qt::red));
    QVERIFY(prompter.messages.isEmpty());

    // A failing query: the error box, and the combo keeps what it had.
    QSqlQuery q(database.db());
    // Dropping the table makes the combo's query fail. The combo is then not cleared: it keeps its
    // 4 entries and one error box is shown.
    QVERIFY(q.exec(QStringLiteral("DROP TABLE REPERIBILI_COSTANTI")));
    core::CaricaComboReperibili(&combo, lista);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione errori!"));
}

void TestImmagini::nessunDato()
{
    PREPARA(db::testing::SqlCipher);
    FakePrompter prompter;

    std::unique_ptr<db::Recordset> rs = ado.Recordset(Tutte, false);
    // Rows are present, so NessunDato returns false, shows nothing and leaves the recordset open.
    QVERIFY(!core::NessunDato(rs));
    QVERIFY(rs && rs->isOpen());
    // ChiudiRecordset closes the recordset and resets the pointer. A second call on the null
    // pointer does nothing.
    core::ChiudiRecordset(rs);
    QVERIFY(!rs);
    core::ChiudiRecordset(rs); // nothing to close

    rs = ado.Recordset({QStringLiteral("SELECT * FROM REPERIBILI_COSTANTI WHERE ConstReperibile = ?"), {"X"}},
                       false);
    QVERIFY(rs);
    // No rows: NessunDato returns true, resets the pointer, and shows an information box with an
    // OK button only, under the program title.
    QVERIFY(core::NessunDato(rs));
    QVERIFY(!rs);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().text, QStringLiteral("Nessun dato restituito!"));
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(prompter.last().buttons, platform::MsgButtons::OkOnly);
    QCOMPARE(prompter.last().title, platform::programTitle());
}

void TestImmagini::chiudiConModificaInCorso_data()
{
    QTest::addColumn<bool>("chiusuraProgramma");
    QTest::addColumn<int>("risposta"); // 0: no question expected
    QTest::addColumn<bool>("restaAperta");

    QTest::newRow("No tiene la maschera e la modifica") << false << int(platform::MsgResult::No) << true;
    QTest::newRow("Si annulla la modifica") << false << int(platform::MsgResult::Yes) << false;
    QTest::newRow("programma in chiusura: nessuna domanda") << true << 0 << false;
}

void TestImmagini::chiudiConModificaInCorso()
{
    QFETCH(bool, chiusuraProgramma);
    QFETCH(int, risposta);
    QFETCH(bool, restaAperta);
    PREPARA(db::testing::SqlCipher);
    FakePrompter prompter;
    // An answer is queued only when a question is expected; 0 marks the row where none is asked.
    if (risposta)
        prompter.answers.enqueue(platform::MsgResult(risposta));
    // When the program is closing, the form closes without a question and the edit is dropped.
    core::vars().bChiusuraInCorso = chiusuraProgramma;

    // No edit recordset, or a closed one: the form just closes.
    std::unique_ptr<db::Recordset> nessuno;
    // With no edit recordset, or a closed one, the function returns false, meaning the form may
    // close, and asks nothing.
    QVERIFY(!core::ChiudiConModificaInCorso(nessuno));
    std::unique_ptr<db::Recordset> chiuso = std::make_unique<db::Recordset>();
    QVERIFY(!core::ChiudiConModificaInCorso(chiuso));
    QVERIFY(prompter.messages.isEmpty());

    const SqlFragment fax{QStringLiteral("SELECT * FROM REPERIBILI_COSTANTI WHERE ConstReperibile = ?"),
                          {"FAX"}};
    // Opens FAX's row for editing with the schema options. setValue then leaves it with an edit in
    // progress.
    std::unique_ptr<db::Recordset> rs = ado.RSLockHIDE(fax, opzioni());
    QVERIFY(rs);
    QVERIFY(rs->setValue(QStringLiteral("Icona"), QByteArray("nuova")));

    // true means the form stays open. That happens only when the user answers No.
    QCOMPARE(core::ChiudiConModificaInCorso(rs), restaAperta);
    if (risposta) {
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().icon, MsgIcon::Question);
        QCOMPARE(prompter.last().buttons, platform::MsgButtons::YesNo);
        QCOMPARE(prompter.last().title, platform::programTitle());
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Risulta una operazione di Aggiunta/Modifica in corso!\n"
                                "ChiudEndo la maschera verrà annullata l'operazione!\n"
                                "Si desidera procedere con la chiusura della maschera?"));
    } else {
        QVERIFY(prompter.messages.isEmpty());
    }
    // After No the recordset stays open with the pending value. Otherwise the pointer has been
    // reset.
    if (restaAperta) {
        QVERIFY(rs && rs->isOpen());
        QCOMPARE(rs->editMode(), db::EditMode::InProgress);
        QCOMPARE(rs->value(QStringLiteral("Icona")).toByteArray(), QByteArray("nuova"));
    } else {
        QVERIFY(!rs);
    }
    // Nothing reached the database either way.
    QSqlQuery q(database.db());
    // FAX's Icona is still NULL, so neither path wrote the pending value.
    QVERIFY(q.exec(QStringLiteral("SELECT Icona FROM REPERIBILI_COSTANTI WHERE ConstReperibile = 'FAX'")));
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
}

QTEST_MAIN(TestImmagini)
#include "tst_immagini.moc"
