/*
 * Drives the ucCitta address control through a host form and checks how it works with a city
 * table. The tests cover upper-casing of stored values, composed addresses, fixed size, locking,
 * colours and saving to a property bag. With a sample table on each database engine, they cover
 * look-ups while typing, archiving new cities under generated keys, restoring with Esc, the
 * pick-list dialog and connection failures. Fake prompter, clock, machine id and waiter objects
 * stand in for message boxes and key generation: prompts are recorded and answered from a queue,
 * and keys are fixed. Most checks read the control back through the helpers below, which turn
 * sizes into twips and the status strip into text.
 */
#include "support/citytable.h"
#include "support/hostform.h"
#include "platform/ui/testsupport/nextmodal.h"

#include "controls/city/uccitta.h"
#include "platform/controlkit/propertybag.h"
#include "platform/controlkit/twips.h"
#include "platform/ui/testsupport/doubles.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using mkCitta::ucCitta;

namespace {

// Caption of the status strip while a city look-up is active; the tests expect it with colour
// 00ff0000.
const QString Searching =
    QStringLiteral("Ricerca città: Premere \"Invio\" per Confermare  oppure \"Esc\" per Annullare");
// Caption shown, with colour 000000ff, once typed city text stops matching any row.
const QString NotFound =
    QStringLiteral("I dati inseriti non sono in archivio, confermare per archiviare i nuovi dati");
// Caption shown, with colour 0000ff00, after a new city has been written to the table.
const QString Archived =
    QStringLiteral("Inserimento effettuato con successo, disponibile per i prossimi inserimenti");

int twips(const QWidget *w, int pixels)
{
    // Turns a pixel size into twips at the widget's own resolution, so the expected sizes hold on
    // any screen; qRound absorbs pixel rounding.
    return qRound(pixels * double(controlkit::TwipsPerInch) / controlkit::dpiOf(w));
}

// Finds the status label by object name; a renamed label gives null and breaks every strip check.
QLabel *info(ucCitta *c) { return c->findChild<QLabel *>("lblInfo"); }

// The status strip as "colour caption", the colour as 0x00BBGGRR.
QString strip(ucCitta *c)
{
    // The strip's colour is read from the Window role of the label's palette, the role the control
    // is expected to paint.
    const QColor color = info(c)->palette().color(QPalette::Window);
    // Packs red into the low byte and blue into the third: pure red, QColor(255,0,0), gives 0xFF,
    // printed as 000000ff.
    const quint32 ole = quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
    // Eight hex digits with leading zeros, then a space and the caption.
    return QStringLiteral("%1 %2").arg(ole, 8, 16, QLatin1Char('0')).arg(info(c)->text());
}

// The six city values and the key, as the host reads them.
QStringList cityValues(ucCitta *c)
{
    // Key first, then city, CAP, province, region, country and country code. Street and house
    // number are left out because look-ups never fill them.
    return {c->IdCitta(), c->Citta(), c->CAP(), c->Provincia(), c->Regione(), c->Stato(), c->IdStato()};
}

QStringList changedNames(const QSignalSpy &spy)
{
    // Each emission of propertyChanged carries the property name as its first argument; the names
    // are kept in emission order.
    QStringList names;
    for (const auto &args : spy)
        names << args.at(0).toString();
    return names;
}

} // namespace

// A host form over a test database holding the sample cities.
#define HOST_WITH_CITIES(database, host, engine)                                                 \
    VENDARO_TEST_DATABASE(database, engine);                                                     \
    do {                                                                                         \
        QString problem;                                                                         \
        QVERIFY2(createCittaTable(database.db(), &problem), qPrintable(problem));                \
        QVERIFY2(insertCitta(database.db(), sampleCities(), &problem), qPrintable(problem));     \
    } while (false);                                                                             \
    HostForm host;                                                                               \
    host.control->setConnectionString(database.connection().toString())

// One slot per behaviour. Data-driven slots run once per row, and those built on
// db::testing::engines() run once per database engine.
class TestUcCitta : public QObject
{
    Q_OBJECT

private slots:
    // Message boxes of the control carry the program title; leavingABoxUpperCasesIt checks it on
    // the connection prompt.
    void initTestCase() { platform::setProgramTitle("Vendaro"); }

    // ---- stored values and their boxes

    void settersStoreUpperCaseExceptTheAddress_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Citta") << "Citta" << "txtCitta" << "roma" << "ROMA";
        QTest::newRow("Civico") << "Civico" << "txtCivico" << "2b" << "2B";
        QTest::newRow("CAP") << "CAP" << "txtCAP" << "i-00100" << "I-00100";
        QTest::newRow("Provincia") << "Provincia" << "txtProvincia" << "fc" << "FC";
        QTest::newRow("Regione") << "Regione" << "txtRegione" << "emilia-romagna" << "EMILIA-ROMAGNA";
        QTest::newRow("Stato") << "Stato" << "txtStato" << "città del vaticano" << "CITTÀ DEL VATICANO";
        QTest::newRow("IdStato") << "IdStato" << "txtIdStato" << "va" << "VA";
        // The street address is the only value kept as typed.
        QTest::newRow("Indirizzo unchanged") << "Indirizzo" << "txtIndirizzo" << "via Po 3" << "via Po 3";
        // Values are not cut to the width of their box: all 200 characters are stored.
        QTest::newRow("longer than the box") << "Citta"
                                             << "txtCitta" << QString(200, 'a') << QString(200, 'A');
    }

    void settersStoreUpperCaseExceptTheAddress()
    {
        QFETCH(QString, property);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        ucCitta c;
        QSignalSpy changed(&c, &ucCitta::propertyChanged);
        // setProperty returns true only for a declared Qt property, so a name typo fails here
        // rather than creating a dynamic one.
        QVERIFY(c.setProperty(qPrintable(property), value));
        QCOMPARE(c.property(qPrintable(property)).toString(), stored);
        QCOMPARE(c.findChild<QLineEdit *>(box)->text(), stored);
        // One set gives exactly one propertyChanged, naming that property.
        QCOMPARE(changedNames(changed), QStringList({property}));
    }

    void leavingABoxUpperCasesIt_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("property");
        QTest::newRow("address") << "txtIndirizzo" << "Indirizzo";
        QTest::newRow("postcode") << "txtCAP" << "CAP";
        QTest::newRow("province") << "txtProvincia" << "Provincia";
        QTest::newRow("region") << "txtRegione" << "Regione";
        QTest::newRow("country") << "txtStato" << "Stato";
        QTest::newRow("country code") << "txtIdStato" << "IdStato";
    }

    void leavingABoxUpperCasesIt()
    {
        QFETCH(QString, box);
        QFETCH(QString, property);
        platform::FakePrompter prompter; // no connection string: the control says so on entering
        HostForm host;
        QLineEdit *edit = host.box(qPrintable(box));
        edit->setFocus();
        // Without a connection string, focusing any box shows this warning once.
        QCOMPARE(prompter.texts(), QStringList({"Stringa di Connessione asente"}));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(prompter.last().title, QString("Vendaro"));
        QSignalSpy changed(host.control, &ucCitta::propertyChanged);
        typeText(edit, "vi");
        QCOMPARE(edit->text(), QString("vi"));
        // While typing, the box shows the raw text but the stored value is already upper-cased,
        // except the street address.
        QCOMPARE(host.control->property(qPrintable(property)).toString(),
                 property == "Indirizzo" ? QString("vi") : QString("VI"));
        host.after->setFocus();
        // Leaving the box upper-cases its text, including the address.
        QCOMPARE(edit->text(), QString("VI"));
        QCOMPARE(host.control->property(qPrintable(property)).toString(), QString("VI"));
        // Typing is no property change for the host's bag.
        QCOMPARE(changed.size(), 0);
    }

    void composedAddresses_data()
    {
        QTest::addColumn<QStringList>("values"); // street, number, city, CAP, prov, region, country, code
        QTest::addColumn<QString>("completo");
        QTest::addColumn<QString>("civico");
        // IndirizzoCompleto joins street and number with a comma, then CAP, city and province in
        // brackets, then country and code, with CRLF between lines.
        QTest::newRow("full") << QStringList{"VIA ROMA 1", "2B",    "ROMA",   "00100",
                                             "RM",         "LAZIO", "ITALIA", "IT"}
                              << "VIA ROMA 1, 2B\r\n00100 ROMA (RM)\r\nITALIA (IT)"
                              << "VIA ROMA 1, 2B";
        // With every part empty, the line breaks and the space between CAP and city remain, while
        // the comma and the brackets are dropped.
        QTest::newRow("empty") << QStringList(8, QString()) << "\r\n \r\n" << "";
        QTest::newRow("only city") << QStringList{"", "", "MILANO", "", "", "", "", ""} << "\r\n MILANO\r\n"
                                   << "";
        // A number alone keeps its leading comma in the full address, but IndirizzoCivico shows
        // just the number.
        QTest::newRow("only number") << QStringList{"", "5", "", "", "", "", "", ""} << ", 5\r\n \r\n" << "5";
        // No number means no comma: both forms show the street as it stands.
        QTest::newRow("street without number") << QStringList{"via Po 3", "", "", "", "", "", "", ""}
                                               << "via Po 3\r\n \r\n" << "via Po 3";
    }

    void composedAddresses()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, completo);
        QFETCH(QString, civico);
        ucCitta c;
        // The key is set first to prove that CaricaDati leaves it alone.
        c.setIdCitta("K1");
        c.CaricaDati(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]);
        QCOMPARE(c.IndirizzoCompleto(), completo);
        QCOMPARE(c.IndirizzoCivico(), civico);
        QCOMPARE(c.property("IndirizzoCompleto").toString(), completo);
        QCOMPARE(c.IdCitta(), QString("K1"));
    }

    void caricaDatiAndPulisciLeaveTheKey()
    {
        ucCitta c;
        c.setIdCitta("K1");
        QSignalSpy changed(&c, &ucCitta::propertyChanged);
        c.CaricaDati("via Po 3", "5", "torino", "10100", "to", "piemonte", "italia", "it");
        // CaricaDati sets the eight values in this fixed order, one signal each, and never touches
        // IdCitta.
        QCOMPARE(changedNames(changed), QStringList({"Indirizzo", "Civico", "Citta", "CAP", "Provincia",
                                                     "Regione", "Stato", "IdStato"}));
        QCOMPARE(cityValues(&c), QStringList({"K1", "TORINO", "10100", "TO", "PIEMONTE", "ITALIA", "IT"}));
        // Pulisci empties every value and every box but keeps the key.
        c.Pulisci();
        QCOMPARE(cityValues(&c), QStringList({"K1", "", "", "", "", "", ""}));
        QCOMPARE(c.Indirizzo(), QString());
        QCOMPARE(c.Civico(), QString());
        for (QLineEdit *box : c.findChildren<QLineEdit *>())
            QCOMPARE(box->text(), QString());
    }

    void houseNumberBoxAndSize()
    {
        HostForm host;
        ucCitta *c = host.control;
        QLineEdit *street = host.box("txtIndirizzo");
        // Expected street box width while the house-number box is hidden, its default.
        QCOMPARE(twips(c, street->width()), 6435);
        QVERIFY(!host.box("txtCivico")->isVisible());
        c->setCivicoVisibile(true);
        // Showing the number box narrows the street box to make room for it.
        QCOMPARE(twips(c, street->width()), 5280);
        QVERIFY(host.box("txtCivico")->isVisible());
        QVERIFY(c->findChild<QLabel *>("lblLabels_1")->isVisible());
        c->setCivicoVisibile(false);
        QCOMPARE(twips(c, street->width()), 6435);
        // The label stays visible whether or not the number box is shown.
        QVERIFY(c->findChild<QLabel *>("lblLabels_1")->isVisible());
        // The host cannot give it another size.
        c->resize(50, 400);
        // resize is undone: the control keeps its own width and its resting height.
        QCOMPARE(twips(c, c->width()), 7275);
        QCOMPARE(twips(c, c->height()), 900);
    }

    void lockedAndDisabled()
    {
        platform::FakePrompter prompter;
        HostForm host;
        ucCitta *c = host.control;
        // A connection string that cannot open, so any attempt to use it would show a message.
        c->setConnectionString("Driver=QSQLCIPHER;File=/nowhere/db.mdb;Password=x");
        c->setLocked(true);
        for (QLineEdit *box : c->findChildren<QLineEdit *>())
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
        // The search button stays usable on a locked control.
        QVERIFY(c->findChild<QPushButton *>("cmdRicerca")->isEnabled());
        // A locked control neither grows nor opens anything on entering.
        host.box("txtCitta")->setFocus();
        QCOMPARE(host.focus(), QString("txtCitta"));
        // 900 twips is the resting height; an unlocked control with a working connection grows to
        // 1110 on entering the city box.
        QCOMPARE(twips(c, c->height()), 900);
        QCOMPARE(prompter.messages.size(), 0);
        host.after->setFocus();
        // Lock is cleared first, so the check below sees only what disabling does.
        c->setLocked(false);
        c->setEnabled(false);
        QVERIFY(!c->Enabled());
        for (QLineEdit *box : c->findChildren<QLineEdit *>())
            QVERIFY2(!box->isEnabled() && !box->isReadOnly(), qPrintable(box->objectName()));
    }

    void colours()
    {
        ucCitta c;
        QCOMPARE(c.BackColor(), quint32(0x00FFFFFF));
        QCOMPARE(c.ForeColor(), quint32(0x80000008));
        // Colours use the 0x00BBGGRR layout: 0x00C0FFFF becomes red FF, green FF, blue C0.
        c.setBackColor(0x00C0FFFF);
        c.setForeColor(0x000000FF);
        for (QLineEdit *box : c.findChildren<QLineEdit *>()) {
            // Back colour goes to each box's Base role and fore colour to its Text role.
            QCOMPARE(box->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
            QCOMPARE(box->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
        }
    }

    // ---- property bag

    void propertyBagRoundTrip()
    {
        ucCitta c;
        c.setEnabled(false);
        c.setCivicoVisibile(true);
        c.setLocked(true);
        c.setConnectionString("Driver=QPSQL;Host=db;Database=vendaro;User=u;Password=p");
        c.setIdCitta("K-9");
        c.CaricaDati("via Po 3", "5", "torino", "10100", "to", "piemonte", "italia", "it");
        c.setBackColor(0x00C0C0C0);
        c.setForeColor(0x00000080);
        controlkit::PropertyBag bag;
        c.WriteProperties(bag);
        // Keys are written in this order. Provincia comes before CAP, and IdStato is never
        // written.
        QCOMPARE(bag.keys(), QStringList({"Enabled", "CivicoVisibile", "Locked", "ConnectionString",
                                          "IdCitta", "Indirizzo", "Civico", "Citta", "Provincia", "CAP",
                                          "Regione", "Stato", "BackColor", "ForeColor"}));

        ucCitta back;
        back.ReadProperties(bag);
        QCOMPARE(back.Enabled(), false);
        QCOMPARE(back.CivicoVisibile(), true);
        QCOMPARE(back.Locked(), true);
        QCOMPARE(back.ConnectionString(), c.ConnectionString());
        QCOMPARE(back.BackColor(), quint32(0x00C0C0C0));
        QCOMPARE(back.ForeColor(), quint32(0x00000080));
        // IdStato reads back empty because the bag never held it.
        QCOMPARE(cityValues(&back), QStringList({"K-9", "TORINO", "10100", "TO", "PIEMONTE", "ITALIA", ""}));
        QCOMPARE(back.Indirizzo(), QString("via Po 3"));
        QCOMPARE(back.Civico(), QString("5"));
        // Only stored: the boxes show nothing until the host sets the values again.
        QCOMPARE(back.findChild<QLineEdit *>("txtCitta")->text(), QString());
        // The width follows the restored CivicoVisibile, and read-only follows the restored
        // Locked.
        QCOMPARE(twips(&back, back.findChild<QLineEdit *>("txtIndirizzo")->width()), 5280);
        QVERIFY(back.findChild<QLineEdit *>("txtCitta")->isReadOnly());

        // Defaults are left out, and a missing key reads as its default.
        ucCitta fresh;
        controlkit::PropertyBag empty;
        fresh.WriteProperties(empty);
        // A control left at its defaults writes no key at all.
        QVERIFY(empty.isEmpty());
        // Reading an empty bag resets an already-used control to every default.
        back.ReadProperties(empty);
        QCOMPARE(back.Enabled(), true);
        QCOMPARE(back.BackColor(), quint32(0x00FFFFFF));
        QCOMPARE(back.ForeColor(), quint32(0x80000008));
        QCOMPARE(cityValues(&back), QStringList({"", "", "", "", "", "", ""}));
    }

    // ---- look-ups

    void cityLookUpCompletesTheBox_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("values");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The selected text is the part of the row's name that the look-up added after what
            // was typed.
            QTest::newRow(e + " ro") << engine << "ro" << "MA"
                                     << QStringList{"C01", "ROMA", "00100", "RM", "LAZIO", "ITALIA", "IT"};
            // Lower-case accented input matches the upper-case row, and the whole name was typed,
            // so nothing is selected.
            QTest::newRow(e + " accented") << engine << "forlì" << ""
                                           << QStringList{"C03", "FORLÌ", "47121", "FC", "EMILIA ROMAGNA",
                                                          "ITALIA", "IT"};
            QTest::newRow(e + " apostrophe")
                << engine << "l'a"
                << "QUILA" << QStringList{"C04", "L'AQUILA", "67100", "AQ", "ABRUZZO", "ITALIA", "IT"};
            // Lower-case ü must match the upper-case Ü of the stored name on every engine.
            QTest::newRow(e + " umlaut lower case") << engine << "zü" << "RICH"
                                                    << QStringList{"C08", "ZÜRICH", "8001", "ZH", "ZURIGO",
                                                                   "SVIZZERA", "CH"};
            // The underscore matches any one character, so r_ completes to ROMA with MA selected.
            QTest::newRow(e + " underscore")
                << engine << "r_"
                << "MA" << QStringList{"C01", "ROMA", "00100", "RM", "LAZIO", "ITALIA", "IT"};
        }
    }

    void cityLookUpCompletesTheBox()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        QFETCH(QStringList, values);
        HOST_WITH_CITIES(database, host, engine);
        platform::FakePrompter prompter;
        QLineEdit *city = host.box("txtCitta");
        city->setFocus();
        // Entering the city box with a working connection makes the control grow from 900 to 1110
        // twips.
        QCOMPARE(twips(host.control, host.control->height()), 1110);
        QSignalSpy changed(host.control, &ucCitta::propertyChanged);
        typeText(city, typed);
        QCOMPARE(city->text(), values[1]);
        QCOMPARE(city->selectedText(), selected);
        QCOMPARE(cityValues(host.control), values);
        // A found city leaves the strip on the searching caption.
        QCOMPARE(strip(host.control), "00ff0000 " + Searching);
        // A look-up that finds a row sets the key as a property, so the host sees the change.
        QVERIFY(changedNames(changed).contains("IdCitta"));
        QCOMPARE(prompter.messages.size(), 0);
    }

    void aCityThatMatchesNothingClearsTheRest_data() { db::testing::addEngineRows(); }

    void aCityThatMatchesNothingClearsTheRest()
    {
        QFETCH(QString, engine);
        HOST_WITH_CITIES(database, host, engine);
        QLineEdit *city = host.box("txtCitta");
        city->setFocus();
        typeText(city, "ro");
        QCOMPARE(city->text(), QString("ROMA"));
        // The typed character replaces the selected MA, so the caret stays at 3.
        typeText(city, "x"); // replaces the selected completion
        QCOMPARE(city->text(), QString("ROx"));
        QCOMPARE(city->cursorPosition(), 3);
        // Leaving a match clears the key and the other city values and keeps the upper-cased typed
        // name.
        QCOMPARE(cityValues(host.control), QStringList({"", "ROX", "", "", "", "", ""}));
        QCOMPARE(strip(host.control), "000000ff " + NotFound);
        // Typing on without a match changes nothing more.
        host.control->setCAP("12345");
        typeText(city, "y");
        // The rest is cleared only when a match is lost: a CAP set afterwards survives further
        // typing without a match.
        QCOMPARE(cityValues(host.control), QStringList({"", "ROXY", "12345", "", "", "", ""}));
    }

    void navigationKeysStartNoLookUp_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("looksUp");
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << false;
        QTest::newRow("delete") << int(Qt::Key_Delete) << false;
        QTest::newRow("home") << int(Qt::Key_Home) << false;
        QTest::newRow("end") << int(Qt::Key_End) << false;
        QTest::newRow("left") << int(Qt::Key_Left) << false;
        QTest::newRow("right") << int(Qt::Key_Right) << false;
        QTest::newRow("shift") << int(Qt::Key_Shift) << false;
        QTest::newRow("up") << int(Qt::Key_Up) << true;
        QTest::newRow("down") << int(Qt::Key_Down) << true;
    }

    void navigationKeysStartNoLookUp()
    {
        QFETCH(int, key);
        QFETCH(bool, looksUp);
        HOST_WITH_CITIES(database, host, db::testing::SqlCipher);
        QLineEdit *city = host.box("txtCitta");
        city->setFocus();
        // setText starts no look-up, so the key is still empty when the key press comes.
        city->setText("anc");
        city->end(false);
        QTest::keyClick(city, Qt::Key(key));
        // Only Up and Down run the look-up on the text already there; C02 is the sample row that
        // anc finds.
        QCOMPARE(host.control->IdCitta(), looksUp ? QString("C02") : QString());
    }

    void otherLookUpsFillTheBoxesAfterThem_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("values"); // key, city, CAP, prov, region, country, code
        QTest::addColumn<QString>("selected");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " postcode")
                << engine << "txtCAP"
                << "601" << QStringList{"C02", "TYPED", "60100", "AN", "MARCHE", "ITALIA", "IT"} << "00";
            // An unmatched province clears region, country and code, and the key set to OLD.
            QTest::newRow(e + " province none") << engine << "txtProvincia" << "q"
                                                << QStringList{"", "TYPED", "99999", "Q", "", "", ""}
                                                          << "";
            // A found province fills region, country and code but leaves the key empty and the CAP
            // as it was.
            QTest::newRow(e + " province found")
                << engine << "txtProvincia"
                << "aq" << QStringList{"", "TYPED", "99999", "AQ", "ABRUZZO", "ITALIA", "IT"} << "";
            QTest::newRow(e + " region lower case")
                << engine << "txtRegione"
                << "abr" << QStringList{"", "TYPED", "99999", "PP", "ABRUZZO", "ITALIA", "IT"} << "UZZO";
            QTest::newRow(e + " country") << engine << "txtStato" << "sviz"
                                          << QStringList{"", "TYPED", "99999", "PP", "RR", "SVIZZERA", "CH"}
                                          << "ZERA";
            // An unmatched CAP clears every box after it.
            QTest::newRow(e + " postcode none") << engine << "txtCAP" << "0000"
                                                << QStringList{"", "TYPED", "0000", "", "", "", ""} << "";
            // An unmatched region clears country and code but leaves the province.
            QTest::newRow(e + " region none") << engine << "txtRegione" << "qq"
                                              << QStringList{"", "TYPED", "99999", "PP", "QQ", "", ""} << "";
        }
    }

    void otherLookUpsFillTheBoxesAfterThem()
    {
        QFETCH(QString, engine);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, values);
        QFETCH(QString, selected);
        HOST_WITH_CITIES(database, host, engine);
        ucCitta *c = host.control;
        // The key starts as OLD so each row shows whether the look-up clears or replaces it.
        c->setIdCitta("OLD");
        c->CaricaDati("", "", "typed", "99999", "pp", "rr", "ss", "ii");
        QLineEdit *edit = host.box(qPrintable(box));
        edit->setFocus();
        edit->clear();
        typeText(edit, typed);
        QCOMPARE(cityValues(c), values);
        QCOMPARE(edit->selectedText(), selected);
        // Look-ups in these boxes keep the focus where the user typed.
        QCOMPARE(host.focus(), box);
        // The status strip is the city look-up's alone.
        QCOMPARE(strip(c), "00ff0000 " + Searching);
    }

    // ---- completeness, archiving and restoring

    void enterArchivesANewCompleteCityAtOnce_data() { db::testing::addEngineRows(); }

    void enterArchivesANewCompleteCityAtOnce()
    {
        QFETCH(QString, engine);
        HOST_WITH_CITIES(database, host, engine);
        platform::FakePrompter prompter;
        // A moment of each engine's own: keys are never given twice in a process.
        const int hour = engine == db::testing::SqlCipher ? 9 : 10;
        platform::FakeClock clock(QDateTime(QDate(2024, 1, 31), QTime(hour, 30, 15, 123)));
        platform::FakeMachineId id(1234567890);
        platform::FakeWaiter waiter;
        ucCitta *c = host.control;
        host.box("txtCitta")->setFocus();
        // setText fills the boxes without starting look-ups, so no row is found before Enter.
        host.box("txtCitta")->setText("pèrgine");
        host.box("txtCAP")->setText("38057");
        host.box("txtProvincia")->setText("tn");
        host.box("txtRegione")->setText("trentino");
        host.box("txtStato")->setText("italia");
        host.box("txtIdStato")->setText("it");
        // With all six city boxes filled, Enter writes the row at once without asking.
        QTest::keyClick(host.box("txtRegione"), Qt::Key_Return);
        QCOMPARE(prompter.messages.size(), 0);
        // Serial, date, then hour, minutes, seconds and milliseconds from the fake clock, e.g.
        // 1234567890-20240131-093015123 for the first engine.
        const QString key = QString("1234567890-20240131-%1").arg(hour, 2, 10, QChar('0')) + "3015123";
        QCOMPARE(c->IdCitta(), key);
        QVERIFY(cittaRows(database.db()).contains(key + "|PÈRGINE|38057|TN|TRENTINO|ITALIA|it"));
        QCOMPARE(cittaRows(database.db()).size(), sampleCities().size() + 1);
        QCOMPARE(strip(c), "0000ff00 " + Archived);
        // The focus went on to the host, which found the city in the table and asked nothing.
        QCOMPARE(host.focus(), QString("after"));
        // After archiving, the control returns to its resting height.
        QCOMPARE(twips(c, c->height()), 900);
        QCOMPARE(c->IdStato(), QString("IT"));
    }

    void archivingAKnownCityWritesNothing_data() { db::testing::addEngineRows(); }

    void archivingAKnownCityWritesNothing()
    {
        QFETCH(QString, engine);
        HOST_WITH_CITIES(database, host, engine);
        platform::FakePrompter prompter;
        ucCitta *c = host.control;
        host.box("txtCitta")->setFocus();
        // Typed in lower case and with a postcode longer than the table keeps.
        c->CaricaDati("", "", "l'aquila", "6710099", "aq", "abruzzo", "italia", "it");
        QTest::keyClick(host.box("txtCitta"), Qt::Key_Return);
        // Enter found the existing row and took its key rather than writing a new one.
        QCOMPARE(c->IdCitta(), QString("C04"));
        QCOMPARE(cittaRows(database.db()).size(), sampleCities().size());
        QCOMPARE(strip(c), "00ff0000 " + Searching);
        // The longer postcode is compared as the row keeps it: leaving asks nothing either.
        host.after->setFocus();
        QCOMPARE(prompter.messages.size(), 0);
    }

    void enterWithSomeBoxesEmptyAsks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("yes");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + " yes")) << engine << true;
            QTest::newRow(qPrintable(engine + " no")) << engine << false;
        }
    }

    void enterWithSomeBoxesEmptyAsks()
    {
        QFETCH(QString, engine);
        QFETCH(bool, yes);
        HOST_WITH_CITIES(database, host, engine);
        platform::FakePrompter prompter;
        platform::FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(8, 1, 2, 3)));
        platform::FakeMachineId id(5);
        platform::FakeWaiter waiter;
        ucCitta *c = host.control;
        host.box("txtCitta")->setFocus();
        typeText(host.box("txtCitta"), "nuova");
        // Only the city box is filled, so Enter has an incomplete city to ask about.
        QCOMPARE(strip(c), "00ff0000 " + Searching); // nothing found yet, nothing found before
        // The fake prompter answers the next message from this queue.
        prompter.answers.enqueue(yes ? platform::MsgResult::Yes : platform::MsgResult::No);
        QTest::keyClick(host.box("txtCitta"), Qt::Key_Return);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QString("Controllo campi città"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Question);
        QCOMPARE(prompter.last().buttons, platform::MsgButtons::YesNo);
        QCOMPARE(
            prompter.last().text,
            QString(
                "I campi relativi all'indirizzo non sono completi!\r\nProseguire con la memorizzazione?"));
        // Keys are never given twice in a process: an earlier test may have had this moment.
        if (yes) {
            // Only the prefix up to the seconds is fixed; the milliseconds may have been stepped
            // past keys given earlier in this process.
            QVERIFY2(c->IdCitta().startsWith("5-20240502-080102"), qPrintable(c->IdCitta()));
            // The row keeps the empty boxes as empty fields.
            QVERIFY(cittaRows(database.db()).contains(c->IdCitta() + "|NUOVA|||||"));
        } else {
            QCOMPARE(c->IdCitta(), QString());
            QCOMPARE(cittaRows(database.db()).size(), sampleCities().size());
        }
        // Yes moves on from the city box to the next part of the control.
        QCOMPARE(host.focus(), yes ? QString("cmdRicerca") : QString("txtCitta"));
    }

    void enterWithAllCityBoxesEmptyDoesNothing()
    {
        HOST_WITH_CITIES(database, host, db::testing::SqlCipher);
        platform::FakePrompter prompter;
        host.box("txtIndirizzo")->setFocus();
        // Only the street is filled; every city box is empty.
        typeText(host.box("txtIndirizzo"), "via po");
        QTest::keyClick(host.box("txtIndirizzo"), Qt::Key_Return);
        // With every city box empty, Enter has nothing to check or archive.
        QCOMPARE(prompter.messages.size(), 0);
        QCOMPARE(host.focus(), QString("txtIndirizzo"));
        QCOMPARE(host.box("txtIndirizzo")->text(), QString("via po")); // Enter typed nothing
        host.after->setFocus();
        QCOMPARE(prompter.messages.size(), 0);
        QCOMPARE(cittaRows(database.db()).size(), sampleCities().size());
    }

    void leavingWithANewCityAsks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("complete");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + " complete")) << engine << true;
            QTest::newRow(qPrintable(engine + " incomplete")) << engine << false;
        }
    }

    void leavingWithANewCityAsks()
    {
        QFETCH(QString, engine);
        QFETCH(bool, complete);
        HOST_WITH_CITIES(database, host, engine);
        platform::FakePrompter prompter;
        platform::FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(8, 1, 2, 3)));
        platform::FakeMachineId id(5);
        platform::FakeWaiter waiter;
        waiter.onWait = [&clock](double s) { clock.advanceMs(qint64(s * 1000)); };
        ucCitta *c = host.control;
        host.box("txtIndirizzo")->setFocus();
        // The region is left empty in the incomplete case, and that decides which question is
        // asked.
        c->CaricaDati("via po", "", "bolzano", "39100", "bz", complete ? "alto adige" : "", "italia", "it");
        // Refused: nothing is written, and the question comes again on the next exit.
        prompter.answers.enqueue(complete ? platform::MsgResult::Cancel : platform::MsgResult::No);
        host.after->setFocus();
        QCOMPARE(prompter.messages.size(), 1);
        const platform::Message asked = prompter.last();
        QCOMPARE(asked.title, QString("Gestione Città"));
        if (complete) {
            QCOMPARE(asked.icon, platform::MsgIcon::Information);
            QCOMPARE(asked.buttons, platform::MsgButtons::OkCancel);
            QCOMPARE(asked.text,
                     QString("I dati inseriti non risultano in archivio!\r\n\r\n"
                             "Premere \"OK\" per archiviare i dati inseriti\r\n"
                             "Premere \"Annulla\" per lasciare i dati senza memorizzare in archivio"));
        } else {
            QCOMPARE(asked.icon, platform::MsgIcon::Question);
            QCOMPARE(asked.buttons, platform::MsgButtons::YesNo);
            QCOMPARE(
                asked.text,
                QString(
                    "Le caselle non riusltano completamente compilate!\r\nArchiviare i dati incompleti?"));
        }
        QCOMPARE(cittaRows(database.db()).size(), sampleCities().size());
        // A refused exit leaves the key empty.
        QCOMPARE(c->IdCitta(), QString());

        host.box("txtIndirizzo")->setFocus();
        host.after->setFocus(); // agreed this time
        QCOMPARE(prompter.messages.size(), 2);
        // 30 milliseconds on, unless an earlier test of this process had that key.
        const QString key = c->IdCitta();
        // The fake clock moved 30 ms from 08:01:02.003, so the key is at least 080102033; a later
        // millisecond means an earlier test had that key.
        QVERIFY2(key.startsWith("5-20240502-0801020") && key >= "5-20240502-080102033", qPrintable(key));
        QVERIFY(cittaRows(database.db()).contains(key + "|BOLZANO|39100|BZ|" + (complete ? "ALTO ADIGE" : "")
                                                  + "|ITALIA|IT"));
        // Known now: no question on the next exit.
        host.box("txtIndirizzo")->setFocus();
        host.after->setFocus();
        // The city now has its own row, so leaving again asks nothing.
        QCOMPARE(prompter.messages.size(), 2);
    }

    void escapeRestoresTheCityValuesOfEntry_data() { db::testing::addEngineRows(); }

    void escapeRestoresTheCityValuesOfEntry()
    {
        QFETCH(QString, engine);
        HOST_WITH_CITIES(database, host, engine);
        ucCitta *c = host.control;
        // Values of entry that no row holds: the release of Esc must not look them up again.
        c->setIdCitta("C02");
        c->CaricaDati("via po", "", "anconetta", "60100", "an", "marche", "italia", "it");
        host.box("txtIndirizzo")->setFocus();
        host.box("txtIndirizzo")->end(false);
        // The address edit is made before entering the city box, so Esc must not undo it.
        typeText(host.box("txtIndirizzo"), " 3");
        QLineEdit *city = host.box("txtCitta");
        city->setFocus();
        city->clear();
        typeText(city, "ro");
        // Typing ro looked up ROMA and replaced every city value and the key.
        QCOMPARE(cityValues(c), QStringList({"C01", "ROMA", "00100", "RM", "LAZIO", "ITALIA", "IT"}));
        QTest::keyClick(city, Qt::Key_Escape);
        // Esc brings back the key and the city values as they were on entering the city box.
        QCOMPARE(cityValues(c), QStringList({"C02", "ANCONETTA", "60100", "AN", "MARCHE", "ITALIA", "IT"}));
        QCOMPARE(strip(c), "00ff0000 " + Searching);
        // The street address is not part of what Esc restores; it keeps the edit, upper-cased on
        // leaving its box.
        QCOMPARE(c->Indirizzo(), QString("VIA PO 3"));
        QCOMPARE(host.focus(), QString("txtCitta"));
    }

    // ---- pick list

    void cercaCittaSearchesTheTypedPart_data() { db::testing::addEngineRows(); }

    void cercaCittaSearchesTheTypedPart()
    {
        QFETCH(QString, engine);
        HOST_WITH_CITIES(database, host, engine);
        platform::FakePrompter prompter;
        platform::FakeWaiter waiter;
        ucCitta *c = host.control;
        QLineEdit *city = host.box("txtCitta");
        city->setFocus();
        city->setText("ANCONA");
        // Selects the last A, so only the text before the selection is searched.
        city->setSelection(5, 1);
        QString searched;
        // NextModal runs this callback on the next modal dialog that opens: it records the
        // dialog's search text and confirms the first row.
        platform::testing::NextModal modal([&](QWidget *d) {
            searched = d->findChild<QLineEdit *>("txtRicerca")->text();
            QTest::keyClick(d->findChild<QTreeWidget *>("lst"), Qt::Key_Return);
        });
        c->CercaCitta();
        QCOMPARE(searched, QString("ANCON"));
        QCOMPARE(cityValues(c), QStringList({"C02", "ANCONA", "60100", "AN", "MARCHE", "ITALIA", "IT"}));
        // A choice from the pick list moves the focus on to the host.
        QCOMPARE(host.focus(), QString("after"));
        QCOMPARE(prompter.messages.size(), 0);
        QCOMPARE(strip(c), "00ff0000 " + Searching);
    }

    void cancellingThePickListChangesNothing()
    {
        HOST_WITH_CITIES(database, host, db::testing::SqlCipher);
        platform::FakePrompter prompter;
        ucCitta *c = host.control;
        // CaricaDati is called before focusing, so entering the box sees rom with key K.
        c->CaricaDati("", "", "rom", "", "", "", "", "");
        c->setIdCitta("K");
        host.box("txtCitta")->setFocus();
        QString searched;
        platform::testing::NextModal modal([&searched](QWidget *d) {
            searched = d->findChild<QLineEdit *>("txtRicerca")->text();
            QTest::keyClick(d->findChild<QTreeWidget *>("lst"), Qt::Key_Escape);
        });
        // The search button opens the dialog with the city box's text, upper-cased.
        QTest::mouseClick(c->findChild<QPushButton *>("cmdRicerca"), Qt::LeftButton);
        QCOMPARE(searched, QString("ROM"));
        // Escape in the dialog leaves the key and every value untouched.
        QCOMPARE(cityValues(c), QStringList({"K", "ROM", "", "", "", "", ""}));
        // Leaving through the search button asks nothing.
        host.after->setFocus();
        QCOMPARE(prompter.messages.size(), 0);
    }

    void aLockedControlStillTakesAChoiceFromThePickList()
    {
        HOST_WITH_CITIES(database, host, db::testing::SqlCipher);
        platform::FakePrompter prompter;
        platform::FakeWaiter waiter;
        ucCitta *c = host.control;
        c->setLocked(true);
        // The city box is read-only, so the name is set directly.
        c->setCitta("san");
        platform::testing::NextModal modal(
            [](QWidget *d) { QTest::keyClick(d->findChild<QTreeWidget *>("lst"), Qt::Key_Return); });
        QTest::mouseClick(c->findChild<QPushButton *>("cmdRicerca"), Qt::LeftButton);
        // The choice fills all city values even though the boxes are read-only.
        QCOMPARE(cityValues(c),
                 QStringList({"C05", "SAN MARINO", "47890", "SM", "SAN MARINO", "SAN MARINO", "SM"}));
        QCOMPARE(prompter.messages.size(), 0);
        QCOMPARE(cittaRows(database.db()).size(), sampleCities().size());
    }

    void leavingTheCityBoxWithANamesakeOpensThePickList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // castelfranco matches two rows, and leaving the city box lets the user pick between
            // them.
            QTest::newRow(e + " two rows") << engine << "castelfranco" << true;
            QTest::newRow(e + " one row") << engine << "roma" << false;
            QTest::newRow(e + " no row") << engine << "nuova" << false;
        }
    }

    void leavingTheCityBoxWithANamesakeOpensThePickList()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        HOST_WITH_CITIES(database, host, engine);
        platform::FakePrompter prompter;
        QLineEdit *city = host.box("txtCitta");
        city->setFocus();
        city->setText(typed);
        bool opened = false;
        platform::testing::NextModal modal([&](QWidget *d) {
            opened = true;
            QTest::keyClick(d->findChild<QTreeWidget *>("lst"), Qt::Key_Escape);
        });
        // Moving to the CAP box triggers the check made on leaving the city box.
        host.box("txtCAP")->setFocus();
        QCOMPARE(opened, opens);
        // Closing without a choice keeps what was typed, upper-cased.
        QCOMPARE(city->text(), typed.toUpper());
        QCOMPARE(host.control->Citta(), typed.toUpper());
        // After the dialog closes, focus lands where the user was going.
        QCOMPARE(host.focus(), QString("txtCAP"));
        QCOMPARE(prompter.messages.size(), 0);
    }

    // ---- connection failures

    void emptyConnectionStringIsSaidOnEntering()
    {
        platform::FakePrompter prompter;
        HostForm host;
        host.box("txtCitta")->setFocus();
        QCOMPARE(prompter.texts(), QStringList({"Stringa di Connessione asente"}));
        // Without a connection, the control does not grow.
        QCOMPARE(twips(host.control, host.control->height()), 900);
        typeText(host.box("txtCitta"), "ro");
        // Typing still upper-cases the value, but no look-up runs.
        QCOMPARE(host.control->Citta(), QString("RO"));
        host.control->setCAP("1");
        host.after->setFocus();
        // The count is still the one entry prompt: leaving with new city values asks nothing,
        // since there is no table to check them against.
        QCOMPARE(prompter.messages.size(), 1);
    }

    void aBadConnectionIsReportedAndHarmless_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("description");
        // A path in the temp folder that no test creates.
        const QString missing = QDir::tempPath() + "/mkcitta-missing/db.mdb";
        QTest::newRow("missing file") << "Driver=QSQLCIPHER;File=" + missing + ";Password=x"
                                      << "Descrizione: Impossibile aprire il database " + missing
                                             + " - Il file non esiste.";
        // A key without a value makes the string malformed.
        QTest::newRow("malformed") << "Driver=QSQLCIPHER;File"
                                   << "Descrizione: Stringa di connessione non valida";
        QTest::newRow("unknown driver")
            << "Driver=NOSUCH;File=/tmp/x"
            << "Descrizione: Stringa di connessione non valida - Testo di connessione non valido: "
               "\"Driver\" non supportato: sono ammessi QSQLCIPHER, QSQLITE e QPSQL.";
    }

    void aBadConnectionIsReportedAndHarmless()
    {
        QFETCH(QString, connection);
        QFETCH(QString, description);
        platform::FakePrompter prompter;
        HostForm host;
        ucCitta *c = host.control;
        c->setConnectionString(connection);
        host.box("txtCitta")->setFocus();
        // Entering the city box shows one error message.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QString("Combo Control Caldeno"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        QVERIFY2(prompter.last().text.startsWith("Errore Nr: "), qPrintable(prompter.last().text));
        // The description is one CRLF-separated line among the number and origin lines.
        QVERIFY2(prompter.last().text.contains("\r\n" + description), qPrintable(prompter.last().text));
        QVERIFY2(prompter.last().text.contains("\r\nOrigine: "), qPrintable(prompter.last().text));
        // Look-ups and the checks have nothing to work on: they stay quiet.
        typeText(host.box("txtCitta"), "ro");
        c->CaricaDati("", "", "x", "1", "2", "3", "4", "5");
        QTest::keyClick(host.box("txtCitta"), Qt::Key_Return);
        // Enter still moves the focus on, without asking about the new city.
        QCOMPARE(host.focus(), QString("after"));
        QCOMPARE(prompter.messages.size(), 1);
        // Trying to open the missing file must not create it.
        QVERIFY(!QFile::exists(QDir::tempPath() + "/mkcitta-missing/db.mdb"));
    }

    void aMissingTableIsReported()
    {
        // The test database is created without the city table.
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        platform::FakePrompter prompter;
        HostForm host;
        host.control->setConnectionString(database.connection().toString());
        host.box("txtCitta")->setFocus();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QString("Combo Control Caldeno"));
        // The database's own error text appears in the message.
        QVERIFY2(prompter.last().text.contains("no such table"), qPrintable(prompter.last().text));
        typeText(host.box("txtCitta"), "ro");
        host.after->setFocus();
        // After the one error, typing and leaving add no message.
        QCOMPARE(prompter.messages.size(), 1);
    }
};

QTEST_MAIN(TestUcCitta)
#include "tst_uccitta.moc"
