/*
 * Tests the record-form kit: the RecordToolbar's buttons, pictures and visibility, the mapping
 * from letters and Ctrl+Alt chords to toolbar buttons, the edit and browse switch, the error
 * message boxes and the field check. Most tests are data-driven: a _data method fills QTest
 * columns with rows, and its partner fetches them, builds a toolbar through prepare or a
 * SmallForm, and drives it with simulated key presses. Message boxes go to a
 * platform::FakePrompter, from which the test reads back title, text, icon and buttons. Window
 * tests show a form and wait until it is exposed or active before sending keys, so the keys reach
 * a live window.
 */
#include "app/core/controlli.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordtoolbar.h"

#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QShortcut>
#include <QImage>
#include <QSqlError>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Default keys for a row that names none; their order is the order of the toolbar's actions, and
// the extras rows append their own buttons after them.
const QStringList standardKeys{"Primo", "Indietro", "Avanti", "Ultimo", "Elimina", "Aggiungi",
                               "Modifica", "Aggiorna", "Chiudi", "Conferma", "Annulla"};

// Builds the toolbar of a row: its keys (the standard ones when empty), then the buttons
// the row shows, hides and disables.
void prepare(RecordToolbar &toolbar, const QStringList &keys, const QStringList &shown,
             const QStringList &hidden, const QStringList &disabled)
{
    // Clearing first drops any actions from an earlier build, so the letters can only find this
    // row's buttons.
    toolbar.clear();
    toolbar.addButtons(keys.isEmpty() ? standardKeys : keys);
    // Shown runs before hidden, so a key in both lists ends hidden; disabled only changes the
    // enabled state. Each name must be among the keys, since button(key) is dereferenced without a
    // check.
    for (const QString &key : shown)
        toolbar.button(key)->setVisible(true);
    for (const QString &key : hidden)
        toolbar.button(key)->setVisible(false);
    for (const QString &key : disabled)
        toolbar.button(key)->setEnabled(false);
}

// The four QStringList columns every toolbar row starts with, in the order prepare takes them;
// each _data method adds its own columns after these.
void addToolbarColumns()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("disabled");
}

// Remembers the key presses that reach a control.
class KeyRecorder : public QObject
{
public:
    // Key codes in arrival order; the tests only check whether a code is present.
    QList<int> keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        // Returning false lets the press go on to the control, so recording never changes what the
        // control receives.
        return false;
    }
};

// A record form in miniature: the toolbar above a text box.
struct SmallForm
{
    QWidget form;
    RecordToolbar *toolbar = new RecordToolbar(&form);
    QLineEdit *txtNome = new QLineEdit(&form);
    KeyRecorder recorder;
    // Object names of the buttons that emitted ButtonClick, in order, whatever made them fire.
    QStringList clicked;

    SmallForm()
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(toolbar);
        layout->addWidget(txtNome);
        txtNome->installEventFilter(&recorder);
        QObject::connect(toolbar, &RecordToolbar::ButtonClick,
                         [this](QAction *button) { clicked.append(button->objectName()); });
        // Installed after the toolbar is in the form and with no handler, so a matched chord shows
        // up as a ButtonClick caught by the lambda above.
        core::installToolbarKeys(&form, toolbar);
    }
};

} // namespace

// Each private slot runs as one test; a slot with a _data partner runs once per row that partner
// adds.
class TestFormKit : public QObject
{
    Q_OBJECT

private slots:
    void recordToolbarButtons();
    void recordToolbarPictures_data();
    void recordToolbarPictures();
    void dressedToolbarKeepsEveryButtonInView();
    void tastoToolbar_data();
    void tastoToolbar();
    void keyEvents_data();
    void keyEvents();
    void keysOfOtherWindowsAreLeftAlone();
    void toolbarKeysFollowTheButtons();
    void tastoCtrlAlt_data();
    void tastoCtrlAlt();
    void impostaModificaToolbar();
    void errorBoxes_data();
    void errorBoxes();
    void erroreFromFailures();
    void controllaCampi_data();
    void controllaCampi();
};

void TestFormKit::recordToolbarButtons()
{
    // A "-" entry becomes a separator, and a key with no default caption, such as "Stampa", shows
    // the key itself as its text.
    RecordToolbar toolbar({"Primo", "Ultimo", "Chiudi", "Conferma", "Annulla", "-", "Stampa"});
    // The toolbar takes this object name whatever keys it is given.
    QCOMPARE(toolbar.objectName(), QStringLiteral("tlbBase"));
    const QList<QAction *> actions = toolbar.actions();
    QCOMPARE(actions.size(), 7);
    QCOMPARE(actions.at(1)->objectName(), QStringLiteral("Ultimo"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("&Ultimo"));
    QCOMPARE(actions.at(1)->toolTip(), QStringLiteral("Ultimo record"));
    QCOMPARE(actions.at(2)->text(), QStringLiteral("&Chiudi"));
    QCOMPARE(actions.at(2)->toolTip(), QStringLiteral("Esci"));
    // The separator keeps its place in the list, at index 5, so indexes count separators too.
    QVERIFY(actions.at(5)->isSeparator());
    QCOMPARE(actions.at(6)->text(), QStringLiteral("Stampa"));
    // A form opens browsing: confirm and cancel wait hidden.
    QStringList visible;
    // Separators are skipped so that only buttons are compared; Conferma and Annulla are missing
    // from the expected list because a new toolbar starts them hidden.
    for (QAction *action : actions) {
        if (action->isVisible() && !action->isSeparator())
            visible << action->objectName();
    }
    QCOMPARE(visible, QStringList({"Primo", "Ultimo", "Chiudi", "Stampa"}));

    // addButton returns the new action and registers it under its key, so button() finds it; the
    // given caption and tooltip take the place of any defaults.
    QAction *cerca = toolbar.addButton("Cerca", "C&erca", "Apre la maschera di ricerca soggetti");
    QCOMPARE(toolbar.button("Cerca"), cerca);
    QCOMPARE(cerca->toolTip(), QStringLiteral("Apre la maschera di ricerca soggetti"));
    // The static helpers give the default caption and tooltip without a toolbar; the mnemonic is
    // not always on the first letter, as "Aggio&rna" shows.
    QCOMPARE(RecordToolbar::defaultCaption("Aggiorna"), QStringLiteral("Aggio&rna"));
    QCOMPARE(RecordToolbar::defaultToolTip("Elimina"),
             QStringLiteral("Elimina definitivamente il record selezionato"));
    // button() returns null for a key never added; TastoToolbar's misses for E and S without their
    // buttons come from the same lookup.
    QVERIFY(!toolbar.button("Scheda"));
}

void TestFormKit::recordToolbarPictures_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hasPicture");
    // Pictures are found for the aliased key "Esci", for a key with a space and for an upper-case
    // key; "Check" has none.
    QTest::newRow("Primo") << "Primo" << true;
    QTest::newRow("Chiudi") << "Chiudi" << true;
    QTest::newRow("Esci, as Chiudi") << "Esci" << true;
    QTest::newRow("key with a space") << "Inserire Quantita" << true;
    QTest::newRow("upper-case key") << "ORIGINE" << true;
    QTest::newRow("no picture") << "Check" << false;
}

void TestFormKit::recordToolbarPictures()
{
    QFETCH(QString, key);
    QFETCH(bool, hasPicture);
    // A toolbar with a single key keeps the picture lookup apart from any other button.
    RecordToolbar toolbar({key});
    QAction *button = toolbar.button(key);
    QVERIFY(button);
    QCOMPARE(!button->icon().isNull(), hasPicture);
    if (!hasPicture)
        return;
    // Style and size are only checked on rows that have a picture.
    QCOMPARE(toolbar.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(toolbar.iconSize(), QSize(24, 24));
    const QSize size(24, 24);
    // Each icon mode is rendered at 24x24; the normal and lit renderings must differ.
    const QImage normal = button->icon().pixmap(size, QIcon::Normal).toImage();
    const QImage lit = button->icon().pixmap(size, QIcon::Active).toImage();
    const QImage disabled = button->icon().pixmap(size, QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), size);
    QCOMPARE(lit.size(), size);
    QVERIFY(normal != lit);
    // The lit picture is the vivid one, the disabled one drawn in greys from the normal one.
    const auto saturation = [](const QImage &image) {
        // Highest HSV saturation among pixels over half opaque (alpha above 128), so faint edges
        // don't count: an opaque pure red pixel gives 255, any grey gives 0.
        int most = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 128)
                    most = std::max(most, c.hsvSaturation());
            }
        }
        return most;
    };
    QVERIFY2(saturation(lit) > saturation(normal),
             qPrintable(QStringLiteral("%1 <= %2").arg(saturation(lit)).arg(saturation(normal))));
    // A ceiling of 40 out of 255 allows a slight tint but fails any clearly coloured pixel.
    QVERIFY2(saturation(disabled) < 40, qPrintable(QString::number(saturation(disabled))));
}

// dress() works on a plain QToolBar the form built itself: pictures are matched by object name,
// and "Proprio", having none, must still stay in view.
void TestFormKit::dressedToolbarKeepsEveryButtonInView()
{
    // A toolbar of a form's own, with a button that has no picture.
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *toolbar = new QToolBar(&form);
    for (const char *key : {"Primo", "Ultimo", "Aggiorna", "Stampa", "Filtra", "Chiudi", "Proprio"}) {
        QAction *action = toolbar->addAction(QString::fromLatin1(key));
        action->setObjectName(QString::fromLatin1(key));
    }
    layout->addWidget(toolbar);
    layout->addStretch(1);
    // Called once the actions exist, since the checks below read the pictures from those same
    // actions.
    RecordToolbar::dress(toolbar);
    QCOMPARE(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QStringList withPicture;
    for (QAction *action : toolbar->actions()) {
        if (!action->icon().isNull())
            withPicture << action->objectName();
    }
    // Only "Proprio" is missing, so a key with no picture is left as text without blocking the
    // others.
    QCOMPARE(withPicture, QStringList({"Primo", "Ultimo", "Aggiorna", "Stampa", "Filtra", "Chiudi"}));

    // At the smallest size its layout allows, no button goes into the overflow menu.
    form.resize(form.minimumSizeHint());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.width(), form.minimumSizeHint().width());
    QVERIFY(form.width() >= toolbar->sizeHint().width());
    // "qt_toolbar_ext_button" is the object name QToolBar gives its extension button; it exists
    // but must stay hidden.
    const auto *overflow = toolbar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(overflow);
    QVERIFY(!overflow->isVisible());
    // widgetForAction gives the tool button behind each action, and each one must be visible.
    for (QAction *action : toolbar->actions())
        QVERIFY2(toolbar->widgetForAction(action)->isVisible(), qPrintable(action->objectName()));
}

// keyCode is a plain integer key code, and the row name gives its letter; expected is the button
// TastoToolbar should pick, or empty for a miss.
void TestFormKit::tastoToolbar_data()
{
    addToolbarColumns();
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<QString>("expected");

    const QStringList none;
    const QStringList withoutAnnulla{"Aggiungi", "Chiudi", "Conferma"};
    const QStringList withoutConferma{"Aggiungi", "Chiudi", "Annulla"};
    // The extras give E, S and K a button to find; without them those letters miss.
    const QStringList extras = standardKeys + QStringList{"Cerca", "Scheda", "Check", "Stampa"};

    QTest::newRow("P") << none << none << none << none << 80 << "Primo";
    QTest::newRow("N") << none << none << none << none << 78 << "Indietro";
    QTest::newRow("V") << none << none << none << none << 86 << "Avanti";
    QTest::newRow("U") << none << none << none << none << 85 << "Ultimo";
    QTest::newRow("L") << none << none << none << none << 76 << "Elimina";
    QTest::newRow("M") << none << none << none << none << 77 << "Modifica";
    QTest::newRow("R") << none << none << none << none << 82 << "Aggiorna";
    QTest::newRow("E with Cerca") << extras << none << none << none << 69 << "Cerca";
    QTest::newRow("S with Scheda") << extras << none << none << none << 83 << "Scheda";
    QTest::newRow("K with Check") << extras << none << none << none << 75 << "Check";
    QTest::newRow("E without Cerca") << none << none << none << none << 69 << "";
    QTest::newRow("S without Scheda") << none << none << none << none << 83 << "";
    // A hidden button is never picked, while a disabled one still is, as the next row shows.
    QTest::newRow("P hidden") << none << none << QStringList{"Primo"} << none << 80 << "";
    QTest::newRow("P disabled") << none << none << none << QStringList{"Primo"} << 80 << "Primo";
    QTest::newRow("A Annulla shown") << none << QStringList{"Annulla"} << none << none << 65 << "Annulla";
    QTest::newRow("A Annulla shown, disabled")
        << none << QStringList{"Annulla"} << none << QStringList{"Annulla"} << 65 << "Annulla";
    // Annulla starts hidden on a new toolbar, so A falls back to Aggiungi without listing Annulla
    // as hidden.
    QTest::newRow("A Annulla hidden") << none << none << none << none << 65 << "Aggiungi";
    QTest::newRow("A both hidden") << none << none << QStringList{"Aggiungi"} << none << 65 << "";
    // With no Annulla button at all, A gives nothing even though Aggiungi is there: the fallback
    // needs an Annulla button that exists but is hidden. C behaves the same with Conferma and
    // Chiudi.
    QTest::newRow("A no Annulla button") << withoutAnnulla << none << none << none << 65 << "";
    QTest::newRow("C Conferma shown") << none << QStringList{"Conferma"} << none << none << 67 << "Conferma";
    QTest::newRow("C Conferma hidden") << none << none << none << none << 67 << "Chiudi";
    QTest::newRow("C no Conferma button") << withoutConferma << none << none << none << 67 << "";
    // Only the fixed set of letters maps to buttons; a letter taken from the name of some other
    // button in the toolbar finds nothing.
    QTest::newRow("own button's letter") << extras << none << none << none << int('T') << "";
    // The lower-case code differs from the upper-case one and misses, so matching is on the exact
    // code.
    QTest::newRow("lower-case p") << none << none << none << none << int('p') << "";
    QTest::newRow("F") << none << none << none << none << 70 << "";
    QTest::newRow("Escape") << none << none << none << none << int(Qt::Key_Escape) << "";
}

void TestFormKit::tastoToolbar()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, disabled);
    QFETCH(int, keyCode);
    QFETCH(QString, expected);

    RecordToolbar toolbar;
    prepare(toolbar, keys, shown, hidden, disabled);
    // TastoToolbar takes the code by reference and sets it to 0 on a hit; the copy keeps keyCode
    // for the comparison.
    int code = keyCode;
    QCOMPARE(core::TastoToolbar(code, &toolbar), expected);
    // A hit swallows the key; a miss lets it pass on unchanged.
    QCOMPARE(code, expected.isEmpty() ? keyCode : 0);

    // With a null toolbar it returns an empty string and leaves the code as it was.
    int anyCode = 80;
    QCOMPARE(core::TastoToolbar(anyCode, nullptr), QString());
    QCOMPARE(anyCode, 80);
}

// Only Ctrl+Alt, with or without Shift, reaches a button; any other mix of modifiers leaves the
// press to the text box.
void TestFormKit::keyEvents_data()
{
    addToolbarColumns();
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("clicked");

    const QStringList none;
    // Modifiers are stored as int for the column and cast back to Qt::KeyboardModifiers when the
    // key is sent.
    const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const int all = ctrlAlt | Qt::ShiftModifier;

    QTest::newRow("Ctrl+Alt+P") << none << none << none << none << ctrlAlt << int(Qt::Key_P) << "Primo";
    QTest::newRow("Ctrl+Alt+Shift+P") << none << none << none << none << all << int(Qt::Key_P) << "Primo";
    QTest::newRow("Alt+P") << none << none << none << none << int(Qt::AltModifier) << int(Qt::Key_P) << "";
    QTest::newRow("Ctrl+P") << none << none << none << none << int(Qt::ControlModifier) << int(Qt::Key_P)
                            << "";
    QTest::newRow("Shift+P") << none << none << none << none << int(Qt::ShiftModifier) << int(Qt::Key_P)
                             << "";
    QTest::newRow("P") << none << none << none << none << 0 << int(Qt::Key_P) << "";
    QTest::newRow("Ctrl+Alt+A adding") << none << none << none << none << ctrlAlt << int(Qt::Key_A)
                                       << "Aggiungi";
    // Editing: Annulla and Conferma shown, Annulla disabled, yet the chord still clicks it, just
    // as TastoToolbar picks disabled buttons.
    QTest::newRow("Ctrl+Alt+A editing, disabled")
        << none << QStringList{"Annulla", "Conferma"} << none << QStringList{"Annulla"} << ctrlAlt
        << int(Qt::Key_A) << "Annulla";
    QTest::newRow("Ctrl+Alt+Shift+C editing") << none << QStringList{"Annulla", "Conferma"} << none << none
                                              << all << int(Qt::Key_C) << "Conferma";
    // Conferma starts hidden, so while browsing C falls to Chiudi.
    QTest::newRow("Ctrl+Alt+C browsing") << none << none << none << none << ctrlAlt << int(Qt::Key_C)
                                         << "Chiudi";
    QTest::newRow("Ctrl+Alt+E without Cerca") << none << none << none << none << ctrlAlt << int(Qt::Key_E)
                                              << "";
}

void TestFormKit::keyEvents()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, disabled);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(QString, clicked);

    // A new SmallForm for each row keeps clicks and recorded keys from carrying over.
    SmallForm small;
    prepare(*small.toolbar, keys, shown, hidden, disabled);
    small.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&small.form));
    // Active as well as exposed, so the press goes to the focused text box of this window.
    QVERIFY(QTest::qWaitForWindowActive(&small.form));
    small.txtNome->setFocus();

    QTest::keyClick(small.txtNome, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(small.clicked, clicked.isEmpty() ? QStringList() : QStringList{clicked});
    // The text box gets the key exactly when no button took it.
    QCOMPARE(small.recorder.keys.contains(key), clicked.isEmpty());
}

// Chords installed on one form must not catch presses in another top-level window, and the handler
// variant must pass the picked button to its callback.
void TestFormKit::keysOfOtherWindowsAreLeftAlone()
{
    SmallForm small;
    // Buttons added after installToolbarKeys, which the SmallForm constructor already ran, are
    // still reached by the chords.
    small.toolbar->addButtons(standardKeys);
    QLineEdit elsewhere;
    KeyRecorder recorder;
    elsewhere.installEventFilter(&recorder);
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));

    // The press goes to a separate window: the form records no click, and that window's box gets
    // the P.
    QTest::keyClick(&elsewhere, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(small.clicked, QStringList());
    QVERIFY(recorder.keys.contains(Qt::Key_P));

    // A form with its own handling of the picked button.
    QWidget form;
    RecordToolbar toolbar(standardKeys, &form);
    QLineEdit txt(&form);
    QStringList handled;
    // The third argument is a handler that receives the picked action; the test checks it gets
    // Ultimo for Ctrl+Alt+U.
    core::installToolbarKeys(&form, &toolbar,
                             [&handled](QAction *button) { handled << button->objectName(); });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    txt.setFocus();
    QTest::keyClick(&txt, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(handled, QStringList{"Ultimo"});
}

// The keys follow the buttons after they were made: a letter whose button is hidden or gone is
// left to the text box, and works again once its button is back.
void TestFormKit::toolbarKeysFollowTheButtons()
{
    SmallForm small;
    small.toolbar->addButtons(standardKeys);
    small.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&small.form));
    small.txtNome->setFocus();
    // Who took the key: the button pressed, or the text box.
    const auto premi = [&small] {
        small.clicked.clear();
        small.recorder.keys.clear();
        QTest::keyClick(small.txtNome, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QStringList presi = small.clicked;
        if (small.recorder.keys.contains(Qt::Key_P))
            presi << QStringLiteral("txtNome");
        return presi;
    };
    QAction *primo = small.toolbar->button("Primo");

    QCOMPARE(premi(), QStringList{"Primo"});
    // Hiding the button hands P to the text box; showing it again restores the chord.
    primo->setVisible(false);
    QCOMPARE(premi(), QStringList{"txtNome"});
    primo->setVisible(true);
    QCOMPARE(premi(), QStringList{"Primo"});
    // Removing the action has the same effect as hiding it, and adding it back puts it at the end
    // of the toolbar, where P still reaches it.
    small.toolbar->removeAction(primo);
    QCOMPARE(premi(), QStringList{"txtNome"});
    small.toolbar->addAction(primo);
    QCOMPARE(premi(), QStringList{"Primo"});
}

// tastoCtrlAlt registers a window-wide Ctrl+Alt chord for one key; Shift does not need a chord of
// its own, it is reported to the callback.
void TestFormKit::tastoCtrlAlt_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("azioni");

    const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("Ctrl+Alt+Tab") << ctrlAlt << int(Qt::Key_Tab) << QStringList{"Tab"};
    QTest::newRow("Ctrl+Alt+Shift+Tab") << int(ctrlAlt | Qt::ShiftModifier) << int(Qt::Key_Tab)
                                        << QStringList{"Tab+Shift"};
    // Backtab held with Shift runs Backtab's own action with the Shift flag set.
    QTest::newRow("Ctrl+Alt+Shift+Backtab") << int(ctrlAlt | Qt::ShiftModifier) << int(Qt::Key_Backtab)
                                            << QStringList{"Backtab+Shift"};
    QTest::newRow("Ctrl+Alt+P") << ctrlAlt << int(Qt::Key_P) << QStringList{"P"};
    // Chords missing Ctrl or Alt run nothing, nor does a key that was never registered, such as Q.
    QTest::newRow("Ctrl+Tab") << int(Qt::ControlModifier) << int(Qt::Key_Tab) << QStringList();
    QTest::newRow("Alt+P") << int(Qt::AltModifier) << int(Qt::Key_P) << QStringList();
    QTest::newRow("Ctrl+Alt+Q, not a key of the window") << ctrlAlt << int(Qt::Key_Q) << QStringList();
}

// A key of the window, pressed in a control of a panel of the window, runs its action; the
// same key pressed in another window is left to that window's control.
void TestFormKit::tastoCtrlAlt()
{
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(QStringList, azioni);

    QWidget finestra;
    auto *pannello = new QWidget(&finestra);
    auto *txtNome = new QLineEdit(pannello);
    (new QVBoxLayout(pannello))->addWidget(txtNome);
    (new QVBoxLayout(&finestra))->addWidget(pannello);
    QStringList eseguite;
    // Two QShortcut objects come back for each key; the rows show that both the plain and the
    // Shift chord reach the same callback.
    for (const int tasto : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_P}) {
        const QList<QShortcut *> scorciatoie
                = core::tastoCtrlAlt(&finestra, tasto, [&eseguite, tasto](Qt::KeyboardModifiers premuti) {
                      // The label is the key's QKeySequence text with "+Shift" added when Shift
                      // was held: Ctrl+Alt+Shift+Tab gives "Tab+Shift".
                      eseguite << QKeySequence(tasto).toString()
                                          + (premuti.testFlag(Qt::ShiftModifier) ? "+Shift" : "");
                  });
        QCOMPARE(scorciatoie.size(), 2);
    }
    finestra.show();
    QVERIFY(QTest::qWaitForWindowActive(&finestra));
    txtNome->setFocus();
    // The press comes from a control inside a child panel, so the chord has to work below the
    // window's own level.
    QTest::keyClick(txtNome, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(eseguite, azioni);

    eseguite.clear();
    QLineEdit altrove;
    KeyRecorder recorder;
    altrove.installEventFilter(&recorder);
    altrove.show();
    QVERIFY(QTest::qWaitForWindowActive(&altrove));
    // The same chord in a separate window runs no action, and that window's control gets the key.
    QTest::keyClick(&altrove, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(eseguite, QStringList());
    QVERIFY(recorder.keys.contains(key));
}

// ImpostaModificaToolbar(true) hides the edit keys and shows everything else; false does the
// reverse. The false, true, false order checks both switches and a return.
void TestFormKit::impostaModificaToolbar()
{
    // For a separator editButton is false, so the check expects separators visible only while
    // browsing; they stay in the list, so the count is 2 on every pass.
    RecordToolbar toolbar(standardKeys + QStringList{"-", "Attivi", "-", "Stampa", "EditMenu", "Scheda"});
    // Elimina and Conferma are disabled before any switch; after being hidden and shown again they
    // must still be disabled, while Modifica and Annulla stay enabled.
    toolbar.button("Elimina")->setEnabled(false);
    toolbar.button("Conferma")->setEnabled(false);
    const QStringList editKeys{"Conferma", "Annulla", "EditMenu"};

    for (bool browse : {false, true, false}) {
        core::ImpostaModificaToolbar(browse, &toolbar);
        int separators = 0;
        for (QAction *action : toolbar.actions()) {
            const bool editButton = editKeys.contains(action->objectName());
            QVERIFY2(action->isVisible() == (editButton != browse), qPrintable(action->objectName()));
            separators += action->isSeparator() ? 1 : 0;
        }
        QCOMPARE(separators, 2);
        // A hidden action also reports itself disabled; shown again, each keeps its own state.
        QAction *shownDisabled = toolbar.button(browse ? "Elimina" : "Conferma");
        QAction *shownEnabled = toolbar.button(browse ? "Modifica" : "Annulla");
        QVERIFY(!shownDisabled->isEnabled());
        QVERIFY(shownEnabled->isEnabled());
    }
}

// Selects which of the four error functions a row calls.
enum class Box { Generico, Aggiornamento, Dati, Operazione };
// Declaring the metatype lets Box be used as a QTest column.
Q_DECLARE_METATYPE(Box)

void TestFormKit::errorBoxes_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("expectedText");

    // The icon is stored as int for the column; only the update box uses Information, the others
    // Critical.
    const int critical = int(platform::MsgIcon::Critical);
    // The generic box takes only the Errore, so testo and titolo stay empty here.
    QTest::newRow("generico") << Box::Generico << "" << "" << critical << "Intercettazione errori!"
                              << "Errore Nr. 3021\n\nDescrizione: \nNessun record corrente.";
    // The context line, when given, goes after the fixed lines; when empty it is left out rather
    // than written as a blank line.
    QTest::newRow("aggiornamento senza contesto")
        << Box::Aggiornamento << "" << "" << int(platform::MsgIcon::Information) << "Errore di aggiornamento"
        << "Errore Nr. 3021:  - Nessun record corrente.\n"
           "Errore nell'aggiornamento automatico!\n"
           "Aggiornare manualmente la maschera!\n"
           "Nel caso di persistenza dell'Errore, contattare il Programmatore\n"
           "\n"
           "assistenza@vendaro.it";
    QTest::newRow("aggiornamento con contesto")
        << Box::Aggiornamento << "frmArticoli.AggiornaElenco" << "" << int(platform::MsgIcon::Information)
        << "Errore di aggiornamento"
        << "Errore Nr. 3021:  - Nessun record corrente.\n"
           "Errore nell'aggiornamento automatico!\n"
           "Aggiornare manualmente la maschera!\n"
           "frmArticoli.AggiornaElenco\n"
           "Nel caso di persistenza dell'Errore, contattare il Programmatore\n"
           "\n"
           "assistenza@vendaro.it";
    QTest::newRow("dati senza contesto")
        << Box::Dati << "" << "" << critical << "Intercettazione Errori DATI"
        << "Errore Nr. 3021:  - Nessun record corrente.\n"
           "Errore nel trasporto dei dati\n"
           "Si consiglia di chiudere e riavviare il programma!\n"
           "\n"
           "\n"
           "Nel caso in cui l'errore persista, contattare il programmatore\n"
           "assistenza@vendaro.it";
    QTest::newRow("dati con contesto")
        << Box::Dati << "Salvataggio articolo" << "" << critical << "Intercettazione Errori DATI"
        << "Errore Nr. 3021:  - Nessun record corrente.\n"
           "Errore nel trasporto dei dati\n"
           "Si consiglia di chiudere e riavviare il programma!\n"
           "\n"
           "\n"
           "Salvataggio articolo\n"
           "Nel caso in cui l'errore persista, contattare il programmatore\n"
           "assistenza@vendaro.it";
    // A given titolo becomes the box title; without one the title is "Intercettazione errori".
    QTest::newRow("operazione con titolo")
        << Box::Operazione << "Copia del database non riuscita" << "Backup" << critical << "Backup"
        << "Errore Nr. 3021,  Nessun record corrente.\n"
           "Copia del database non riuscita\n"
           "\n"
           "Nel caso in cui l'errore persista, contattare il programmatore";
    QTest::newRow("operazione senza titolo")
        << Box::Operazione << "Eliminazione non riuscita" << "" << critical << "Intercettazione errori"
        << "Errore Nr. 3021,  Nessun record corrente.\n"
           "Eliminazione non riuscita\n"
           "\n"
           "Nel caso in cui l'errore persista, contattare il programmatore";
}

void TestFormKit::errorBoxes()
{
    QFETCH(Box, box);
    QFETCH(QString, testo);
    QFETCH(QString, titolo);
    QFETCH(int, icon);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, expectedText);

    // The prompter collects the boxes shown while it exists; each call must produce exactly one
    // box, with only an OK button.
    platform::FakePrompter prompter;
    const Errore errore(3021, QStringLiteral("Nessun record corrente."));
    switch (box) {
    case Box::Generico: core::ErroreGenerico(errore); break;
    case Box::Aggiornamento: core::ErroreAggiornamento(errore, testo); break;
    case Box::Dati: core::ErroreDati(errore, testo); break;
    case Box::Operazione: core::ErroreOperazione(errore, testo, titolo); break;
    }
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(int(prompter.last().icon), icon);
    QCOMPARE(prompter.last().buttons, platform::MsgButtons::OkOnly);
    QCOMPARE(prompter.last().title, expectedTitle);
    QCOMPARE(prompter.last().text, expectedText);
}

// An Errore built from a QSqlError takes a numeric native code as numero; a non-numeric one leaves
// numero 0 and is kept in codice, which numeroMostrato shows instead.
void TestFormKit::erroreFromFailures()
{
    const Errore sqlite(QSqlError("Unable to fetch row", "UNIQUE constraint failed: CODICI_IVA.CODICE",
                                  QSqlError::StatementError, "19"));
    QCOMPARE(sqlite.numero, 19L);
    // A UNIQUE failure becomes a message naming the column after the dot, CODICE from
    // "CODICI_IVA.CODICE"; a CHECK failure keeps the database text as it is.
    QCOMPARE(sqlite.descrizione, QStringLiteral("Valore già presente nel campo CODICE!"));
    const Errore check(QSqlError("Unable to fetch row", "CHECK constraint failed: CODICI_IVA",
                                 QSqlError::StatementError, "19"));
    QCOMPARE(check.descrizione, QStringLiteral("CHECK constraint failed: CODICI_IVA"));

    const Errore postgres(QSqlError("Unable to create query", "relation \"pippo\" does not exist",
                                    QSqlError::StatementError, "42P01"));
    QCOMPARE(postgres.numero, 0L);
    QCOMPARE(postgres.codice, QStringLiteral("42P01"));
    QCOMPARE(postgres.numeroMostrato(), QStringLiteral("42P01"));
    QCOMPARE(postgres.descrizione, QStringLiteral("relation \"pippo\" does not exist"));

    // With no database text, the description falls back to the driver text.
    const Errore driverOnly(QSqlError("Driver not loaded", QString(), QSqlError::ConnectionError));
    QCOMPARE(driverOnly.numero, 0L);
    QCOMPARE(driverOnly.descrizione, QStringLiteral("Driver not loaded"));

    // A path that cannot be opened: Errore from a QFile takes the QFileDevice error code as numero
    // and errorString as description.
    QFile missing(QStringLiteral("/nonexistent-folder/db.mdb"));
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    const Errore file(missing);
    QCOMPARE(file.numero, long(QFileDevice::OpenError));
    QCOMPARE(file.descrizione, missing.errorString());
    QVERIFY(!file.descrizione.isEmpty());
}

void TestFormKit::controllaCampi_data()
{
    QTest::addColumn<QStringList>("testi"); // quantity (whole, up to 9.999), filter, price
    QTest::addColumn<QStringList>("messaggi");
    QTest::newRow("all storable") << QStringList{"3", "", "1,25"} << QStringList();
    // The middle box gets no NomeCampo, so its malformed "1,2,3" is not checked.
    QTest::newRow("a box without a field name is not checked")
            << QStringList{"3", "1,2,3", "2"} << QStringList();
    QTest::newRow("a fraction in a whole-number box")
            << QStringList{"1,5", "", "1,25"}
            << QStringList{"Il valore del campo Quantità non è valido."};
    QTest::newRow("no number") << QStringList{"3", "", "1-2"}
                               << QStringList{"Il valore del campo Prezzo non è valido."};
    // Both the quantity and the price are bad, but only the quantity's message appears, so the
    // check stops at the first refusal.
    QTest::newRow("the first refusal in tab order only")
            << QStringList{"10000", "", "1-2"}
            << QStringList{"Il valore del campo Quantità è troppo grande: il massimo è 9.999."};
    // Twenty digits exceed the largest amount a box holds; the message gives that maximum with dot
    // grouping and a decimal comma.
    QTest::newRow("beyond any amount")
            << QStringList{"3", "", "99999999999999999999"}
            << QStringList{"Il valore del campo Prezzo è troppo grande: "
                           "il massimo è 922.337.203.685.477,58."};
}

void TestFormKit::controllaCampi()
{
    QFETCH(QStringList, testi);
    QFETCH(QStringList, messaggi);
    platform::FakePrompter prompter;
    QWidget finestra;
    auto *layout = new QVBoxLayout(&finestra);
    QList<widgets::txtEuroQV *> caselle;
    // Boxes added through the layout become children of finestra, which is all ControllaCampi is
    // given to find them.
    for (int i = 0; i < 3; ++i) {
        caselle << new widgets::txtEuroQV;
        layout->addWidget(caselle.last());
        caselle.last()->setText(testi.at(i));
    }
    caselle[0]->setNrdecimali(0);
    caselle[0]->setMassimo(Money::fromWhole(9999));
    core::NomeCampo(caselle[0], QStringLiteral("Quantità"));
    core::NomeCampo(caselle[2], QStringLiteral("Prezzo"));
    // ControllaCampi returns true exactly when no box was shown, and a refusal is shown with the
    // Exclamation icon.
    QCOMPARE(core::ControllaCampi(&finestra), messaggi.isEmpty());
    QCOMPARE(prompter.texts(), messaggi);
    if (!messaggi.isEmpty())
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
    // Checking never rewrites a box, not even one it refuses.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(caselle[i]->text(), testi.at(i));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestFormKit)
#include "tst_formkit.moc"
