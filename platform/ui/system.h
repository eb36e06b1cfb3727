#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {

// The time of day and the date (the original's Now and Date).
class Clock
{
public:
    virtual ~Clock();
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

Clock &clock();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
Clock *setClock(Clock *clock);

// Uniform draws from [0, 1) (the original's Rnd).
class RandomSource
{
public:
    virtual ~RandomSource();
    virtual double uniform() = 0;
};

RandomSource &randomSource();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
RandomSource *setRandomSource(RandomSource *source);

// The identity of this machine's system volume (the original's volume serial number).
class MachineId
{
public:
    virtual ~MachineId();
    // The 32-bit id of the root file system, or nothing when it cannot be read.
    virtual std::optional<quint32> volumeSerial() const = 0;
    // The same id as 8 upper-case hex digits ("00000000" when it cannot be read).
    QString text() const;
};

MachineId &machineId();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
MachineId *setMachineId(MachineId *id);

// A wait that keeps the window responsive (the original's Attendi): pending events
// are processed until the time has passed. Tests install one that returns at once.
class Waiter
{
public:
    virtual ~Waiter();
    virtual void wait(double seconds) = 0;
};

Waiter &waiter();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
Waiter *setWaiter(Waiter *waiter);

} // namespace platform
