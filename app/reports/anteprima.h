#pragma once

#include "app/reports/reportdata.h"
#include "app/reports/reportdesign.h"
#include "app/reports/reportlayout.h"

#include <QDialog>

#include <memory>

class QLabel;

namespace reports {

class VistaPagine;

// How a report shows, as the print procedures pass it: 0 modeless, 1 modal.
enum class Visualizzazione { NonModale = 0, Modale = 1 };

// The preview of a laid-out report: paging, zoom, printing and saving as PDF.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(ReportLayout layout, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const ReportLayout &layout() const { return m_layout; }
    VistaPagine *vista() const { return m_vista; }

    // The print dialog opens on the printer and paper of "Imposta Stampante" and the report's
    // orientation; a confirmed dialog prints the chosen pages. The pages printed show in the
    // progress box, whose "Annulla" stops the print. A print to a file is written as "Salva come
    // PDF" writes: a name that is not a regular file is refused, and a file that was there stays
    // whole after a failure or "Annulla".
    void stampa();
    // Asks for the file name and writes every page to it, with the pages written in the
    // progress box; "Annulla" there leaves the file as it was. A name that is not a regular file
    // (a folder, a device, a pipe, a link to one) is refused before any page is made.
    void salvaPdf();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void aggiornaPagina();

    ReportLayout m_layout;
    VistaPagine *m_vista = nullptr;
    QLabel *m_pagina = nullptr;
};

// Runs a report: opens the report connection when it is closed, reads every row into memory,
// lays the design out on the paper of "Imposta Stampante" (in the design's orientation, else
// the one kept there) and shows it. The preview left open by an earlier run of the same design
// closes first. A failure shows the error box and no preview; the result is then false.
bool MostraReport(const ReportDesign &design, const ReportSource &source,
                  Visualizzazione modo = Visualizzazione::NonModale);
// The same with the rows already read, by a caller that reads them together with the rest of
// what the report prints.
bool MostraReport(const ReportDesign &design, ReportTree dati,
                  Visualizzazione modo = Visualizzazione::NonModale);

// The open preview of a design, or nullptr.
ReportPreview *Anteprima(const QString &nomeReport);
// Closes every open preview.
void ChiudiAnteprime();

} // namespace reports
