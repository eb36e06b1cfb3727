/*
 * Creates every table of the program on a test database and lists the placed items of chosen names
 * across all pages. It also writes a layout as a PDF and turns its first page into a PNG through
 * pdftoppm.
 */
#include "support/archivio.h"

#include "support/ambiente.h"

#include "app/core/tabelle/warehouse.h"
#include "platform/db/schema.h"

#include <QDir>
#include <QFile>

namespace reportfixture {

bool creaArchivio(const db::testing::TestDatabase &database)
{
    // The schema is built once per process by registering every table, and later calls reuse it.
    static const db::Schema schema = [] {
        db::Schema s;
        warehouse::RegistraTutteLeTabelle(s);
        return s;
    }();
    QSqlDatabase db = database.db();
    const QSqlError error = db::createSchema(db, schema);
    if (error.isValid()) {
        qWarning("%s", qPrintable(error.text()));
        return false;
    }
    return true;
}

QStringList sequenza(const reports::ReportLayout &layout, const QStringList &elementi)
{
    QStringList out;
    for (const reports::ReportPage &page : layout.pages()) {
        for (const reports::PlacedItem &placed : page.items) {
            // Matches on the item's name and records the text as it was placed, page after page.
            if (elementi.contains(placed.item->name))
                out.append(placed.item->name + u'=' + placed.text);
        }
    }
    return out;
}

QString fotografa(const reports::ReportLayout &layout, const QString &nome)
{
    // VENDARO_TEST_ROOT names the output folder. When it is unset, the paths start at "/".
    const QString cartella = qEnvironmentVariable("VENDARO_TEST_ROOT");
    const QString pdf = cartella + u'/' + nome + QStringLiteral(".pdf");
    QString errore;
    if (!layout.writePdf(pdf, &errore)) {
        qWarning("%s", qPrintable(errore));
        return {};
    }
    const QString radice = cartella + u'/' + nome;
    // Renders page 1 only (-f 1 -l 1) at 90 dpi. -singlefile makes pdftoppm write radice.png
    // without a page-number suffix.
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, radice});
    const QString png = radice + QStringLiteral(".png");
    // Whether poppler succeeded is decided by the PNG being there, not by poppler's return value.
    return QFile::exists(png) ? png : QString();
}

} // namespace reportfixture
