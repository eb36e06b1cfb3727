/*
 * Small builders for report sources: they fill ReportLevel values for plain, nested and grouping
 * levels, put a blank before a caller's clause, and turn a print entry's mode number into a
 * preview kind.
 */
#include "app/reports/sorgenticomuni.h"

namespace reports {

SqlFragment clausola(const SqlFragment &filtro)
{
    // A clause of blanks only counts as empty, and its bound values are dropped with it.
    if (filtro.text.trimmed().isEmpty())
        return {};
    return {u' ' + filtro.text.trimmed(), filtro.values};
}

ReportLevel livello(const QString &nome, const QString &select, const SqlFragment &where, const QString &orderBy)
{
    ReportLevel l;
    l.name = nome;
    l.select = select;
    l.where = where;
    l.orderBy = orderBy;
    return l;
}

ReportLevel livelloSotto(const QString &nome, const QString &select, const SqlFragment &where,
                         const QString &orderBy, const QString &chiavePadre, const QString &chiave)
{
    ReportLevel l = livello(nome, select, where, orderBy);
    l.parentKeys = {chiavePadre};
    l.keys = {chiave};
    return l;
}

ReportLevel raggruppamento(const QString &nome, const QString &colonna, const QList<ReportSum> &somme)
{
    ReportLevel l;
    l.name = nome;
    l.groupBy = {colonna};
    l.sums = somme;
    return l;
}

Visualizzazione modoDi(int modo)
{
    // Any value but 1, 0 included, gives a non-modal preview.
    return modo == 1 ? Visualizzazione::Modale : Visualizzazione::NonModale;
}

} // namespace reports
