/*
 * Drives the active-invoice card end to end through its menu entries, toolbar handlers, tabs and
 * the line and deadline dialogs, and checks what the card shows, which boxes it raises and what
 * ends up in the invoice, line, deadline and stock tables. Each test starts from init's new
 * program fixture, a fake clock fixed at 15/06/2024 10:00 and a fake prompter that records every
 * box and answers questions from a queue; cleanup tears these down and resets the shared service
 * tables. Helpers write rows straight into the tables with amounts scaled by cent, open the card
 * through its menu entry and press toolbar buttons by key. Tests run per database engine switch
 * the fixture to that engine's database and run cleanup through a scope guard before that database
 * object is destroyed.
 */
#include "app/masterdata/testsupport/digitazione.h"
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/generale.h"
#include "app/core/recordtoolbar.h"
#include "app/documents/avvisifatture.h"
#include "app/documents/tests/rifiutoscadenze.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "app/documents/frmfattureattive.h"
#include "app/documents/registracercadocumenti.h"
#include "app/documents/schedaimportifattura.h"
#include "app/documents/schedarighefattura.h"
#include "app/documents/schedascadenzefattura.h"
#include "app/documents/totali.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/payments/frmscadenziario.h"
#include "app/payments/frmscadenzavisualizza.h"
#include "app/payments/frmscadenzepaga.h"
#include "app/payments/generascadenze.h"
#include "app/payments/registrascadenziario.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/money.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/nextmodal.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktoolbaredit.h"
#include "platform/widgets/qvcbopagamenti.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"
#include "platform/widgets/verticalmenu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using platform::MsgResult;

namespace {

// Cents as the money columns store them (ten-thousandths).
qint64 cent(qint64 centesimi)
{
    // Cents times 100, so a price of 20,00 given as 2000 is stored as 200000. Quantities go
    // through it too: riga stores 5 pieces as cent(500) = 50000, and magazzino writes 10 pieces as
    // cent(1000).
    return centesimi * 100;
}

// The program's shared connection. Tests use it to ask whether a transaction is open and to begin
// or roll back one as another window of the program would.
ADOjet_Conn &ado()
{
    return *core::ado();
}

bool transazioneAperta()
{
    // True while any transaction is open on the shared connection, whoever opened it. Most tests
    // check it is false after an action, so no unit of work is left holding rows.
    return ado().GestioneCommit(ADOjet_Conn::AskTransaction);
}

bool visibile(frmFattureAttive *card, const char *key)
{
    // Looks the button up by its key on the card's toolbar. clic presses buttons even when they
    // are hidden, so tests use this to check which buttons the user could actually press in the
    // current mode.
    return RecordToolbar::button(card->tlbBase, QString::fromLatin1(key))->isVisible();
}

// One invoice line: origin, description, quantity, price of the line, VAT rate (Null for a
// descriptive line: no price, no rate).
struct Riga
{
    QString origine;
    QString nome;
    int qta;
    // Price of the whole line in cents; riga derives the unit price by dividing by qta, so 5000 on
    // 5 pieces stores cent(1000) per piece.
    std::optional<qint64> prezzoCent;
    // Written as the line's VAT code, as its description and as its rate, so 22 gives code 22, Iva
    // 22% and rate 22.
    std::optional<int> aliquota;
};

} // namespace

// Lets QList<Riga> be a column of test data, as totalsMatchTheInstalments_data adds it and its
// test fetches it.
Q_DECLARE_METATYPE(QList<Riga>)

class tst_FattureAttive : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Fixed at 15/06/2024 10:00. New invoices therefore propose that date and that year's next
    // number, and a deadline before that day reads as overdue.
    std::unique_ptr<platform::FakeClock> orologio;
    // Records every message box shown, with its text, icon, buttons and default button. Questions
    // take their answers from its queue, and onMessage, when set, runs at the moment each box
    // appears, which lets tests look at the database mid-action.
    std::unique_ptr<platform::FakePrompter> prompter;

    // Records a failure when the statement is refused. QVERIFY returns from this helper only, so
    // the calling test keeps running after a failed insert.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        QVERIFY(programma->esegui(sql, valori));
    }

    // First column of the first row as text. When the query yields no row, a marker text comes
    // back instead, so a missing row fails a comparison rather than matching an empty value.
    QString valore(const QString &sql, const QVariantList &valori = {})
    {
        return programma->colonna(sql, valori).value(0, QStringLiteral("<nessuna riga>"));
    }

    // An invoice of customer S1 (VAT 22, payment `pagamento`).
    void fattura(const QString &codice, int nr, int data, const QString &pagamento = QStringLiteral("RB30"),
                 bool spedito = false)
    {
        // Every head has an empty number suffix, kind Fattura Immediata, customer S1 at 22 %,
        // transport Mittente, note Nota and automatic deadlines (SCADENZE_MANUALI 0); later tests
        // compare against these. Only the code, the number, the date as yyyymmdd, the shipped flag
        // and the payment code vary.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                              "DOCUMENTO_DATA, DOCUMENTO_CAUSALE, DOCUMENTO_TIPO, DOCUMENTO_SPEDITO, "
                              "CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, CLI_INDIRIZZO, CLI_IVA_CODICE, "
                              "CLI_IVA_DESCRIZIONE, CLI_IVA_ALIQUOTA, CLI_PAGAMENTO_CODICE, "
                              "CLI_PAGAMENTO_DESCRIZIONE, TRASPORTO_A_CURA, NOTES, SCADENZE_MANUALI) "
                              "VALUES (?, ?, '', ?, 'Vendita', 'Fattura Immediata', ?, 'S1', 'Alfa srl', "
                              "'Via Roma 1', '22', 'Iva 22%', 22, ?, 'Pagamento', 'Mittente', 'Nota', 0)"),
               {codice, nr, data, spedito ? 1 : 0, pagamento});
    }

    // Writes one line of an invoice. A line without price gets null unit and line prices, and a
    // line without rate gets null VAT code, description and rate.
    void riga(const QString &codice, const QString &fattura, const Riga &r)
    {
        const QVariant prezzo = r.prezzoCent ? QVariant(cent(*r.prezzoCent)) : QVariant();
        // Integer division: a line of 10,00 on 3 pieces stores 100000 / 3 = 33333 as unit price,
        // the remainder dropped.
        const QVariant unitario = r.prezzoCent ? QVariant(cent(*r.prezzoCent) / r.qta) : QVariant();
        // The quantity goes through cent twice, qta times 100 and then times 100 again, so 5
        // pieces are stored as 50000. The article code is always A, the unit pz and the line cost
        // 0.
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, "
                              "ARTICOLO_CODICE, ARTICOLO_NOME, ARTICOLO_UM, QTA, PREZZO_UNITARIO, PREZZO_RIGA, "
                              "COSTO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) "
                              "VALUES (?, ?, ?, 'A', ?, 'pz', ?, ?, ?, 0, ?, ?, ?)"),
               {codice, fattura, r.origine, r.nome, cent(qint64(r.qta) * 100), unitario, prezzo,
                r.aliquota ? QVariant(QString::number(*r.aliquota)) : QVariant(),
                r.aliquota ? QVariant(QStringLiteral("Iva %1%").arg(*r.aliquota)) : QVariant(),
                r.aliquota ? QVariant(*r.aliquota) : QVariant()});
    }

    // Article A: 10 loaded, 5 sold on line `codiceRiga` of `fattura`, then 2 loaded later.
    void magazzino(const QString &fattura, const QString &codiceRiga)
    {
        // Stock on hand 7, the running quantity the last movement below ends on.
        esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, QUANTITA_DISPONIBILE) VALUES ('A', ?)"),
               {cent(700)});
        // Each movement gives date, time, kind, quantity moved, and the running quantity before
        // and after. Only the sale names the invoice and the line it came from; when codiceRiga is
        // empty the sale is tied to no line of the invoice, so deleting a line cannot find it.
        const QList<QVariantList> movimenti = {
                {20240101, 90000, "CARICO", cent(1000), cent(0), cent(1000), QVariant(), QVariant()},
                {20240102, 90000, "FATTURA", cent(-500), cent(1000), cent(500), fattura, codiceRiga},
                {20240103, 90000, "CARICO", cent(200), cent(500), cent(700), QVariant(), QVariant()}};
        for (const QVariantList &m : movimenti)
            esegui(QStringLiteral("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, "
                                  "QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE, "
                                  "CODICE_ORIGINE_TESTA, CODICE_ORIGINE_CORPO) VALUES ('A', ?, ?, ?, ?, ?, ?, ?, ?)"),
                   m);
    }

    // Every running quantity of article A and its stock, in whole pieces.
    QString giacenze()
    {
        QStringList out;
        // Ordered by ID, which is the order magazzino writes the movements in, so its three rows
        // read 10 5 7. Each value is divided by Money::Scale to show whole pieces.
        for (const QString &v : programma->colonna(
                     QStringLiteral("SELECT QUANTITA_ATTUALE FROM MAGAZZINO WHERE CODICE_ARTICOLO='A' ORDER BY ID")))
            out << QString::number(v.toLongLong() / Money::Scale);
        // Running quantities, a bar, then the stock: "10 5 7 | 7" as magazzino leaves it, and "10
        // 12 | 12" once the sale is gone and the later load is recomputed on top of 10.
        return out.join(u' ') + QStringLiteral(" | ")
               + QString::number(valore(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA "
                                                       "WHERE CODICE='A'"))
                                         .toLongLong()
                                 / Money::Scale);
    }

    // A deadline of the invoice, with amount and paid part in cents, no allowance and no bank
    // receipt issued. saldata only sets the flag; nothing checks it against the amounts.
    void scadenza(const QString &codice, const QString &fattura, int data, qint64 importoCent, qint64 pagatoCent,
                  bool saldata)
    {
        esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, SCADENZA_DATA, "
                              "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, RIBA_EMESSA) "
                              "VALUES (?, 'FATTURE_ATTIVE_TESTA', ?, ?, ?, ?, 0, ?, 0)"),
               {codice, fattura, data, cent(importoCent), cent(pagatoCent), saldata ? 1 : 0});
    }

    // Opens the card as the user would through the Documents menu. It returns null when the menu
    // entry is missing, and otherwise the form loaded under the card's name, cast to the card.
    frmFattureAttive *apri()
    {
        QAction *voce = programma->main->findChild<QAction *>(QStringLiteral("mnuDocumentiFattureAttive"));
        if (!voce)
            return nullptr;
        voce->trigger();
        return qobject_cast<frmFattureAttive *>(core::loaded(QStringLiteral("frmFattureAttive")));
    }

    // Calls the toolbar handler directly with a button key, so the action runs even when the
    // button is hidden.
    static void clic(frmFattureAttive *card, const char *key)
    {
        card->tlbBase_ButtonClick(QString::fromLatin1(key));
    }

private slots:
    // Runs before each test and before each data row of a data-driven test.
    void init()
    {
        // A new program fixture for every test, so no rows, windows or transactions carry over
        // from the one before.
        programma = std::make_unique<masterfixture::Programma>();
        orologio = std::make_unique<platform::FakeClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        prompter = std::make_unique<platform::FakePrompter>();
        documents::RegistraCercaDocumenti();
        // Customer S2 with VAT 10, payment RD and an empty IBAN; customerCopy and the add tests
        // take it. S1, the customer every fattura head names, is written to the customers table
        // only by the tests that need it.
        esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, INDIRIZZO, "
                              "CITTA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, CodicePagamento, DescPagamento, "
                              "BancaIban) VALUES ('S2', 'Beta spa', 'Corso Como 2', 'Milano', '10', 'Iva 10%', "
                              "10, 'RD', 'Rimessa diretta', '')"));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('10', 'Iva 10%', 10)"));
        // Three payment types: RB30 and RD with one instalment each, R3 with three.
        // totalsMatchTheInstalments and the head change in boxesAfterTheUnit rely on R3's count.
        esegui(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, FREQ_SCAD, GoM_FREQ_SCAD, "
                              "INIZIO_SCAD, GoM_INIZIO_SCAD, GiornoScad) VALUES "
                              "('RB30', 'Ri.Ba. 30 gg', 1, 0, 1, 1, 1, 'Nessuno'), "
                              "('RD', 'Rimessa diretta', 1, 0, 1, 0, 1, 'Nessuno'), "
                              "('R3', 'Tre rate', 3, 1, 1, 1, 1, 'Nessuno')"));
    }

    // Runs after each test and data row. The per-engine tests also call it from their scope guard,
    // so it runs while that engine's database still exists.
    void cleanup()
    {
        // The two line dialogs are single instances reached through istanza(); they are deleted
        // before the program fixture they were opened in goes.
        delete frmDocumentiInserisciArticolo::istanza();
        delete frmDocumentiInserisciLibero::istanza();
        programma.reset();
        // The service tables are globals filled while the card is open; putting back defaults
        // keeps one test's entries out of the next.
        masterdata::serviziSoggetti() = masterdata::ServiziSoggetti();
        payments::serviziScadenziario() = payments::ServiziScadenziario();
        documents::serviziFattureAttive() = documents::ServiziFattureAttive();
        // The chosen-document text is global as well, and cercaDocumento ends with it still set.
        core::vars().strDocumentoScelto.clear();
        prompter.reset();
        orologio.reset();
    }

    // The clock says 2024 and every invoice is older, so with the current-year filter on the card
    // opens on no record and shows one information box.
    void openingWithoutInvoicesOfTheYear()
    {
        fattura(QStringLiteral("V22"), 3, 20221110);
        fattura(QStringLiteral("V23"), 7, 20230502);
        fattura(QStringLiteral("W23"), 2, 20230101);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        QCOMPARE(prompter->texts(), QStringList{"Nessun documento disponibile!"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(card->sstDocumento->currentIndex(), 0);
        QCOMPARE(card->lblUnivoco->text(), QString());
        QCOMPARE(card->lblRagioneSociale->text(), QStringLiteral(" "));

        // Turning the filter off shows all three invoices and lands on V23 as record 3 of 3,
        // without a second box.
        card->chkAnnoCorrente->click();
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("V23"));
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("7"));
        QCOMPARE(card->txtDataDocumento->Data(), QStringLiteral("02/05/2023"));
        QCOMPARE(card->lblRagioneSociale->text(), QStringLiteral("  Alfa srl"));
        QCOMPARE(card->windowTitle(), QStringLiteral("Fatture Attive (Anagrafica). Record 3 su 3"));
        QCOMPARE(prompter->messages.size(), 1);
    }

    void browsingInNumberOrder()
    {
        // Stored out of order, and a number of another year in between.
        fattura(QStringLiteral("N11"), 11, 20240301);
        fattura(QStringLiteral("N4"), 4, 20240105);
        fattura(QStringLiteral("X10"), 10, 20230105);
        fattura(QStringLiteral("N9"), 9, 20240210);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // With the 2024 filter X10 of 2023 is left out, so the card holds three invoices and opens
        // on the highest number, 11, though N11 was written first.
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("11"));
        // Avanti on the last record keeps it.
        clic(card, "Avanti");
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("11"));
        clic(card, "Indietro");
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("N9"));
        // Menu item 3 selects tab index 2, whose title part is Importi; the record position
        // carries across tabs.
        card->vMenu_MenuItemClick(1, 3);
        QCOMPARE(card->sstDocumento->currentIndex(), 2);
        QCOMPARE(card->windowTitle(), QStringLiteral("Fatture Attive (Importi). Record 2 su 3"));
        // Ctrl+Alt+P is "Primo"; Ctrl+Alt+Tab goes to the next section.
        QVERIFY(QTest::qWaitForWindowActive(card->window()));
        card->lblUnivoco->setFocus();
        QTest::keyClick(card->lblUnivoco, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("N4"));
        QTest::keyClick(card->lblUnivoco, Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(card->windowTitle(), QStringLiteral("Fatture Attive (Scadenze). Record 1 su 3"));
        // From the last tab the same shortcut wraps to the first one.
        QTest::keyClick(card->lblUnivoco, Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(card->sstDocumento->currentIndex(), 0);
        // Browsing and switching tabs raise no box.
        QVERIFY(prompter->messages.isEmpty());
    }

    void menuAndToolbarOpenTheCard()
    {
        fattura(QStringLiteral("N1"), 1, 20240105);
        QAction *fatture = nullptr;
        // The card is opened from the main toolbar's action named Fatture rather than from the
        // menu.
        for (QAction *a : programma->main->Toolbar2->actions())
            if (a->objectName() == QLatin1String("Fatture"))
                fatture = a;
        QVERIFY(fatture);
        fatture->trigger();
        auto *card = qobject_cast<frmFattureAttive *>(core::loaded(QStringLiteral("frmFattureAttive")));
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("N1"));
        QStringList pulsanti;
        for (QAction *a : card->tlbBase->actions())
            pulsanti << a->objectName() + u'|' + a->text() + u'|' + a->toolTip();
        // Every toolbar button in order, with its key, its text carrying the & mnemonic, and its
        // tooltip. Conferma and Annulla are part of the list although they are hidden outside
        // editing.
        QCOMPARE(pulsanti,
                 (QStringList{"Primo|&Primo|Primo record", "Indietro|I&ndietro|Record precedente",
                              "Cerca|C&erca|Cerca Documento", "Avanti|A&vanti|Record successivo",
                              "Ultimo|&Ultimo|Ultimo record",
                              "Elimina|E&limina|Elimina definitivamente il record selezionato",
                              "Aggiungi|&Aggiungi|Aggiungi un nuovo record",
                              "Modifica|&Modifica|Modifica il record selezionato",
                              "Aggiorna|Aggio&rna|Aggiorna tutta la finestra", "Chiudi|&Chiudi|Esci",
                              "Conferma|&Conferma|Conferma", "Annulla|&Annulla|Annulla",
                              "Stampa|&Stampa|Stampa documento"}));
    }

    void addDefaultsAndCancel_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("kind from the settings") << "Fattura Accompagnatoria" << "Fattura Accompagnatoria";
        QTest::newRow("no setting") << "" << "Fattura Immediata";
    }

    void addDefaultsAndCancel()
    {
        QFETCH(QString, registro);
        QFETCH(QString, tipo);
        // A document kind is written to the machine settings only for the first row; the second
        // row shows the built-in default Fattura Immediata.
        if (!registro.isEmpty())
            fixture::scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("TipoDocumento"),
                                    registro);
        // Both stored invoices are marked shipped, so the new invoice's unticked box shows the
        // flag is reset rather than copied from the one shown.
        fattura(QStringLiteral("N4"), 4, 20240105, QStringLiteral("RB30"), true);
        fattura(QStringLiteral("N11"), 11, 20240301, QStringLiteral("RB30"), true);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        QCOMPARE(card->chkSpedito->value(), 1);
        clic(card, "Aggiungi");
        // bNuovo and the open transaction show that Aggiungi started the unit before anything was
        // typed.
        QVERIFY(card->bNuovo);
        QVERIFY(card->transazioneAperta());
        // Highest number of the year plus one: 11 + 1 = 12.
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("12"));
        // The date proposed is the fake clock's day.
        QCOMPARE(card->txtDataDocumento->Data(), QStringLiteral("15/06/2024"));
        QCOMPARE(card->txtCausale->text(), QStringLiteral("Vendita"));
        QCOMPARE(card->txtTipoDocumento->text(), tipo);
        QCOMPARE(card->cboTrasportoACura->currentText(), QStringLiteral("Destinatario"));
        QCOMPARE(card->chkSpedito->value(), 0);
        QCOMPARE(card->cboCodice->text(), QString());
        QCOMPARE(card->txtIndirizzo->text(), QString());
        // The customer lookup has a connection only while the invoice is being edited; after
        // Annulla it has none.
        QVERIFY(card->cboCodice->Connessione().isValid());
        QVERIFY(card->fraLocked0->isEnabled());
        // The vertical menu is disabled while adding, and a tab chosen anyway leaves the first one
        // shown.
        QVERIFY(!card->vMenu->isEnabled());
        QVERIFY(!visibile(card, "Aggiungi"));
        QVERIFY(visibile(card, "Conferma"));
        // Only the first section while adding.
        card->vMenu_MenuItemClick(1, 3);
        QCOMPARE(card->sstDocumento->currentIndex(), 0);

        // Annulla rolls the unit back: still two rows, and the card returns to N11, the invoice
        // shown before Aggiungi.
        clic(card, "Annulla");
        QVERIFY(!card->inModifica());
        QVERIFY(!transazioneAperta());
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_TESTA")), QStringLiteral("2"));
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("N11"));
        QVERIFY(!card->cboCodice->Connessione().isValid());
        QVERIFY(visibile(card, "Aggiungi"));
        QVERIFY(!visibile(card, "Conferma"));
        QVERIFY(prompter->messages.isEmpty());
    }

    void addWhileAnotherWindowHoldsTheTransaction()
    {
        fattura(QStringLiteral("N1"), 1, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // Opens the shared transaction as another window of the program would.
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::BeginTransaction));
        clic(card, "Aggiungi");
        // Aggiungi is refused with a single box, and the card stays in browse mode on N1 with its
        // own transaction closed.
        QVERIFY(!card->inModifica());
        QVERIFY(!card->transazioneAperta());
        QVERIFY(visibile(card, "Aggiungi"));
        QVERIFY(!visibile(card, "Conferma"));
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("N1"));
        QCOMPARE(prompter->texts(),
                 QStringList{"Impossibile avviare una transazione senza che sia stata precedentemente chiusa!\n"
                             "Confermare o Annullare l'operazione in corso, prima di avviare questa!"});
        // The test ends the transaction it opened, so cleanup finds none.
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::RollbackTransaction));
    }

    void checksInOrderThenSave()
    {
        fattura(QStringLiteral("N1"), 1, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        clic(card, "Aggiungi");
        QVERIFY(card->bNuovo);
        // The three refusals in the order Conferma checks them: customer first, then VAT code,
        // then document kind.
        const QString messaggi[] = {
                QStringLiteral("Selezionate il Cliente prima di memorizzare l'ordine"),
                QStringLiteral("Selezionate il codice IVA del cliente"),
                QStringLiteral("Inserite il Tipo di documento, esempio [Fattura, Fattura Attiva, Fattura Immediata "
                               "....]")};
        // Each check in turn, the earlier ones satisfied.
        card->txtTipoDocumento->clear();
        // Step 0 has no customer. Step 1 sets customer S2 and a rate of 0 but no VAT code. Step 2
        // adds code 10, which leaves only the emptied kind to refuse.
        for (int passo = 0; passo < 3; ++passo) {
            if (passo == 1) {
                card->cboCodice->setText(QStringLiteral("S2"));
                card->cboRagioneSociale->setText(QStringLiteral("Beta spa"));
                card->lblIVAPerc->setText(QStringLiteral("0"));
            } else if (passo == 2) {
                card->cboIva->setText(QStringLiteral("10"));
                card->lblIVAPerc->setText(QStringLiteral("10"));
            }
            // Cleared before each press, so the comparison sees only the box of this press.
            prompter->messages.clear();
            clic(card, "Conferma");
            QCOMPARE(prompter->texts(), QStringList{messaggi[passo]});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
            // Every refusal returns to the head's tab and keeps both the new invoice and its
            // transaction open, so the user can go on.
            QCOMPARE(card->sstDocumento->currentIndex(), 0);
            QVERIFY(card->bNuovo);
            QVERIFY(card->transazioneAperta());
        }
        // With all three checks satisfied, the same unit saves without any box.
        card->txtTipoDocumento->setText(QStringLiteral("Fattura"));
        card->txtNote->setText(QStringLiteral("Consegna urgente"));
        prompter->messages.clear();
        clic(card, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QVERIFY(!card->inModifica());
        QVERIFY(!transazioneAperta());
        // Number 2: one above N1, proposed at Aggiungi and kept.
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("2"));
        const QString codice = card->lblUnivoco->text();
        // The date comes from the fake clock, shipped is 0, the rate is the 10 typed into
        // lblIVAPerc and the transport is left at its default Destinatario.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT DOCUMENTO_NR || '|' || DOCUMENTO_DATA || '|' || "
                                                   "DOCUMENTO_TIPO || '|' || DOCUMENTO_SPEDITO || '|' || "
                                                   "CLI_CODICE_SOGGETTO || '|' || CLI_IVA_ALIQUOTA || '|' || "
                                                   "TRASPORTO_A_CURA || '|' || NOTES FROM FATTURE_ATTIVE_TESTA "
                                                   "WHERE CODICE=?"),
                                    {codice}),
                 QStringList{"2|20240615|Fattura|0|S2|10|Destinatario|Consegna urgente"});
    }

    // A VAT code typed into the head rather than chosen is looked up at "Conferma": the invoice
    // stores the table's description and rate; a code the table does not hold is refused on the
    // head's tab and the edit goes on.
    void aTypedVatCodeIsLookedUp_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("salvato");
        QTest::newRow("known") << "04" << "04|IVA MINIMA|4";
        QTest::newRow("unknown") << "99" << "";
    }

    void aTypedVatCodeIsLookedUp()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, salvato);
        // Two codes whose descriptions differ from the invoice's own 'Iva 22%', so a stored 'IVA
        // MINIMA' shows that the description was read from this table.
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                              "('22','IVA ORDINARIA',22),('04','IVA MINIMA',4)"));
        fattura(QStringLiteral("N1"), 1, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        clic(card, "Modifica");
        QVERIFY(card->bInModifica);
        // The code is typed over a full selection as a user would, not set with setText.
        card->cboIva->lineEdit()->selectAll();
        QTest::keyClicks(card->cboIva->lineEdit(), digitato);
        clic(card, "Conferma");
        const QString testa
                = QStringLiteral("SELECT CLI_IVA_CODICE || '|' || CLI_IVA_DESCRIZIONE || '|' || "
                                 "CLI_IVA_ALIQUOTA FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'N1'");
        // Unknown code: refused with one box, the edit kept on the head's tab and the stored head
        // unchanged. Annulla closes the open unit before the test returns.
        if (salvato.isEmpty()) {
            QCOMPARE(prompter->texts(), QStringList{"Il codice IVA inserito non esiste!"});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
            QVERIFY(card->bInModifica);
            QCOMPARE(card->sstDocumento->currentIndex(), 0);
            QCOMPARE(programma->colonna(testa), QStringList{"22|Iva 22%|22"});
            clic(card, "Annulla");
            return;
        }
        QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
        QVERIFY(!card->inModifica());
        QCOMPARE(programma->colonna(testa), QStringList{salvato});
    }

    // A code or name typed into a look-up of the head stays as typed when the user moves on to
    // another box; "Conferma" refuses one that names no listed row in words, on the head's tab,
    // and the edit goes on with the text still there. The head stays as stored.
    void anUnknownTypedEntryIsRefusedAndKept_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("rimasto"); // the text the box shows after
        QTest::addColumn<bool>("senzaCodice"); // the customer's code emptied by the user first
        const QString cliente = QStringLiteral("Selezionate il Cliente prima di memorizzare l'ordine");
        const QString condiviso = QStringLiteral("Più clienti hanno questo nome: sceglierlo dall'elenco!");
        // Every case is added once for each engine the test support offers.
        for (const QString &engine : db::testing::engines()) {
            QTest::addRow("%s, VAT code", qPrintable(engine))
                    << engine << "cboIva" << "99" << "Il codice IVA inserito non esiste!" << "99" << false;
            QTest::addRow("%s, customer code", qPrintable(engine))
                    << engine << "cboCodice" << "S9" << cliente << "S9" << false;
            QTest::addRow("%s, customer name", qPrintable(engine))
                    << engine << "cboRagioneSociale" << "Gamma snc" << cliente << "Gamma snc" << false;
            // Spaces are no name: the box is left empty.
            QTest::addRow("%s, customer name of spaces", qPrintable(engine))
                    << engine << "cboRagioneSociale" << "   " << cliente << "" << false;
            // 'delta SNC' differs in case from 'Delta snc', which S3 and S4 both bear, so the card
            // matches names without regard to case and finds two customers.
            QTest::addRow("%s, a name two other customers bear", qPrintable(engine))
                    << engine << "cboRagioneSociale" << "delta SNC" << condiviso << "delta SNC" << false;
            // The same shared name with the customer code emptied first, so no code is left to
            // pick one of the two.
            QTest::addRow("%s, a name two customers bear, no code", qPrintable(engine))
                    << engine << "cboRagioneSociale" << "delta SNC" << condiviso << "delta SNC" << true;
            QTest::addRow("%s, an unknown name, no code", qPrintable(engine))
                    << engine << "cboRagioneSociale" << "Gamma snc" << cliente << "Gamma snc" << true;
        }
    }

    void anUnknownTypedEntryIsRefusedAndKept()
    {
        QFETCH(QString, engine);
        QFETCH(QString, casella);
        QFETCH(QString, digitato);
        QFETCH(QString, messaggio);
        QFETCH(QString, rimasto);
        QFETCH(bool, senzaCodice);
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after the database, so it is destroyed first and cleanup runs while that
        // database object still exists.
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        // Switches the fixture to this engine's database before any row is written.
        programma->usa(database);
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                              "('22','Iva 22%',22),('04','IVA MINIMA',4)"));
        esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, "
                              "IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) "
                              "VALUES ('S1', 'Alfa srl', '22', 'Iva 22%', 22), ('S3', 'Delta snc', '22', "
                              "'Iva 22%', 22), ('S4', 'Delta snc', '04', 'IVA MINIMA', 4)"));
        fattura(QStringLiteral("N1"), 1, 20240105);
        const QString testa = QStringLiteral("SELECT CLI_CODICE_SOGGETTO || '|' || CLI_RAGIONE_SOCIALE || "
                                             "'|' || CLI_IVA_CODICE || '|' || CLI_IVA_ALIQUOTA "
                                             "FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'N1'");
        // The head as stored before the edit; the end of the test checks it is unchanged.
        const QStringList prima = programma->colonna(testa);
        QCOMPARE(prima, QStringList{"S1|Alfa srl|22|22"});
        frmFattureAttive *card = apri();
        QVERIFY(card);
        clic(card, "Modifica");
        QVERIFY(card->bInModifica);
        auto *box = card->findChild<widgets::mkDBLV *>(casella);
        QVERIFY(box);
        // Leaves the code box empty and then erases it with Backspace, so the code is cleared as a
        // user would clear it.
        if (senzaCodice) {
            QVERIFY(masterfixture::digitaEdEsci(card, card->cboCodice, QString(), card->cboCodice));
            QTest::keyClick(card->cboCodice->lineEdit(), Qt::Key_Backspace);
            QCOMPARE(card->cboCodice->text(), QString());
        }

        // Types the entry and moves on to the notes box. Only the name made of spaces is emptied
        // on leaving; every other entry stays as typed.
        QVERIFY(masterfixture::digitaEdEsci(card, box, digitato, card->txtNote));
        QCOMPARE(box->text(), rimasto);

        // The refusal keeps the edit open, returns to the head's tab, leaves the typed text in the
        // box and writes nothing.
        clic(card, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QVERIFY(card->bInModifica);
        QCOMPARE(card->sstDocumento->currentIndex(), 0);
        QCOMPARE(box->text(), rimasto);
        QCOMPARE(programma->colonna(testa), prima);
        clic(card, "Annulla");
    }

    // Two customers of one name: the one chosen from the list stays chosen when its name is
    // touched, and the invoice is stored on it.
    void aSharedCustomerNameKeepsTheChosenOne_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("scelto");
        for (const QString &engine : db::testing::engines()) {
            // Each of the two customers named Delta snc is chosen in turn, on each engine.
            for (const char *scelto : {"S3", "S4"})
                QTest::addRow("%s, %s", qPrintable(engine), scelto) << engine << scelto;
        }
    }

    void aSharedCustomerNameKeepsTheChosenOne()
    {
        QFETCH(QString, engine);
        QFETCH(QString, scelto);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                              "('22','Iva 22%',22),('04','IVA MINIMA',4)"));
        esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, "
                              "IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) "
                              "VALUES ('S1', 'Alfa srl', '22', 'Iva 22%', 22), ('S3', 'Delta snc', '22', "
                              "'Iva 22%', 22), ('S4', 'Delta snc', '04', 'IVA MINIMA', 4)"));
        fattura(QStringLiteral("N1"), 1, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        clic(card, "Modifica");
        // Picking from the drop-down list needs the card's window to be the active one.
        card->activateWindow();
        QApplication::setActiveWindow(card->window());
        QVERIFY(QTest::qWaitForWindowActive(card->window()));
        // Types 'del' and picks the row with the given code from the list; the code box follows
        // the pick.
        QVERIFY(masterfixture::scegliDallElenco(card->cboRagioneSociale, "del", scelto));
        QCOMPARE(card->cboCodice->text(), scelto);
        prompter->messages.clear();
        // Retypes the name with spaces around it and in another case. The chosen code stays rather
        // than turning ambiguous, and no box is raised.
        QVERIFY(masterfixture::digitaEdEsci(card, card->cboRagioneSociale, " delta SNC ", card->txtNote));
        QCOMPARE(card->cboCodice->text(), scelto);

        clic(card, "Conferma");
        QVERIFY2(!card->bInModifica, qPrintable(prompter->texts().join(u'|')));
        // Stored on the chosen customer, with the name as the customers table holds it and that
        // customer's own VAT code: 22 for S3, 04 for S4.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CLI_CODICE_SOGGETTO || '|' || "
                                                   "CLI_RAGIONE_SOCIALE || '|' || CLI_IVA_CODICE "
                                                   "FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'N1'")),
                 QStringList{scelto + (scelto == "S3" ? QStringLiteral("|Delta snc|22") : "|Delta snc|04")});
    }

    void customerCopy()
    {
        fattura(QStringLiteral("N1"), 1, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // An IBAN shown before the copy, so the test can see the copy overwrite it with S2's empty
        // one.
        card->txtIbanBanca->setText(QStringLiteral("IT00X"));
        clic(card, "Modifica");
        QVERIFY(card->bInModifica);
        QString chiave = QStringLiteral("S2");
        widgets::ListItem riga;
        // Emits the name lookup's choice of key S2 as picking a row would; the card then copies S2
        // from the customers table.
        emit card->cboRagioneSociale->rowChosen(&chiave, &riga);
        QCOMPARE(card->cboCodice->tag(), QStringLiteral("S2"));
        QCOMPARE(card->cboCodice->text(), QStringLiteral("S2"));
        QCOMPARE(card->txtIndirizzo->text(), QStringLiteral("Corso Como 2"));
        QCOMPARE(card->cboIva->text(), QStringLiteral("10"));
        QCOMPARE(card->lblIVAPerc->text(), QStringLiteral("10"));
        QCOMPARE(card->cboTipoPagamento->CodicePagamento(), QStringLiteral("RD"));
        QCOMPARE(card->txtIbanBanca->text(), QString());
        // Transport and notes stay the invoice's.
        QCOMPARE(card->txtNote->text(), QStringLiteral("Nota"));
        QCOMPARE(card->cboTrasportoACura->currentText(), QStringLiteral("Mittente"));
        // A single information box says the whole head was taken from the customer.
        QCOMPARE(prompter->texts(),
                 QStringList{"Il documento è stato modificato con tutti i dati relativi al soggetto inserito!"});
        // Clearing the VAT choice resets the rate to 0 and empties its description.
        emit card->cboIva->selectionCleared();
        QCOMPARE(card->lblIVAPerc->text(), QStringLiteral("0"));
        QCOMPARE(card->lblIVADesc->text(), QString());
        clic(card, "Annulla");
        QVERIFY(!transazioneAperta());

        // The customer's whole IBAN (an Italian one has 27 characters) is copied and saved.
        const QString iban = QStringLiteral("IT60X0542811101000000123456");
        esegui(QStringLiteral("UPDATE SOGGETTI_ANAGRAFICA SET BancaIban = ? WHERE CODICE_SOGGETTO = 'S2'"),
               {iban});
        clic(card, "Modifica");
        emit card->cboRagioneSociale->rowChosen(&chiave, &riga);
        QCOMPARE(card->txtIbanBanca->text(), iban);
        // Saved with the IBAN copied from S2, stored whole at 27 characters.
        clic(card, "Conferma");
        QVERIFY(!transazioneAperta());
        QCOMPARE(programma->colonna(
                         QStringLiteral("SELECT BANCA_CLI_IBAN FROM FATTURE_ATTIVE_TESTA WHERE CODICE = 'N1'")),
                 QStringList{iban});
    }

    void paidDeadlinesAllowOnlyChangesThatKeepThePayment()
    {
        fattura(QStringLiteral("P1"), 1, 20240105);
        // A deadline of 122,00 with 50,00 already paid and not settled.
        scadenza(QStringLiteral("S1"), QStringLiteral("P1"), 20240205, 12200, 5000, false);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // A change that leaves the payment type alone saves without any box.
        clic(card, "Modifica");
        card->txtNote->setText(QStringLiteral("Solo una nota"));
        clic(card, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(valore(QStringLiteral("SELECT NOTES FROM FATTURE_ATTIVE_TESTA WHERE CODICE='P1'")),
                 QStringLiteral("Solo una nota"));

        clic(card, "Modifica");
        card->txtNote->setText(QStringLiteral("Cambio pagamento"));
        // Changing RB30 to RD would remake the deadlines, so the whole edit is dropped: the stored
        // note stays 'Solo una nota' and not 'Cambio pagamento'.
        card->cboTipoPagamento->setCodicePagamento(QStringLiteral("RD"));
        clic(card, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{"Risultano 1 scadenze pagate da questa fattura!\n"
                                                "L'azione intrapresa non può proseguire!"});
        // The refusal ends the edit and its transaction rather than keeping the edit open.
        QVERIFY(!card->inModifica());
        QVERIFY(!transazioneAperta());
        QCOMPARE(programma->colonna(QStringLiteral("SELECT NOTES || '|' || CLI_PAGAMENTO_CODICE FROM "
                                                   "FATTURE_ATTIVE_TESTA WHERE CODICE='P1'")),
                 QStringList{"Solo una nota|RB30"});
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringLiteral("1"));
    }

    void shippedInvoice()
    {
        fattura(QStringLiteral("S1"), 1, 20240105, QStringLiteral("RB30"), true);
        riga(QStringLiteral("R1"), QStringLiteral("S1"), {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 10000, 22});
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // Menu item 2 is the lines tab. On a shipped invoice the list, its toolbar and both add
        // buttons are disabled.
        card->vMenu_MenuItemClick(1, 2);
        QCOMPARE(card->schedaRighe->lstvwArticoli->ListItems().Count(), 1);
        documents::SchedaRigheFattura *righe = card->schedaRighe;
        for (QWidget *w : {static_cast<QWidget *>(righe->lstvwArticoli),
                           static_cast<QWidget *>(righe->tlbArticoli),
                           static_cast<QWidget *>(righe->cmdAggiungiArticolo),
                           static_cast<QWidget *>(righe->cmdAggiungiLibero)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));

        clic(card, "Modifica");
        card->txtNote->setText(QStringLiteral("Non salvata"));
        // The refusal is told once the edit's transaction has ended, the shipped box marked
        // meanwhile.
        QStringList alBox;
        // Runs as the box appears: records the shipped checkbox's style and whether a transaction
        // is still open at that moment.
        prompter->onMessage = [&](const platform::Message &) {
            alBox << card->chkSpedito->styleSheet() + (transazioneAperta() ? " aperta" : "");
        };
        clic(card, "Conferma");
        prompter->onMessage = nullptr;
        QCOMPARE(prompter->texts(), QStringList{"Il documento risulta spedito e non è stato modificato lo stato di \n"
                                                "'Documento Spedito'\n"
                                                "Questa modifica non verrà effettuata!"});
        // One entry: the box appeared with the checkbox red and no transaction open.
        QCOMPARE(alBox, QStringList{"background-color: #ff0000;"});
        // Once the box is gone the red mark is cleared.
        QCOMPARE(card->chkSpedito->styleSheet(), QString());
        QVERIFY(!transazioneAperta());
        QCOMPARE(valore(QStringLiteral("SELECT NOTES FROM FATTURE_ATTIVE_TESTA WHERE CODICE='S1'")),
                 QStringLiteral("Nota"));

        // Clearing the mark in the same edit lets the change through and opens the lines again.
        clic(card, "Modifica");
        // Unticking shipped in the same edit is the change that lets the save through.
        card->chkSpedito->setValue(0);
        card->txtNote->setText(QStringLiteral("Riaperta"));
        clic(card, "Conferma");
        QCOMPARE(programma->colonna(QStringLiteral("SELECT NOTES || '|' || DOCUMENTO_SPEDITO FROM "
                                                   "FATTURE_ATTIVE_TESTA WHERE CODICE='S1'")),
                 QStringList{"Riaperta|0"});
        card->vMenu_MenuItemClick(1, 2);
        QVERIFY(card->schedaRighe->lstvwArticoli->isEnabled());
        QVERIFY(card->schedaRighe->cmdAggiungiLibero->isEnabled());
    }

    void deletion_data()
    {
        QTest::addColumn<bool>("conferma");
        QTest::addColumn<bool>("pagamento");
        QTest::newRow("No keeps everything") << false << false;
        QTest::newRow("Yes removes it and gives the stock back") << true << false;
        QTest::newRow("a payment refuses it before the question") << true << true;
    }

    void deletion()
    {
        QFETCH(bool, conferma);
        QFETCH(bool, pagamento);
        fattura(QStringLiteral("D1"), 1, 20240105);
        fattura(QStringLiteral("D2"), 2, 20240106);
        // D2 has article line R1 of 5 pieces at 50,00 and free line R2 of 20,00, so its deadline
        // is 70,00 plus 22 % = 85,40.
        riga(QStringLiteral("R1"), QStringLiteral("D2"), {QStringLiteral("ANAGRAFICA"), QStringLiteral("Vite"), 5, 5000, 22});
        riga(QStringLiteral("R2"), QStringLiteral("D2"), {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 2000, 22});
        // The sale movement belongs to R1.
        magazzino(QStringLiteral("D2"), QStringLiteral("R1"));
        scadenza(QStringLiteral("S1"), QStringLiteral("D2"), 20240206, 8540, 0, false);
        // A payment row on the deadline.
        if (pagamento)
            esegui(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA) "
                                  "VALUES ('P1', 'S1')"));
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // The card opens on D2, the highest number.
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("D2"));
        QCOMPARE(giacenze(), QStringLiteral("10 5 7 | 7"));
        // The answer to the deletion question; with a payment row the question never comes, so the
        // answer stays unused.
        prompter->answers.enqueue(conferma ? MsgResult::Yes : MsgResult::No);
        clic(card, "Elimina");
        // Counts of heads, lines, deadlines and movements in one string.
        const QString conta = QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM FATTURE_ATTIVE_TESTA) || ' ' || (SELECT COUNT(*) FROM "
                "FATTURE_ATTIVE_CORPO) || ' ' || (SELECT COUNT(*) FROM SCADENZE) || ' ' || (SELECT COUNT(*) FROM "
                "MAGAZZINO)");
        QVERIFY(!transazioneAperta());
        if (pagamento) {
            QCOMPARE(prompter->texts(),
                     QStringList{"Sono stati registrati dei pagamenti dalle scadenze di questa fattura\n"
                                 "Prima di procedere è necessario eliminare i pagamenti"});
            // Refused before asking: all counts stay as they were.
            QCOMPARE(valore(conta), QStringLiteral("2 2 1 3"));
            return;
        }
        QCOMPARE(prompter->messages.first().text,
                 QStringLiteral("Eliminare definitivamente la fattura selezionata?"));
        QCOMPARE(prompter->messages.first().defaultButton, 2);
        if (!conferma) {
            QCOMPARE(prompter->messages.size(), 1);
            QCOMPARE(valore(conta), QStringLiteral("2 2 1 3"));
            QCOMPARE(giacenze(), QStringLiteral("10 5 7 | 7"));
            return;
        }
        QCOMPARE(prompter->last().text, QStringLiteral("Cancellazione avvenuta con successo!"));
        // Yes: D2's head, both lines and its deadline go, and the sale movement is removed,
        // leaving 2 of the 3 movements.
        QCOMPARE(valore(conta), QStringLiteral("1 0 0 2"));
        // The later load's running quantity is recomputed from 10, giving 12, and the stock gets
        // the 5 pieces back: 7 + 5 = 12.
        QCOMPARE(giacenze(), QStringLiteral("10 12 | 12"));
        // The card then shows D1, the only invoice left.
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("D1"));
    }

    // After a deletion the card shows the invoice now at the deleted one's place in the list, the
    // new last one when the last was deleted, and an empty card when none is left.
    void cardAfterADeletion_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("quante");
        QTest::addColumn<int>("eliminata");
        QTest::addColumn<QString>("mostrata");
        QTest::addColumn<QString>("titolo");
        const struct
        {
            const char *nome;
            int quante;
            int eliminata;
            const char *mostrata;
            const char *titolo;
        } casi[] = {{"the 2nd of 3", 3, 2, "F3", "Record 2 su 2"},
                    {"the 1st of 3", 3, 1, "F2", "Record 1 su 2"},
                    {"the last of 3", 3, 3, "F2", "Record 2 su 2"},
                    {"the only one", 1, 1, "", "Record 0 su 0"}};
        for (const QString &engine : db::testing::engines()) {
            for (const auto &c : casi)
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(c.nome)))
                        << engine << c.quante << c.eliminata << QString::fromLatin1(c.mostrata)
                        << QString::fromLatin1(c.titolo);
        }
    }

    void cardAfterADeletion()
    {
        QFETCH(QString, engine);
        QFETCH(int, quante);
        QFETCH(int, eliminata);
        QFETCH(QString, mostrata);
        QFETCH(QString, titolo);
        VENDARO_TEST_DATABASE(database, engine);
        // Only the fixture is reset before the database goes; the framework's cleanup still runs
        // after the row.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        for (int nr = 1; nr <= quante; ++nr)
            fattura(QStringLiteral("F%1").arg(nr), nr, 20240100 + nr);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // From the last invoice, steps back quante minus eliminata times: for the 2nd of 3, a
        // single Indietro.
        for (int nr = quante; nr > eliminata; --nr)
            clic(card, "Indietro");
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F%1").arg(eliminata));
        prompter->answers.enqueue(MsgResult::Yes);
        clic(card, "Elimina");
        QCOMPARE(prompter->texts(), (QStringList{"Eliminare definitivamente la fattura selezionata?",
                                                 "Cancellazione avvenuta con successo!"}));
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
                        {QStringLiteral("F%1").arg(eliminata)}),
                 QStringLiteral("0"));
        QCOMPARE(card->lblUnivoco->text(), mostrata);
        // The number box shows the code without its F, since each invoice's number equals its
        // suffix; it is empty when none is left.
        QCOMPARE(card->txtNrDoucmento->text(), mostrata.mid(1));
        // The customer label carries two leading spaces before the name, and a single space when
        // no invoice is shown.
        QCOMPARE(card->lblRagioneSociale->text(),
                 mostrata.isEmpty() ? QStringLiteral(" ") : QStringLiteral("  Alfa srl"));
        QCOMPARE(card->windowTitle(), QStringLiteral("Fatture Attive (Anagrafica). ") + titolo);
        QVERIFY(!transazioneAperta());
    }

    // The add buttons and the change of a line open the line dialogs on the shown invoice; a
    // line saved there shows at once in the card's list.
    void lineDialogsFromTheCard()
    {
        // Payment RD, so any deadline remade after a line change is one instalment.
        fattura(QStringLiteral("L1"), 1, 20240105, QStringLiteral("RD"));
        riga(QStringLiteral("R1"), QStringLiteral("L1"), {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 2000, 22});
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 2);
        QCOMPARE(card->schedaRighe->lstvwArticoli->ListItems().Count(), 1);

        // Opens the free-line dialog on the invoice shown.
        card->schedaRighe->cmdAggiungiLibero->click();
        frmDocumentiInserisciLibero *libero = frmDocumentiInserisciLibero::istanza();
        QVERIFY(libero);
        QVERIFY(libero->isVisible());
        // Second insertion option, a text, then the button that stores the line.
        libero->optTipoInserimento[1]->setChecked(true);
        libero->txtArticolo->setPlainText(QStringLiteral("Consegna a domicilio"));
        libero->ToolbarMain_ButtonClick(libero->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->last().text, QStringLiteral("Inserimento effettuato correttamente"));
        // The card's list grows to 2 without the tab being reopened.
        QCOMPARE(card->schedaRighe->lstvwArticoli->ListItems().Count(), 2);
        libero->close();
        // Processes any deletion the close scheduled, so the next istanza() returns the dialog
        // opened for the change.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));
        // Button 2 of the line toolbar changes the selected line; a free line opens in the
        // free-line dialog filled with its text.
        card->schedaRighe->tlbArticoli_ButtonClick(2);
        libero = frmDocumentiInserisciLibero::istanza();
        QVERIFY(libero);
        QCOMPARE(libero->txtArticolo->toPlainText(), QStringLiteral("Posa"));

        // The article dialog takes VAT code 22 from the invoice head.
        card->schedaRighe->cmdAggiungiArticolo->click();
        frmDocumentiInserisciArticolo *articolo = frmDocumentiInserisciArticolo::istanza();
        QVERIFY(articolo);
        QCOMPARE(articolo->windowTitle(), QStringLiteral("Inserisci articolo da anagrafica"));
        QCOMPARE(articolo->cboIva->text(), QStringLiteral("22"));
    }

    void lineToolbar_data()
    {
        QTest::addColumn<QString>("origine");
        QTest::addColumn<int>("pulsante");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("righe");
        QTest::addColumn<QString>("stock");
        const QString domanda = QStringLiteral("Eliminare definitivamente la riga della Fattura selezionata");
        // Button 3 deletes. Deleting the article line gives its 5 pieces back to the stock: "10 12
        // | 12".
        QTest::newRow("article line deleted") << "ANAGRAFICA" << 3
                                              << QStringList{domanda, "Riga correttamente eliminata\nLa quantità "
                                                                      "eliminata è stata ripristinata nei movimenti "
                                                                      "di Magazzino!"}
                                              << "R2" << "10 12 | 12";
        // A free line has no movement of its own, so the stock stays "10 5 7 | 7".
        QTest::newRow("free line deleted") << "MANUALE" << 3
                                           << QStringList{domanda, "Riga correttamente eliminata"} << "R2"
                                           << "10 5 7 | 7";
        // Button 2 changes. Lines that came from a delivery note or an order are refused with one
        // box and kept.
        QTest::newRow("delivery-note line not changed")
                << "DDT" << 2 << QStringList{"Riga creata da DDT\nnon è possibile modificare questa riga"} << "R1 R2"
                << "10 5 7 | 7";
        QTest::newRow("order line not changed")
                << "ORDINE" << 2 << QStringList{"Riga creata da ordine\nnon è possibile modificare questa riga"}
                << "R1 R2" << "10 5 7 | 7";
    }

    void lineToolbar()
    {
        QFETCH(QString, origine);
        QFETCH(int, pulsante);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, righe);
        QFETCH(QString, stock);
        fattura(QStringLiteral("L1"), 1, 20240105, QStringLiteral("RD"));
        // R1's origin varies per row; it is always 5 pieces at 50,00.
        riga(QStringLiteral("R1"), QStringLiteral("L1"), {origine, QStringLiteral("Vite"), 5, 5000, 22});
        riga(QStringLiteral("R2"), QStringLiteral("L1"), {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 2000, 22});
        // The sale movement is tied to R1 only when R1 is an article line; otherwise it names no
        // line.
        magazzino(QStringLiteral("L1"), origine == QLatin1String("ANAGRAFICA") ? QStringLiteral("R1") : QString());
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 2);
        QCOMPARE(card->schedaRighe->lstvwArticoli->ListItems().Count(), 2);
        QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));
        card->schedaRighe->tlbArticoli_ButtonClick(pulsante);
        QCOMPARE(prompter->texts(), messaggi);
        QVERIFY(!transazioneAperta());
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_CORPO ORDER BY CODICE"))
                         .join(u' '),
                 righe);
        QCOMPARE(card->schedaRighe->lstvwArticoli->ListItems().Count(), righe.split(u' ').size());
        QCOMPARE(giacenze(), stock);
        if (pulsante == 3) {
            // The deadlines follow the remaining lines: 20.00 + 22 %.
            QCOMPARE(valore(QStringLiteral("SELECT SCADENZA_IMPORTO_ATTIVO FROM SCADENZE WHERE "
                                           "CODICE_TABELLA_ORIGINE='L1'")),
                     QString::number(cent(2440)));
        }
    }

    // The lines tab says when a line went, the deadlines tab when the deadlines were restored;
    // a refused question says nothing.
    void tabsSayWhatChanged()
    {
        fattura(QStringLiteral("F1"), 1, 20240105, QStringLiteral("RD"));
        riga(QStringLiteral("R1"), QStringLiteral("F1"),
             {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 2000, 22});
        riga(QStringLiteral("R2"), QStringLiteral("F1"),
             {QStringLiteral("MANUALE"), QStringLiteral("Porto"), 1, 1000, 22});
        // Manual deadlines, so Ripristina is enabled on the deadlines tab.
        esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=1"));
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // Counts each tab's change signal over the whole test.
        QSignalSpy righe(card->schedaRighe, &documents::SchedaRigheFattura::righeCambiate);
        QSignalSpy scadenze(card->schedaScadenze, &documents::SchedaScadenzeFattura::scadenzeCambiate);
        card->vMenu_MenuItemClick(1, 2);
        QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));
        // The first deletion question is answered No: the line stays and nothing is signalled.
        prompter->answers.enqueue(MsgResult::No);
        card->schedaRighe->tlbArticoli_ButtonClick(3);
        QCOMPARE(righe.count(), 0);
        QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));
        // The second deletion, with no answer queued, goes through: one signal and one line left.
        card->schedaRighe->tlbArticoli_ButtonClick(3);
        QCOMPARE(righe.count(), 1);
        QCOMPARE(card->schedaRighe->lstvwArticoli->ListItems().Count(), 1);

        // Menu item 4 is the deadlines tab.
        card->vMenu_MenuItemClick(1, 4);
        prompter->answers.enqueue(MsgResult::No);
        card->schedaScadenze->cmdRipristinaScadenze->click();
        QCOMPARE(scadenze.count(), 0);
        // The restore remakes one RD instalment: one deadlines signal, while the lines signal does
        // not fire again.
        card->schedaScadenze->cmdRipristinaScadenze->click();
        QCOMPARE(scadenze.count(), 1);
        QCOMPARE(card->schedaScadenze->lstvwScadenze->ListItems().Count(), 1);
        QCOMPARE(righe.count(), 1);
    }

    void totalsMatchTheInstalments_data()
    {
        QTest::addColumn<QList<Riga>>("righe");
        QTest::addColumn<QString>("totale");
        // 100,00 at 22 %: 122,00.
        const Riga base{QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 10000, 22};
        QTest::newRow("one rate") << QList<Riga>{base} << "122,00";
        // Adds 50,00 at 10 %: 122,00 + 55,00 = 177,00.
        QTest::newRow("two rates") << QList<Riga>{base, {QStringLiteral("MANUALE"), QStringLiteral("Trasporto"), 1, 5000, 10}}
                                   << "177,00";
        // A line at rate 0 adds its price untaxed: 122,00 + 30,00 = 152,00.
        QTest::newRow("a rate-0 line") << QList<Riga>{base, {QStringLiteral("MANUALE"), QStringLiteral("Bollo"), 1, 3000, 0}}
                                       << "152,00";
        // A line with no price and no rate adds nothing.
        QTest::newRow("a descriptive line")
                << QList<Riga>{base, {QStringLiteral("MANUALE"), QStringLiteral("Nota"), 1, std::nullopt, std::nullopt}}
                << "122,00";
        // A discount of 20,00 at 22 % lowers the taxable to 80,00: 80,00 × 1,22 = 97,60.
        QTest::newRow("a negative line")
                << QList<Riga>{base, {QStringLiteral("MANUALE"), QStringLiteral("Sconto"), 1, -2000, 22}} << "97,60";
        // 2,2044 and 0,504 of VAT: rounded per rate they give 2,70; summed first they would give 2,71.
        QTest::newRow("rounding per rate")
                << QList<Riga>{{QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 1002, 22},
                               {QStringLiteral("MANUALE"), QStringLiteral("Trasporto"), 1, 504, 10}}
                << "17,76";
    }

    void totalsMatchTheInstalments()
    {
        QFETCH(QList<Riga>, righe);
        QFETCH(QString, totale);
        // Payment R3 splits the total into three instalments.
        fattura(QStringLiteral("T1"), 1, 20240105, QStringLiteral("R3"));
        // Mirrors each stored line as input to the totals calculation, so the card and the
        // instalments can both be compared with CalcolaTotali.
        QList<documents::RigaImporti> importi;
        for (int i = 0; i < righe.size(); ++i) {
            riga(QStringLiteral("R%1").arg(i), QStringLiteral("T1"), righe.at(i));
            documents::RigaImporti r;
            // A line without price leaves price and cost unset, as the table's null columns do.
            if (righe.at(i).prezzoCent) {
                r.prezzoRiga = Money::fromUnits(cent(*righe.at(i).prezzoCent));
                r.costoRiga = Money::fromUnits(0);
            }
            if (righe.at(i).aliquota) {
                r.ivaCodice = QString::number(*righe.at(i).aliquota);
                r.ivaDescrizione = QStringLiteral("Iva %1%").arg(*righe.at(i).aliquota);
                r.ivaAliquota = *righe.at(i).aliquota;
            }
            importi << r;
        }
        // Generates T1's deadlines from the stored lines, outside the card; the result carries
        // success and any warnings.
        const core::ConAvvisi<bool> generate = payments::GeneraScadenzeFattura(QStringLiteral("T1"), false);
        QVERIFY(generate.esito);
        QCOMPARE(generate.avvisi.size(), 0);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringLiteral("3"));
        // Sum of the three instalments in stored units.
        const Money rate = Money::fromUnits(valore(QStringLiteral("SELECT SUM(SCADENZA_IMPORTO_ATTIVO) FROM SCADENZE"))
                                                    .toLongLong());
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 3);
        QCOMPARE(card->schedaImporti->lblImportiTotaleDocumento->text(), totale);
        // The instalments add up to the document total to the last unit, rounding included.
        QCOMPARE(rate.units(), documents::CalcolaTotali(importi).totaleDocumento.units());
        QCOMPARE(documents::CalcolaTotali(importi).testoTotaleDocumento(), totale);
        card->vMenu_MenuItemClick(1, 4);
        QCOMPARE(card->schedaScadenze->lstvwScadenze->ListItems().Count(), 3);
    }

    void deadlinesTab()
    {
        fattura(QStringLiteral("F1"), 1, 20240105);
        // S1 is due on the clock's day, S2 the day before it, and S3 is settled at 3000,00 with
        // 2999,50 paid.
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240615, 1000, 0, false);
        scadenza(QStringLiteral("S2"), QStringLiteral("F1"), 20240614, 2000, 0, false);
        scadenza(QStringLiteral("S3"), QStringLiteral("F1"), 20240101, 300000, 299950, true);
        // An allowance of 0,50 closes S3's gap: 2999,50 + 0,50 = 3000,00.
        esegui(QStringLiteral("UPDATE SCADENZE SET ABBUONO=? WHERE CODICE='S3'"), {cent(50)});
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        QStringList stati;
        for (int i = 0; i < card->schedaScadenze->lstvwScadenze->rowCount(); ++i) {
            const widgets::ListItem item = card->schedaScadenze->lstvwScadenze->item(i);
            // Keys carry a two-character prefix before the deadline code, dropped with mid(2). S2,
            // due the day before the clock's day, reads SCADUTA, while S1, due on that day, reads
            // SALDARE.
            stati << QStringList{item.Key.mid(2), item.Text, item.SubItems(1), item.SubItems(2),
                                 item.SubItems(3), item.SmallIcon}
                             .join(u'|');
        }
        // By due date, not in the order they were written.
        QCOMPARE(stati, (QStringList{"S3|01/01/2024|3.000,00|2.999,50|0,50|SALDATA",
                                     "S2|14/06/2024|20,00|0,00|0,00|SCADUTA",
                                     "S1|15/06/2024|10,00|0,00|0,00|SALDARE"}));
        // Importo, Pagato and Abbuono stand right-aligned, the date and the state do not.
        QStringList destra;
        // Collects the titles of the columns whose first-row cell asks for right alignment.
        for (int c = 0; c < card->schedaScadenze->lstvwScadenze->model()->columnCount(); ++c) {
            const QModelIndex cella = card->schedaScadenze->lstvwScadenze->model()->index(0, c);
            if (cella.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
                destra << card->schedaScadenze->lstvwScadenze->columnTitles().value(c);
        }
        QCOMPARE(destra, (QStringList{"Importo", "Pagato", "Abbuono"}));
        // Automatic deadlines can still be changed by hand.
        QVERIFY(card->schedaScadenze->cmdModificaScadenza->isEnabled());
        // Automatic deadlines: nothing to restore.
        QVERIFY(!card->schedaScadenze->cmdRipristinaScadenze->isEnabled());
        // A settled deadline cannot be paid again.
        for (int i = 0; i < card->schedaScadenze->lstvwScadenze->rowCount(); ++i) {
            widgets::ListItem item = card->schedaScadenze->lstvwScadenze->item(i);
            // Clicking each row enables payment only on rows not marked SALDATA.
            emit card->schedaScadenze->lstvwScadenze->ItemClick(&item);
            QCOMPARE(card->schedaScadenze->cmdPagaScadenza->isEnabled(),
                     item.SmallIcon != QLatin1String("SALDATA"));
        }
        QVERIFY(prompter->messages.isEmpty());
    }

    // A deadline added by hand copies the customer, number, date and kind of the invoice as stored
    // when "Aggiungi" is pressed, not as the card showed them before another workstation changed
    // them.
    void deadlineAddedCopiesTheInvoiceAsStored()
    {
        fattura(QStringLiteral("F1"), 1, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        // The head is changed in the table after the card loaded it.
        esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET CLI_CODICE_SOGGETTO='S2', "
                              "CLI_RAGIONE_SOCIALE='Beta spa', DOCUMENTO_NR=2, DOCUMENTO_NR_VAR='B', "
                              "DOCUMENTO_DATA=20240107, DOCUMENTO_TIPO='Fattura Accompagnatoria'"));
        QString copiata;
        // Handles the next modal dialog: reads what the detail dialog copied from the invoice,
        // then closes it without saving.
        platform::testing::NextModal modale([&copiata](QWidget *w) {
            auto *dettaglio = qobject_cast<frmScadenzaDettaglio *>(w);
            if (dettaglio)
                copiata = dettaglio->lblCodiceSoggetto->text() + u'|' + dettaglio->cboRagioneSociale->text()
                          + u'|' + dettaglio->txtDescrizione->text();
            w->close();
        });
        card->schedaScadenze->cmdAggiungiScadenza_Click();
        QVERIFY(modale.ran());
        // The stored values, with the description built as kind, Nr, number/suffix, del and date.
        QCOMPARE(copiata,
                 QStringLiteral("Codice: S2|Beta spa|Fattura Accompagnatoria Nr 2/B del 07/01/2024"));
    }

    // A payment posted or deleted in the deadline register shows at once on the card's deadlines,
    // whose selection stays where the user left it.
    void deadlinesFollowPaymentsMadeElsewhere_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("dopo");
        QTest::newRow("payment posted") << "paga" << "S1|15/06/2024|10,00|10,00|0,00|SALDATA";
        QTest::newRow("payment deleted") << "elimina" << "S1|15/06/2024|10,00|0,00|0,00|SALDARE";
    }

    void deadlinesFollowPaymentsMadeElsewhere()
    {
        QFETCH(QString, azione);
        QFETCH(QString, dopo);
        fattura(QStringLiteral("F1"), 1, 20240105, QStringLiteral("RD"));
        const bool paga = azione == QLatin1String("paga");
        // For the deletion row, S1 starts with 4,00 paid, matching payment row P1 below.
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240615, 1000, paga ? 0 : 400, false);
        scadenza(QStringLiteral("S2"), QStringLiteral("F1"), 20240715, 2000, 0, false);
        // Receivables, as the invoice's deadlines are.
        esegui(QStringLiteral("UPDATE SCADENZE SET ENTRATA=1"));
        if (!paga)
            esegui(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE, "
                                  "MOVIMENTO_DATA, MOVIMENTO_IMPORTO, ABBUONO) "
                                  "VALUES ('P1', 'S1', 'Acconto', 20240610, ?, 0)"),
                   {cent(400)});
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        widgets::QV_ListBox *lista = card->schedaScadenze->lstvwScadenze;
        // The user's selection, on the deadline no payment touches.
        QVERIFY(lista->selectByKey(QStringLiteral("S2")));
        // Renders one deadline's row of the card as code, date, amount, paid, allowance and state.
        const auto riga = [lista](const QString &chiave) {
            for (int i = 0; i < lista->rowCount(); ++i) {
                const widgets::ListItem item = lista->item(i);
                if (item.Key.mid(2) == chiave)
                    return QStringList{chiave, item.Text, item.SubItems(1), item.SubItems(2),
                                       item.SubItems(3), item.SmallIcon}
                            .join(u'|');
            }
            return QString();
        };

        // Registers the deadline register before its menu entry is triggered.
        payments::RegistraScadenziario();
        QAction *voce = programma->main->findChild<QAction *>(QStringLiteral("mnuDocumentiScadenziario"));
        QVERIFY(voce);
        voce->trigger();
        auto *registro = qobject_cast<frmScadenziario *>(core::loaded(QStringLiteral("frmScadenziario")));
        QVERIFY(registro);
        // Selects S1 in the register and clicks it, so the register's buttons act on it.
        QVERIFY(registro->lstvwScadenze->selectByKey(QStringLiteral("S1")));
        registro->lstvwScadenze_ItemClick();
        // Pays 10,00 in cash or deletes the payment shown, then rejects the dialog if it is still
        // open, so no modal dialog is left waiting.
        platform::testing::NextModal modale([paga](QWidget *w) {
            auto *d = qobject_cast<frmScadenzePaga *>(w);
            if (!d)
                return;
            if (paga) {
                d->txtDescrizione->setText(QStringLiteral("Contanti"));
                d->txtImportoPagamento->setText(QStringLiteral("10"));
                d->cmdConferma->click();
            } else {
                d->cmdElimina->click();
            }
            if (d->isVisible())
                d->reject();
        });
        if (paga) {
            QTest::mouseClick(registro->cmdPagaScadenza, Qt::LeftButton);
        } else {
            QVERIFY(registro->lstvwDettaglioPagamenti->selectByKey(QStringLiteral("P1")));
            QTest::mouseClick(registro->cmdEliminaPagamento, Qt::LeftButton);
        }
        QVERIFY(modale.ran());
        QCOMPARE(prompter->texts(), QStringList());
        // Paid in full S1 reads SALDATA; with the 4,00 payment deleted its paid part drops to 0,00
        // and it reads SALDARE.
        QCOMPARE(riga(QStringLiteral("S1")), dopo);
        QCOMPARE(riga(QStringLiteral("S2")), QStringLiteral("S2|15/07/2024|20,00|0,00|0,00|SALDARE"));
        // The card kept S2 selected while it refreshed its deadlines.
        QCOMPARE(lista->selectedKey(), QStringLiteral("S2"));
    }

    void restoreRefusedWithPayments_data()
    {
        QTest::addColumn<QString>("impegno");
        // Each row commits the deadline in a different way, and each alone refuses the restore.
        QTest::newRow("a payment row") << "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA) VALUES ('P1', 'S1')";
        QTest::newRow("an allowance") << "UPDATE SCADENZE SET ABBUONO=100 WHERE CODICE='S1'";
        QTest::newRow("a paid amount") << "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=100 WHERE CODICE='S1'";
        QTest::newRow("an issued receipt") << "UPDATE SCADENZE SET RIBA_EMESSA=1 WHERE CODICE='S1'";
    }

    void restoreRefusedWithPayments()
    {
        QFETCH(QString, impegno);
        fattura(QStringLiteral("F1"), 1, 20240105);
        esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=1"));
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240615, 1000, 0, false);
        esegui(impegno);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        // Manual deadlines keep the button enabled; the refusal comes only when it is pressed.
        QVERIFY(card->schedaScadenze->cmdRipristinaScadenze->isEnabled());
        card->schedaScadenze->cmdRipristinaScadenze->click();
        QCOMPARE(prompter->texts(),
                 QStringList{"Non è possibile ripristinare scadenze con pagamenti registrati o Ri.Ba. create!\n"
                             "Prima del ripristino è necessario annullare i pagamenti!"});
        // Nothing is deleted and the manual flag is kept.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM SCADENZE")), QStringList{"S1"});
        QCOMPARE(valore(QStringLiteral("SELECT SCADENZE_MANUALI FROM FATTURE_ATTIVE_TESTA")), QStringLiteral("1"));
    }

    void restoreRegenerates()
    {
        fattura(QStringLiteral("F1"), 1, 20240105);
        riga(QStringLiteral("R1"), QStringLiteral("F1"), {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 10000, 22});
        esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=1"));
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240615, 1000, 0, false);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        // With no answer queued, the question still lets the restore run.
        card->schedaScadenze->cmdRipristinaScadenze->click();
        QCOMPARE(prompter->texts(), QStringList{"Attenzione\nTutte le scadenze saranno ripristinate con il calcolo "
                                                "automatico in base al pagamento selezionato\nProcdere con il "
                                                "ripristino?"});
        QVERIFY(!transazioneAperta());
        // One RB30 instalment of 100,00 plus 22 % = 122,00, replacing the manual 10,00.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT SCADENZA_DATA || '|' || SCADENZA_IMPORTO_ATTIVO FROM "
                                                   "SCADENZE")),
                 QStringList{QStringLiteral("20240205|%1").arg(cent(12200))});
        // The flag is back to automatic, so the button disables.
        QCOMPARE(valore(QStringLiteral("SELECT SCADENZE_MANUALI FROM FATTURE_ATTIVE_TESTA")), QStringLiteral("0"));
        QVERIFY(!card->schedaScadenze->cmdRipristinaScadenze->isEnabled());
    }

    // Every question of the card whose "Sì" deletes or overwrites has "No" as its default button;
    // answered "No", it changes nothing.
    void destructiveQuestionsDefaultToNo_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("domanda");
        QTest::newRow("invoice delete") << "Elimina" << "Eliminare definitivamente la fattura selezionata?";
        QTest::newRow("line delete") << "riga" << "Eliminare definitivamente la riga della Fattura selezionata";
        // On automatic deadlines, deleting one asks with a warning about deadlines made by hand.
        QTest::newRow("deadline delete on automatic deadlines")
                << "scadenza" << "ATTENZIONE\n\nUna fattura con scadenze create o modificate manualmente";
        QTest::newRow("deadline restore") << "ripristina" << "Attenzione\nTutte le scadenze saranno ripristinate";
    }

    void destructiveQuestionsDefaultToNo()
    {
        QFETCH(QString, azione);
        QFETCH(QString, domanda);
        fattura(QStringLiteral("F1"), 1, 20240105, QStringLiteral("RD"));
        riga(QStringLiteral("R1"), QStringLiteral("F1"),
             {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 2000, 22});
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240105, 2440, 0, false);
        // Restore is only enabled with manual deadlines, so this row sets them.
        if (azione == QLatin1String("ripristina"))
            esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=1"));
        // Counts of heads and lines, the lowest deadline code and the manual flag, in one string.
        const QString stato = QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM FATTURE_ATTIVE_TESTA) || ' ' || (SELECT COUNT(*) FROM "
                "FATTURE_ATTIVE_CORPO) || ' ' || (SELECT MIN(CODICE) FROM SCADENZE) || ' ' || (SELECT "
                "SCADENZE_MANUALI FROM FATTURE_ATTIVE_TESTA)");
        const QString prima = valore(stato);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // Only No is queued, and every path must ask exactly once.
        prompter->answers.enqueue(MsgResult::No);
        if (azione == QLatin1String("Elimina")) {
            clic(card, "Elimina");
        } else if (azione == QLatin1String("riga")) {
            card->vMenu_MenuItemClick(1, 2);
            QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));
            card->schedaRighe->tlbArticoli_ButtonClick(3);
        } else {
            card->vMenu_MenuItemClick(1, 4);
            QVERIFY(card->schedaScadenze->lstvwScadenze->selectByKey(QStringLiteral("S1")));
            documents::SchedaScadenzeFattura *scadenze = card->schedaScadenze;
            QPushButton *pulsante = azione == QLatin1String("scadenza") ? scadenze->cmdEliminaScadenza
                                                                         : scadenze->cmdRipristinaScadenze;
            pulsante->click();
        }
        QCOMPARE(prompter->messages.size(), 1);
        QVERIFY2(prompter->last().text.startsWith(domanda), qPrintable(prompter->last().text));
        QCOMPARE(prompter->last().buttons, platform::MsgButtons::YesNo);
        QCOMPARE(prompter->last().defaultButton, platform::DefaultNo);
        QCOMPARE(valore(stato), prima);
        QVERIFY(!transazioneAperta());
    }

    // While the card edits the invoice its transaction is open: the deadlines tab's "Modifica" and
    // "Elimina" act as "Aggiungi" does then, opening nothing, asking nothing and writing nothing.
    void deadlineButtonsStopWhileTheCardEdits_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::newRow("Modifica") << "Modifica";
        QTest::newRow("Elimina") << "Elimina";
    }

    void deadlineButtonsStopWhileTheCardEdits()
    {
        QFETCH(QString, pulsante);
        fattura(QStringLiteral("F1"), 1, 20240105);
        esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=1"));
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240615, 1000, 0, false);
        // Fills the deadline's description and customer, so a change by a dialog would show in the
        // compared state.
        esegui(QStringLiteral("UPDATE SCADENZE SET DESCRIZIONE='Rata', CODICE_SOGGETTO='S1', "
                              "RAGIONE_SOCIALE='Alfa srl', ENTRATA=1, ORIGINE='MANUALE'"));
        const QString stato = QStringLiteral("SELECT CODICE || ' ' || DESCRIZIONE || ' ' || SCADENZA_IMPORTO_ATTIVO "
                                             "FROM SCADENZE");
        const QStringList prima = programma->colonna(stato);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        documents::SchedaScadenzeFattura *scadenze = card->schedaScadenze;
        QVERIFY(scadenze->lstvwScadenze->selectByKey(QStringLiteral("S1")));
        // The card's Modifica opens its transaction, and S1 stays selected.
        clic(card, "Modifica");
        QVERIFY(card->bInModifica);
        QCOMPARE(scadenze->lstvwScadenze->selectedKey(), QStringLiteral("S1"));
        // A dialog that opens changes the deadline as the user would.
        platform::testing::NextModal modale([](QWidget *w) {
            if (auto *d = qobject_cast<frmScadenzaDettaglio *>(w)) {
                d->txtDescrizione->setText(QStringLiteral("Cambiata"));
                d->txtImportoScadenza->setText(QStringLiteral("20"));
                d->cmdConferma_Click();
            } else if (auto *v = qobject_cast<frmScadenzaVisualizza *>(w)) {
                v->cmdCancella_Click();
            }
            if (w->isVisible())
                w->close();
        }, 1000);
        if (pulsante == QLatin1String("Modifica"))
            scadenze->cmdModificaScadenza_Click();
        else
            scadenze->cmdEliminaScadenza_Click();
        // No dialog ran and no box appeared.
        QVERIFY(!modale.ran());
        QCOMPARE(prompter->texts(), QStringList());
        // The refusal of "Aggiungi" is the same.
        scadenze->cmdAggiungiScadenza_Click();
        QVERIFY(!modale.ran());
        QCOMPARE(prompter->texts(), QStringList());
        clic(card, "Annulla");
        QVERIFY(!transazioneAperta());
        QCOMPARE(programma->colonna(stato), prima);
    }

    // A bank receipt issued on another workstation while "Ripristina" asks: the restore's unit finds
    // it and refuses with the tab's own box, deleting nothing.
    void restoreRefusedForAReceiptIssuedWhileAsked_data() { db::testing::addEngineRows(); }

    void restoreRefusedForAReceiptIssuedWhileAsked()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        // This engine's database gets payment type RD for F1.
        esegui(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, FREQ_SCAD, GoM_FREQ_SCAD, "
                              "INIZIO_SCAD, GoM_INIZIO_SCAD, GiornoScad) VALUES "
                              "('RD', 'Rimessa diretta', 1, 0, 1, 0, 1, 'Nessuno')"));
        fattura(QStringLiteral("F1"), 1, 20240105, QStringLiteral("RD"));
        riga(QStringLiteral("R1"), QStringLiteral("F1"), {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 10000, 22});
        esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=1"));
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240615, 1000, 0, false);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        const QString domanda = QStringLiteral(
                "Attenzione\nTutte le scadenze saranno ripristinate con il calcolo automatico in base al "
                "pagamento selezionato\nProcdere con il ripristino?");
        // A second connection to the same database, standing for the other workstation.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QList<bool> aperte;
        // At each box, records whether a transaction is open; while the restore question is up,
        // the other connection marks S1's receipt as issued.
        prompter->onMessage = [&](const platform::Message &m) {
            aperte << transazioneAperta();
            if (m.text == domanda) {
                QSqlQuery q(altra.db());
                QVERIFY2(q.exec(QStringLiteral("UPDATE SCADENZE SET RIBA_EMESSA=1 WHERE CODICE='S1'")),
                         qPrintable(q.lastError().text()));
            }
        };
        prompter->answers.enqueue(MsgResult::Yes);
        card->schedaScadenze->cmdRipristinaScadenze->click();
        prompter->onMessage = nullptr;
        QCOMPARE(prompter->texts(),
                 (QStringList{domanda, "Non è possibile ripristinare scadenze con pagamenti registrati o Ri.Ba. "
                                       "create!\nPrima del ripristino è necessario annullare i pagamenti!"}));
        // The refusal uses the information icon.
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        // Neither the question nor the refusal appeared with a transaction open.
        QCOMPARE(aperte, (QList<bool>{false, false}));
        QVERIFY(!transazioneAperta());
        // S1 is kept with its 10,00.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE || ' ' || SCADENZA_IMPORTO_ATTIVO FROM SCADENZE")),
                 QStringList{QStringLiteral("S1 %1").arg(cent(1000))});
        QCOMPARE(valore(QStringLiteral("SELECT SCADENZE_MANUALI FROM FATTURE_ATTIVE_TESTA")), QStringLiteral("1"));
        // The manual flag is kept, and the button stays enabled.
        QVERIFY(card->schedaScadenze->cmdRipristinaScadenze->isEnabled());
    }

    // A deadline added by hand, refused because the invoice's number changed meanwhile: the dialog
    // proposes the new description only while the user has not typed one of their own.
    void deadlineAddedKeepsATypedDescription_data()
    {
        QTest::addColumn<QString>("digitata"); // empty: the proposed description left as it is
        QTest::addColumn<QString>("dopo");
        QTest::newRow("typed") << "Acconto concordato" << "Acconto concordato";
        // The proposal follows the head, so after the reload it names Nr 2.
        QTest::newRow("proposed") << "" << "Fattura Immediata Nr 2 del 05/01/2024";
    }

    void deadlineAddedKeepsATypedDescription()
    {
        QFETCH(QString, digitata);
        QFETCH(QString, dopo);
        fattura(QStringLiteral("F1"), 1, 20240105);
        esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=1"));
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 4);
        QStringList descrizioni;
        platform::testing::NextModal modale([&](QWidget *w) {
            auto *f = qobject_cast<frmScadenzaDettaglio *>(w);
            if (f) {
                // The proposal as the dialog opens, and later the description after the refused
                // confirm.
                descrizioni << f->txtDescrizione->text();
                if (!digitata.isEmpty())
                    f->txtDescrizione->setText(digitata);
                f->txtDataScadenza->DataDaNumero(20240610);
                f->txtImportoScadenza->setText(QStringLiteral("50"));
                // The number changes between opening and confirming, as another window could do.
                esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET DOCUMENTO_NR=2"));
                // Confirming notices the changed head, reloads it and saves nothing.
                f->cmdConferma_Click();
                descrizioni << f->txtDescrizione->text();
            }
            if (w->isVisible())
                w->close();
        });
        card->schedaScadenze->cmdAggiungiScadenza_Click();
        QVERIFY(modale.ran());
        QCOMPARE(prompter->texts(), QStringList{"La fattura è stata modificata da un'altra finestra o postazione: "
                                                "i dati salvati sono stati ricaricati."});
        QCOMPARE(descrizioni, (QStringList{"Fattura Immediata Nr 1 del 05/01/2024", dopo}));
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringLiteral("0"));
    }

    void cercaDocumento()
    {
        fattura(QStringLiteral("E23"), 8, 20231120);
        fattura(QStringLiteral("N1"), 1, 20240105);
        // E23 belongs to 2023 and has one deadline.
        scadenza(QStringLiteral("S1"), QStringLiteral("E23"), 20231220, 1000, 0, false);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // The current-year filter is on at opening, so E23 is not among the records.
        QCOMPARE(card->chkAnnoCorrente->value(), 1);
        // The document chosen elsewhere: a prefix, then the head's code.
        core::vars().strDocumentoScelto = QStringLiteral("FA-E23");
        QVERIFY(masterdata::serviziSoggetti().CercaDocumento);
        // The search from the customer card jumps to E23 on tab index 3, turns the filter off and
        // consumes the choice.
        masterdata::serviziSoggetti().CercaDocumento(1, 4);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("E23"));
        QCOMPARE(card->sstDocumento->currentIndex(), 3);
        QCOMPARE(card->schedaScadenze->lstvwScadenze->ListItems().Count(), 1);
        QCOMPARE(card->chkAnnoCorrente->value(), 0);
        QCOMPARE(core::vars().strDocumentoScelto, QString());
        // Two records once the filter is off, with E23 first.
        QCOMPARE(card->windowTitle(), QStringLiteral("Fatture Attive (Scadenze). Record 1 su 2"));

        // While the card is editing, a search from the deadline register is ignored and leaves the
        // choice set.
        clic(card, "Modifica");
        QVERIFY(card->bInModifica);
        core::vars().strDocumentoScelto = QStringLiteral("FA-N1");
        QVERIFY(payments::serviziScadenziario().CercaDocumento);
        payments::serviziScadenziario().CercaDocumento(1, 1);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("E23"));
        QCOMPARE(core::vars().strDocumentoScelto, QStringLiteral("FA-N1"));
        QVERIFY(card->bInModifica);
        clic(card, "Annulla");
        QVERIFY(!transazioneAperta());
        QVERIFY(prompter->messages.isEmpty());
    }

    // The invoice deleted on another workstation while the question waits: the deletion (of the
    // invoice, or of one of its lines) finds its head gone, undoes its unit, then says so once and
    // the card shows the invoice in its place.
    void deletionOfAHeadDeletedWhileAsked_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("domanda");
        QTest::newRow("invoice") << "fattura" << "Eliminare definitivamente la fattura selezionata?";
        QTest::newRow("line") << "riga" << "Eliminare definitivamente la riga della Fattura selezionata";
    }

    void deletionOfAHeadDeletedWhileAsked()
    {
        QFETCH(QString, via);
        QFETCH(QString, domanda);
        fattura(QStringLiteral("D1"), 1, 20240105);
        fattura(QStringLiteral("D2"), 2, 20240106);
        riga(QStringLiteral("R1"), QStringLiteral("D2"),
             {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 2000, 22});
        frmFattureAttive *card = apri();
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("D2"));
        QList<bool> inTransazione;
        QStringList notizie;
        // While the question is up, deletes D2's head directly in the table, leaving its line.
        prompter->onMessage = [&](const platform::Message &m) {
            inTransazione << transazioneAperta();
            if (m.text == domanda)
                esegui(QStringLiteral("DELETE FROM FATTURE_ATTIVE_TESTA WHERE CODICE='D2'"));
        };
        // Records each notice of a deleted invoice and whether a transaction was open when it
        // came.
        const QMetaObject::Connection notizia = connect(
                &documents::avvisiFatture(), &documents::AvvisiFatture::fatturaEliminata, this,
                [&](const QString &codice) { notizie << codice + (transazioneAperta() ? " aperta" : ""); });
        // Disconnects at the end of the test even when a check fails.
        const auto scollega = qScopeGuard([notizia] { disconnect(notizia); });
        prompter->answers.enqueue(MsgResult::Yes);
        if (via == QLatin1String("riga")) {
            card->vMenu_MenuItemClick(1, 2);
            QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));
            card->schedaRighe->tlbArticoli_ButtonClick(3);
        } else {
            clic(card, "Elimina");
        }
        QCOMPARE(prompter->texts(),
                 (QStringList{domanda, "La fattura è stata eliminata su un'altra postazione."}));
        // Both boxes appeared with no transaction open.
        QCOMPARE(inTransazione, (QList<bool>{false, false}));
        // Exactly one notice, and it came outside the unit.
        QCOMPARE(notizie, QStringList{"D2"});
        QVERIFY(!transazioneAperta());
        // The undone unit kept R1, which the direct deletion of the head left behind.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("1"));
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("D1"));
    }

    void editOfAHeadDeletedMeanwhile()
    {
        fattura(QStringLiteral("N1"), 1, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // The head is gone before Modifica is pressed.
        esegui(QStringLiteral("DELETE FROM FATTURE_ATTIVE_TESTA WHERE CODICE='N1'"));
        clic(card, "Modifica");
        // One box says why, before anything else; the card then shows no invoice.
        QCOMPARE(prompter->texts(), QStringList{"La fattura è stata eliminata su un'altra postazione."});
        QCOMPARE(card->lblUnivoco->text(), QString());
        QVERIFY(!card->inModifica());
        QVERIFY(!card->transazioneAperta());
        QVERIFY(!transazioneAperta());
        QVERIFY(visibile(card, "Aggiungi"));
        QVERIFY(!visibile(card, "Conferma"));
        // The head frame stays disabled, as outside editing.
        QVERIFY(!card->fraLocked0->isEnabled());
    }

    void deletesInsideAnotherWindowsTransaction_data()
    {
        QTest::addColumn<QString>("cosa");
        QTest::newRow("a line") << "riga";
        QTest::newRow("the invoice") << "fattura";
    }

    void deletesInsideAnotherWindowsTransaction()
    {
        QFETCH(QString, cosa);
        fattura(QStringLiteral("F1"), 1, 20240105, QStringLiteral("RD"));
        riga(QStringLiteral("R1"), QStringLiteral("F1"), {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 2000, 22});
        frmFattureAttive *card = apri();
        QVERIFY(card);
        card->vMenu_MenuItemClick(1, 2);
        // Stands for another window's open transaction.
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::BeginTransaction));
        // The notice about the open transaction comes first; it is closed as the user would.
        core::vars().bAvvisoTransazione = true;
        bool avviso = false;
        // A zero-delay timer runs once an event loop turns, as it does while the notice waits; it
        // records that the notice was shown and closes it.
        QTimer::singleShot(0, this, [&avviso] {
            avviso = frmAvvisoTransazione::isLoaded();
            frmAvvisoTransazione::release();
        });
        if (cosa == QLatin1String("riga")) {
            QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(QStringLiteral("R1")));
            card->schedaRighe->tlbArticoli_ButtonClick(3);
            QCOMPARE(prompter->last().text, QStringLiteral("Riga correttamente eliminata"));
        } else {
            clic(card, "Elimina");
            QCOMPARE(prompter->last().text, QStringLiteral("Cancellazione avvenuta con successo!"));
        }
        QVERIFY(avviso);
        // The other window's transaction is still open, and its roll-back takes the deletion back.
        QVERIFY(transazioneAperta());
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("0"));
        QVERIFY(ado().GestioneCommit(ADOjet_Conn::RollbackTransaction));
        // The roll-back brings the line back, and the head is still there, whichever of the two
        // was deleted.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("1"));
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_TESTA")), QStringLiteral("1"));
    }

    // Whatever the invoice road has to tell about a unit of work (the deadlines' refusal or their
    // warning that they are locked as manual, a paid deadline, an article line without its
    // movement, a deadline the engine refuses to write) is shown once that unit has ended, the
    // work kept or undone: no box waits for the user while its rows stay claimed. A question comes
    // before the unit. Inside another window's transaction the work's savepoint has ended first.
    void boxesAfterTheUnit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("messaggi"); // "RIFIUTO": the engine's refusal, in the generic box
        QTest::addColumn<QString>("dopo");         // what is stored afterwards; empty: as before
        const QString manuali = QStringLiteral(
                "In questa fattura risulta il blocco delle scadenze, perchè create o modificate manualmente!\n"
                "Le scadenze dovranno essere aggiornate manualmente o ripristinate dalla scheda 'Scadenze'");
        const QString pagate = QStringLiteral(
                "Con queste scadenze risultano almeno parzialmente pagate!\nNon è possibile procedere!");
        const QString unaPagata = QStringLiteral(
                "Risultano 1 scadenze pagate da questa fattura!\nL'azione intrapresa non può proseguire!");
        const QString domandaRiga = QStringLiteral("Eliminare definitivamente la riga della Fattura selezionata");
        const QString domandaFattura = QStringLiteral("Eliminare definitivamente la fattura selezionata?");
        const QString domandaRipristino = QStringLiteral(
                "Attenzione\nTutte le scadenze saranno ripristinate con il calcolo automatico in base al "
                "pagamento selezionato\nProcdere con il ripristino?");
        const QString datiVuoti = QStringLiteral(
                "Errore Nr. 0:  - \nErrore nel trasporto dei dati\nSi consiglia di chiudere e riavviare il "
                "programma!\n\n\nNel caso in cui l'errore persista, contattare il programmatore\n"
                "assistenza@vendaro.it");
        const QString rifiuto = QStringLiteral("RIFIUTO");
        const QString tipoAssente = QStringLiteral(
                "Il tipo di pagamento della fattura non esiste più: le scadenze non sono state ricalcolate.");
        const QString ricevute
                = QStringLiteral("Per queste scadenze risultano Ri.Ba. già emesse!\nNon è possibile procedere!");
        struct Caso
        {
            const char *via;
            const char *caso;
            QStringList messaggi;
            const char *dopo;
        };
        // The state lists line names, deadline amounts, movement count and payment codes. In
        // 'Nota,Posa,Vite | 1000000 | 3 | RD' the new line Nota is stored while the manual 100,00
        // deadline stays as it was.
        const QList<Caso> casi = {
                {"riga libera", "rifiuto", {rifiuto}, ""},
                {"riga libera", "manuali", {manuali, "Inserimento effettuato correttamente"},
                 "Nota,Posa,Vite | 1000000 | 3 | RD"},
                {"riga libera", "pagata", {pagate}, ""},
                {"riga libera annidata", "rifiuto", {rifiuto}, ""},
                {"riga articolo", "rifiuto", {rifiuto}, ""},
                {"riga articolo", "manuali", {manuali}, "Posa,Vite,Vite | 1000000 | 4 | RD"},
                {"elimina riga", "rifiuto", {domandaRiga, rifiuto}, ""},
                {"elimina riga", "manuali", {domandaRiga, manuali, "Riga correttamente eliminata"},
                 "Vite | 1000000 | 3 | RD"},
                {"elimina riga", "pagata", {domandaRiga, pagate}, ""},
                {"elimina riga", "senza movimento", {domandaRiga, datiVuoti}, ""},
                {"elimina riga annidata", "rifiuto", {domandaRiga, rifiuto}, ""},
                {"testata", "rifiuto", {rifiuto}, ""},
                {"testata", "manuali", {manuali}, "Posa,Vite | 1000000 | 3 | R3"},
                {"testata", "pagata", {unaPagata}, ""},
                {"ripristina", "rifiuto", {domandaRipristino, rifiuto}, ""},
                {"elimina fattura", "pagata", {domandaFattura, unaPagata}, ""},
                // The payment type the invoice names deleted since, or a deadline's receipt
                // issued: every remake refuses as for a paid deadline, and nothing changes.
                {"riga libera", "tipo eliminato", {tipoAssente}, ""},
                {"riga articolo", "tipo eliminato", {tipoAssente}, ""},
                {"elimina riga", "tipo eliminato", {domandaRiga, tipoAssente}, ""},
                {"ripristina", "tipo eliminato", {domandaRipristino, tipoAssente}, ""},
                {"riga libera", "ricevuta", {ricevute}, ""},
                {"riga articolo", "ricevuta", {ricevute}, ""},
                {"elimina riga", "ricevuta", {domandaRiga, ricevute}, ""},
                {"testata", "ricevuta", {ricevute}, ""},
                {"elimina fattura", "senza movimento",
                 {domandaFattura, datiVuoti, "Cancellazione avvenuta con successo!"}, " |  | 2 | "},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const Caso &c : casi)
                QTest::addRow("%s %s, %s", qPrintable(engine), c.via, c.caso)
                        << engine << QString::fromLatin1(c.via) << QString::fromLatin1(c.caso) << c.messaggi
                        << QString::fromLatin1(c.dopo);
        }
    }

    void boxesAfterTheUnit()
    {
        QFETCH(QString, engine);
        QFETCH(QString, via);
        QFETCH(QString, caso);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, dopo);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        // This engine's database gets the payment types and the VAT code the cases use.
        esegui(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, FREQ_SCAD, GoM_FREQ_SCAD, "
                              "INIZIO_SCAD, GoM_INIZIO_SCAD, GiornoScad) VALUES "
                              "('RD', 'Rimessa diretta', 1, 0, 1, 0, 1, 'Nessuno'), "
                              "('R3', 'Tre rate', 3, 1, 1, 1, 1, 'Nessuno')"));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('22', 'Iva 22%', 22)"));
        // F1: a free line of 20,00 and an article line of 5 pieces of A, whose movement is R2's;
        // one deadline of 100,00.
        fattura(QStringLiteral("F1"), 1, 20240105, QStringLiteral("RD"));
        riga(QStringLiteral("R1"), QStringLiteral("F1"), {QStringLiteral("MANUALE"), QStringLiteral("Posa"), 1, 2000, 22});
        riga(QStringLiteral("R2"), QStringLiteral("F1"), {QStringLiteral("ANAGRAFICA"), QStringLiteral("Vite"), 5, 5000, 22});
        magazzino(QStringLiteral("F1"), QStringLiteral("R2"));
        // Gives article A the fields the article dialog reads: 10,00 a piece at 22 %.
        esegui(QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET DESCRIZIONE='Vite', INATTIVO='NO', UM='pz', "
                              "PREZZO_IMPONIBILE=?, IVA_CODICE='22', IVA_DESCRIZIONE='Iva 22%', IVA_ALIQUOTA=22"),
                 {cent(1000)});
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240105, 10000, 0, false);
        // Manual deadlines for the manual cases and for restore, which needs them.
        if (caso == QLatin1String("manuali") || via == QLatin1String("ripristina"))
            esegui(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=1"));
        // A paid 1,00 on the deadline.
        if (caso == QLatin1String("pagata"))
            esegui(QStringLiteral("UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=?"), {cent(100)});
        // The article line loses its movement.
        if (caso == QLatin1String("senza movimento"))
            esegui(QStringLiteral("DELETE FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO='R2'"));
        // RD, the invoice's payment type, is removed.
        if (caso == QLatin1String("tipo eliminato"))
            esegui(QStringLiteral("DELETE FROM TipiPagamenti WHERE Codice='RD'"));
        if (caso == QLatin1String("ricevuta"))
            esegui(QStringLiteral("UPDATE SCADENZE SET RIBA_EMESSA=1"));
        QString causa;
        if (caso == QLatin1String("rifiuto")) {
            // Makes the engine refuse new deadlines and returns its cause, the text the generic
            // box then shows.
            causa = documentstest::rifiutaNuoveScadenze(core::vars().cnnDatabase, engine);
            QVERIFY(!causa.isEmpty());
        }
        messaggi.replaceInStrings(QRegularExpression(QStringLiteral("^RIFIUTO$")), causa);
        // One line of state: the lines' names, the deadline amounts, the movement count and the
        // invoices' payment codes.
        const auto stato = [this] {
            return QStringList{programma->colonna(QStringLiteral("SELECT ARTICOLO_NOME FROM FATTURE_ATTIVE_CORPO "
                                                                 "ORDER BY ARTICOLO_NOME"))
                                       .join(u','),
                               programma->colonna(QStringLiteral("SELECT SCADENZA_IMPORTO_ATTIVO FROM SCADENZE "
                                                                 "ORDER BY SCADENZA_IMPORTO_ATTIVO"))
                                       .join(u','),
                               valore(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO")),
                               programma->colonna(QStringLiteral("SELECT CLI_PAGAMENTO_CODICE FROM "
                                                                 "FATTURE_ATTIVE_TESTA"))
                                       .join(u',')}
                    .join(QStringLiteral(" | "));
        };
        const QString prima = stato();
        const QString atteso = dopo.isEmpty() ? prima : dopo;

        frmFattureAttive *card = apri();
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        const bool annidata = via.endsWith(QLatin1String("annidata"));
        QString sonda;
        if (annidata) {
            // Another window holds the transaction: the work goes in a savepoint of it, opened
            // after this one (savepoints are numbered).
            core::vars().bAvvisoTransazione = false;
            QVERIFY(ado().GestioneCommit(ADOjet_Conn::BeginTransaction));
            // A probe savepoint, released at once, gives the current savepoint number.
            sonda = ado().ApriSavepoint();
            QVERIFY(ado().ConfermaSavepoint(sonda));
        }
        // At each box: whether the program's transaction, or a savepoint opened for the work, is
        // open, and what is stored (a question is asked before the unit, the rest told after it).
        QList<bool> aperte;
        QList<bool> alBox;
        prompter->onMessage = [&](const platform::Message &m) {
            // For nested work the transaction is the other window's and stays open, so instead
            // each of the next 50 savepoint numbers is tried: any release that succeeds means a
            // savepoint was still open.
            bool aperta = transazioneAperta();
            if (annidata) {
                aperta = false;
                const int primo = sonda.section(u'_', -1).toInt() + 1;
                for (int n = primo; n < primo + 50; ++n)
                    aperta = aperta || ado().ConfermaSavepoint(QStringLiteral("vendaro_sp_%1").arg(n));
            }
            aperte << aperta;
            // A notice must find the final state already stored; a question must find the state
            // still untouched.
            alBox << (m.buttons == platform::MsgButtons::OkOnly ? stato() == atteso : stato() == prima);
        };
        if (via.startsWith(QLatin1String("riga libera"))) {
            frmDocumentiInserisciLibero *f
                    = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), QString());
            QVERIFY(f);
            f->optTipoInserimento[1]->setChecked(true);
            f->txtArticolo->setPlainText(QStringLiteral("Nota"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        } else if (via == QLatin1String("riga articolo")) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QDate(2024, 1, 5), QString());
            QVERIFY(f);
            // Looks article Vite up by name and inserts 2 pieces.
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            f->txtInserimentoQuantita->setText(QStringLiteral("2"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            // The dialog's own label says whether the work was kept.
            QCOMPARE(f->lblInformazione->text(), dopo.isEmpty()
                                                         ? QStringLiteral("Impossibile effettuare l'aggiornamento!")
                                                         : QStringLiteral("Aggiornamento effettuato con successo!"));
        } else if (via.startsWith(QLatin1String("elimina riga"))) {
            card->vMenu_MenuItemClick(1, 2);
            // Deletes article line R2 when its movement is gone, and free line R1 otherwise.
            QVERIFY(card->schedaRighe->lstvwArticoli->selectByKey(
                    caso == QLatin1String("senza movimento") ? QStringLiteral("R2") : QStringLiteral("R1")));
            prompter->answers.enqueue(MsgResult::Yes);
            card->schedaRighe->tlbArticoli_ButtonClick(3);
        } else if (via == QLatin1String("testata")) {
            clic(card, "Modifica");
            // Changing to R3 would remake the deadlines as three instalments.
            card->cboTipoPagamento->setCodicePagamento(QStringLiteral("R3"));
            clic(card, "Conferma");
            QVERIFY(!card->inModifica());
        } else if (via == QLatin1String("ripristina")) {
            card->vMenu_MenuItemClick(1, 4);
            prompter->answers.enqueue(MsgResult::Yes);
            card->schedaScadenze->cmdRipristinaScadenze->click();
        } else {
            prompter->answers.enqueue(MsgResult::Yes);
            clic(card, "Elimina");
        }
        prompter->onMessage = nullptr;
        QCOMPARE(prompter->texts(), messaggi);
        // No box appeared with a transaction or a savepoint open.
        QCOMPARE(aperte, QList<bool>(messaggi.size(), false));
        QCOMPARE(stato(), atteso);
        QCOMPARE(alBox, QList<bool>(messaggi.size(), true));
        // An engine refusal appears in the generic error box with its own title.
        if (!causa.isEmpty())
            QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione errori!"));
        if (annidata) {
            // The other window's transaction goes on, and ends as that window decides.
            QVERIFY(transazioneAperta());
            QVERIFY(ado().GestioneCommit(ADOjet_Conn::RollbackTransaction));
        }
        QVERIFY(!transazioneAperta());
    }

    // 40000 is past 32767, the largest 16-bit signed value; the next number proposed is 40001.
    void numbersAboveSixteenBits()
    {
        fattura(QStringLiteral("N1"), 40000, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        clic(card, "Aggiungi");
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("40001"));
        card->cboCodice->setText(QStringLiteral("S2"));
        card->cboRagioneSociale->setText(QStringLiteral("Beta spa"));
        card->cboIva->setText(QStringLiteral("10"));
        card->lblIVAPerc->setText(QStringLiteral("10"));
        clic(card, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(programma->colonna(QStringLiteral("SELECT DOCUMENTO_NR FROM FATTURE_ATTIVE_TESTA ORDER BY "
                                                   "DOCUMENTO_NR")),
                 (QStringList{"40000", "40001"}));
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("40001"));
    }

    // The number box takes what DOCUMENTO_NR holds, whole numbers up to 2147483647; any other
    // number typed is refused by name, a number past the largest with the largest, and the new
    // invoice stays open.
    void numberTheColumnCannotHold_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("numeri");
        const QStringList rifiuto{"Il valore del campo Documento Nr non è valido."};
        const QStringList troppo{
                "Il valore del campo Documento Nr è troppo grande: il massimo è 2.147.483.647."};
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // A fraction, written with a comma, is refused by name.
            QTest::newRow(e + " a fraction") << engine << "7,9" << rifiuto << QStringList{"1"};
            // One past 2147483647 is refused with the largest named.
            QTest::newRow(e + " past the largest") << engine << "2147483648" << troppo << QStringList{"1"};
            QTest::newRow(e + " far past the largest")
                    << engine << "99999999999999999999" << troppo << QStringList{"1"};
            QTest::newRow(e + " negative") << engine << "-3" << rifiuto << QStringList{"1"};
            // The largest itself saves, next to N1.
            QTest::newRow(e + " the largest")
                    << engine << "2147483647" << QStringList() << QStringList{"1", "2147483647"};
        }
    }

    void numberTheColumnCannotHold()
    {
        QFETCH(QString, engine);
        QFETCH(QString, digitato);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, numeri);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        fattura(QStringLiteral("N1"), 1, 20240105);
        esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE) "
                              "VALUES ('S2', 'Beta spa')"));
        esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('10', 'Iva 10%', 10)"));
        frmFattureAttive *card = apri();
        QVERIFY(card);
        clic(card, "Aggiungi");
        // Replaces the proposed number by typing over it.
        card->txtNrDoucmento->selectAll();
        QTest::keyClicks(card->txtNrDoucmento, digitato);
        card->cboCodice->setText(QStringLiteral("S2"));
        card->cboRagioneSociale->setText(QStringLiteral("Beta spa"));
        card->cboIva->setText(QStringLiteral("10"));
        card->lblIVAPerc->setText(QStringLiteral("10"));
        clic(card, "Conferma");
        QCOMPARE(prompter->texts(), messaggi);
        // A refusal keeps the new invoice and the typed text; Annulla then stores nothing.
        if (!messaggi.isEmpty()) {
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
            QVERIFY(card->bNuovo);
            QCOMPARE(card->txtNrDoucmento->text(), digitato);
            clic(card, "Annulla");
        }
        QCOMPARE(programma->colonna(QStringLiteral("SELECT DOCUMENTO_NR FROM FATTURE_ATTIVE_TESTA ORDER BY "
                                                   "DOCUMENTO_NR")),
                 numeri);
    }

    // After the largest number of the year there is none to propose: the new invoice starts
    // without a number, never with a negative one.
    void addAfterTheLargestNumber()
    {
        fattura(QStringLiteral("N1"), 2147483647, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        clic(card, "Aggiungi");
        QCOMPARE(prompter->texts(), QStringList{"Impossibile proporre il numero del documento: è già stato "
                                                "usato il numero massimo 2147483647!"});
        // The box holds 0 rather than a negative number.
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("0"));
    }

    void closingWhileAddingRollsBack()
    {
        fattura(QStringLiteral("N1"), 1, 20240105);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        clic(card, "Aggiungi");
        QVERIFY(transazioneAperta());
        // Yes to the question that closing asks while adding.
        prompter->answers.enqueue(MsgResult::Yes);
        // Unload closes the card and rolls the unit back, so only N1 is stored.
        QVERIFY(card->Unload());
        QVERIFY(!transazioneAperta());
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_TESTA")), QStringLiteral("1"));
    }

    void picture()
    {
        fattura(QStringLiteral("F1"), 12, 20240610);
        // 200 pieces for 30,00, then 150,00 and 45,00: taxable 180,00 at 22 % gives 39,60 and
        // 45,00 at 10 % gives 4,50, for a total of 269,10.
        riga(QStringLiteral("R1"), QStringLiteral("F1"), {QStringLiteral("ANAGRAFICA"), QStringLiteral("Vite a testa svasata 4x40"), 200, 3000, 22});
        riga(QStringLiteral("R2"), QStringLiteral("F1"), {QStringLiteral("MANUALE"), QStringLiteral("Montaggio in cantiere"), 1, 15000, 22});
        riga(QStringLiteral("R3"), QStringLiteral("F1"), {QStringLiteral("DDT"), QStringLiteral("Trasporto"), 1, 4500, 10});
        scadenza(QStringLiteral("S1"), QStringLiteral("F1"), 20240710, 23645, 0, false);
        frmFattureAttive *card = apri();
        QVERIFY(card);
        // A fixed main window size, so the pictures always come out the same size.
        programma->main->resize(1000, 720);
        card->subWindow()->showMaximized();
        card->vMenu_MenuItemClick(1, 2);
        QCOMPARE(card->schedaRighe->lstvwArticoli->ListItems().Count(), 3);
        // Saves a picture of each tab into the current directory.
        QVERIFY(card->grab().save(QDir::current().filePath(QStringLiteral("frmFattureAttive.png"))));
        card->vMenu_MenuItemClick(1, 1);
        QVERIFY(card->grab().save(QDir::current().filePath(QStringLiteral("frmFattureAttive_anagrafica.png"))));
        card->vMenu_MenuItemClick(1, 3);
        QCOMPARE(card->schedaImporti->lblImportiTotaleDocumento->text(), QStringLiteral("269,10"));
        QVERIFY(card->grab().save(QDir::current().filePath(QStringLiteral("frmFattureAttive_riepilogo.png"))));
        card->vMenu_MenuItemClick(1, 4);
        QVERIFY(card->grab().save(QDir::current().filePath(QStringLiteral("frmFattureAttive_scadenze.png"))));
    }
};

// Builds the test application and runs every test, with init and cleanup around each test and data
// row.
QTEST_MAIN(tst_FattureAttive)
#include "tst_fattureattive.moc"
