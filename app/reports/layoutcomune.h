#pragma once

#include "app/reports/reportdesign.h"

#include <QFont>
#include <QString>

// Pieces that the report designs share: fonts, the title row with the page counter, column
// headings, rules and shaded group bars. Every measure is in twips.
namespace reports::layout {

// The width inside the designs' 10 mm margins on an A4 sheet.
inline constexpr double LarghezzaVerticale = mm(190);
inline constexpr double LarghezzaOrizzontale = mm(277);

// Height of one line of 9-point text, and of the page counter's row.
inline constexpr double AltezzaRiga = mm(5);

QFont carattere(double punti, bool grassetto = false, bool corsivo = false);

// A label in the given font.
ReportItem &etichetta(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo,
                      const QFont &font = carattere(9),
                      Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);
// A field in the given font; amounts and whole numbers align right.
ReportItem &campo(ReportBand &band, const QString &nome, const QRectF &rect, const QString &colonna,
                  Format formato = Format::Plain, const QFont &font = carattere(9));

// "Pagina", "Nr:  ", the page number, "di:  ", the page count, on one row that ends at `destra`.
void numerazione(ReportBand &band, double destra, double y);

// The report's title on the left, the page counter on the right and, when `sottotitolo` is not
// empty, a smaller line under the title. The height used comes back.
double titolo(ReportBand &band, const QString &testo, const QString &sottotitolo, double larghezza,
              bool conNumerazione = true);

// A horizontal rule across `larghezza` at height `y`.
ReportItem &riga(ReportBand &band, const QString &nome, double y, double larghezza, double spessore = 15);

// A column heading: small and bold. The light bar behind a row of headings goes first.
ReportItem &intestazioneColonna(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo,
                                Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);
ReportItem &barraColonne(ReportBand &band, double y, double altezza, double larghezza);

// A shaded bar behind a group's heading.
ReportItem &fascia(ReportBand &band, const QString &nome, const QRectF &rect, const QColor &colore);

} // namespace reports::layout
