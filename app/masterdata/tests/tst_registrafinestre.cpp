#include "app/masterdata/testsupport/programma.h"

#include "app/masterdata/registrafinestre.h"

#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QTimer>

// The main window's commands open the master-data windows once they are registered.
class tst_RegistraFinestre : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;

    QStringList finestreAperte() const
    {
        QStringList names;
        for (QWidget *form : core::loadedForms())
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

    void searchCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("form");
        QTest::newRow("articoli") << "mnuCercaArticoli" << "frmArticoliCerca" << "lstvwArticoli"
                                  << "frmArticoli";
        QTest::newRow("soggetti") << "mnuCercaSoggetti" << "frmSoggettiCerca" << "lstvwSoggetti"
                                  << "frmSoggetti";
    }

    // The menu's search opens modally; the row chosen in its list opens the card.
    void searchCommandsOpenTheirWindows()
    {
        QFETCH(QString, action);
        QFETCH(QString, search);
        QFETCH(QString, list);
        QFETCH(QString, form);
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, "
                                                 "INATTIVO) VALUES ('A1', 'Vite', 0)")));
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, "
                                                 "RAGIONE_SOCIALE, TipoSoggetto, TipoSoggettoAction) "
                                                 "VALUES ('S1', 'Alfa srl', 'CLIENTE', 'A')")));
        platform::FakePrompter prompter;
        QStringList modali;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll.stop();
            modali << QString::fromLatin1(modal->metaObject()->className());
            // The search lists nothing until its filter runs.
            if (auto *filtra = modal->findChild<QAction *>(QStringLiteral("Filtra")))
                filtra->trigger();
            auto *rows = modal->findChild<widgets::QV_ListBox *>(list);
            modali << (rows ? QString::number(rows->rowCount()) : QStringLiteral("no list"));
            if (rows && rows->rowCount() > 0)
                emit rows->DblClick(); // the first row is selected
            else
                modal->close();
        });
        poll.start(10);

        QAction *command = programma->main->findChild<QAction *>(action);
        QVERIFY(command);
        command->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(modali, (QStringList{search, "1"}));
        QCOMPARE(finestreAperte(), QStringList{form});
        QCOMPARE(prompter.texts(), QStringList());
    }
};

QTEST_MAIN(tst_RegistraFinestre)
#include "tst_registrafinestre.moc"
