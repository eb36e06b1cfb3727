#include "support/programma.h"

#include "app/masterdata/frmsoggetticerca.h"
#include "app/masterdata/registrafinestre.h"

#include <QAction>

// The main window's commands open the master-data windows once they are registered.
class tst_RegistraFinestre : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;

    QStringList finestreAperte() const
    {
        QStringList names;
        for (QWidget *form : WindowRegistry::loadedForms())
            names.append(form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className())
                                                      : form->objectName());
        return names;
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        masterdata::RegistraFinestre();
    }

    void cleanup() { programma.reset(); }

    void menuOpensItsWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::newRow("categorie") << "mnuFinestreCatArticoli" << "frmArticoliCategoria";
        QTest::newRow("subcategorie") << "mnuSubCategorie" << "frmArticoliSubCategoria";
        QTest::newRow("articoli") << "mnuFinestreArticoli" << "frmArticoli";
        QTest::newRow("tipi soggetto") << "mnuCostantiTipologia" << "frmSoggettiCategoria";
        QTest::newRow("reperibili") << "mnuReperibili" << "frmReperibili";
        QTest::newRow("codici iva") << "mnuFinestreCodiciIVA" << "frmIvaCodice";
        QTest::newRow("soggetti") << "mnuFinestreSoggetti" << "frmSoggetti";
    }

    void menuOpensItsWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        QAction *command = programma->main->findChild<QAction *>(action);
        QVERIFY(command);
        command->trigger();
        QCOMPARE(finestreAperte(), QStringList{form});
    }

    void searchCommandsAreWired()
    {
        QVERIFY(bool(serviziPrincipali().CercaArticoli));
        QVERIFY(bool(serviziPrincipali().CercaArticolo));
        QVERIFY(bool(serviziPrincipali().CercaSoggetti));
        QVERIFY(bool(masterdata::serviziSoggettiCerca().CercaCliente));
    }
};

QTEST_MAIN(tst_RegistraFinestre)
#include "tst_registrafinestre.moc"
