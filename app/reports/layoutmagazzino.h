#pragma once

#include "app/reports/reportdesign.h"

#include <QFont>
#include <QString>

// Building blocks of the warehouse report layouts: fonts, the page header with its title and
// page counter, column headings over detail fields, rules and total lines.
namespace reports::layoutmagazzino {

// The printable width of an A4 sheet within the designs' 10 mm margins.
inline constexpr double LarghezzaVerticale = mm(190);
inline constexpr double LarghezzaOrizzontale = mm(277);

inline constexpr double AltezzaRiga = 270;     // one line of detail
inline constexpr double AltezzaTitolo = 420;

QFont carattere(double punti, bool grassetto = false, bool corsivo = false);

// Horizontal advance of a text in twips, for lining captions up with columns.
double larghezzaTesto(const QFont &font, const QString &testo);

// The title (`lblTipo`) at the top left and "Pagina Nr:  %p di:  %P" at the top right of the
// band, on one line of AltezzaTitolo.
void titoloEPagina(ReportBand &band, double larghezza, const QString &titolo);

// A caption in bold small print.
ReportItem &intestazioneColonna(ReportBand &band, const QString &nome, const QRectF &rect,
                                const QString &testo, Qt::Alignment allineamento = Qt::AlignLeft);

// A field of a detail or total line; text fields may wrap and grow the line downwards.
ReportItem &campo(ReportBand &band, const QRectF &rect, const QString &nomeCampo,
                  Format formato = Format::Plain, bool aCapo = false);

// A thin horizontal rule across the band at `y`.
ReportItem &riga(ReportBand &band, const QString &nome, double y, double x, double larghezza,
                 double spessore = 10);

// One column of a list: its heading and the field under it.
struct Colonna
{
    QString etichetta;  // the heading label's name
    QString testo;      // the heading's caption
    QString campo;      // the field shown under it
    Format formato = Format::Plain;
    double x = 0;
    double larghezza = 0;
    bool aCapo = false;
    // None: amounts and whole numbers to the right, other values to the left.
    Qt::Alignment allineamento = {};
};

// The headings of the columns at `y` in `intestazione`, and their fields in `dettaglio`, each
// heading aligned as its field.
void colonne(ReportBand &intestazione, double y, ReportBand &dettaglio, const QList<Colonna> &elenco);

} // namespace reports::layoutmagazzino
