#include "app/reports/anteprima.h"

#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/reports/connessionereport.h"
#include "app/reports/vistapagine.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progressbox.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scritturafile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace reports {

namespace {

QHash<QString, QPointer<ReportPreview>> &aperte()
{
    static QHash<QString, QPointer<ReportPreview>> previews;
    return previews;
}

// A picture of the preview's toolbar: Qt's own print-preview picture of that name, else the
// style's standard picture.
QIcon icona(const QWidget *finestra, const char *nome, QStyle::StandardPixmap riserva)
{
    const QString base = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/")
                         + QLatin1String(nome);
    QIcon icon;
    for (const int lato : {24, 32}) {
        const QString file = base + QStringLiteral("-%1.png").arg(lato);
        if (QFile::exists(file))
            icon.addFile(file, QSize(lato, lato));
    }
    return icon.isNull() ? finestra->style()->standardIcon(riserva) : icon;
}

// What the progress box of a print or a PDF shows: "Pagina 120 di 9.091".
PageProgress avanzamento(platform::ProgressScope &box)
{
    return [&box](int fatte, int totale) {
        const QLocale italiano(QLocale::Italian, QLocale::Italy);
        const QString testo = QStringLiteral("Pagina %1 di %2").arg(italiano.toString(fatte),
                                                                    italiano.toString(totale));
        return box.step(fatte, totale, testo);
    };
}

// Runs `lavoro` (a print or a PDF of the pages) on a thread of its own, and answers each of its
// pages here, in the box's thread, before it goes on: the box shows every page, and no page is
// made after "Annulla". The pages' many short allocations then come from that thread's own heap,
// which the report's rows and the lists read before have not broken up: on ten years of movements
// the PDF took up to three times as long per page on this thread's heap.
bool aParte(platform::ProgressScope &box, const std::function<bool(const PageProgress &)> &lavoro)
{
    const PageProgress passo = avanzamento(box);
    std::mutex m;
    std::condition_variable cambio;
    std::optional<std::pair<int, int>> pagina; // made, waiting for its answer
    bool avanti = true, finito = false, esito = false;
    std::thread lavoratore([&] {
        const bool ok = lavoro([&](int fatte, int totale) {
            std::unique_lock attesa(m);
            pagina = {fatte, totale};
            cambio.notify_all();
            cambio.wait(attesa, [&] { return !pagina; });
            return avanti;
        });
        const std::lock_guard fine(m);
        esito = ok;
        finito = true;
        cambio.notify_all();
    });
    std::unique_lock attesa(m);
    while (!finito) {
        cambio.wait(attesa, [&] { return pagina || finito; });
        if (!pagina)
            continue;
        const auto [fatte, totale] = *pagina;
        attesa.unlock();
        const bool ancora = passo(fatte, totale);
        attesa.lock();
        avanti = ancora;
        pagina.reset();
        cambio.notify_all();
    }
    attesa.unlock();
    lavoratore.join();
    return esito;
}

// Runs `lavoro` in the progress box `titolo`, closed again on return: an error box shown after
// it is never hidden behind it. `fermato` says whether the user pressed "Annulla".
bool conAvanzamento(const QString &titolo, const std::function<bool(const PageProgress &)> &lavoro,
                    bool *fermato)
{
    platform::ProgressScope box(titolo);
    const bool fatto = aParte(box, lavoro);
    *fermato = box.stopped();
    return fatto;
}

// The description of a file the user asked for that could not be written.
QString nonSalvato(const QString &percorso, const QString &causa)
{
    return QStringLiteral("Impossibile salvare %1\n").arg(percorso) + causa;
}

void chiudi(ReportPreview *preview)
{
    if (!preview)
        return;
    preview->close();
    preview->deleteLater();
}

} // namespace

ReportPreview::ReportPreview(ReportLayout layout, QWidget *parent)
    : QDialog(parent)
    , m_layout(std::move(layout))
{
    setObjectName(m_layout.design().name);
    setWindowTitle(m_layout.design().caption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    m_vista = new VistaPagine(m_layout, this);
    m_vista->setObjectName(QStringLiteral("vista"));
    connect(m_vista, &VistaPagine::previewChanged, this, &ReportPreview::aggiornaPagina);

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    const auto azione = [this, barra](const char *nome, const QString &testo, const QIcon &icon, auto slot) {
        QAction *a = barra->addAction(icon, testo, this, slot);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    using S = QStyle;
    azione("actStampa", QStringLiteral("Stampa"), icona(this, "printer", S::SP_FileIcon),
           [this] { stampa(); });
    azione("actSalvaPdf", QStringLiteral("Salva come PDF"), style()->standardIcon(S::SP_DialogSaveButton),
           [this] { salvaPdf(); });
    barra->addSeparator();
    azione("actPrima", QStringLiteral("<<"), icona(this, "go-first", S::SP_MediaSkipBackward),
           [this] { m_vista->setCurrentPage(1); });
    azione("actPrecedente", QStringLiteral("<"), icona(this, "go-previous", S::SP_ArrowLeft),
           [this] { m_vista->setCurrentPage(m_vista->currentPage() - 1); });
    m_pagina = new QLabel(this);
    m_pagina->setObjectName(QStringLiteral("lblPagina"));
    barra->addWidget(m_pagina);
    azione("actSuccessiva", QStringLiteral(">"), icona(this, "go-next", S::SP_ArrowRight),
           [this] { m_vista->setCurrentPage(m_vista->currentPage() + 1); });
    azione("actUltima", QStringLiteral(">>"), icona(this, "go-last", S::SP_MediaSkipForward),
           [this] { m_vista->setCurrentPage(m_vista->pageCount()); });
    barra->addSeparator();
    azione("actZoomPiu", QStringLiteral("+"), icona(this, "zoom-in", S::SP_ArrowUp),
           [this] { m_vista->zoomIn(); });
    azione("actZoomMeno", QStringLiteral("-"), icona(this, "zoom-out", S::SP_ArrowDown),
           [this] { m_vista->zoomOut(); });
    azione("actPagina", QStringLiteral("Pagina intera"),
           icona(this, "zoom-fit-page", S::SP_TitleBarNormalButton),
           [this] { m_vista->fitInView(); });
    azione("actLarghezza", QStringLiteral("Larghezza pagina"),
           icona(this, "zoom-fit-width", S::SP_TitleBarMaxButton), [this] { m_vista->fitToWidth(); });
    // Each button shows its picture with its caption beside it.
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(24, 24));
    // The page opens as wide as the window.
    m_vista->setZoomMode(VistaPagine::Zoom::LarghezzaPagina);
    aggiornaPagina();

    auto *layoutFinestra = new QVBoxLayout(this);
    layoutFinestra->setContentsMargins(0, 0, 0, 0);
    layoutFinestra->setSpacing(0);
    layoutFinestra->addWidget(barra);
    layoutFinestra->addWidget(m_vista, 1);
    // As large as the work area of its screen (the screen without the task bars) allows.
    const QScreen *schermo = parent ? parent->screen() : screen();
    if (schermo)
        setGeometry(schermo->availableGeometry());
    else
        resize(900, 700);
}

ReportPreview::~ReportPreview()
{
    // The view paints the layout: it goes first.
    delete m_vista;
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the window manager's frame is known, the frame too stays inside the work area.
    const QScreen *schermo = screen();
    const QRect cornice = frameGeometry();
    if (!schermo || cornice == geometry())
        return;
    const QRect area = schermo->availableGeometry();
    if (area.contains(cornice))
        return;
    const QMargins bordi(geometry().left() - cornice.left(), geometry().top() - cornice.top(),
                         cornice.right() - geometry().right(), cornice.bottom() - geometry().bottom());
    setGeometry(area.marginsRemoved(bordi));
}

void ReportPreview::aggiornaPagina()
{
    m_pagina->setText(QStringLiteral(" %1 di %2 ").arg(m_vista->currentPage()).arg(m_vista->pageCount()));
}

void ReportPreview::stampa()
{
    const platform::PrinterSettings &scelta = core::vars().sceltaStampante;
    QPrinter printer(QPrinter::HighResolution);
    if (!scelta.printerName.isEmpty())
        printer.setPrinterName(scelta.printerName);
    printer.setPageLayout(m_layout.pageLayout());
    printer.setFullPage(true);
    printer.setDocName(m_layout.design().caption);
    if (!platform::printDialog().choosePrinter(printer, QStringLiteral("Stampa")))
        return;
    // A print to a file that cannot be written there says why before any page is made.
    const QString file = printer.outputFileName();
    if (!file.isEmpty()) {
        if (platform::rifiutaNonOrdinario(file, QStringLiteral("Stampa")))
            return;
        if (const std::optional<platform::ErroreFile> errore = platform::provaScrittura(file)) {
            core::ErroreGenerico(Errore(errore->numero, nonSalvato(file, errore->testo())));
            return;
        }
    }
    QString errore;
    int numero = 0;
    bool fermato = false;
    const bool stampato = conAvanzamento(
        QStringLiteral("Stampa"),
        [&](const PageProgress &passo) { return m_layout.print(printer, passo, &errore, &numero); },
        &fermato);
    if (stampato || fermato)
        return;
    if (!file.isEmpty())
        core::ErroreGenerico(Errore(numero, nonSalvato(file, errore)));
    else
        core::ErroreGenerico(Errore(0, QStringLiteral("Impossibile stampare su %1").arg(printer.printerName())));
}

void ReportPreview::salvaPdf()
{
    // The file takes the report's own title, as the preview's caption ends with it.
    QString titolo = m_layout.design().caption.simplified();
    const QString anteprima = QStringLiteral("Anteprima di stampa");
    if (titolo.startsWith(anteprima, Qt::CaseInsensitive))
        titolo = titolo.mid(anteprima.size()).trimmed();
    const QString proposta = QDir::homePath() + u'/' + titolo + QStringLiteral(".pdf");
    QString percorso = platform::fileChooser().saveFile(QStringLiteral("Salva come PDF"), proposta,
                                                        QStringLiteral("Documenti PDF (*.pdf)"));
    if (percorso.isEmpty())
        return;
    if (!percorso.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        percorso += QStringLiteral(".pdf");
    if (platform::rifiutaNonOrdinario(percorso, QStringLiteral("Salva come PDF")))
        return;
    QString errore;
    int numero = 0;
    bool fermato = false;
    const bool scritto = conAvanzamento(
        QStringLiteral("Salva come PDF"),
        [&](const PageProgress &passo) { return m_layout.writePdf(percorso, &errore, &numero, passo); },
        &fermato);
    if (!scritto && !fermato)
        core::ErroreGenerico(Errore(numero, nonSalvato(percorso, errore)));
}

bool MostraReport(const ReportDesign &design, const ReportSource &source, Visualizzazione modo)
{
    std::optional<ReportTree> dati;
    {
        platform::CursoreAttesa attesa;
        QSqlError errore = reports::ApriConnessioneReport();
        if (!errore.isValid())
            dati = ReportTree::load(reports::dteCnn(), source, &errore);
        if (!dati) {
            attesa.ripristina();
            core::ErroreGenerico(Errore(errore));
            return false;
        }
    }
    return MostraReport(design, std::move(*dati), modo);
}

bool MostraReport(const ReportDesign &design, ReportTree dati, Visualizzazione modo)
{
    const platform::PrinterSettings &scelta = core::vars().sceltaStampante;
    const QPageLayout pagina(QPageSize(scelta.paper), design.orientation.value_or(scelta.orientation),
                             QMarginsF());
    ReportLayout layout(design, std::move(dati), pagina);

    chiudi(Anteprima(design.name));
    // Over the main window, never over another preview, which may close first.
    auto *preview = new ReportPreview(std::move(layout), frmMain::instance());
    aperte().insert(design.name, preview);
    if (modo == Visualizzazione::Modale)
        preview->exec();
    else
        preview->show();
    return true;
}

ReportPreview *Anteprima(const QString &nomeReport)
{
    return aperte().value(nomeReport);
}

void ChiudiAnteprime()
{
    const auto previews = aperte();
    aperte().clear();
    for (const QPointer<ReportPreview> &preview : previews)
        chiudi(preview);
}

} // namespace reports
