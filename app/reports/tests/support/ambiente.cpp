/*
 * Turns a layout's text dump into Riga records and picks texts and amounts out of them. It keeps
 * the working connection pointed at a test database for as long as an Ambiente lives, and runs
 * fixture SQL on it. It also finds previews, either by design name or by visibility, and runs an
 * external program and returns its output. On teardown the previews are closed and deleted before
 * the report connection is released and the working connection cleared.
 */
#include "support/ambiente.h"

#include <QRegularExpression>

namespace reportfixture {

QList<Riga> righe(const reports::ReportLayout &layout)
{
    // Matches the fifth dump field "x,y wxh", where x and y may be negative and width and height
    // may not: "-10,300 4000x300" gives QRect(-10, 300, 4000, 300).
    static const QRegularExpression rect(QStringLiteral("^(-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"));
    QList<Riga> out;
    const QStringList linee = layout.dump().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &linea : linee) {
        const QStringList parti = linea.split(u'\t');
        // The fields are page, band, item, text and rectangle. A line without exactly five
        // tab-separated fields is warned about and skipped, not read as a partial record.
        if (parti.size() != 5) {
            qWarning("riga del dump non valida: %s", qPrintable(linea));
            continue;
        }
        // A rectangle that does not match leaves every capture empty, and toInt reads those as 0,
        // so such an item gets an empty QRect instead of being dropped.
        const QRegularExpressionMatch m = rect.match(parti.at(4));
        out.append({parti.at(0).toInt(), parti.at(1), parti.at(2), parti.at(3),
                    QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                          m.captured(4).toInt())});
    }
    return out;
}

QStringList testi(const QList<Riga> &righe, const QString &elemento)
{
    return testi(righe, QStringList{elemento});
}

QStringList testi(const QList<Riga> &righe, const QStringList &elementi)
{
    QStringList out;
    for (const Riga &r : righe) {
        // Keeps dump order across all the names, so items of different names stay interleaved as
        // printed.
        if (elementi.contains(r.elemento))
            out.append(r.testo);
    }
    return out;
}

Money importo(const QString &testo)
{
    if (!testo.startsWith(QStringLiteral("€ ")))
        qWarning("non è un importo: %s", qPrintable(testo));
    // Drops the first two characters, the euro sign and the space. A text that does not parse
    // gives -999999 whole units instead of an empty optional, so the caller's comparison still
    // runs.
    return Money::parse(testo.mid(2)).value_or(Money::fromWhole(-999999));
}

Ambiente::Ambiente(const db::testing::TestDatabase &database)
    : m_db(database.db())
{
    // Sets the program-wide working connection, which the code under test reads instead of taking
    // a connection argument.
    core::vars().cnnDatabase = m_db;
}

Ambiente::~Ambiente()
{
    // The order matters: previews close first, then their deferred deletions run, then the report
    // connection is released, and only then is the working connection forgotten.
    reports::ChiudiAnteprime();
    eliminaChiuse();
    reports::Rilascia();
    core::vars().cnnDatabase = QSqlDatabase();
}

bool Ambiente::esegui(const QString &sql, const QVariantList &valori) const
{
    QSqlQuery q(m_db);
    // PostgreSQL prepares no DDL.
    bool ok = valori.isEmpty() ? q.exec(sql) : q.prepare(sql);
    // Values bind in order to positional placeholders. A failed prepare skips binding and goes
    // straight to the warning.
    if (!valori.isEmpty() && ok) {
        for (const QVariant &v : valori)
            q.addBindValue(v);
        ok = q.exec();
    }
    // The warning carries the statement and the driver's error text, so a failing fixture shows
    // which statement broke.
    if (!ok) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

const reports::ReportLayout *layoutDi(const QString &report)
{
    const reports::ReportPreview *p = reports::Anteprima(report);
    return p ? &p->layout() : nullptr;
}

QList<Riga> stampato(const QString &report)
{
    const reports::ReportPreview *p = reports::Anteprima(report);
    // A preview that exists but is hidden counts as having printed nothing.
    if (!p || !p->isVisible())
        return {};
    return righe(p->layout());
}

void eliminaChiuse()
{
    // Runs every pending deleteLater now, without returning to an event loop, so a QPointer to a
    // preview deleted this way reads null right after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<reports::ReportPreview *> anteprimeVisibili()
{
    QList<reports::ReportPreview *> out;
    // Looks only at top-level widgets, which is where the previews are shown.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<reports::ReportPreview *>(w); p && p->isVisible())
            out.append(p);
    }
    return out;
}

QString poppler(const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    // Waits at most 30 seconds. A timeout or a non-zero exit warns with the program's standard
    // error and returns an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(programma), p.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace reportfixture
