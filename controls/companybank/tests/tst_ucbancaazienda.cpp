/*
 * Tests for the bank panel control ucBancaAzienda, each building its own control, alone or inside
 * HostForm, which puts it at its design size between two line edits in a window. The tests set
 * properties through the setters or by name through QObject::setProperty. They then check the
 * value labels, captions and buttons, the geometry in twips, the propertyChanged and Click
 * signals, the property-bag round trip, the tab order, and the key and mouse events the panel
 * raises. Shown pairs each displayed property with its label. fill() puts a complete bank in place
 * so that clearing, saving and loading have values to act on.
 */
#include "support/hostform.h"

#include "controls/companybank/ucbancaazienda.h"
#include "platform/controlkit/propertybag.h"
#include "platform/controlkit/twips.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using mkBancaAzienda::ucBancaAzienda;

namespace {

// The eleven shown properties and the labels that show them, in the property order.
const QList<QPair<QString, QString>> Shown = {
    {"ABI", "lblBancaAziendaABI"},
    {"CAB", "lblBancaAziendaCAB"},
    {"CC", "lblBancaAziendaCC"},
    {"BANCA_NOME", "lblBancaAziendaBanca"},
    {"RAG_SOC", "lblBancaAziendaRagSoc48"},
    {"RAG_SOC_BREVE", "lblBancaAziendaRagSoc20"},
    {"INDIRIZZO", "lblBancaAziendaIndirizzo"},
    {"NOME_SUPPORTO", "lblBancaAziendaNomeSupporto"},
    {"DIVISA", "lblBancaAziendaDivisa"},
    {"SIA_MITTENTE", "lblBancaAziendaSiaMittente"},
    {"SIA_ORDINANTE", "lblBancaAziendaSiaOrdinante"},
};

// Shown's eleven properties plus CODICE_BANCA, which is kept but has no label; used wherever every
// text property must be checked, as after Pulisci or a bag round trip.
const QStringList AllTexts = {"CODICE_BANCA", "ABI", "CAB", "CC", "BANCA_NOME", "RAG_SOC",
                              "RAG_SOC_BREVE", "INDIRIZZO", "NOME_SUPPORTO", "DIVISA",
                              "SIA_MITTENTE", "SIA_ORDINANTE"};

// A bank as a host fills it in.
void fill(ucBancaAzienda *c)
{
    // propertiesRoundTripThroughTheBag compares this value verbatim after loading, so it must stay
    // in step with that test.
    c->setCODICE_BANCA("20240605-101500-123");
    c->setABI("03069");
    c->setCAB("09606");
    c->setCC("000012345678");
    c->setBANCA_NOME("Banca Popolare di Sondrio");
    // The ampersands here let aFilledPanelShowsTheBankWithItsCaptions check that a label shows
    // them as text.
    c->setRAG_SOC("Rossi & Figli S.r.l. - Forniture alberghiere");
    c->setRAG_SOC_BREVE("Rossi & Figli");
    c->setINDIRIZZO("Via Garibaldi 12, 23100 Sondrio");
    c->setNOME_SUPPORTO("RIBA0001");
    c->setDIVISA("EUR");
    c->setSIA_MITTENTE("A1B2C");
    c->setSIA_ORDINANTE("D3E4F");
}

// Looks a part up by object name; returns null when no child of that type has the name.
QLabel *label(ucBancaAzienda *c, const QString &name)
{
    return c->findChild<QLabel *>(name);
}

QPushButton *button(ucBancaAzienda *c, const QString &name)
{
    return c->findChild<QPushButton *>(name);
}

} // namespace

class TestUcBancaAzienda : public QObject
{
    Q_OBJECT

private slots:
    // One row per shown property, named after it, so a failure reports which property broke.
    void settingAPropertyShowsItInItsLabel_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("labelName");
        for (const auto &p : Shown)
            QTest::newRow(qPrintable(p.first)) << p.first << p.second;
    }

    // Writes by property name through the meta-object, so the Q_PROPERTY write path is tested and
    // not only the setter, and the accented text checks that non-ASCII characters survive.
    void settingAPropertyShowsItInItsLabel()
    {
        QFETCH(QString, property);
        QFETCH(QString, labelName);
        ucBancaAzienda c;
        QSignalSpy changed(&c, &ucBancaAzienda::propertyChanged);
        const QString text = "Valore di " + property + " è";
        // setProperty returns true only when the name is a declared property and the value was
        // accepted.
        QVERIFY(c.setProperty(qPrintable(property), text));
        QCOMPARE(label(&c, labelName)->text(), text);
        QCOMPARE(c.property(qPrintable(property)).toString(), text);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), property);
        // Only that label shows it.
        for (const auto &p : Shown) {
            if (p.first != property)
                QCOMPARE(label(&c, p.second)->text(), QString());
        }
    }

    // The key is stored and announced once through propertyChanged, yet no label of the panel
    // contains it.
    void codiceBancaIsKeptButNotShown()
    {
        ucBancaAzienda c;
        QSignalSpy changed(&c, &ucBancaAzienda::propertyChanged);
        c.setCODICE_BANCA("ZZ-KEY-42");
        QCOMPARE(c.CODICE_BANCA(), QString("ZZ-KEY-42"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("CODICE_BANCA"));
        for (QLabel *l : c.findChildren<QLabel *>())
            QVERIFY2(!l->text().contains("ZZ-KEY-42"), qPrintable(l->objectName()));
    }

    void aFilledPanelShowsTheBankWithItsCaptions()
    {
        HostForm host;
        fill(host.control);
        ucBancaAzienda *c = host.control;
        QCOMPARE(label(c, "lblBancaAziendaBanca")->text(), QString("Banca Popolare di Sondrio"));
        QCOMPARE(label(c, "lblBancaAziendaCC")->text(), QString("000012345678"));
        QCOMPARE(label(c, "lblTitolo")->text(),
                 QString("Banca aziendale utilizzata per l'accredito dell'importo"));
        QStringList captions;
        // Captions are read from labels named lblLabels_0 to lblLabels_10, which match Shown's
        // eleven entries in order.
        for (int i = 0; i < 11; ++i)
            captions << label(c, QString("lblLabels_%1").arg(i))->text();
        QCOMPARE(captions, QStringList({"ABI:", "CAB:", "C/C:", "BANCA:", "RAG SOC:", "RAG SOC BREVE:",
                                        "INDIRIZZO:", "NOME SUPPORTO:", "DIVISA:", "SIA MITTENTE:",
                                        "SIA ORDINANTE:"}));
        QCOMPARE(button(c, "cmdApri")->text(), QString("Cambia Banca Cliente"));
        QCOMPARE(button(c, "cmdApri")->toolTip(), QString("Cambia banca aziendale"));
        QCOMPARE(button(c, "cmdPulisci")->toolTip(), QString("Pulisci tutte le caselle della banca"));
        // An ampersand is text, not a mnemonic or markup.
        QCOMPARE(label(c, "lblBancaAziendaRagSoc20")->textFormat(), Qt::PlainText);
    }

    // Expected rectangles are in twips as x, y, width, height.
    void partsSitWhereTheDesignPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("C/C value") << "lblBancaAziendaCC" << QRect(5880, 540, 3135, 300);
        QTest::newRow("SIA ORDINANTE value") << "lblBancaAziendaSiaOrdinante" << QRect(8010, 2520, 990, 300);
        QTest::newRow("clear button") << "cmdPulisci" << QRect(8445, 45, 510, 405);
        QTest::newRow("change button") << "cmdApri" << QRect(5655, 45, 2610, 405);
    }

    void partsSitWhereTheDesignPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        ucBancaAzienda c;
        QWidget *w = c.findChild<QWidget *>(name);
        QVERIFY(w);
        // px is twips per pixel. At 96 dpi it is 1440 / 96 = 15, so a label at x = 392 pixels
        // reads as 5880 twips; qRound absorbs fractions at other resolutions.
        const double px = controlkit::TwipsPerInch / double(controlkit::dpiOf(&c));
        QCOMPARE(qRound(w->x() * px), twips.x());
        QCOMPARE(qRound(w->y() * px), twips.y());
        QCOMPARE(qRound(w->width() * px), twips.width());
        QCOMPARE(qRound(w->height() * px), twips.height());
        // The design size of 9045 by 2850 twips is checked on every row, whichever part the row
        // names.
        QCOMPARE(qRound(c.sizeHint().width() * px), 9045);
        QCOMPARE(qRound(c.sizeHint().height() * px), 2850);
    }

    // Pulisci empties all twelve text properties and emits propertyChanged once for each, in
    // Shown's order with CODICE_BANCA last.
    void pulisciEmptiesEverythingAndMarksEachChanged()
    {
        ucBancaAzienda c;
        fill(&c);
        QSignalSpy changed(&c, &ucBancaAzienda::propertyChanged);
        c.Pulisci();
        QStringList names;
        // Each spy entry is the argument list of one emission; argument 0 is the property name.
        for (const auto &args : changed)
            names << args.at(0).toString();
        QCOMPARE(names, QStringList({"ABI", "CAB", "CC", "BANCA_NOME", "RAG_SOC", "RAG_SOC_BREVE",
                                     "INDIRIZZO", "NOME_SUPPORTO", "DIVISA", "SIA_MITTENTE",
                                     "SIA_ORDINANTE", "CODICE_BANCA"}));
        for (const QString &p : AllTexts)
            QCOMPARE(c.property(qPrintable(p)).toString(), QString());
        for (const auto &p : Shown)
            QCOMPARE(label(&c, p.second)->text(), QString());
    }

    // The clear button empties the values, hidden CODICE_BANCA included, but raises no Click.
    void theClearButtonClearsWithoutTellingTheHost()
    {
        HostForm host;
        fill(host.control);
        QSignalSpy clicks(host.control, &ucBancaAzienda::Click);
        QTest::mouseClick(button(host.control, "cmdPulisci"), Qt::LeftButton);
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(host.control->BANCA_NOME(), QString());
        QCOMPARE(host.control->CODICE_BANCA(), QString());
    }

    // cmdApri raises Click once, and the control itself changes no property.
    void theChangeButtonAsksTheHostAndChangesNothing()
    {
        HostForm host;
        fill(host.control);
        QSignalSpy clicks(host.control, &ucBancaAzienda::Click);
        QSignalSpy changed(host.control, &ucBancaAzienda::propertyChanged);
        QTest::mouseClick(button(host.control, "cmdApri"), Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(host.control->BANCA_NOME(), QString("Banca Popolare di Sondrio"));
        // And from the keyboard, as a button does.
        button(host.control, "cmdApri")->setFocus();
        QTest::keyClick(button(host.control, "cmdApri"), Qt::Key_Space);
        QCOMPARE(clicks.size(), 2);
    }

    // Turning Enabled off disables only the two buttons; the panel widget and its labels stay
    // enabled and visible with their values.
    void enabledMeansTheButtonsOnly()
    {
        HostForm host;
        ucBancaAzienda *c = host.control;
        fill(c);
        QSignalSpy clicks(c, &ucBancaAzienda::Click);
        QSignalSpy changed(c, &ucBancaAzienda::propertyChanged);
        QVERIFY(c->Enabled());

        QVERIFY(c->setProperty("Enabled", false));
        QCOMPARE(c->property("Enabled").toBool(), false);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("Enabled"));
        QVERIFY(!button(c, "cmdApri")->isEnabled());
        QVERIFY(!button(c, "cmdPulisci")->isEnabled());
        // Still true, because setEnabled here is the control's own and does not call
        // QWidget::setEnabled.
        QVERIFY(c->isEnabled());
        QVERIFY(label(c, "lblBancaAziendaBanca")->isEnabled());
        QVERIFY(label(c, "lblBancaAziendaBanca")->isVisible());
        QCOMPARE(label(c, "lblBancaAziendaBanca")->text(), QString("Banca Popolare di Sondrio"));

        // Clicks on the disabled buttons do nothing: no Click, and ABI keeps its value.
        QTest::mouseClick(button(c, "cmdApri"), Qt::LeftButton);
        QTest::mouseClick(button(c, "cmdPulisci"), Qt::LeftButton);
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(c->ABI(), QString("03069"));

        c->setEnabled(true);
        QVERIFY(c->Enabled());
        QVERIFY(button(c, "cmdPulisci")->isEnabled());
        QTest::mouseClick(button(c, "cmdApri"), Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }

    // Disabling the window disables every child in Qt's sense, yet Enabled still reports true.
    void enabledReadsTheButtonEvenInsideADisabledHost()
    {
        HostForm host;
        host.window.setEnabled(false);
        QVERIFY(host.control->Enabled());
        host.window.setEnabled(true);
    }

    // Default and explicit BackColor are OLE colours laid out as 0x00BBGGRR, so 0x00FFCC is red
    // CC, green FF, blue 00, which the palette shows as QColor(0xCC, 0xFF, 0x00).
    void backColorPaintsThePanel()
    {
        ucBancaAzienda c;
        QCOMPARE(c.BackColor(), controlkit::OleColor(0x8000000F));
        QSignalSpy changed(&c, &ucBancaAzienda::propertyChanged);
        c.setBackColor(0x00FFCC);
        QCOMPARE(c.palette().color(QPalette::Window), QColor(0xCC, 0xFF, 0x00));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("BackColor"));
    }

    // After InitProperties every property holds its default, and WriteProperties writes only
    // values that differ from it, so the bag stays empty.
    void aPanelWithDefaultsWritesNothing()
    {
        ucBancaAzienda c;
        c.InitProperties();
        controlkit::PropertyBag bag;
        c.WriteProperties(bag);
        QCOMPARE(bag.keys(), QStringList());
    }

    // Keys come out as BackColor and Enabled, then the text properties with CODICE_BANCA before
    // ABI; DIVISA, emptied to its default, is left out.
    void propertiesRoundTripThroughTheBag()
    {
        ucBancaAzienda c;
        fill(&c);
        c.setBackColor(0x00C0FFC0);
        c.setEnabled(false);
        c.setDIVISA(QString()); // a default among the others is left out
        controlkit::PropertyBag bag;
        c.WriteProperties(bag);
        QCOMPARE(bag.keys(), QStringList({"BackColor", "Enabled", "CODICE_BANCA", "ABI", "CAB", "CC",
                                          "BANCA_NOME", "RAG_SOC", "RAG_SOC_BREVE", "INDIRIZZO",
                                          "NOME_SUPPORTO", "SIA_MITTENTE", "SIA_ORDINANTE"}));
        QCOMPARE(bag.ReadProperty("Enabled").toBool(), false);
        QCOMPARE(bag.ReadProperty("BackColor").toUInt(), 0x00C0FFC0u);

        // Loading emits no propertyChanged, yet the labels and the disabled buttons follow the
        // loaded values.
        ucBancaAzienda loaded;
        QSignalSpy changed(&loaded, &ucBancaAzienda::propertyChanged);
        loaded.ReadProperties(bag);
        QCOMPARE(changed.size(), 0);
        for (const QString &p : AllTexts)
            QCOMPARE(loaded.property(qPrintable(p)).toString(), c.property(qPrintable(p)).toString());
        QCOMPARE(loaded.CODICE_BANCA(), QString("20240605-101500-123"));
        QCOMPARE(label(&loaded, "lblBancaAziendaRagSoc48")->text(),
                 QString("Rossi & Figli S.r.l. - Forniture alberghiere"));
        QCOMPARE(loaded.Enabled(), false);
        QVERIFY(!button(&loaded, "cmdPulisci")->isEnabled());
        QCOMPARE(loaded.BackColor(), controlkit::OleColor(0x00C0FFC0));

        // An empty bag gives the defaults back.
        loaded.ReadProperties(controlkit::PropertyBag());
        QCOMPARE(loaded.Enabled(), true);
        QCOMPARE(loaded.BackColor(), controlkit::OleColor(0x8000000F));
        QCOMPARE(loaded.CODICE_BANCA(), QString());
        QCOMPARE(loaded.ABI(), QString());
    }

    // The window must be active for focus changes to take place. Tab goes from the line edit
    // before to cmdApri, cmdPulisci, then the line edit after, since the labels take no focus;
    // Backtab returns to cmdPulisci.
    void tabbingPassesThroughTheButtons()
    {
        HostForm host;
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.before->setFocus();
        QStringList stops;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << host.focus();
        }
        QCOMPARE(stops, QStringList({"cmdApri", "cmdPulisci", "after"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(host.focus(), QString("cmdPulisci"));
    }

    // With both buttons disabled the panel itself becomes the tab stop and raises KeyDown,
    // KeyPress and KeyUp, whose arguments arrive as pointers.
    void withTheButtonsOffThePanelTakesTheFocusAndRaisesItsKeys()
    {
        HostForm host;
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        QList<int> downs, presses, ups;
        connect(host.control, &ucBancaAzienda::KeyDown, host.control,
                [&](qint16 *code, qint16 *shift) { downs << *code << *shift; });
        connect(host.control, &ucBancaAzienda::KeyPress, host.control,
                [&](qint16 *ascii) { presses << *ascii; });
        connect(host.control, &ucBancaAzienda::KeyUp, host.control,
                [&](qint16 *code, qint16 *shift) { ups << *code << *shift; });

        // A key on a button is the button's own.
        host.control->findChild<QPushButton *>("cmdApri")->setFocus();
        // A key on the focused button is handled by the button, so no KeyDown is raised.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QCOMPARE(downs, QList<int>());

        host.control->setEnabled(false);
        host.before->setFocus();
        QTest::keyClick(host.before, Qt::Key_Tab);
        QCOMPARE(host.focus(), QString("ucBancaAzienda"));
        // Shift+A gives KeyDown 16 with shift 1, then 65 with shift 1; on release KeyUp 65 still
        // has shift 1, and KeyUp 16 has 0 because Shift is already up.
        QTest::keyClick(host.control, Qt::Key_A, Qt::ShiftModifier);
        // The shift key itself goes down and up too (Windows virtual-key numbers).
        QCOMPARE(downs, QList<int>({16, 1, 65, 1}));
        QCOMPARE(ups, QList<int>({65, 1, 16, 0}));
        // Cleared so that only 'x' and Return, raised as 13, are counted.
        presses.clear();
        QTest::keyClick(host.control, 'x');
        QTest::keyClick(host.control, Qt::Key_Return);
        QCOMPARE(presses, QList<int>({'x', 13}));
        // Tab on the panel still moves the focus on to the line edit after.
        QTest::keyClick(host.control, Qt::Key_Tab);
        QCOMPARE(host.focus(), QString("after"));
    }

    // MouseDown and MouseUp are raised only for the panel's free surface, with button 2 for right,
    // shift 2 for Control, and the position in twips.
    void mouseEventsOfTheSurfaceOnly()
    {
        HostForm host;
        QList<QList<double>> downs, ups;
        connect(host.control, &ucBancaAzienda::MouseDown, host.control,
                [&](qint16 *b, qint16 *s, float *x, float *y) {
                    downs.append({double(*b), double(*s), *x, *y});
                });
        connect(host.control, &ucBancaAzienda::MouseUp, host.control,
                [&](qint16 *b, qint16 *s, float *x, float *y) {
                    ups.append({double(*b), double(*s), *x, *y});
                });
        const int dpi = controlkit::dpiOf(host.control);
        // The point at 60, 450 twips lies over no child, as childAt confirms, so the press reaches
        // the panel itself.
        const QPoint free(controlkit::twipsToPixels(60, dpi), controlkit::twipsToPixels(450, dpi));
        QVERIFY(!host.control->childAt(free));
        QTest::mousePress(host.control, Qt::RightButton, Qt::ControlModifier, free);
        QTest::mouseRelease(host.control, Qt::RightButton, Qt::ControlModifier, free);
        // The expected coordinates are the pixel point converted back to fractional twips,
        // matching what the panel reports.
        const double x = controlkit::pixelsToTwipsF(free.x(), dpi);
        const double y = controlkit::pixelsToTwipsF(free.y(), dpi);
        QCOMPARE(downs, QList<QList<double>>({{2, 2, x, y}}));
        QCOMPARE(ups, QList<QList<double>>({{2, 2, x, y}}));

        // Over a value label the press is the label's.
        QLabel *banca = label(host.control, "lblBancaAziendaBanca");
        // Over a value label the press belongs to the label, so MouseDown stays at one.
        QTest::mouseClick(banca, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(downs.size(), 1);
    }
};

// QTEST_MAIN creates the application the widget tests need; the moc include is required because
// the Q_OBJECT test class lives in this .cpp.
QTEST_MAIN(TestUcBancaAzienda)
#include "tst_ucbancaazienda.moc"
