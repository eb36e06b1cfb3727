/*
 * Tests a payment-term panel through Qt Test: property-bag round trips and defaults, setters and
 * the propertyChanged signal, typing into numeric boxes, colour spread, focus warnings, tab order,
 * key signals and clearing. Helpers build a bag with every key set away from its default and find
 * child widgets by object name, so the tests rely on the panel's child names. Tests that need real
 * focus or key routing put the control inside a HostForm and create a FakePrompter, whose recorded
 * messages show which warnings appeared.
 */
#include "support/hostform.h"

#include "controls/payterms/ucmarnokpagamenti.h"
#include "platform/controlkit/propertybag.h"
#include "platform/ui/testsupport/doubles.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using mkMarnokPagamenti::ucMarnokPagamenti;

namespace {

// The order WriteProperties is expected to produce; fullBag pairs its values with these keys by
// index, so both lists must keep the same length (26) and order.
const QStringList BagKeys = {"BackColor",
                             "ForeColor",
                             "Enabled",
                             "Codice",
                             "Categoria",
                             "Categoria_Codice",
                             "CategoriaDescrizione",
                             "CategoriaRiba",
                             "ConnectionString",
                             "Descrizione",
                             "FrequenzaScadenza",
                             "FrequenzaScadenzaGoM",
                             "NrRate",
                             "InizioScadenza",
                             "InizioScadenzaGoM",
                             "GiornoScadenza",
                             "PrimoMeseSlittato",
                             "SecondoMeseSlittato",
                             "GiornoMesiSlittati",
                             "SlittaScadenzeSuSlittate",
                             "NO_Sabato",
                             "NO_Domenica",
                             "IVA",
                             "Sconto",
                             "Costo",
                             "FrequenzaCosto"};

// A bag holding a full payment term, every key away from its default.
controlkit::PropertyBag fullBag()
{
    controlkit::PropertyBag bag;
    // Entry i goes to BagKeys[i]; for example, index 12 gives NrRate the value 2 and index 10
    // gives FrequenzaScadenza the value 30, which the round-trip test reads back.
    const QList<QVariant> values = {quint32(0x00FFEEDD),
                                    quint32(0x000000FF),
                                    false,
                                    "RB3060",
                                    "RIBA",
                                    "C-17",
                                    "Ricevute bancarie",
                                    "SI",
                                    "Driver=QPSQL;Host=db;Database=ditta;User=u;Password=p",
                                    "Ri.Ba. 30/60",
                                    30,
                                    1,
                                    2,
                                    30,
                                    1,
                                    "Fine Mese",
                                    "Agosto",
                                    "Dicembre",
                                    "10",
                                    true,
                                    true,
                                    true,
                                    2,
                                    2.5,
                                    3.75,
                                    1};
    // Relies on values having at least as many entries as BagKeys, since values[i] is indexed
    // without a check.
    for (int i = 0; i < BagKeys.size(); ++i)
        bag.WriteProperty(BagKeys[i], values[i]);
    return bag;
}

// Searches the whole child tree by object name; findChild returns null when nothing matches.
QLineEdit *box(ucMarnokPagamenti *p, const char *name)
{
    return p->findChild<QLineEdit *>(QLatin1String(name));
}

QString label(ucMarnokPagamenti *p, const char *name)
{
    // Dereferences the lookup at once, so the named QLabel must exist.
    return p->findChild<QLabel *>(QLatin1String(name))->text();
}

QRadioButton *option(ucMarnokPagamenti *p, int index)
{
    // Cost-frequency buttons are named with a numeric suffix; the tests use only 0 and 1.
    return p->findChild<QRadioButton *>(QStringLiteral("optPagamentoCosto_%1").arg(index));
}

// Key events with their text, one character at a time (accented letters included).
void type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        // Digits map by offset, so '7' becomes Qt::Key_0 + 7; any other character sends its
        // upper-cased code point, so 'a' sends the code of 'A' and ',' sends Qt::Key_Comma.
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
        // The text argument keeps the original character, and it is this text that the line edit
        // inserts.
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key(key), QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestUcMarnokPagamenti : public QObject
{
    Q_OBJECT

private slots:
    void bagRoundTripKeepsKeysOrderAndValues()
    {
        // Reading a full bag and writing it again must give back exactly BagKeys in order,
        // including keys such as Categoria_Codice and the GoM keys that no getter below checks.
        ucMarnokPagamenti first;
        first.ReadProperties(fullBag());
        controlkit::PropertyBag written;
        first.WriteProperties(written);
        QCOMPARE(written.keys(), BagKeys);

        // A fresh instance reads what the first one wrote, which shows the written values can be
        // loaded again and not just listed.
        ucMarnokPagamenti second;
        second.ReadProperties(written);
        QCOMPARE(second.BackColor(), quint32(0x00FFEEDD));
        QCOMPARE(second.ForeColor(), quint32(0x000000FF));
        QCOMPARE(second.Enabled(), false);
        QCOMPARE(second.Codice(), QString("RB3060"));
        QCOMPARE(second.Categoria(), QString("RIBA"));
        QCOMPARE(second.CategoriaDescrizione(), QString("Ricevute bancarie"));
        QCOMPARE(second.CategoriaRiba(), QString("SI"));
        QCOMPARE(second.ConnectionString(),
                 QString("Driver=QPSQL;Host=db;Database=ditta;User=u;Password=p"));
        QCOMPARE(second.Descrizione(), QString("Ri.Ba. 30/60"));
        QCOMPARE(second.FrequenzaScadenza(), qint16(30));
        QCOMPARE(second.NrRate(), qint16(2));
        QCOMPARE(second.InizioScadenza(), qint16(30));
        QCOMPARE(second.GiornoScadenza(), QString("Fine Mese"));
        QCOMPARE(second.PrimoMeseSlittato(), QString("Agosto"));
        QCOMPARE(second.SecondoMeseSlittato(), QString("Dicembre"));
        QCOMPARE(second.GiornoMesiSlittati(), QString("10"));
        QVERIFY(second.SlittaScadenzeSuSlittate());
        QVERIFY(second.NO_Sabato());
        QVERIFY(second.NO_Domenica());
        QCOMPARE(second.IVA(), qint16(2));
        QCOMPARE(second.Sconto(), 2.5);
        QCOMPARE(second.Costo(), 3.75);
        QCOMPARE(second.FrequenzaCosto(), qint16(1));

        // A second write must match the first one key by key, so the output does not drift over
        // repeated round trips.
        controlkit::PropertyBag again;
        second.WriteProperties(again);
        for (const QString &key : BagKeys)
            QCOMPARE(again.ReadProperty(key), written.ReadProperty(key));
    }

    void defaultsAreLeftOutAndTakenWhenMissing()
    {
        ucMarnokPagamenti p;
        // With an empty bag every property takes its default, such as the button-face and
        // button-text system colours, Enabled true and empty or zero values.
        p.ReadProperties(controlkit::PropertyBag());
        QCOMPARE(p.BackColor(), quint32(controlkit::vbButtonFace));
        QCOMPARE(p.ForeColor(), quint32(controlkit::vbButtonText));
        QVERIFY(p.Enabled());
        QCOMPARE(p.Codice(), QString());
        QCOMPARE(p.CategoriaRiba(), QString());
        QCOMPARE(p.NrRate(), qint16(0));
        QCOMPARE(p.Costo(), 0.0);
        controlkit::PropertyBag written;
        p.WriteProperties(written);
        // A freshly defaulted panel writes no keys, so values equal to their defaults are left
        // out; the message lists any keys that were written.
        QVERIFY2(written.isEmpty(), qPrintable(written.keys().join(',')));
    }

    // Loading writes no text: the design texts stay until a property is set.
    void loadedPanelKeepsItsDesignTexts()
    {
        ucMarnokPagamenti p;
        p.ReadProperties(fullBag());
        // The bag held other values, yet each label still shows its design text, for example
        // lblNrRate shows "0" although NrRate was read as 2.
        QCOMPARE(label(&p, "lblPagamentoDESC"), QString("lblPagamentoDESC"));
        QCOMPARE(label(&p, "lblPagamentoCatDesc"), QString("lblPagamentoCatDESC"));
        QCOMPARE(label(&p, "lblRiBa"), QString("RiBa"));
        QCOMPARE(label(&p, "lblNrRate"), QString("0"));
        QCOMPARE(label(&p, "lblInizio"), QString("Inizio"));
        QCOMPARE(label(&p, "lblSlittaSlittate"), QString("Sliita successivi"));
        QCOMPARE(label(&p, "lblIVA"), QString("Gestione IVA:"));
        QCOMPARE(box(&p, "txtTipoPagamento")->text(), QString());
        QCOMPARE(box(&p, "txtScontoPagamento")->text(), QString("0"));
        QVERIFY(option(&p, 0)->isChecked());
        // The getter returns the loaded description while the label keeps its design text, so the
        // value is held apart from the widget.
        QCOMPARE(p.Descrizione(), QString("Ri.Ba. 30/60"));
        // Unlike the texts, Enabled=false from the bag does disable the widget.
        QVERIFY(!p.isEnabled());
    }

    void settingAPropertyMarksItChanged()
    {
        ucMarnokPagamenti p;
        QSignalSpy spy(&p, &ucMarnokPagamenti::propertyChanged);
        p.setNrRate(3);
        p.setIVA(2);
        p.setConnectionString("Driver=QSQLCIPHER;File=/tmp/x.mdb");
        // Only a lower bound is checked, because a setter may emit more than once; the first
        // argument of each emission is the property name.
        QVERIFY(spy.count() >= 3);
        QStringList names;
        for (const QList<QVariant> &args : spy)
            names << args.at(0).toString();
        QVERIFY(names.contains("NrRate"));
        QVERIFY(names.contains("IVA"));
        QVERIFY(names.contains("ConnectionString"));
    }

    void codeBoxesStoreTheirTextUpperCased()
    {
        ucMarnokPagamenti p;
        p.setCodice("rb30");
        // The box keeps the case it was given while the getter returns upper case.
        QCOMPARE(box(&p, "txtTipoPagamento")->text(), QString("rb30"));
        QCOMPARE(p.Codice(), QString("RB30"));
        p.setCategoria("Riba");
        QCOMPARE(p.Categoria(), QString("RIBA"));
    }

    void frequencyOfCost()
    {
        ucMarnokPagamenti p;
        p.setFrequenzaCosto(1);
        QVERIFY(option(&p, 1)->isChecked());
        // A value with no matching button falls back to 0 and checks option 0.
        p.setFrequenzaCosto(5);
        QCOMPARE(p.FrequenzaCosto(), qint16(0));
        QVERIFY(option(&p, 0)->isChecked());

        QSignalSpy spy(&p, &ucMarnokPagamenti::propertyChanged);
        // Clicking a button updates FrequenzaCosto and emits propertyChanged exactly once, for
        // that name.
        option(&p, 1)->click();
        QCOMPARE(p.FrequenzaCosto(), qint16(1));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("FrequenzaCosto"));
    }

    void typingIntoTheNumberBoxes_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        // Comma is the decimal separator; the "1a2.5" row shows letters and the point being
        // dropped while digits stay, giving "125" and 125; an empty box and a lone comma both read
        // as 0.
        QTest::newRow("sconto decimale") << "txtScontoPagamento" << "12,5" << "12,5" << 12.5;
        QTest::newRow("sconto: lettere e punto non entrano") << "txtScontoPagamento"
                                                             << "1a2.5"
                                                             << "125" << 125.0;
        QTest::newRow("sconto vuoto") << "txtScontoPagamento" << "" << "" << 0.0;
        QTest::newRow("sconto: sola virgola") << "txtScontoPagamento" << "," << "," << 0.0;
        QTest::newRow("costo") << "txtSpeseIncasso" << "3,75" << "3,75" << 3.75;
        QTest::newRow("costo: simboli") << "txtSpeseIncasso" << "€1-0" << "10" << 10.0;
    }

    void typingIntoTheNumberBoxes()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        HostForm host;
        // A connection string is set so that focusing the box does not raise the
        // missing-connection warning.
        host.control->setConnectionString("Driver=QSQLCIPHER;File=/nonexistent/db.mdb");
        platform::FakePrompter prompter;
        QLineEdit *b = box(host.control, qPrintable(boxName));
        b->setFocus();
        // Select-all then Backspace clears the design text "0" before typing, so the shown text is
        // only what was typed.
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Backspace);
        type(b, typed);
        QCOMPARE(b->text(), shown);
        // Chooses the getter that matches the box under test.
        const double read = boxName == "txtScontoPagamento" ? host.control->Sconto() : host.control->Costo();
        QCOMPARE(read, value);
    }

    void settingNumbersWritesThemInItalian()
    {
        ucMarnokPagamenti p;
        // The setter writes the number with a comma and no grouping: 1234.5678 shows as
        // "1234,5678".
        p.setCosto(2.5);
        QCOMPARE(box(&p, "txtSpeseIncasso")->text(), QString("2,5"));
        QCOMPARE(p.Costo(), 2.5);
        p.setCosto(1234.5678);
        QCOMPARE(box(&p, "txtSpeseIncasso")->text(), QString("1234,5678"));
        // 1234.5678 equals 12345678 units, so costoEsatto keeps four decimal places exactly.
        QCOMPARE(p.costoEsatto(), Money::fromUnits(12345678));
        p.setSconto(7.25);
        QCOMPARE(box(&p, "txtScontoPagamento")->text(), QString("7,25"));
        QCOMPARE(p.Sconto(), 7.25);
    }

    void foreColorReachesLabelsFramesAndOptionsOnly()
    {
        ucMarnokPagamenti p;
        // oleRgb(255, 0, 0) must come out as QColor(255, 0, 0) on the children.
        p.setForeColor(controlkit::oleRgb(255, 0, 0));
        const QColor red(255, 0, 0);
        for (QLabel *l : p.findChildren<QLabel *>())
            QCOMPARE(l->palette().color(QPalette::WindowText), red);
        for (QGroupBox *g : p.findChildren<QGroupBox *>())
            QCOMPARE(g->palette().color(QPalette::WindowText), red);
        QCOMPARE(option(&p, 0)->palette().color(QPalette::WindowText), red);
        QCOMPARE(option(&p, 1)->palette().color(QPalette::WindowText), red);
        // Line edits are excluded from the fore colour; txtCatPagamento's text stays black.
        for (QLineEdit *b : p.findChildren<QLineEdit *>())
            QVERIFY2(b->palette().color(QPalette::Text) != red, qPrintable(b->objectName()));
        QCOMPARE(box(&p, "txtCatPagamento")->palette().color(QPalette::Text), QColor(Qt::black));
    }

    void backColorReachesPanelFramesAndOptions()
    {
        ucMarnokPagamenti p;
        // The back colour reaches the panel, the four named frames and the option buttons, while
        // txtCatPagamento's base stays white.
        p.setBackColor(controlkit::oleRgb(0, 0, 255));
        const QColor blue(0, 0, 255);
        QCOMPARE(p.palette().color(QPalette::Window), blue);
        for (const char *name : {"fraCosti", "fraIva", "fraMesiEsclusi", "fraStrutturaPagamento"})
            QCOMPARE(p.findChild<QGroupBox *>(name)->palette().color(QPalette::Window), blue);
        QCOMPARE(option(&p, 1)->palette().color(QPalette::Window), blue);
        QCOMPARE(box(&p, "txtCatPagamento")->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void focusEntryWithoutConnectionStringWarnsEachTime()
    {
        HostForm host;
        platform::FakePrompter prompter;
        // Entering the panel with no connection string gives one exclamation message with this
        // text and title.
        box(host.control, "txtCatPagamento")->setFocus();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].text, QString("Stringa di Connessione asente"));
        QCOMPARE(prompter.messages[0].title, QString("prgMarnokPagamenti"));
        QCOMPARE(prompter.messages[0].icon, platform::MsgIcon::Exclamation);
        // Moving focus between boxes inside the panel counts as no new entry.
        box(host.control, "txtTipoPagamento")->setFocus(); // inside: no new entry
        QCOMPARE(prompter.messages.size(), 1);
        // Leaving to the host's other widget and coming back counts as a new entry, so a second
        // warning follows.
        host.after->setFocus();
        box(host.control, "txtScontoPagamento")->setFocus();
        QCOMPARE(prompter.messages.size(), 2);
    }

    void disabledPanelStaysSilent()
    {
        HostForm host;
        platform::FakePrompter prompter;
        // Turning the widget off is also seen through the Enabled getter, and while off, neither
        // focusing a box nor tabbing from the host raises a warning.
        host.control->setEnabled(false);
        QVERIFY(!host.control->Enabled());
        box(host.control, "txtCatPagamento")->setFocus();
        QTest::keyClick(host.after, Qt::Key_Tab);
        QVERIFY(prompter.messages.isEmpty());
    }

    void tabOrderFollowsTheDesign()
    {
        HostForm host;
        platform::FakePrompter prompter;
        host.control->setConnectionString("Driver=QSQLCIPHER;File=/nonexistent/db.mdb");
        // host.focus() is compared with object names: Tab from txtSpeseIncasso reaches option 0,
        // and from txtCatPagamento it goes through txtTipoPagamento then txtScontoPagamento.
        box(host.control, "txtSpeseIncasso")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(host.focus(), QString("optPagamentoCosto_0"));
        box(host.control, "txtCatPagamento")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(host.focus(), QString("txtTipoPagamento"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(host.focus(), QString("txtScontoPagamento"));
    }

    void keysOfTheBoxesAreNotRaisedToTheHost()
    {
        HostForm host;
        platform::FakePrompter prompter;
        // None of the panel's KeyDown, KeyPress or KeyUp signals may fire for keys typed into its
        // boxes, including a rejected letter and Return.
        QSignalSpy down(host.control, &ucMarnokPagamenti::KeyDown);
        QSignalSpy press(host.control, &ucMarnokPagamenti::KeyPress);
        QSignalSpy up(host.control, &ucMarnokPagamenti::KeyUp);
        QLineEdit *b = box(host.control, "txtScontoPagamento");
        b->setFocus();
        type(b, "5x");
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(down.count() + press.count() + up.count(), 0);
    }

    void pulisciClearsEverything()
    {
        ucMarnokPagamenti p;
        p.ReadProperties(fullBag());
        // Category values are set after loading so that Pulisci is seen to clear them too.
        p.setCategoria("RIBA");
        p.setCategoriaRiba("SI");
        p.Pulisci();
        QCOMPARE(p.Categoria(), QString());
        // After clearing, CategoriaRiba reads "NO" rather than empty, and the labels show texts
        // that describe the cleared state.
        QCOMPARE(p.CategoriaRiba(), QString("NO"));
        QCOMPARE(p.Codice(), QString());
        QCOMPARE(p.NrRate(), qint16(0));
        QCOMPARE(p.Sconto(), 0.0);
        QCOMPARE(p.FrequenzaCosto(), qint16(0));
        QVERIFY(!p.NO_Sabato());
        QCOMPARE(label(&p, "lblRiBa"),
                 QString("Le scadenze create con questo pagamento Non creeranno effetti Ri.Ba."));
        QCOMPARE(label(&p, "lblPagamentoEtichettaPrimaScadenza"), QString("giorni"));
        QCOMPARE(label(&p, "lblGiornoScadDesc"), QString("del mese"));
        QCOMPARE(label(&p, "lblWeekEnd"), QString("Le scadenze del week-end non verranno slittate"));
        QCOMPARE(label(&p, "lblSlittaSlittate"),
                 QString("Le scadenze successive a quelle slittate saranno sovrapposte"));
        QCOMPARE(box(&p, "txtSpeseIncasso")->text(), QString("0"));
        QVERIFY(option(&p, 0)->isChecked());
        controlkit::PropertyBag bag;
        p.WriteProperties(bag);
        // Categoria_Codice is not written after Pulisci, so clearing returns it to its default.
        QVERIFY(!bag.contains("Categoria_Codice"));
    }

    void emptyCodeLoadsNothing()
    {
        ucMarnokPagamenti p;
        platform::FakePrompter prompter;
        p.setNrRate(4);
        // An empty code loads nothing: NrRate keeps 4 and no message appears.
        p.CaricaDaCodice(QString());
        QCOMPARE(p.NrRate(), qint16(4));
        QVERIFY(prompter.messages.isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs each private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestUcMarnokPagamenti)
#include "tst_ucmarnokpagamenti.moc"
