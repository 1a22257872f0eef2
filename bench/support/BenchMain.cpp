#include <QApplication>

#include "BenchApplication.h"

// The main of every benchmark that needs nothing but a QApplication (for GL widgets and
// Qt's image plugins); a benchmark with its own main() keeps it, since the linker only takes
// this one when main is still undefined.
int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    return runRegisteredBenchmarks(argc, argv);
}
