#pragma once

// For the tests of the print procedures: the program's whole set of tables on a test database,
// the items of a laid-out report in the order they were placed, and a picture of a report's
// first page for a person to look at.

#include "app/reports/reportlayout.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QStringList>

namespace reportfixture {

// Every table of the program, empty; false (with a warning) when the schema cannot be made.
bool creaArchivio(const db::testing::TestDatabase &database);

// "item=text" for every placed item whose name is one of `elementi`, pages in order.
QStringList sequenza(const reports::ReportLayout &layout, const QStringList &elementi);

// The report written as a PDF and its first page turned into `nome`.png by pdftoppm, in the
// test's own folder under the build tree; the picture's path, empty when it could not be made.
QString fotografa(const reports::ReportLayout &layout, const QString &nome);

} // namespace reportfixture
