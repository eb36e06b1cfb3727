#include "app/masterdata/tests/support/programma.h"

#include "app/documents/registrafinestre.h"
#include "app/masterdata/registrafinestre.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/registrafinestre.h"
#include "app/payments/frmscadenziario.h"
#include "app/warehouse/registrafinestre.h"

#include <QAction>

// The main window's commands open the windows of the later steps once they are registered,
// and the hooks between those windows are filled.
class tst_RegistraFinestreMagazzino : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        masterdata::RegistraFinestre();
        payments::RegistraFinestre();
        documents::RegistraFinestre();
        warehouse::RegistraFinestre();
    }

    void cleanup() { programma.reset(); }

    void menuOpensItsWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::newRow("movimenti") << "mnuFinestraMovimentiMagazzino" << "frmMagazzinoMovimenti";
        QTest::newRow("situazione") << "mnuFinestraSituazioneMagazzino" << "frmMagazzinoSituazione";
        QTest::newRow("carico") << "mnuFinestreCaricoMagazzino" << "frmMagazzinoAggiungi";
        QTest::newRow("scarico") << "mnuFinestreScaricoMagazzino" << "frmMagazzinoSottrai";
        QTest::newRow("sottoscorta") << "mnuFinestraMagazzinoSottoscorta" << "frmMagazzinoSottoscorta";
        QTest::newRow("scadenziario") << "mnuDocumentiScadenziario" << "frmScadenziario";
        QTest::newRow("categorie pagamenti") << "mnuPagamentiCategorie" << "frmPagamentiCategorie";
        QTest::newRow("tipi pagamento") << "mnuPagamentiElenco" << "frmPagamentiAnagrafica";
    }

    void menuOpensItsWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        QAction *command = programma->main->findChild<QAction *>(action);
        QVERIFY(command);
        platform::FakePrompter prompter;
        command->trigger();
        QStringList names;
        for (QWidget *open : WindowRegistry::loadedForms())
            names.append(QString::fromLatin1(open->metaObject()->className()));
        QCOMPARE(names, QStringList{form});
    }

    void deadlineHooksAreFilled()
    {
        QVERIFY(bool(masterdata::serviziSoggetti().VisualizzaScadenza));
        QVERIFY(bool(masterdata::serviziSoggetti().PagaScadenza));
        QVERIFY(bool(masterdata::serviziSoggetti().CaricaScadenzeSoggetto));
        QVERIFY(bool(masterdata::serviziSoggetti().CaricaDocumentiSoggetto));
        const payments::ServiziScadenziario &registro = payments::serviziScadenziario();
        QVERIFY(bool(registro.AggiungiScadenzaManuale));
        QVERIFY(bool(registro.VisualizzaScadenza));
        QVERIFY(bool(registro.PagaScadenza));
        QVERIFY(bool(registro.EliminaPagamento));
    }
};

QTEST_MAIN(tst_RegistraFinestreMagazzino)
#include "tst_registrafinestre.moc"
