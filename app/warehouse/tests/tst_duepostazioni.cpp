/*
 * Drives the program's own windows against one database while a second connection, standing for
 * the other workstation, writes to the same rows, and checks what each save leaves stored. Each
 * window is a Finestra built by one of the factories scheda, dialogo, finestraRiga or
 * caricoScarico and then given its starting rows, the rows it writes, the user's changes (Utente)
 * and the other's writes (Altrui); finestre() holds them in a fixed order. writeBack_data turns
 * engine, window, other's change and phase into data rows, and writeBack runs one: it keeps a
 * Banco per engine, puts the rows back through altraScrive, photographs them with fotografa, runs
 * the window's steps through a Contesto and hands what it saw, a Visto, to giudica. The Banco and
 * a window left open carry over from one data row to the next, so the order of the rows decides
 * how often the bench is rebuilt and a window reopened.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/recordtoolbar.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/payments/frmscadenzepaga.h"
#include "app/warehouse/registrafinestre.h"
#include "platform/db/query.h"
#include "platform/db/sqlfragment.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvcbopagamenti.h"
#include "platform/widgets/qvlistbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

// Two workstations on one database, for every window that writes back a row it loaded: while the
// window only shows the row, and again while it is in its edit, another workstation changes one
// column the window writes (or the row the window took a copy from); the user changes another
// column and confirms. The window keeps what the other stored and writes the user's change, and
// nothing the user left alone; or it says so in its own sentence, with nothing written, and its
// next "Conferma" writes the user's change over the row as stored. A window that holds its row
// for the whole edit passes by the other's write being refused. With no other workstation, a row
// of amounts such as 1,10, empty and Null columns, trailing spaces and copies older than the rows
// they came from (a rate, a Null description) saves at the first "Conferma". What the rows store
// is compared exactly: only a column the window is meant to store upper-cased, named with its
// window, is compared ignoring letter case.
//
// A window joins the table with one descriptor (Finestra): how it opens on its row, how its edit
// begins and is confirmed, the rows it writes, what the user changes there and what the other
// workstation changes. One database per engine serves every case, the window's rows put back
// before each; a card a case left as it should be serves the next case of that card.

namespace {

using platform::MsgResult;

// Columns of the rows a window writes, as text, by "alias.COLUMN".
using Valori = QMap<QString, QString>;

// The text comeTesto gives a Null, distinct from an empty string, so a save that turns Null into
// '' shows up in the comparisons.
const QString Nullo = QStringLiteral("<Null>");

QString comeTesto(const QVariant &valore)
{
    if (valore.isNull())
        return Nullo;
    // A blob compares by 'blob ' and its MD5 in hex, so an icon fits in a failure message and
    // equal bytes give equal text.
    if (valore.typeId() == QMetaType::QByteArray)
        return QStringLiteral("blob ")
               + QString::fromLatin1(
                       QCryptographicHash::hash(valore.toByteArray(), QCryptographicHash::Md5).toHex());
    // Any other value goes by QVariant's text: an integer column holding 22 reads '22', which is
    // the form the expected values are written in.
    return valore.toString();
}

// A small icon of one colour, as an icon file holds it: made once, since the writer need not
// give the same bytes twice.
QByteArray icona(Qt::GlobalColor colore)
{
    // Kept for the whole run by colour, so the bytes written into rows, into icon files and into
    // the expected ICONA values are the same bytes.
    static QMap<int, QByteArray> fatte;
    if (!fatte.contains(colore)) {
        QImage immagine(16, 16, QImage::Format_ARGB32);
        immagine.fill(colore);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        // Encoded as ICO into the byte array through an in-memory buffer.
        immagine.save(&buffer, "ICO");
        fatte.insert(colore, out);
    }
    return fatte.value(colore);
}

// One message the program showed during a case, as the fake prompter handed it over.
struct Box
{
    QString testo;
    bool transazione = false; // the program's transaction was open while it showed
};

// One case as it runs: the windows' controls, the other workstation, the doubles, and what went
// wrong (a failure does not stop the case: the window must still be left).
struct Contesto
{
    // The other workstation's connection; leggi and fotografa read through it, so they see what is
    // committed rather than what the program's edit holds inside a transaction.
    QSqlDatabase altra;
    platform::FakePrompter *prompter = nullptr;
    platform::FakeFileChooser *file = nullptr;
    frmMain *main = nullptr;
    QString cartella;
    // QPointer, so a window the program deletes reads as null rather than dangling.
    QPointer<QWidget> finestra;
    // Failures as text: helpers add to it instead of stopping the case, and writeBack verifies it
    // is empty at the end, after the window was left.
    QStringList problemi;

    template<class T = QWidget>
    T *c(const QString &nome)
    {
        // Looks the control up by object name and type among the window's children; a missing
        // window or control is recorded and gives nullptr, which each caller checks before use.
        T *w = finestra ? finestra->findChild<T *>(nome) : nullptr;
        if (!w)
            problemi << QStringLiteral("no control %1 in the window").arg(nome);
        return w;
    }

    // The first column of the first row, as stored now.
    QString leggi(const QString &sql)
    {
        QSqlQuery q(altra);
        // A statement that fails or returns no row is recorded and gives an empty string.
        if (!q.exec(sql) || !q.next()) {
            problemi << QStringLiteral("%1: %2").arg(sql, q.lastError().text());
            return QString();
        }
        return q.value(0).toString();
    }

    // Opens a window from the main window's menu.
    void menu(const QString &voce, const QString &nomeForm)
    {
        // The menu item is found by object name among the main window's children.
        QAction *a = main->findChild<QAction *>(voce);
        if (!a) {
            problemi << QStringLiteral("no menu item %1").arg(voce);
            return;
        }
        a->trigger();
        // The window is looked up by its form name after the action ran, so an item that opens
        // nothing is caught here.
        finestra = core::loaded(nomeForm);
        if (!finestra)
            problemi << QStringLiteral("%1 did not open").arg(nomeForm);
    }

    // Selects the row in the window's list, as a click on it does.
    void seleziona(const QString &lista, const QString &chiave)
    {
        // selectByKey returns false when the key is not in the list; a missing list was already
        // recorded by c.
        if (auto *l = c<widgets::QV_ListBox>(lista); l && !l->selectByKey(chiave))
            problemi << QStringLiteral("row %1 not listed in %2").arg(chiave, lista);
    }

    // Presses a toolbar button: the record toolbar's, or the tool button of the window's action.
    void premi(const QString &tasto)
    {
        if (!finestra) {
            problemi << QStringLiteral("no window to press %1 in").arg(tasto);
            return;
        }
        // The record toolbar named tlbBase comes first, by its button of that name; only when it
        // has none is the window's own action of that name tried.
        if (auto *t = finestra->findChild<RecordToolbar *>(QStringLiteral("tlbBase"))) {
            if (QAction *a = t->button(tasto)) {
                t->clickButton(a);
                return;
            }
        }
        QAction *a = finestra->findChild<QAction *>(tasto);
        // Each tool bar of the window is asked for the action's widget; a null action matches none
        // and falls through to the problem below.
        for (QToolBar *t : finestra->findChildren<QToolBar *>()) {
            if (auto *b = qobject_cast<QAbstractButton *>(a ? t->widgetForAction(a) : nullptr)) {
                b->click();
                return;
            }
        }
        problemi << QStringLiteral("no button %1").arg(tasto);
    }

    bool pulsanteVisibile(const QString &tasto)
    {
        // True only while the record toolbar shows that button; scheda reads an open edit from a
        // visible Conferma.
        auto *t = finestra ? finestra->findChild<RecordToolbar *>(QStringLiteral("tlbBase")) : nullptr;
        QAction *a = t ? t->button(tasto) : nullptr;
        return a && a->isVisible();
    }

    // Types over what a text box, a line or a page, holds, key by key as the keyboard does.
    void scrivi(const QString &nome, const QString &testo)
    {
        QWidget *w = c(nome);
        auto *riga = qobject_cast<QLineEdit *>(w);
        auto *pagina = qobject_cast<QPlainTextEdit *>(w);
        // Everything is selected first, so the typed text replaces what the box held, as the
        // expected values assume.
        if (riga)
            riga->selectAll();
        else if (pagina)
            pagina->selectAll();
        else if (w)
            problemi << QStringLiteral("%1 is no text box").arg(nome);
        // Nothing is typed into a control of any other kind.
        if (!riga && !pagina)
            return;
        for (const QChar carattere : testo) {
            // Letters carry their upper-case key code, other characters key 0, and the character
            // itself travels as the event's text: the ',' of '1,20' is sent with key 0 and text
            // ','.
            const int tasto = carattere.isLetter() ? int(carattere.toUpper().unicode()) : 0;
            QKeyEvent premuto(QEvent::KeyPress, tasto, Qt::NoModifier, QString(carattere));
            // Press and release go through sendEvent, so the control's own key handling sees them
            // as it would from the keyboard.
            QApplication::sendEvent(w, &premuto);
            QKeyEvent rilasciato(QEvent::KeyRelease, tasto, Qt::NoModifier, QString(carattere));
            QApplication::sendEvent(w, &rilasciato);
        }
        const QString scritto = riga ? riga->text() : pagina->toPlainText();
        // The box must end up holding exactly the typed text: a control that drops or changes a
        // character shows up here with both texts.
        if (scritto != testo)
            problemi << QStringLiteral("typed '%1' into %2, which holds '%3'").arg(testo, nome, scritto);
    }

    // Types a name into a look-up box and leaves it: the row of that name is chosen.
    void scegli(const QString &nome, const QString &testo)
    {
        auto *box = c<widgets::mkDBLV>(nome);
        if (!box)
            return;
        // setText and then lookUpText, which reports false when no row has that name.
        box->setText(testo);
        if (!box->lookUpText())
            problemi << QStringLiteral("%1 found no row named %2").arg(nome, testo);
        // A choice may open the next box's drop-down: the user goes on elsewhere.
        while (QWidget *tendina = QApplication::activePopupWidget())
            tendina->close();
    }

    void clicca(const QString &nome)
    {
        if (auto *b = c<QAbstractButton>(nome))
            b->click();
    }

    // Picks an icon file in the window's file box.
    void sfoglia(const QByteArray &contenuto, const QString &nomeFile)
    {
        // The icon is written into the bench's temporary folder first; a short write is recorded
        // and nothing is clicked.
        const QString percorso = cartella + QLatin1Char('/') + nomeFile;
        QFile f(percorso);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenuto) != contenuto.size()) {
            problemi << QStringLiteral("icon file not written");
            return;
        }
        f.close();
        // Queued as the fake file chooser's next answer before the button is clicked, so the
        // window's browse receives this path.
        file->answers.enqueue(percorso);
        clicca(QStringLiteral("cmdSogliaIcona"));
    }
};

using Azione = std::function<void(Contesto &)>;

// What the user changes in the window, and what the window's rows then store.
struct Utente
{
    QString nome;
    // Performs the change on the open window through the Contesto helpers.
    Azione fai;
    // Expected text per 'alias.COLUMN', as comeTesto renders it, e.g. '12000' for a price typed as
    // 1,20.
    Valori attesi;
    // Columns the change also moves by the window's own rule (an amount with its VAT): not checked.
    QStringList liberi;
    // Questions the change makes the window ask, with the user's answer.
    QMap<QString, MsgResult> domande;
};

// What the other workstation changes.
struct Altrui
{
    QString nome;
    // Run by altraScrive in one transaction, in this order.
    QList<SqlFragment> sql;
    // The columns of the window's rows it changes: the user changes none of them.
    QStringList colonne;
    // The user's change that goes with it; -1: the first that leaves its columns alone.
    int utente = -1;
    // For a copy the window takes from another row: what the window's rows store after a save.
    Valori copie;
    // The window's own refusal of any change to what the other stored (a document marked shipped):
    // the only box, with nothing written, and the edit is not tried again.
    QString rifiuto = {};
    // The other's write makes sense only once the user is editing (it deletes the row the user
    // has just chosen in a box).
    bool soloInModifica = false;
};

// One window under test. writeBack calls apri or riapri, then modifica, whose resto performs the
// user's change, possibly the other's write and conferma; inModifica and esci then leave an edit
// still pending.
struct Finestra
{
    QString nome;
    QList<SqlFragment> dati;                  // the rows as every case starts from
    QList<std::pair<QString, QString>> righe; // alias and query of each row the window writes
    Azione apri;                              // the window shows the row
    Azione riapri;                            // the same, with the window still open (optional)
    std::function<void(Contesto &, const std::function<void()> &)> modifica; // its edit, around `resto`
    Azione conferma;
    // Whether the edit is still pending; read after a refusal to tell an edit kept open from one
    // the window left.
    std::function<bool(Contesto &)> inModifica;
    Azione esci;                      // leaves an edit still pending
    QString frase;                    // the window's sentence for a row changed elsewhere
    QStringList riuscita;             // the boxes of a save that went through
    QMap<QString, MsgResult> domande; // questions any edit may make the window ask
    // The window holds its row for the whole edit, so the other's write may be refused while the
    // user edits; giudica accepts that refusal only in the InModifica phase of such a window.
    bool tieneLaRiga = false;
    // Columns the window stores upper-cased whatever the user typed: any text it writes back there
    // is the stored one in capitals.
    QStringList maiuscole;
    // Columns every save of the window writes one value into, whatever is stored: that value.
    QMap<QString, QString> riscritte;
    // The user's changes: utenteDi picks one for each of the other's changes, and index 0 serves
    // the case with no other workstation.
    QList<Utente> utenti;
    // Each entry becomes one data row per phase; one with soloInModifica gets the InModifica row
    // alone.
    QList<Altrui> altri;
};

// When the other workstation writes: Mostrata after the window opened and before its edit,
// InModifica after the user's change and before Conferma.
enum Fase { Mostrata, InModifica };

SqlFragment sql(const QString &testo, const QVariantList &valori = {})
{
    // Statement text with the values bound to its '?' placeholders in order.
    return SqlFragment{testo, valori};
}

// One case per column: the other workstation stores the value in that column of the row.
QList<Altrui> perColonna(const QString &alias, const QString &tabella, const QString &dove,
                         const QList<std::pair<QString, QVariant>> &colonne)
{
    QList<Altrui> out;
    for (const auto &[colonna, valore] : colonne) {
        Altrui a;
        a.nome = colonna;
        // For NOME_CATEGORIA on ARTICOLI_CATEGORIE where CODICE='C1' this runs UPDATE
        // ARTICOLI_CATEGORIE SET NOME_CATEGORIA=? WHERE CODICE='C1' with the value bound.
        a.sql = {sql(QStringLiteral("UPDATE %1 SET %2=? WHERE %3").arg(tabella, colonna, dove), {valore})};
        // Upper-cased to match fotografa's keys: column Icona with alias tipo becomes tipo.ICONA.
        a.colonne = {alias + QLatin1Char('.') + colonna.toUpper()};
        out.append(a);
    }
    return out;
}

// One case for columns that go together (a VAT code with its description and rate, a quantity
// with its line's totals): a row with one of them alone is none any window writes.
Altrui gruppo(const QString &nome, const QString &alias, const QString &tabella, const QString &dove,
              const QList<std::pair<QString, QVariant>> &colonne)
{
    Altrui a;
    a.nome = nome;
    QStringList assegna;
    QVariantList valori;
    for (const auto &[colonna, valore] : colonne) {
        // Builds one SET list, e.g. IVA_CODICE=?,IVA_DESCRIZIONE=?,IVA_ALIQUOTA=? with the values
        // in the same order, so the columns change together in one statement.
        assegna << colonna + QStringLiteral("=?");
        valori << valore;
        a.colonne << alias + QLatin1Char('.') + colonna.toUpper();
    }
    a.sql = {
            sql(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabella, assegna.join(u','), dove), valori)};
    return a;
}

// A copy the window takes from another row when the user chooses it (utente: that choice), which
// the other workstation then changes there: the window's row must store `valore` in `colonna`.
Altrui copia(const QString &nome, const QString &testo, int utente, const QString &colonna,
             const QString &valore)
{
    Altrui a;
    a.nome = nome;
    a.sql = {sql(testo)};
    // No columns are named, since the row the copy comes from is another table's; utente says
    // which change chooses that row.
    a.utente = utente;
    // In confronta this takes precedence over every other expectation for that column.
    a.copie = {{colonna, valore}};
    return a;
}

// The row the user chose in a box (utente: that choice) is deleted on the other workstation before
// "Conferma": the window stores no code of a row that does not exist, and says so in its own box.
Altrui eliminata(const QString &nome, const QString &testo, int utente, const QString &rifiuto)
{
    Altrui a;
    a.nome = nome;
    a.sql = {sql(testo)};
    a.utente = utente;
    a.rifiuto = rifiuto;
    // Keeps the case out of the Mostrata phase: the deletion only follows the user's choice in the
    // edit.
    a.soloInModifica = true;
    return a;
}

Azione scrive(const QString &nome, const QString &testo)
{
    // Captures the box and text by value, as the Azione outlives this call.
    return [nome, testo](Contesto &c) { c.scrivi(nome, testo); };
}

// The user types `testo` into the box; the column then stores it (`salvato`, when the window stores
// it otherwise).
Utente digita(const char *nome, const char *box, const char *testo, const char *colonna,
              const char *salvato = nullptr)
{
    // No free columns and no questions; digita("rate", "txtAliquota", "21", "iva.ALIQUOTA") types
    // 21 and expects iva.ALIQUOTA to read '21'.
    return {QString::fromUtf8(nome),
            scrive(QString::fromUtf8(box), QString::fromUtf8(testo)),
            {{QString::fromUtf8(colonna), QString::fromUtf8(salvato ? salvato : testo)}},
            {},
            {}};
}

// ------------------------------------------------------------------ the kinds of window

// A window's sentence for a row another window or workstation changed under it.
QString frase(const char *cosa)
{
    // Every window's sentence shares this tail and differs only in its subject, so a box is
    // matched against it exactly.
    return QString::fromUtf8(cosa)
           + QStringLiteral(" da un'altra finestra o postazione: i dati salvati sono stati ricaricati.");
}

// Shared by the windows that write article A1: the article card, the new-line window and both
// stock windows.
const QString FraseArticolo = frase("L'articolo è stato modificato");
const QString FraseScadenza = frase("La scadenza è stata modificata");
// Shared by the article line window and the free-text line window.
const QString FraseRiga = frase("La riga è stata modificata");

// Asked by the line and stock windows when the price or VAT entered differs from the article; each
// Utente answers it through its domande, Yes to write into the article too, No to leave it.
const QString DomandaPrezzo = QStringLiteral(
        "Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso dall'anagrafica!\n"
        "Inserire questi valori anche nella Anagrafica Articoli?");
// The load window's form of the same question, for the cost.
const QString DomandaCosto = QStringLiteral(
        "Il costo è/o l'aliquota iva che si sta cercando di inserire è diverso dall'anagrafica!\n"
        "Inserire questi valori anche nella Anagrafica Articoli?");

// A window of the main window with the record toolbar: opened from its menu, on the row its list
// selects (or on the one it shows first), edited between "Modifica" and "Conferma".
Finestra scheda(const QString &voce, const QString &nomeForm, const QString &lista = {},
                const QString &chiave = {})
{
    Finestra f;
    // Without a list the window stays on the row it shows first.
    f.apri = [=](Contesto &c) {
        c.menu(voce, nomeForm);
        if (!lista.isEmpty())
            c.seleziona(lista, chiave);
    };
    // A window the last case left open reads the rows again, as its "Aggiorna" does.
    f.riapri = [=](Contesto &c) {
        c.premi(QStringLiteral("Aggiorna"));
        if (!lista.isEmpty())
            c.seleziona(lista, chiave);
    };
    f.modifica = [](Contesto &c, const std::function<void()> &resto) {
        c.premi(QStringLiteral("Modifica"));
        // Recorded when Modifica did not bring up Conferma, but resto still runs so the case
        // completes and the window is left.
        if (!c.pulsanteVisibile(QStringLiteral("Conferma")))
            c.problemi << QStringLiteral("Modifica did not begin an edit");
        resto();
    };
    f.conferma = [](Contesto &c) { c.premi(QStringLiteral("Conferma")); };
    f.inModifica = [](Contesto &c) { return c.pulsanteVisibile(QStringLiteral("Conferma")); };
    f.esci = [](Contesto &c) {
        // Annulla is pressed only when shown, so a window already out of its edit stays as it is.
        if (c.pulsanteVisibile(QStringLiteral("Annulla")))
            c.premi(QStringLiteral("Annulla"));
    };
    return f;
}

// A modal dialog opened on its row: its edit is the dialog itself.
Finestra dialogo(const std::function<void()> &mostra)
{
    Finestra f;
    // Nothing to open: the dialog shows from modifica, as the call that shows it does not return
    // while it is up.
    f.apri = [](Contesto &) {};
    f.modifica = [mostra](Contesto &c, const std::function<void()> &resto) {
        // The step runs once the dialog shows; a timer left behind by a dialog that never showed
        // goes with the guard.
        QObject guardia;
        bool eseguito = false;
        // The single shot runs once events are processed, which is inside the dialog's loop while
        // mostra() shows it, so resto acts on the dialog; rejecting a dialog resto left open lets
        // mostra() return.
        QTimer::singleShot(0, &guardia, [&] {
            c.finestra = QApplication::activeModalWidget();
            if (!c.finestra)
                return;
            eseguito = true;
            resto();
            if (c.finestra && c.finestra->isVisible())
                static_cast<QDialog *>(c.finestra.data())->reject();
        });
        mostra();
        // eseguito stays false when the timer found no modal widget, or never fired before mostra
        // returned.
        if (!eseguito)
            c.problemi << QStringLiteral("the dialog did not show");
        // The dialog is gone once mostra returns, so the context points at nothing.
        c.finestra = nullptr;
    };
    f.conferma = [](Contesto &c) { c.clicca(QStringLiteral("cmdConferma")); };
    // A visible dialog is an edit still pending.
    f.inModifica = [](Contesto &c) { return c.finestra && c.finestra->isVisible(); };
    f.esci = [](Contesto &) {};
    return f;
}

// An invoice line window: it opens on the line (or for a new one) and stays above the card.
template<class Riga>
Finestra finestraRiga(const std::function<Riga *()> &avvia)
{
    Finestra f;
    f.apri = [](Contesto &) {};
    f.modifica = [avvia](Contesto &c, const std::function<void()> &resto) {
        // avvia opens the line window; a null result is recorded and resto is skipped.
        c.finestra = avvia();
        if (!c.finestra) {
            c.problemi << QStringLiteral("the line window did not open");
            return;
        }
        resto();
        // Whatever Riga::istanza() gives is closed here, so the next case starts without a line
        // window.
        if (Riga *aperta = Riga::istanza())
            aperta->close();
        c.finestra = nullptr;
    };
    f.conferma = [](Contesto &c) { c.premi(QStringLiteral("Inserire Quantita")); };
    // The edit counts as open for as long as Riga::istanza() gives a window.
    f.inModifica = [](Contesto &) { return Riga::istanza() != nullptr; };
    f.esci = [](Contesto &) {};
    return f;
}

// ------------------------------------------------------------------ the rows the cases start from

const QString Articolo = QStringLiteral(
        "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, CODICE_CATEGORIA, NOME_CATEGORIA, "
        "CODICE_SUBCATEGORIA, NOME_SUBCATEGORIA, UM, CODICE_FORNITORE, NOME_FORNITORE, COSTO_IMPONIBILE, "
        "COSTO_IVA, COSTO_IVATO, PREZZO_IMPONIBILE, PREZZO_IVA, PREZZO_IVATO, IVA_CODICE, IVA_DESCRIZIONE, "
        "IVA_ALIQUOTA, SCORTA_MINIMA, QUANTITA_DISPONIBILE, NOTES) VALUES ('A1', 'NO', 'Vite da legno', "
        "'C1', 'FERRAMENTA', 'S1', 'VITI', 'nr ', 'F1', 'Rossi Forniture', 5000, 1100, 6100, 11000, 2400, "
        "13400, '22', 'IVA ORDINARIA', 22, 0, ?, NULL)");

// Every row a case may have left, then the VAT codes, categories, sub-categories and suppliers
// the windows choose among. The windows share one database: each case starts from this.
QList<SqlFragment> anagrafiche()
{
    // Rows any window's case may have left are deleted first, whatever table they are in, so each
    // case starts from the same master data.
    QList<SqlFragment> out;
    for (const char *tabella :
         {"MAGAZZINO", "FATTURE_ATTIVE_CORPO", "FATTURE_ATTIVE_TESTA", "SCADENZE_PAGAMENTI", "SCADENZE",
          "TipiPagamenti", "CAT_PAGA", "ARTICOLI_ANAGRAFICA", "ARTICOLI_SUBCATEGORIE", "ARTICOLI_CATEGORIE",
          "SOGGETTI_ANAGRAFICA", "Citta", "CODICI_IVA"})
        out << sql(QStringLiteral("DELETE FROM ") + QLatin1String(tabella));
    // Only the rows a window adds here are deleted, which leaves the built-in rows of
    // SOGGETTI_TIPO and REPERIBILI_COSTANTI in place.
    out << sql(QStringLiteral("DELETE FROM SOGGETTI_TIPO WHERE TipoSoggetto='AGENTE'"))
        << sql(QStringLiteral("DELETE FROM REPERIBILI_COSTANTI WHERE ConstReperibile='PEC'"))
        << sql(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                              "('22', 'IVA ORDINARIA', 22), ('10', 'IVA RIDOTTA', 10)"))
        << sql(QStringLiteral("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES "
                              "('C1', 'FERRAMENTA'), ('C2', 'UTENSILI')"))
        << sql(QStringLiteral("INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                              "NOME_SUBCATEGORIA) VALUES ('S1', 'C1', 'FERRAMENTA', 'VITI'), "
                              "('S2', 'C2', 'UTENSILI', 'PINZE')"))
        << sql(QStringLiteral(
                   "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, "
                   "TipoSoggettoAction, Inattivo, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) VALUES "
                   "('F1', 'Rossi Forniture', 'FORNITORE', 'P', 0, '22', 'IVA ORDINARIA', 22), "
                   "('F2', 'Bianchi Utensili', 'FORNITORE', 'P', 0, '22', 'IVA ORDINARIA', 22)"));
    return out;
}

// An invoice with an article line RA (one of A1, its movement after a load of 5) and a free-text
// line R1.
QList<SqlFragment> fattura()
{
    // Amounts and quantities are stored times 10000: A1 holds 40000, the load of 50000 less the
    // line's 10000, matching the two MAGAZZINO movements.
    QList<SqlFragment> out = anagrafiche();
    out << sql(Articolo, {qint64(40000)})
        << sql(QStringLiteral(
                   "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                   "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                   "CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, SCADENZE_MANUALI) "
                   "VALUES ('F1', 7, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '22', 22, 0)"))
        << sql(QStringLiteral(
                   "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA, ORIGINE, "
                   "ARTICOLO_CATEGORIA_CODICE, ARTICOLO_CATEGORIA_NOME, ARTICOLO_SUBCATEGORIA_CODICE, "
                   "ARTICOLO_SUBCATEGORIA_NOME, ARTICOLO_CODICE_FORNITORE, ARTICOLO_NOME_FORNITORE, "
                   "ARTICOLO_CODICE, ARTICOLO_NOME, ARTICOLO_UM, QTA, COSTO_UNITARIO, COSTO_RIGA, "
                   "PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) VALUES "
                   "('RA', 'F1', 1, 'ANAGRAFICA', 'C1', 'FERRAMENTA', 'S1', 'VITI', 'F1', "
                   "'Rossi Forniture', 'A1', 'Vite da legno', 'nr ', 10000, 5000, 5000, 11000, 11000, "
                   "'22', 'IVA ORDINARIA', 22), "
                   "('R1', 'F1', 2, 'MANUALE', '', '', '', '', NULL, NULL, '...', 'Posa in opera ', "
                   "'h', 11000, 0, 0, 200000, 220000, '22', 'IVA ORDINARIA', 22)"))
        << sql(QStringLiteral(
                   "INSERT INTO MAGAZZINO (Codice_Articolo, CODICE_ORIGINE_CORPO, ldata, lORA, "
                   "TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) VALUES "
                   "('A1', NULL, 20240301, 80000, 'CARICO', 50000, 0, 50000), "
                   "('A1', 'RA', 20240310, 90000, 'FATTURA', -10000, 50000, 40000)"));
    return out;
}

// ------------------------------------------------------------------ the windows

Finestra categorieArticoli()
{
    Finestra f = scheda(QStringLiteral("mnuFinestreCatArticoli"), QStringLiteral("frmArticoliCategoria"),
                        QStringLiteral("lstvwTipologia"), QStringLiteral("C1"));
    f.nome = QStringLiteral("article categories");
    f.dati = anagrafiche();
    // Mixed case and a trailing space: a save that writes the name back unchanged passes only as
    // stored or, through maiuscole, in capitals.
    f.dati << sql(
            QStringLiteral("UPDATE ARTICOLI_CATEGORIE SET NOME_CATEGORIA='Ferramenta ' WHERE CODICE='C1'"));
    f.righe = {
            {QStringLiteral("cat"), QStringLiteral("SELECT * FROM ARTICOLI_CATEGORIE WHERE CODICE='C1'")}};
    f.frase = frase("La categoria è stata modificata");
    f.maiuscole = {QStringLiteral("cat.NOME_CATEGORIA")};
    // Its sub-category takes the new name too.
    f.domande = {
            {QStringLiteral("Risultano 1 SubCategorie collegate con questa categoria e verranno anche loro "
                            "aggiornate\n\n Procedere con l'aggiornamento?"),
             MsgResult::Yes}};
    // The name is the only column the user can change: the other changes it too.
    f.utenti = {digita("name", "txtCategoria", "MINUTERIA", "cat.NOME_CATEGORIA")};
    // The only Utente changes the column the other changes, so utenteDi falls back to index 0 and
    // giudica counts the column as changed by both.
    f.altri = perColonna(QStringLiteral("cat"), QStringLiteral("ARTICOLI_CATEGORIE"),
                         QStringLiteral("CODICE='C1'"),
                         {{QStringLiteral("NOME_CATEGORIA"), QStringLiteral("BULLONERIA")}});
    return f;
}

Finestra subcategorie()
{
    Finestra f = scheda(QStringLiteral("mnuSubCategorie"), QStringLiteral("frmArticoliSubCategoria"),
                        QStringLiteral("lstvwTipologia"), QStringLiteral("S1"));
    f.nome = QStringLiteral("article sub-categories");
    f.dati = anagrafiche();
    f.dati << sql(
            QStringLiteral("UPDATE ARTICOLI_SUBCATEGORIE SET NOME_SUBCATEGORIA='viti ' WHERE CODICE='S1'"));
    f.righe = {{QStringLiteral("sub"),
                QStringLiteral("SELECT * FROM ARTICOLI_SUBCATEGORIE WHERE CODICE='S1'")}};
    f.frase = frase("La sottocategoria è stata modificata");
    f.maiuscole = {QStringLiteral("sub.NOME_SUBCATEGORIA")};
    f.utenti = {
            digita("name", "txtSubcategoria", "TASSELLI", "sub.NOME_SUBCATEGORIA"),
            {QStringLiteral("category"),
             [](Contesto &c) {
                 // Reads C2's current name when the change runs, through the other connection, so
                 // a rename the other did earlier is what gets typed.
                 c.scegli(QStringLiteral("cboCategoria"),
                          c.leggi(QStringLiteral(
                                  "SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE WHERE CODICE='C2'")));
             },
             {{QStringLiteral("sub.CODICE_CATEGORIA"), QStringLiteral("C2")},
              {QStringLiteral("sub.NOME_CATEGORIA"), QStringLiteral("UTENSILI")}},
             {},
             {}},
    };
    f.altri = perColonna(QStringLiteral("sub"), QStringLiteral("ARTICOLI_SUBCATEGORIE"),
                         QStringLiteral("CODICE='S1'"),
                         {{QStringLiteral("NOME_SUBCATEGORIA"), QStringLiteral("BULLONI")},
                          {QStringLiteral("CODICE_CATEGORIA"), QStringLiteral("C2")},
                          {QStringLiteral("NOME_CATEGORIA"), QStringLiteral("FERRAMENTA VARIA")}});
    // The user picks C2 (change 1) and the other renames it: the saved NOME_CATEGORIA must be the
    // new name, UTENSILERIA.
    f.altri << copia(
            QStringLiteral("category chosen, then renamed"),
            QStringLiteral("UPDATE ARTICOLI_CATEGORIE SET NOME_CATEGORIA='UTENSILERIA' WHERE CODICE='C2'"),
            1, QStringLiteral("sub.NOME_CATEGORIA"), QStringLiteral("UTENSILERIA"));
    // Deleted after the user chose it: the window must refuse in this sentence and write nothing.
    f.altri << eliminata(QStringLiteral("category chosen, then deleted"),
                         QStringLiteral("DELETE FROM ARTICOLI_CATEGORIE WHERE CODICE='C2'"), 1,
                         QStringLiteral("Selezionare la Categoria dalla relativa casella prima di procedere"));
    return f;
}

Finestra codiciIva()
{
    Finestra f = scheda(QStringLiteral("mnuFinestreCodiciIVA"), QStringLiteral("frmIvaCodice"),
                        QStringLiteral("lstvwTipologia"), QStringLiteral("22"));
    f.nome = QStringLiteral("VAT codes");
    f.dati = anagrafiche();
    // Lower case with a trailing space, as for the categories.
    f.dati << sql(QStringLiteral("UPDATE CODICI_IVA SET DESCRIZIONE='iva ordinaria ' WHERE CODICE='22'"));
    f.righe = {{QStringLiteral("iva"), QStringLiteral("SELECT * FROM CODICI_IVA WHERE CODICE='22'")}};
    f.frase = frase("Il codice IVA è stato modificato");
    f.maiuscole = {QStringLiteral("iva.DESCRIZIONE")};
    f.utenti = {digita("rate", "txtAliquota", "21", "iva.ALIQUOTA"),
                digita("description", "txtDescrizione", "ORDINARIA", "iva.DESCRIZIONE")};
    // ALIQUOTA is bound as the number 23, which comeTesto reads back as '23'.
    f.altri = perColonna(QStringLiteral("iva"), QStringLiteral("CODICI_IVA"), QStringLiteral("CODICE='22'"),
                         {{QStringLiteral("DESCRIZIONE"), QStringLiteral("IVA 22 PER CENTO")},
                          {QStringLiteral("ALIQUOTA"), 23}});
    return f;
}

Finestra tipiSoggetto()
{
    Finestra f = scheda(QStringLiteral("mnuCostantiTipologia"), QStringLiteral("frmSoggettiCategoria"),
                        QStringLiteral("lstvwTipologia"), QStringLiteral("AGENTE"));
    f.nome = QStringLiteral("subject types");
    f.dati = anagrafiche();
    f.dati << sql(
            QStringLiteral(
                    "INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione, Icona) VALUES ('AGENTE', 'A', ?)"),
            {icona(Qt::red)});
    f.righe = {{QStringLiteral("tipo"),
                QStringLiteral("SELECT * FROM SOGGETTI_TIPO WHERE TipoSoggetto='AGENTE'")}};
    f.frase = frase("La tipologia è stata modificata");
    // Clicking chkAzione_1 with 'A' stored is expected to leave 'AP'.
    f.utenti = {{QStringLiteral("cycle"),
                 [](Contesto &c) { c.clicca(QStringLiteral("chkAzione_1")); },
                 {{QStringLiteral("tipo.AZIONE"), QStringLiteral("AP")}},
                 {},
                 {}},
                {QStringLiteral("icon"),
                 [](Contesto &c) { c.sfoglia(icona(Qt::blue), QStringLiteral("blu.ico")); },
                 {{QStringLiteral("tipo.ICONA"), comeTesto(icona(Qt::blue))}},
                 {},
                 {}}};
    // Icona gets raw bytes, bound as a blob, and Azione a text.
    f.altri = perColonna(
            QStringLiteral("tipo"), QStringLiteral("SOGGETTI_TIPO"), QStringLiteral("TipoSoggetto='AGENTE'"),
            {{QStringLiteral("Azione"), QStringLiteral("C")}, {QStringLiteral("Icona"), icona(Qt::green)}});
    return f;
}

Finestra reperibili()
{
    Finestra f = scheda(QStringLiteral("mnuReperibili"), QStringLiteral("frmReperibili"),
                        QStringLiteral("lstvwReperibile"), QStringLiteral("PEC"));
    f.nome = QStringLiteral("contact kinds");
    f.dati = anagrafiche();
    f.dati << sql(
            QStringLiteral("INSERT INTO REPERIBILI_COSTANTI (ConstReperibile, Icona) VALUES ('PEC', ?)"),
            {icona(Qt::red)});
    f.righe = {{QStringLiteral("rep"),
                QStringLiteral("SELECT * FROM REPERIBILI_COSTANTI WHERE ConstReperibile='PEC'")}};
    f.frase = frase("La voce è stata modificata");
    // The icon is the only column the user can change: the other changes it too.
    f.utenti = {{QStringLiteral("icon"),
                 [](Contesto &c) { c.sfoglia(icona(Qt::blue), QStringLiteral("blu.ico")); },
                 {{QStringLiteral("rep.ICONA"), comeTesto(icona(Qt::blue))}},
                 {},
                 {}}};
    f.altri = perColonna(QStringLiteral("rep"), QStringLiteral("REPERIBILI_COSTANTI"),
                         QStringLiteral("ConstReperibile='PEC'"),
                         {{QStringLiteral("Icona"), icona(Qt::green)}});
    return f;
}

Finestra categoriePagamento()
{
    Finestra f = scheda(QStringLiteral("mnuPagamentiCategorie"), QStringLiteral("frmPagamentiCategorie"),
                        QStringLiteral("lstvwCategoria"), QStringLiteral("RB"));
    f.nome = QStringLiteral("payment categories");
    f.dati = anagrafiche();
    f.dati << sql(QStringLiteral("INSERT INTO CAT_PAGA (CAT, DESCRIZIONE, CODICE, RIBA) "
                                 "VALUES ('RB', 'ricevuta bancaria ', 'RB', 'SI')"));
    f.righe = {{QStringLiteral("cat"), QStringLiteral("SELECT * FROM CAT_PAGA WHERE CAT='RB'")}};
    f.frase = frase("La categoria è stata modificata");
    f.maiuscole = {QStringLiteral("cat.DESCRIZIONE")};
    // The description is the only column the user can change: the other changes it too.
    f.utenti = {digita("description", "txtDescrizione", "Ricevuta bancaria elettronica", "cat.DESCRIZIONE",
                       "RICEVUTA BANCARIA ELETTRONICA")};
    // Columns the user cannot change in this window, each as its own case.
    f.altri = perColonna(QStringLiteral("cat"), QStringLiteral("CAT_PAGA"), QStringLiteral("CAT='RB'"),
                         {{QStringLiteral("DESCRIZIONE"), QStringLiteral("RI.BA.")},
                          {QStringLiteral("CODICE"), QStringLiteral("RB1")},
                          {QStringLiteral("RIBA"), QStringLiteral("NO")}});
    return f;
}

Finestra articoli()
{
    Finestra f = scheda(QStringLiteral("mnuFinestreArticoli"), QStringLiteral("frmArticoli"),
                        QStringLiteral("lstvwReperibile"), QStringLiteral("A1"));
    f.nome = QStringLiteral("article card");
    f.dati = anagrafiche();
    // Its copies are older than their rows: the rate its amounts were worked out at (20, the code
    // now says 22), a description never copied, a supplier since renamed.
    f.dati << sql(Articolo, {qint64(0)})
           << sql(QStringLiteral(
                      "UPDATE ARTICOLI_ANAGRAFICA SET IVA_DESCRIZIONE=NULL, IVA_ALIQUOTA=20, COSTO_IVA=1000, "
                      "COSTO_IVATO=6000, PREZZO_IVA=2200, PREZZO_IVATO=13200, "
                      "NOME_FORNITORE='Rossi Forniture sas' WHERE CODICE='A1'"));
    f.righe = {
            {QStringLiteral("art"), QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'")}};
    f.frase = FraseArticolo;
    // Builds readers that query the current name when the change runs, not when the descriptor is
    // built.
    const auto attuale = [](const QString &sql) { return [sql](Contesto &c) { return c.leggi(sql); }; };
    const auto categoria
            = attuale(QStringLiteral("SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE WHERE CODICE='C2'"));
    const auto subcategoria = attuale(
            QStringLiteral("SELECT NOME_SUBCATEGORIA FROM ARTICOLI_SUBCATEGORIE WHERE CODICE='S2'"));
    const auto fornitore = attuale(
            QStringLiteral("SELECT RAGIONE_SOCIALE FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='F2'"));
    f.utenti = {
            digita("description", "txtDescrizione", "Vite per legno", "art.DESCRIZIONE"),
            digita("notes", "txtNote", "scatola da 100", "art.NOTES"),
            {QStringLiteral("category and sub-category"),
             [=](Contesto &c) {
                 c.scegli(QStringLiteral("cboCategoria"), categoria(c));
                 c.scegli(QStringLiteral("cboSubcategoria"), subcategoria(c));
             },
             {{QStringLiteral("art.CODICE_CATEGORIA"), QStringLiteral("C2")},
              {QStringLiteral("art.NOME_CATEGORIA"), QStringLiteral("UTENSILI")},
              {QStringLiteral("art.CODICE_SUBCATEGORIA"), QStringLiteral("S2")},
              {QStringLiteral("art.NOME_SUBCATEGORIA"), QStringLiteral("PINZE")}},
             {},
             {}},
            // The supplier proposes its VAT code, a choice: the code's description and rate are
            // taken, the amounts worked out at it.
            {QStringLiteral("supplier"),
             [=](Contesto &c) { c.scegli(QStringLiteral("cboFornitore"), fornitore(c)); },
             {{QStringLiteral("art.CODICE_FORNITORE"), QStringLiteral("F2")},
              {QStringLiteral("art.NOME_FORNITORE"), QStringLiteral("Bianchi Utensili")},
              {QStringLiteral("art.IVA_DESCRIZIONE"), QStringLiteral("IVA ORDINARIA")},
              {QStringLiteral("art.IVA_ALIQUOTA"), QStringLiteral("22")}},
             {QStringLiteral("art.COSTO_IVA"), QStringLiteral("art.COSTO_IVATO"), QStringLiteral("art.PREZZO_IVA"),
              QStringLiteral("art.PREZZO_IVATO")},
             {}},
    };
    // Amounts as qint64 in the same scale as the rows, e.g. 6000 for 0,60 and 50000 for a minimum
    // stock of 5.
    f.altri = perColonna(QStringLiteral("art"), QStringLiteral("ARTICOLI_ANAGRAFICA"),
                         QStringLiteral("CODICE='A1'"),
                         {{QStringLiteral("INATTIVO"), QStringLiteral("SI")},
                          {QStringLiteral("DESCRIZIONE"), QStringLiteral("Vite da legno 4x40")},
                          {QStringLiteral("CODICE_CATEGORIA"), QStringLiteral("C2")},
                          {QStringLiteral("NOME_CATEGORIA"), QStringLiteral("FERRAMENTA VARIA")},
                          {QStringLiteral("CODICE_SUBCATEGORIA"), QStringLiteral("S2")},
                          {QStringLiteral("NOME_SUBCATEGORIA"), QStringLiteral("VITERIA")},
                          {QStringLiteral("UM"), QStringLiteral("PZ")},
                          {QStringLiteral("CODICE_FORNITORE"), QStringLiteral("F2")},
                          {QStringLiteral("NOME_FORNITORE"), QStringLiteral("Rossi Forniture spa")},
                          {QStringLiteral("COSTO_IMPONIBILE"), qint64(6000)},
                          {QStringLiteral("COSTO_IVA"), qint64(1300)},
                          {QStringLiteral("COSTO_IVATO"), qint64(7300)},
                          {QStringLiteral("PREZZO_IMPONIBILE"), qint64(12000)},
                          {QStringLiteral("PREZZO_IVA"), qint64(2600)},
                          {QStringLiteral("PREZZO_IVATO"), qint64(14600)},
                          {QStringLiteral("SCORTA_MINIMA"), qint64(50000)},
                          {QStringLiteral("NOTES"), QStringLiteral("da riordinare")},
                          {QStringLiteral("IVA_CODICE"), QStringLiteral("10")},
                          {QStringLiteral("IVA_DESCRIZIONE"), QStringLiteral("IVA AGEVOLATA")},
                          {QStringLiteral("IVA_ALIQUOTA"), 21}});
    // Indices 2 and 3 are the category and supplier changes of utenti; copie holds the name each
    // renamed row must show after the save.
    f.altri << copia(
            QStringLiteral("category chosen, then renamed"),
            QStringLiteral("UPDATE ARTICOLI_CATEGORIE SET NOME_CATEGORIA='UTENSILERIA' WHERE CODICE='C2'"),
            2, QStringLiteral("art.NOME_CATEGORIA"), QStringLiteral("UTENSILERIA"))
            << copia(QStringLiteral("sub-category chosen, then renamed"),
                     QStringLiteral("UPDATE ARTICOLI_SUBCATEGORIE SET NOME_SUBCATEGORIA='PINZE E TENAGLIE' "
                                    "WHERE CODICE='S2'"),
                     2, QStringLiteral("art.NOME_SUBCATEGORIA"), QStringLiteral("PINZE E TENAGLIE"))
            << copia(QStringLiteral("supplier chosen, then renamed"),
                     QStringLiteral("UPDATE SOGGETTI_ANAGRAFICA SET RAGIONE_SOCIALE='Bianchi Utensili srl' "
                                    "WHERE CODICE_SOGGETTO='F2'"),
                     3, QStringLiteral("art.NOME_FORNITORE"), QStringLiteral("Bianchi Utensili srl"));
    // Deleting VAT code 22 after the supplier is chosen removes the code that supplier proposes.
    f.altri << eliminata(QStringLiteral("category chosen, then deleted"),
                         QStringLiteral("DELETE FROM ARTICOLI_CATEGORIE WHERE CODICE='C2'"), 2,
                         QStringLiteral("La categoria inserita non esiste!"))
            << eliminata(QStringLiteral("sub-category chosen, then deleted"),
                         QStringLiteral("DELETE FROM ARTICOLI_SUBCATEGORIE WHERE CODICE='S2'"), 2,
                         QStringLiteral("La subcategoria inserita non esiste!"))
            << eliminata(QStringLiteral("supplier chosen, then deleted"),
                         QStringLiteral("DELETE FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='F2'"), 3,
                         QStringLiteral("Il fornitore inserito non esiste!"))
            << eliminata(QStringLiteral("VAT code the supplier proposes, then deleted"),
                         QStringLiteral("DELETE FROM CODICI_IVA WHERE CODICE='22'"), 3,
                         QStringLiteral("Il codice IVA inserito non esiste!"));
    return f;
}

Finestra soggetti()
{
    // No list and key: the card works on the row it shows first.
    Finestra f = scheda(QStringLiteral("mnuFinestreSoggetti"), QStringLiteral("frmSoggetti"));
    f.nome = QStringLiteral("subject card");
    f.dati = anagrafiche();
    f.dati << sql(
            QStringLiteral("INSERT INTO Citta (CODICE, Citta, Provincia, CAP, Regione, Stato, IDStato) "
                           "VALUES ('M1', 'Milano', 'MI', '20100', 'Lombardia', 'Italia', 'IT')"))
           << sql(QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, CAT) VALUES "
                                 "('RD', 'Rimessa diretta', 'RD'), ('RB', 'Ricevuta bancaria', 'RB')"))
           << sql(QStringLiteral(
                      "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, "
                      "TipoSoggettoAction, INDIRIZZO, Citta, Cap, Provincia, Regione, Stato, IdStato, PIVA, "
                      "CF, "
                      "IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, CodicePagamento, DescPagamento, "
                      "DataNascita, "
                      "Fatturato, Notes, Inattivo, BancaNome, BancaAgenzia, BancaAbi, BancaCab, BancaIban) "
                      "VALUES "
                      "('S1', 'Verdi snc ', 'CLIENTE', 'A', 'via Roma 1', 'Milano', '20100', 'MI', "
                      "'Lombardia', "
                      "'Italia', 'IT', '', '', '22', NULL, 20, 'RD', 'Rimessa diretta vista fattura', NULL, "
                      "11000, "
                      "'', 0, '', '', '', '', '')"));
    // Its copies are older than their rows: a rate of 20 where the code says 22, a description
    // never copied, a payment type since renamed.
    f.righe = {{QStringLiteral("sog"),
                QStringLiteral("SELECT * FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='S1'")}};
    // The subject card holds its row during the edit, so the other's write may be refused in the
    // InModifica phase.
    f.tieneLaRiga = true;
    // Answered No whenever the card asks it during a case.
    f.domande = {{QStringLiteral("I dati relativi alla città non sono presenti in archivio.\n"
                                 "Aggiungere questi dati per un successivo riutilizzo?"),
                  MsgResult::No}};
    f.utenti = {digita("notes", "txtNote", "cliente storico", "sog.NOTES"),
                digita("address", "txtIndirizzo", "via Roma 2", "sog.INDIRIZZO"),
                {QStringLiteral("VAT code"),
                 [](Contesto &c) { c.scegli(QStringLiteral("cboIva"), QStringLiteral("10")); },
                 {{QStringLiteral("sog.IVA_CODICE"), QStringLiteral("10")},
                  {QStringLiteral("sog.IVA_DESCRIZIONE"), QStringLiteral("IVA RIDOTTA")},
                  {QStringLiteral("sog.IVA_ALIQUOTA"), QStringLiteral("10")}},
                 {},
                 {}},
                {QStringLiteral("payment type"),
                 [](Contesto &c) {
                     auto *box = c.c<widgets::qvCboPagamenti>(QStringLiteral("cboTipoPagamento"));
                     // scegli on the payment box returns false when the code is not listed.
                     if (box && !box->scegli(QStringLiteral("RB")))
                         c.problemi << QStringLiteral("payment type RB not listed");
                 },
                 {{QStringLiteral("sog.CODICEPAGAMENTO"), QStringLiteral("RB")},
                  {QStringLiteral("sog.DESCPAGAMENTO"), QStringLiteral("Ricevuta bancaria")}},
                 {},
                 {}}};
    // Every other column of the row, one case each.
    f.altri = perColonna(QStringLiteral("sog"), QStringLiteral("SOGGETTI_ANAGRAFICA"),
                         QStringLiteral("CODICE_SOGGETTO='S1'"),
                         {{QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("Verdi & figli snc")},
                          {QStringLiteral("TipoSoggetto"), QStringLiteral("CONTATTO")},
                          {QStringLiteral("TipoSoggettoAction"), QStringLiteral("C")},
                          {QStringLiteral("INDIRIZZO"), QStringLiteral("via Roma 9")},
                          {QStringLiteral("Citta"), QStringLiteral("Monza")},
                          {QStringLiteral("Cap"), QStringLiteral("20900")},
                          {QStringLiteral("Provincia"), QStringLiteral("MB")},
                          {QStringLiteral("Regione"), QStringLiteral("Brianza")},
                          {QStringLiteral("Stato"), QStringLiteral("Italia Nord")},
                          {QStringLiteral("IdStato"), QStringLiteral("I")},
                          {QStringLiteral("PIVA"), QStringLiteral("12345678903")},
                          {QStringLiteral("CF"), QStringLiteral("VRDMRA80A01F205X")},
                          {QStringLiteral("IVA_CODICE"), QStringLiteral("10")},
                          {QStringLiteral("IVA_DESCRIZIONE"), QStringLiteral("IVA AGEVOLATA")},
                          {QStringLiteral("IVA_ALIQUOTA"), 21},
                          {QStringLiteral("CodicePagamento"), QStringLiteral("RB")},
                          {QStringLiteral("DescPagamento"), QStringLiteral("Ricevuta bancaria 30 gg")},
                          {QStringLiteral("DataNascita"), 19800515},
                          {QStringLiteral("Fatturato"), qint64(1250000)},
                          {QStringLiteral("Notes"), QStringLiteral("nota di un altro")},
                          {QStringLiteral("Inattivo"), 1},
                          {QStringLiteral("BancaNome"), QStringLiteral("Banca Sella")},
                          {QStringLiteral("BancaAgenzia"), QStringLiteral("Biella")},
                          {QStringLiteral("BancaAbi"), QStringLiteral("03268")},
                          {QStringLiteral("BancaCab"), QStringLiteral("22300")},
                          {QStringLiteral("BancaIban"), QStringLiteral("IT02A0326822300052136400440")}});
    // Indices 2 and 3 are the VAT code and payment type changes.
    f.altri << eliminata(QStringLiteral("VAT code chosen, then deleted"),
                         QStringLiteral("DELETE FROM CODICI_IVA WHERE CODICE='10'"), 2,
                         QStringLiteral("Il codice IVA inserito non esiste!"))
            << eliminata(QStringLiteral("payment type chosen, then deleted"),
                         QStringLiteral("DELETE FROM TipiPagamenti WHERE Codice='RB'"), 3,
                         QStringLiteral("Il tipo di pagamento inserito non esiste!"));
    return f;
}

Finestra tipiPagamento()
{
    Finestra f = scheda(QStringLiteral("mnuPagamentiElenco"), QStringLiteral("frmPagamentiAnagrafica"));
    f.nome = QStringLiteral("payment type card");
    f.dati = anagrafiche();
    f.dati << sql(
            QStringLiteral("INSERT INTO CAT_PAGA (CAT, DESCRIZIONE, CODICE, RIBA) VALUES "
                           "('RB', 'RICEVUTA BANCARIA', 'RB', 'SI'), ('RD', 'RIMESSA DIRETTA', 'RD', 'NO')"))
           << sql(QStringLiteral(
                      "INSERT INTO TipiPagamenti (Codice, Descrizione, CAT, CAT_DESCR, fINATTIVO, NrRate, "
                      "FREQ_SCAD, GoM_FREQ_SCAD, INIZIO_SCAD, GoM_INIZIO_SCAD, GiornoScad, Notes) VALUES "
                      "('RB60', 'Ri.Ba. 30/60 ', 'RB', 'ricevuta bancaria', 0, 2, 1, 1, 1, 1, 'Nessuno', "
                      "'')"));
    f.righe = {{QStringLiteral("tipo"), QStringLiteral("SELECT * FROM TipiPagamenti WHERE Codice='RB60'")}};
    f.frase = frase("Il tipo di pagamento è stato modificato");
    f.utenti = {
            digita("notes", "txtNote", "a fine mese", "tipo.NOTES"),
            {QStringLiteral("name"),
             [](Contesto &c) {
                 if (auto *box = c.c<widgets::mkDBLV>(QStringLiteral("cboNome"))) {
                     // The name box's line edit is typed into with keyClicks after selecting all,
                     // with no lookUpText, so the text stays as typed.
                     box->lineEdit()->selectAll();
                     QTest::keyClicks(box->lineEdit(), QStringLiteral("Ri.Ba. 30-60"));
                 }
             },
             {{QStringLiteral("tipo.DESCRIZIONE"), QStringLiteral("Ri.Ba. 30-60")}},
             {},
             {}},
            {QStringLiteral("category"),
             [](Contesto &c) { c.scegli(QStringLiteral("cboCategoria"), QStringLiteral("RD")); },
             {{QStringLiteral("tipo.CAT"), QStringLiteral("RD")},
              {QStringLiteral("tipo.CAT_DESCR"), QStringLiteral("RIMESSA DIRETTA")}},
             {},
             {}},
    };
    f.altri = perColonna(QStringLiteral("tipo"), QStringLiteral("TipiPagamenti"),
                         QStringLiteral("Codice='RB60'"),
                         {{QStringLiteral("Descrizione"), QStringLiteral("Ri.Ba. 30 60 gg")},
                          {QStringLiteral("fINATTIVO"), 1},
                          {QStringLiteral("NrRate"), 3},
                          {QStringLiteral("FREQ_SCAD"), 2},
                          {QStringLiteral("GoM_FREQ_SCAD"), 0},
                          {QStringLiteral("INIZIO_SCAD"), 2},
                          {QStringLiteral("GoM_INIZIO_SCAD"), 0},
                          {QStringLiteral("GiornoScad"), QStringLiteral("Fine Mese")},
                          {QStringLiteral("Notes"), QStringLiteral("nota di un altro")},
                          {QStringLiteral("CAT"), QStringLiteral("RD")},
                          {QStringLiteral("CAT_DESCR"), QStringLiteral("RICEVUTA BANCARIA ELETTRONICA")}});
    // Change 2 picks category RD; the other then renames it and the saved CAT_DESCR must follow
    // the new name.
    f.altri << copia(
            QStringLiteral("category chosen, then renamed"),
            QStringLiteral("UPDATE CAT_PAGA SET DESCRIZIONE='RIMESSA DIRETTA BANCARIA' WHERE CAT='RD'"), 2,
            QStringLiteral("tipo.CAT_DESCR"), QStringLiteral("RIMESSA DIRETTA BANCARIA"));
    f.altri << eliminata(QStringLiteral("category chosen, then deleted"),
                         QStringLiteral("DELETE FROM CAT_PAGA WHERE CAT='RD'"), 2,
                         QStringLiteral("Correggere i seguenti dati prima di procedere.\n\n"
                                        "\tLa Categoria del pagamento inserita non esiste.\n"));
    return f;
}

Finestra dettaglioScadenza()
{
    // The dialog opens on deadline SC1 through its own instance.
    Finestra f = dialogo([] { frmScadenzaDettaglio::istanza()->DisplayModifica(QStringLiteral("SC1")); });
    f.nome = QStringLiteral("deadline detail dialog");
    f.dati = anagrafiche();
    f.dati << sql(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE) VALUES "
                                 "('S1', 'Rossi Srl '), ('S2', 'Bianchi Spa')"))
           << sql(QStringLiteral(
                      "INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                      "SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, ENTRATA, RIBA, "
                      "RIBA_EMESSA, CODICE_SOGGETTO, RAGIONE_SOCIALE, ORIGINE, TABELLA_ORIGINE, "
                      "CODICE_TABELLA_ORIGINE, DESCRIZIONE, ANNOTAZIONI, NOTE_ORIGINE, AVVISA, "
                      "CODICE_RISORSA, DESCRIZIONE_RISORSA, CODICE_MASTRINO, DESCRIZIONE_MASTRINO, "
                      "RIPROPONI, RIPROPONI_INTERVALLO, RIPROPONI_QUANTITA) VALUES ('SC1', 20240515, "
                      "110000, 0, 0, 0, 0, 1, 0, 0, 'S1', 'Rossi Srl ', 'MANUALE', '', '', 'Rata unica ', "
                      "'', NULL, 0, '', '', '', '', 0, '', 0)"));
    f.righe = {{QStringLiteral("sca"), QStringLiteral("SELECT * FROM SCADENZE WHERE CODICE='SC1'")}};
    f.frase = FraseScadenza;
    // Saving the deadline deals with its reminder.
    f.riscritte = {{QStringLiteral("sca.AVVISA"), QStringLiteral("0")}};
    f.utenti = {digita("notes", "txtNote", "sollecitare", "sca.ANNOTAZIONI"),
                digita("description", "txtDescrizione", "Rata di maggio", "sca.DESCRIZIONE")};
    // Every column of the deadline row the dialog writes, one case each.
    f.altri = perColonna(QStringLiteral("sca"), QStringLiteral("SCADENZE"), QStringLiteral("CODICE='SC1'"),
                         {{QStringLiteral("CODICE_SOGGETTO"), QStringLiteral("S2")},
                          {QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("Rossi & C. Srl")},
                          {QStringLiteral("ORIGINE"), QStringLiteral("FATTURA")},
                          {QStringLiteral("TABELLA_ORIGINE"), QStringLiteral("FATTURE_ATTIVE_TESTA")},
                          {QStringLiteral("CODICE_TABELLA_ORIGINE"), QStringLiteral("F9")},
                          {QStringLiteral("DESCRIZIONE"), QStringLiteral("Rata 1 di 1")},
                          {QStringLiteral("SCADENZA_DATA"), 20240620},
                          {QStringLiteral("SCADENZA_IMPORTO_ATTIVO"), qint64(120000)},
                          {QStringLiteral("AVVISA"), 1},
                          {QStringLiteral("ANNOTAZIONI"), QStringLiteral("nota di un altro")},
                          {QStringLiteral("CODICE_RISORSA"), QStringLiteral("R1")},
                          {QStringLiteral("DESCRIZIONE_RISORSA"), QStringLiteral("Cassa")},
                          {QStringLiteral("CODICE_MASTRINO"), QStringLiteral("M1")},
                          {QStringLiteral("DESCRIZIONE_MASTRINO"), QStringLiteral("Crediti")},
                          {QStringLiteral("RIPROPONI"), 1},
                          {QStringLiteral("RIPROPONI_INTERVALLO"), QStringLiteral("Mese")},
                          {QStringLiteral("RIPROPONI_QUANTITA"), 2},
                          {QStringLiteral("RIBA"), 1},
                          {QStringLiteral("RIBA_EMESSA"), 1}});
    // The totals are those of the deadline's rows: the other workstation writes both.
    Altrui direzione;
    direzione.nome = QStringLiteral("ENTRATA");
    // Turning the deadline outgoing moves its amount from the active to the passive total in the
    // same statement.
    direzione.sql = {sql(QStringLiteral("UPDATE SCADENZE SET ENTRATA=0, SCADENZA_IMPORTO_ATTIVO=0, "
                                        "SCADENZA_IMPORTO_PASSIVO=110000 WHERE CODICE='SC1'"))};
    direzione.colonne = {QStringLiteral("sca.ENTRATA"), QStringLiteral("sca.SCADENZA_IMPORTO_ATTIVO"),
                         QStringLiteral("sca.SCADENZA_IMPORTO_PASSIVO")};
    // A payment or allowance row of the deadline, with the deadline's totals as it leaves them.
    const auto movimento = [](const QString &nome, qint64 importo, bool comeAbbuono, const QString &totali,
                              const QStringList &colonne) {
        // Inserts payment P1 of the deadline and sets the deadline's totals in one transaction;
        // only the totals are named, as the payment row is not among the window's rows.
        Altrui a;
        a.nome = nome;
        a.sql = {sql(QStringLiteral(
                             "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, MOVIMENTO_DATA, "
                             "MOVIMENTO_IMPORTO, ABBUONO, ENTRATA) VALUES ('P1', 'SC1', 20240601, ?, ?, 1)"),
                     {importo, comeAbbuono ? 1 : 0}),
                 sql(QStringLiteral("UPDATE SCADENZE SET %1 WHERE CODICE='SC1'").arg(totali))};
        a.colonne = colonne;
        return a;
    };
    // A payment of 50000 leaves SCADENZA_IMPORTO_PAGATO at 50000.
    const Altrui pagata = movimento(QStringLiteral("SCADENZA_IMPORTO_PAGATO (a payment)"), 50000, false,
                                    QStringLiteral("SCADENZA_IMPORTO_PAGATO=50000"),
                                    {QStringLiteral("sca.SCADENZA_IMPORTO_PAGATO")});
    const Altrui abbuono = movimento(QStringLiteral("ABBUONO (an allowance)"), 10000, true,
                                     QStringLiteral("ABBUONO=10000"), {QStringLiteral("sca.ABBUONO")});
    // 110000 paid, the deadline's whole active amount, with SALDATA set.
    const Altrui saldata
            = movimento(QStringLiteral("SALDATA (paid in full)"), 110000, false,
                        QStringLiteral("SCADENZA_IMPORTO_PAGATO=110000, SALDATA=1"),
                        {QStringLiteral("sca.SCADENZA_IMPORTO_PAGATO"), QStringLiteral("sca.SALDATA")});
    f.altri << direzione << pagata << abbuono << saldata;
    return f;
}

Finestra pagamento()
{
    Finestra f = dialogo([] { frmScadenzePaga::DisplayModifica(QStringLiteral("P1")); });
    f.nome = QStringLiteral("payment dialog");
    f.dati = anagrafiche();
    f.dati << sql(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE) VALUES "
                                 "('S1', 'Rossi Srl'), ('S2', 'Bianchi Spa')"))
           << sql(QStringLiteral(
                      "INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                      "SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, ENTRATA, CODICE_SOGGETTO, "
                      "RAGIONE_SOCIALE, ORIGINE, DESCRIZIONE) VALUES ('SC1', 20240515, 110000, 11000, 0, 0, "
                      "1, 'S1', 'Rossi Srl', 'MANUALE', 'Rata unica')"))
           << sql(QStringLiteral(
                      "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE, "
                      "CODICE_SOGGETTO, RAGIONE_SOCIALE, MOVIMENTO_DATA, MOVIMENTO_IMPORTO, "
                      "CODICE_PRIMA_NOTA, MASTRINO_CODICE, MASTRINO_DESCRIZIONE, RISORSA_CODICE, "
                      "RISORSA_DESCRIZIONE, ANNOTAZIONI, ENTRATA, ABBUONO) VALUES ('P1', 'SC1', "
                      "'Acconto ', 'S1', 'Rossi Srl', 20240601, 11000, '', '', '', '', '', '', 1, 0)"));
    f.righe = {
            {QStringLiteral("pag"), QStringLiteral("SELECT * FROM SCADENZE_PAGAMENTI WHERE CODICE='P1'")}};
    // Every case changes the payment row, which the dialog names also when the change moved the
    // deadline's totals (the deadline's sentence is for its figures alone).
    f.frase = frase("Il pagamento è stato modificato");
    f.utenti = {digita("notes", "txtNote", "bonifico", "pag.ANNOTAZIONI"),
                digita("description", "txtDescrizione", "Acconto di maggio", "pag.DESCRIZIONE")};
    // Every column of the payment row, one case each.
    f.altri = perColonna(QStringLiteral("pag"), QStringLiteral("SCADENZE_PAGAMENTI"),
                         QStringLiteral("CODICE='P1'"),
                         {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Acconto bonifico")},
                          {QStringLiteral("CODICE_SOGGETTO"), QStringLiteral("S2")},
                          {QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("Rossi & C. Srl")},
                          {QStringLiteral("MOVIMENTO_DATA"), 20240602},
                          {QStringLiteral("CODICE_PRIMA_NOTA"), QStringLiteral("PN1")},
                          {QStringLiteral("MASTRINO_CODICE"), QStringLiteral("M1")},
                          {QStringLiteral("MASTRINO_DESCRIZIONE"), QStringLiteral("Crediti")},
                          {QStringLiteral("RISORSA_CODICE"), QStringLiteral("R1")},
                          {QStringLiteral("RISORSA_DESCRIZIONE"), QStringLiteral("Cassa")},
                          {QStringLiteral("ANNOTAZIONI"), QStringLiteral("nota di un altro")}});
    // The deadline's totals are those of its rows: the other workstation writes both.
    Altrui importo;
    importo.nome = QStringLiteral("MOVIMENTO_IMPORTO");
    // The payment's amount and the deadline's paid total move together; only the payment column is
    // named, as SCADENZE is not among the rows.
    importo.sql = {
            sql(QStringLiteral("UPDATE SCADENZE_PAGAMENTI SET MOVIMENTO_IMPORTO=20000 WHERE CODICE='P1'")),
            sql(QStringLiteral("UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=20000 WHERE CODICE='SC1'"))};
    importo.colonne = {QStringLiteral("pag.MOVIMENTO_IMPORTO")};
    Altrui abbuono;
    abbuono.nome = QStringLiteral("ABBUONO");
    // Turning P1 into an allowance moves its 11000 from the paid total to ABBUONO on the deadline.
    abbuono.sql
            = {sql(QStringLiteral("UPDATE SCADENZE_PAGAMENTI SET ABBUONO=1 WHERE CODICE='P1'")),
               sql(QStringLiteral(
                       "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=0, ABBUONO=11000 WHERE CODICE='SC1'"))};
    abbuono.colonne = {QStringLiteral("pag.ABBUONO")};
    f.altri << importo << abbuono;
    return f;
}

Finestra rigaArticolo()
{
    Finestra f = finestraRiga<frmDocumentiInserisciArticolo>([] {
        return frmDocumentiInserisciArticolo::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                    QDate(2024, 3, 10), QStringLiteral("RA"));
    });
    f.nome = QStringLiteral("article line window");
    f.dati = fattura();
    // Both the line and article A1, so a save that also writes the article shows.
    f.righe = {
            {QStringLiteral("riga"), QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE='RA'")},
            {QStringLiteral("art"), QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'")}};
    f.frase = FraseRiga;
    // VAT answered No, so only the line takes the code; a price typed as 1,20 stores 12000 with
    // the line total left free.
    f.utenti = {{QStringLiteral("VAT code"),
                 [](Contesto &c) { c.scegli(QStringLiteral("cboIva"), QStringLiteral("10")); },
                 {{QStringLiteral("riga.IVA_CODICE"), QStringLiteral("10")},
                  {QStringLiteral("riga.IVA_DESCRIZIONE"), QStringLiteral("IVA RIDOTTA")},
                  {QStringLiteral("riga.IVA_ALIQUOTA"), QStringLiteral("10")}},
                 {},
                 {{DomandaPrezzo, MsgResult::No}}},
                {QStringLiteral("price"),
                 scrive(QStringLiteral("txtPrezzo"), QStringLiteral("1,20")),
                 {{QStringLiteral("riga.PREZZO_UNITARIO"), QStringLiteral("12000")}},
                 {QStringLiteral("riga.PREZZO_RIGA")},
                 {{DomandaPrezzo, MsgResult::No}}}};
    const auto riga = [](const QString &nome, const QList<std::pair<QString, QVariant>> &colonne) {
        return gruppo(nome, QStringLiteral("riga"), QStringLiteral("FATTURE_ATTIVE_CORPO"),
                      QStringLiteral("CODICE='RA'"), colonne);
    };
    // Columns copied into the line from the article, one case each.
    f.altri = perColonna(QStringLiteral("riga"), QStringLiteral("FATTURE_ATTIVE_CORPO"),
                         QStringLiteral("CODICE='RA'"),
                         {{QStringLiteral("ARTICOLO_CATEGORIA_CODICE"), QStringLiteral("C2")},
                          {QStringLiteral("ARTICOLO_CATEGORIA_NOME"), QStringLiteral("UTENSILI")},
                          {QStringLiteral("ARTICOLO_SUBCATEGORIA_CODICE"), QStringLiteral("S2")},
                          {QStringLiteral("ARTICOLO_SUBCATEGORIA_NOME"), QStringLiteral("PINZE")},
                          {QStringLiteral("ARTICOLO_CODICE_FORNITORE"), QStringLiteral("F2")},
                          {QStringLiteral("ARTICOLO_NOME_FORNITORE"), QStringLiteral("Bianchi Utensili")},
                          {QStringLiteral("ARTICOLO_NOME"), QStringLiteral("Vite da legno 4x40")},
                          {QStringLiteral("ARTICOLO_UM"), QStringLiteral("pz")}});
    // Columns that go together change in one statement each.
    f.altri << riga(QStringLiteral("IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA"),
                    {{QStringLiteral("IVA_CODICE"), QStringLiteral("10")},
                     {QStringLiteral("IVA_DESCRIZIONE"), QStringLiteral("IVA RIDOTTA")},
                     {QStringLiteral("IVA_ALIQUOTA"), 10}})
            << riga(QStringLiteral("QTA, COSTO_RIGA, PREZZO_RIGA"),
                    {{QStringLiteral("QTA"), qint64(20000)},
                     {QStringLiteral("COSTO_RIGA"), qint64(10000)},
                     {QStringLiteral("PREZZO_RIGA"), qint64(22000)}})
            << riga(QStringLiteral("COSTO_UNITARIO, COSTO_RIGA"),
                    {{QStringLiteral("COSTO_UNITARIO"), qint64(6000)},
                     {QStringLiteral("COSTO_RIGA"), qint64(6000)}})
            << riga(QStringLiteral("PREZZO_UNITARIO, PREZZO_RIGA"),
                    {{QStringLiteral("PREZZO_UNITARIO"), qint64(13000)},
                     {QStringLiteral("PREZZO_RIGA"), qint64(13000)}});
    // Change 0 chooses VAT code 10, then the other deletes it.
    f.altri << eliminata(QStringLiteral("VAT code chosen, then deleted"),
                         QStringLiteral("DELETE FROM CODICI_IVA WHERE CODICE='10'"), 0,
                         QStringLiteral("Il codice IVA inserito non esiste!"));
    return f;
}

Finestra rigaArticoloNuova()
{
    Finestra f = finestraRiga<frmDocumentiInserisciArticolo>([] {
        // An empty line code opens the window for a new line.
        return frmDocumentiInserisciArticolo::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                    QDate(2024, 3, 10), QString());
    });
    f.nome = QStringLiteral("article line window, new line");
    f.dati = fattura();
    // Only the article: a new line has no row to photograph before the save.
    f.righe = {
            {QStringLiteral("art"), QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'")}};
    f.frase = FraseArticolo;
    // Chooses A1 and types quantity 1, the common start of both changes.
    const auto articolo = [](Contesto &c) {
        c.scegli(QStringLiteral("cboDescrizione"), QStringLiteral("Vite da legno"));
        c.scrivi(QStringLiteral("txtInserimentoQuantita"), QStringLiteral("1"));
    };
    // Answered Yes, so the price goes into the article too, and the new line of 1 takes the
    // article's quantity from 40000 to 30000.
    f.utenti = {{QStringLiteral("price, also into the article"),
                 [articolo](Contesto &c) {
                     articolo(c);
                     c.scrivi(QStringLiteral("txtPrezzo"), QStringLiteral("1,20"));
                 },
                 {{QStringLiteral("art.PREZZO_IMPONIBILE"), QStringLiteral("12000")},
                  {QStringLiteral("art.QUANTITA_DISPONIBILE"), QStringLiteral("30000")}},
                 {QStringLiteral("art.PREZZO_IVA"), QStringLiteral("art.PREZZO_IVATO")},
                 {{DomandaPrezzo, MsgResult::Yes}}},
                {QStringLiteral("VAT code, also into the article"),
                 [articolo](Contesto &c) {
                     articolo(c);
                     c.scegli(QStringLiteral("cboIva"), QStringLiteral("10"));
                 },
                 {{QStringLiteral("art.IVA_CODICE"), QStringLiteral("10")},
                  {QStringLiteral("art.IVA_DESCRIZIONE"), QStringLiteral("IVA RIDOTTA")},
                  {QStringLiteral("art.IVA_ALIQUOTA"), QStringLiteral("10")},
                  {QStringLiteral("art.QUANTITA_DISPONIBILE"), QStringLiteral("30000")}},
                 {QStringLiteral("art.PREZZO_IVA"), QStringLiteral("art.PREZZO_IVATO")},
                 {{DomandaPrezzo, MsgResult::Yes}}}};
    Altrui iva;
    iva.nome = QStringLiteral("article chosen, then its VAT changed");
    iva.sql = {sql(
            QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET IVA_CODICE='10', IVA_DESCRIZIONE='IVA RIDOTTA', "
                           "IVA_ALIQUOTA=10 WHERE CODICE='A1'"))};
    iva.colonne = {QStringLiteral("art.IVA_CODICE"), QStringLiteral("art.IVA_DESCRIZIONE"),
                   QStringLiteral("art.IVA_ALIQUOTA")};
    // Each of the other's changes is paired with the user change that leaves its columns alone:
    // the VAT change with the price change and the price change with the VAT change.
    iva.utente = 0;
    Altrui prezzo;
    prezzo.nome = QStringLiteral("article chosen, then its price changed");
    prezzo.sql
            = {sql(QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET PREZZO_IMPONIBILE=25000, PREZZO_IVA=5500, "
                                  "PREZZO_IVATO=30500 WHERE CODICE='A1'"))};
    prezzo.colonne = {QStringLiteral("art.PREZZO_IMPONIBILE")};
    prezzo.utente = 1;
    f.altri << iva << prezzo;
    f.altri << eliminata(QStringLiteral("article chosen, then deleted"),
                         QStringLiteral("DELETE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'"), 0,
                         QStringLiteral("Articolo codice A1 non trovato"))
            << eliminata(QStringLiteral("VAT code chosen, then deleted"),
                         QStringLiteral("DELETE FROM CODICI_IVA WHERE CODICE='10'"), 1,
                         QStringLiteral("Il codice IVA inserito non esiste!"));
    return f;
}

Finestra rigaLibera()
{
    Finestra f = finestraRiga<frmDocumentiInserisciLibero>([] {
        return frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                  QStringLiteral("R1"));
    });
    f.nome = QStringLiteral("free-text line window");
    f.dati = fattura();
    f.righe = {{QStringLiteral("riga"),
                QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE='R1'")}};
    f.frase = FraseRiga;
    // The free-text window reports a save in this box; senzaDomande drops it so it is not read as
    // a refusal.
    f.riuscita = {QStringLiteral("Modifica effettuata correttamente")};
    // A price typed as 25 stores 250000, with the line total left free.
    f.utenti = {digita("text", "txtArticolo", "Posa e collaudo", "riga.ARTICOLO_NOME"),
                {QStringLiteral("price"),
                 scrive(QStringLiteral("txtPrezzoArticolo"), QStringLiteral("25")),
                 {{QStringLiteral("riga.PREZZO_UNITARIO"), QStringLiteral("250000")}},
                 {QStringLiteral("riga.PREZZO_RIGA")},
                 {}}};
    const auto riga = [](const QString &nome, const QList<std::pair<QString, QVariant>> &colonne) {
        return gruppo(nome, QStringLiteral("riga"), QStringLiteral("FATTURE_ATTIVE_CORPO"),
                      QStringLiteral("CODICE='R1'"), colonne);
    };
    // Columns of the free-text line the user does not change here, one case each.
    f.altri = perColonna(QStringLiteral("riga"), QStringLiteral("FATTURE_ATTIVE_CORPO"),
                         QStringLiteral("CODICE='R1'"),
                         {{QStringLiteral("ARTICOLO_NOME"), QStringLiteral("Posa rapida")},
                          {QStringLiteral("ARTICOLO_UM"), QStringLiteral("ore")}});
    f.altri << riga(QStringLiteral("IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA"),
                    {{QStringLiteral("IVA_CODICE"), QStringLiteral("10")},
                     {QStringLiteral("IVA_DESCRIZIONE"), QStringLiteral("IVA RIDOTTA")},
                     {QStringLiteral("IVA_ALIQUOTA"), 10}})
            << riga(QStringLiteral("QTA, PREZZO_RIGA"), {{QStringLiteral("QTA"), qint64(20000)},
                                                         {QStringLiteral("PREZZO_RIGA"), qint64(400000)}})
            << riga(QStringLiteral("PREZZO_UNITARIO, PREZZO_RIGA"),
                    {{QStringLiteral("PREZZO_UNITARIO"), qint64(210000)},
                     {QStringLiteral("PREZZO_RIGA"), qint64(231000)}});
    return f;
}

// The stock load or unload of article A1, which holds 5 after one load.
Finestra caricoScarico(bool carico)
{
    Finestra f;
    const QString voce = carico ? QStringLiteral("mnuFinestreCaricoMagazzino")
                                : QStringLiteral("mnuFinestreScaricoMagazzino");
    const QString form
            = carico ? QStringLiteral("frmMagazzinoAggiungi") : QStringLiteral("frmMagazzinoSottrai");
    f.nome = carico ? QStringLiteral("stock load window") : QStringLiteral("stock unload window");
    f.apri = [voce, form](Contesto &c) { c.menu(voce, form); };
    // The edit: the article chosen, its data shown.
    f.modifica = [](Contesto &c, const std::function<void()> &resto) {
        // Choosing the article begins the edit in this descriptor; no button is pressed.
        c.scegli(QStringLiteral("cboDescrizione"), QStringLiteral("Vite da legno"));
        resto();
    };
    f.conferma = [](Contesto &c) { c.premi(QStringLiteral("Inserire Quantita")); };
    // A visible window counts as an edit in progress.
    f.inModifica = [](Contesto &c) { return c.finestra && c.finestra->isVisible(); };
    f.esci = [](Contesto &) {};
    f.dati = anagrafiche();
    // A1 starts with 50000, matching the single load movement.
    f.dati << sql(Articolo, {qint64(50000)})
           << sql(QStringLiteral("INSERT INTO MAGAZZINO (Codice_Articolo, ldata, lORA, TIPO_MOVIMENTO, "
                                 "QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) "
                                 "VALUES ('A1', 20240301, 80000, 'CARICO', 50000, 0, 50000)"));
    f.righe = {
            {QStringLiteral("art"), QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'")}};
    f.frase = FraseArticolo;
    const QString tipo = carico ? QStringLiteral("COSTO") : QStringLiteral("PREZZO");
    const QString altro = carico ? QStringLiteral("PREZZO") : QStringLiteral("COSTO");
    const QString importo = carico ? QStringLiteral("txtCosto") : QStringLiteral("txtPrezzo");
    // A load of 2 on 5 gives 70000; an unload of 1 gives 40000.
    const QString dopo = carico ? QStringLiteral("70000") : QStringLiteral("40000");
    const QString quanti = carico ? QStringLiteral("2") : QStringLiteral("1");
    // Answered Yes, so the amount goes into the article's cost (load) or price (unload).
    f.utenti = {{QStringLiteral("amount, also into the article"),
                 [importo, quanti](Contesto &c) {
                     c.scrivi(QStringLiteral("txtInserimentoQuantita"), quanti);
                     c.scrivi(importo, QStringLiteral("1,20"));
                 },
                 {{QStringLiteral("art.") + tipo + QStringLiteral("_IMPONIBILE"), QStringLiteral("12000")},
                  {QStringLiteral("art.QUANTITA_DISPONIBILE"), dopo}},
                 // Its VAT and total follow at the rate the window shows.
                 {QStringLiteral("art.") + tipo + QStringLiteral("_IVA"),
                  QStringLiteral("art.") + tipo + QStringLiteral("_IVATO")},
                 {{carico ? DomandaCosto : DomandaPrezzo, MsgResult::Yes}}},
                {QStringLiteral("quantity"),
                 scrive(QStringLiteral("txtInserimentoQuantita"), quanti),
                 {{QStringLiteral("art.QUANTITA_DISPONIBILE"), dopo}},
                 {},
                 {}},
                {QStringLiteral("VAT code, the movement alone"),
                 [quanti](Contesto &c) {
                     // Answered No: the VAT code stays with the movement and the article keeps its
                     // code.
                     c.scrivi(QStringLiteral("txtInserimentoQuantita"), quanti);
                     c.scegli(QStringLiteral("cboIva"), QStringLiteral("10"));
                 },
                 {{QStringLiteral("art.QUANTITA_DISPONIBILE"), dopo}},
                 {},
                 {{carico ? DomandaCosto : DomandaPrezzo, MsgResult::No}}}};
    // tipo is the amount the window writes and altro the other one; the other's write to each
    // column is one case.
    f.altri = perColonna(QStringLiteral("art"), QStringLiteral("ARTICOLI_ANAGRAFICA"),
                         QStringLiteral("CODICE='A1'"),
                         {{tipo + QStringLiteral("_IMPONIBILE"), qint64(13000)},
                          {tipo + QStringLiteral("_IVA"), qint64(2900)},
                          {tipo + QStringLiteral("_IVATO"), qint64(15900)},
                          {QStringLiteral("IVA_CODICE"), QStringLiteral("10")},
                          {QStringLiteral("IVA_DESCRIZIONE"), QStringLiteral("IVA RIDOTTA")},
                          {QStringLiteral("IVA_ALIQUOTA"), 10},
                          {altro + QStringLiteral("_IVA"), qint64(3000)},
                          {altro + QStringLiteral("_IVATO"), qint64(carico ? 14000 : 8000)}});
    // The other loads 3 more, 50000 to 80000; after the save A1 must hold 100000 after a load of
    // 2, or 70000 after an unload of 1.
    Altrui movimento;
    movimento.nome = QStringLiteral("QUANTITA_DISPONIBILE (another load)");
    movimento.sql
            = {sql(QStringLiteral("INSERT INTO MAGAZZINO (Codice_Articolo, ldata, lORA, TIPO_MOVIMENTO, "
                                  "QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) "
                                  "VALUES ('A1', 20240614, 80000, 'CARICO', 30000, 50000, 80000)")),
               sql(QStringLiteral(
                       "UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=80000 WHERE CODICE='A1'"))};
    movimento.colonne = {QStringLiteral("art.QUANTITA_DISPONIBILE")};
    // Paired with the quantity change.
    movimento.utente = 1;
    movimento.copie = {{QStringLiteral("art.QUANTITA_DISPONIBILE"),
                        carico ? QStringLiteral("100000") : QStringLiteral("70000")}};
    f.altri << movimento;
    f.altri << eliminata(QStringLiteral("article chosen, then deleted"),
                         QStringLiteral("DELETE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A1'"), 1,
                         QStringLiteral("Codice articolo non trovato per l'aggiornamento delle quantita"))
            << eliminata(QStringLiteral("VAT code chosen, then deleted"),
                         QStringLiteral("DELETE FROM CODICI_IVA WHERE CODICE='10'"), 2,
                         QStringLiteral("Il codice IVA inserito non esiste!"));
    return f;
}

Finestra testaFattura()
{
    Finestra f = scheda(QStringLiteral("mnuDocumentiFattureAttive"), QStringLiteral("frmFattureAttive"));
    f.nome = QStringLiteral("invoice card head");
    f.dati = anagrafiche();
    f.dati << sql(QStringLiteral(
            "INSERT INTO TipiPagamenti (Codice, Descrizione, CAT) VALUES ('RD', 'Rimessa diretta', "
            "'RD')"))
           << sql(QStringLiteral(
                      "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, "
                      "TipoSoggettoAction, Inattivo, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) VALUES "
                      "('S2', 'Beta spa', 'CLIENTE', 'A', 0, '22', 'IVA ORDINARIA', 22), "
                      "('S3', 'Gamma srl', 'CLIENTE', 'A', 0, '22', 'IVA ORDINARIA', 22)"))
           << sql(QStringLiteral(
                      "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                      "DOCUMENTO_DATA, "
                      "DOCUMENTO_CAUSALE, DOCUMENTO_TIPO, DOCUMENTO_SPEDITO, CLI_CODICE_SOGGETTO, "
                      "CLI_RAGIONE_SOCIALE, "
                      "CLI_INDIRIZZO, CLI_CITTA, CLI_CAP, CLI_PROVINCIA, CLI_REGIONE, CLI_STATO, "
                      "CLI_STATO_ID, "
                      "CLI_IVA_CODICE, CLI_IVA_DESCRIZIONE, CLI_IVA_ALIQUOTA, CLI_PARTITA_IVA, "
                      "CLI_CODICE_FISCALE, "
                      "BANCA_CLI_ABI, BANCA_CLI_CAB, BANCA_CLI_IBAN, BANCA_CLI_NOME, BANCA_CLI_FILIALE, "
                      "CLI_PAGAMENTO_CODICE, CLI_PAGAMENTO_DESCRIZIONE, TRASPORTO_A_CURA, NOTES, "
                      "SCADENZE_MANUALI) "
                      "VALUES ('F1', 7, '', 20240310, 'Vendita', 'Fattura Immediata', 0, 'S2', 'Beta spa', "
                      "'via Po 3 ', 'Torino', '10100', 'TO', 'Piemonte', 'Italia', 'IT', '22', 'IVA "
                      "ORDINARIA', "
                      "22, '', '', '', '', '', '', '', '', '', 'Destinatario', '', 0)"));
    f.righe = {{QStringLiteral("testa"),
                QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE='F1'")}};
    // The invoice card holds its row during the edit.
    f.tieneLaRiga = true;
    f.utenti = {digita("address", "txtIndirizzo", "via Po 5", "testa.CLI_INDIRIZZO"),
                digita("notes", "txtNote", "consegna al mattino", "testa.NOTES"),
                {QStringLiteral("customer"),
                 [](Contesto &c) { c.scegli(QStringLiteral("cboCodice"), QStringLiteral("S3")); },
                 {{QStringLiteral("testa.CLI_CODICE_SOGGETTO"), QStringLiteral("S3")},
                  {QStringLiteral("testa.CLI_RAGIONE_SOCIALE"), QStringLiteral("Gamma srl")}},
                 // The customer's address comes with it.
                 {QStringLiteral("testa.CLI_INDIRIZZO"), QStringLiteral("testa.CLI_CITTA"),
                  QStringLiteral("testa.CLI_CAP"), QStringLiteral("testa.CLI_PROVINCIA"),
                  QStringLiteral("testa.CLI_REGIONE"), QStringLiteral("testa.CLI_STATO"),
                  QStringLiteral("testa.CLI_STATO_ID")},
                 {}},
                {QStringLiteral("payment type"),
                 [](Contesto &c) {
                     auto *box = c.c<widgets::qvCboPagamenti>(QStringLiteral("cboTipoPagamento"));
                     if (box && !box->scegli(QStringLiteral("RD")))
                         c.problemi << QStringLiteral("payment type RD not listed");
                 },
                 {{QStringLiteral("testa.CLI_PAGAMENTO_CODICE"), QStringLiteral("RD")},
                  {QStringLiteral("testa.CLI_PAGAMENTO_DESCRIZIONE"), QStringLiteral("Rimessa diretta")}},
                 {},
                 {}},
                {QStringLiteral("VAT code"),
                 [](Contesto &c) { c.scegli(QStringLiteral("cboIva"), QStringLiteral("10")); },
                 {{QStringLiteral("testa.CLI_IVA_CODICE"), QStringLiteral("10")},
                  {QStringLiteral("testa.CLI_IVA_DESCRIZIONE"), QStringLiteral("IVA RIDOTTA")},
                  {QStringLiteral("testa.CLI_IVA_ALIQUOTA"), QStringLiteral("10")}},
                 {},
                 {}}};
    // Each head column as its own case; DOCUMENTO_SPEDITO is then given a refusal below.
    f.altri = perColonna(
            QStringLiteral("testa"), QStringLiteral("FATTURE_ATTIVE_TESTA"), QStringLiteral("CODICE='F1'"),
            {{QStringLiteral("DOCUMENTO_NR"), 8},
             {QStringLiteral("DOCUMENTO_NR_VAR"), QStringLiteral("bis")},
             {QStringLiteral("DOCUMENTO_DATA"), 20240311},
             {QStringLiteral("DOCUMENTO_CAUSALE"), QStringLiteral("Omaggio")},
             {QStringLiteral("DOCUMENTO_TIPO"), QStringLiteral("Fattura Accompagnatoria")},
             {QStringLiteral("DOCUMENTO_SPEDITO"), 1},
             {QStringLiteral("CLI_CODICE_SOGGETTO"), QStringLiteral("S3")},
             {QStringLiteral("CLI_RAGIONE_SOCIALE"), QStringLiteral("Beta spa unipersonale")},
             {QStringLiteral("CLI_INDIRIZZO"), QStringLiteral("via Po 9")},
             {QStringLiteral("CLI_CITTA"), QStringLiteral("Moncalieri")},
             {QStringLiteral("CLI_CAP"), QStringLiteral("10024")},
             {QStringLiteral("CLI_PROVINCIA"), QStringLiteral("TN")},
             {QStringLiteral("CLI_REGIONE"), QStringLiteral("Piemonte Sud")},
             {QStringLiteral("CLI_STATO"), QStringLiteral("Italia Nord")},
             {QStringLiteral("CLI_STATO_ID"), QStringLiteral("I")},
             {QStringLiteral("CLI_IVA_CODICE"), QStringLiteral("10")},
             {QStringLiteral("CLI_IVA_DESCRIZIONE"), QStringLiteral("IVA AGEVOLATA")},
             {QStringLiteral("CLI_IVA_ALIQUOTA"), 21},
             {QStringLiteral("CLI_PARTITA_IVA"), QStringLiteral("01234567897")},
             {QStringLiteral("CLI_CODICE_FISCALE"), QStringLiteral("BTASPA80A01L219X")},
             {QStringLiteral("BANCA_CLI_ABI"), QStringLiteral("03069")},
             {QStringLiteral("BANCA_CLI_CAB"), QStringLiteral("01000")},
             {QStringLiteral("BANCA_CLI_IBAN"), QStringLiteral("IT60X0542811101000000123456")},
             {QStringLiteral("BANCA_CLI_NOME"), QStringLiteral("Banca del Po")},
             {QStringLiteral("BANCA_CLI_FILIALE"), QStringLiteral("Torino 1")},
             {QStringLiteral("CLI_PAGAMENTO_CODICE"), QStringLiteral("RD")},
             {QStringLiteral("CLI_PAGAMENTO_DESCRIZIONE"), QStringLiteral("Rimessa diretta vista fattura")},
             {QStringLiteral("TRASPORTO_A_CURA"), QStringLiteral("Vettore")},
             {QStringLiteral("NOTES"), QStringLiteral("nota di un altro")}});
    // Marked shipped elsewhere: the card shows it so at "Modifica", and a shipped document is not
    // changed while the mark stays.
    for (Altrui &a : f.altri) {
        // The shipped mark gets the window's own refusal instead of the reload sentence.
        if (a.nome == u"DOCUMENTO_SPEDITO")
            a.rifiuto = QStringLiteral("Il documento risulta spedito e non è stato modificato lo stato di \n"
                                       "'Documento Spedito'\n"
                                       "Questa modifica non verrà effettuata!");
    }
    // Indices 2, 3 and 4 are the customer, payment type and VAT code changes.
    f.altri << eliminata(QStringLiteral("customer chosen, then deleted"),
                         QStringLiteral("DELETE FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO='S3'"), 2,
                         QStringLiteral("Selezionate il Cliente prima di memorizzare l'ordine"))
            << eliminata(QStringLiteral("payment type chosen, then deleted"),
                         QStringLiteral("DELETE FROM TipiPagamenti WHERE Codice='RD'"), 3,
                         QStringLiteral("Il tipo di pagamento inserito non esiste!"))
            << eliminata(QStringLiteral("VAT code chosen, then deleted"),
                         QStringLiteral("DELETE FROM CODICI_IVA WHERE CODICE='10'"), 4,
                         QStringLiteral("Il codice IVA inserito non esiste!"));
    return f;
}

const QList<Finestra> &finestre()
{
    // Built once on first call; writeBack_data stores indices into this list, so its order must
    // stay the same between listing and running.
    static const QList<Finestra> tutte = {
            categorieArticoli(),  subcategorie(), codiciIva(),         tipiSoggetto(),  reperibili(),
            categoriePagamento(), articoli(),     soggetti(),          tipiPagamento(), dettaglioScadenza(),
            pagamento(),          rigaArticolo(), rigaArticoloNuova(), rigaLibera(),    caricoScarico(true),
            caricoScarico(false), testaFattura()};
    return tutte;
}

// The user's change that goes with the other's: the first that leaves the other's columns alone.
int utenteDi(const Finestra &f, const Altrui &a)
{
    // An explicit choice wins; otherwise an other's change of cat.NOME_CATEGORIA skips each Utente
    // whose attesi or liberi hold that column.
    if (a.utente >= 0)
        return a.utente;
    for (int i = 0; i < f.utenti.size(); ++i) {
        const Utente &u = f.utenti.at(i);
        const bool tocca = std::any_of(a.colonne.cbegin(), a.colonne.cend(), [&u](const QString &c) {
            return u.attesi.contains(c) || u.liberi.contains(c);
        });
        if (!tocca)
            return i;
    }
    // 0 when every change touches the other's columns.
    return 0;
}

// One database per engine, with the program on it and another workstation's connection: the
// cases run one after another on it, each from its window's rows.
struct Banco
{
    QString engine;
    std::unique_ptr<db::testing::TestDatabase> database;
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<db::testing::AltraConnessione> altra;
    std::unique_ptr<platform::FakeClock> orologio;
    std::unique_ptr<platform::FakePrompter> prompter;
    std::unique_ptr<platform::FakeFileChooser> file;
    // Holds the icon files sfoglia writes.
    QTemporaryDir cartella;
    // The window the last case left open, when it went well: the next case of that window
    // starts from it.
    QPointer<QWidget> aperta;
    // Index into finestre() of the window in aperta, -1 for none.
    int finestraAperta = -1;

    ~Banco()
    {
        // The doubles go back in the order they came, then the program, then the database.
        file.reset();
        prompter.reset();
        orologio.reset();
        altra.reset();
        programma.reset();
        database.reset();
    }
};

} // namespace

// Runs the write-back cases; banco carries the database, program and doubles from one data row to
// the next.
class tst_DuePostazioni : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banco> banco;

    // Closes every window, cancelling what it edits, and ends a transaction left open.
    void chiudiTutto()
    {
        // The line windows are closed apart from the main window's own windows.
        if (auto *w = frmDocumentiInserisciArticolo::istanza())
            w->close();
        if (auto *w = frmDocumentiInserisciLibero::istanza())
            w->close();
        // bChiusuraInCorso is set only while ChiudiTutteLeFinestre runs.
        core::vars().bChiusuraInCorso = true;
        banco->programma->main->ChiudiTutteLeFinestre();
        core::vars().bChiusuraInCorso = false;
        ADOjet_Conn *ado = core::ado();
        // A transaction an abandoned edit left open is rolled back, so the next case starts
        // outside it.
        if (ado && ado->GestioneCommit(ADOjet_Conn::AskTransaction))
            ado->GestioneCommit(ADOjet_Conn::RollbackTransaction);
        // Windows deleted later are destroyed now, so the next case does not find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the other workstation's statements in one transaction; false (with the cause) when
    // one is refused, and nothing of them is kept.
    static bool altraScrive(const QSqlDatabase &altra, const QList<SqlFragment> &istruzioni,
                            QString *rifiuto)
    {
        // A copy of the handle, as transaction() and commit() are not const; both name the same
        // connection.
        QSqlDatabase d = altra;
        if (!d.transaction()) {
            *rifiuto = d.lastError().text();
            return false;
        }
        QSqlQuery q(d);
        for (const SqlFragment &s : istruzioni) {
            // db::exec runs the fragment with its values bound.
            if (!db::exec(q, s)) {
                *rifiuto = s.text + QStringLiteral(": ") + q.lastError().text();
                // The query is finished before the rollback, so no active statement is left on the
                // connection.
                q.finish();
                d.rollback();
                return false;
            }
        }
        q.finish();
        // A refused commit is rolled back too and keeps nothing.
        if (!d.commit()) {
            *rifiuto = d.lastError().text();
            d.rollback();
            return false;
        }
        return true;
    }

    // The rows the window writes, as stored now.
    static Valori fotografa(const Finestra &f, const QSqlDatabase &altra, QStringList *problemi)
    {
        Valori out;
        for (const auto &[alias, testo] : f.righe) {
            QSqlQuery q(altra);
            if (!q.exec(testo)) {
                *problemi << QStringLiteral("%1: %2").arg(testo, q.lastError().text());
                continue;
            }
            // A row gone (the other workstation deleted it) is one value, that a save must not
            // bring back.
            if (!q.next()) {
                // The whole row is then one key, alias.*, so a save that brings it back shows as a
                // changed value.
                out.insert(alias + QStringLiteral(".*"), QStringLiteral("<no row>"));
                continue;
            }
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                out.insert(alias + QLatin1Char('.') + r.fieldName(i).toUpper(), comeTesto(q.value(i)));
        }
        return out;
    }

    // Whether the stored rows `dopo` are what a save should leave: a copy as the other
    // workstation left its row, the user's changes, and every other column as `altrui` (the rows
    // after the other's write) holds it. A column both changed (`sovrapposte`) holds the user's
    // value when `utenteVince`, else the other's.
    static QStringList confronta(const Finestra &f, const Valori &dopo, const Valori &altrui, const Utente &u,
                                 const Altrui *a, const QStringList &sovrapposte, bool utenteVince)
    {
        QStringList out;
        // Walks the columns as they stood after the other's write; a column only in dopo is not
        // looked at.
        for (auto it = altrui.cbegin(); it != altrui.cend(); ++it) {
            const QString &colonna = it.key();
            QString atteso = it.value();
            QString perche = QStringLiteral("as stored before");
            // Precedence: a copy, then what every save writes, then a column both changed, then
            // the user's change; free columns are skipped and any other keeps its value after the
            // other's write.
            if (a && a->copie.contains(colonna)) {
                atteso = a->copie.value(colonna);
                perche = QStringLiteral("the copy as the other workstation stored it");
            } else if (f.riscritte.contains(colonna)) {
                atteso = f.riscritte.value(colonna);
                perche = QStringLiteral("what every save writes");
            } else if (sovrapposte.contains(colonna)) {
                atteso = utenteVince ? u.attesi.value(colonna) : it.value();
                perche = utenteVince ? QStringLiteral("the user's change")
                                     : QStringLiteral("the other's value");
            } else if (u.attesi.contains(colonna)) {
                atteso = u.attesi.value(colonna);
                perche = QStringLiteral("the user's change");
            } else if (u.liberi.contains(colonna)) {
                continue;
            } else if (a && a->colonne.contains(colonna)) {
                perche = QStringLiteral("the other's value");
            }
            // A column missing from dopo, as after the row was deleted, reads '<missing>'.
            const QString salvato = dopo.value(colonna, QStringLiteral("<missing>"));
            const bool maiuscola = f.maiuscole.contains(colonna);
            // A maiuscole column passes as expected or in capitals: 'Ferramenta ' is accepted also
            // as 'FERRAMENTA '.
            if (maiuscola ? salvato != atteso.toUpper() && salvato != atteso : salvato != atteso)
                out << QStringLiteral("%1 stored '%2', expected '%3' (%4)")
                                .arg(colonna, salvato, atteso, perche);
        }
        return out;
    }

    static QStringList differenze(const Valori &dopo, const Valori &prima)
    {
        QStringList out;
        for (auto it = prima.cbegin(); it != prima.cend(); ++it) {
            // Only the keys of prima are checked; a key new in dopo, such as alias.* for a row
            // gone, is not.
            if (dopo.value(it.key()) != it.value())
                out << QStringLiteral("%1 '%2' became '%3'").arg(it.key(), it.value(), dopo.value(it.key()));
        }
        return out;
    }

    static QStringList testi(const QList<Box> &boxes)
    {
        // The box texts alone, in order, for comparing with a single expected sentence.
        QStringList out;
        for (const Box &b : boxes)
            out << b.testo;
        return out;
    }

    // What a case saw: the boxes of the first "Conferma" (and of the second, after a refusal), and
    // the rows after each.
    struct Visto
    {
        Valori prima;  // as the case started
        Valori altrui; // after the other workstation's write
        // The other's write was refused, and rifiuto says why.
        bool rifiutata = false;
        QString rifiuto;
        // Boxes of the first Conferma, with questions and success boxes removed.
        QList<Box> primi;
        Valori dopo;
        QList<Box> secondi;
        Valori dopoSecondo;
        bool uscita = false; // the window left its edit at the refusal
    };

    // What went wrong in a case: it saved (the other's value kept, the user's change written, no
    // other column written), or refused in the window's sentence with nothing written and then
    // saved over the row as stored; a window that holds its row may have the other's write refused.
    static QStringList giudica(const Finestra &f, const Utente &u, const Altrui *a, Fase fase,
                               const Visto &v)
    {
        QStringList out;
        // A refusal of the other's write is accepted only while a window that holds its row is
        // editing.
        if (a && v.rifiutata && (fase == Mostrata || !f.tieneLaRiga))
            out << QStringLiteral("the other's write was refused while the window %1: %2")
                            .arg(fase == Mostrata ? QStringLiteral("only shows the row")
                                                  : QStringLiteral("edits"),
                                 v.rifiuto);
        // Columns both changed: the window has no other column to offer the user.
        QStringList sovrapposte;
        if (a) {
            for (auto it = u.attesi.cbegin(); it != u.attesi.cend(); ++it) {
                // A user column that the other's write changed, unless the other changed it
                // through a copy.
                if (v.altrui.value(it.key()) != v.prima.value(it.key()) && !a->copie.contains(it.key()))
                    sovrapposte << it.key();
            }
        }
        // No box: the first Conferma saved. In a column both changed the user's value wins when
        // the other wrote before the edit began, or when the other's write was refused.
        if (v.primi.isEmpty()) {
            // One changed while the window edits holds what the user never saw: only a refusal will do.
            if (!sovrapposte.isEmpty() && fase == InModifica && !v.rifiutata)
                out << QStringLiteral("no box, though the other changed %1 under the edit")
                                .arg(sovrapposte.join(QStringLiteral(", ")));
            return out << confronta(f, v.dopo, v.altrui, u, a, sovrapposte, fase == Mostrata || v.rifiutata);
        }
        // The window's own refusal expected: it must be the only box and nothing may be written.
        if (a && !a->rifiuto.isEmpty() && !v.rifiutata) {
            if (testi(v.primi) != QStringList{a->rifiuto})
                out << QStringLiteral("boxes: ") + testi(v.primi).join(QStringLiteral(" | "));
            // A card that holds its row for the whole edit keeps that edit, and its transaction,
            // open after a refusal of a code the user can choose again.
            else if (v.primi.first().transazione && !(a->soloInModifica && f.tieneLaRiga))
                out << QStringLiteral("the box showed inside a transaction");
            if (const QStringList scritte = differenze(v.dopo, v.altrui); !scritte.isEmpty())
                out << QStringLiteral("written: ") + scritte.join(QStringLiteral("; "));
            return out;
        }
        // Any box other than exactly the window's sentence, or any box with no other workstation,
        // is listed with what was written.
        if (!a || testi(v.primi) != QStringList{f.frase}) {
            out << QStringLiteral("boxes: ") + testi(v.primi).join(QStringLiteral(" | "));
            if (const QStringList scritte = differenze(v.dopo, v.altrui); !scritte.isEmpty())
                out << QStringLiteral("written: ") + scritte.join(QStringLiteral("; "));
            return out;
        }
        // The sentence must show once the transaction has ended, not inside it.
        if (v.primi.first().transazione)
            out << QStringLiteral("the box showed inside a transaction");
        if (const QStringList scritte = differenze(v.dopo, v.altrui); !scritte.isEmpty())
            out << QStringLiteral("the box, but written: ") + scritte.join(QStringLiteral("; "));
        // After the sentence the window must stay in its edit, keeping what the user typed.
        if (v.uscita)
            return out << QStringLiteral(
                           "after the box the window left its edit: the user's change is lost");
        // The second Conferma must show nothing.
        if (!v.secondi.isEmpty())
            out << QStringLiteral("the second Conferma showed: ")
                            + testi(v.secondi).join(QStringLiteral(" | "));
        // After the second Conferma a column both changed keeps the other's value, which the
        // window reloaded.
        for (const QString &p : confronta(f, v.dopoSecondo, v.altrui, u, a, sovrapposte, false))
            out << QStringLiteral("after the second Conferma: ") + p;
        return out;
    }

private slots:
    // The bench is destroyed after the last row, in the order its destructor gives.
    void cleanupTestCase() { banco.reset(); }

    void writeBack_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("finestra");
        QTest::addColumn<int>("caso"); // the other's change; -1: no other workstation
        QTest::addColumn<int>("fase");
        // Rows grouped by engine, so writeBack rebuilds the bench only when the engine changes.
        for (const QString &engine : db::testing::engines()) {
            for (int i = 0; i < finestre().size(); ++i) {
                const Finestra &f = finestre().at(i);
                // One case per window with no other workstation, in the Mostrata phase.
                QTest::newRow(qPrintable(QStringLiteral("%1 %2: no other workstation").arg(engine, f.nome)))
                        << engine << i << -1 << int(Mostrata);
                for (int k = 0; k < f.altri.size(); ++k) {
                    for (const Fase fase : {Mostrata, InModifica}) {
                        // A deletion that follows the user's choice has no Mostrata case.
                        if (fase == Mostrata && f.altri.at(k).soloInModifica)
                            continue;
                        QTest::newRow(
                                qPrintable(QStringLiteral("%1 %2: %3 %4")
                                                   .arg(engine, f.nome, f.altri.at(k).nome,
                                                        fase == Mostrata ? QStringLiteral("while shown")
                                                                         : QStringLiteral("while editing"))))
                                << engine << i << k << int(fase);
                    }
                }
            }
        }
    }

    void writeBack()
    {
        QFETCH(QString, engine);
        QFETCH(int, finestra);
        QFETCH(int, caso);
        QFETCH(int, fase);
        const Finestra &f = finestre().at(finestra);

        // A new bench when there is none or the engine changed; the old one goes first.
        if (!banco || banco->engine != engine) {
            banco.reset();
            auto b = std::make_unique<Banco>();
            b->engine = engine;
            b->database = std::make_unique<db::testing::TestDatabase>(engine);
            if (!b->database->isOpen()) {
                // mustFail turns an engine that cannot be opened into a failure instead of a skip.
                if (b->database->mustFail())
                    QFAIL(qPrintable(b->database->problem()));
                QSKIP(qPrintable(b->database->problem()));
            }
            b->programma = std::make_unique<masterfixture::Programma>();
            b->programma->usa(*b->database);
            warehouse::RegistraTutteLeFinestre();
            b->altra = std::make_unique<db::testing::AltraConnessione>(*b->database);
            QVERIFY2(b->altra->isOpen(), qPrintable(b->altra->error().text()));
            // A row the program holds refuses the other workstation's write at once.
            QSqlQuery attesa(b->altra->db());
            // 20 ms, on PostgreSQL as lock_timeout and on the file engine as busy_timeout.
            QVERIFY2(attesa.exec(engine == db::testing::Postgres
                                         ? QStringLiteral("SET lock_timeout = '20ms'")
                                         : QStringLiteral("PRAGMA busy_timeout = 20")),
                     qPrintable(attesa.lastError().text()));
            // A fixed clock for the dates and times the windows write.
            b->orologio = std::make_unique<platform::FakeClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
            b->prompter = std::make_unique<platform::FakePrompter>();
            b->file = std::make_unique<platform::FakeFileChooser>();
            QVERIFY(b->cartella.isValid());
            banco = std::move(b);
        }

        // A fresh context per case; only the bench carries over.
        Contesto c;
        c.altra = banco->altra->db();
        c.prompter = banco->prompter.get();
        c.file = banco->file.get();
        c.main = banco->programma->main;
        c.cartella = banco->cartella.path();

        // The rows put back as every case starts, in one transaction.
        const QPointer<QWidget> aperta
                = banco->finestraAperta == finestra && f.riapri ? banco->aperta : nullptr;
        if (!aperta)
            chiudiTutto();
        banco->aperta = nullptr;
        banco->finestraAperta = -1;
        QString rifiutoDati;
        // The starting rows go in through the other connection in one transaction.
        QVERIFY2(altraScrive(c.altra, f.dati, &rifiutoDati), qPrintable(rifiutoDati));
        // prima is the baseline for the other's changes and for anything written.
        const Valori prima = fotografa(f, c.altra, &c.problemi);
        QVERIFY2(c.problemi.isEmpty(), qPrintable(c.problemi.join(u'\n')));

        const Altrui *a = caso >= 0 ? &f.altri.at(caso) : nullptr;
        // With no other workstation the case uses change 0.
        const Utente &u = f.utenti.at(a ? utenteDi(f, *a) : 0);
        QMap<QString, MsgResult> domande = f.domande;
        // The user change's answers override the window's for the same question.
        domande.insert(u.domande);
        QList<Box> boxes;
        c.prompter->messages.clear();
        c.prompter->answers.clear();
        c.prompter->onMessage = [&boxes, &domande, &c](const platform::Message &m) {
            ADOjet_Conn *ado = core::ado();
            // Each box is recorded with whether the program's transaction was open; a known
            // question's answer goes to the front of the fake's answers.
            boxes.append({m.text, ado && ado->GestioneCommit(ADOjet_Conn::AskTransaction)});
            if (domande.contains(m.text))
                c.prompter->answers.prepend(domande.value(m.text));
        };
        // Drops questions and success boxes, leaving the boxes that judge the save.
        const auto senzaDomande = [&domande, &f](const QList<Box> &tutti) {
            QList<Box> out;
            for (const Box &b : tutti) {
                if (!domande.contains(b.testo) && !f.riuscita.contains(b.testo))
                    out.append(b);
            }
            return out;
        };

        Visto v;
        v.prima = prima;
        v.altrui = prima;
        const auto altro = [&] {
            // The other's statements run, and the rows are photographed whether they were refused
            // or not.
            v.rifiutata = !altraScrive(c.altra, a->sql, &v.rifiuto);
            v.altrui = fotografa(f, c.altra, &c.problemi);
        };
        if (aperta) {
            c.finestra = aperta;
            f.riapri(c);
        } else {
            f.apri(c);
        }
        // Mostrata: the other writes once the window shows the row, before its edit.
        if (a && fase == Mostrata)
            altro();
        f.modifica(c, [&] {
            // The user's change, then in InModifica the other's write, then the first Conferma.
            u.fai(c);
            if (a && fase == InModifica)
                altro();
            // Boxes shown by the change itself, such as its questions, are cleared so primi holds
            // those of Conferma.
            boxes.clear();
            f.conferma(c);
            v.primi = senzaDomande(boxes);
            v.dopo = fotografa(f, c.altra, &c.problemi);
            // Exactly the window's sentence: a second Conferma follows when the edit is still
            // open.
            if (testi(v.primi) == QStringList{f.frase}) {
                // Refused in words: the next "Conferma" starts from the row as stored, with what
                // the user typed in the other columns.
                v.uscita = !f.inModifica(c);
                if (!v.uscita) {
                    boxes.clear();
                    f.conferma(c);
                    v.secondi = senzaDomande(boxes);
                    v.dopoSecondo = fotografa(f, c.altra, &c.problemi);
                }
            }
            // An edit still pending is left so the window can be reused or closed.
            if (f.inModifica(c))
                f.esci(c);
        });
        c.prompter->onMessage = nullptr;
        c.problemi << giudica(f, u, a, Fase(fase), v);

        // A window left as it should be serves the next case; any other goes.
        if (c.problemi.isEmpty() && f.riapri && c.finestra && !f.inModifica(c)) {
            banco->aperta = c.finestra;
            banco->finestraAperta = finestra;
        } else {
            chiudiTutto();
        }
        QVERIFY2(c.problemi.isEmpty(), qPrintable(c.problemi.join(QStringLiteral("\n   "))));
    }
};

QTEST_MAIN(tst_DuePostazioni)
#include "tst_duepostazioni.moc"
