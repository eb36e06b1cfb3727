#pragma once

#include "app/reports/anteprima.h"
#include "app/reports/reportdata.h"

// Pieces that the print procedures share to build their sources and show them.
namespace reports {

// The caller's clause, with a blank before it so that it can follow any text; nothing when it
// is empty.
SqlFragment clausola(const SqlFragment &filtro);

// A level with rows of its own.
ReportLevel livello(const QString &nome, const QString &select, const SqlFragment &where = {},
                    const QString &orderBy = {});
// A level whose rows hang under those of the level above where its `chiave` equals the other's
// `chiavePadre`.
ReportLevel livelloSotto(const QString &nome, const QString &select, const SqlFragment &where,
                         const QString &orderBy, const QString &chiavePadre, const QString &chiave);
// A level that groups the rows of the level below by `colonna`, with the sums of each group.
ReportLevel raggruppamento(const QString &nome, const QString &colonna, const QList<ReportSum> &somme = {});

// The print entries' `modo`: 1 shows the preview modal.
Visualizzazione modoDi(int modo);

} // namespace reports
