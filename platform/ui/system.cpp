/*
 * Supplies the real Clock, RandomSource, MachineId and Waiter. Each accessor returns the pointer
 * installed by its setter, or else a static real object built on first call. Setters return the
 * prior pointer so tests can restore it, and never take ownership.
 */
#include "platform/ui/system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <sys/statvfs.h>

#include <utility>

namespace platform {

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class SystemRandom final : public RandomSource
{
public:
    // Seeded once, from the system's entropy, when first used.
    double uniform() override { return m_generator.generateDouble(); }

private:
    QRandomGenerator m_generator{QRandomGenerator::securelySeeded()};
};

class RootFileSystemId final : public MachineId
{
public:
    // Read once: the root file system stays the same while the program runs, and every new
    // key asks for it.
    std::optional<quint32> volumeSerial() const override
    {
        // A function-local static is initialised once, so a failed read stays empty for the whole
        // run.
        static const std::optional<quint32> serial = read();
        return serial;
    }

private:
    static std::optional<quint32> read()
    {
        struct statvfs info {};
        if (statvfs("/", &info) != 0)
            return std::nullopt;
        // Widening to 64 bits keeps the shift by 32 defined. For example, 0x0000000100000002 folds
        // to 0x00000003.
        const quint64 fsid = info.f_fsid;
        // The id folds into 32 bits: record keys hold a 32-bit volume number.
        return quint32(fsid ^ (fsid >> 32));
    }
};

class EventLoopWaiter final : public Waiter
{
public:
    void wait(double seconds) override
    {
        QElapsedTimer timer;
        timer.start();
        // Truncated to whole milliseconds, so 0.0015 s waits 1 ms; zero or negative returns at
        // once with no events processed.
        const qint64 limit = qint64(seconds * 1000.0);
        while (timer.elapsed() < limit) {
            // Each pass may process events for up to 10 ms, so the wait can overrun the limit by
            // about one pass.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The short sleep keeps the loop from spinning the CPU when no events are pending.
            QThread::msleep(1);
        }
    }
};

Clock *installedClock = nullptr;
RandomSource *installedRandom = nullptr;
MachineId *installedMachineId = nullptr;
Waiter *installedWaiter = nullptr;

} // namespace

Clock::~Clock() = default;
RandomSource::~RandomSource() = default;
MachineId::~MachineId() = default;
Waiter::~Waiter() = default;

QString MachineId::text() const
{
    // A serial of 0xab12 becomes "0000AB12": zero-padded to eight hex digits, then upper-cased.
    return QStringLiteral("%1").arg(volumeSerial().value_or(0), 8, 16, QLatin1Char('0')).toUpper();
}

Clock &clock()
{
    static SystemClock real;
    return installedClock ? *installedClock : real;
}

Clock *setClock(Clock *clock)
{
    return std::exchange(installedClock, clock);
}

RandomSource &randomSource()
{
    static SystemRandom real;
    return installedRandom ? *installedRandom : real;
}

RandomSource *setRandomSource(RandomSource *source)
{
    return std::exchange(installedRandom, source);
}

MachineId &machineId()
{
    static RootFileSystemId real;
    return installedMachineId ? *installedMachineId : real;
}

MachineId *setMachineId(MachineId *id)
{
    return std::exchange(installedMachineId, id);
}

Waiter &waiter()
{
    static EventLoopWaiter real;
    return installedWaiter ? *installedWaiter : real;
}

Waiter *setWaiter(Waiter *waiter)
{
    return std::exchange(installedWaiter, waiter);
}

} // namespace platform
