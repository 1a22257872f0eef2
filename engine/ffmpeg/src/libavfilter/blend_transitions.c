/*
 * This file is part of FFmpeg.
 *
 * FFmpeg is free software; you can redistribute it and/or
 * modify it under the terms of the GNU Lesser General Public
 * License as published by the Free Software Foundation; either
 * version 2.1 of the License, or (at your option) any later version.
 *
 * FFmpeg is distributed in the hope that it will be useful,
 * but WITHOUT ANY WARRANTY; without even the implied warranty of
 * MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
 * Lesser General Public License for more details.
 *
 * You should have received a copy of the GNU Lesser General Public
 * License along with FFmpeg; if not, write to the Free Software
 * Foundation, Inc., 51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA
 */

/**
 * @file
 * The blend filter's built-in transitions from the top picture (A) to the bottom
 * one (B).
 *
 * Every picture follows from the frame number (or time stamp) alone, and rows are
 * counted from the plane's first row, so slices can be drawn in any order and by
 * any number of threads. Chroma planes follow the luma shape at their own scale.
 */

#include <math.h>
#include <string.h>

#include "libavutil/common.h"
#include "libavutil/eval.h"
#include "libavutil/log.h"
#include "libavutil/mathematics.h"
#include "blend_transitions.h"

#define FRAMES_PER_SECOND 25

#define TRANSITION_PARAMS                                       \
    const uint8_t *top, ptrdiff_t top_linesize,                 \
    const uint8_t *bottom, ptrdiff_t bottom_linesize,           \
    uint8_t *dst, ptrdiff_t dst_linesize,                       \
    ptrdiff_t width, ptrdiff_t height,                          \
    FilterParams *param, double *values, int starty

/* The terms the shapes are drawn from; the fields after p are set only by the shapes
 * that use them. */
typedef struct Geometry {
    double W, H;        ///< plane size in pixels
    double cx, cy;      ///< plane centre
    double T;           ///< time stamp in seconds
    double D;           ///< length of the transition in seconds
    double p;           ///< progress: 0 on the first frame, 1 after 25 * D frames, not clamped
    double t, t2;       ///< tangents of the sweeping shapes
    double theta;       ///< sweep angle in degrees
    double a, b;        ///< shape-specific lengths
    int period;         ///< repeat of bars and checker cells, at least 1
} Geometry;

typedef int (*Inside)(const Geometry *g, double x, double y);

static Geometry geometry(const FilterParams *param, const double *values)
{
    Geometry g = { 0 };
    double a = 0, b = 0;
    int var;

    av_expr_if_const_values(param->e, &var, &a, &b);
    g.W  = values[VAR_W];
    g.H  = values[VAR_H];
    g.cx = g.W / 2;
    g.cy = g.H / 2;
    g.T  = values[VAR_T];
    g.D  = FFMIN(a, b);
    g.p  = values[VAR_N] / (FRAMES_PER_SECOND * g.D);
    return g;
}

static double sq(double v)
{
    return v * v;
}

static double tan_deg(double degrees)
{
    return tan(degrees * M_PI / 180);
}

/* Index of a computed row or column, kept inside the plane whatever the shape computed. */
static int clip_index(double v, int n)
{
    if (!(v > 0))
        return 0;
    return v >= n - 1 ? n - 1 : (int)v;
}

static void copy_rows(uint8_t *dst, ptrdiff_t dst_linesize,
                      const uint8_t *src, ptrdiff_t src_linesize,
                      ptrdiff_t width, ptrdiff_t height)
{
    for (ptrdiff_t i = 0; i < height; i++)
        memcpy(dst + i * dst_linesize, src + i * src_linesize, width);
}

/* Each pixel is B where the shape holds, else A; inlined so that every shape gets a
 * loop of its own. */
static av_always_inline void choose(const uint8_t *top, ptrdiff_t top_linesize,
                                    const uint8_t *bottom, ptrdiff_t bottom_linesize,
                                    uint8_t *dst, ptrdiff_t dst_linesize,
                                    ptrdiff_t width, ptrdiff_t height, int starty,
                                    const Geometry *g, Inside inside)
{
    for (ptrdiff_t i = 0; i < height; i++) {
        const double y = starty + i;
        for (ptrdiff_t x = 0; x < width; x++)
            dst[x] = inside(g, x, y) ? bottom[x] : top[x];
        top    += top_linesize;
        bottom += bottom_linesize;
        dst    += dst_linesize;
    }
}

#define DEFINE_CHOICE(name, prepare)                                              \
static void name(TRANSITION_PARAMS)                                               \
{                                                                                 \
    Geometry g = geometry(param, values);                                         \
    prepare;                                                                      \
    choose(top, top_linesize, bottom, bottom_linesize, dst, dst_linesize,         \
           width, height, starty, &g, name ## _inside);                           \
}

static av_always_inline int bowtieh_inside(const Geometry *g, double x, double y)
{
    const double reach = g->t * FFMIN(y, g->H - y);
    return g->t < 0 || x <= reach || g->W - x <= reach;
}
DEFINE_CHOICE(bowtieh, g.t = tan_deg(g.p * 90))

static av_always_inline int bowtiev_inside(const Geometry *g, double x, double y)
{
    const double reach = g->t * FFMIN(x, g->W - x);
    return g->t < 0 || y <= reach || g->H - y <= reach;
}
DEFINE_CHOICE(bowtiev, g.t = tan_deg(g.p * 90))

static av_always_inline int diagboxout_inside(const Geometry *g, double x, double y)
{
    const double X = x / g->W, Y = y / g->H, half = g->p / 2;
    const int left = X <= 0.5, upper = Y <= 0.5;

    if (left && upper)
        return (1 - g->p) / 2 < X + Y && X + Y < (1 + g->p) / 2;
    if (upper)
        return fabs(X - Y - 0.5) < half;
    if (left)
        return fabs(Y - X - 0.5) < half;
    return fabs(X + Y - 1.5) < half;
}
DEFINE_CHOICE(diagboxout, )

static av_always_inline int diagcrossout_inside(const Geometry *g, double x, double y)
{
    const double X = x / g->W, Y = y / g->H;
    const int left = X <= 0.5, upper = Y <= 0.5;

    if (left == upper)
        return fabs(X - Y) < g->p / 2;
    return fabs(X + Y - 1) < g->p / 2;
}
DEFINE_CHOICE(diagcrossout, )

static av_always_inline int diagdownright_inside(const Geometry *g, double x, double y)
{
    return x <= g->p * (g->W + g->H) - y;
}
DEFINE_CHOICE(diagdownright, )

static av_always_inline int filledvdown_inside(const Geometry *g, double x, double y)
{
    return fabs(x - g->cx) <= g->p * (g->W + g->H) / 2 - (g->W / g->H) * y / 2;
}
DEFINE_CHOICE(filledvdown, )

static av_always_inline int filledvleft_inside(const Geometry *g, double x, double y)
{
    return x >= g->W * (1 - 1.5 * g->p) + g->W * fabs(y / g->H - 0.5);
}
DEFINE_CHOICE(filledvleft, )

static av_always_inline int filledvright_inside(const Geometry *g, double x, double y)
{
    return fabs(trunc(g->cy - y)) <= (1.5 * g->p * g->W - x) * g->H / g->W;
}
DEFINE_CHOICE(filledvright, )

static av_always_inline int filledvup_inside(const Geometry *g, double x, double y)
{
    return fabs(trunc(g->cx - x)) <= (g->W / g->H) * y + 1.5 * g->p * g->W - g->W;
}
DEFINE_CHOICE(filledvup, )

static av_always_inline int barsh_inside(const Geometry *g, double x, double y)
{
    return (int)y % g->period <= g->p * g->H / 54;
}
DEFINE_CHOICE(barsh, g.period = FFMAX(1, (int)(g.H / 54)))

static av_always_inline int barsvertical_inside(const Geometry *g, double x, double y)
{
    return (int)x % g->period <= g->p * g->W / 72;
}
DEFINE_CHOICE(barsvertical, g.period = FFMAX(1, (int)(g.W / 72)))

/* Cells a = W/12 wide in bands of b = H/18 rows; odd bands are offset by half a cell. */
static av_always_inline int checkerb_inside(const Geometry *g, double x, double y)
{
    const double w = g->a, grown = g->p * w;
    const int m = (int)x % g->period;

    if (fmod(floor(y / g->b), 2) == 0)
        return m <= grown;
    return (w / 2 <= m && m <= w / 2 + grown) || (w / 2 <= grown && m <= grown - w / 2);
}
DEFINE_CHOICE(checkerb, g.a = g.W / 12; g.b = g.H / 18; g.period = FFMAX(1, (int)g.a))

static av_always_inline int circle_inside(const Geometry *g, double x, double y)
{
    return sq(x - g->cx) + sq(y - g->cy) <= sq(g->p * g->W / 2);
}
DEFINE_CHOICE(circle, )

static av_always_inline int circles_inside(const Geometry *g, double x, double y)
{
    const double cell_w = g->W / 5, cell_h = g->H / 5;
    const double u = x - trunc(x / cell_w) * cell_w - g->W / 10;
    const double v = y - trunc(y / cell_h) * cell_h - g->H / 10;
    return sq(u) + sq(v) <= sq(g->p * g->W / 10);
}
DEFINE_CHOICE(circles, )

static av_always_inline int diamond_inside(const Geometry *g, double x, double y)
{
    return fabs(x / g->W - 0.5) + fabs(y / g->H - 0.5) <= g->p;
}
DEFINE_CHOICE(diamond, )

/* A diamond of half-diagonal a with two discs on its upper sides. */
static av_always_inline int heart_inside(const Geometry *g, double x, double y)
{
    const double d = g->a;

    if (fabs(x - g->cx) + fabs(y - g->cy) <= d)
        return 1;
    if (y > g->cy)
        return 0;
    if (x <= g->cx && sq(x - g->cx + d / 2) + sq(y - g->cy + d / 2) <= d * d / 2)
        return 1;
    return x >= g->cx && sq(x - g->cx - d / 2) + sq(y - g->cy + d / 2) <= d * d / 2;
}
DEFINE_CHOICE(heart, g.a = g.p * (g.W + g.H) / 2)

static av_always_inline int rectangle_inside(const Geometry *g, double x, double y)
{
    return fabs(trunc(g->cx - x)) <= g->p * g->W / 2 && fabs(trunc(g->cy - y)) <= g->p * g->H / 2;
}
DEFINE_CHOICE(rectangle, )

/* Four blades sweeping clockwise from 12, 3, 6 and 9 o'clock; the centre row stays A. */
static av_always_inline int wheel_inside(const Geometry *g, double x, double y)
{
    if (g->T >= g->D || g->t < 0)
        return 1;
    if (y < g->cy)
        return x >= g->cx ? (g->cx - x) / (y - g->cy) <= g->t : (y - g->cy) / (x - g->cx) <= g->t;
    if (y > g->cy)
        return x <= g->cx ? (g->cx - x) / (y - g->cy) <= g->t : (y - g->cy) / (x - g->cx) <= g->t;
    return 0;
}
DEFINE_CHOICE(wheel, g.t = tan_deg(g.p * 90))

static av_always_inline int insetbottoml_inside(const Geometry *g, double x, double y)
{
    return x >= g->W - g->p * g->W && y <= g->p * g->H;
}
DEFINE_CHOICE(insetbottoml, )

static av_always_inline int insetbottomr_inside(const Geometry *g, double x, double y)
{
    return x <= g->p * g->W && y <= g->p * g->H;
}
DEFINE_CHOICE(insetbottomr, )

static av_always_inline int insettopleft_inside(const Geometry *g, double x, double y)
{
    return x >= g->W - g->p * g->W && y >= g->H - g->p * g->H;
}
DEFINE_CHOICE(insettopleft, )

static av_always_inline int insettopr_inside(const Geometry *g, double x, double y)
{
    return x <= g->p * g->W && y >= g->H - g->p * g->H;
}
DEFINE_CHOICE(insettopr, )

static av_always_inline int iris_inside(const Geometry *g, double x, double y)
{
    return fabs(trunc(y - g->cy)) <= g->p * g->H / 2 || fabs(trunc(x - g->cx)) <= g->p * g->W / 2;
}
DEFINE_CHOICE(iris, )

static av_always_inline int revealdown_inside(const Geometry *g, double x, double y)
{
    return y <= g->p * g->H;
}
DEFINE_CHOICE(revealdown, )

static av_always_inline int revealright_inside(const Geometry *g, double x, double y)
{
    return x <= g->p * g->W;
}
DEFINE_CHOICE(revealright, )

static av_always_inline int revealleft_inside(const Geometry *g, double x, double y)
{
    return x >= g->W - g->p * g->W;
}
DEFINE_CHOICE(revealleft, )

static av_always_inline int splith_inside(const Geometry *g, double x, double y)
{
    return fabs(trunc(y - g->cy)) <= g->p * g->H / 2;
}
DEFINE_CHOICE(splith, )

static av_always_inline int splitv_inside(const Geometry *g, double x, double y)
{
    return fabs(trunc(x - g->cx)) <= g->p * g->W / 2;
}
DEFINE_CHOICE(splitv, )

/* Two fans open outward about the columns a and b in the first half; in the second
 * half the middle closes in from both sides. */
static av_always_inline int fanin_inside(const Geometry *g, double x, double y)
{
    const double e = fabs(trunc(g->cy - y)), a = g->a, b = g->b, t = g->t;
    const int half = g->theta >= 90;

    if (x <= a && (half || e <= fabs(trunc(a - x)) * t))
        return 1;
    if (x >= b && (half || e <= (x - b) * t))
        return 1;
    return a <= x && x <= b && half && (e >= -(x - a) * t || e >= -(b - x) * t);
}
DEFINE_CHOICE(fanin, g.theta = g.p * 180; g.t = tan_deg(g.theta); g.a = g.W / 5; g.b = 4 * g.W / 5)

/* The middle row is tested by both halves; the lower part between a and the centre has
 * no test and stays A. */
static av_always_inline int test_inside(const Geometry *g, double x, double y)
{
    const double a = g->a, b = g->b, t = g->t, theta = g->theta;

    if (y <= g->cy) {
        const double v = g->cy - y;
        if (a <= x && x <= g->cx && (theta >= 90 || v / (x - a) <= t))
            return 1;
        if (g->cx <= x && x <= b && (theta >= 90 || v / (b - x) <= t))
            return 1;
        if (x <= a && (theta >= 180 || (theta >= 90 && v / (a - x) >= -t)))
            return 1;
        if (x >= b && (theta >= 180 || (theta >= 90 && v / (x - b) >= -t)))
            return 1;
    }
    if (y >= g->cy) {
        const double w = y - g->cy;
        if (x <= a && (theta >= 270 || (theta >= 180 && w / (a - x) <= t)))
            return 1;
        if (x >= b && (theta >= 270 || (theta >= 180 && w / (x - b) <= t)))
            return 1;
        if (g->cx <= x && x <= b && (theta >= 360 || (theta >= 270 && w / (x - a) <= g->t2)))
            return 1;
    }
    return 0;
}
DEFINE_CHOICE(test, g.theta = g.p * 360; g.t = tan_deg(g.theta); g.t2 = tan_deg(360 - g.theta);
                    g.a = g.W / 5; g.b = 4 * g.W / 5)

/* Mixes instead of choosing; a negative or unknown time stamp shows A. */
static void crossfade(TRANSITION_PARAMS)
{
    const Geometry g = geometry(param, values);
    const double a = g.T / g.D;

    if (a >= 1 || !(a > 0)) {
        copy_rows(dst, dst_linesize, a >= 1 ? bottom : top,
                  a >= 1 ? bottom_linesize : top_linesize, width, height);
        return;
    }
    for (ptrdiff_t i = 0; i < height; i++) {
        for (ptrdiff_t x = 0; x < width; x++)
            dst[x] = top[x] * (1 - a) + bottom[x] * a;
        top    += top_linesize;
        bottom += bottom_linesize;
        dst    += dst_linesize;
    }
}

/* A turned about its bottom-right corner uncovers B. */
static void roll(TRANSITION_PARAMS)
{
    const Geometry g = geometry(param, values);
    const double theta = g.p * M_PI / 2, t = tan(theta), c = cos(theta), s = sin(theta);
    const uint8_t *plane = top - starty * top_linesize;
    const int rows = g.H;

    if (!(t > 0)) {
        copy_rows(dst, dst_linesize, bottom, bottom_linesize, width, height);
        return;
    }
    for (ptrdiff_t i = 0; i < height; i++) {
        const double y = starty + i, v = g.H - y;
        for (ptrdiff_t x = 0; x < width; x++) {
            const double u = g.W - x;
            if (v / u <= t || x <= (g.H - g.W * t - y) * t) {
                dst[x] = bottom[x];
            } else {
                const int row = clip_index(v * c - u * s, rows);
                const int col = clip_index(u * c + v * s, width);
                dst[x] = plane[row * top_linesize + col];
            }
        }
        bottom += bottom_linesize;
        dst    += dst_linesize;
    }
}

static const uint8_t *plane_row(const uint8_t *slice, ptrdiff_t linesize, int starty,
                                int rows, double row)
{
    return slice + (clip_index(row, rows) - starty) * linesize;
}

/* A moves up and uncovers B in place. */
static void slide(TRANSITION_PARAMS)
{
    const Geometry g = geometry(param, values);
    const double s = g.p * g.H;
    const int rows = g.H;

    for (ptrdiff_t i = 0; i < height; i++) {
        const double y = starty + i;
        const uint8_t *src = y >= g.H - s ? bottom + i * bottom_linesize
                                          : plane_row(top, top_linesize, starty, rows, y + trunc(s));
        memcpy(dst + i * dst_linesize, src, width);
    }
}

/* A and B move up together. */
static void slideupt(TRANSITION_PARAMS)
{
    const Geometry g = geometry(param, values);
    const double s = g.p * g.H;
    const int rows = g.H;

    for (ptrdiff_t i = 0; i < height; i++) {
        const double y = starty + i;
        const uint8_t *src;
        if (y < g.H - s)
            src = plane_row(top, top_linesize, starty, rows, y + trunc(s));
        else
            src = plane_row(bottom, bottom_linesize, starty, rows, s > g.H ? y : trunc(s - g.H + y));
        memcpy(dst + i * dst_linesize, src, width);
    }
}

/* A and B move down together. */
static void slidedownt(TRANSITION_PARAMS)
{
    const Geometry g = geometry(param, values);
    const double s = g.p * g.H;
    const int rows = g.H;

    for (ptrdiff_t i = 0; i < height; i++) {
        const double y = starty + i;
        const uint8_t *src;
        if (y >= s)
            src = plane_row(top, top_linesize, starty, rows, trunc(y - s));
        else
            src = plane_row(bottom, bottom_linesize, starty, rows, s > g.H ? y : trunc(y + g.H - s));
        memcpy(dst + i * dst_linesize, src, width);
    }
}

/* A and B move left together. */
static void slideleftt(TRANSITION_PARAMS)
{
    const Geometry g = geometry(param, values);
    const double s = g.p * g.W;

    for (ptrdiff_t i = 0; i < height; i++) {
        for (ptrdiff_t x = 0; x < width; x++) {
            if (x < g.W - s)
                dst[x] = top[clip_index(x + trunc(s), width)];
            else
                dst[x] = bottom[s > g.W ? x : clip_index(x - trunc(g.W - s), width)];
        }
        top    += top_linesize;
        bottom += bottom_linesize;
        dst    += dst_linesize;
    }
}

static void (*const transitions[VAR_VARS_NB])(TRANSITION_PARAMS) = {
    [VAR_BOWTIEH]       = bowtieh,
    [VAR_BOWTIEV]       = bowtiev,
    [VAR_DIAGBOXOUT]    = diagboxout,
    [VAR_DIAGCROSSOUT]  = diagcrossout,
    [VAR_DIAGDOWNRIGHT] = diagdownright,
    [VAR_FILLEDVDOWN]   = filledvdown,
    [VAR_FILLEDVLEFT]   = filledvleft,
    [VAR_FILLEDVRIGHT]  = filledvright,
    [VAR_FILLEDVUP]     = filledvup,
    [VAR_BARSH]         = barsh,
    [VAR_BARSVERTICAL]  = barsvertical,
    [VAR_CROSSFADE]     = crossfade,
    [VAR_CHECKERB]      = checkerb,
    [VAR_CIRCLE]        = circle,
    [VAR_CIRCLES]       = circles,
    [VAR_DIAMOND]       = diamond,
    [VAR_HEART]         = heart,
    [VAR_RECTANGLE]     = rectangle,
    [VAR_WHEEL]         = wheel,
    [VAR_INSETBOTTOML]  = insetbottoml,
    [VAR_INSETBOTTOMR]  = insetbottomr,
    [VAR_INSETTOPLEFT]  = insettopleft,
    [VAR_INSETTOPR]     = insettopr,
    [VAR_IRIS]          = iris,
    [VAR_REVEALDOWN]    = revealdown,
    [VAR_REVEALRIGHT]   = revealright,
    [VAR_REVEALLEFT]    = revealleft,
    [VAR_ROLL]          = roll,
    [VAR_SLIDE]         = slide,
    [VAR_SLIDEUPT]      = slideupt,
    [VAR_SLIDELEFTT]    = slideleftt,
    [VAR_SLIDEDOWNT]    = slidedownt,
    [VAR_SPLITH]        = splith,
    [VAR_SPLITV]        = splitv,
    [VAR_FANIN]         = fanin,
    [VAR_TEST]          = test,
};

int ff_blend_transition_8bit(TRANSITION_PARAMS)
{
    double a, b;
    int var;

    av_log(NULL, AV_LOG_DEBUG,
           "values[VAR_N]: %f values[VAR_T]: %f values[VAR_W]: %f values[VAR_H]: %f "
           "values[VAR_SW]: %f values[VAR_SH]: %f e->type: %d\n",
           values[VAR_N], values[VAR_T], values[VAR_W], values[VAR_H],
           values[VAR_SW], values[VAR_SH], av_expr_node_type(param->e));

    if (av_expr_if_const_values(param->e, &var, &a, &b) < 0 ||
        var < 0 || var >= VAR_VARS_NB || !transitions[var])
        return 0;

    /* A transition without length has already ended. */
    if (!(FFMIN(a, b) > 0))
        copy_rows(dst, dst_linesize, bottom, bottom_linesize, width, height);
    else
        transitions[var](top, top_linesize, bottom, bottom_linesize, dst, dst_linesize,
                         width, height, param, values, starty);
    return 1;
}
