/*
 * Turns a list of control points sorted by X into a per-frame value table and answers reads from
 * it. Edits to the points only set needsUpdate. The first table read after an edit (Entry,
 * GetLength or a print) runs Process. Process fills the frames before the first point with that
 * point's value and fills each pair of neighbouring points linearly, as a step or as a cubic
 * Bezier, by the right point's type. Annotate then marks each entry with its direction, its place
 * in a run of equal rounded values and its change from the entry before. Entries are appended
 * frame by frame from frame 0, so reads index the table by frame number.
 */
#include "model/Keyframe.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iomanip>
#include <iostream>

#include <QDebug>

namespace {

// Rounding of the curve's values and frames: halves away from zero.
int roundToInt(double value)
{
    return static_cast<int>(std::lround(value));
}

long long roundToLong(double value)
{
    return std::llround(value);
}

bool lessX(const MPoint& a, const MPoint& b)
{
    return a.co.X < b.co.X;
}

} // namespace

Keyframe::Keyframe()
    : needsUpdate(true)
    , errorPoint(-1.0f, -1.0f)
{
    CreateFactorialTable();
}

Keyframe::Keyframe(double value)
    : Keyframe()
{
    AddPoint(MPoint(static_cast<float>(value)));
}

void Keyframe::AddPoint(MPoint p)
{
    // The point at the same X is found as the first point at or after p's X and removed by its
    // exact X and Y; p is then appended and the sort puts it in place.
    const MPoint closest = GetClosestPoint(p);
    if (closest.co.X == p.co.X)
        RemovePoint(closest);
    points.push_back(p);
    ReorderPoints();
    needsUpdate = true;
}

void Keyframe::AddPoint(double x, double y)
{
    AddPoint(MPoint(static_cast<float>(x), static_cast<float>(y)));
}

void Keyframe::AddPoint(double x, double y, InterpolationType type)
{
    AddPoint(MPoint(static_cast<float>(x), static_cast<float>(y), type));
}

void Keyframe::RemovePoint(MPoint p)
{
    const auto found = std::find_if(points.begin(), points.end(), [&p](const MPoint& point) {
        return point.co.X == p.co.X && point.co.Y == p.co.Y;
    });
    if (found == points.end()) {
        qInfo() << "Keyframe::RemovePoint error p_x: " << p.co.X << " p_y: " << p.co.Y;
        return;
    }
    points.erase(found);
    needsUpdate = true;
}

void Keyframe::RemovePoint(long long index)
{
    if (index < 0 || index >= GetCount()) {
        qInfo() << "Keyframe::RemovePoint error index: " << index;
        return;
    }
    points.erase(points.begin() + index);
    needsUpdate = true;
}

void Keyframe::UpdatePoint(long long index, MPoint p)
{
    // An invalid index only logs in RemovePoint; p is still added.
    RemovePoint(index);
    AddPoint(p);
    ReorderPoints();
}

void Keyframe::ReorderPoints()
{
    // Selection sort: on equal X the first remaining point moves forward.
    for (auto it = points.begin(); it != points.end(); ++it)
        std::iter_swap(it, std::min_element(it, points.end(), lessX));
}

void Keyframe::ScalePoints(double scale)
{
    // With scale 1.5, X values 1, 11 and 20 become 1, 17 (16.5 rounded away from zero) and 30. The
    // table is marked stale only when some X could change.
    for (std::size_t i = 1; i < points.size(); ++i)
        points[i].co.X = std::round(points[i].co.X * scale);
    if (points.size() >= 2)
        needsUpdate = true;
}

void Keyframe::FlipPoints()
{
    // Only the Y values are reversed; each point keeps its X, type and handles. Y values 0, 5 and
    // 10 at X 1, 10 and 20 become 10, 5 and 0.
    std::vector<MPoint> flipped = points;
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i)
        flipped[i].co.Y = points[count - 1 - i].co.Y;
    points.swap(flipped);
    needsUpdate = true;
}

long long Keyframe::GetCount() const
{
    return static_cast<long long>(points.size());
}

MPoint& Keyframe::GetPoint(long long index)
{
    if (index < 0 || index >= GetCount()) {
        qInfo() << "Keyframe::GetPoint error index: " << index;
        // A caller may have written through an earlier error reference.
        errorPoint = MPoint(-1.0f, -1.0f);
        return errorPoint;
    }
    return points[static_cast<std::size_t>(index)];
}

long long Keyframe::FindIndex(MPoint p) const
{
    // Matches exact X and Y; the first match wins.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].co.X == p.co.X && points[i].co.Y == p.co.Y)
            return static_cast<long long>(i);
    }
    qInfo() << "Keyframe::AddPoint error p_x: " << p.co.X << " p_y: " << p.co.Y;
    return -1;
}

bool Keyframe::Contains(MPoint p) const
{
    // Matches by X only, unlike FindIndex and RemovePoint.
    return std::any_of(points.begin(), points.end(),
                       [&p](const MPoint& point) { return point.co.X == p.co.X; });
}

MPoint Keyframe::GetClosestPoint(MPoint p, bool useLeft) const
{
    if (points.empty())
        return MPoint(-1.0f, -1.0f);

    // Both searches rely on the points being sorted by X.
    if (useLeft) {
        const auto found = std::find_if(points.rbegin(), points.rend(),
                                        [&p](const MPoint& point) { return point.co.X < p.co.X; });
        if (found != points.rend())
            return *found;
    } else {
        const auto found = std::find_if(points.begin(), points.end(),
                                        [&p](const MPoint& point) { return point.co.X >= p.co.X; });
        if (found != points.end())
            return *found;
    }
    // With no point on the searched side, the result falls back by p's X: at or below 1 it is the
    // first point, otherwise the last. With points at X 5 and 10, p at X 20 gives the point at 10
    // without useLeft.
    return p.co.X <= 1.0 ? points.front() : points.back();
}

MPoint Keyframe::GetClosestPoint(MPoint p) const
{
    return GetClosestPoint(p, false);
}

MPoint Keyframe::GetPreviousPoint(MPoint p) const
{
    const long long index = FindIndex(p);
    if (index < 0)
        return MPoint(-1.0f, -1.0f);
    // The first point is its own previous point.
    return points[static_cast<std::size_t>(std::max(index - 1, 0LL))];
}

MPoint Keyframe::GetMaxPoint() const
{
    MPoint result(-1.0f, -1.0f);
    for (const MPoint& point : points) {
        // Ties go to the later point; an empty curve gives (-1, -1).
        if (point.co.Y >= result.co.Y)
            result = point;
    }
    return result;
}

const Coordinate* Keyframe::Entry(long long index)
{
    Process();
    if (values.empty())
        return nullptr;
    if (index < 0)
        return &values.front();
    if (index >= static_cast<long long>(values.size()))
        return &values.back();
    return &values[static_cast<std::size_t>(index)];
}

double Keyframe::GetValue(long long index)
{
    const Coordinate* entry = Entry(index);
    return entry ? entry->Y : 0.0;
}

int Keyframe::GetInt(long long index)
{
    const Coordinate* entry = Entry(index);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return entry ? roundToInt(entry->Y) : 0;
}

long long Keyframe::GetLong(long long index)
{
    // Goes through GetInt, so the result stays in int range.
    return GetInt(index);
}

bool Keyframe::IsIncreasing(int index)
{
    const Coordinate* entry = Entry(index);
    // An empty table reads as increasing, and GetRepeatFraction reads it as a 1/1 repeat.
    return entry ? entry->increasing : true;
}

Fraction Keyframe::GetRepeatFraction(long long index)
{
    const Coordinate* entry = Entry(index);
    return entry ? entry->repeated : Fraction(1, 1);
}

double Keyframe::GetDelta(long long index)
{
    const Coordinate* entry = Entry(index);
    return entry ? static_cast<float>(entry->delta) : 0.0;
}

long long Keyframe::GetLength()
{
    Process();
    return static_cast<long long>(values.size());
}

void Keyframe::CreateFactorialTable()
{
    factorialTable[0] = 1.0;
    factorialTable[1] = 1.0;
    factorialTable[2] = 2.0;
    factorialTable[3] = 6.0;
}

double Keyframe::Factorial(long long n)
{
    assert(n >= 0 && n <= 3);
    return factorialTable[n];
}

double Keyframe::Ni(long long n, long long i)
{
    return Factorial(n) / (Factorial(i) * Factorial(n - i));
}

double Keyframe::Bernstein(long long n, long long i, double t)
{
    // A zero base with a zero exponent is taken as 1, so at t = 0 only control point 0 has weight
    // and at t = 1 only point 3. Example: n = 3, i = 1, t = 0.5 gives 3 x 0.5 x 0.25 = 0.375.
    const double ti = (t == 0.0 && i == 0) ? 1.0 : std::pow(t, static_cast<double>(i));
    const double rest = (n == i && t == 1.0) ? 1.0 : std::pow(1.0 - t, static_cast<double>(n - i));
    return Ni(n, i) * ti * rest;
}

void Keyframe::PrintPoints()
{
    Process();
    std::cout << std::fixed << std::setprecision(4);
    for (const MPoint& point : points)
        std::cout << point.co.X << "\t" << point.co.Y << std::endl;
}

void Keyframe::PrintValues()
{
    Process();
    std::cout << std::fixed << std::setprecision(4);
    std::cout << "Frame Number (X)\tValue (Y)\tIs Increasing\tRepeat Numerator\tRepeat Denominator\t"
                 "Delta (Y Difference)"
              << std::endl;
    // Entry 0 is left out, as it is by Annotate.
    for (std::size_t i = 1; i < values.size(); ++i) {
        const Coordinate& entry = values[i];
        std::cout << roundToLong(entry.X) << "\t" << entry.Y << "\t" << (entry.increasing ? 1 : 0) << "\t"
                  << entry.repeated.num << "\t" << entry.repeated.den << "\t" << static_cast<float>(entry.delta)
                  << std::endl;
    }
}

void Keyframe::Process()
{
    if (!needsUpdate)
        return;

    values.clear();
    // One point gives a single entry, which every frame reads through the clamping in Entry; no
    // points leave the table empty.
    if (points.size() == 1) {
        values.emplace_back(0.0, points.front().co.Y);
    } else if (points.size() >= 2) {
        // Frames before the first point hold its value.
        const MPoint& first = points.front();
        // A first point at X 3 writes frames 0, 1 and 2 with its Y, and segment 0 then starts at
        // frame 3.
        for (long long index = 0; static_cast<double>(index) < first.co.X; ++index)
            values.emplace_back(static_cast<double>(index), first.co.Y);
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            ProcessSegment(static_cast<int>(i), points[i], points[i + 1]);
    }
    Annotate();
    needsUpdate = false;
}

void Keyframe::ProcessSegment(int segment, MPoint p1, MPoint p2)
{
    const long long frames = roundToLong(p2.co.X) - roundToLong(p1.co.X);
    // Points out of order (a negative scale) give no frames rather than a backwards run.
    if (frames <= 0)
        return;
    // The first segment also writes its left point's frame; later ones start after it.
    const long long count = segment == 0 ? frames + 1 : frames;

    // The right point's interpolation type decides how the segment is filled.
    switch (p2.interpolation) {
    case LINEAR: {
        // Segment 0 from (1, 0) to (5, 8) has step 2 and writes 0, 2, 4, 6 and 8 at frames 1 to 5.
        // A following segment to (7, 4) starts at 6 and writes 6 and 4 at frames 6 and 7.
        const double step = (p2.co.Y - p1.co.Y) / static_cast<double>(frames);
        double y = segment == 0 ? p1.co.Y : p1.co.Y + step;
        for (long long k = 0; k < count; ++k) {
            values.emplace_back(static_cast<double>(values.size()), y);
            y += step;
        }
        break;
    }
    case CONSTANT:
        // The left value is held until the right point's frame, which takes the right value: (1,
        // 0) to (4, 9) as segment 0 gives 0, 0, 0 and 9 at frames 1 to 4.
        for (long long k = 0; k < count; ++k)
            values.emplace_back(static_cast<double>(values.size()), k == count - 1 ? p2.co.Y : p1.co.Y);
        break;
    case BEZIER:
    default:
        ProcessBezierSegment(segment, p1, p2, frames);
        break;
    }
}

void Keyframe::ProcessBezierSegment(int segment, const MPoint& p1, const MPoint& p2, long long frames)
{
    const double dx = p2.co.X - p1.co.X;
    const double dy = p2.co.Y - p1.co.Y;
    // Both handles are fractions of the segment's width and height measured from p1. With p1 (0,
    // 0), p2 (10, 20) and rightHandle (0.5, 0), control point 1 is (5, 0).
    const Coordinate control[4] = {
        p1.co,
        Coordinate(p1.co.X + p1.rightHandle.X * dx, p1.co.Y + p1.rightHandle.Y * dy),
        Coordinate(p1.co.X + p2.leftHandle.X * dx, p1.co.Y + p2.leftHandle.Y * dy),
        p2.co,
    };

    // Four samples per frame are enough for every frame of the segment to see the curve.
    const long long samples = 4 * frames + 4;
    // Dividing by samples - 1 spaces the samples from t = 0 to t = 1; two frames give 12 samples
    // 1/11 apart.
    const double step = 1.0 / static_cast<double>(4 * frames + 3);
    // Starts at p1's X truncated to a frame.
    long long frame = static_cast<long long>(p1.co.X);
    double value = p1.co.Y;
    double t = 0.0;
    for (long long s = 0; s < samples; ++s) {
        double x = 0.0;
        double y = 0.0;
        for (int i = 0; i < 4; ++i) {
            const double weight = Bernstein(3, i, t);
            x += weight * control[i].X;
            y += weight * control[i].Y;
        }
        const long long sampleFrame = roundToLong(x);
        // Frames below the new sample's rounded X take the previous sample's y, so a frame ends
        // with the y of the last sample before the curve's X rounds past it.
        for (; frame < sampleFrame; ++frame) {
            // The previous segment already wrote this segment's left point.
            if (segment == 0 || static_cast<double>(frame) > p1.co.X)
                values.emplace_back(static_cast<double>(frame), value);
        }
        value = y;
        t += step;
        // Land the last sample exactly on the right point.
        if (1.0 - t < 0.000005)
            t = 1.0;
    }
    // The final sample lies on p2, so p2's frame gets p2's Y exactly; the next segment skips this
    // frame.
    values.emplace_back(static_cast<double>(frame), value);
}

void Keyframe::Annotate()
{
    const std::size_t count = values.size();
    if (count < 2)
        return;

    // Annotations work on values rounded to whole numbers, as GetInt reads them.
    std::vector<int> rounded(count);
    for (std::size_t i = 0; i < count; ++i)
        rounded[i] = roundToInt(values[i].Y);

    // For every entry the index of the next entry with another rounded value (count if none),
    // so the annotations take one pass even over long flat runs.
    std::vector<std::size_t> nextDifferent(count, count);
    // Filled backwards from the second-to-last entry down to entry 1; entry 0 is never annotated.
    for (std::size_t i = count - 1; i-- > 1;)
        nextDifferent[i] = rounded[i + 1] != rounded[i] ? i + 1 : nextDifferent[i + 1];

    // previous starts at 0, so entry 1's delta is its own rounded value, and a rounded 0 there
    // extends the run instead of starting one.
    int previous = 0;
    int run = 1;
    bool rising = true;
    // Rounded values 3, 3, 3, 5 and 4 at entries 1 to 5 give repeated 1/3, 2/3, 3/3, 1/1 and 1/1.
    // They give increasing true, true, true, false and false, and delta 3, 0, 0, 2 and -1.
    for (std::size_t i = 1; i < count; ++i) {
        const int r = rounded[i];
        ++run;
        std::size_t following = 0;
        // The last entry has no following entries and keeps the direction of the entry before it.
        if (i + 1 < count) {
            const std::size_t next = nextDifferent[i];
            if (next < count)
                rising = rounded[next] > r;
            following = next - i - 1;
        }
        values[i].increasing = rising;
        if (r != previous)
            run = 1;
        // run is the entry's place in its run of equal rounded values, and following counts the
        // equal entries after it, so the fraction shows how far through the run the entry is.
        values[i].repeated = Fraction(run, run + static_cast<int>(following));
        values[i].delta = static_cast<double>(r) - static_cast<double>(previous);
        previous = r;
    }
}
