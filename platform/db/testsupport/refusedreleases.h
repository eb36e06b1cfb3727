#pragma once

#include <QString>
#include <QtGlobal>

namespace db::testing {

// Counts, while it lives, the warnings of the server's driver that the release of a prepared
// statement was refused (the statement then stays in the session); other messages go on as before.
class RefusedReleases
{
public:
    RefusedReleases() { s_previous = qInstallMessageHandler(&RefusedReleases::note); }
    ~RefusedReleases() { qInstallMessageHandler(s_previous); }
    RefusedReleases(const RefusedReleases &) = delete;
    RefusedReleases &operator=(const RefusedReleases &) = delete;

    int count() const { return s_count; }

private:
    static void note(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (text.contains(QLatin1String("Unable to free statement")))
            ++s_count;
        if (s_previous)
            s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline int s_count = 0;
};

} // namespace db::testing
