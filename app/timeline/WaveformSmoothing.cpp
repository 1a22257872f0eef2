/*
 * Each public function passes one edge table and one centre row to the smooth template. The
 * template weights the first and last Window inputs for the outputs near the ends, and slides the
 * centre row across the middle outputs.
 */
#include "timeline/WaveformSmoothing.h"

namespace {

// One row of a smoothing table: the weights of up to seven inputs and their divisor.
struct Row
{
    // Seven slots fit the largest window; a 3- or 5-point row leaves its tail zero, and that tail
    // is never read because j stays below Window.
    double weights[7];
    double divisor;
};

// The rows of one window: `edge` holds the rows of outputs 0 .. half - 1 (applied to the
// first window of inputs, mirrored for the last outputs), `centre` the row of every output
// that has `half` neighbours on each side.
template <int Window>
void smooth(const Row (&edge)[Window / 2], const Row& centre, const double* in, double* out, int n)
{
    constexpr int half = Window / 2;
    // With fewer inputs than the window, the values are copied unchanged; for n of 0 or less the
    // loop writes nothing.
    if (n < Window) {
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
        return;
    }
    // Edge row k gives out[k] from in[0..Window-1] and gives out[n-1-k] from the same weights
    // applied backwards from the end; for example, Linear3 with n = 4 gives out[3] = (5*in[3] +
    // 2*in[2] - in[1]) / 6.
    for (int k = 0; k < half; ++k) {
        double head = 0.0;
        double tail = 0.0;
        for (int j = 0; j < Window; ++j) {
            head += edge[k].weights[j] * in[j];
            tail += edge[k].weights[j] * in[n - 1 - j];
        }
        out[k] = head / edge[k].divisor;
        out[n - 1 - k] = tail / edge[k].divisor;
    }
    // When n equals Window, exactly one output, at index half, uses the centre row.
    for (int i = half; i < n - half; ++i) {
        double sum = 0.0;
        for (int j = 0; j < Window; ++j)
            sum += centre.weights[j] * in[i - half + j];
        out[i] = sum / centre.divisor;
    }
}

// In every table row the weights add up to the divisor (5 + 2 - 1 = 6), so a constant input comes
// out unchanged.
const Row kLinear3Edge[] = {{{5, 2, -1}, 6}};
const Row kLinear3Centre = {{1, 1, 1}, 3};

const Row kLinear5Edge[] = {{{3, 2, 1, 0, -1}, 5}, {{4, 3, 2, 1, 0}, 10}};
const Row kLinear5Centre = {{1, 1, 1, 1, 1}, 5};

const Row kLinear7Edge[] = {
    {{13, 10, 7, 4, 1, -2, -5}, 28}, {{5, 4, 3, 2, 1, 0, -1}, 14}, {{7, 6, 5, 4, 3, 2, 1}, 28}};
const Row kLinear7Centre = {{1, 1, 1, 1, 1, 1, 1}, 7};

const Row kQuadratic5Edge[] = {{{31, 9, -3, -5, 3}, 35}, {{9, 13, 12, 6, -5}, 35}};
const Row kQuadratic5Centre = {{-3, 12, 17, 12, -3}, 35};

const Row kQuadratic7Edge[] = {
    {{32, 15, 3, -4, -6, -3, 5}, 42}, {{5, 4, 3, 2, 1, 0, -1}, 14}, {{1, 3, 4, 4, 3, 1, -2}, 14}};
const Row kQuadratic7Centre = {{-2, 3, 6, 7, 6, 3, -2}, 21};

const Row kCubic5Edge[] = {{{69, 4, -6, 4, -1}, 70}, {{2, 27, 12, -8, 2}, 35}};
// The cubic centre rows are the same as the quadratic ones for the same window; only the edge rows
// differ.
const Row kCubic5Centre = {{-3, 12, 17, 12, -3}, 35};

const Row kCubic7Edge[] = {
    {{39, 8, -4, -4, 1, 4, -2}, 42}, {{8, 19, 16, 6, -4, -7, 4}, 42}, {{-4, 16, 19, 12, 2, -4, 1}, 42}};
const Row kCubic7Centre = {{-2, 3, 6, 7, 6, 3, -2}, 21};

} // namespace

void smoothLinear3(const double* in, double* out, int n)
{
    smooth<3>(kLinear3Edge, kLinear3Centre, in, out, n);
}

void smoothLinear5(const double* in, double* out, int n)
{
    smooth<5>(kLinear5Edge, kLinear5Centre, in, out, n);
}

void smoothLinear7(const double* in, double* out, int n)
{
    smooth<7>(kLinear7Edge, kLinear7Centre, in, out, n);
}

void smoothQuadratic5(const double* in, double* out, int n)
{
    smooth<5>(kQuadratic5Edge, kQuadratic5Centre, in, out, n);
}

void smoothQuadratic7(const double* in, double* out, int n)
{
    smooth<7>(kQuadratic7Edge, kQuadratic7Centre, in, out, n);
}

void smoothCubic5(const double* in, double* out, int n)
{
    smooth<5>(kCubic5Edge, kCubic5Centre, in, out, n);
}

void smoothCubic7(const double* in, double* out, int n)
{
    smooth<7>(kCubic7Edge, kCubic7Centre, in, out, n);
}
