/*
 * Both constructors leave an entry unannotated: rising, run 1/1, delta 0.
 */
#include "model/Coordinate.h"

Coordinate::Coordinate()
    : Coordinate(0.0, 0.0)
{
}

Coordinate::Coordinate(double x, double y)
    : increasing(true)
    , repeated(1, 1)
    , delta(0.0)
    , X(x)
    , Y(y)
{
}
