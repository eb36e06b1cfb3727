/*
 * Gives the warehouse designs their own set of layout pieces: fonts, text measurement in twips,
 * the title with its page counter, column headings and fields, and grey rules. Items are added to
 * a ReportBand through band.add and returned for further setting. colonne combines the heading and
 * field helpers to build each list row, as reports::colonne does, but with AltezzaRiga lines and
 * with font and growth set by campo.
 */
#include "app/reports/layoutmagazzino.h"

#include <QFontMetricsF>
#include <QImage>

namespace reports::layoutmagazzino {

QFont carattere(double punti, bool grassetto, bool corsivo)
{
    // Always DejaVu Sans; there is no overload for another family here.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    font.setItalic(corsivo);
    // Shaped text reaches a PDF as ligatures, which a search for the plain letters misses.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double larghezzaTesto(const QFont &font, const QString &testo)
{
    // Measured at 1440 dots per inch, so that the advance is in twips.
    static const QImage misura = [] {
        // Made once and kept. With TwipsPerInch at 1440 it carries about 56693 dots per metre, so
        // metrics measured against it are in twips.
        QImage image(1, 1, QImage::Format_RGB32);
        const int puntiPerMetro = qRound(TwipsPerInch / 0.0254);
        image.setDotsPerMeterX(puntiPerMetro);
        image.setDotsPerMeterY(puntiPerMetro);
        return image;
    }();
    return QFontMetricsF(font, &misura).horizontalAdvance(testo);
}

void titoloEPagina(ReportBand &band, double larghezza, const QString &titolo)
{
    ReportItem &tipo = band.add(ReportItem::label(QStringLiteral("lblTipo"),
                                                  {0, 0, larghezza - 3000, AltezzaTitolo}, titolo));
    tipo.font = carattere(14, true);
    tipo.color = QColor(0x1f, 0x3a, 0x5f);

    // "Pagina Nr:  3 di:  7", each part a label of its own as the counter's placeholders need.
    struct Parte
    {
        const char *nome;
        const char *testo;
        double larghezza;
    };
    // The widths total 2300 twips. The title above stops 3000 twips short of the right edge, which
    // leaves 700 clear between them.
    const Parte parti[] = {{"lblPagina", "Pagina", 650},     {"lblNr", "Nr:  ", 400},
                           {"lblNumeroPagina", "%p", 450}, {"lblDi", "di:  ", 350},
                           {"lblNumeroPagine", "%P", 450}};
    // Walks back from the right edge by the total, then lays the parts left to right, so the page
    // count ends at larghezza.
    double x = larghezza;
    for (const Parte &p : parti)
        x -= p.larghezza;
    for (const Parte &p : parti) {
        ReportItem &l = band.add(ReportItem::label(QString::fromLatin1(p.nome),
                                                   {x, 80, p.larghezza, AltezzaTitolo - 80},
                                                   QString::fromUtf8(p.testo)));
        // Only the font is set here; each part keeps the alignment ReportItem::label gives it.
        l.font = carattere(8);
        x += p.larghezza;
    }
}

ReportItem &intestazioneColonna(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo,
                                Qt::Alignment allineamento)
{
    ReportItem &l = band.add(ReportItem::label(nome, rect, testo));
    l.font = carattere(8, true);
    // AlignVCenter is added here, so callers pass only the horizontal part.
    l.alignment = allineamento | Qt::AlignVCenter;
    return l;
}

ReportItem &campo(ReportBand &band, const QRectF &rect, const QString &nomeCampo, Format formato, bool aCapo)
{
    ReportItem &f = band.add(ReportItem::field(nomeCampo, rect, nomeCampo, formato));
    f.font = carattere(8);
    f.canGrow = aCapo;
    // A growing field is top-left aligned so its extra lines run downwards; colonne then
    // overwrites this with its own alignment.
    if (aCapo)
        f.alignment = Qt::AlignLeft | Qt::AlignTop;
    return f;
}

ReportItem &riga(ReportBand &band, const QString &nome, double y, double x, double larghezza, double spessore)
{
    // The argument order is y, x, larghezza, spessore, unlike reports::riga, where x comes last.
    // These lines are drawn in dark grey.
    ReportItem &l = band.add(ReportItem::line(nome, {x, y, larghezza, 0}, spessore));
    l.borderColor = QColor(0x55, 0x55, 0x55);
    return l;
}

void colonne(ReportBand &intestazione, double y, ReportBand &dettaglio, const QList<Colonna> &elenco)
{
    for (const Colonna &c : elenco) {
        Qt::Alignment orizzontale = c.allineamento;
        // Euro and Whole align right and the rest left, unless the column names its own alignment;
        // heading and field share it.
        if (!orizzontale)
            orizzontale = c.formato == Format::Euro || c.formato == Format::Whole ? Qt::AlignRight : Qt::AlignLeft;
        intestazioneColonna(intestazione, c.etichetta, {c.x, y, c.larghezza, AltezzaRiga}, c.testo, orizzontale);
        // Top-aligned, so that one-line values sit level with the first line of a wrapped one.
        ReportItem &f = campo(dettaglio, {c.x, 40, c.larghezza, AltezzaRiga - 40}, c.campo, c.formato, c.aCapo);
        // The field sits 40 twips down and is 40 shorter than AltezzaRiga, so its bottom meets the
        // heading row's height. This alignment replaces the one campo set.
        f.alignment = orizzontale | Qt::AlignTop;
    }
}

} // namespace reports::layoutmagazzino
