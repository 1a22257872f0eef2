#pragma once

#include <QApplication>

#include "BenchHome.h"

// What a benchmark program with a main of its own sets up before it measures: a private HOME
// (so settings, logs and catalogues never touch the user's), the offscreen platform where no
// display is set, the program's application name, numbers read and printed the C way whatever
// the user's locale, and, where asked, the program's log lines silenced (the figures are what a
// benchmark prints).
class BenchApplication
{
public:
    enum class Log { Shown, Quiet };

    BenchApplication(int& argc, char** argv, Log log = Log::Shown);
    ~BenchApplication();

    // False when the private HOME could not be made; the program should end at once.
    bool isValid() const { return m_home.isValid(); }

private:
    BenchHome m_home;
    QApplication m_app;
};

// Runs the benchmarks registered with Google Benchmark; returns the program's exit code.
int runRegisteredBenchmarks(int& argc, char** argv);
