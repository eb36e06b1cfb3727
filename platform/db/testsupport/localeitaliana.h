#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace db::testing {

// The process as it runs on an Italian desktop (LANG=it_IT.UTF-8) while this lives: the client
// library's messages and the system's error texts come in Italian. A system without that locale
// gets one made from its sources (Debian's `locales`) by localedef in the test's own folder,
// without root. Everything is put back on destruction.
class LocaleItaliana
{
public:
    LocaleItaliana();
    ~LocaleItaliana();
    LocaleItaliana(const LocaleItaliana &) = delete;
    LocaleItaliana &operator=(const LocaleItaliana &) = delete;

    bool isActive() const { return m_active; }
    // Why it could not be set.
    QString problem() const { return m_problem; }

private:
    std::vector<std::pair<const char *, std::pair<bool, QByteArray>>> m_saved;
    QByteArray m_previous;
    bool m_active = false;
    QString m_problem;
};

} // namespace db::testing

// Declares `var`, a LocaleItaliana, and fails the test when the locale cannot be set.
#define VENDARO_LOCALE_ITALIANA(var)                                                             \
    db::testing::LocaleItaliana var;                                                             \
    QVERIFY2(var.isActive(), qPrintable(var.problem()))
