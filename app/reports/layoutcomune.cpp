/*
 * Builds the recurring pieces of the report designs as items added to a ReportBand: fonts, labels
 * and fields, rules, shaded bars, the title with its page counter, and a row of list columns. Most
 * helpers add one item through band.add and return the reference, so a caller can still change its
 * colour, alignment or growth. The compound helpers (titolo, titoloEPagina, voce, sezione,
 * colonne) only place several of these items at computed offsets. All positions are in twips, with
 * mm() for the metric ones.
 */
#include "app/reports/layoutcomune.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace reports {

namespace {

// Background of the column-heading bar that barraColonne draws.
const QColor GrigioIntestazione(0xe4, 0xe8, 0xee);
// Title colour used by titoloEPagina.
const QColor BluTitolo(0x1f, 0x3a, 0x5f);

} // namespace

QFont carattere(double punti, bool grassetto, bool corsivo)
{
    // A design font without a family of its own is DejaVu Sans, built by the overload below so the
    // no-shaping strategy applies to it too.
    return carattere(QStringLiteral("DejaVu Sans"), punti, grassetto, corsivo);
}

QFont carattere(const QString &famiglia, double punti, bool grassetto, bool corsivo)
{
    QFont font(famiglia);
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
        QImage image(1, 1, QImage::Format_RGB32);
        // Built once on the first call and then kept. With TwipsPerInch at 1440, 1440 / 0.0254
        // gives about 56693 dots per metre, so metrics read against this image come out in twips;
        // the single pixel is never drawn.
        const int puntiPerMetro = qRound(TwipsPerInch / 0.0254);
        image.setDotsPerMeterX(puntiPerMetro);
        image.setDotsPerMeterY(puntiPerMetro);
        return image;
    }();
    return QFontMetricsF(font, &misura).horizontalAdvance(testo);
}

ReportItem &etichetta(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo,
                      const QFont &font, Qt::Alignment allineamento)
{
    ReportItem &item = band.add(ReportItem::label(nome, rect, testo));
    item.font = font;
    item.alignment = allineamento;
    return item;
}

ReportItem &campo(ReportBand &band, const QString &nome, const QRectF &rect, const QString &colonna,
                  Format formato, const QFont &font)
{
    ReportItem &item = band.add(ReportItem::field(nome, rect, colonna, formato));
    item.font = font;
    return item;
}

void numerazione(ReportBand &band, double destra, double y, const MisureNumerazione &misure)
{
    const QFont font = carattere(8);
    const Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;
    // With accostato, "Nr:  " and "di:  " are right-aligned in their cells so they close up on the
    // number to their right; otherwise every piece starts at its cell's left edge.
    const Qt::Alignment accosta = misure.accostato ? Qt::AlignRight | Qt::AlignVCenter : sinistra;
    // Five pieces in the order of misure.larghezze; the widths array and this table are read by
    // the same index, so both must keep five entries in step.
    const struct
    {
        QString nome;
        const char *testo;
        Qt::Alignment allineamento;
    } pezzi[] = {{QStringLiteral("lblPagina"), "Pagina", sinistra},
                 {QStringLiteral("lblNr"), "Nr:  ", accosta},
                 {QStringLiteral("lblNumeroPagina"), "%p", sinistra},
                 {QStringLiteral("lblDi"), "di:  ", accosta},
                 {misure.nomePagine, "%P", sinistra}};
    // Starts at destra less the total width and walks right, so the last piece ends exactly at
    // destra. With the default widths (37 mm in all) and destra = mm(190), the row begins at
    // mm(153).
    double x = destra;
    for (double larghezza : misure.larghezze)
        x -= larghezza;
    for (std::size_t i = 0; i < misure.larghezze.size(); ++i) {
        const double larghezza = misure.larghezze.at(i);
        etichetta(band, pezzi[i].nome, {x, y, larghezza, misure.altezza}, QString::fromUtf8(pezzi[i].testo), font,
                  pezzi[i].allineamento);
        x += larghezza;
    }
}

double titolo(ReportBand &band, const QString &testo, const QString &sottotitolo, double larghezza,
              bool conNumerazione)
{
    // The title cell stops 50 mm short of the right edge, clear of the default counter's 37 mm. It
    // is bottom-aligned, so it sits on the line under it.
    etichetta(band, QStringLiteral("lblTipo"), {0, 0, larghezza - mm(50), mm(8)}, testo, carattere(15, true),
              Qt::AlignLeft | Qt::AlignBottom);
    // y tracks the height used: 8 mm for the title, 5 more for a subtitle, then a 1.5 mm gap to
    // the rule and 2 mm after it. That gives 11.5 mm without a subtitle and 16.5 mm with one.
    double y = mm(8);
    if (!sottotitolo.isEmpty()) {
        etichetta(band, QStringLiteral("lblSottotitolo"), {0, y, larghezza, mm(5)}, sottotitolo,
                  carattere(8.5, false, true));
        y += mm(5);
    }
    // The counter starts at 3 mm with the default 5 mm height, so its bottom lines up with the
    // title's at 8 mm.
    if (conNumerazione)
        numerazione(band, larghezza, mm(3));
    y += mm(1.5);
    riga(band, QStringLiteral("lnTitolo"), y, larghezza, 25);
    return y + mm(2);
}

void titoloEPagina(ReportBand &band, double larghezza, const QString &titolo)
{
    // The title cell ends 3000 twips short of the right edge, leaving room for the 2300 twips of
    // counter set below.
    etichetta(band, QStringLiteral("lblTipo"), {0, 0, larghezza - 3000, AltezzaTitolo}, titolo, carattere(14, true))
        .color = BluTitolo;
    MisureNumerazione misure;
    // These widths sum to 2300 twips. The labels sit 80 twips down and fill the rest of the
    // AltezzaTitolo row; none leans on its number, and the count goes in lblNumeroPagine.
    misure.larghezze = {650, 400, 450, 350, 450};
    misure.altezza = AltezzaTitolo - 80;
    misure.nomePagine = QStringLiteral("lblNumeroPagine");
    misure.accostato = false;
    numerazione(band, larghezza, 80, misure);
}

ReportItem &riga(ReportBand &band, const QString &nome, double y, double larghezza, double spessore, double x)
{
    // A zero-height rectangle: the line runs from x to x + larghezza at height y, with spessore
    // passed to the line as given.
    return band.add(ReportItem::line(nome, {x, y, larghezza, 0}, spessore));
}

ReportItem &intestazioneColonna(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo,
                                Qt::Alignment allineamento)
{
    return etichetta(band, nome, rect, testo, carattere(8, true), allineamento);
}

ReportItem &barraColonne(ReportBand &band, double y, double altezza, double larghezza)
{
    // A full-width bar from x 0 at y, in GrigioIntestazione.
    return fascia(band, QStringLiteral("barraColonne"), {0, y, larghezza, altezza}, GrigioIntestazione);
}

ReportItem &fascia(ReportBand &band, const QString &nome, const QRectF &rect, const QColor &colore)
{
    return band.add(ReportItem::box(nome, rect, 0, colore));
}

ReportItem &voce(ReportBand &band, const QString &nomeEtichetta, const QString &didascalia, double x, double y,
                 double larghezzaEtichetta, const QString &nomeCampo, const QString &colonna, double larghezzaCampo,
                 Format formato, const QFont &font)
{
    // Caption and field share one mm(5) row. The field starts where the caption's cell ends, so
    // larghezzaEtichetta sets its position, not the length of the caption's text.
    etichetta(band, nomeEtichetta, {x, y, larghezzaEtichetta, mm(5)}, didascalia, carattere(8)).color =
        GrigioDidascalia;
    return campo(band, nomeCampo, {x + larghezzaEtichetta, y, larghezzaCampo, mm(5)}, colonna, formato, font);
}

ReportItem &voce(ReportBand &band, const QString &nomeEtichetta, const QString &didascalia, double x, double y,
                 double larghezzaEtichetta, const QString &colonna, double larghezzaCampo, const QFont &font)
{
    // Forwards the column as the field's name too, with Format::Plain.
    return voce(band, nomeEtichetta, didascalia, x, y, larghezzaEtichetta, colonna, colonna, larghezzaCampo,
                Format::Plain, font);
}

void sezione(ReportBand &band, const QString &nome, const QString &testo, double y, double larghezza)
{
    // A bar mm(6) high in BluGruppo; the bold text is inset 1.5 mm on each side within it.
    fascia(band, QStringLiteral("fascia") + nome, {0, y, larghezza, mm(6)}, BluGruppo);
    etichetta(band, QStringLiteral("lbl") + nome, {mm(1.5), y, larghezza - mm(3), mm(6)}, testo, carattere(9.5, true));
}

QImage disegno(int larghezza, int altezza, const std::function<void(QPainter &)> &disegna)
{
    QImage img(larghezza, altezza, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to transparent before disegna paints.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    disegna(p);
    return img;
}

void colonne(ReportBand &intestazione, double y, ReportBand &dettaglio, const QList<Colonna> &elenco)
{
    for (const Colonna &c : elenco) {
        Qt::Alignment orizzontale = c.allineamento;
        // With no explicit alignment, Euro and Whole go right and everything else left; the
        // heading takes the same horizontal alignment as its field.
        if (!orizzontale)
            orizzontale = c.formato == Format::Euro || c.formato == Format::Whole ? Qt::AlignRight : Qt::AlignLeft;
        // The heading sits at y in intestazione. The field in dettaglio sits 40 twips below the
        // band's top and is 40 shorter, so it ends at 270, like the heading's row.
        intestazioneColonna(intestazione, c.etichetta, {c.x, y, c.larghezza, AltezzaRigaElenco}, c.testo,
                            orizzontale | Qt::AlignVCenter);
        // Top-aligned, so that one-line values sit level with the first line of a wrapped one.
        ReportItem &f = campo(dettaglio, c.campo, {c.x, 40, c.larghezza, AltezzaRigaElenco - 40}, c.campo, c.formato,
                              carattere(8));
        // Only aCapo columns may grow. The alignment set next replaces the one campo gave.
        f.canGrow = c.aCapo;
        f.alignment = orizzontale | Qt::AlignTop;
    }
}

} // namespace reports
