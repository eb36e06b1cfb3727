/*
 * Checks that each print entry of the lower modules' services opens the expected report preview
 * with the expected window title once RegistraStampe has run. voci_data gives, per row, the key of
 * a call, the report that call must open and the preview's title. voci builds a SqlCipher test
 * database with its archive, registers the prints and runs the call found under the key. A row
 * passes when no message reached the FakePrompter, Anteprima finds a preview under the report name
 * with that title, and exactly one preview is visible.
 */
#include "support/ambiente.h"
#include "support/archivio.h"

#include "app/core/frmmain.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenziario.h"
#include "app/payments/serviziscadenze.h"
#include "app/reports/registrastampe.h"
#include "app/warehouse/registralistemagazzino.h"
#include "platform/ui/testsupport/doubles.h"

#include <functional>

using namespace reports;
using reportfixture::Ambiente;

// Every print entry of the lower modules' windows reaches its report once the prints are
// registered.
class tst_RegistraStampe : public QObject
{
    Q_OBJECT

private slots:
    // The two "dettaglio" rows reach one report from two services. Each "da menu" row reaches,
    // through MostraReport, the same report and title as the Stampa row of the same name.
    void voci_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("titolo");
        QTest::newRow("articoli") << "StampaArticoli" << "rptArticoli" << "Anteprima di stampa Articoli";
        QTest::newRow("soggetti") << "StampaElencoSoggetti" << "rptClientiElenco"
                                  << "Anteprima di stampa Anagrafica Soggetti";
        QTest::newRow("rubrica") << "StampaRubrica" << "rptRubrica" << "Rubrica";
        QTest::newRow("scheda") << "StampaSchedaSoggetto" << "rptSoggetto" << "Scheda Soggetto";
        QTest::newRow("dettaglio da visualizza") << "ServiziScadenze.StampaScadenzaDettaglio"
                                                 << "rptScadenzaDettaglio" << "Dettaglio Scadenza";
        QTest::newRow("dettaglio da scadenziario") << "ServiziScadenziario.StampaScadenzaDettaglio"
                                                   << "rptScadenzaDettaglio" << "Dettaglio Scadenza";
        QTest::newRow("scadenziario") << "StampaScadenziario" << "rptScadenziario" << "Scadenziario";
        QTest::newRow("elenco") << "StampaScadenziarioNoGruppo" << "rptScadenziarioNoGruppo" << "Scadenziario";
        QTest::newRow("movimenti") << "StampaMovimenti" << "rptMovimenti" << "Elenco movimenti di magazzino";
        QTest::newRow("situazione da menu") << "MostraReport.rptSituazione" << "rptSituazione"
                                            << "Situazione di magazzino";
        QTest::newRow("categorie da menu") << "MostraReport.rptSituazioneCategorie" << "rptSituazioneCategorie"
                                           << "Situazione Attuale di Magazzino raggruppato per categorie articoli";
        QTest::newRow("fornitori da menu") << "MostraReport.rptSituazioneFornitori" << "rptSituazioneFornitori"
                                           << "Situazione Attuale di Magazzino raggruppato per fornitori";
        QTest::newRow("situazione") << "StampaSituazione" << "rptSituazione" << "Situazione di magazzino";
        QTest::newRow("categorie") << "StampaSituazioneCategorie" << "rptSituazioneCategorie"
                                   << "Situazione Attuale di Magazzino raggruppato per categorie articoli";
        QTest::newRow("fornitori") << "StampaSituazioneFornitori" << "rptSituazioneFornitori"
                                   << "Situazione Attuale di Magazzino raggruppato per fornitori";
        QTest::newRow("sottoscorta") << "StampaSottoscorta" << "rptSottoScorta" << "Sottoscorta";
    }

    void voci()
    {
        QFETCH(QString, voce);
        QFETCH(QString, report);
        QFETCH(QString, titolo);
        // The function runs once per row and uses only the SqlCipher engine. The archive must
        // exist before any entry runs, so its creation is checked first.
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(reportfixture::creaArchivio(database));
        // Any message box the entry raises is recorded in prompter.messages, which must stay
        // empty, so an error box fails the row even when a preview opens.
        platform::FakePrompter prompter;

        // Registration happens before any call in the table, since entries reach their reports
        // only once the prints are registered.
        RegistraStampe();
        // Keys match the voce column exactly. Each lambda calls its entry with an empty
        // SqlFragment and zero or empty extras; the single-record prints get the fixed codes "S1"
        // and "D1".
        const QHash<QString, std::function<void()>> voci{
            {"StampaArticoli", [] { serviziPrincipali().StampaArticoli(SqlFragment(), 0); }},
            {"StampaElencoSoggetti", [] { serviziPrincipali().StampaElencoSoggetti(SqlFragment(), 0); }},
            {"StampaRubrica", [] { serviziPrincipali().StampaRubrica(SqlFragment(), 0); }},
            {"StampaSchedaSoggetto", [] { masterdata::serviziSoggetti().StampaSchedaSoggetto("S1"); }},
            {"ServiziScadenze.StampaScadenzaDettaglio",
             [] { payments::serviziScadenze().StampaScadenzaDettaglio("D1", 0); }},
            {"ServiziScadenziario.StampaScadenzaDettaglio",
             [] { payments::serviziScadenziario().StampaScadenzaDettaglio("D1", 0); }},
            {"StampaScadenziario", [] { payments::serviziScadenziario().StampaScadenziario(SqlFragment()); }},
            {"StampaScadenziarioNoGruppo",
             [] { payments::serviziScadenziario().StampaScadenziarioNoGruppo(SqlFragment()); }},
            {"StampaMovimenti", [] { serviziPrincipali().StampaMovimenti(SqlFragment(), QString()); }},
            {"MostraReport.rptSituazione", [] { serviziPrincipali().MostraReport("rptSituazione"); }},
            {"MostraReport.rptSituazioneCategorie", [] { serviziPrincipali().MostraReport("rptSituazioneCategorie"); }},
            {"MostraReport.rptSituazioneFornitori", [] { serviziPrincipali().MostraReport("rptSituazioneFornitori"); }},
            {"StampaSituazione", [] { warehouse::serviziListeMagazzino().StampaSituazione(SqlFragment()); }},
            {"StampaSituazioneCategorie",
             [] { warehouse::serviziListeMagazzino().StampaSituazioneCategorie(SqlFragment()); }},
            {"StampaSituazioneFornitori",
             [] { warehouse::serviziListeMagazzino().StampaSituazioneFornitori(SqlFragment()); }},
            {"StampaSottoscorta",
             [] { warehouse::serviziListeMagazzino().StampaSottoscorta(SqlFragment(), {}); }},
        };
        // A key missing from the table fails here. Without this check, QHash::value would return
        // an empty std::function, and calling it throws std::bad_function_call.
        QVERIFY(voci.contains(voce));
        voci.value(voce)();
        QVERIFY(prompter.messages.isEmpty());
        // The preview is looked up by report name, not by key. The visible count of 1 makes an
        // entry that opens a second preview fail the row.
        const ReportPreview *p = Anteprima(report);
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), titolo);
        QCOMPARE(reportfixture::anteprimeVisibili().size(), 1);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_RegistraStampe)
#include "tst_registrastampe.moc"
