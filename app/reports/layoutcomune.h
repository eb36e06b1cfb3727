#pragma once

#include "app/reports/reportdesign.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QPainter;

// Pieces that the report designs share: fonts, the title row with the page counter, column
// headings over their fields, rules and shaded group bars. Every measure is in twips.
namespace reports {

// The width inside the designs' 10 mm margins on an A4 sheet.
inline constexpr double LarghezzaVerticale = mm(190);
inline constexpr double LarghezzaOrizzontale = mm(277);

// Height of one line of 9-point text, and of the page counter's row.
inline constexpr double AltezzaRiga = mm(5);

// The warehouse lists' measures: one line of detail, and the title row.
inline constexpr double AltezzaRigaElenco = 270;
inline constexpr double AltezzaTitolo = 420;

// The bars of a group's heading and of the group under it, and the grey of captions.
inline const QColor BluGruppo(0xd6, 0xe2, 0xf2);
inline const QColor AzzurroSottogruppo(0xee, 0xf3, 0xfa);
inline const QColor GrigioDidascalia(0x55, 0x5d, 0x66);

QFont carattere(double punti, bool grassetto = false, bool corsivo = false);
QFont carattere(const QString &famiglia, double punti, bool grassetto = false, bool corsivo = false);

// Horizontal advance of a text in twips, for lining captions up with columns.
double larghezzaTesto(const QFont &font, const QString &testo);

// A label in the given font.
ReportItem &etichetta(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo,
                      const QFont &font = carattere(9),
                      Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);
// A field in the given font; amounts and whole numbers align right.
ReportItem &campo(ReportBand &band, const QString &nome, const QRectF &rect, const QString &colonna,
                  Format formato = Format::Plain, const QFont &font = carattere(9));

// How the page counter is cut: the widths of its five labels, the height of its row, the
// name of the label with the page count, and whether "Nr:" and "di:" lean on the number after
// them.
struct MisureNumerazione
{
    std::array<double, 5> larghezze{mm(11), mm(7), mm(6), mm(7), mm(6)};
    double altezza = AltezzaRiga;
    QString nomePagine = QStringLiteral("lblPagine");
    bool accostato = true;
};

// "Pagina", "Nr:  ", the page number, "di:  ", the page count, on one row that ends at `destra`.
void numerazione(ReportBand &band, double destra, double y, const MisureNumerazione &misure = {});

// The report's title on the left, the page counter on the right and, when `sottotitolo` is not
// empty, a smaller line under the title. The height used comes back.
double titolo(ReportBand &band, const QString &testo, const QString &sottotitolo, double larghezza,
              bool conNumerazione = true);

// The warehouse lists' title (`lblTipo`) at the top left and their page counter at the top
// right of the band, on one line of AltezzaTitolo.
void titoloEPagina(ReportBand &band, double larghezza, const QString &titolo);

// A horizontal rule across `larghezza` from `x` at height `y`.
ReportItem &riga(ReportBand &band, const QString &nome, double y, double larghezza, double spessore = 15,
                 double x = 0);

// A column heading: small and bold. The light bar behind a row of headings goes first.
ReportItem &intestazioneColonna(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo,
                                Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);
ReportItem &barraColonne(ReportBand &band, double y, double altezza, double larghezza);

// A shaded bar behind a group's heading.
ReportItem &fascia(ReportBand &band, const QString &nome, const QRectF &rect, const QColor &colore);

// A caption in small grey print and its field after it, on one row; the field comes back.
ReportItem &voce(ReportBand &band, const QString &nomeEtichetta, const QString &didascalia, double x, double y,
                 double larghezzaEtichetta, const QString &nomeCampo, const QString &colonna, double larghezzaCampo,
                 Format formato = Format::Plain, const QFont &font = carattere(9));
// The same for a text field named as its column.
ReportItem &voce(ReportBand &band, const QString &nomeEtichetta, const QString &didascalia, double x, double y,
                 double larghezzaEtichetta, const QString &colonna, double larghezzaCampo,
                 const QFont &font = carattere(9));

// A section's heading: a bar across the band (`fascia` + nome) with bold text on it (`lbl` + nome).
void sezione(ReportBand &band, const QString &nome, const QString &testo, double y, double larghezza);

// A picture of our own on a transparent ground, drawn antialiased by `disegna`.
QImage disegno(int larghezza, int altezza, const std::function<void(QPainter &)> &disegna);

// One column of a list: its heading and the field under it.
struct Colonna
{
    QString etichetta;  // the heading label's name
    QString testo;      // the heading's caption
    QString campo;      // the field shown under it
    Format formato = Format::Plain;
    double x = 0;
    double larghezza = 0;
    bool aCapo = false; // a text that wraps and grows the line downwards
    // None: amounts and whole numbers to the right, other values to the left.
    Qt::Alignment allineamento = {};
};

// The headings of the columns at `y` in `intestazione`, and their fields in `dettaglio`, each
// heading aligned as its field; lines of AltezzaRigaElenco.
void colonne(ReportBand &intestazione, double y, ReportBand &dettaglio, const QList<Colonna> &elenco);

} // namespace reports
