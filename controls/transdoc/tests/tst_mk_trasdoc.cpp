/*
 * Drives the mk_TrasDoc card with Qt Test, through its setters, Connetti, loadValues, the quantity
 * box, key presses and focus changes. Each test checks the card's labels, geometry, colours,
 * messages, signals and property bag. Every test builds a fresh card, and tests that need real
 * focus or key events place it in a HostForm. A FakePrompter collects the message boxes the card
 * raises, so tests can assert on their texts, icons and titles. The helpers find children by
 * object name, so renaming a child in the card breaks these lookups rather than the card.
 */
#include "controls/transdoc/mk_trasdoc.h"
#include "platform/controlkit/propertybag.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/txteuroqv.h"

#include "support/hostform.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using mkTrasformaDocumenti::mk_TrasDoc;
using platform::MsgIcon;

namespace {

// The parse result is dereferenced with no check, so the literal must be a valid amount with a
// comma as decimal separator; every caller passes a fixed, valid text.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// A missing label yields a placeholder naming it instead of a null dereference, so a renamed label
// shows up as a readable comparison failure.
QString labelText(const mk_TrasDoc &card, const char *name)
{
    auto *label = card.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Returns null if no txtEuroQV child carries that name; callers dereference it directly.
widgets::txtEuroQV *box(const mk_TrasDoc &card)
{
    return card.findChild<widgets::txtEuroQV *>("txtQtaInserire");
}

QFrame *frame(const mk_TrasDoc &card, const char *name)
{
    return card.findChild<QFrame *>(name);
}

// The frame is dereferenced unchecked, so the name must exist; the Window role is the background
// colour that the open and closed states change.
QColor backOf(const mk_TrasDoc &card, const char *name)
{
    return frame(card, name)->palette().color(QPalette::Window);
}

// The values a card shows, in the order of the labels.
QStringList shown(const mk_TrasDoc &card)
{
    QStringList out;
    // Only these nine labels are compared, so a label added to the card does not affect any test
    // that uses shown().
    for (const char *name : {"lblCodiceArticolo", "lblNomeArticolo", "lblQtaRimanenza", "lblQtaOrdinati",
                             "lblQtaSpediti", "lblDescConfezioni", "lblDocumento", "lblListino", "lblPrezzo"})
        out << labelText(card, name);
    return out;
}

// The defaults give non-empty head and line keys ("O1", "O1-1"), so Connetti accepts the load;
// ordered 20, shipped 7,5 and price 1,25 are the figures the other tests expect.
void loadSample(mk_TrasDoc &card, Money remaining = m("12,5"), bool ordine = true)
{
    card.Connetti("A1", "Viti", "O1", "O1-1", remaining, m("20"), m("7,5"), "Riga gestita in PZ",
                  "Ordine Nr:15/A del 03/11/2010", "Base", m("1,25"), ordine);
}

} // namespace

class tst_mk_TrasDoc : public QObject
{
    Q_OBJECT

private slots:
    void newCard();
    void connettiLoads_data();
    void connettiLoads();
    void refusedLoad_data();
    void refusedLoad();
    void loadErrorStopsWhereItIs();
    void entering_data();
    void entering();
    void typingIntoTheBox();
    void negativeRemainingDoesNotLoop();
    void enterRaisesInvio();
    void orderSwitch_data();
    void orderSwitch();
    void assignedPropertiesTouchNothingElse();
    void focusOpensAndCloses();
    void propertyBag();
};

void tst_mk_TrasDoc::newCard()
{
    mk_TrasDoc card;
    QCOMPARE(shown(card), QStringList({"Codice Articolo", "Nome Articolo", "0", "0", "0",
                                       "Confezioni um e qta", "Nr e data ordine", "NomeListino", "0"}));
    QCOMPARE(labelText(card, "lblQuantitaDescrizione"), QString("Rimanenza"));
    QCOMPARE(labelText(card, "lblQtaTotali"), QString("Qta Inserire"));
    // An unloaded card has empty amounts and keys, is neither evaso nor an order, and is enabled.
    QCOMPARE(card.pQuantitaInserire(), Money());
    QCOMPARE(card.pCodiceOrdineTesta(), QString());
    QCOMPARE(card.pCodiceOrdineCorpo(), QString());
    QCOMPARE(card.pPrezzoArticolo(), Money());
    QVERIFY(!card.Evaso());
    QVERIFY(!card.Ordine());
    QVERIFY(card.Enabled());
    // Closed: 9090 x 630 twips, border and shadow 585, background 525 (15 twips a pixel).
    QCOMPARE(card.size(), QSize(606, 42));
    // With 15 twips a pixel, the border is 9090/15 - 2 = 604 wide and 585/15 = 39 high; the shadow
    // is the same size offset by 3, and the background sits 2 pixels inside it at 35 high.
    QCOMPARE(frame(card, "fraBordo")->geometry(), QRect(0, 0, 604, 39));
    QCOMPARE(frame(card, "fraOmbra")->geometry(), QRect(3, 3, 604, 39));
    QCOMPARE(frame(card, "FraSfondo")->geometry(), QRect(2, 2, 600, 35));
    QCOMPARE(backOf(card, "fraBordo"), QColor(0, 128, 0));
    QCOMPARE(backOf(card, "fraOmbra"), QColor(96, 96, 96));
    QCOMPARE(box(card)->nrdecimali(), -1);
    QCOMPARE(box(card)->palette().color(QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(box(card)->palette().color(QPalette::Base), QColor(255, 255, 238));
}

void tst_mk_TrasDoc::connettiLoads_data()
{
    QTest::addColumn<Money>("remaining");
    QTest::addColumn<bool>("ordine");
    QTest::addColumn<QString>("text");
    // Each row's box text is the remaining amount written with a comma and no trailing zeros, for
    // example 1234,0625 unchanged.
    QTest::newRow("whole, order") << m("6") << true << "6";
    QTest::newRow("decimals, delivery note") << m("12,5") << false << "12,5";
    QTest::newRow("thousands") << m("1234,0625") << true << "1234,0625";
}

void tst_mk_TrasDoc::connettiLoads()
{
    QFETCH(Money, remaining);
    QFETCH(bool, ordine);
    QFETCH(QString, text);
    platform::FakePrompter prompter;
    mk_TrasDoc card;
    QSignalSpy changed(&card, &mk_TrasDoc::propertyChanged);
    loadSample(card, remaining, ordine);

    QCOMPARE(shown(card), QStringList({"A1", "Viti", text, "20", "7,5", "Riga gestita in PZ",
                                       "Ordine Nr:15/A del 03/11/2010", "Base", "1,25"}));
    QCOMPARE(box(card)->text(), text);
    // A load sets the quantity to insert equal to the remaining, which is why Evaso is true
    // straight after it.
    QCOMPARE(card.pQuantitaInserire(), remaining);
    QCOMPARE(card.pQuantitaRimanenza(), remaining);
    QVERIFY(card.Evaso());
    QCOMPARE(card.Ordine(), ordine);
    QCOMPARE(card.pCodiceOrdineTesta(), QString("O1"));
    QCOMPARE(card.pCodiceOrdineCorpo(), QString("O1-1"));
    QCOMPARE(card.pPrezzoArticolo(), m("1,25"));
    QCOMPARE(card.pConfezioniDesc(), QString("Riga gestita in PZ"));
    // The load stores the flag only: the captions stay as designed.
    QCOMPARE(labelText(card, "lblQuantitaDescrizione"), QString("Rimanenza"));
    QVERIFY(!card.findChild<QLabel *>("lblPrezzo")->isHidden());
    QVERIFY(prompter.messages.isEmpty());
    // The spy is attached before the load, so the load itself must announce at least one property
    // change.
    QVERIFY(!changed.isEmpty());
}

void tst_mk_TrasDoc::refusedLoad_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("line");
    // Each row leaves one or both order keys empty, which Connetti must refuse.
    QTest::newRow("no head key") << "" << "L2";
    QTest::newRow("no line key") << "T2" << "";
    QTest::newRow("neither") << "" << "";
}

void tst_mk_TrasDoc::refusedLoad()
{
    QFETCH(QString, head);
    QFETCH(QString, line);
    platform::FakePrompter prompter;
    mk_TrasDoc card;
    loadSample(card);
    const QStringList before = shown(card);

    // These values all differ from the sample's, so the unchanged labels, keys, quantity and order
    // flag after the refusal show that it comes before any field is written.
    card.Connetti("B9", "Altro", head, line, m("3"), m("3"), m("0"), "x", "y", "z", m("9"), false);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QCOMPARE(prompter.last().title, QString("OCX Trasforma documenti"));
    QCOMPARE(prompter.last().text, QString("Errore caricamento dati!\nCodice documento assente!"));
    QVERIFY(frame(card, "FraSfondo")->isHidden());
    QCOMPARE(shown(card), before);
    QCOMPARE(card.pCodiceOrdineTesta(), QString("O1"));
    QCOMPARE(card.pCodiceOrdineCorpo(), QString("O1-1"));
    QCOMPARE(card.pQuantitaInserire(), m("12,5"));
    QVERIFY(card.Ordine());

    // A later good load shows the content again.
    loadSample(card, m("2"));
    QVERIFY(!frame(card, "FraSfondo")->isHidden());
    QCOMPARE(box(card)->text(), QString("2"));
}

void tst_mk_TrasDoc::loadErrorStopsWhereItIs()
{
    platform::FakePrompter prompter;
    mk_TrasDoc card;
    // An ordered quantity that is no number: what came before it stays, the rest is not loaded.
    card.loadValues(
            {"A7", QVariant(), "T1", "L1", 4, "molti", QVariant(), "conf", "doc", QVariant(), 2.5, true});
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(prompter.last().title, QString("OCX TraformaDocumenti (Connetti)"));
    QCOMPARE(prompter.last().text, QString("Tipo non corrispondente"));
    QCOMPARE(card.pCodiceArticolo(), QString("A7"));
    QCOMPARE(card.pNomeArticolo(), QString());
    QCOMPARE(card.pQuantitaRimanenza(), m("4"));
    QCOMPARE(labelText(card, "lblQtaOrdinati"), QString("0"));
    // The line key "L1" comes before the bad value yet stays empty, so not every earlier argument
    // is stored before the failure.
    QCOMPARE(card.pCodiceOrdineCorpo(), QString());
    QVERIFY(!card.Evaso());

    // A number beyond the amounts' range is no amount either: never 0, never a wrapped figure.
    const QVariantList fuori{qlonglong(1'000'000'000'000'000), qulonglong(18'446'744'073'709'551'615ULL),
                             1e300, std::numeric_limits<double>::infinity()};
    for (const QVariant &ordinati : fuori) {
        prompter.messages.clear();
        card.loadValues({"A7", QVariant(), "T1", "L1", 4, ordinati, QVariant(), "conf", "doc", QVariant(),
                         2.5, true});
        QCOMPARE(prompter.texts(), QStringList{"Tipo non corrispondente"});
        QCOMPARE(labelText(card, "lblQtaOrdinati"), QString("0"));
    }

    // Nulls read as empty texts and zeros.
    prompter.messages.clear();
    // With every optional slot null the load succeeds: texts come out empty, amounts 0, and the
    // quantity to insert equals the remaining 4, so Evaso is true.
    card.loadValues({"A7", QVariant(), "T1", "L1", 4, QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), 2.5, true});
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(shown(card), QStringList({"A7", "", "4", "0", "0", "", "", "", "2,5"}));
    QVERIFY(card.Evaso());
}

void tst_mk_TrasDoc::entering_data()
{
    QTest::addColumn<Money>("remaining");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<Money>("quantity");
    QTest::addColumn<bool>("evaso");
    QTest::addColumn<QString>("message");
    const QString tooMuch("Non è possibile inserire una quantità maggiore di quella residua");
    const QString negative("Non è possibile inserire una quantità negativa!");
    // Typing "12,50" keeps the typed text, but its amount equals the remaining 12,5, so Evaso is
    // true.
    QTest::newRow("exactly the rest") << m("12,5") << "12,50" << "12,50" << m("12,5") << true << "";
    QTest::newRow("less") << m("12,5") << "5" << "5" << m("5") << false << "";
    QTest::newRow("zero") << m("12,5") << "0" << "0" << Money() << false << "";
    // A remaining of zero with a typed zero counts as fully entered.
    QTest::newRow("zero of zero") << Money() << "0,0" << "0,0" << Money() << true << "";
    QTest::newRow("empty") << m("3") << "" << "" << Money() << false << "";
    // Any amount above the remaining, even by 0,0001 as in the next row, is clamped back to 12,5
    // with one message, and Evaso is set.
    QTest::newRow("more") << m("12,5") << "20" << "12,5" << m("12,5") << true << tooMuch;
    QTest::newRow("a hair more") << m("12,5") << "12,5001" << "12,5" << m("12,5") << true << tooMuch;
    // A negative entry resets the box to "0" with a different message and leaves an empty
    // quantity.
    QTest::newRow("negative") << m("12,5") << "-3" << "0" << Money() << false << negative;
}

void tst_mk_TrasDoc::entering()
{
    QFETCH(Money, remaining);
    QFETCH(QString, typed);
    QFETCH(QString, boxText);
    QFETCH(Money, quantity);
    QFETCH(bool, evaso);
    QFETCH(QString, message);
    platform::FakePrompter prompter;
    mk_TrasDoc card;
    loadSample(card, remaining);
    // The spy starts after the load, so only the edit's signals are seen; every row expects
    // "Evaso" to be announced, even rows where its value does not change.
    QSignalSpy changed(&card, &mk_TrasDoc::propertyChanged);

    box(card)->setText(typed);
    QCOMPARE(box(card)->text(), boxText);
    QCOMPARE(card.pQuantitaInserire(), quantity);
    QCOMPARE(card.Evaso(), evaso);
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(prompter.last().icon, MsgIcon::Information);
        QCOMPARE(prompter.last().title, platform::programTitle());
    }
    QVERIFY(changed.contains(QVariantList{QString("Evaso")}));
}

void tst_mk_TrasDoc::typingIntoTheBox()
{
    platform::FakePrompter prompter;
    HostForm host;
    auto *card = host.add<mk_TrasDoc>(40);
    host.show();
    loadSample(*card, m("12,5"));
    box(*card)->setFocus();
    box(*card)->selectAll();
    // selectAll makes keyClicks replace the text; each key press changes the box, so the quantity
    // follows character by character.
    QTest::keyClicks(box(*card), "7,5");
    QCOMPARE(card->pQuantitaInserire(), m("7,5"));
    QVERIFY(!card->Evaso());
    box(*card)->selectAll();
    // Typing "1" leaves a valid 1, and the following "3" makes 13, above 12,5, which raises the
    // one message and resets the box.
    QTest::keyClicks(box(*card), "13");
    QCOMPARE(prompter.texts(),
             QStringList({"Non è possibile inserire una quantità maggiore di quella residua"}));
    QCOMPARE(box(*card)->text(), QString("12,5"));
    QVERIFY(card->Evaso());
}

void tst_mk_TrasDoc::negativeRemainingDoesNotLoop()
{
    platform::FakePrompter prompter;
    mk_TrasDoc card;
    // Loading -5 writes "-5" into the box, which triggers the negative check and resets it to "0".
    loadSample(card, m("-5"));
    QCOMPARE(prompter.texts(), QStringList({"Non è possibile inserire una quantità negativa!"}));
    QCOMPARE(box(card)->text(), QString("0"));
    QCOMPARE(card.pQuantitaInserire(), Money());
    // 4 exceeds the remaining -5, so the box is reset to "-5"; exactly two messages in all show
    // that this reset is not checked again and does not bounce back to "0".
    box(card)->setText("4");
    QCOMPARE(prompter.messages.size(), 2);
    QCOMPARE(box(card)->text(), QString("-5"));
    QCOMPARE(card.pQuantitaInserire(), m("-5"));
}

void tst_mk_TrasDoc::enterRaisesInvio()
{
    platform::FakePrompter prompter;
    HostForm host;
    auto *card = host.add<mk_TrasDoc>(40);
    host.show();
    loadSample(*card, m("8"));
    box(*card)->setFocus();
    QSignalSpy invio(card, &mk_TrasDoc::Invio);
    // Return and keypad Enter each raise Invio once, and neither changes the text or quantity of
    // the box.
    QTest::keyClick(box(*card), Qt::Key_Return);
    QTest::keyClick(box(*card), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(invio.size(), 2);
    QCOMPARE(box(*card)->text(), QString("8"));
    QCOMPARE(card->pQuantitaInserire(), m("8"));
    QVERIFY(prompter.messages.isEmpty());
}

void tst_mk_TrasDoc::orderSwitch_data()
{
    QTest::addColumn<bool>("ordine");
    QTest::addColumn<QString>("caption");
    QTest::newRow("order") << true << "Rimanenza";
    QTest::newRow("delivery note") << false << "Quantità";
}

void tst_mk_TrasDoc::orderSwitch()
{
    QFETCH(bool, ordine);
    QFETCH(QString, caption);
    platform::FakePrompter prompter;
    mk_TrasDoc card;
    QSignalSpy changed(&card, &mk_TrasDoc::propertyChanged);
    // The spy's last entry must name "Ordine", so setOrdine announces its own change.
    card.setOrdine(ordine);
    QCOMPARE(card.Ordine(), ordine);
    QCOMPARE(changed.last(), QVariantList{QString("Ordine")});
    QCOMPARE(labelText(card, "lblQuantitaDescrizione"), caption);
    // The packaging label keeps the same width whether or not the order columns are shown.
    QCOMPARE(card.findChild<QLabel *>("lblDescConfezioni")->width(), 372); // 5580 twips
    for (const char *name : {"lblPrezzo", "lblPrezzoDesc", "lblQtaOrdinati", "lblQtaSpediti",
                             "lblQtaOrdinatiDesc", "lblQtaSpeditiDesc"})
        QCOMPARE(!card.findChild<QLabel *>(name)->isHidden(), ordine);

    // A load with the other flag leaves the captions as the switch set them.
    loadSample(card, m("3"), !ordine);
    QCOMPARE(card.Ordine(), !ordine);
    QCOMPARE(labelText(card, "lblQuantitaDescrizione"), caption);
    QCOMPARE(!card.findChild<QLabel *>("lblPrezzo")->isHidden(), ordine);
}

void tst_mk_TrasDoc::assignedPropertiesTouchNothingElse()
{
    platform::FakePrompter prompter;
    mk_TrasDoc card;
    loadSample(card, m("10"));
    QSignalSpy changed(&card, &mk_TrasDoc::propertyChanged);

    // The setter assigns the stored quantity only; the box keeps showing the loaded 10.
    card.setPQuantitaInserire(m("3"));
    QCOMPARE(box(card)->text(), QString("10"));
    QCOMPARE(card.pQuantitaInserire(), m("3"));
    card.setPQuantitaRimanenza(m("4"));
    QCOMPARE(labelText(card, "lblQtaRimanenza"), QString("4"));
    QVERIFY(card.Evaso()); // not recomputed
    // Each setter emits exactly one propertyChanged carrying its own name, in call order.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0), QVariantList{QString("pQuantitaInserire")});
    QCOMPARE(changed.at(1), QVariantList{QString("pQuantitaRimanenza")});

    // The next change of the box overwrites the assigned quantity.
    box(card)->setText("2");
    QCOMPARE(card.pQuantitaInserire(), m("2"));
    QVERIFY(!card.Evaso());

    card.setPPrezzoArticolo(m("0,5"));
    card.setPDocumentoDesc("DDT Nr:1/ del 01/01/2011");
    card.setPConfezioniDesc("conf");
    card.setPListinoNome("Ingrosso");
    card.setPCodiceArticolo("Z");
    card.setPNomeArticolo("Zeta");
    card.setPQuantitaOrdinati(m("1"));
    card.setPQuantitaSpediti(m("0,25"));
    // Each of these setters writes straight into its label; the remaining label still shows the 4
    // set earlier.
    QCOMPARE(shown(card), QStringList({"Z", "Zeta", "4", "1", "0,25", "conf", "DDT Nr:1/ del 01/01/2011",
                                       "Ingrosso", "0,5"}));
    card.setEnabled(false);
    QVERIFY(!card.Enabled());
    QCOMPARE(changed.last(), QVariantList{QString("Enabled")});
}

void tst_mk_TrasDoc::focusOpensAndCloses()
{
    platform::FakePrompter prompter;
    HostForm host;
    auto *card = host.add<mk_TrasDoc>(40);
    host.show();
    QStringList events;
    connect(card, &mk_TrasDoc::Apertura, this, [&] { events << "Apertura"; });
    connect(card, &mk_TrasDoc::Chiusura, this, [&] { events << "Chiusura"; });
    loadSample(*card);

    // Clicking any label moves focus into the quantity box, which opens the card and emits
    // Apertura once.
    QTest::mouseClick(card->findChild<QLabel *>("lblNomeArticolo"), Qt::LeftButton);
    QCOMPARE(host.focus(), QString("txtQtaInserire"));
    QCOMPARE(events, QStringList({"Apertura"}));
    QVERIFY(card->isOpen());
    // Open, the card is 108 pixels high, the border and shadow 105 and the background 101; the
    // border turns orange and the background white.
    QCOMPARE(card->size(), QSize(606, 108));
    QCOMPARE(frame(*card, "fraBordo")->height(), 105);
    QCOMPARE(frame(*card, "fraOmbra")->height(), 105);
    QCOMPARE(frame(*card, "FraSfondo")->height(), 101);
    QCOMPARE(backOf(*card, "fraBordo"), QColor(255, 128, 0));
    QCOMPARE(backOf(*card, "FraSfondo"), QColor(255, 255, 255));

    // A message box over the card does not close it.
    box(*card)->setText("99");
    QVERIFY(card->isOpen());

    // Focus leaving for another widget on the host closes the card, emits Chiusura once and
    // restores the closed sizes and colours.
    host.before->setFocus();
    QCOMPARE(events, QStringList({"Apertura", "Chiusura"}));
    QCOMPARE(card->size(), QSize(606, 42));
    QCOMPARE(frame(*card, "FraSfondo")->height(), 35);
    QCOMPARE(backOf(*card, "fraBordo"), QColor(0, 128, 0));
    QCOMPARE(backOf(*card, "FraSfondo"), card->palette().color(QPalette::Button));
}

void tst_mk_TrasDoc::propertyBag()
{
    platform::FakePrompter prompter;
    {
        mk_TrasDoc fresh;
        controlkit::PropertyBag bag;
        // A card left at its defaults writes no keys, so only properties that differ from their
        // default are saved.
        fresh.WriteProperties(bag);
        QVERIFY(bag.isEmpty());
    }
    mk_TrasDoc card;
    loadSample(card, m("12,5"), true);
    box(card)->setText("2,25");
    card.setEnabled(false);
    controlkit::PropertyBag bag;
    card.WriteProperties(bag);
    // Evaso false is the default.
    QCOMPARE(bag.keys(), QStringList({"Enabled", "pQuantitaInserire", "pCodiceOrdineTesta",
                                      "pCodiceOrdineCorpo", "pPrezzoArticolo", "Ordine"}));
    QCOMPARE(bag.ReadProperty("pQuantitaInserire").value<Money>(), m("2,25"));
    QCOMPARE(bag.ReadProperty("pCodiceOrdineCorpo").toString(), QString("O1-1"));

    mk_TrasDoc copy;
    // Reading restores only the six saved properties; those never saved keep the fresh card's
    // empty values.
    copy.ReadProperties(bag);
    QVERIFY(!copy.Enabled());
    QCOMPARE(copy.pQuantitaInserire(), m("2,25"));
    QCOMPARE(copy.pCodiceOrdineTesta(), QString("O1"));
    QCOMPARE(copy.pCodiceOrdineCorpo(), QString("O1-1"));
    QCOMPARE(copy.pPrezzoArticolo(), m("1,25"));
    QVERIFY(!copy.Evaso());
    QVERIFY(copy.Ordine());
    // The other properties are not kept.
    QCOMPARE(copy.pCodiceArticolo(), QString());
    QCOMPARE(copy.pQuantitaRimanenza(), Money());

    controlkit::PropertyBag again;
    copy.WriteProperties(again);
    // A card read from a bag writes back the same set of keys.
    QCOMPARE(again.keys(), bag.keys());
    // InitProperties puts the defaults back, re-enabling the card and clearing the order keys.
    copy.InitProperties();
    QVERIFY(copy.Enabled());
    QCOMPARE(copy.pCodiceOrdineTesta(), QString());
}

QTEST_MAIN(tst_mk_TrasDoc)
#include "tst_mk_trasdoc.moc"
