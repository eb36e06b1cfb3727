// The program on ten years of data. Makes (or reuses) two encrypted databases in the program's
// own format, a full-size one and one of half its size (see generaarchivio.h), starts the
// program on each as a user does and times: the start-up to the main window shown; opening the
// movement list, up to its first rows painted, then until it takes input and until its totals
// (counted in the background) are shown; one key typed in each
// of its four look-ups, up to the drop-down shown, and the rest of a long list apart; picking the
// busiest article in its filter; End in it, up to the newest movement shown, with the memory
// before the list opens and what it keeps after it is closed; paging through it, with the page
// at its middle and the slowest page apart, first the reads alone, then as scrolling down reads
// them, each up to its rows laid out and painted; the document search, up to its first
// screenful, and a filter on an article's name in it; opening the stock
// situation, the under-stock list and the deadline register (unpaid, then all); the article
// and subject searches with an empty filter; printing every movement (the preview up to its
// first page painted, the PDF of every page, and the memory the print takes at its peak); re-chaining an article of many movements after a
// movement dated in the middle of them, and once more with nothing left to change; saving a
// stock load and a 20-line invoice. Every figure is the median of a few runs; for each one
// the ratio of full to half size follows.
//
//   bench_archivio [--cartella=DIR] [--articoli=N] [--soggetti=N] [--movimenti=N]
//                  [--fatture=N] [--scadenze=N] [--principale=N] [--ripetizioni=N]
//                  [--processi=N] [--solo-genera] [--server=CONNESSIONE]
//
// The databases stay in DIR (by default under the system's temporary folder) and are made
// again only when their sizes change; each run works on a copy. With --server (a connection text
// as the setting ConnessioneServer takes, e.g. Driver=QPSQL;Host=...;Database=postgres;User=...;
// Password=...) the same data go into a fresh database on that PostgreSQL server for each size,
// made and dropped by the benchmark, and the program works on it through ConnessioneServer
// (--solo-genera has nothing to do there). Each size is measured by a process of its own, or by
// N of them with --processi, taken in turns (full, half, full, ...), each figure then the
// median over all of them: the speed of a shared machine changes from one minute to the next,
// and a process may run a third slower than the one before it.
//
// Goals in a release build on the full size: movement list 0.15 s and input 0.1 s after its first
// paint (also after picking an article), document search 0.1 s, one look-up key 20 ms, picking an article 50 ms, re-chaining 0.3 s (0.1 s
// with nothing to change), every list's first screenful 0.2 s, start-up 0.4 s, End in the
// movement list 0.2 s, any page of it 15 ms, its memory back within 20 MB once it is closed;
// full ÷ half at most 1.2 for the first screenfuls, the look-ups, the pages and the start-up; the
// movement print's preview 1 s and under 300 MB, its PDF linear in the movements (full ÷ half about 2).

#include "bench/generaarchivio.h"
#include "bench/serverbench.h"

#include "app/core/adojet_conn.h"
#include "app/core/avvio.h"
#include "app/core/connessione.h"
#include "app/core/crypt.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/frmdocumenticerca.h"
#include "app/documents/salvarighe.h"
#include "app/documents/testadocumento.h"
#include "app/reports/anteprima.h"
#include "app/reports/registrastampe.h"
#include "app/reports/vistapagine.h"
#include "app/masterdata/frmarticolicerca.h"
#include "app/masterdata/frmsoggetticerca.h"
#include "app/warehouse/frmmagazzinoaggiungi.h"
#include "app/warehouse/frmmagazzinomovimenti.h"
#include "app/warehouse/registrafinestre.h"
#include "app/warehouse/ricalcolomovimenti.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <malloc.h>
#include <vector>

namespace {

const QString Password = QStringLiteral("WODX"); // the program's own when none is set

struct Risultati
{
    std::vector<QString> ordine;
    std::map<QString, std::vector<double>> tempi;
    void aggiungi(const QString &nome, double secondi)
    {
        if (!tempi.count(nome))
            ordine.push_back(nome);
        tempi[nome].push_back(secondi);
    }
    void unisci(const Risultati &altri)
    {
        for (const QString &nome : altri.ordine) {
            for (const double secondi : altri.tempi.at(nome))
                aggiungi(nome, secondi);
        }
    }
    double mediana(const QString &nome) const
    {
        auto it = tempi.find(nome);
        if (it == tempi.end() || it->second.empty())
            return -1;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

QStringList problemi;

void problema(const QString &testo)
{
    problemi << testo;
    std::fprintf(stderr, "  ! %s\n", qPrintable(testo));
}

void eventi()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes every modal dialog as soon as it shows, noting when it did.
class ChiudiModali : public QObject
{
public:
    QElapsedTimer *orologio = nullptr;
    double mostrato = -1;
    ChiudiModali()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                if (orologio && mostrato < 0) {
                    m->repaint();
                    mostrato = orologio->nsecsElapsed() / 1e9;
                }
                m->close();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Notes when the main window is first shown.
class VistaPrincipale : public QObject
{
public:
    QElapsedTimer orologio;
    double mostrata = -1;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && mostrata < 0 && qobject_cast<frmMain *>(o))
            mostrata = orologio.nsecsElapsed() / 1e9;
        return false;
    }
};

void chiudiProgramma()
{
    if (frmMain *main = frmMain::instance()) {
        core::vars().bChiusuraInCorso = true;
        main->ChiudiTutteLeFinestre();
        main->Unload();
        delete main;
    }
    core::resetForms();
    core::ChiudiDatabase();
    core::reset();
    core::rilasciaIstanza();
    serviziPrincipali() = ServiziPrincipali();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool avviaProgramma(Risultati &r)
{
    warehouse::RegistraTutteLeFinestre();
    VistaPrincipale vista;
    qApp->installEventFilter(&vista);
    ChiudiModali modali;
    vista.orologio.start();
    frmMain *main = core::avvia();
    qApp->removeEventFilter(&vista);
    if (!main || vista.mostrata < 0) {
        problema(QStringLiteral("il programma non si è avviato"));
        return false;
    }
    r.aggiungi(QStringLiteral("avvio fino alla finestra principale"), vista.mostrata);
    eventi();
    return true;
}

QWidget *finestra(const QString &nome) { return core::loaded(nome); }

// Notes when a list of that name first paints rows: the end of "opening" it.
class PrimoDisegno : public QObject
{
public:
    PrimoDisegno(const QString &lista, QElapsedTimer &orologio)
        : m_lista(lista), m_orologio(orologio)
    {
        qApp->installEventFilter(this);
    }
    ~PrimoDisegno() override { qApp->removeEventFilter(this); }
    double secondi = -1;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && secondi < 0) {
            auto *l = qobject_cast<widgets::QV_ListBox *>(o->parent());
            if (l && l->objectName() == m_lista && l->viewport() == o && l->rowCount() > 0)
                secondi = m_orologio.nsecsElapsed() / 1e9;
        }
        return false;
    }

private:
    QString m_lista;
    QElapsedTimer &m_orologio;
};

void chiudiFinestra(const QString &nome)
{
    if (auto *f = qobject_cast<ChildForm *>(finestra(nome)))
        f->Unload();
    eventi();
}

// Opens a list window and times its first screenful painted, then the rest of its work
// (totals and anything else left to the event loop).
void apriLista(Risultati &r, const QString &etichetta, const QString &titolo, const QString &nome,
               const QString &lista)
{
    QElapsedTimer t;
    PrimoDisegno disegno(lista, t);
    t.start();
    core::ApriFinestra(titolo, nome);
    QWidget *f = finestra(nome);
    auto *l = f ? f->findChild<widgets::QV_ListBox *>(lista) : nullptr;
    if (!l) {
        problema(QStringLiteral("%1: finestra o elenco mancante").arg(nome));
        return;
    }
    if (disegno.secondi < 0)
        l->viewport()->repaint();
    eventi();
    const double tutto = t.nsecsElapsed() / 1e9;
    const double primo = disegno.secondi < 0 ? tutto : disegno.secondi;
    if (l->rowCount() == 0)
        problema(QStringLiteral("%1: elenco vuoto").arg(nome));
    r.aggiungi(etichetta, primo);
    r.aggiungi(etichetta + QStringLiteral(", totali"), tutto - primo);
}

// Runs `azione` on the movement list (opening it, picking an article) and times its first rows
// painted, then how long after them an event posted at once is handled (the window takes input),
// and when the totals, counted in the background, are on screen.
void movimentiPronti(Risultati &r, const QString &etichetta,
                     const std::function<frmMagazzinoMovimenti *()> &azione)
{
    QElapsedTimer t;
    PrimoDisegno disegno(QStringLiteral("lstvwMovimenti"), t);
    double totali = -1;
    t.start();
    frmMagazzinoMovimenti *f = azione();
    auto *l = f ? f->findChild<widgets::QV_ListBox *>(QStringLiteral("lstvwMovimenti")) : nullptr;
    if (!l) {
        problema(etichetta + QStringLiteral(": finestra o elenco mancante"));
        return;
    }
    QEventLoop attesa;
    const QMetaObject::Connection mostrati =
        QObject::connect(f, &frmMagazzinoMovimenti::totaliMostrati, &attesa, [&] {
            totali = t.nsecsElapsed() / 1e9;
            attesa.quit();
        });
    // Totals already shown while the window opened.
    if (!f->findChild<QLabel *>(QStringLiteral("lblTotaleCarico"))->text().isEmpty())
        totali = t.nsecsElapsed() / 1e9;
    if (disegno.secondi < 0)
        l->viewport()->repaint();
    const double primo = disegno.secondi < 0 ? t.nsecsElapsed() / 1e9 : disegno.secondi;
    double input = -1;
    QTimer::singleShot(0, &attesa, [&] { input = t.nsecsElapsed() / 1e9; });
    while (input < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (totali < 0) {
        QTimer::singleShot(60000, &attesa, &QEventLoop::quit);
        attesa.exec();
    }
    QObject::disconnect(mostrati);
    if (l->rowCount() == 0)
        problema(etichetta + QStringLiteral(": elenco vuoto"));
    if (totali < 0)
        problema(etichetta + QStringLiteral(": totali mai mostrati"));
    r.aggiungi(etichetta, primo);
    r.aggiungi(etichetta + QStringLiteral(", pronta all'input dopo il primo disegno"), input - primo);
    r.aggiungi(etichetta + QStringLiteral(", totali mostrati"), totali);
}

// Types one character into a look-up, as a key press, and times the listing it makes.
void tasto(Risultati &r, widgets::mkDBLV *c, QChar carattere, const QString &etichetta)
{
    c->lineEdit()->setFocus();
    QElapsedTimer t;
    t.start();
    QKeyEvent premuto(QEvent::KeyPress, 0, Qt::NoModifier, QString(carattere));
    QCoreApplication::sendEvent(c->lineEdit(), &premuto);
    const double s = t.nsecsElapsed() / 1e9;
    if (c->rowCount() == 0)
        problema(etichetta + QStringLiteral(": nessuna riga"));
    r.aggiungi(etichetta, s);
    // A long list adds its rows after the first screenful, on the next turn of the event loop.
    eventi();
    r.aggiungi(etichetta + QStringLiteral(", resto"), t.nsecsElapsed() / 1e9 - s);
    c->dropDown()->hide();
    c->setText(QString());
}

void movimenti(Risultati &r)
{
    const QString nome = QStringLiteral("frmMagazzinoMovimenti");
    movimentiPronti(r, QStringLiteral("movimenti: apertura"), [&nome] {
        core::ApriFinestra(QStringLiteral("Movimenti Articoli"), nome);
        return qobject_cast<frmMagazzinoMovimenti *>(finestra(nome));
    });
    QWidget *f = finestra(nome);
    if (!f)
        return;
    const struct
    {
        const char *combo;
        char carattere;
        const char *etichetta;
    } ricerche[] = {{"cboCategoria", 'F', "movimenti: un tasto in Categoria"},
                    {"cboSubcategoria", 'E', "movimenti: un tasto in Subcategoria"},
                    {"cboFornitore", 'C', "movimenti: un tasto in Fornitore"},
                    {"cboDescrizione", 'C', "movimenti: un tasto in Articolo"}};
    for (const auto &ricerca : ricerche) {
        auto *c = f->findChild<widgets::mkDBLV *>(QString::fromLatin1(ricerca.combo));
        if (!c) {
            problema(QStringLiteral("cerca %1").arg(QString::fromLatin1(ricerca.combo)));
            continue;
        }
        tasto(r, c, QChar::fromLatin1(ricerca.carattere), QString::fromLatin1(ricerca.etichetta));
    }

    // Picking the busiest article: the list shows its movements alone.
    auto *articolo = f->findChild<widgets::mkDBLV *>(QStringLiteral("cboDescrizione"));
    QSqlQuery q(core::vars().cnnDatabase);
    q.exec(QStringLiteral("SELECT DESCRIZIONE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='ART00001'"));
    const QString descrizione = q.next() ? q.value(0).toString() : QString();
    q.finish();
    movimentiPronti(r, QStringLiteral("movimenti: scelta dell'articolo più movimentato"), [&] {
        articolo->setText(descrizione);
        if (!articolo->lookUpText())
            problema(QStringLiteral("articolo non trovato: ") + descrizione);
        return qobject_cast<frmMagazzinoMovimenti *>(f);
    });
    eventi();
    chiudiFinestra(nome);
}

// The program's resident memory, in MB.
double memoriaResidente()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> campi = statm.readAll().split(' ');
    return campi.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Opens the movement list and lets its totals run; its list, or null (a problem noted).
widgets::QV_ListBox *apriMovimentiSoli()
{
    core::ApriFinestra(QStringLiteral("Movimenti Articoli"), QStringLiteral("frmMagazzinoMovimenti"));
    QWidget *f = finestra(QStringLiteral("frmMagazzinoMovimenti"));
    auto *l = f ? f->findChild<widgets::QV_ListBox *>(QStringLiteral("lstvwMovimenti")) : nullptr;
    if (!l)
        problema(QStringLiteral("movimenti: finestra o elenco mancante"));
    eventi();
    return l;
}

// "End" in the movement list, as a key pressed, up to the newest movement selected and painted;
// and the memory before the list opens, what it adds with End and what stays after it is closed
// (MB, in the column of the milliseconds). It runs before anything else opens the list.
void movimentiFine(Risultati &r)
{
    eventi();
    const double prima = memoriaResidente();
    widgets::QV_ListBox *l = apriMovimentiSoli();
    if (!l)
        return;
    l->setFocus();
    QElapsedTimer t;
    t.start();
    QKeyEvent fine(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(l, &fine);
    l->viewport()->repaint();
    r.aggiungi(QStringLiteral("movimenti: Fine, fino all'ultimo movimento mostrato"),
               t.nsecsElapsed() / 1e9);
    QSqlQuery q(core::vars().cnnDatabase);
    q.exec(QStringLiteral("SELECT ID FROM MAGAZZINO ORDER BY ldata DESC, lORA DESC, ID DESC LIMIT 1"));
    const QString ultimo = q.next() ? q.value(0).toString() : QString();
    q.finish();
    if (l->selectedKey() != ultimo)
        problema(QStringLiteral("movimenti: Fine su %1 invece di %2").arg(l->selectedKey(), ultimo));
    const double aperta = memoriaResidente();
    chiudiFinestra(QStringLiteral("frmMagazzinoMovimenti"));
    const double dopo = memoriaResidente();
    r.aggiungi(QStringLiteral("movimenti: memoria prima dell'apertura (MB)"), prima / 1000);
    r.aggiungi(QStringLiteral("movimenti: memoria dopo Fine, in più (MB)"), (aperta - prima) / 1000);
    r.aggiungi(QStringLiteral("movimenti: memoria dopo la chiusura, in più (MB)"), (dopo - prima) / 1000);
}

// How many movements the database holds.
int contaMovimenti()
{
    QSqlQuery q(core::vars().cnnDatabase);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO"));
    return q.next() ? q.value(0).toInt() : 0;
}

// The times of the pages of a list of `totale` rows, each noted with the row it starts at: the
// page that starts nearest the middle of the list, the median page and the slowest one.
struct TempiPagine
{
    explicit TempiPagine(int righe) : totale(righe), distanza(righe) {}

    void aggiungi(int inizio, double secondi)
    {
        pagine.aggiungi(QString(), secondi);
        if (std::abs(inizio - totale / 2) < distanza) {
            distanza = std::abs(inizio - totale / 2);
            meta = secondi;
        }
    }

    // `lette` rows read in all: every row of the list, else a problem noted under `elenco`.
    void riporta(Risultati &r, int lette, const QString &elenco, const QString &metaElenco,
                 const QString &mediana, const QString &lenta) const
    {
        if (lette != totale)
            problema(elenco + QStringLiteral("%1 righe lette su %2").arg(lette).arg(totale));
        const std::vector<double> tempi = pagine.tempi.count(QString()) ? pagine.tempi.at(QString())
                                                                       : std::vector<double>();
        r.aggiungi(metaElenco, meta);
        r.aggiungi(mediana, pagine.mediana(QString()));
        r.aggiungi(lenta, tempi.empty() ? 0 : *std::max_element(tempi.begin(), tempi.end()));
    }

    int totale;
    Risultati pagine;
    double meta = 0;
    int distanza;
};

// Paging through the whole movement list, a page at a time as scrolling reads them: the whole,
// the page that starts nearest the middle of the list, the median page and the slowest one.
void movimentiPagine(Risultati &r)
{
    widgets::QV_ListBox *l = apriMovimentiSoli();
    if (!l)
        return;
    double tutto = 0;
    TempiPagine pagine(contaMovimenti());
    while (l->morePending()) {
        const int inizio = l->rowCount();
        QElapsedTimer t;
        t.start();
        l->fetchNextPage();
        const double s = t.nsecsElapsed() / 1e9;
        tutto += s;
        pagine.aggiungi(inizio, s);
    }
    pagine.riporta(r, l->rowCount(), QStringLiteral("movimenti: "),
                   QStringLiteral("movimenti: una pagina a metà elenco"),
                   QStringLiteral("movimenti: la pagina mediana"),
                   QStringLiteral("movimenti: la pagina più lenta"));
    r.aggiungi(QStringLiteral("movimenti: tutto l'elenco, pagina dopo pagina"), tutto);
    chiudiFinestra(QStringLiteral("frmMagazzinoMovimenti"));
}

// Scrolling down through the whole movement list as a user does: each step moves the scroll bar
// to its end, which reads the next page, and lasts until the view has laid the rows out and
// painted them. The step nearest the middle of the list, the median one and the slowest one.
void movimentiPagineScorrendo(Risultati &r)
{
    widgets::QV_ListBox *l = apriMovimentiSoli();
    if (!l)
        return;
    // The totals, counted in the background as the list opens, are on screen first: the steps
    // time the list alone.
    const auto *totali = finestra(QStringLiteral("frmMagazzinoMovimenti"))->findChild<QLabel *>(
            QStringLiteral("lblTotaleCarico"));
    QElapsedTimer attesa;
    attesa.start();
    QTimer battito; // wakes the wait now and then, should the totals never come
    battito.start(100);
    while (totali && totali->text().isEmpty() && attesa.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    battito.stop();
    if (!totali || totali->text().isEmpty())
        problema(QStringLiteral("movimenti: scorrendo, totali mai mostrati"));
    l->setFocus();
    eventi();
    QScrollBar *barra = l->verticalScrollBar();
    TempiPagine passi(contaMovimenti());
    while (l->morePending()) {
        const int inizio = l->rowCount();
        QElapsedTimer t;
        t.start();
        barra->setValue(barra->maximum());
        eventi();
        l->viewport()->repaint();
        const double s = t.nsecsElapsed() / 1e9;
        if (l->rowCount() == inizio) {
            // A list that ends on a whole page learns it only from one more read, which finds nothing.
            if (l->morePending())
                problema(QStringLiteral("movimenti: scorrendo, nessuna pagina dopo %1 righe").arg(inizio));
            break;
        }
        passi.aggiungi(inizio, s);
    }
    passi.riporta(r, l->rowCount(), QStringLiteral("movimenti: scorrendo, "),
                  QStringLiteral("movimenti: scorrendo, la pagina a metà elenco fino al disegno"),
                  QStringLiteral("movimenti: scorrendo, la pagina mediana fino al disegno"),
                  QStringLiteral("movimenti: scorrendo, la pagina più lenta fino al disegno"));
    chiudiFinestra(QStringLiteral("frmMagazzinoMovimenti"));
}

// The document search as the invoice card opens it, up to its first screenful shown; then a
// filter on the busiest article's name, up to its first screenful.
void ricercaDocumenti(Risultati &r)
{
    QSqlQuery q(core::vars().cnnDatabase);
    q.exec(QStringLiteral("SELECT DESCRIZIONE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='ART00001'"));
    const QString articolo = q.next() ? q.value(0).toString() : QString();
    q.finish();
    QElapsedTimer t;
    double mostrata = -1, filtrata = -1;
    QTimer::singleShot(0, [&] {
        frmDocumentiCerca *f = frmDocumentiCerca::caricata();
        if (!f) {
            problema(QStringLiteral("ricerca documenti: non si è aperta"));
            return;
        }
        f->lstvwSoggetti->viewport()->repaint();
        mostrata = t.nsecsElapsed() / 1e9;
        if (f->lstvwSoggetti->rowCount() == 0)
            problema(QStringLiteral("ricerca documenti: elenco vuoto"));
        t.restart();
        f->cboNomeArticolo->setText(articolo);
        f->Filtra();
        f->lstvwSoggetti->viewport()->repaint();
        filtrata = t.nsecsElapsed() / 1e9;
        if (f->lstvwSoggetti->rowCount() == 0)
            problema(QStringLiteral("ricerca documenti per articolo: elenco vuoto"));
        f->Annulla();
    });
    t.start();
    frmDocumentiCerca::istanza()->Display(QStringLiteral("FATTURE attive"), SqlFragment());
    r.aggiungi(QStringLiteral("ricerca documenti, filtro vuoto"), mostrata);
    r.aggiungi(QStringLiteral("ricerca documenti, per nome d'articolo"), filtrata);
    eventi();
}

void scadenziario(Risultati &r)
{
    const QString nome = QStringLiteral("frmScadenziario");
    apriLista(r, QStringLiteral("scadenziario (da pagare): apertura"), QStringLiteral("Scadenziario"), nome,
              QStringLiteral("lstvwScadenze"));
    QWidget *f = finestra(nome);
    auto *stato = f ? f->findChild<QComboBox *>(QStringLiteral("cboStato")) : nullptr;
    auto *l = f ? f->findChild<widgets::QV_ListBox *>(QStringLiteral("lstvwScadenze")) : nullptr;
    if (!stato || !l)
        return;
    QElapsedTimer t;
    PrimoDisegno disegno(QStringLiteral("lstvwScadenze"), t);
    t.start();
    stato->setCurrentIndex(0);
    emit stato->activated(0);
    if (disegno.secondi < 0)
        l->viewport()->repaint();
    eventi();
    const double primo = disegno.secondi < 0 ? t.nsecsElapsed() / 1e9 : disegno.secondi;
    r.aggiungi(QStringLiteral("scadenziario (tutte)"), primo);
    r.aggiungi(QStringLiteral("scadenziario (tutte), totali"), t.nsecsElapsed() / 1e9 - primo);
    chiudiFinestra(nome);
}

void ricerca(Risultati &r, const QString &etichetta, const std::function<void()> &apri)
{
    ChiudiModali modali;
    QElapsedTimer t;
    modali.orologio = &t;
    t.start();
    apri();
    if (modali.mostrato < 0)
        problema(etichetta + QStringLiteral(": non si è aperta"));
    r.aggiungi(etichetta, modali.mostrato);
    eventi();
}

// A movement dated in the middle of the busiest article's, then the re-chain from it; then the
// same re-chain again, with nothing left to change. All rolled back.
void ricatena(Risultati &r)
{
    ADOjet_Conn &ado = *core::ado();
    UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
    if (!unita) {
        problema(QStringLiteral("transazione rifiutata"));
        return;
    }
    QSqlQuery q(core::vars().cnnDatabase);
    q.exec(QStringLiteral("SELECT ldata FROM MAGAZZINO WHERE CODICE_ARTICOLO='ART00001' ORDER BY ldata "
                          "LIMIT 1 OFFSET (SELECT COUNT(*) / 2 FROM MAGAZZINO WHERE CODICE_ARTICOLO='ART00001')"));
    const qint32 meta = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    q.prepare(QStringLiteral("INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
                             "QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) "
                             "VALUES (?, ?, '12:00:00', 120000, 'CARICO', 'ART00001', 0, 10000, 10000)"));
    q.addBindValue(core::NumeroInData(meta));
    q.addBindValue(meta);
    if (!q.exec()) {
        problema(QStringLiteral("movimento di prova: ") + q.lastError().text());
        return;
    }
    const qint64 id = q.lastInsertId().toLongLong();
    q.finish();
    QElapsedTimer t;
    t.start();
    if (auto e = warehouse::RicalcolaQuantitaMovimenti(id, false))
        problema(QStringLiteral("ricalcolo: ") + e->descrizione);
    r.aggiungi(QStringLiteral("ricalcolo dell'articolo più movimentato dopo un movimento a metà"),
               t.nsecsElapsed() / 1e9);
    t.restart();
    if (auto e = warehouse::RicalcolaQuantitaMovimenti(id, false))
        problema(QStringLiteral("ricalcolo: ") + e->descrizione);
    r.aggiungi(QStringLiteral("ricalcolo dell'articolo più movimentato senza nulla da cambiare"),
               t.nsecsElapsed() / 1e9);
    unita.annulla();
}

void carico(Risultati &r, int n)
{
    core::ApriFinestra(QStringLiteral("Carico magazzino"), QStringLiteral("frmMagazzinoAggiungi"));
    auto *f = qobject_cast<frmMagazzinoAggiungi *>(finestra(QStringLiteral("frmMagazzinoAggiungi")));
    if (!f) {
        problema(QStringLiteral("carico: finestra mancante"));
        return;
    }
    QSqlQuery q(core::vars().cnnDatabase);
    q.exec(QStringLiteral("SELECT DESCRIZIONE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='%1'")
                   .arg(archivio::codiceArticolo(1 + n)));
    const QString descrizione = q.next() ? q.value(0).toString() : QString();
    q.finish();
    f->cboDescrizione->setText(descrizione);
    if (!f->cboDescrizione->lookUpText())
        problema(QStringLiteral("carico: articolo non trovato"));
    f->txtInserimentoQuantita->setText(QStringLiteral("5"));
    QElapsedTimer t;
    t.start();
    QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(f->txtInserimentoQuantita, &invio);
    const double s = t.nsecsElapsed() / 1e9;
    if (f->lblInformazione->text() != QStringLiteral("Aggiornamento effettuato con successo!"))
        problema(QStringLiteral("carico non salvato: ") + f->lblInformazione->text());
    r.aggiungi(QStringLiteral("salvataggio di un carico"), s);
    chiudiFinestra(QStringLiteral("frmMagazzinoAggiungi"));
}

// One sales invoice of 20 article lines, through the routines the invoice card and its line
// dialog use.
void fattura(Risultati &r, const QString &etichetta, int n)
{
    ADOjet_Conn &ado = *core::ado();
    const QString key = QStringLiteral("FT-BENCH-%1").arg(n);
    const QDate oggi = QDate::currentDate();
    QElapsedTimer t;
    t.start();
    {
        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        Errore causa;
        std::unique_ptr<db::Recordset> rs = documents::ApriTestaDocumento(true, key, &causa);
        documents::TestaDocumento testa;
        testa.numero = 90000 + n;
        testa.data = oggi.year() * 10000 + oggi.month() * 100 + oggi.day();
        testa.causale = QStringLiteral("Vendita");
        testa.tipo = QStringLiteral("Fattura Immediata");
        documents::ClienteDocumento cliente;
        cliente.codiceSoggetto = QStringLiteral("SOG00001");
        cliente.ragioneSociale = QStringLiteral("Rossi Commerciale 1 Srl");
        cliente.pagamentoCodice = QStringLiteral("BB3060");
        cliente.pagamentoDescrizione = QStringLiteral("Bonifico 30-60 gg");
        Esito<> salvato = causa;
        if (unita)
            salvato = documents::SalvaDocumento(rs, key, testa, cliente).esito;
        if (!salvato || !unita.conferma()) {
            problema(QStringLiteral("fattura: ") + salvato.causa().descrizione);
            return;
        }
    }
    QSqlQuery q(core::vars().cnnDatabase);
    for (int a = 1; a <= 20; ++a) {
        q.exec(QStringLiteral("SELECT DESCRIZIONE, PREZZO_IMPONIBILE, COSTO_IMPONIBILE, QUANTITA_DISPONIBILE "
                              "FROM ARTICOLI_ANAGRAFICA WHERE CODICE='%1'")
                       .arg(archivio::codiceArticolo(a)));
        if (!q.next()) {
            problema(QStringLiteral("fattura: articolo mancante"));
            return;
        }
        documents::RigaArticolo riga;
        riga.codiceTesta = key;
        riga.codiceArticolo = archivio::codiceArticolo(a);
        riga.descrizione = q.value(0).toString();
        riga.um = QStringLiteral("Nr");
        riga.ivaCodice = QStringLiteral("22");
        riga.ivaDescrizione = QStringLiteral("IVA ORDINARIA");
        riga.aliquota = 22;
        riga.quantita = Money::fromUnits(10000);
        riga.prezzo = Money::fromUnits(q.value(1).toLongLong());
        riga.costo = Money::fromUnits(q.value(2).toLongLong());
        riga.disponibile = Money::fromUnits(q.value(3).toLongLong());
        riga.data = oggi;
        riga.ora = QTime::currentTime();
        q.finish();
        Errore errore;
        if (documents::SalvaRigaArticolo(riga, &errore).esito != documents::EsitoRiga::Salvata) {
            problema(QStringLiteral("riga di fattura: ") + errore.descrizione);
            return;
        }
    }
    r.aggiungi(etichetta, t.nsecsElapsed() / 1e9);
}

// Fills the server database with the data of `d`, then has the server vacuum it and gather its
// statistics, as it does by itself on a database in use: else it would do so in the background
// while the program is measured.
bool generaServer(const DatabaseServer &database, const archivio::Dimensioni &d)
{
    const QString nome = QStringLiteral("genera_archivio_server");
    if (const QSqlError e = db::openDatabase(database.connessione(), nome); e.isValid()) {
        problema(QStringLiteral("server: ") + e.text());
        return false;
    }
    QElapsedTimer t;
    t.start();
    QString esito = archivio::genera(QSqlDatabase::database(nome, false), d);
    if (esito.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(nome, false));
        if (!q.exec(QStringLiteral("VACUUM ANALYZE")))
            esito = q.lastError().text();
    }
    db::closeDatabase(nome);
    if (!esito.isEmpty()) {
        problema(QStringLiteral("generazione sul server: ") + esito);
        return false;
    }
    std::printf("generato %s in %.1f s (%d articoli, %d soggetti, %d movimenti, %d fatture)\n",
                qPrintable(database.connessione().database), t.nsecsElapsed() / 1e9, d.articoli, d.soggetti,
                d.movimenti, d.fatture);
    return true;
}

// The program folder `cartella` gets a registro.ini that sends the program to `server`.
bool usaServer(const QString &cartella, const QString &server)
{
    QDir().mkpath(cartella);
    for (const char *file : {"/registro.ini", "/db.mdb"})
        QFile::remove(cartella + QLatin1String(file));
    qputenv("VENDARO_HOME", QFile::encodeName(cartella));
    if (!core::ScriviRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(core::ChiaveProgramma),
                              QStringLiteral("ConnessioneServer"), server, core::REG_SZ)) {
        problema(QStringLiteral("ConnessioneServer non scritta in ") + cartella);
        return false;
    }
    return true;
}

// The process's resident memory in MB: its peak (VmHWM) or now (VmRSS).
double memoriaMb(const char *voce)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &riga : f.readAll().split('\n')) {
        if (riga.startsWith(voce))
            return riga.mid(int(qstrlen(voce)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Printing every movement from the main menu: the time up to the preview's first page painted,
// then the PDF of every page, and the peak memory over both above what the process held before
// (VmHWM, its peak first brought down to the memory in use). The megabytes go in the column
// of the milliseconds, with the label saying so.
void stampaMovimenti(Risultati &r, const QString &cartella)
{
    reports::RegistraStampe();
    eventi();
    // What the process freed goes back to the system, so that the peak counts from here.
    malloc_trim(0);
    QFile azzera(QStringLiteral("/proc/self/clear_refs"));
    if (!azzera.open(QIODevice::WriteOnly) || azzera.write("5") != 1)
        problema(QStringLiteral("picco di memoria non azzerabile"));
    azzera.close();
    const double prima = memoriaMb("VmRSS:");
    QElapsedTimer t;
    t.start();
    serviziPrincipali().StampaMovimenti(SqlFragment(), QString());
    reports::ReportPreview *p = reports::Anteprima(QStringLiteral("rptMovimenti"));
    if (!p) {
        problema(QStringLiteral("stampa movimenti: nessuna anteprima"));
        return;
    }
    p->vista()->viewport()->repaint();
    r.aggiungi(QStringLiteral("stampa movimenti: anteprima fino alla prima pagina"), t.nsecsElapsed() / 1e9);
    const double piccoAnteprima = memoriaMb("VmHWM:");
    // "Salva come PDF" in the preview, as a user saves it.
    platform::FakeFileChooser scelta;
    platform::FakeProgressBox avanzamento;
    const QString pdf = cartella + QStringLiteral("/movimenti.pdf");
    scelta.answers.enqueue(pdf);
    t.restart();
    p->findChild<QAction *>(QStringLiteral("actSalvaPdf"))->trigger();
    if (!QFile::exists(pdf) || avanzamento.tasks.value(0).steps.size() != p->layout().pageCount())
        problema(QStringLiteral("stampa movimenti: PDF non scritto"));
    r.aggiungi(QStringLiteral("stampa movimenti: PDF di ogni pagina"), t.nsecsElapsed() / 1e9);
    r.aggiungi(QStringLiteral("stampa movimenti: pagine (numero, non ms)"), p->layout().pageCount() / 1000.0);
    r.aggiungi(QStringLiteral("stampa movimenti: memoria in più, anteprima (MB, non ms)"),
               (piccoAnteprima - prima) / 1000);
    r.aggiungi(QStringLiteral("stampa movimenti: memoria in più, con il PDF (MB, non ms)"),
               (memoriaMb("VmHWM:") - prima) / 1000);
    reports::ChiudiAnteprime();
    eventi();
    QFile::remove(pdf);
}

// `server`, when given, is the connection text of the server database the program works on.
Risultati misura(const QString &cartella, int ripetizioni, const QString &server = QString())
{
    Risultati r;
    if (!server.isEmpty()) {
        if (!usaServer(cartella, server))
            return r;
    } else {
        // Every run starts from the database as it was made: the program works on a copy.
        const QString copia = cartella + QStringLiteral("/db.mdb");
        for (const char *coda : {"", "-wal", "-shm"})
            QFile::remove(copia + QLatin1String(coda));
        if (!QFile::copy(cartella + QStringLiteral("/archivio.mdb"), copia)) {
            problema(QStringLiteral("copia non riuscita: ") + copia);
            return r;
        }
        qputenv("VENDARO_HOME", QFile::encodeName(cartella));
    }
    for (int i = 0; i < ripetizioni; ++i) {
        if (!avviaProgramma(r))
            return r;
        if (i + 1 < ripetizioni)
            chiudiProgramma();
    }
    platform::FakePrompter prompter;
    for (int i = 0; i < ripetizioni; ++i) {
        movimentiFine(r);
        movimenti(r);
        movimentiPagine(r);
        stampaMovimenti(r, cartella);
        apriLista(r, QStringLiteral("situazione magazzino: apertura"), QStringLiteral("Situazione magazzino"),
                  QStringLiteral("frmMagazzinoSituazione"), QStringLiteral("lstvwMovimenti"));
        chiudiFinestra(QStringLiteral("frmMagazzinoSituazione"));
        apriLista(r, QStringLiteral("sottoscorta: apertura"), QStringLiteral("Articoli sottoscorta"),
                  QStringLiteral("frmMagazzinoSottoscorta"), QStringLiteral("lstvwMovimenti"));
        chiudiFinestra(QStringLiteral("frmMagazzinoSottoscorta"));
        scadenziario(r);
        ricerca(r, QStringLiteral("ricerca articoli, filtro vuoto"), [] { frmArticoliCerca::Display(SqlFragment()); });
        ricerca(r, QStringLiteral("ricerca soggetti, filtro vuoto"),
                [] { frmSoggettiCerca::istanza()->Display(SqlFragment()); });
        ricercaDocumenti(r);
        ricatena(r);
        carico(r, i);
        fattura(r, QStringLiteral("salvataggio di una fattura di 20 righe"), 2 * i);
        {
            // The routines alone: every wait of the program (the key generator's, once 999 keys
            // of one second are given) returns at once.
            platform::FakeWaiter senzaAttese;
            fattura(r, QStringLiteral("salvataggio di una fattura di 20 righe, senza attese"), 2 * i + 1);
        }
        // Last, so that its reading the whole list again leaves the page cache of the measures
        // above as it was.
        movimentiPagineScorrendo(r);
    }
    for (const auto &m : prompter.messages)
        problema(QStringLiteral("messaggio: ") + m.text);
    chiudiProgramma();
    return r;
}

// The same measurements as misura(), on a fresh server database of the sizes `d`.
Risultati misuraServer(const db::ConnectionText &amministrazione, const QString &cartella,
                       const archivio::Dimensioni &d, int ripetizioni)
{
    DatabaseServer database(amministrazione, problema);
    if (!database.valido() || !generaServer(database, d))
        return {};
    return misura(cartella, ripetizioni, database.connessione().toString());
}

QString preparaCartella(const QString &cartella, const archivio::Dimensioni &d)
{
    QDir().mkpath(cartella);
    // The sizes and the schema version the database was made with.
    const QString descrizione = QStringLiteral("%1 %2 %3 %4 %5 %6 v%7")
                                        .arg(d.articoli)
                                        .arg(d.soggetti)
                                        .arg(d.movimenti)
                                        .arg(d.fatture)
                                        .arg(d.scadenze)
                                        .arg(d.movimentiArticoloPrincipale)
                                        .arg(db::registry().latestVersion());
    const QString file = cartella + QStringLiteral("/archivio.mdb"), segno = cartella + QStringLiteral("/dimensioni.txt");
    QFile s(segno);
    if (QFile::exists(file) && s.open(QIODevice::ReadOnly) && QString::fromUtf8(s.readAll()) == descrizione)
        return {};
    s.close();
    QFile::remove(file);
    QFile::remove(segno);
    QElapsedTimer t;
    t.start();
    if (const QString e = archivio::generaFile(file, Password, d); !e.isEmpty())
        return e;
    std::printf("generato %s in %.1f s (%d articoli, %d soggetti, %d movimenti, %d fatture)\n", qPrintable(file),
                t.nsecsElapsed() / 1e9, d.articoli, d.soggetti, d.movimenti, d.fatture);
    if (!s.open(QIODevice::WriteOnly))
        return s.errorString();
    s.write(descrizione.toUtf8());
    return {};
}

// What a process that measures one size gives its parent: a line for each time taken.
int stampaMisure(const Risultati &r)
{
    for (const QString &nome : r.ordine) {
        for (const double secondi : r.tempi.at(nome))
            std::printf("misura\t%s\t%.17g\n", qPrintable(nome), secondi);
    }
    return problemi.isEmpty() ? 0 : 1;
}

// Each size is measured by a process of its own (this program with --misura=), so that the half
// size starts as the full size does, not from the heap and the caches the full size left.
Risultati misuraAParte(const QStringList &argomenti, const QString &dimensione)
{
    QProcess figlio;
    figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    figlio.start(QCoreApplication::applicationFilePath(),
                 argomenti + QStringList{QStringLiteral("--misura=") + dimensione});
    figlio.waitForFinished(-1);
    Risultati r;
    for (const QByteArray &riga : figlio.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> campi = riga.split('\t');
        if (campi.size() == 3 && campi.at(0) == "misura")
            r.aggiungi(QString::fromUtf8(campi.at(1)), campi.at(2).toDouble());
        else if (!riga.isEmpty())
            std::printf("%s\n", riga.constData());
    }
    if (figlio.exitStatus() != QProcess::NormalExit || figlio.exitCode() != 0)
        problema(QStringLiteral("misura %1: %2")
                     .arg(dimensione, figlio.exitStatus() == QProcess::NormalExit
                                          ? QStringLiteral("uscita %1").arg(figlio.exitCode())
                                          : figlio.errorString()));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    archivio::Dimensioni d;
    QString cartella = QDir::tempPath() + QStringLiteral("/vendaro_archivio");
    int ripetizioni = 3;
    int processi = 1;
    bool soloGenera = false;
    QString server, soloMisura;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const QString valore = a.section(u'=', 1);
        if (a.startsWith(QLatin1String("--cartella=")))
            cartella = valore;
        else if (a.startsWith(QLatin1String("--articoli=")))
            d.articoli = valore.toInt();
        else if (a.startsWith(QLatin1String("--soggetti=")))
            d.soggetti = valore.toInt();
        else if (a.startsWith(QLatin1String("--movimenti=")))
            d.movimenti = valore.toInt();
        else if (a.startsWith(QLatin1String("--fatture=")))
            d.fatture = valore.toInt();
        else if (a.startsWith(QLatin1String("--scadenze=")))
            d.scadenze = valore.toInt();
        else if (a.startsWith(QLatin1String("--principale=")))
            d.movimentiArticoloPrincipale = valore.toInt();
        else if (a.startsWith(QLatin1String("--processi=")))
            processi = std::max(1, valore.toInt());
        else if (a.startsWith(QLatin1String("--ripetizioni=")))
            ripetizioni = std::max(1, valore.toInt());
        else if (a.startsWith(QLatin1String("--server=")))
            server = a.mid(int(std::strlen("--server=")));
        else if (a == QLatin1String("--solo-genera"))
            soloGenera = true;
        else if (a.startsWith(QLatin1String("--misura=")))
            soloMisura = valore;
        else {
            std::fprintf(stderr, "argomento sconosciuto: %s\n", argv[i]);
            return 2;
        }
    }
    cartella = QDir(cartella).absolutePath();
    // The program's per-user settings stay in the benchmark's folder.
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(v, QFile::encodeName(cartella + QStringLiteral("/utente")));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendaro_T11"));
    QApplication::setOrganizationName(QStringLiteral("Marnok"));
    registerSqlCipherDriver();
    warehouse::RegistraTutteLeTabelle(db::registry());

    Risultati ri, rm;
    if (!server.isEmpty()) {
        QString errore;
        const std::optional<db::ConnectionText> amministrazione = db::ConnectionText::parse(server, &errore);
        if (!amministrazione || amministrazione->engine() != db::Engine::PostgreSQL) {
            std::fprintf(stderr, "--server: %s\n",
                         qPrintable(amministrazione ? QStringLiteral("non è PostgreSQL") : errore));
            return 2;
        }
        if (soloGenera)
            return 0;
        if (!soloMisura.isEmpty())
            return stampaMisure(misuraServer(*amministrazione, cartella + QStringLiteral("/server-") + soloMisura,
                                             soloMisura == QLatin1String("meta") ? d.meta() : d, ripetizioni));
    } else {
        if (!soloMisura.isEmpty())
            return stampaMisure(misura(cartella + u'/' + soloMisura, ripetizioni));
        const QString intero = cartella + QStringLiteral("/intero");
        const QString meta = cartella + QStringLiteral("/meta");
        for (const auto &[c, dim] : {std::pair{intero, d}, std::pair{meta, d.meta()}}) {
            if (const QString e = preparaCartella(c, dim); !e.isEmpty()) {
                std::fprintf(stderr, "generazione non riuscita: %s\n", qPrintable(e));
                return 1;
            }
        }
        if (soloGenera)
            return 0;
    }
    const QStringList argomenti = QCoreApplication::arguments().mid(1);
    for (int p = 0; p < processi; ++p) {
        ri.unisci(misuraAParte(argomenti, QStringLiteral("intero")));
        rm.unisci(misuraAParte(argomenti, QStringLiteral("meta")));
    }
    std::printf("\n%-70s %10s %10s %8s\n", "mediana di ogni misura", "intero ms", "metà ms", "rapporto");
    for (const QString &nome : ri.ordine) {
        const double a = ri.mediana(nome), b = rm.mediana(nome);
        std::printf("%-70s %10.1f %10.1f %8.2f\n", qPrintable(nome), a * 1000, b * 1000, b > 0 ? a / b : 0.0);
    }
    if (!problemi.isEmpty()) {
        std::printf("\n%lld problemi:\n  %s\n", static_cast<long long>(problemi.size()),
                    qPrintable(problemi.join(QStringLiteral("\n  "))));
        return 1;
    }
    return 0;
}
