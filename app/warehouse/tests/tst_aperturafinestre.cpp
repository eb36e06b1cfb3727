/*
 * Checks that the program's windows open usable: each child window opened from its menu command in
 * a main window resized to 1366 x 768, each search dialog, and the invoice card through its tabs,
 * edit modes and maximising. The helpers in the anonymous namespace turn what a user would see
 * wrong into readable lines; `difetti` gathers them, and tests require the list to be empty,
 * printing it joined on failure. Two further tests end the program's PostgreSQL session from a
 * second connection. They expect one shared "Connessione interrotta" box, both when a list window
 * opens or refreshes and when a paged list asks for another page. `init` builds a fresh
 * `Programma` before each test row and `cleanup` destroys it, so no window or database state
 * passes from one row to the next.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/generale.h"
#include "app/documents/frmdocumenticerca.h"
#include "app/documents/frmfattureattive.h"
#include "app/documents/schedarighefattura.h"
#include "app/warehouse/registrafinestre.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktoolbaredit.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

#include <functional>

namespace {

// Defect lines name a widget by its objectName, or by its class name when it has none, so unnamed
// widgets can still be told apart in a failure.
QString nome(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// Formats a rectangle as "x,y wxh": QRect(10, 20, 300, 40) gives "10,20 300x40".
QString testo(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The input boxes a caption can name; only these count in the caption-without-box check at the end
// of `controlliNonVisibili`.
bool casella(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const widgets::mkDBLV *>(w)
           || qobject_cast<const NewDataControlMarnok::NewDataControl *>(w);
}

// The wider set of widgets that must not be cut: the input boxes plus captions, buttons, item
// views and tab bars.
bool controllo(const QWidget *w)
{
    return casella(w) || qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabBar *>(w);
}

// Inside a list's rows or a toolbar a control is the list's or the toolbar's business.
bool internoA(const QWidget *w, const QWidget *window)
{
    // The walk stops at `window`, so containers outside the window under test never count. A
    // widget with a toolbar, item view, spin box, combo box or date control above it is skipped,
    // for example the line edit that a QComboBox holds.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QToolBar *>(p) || qobject_cast<const QAbstractItemView *>(p)
            || qobject_cast<const widgets::mkDBLV *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const NewDataControlMarnok::NewDataControl *>(p))
            return true;
    }
    // Direct children of `window` and widgets inside plain containers reach here and are checked.
    return false;
}

// The controls of what is shown now: each one whole inside the window and every container
// around it, no caption shown without the box it names.
QStringList controlliNonVisibili(QWidget *window)
{
    QStringList out;
    // findChildren searches recursively, so controls nested in group boxes and tab pages are
    // included.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // isVisible is false when any ancestor is hidden, so controls on tab pages not shown now
        // are skipped; top-level children such as popups are skipped too.
        if (!w->isVisible() || w->isWindow() || !controllo(w) || internoA(w, window))
            continue;
        // Cut by any container up to the screen: the window's own frame and work area too.
        QRect visibile(w->mapToGlobal(QPoint(0, 0)), w->size());
        // Each ancestor's rectangle, in screen coordinates, is intersected in turn, up to the
        // first top-level widget. For a child window that walk passes the MDI area, so a window
        // dragged partly out of view also cuts its controls. Example: a 100x20 box whose right 30
        // px lie past a parent's edge ends as a 70x20 rectangle.
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            visibile &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
            if (p->isWindow())
                break;
        }
        // Moving the rectangle into window coordinates only changes the reported position; the
        // size test below does not depend on it.
        visibile.translate(-window->mapToGlobal(QPoint(0, 0)));
        // Only the size is compared, so a control that is whole but moved passes, and any trimming
        // on any side is reported.
        if (visibile.size() != w->size())
            out << QStringLiteral("%1 tagliato: visibile %2 di %3x%4")
                           .arg(nome(w), testo(visibile))
                           .arg(w->width())
                           .arg(w->height());
    }
    // Adjacent layout items are paired: a visible label at i-1 followed by an input box at i.
    // isHidden is true only when the box itself was hidden, not when its page is, so a caption
    // whose own box was hidden is reported while whole hidden pages are not.
    for (QLayout *layout : window->findChildren<QLayout *>()) {
        // Starting at 1 gives every box a predecessor; a layout with zero or one item yields
        // nothing.
        for (int i = 1; i < layout->count(); ++i) {
            auto *etichetta = qobject_cast<QLabel *>(layout->itemAt(i - 1)->widget());
            QWidget *box = layout->itemAt(i)->widget();
            if (etichetta && box && etichetta->isVisible() && casella(box) && box->isHidden())
                out << QStringLiteral("\"%1\" senza %2").arg(etichetta->text(), nome(box));
        }
    }
    return out;
}

// What a user would see wrong in a window at its opening size: a frame outside the work area,
// controls squeezed below the size they need or cut by the window's edge, record-toolbar
// buttons without a picture or pushed into the overflow menu, list titles or columns cut, a
// tab page that shows captions without their boxes however it is reached.
QStringList difetti(QWidget *window, const QRect &cornice, const QRect &lavoro)
{
    QStringList out;
    // For child windows `cornice` is the subwindow's geometry in MDI viewport coordinates and
    // `lavoro` the viewport rect at 0,0; for dialogs both are frame geometries in screen
    // coordinates. Either way the pair can be compared directly.
    if (!lavoro.contains(cornice))
        out << QStringLiteral("cornice %1 fuori dall'area %2").arg(testo(cornice), testo(lavoro));
    // The window's layout sets minimumSizeHint; being smaller means something is squeezed.
    const QSize minimo = window->minimumSizeHint();
    if (window->width() < minimo.width() || window->height() < minimo.height())
        out << QStringLiteral("%1x%2 sotto il minimo %3x%4")
                       .arg(window->width())
                       .arg(window->height())
                       .arg(minimo.width())
                       .arg(minimo.height());

    for (QToolBar *toolbar : window->findChildren<QToolBar *>()) {
        if (!toolbar->isVisible())
            continue;
        // QToolBar shows this extension button only when some actions do not fit in the bar.
        const auto *overflow = toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        if (overflow && overflow->isVisible())
            out << nome(toolbar) + QStringLiteral(": pulsanti nel menu \"››\"");
        for (QAction *action : toolbar->actions()) {
            // Separators and widget actions have no tool button or picture to check.
            if (!action->isVisible() || action->isSeparator() || qobject_cast<QWidgetAction *>(action))
                continue;
            // widgetForAction gives no visible button for an action moved to the overflow menu, so
            // one action may be reported both here and by the extension-button check.
            QWidget *button = toolbar->widgetForAction(action);
            if (!button || !button->isVisible())
                out << nome(toolbar) + u'.' + action->objectName() + QStringLiteral(" non visibile");
            if (action->icon().isNull())
                out << nome(toolbar) + u'.' + action->objectName() + QStringLiteral(" senza immagine");
        }
    }

    for (QHeaderView *header : window->findChildren<QHeaderView *>()) {
        if (!header->isVisible() || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        // The style's header margin is counted on both sides of the title.
        const int margine = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < header->count(); ++c) {
            // Hidden or zero-width columns are not meant to be read, so their titles are not
            // measured.
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString titolo = header->model()->headerData(c, Qt::Horizontal).toString();
            // Example: a title 60 px wide with a 4 px margin needs 68; a 64 px section is reported
            // as "largo 64 su 68".
            const int serve = header->fontMetrics().horizontalAdvance(titolo) + 2 * margine;
            if (header->sectionSize(c) < serve)
                out << QStringLiteral("%1: titolo \"%2\" largo %3 su %4")
                               .arg(nome(header->parent()), titolo)
                               .arg(header->sectionSize(c))
                               .arg(serve);
        }
    }

    // A window narrower than the work area shows its lists' columns whole.
    for (QTreeView *tree : window->findChildren<QTreeView *>()) {
        // A window whose frame already spans the work area cannot grow any wider, so its lists are
        // allowed to scroll sideways; the same goes for trees inside lists or toolbars.
        if (!tree->isVisible() || tree->isHeaderHidden() || internoA(tree, window)
            || cornice.width() >= lavoro.width())
            continue;
        // The header's length is the sum of its visible sections; beyond the viewport width some
        // column is cut.
        if (tree->header()->length() > tree->viewport()->width())
            out << QStringLiteral("%1: colonne larghe %2 su %3")
                           .arg(nome(tree))
                           .arg(tree->header()->length())
                           .arg(tree->viewport()->width());
    }

    // The page shown at opening is checked first, then every other page in the loop below.
    out << controlliNonVisibili(window);
    // Each page as a click on its tab header shows it.
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        // The starting tab is kept so the window is put back as it opened; later checks and the
        // test's own steps expect that state.
        const int prima = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The current page was already checked, and a disabled tab cannot be clicked by a
            // user.
            if (i == prima || !tabs->isTabEnabled(i))
                continue;
            // Switching through the tab bar follows the same path as a click, and processing
            // events lets the new page lay out before it is measured.
            tabs->tabBar()->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString &d : controlliNonVisibili(window))
                out << QStringLiteral("%1 \"%2\": %3").arg(nome(tabs), tabs->tabText(i), d);
        }
        tabs->tabBar()->setCurrentIndex(prima);
        QCoreApplication::processEvents();
    }
    return out;
}

// The keys of the buttons a toolbar shows, in order.
QStringList mostrati(const QToolBar *toolbar)
{
    // Separators and hidden actions are left out; the order is the toolbar's order, so a
    // reordering also fails a comparison.
    QStringList out;
    for (const QAction *action : toolbar->actions()) {
        if (action->isVisible() && !action->isSeparator())
            out << action->objectName();
    }
    return out;
}

// Where each control and caption of the invoice card's head strip lies, in the strip.
QStringList testaFattura(const frmFattureAttive *card)
{
    QStringList out;
    // Direct children only. A widget with an objectName is listed by it, an unnamed label by its
    // caption, and any other unnamed widget is dropped. Geometry is in the strip's coordinates, so
    // lists taken in different modes compare entry by entry.
    for (const QWidget *w : card->tabPagamenti->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const auto *didascalia = qobject_cast<const QLabel *>(w);
        const QString nome = !w->objectName().isEmpty() ? w->objectName()
                             : didascalia                ? didascalia->text()
                                                         : QString();
        if (!nome.isEmpty())
            out << nome + u' ' + testo(w->geometry());
    }
    return out;
}

} // namespace

// Every child window and every search dialog, opened at its opening size in a main window of
// 1366 x 768, lies in the work area and shows its controls, toolbar buttons and list titles.
class tst_AperturaFinestre : public QObject
{
    Q_OBJECT

private:
    // Recreated by `init` and destroyed by `cleanup` around every test row.
    std::unique_ptr<masterfixture::Programma> programma;

private slots:
    void init()
    {
        // The windows are registered with the new program before any menu command is triggered.
        programma = std::make_unique<masterfixture::Programma>();
        warehouse::RegistraTutteLeFinestre();
        // The size is set before waiting for exposure, so every child window opens against the
        // final work area.
        programma->main->resize(1366, 768);
        QVERIFY(QTest::qWaitForWindowExposed(programma->main));
        QCoreApplication::processEvents();
    }

    void cleanup() { programma.reset(); }

    void finestraFiglia_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("form");
        // What the window says on opening over an empty database.
        QTest::addColumn<QStringList>("messaggi");
        // Rows the window lists, where its opening size depends on them.
        QTest::addColumn<QStringList>("dati");
        // An empty list used both for "no message expected" and for "no rows to insert".
        const QStringList niente;
        // The three rows come from one template with %1 set to 1, 2, 3: n = 2 gives code 'S2', a
        // name ending "2 S.n.c." and date 20240412.
        const QStringList scadenze = [] {
            QStringList righe;
            const QString riga = QStringLiteral(
                    "INSERT INTO SCADENZE (CODICE, RAGIONE_SOCIALE, ENTRATA, SCADENZA_DATA,"
                    " SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO,"
                    " SALDATA, ORIGINE, CODICE_TABELLA_ORIGINE, DESCRIZIONE, RIBA) VALUES ('S%1',"
                    " 'Officina Meccanica Fratelli Bernardinelli %1 S.n.c.', 1, 2024041%1, 123456789,"
                    " 0, 0, 0, 0, 'MANUALE', '', 'Rata %1 di 3 del saldo lavori di manutenzione', 0)");
            for (int n = 1; n <= 3; ++n)
                righe << riga.arg(n);
            return righe;
        }();
        // Each row holds the menu action's objectName, the form name later looked up with
        // core::loaded, the expected messages and the SQL to run first.
        QTest::newRow("categorie articoli") << "mnuFinestreCatArticoli" << "frmArticoliCategoria"
                                            << niente << niente;
        QTest::newRow("subcategorie") << "mnuSubCategorie" << "frmArticoliSubCategoria" << niente << niente;
        QTest::newRow("articoli") << "mnuFinestreArticoli" << "frmArticoli" << niente << niente;
        QTest::newRow("categorie soggetti") << "mnuCostantiTipologia" << "frmSoggettiCategoria"
                                            << niente << niente;
        QTest::newRow("soggetti") << "mnuFinestreSoggetti" << "frmSoggetti" << niente << niente;
        QTest::newRow("reperibili") << "mnuReperibili" << "frmReperibili" << niente << niente;
        QTest::newRow("codici iva") << "mnuFinestreCodiciIVA" << "frmIvaCodice" << niente << niente;
        QTest::newRow("categorie pagamenti") << "mnuPagamentiCategorie" << "frmPagamentiCategorie"
                                             << niente << niente;
        QTest::newRow("tipi pagamento") << "mnuPagamentiElenco" << "frmPagamentiAnagrafica"
                                        << niente << niente;
        // Over an empty database this window is expected to say exactly one thing on opening.
        QTest::newRow("fatture attive") << "mnuDocumentiFattureAttive" << "frmFattureAttive"
                                        << QStringList{"Nessun documento disponibile!"} << niente;
        QTest::newRow("scadenziario") << "mnuDocumentiScadenziario" << "frmScadenziario" << niente
                                      << scadenze;
        QTest::newRow("movimenti") << "mnuFinestraMovimentiMagazzino" << "frmMagazzinoMovimenti"
                                   << niente << niente;
        QTest::newRow("situazione") << "mnuFinestraSituazioneMagazzino" << "frmMagazzinoSituazione"
                                    << niente << niente;
        QTest::newRow("sottoscorta") << "mnuFinestraMagazzinoSottoscorta" << "frmMagazzinoSottoscorta"
                                     << niente << niente;
        QTest::newRow("carico") << "mnuFinestreCaricoMagazzino" << "frmMagazzinoAggiungi"
                                << niente << niente;
        QTest::newRow("scarico") << "mnuFinestreScaricoMagazzino" << "frmMagazzinoSottrai"
                                 << niente << niente;
    }

    void finestraFiglia()
    {
        QFETCH(QString, comando);
        QFETCH(QString, form);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, dati);
        // The rows are inserted before the command, so the window's first read already lists them.
        for (const QString &sql : dati)
            QVERIFY(programma->esegui(sql));
        // The prompter is set up before the command so any box shown while opening is caught and
        // compared with `messaggi` at the end.
        platform::FakePrompter prompter;
        QAction *command = programma->main->findChild<QAction *>(comando);
        QVERIFY(command);
        command->trigger();
        QWidget *window = core::loaded(form);
        QVERIFY(window);
        // A child window must sit in a QMdiSubWindow; its frame's geometry is what is checked
        // against the viewport.
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QCoreApplication::processEvents();
        const QStringList visti
                = difetti(window, frame->geometry(), programma->main->mdiArea->viewport()->rect());
        QVERIFY2(visti.isEmpty(), qPrintable(visti.join(QStringLiteral("; "))));
        // Compared after the layout checks, so a layout failure is reported first.
        QCOMPARE(prompter.texts(), messaggi);
    }

    // The invoice card showing an invoice: each tab shows its controls and pictured buttons, the
    // line toolbar keeps the same buttons after it is used, and the head strip keeps one layout
    // while browsing, adding and editing, and when the card is maximised.
    void schedaFatture()
    {
        platform::FakePrompter prompter;
        // A single invoice dated today, turned into the stored numeric form by DataInNumero.
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                               "DOCUMENTO_DATA, DOCUMENTO_CAUSALE, DOCUMENTO_TIPO, DOCUMENTO_SPEDITO, "
                               "CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, "
                               "SCADENZE_MANUALI) VALUES ('F1', 7, 'A', ?, 'Vendita', 'Fattura Immediata', "
                               "0, 'S1', 'Forniture Industriali Alfa e Beta di Rossi Mario e figli srl', "
                               "'22', 22, 0)"),
                {core::DataInNumero(platform::clock().today())}));
        programma->main->findChild<QAction *>(QStringLiteral("mnuDocumentiFattureAttive"))->trigger();
        auto *card = qobject_cast<frmFattureAttive *>(
                core::loaded(QStringLiteral("frmFattureAttive")));
        QVERIFY(card);
        auto *frame = qobject_cast<QMdiSubWindow *>(card->parentWidget());
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // The card must be showing this invoice, not an empty record, before its layout is judged.
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        const QRect lavoro = programma->main->mdiArea->viewport()->rect();
        // Each of the four entries of the card's first menu is chosen in turn, and the card must
        // show no defect after each one.
        for (int voce = 1; voce <= 4; ++voce) {
            card->vMenu_MenuItemClick(1, voce);
            QCoreApplication::processEvents();
            QCOMPARE(difetti(card, frame->geometry(), lavoro), QStringList());
        }

        // Entry 2 is chosen again before the line toolbar is read, and the toolbar must show
        // exactly Modifica and Elimina.
        card->vMenu_MenuItemClick(1, 2);
        const QStringList righe{QStringLiteral("Modifica"), QStringLiteral("Elimina")};
        QCOMPARE(mostrati(card->schedaRighe->tlbArticoli), righe);
        // Using each button must leave the same two buttons shown, checked after each click.
        for (int pulsante : {widgets::mkToolbarEdit::Modifica, widgets::mkToolbarEdit::Elimina}) {
            card->schedaRighe->tlbArticoli->clickButton(pulsante);
            QCoreApplication::processEvents();
            QCOMPARE(mostrati(card->schedaRighe->tlbArticoli), righe);
        }
        // The two add buttons sit outside the record toolbar, so `difetti` does not see their
        // pictures; they are checked here.
        for (const QPushButton *aggiungi :
             {card->schedaRighe->cmdAggiungiArticolo, card->schedaRighe->cmdAggiungiLibero})
            QVERIFY2(!aggiungi->icon().isNull(), qPrintable(aggiungi->objectName()));

        // Back on entry 1 the head strip is read in browse mode; its 16 entries become the
        // reference layout.
        card->vMenu_MenuItemClick(1, 1);
        QCoreApplication::processEvents();
        const QStringList sfoglia = testaFattura(card);
        QCOMPARE(sfoglia.size(), 16);
        for (const char *modo : {"Modifica", "Aggiungi"}) {
            // inModifica is checked both after entering and after Annulla, so the strip compared
            // really is the edit layout and the next mode starts from browsing.
            card->tlbBase_ButtonClick(QString::fromLatin1(modo));
            QVERIFY(card->inModifica());
            QCoreApplication::processEvents();
            QCOMPARE(testaFattura(card), sfoglia);
            card->tlbBase_ButtonClick(QStringLiteral("Annulla"));
            QVERIFY(!card->inModifica());
        }

        // Maximised, the boxes of the number, its suffix and the date stay where and as they were.
        const QList<QWidget *> fisse{static_cast<QWidget *>(card->txtNrDoucmento), card->txtVarNrDocumento,
                                     card->txtDataDocumento};
        // Geometries are stored before maximising so each box can be compared with its own earlier
        // place.
        QList<QRect> prima;
        for (QWidget *w : fisse)
            prima << w->geometry();
        frame->showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(frame->isMaximized());
        for (int i = 0; i < fisse.size(); ++i)
            QCOMPARE(fisse.at(i)->geometry(), prima.at(i));
        // The maximised frame must still lie in the work area and show everything whole.
        QCOMPARE(difetti(card, frame->geometry(), lavoro), QStringList());
    }

    // The server ends the program's session: opening a list window, or refreshing one that is
    // open, tells it in one box, the shared one, never as an empty list that says nothing. What
    // the window reads after its list (totals, the filters' names) adds no second box.
    void connessionePersa_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("aggiorna"); // the window's refresh: a toolbar key or a button
        QTest::addColumn<bool>("aperta");       // refreshed once open, else opened after the loss
        QTest::addColumn<bool>("saputa");       // the loss already met by an earlier action
        const struct
        {
            const char *riga, *comando, *form, *aggiorna;
        } finestre[] = {
            {"categorie articoli", "mnuFinestreCatArticoli", "frmArticoliCategoria", "Aggiorna"},
            {"subcategorie", "mnuSubCategorie", "frmArticoliSubCategoria", "Aggiorna"},
            {"codici iva", "mnuFinestreCodiciIVA", "frmIvaCodice", "Aggiorna"},
            {"categorie soggetti", "mnuCostantiTipologia", "frmSoggettiCategoria", "Aggiorna"},
            {"reperibili", "mnuReperibili", "frmReperibili", "Aggiorna"},
            {"categorie pagamenti", "mnuPagamentiCategorie", "frmPagamentiCategorie", "Aggiorna"},
            {"articoli", "mnuFinestreArticoli", "frmArticoli", "Aggiorna"},
            {"soggetti", "mnuFinestreSoggetti", "frmSoggetti", "Aggiorna"},
            {"tipi pagamento", "mnuPagamentiElenco", "frmPagamentiAnagrafica", "Aggiorna"},
            {"fatture attive", "mnuDocumentiFattureAttive", "frmFattureAttive", "Aggiorna"},
            {"scadenziario", "mnuDocumentiScadenziario", "frmScadenziario", "cmdFiltra"},
            {"movimenti", "mnuFinestraMovimentiMagazzino", "frmMagazzinoMovimenti", "Aggiorna"},
            {"situazione", "mnuFinestraSituazioneMagazzino", "frmMagazzinoSituazione", "Aggiorna"},
            {"sottoscorta", "mnuFinestraMagazzinoSottoscorta", "frmMagazzinoSottoscorta", "Aggiorna"},
        };
        // Every window gets four rows, for example "soggetti, aggiorna, già saputa", covering
        // opening versus refreshing, each with and without an earlier failed read.
        for (const auto &f : finestre) {
            for (const bool aperta : {false, true}) {
                for (const bool saputa : {false, true}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2%3")
                                                     .arg(QLatin1String(f.riga),
                                                          aperta ? QStringLiteral("aggiorna")
                                                                 : QStringLiteral("apertura"),
                                                          saputa ? QStringLiteral(", già saputa")
                                                                 : QString())))
                            << f.comando << f.form << f.aggiorna << aperta << saputa;
                }
            }
        }
    }

    void connessionePersa()
    {
        QFETCH(QString, comando);
        QFETCH(QString, form);
        QFETCH(QString, aggiorna);
        QFETCH(bool, aperta);
        QFETCH(bool, saputa);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        // The guard is declared after `database`, so it runs first and the program closes before
        // the test database goes away, even when a check returns early.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        // An invoice of this year, for the card to show.
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_DATA, "
                               "DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, SCADENZE_MANUALI) "
                               "VALUES ('F1', 1, ?, 'Fattura Immediata', 'S1', 'Alfa srl', 0)"),
                {core::DataInNumero(platform::clock().today())}));
        // The backend process of the program's own connection; exactly one row is expected.
        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        // The session is ended from a second connection, so the program's connection learns of the
        // loss only on its next read.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        // A box waits for its answer in an event loop of its own, as the real one does.
        prompter.onMessage = [](const platform::Message &) { QCoreApplication::processEvents(); };
        // What the window does once shown (its totals, the names of its filters) belongs to the
        // same action.
        const auto attendi = [] {
            // Five rounds of 20 ms, with events processed, give the window's queued follow-up
            // reads about 100 ms to run.
            for (int giro = 0; giro < 5; ++giro) {
                QTest::qWait(20);
                QCoreApplication::processEvents();
            }
        };
        QAction *command = programma->main->findChild<QAction *>(comando);
        QVERIFY(command);
        // Opened while the session is alive, the window must show no box at all.
        if (aperta) {
            command->trigger();
            attendi();
            QCOMPARE(prompter.texts(), QStringList());
        }

        QSqlQuery termina(altra.db());
        // PostgreSQL's second argument is a timeout in milliseconds: the call waits for the
        // backend to end, and true means it did.
        QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
        QVERIFY(termina.next() && termina.value(0).toBool());
        // Here the loss is met by a plain query first; the program must then record it and close
        // its database handle, so the window's read fails at once.
        if (saputa) {
            // An earlier action met the end of the session: every read now fails at once.
            QSqlQuery prima(programma->db());
            QVERIFY(!prima.exec(QStringLiteral("SELECT 1")));
            QVERIFY(core::ConnessionePersa());
            QVERIFY(!programma->db().isOpen());
        }

        if (aperta) {
            QWidget *window = core::loaded(form);
            QVERIFY(window);
            // The refresh is found as a button by objectName first. Among actions with that name,
            // one whose parent is a toolbar is preferred, otherwise the first one found is used.
            if (auto *pulsante = window->findChild<QAbstractButton *>(aggiorna)) {
                pulsante->click();
            } else {
                QAction *azione = nullptr;
                for (QAction *a : window->findChildren<QAction *>(aggiorna))
                    if (qobject_cast<QToolBar *>(a->parent()) || !azione)
                        azione = a;
                QVERIFY(azione);
                azione->trigger();
            }
        } else {
            // Opened after the loss, the window must still be created, with the failure shown in
            // the box.
            command->trigger();
            QVERIFY(core::loaded(form));
        }
        attendi();
        // Exactly one box: neither silence nor a second box from the follow-up reads.
        QVERIFY2(prompter.messages.size() == 1, qPrintable(prompter.texts().join(QStringLiteral(" | "))));
        const platform::Message &box = prompter.last();
        QCOMPARE(box.title, QStringLiteral("Connessione interrotta"));
        QCOMPARE(box.icon, platform::MsgIcon::Critical);
        // The text is the fixed first line, an empty line, and then a third line that must carry
        // some detail.
        const QStringList righe = box.text.split(u'\n');
        QCOMPARE(righe.mid(0, 2),
                 (QStringList{QStringLiteral("La connessione al server del database si è interrotta e le "
                                             "modifiche non ancora confermate non sono state salvate: "
                                             "chiudere il programma e avviarlo di nuovo quando il server "
                                             "risponde."),
                              QString()}));
        QVERIFY2(righe.size() > 2 && !righe.at(2).isEmpty(), qPrintable(box.text));
    }

    // A list read a page at a time: a further page that cannot be read after the session ended
    // is told once, and the rows read stay, never a list that looks complete.
    void paginaNonLetta_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("aggiorna");
        QTest::addColumn<QString>("dati");
        const QString articoli = QStringLiteral(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, INATTIVO, SCORTA_MINIMA, "
                "QUANTITA_DISPONIBILE) VALUES ('A1', 'Bulloni', 'NO', 100000, 40000), "
                "('A2', 'Chiodi', 'NO', 100000, 40000), ('A3', 'Dadi', 'NO', 100000, 40000)");
        QTest::newRow("movimenti")
                << "mnuFinestraMovimentiMagazzino" << "frmMagazzinoMovimenti" << "lstvwMovimenti" << "Filtra"
                << "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO) VALUES "
                   "('01/03/2026', 20260301, '08:00:00', 80000, 'CARICO', 'A1'), "
                   "('02/03/2026', 20260302, '08:00:00', 80000, 'CARICO', 'A1'), "
                   "('03/03/2026', 20260303, '08:00:00', 80000, 'SCARICO', 'A1')";
        QTest::newRow("situazione") << "mnuFinestraSituazioneMagazzino" << "frmMagazzinoSituazione"
                                    << "lstvwMovimenti" << "Aggiorna" << articoli;
        QTest::newRow("sottoscorta") << "mnuFinestraMagazzinoSottoscorta" << "frmMagazzinoSottoscorta"
                                     << "lstvwMovimenti" << "Aggiorna" << articoli;
        QTest::newRow("scadenziario")
                << "mnuDocumentiScadenziario" << "frmScadenziario" << "lstvwScadenze" << "cmdFiltra"
                << "INSERT INTO SCADENZE (CODICE, RAGIONE_SOCIALE, ENTRATA, SCADENZA_DATA, "
                   "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, "
                   "SALDATA, ORIGINE, CODICE_TABELLA_ORIGINE, DESCRIZIONE, RIBA) VALUES "
                   "('S1', 'Alfa', 1, 20240411, 10000, 0, 0, 0, 0, 'MANUALE', '', 'Rata', 0), "
                   "('S2', 'Beta', 1, 20240412, 10000, 0, 0, 0, 0, 'MANUALE', '', 'Rata', 0), "
                   "('S3', 'Gamma', 1, 20240413, 10000, 0, 0, 0, 0, 'MANUALE', '', 'Rata', 0)";
    }

    void paginaNonLetta()
    {
        QFETCH(QString, comando);
        QFETCH(QString, form);
        QFETCH(QString, lista);
        QFETCH(QString, aggiorna);
        QFETCH(QString, dati);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(programma->esegui(dati));
        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        platform::FakePrompter prompter;
        prompter.onMessage = [](const platform::Message &) { QCoreApplication::processEvents(); };
        programma->main->findChild<QAction *>(comando)->trigger();
        QWidget *window = core::loaded(form);
        QVERIFY(window);
        auto *elenco = window->findChild<widgets::QV_ListBox *>(lista);
        QVERIFY(elenco);
        // Two rows per page with three rows of data leaves one page still to read after the first.
        elenco->setPageSize(2);
        if (auto *pulsante = window->findChild<QAbstractButton *>(aggiorna))
            pulsante->click();
        else
            window->findChild<QAction *>(aggiorna)->trigger();
        // The first page must load without any box, and the list must know that more rows are
        // pending.
        QCoreApplication::processEvents();
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(elenco->rowCount(), 2);
        QVERIFY(elenco->morePending());

        QSqlQuery termina(altra.db());
        QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
        QVERIFY(termina.next() && termina.value(0).toBool());
        // Moving to row 3 needs the page not yet read, so the read fails on the ended session.
        elenco->moveTo(3);
        QCoreApplication::processEvents();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Connessione interrotta"));
        QVERIFY(prompter.last().text.startsWith(
                QStringLiteral("La connessione al server del database si è interrotta e le modifiche "
                               "non ancora confermate non sono state salvate: chiudere il programma e "
                               "avviarlo di nuovo quando il server risponde.\n\n")));
        // The two rows read stay, and no further page is pending, so the list stops asking for
        // one.
        QCOMPARE(elenco->rowCount(), 2);
        QVERIFY(!elenco->morePending());
    }

    void dialogoDiRicerca_data()
    {
        QTest::addColumn<QString>("dialogo");
        QTest::newRow("soggetti") << "frmSoggettiCerca";
        QTest::newRow("articoli") << "frmArticoliCerca";
        QTest::newRow("documenti") << "frmDocumentiCerca";
    }

    void dialogoDiRicerca()
    {
        QFETCH(QString, dialogo);
        platform::FakePrompter prompter;
        QStringList visto;
        QString aperto;
        // The dialogs are modal: they are looked at from the event loop that runs them.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !aperto.isEmpty() || !modal->isVisible())
                return;
            aperto = QString::fromLatin1(modal->metaObject()->className());
            QCoreApplication::processEvents();
            // For a dialog both rectangles are frame geometries in screen coordinates, so the main
            // window's frame stands in as the work area.
            visto = difetti(modal, modal->frameGeometry(), programma->main->frameGeometry());
            modal->close();
        });
        poll.start(10);
        // The two search dialogs open from menu actions; the documents dialog opens through its
        // shared instance with the "Fatture attive" scope and an empty filter.
        if (dialogo == QLatin1String("frmSoggettiCerca"))
            programma->main->findChild<QAction *>(QStringLiteral("mnuCercaSoggetti"))->trigger();
        else if (dialogo == QLatin1String("frmArticoliCerca"))
            programma->main->findChild<QAction *>(QStringLiteral("mnuCercaArticoli"))->trigger();
        else
            frmDocumentiCerca::istanza()->Display(QStringLiteral("Fatture attive"), SqlFragment());
        // If no modal ever showed, `aperto` stays empty and this fails, rather than passing with
        // nothing examined.
        QCOMPARE(aperto, dialogo);
        QVERIFY2(visto.isEmpty(), qPrintable(visto.join(QStringLiteral("; "))));
        QCOMPARE(prompter.texts(), QStringList());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(tst_AperturaFinestre)
#include "tst_aperturafinestre.moc"
