/*
 * Qt Test suite that drives the subject search dialog against a fixture program seeded with five
 * subjects in SOGGETTI_ANAGRAFICA. Each test calls cerca, which queues its steps on a zero-delay
 * timer and then opens the modal dialog, so the steps run inside the dialog's event loop; any
 * dialog left open afterwards is rejected. The checks cover the listed names and their order, the
 * count box, the shared filter in core::vars() and masterdata::filtroSoggetti(), the subject
 * stored in strSoggettoScelto, whether a subject card opens, and the message boxes recorded by the
 * fake prompter. init builds a new fixture and prompter for every test, and cleanup destroys them.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/finestre.h"
#include "app/masterdata/frmsoggetti.h"
#include "app/masterdata/frmsoggetticerca.h"
#include "app/masterdata/registracercasoggetti.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/verticalmenu.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

// One seeded row of SOGGETTI_ANAGRAFICA. inserisci binds its fields in declaration order to the
// columns it lists, so a new field must be added in both places in the same position.
struct Soggetto
{
    const char *codice;
    const char *nome;
    const char *tipo;
    const char *indirizzo;
    const char *citta;
    const char *cap;
    const char *provincia;
    const char *regione;
    const char *stato;
    const char *piva;
    const char *cf;
    const char *iva;
    const char *pagamento;
    // Worked value: 2505000 is 250.50 and 10000000 is 1000.00. The turnover rows "250,50" and
    // "1.000" in the criteria data rely on this scale.
    qint64 fatturato; // ten-thousandths
    // 1 marks an inactive subject. Only S3 and S4 have it, which is the set the "inattivi SI" row
    // expects.
    int inattivo;
};

// Five subjects that tell every criterion apart.
const Soggetto soggetti[] = {
    {"S1", "Alfa Srl", "CLIENTE", "Via Roma 1", "Milano", "20100", "MI", "Lombardia", "Italia",
     "01234567890", "RSSMRA80A01F205X", "22", "RB30", 10000000, 0},
    {"S2", "Beta Spa", "FORNITORE", "Corso Italia 5", "Roma", "00184", "RM", "Lazio", "Italia",
     "09876543210", "BTASPA", "22", "RD", 2505000, 0},
    {"S3", "L'Aquila Viaggi", "Agente d'affari", "Piazza Duomo 2", "L'Aquila", "67100", "AQ", "Abruzzo",
     "Italia", "11122233344", "LQLVGG", "10", "RB60", 0, 1},
    {"S4", "Gamma Alfa Snc", "CLIENTE", "Via Alfa 3", "Milano", "201001", "MI", "Lombardia", "Italia", "",
     "GMMLFA", "4", "RB30", 50000000, 1},
    {"S5", "Delta 50% Sconti", "CONTATTO", "Rue Blanche 7", "Parigi", "75009", "PA", "Ile-de-France",
     "Francia", "FR999", "DLTSCN", "0", "CONT", 2505000, 0},
};

// All five names in the order the list shows them. This is alphabetical by name, not by code, so
// S5 (Delta) comes before S4 (Gamma).
const QStringList tutti{"Alfa Srl", "Beta Spa", "Delta 50% Sconti", "Gamma Alfa Snc", "L'Aquila Viaggi"};

// Reads the Text of every row of the result list, top to bottom. Comparing the result with a
// QStringList therefore checks the row order as well as the set of names.
QStringList nomi(frmSoggettiCerca *f)
{
    QStringList out;
    for (int i = 0; i < f->lstvwSoggetti->rowCount(); ++i)
        out.append(f->lstvwSoggetti->item(i).Text);
    return out;
}

// Looks up the dialog's action by its key and fires it. If the action is missing, QVERIFY returns
// from premi only; the test is still marked failed, but the caller's later checks still run.
void premi(frmSoggettiCerca *f, const char *key)
{
    QAction *button = f->pulsante(QString::fromLatin1(key));
    QVERIFY(button);
    button->trigger();
}

// Sets a criterion by its control's name: a text box or look-up combo takes the text, a
// drop-down list shows the item.
void imposta(frmSoggettiCerca *f, const QString &controllo, const QString &valore)
{
    // findChild searches the whole dialog by object name. The type checks run in order: combo,
    // then look-up, then line edit. Any other control type fails with the control's name.
    QObject *w = f->findChild<QObject *>(controllo);
    QVERIFY2(w, qPrintable(controllo));
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentText(valore);
    else if (auto *lookUp = qobject_cast<widgets::mkDBLV *>(w))
        lookUp->setText(valore);
    else if (auto *box = qobject_cast<QLineEdit *>(w))
        box->setText(valore);
    else
        QFAIL(qPrintable(controllo));
}

} // namespace

// Each private slot is one test. init and cleanup run around every one of them, so each test
// starts from the same five subjects.
class tst_SoggettiCerca : public QObject
{
    Q_OBJECT

private:
    // Owns the fixture program. Tests use it to run SQL through esegui and to reach the main
    // window through main.
    std::unique_ptr<masterfixture::Programma> programma;
    // Collects the message boxes the code under test raises. Tests read them through messages and
    // last() instead of a visible box.
    std::unique_ptr<platform::FakePrompter> prompter;

    // The subject the card shows, or "-" when no card is open.
    static QString scheda()
    {
        // Processes pending deferred deletions first. A card that was closed and scheduled for
        // deletion therefore no longer counts as loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // qobject_cast yields null both when no card is loaded and when the loaded object is not a
        // frmSoggetti, and both cases give "-".
        const auto *card = qobject_cast<frmSoggetti *>(core::loaded(QStringLiteral("frmSoggetti")));
        return card ? card->lblCodice->text() : QStringLiteral("-");
    }

    void inserisci(const Soggetto &s)
    {
        // Placeholders are bound by position in column order. Fatturato goes in as a qint64 in
        // ten-thousandths and Inattivo as 0 or 1.
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE,"
                               " TipoSoggetto, INDIRIZZO, Citta, Cap, Provincia, Regione, Stato, PIVA, CF,"
                               " IVA_CODICE, CodicePagamento, Fatturato, Inattivo)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {s.codice, QString::fromUtf8(s.nome), QString::fromUtf8(s.tipo), s.indirizzo,
                 QString::fromUtf8(s.citta), s.cap, s.provincia, s.regione, s.stato, s.piva, s.cf, s.iva,
                 s.pagamento, s.fatturato, s.inattivo}));
    }

    // Runs `passi` inside the modal dialog that Display shows; whatever they leave open is
    // closed afterwards, so a failing step cannot hang the test.
    void cerca(const SqlFragment &base, const std::function<void(frmSoggettiCerca *)> &passi,
               const std::function<void()> &display = {})
    {
        // Set only once the timer has fired. A false value after Display returns means the
        // dialog's modal loop never ran the steps.
        bool eseguito = false;
        // The zero-delay timer is queued before the dialog opens, so it fires inside the dialog's
        // event loop. Capturing locals by reference is sound only because Display blocks until the
        // dialog closes.
        QTimer::singleShot(0, this, [&] {
            // QPointer turns null if the steps close and delete the dialog. The visibility test
            // below then skips the reject instead of touching a dead object.
            QPointer<frmSoggettiCerca> f = frmSoggettiCerca::caricata();
            eseguito = true;
            // A failure here returns from the lambda only; the reject below is still skipped, but
            // the f check guards it.
            QVERIFY(f && f->isVisible());
            passi(f);
            // Rejecting ends the modal loop, so Display returns even when a step failed halfway.
            // Without this the test would wait forever.
            if (f && f->isVisible())
                f->done(QDialog::Rejected);
        });
        // Lets a test open the dialog some other way, such as the main menu command, instead of
        // calling Display with the base filter.
        if (display)
            display();
        else
            frmSoggettiCerca::istanza()->Display(base);
        // Fails when Display returned without ever running a modal loop, because the timer then
        // never fired.
        QVERIFY(eseguito);
    }

private slots:
    void init()
    {
        // A new program for every test, so rows inserted by one test, such as the 120 extra
        // customers, do not leak into the next.
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        for (const Soggetto &s : soggetti)
            inserisci(s);
    }

    void cleanup()
    {
        // Destroyed in the reverse order of creation: the prompter first, then the program.
        prompter.reset();
        programma.reset();
    }

    void criteriScelgonoISoggetti_data()
    {
        // Criteria are applied in list order. imposta gets the text before the first '=' as the
        // control and the rest as the value.
        QTest::addColumn<QStringList>("criteri"); // "control=value"
        QTest::addColumn<QStringList>("attesi");

        // The default condition, "Simile a", matches anywhere and ignores case. "alfa" hits Alfa
        // Srl and Gamma Alfa Snc.
        QTest::newRow("nome simile a, senza maiuscole") << QStringList{"txtNome=alfa"}
                                                        << QStringList{"Alfa Srl", "Gamma Alfa Snc"};
        QTest::newRow("nome inizia con") << QStringList{"cboCondNome=Inizia con", "txtNome=alfa"}
                                         << QStringList{"Alfa Srl"};
        // Equality also ignores case: "beta spa" selects Beta Spa.
        QTest::newRow("nome uguale a") << QStringList{"cboCondNome=Uguale a", "txtNome=beta spa"}
                                       << QStringList{"Beta Spa"};
        QTest::newRow("nome diverso da") << QStringList{"cboCondNome=Diverso da", "txtNome=Beta Spa"}
                                         << QStringList{"Alfa Srl", "Delta 50% Sconti", "Gamma Alfa Snc",
                                                        "L'Aquila Viaggi"};
        QTest::newRow("nome non contiene") << QStringList{"cboCondNome=Non contiene", "txtNome=srl"}
                                           << QStringList{"Beta Spa", "Delta 50% Sconti", "Gamma Alfa Snc",
                                                          "L'Aquila Viaggi"};
        // An apostrophe in the value must reach the query intact. "l'aq" is a prefix of "L'Aquila
        // Viaggi" only.
        QTest::newRow("nome con apostrofo") << QStringList{"cboCondNome=Inizia con", "txtNome=l'aq"}
                                            << QStringList{"L'Aquila Viaggi"};
        // The percent sign is matched literally, as the ESCAPE '!' clause in the filter text
        // supports. Only "Delta 50% Sconti" contains "0%".
        QTest::newRow("percento letterale") << QStringList{"txtNome=0%"} << QStringList{"Delta 50% Sconti"};
        // "ENTE" is found inside CLIENTE (S1, S4) and inside "Agente" (S3), ignoring case.
        QTest::newRow("tipologia in qualunque punto") << QStringList{"cboTipologia=ENTE"}
                                                      << QStringList{"Alfa Srl", "Gamma Alfa Snc",
                                                                     "L'Aquila Viaggi"};
        QTest::newRow("tipologia con apostrofo") << QStringList{"cboTipologia=d'affari"}
                                                 << QStringList{"L'Aquila Viaggi"};
        // Only S1 and S2 carry VAT code 22. S3 (10), S4 (4) and S5 (0) are left out.
        QTest::newRow("codice iva") << QStringList{"cboIva=22"} << QStringList{"Alfa Srl", "Beta Spa"};
        // "RB" is found in RB30 and RB60, giving S1, S4 and S3. RD and CONT do not match.
        QTest::newRow("pagamento") << QStringList{"cboPagamento=RB"}
                                   << QStringList{"Alfa Srl", "Gamma Alfa Snc", "L'Aquila Viaggi"};
        // "456" occurs only inside S1's 01234567890. S4's empty VAT number never matches.
        QTest::newRow("partita iva") << QStringList{"txtIVA=456"} << QStringList{"Alfa Srl"};
        QTest::newRow("codice fiscale") << QStringList{"txtCodiceFiscale=gmm"}
                                        << QStringList{"Gamma Alfa Snc"};
        // "250,50" reads with a comma as decimal point as 2505000 ten-thousandths. That is the
        // turnover of both S2 and S5.
        QTest::newRow("fatturato uguale a") << QStringList{"txtFatturato=250,50"}
                                            << QStringList{"Beta Spa", "Delta 50% Sconti"};
        // "Fino a" includes the equal values and zero: S2 and S5 at 250.50, and S3 at 0.
        QTest::newRow("fatturato fino a") << QStringList{"cboCondFatturato=Fino a", "txtFatturato=250,5"}
                                          << QStringList{"Beta Spa", "Delta 50% Sconti", "L'Aquila Viaggi"};
        // "1.000" reads with the dot as thousands separator as 1000. "Partire da" includes
        // equality, so S1 (1000) and S4 (5000) are selected.
        QTest::newRow("fatturato a partire da")
                << QStringList{"cboCondFatturato=Partire da", "txtFatturato=1.000"}
                << QStringList{"Alfa Srl", "Gamma Alfa Snc"};
        // A zero amount is still a criterion, not an empty one, and selects only S3.
        QTest::newRow("fatturato zero") << QStringList{"txtFatturato=0"} << QStringList{"L'Aquila Viaggi"};
        QTest::newRow("inattivi SI") << QStringList{"cboInattivi=SI"}
                                     << QStringList{"Gamma Alfa Snc", "L'Aquila Viaggi"};
        QTest::newRow("inattivi NO") << QStringList{"cboInattivi=NO"}
                                     << QStringList{"Alfa Srl", "Beta Spa", "Delta 50% Sconti"};
        QTest::newRow("indirizzo") << QStringList{"txtIndirizzo=roma"} << QStringList{"Alfa Srl"};
        QTest::newRow("citta") << QStringList{"cboCitta=Milano"}
                               << QStringList{"Alfa Srl", "Gamma Alfa Snc"};
        // S4's six-digit CAP 201001 also matches 20100, alongside S1.
        QTest::newRow("cap anche piu lungo") << QStringList{"cboCAP=20100"}
                                             << QStringList{"Alfa Srl", "Gamma Alfa Snc"};
        QTest::newRow("provincia") << QStringList{"cboProvincia=RM"} << QStringList{"Beta Spa"};
        // Upper-case LAZIO matches the stored Lazio.
        QTest::newRow("regione") << QStringList{"cboRegione=LAZIO"} << QStringList{"Beta Spa"};
        QTest::newRow("stato") << QStringList{"cboStato=Francia"} << QStringList{"Delta 50% Sconti"};
        // Criteria combine with AND. Milano gives S1 and S4, and NO drops the inactive S4.
        QTest::newRow("criteri in AND") << QStringList{"cboCitta=Milano", "cboInattivi=NO"}
                                        << QStringList{"Alfa Srl"};
        QTest::newRow("nessun soggetto") << QStringList{"txtNome=zzz"} << QStringList{};
        // With no criterion every subject is listed, the count box stays empty and the filter has
        // no WHERE.
        QTest::newRow("nessun criterio: tutti, senza conteggio") << QStringList{} << tutti;
    }

    void criteriScelgonoISoggetti()
    {
        QFETCH(QStringList, criteri);
        QFETCH(QStringList, attesi);
        cerca({}, [&](frmSoggettiCerca *f) {
            for (const QString &c : std::as_const(criteri))
                imposta(f, c.section(u'=', 0, 0), c.section(u'=', 1));
            premi(f, "Filtra");
            QCOMPARE(nomi(f), attesi);
            // The count box is empty only when no criterion was set. Otherwise it holds the number
            // of listed rows.
            QCOMPARE(f->txtNrSoggetti->text(),
                     criteri.isEmpty() ? QString() : QString::number(attesi.size()));
            // The global string and the text of masterdata::filtroSoggetti() must stay in step
            // after every run.
            QCOMPARE(core::vars().strFiltroSoggetti, masterdata::filtroSoggetti().text);
            QCOMPARE(core::vars().strFiltroSoggetti.startsWith(QStringLiteral(" WHERE ")),
                     !criteri.isEmpty());
        });
        // No row of the data may raise a message box.
        QVERIFY(prompter->messages.isEmpty());
    }

    // Only Enter in the name, VAT number and address boxes, a choice in a look-up combo and the
    // two drop-down lists run the filter; the tax code and the turnover wait.
    void eventiCheFiltrano_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QStringList>("attesi");
        // Expected text of the count box. "" means the filter never ran, while "0" means it ran
        // and found nothing.
        QTest::addColumn<QString>("conta");

        QTest::newRow("invio nel nome") << "txtNome" << QStringList{"Beta Spa"} << "1";
        QTest::newRow("invio nella partita iva") << "txtIVA" << QStringList{"Beta Spa"} << "1";
        QTest::newRow("invio nell'indirizzo") << "txtIndirizzo" << QStringList{"Beta Spa"} << "1";
        QTest::newRow("riga scelta nella citta") << "cboCitta" << QStringList{"Beta Spa"} << "1";
        QTest::newRow("riga scelta nella tipologia") << "cboTipologia" << QStringList{"Beta Spa"} << "1";
        QTest::newRow("clic su inattivi") << "cboInattivi"
                                          << QStringList{"Gamma Alfa Snc", "L'Aquila Viaggi"} << "2";
        // Changing the condition runs the filter by itself. "Non contiene a" excludes every name,
        // so the list is empty but counted as "0".
        QTest::newRow("clic sulla condizione del nome") << "cboCondNome" << QStringList{} << "0";
        QTest::newRow("invio nel codice fiscale") << "txtCodiceFiscale" << QStringList{} << "";
        QTest::newRow("fatturato cambiato") << "txtFatturato" << QStringList{} << "";
    }

    void eventiCheFiltrano()
    {
        QFETCH(QString, evento);
        QFETCH(QStringList, attesi);
        QFETCH(QString, conta);
        cerca({}, [&](frmSoggettiCerca *f) {
            if (evento == u"txtNome") {
                QTest::keyClicks(f->txtNome, QStringLiteral("beta"));
                QTest::keyClick(f->txtNome, Qt::Key_Return);
            } else if (evento == u"txtIVA") {
                QTest::keyClicks(f->txtIVA, QStringLiteral("0987"));
                // The keypad Enter key triggers the run just as Return does for the other boxes.
                QTest::keyClick(f->txtIVA, Qt::Key_Enter);
            } else if (evento == u"txtIndirizzo") {
                QTest::keyClicks(f->txtIndirizzo, QStringLiteral("corso"));
                QTest::keyClick(f->txtIndirizzo, Qt::Key_Return);
            } else if (evento == u"cboCitta") {
                f->cboCitta->setText(QStringLiteral("roma"));
                // lookUpText resolves the typed text to a row of the look-up and normalises it, so
                // "roma" becomes "Roma" before the filter runs.
                QVERIFY(f->cboCitta->lookUpText());
                QCOMPARE(f->cboCitta->text(), QStringLiteral("Roma"));
            } else if (evento == u"cboTipologia") {
                f->cboTipologia->setText(QStringLiteral("fornitore"));
                QVERIFY(f->cboTipologia->lookUpText());
            } else if (evento == u"cboInattivi") {
                // Index 0 gives the inactive subjects, S3 and S4, which is why the expected count
                // is 2.
                f->cboInattivi->setCurrentIndex(0);
            } else if (evento == u"cboCondNome") {
                // Every name contains an "a".
                f->txtNome->setText(QStringLiteral("a"));
                // The name text is set before the condition changes, so the run triggered by the
                // change already uses it.
                f->cboCondNome->setCurrentText(QStringLiteral("Non contiene"));
            } else if (evento == u"txtCodiceFiscale") {
                QTest::keyClicks(f->txtCodiceFiscale, QStringLiteral("BTA"));
                // Enter in the tax code box only types into it. The list stays empty and the count
                // stays "".
                QTest::keyClick(f->txtCodiceFiscale, Qt::Key_Return);
            } else if (evento == u"txtFatturato") {
                QTest::keyClicks(f->txtFatturato, QStringLiteral("250,5"));
                QTest::keyClick(f->txtFatturato, Qt::Key_Return);
            }
            QCOMPARE(nomi(f), attesi);
            QCOMPARE(f->txtNrSoggetti->text(), conta);
        });
    }

    void filtroDiBaseSempreApplicato()
    {
        // A base fragment with its own placeholders and bound values, as a caller of Display would
        // pass it.
        const SqlFragment base{QStringLiteral("Provincia = ? OR Provincia = ?"), {"MI", "RM"}};
        cerca(base, [&](frmSoggettiCerca *f) {
            // It opens with the base condition applied.
            QCOMPARE(nomi(f), (QStringList{"Alfa Srl", "Beta Spa", "Gamma Alfa Snc"}));
            QCOMPARE(f->txtNrSoggetti->text(), QStringLiteral("3"));
            // The base condition is wrapped in parentheses even when it is the only condition.
            QCOMPARE(core::vars().strFiltroSoggetti,
                     QStringLiteral(" WHERE (Provincia = ? OR Provincia = ?)"));

            // Its OR cannot widen the criteria: Beta Spa (RM) has no "alfa" in its name.
            f->txtNome->setText(QStringLiteral("alfa"));
            premi(f, "Filtra");
            QCOMPARE(nomi(f), (QStringList{"Alfa Srl", "Gamma Alfa Snc"}));
            QCOMPARE(f->txtNrSoggetti->text(), QStringLiteral("2"));
            // The criteria come first and the base follows after AND. The parentheses keep the
            // base's OR from widening the result.
            QCOMPARE(core::vars().strFiltroSoggetti,
                     QStringLiteral(" WHERE RAGIONE_SOCIALE LIKE ? ESCAPE '!'"
                                    " AND (Provincia = ? OR Provincia = ?)"));
            // Bound values follow the order of the placeholders in the text: the criteria's
            // "%alfa%" first, then the base's MI and RM.
            QCOMPARE(masterdata::filtroSoggetti().values, (QVariantList{"%alfa%", "MI", "RM"}));

            // Clearing and filtering again brings back exactly the base result, so clearing does
            // not drop the base condition.
            premi(f, "Pulisci");
            premi(f, "Filtra");
            QCOMPARE(nomi(f), (QStringList{"Alfa Srl", "Beta Spa", "Gamma Alfa Snc"}));
        });
    }

    void senzaFiltroDiBaseSiApreVuota()
    {
        cerca({}, [](frmSoggettiCerca *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Ricerca Soggetti"));
            QCOMPARE(f->lstvwSoggetti->rowCount(), 0);
            QCOMPARE(f->txtNrSoggetti->text(), QString());
            QCOMPARE(f->Text1->text(), QStringLiteral("Soggetti filtrati:"));
            // The dialog opens on its first tab, with the default name condition and the inactive
            // filter ignored.
            QCOMPARE(f->sstSoggetti->currentIndex(), 0);
            QCOMPARE(f->cboCondNome->currentText(), QStringLiteral("Simile a"));
            QCOMPARE(f->cboInattivi->currentText(), QStringLiteral("Ignora"));
        });
    }

    void contaTuttiElencaCento()
    {
        for (int i = 1; i <= 120; ++i) {
            const QByteArray codice = "C" + QByteArray::number(i);
            // Zero-padded to three digits, so the alphabetical order of the list matches the
            // numeric order: Cliente 001 to Cliente 120.
            const QString nome = QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY(programma->esegui(
                    QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE)"
                                   " VALUES (?, ?)"),
                    {codice, nome}));
        }
        cerca({}, [](frmSoggettiCerca *f) {
            f->txtNome->setText(QStringLiteral("cliente "));
            premi(f, "Filtra");
            // The count reports every match, 120, while the list stops at 100 rows. Those are the
            // first 100 in name order, ending at Cliente 100.
            QCOMPARE(f->txtNrSoggetti->text(), QStringLiteral("120"));
            QCOMPARE(f->lstvwSoggetti->rowCount(), 100);
            QCOMPARE(f->lstvwSoggetti->item(0).Text, QStringLiteral("Cliente 001"));
            QCOMPARE(f->lstvwSoggetti->item(99).Text, QStringLiteral("Cliente 100"));
        });
    }

    void sceltaRestituita_data()
    {
        QTest::addColumn<QString>("come");
        // True for ways that choose from the list itself, which also open the card. False for the
        // confirm button and its shortcut.
        QTest::addColumn<bool>("dallaLista");

        QTest::newRow("doppio clic") << "doppio clic" << true;
        QTest::newRow("invio nella lista") << "invio" << true;
        QTest::newRow("ctrl+alt+invio nella lista") << "ctrl+alt+invio" << true;
        QTest::newRow("conferma") << "conferma" << false;
        QTest::newRow("ctrl+alt+C") << "ctrl+alt+C" << false;
    }

    void sceltaRestituita()
    {
        QFETCH(QString, come);
        QFETCH(bool, dallaLista);
        // A marker value. It shows whether the dialog overwrote the stored choice or left it
        // alone.
        core::vars().strSoggettoScelto = QStringLiteral("PRIMA");
        cerca({}, [&](frmSoggettiCerca *f) {
            f->txtNome->setText(QStringLiteral("a"));
            premi(f, "Filtra");
            // Every seeded name contains an "a", so all five rows are listed before one is chosen.
            QCOMPARE(f->lstvwSoggetti->rowCount(), 5);
            QVERIFY(f->lstvwSoggetti->selectByKey(QStringLiteral("S2")));
            const QModelIndex riga = f->lstvwSoggetti->currentIndex();
            if (come == u"doppio clic") {
                const QPoint punto = f->lstvwSoggetti->visualRect(riga).center();
                QTest::mouseDClick(f->lstvwSoggetti->viewport(), Qt::LeftButton, {}, punto);
            } else if (come == u"invio") {
                QTest::keyClick(f->lstvwSoggetti, Qt::Key_Return);
            } else if (come == u"ctrl+alt+invio") {
                QTest::keyClick(f->lstvwSoggetti, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
            } else if (come == u"conferma") {
                premi(f, "Conferma");
            } else {
                // The shortcut is only delivered once the dialog is the active window.
                QVERIFY(QTest::qWaitForWindowActive(f));
                QTest::keyClick(f->txtNome, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
            }
            QVERIFY(!f->isVisible());
        });
        // Every way of choosing stores the selected code, S2.
        QCOMPARE(core::vars().strSoggettoScelto, QStringLiteral("S2"));
        if (dallaLista) {
            // The subject card comes up on the choice, after the dialog has gone.
            QCOMPARE(scheda(), QStringLiteral("S2"));
            // A choice from the list narrows the shared filter to the chosen code. A confirmation
            // keeps the criteria filter instead.
            QCOMPARE(core::vars().strFiltroSoggetti, QStringLiteral(" WHERE CODICE_SOGGETTO = ?"));
            QCOMPARE(masterdata::filtroSoggetti().values, QVariantList{"S2"});
        } else {
            QCOMPARE(scheda(), QStringLiteral("-"));
            QCOMPARE(core::vars().strFiltroSoggetti,
                     QStringLiteral(" WHERE RAGIONE_SOCIALE LIKE ? ESCAPE '!'"));
        }
        // After closing, the dialog is no longer reported as loaded.
        QVERIFY(!frmSoggettiCerca::caricata());
        QVERIFY(prompter->messages.isEmpty());
    }

    void confermaSenzaRisultatiResta()
    {
        core::vars().strSoggettoScelto = QStringLiteral("PRIMA");
        cerca({}, [&](frmSoggettiCerca *f) {
            f->txtNome->setText(QStringLiteral("zzz"));
            premi(f, "Conferma");
            // Confirming an empty result raises exactly one information box, with the program
            // title and only an OK button.
            QCOMPARE(prompter->messages.size(), 1);
            const platform::Message &m = prompter->last();
            QCOMPARE(m.text, QStringLiteral("Nessun soggetto restituito dal filtro utilizzato!"));
            QCOMPARE(m.icon, platform::MsgIcon::Information);
            QCOMPARE(m.title, platform::programTitle());
            QCOMPARE(m.buttons, platform::MsgButtons::OkOnly);
            QVERIFY(f->isVisible());
            QCOMPARE(f->txtNrSoggetti->text(), QStringLiteral("0"));
            // The empty run leaves both the shared string and the fragment empty instead of
            // holding a filter that selects nothing.
            QCOMPARE(core::vars().strFiltroSoggetti, QString());
            QVERIFY(masterdata::filtroSoggetti().isEmpty());
            premi(f, "Annulla");
        });
        // Cancelling after the message keeps the earlier choice.
        QCOMPARE(core::vars().strSoggettoScelto, QStringLiteral("PRIMA"));
    }

    // With no criterion nothing is counted: an empty list closes without a choice.
    void confermaSenzaCriteriNeRighe()
    {
        core::vars().strSoggettoScelto = QStringLiteral("PRIMA");
        cerca({}, [](frmSoggettiCerca *f) {
            premi(f, "Conferma");
            QVERIFY(!f->isVisible());
        });
        QCOMPARE(core::vars().strSoggettoScelto, QStringLiteral("PRIMA"));
        QVERIFY(prompter->messages.isEmpty());
    }

    void chiusuraSenzaScelta_data()
    {
        QTest::addColumn<QString>("come");
        // The choice left after closing. Annulla and the Ctrl+Alt shortcuts keep "PRIMA", while
        // the close box and plain Esc leave it empty.
        QTest::addColumn<QString>("sceltaDopo");

        QTest::newRow("annulla") << "annulla" << "PRIMA";
        QTest::newRow("ctrl+alt+esc") << "ctrl+alt+esc" << "PRIMA";
        QTest::newRow("ctrl+alt+A") << "ctrl+alt+A" << "PRIMA";
        QTest::newRow("casella di chiusura") << "chiudi" << "";
        QTest::newRow("esc") << "esc" << "";
    }

    void chiusuraSenzaScelta()
    {
        QFETCH(QString, come);
        QFETCH(QString, sceltaDopo);
        core::vars().strSoggettoScelto = QStringLiteral("PRIMA");
        cerca({}, [&](frmSoggettiCerca *f) {
            f->txtNome->setText(QStringLiteral("a"));
            premi(f, "Filtra");
            // A filter exists before closing, so the checks after cerca prove that closing clears
            // it.
            QVERIFY(!core::vars().strFiltroSoggetti.isEmpty());
            const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
            QVERIFY(QTest::qWaitForWindowActive(f));
            if (come == u"annulla")
                premi(f, "Annulla");
            else if (come == u"ctrl+alt+esc")
                QTest::keyClick(f->txtNome, Qt::Key_Escape, ctrlAlt);
            else if (come == u"ctrl+alt+A")
                QTest::keyClick(f->lstvwSoggetti, Qt::Key_A, ctrlAlt);
            else if (come == u"chiudi")
                f->close();
            else
                QTest::keyClick(f->txtNome, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
        });
        QCOMPARE(core::vars().strSoggettoScelto, sceltaDopo);
        // Every way of closing without a choice clears the shared filter and opens no card.
        QCOMPARE(core::vars().strFiltroSoggetti, QString());
        QVERIFY(masterdata::filtroSoggetti().isEmpty());
        QCOMPARE(scheda(), QStringLiteral("-"));
        QVERIFY(!frmSoggettiCerca::caricata());
    }

    // The main window's command, once registered: a choice opens the card, and the command
    // always leaves strSoggettoScelto empty.
    void comandoDelMenuPrincipale()
    {
        // Registration installs the CercaSoggetti service and the main window's mnuCercaSoggetti
        // action that the test triggers.
        masterdata::RegistraCercaSoggetti();
        QVERIFY(serviziPrincipali().CercaSoggetti);
        QAction *comando = programma->main->findChild<QAction *>(QStringLiteral("mnuCercaSoggetti"));
        QVERIFY(comando);
        cerca({}, [](frmSoggettiCerca *f) {
            f->txtNome->setText(QStringLiteral("gamma"));
            premi(f, "Filtra");
            QTest::keyClick(f->lstvwSoggetti, Qt::Key_Return);
        }, [comando] { comando->trigger(); });
        // Enter on Gamma Alfa Snc opens card S4, yet the command leaves strSoggettoScelto empty.
        QCOMPARE(scheda(), QStringLiteral("S4"));
        QCOMPARE(core::vars().strSoggettoScelto, QString());
        core::loaded(QStringLiteral("frmSoggetti"))->close();
        // scheda flushes the deferred deletion of the closed card, so it reports "-".
        QCOMPARE(scheda(), QStringLiteral("-"));

        // Closing through the command without a choice opens no card and stores nothing.
        cerca({}, [](frmSoggettiCerca *f) { f->close(); }, [comando] { comando->trigger(); });
        QCOMPARE(core::vars().strSoggettoScelto, QString());
        QCOMPARE(scheda(), QStringLiteral("-"));
    }

    // A turnover that is not an amount: the builder's failure in the error box, and the
    // filter, its count and its list stay as they were.
    void fatturatoNonNumerico()
    {
        cerca({}, [&](frmSoggettiCerca *f) {
            f->cboCitta->setText(QStringLiteral("Roma"));
            premi(f, "Filtra");
            QCOMPARE(nomi(f), QStringList{"Beta Spa"});
            // Keeps the filter of the good run, to show that the failing run leaves it untouched.
            const QString filtro = core::vars().strFiltroSoggetti;

            f->txtFatturato->setText(QStringLiteral("mille"));
            // The city is changed as well, so a run that went through would replace Beta Spa with
            // the Milano subjects.
            f->cboCitta->setText(QStringLiteral("Milano"));
            premi(f, "Filtra");
            QCOMPARE(prompter->messages.size(), 1);
            QCOMPARE(prompter->last().text,
                     QStringLiteral("Errore Nr. 13\n\nDescrizione: \nTipo non corrispondente"));
            QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione errori!"));
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Critical);
            QCOMPARE(nomi(f), QStringList{"Beta Spa"});
            QCOMPARE(f->txtNrSoggetti->text(), QStringLiteral("1"));
            QCOMPARE(core::vars().strFiltroSoggetti, filtro);

            // Confirming with it shows the same box and does not close.
            premi(f, "Conferma");
            // Confirming runs the same failing build, adds a second box and keeps the dialog open.
            QCOMPARE(prompter->messages.size(), 2);
            QVERIFY(f->isVisible());

            f->txtFatturato->clear();
            premi(f, "Filtra");
            // Without the bad turnover the Milano criterion applies: S1 and S4.
            QCOMPARE(nomi(f), (QStringList{"Alfa Srl", "Gamma Alfa Snc"}));
        });
    }

    void pulisciRipristinaICriteri()
    {
        cerca({}, [](frmSoggettiCerca *f) {
            f->cboCondNome->setCurrentIndex(0);
            f->txtNome->setText(QStringLiteral("x"));
            f->txtIVA->setText(QStringLiteral("x"));
            f->txtIndirizzo->setText(QStringLiteral("x"));
            f->txtCodiceFiscale->setText(QStringLiteral("BTA"));
            // Index 2 of the turnover condition is "Partire da", as the check after the reset
            // shows.
            f->cboCondFatturato->setCurrentIndex(2);
            f->txtFatturato->setText(QStringLiteral("5"));
            f->cboInattivi->setCurrentIndex(1);
            for (widgets::mkDBLV *c : {f->cboTipologia, f->cboIva, f->cboPagamento, f->cboCitta, f->cboCAP,
                                       f->cboProvincia, f->cboRegione, f->cboStato})
                c->setText(QStringLiteral("x"));
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Ctrl+Alt+P is the clearing shortcut.
            QTest::keyClick(f->txtNome, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);

            QCOMPARE(f->cboCondNome->currentText(), QStringLiteral("Simile a"));
            QCOMPARE(f->cboInattivi->currentText(), QStringLiteral("Ignora"));
            for (QLineEdit *box : {f->txtNome, f->txtIVA, f->txtIndirizzo})
                QCOMPARE(box->text(), QString());
            for (widgets::mkDBLV *c : {f->cboTipologia, f->cboIva, f->cboPagamento, f->cboCitta, f->cboCAP,
                                       f->cboProvincia, f->cboRegione, f->cboStato})
                QCOMPARE(c->text(), QString());
            // The tax code and the turnover are not reset: the list clicked into being by the
            // reset of the drop-down lists still uses them.
            QCOMPARE(f->txtCodiceFiscale->text(), QStringLiteral("BTA"));
            QCOMPARE(f->cboCondFatturato->currentText(), QStringLiteral("Partire da"));
            QCOMPARE(f->txtFatturato->text(), QStringLiteral("5"));
            // The tax code "BTA" matches only BTASPA, and S2's 250.50 is at least 5, so Beta Spa
            // is the only row.
            QCOMPARE(nomi(f), QStringList{"Beta Spa"});

            // Ctrl+Alt+F is "Filtra".
            f->txtCodiceFiscale->clear();
            QTest::keyClick(f->txtNome, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
            // Only "turnover from 5" is left, which drops S3 (turnover 0) and keeps the other
            // four.
            QCOMPARE(nomi(f), (QStringList{"Alfa Srl", "Beta Spa", "Delta 50% Sconti", "Gamma Alfa Snc"}));
        });
    }

    void menuDelleSezioni()
    {
        QList<std::pair<QString, SqlFragment>> stampe;
        // Both print services are replaced by recorders. Each records a label with the mode it
        // received and the filter it was given.
        serviziPrincipali().StampaElencoSoggetti = [&](const SqlFragment &filtro, int modo) {
            stampe.append({QStringLiteral("elenco %1").arg(modo), filtro});
        };
        serviziPrincipali().StampaRubrica = [&](const SqlFragment &filtro, int modo) {
            stampe.append({QStringLiteral("rubrica %1").arg(modo), filtro});
        };
        cerca({}, [&](frmSoggettiCerca *f) {
            QCOMPARE(f->VerticalMenu1->menusCount(), 1);
            QCOMPARE(f->VerticalMenu1->itemsCount(1), 4);
            // Menu and item indexes start at 1 here. Item 2 of menu 1 has "Città" as both caption
            // and key.
            QCOMPARE(f->VerticalMenu1->item(1, 2).caption, QStringLiteral("Città"));
            QCOMPARE(f->VerticalMenu1->item(1, 2).key, QStringLiteral("Città"));

            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Clicking the city item switches to the second tab, tags the title with the section
            // and puts focus in the city field.
            f->VerticalMenu1->clickItem(2);
            QCOMPARE(f->sstSoggetti->currentIndex(), 1);
            QCOMPARE(f->windowTitle(), QStringLiteral("Ricerca Soggetti [Città]"));
            QCOMPARE(QApplication::focusWidget(), f->cboCitta->lineEdit());

            // Ctrl+Alt+Tab switches the section.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
            QCOMPARE(f->sstSoggetti->currentIndex(), 0);
            QCOMPARE(f->windowTitle(), QStringLiteral("Ricerca Soggetti [Filtro]"));
            QCOMPARE(QApplication::focusWidget(), f->cboTipologia->lineEdit());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
            QCOMPARE(f->sstSoggetti->currentIndex(), 1);

            // The tab strip refuses its third tab.
            f->sstSoggetti->setCurrentIndex(2);
            QCOMPARE(f->sstSoggetti->currentIndex(), 1);

            // The prints need a list with rows.
            f->VerticalMenu1->clickItem(3);
            f->VerticalMenu1->clickItem(4);
            // With an empty list, neither print item calls its service.
            QVERIFY(stampe.isEmpty());

            f->cboCitta->setText(QStringLiteral("milano"));
            premi(f, "Filtra");
            f->cboCitta->setText(QStringLiteral("roma")); // changed, not yet run
            f->VerticalMenu1->clickItem(3);
            // The prints receive the filter of the last run ("milano"), not the edited, unrun city
            // text.
            f->VerticalMenu1->clickItem(4);
        });
        QCOMPARE(stampe.size(), 2);
        QCOMPARE(stampe.at(0).first, QStringLiteral("elenco 1"));
        QCOMPARE(stampe.at(1).first, QStringLiteral("rubrica 1"));
        for (const auto &stampa : std::as_const(stampe)) {
            QCOMPARE(stampa.second.text, QStringLiteral(" WHERE Citta LIKE ? ESCAPE '!'"));
            QCOMPARE(stampa.second.values, QVariantList{"%milano%"});
        }
    }
};

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_SoggettiCerca)
#include "tst_soggetticerca.moc"
