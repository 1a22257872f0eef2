#include <benchmark/benchmark.h>

#include <QApplication>

#include "readers/FFmpegStartup.h"

// The main of every benchmark that needs nothing but a QApplication (for GL widgets and
// Qt's image plugins); a benchmark with its own main() keeps it, since the linker only takes
// this one when main is still undefined.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
