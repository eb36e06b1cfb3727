#include "app/reports/layoutcomune.h"

namespace reports::layout {

namespace {

const QColor GrigioIntestazione(0xe4, 0xe8, 0xee);

} // namespace

QFont carattere(double punti, bool grassetto, bool corsivo)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    font.setItalic(corsivo);
    // Shaped text reaches a PDF as ligatures, which a search for the plain letters misses.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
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

void numerazione(ReportBand &band, double destra, double y)
{
    const QFont font = carattere(8);
    struct Pezzo
    {
        const char *nome;
        const char *testo;
        double larghezza;
        Qt::Alignment allineamento;
    };
    const Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment aDestra = Qt::AlignRight | Qt::AlignVCenter;
    const Pezzo pezzi[] = {{"lblPagina", "Pagina", mm(11), sinistra},
                           {"lblNr", "Nr:  ", mm(7), aDestra},
                           {"lblNumeroPagina", "%p", mm(6), sinistra},
                           {"lblDi", "di:  ", mm(7), aDestra},
                           {"lblPagine", "%P", mm(6), sinistra}};
    double x = destra;
    for (const Pezzo &p : pezzi)
        x -= p.larghezza;
    for (const Pezzo &p : pezzi) {
        etichetta(band, QString::fromLatin1(p.nome), {x, y, p.larghezza, AltezzaRiga}, QString::fromUtf8(p.testo),
                  font, p.allineamento);
        x += p.larghezza;
    }
}

double titolo(ReportBand &band, const QString &testo, const QString &sottotitolo, double larghezza,
              bool conNumerazione)
{
    etichetta(band, QStringLiteral("lblTipo"), {0, 0, larghezza - mm(50), mm(8)}, testo, carattere(15, true),
              Qt::AlignLeft | Qt::AlignBottom);
    double y = mm(8);
    if (!sottotitolo.isEmpty()) {
        etichetta(band, QStringLiteral("lblSottotitolo"), {0, y, larghezza, mm(5)}, sottotitolo,
                  carattere(8.5, false, true));
        y += mm(5);
    }
    if (conNumerazione)
        numerazione(band, larghezza, mm(3));
    y += mm(1.5);
    riga(band, QStringLiteral("lnTitolo"), y, larghezza, 25);
    return y + mm(2);
}

ReportItem &riga(ReportBand &band, const QString &nome, double y, double larghezza, double spessore)
{
    return band.add(ReportItem::line(nome, {0, y, larghezza, 0}, spessore));
}

ReportItem &intestazioneColonna(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo,
                                Qt::Alignment allineamento)
{
    return etichetta(band, nome, rect, testo, carattere(8, true), allineamento);
}

ReportItem &barraColonne(ReportBand &band, double y, double altezza, double larghezza)
{
    return fascia(band, QStringLiteral("barraColonne"), {0, y, larghezza, altezza}, GrigioIntestazione);
}

ReportItem &fascia(ReportBand &band, const QString &nome, const QRectF &rect, const QColor &colore)
{
    return band.add(ReportItem::box(nome, rect, 0, colore));
}

} // namespace reports::layout
