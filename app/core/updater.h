#pragma once

#include <QString>

#include <functional>

// The outside updater: the four members the program uses, in the order the start-up and
// the updates command call them.
class Updater
{
public:
    virtual ~Updater();

    // Prepares the other calls: the program's executable and the product code.
    virtual void prepare(const QString &exePath, const QString &productCode) = 0;
    // True when a newer version is available; the argument is always false.
    virtual bool available(bool flag) = 0;
    // True when the update has been started and the program must close.
    virtual bool start() = 0;
    // The version now installed.
    virtual QString currentVersion() const = 0;
};

// The updater this program ships: it never finds a newer version, so it never downloads or
// runs anything.
class NoUpdater final : public Updater
{
public:
    void prepare(const QString &exePath, const QString &productCode) override;
    bool available(bool flag) override;
    bool start() override;
    QString currentVersion() const override;
};

// Makes the updater when the program first needs one. The program keeps the pointer for its
// whole life and never deletes it: the factory owns what it hands out.
using UpdaterFactory = std::function<Updater *()>;

Updater *createUpdater();
// Installs another factory (tests); an empty one puts back the default. Returns the previous one.
UpdaterFactory setUpdaterFactory(UpdaterFactory factory);
