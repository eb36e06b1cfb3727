#include "app/reports/anteprima.h"

#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/reports/connessionereport.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

namespace {

QHash<QString, QPointer<ReportPreview>> &aperte()
{
    static QHash<QString, QPointer<ReportPreview>> previews;
    return previews;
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
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(m_layout.design().name);
    setWindowTitle(m_layout.design().caption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    m_printer->setPageLayout(m_layout.pageLayout());
    m_printer->setFullPage(true);
    m_vista = new QPrintPreviewWidget(m_printer.get(), this);
    m_vista->setObjectName(QStringLiteral("vista"));
    connect(m_vista, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        m_layout.print(*printer);
    });
    connect(m_vista, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::aggiornaPagina);

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    const auto azione = [this, barra](const char *nome, const QString &testo, auto slot) {
        QAction *a = barra->addAction(testo, this, slot);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    azione("actStampa", QStringLiteral("Stampa"), [this] { stampa(); });
    azione("actSalvaPdf", QStringLiteral("Salva come PDF"), [this] { salvaPdf(); });
    barra->addSeparator();
    azione("actPrima", QStringLiteral("<<"), [this] { m_vista->setCurrentPage(1); });
    azione("actPrecedente", QStringLiteral("<"), [this] { m_vista->setCurrentPage(m_vista->currentPage() - 1); });
    m_pagina = new QLabel(this);
    m_pagina->setObjectName(QStringLiteral("lblPagina"));
    barra->addWidget(m_pagina);
    azione("actSuccessiva", QStringLiteral(">"), [this] { m_vista->setCurrentPage(m_vista->currentPage() + 1); });
    azione("actUltima", QStringLiteral(">>"), [this] { m_vista->setCurrentPage(m_vista->pageCount()); });
    barra->addSeparator();
    azione("actZoomPiu", QStringLiteral("+"), [this] { m_vista->zoomIn(); });
    azione("actZoomMeno", QStringLiteral("-"), [this] { m_vista->zoomOut(); });
    azione("actPagina", QStringLiteral("Pagina intera"), [this] { m_vista->fitInView(); });
    azione("actLarghezza", QStringLiteral("Larghezza pagina"), [this] { m_vista->fitToWidth(); });

    auto *layoutFinestra = new QVBoxLayout(this);
    layoutFinestra->setContentsMargins(0, 0, 0, 0);
    layoutFinestra->setSpacing(0);
    layoutFinestra->addWidget(barra);
    layoutFinestra->addWidget(m_vista, 1);
    resize(900, 700);
}

ReportPreview::~ReportPreview()
{
    // The view paints on the printer: it goes first.
    delete m_vista;
}

void ReportPreview::aggiornaPagina()
{
    m_pagina->setText(QStringLiteral(" %1 di %2 ").arg(m_vista->currentPage()).arg(m_vista->pageCount()));
}

void ReportPreview::stampa()
{
    const platform::PrinterSettings &scelta = Generale::vars().sceltaStampante;
    QPrinter printer(QPrinter::HighResolution);
    if (!scelta.printerName.isEmpty())
        printer.setPrinterName(scelta.printerName);
    printer.setPageLayout(m_layout.pageLayout());
    printer.setFullPage(true);
    printer.setDocName(m_layout.design().caption);
    if (!platform::printDialog().choosePrinter(printer, QStringLiteral("Stampa")))
        return;
    if (!m_layout.print(printer))
        GestioneErrori::ErroreGenerico(Errore(0, QStringLiteral("Impossibile stampare su %1").arg(printer.printerName())));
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
    QString errore;
    int numero = 0;
    if (!m_layout.writePdf(percorso, &errore, &numero))
        GestioneErrori::ErroreGenerico(Errore(numero, errore));
}

bool MostraReport(const ReportDesign &design, const ReportSource &source, Visualizzazione modo)
{
    std::optional<ReportTree> dati;
    {
        platform::CursoreAttesa attesa;
        QSqlError errore = dteGenerale::ApriConnessioneReport();
        if (!errore.isValid())
            dati = ReportTree::load(dteGenerale::dteCnn(), source, &errore);
        if (!dati) {
            attesa.ripristina();
            GestioneErrori::ErroreGenerico(Errore(errore));
            return false;
        }
    }
    return MostraReport(design, std::move(*dati), modo);
}

bool MostraReport(const ReportDesign &design, ReportTree dati, Visualizzazione modo)
{
    const platform::PrinterSettings &scelta = Generale::vars().sceltaStampante;
    const QPageLayout pagina(QPageSize(scelta.paper), design.orientation.value_or(scelta.orientation),
                             QMarginsF());
    ReportLayout layout(design, dati, pagina);
    dati = ReportTree();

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
