/*
 * Hands out the program's updater: createUpdater calls the installed factory when it is non-empty,
 * else returns one function-local NoUpdater, which never reports or starts an update and gives the
 * application's own version.
 */
#include "app/core/updater.h"

#include <QCoreApplication>

#include <utility>

Updater::~Updater() = default;

void NoUpdater::prepare(const QString &, const QString &) {}

bool NoUpdater::available(bool)
{
    return false;
}

bool NoUpdater::start()
{
    return false;
}

QString NoUpdater::currentVersion() const
{
    return QCoreApplication::applicationVersion();
}

namespace {

Updater *defaultUpdater()
{
    static NoUpdater updater;
    return &updater;
}

UpdaterFactory &factory()
{
    static UpdaterFactory current;
    return current;
}

} // namespace

Updater *createUpdater()
{
    return factory() ? factory()() : defaultUpdater();
}

UpdaterFactory setUpdaterFactory(UpdaterFactory replacement)
{
    return std::exchange(factory(), std::move(replacement));
}
