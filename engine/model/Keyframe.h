#pragma once

#include <vector>

#include "model/Coordinate.h"
#include "model/Fraction.h"
#include "model/MPoint.h"

// A value that changes over the frames of a clip: control points, sorted by frame, and a
// per-frame value table computed from them on the first read after a change, so that
// per-frame reads during playback are plain lookups. Not safe for concurrent use.
class Keyframe
{
public:
    Keyframe();
    // A flat curve: one constant point at frame 1.
    explicit Keyframe(double value);

    // A point at the X of an existing point replaces it.
    void AddPoint(MPoint p);
    void AddPoint(double x, double y);
    void AddPoint(double x, double y, InterpolationType type);
    void RemovePoint(MPoint p);
    void RemovePoint(long long index);
    void UpdatePoint(long long index, MPoint p);
    void ReorderPoints();
    // Every X but the first one's is multiplied and rounded.
    void ScalePoints(double scale);
    // The values run backwards over the same frames.
    void FlipPoints();

    long long GetCount() const;
    // Out of range: logs and hands out the shared error point at (-1, -1).
    MPoint& GetPoint(long long index);
    long long FindIndex(MPoint p) const;
    bool Contains(MPoint p) const;
    // Without useLeft the first point at or after p's X, with it the last point before it.
    MPoint GetClosestPoint(MPoint p, bool useLeft) const;
    MPoint GetClosestPoint(MPoint p) const;
    MPoint GetPreviousPoint(MPoint p) const;
    MPoint GetMaxPoint() const;

    // Table reads by frame number; indexes outside the table read its first or last entry.
    double GetValue(long long index);
    int GetInt(long long index);
    long long GetLong(long long index);
    bool IsIncreasing(int index);
    Fraction GetRepeatFraction(long long index);
    double GetDelta(long long index);
    long long GetLength();

    void CreateFactorialTable();
    // n must lie in 0..3: cubic curves are the only ones evaluated.
    double Factorial(long long n);
    double Ni(long long n, long long i);
    double Bernstein(long long n, long long i, double t);

    void PrintPoints();
    void PrintValues();

private:
    void Process();
    void ProcessSegment(int segment, MPoint p1, MPoint p2);
    void ProcessBezierSegment(int segment, const MPoint& p1, const MPoint& p2, long long frames);
    void Annotate();
    // The table entry for a frame after bringing the table up to date; null when it is empty.
    const Coordinate* Entry(long long index);

    bool needsUpdate;
    double factorialTable[4];
    MPoint errorPoint;
    std::vector<MPoint> points;
    std::vector<Coordinate> values;
};
