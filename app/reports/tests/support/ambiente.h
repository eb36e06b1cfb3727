#pragma once

// What the report tests share: a small database of fixture tables, the program's working
// connection pointed at it for as long as the guard lives, and readers of a layout's text dump.

#include "app/core/generale.h"
#include "app/reports/anteprima.h"
#include "app/reports/connessionereport.h"
#include "platform/db/money.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace reportfixture {

// Items of a text dump, one per line.
struct Riga
{
    int pagina = 0;
    QString banda;
    QString elemento;
    QString testo;
    QRect rect;
};

QList<Riga> righe(const reports::ReportLayout &layout);
// The texts of the items of one name, in order.
QStringList testi(const QList<Riga> &righe, const QString &elemento);
// The texts of the items of any of the names, in the order they were printed.
QStringList testi(const QList<Riga> &righe, const QStringList &elementi);
// An amount as printed ("€ -1.234,50").
Money importo(const QString &testo);

// Points the working connection at the database; on leaving, closes the previews and the report
// connection (before the database goes) and forgets the working connection.
class Ambiente
{
public:
    explicit Ambiente(const db::testing::TestDatabase &database);
    ~Ambiente();
    Ambiente(const Ambiente &) = delete;
    Ambiente &operator=(const Ambiente &) = delete;

    bool esegui(const QString &sql, const QVariantList &valori = {}) const;

private:
    QSqlDatabase m_db;
};

// The layout of a design's open preview, or nullptr.
const reports::ReportLayout *layoutDi(const QString &report);
// The items of a design's showing preview; none when it does not show.
QList<Riga> stampato(const QString &report);

// Deletes the previews closed so far.
void eliminaChiuse();
// The visible previews.
QList<reports::ReportPreview *> anteprimeVisibili();

// Runs a program of poppler-utils on a PDF; its standard output.
QString poppler(const QString &programma, const QStringList &argomenti);

} // namespace reportfixture
