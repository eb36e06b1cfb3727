#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {

// The time of day and the date, replaceable in tests.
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

// Uniform draws from [0, 1), replaceable in tests.
class RandomSource
{
public:
    virtual ~RandomSource();
    virtual double uniform() = 0;
};

RandomSource &randomSource();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
RandomSource *setRandomSource(RandomSource *source);

// The identity of this machine's system volume: 32 bits, written as 8 hex digits in record keys.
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

// A wait that keeps the window responsive (`Attendi`): pending events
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
