/*
 * Tests the subject card's deadlines and documents sections end to end, and the SQL text behind
 * them. Each test starts from a program fixture with a fake clock fixed on 15/06/2024, two
 * subjects and a set of invoices and deadlines. It opens frmSoggetti through the registered window
 * factories, switches to a section and drives its filter combo. It then compares every row,
 * '|'-joined and sorted by righe, with expected texts. queriesOnBothEngines skips the form: it
 * runs sqlScadenzeSoggetto and sqlDocumentiSoggetto straight on each engine and reads the named
 * columns back with leggi.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/documents/listesoggetto.h"
#include "app/documents/registralistesoggetto.h"
#include "app/masterdata/frmsoggetti.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/masterdata/registrafinestre.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/widgets/qvlistbox.h"

#include <QComboBox>
#include <QLabel>
#include <QSqlRecord>
#include <QTabWidget>

#include <algorithm>

namespace {

// Every row of a list as one text: key | shown columns | Tag | picture key; sorted, since the
// lists have no order of their own.
QStringList righe(const widgets::QV_ListBox *lista)
{
    QStringList out;
    for (int i = 0; i < lista->rowCount(); ++i) {
        const widgets::ListItem item = lista->item(i);
        QStringList campi{item.Key, item.Text};
        // Shown columns come after Text and before Tag and picture key, so the D1 row ends in
        // "|FA-F1|SALDARE": link tag, then state picture.
        campi += item.subItems;
        campi << item.Tag << item.SmallIcon;
        out.append(campi.join(QLatin1Char('|')));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The named columns of every row of a query, '|'-joined; sorted.
QStringList leggi(const QSqlDatabase &db, const SqlFragment &sql, const QStringList &colonne)
{
    QSqlQuery q(db);
    q.prepare(sql.text);
    for (const QVariant &v : sql.values)
        q.addBindValue(v);
    // A failed query becomes a one-entry list carrying the database message, so the QCOMPARE
    // output shows the cause rather than a bare empty list.
    if (!q.exec())
        return {QStringLiteral("errore: ") + q.lastError().text()};
    QStringList out;
    while (q.next()) {
        QStringList campi;
        for (const QString &c : colonne)
            campi.append(q.value(q.record().indexOf(c)).toString());
        out.append(campi.join(QLatin1Char('|')));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Each test gets a fresh program and clock from init; cleanup drops them and resets the subject
// services.
class tst_ListeSoggetto : public QObject
{
    Q_OBJECT

private:
    // The program fixture owns the database the card reads; it is rebuilt for every test.
    std::unique_ptr<masterfixture::Programma> programma;
    // The fake clock fixes "today" at 15/06/2024, which decides SALDARE against SCADUTA.
    std::unique_ptr<platform::FakeClock> orologio;

    // Both registrations must run before ApriFinestra so the window and its list loaders can be
    // found; a null return means the form was not loaded or is not frmSoggetti, which callers
    // check with QVERIFY.
    frmSoggetti *apri()
    {
        masterdata::RegistraFinestre();
        documents::RegistraListeSoggetto();
        core::ApriFinestra(QStringLiteral("anagrafica soggetti"), QStringLiteral("frmSoggetti"));
        return qobject_cast<frmSoggetti *>(core::loaded(QStringLiteral("frmSoggetti")));
    }

    // The type is always 'Fattura Immediata'; it prefixes the Documento column, so number 7,
    // variant "B" and date 20241105 show as "Fattura Immediata 7/B del 05/11/2024".
    void fattura(const QSqlDatabase &db, const char *codice, int nr, const char *var, int data,
                 const char *causale,
                 const char *soggetto)
    {
        QVERIFY(masterfixture::esegui(db,
                QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                               "DOCUMENTO_DATA, DOCUMENTO_CAUSALE, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO) "
                               "VALUES (?, ?, ?, ?, ?, 'Fattura Immediata', ?)"),
                {codice, nr, var, data, causale, soggetto}));
    }

    // Amounts in ten-thousandths.
    void scadenza(const QSqlDatabase &db, const char *codice, int data, qint64 attivo, qint64 passivo,
                  qint64 pagato, qint64 abbuono,
                  int saldata, const char *soggetto, const char *fattura, const char *descrizione)
    {
        // An empty invoice code marks a manual deadline: origin MANUALE, no origin table and a
        // null origin code, which lists as "SCADENZA MANUALE " with an empty tag, as D3 does.
        const bool manuale = !*fattura;
        // ENTRATA is 1 only when the active amount is non-zero, so D3, with a passive amount only,
        // shows as "Uscita".
        QVERIFY(masterfixture::esegui(db,
                QStringLiteral("INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                               "SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, "
                               "ENTRATA, CODICE_SOGGETTO, ORIGINE, TABELLA_ORIGINE, "
                               "CODICE_TABELLA_ORIGINE, DESCRIZIONE) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {codice, data, attivo, passivo, pagato, abbuono, saldata, attivo != 0 ? 1 : 0, soggetto,
                 manuale ? "MANUALE" : "FATTURA ATTIVA", manuale ? "" : "FATTURE_ATTIVE_TESTA",
                 manuale ? QVariant() : QVariant(QString::fromLatin1(fattura)), descrizione}));
    }

    void riempi(const QSqlDatabase &db)
    {
        // F9 and D9 belong to S1, so they must never reach the lists of SZ, the subject the card
        // opens on.
        fattura(db, "F1", 1, "", 20230310, "Vendita", "SZ");
        fattura(db, "F2", 7, "B", 20241105, "Reso", "SZ");
        fattura(db, "F3", 2, "", 20240102, "Vendita", "SZ");
        fattura(db, "F9", 3, "", 20240201, "Vendita", "S1");
        // 12345000 ten-thousandths is 1.234,50, unpaid and due on the clock's day, so its state is
        // SALDARE.
        scadenza(db, "D1", 20240615, 12345000, 0, 0, 0, 0, "SZ", "F1", "Rata 1"); // due today
        // 1000000 is 100,00; 950000 paid plus a 50000 allowance shows in the Pagato column as
        // "(5,00 abb.)  95,00", and the past date makes it SCADUTA.
        scadenza(db, "D2", 20240614, 1000000, 0, 950000, 50000, 0, "SZ", "F2", "Rata 2"); // due yesterday
        scadenza(db, "D3", 20200101, 0, 500000, 500000, 0, 1, "SZ", "", "Affitto"); // settled, by hand
        // 123456789 ten-thousandths is 12.345,6789, which lists rounded to 12.345,68.
        scadenza(db, "D4", 20240101, 123456789, 0, 123456789, 0, 1, "SZ", "F3", "Saldo");
        scadenza(db, "D9", 20240301, 990000, 0, 0, 0, 0, "S1", "F9", "Altro soggetto");
    }

private slots:
    void init()
    {
        // The clock must exist before the program is built, since the expected states are worked
        // out against this date.
        orologio = std::make_unique<platform::FakeClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        programma = std::make_unique<masterfixture::Programma>();
        // The card opens on the last subject by name: Zeta.
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, "
                "TipoSoggettoAction) VALUES ('S1', 'Alfa srl', 'CLIENTE', 'A'), "
                "('SZ', 'Zeta srl', 'CLIENTE', 'A')")));
        // Runs after the subjects exist, so every deadline and invoice has its subject row.
        riempi(programma->db());
    }


    void cleanup()
    {
        // The program is released before the clock it may still be reading.
        programma.reset();
        orologio.reset();
        // Puts the global subject services back to a default value so a test cannot leak its setup
        // into the next one.
        masterdata::serviziSoggetti() = masterdata::ServiziSoggetti();
    }

    void deadlines_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("attese");
        // Columns run Documento, Descrizione, Data, Tipo, Entrate, Uscite, Pagato, then tag and
        // picture; the key is the deadline code prefixed with "ID".
        const QString d1 = QStringLiteral("IDD1|Fattura Immediata 1 del 10/03/2023|Rata 1|15/06/2024|"
                                          "Entrata|"
                                          "1.234,50|0,00|0,00|FA-F1|SALDARE");
        const QString d2 = QStringLiteral("IDD2|Fattura Immediata 7/B del 05/11/2024|Rata 2|14/06/2024|"
                                          "Entrata|100,00|0,00|(5,00 abb.)  95,00|FA-F2|SCADUTA");
        const QString d3 = QStringLiteral("IDD3|SCADENZA MANUALE |Affitto|01/01/2020|Uscita|0,00|50,00|"
                                          "50,00||"
                                          "SALDATA");
        const QString d4 = QStringLiteral("IDD4|Fattura Immediata 2 del 02/01/2024|Saldo|01/01/2024|Entrata|"
                                          "12.345,68|0,00|12.345,68|FA-F3|SALDATA");
        // Pagare keeps the two unsettled deadlines, D1 and D2; Pagate keeps the settled ones, D3
        // and D4.
        QTest::newRow("Tutte") << "Tutte" << QStringList{d1, d2, d3, d4};
        QTest::newRow("Pagare") << "Pagare" << QStringList{d1, d2};
        QTest::newRow("Pagate") << "Pagate" << QStringList{d3, d4};
    }

    void deadlines()
    {
        QFETCH(QString, filtro);
        QFETCH(QStringList, attese);
        // The prompter records any message box; each test ends by expecting none.
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QVERIFY(card);
        // SZ shows because the card opens on the subject that sorts last by name.
        QCOMPARE(card->lblCodice->text(), QStringLiteral("SZ"));
        card->mostraSezione(5);
        QCOMPARE(righe(card->lstvwScadenze).size(), 4); // "Tutte" when the section opens

        card->cboFSaldati->setCurrentText(filtro);
        QCOMPARE(card->cboFSaldati->currentText(), filtro);
        // setCurrentText does not fire activated, which Qt emits only on user interaction, so the
        // signal is sent by hand to reload the list.
        emit card->cboFSaldati->activated(card->cboFSaldati->currentIndex());
        QCOMPARE(righe(card->lstvwScadenze), attese);
        QCOMPARE(card->lstvwScadenze->columnTitles(),
                 QStringList({"Documento", "Descrizione", "Data", "Tipo", "Entrate", "Uscite", "Pagato"}));
        // Only the Pagato column, at index 6, gets its own delegate; Uscite at 5 uses the default
        // one.
        QVERIFY(card->lstvwScadenze->itemDelegateForColumn(6));
        QVERIFY(!card->lstvwScadenze->itemDelegateForColumn(5));
        QCOMPARE(prompter.texts(), QStringList());
    }

    void documents_data()
    {
        QTest::addColumn<QString>("anno");
        QTest::addColumn<QStringList>("attese");
        // Key is the invoice code prefixed with "ID"; the last field, the picture key, is always
        // empty for documents.
        const QString f1 = QStringLiteral("IDF1|FATTURA ATTIVA |1 del 10/03/2023|Vendita|FA-F1|");
        const QString f2 = QStringLiteral("IDF2|FATTURA ATTIVA |7/B del 05/11/2024|Reso|FA-F2|");
        const QString f3 = QStringLiteral("IDF3|FATTURA ATTIVA |2 del 02/01/2024|Vendita|FA-F3|");
        QTest::newRow("Tutti") << "Tutti" << QStringList{f1, f2, f3};
        QTest::newRow("2023") << "2023" << QStringList{f1};
        QTest::newRow("2024") << "2024" << QStringList{f2, f3};
        // A year with no invoices empties the list.
        QTest::newRow("2022 none") << "2022" << QStringList();
        // Text that is not a year falls back to every invoice, as "Tutti" does.
        QTest::newRow("not a number") << "20x4" << QStringList{f1, f2, f3};
    }

    void documents()
    {
        QFETCH(QString, anno);
        QFETCH(QStringList, attese);
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QVERIFY(card);
        card->mostraSezione(6);
        QCOMPARE(righe(card->lstvwDocumenti).size(), 3); // "Tutti" when the section opens

        QComboBox *cbo = card->cboAnnoDocumenti;
        // Years the combo does not offer, such as 2022 or "20x4", are typed into an editable combo
        // instead.
        const int indice = cbo->findText(anno);
        if (indice >= 0) {
            cbo->setCurrentIndex(indice);
        } else {
            cbo->setEditable(true); // a year typed by hand
            cbo->setEditText(anno);
        }
        QCOMPARE(cbo->currentText(), anno);
        emit cbo->activated(cbo->currentIndex());
        QCOMPARE(righe(card->lstvwDocumenti), attese);
        QCOMPARE(card->lstvwDocumenti->columnTitles(), QStringList({"Origine", "Documento", "Causale"}));
        // Widths are percentages for the three columns and add up to 100.
        QCOMPARE(card->lstvwDocumenti->ColumnWidth(), QStringLiteral("25,45,30"));
        QCOMPARE(prompter.texts(), QStringList());
    }

    // A subject without deadlines or invoices gets empty lists, not the previous subject's rows.
    void emptySubject()
    {
        platform::FakePrompter prompter;
        frmSoggetti *card = apri();
        QVERIFY(card);
        card->mostraSezione(5);
        QCOMPARE(card->lstvwScadenze->rowCount(), 4);
        // The loader is called directly with a code that has no rows; it must clear the four rows
        // left from SZ.
        card->lblCodice->setText(QStringLiteral("NESSUNO"));
        documents::CaricaScadenzeSoggetto(*card->lstvwScadenze, card->lblCodice->text(),
                                             card->cboFSaldati->currentText());
        QCOMPARE(card->lstvwScadenze->rowCount(), 0);
        // Opening the documents section loads them for the label's current code, NESSUNO, so the
        // list is empty.
        card->mostraSezione(6);
        QCOMPARE(card->lstvwDocumenti->rowCount(), 0);
        QCOMPARE(prompter.texts(), QStringList());
    }

    // The two queries give the same texts on both engines.
    void queriesOnBothEngines_data() { db::testing::addEngineRows(); }
    void queriesOnBothEngines()
    {
        QFETCH(QString, engine);
        // The macro gives a fresh database for the engine in this data row.
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase db = database.db();
        const QSqlError schema = db::createSchema(db, masterfixture::schemaCompleto());
        // An invalid QSqlError means the schema was created without error.
        QVERIFY2(!schema.isValid(), qPrintable(schema.text()));
        riempi(db);

        const QStringList scadenze{"CODICE", "Documento", "Data", "Tipo", "Pagato", "Stato", "Collegamento"};
        // The third argument is today as yyyymmdd and matches the clock used by the form tests, so
        // the states come out the same.
        QCOMPARE(leggi(db, documents::sqlScadenzeSoggetto("SZ", "Pagare", 20240615), scadenze),
                 QStringList({"D1|Fattura Immediata 1 del 10/03/2023|15/06/2024|Entrata|0,00|SALDARE|FA-F1",
                              "D2|Fattura Immediata 7/B del 05/11/2024|14/06/2024|Entrata|"
                              "(5,00 abb.)  95,00|"
                              "SCADUTA|FA-F2"}));
        QCOMPARE(leggi(db, documents::sqlScadenzeSoggetto("SZ", "Pagate", 20240615), scadenze),
                 QStringList({"D3|SCADENZA MANUALE |01/01/2020|Uscita|50,00|SALDATA|",
                              "D4|Fattura Immediata 2 del 02/01/2024|01/01/2024|Entrata|12.345,68|"
                              "SALDATA|FA-F3"}));
        // Only the subject's own deadlines come back: S1 has D9 alone.
        QCOMPARE(leggi(db, documents::sqlScadenzeSoggetto("S1", "Tutte", 20240615), {"CODICE"}),
                 QStringList{"D9"});

        const QStringList documenti{"Kiave", "Origine", "Documento", "Causale", "CodiceDocumentoTesta"};
        // Spaces around the year are tolerated, and " 2024 " still keeps F2 and F3.
        QCOMPARE(leggi(db, documents::sqlDocumentiSoggetto("SZ", " 2024 "), documenti),
                 QStringList({"F2|FATTURA ATTIVA |7/B del 05/11/2024|Reso|FA-F2",
                              "F3|FATTURA ATTIVA |2 del 02/01/2024|Vendita|FA-F3"}));
        QCOMPARE(leggi(db, documents::sqlDocumentiSoggetto("SZ", "Tutti"), {"Kiave"}),
                 QStringList({"F1", "F2", "F3"}));
    }
};

QTEST_MAIN(tst_ListeSoggetto)
#include "tst_listesoggetto.moc"
