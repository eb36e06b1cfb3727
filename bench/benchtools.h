#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <chrono>

// The time of the measured part of each iteration, the rest of the loop left out.
class Stopwatch
{
public:
    void start() { m_begin = std::chrono::steady_clock::now(); }
    void stop()
    {
        m_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_begin).count();
        ++m_runs;
    }
    int runs() const { return m_runs; }
    double meanSeconds() const { return m_runs ? m_total / m_runs : 0; }

private:
    std::chrono::steady_clock::time_point m_begin;
    double m_total = 0;
    int m_runs = 0;
};

// Benchmarks that draw widgets draw offscreen unless a platform is named.
inline void offscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the registered benchmarks with the options of the command line.
inline void runBenchmarks(int *argc, char **argv)
{
    benchmark::Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
