/*
 * Drives the deadline register window end to end against a seeded test program. Each test opens
 * the window through its menu action, sets filters or clicks commands, and then checks the listed
 * keys, cells, totals, prompts and dialogs. init seeds two invoices, seven deadlines and three
 * payments under a clock fixed at 15/06/2024 09:00, and cleanup drops them together with the
 * hooks. Dialogs are handled by NextModal callbacks that record what each dialog shows in
 * chiamate, and registraServizi swaps the print and document hooks for recorders that append to
 * the same list. Two tests call the payments SQL builders directly on each database engine, one of
 * them with 2000 generated rows to check paging and exact sums.
 */
#include "app/masterdata/testsupport/programma.h"
#include "platform/db/testsupport/rows.h"

#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/modricerca.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/payments/frmscadenzavisualizza.h"
#include "app/payments/frmscadenzepaga.h"
#include "app/payments/frmscadenziario.h"
#include "app/payments/registrascadenziario.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/nextmodal.h"
#include "platform/widgets/mkcornice.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Exact texts of the Yes/No questions asked for a deadline created from a document. The invoice
// test compares the prompter's last message with these, read as UTF-8.
const char *const DomandaModifica
        = "Le scadenze create da documenti devono essere modificate dal documento di origine.\n"
          "Per registrare il pagamento cliccare sul pulsante 'Paga' e non il pulsante 'Modifica'\n"
          "Si vuole aprire il documento di origine?";
const char *const DomandaElimina = "Le scadenze create da documenti possono essere eliminate solo dal "
                                   "documento di origine.\nSi vuole aprire il documento di origine?";

// The keys of the rows read so far, in the list's order.
QStringList chiavi(const widgets::QV_ListBox *list)
{
    // Keys are stored with a prefix of KeyPrefixLength characters, and mid strips it. Only rows
    // already read count, so a paged list gives just its first page until more is loaded.
    QStringList keys;
    for (int i = 0; i < list->rowCount(); ++i)
        keys.append(list->item(i).Key.mid(widgets::QV_ListBox::KeyPrefixLength));
    return keys;
}

// Finds the loaded row whose key, with its prefix stripped, equals key. When no row matches it
// returns a default ListItem, which tests check with isNull or read as empty cells once the row is
// gone.
widgets::ListItem riga(const widgets::QV_ListBox *list, const QString &key)
{
    for (int i = 0; i < list->rowCount(); ++i) {
        if (list->item(i).Key.mid(widgets::QV_ListBox::KeyPrefixLength) == key)
            return list->item(i);
    }
    return {};
}

// Texts of the twelve total labels in a fixed order: Entrate, then Uscite, then Resoconto, each as
// amount, paid, allowance and open balance. totalsAreExact writes its expected lists in this same
// layout.
QStringList totali(const frmScadenziario *f)
{
    QStringList out;
    for (const QLabel *l : {f->lblEntrateImporto, f->lblEntrateIncassato, f->lblEntrateAbbuono,
                            f->lblEntrateDifferenza, f->lblUsciteImporto, f->lblUsciteIncassato,
                            f->lblUsciteAbbuono, f->lblUsciteDifferenza, f->lblResocontoImporto,
                            f->lblResocontoIncassato, f->lblResocontoAbbuono, f->lblResocontoDifferenza})
        out.append(l->text());
    return out;
}

// Turns an Italian-format amount into Money units. The engine test shows 10,000 units per euro, so
// "1.234,56" gives 12345600 and "0" gives 0.
qint64 euro(const char *importo)
{
    return Money::parse(QString::fromLatin1(importo))->units();
}

// Every row of a query, sorted.
QStringList righe(const QSqlDatabase &db, const SqlFragment &sql)
{
    // The rows are sorted so that the comparison does not depend on the order an engine returns
    // them in.
    QStringList out = db::testing::rows(db, sql);
    out.sort();
    return out;
}

} // namespace

// Each private slot is one test. init and cleanup run around every slot, so each test starts from
// a fresh program, clock and prompter, with chiamate empty.
class tst_Scadenziario : public QObject
{
    Q_OBJECT

private:
    // The test program with its database and main window. esegui runs SQL on it and colonna reads
    // back one column as strings.
    std::unique_ptr<masterfixture::Programma> programma;
    // Fixed at 15/06/2024 09:00. This decides which deadlines are overdue and which date the
    // dialogs put on new entries.
    std::unique_ptr<platform::FakeClock> orologio;
    // Records every message box and answers from its queue, so a test enqueues a MsgResult before
    // a click that asks a question.
    std::unique_ptr<platform::FakePrompter> prompter;
    QStringList chiamate; // the hooks the register called, and the dialogs it opened, in order

    // Inserts one deadline. The amount goes into SCADENZA_IMPORTO_ATTIVO for an entrata and into
    // SCADENZA_IMPORTO_PASSIVO otherwise. The subject code is "S-" plus the first three letters of
    // the name, and the origin table is set only when an invoice code is given. The description is
    // always "Rata " plus the code, and the expected cells rely on that.
    void scadenza(const QString &codice, const QString &nome, bool entrata, qint32 data, const char *importo,
                  const char *pagato, const char *abbuono, bool saldata, const QString &origine,
                  const QString &fattura = {}, bool riba = false)
    {
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SCADENZE (CODICE, CODICE_SOGGETTO, RAGIONE_SOCIALE, ENTRATA, "
                               "SCADENZA_DATA, %1, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, ORIGINE, "
                               "TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, DESCRIZIONE, RIBA) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(entrata ? "SCADENZA_IMPORTO_ATTIVO" : "SCADENZA_IMPORTO_PASSIVO"),
                {codice, QStringLiteral("S-") + nome.left(3), nome, entrata ? 1 : 0, data, euro(importo),
                 euro(pagato), euro(abbuono), saldata ? 1 : 0, origine,
                 fattura.isEmpty() ? QString() : QStringLiteral("FATTURE_ATTIVE_TESTA"), fattura,
                 QStringLiteral("Rata ") + codice, riba ? 1 : 0}));
    }

    // Inserts one payment of a deadline. When abbuono is set the row is an allowance, which the
    // payments pane and the SQL list show as "Abbuono" whatever its description.
    void pagamento(const QString &codice, const QString &scadenza, const QString &descrizione, qint32 data,
                   const char *importo, bool abbuono)
    {
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE, "
                               "MOVIMENTO_DATA, MOVIMENTO_IMPORTO, ABBUONO) VALUES (?, ?, ?, ?, ?, ?)"),
                {codice, scadenza, descrizione, data, euro(importo), abbuono ? 1 : 0}));
    }

    // Registers the register with the program, then opens it as a user would, by triggering the
    // mnuDocumentiScadenziario action. It returns null when that action is missing, so the
    // caller's QVERIFY fails rather than dereferencing it. Otherwise it returns the window found
    // under the object name frmScadenziario.
    frmScadenziario *apri()
    {
        payments::RegistraScadenziario();
        QAction *menu = programma->main->findChild<QAction *>(QStringLiteral("mnuDocumentiScadenziario"));
        if (!menu)
            return nullptr;
        menu->trigger();
        return qobject_cast<frmScadenziario *>(core::loaded(QStringLiteral("frmScadenziario")));
    }

    // Sets the filter boxes as the user would and runs the filter.
    static void filtra(frmScadenziario *f, const QString &intestatario, const QString &origine,
                       const QString &ciclo, const QString &stato, qint32 dal, qint32 al)
    {
        QCoreApplication::processEvents(); // the boxes get their entries once the window is idle
        // The subject box is editable, so its text is set directly. The other boxes choose an
        // existing entry by its text.
        f->cboIntestatario->setEditText(intestatario);
        f->cboOrigine->setCurrentText(origine);
        f->cboCiclo->setCurrentText(ciclo);
        f->cboStato->setCurrentText(stato);
        // A date of 0 leaves that bound open, as the "lower bound only" and "upper bound only"
        // data rows show.
        f->txtDal->DataDaNumero(dal);
        f->txtAl->DataDaNumero(al);
        QTest::mouseClick(f->cmdFiltra, Qt::LeftButton);
    }

    // Selects a row by key and fails if that key is not found. It then calls the click handler
    // directly, so the payments pane and the payment buttons follow the new row.
    void seleziona(frmScadenziario *f, const QString &key)
    {
        QVERIFY(f->lstvwScadenze->selectByKey(key));
        f->lstvwScadenze_ItemClick();
    }

    // Clicks `pulsante` and, on the dialog it opens, notes what it shows and runs `azione`
    // (which closes it).
    template<typename Dialogo>
    void nelDialogo(QPushButton *pulsante, const std::function<QString(Dialogo *)> &descrivi,
                    const std::function<void(Dialogo *)> &azione)
    {
        // The watcher is set up before the click so that it is in place when the dialog opens. Its
        // callback receives the dialog while the dialog is shown.
        platform::testing::NextModal modale([&](QWidget *w) {
            auto *d = qobject_cast<Dialogo *>(w);
            QVERIFY(d);
            chiamate.append(descrivi(d));
            // Held in a QPointer because the action may close and destroy the dialog before the
            // check below.
            QPointer<Dialogo> aperto = d;
            azione(d);
            // A dialog the steps leave open is noted and closed, so that a failing step cannot hang.
            if (aperto && aperto->isVisible()) {
                chiamate.append(QStringLiteral("rimasto aperto"));
                aperto->reject();
            }
        });
        QTest::mouseClick(pulsante, Qt::LeftButton);
        // Fails when the click opened no modal dialog, so a dialog that never appears cannot pass
        // unnoticed.
        QVERIFY(modale.ran());
    }

    // The payment dialog's mode (its visible buttons) and the row it shows.
    void nelPagamento(QPushButton *pulsante, const std::function<void(frmScadenzePaga *)> &azione)
    {
        // The dialog is recorded as its description text followed by its visible buttons, with
        // mnemonic ampersands removed. For example, a new payment on D4 reads "Rata D4 Conferma
        // Annulla" and a view of P3 reads "ignorata Chiudi".
        nelDialogo<frmScadenzePaga>(
                pulsante,
                [](frmScadenzePaga *d) {
                    QStringList visti{d->txtDescrizione->text()};
                    for (QPushButton *b : {d->cmdConferma, d->cmdElimina, d->cmdAnnulla, d->cmdChiudi}) {
                        // isVisibleTo judges each button against the dialog itself, so buttons
                        // hidden by the dialog's mode are left out.
                        if (b->isVisibleTo(d))
                            visti << b->text().remove(QLatin1Char('&'));
                    }
                    return visti.join(QLatin1Char(' '));
                },
                azione);
    }

    // Hooks of the modules built later that record their calls.
    void registraServizi()
    {
        // The hooks live in one shared object. cleanup puts a default object back, so these
        // lambdas, which capture this, do not reach later tests.
        payments::ServiziScadenziario &s = payments::serviziScadenziario();
        // Records the two numbers it is called with, plus the document key held in
        // strDocumentoScelto at the moment of the call.
        s.CercaDocumento = [this](int sezione, int voce) {
            chiamate.append(QStringLiteral("Documento %1,%2 ").arg(sezione).arg(voce)
                            + core::vars().strDocumentoScelto);
        };
        // The print hooks record the filter text they receive. That text starts with a space,
        // giving entries such as "Giorni WHERE RIBA=0 AND SALDATA=0 ".
        s.StampaScadenziario = [this](const SqlFragment &f) {
            chiamate.append(QStringLiteral("Giorni") + f.text);
        };
        s.StampaScadenziarioNoGruppo = [this](const SqlFragment &f) {
            chiamate.append(QStringLiteral("Elenco") + f.text);
        };
        s.StampaScadenzaDettaglio = [this](const QString &c, int modo) {
            chiamate.append(QStringLiteral("Dettaglio %1 %2").arg(c).arg(modo));
        };
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        // Every test sees the same "today", 15/06/2024. D5, due that very day, and D4, due on
        // 20/06, sit either side of it.
        orologio = std::make_unique<platform::FakeClock>(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        prompter = std::make_unique<platform::FakePrompter>();
        chiamate.clear();
        // F1 has the number suffix B and F2 has none. This gives the two forms of document text
        // seen in the rows, "12/B" and "7".
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_TIPO, DOCUMENTO_NR, "
                               "DOCUMENTO_NR_VAR, DOCUMENTO_DATA) VALUES "
                               "('F1', 'Fattura Immediata', 12, 'B', 20240305), "
                               "('F2', 'Fattura Accompagnatoria', 7, '', 20240102)")));
        const QString fattura = QStringLiteral("FATTURA ATTIVA");
        const QString manuale = QStringLiteral("MANUALE");
        // By due date in 2024 the deadlines are D7 on 01/01, D1 on 10/04, D3 on 01/05, D6 on
        // 01/06, D5 on 15/06, D4 on 20/06 and D2 on 10/07. D6 is a bank receipt and D3 and D5 are
        // settled, so the default unpaid view holds D7, D1, D4 and D2.
        scadenza("D1", "Alfa srl", true, 20240410, "1.234,56", "0", "0", false, fattura, "F1");
        scadenza("D2", "Alfa srl", true, 20240710, "1.000", "600", "0", false, fattura, "F1");
        scadenza("D3", "Beta spa", false, 20240501, "500", "480", "20", true, manuale);
        scadenza("D4", "Beta spa", false, 20240620, "250,25", "0", "0", false, manuale);
        scadenza("D5", "L'Ancora snc", true, 20240615, "99,99", "99,99", "0", true, manuale);
        scadenza("D6", "Alfa srl", true, 20240601, "777", "0", "0", false, fattura, "F2", true);
        scadenza("D7", "Gamma 100% srl", true, 20240101, "10", "0", "0", false, fattura, "F2");
        // P3 is D3's allowance. Its description "ignorata" appears only in the payment dialog,
        // while the pane shows "Abbuono".
        pagamento("P1", "D2", "Bonifico", 20240612, "600", false);
        pagamento("P2", "D3", "Contanti", 20240502, "480", false);
        pagamento("P3", "D3", "ignorata", 20240502, "20", true);
    }

    // Drops the fakes and the program, then restores the default hooks so that no recorder
    // outlives its test.
    void cleanup()
    {
        prompter.reset();
        orologio.reset();
        programma.reset();
        payments::serviziScadenziario() = payments::ServiziScadenziario();
    }

    void theMenuOpensTheUnpaidDeadlinesWithoutBankReceipts()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Scadenziario"));
        QCOMPARE(f->fraTotale->Caption(), QStringLiteral("Scadenziario"));
        // The register opens already filtered, listing D7, D1, D4 and D2 by due date without any
        // click on Filtra.
        QCOMPARE(chiavi(f->lstvwScadenze), (QStringList{"D7", "D1", "D4", "D2"}));
        // The default filter is only its two fixed conditions and has no bound values.
        QCOMPARE(f->filtro().text, QStringLiteral(" WHERE RIBA=0 AND SALDATA=0 "));
        QVERIFY(f->filtro().values.isEmpty());

        // The names and origins, read over the whole table, join their boxes after the first rows.
        QCOMPARE(f->cboIntestatario->count(), 1);
        QCOMPARE(f->cboOrigine->count(), 1);
        // Three entries are expected: "Tutte" plus the two distinct origins, MANUALE and FATTURA
        // ATTIVA. Once those are present, the subject box is read as complete too.
        QTRY_COMPARE(f->cboOrigine->count(), 3);
        QCOMPARE(f->cboIntestatario->itemText(0), QString());
        QStringList nomi;
        // The names are sorted before comparing, so only their set is checked. It includes settled
        // and receipt rows, and Alfa srl appears once even though D1, D2 and D6 share it.
        for (int i = 1; i < f->cboIntestatario->count(); ++i)
            nomi.append(f->cboIntestatario->itemText(i));
        nomi.sort();
        QCOMPARE(nomi, (QStringList{"Alfa srl", "Beta spa", "Gamma 100% srl", "L'Ancora snc"}));
        QCOMPARE(f->cboOrigine->itemText(0), QStringLiteral("Tutte"));
        QCOMPARE(f->cboCiclo->currentText(), QStringLiteral("Tutte"));
        QCOMPARE(f->cboStato->currentText(), QStringLiteral("Pagare"));
        QCOMPARE(f->lstvwScadenze->columnTitles(),
                 (QStringList{"Documento", "Ragione Sociale", "Descrizione", "Data", "Tipo", "Entrate",
                              "Uscite", "Pagato"}));
    }

    // Each data row gives a key, the eight cells, the state icon and the tag. The amount falls
    // under Entrate or Uscite by the deadline's side, so the payable D3 shows 0,00 and 500,00. A
    // non-zero allowance is prefixed to the paid cell, as in "(20,00 abb.)  480,00". Invoice rows
    // get the tag "FA-" plus the invoice code, and manual rows get none.
    void rowsShowDocumentDatesAmountsAndState_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tag");
        QTest::newRow("overdue invoice instalment")
                << "D1"
                << QStringList{"Fattura Immediata 12/B del 05/03/2024", "Alfa srl", "Rata D1", "10/04/2024",
                               "Entrata", "1.234,56", "0,00", "0,00"}
                << "SCADUTA" << "FA-F1";
        // D2 is due after the clock's 15/06/2024 and is not settled, so its state is SALDARE. D1
        // and D7, due earlier and unpaid, are SCADUTA. D2's 600,00 already paid still shows in the
        // last cell.
        QTest::newRow("due instalment partly paid")
                << "D2"
                << QStringList{"Fattura Immediata 12/B del 05/03/2024", "Alfa srl", "Rata D2", "10/07/2024",
                               "Entrata", "1.000,00", "0,00", "600,00"}
                << "SALDARE" << "FA-F1";
        QTest::newRow("settled with allowance")
                << "D3"
                << QStringList{"SCADENZA MANUALE ", "Beta spa", "Rata D3", "01/05/2024", "Uscita", "0,00",
                               "500,00", "(20,00 abb.)  480,00"}
                << "SALDATA" << "";
        QTest::newRow("due today is not overdue")
                << "D5"
                << QStringList{"SCADENZA MANUALE ", "L'Ancora snc", "Rata D5", "15/06/2024", "Entrata",
                               "99,99", "0,00", "99,99"}
                << "SALDATA" << "";
        QTest::newRow("invoice without suffix")
                << "D7"
                << QStringList{"Fattura Accompagnatoria 7 del 02/01/2024", "Gamma 100% srl", "Rata D7",
                               "01/01/2024", "Entrata", "10,00", "0,00", "0,00"}
                << "SCADUTA" << "FA-F2";
    }

    void rowsShowDocumentDatesAmountsAndState()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, cells);
        QFETCH(QString, icon);
        QFETCH(QString, tag);
        frmScadenziario *f = apri();
        QVERIFY(f);
        // Switching the state box to "Tutte" brings the settled D3 and D5 into the list. The
        // filter is then run through its click handler rather than a mouse click.
        f->cboStato->setCurrentText(QStringLiteral("Tutte"));
        f->cmdFiltra_Click();
        const widgets::ListItem item = riga(f->lstvwScadenze, key);
        QVERIFY(!item.isNull());
        QCOMPARE(QStringList{item.Text} + item.subItems, cells);
        QCOMPARE(item.SmallIcon, icon);
        QCOMPARE(item.Tag, tag);
    }

    void filtersPickTheRightDeadlines_data()
    {
        QTest::addColumn<QString>("intestatario");
        QTest::addColumn<QString>("origine");
        QTest::addColumn<QString>("ciclo");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<int>("dal");
        QTest::addColumn<int>("al");
        QTest::addColumn<QStringList>("expected");
        // Throughout, the list is ordered by due date. D6, a bank receipt, never appears, even
        // with every box set to "Tutte".
        QTest::newRow("all states, never bank receipts")
                << "" << "Tutte" << "Tutte" << "Tutte" << 0 << 0
                << QStringList{"D7", "D1", "D3", "D5", "D4", "D2"};
        QTest::newRow("paid") << "" << "Tutte" << "Tutte" << "Pagate" << 0 << 0 << QStringList{"D3", "D5"};
        QTest::newRow("receivables") << "" << "Tutte" << "Attive" << "Tutte" << 0 << 0
                                     << QStringList{"D7", "D1", "D5", "D2"};
        QTest::newRow("unpaid payables") << "" << "Tutte" << "Passive" << "Pagare" << 0 << 0
                                         << QStringList{"D4"};
        // The range 20240410 to 20240501 keeps D1 and D3, each of which lies on a bound, so both
        // ends of the range are inclusive.
        QTest::newRow("both bounds inclusive") << "" << "Tutte" << "Tutte" << "Tutte" << 20240410 << 20240501
                                               << QStringList{"D1", "D3"};
        QTest::newRow("lower bound only") << "" << "Tutte" << "Tutte" << "Tutte" << 20240615 << 0
                                          << QStringList{"D5", "D4", "D2"};
        QTest::newRow("upper bound only") << "" << "Tutte" << "Tutte" << "Pagare" << 0 << 20240410
                                          << QStringList{"D7", "D1"};
        // The subject is matched as a substring regardless of case, so "ALFA" finds Alfa srl's D1
        // and D2. The following rows check that an apostrophe or a percent sign typed in the box
        // still finds its one subject.
        QTest::newRow("subject by substring, any case") << "ALFA" << "Tutte" << "Tutte" << "Tutte" << 0 << 0
                                                        << QStringList{"D1", "D2"};
        QTest::newRow("subject with apostrophe") << "l'anc" << "Tutte" << "Tutte" << "Tutte" << 0 << 0
                                                 << QStringList{"D5"};
        QTest::newRow("percent sign is literal") << "100%" << "Tutte" << "Tutte" << "Tutte" << 0 << 0
                                                 << QStringList{"D7"};
        QTest::newRow("manual origin") << "" << "MANUALE" << "Tutte" << "Tutte" << 0 << 0
                                       << QStringList{"D3", "D5", "D4"};
        // Combines every filter. The srl subjects are Alfa and Gamma. Invoice origin with Attive
        // and Pagare keeps D1, D2, D6 and D7; the receipt D6 drops out, and the start date
        // 20240401 drops D7.
        QTest::newRow("invoice origin, unpaid, subject")
                << "srl" << "FATTURA ATTIVA" << "Attive" << "Pagare" << 20240401 << 20241231
                << QStringList{"D1", "D2"};
        QTest::newRow("nothing matches") << "Zeta" << "Tutte" << "Tutte" << "Tutte" << 0 << 0
                                         << QStringList{};
    }

    void filtersPickTheRightDeadlines()
    {
        QFETCH(QString, intestatario);
        QFETCH(QString, origine);
        QFETCH(QString, ciclo);
        QFETCH(QString, stato);
        QFETCH(int, dal);
        QFETCH(int, al);
        QFETCH(QStringList, expected);
        frmScadenziario *f = apri();
        QVERIFY(f);
        filtra(f, intestatario, origine, ciclo, stato, dal, al);
        QCOMPARE(chiavi(f->lstvwScadenze), expected);

        // The printed register covers the same deadlines: the clause reads unqualified
        // SCADENZE columns behind the print's own FROM.
        registraServizi();
        // Stampa hands the current filter to the print hook. When the filter leaves no rows,
        // nothing is printed and the hook is never called.
        f->Toolbar1_ButtonClick(QStringLiteral("Stampa"));
        if (expected.isEmpty()) {
            QVERIFY(chiamate.isEmpty());
            return;
        }
        QCOMPARE(chiamate, QStringList{QStringLiteral("Giorni") + f->filtro().text});
        QVERIFY(f->filtro().text.endsWith(u' '));
        // The filter is run again, with its bound values such as the two dates, behind a select of
        // codes. Both sides are sorted because only the set of deadlines is compared.
        QStringList stampate = programma->colonna(
                QStringLiteral("SELECT CODICE FROM SCADENZE AS SCA ") + f->filtro().text, f->filtro().values);
        stampate.sort();
        expected.sort();
        QCOMPARE(stampate, expected);
    }

    void enterInTheSubjectBoxFilters()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        f->cboIntestatario->lineEdit()->setFocus();
        QTest::keyClicks(f->cboIntestatario->lineEdit(), QStringLiteral("beta"));
        // Typing alone does not filter: the default rows stay until Return is pressed.
        QCOMPARE(chiavi(f->lstvwScadenze), (QStringList{"D7", "D1", "D4", "D2"}));
        QTest::keyClick(f->cboIntestatario->lineEdit(), Qt::Key_Return);
        // Only D4 is left, because Beta spa's other deadline, D3, is settled and the state box
        // still reads "Pagare".
        QCOMPARE(chiavi(f->lstvwScadenze), QStringList{"D4"});
        QCOMPARE(f->cboIntestatario->currentText(), QStringLiteral("beta"));
    }

    void resetClearsDatesAndShowsUnpaid()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        filtra(f, QStringLiteral("Alfa"), QStringLiteral("MANUALE"), QStringLiteral("Passive"),
               QStringLiteral("Tutte"), 20240101, 20240131);
        // Alfa with a MANUALE origin matches nothing, so the reset can be seen to bring the rows
        // back.
        QCOMPARE(chiavi(f->lstvwScadenze), QStringList{});
        QTest::mouseClick(f->cmdPulisciFiltro, Qt::LeftButton);
        // The reset also returns the state to "Pagare", shown by the default filter text below,
        // and clears both dates to an empty string.
        QCOMPARE(chiavi(f->lstvwScadenze), (QStringList{"D7", "D1", "D4", "D2"}));
        QCOMPARE(f->txtDal->Data(), QString());
        QCOMPARE(f->txtAl->Data(), QString());
        QCOMPARE(f->cboIntestatario->currentText(), QString());
        QCOMPARE(f->cboOrigine->currentText(), QStringLiteral("Tutte"));
        QCOMPARE(f->cboCiclo->currentText(), QStringLiteral("Tutte"));
        QCOMPARE(f->filtro().text, QStringLiteral(" WHERE RIBA=0 AND SALDATA=0 "));
    }

    // Worked for "all": Entrate is 1.234,56 + 1.000 + 99,99 + 10 = 2.344,55, with 600 + 99,99 =
    // 699,99 paid. Uscite is 500 + 250,25 = 750,25, with 480 paid and a 20 allowance, leaving
    // 750,25 - 480 - 20 = 250,25 open. Resoconto subtracts Uscite from Entrate column by column,
    // for example 0 - 20 = -20,00 and 1.644,56 - 250,25 = 1.394,31.
    void totalsAreExact_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("intestatario");
        QTest::addColumn<QStringList>("expected");
        // Entrate, Uscite, Resoconto: total, paid, allowance, open balance.
        QTest::newRow("all") << "Tutte" << ""
                             << QStringList{"2.344,55", "699,99", "0,00", "1.644,56",
                                            "750,25", "480,00", "20,00", "250,25",
                                            "1.594,30", "219,99", "-20,00", "1.394,31"};
        QTest::newRow("unpaid") << "Pagare" << ""
                                << QStringList{"2.244,56", "600,00", "0,00", "1.644,56",
                                               "250,25", "0,00", "0,00", "250,25",
                                               "1.994,31", "600,00", "0,00", "1.394,31"};
        // With no rows, every label shows 0,00 rather than an empty text.
        QTest::newRow("nothing matches") << "Tutte" << "Zeta"
                                         << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00", "0,00",
                                                        "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"};
    }

    void totalsAreExact()
    {
        QFETCH(QString, stato);
        QFETCH(QString, intestatario);
        QFETCH(QStringList, expected);
        frmScadenziario *f = apri();
        QVERIFY(f);
        filtra(f, intestatario, QStringLiteral("Tutte"), QStringLiteral("Tutte"), stato, 0, 0);
        QCOMPARE(totali(f), expected);
        // The payments pane is checked for emptiness only in the no-match case.
        if (intestatario == QLatin1String("Zeta")) {
            QCOMPARE(f->lstvwDettaglioPagamenti->rowCount(), 0);
        }
    }

    // Units are ten-thousandths of a euro, so 49 is 0,0049 and 50 is half a cent. The rows probe
    // the rounding edge on either side, in both signs, the carry from 999,995 to 1.000,00, and
    // values near the top of qint64.
    void amountFormattingMatchesMoney_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("below half a cent") << qint64(49);
        QTest::newRow("half a cent") << qint64(50);
        QTest::newRow("negative half a cent") << qint64(-50);
        QTest::newRow("negative below half") << qint64(-49);
        QTest::newRow("rounds up to a thousand") << qint64(9999950);
        QTest::newRow("a thousand") << qint64(10000000);
        QTest::newRow("just below a thousand") << qint64(9999949);
        QTest::newRow("billions") << qint64(12345678901234);
        QTest::newRow("negative millions") << qint64(-12345678900);
        QTest::newRow("largest groups") << qint64(9000000000000000000);
    }

    void amountFormattingMatchesMoney()
    {
        QFETCH(qint64, units);
        // Formats the bound value in SQL through sqlImportoFormattato on the program's database.
        // The result must be exactly the text Money gives with two decimals.
        const QStringList v = programma->colonna(
                QStringLiteral("SELECT %1 FROM (SELECT CAST(? AS INTEGER) AS v) AS t")
                        .arg(payments::sqlImportoFormattato(QStringLiteral("v"))),
                {units});
        QCOMPARE(v.value(0), Money::fromUnits(units).toString(2));
    }

    // Adds one data row per database engine, which the test reads back through QFETCH as engine.
    void queriesRunOnBothEngines_data() { db::testing::addEngineRows(); }

    void queriesRunOnBothEngines()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase db = database.db();
        const QSqlError schema = db::createSchema(db, masterfixture::schemaCompleto());
        QVERIFY2(!schema.isValid(), qPrintable(schema.text()));
        const auto esegui = [&db](const QString &sql, const QVariantList &values) {
            QSqlQuery q(db);
            QVERIFY2(db::exec(q, sql, values), qPrintable(q.lastError().text()));
        };
        esegui(QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_TIPO, DOCUMENTO_NR, "
                              "DOCUMENTO_NR_VAR, DOCUMENTO_DATA) VALUES ('F1', 'Fattura Immediata', 12, 'B', "
                              "20240305)"),
               {});
        const QString insert = QStringLiteral(
                "INSERT INTO SCADENZE (CODICE, RAGIONE_SOCIALE, ENTRATA, SCADENZA_DATA, "
                "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, "
                "ABBUONO, SALDATA, ORIGINE, CODICE_TABELLA_ORIGINE, DESCRIZIONE, RIBA) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Amounts are bound as units. D1 is a receivable of 1.234.567,89 with 1.000 paid. D2 is a
        // settled payable of 500 with 480 paid and a 20 allowance. D3 is a receipt, so RIBA=0
        // leaves it out.
        esegui(insert, {"D1", "Alfa srl", 1, 20240410, euro("1.234.567,89"), 0, euro("1.000"), 0, 0,
                        "FATTURA ATTIVA", "F1", "Rata 1", 0});
        esegui(insert, {"D2", "Beta 10% spa", 0, 20240701, 0, euro("500"), euro("480"), euro("20"), 1,
                        "MANUALE", "", "Affitto", 0});
        esegui(insert, {"D3", "Alfa srl", 1, 20240501, euro("9"), 0, 0, 0, 0, "MANUALE", "", "Riba", 1});
        esegui(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE, "
                              "MOVIMENTO_DATA, MOVIMENTO_IMPORTO, ABBUONO) VALUES ('P1', 'D2', 'Contanti', "
                              "20240702, ?, 0), ('P2', 'D2', 'x', 20240702, ?, 1)"),
               {euro("480"), euro("20")});

        // The "Simile a" condition on "A" must match both Alfa srl and Beta 10% spa, so it works
        // as a case-insensitive substring. The trailing space is added because the register's
        // filters end with one.
        SqlFragment filtro = core::ComponiWhere(
                {SqlFragment{QStringLiteral("RIBA=0"), {}},
                 core::CondizioneTesto(QStringLiteral("Simile a"), QStringLiteral("RAGIONE_SOCIALE"),
                                       QStringLiteral("A"))});
        filtro.append(QStringLiteral(" "));
        // Each row holds the key, document text, subject, description, date, side, the Entrate and
        // Uscite amounts in raw units, the formatted paid cell, the state, the tag and the raw
        // date, joined with '|'. Against the reference date 20240615, D1 is SCADUTA.
        QCOMPARE(righe(db, payments::sqlElencoScadenze(20240615, filtro)),
                 (QStringList{"D1|Fattura Immediata 12/B del 05/03/2024|Alfa srl|Rata 1|10/04/2024|Entrata|"
                              "12345678900|0|1.000,00|SCADUTA|FA-F1|20240410",
                              "D2|SCADENZA MANUALE |Beta 10% spa|Affitto|01/07/2024|Uscita|0|5000000|"
                              "(20,00 abb.)  480,00|SALDATA||20240701"}));
        // Totals come as nine columns: Entrate, Uscite and their difference for the amounts, then
        // the same three for the paid sums, then for the allowances. For example, paid gives
        // 10000000 - 4800000 = 5200000 and allowance gives 0 - 200000 = -200000.
        QCOMPARE(righe(db, payments::sqlTotaliScadenziario(filtro)),
                 QStringList{"12345678900|5000000|12340678900|10000000|4800000|5200000|0|200000|-200000"});
        SqlFragment nessuna{QStringLiteral(" WHERE RIBA=0 AND CODICE=?"), {"nessuna"}};
        // A filter that matches nothing still yields one row, made of NULLs, as sums over no rows
        // do on both engines.
        QCOMPARE(righe(db, payments::sqlTotaliScadenziario(nessuna)),
                 QStringList{"NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"});
        // The allowance P2 is listed as "Abbuono" in place of its own description "x", with its
        // amount in raw units and its date formatted.
        QCOMPARE(righe(db, payments::sqlPagamentiScadenza(QStringLiteral("D2"))),
                 (QStringList{"P1|Contanti|4800000|02/07/2024", "P2|Abbuono|200000|02/07/2024"}));

        // A subset of the formatting cases, run through CAST AS BIGINT on each engine, must match
        // Money as well.
        for (const qint64 units : {qint64(0), qint64(-50), qint64(-49), qint64(9999950), qint64(-12345678900),
                                   qint64(9000000000000000000)}) {
            const QStringList v = righe(
                    db, SqlFragment{QStringLiteral("SELECT %1 FROM (SELECT CAST(? AS BIGINT) AS v) AS t")
                                            .arg(payments::sqlImportoFormattato(QStringLiteral("v"))),
                                    {units}});
            QCOMPARE(v.value(0), Money::fromUnits(units).toString(2));
        }
    }

    // More deadlines than a page, hundreds of them on each of three days, written out of their key
    // order: under each filter the pages follow one another by due date and key, and the totals
    // cover every deadline, exactly.
    void pagesFollowDueDateAndKey_data() { db::testing::addEngineRows(); }

    void pagesFollowDueDateAndKey()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase db = database.db();
        const QSqlError schema = db::createSchema(db, masterfixture::schemaCompleto());
        QVERIFY2(!schema.isValid(), qPrintable(schema.text()));

        struct Scadenza
        {
            QString codice;
            qint32 data;
            bool entrata, saldata, riba;
            qint64 importo, pagato, abbuono;
        };
        QList<Scadenza> scadenze;
        // For 2000 rows, i*7 % 2000 hits every number below 2000 exactly once, since 7 and 2000
        // share no factor. The keys K0000 to K1999 are therefore unique but written out of order.
        const int quante = 2000;
        for (int i = 0; i < quante; ++i) {
            // Worked for i = 3: the key is K0021, due 20240101, a payable since i is odd, neither
            // settled nor a receipt, with an amount of 30001 units, nothing paid, and an allowance
            // of 33 because 3 % 7 == 3.
            const qint64 importo = 10000 * i + 1;
            const bool saldata = i % 5 == 1;
            scadenze.append({QStringLiteral("K%1").arg(i * 7 % quante, 4, 10, QLatin1Char('0')),
                             20240101 + i % 3, i % 2 == 0, saldata, i % 10 == 9, importo,
                             saldata ? importo : (i % 5 == 0 ? 5001 : 0), i % 7 == 3 ? 33 : 0});
        }
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(insert.prepare(QStringLiteral(
                "INSERT INTO SCADENZE (CODICE, RAGIONE_SOCIALE, ENTRATA, SCADENZA_DATA, "
                "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, "
                "SALDATA, ORIGINE, DESCRIZIONE, RIBA) "
                "VALUES (?, 'Alfa srl', ?, ?, ?, ?, ?, ?, ?, 'MANUALE', 'Rata', ?)")));
        for (const Scadenza &s : std::as_const(scadenze)) {
            for (const QVariant &v : QVariantList{s.codice, int(s.entrata), s.data, s.entrata ? s.importo : 0,
                                                  s.entrata ? 0 : s.importo, s.pagato, s.abbuono,
                                                  int(s.saldata), int(s.riba)})
                insert.addBindValue(v);
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }
        QVERIFY(db.commit());

        // Each filter pairs its SQL with a predicate that picks the same set in C++. "last two
        // days" tests only the lower bound because no row is due after 20240103.
        const struct
        {
            const char *nome;
            SqlFragment filtro;
            std::function<bool(const Scadenza &)> passa;
        } filtri[] = {
            {"all", {QStringLiteral(" WHERE RIBA=0 "), {}}, [](const Scadenza &s) { return !s.riba; }},
            {"unpaid", {QStringLiteral(" WHERE RIBA=0 AND SALDATA=0 "), {}},
             [](const Scadenza &s) { return !s.riba && !s.saldata; }},
            {"unpaid payables", {QStringLiteral(" WHERE RIBA=0 AND ENTRATA=0 AND SALDATA=0 "), {}},
             [](const Scadenza &s) { return !s.riba && !s.entrata && !s.saldata; }},
            {"last two days", {QStringLiteral(" WHERE RIBA=0 AND SCADENZA_DATA >= ? AND SCADENZA_DATA <= ? "),
                               {20240102, 20240103}},
             [](const Scadenza &s) { return !s.riba && s.data >= 20240102; }},
        };
        for (const auto &f : filtri) {
            QList<Scadenza> passano;
            for (const Scadenza &s : std::as_const(scadenze))
                if (f.passa(s))
                    passano.append(s);
            // The expected order mirrors the list's order: by due date, then by key.
            std::sort(passano.begin(), passano.end(), [](const Scadenza &a, const Scadenza &b) {
                return a.data != b.data ? a.data < b.data : a.codice < b.codice;
            });
            QStringList attese;
            // somme holds Entrate/Uscite pairs for amount, paid and allowance at indices 0-1, 2-3
            // and 4-5. lato picks the side within each pair.
            qint64 somme[6] = {};
            for (const Scadenza &s : std::as_const(passano)) {
                attese.append(s.codice);
                const int lato = s.entrata ? 0 : 1;
                somme[lato] += s.importo;
                somme[2 + lato] += s.pagato;
                somme[4 + lato] += s.abbuono;
            }
            // Every filter must keep more than one page of 500 rows so that paging is exercised.
            // The smallest, unpaid payables, keeps 600: the 1000 odd rows, less 200 settled and
            // 200 receipts.
            QVERIFY2(attese.size() > 500, f.nome);

            widgets::QV_ListBox lista;
            // Connects the list to the query in pages ordered by ordineElencoScadenze. Only the
            // first 500 rows are read at once, and fetchAll reads the rest.
            QVERIFY2(lista.ConnettiPaginato(db, payments::sqlElencoScadenze(20240102, f.filtro),
                                            payments::ordineElencoScadenze(),
                                            QStringLiteral("CODICE,Documento,Data"), false,
                                            QStringLiteral("Collegamento"), QStringLiteral("Stato"),
                                            widgets::QV_ListBox::SixthColumn::Picture),
                     qPrintable(lista.lastError()));
            QCOMPARE(chiavi(&lista), attese.mid(0, 500));
            QVERIFY(lista.morePending());
            lista.fetchAll();
            QCOMPARE(chiavi(&lista), attese);

            // The totals must equal the C++ sums exactly, in the same nine-column layout, with
            // each difference being Entrate minus Uscite.
            QCOMPARE(righe(db, payments::sqlTotaliScadenziario(f.filtro)),
                     QStringList{QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                         .arg(somme[0]).arg(somme[1]).arg(somme[0] - somme[1])
                                         .arg(somme[2]).arg(somme[3]).arg(somme[2] - somme[3])
                                         .arg(somme[4]).arg(somme[5]).arg(somme[4] - somme[5])});
        }
    }

    // A register longer than a page shows its first page at once; whatever needs the rest (the
    // export, a deadline kept selected through a refresh, the last row) reads it.
    void aLongRegisterReadsTheRestWhenNeeded()
    {
        // 1,100 unpaid payables of 1 euro due on one day, written out of their key order.
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SCADENZE (CODICE, RAGIONE_SOCIALE, ENTRATA, SCADENZA_DATA, "
                "SCADENZA_IMPORTO_PASSIVO, ORIGINE, DESCRIZIONE) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1099) "
                "SELECT c, 'Delta sas', 0, 20240301, 10000, 'MANUALE', 'Rata ' || c "
                "FROM (SELECT 'M' || substr(CAST(10000 + i * 7 % 1100 AS TEXT), 2) AS c FROM n) AS k")));
        // Due on 01/03/2024, the M rows fall between D7 and D1. In the SQL, i*7 % 1100 covers 0 to
        // 1099 once each, and substr drops the leading 1 of 10000+n to leave four digits, so the
        // keys run from M0000 to M1099.
        QStringList attese{QStringLiteral("D7")};
        for (int i = 0; i < 1100; ++i)
            attese.append(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')));
        attese << QStringLiteral("D1") << QStringLiteral("D4") << QStringLiteral("D2");

        frmScadenziario *f = apri();
        QVERIFY(f);
        widgets::QV_ListBox *l = f->lstvwScadenze;
        // Only the first 500 of the 1104 rows are loaded.
        QCOMPARE(chiavi(l), attese.mid(0, 500));
        QVERIFY(l->morePending());
        // The totals cover every row, not just the loaded page: 1.100 + 250,25 = 1.350,25. QTRY
        // waits because the totals may arrive after the first rows.
        QTRY_COMPARE(f->lblUsciteImporto->text(), QStringLiteral("1.350,25"));
        QCOMPARE(f->lblEntrateImporto->text(), QStringLiteral("2.244,56"));

        QTemporaryDir cartella;
        const QString file = cartella.filePath(QStringLiteral("elenco.csv"));
        // The export writes all 1104 rows plus a header line. Lines are split on CRLF and fields
        // on ';', with the description as the third field.
        QVERIFY(l->exportCsv(file));
        QFile letto(file);
        QVERIFY(letto.open(QIODevice::ReadOnly));
        QStringList descrizioni;
        for (const QString &linea : QString::fromUtf8(letto.readAll()).split(QStringLiteral("\r\n"),
                                                                             Qt::SkipEmptyParts))
            descrizioni.append(linea.section(u';', 2, 2));
        QCOMPARE(descrizioni.size(), 1 + attese.size());
        QCOMPARE(descrizioni.first(), QStringLiteral("Descrizione"));
        for (qsizetype i = 0; i < attese.size(); ++i)
            QCOMPARE(descrizioni.at(i + 1), QStringLiteral("Rata ") + attese.at(i));

        // A refresh starts again from the first page and finds the deadline selected on a later one.
        f->cmdFiltra_Click();
        QCOMPARE(l->rowCount(), 500);
        // M0900 is row 901, on the second page, so selecting it makes the list read past the first
        // 500 rows. After the payment is cancelled the selection survives, with two pages, 1000
        // rows, loaded.
        seleziona(f, QStringLiteral("M0900"));
        nelPagamento(f->cmdPagaScadenza, [](frmScadenzePaga *d) { d->cmdAnnulla->click(); });
        QCOMPARE(chiamate, QStringList{"Rata M0900 Conferma Annulla"});
        QCOMPARE(l->selectedKey(), QStringLiteral("M0900"));
        QCOMPARE(l->rowCount(), 1000);

        // The last deadline: its page alone is read, by the reverse order.
        f->Toolbar1_ButtonClick(QStringLiteral("Ultimo"));
        QCOMPARE(l->selectedKey(), QStringLiteral("D2"));
        // Only the last 500 keys, ending with D1, D4 and D2, are loaded, and earlier rows remain
        // pending.
        QCOMPARE(chiavi(l), attese.mid(attese.size() - 500));
        QVERIFY(l->earlierPending());
    }

    void originOpensTheInvoiceOrSaysItIsManual()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        registraServizi();
        seleziona(f, QStringLiteral("D1"));
        f->Toolbar1_ButtonClick(QStringLiteral("Origine"));
        // For an invoice row, the document key is set to the row's tag and the document hook is
        // called with 1,4. No message box is shown.
        QCOMPARE(core::vars().strDocumentoScelto, QStringLiteral("FA-F1"));
        QCOMPARE(chiamate, QStringList{"Documento 1,4 FA-F1"});
        QVERIFY(prompter->messages.isEmpty());

        chiamate.clear();
        seleziona(f, QStringLiteral("D4"));
        f->Toolbar1_ButtonClick(QStringLiteral("Origine"));
        // A manual row calls no hook and instead shows a single information box with OK, under the
        // program title.
        QVERIFY(chiamate.isEmpty());
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, QStringLiteral("Questa scadenza è stata creata manualmente e non è "
                                                       "collegata ad alcun documento."));
        QCOMPARE(prompter->last().icon, MsgIcon::Information);
        QCOMPARE(prompter->last().buttons, MsgButtons::OkOnly);
        QCOMPARE(prompter->last().title, platform::programTitle());
    }

    // Modify and delete on the invoice deadline D2 both ask first. Yes calls the document hook,
    // with 1,4 for modify and 3,3 for delete, while No calls nothing.
    void invoiceDeadlinesAreChangedFromTheInvoice_data()
    {
        QTest::addColumn<bool>("elimina");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("modify, yes") << false << int(MsgResult::Yes) << QStringList{"Documento 1,4 FA-F1"};
        QTest::newRow("modify, no") << false << int(MsgResult::No) << QStringList{};
        QTest::newRow("delete, yes") << true << int(MsgResult::Yes) << QStringList{"Documento 3,3 FA-F1"};
        QTest::newRow("delete, no") << true << int(MsgResult::No) << QStringList{};
    }

    void invoiceDeadlinesAreChangedFromTheInvoice()
    {
        QFETCH(bool, elimina);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        frmScadenziario *f = apri();
        QVERIFY(f);
        registraServizi();
        seleziona(f, QStringLiteral("D2"));
        // The prompter answers the one question with this data row's answer.
        prompter->answers.enqueue(MsgResult(answer));
        QTest::mouseClick(elimina ? f->cmdEliminaScadenza : f->cmdModificaScadenza, Qt::LeftButton);
        QCOMPARE(chiamate, expected);
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, QString::fromUtf8(elimina ? DomandaElimina : DomandaModifica));
        QCOMPARE(prompter->last().buttons, MsgButtons::YesNo);
        QCOMPARE(prompter->last().icon, MsgIcon::Question);
        // The document key is set only when the answer is Yes, and the selection stays on D2
        // either way.
        QCOMPARE(core::vars().strDocumentoScelto,
                 answer == int(MsgResult::Yes) ? QStringLiteral("FA-F1") : QString());
        QCOMPARE(f->lstvwScadenze->selectedKey(), QStringLiteral("D2"));
    }

    // For a manual deadline, modify opens the detail dialog and delete opens the view with its
    // delete button. The list is reloaded only when the dialog reports a change or finds the
    // deadline gone.
    void manualDeadlinesGoToTheDialogsAndRefreshOnlyOnChange_data()
    {
        QTest::addColumn<bool>("elimina");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("altrove"); // the deadline is deleted elsewhere while the dialog is open
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("selected");
        QTest::newRow("modify saved") << false << true << false << "Dettaglio Rata D4" << QStringList{}
                                      << "D4";
        QTest::newRow("modify cancelled") << false << false << false << "Dettaglio Rata D4" << QStringList{}
                                          << "D4";
        // The selection stays in the deleted row's place (empty: the row now there).
        QTest::newRow("delete done") << true << true << false << "Visualizza Rata D4 elimina"
                                     << QStringList{"Scadenza eliminata con successo!"} << "";
        QTest::newRow("delete refused") << true << false << false << "Visualizza Rata D4 elimina"
                                        << QStringList{} << "D4";
        // Deleted on another workstation: one box, the dialog closes and the list shows what is
        // stored, though the dialog changed nothing.
        const QStringList eliminata{"La scadenza è stata eliminata su un'altra postazione."};
        QTest::newRow("modify of a deadline deleted elsewhere")
                << false << false << true << "Dettaglio Rata D4" << eliminata << "";
        QTest::newRow("delete of a deadline deleted elsewhere")
                << true << false << true << "Visualizza Rata D4 elimina" << eliminata << "";
    }

    void manualDeadlinesGoToTheDialogsAndRefreshOnlyOnChange()
    {
        QFETCH(bool, elimina);
        QFETCH(bool, changed);
        QFETCH(bool, altrove);
        QFETCH(QString, dialog);
        QFETCH(QStringList, messages);
        QFETCH(QString, selected);
        frmScadenziario *f = apri();
        QVERIFY(f);
        // Another row changes while the dialog is open; only the dialog's answer, or its finding
        // the deadline gone, decides the refresh.
        const auto cambiaAltra = [this, altrove] {
            programma->esegui(QStringLiteral("UPDATE SCADENZE SET DESCRIZIONE='Cambiata' WHERE CODICE='D1'"));
            if (altrove)
                programma->esegui(QStringLiteral("DELETE FROM SCADENZE WHERE CODICE='D4'"));
        };
        seleziona(f, QStringLiteral("D4"));
        // posto remembers D4's row, which is 2 in the default list D7, D1, D4, D2, so the test can
        // check where the selection lands once D4 is gone.
        const int posto = f->lstvwScadenze->currentIndex().row();
        QVERIFY(posto >= 0);
        if (elimina) {
            nelDialogo<frmScadenzaVisualizza>(
                    f->cmdEliminaScadenza,
                    [](frmScadenzaVisualizza *d) {
                        return QStringLiteral("Visualizza ") + d->lblDescrizione->text().trimmed()
                               + (d->cmdCancella->isVisibleTo(d) ? QStringLiteral(" elimina") : QString());
                    },
                    [&](frmScadenzaVisualizza *d) {
                        // The other change is made while the dialog is open. Deletion is then
                        // confirmed when the data row expects a change or the deadline is already
                        // gone; otherwise the view is simply closed.
                        cambiaAltra();
                        (changed || altrove ? d->cmdCancella : d->cmdChiudi)->click();
                    });
        } else {
            nelDialogo<frmScadenzaDettaglio>(
                    f->cmdModificaScadenza,
                    [](frmScadenzaDettaglio *d) {
                        return QStringLiteral("Dettaglio ") + d->txtDescrizione->text();
                    },
                    [&](frmScadenzaDettaglio *d) {
                        // After the description is edited, the dialog is confirmed when a change
                        // is expected or the deadline is gone, and cancelled otherwise.
                        cambiaAltra();
                        d->txtDescrizione->setText(QStringLiteral("Rata D4 bis"));
                        (changed || altrove ? d->cmdConferma : d->cmdAnnulla)->click();
                    });
        }
        QCOMPARE(chiamate, QStringList{dialog});
        QCOMPARE(prompter->texts(), messages);
        // sparita means D4 is no longer stored, either deleted elsewhere or deleted by the dialog.
        const bool sparita = altrove || (elimina && changed);
        // D1's description shows whether the list was reloaded, since "Cambiata" appears only
        // after a reload.
        QCOMPARE(riga(f->lstvwScadenze, QStringLiteral("D1")).SubItems(2),
                 changed || altrove ? QStringLiteral("Cambiata") : QStringLiteral("Rata D1"));
        QCOMPARE(riga(f->lstvwScadenze, QStringLiteral("D4")).SubItems(2),
                 sparita ? QString() : changed ? QStringLiteral("Rata D4 bis") : QStringLiteral("Rata D4"));
        QCOMPARE(chiavi(f->lstvwScadenze).contains(QStringLiteral("D4")), !sparita);
        // With D4 gone, three rows remain, and the selection takes the row now in D4's place,
        // clamped to the last row. From posto 2, that row is D2.
        if (selected.isEmpty()) {
            QCOMPARE(f->lstvwScadenze->rowCount(), 3);
            selected = f->lstvwScadenze->item(qMin(posto, 2)).Key.mid(widgets::QV_ListBox::KeyPrefixLength);
        }
        QCOMPARE(f->lstvwScadenze->selectedKey(), selected);
    }

    void addAndViewCallTheirDialogs()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        seleziona(f, QStringLiteral("D1"));
        nelDialogo<frmScadenzaDettaglio>(
                f->cmdAggiungiScadenza,
                [](frmScadenzaDettaglio *d) {
                    return d->windowTitle() + QStringLiteral(" [") + d->txtDescrizione->text() + u']';
                },
                [](frmScadenzaDettaglio *d) { d->cmdAnnulla->click(); });
        nelDialogo<frmScadenzaVisualizza>(
                f->cmdApriScadenza,
                [](frmScadenzaVisualizza *d) {
                    return d->windowTitle() + u' ' + d->lblDescrizione->text().trimmed()
                           + (d->cmdCancella->isVisibleTo(d) ? QStringLiteral(" elimina") : QString());
                },
                [](frmScadenzaVisualizza *d) { d->cmdChiudi->click(); });
        // The add dialog opens in insert mode with a default description that carries the clock's
        // date. The view of D1 is titled "Dettaglio Scadenza" and shows no delete button.
        QCOMPARE(chiamate, (QStringList{"Edit scadenze [Inserimento nmanuale del 15/06/2024]",
                                        "Dettaglio Scadenza Rata D1"}));
        QCOMPARE(prompter->texts(), QStringList());
    }

    void aPaymentRefreshesListTotalsAndPayments()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        f->cboStato->setCurrentText(QStringLiteral("Tutte"));
        f->cmdFiltra_Click();
        seleziona(f, QStringLiteral("D4"));
        QCOMPARE(f->lstvwDettaglioPagamenti->rowCount(), 0);
        QVERIFY(!f->cmdModificaPagamento->isEnabled());
        // The payment settles the deadline with a payment row of its own.
        nelPagamento(f->cmdPagaScadenza, [](frmScadenzePaga *d) {
            // The title names D4's subject, its due date and its open amount.
            QCOMPARE(d->windowTitle(),
                     QStringLiteral("Paga scadenza di Beta spa, del 20/06/2024 di € 250,25"));
            d->txtDescrizione->setText(QStringLiteral("Assegno"));
            // Paying the full 250,25 settles D4.
            d->txtImportoPagamento->setText(QStringLiteral("250,25"));
            d->cmdConferma->click();
        });
        QCOMPARE(chiamate, QStringList{"Rata D4 Conferma Annulla"});
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(f->lstvwScadenze->selectedKey(), QStringLiteral("D4"));
        const widgets::ListItem item = riga(f->lstvwScadenze, QStringLiteral("D4"));
        QCOMPARE(item.SubItems(7), QStringLiteral("250,25"));
        QCOMPARE(item.SmallIcon, QStringLiteral("SALDATA"));
        // Uscite paid becomes 480 + 250,25 = 730,25, which leaves 750,25 - 730,25 - 20 = 0,00
        // open.
        QCOMPARE(f->lblUsciteIncassato->text(), QStringLiteral("730,25"));
        QCOMPARE(f->lblUsciteDifferenza->text(), QStringLiteral("0,00"));
        QCOMPARE(f->lstvwDettaglioPagamenti->rowCount(), 1);
        const widgets::ListItem pagamento = f->lstvwDettaglioPagamenti->item(0);
        // The new payment is dated by the clock, 15/06/2024.
        QCOMPARE(pagamento.Text + u'|' + pagamento.subItems.join(u'|'),
                 QStringLiteral("Assegno|250,25|15/06/2024"));
        QVERIFY(f->cmdModificaPagamento->isEnabled());

        // With the unpaid filter the settled deadline leaves the list.
        f->cboStato->setCurrentText(QStringLiteral("Pagare"));
        f->cmdFiltra_Click();
        QVERIFY(!chiavi(f->lstvwScadenze).contains(QStringLiteral("D4")));
    }

    // A payment deleted from the deadline's view changes the register's row once the view closes.
    void aPaymentDeletedInTheViewRefreshesTheList()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        f->cboStato->setCurrentText(QStringLiteral("Tutte"));
        f->cmdFiltra_Click();
        seleziona(f, QStringLiteral("D2"));
        QCOMPARE(riga(f->lstvwScadenze, QStringLiteral("D2")).SubItems(7), QStringLiteral("600,00"));
        nelDialogo<frmScadenzaVisualizza>(
                f->cmdApriScadenza, [](frmScadenzaVisualizza *d) { return d->lblImportoPagato->text(); },
                [this](frmScadenzaVisualizza *d) {
                    QVERIFY(d->lstvwDettaglioPagamenti->selectByKey(QStringLiteral("P1")));
                    // This nested call runs inside the outer callback, and its watcher handles the
                    // second modal dialog while the view is still open.
                    nelPagamento(d->cmdEliminaPagamento, [](frmScadenzePaga *p) { p->cmdElimina->click(); });
                    chiamate.append(d->lblImportoPagato->text());
                    d->cmdChiudi->click();
                });
        QCOMPARE(chiamate, (QStringList{"600,00  ", "Bonifico Elimina Annulla", "0,00  "}));
        QCOMPARE(f->lstvwScadenze->selectedKey(), QStringLiteral("D2"));
        // D2's paid cell drops from 600,00 to 0,00 while the selection stays on D2.
        QCOMPARE(riga(f->lstvwScadenze, QStringLiteral("D2")).SubItems(7), QStringLiteral("0,00"));
    }

    void paymentsPaneListsTheSelectedDeadlinesRows()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        f->cboStato->setCurrentText(QStringLiteral("Tutte"));
        f->cmdFiltra_Click();
        seleziona(f, QStringLiteral("D3"));
        QStringList righe;
        for (int i = 0; i < f->lstvwDettaglioPagamenti->rowCount(); ++i) {
            const widgets::ListItem p = f->lstvwDettaglioPagamenti->item(i);
            // Payment keys are cut after two characters, and the rows are sorted because only
            // their set is compared.
            righe.append(p.Key.mid(2) + u'|' + p.Text + u'|' + p.subItems.join(u'|'));
        }
        righe.sort();
        // P3, the allowance, shows as "Abbuono" with its 20,00.
        QCOMPARE(righe, (QStringList{"P2|Contanti|480,00|02/05/2024", "P3|Abbuono|20,00|02/05/2024"}));
        QVERIFY(f->cmdApriPagamento->isEnabled());
        QVERIFY(f->cmdEliminaPagamento->isEnabled());

        // Each payment command opens the payment dialog on the selected row, in its mode.
        QVERIFY(f->lstvwDettaglioPagamenti->selectByKey(QStringLiteral("P3")));
        nelPagamento(f->cmdApriPagamento, [](frmScadenzePaga *d) { d->cmdChiudi->click(); });
        nelPagamento(f->cmdModificaPagamento, [](frmScadenzePaga *d) { d->cmdAnnulla->click(); });
        QVERIFY(f->lstvwDettaglioPagamenti->selectByKey(QStringLiteral("P2")));
        nelPagamento(f->cmdEliminaPagamento, [](frmScadenzePaga *d) { d->cmdAnnulla->click(); });
        // The view shows only Chiudi, modify shows Conferma and Annulla, and delete shows Elimina
        // and Annulla. The dialog itself shows P3's own description, "ignorata".
        QCOMPARE(chiamate, (QStringList{"ignorata Chiudi", "ignorata Conferma Annulla",
                                        "Contanti Elimina Annulla"}));
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(f->lstvwScadenze->selectedKey(), QStringLiteral("D3"));

        // D1 has no payments, so the pane is empty and all three payment commands are disabled.
        seleziona(f, QStringLiteral("D1"));
        QCOMPARE(f->lstvwDettaglioPagamenti->rowCount(), 0);
        QVERIFY(!f->cmdApriPagamento->isEnabled());
        QVERIFY(!f->cmdModificaPagamento->isEnabled());
        QVERIFY(!f->cmdEliminaPagamento->isEnabled());
    }

    void printsAndMovesByToolbar()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        registraServizi();
        seleziona(f, QStringLiteral("D2"));
        // Each print menu entry calls its own hook. The list print and the by-day print receive
        // the current filter, and the selected-deadline print receives the deadline's key and 1.
        f->Toolbar1_ButtonMenuClick(QStringLiteral("StampaElenco"));
        f->Toolbar1_ButtonMenuClick(QStringLiteral("Selezionata"));
        f->Toolbar1_ButtonMenuClick(QStringLiteral("StampaPerGiorni"));
        QCOMPARE(chiamate, (QStringList{"Elenco WHERE RIBA=0 AND SALDATA=0 ", "Dettaglio D2 1",
                                        "Giorni WHERE RIBA=0 AND SALDATA=0 "}));

        f->Toolbar1_ButtonClick(QStringLiteral("Primo"));
        const QString primo = f->lstvwScadenze->selectedKey();
        f->Toolbar1_ButtonClick(QStringLiteral("Successivo"));
        QVERIFY(f->lstvwScadenze->selectedKey() != primo);
        f->Toolbar1_ButtonClick(QStringLiteral("Precedente"));
        QCOMPARE(f->lstvwScadenze->selectedKey(), primo);
        // With the four default rows, Ultimo selects the fourth one, at index 3.
        f->Toolbar1_ButtonClick(QStringLiteral("Ultimo"));
        QCOMPARE(f->lstvwScadenze->selectedKey(), f->lstvwScadenze->item(3).Key.mid(2));

        f->Toolbar1_ButtonClick(QStringLiteral("Esci"));
        // The window goes away only after events are processed, so the check waits for it.
        QTRY_VERIFY(!core::loaded(QStringLiteral("frmScadenziario")));
    }

    void opensFilledBesideOtherWindows_data()
    {
        QTest::addColumn<bool>("massimizzata");
        QTest::addColumn<bool>("senzaScadenze");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("entrate");
        QTest::newRow("maximised") << true << false << QStringList{"D7", "D1", "D4", "D2"} << "2.244,56";
        QTest::newRow("normal") << false << false << QStringList{"D7", "D1", "D4", "D2"} << "2.244,56";
        QTest::newRow("maximised, no deadlines") << true << true << QStringList{} << "0,00";
    }

    void opensFilledBesideOtherWindows()
    {
        QFETCH(bool, massimizzata);
        QFETCH(bool, senzaScadenze);
        QFETCH(QStringList, keys);
        QFETCH(QString, entrate);
        // Emptying SCADENZE gives a register with no rows, whose Entrate label then reads 0,00.
        if (senzaScadenze)
            QVERIFY(programma->esegui(QStringLiteral("DELETE FROM SCADENZE")));
        // Another MDI child is opened first, maximised in some data rows, to check that the
        // register adopts the same state.
        auto *altra = new ChildForm;
        altra->setObjectName(QStringLiteral("frmAltra"));
        core::ApriFinestra(QStringLiteral("Altra"), altra);
        QMdiSubWindow *cornice = programma->main->subWindowOf(altra);
        QVERIFY(cornice);
        if (massimizzata)
            cornice->showMaximized();

        frmScadenziario *f = apri();
        QVERIFY(f);
        // The register opens maximised exactly when the other window was maximised.
        QCOMPARE(programma->main->subWindowOf(f)->isMaximized(), massimizzata);
        QCOMPARE(chiavi(f->lstvwScadenze), keys);
        QCOMPARE(f->lblEntrateImporto->text(), entrate);
        // Lists without rows still name their columns.
        QCOMPARE(f->lstvwScadenze->columnTitles(),
                 (QStringList{"Documento", "Ragione Sociale", "Descrizione", "Data", "Tipo", "Entrate",
                              "Uscite", "Pagato"}));
        QCOMPARE(f->lstvwDettaglioPagamenti->columnTitles(), (QStringList{"Pagamento", "Importo", "Data"}));
        QVERIFY(!f->lstvwDettaglioPagamenti->header()->isHidden());
    }

    void activationShowsCurrentData()
    {
        frmScadenziario *f = apri();
        QVERIFY(f);
        QVERIFY(programma->esegui(QStringLiteral("UPDATE SCADENZE SET SALDATA=1 WHERE CODICE='D7'")));
        // Changing the database alone leaves the shown rows as they were.
        QCOMPARE(chiavi(f->lstvwScadenze), (QStringList{"D7", "D1", "D4", "D2"}));
        // Another window takes the focus, then the register comes back.
        programma->main->mdiArea->setActiveSubWindow(nullptr);
        // Reopening the already loaded window activates it again, which reloads the list, so the
        // now settled D7 disappears.
        core::ApriFinestra(QStringLiteral("Scadenziario"), f);
        QCOMPARE(chiavi(f->lstvwScadenze), (QStringList{"D1", "D4", "D2"}));
    }
};

// Builds the application object and runs every private slot as a test.
QTEST_MAIN(tst_Scadenziario)
#include "tst_scadenziario.moc"
