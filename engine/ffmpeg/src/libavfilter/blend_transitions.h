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
 * Built-in transitions of the blend filter.
 *
 * An expression if(name, a, b), where name is one of the transition names below
 * and a and b are plain numbers, draws that transition from the top input to the
 * bottom one over min(a, b) seconds at 25 frames per second, instead of being
 * evaluated per pixel. The names are variables of the filter's expressions that
 * the filter never sets: they only mark the transition.
 */

#ifndef AVFILTER_BLEND_TRANSITIONS_H
#define AVFILTER_BLEND_TRANSITIONS_H

#include <stddef.h>
#include <stdint.h>

#include "blend.h"

enum BlendVar {
    VAR_X, VAR_Y, VAR_W, VAR_H, VAR_SW, VAR_SH, VAR_T, VAR_N, VAR_A, VAR_B, VAR_TOP, VAR_BOTTOM,
    VAR_BOWTIEH, VAR_BOWTIEV, VAR_DIAGBOXOUT, VAR_DIAGCROSSOUT, VAR_DIAGDOWNRIGHT,
    VAR_FILLEDVDOWN, VAR_FILLEDVLEFT, VAR_FILLEDVRIGHT, VAR_FILLEDVUP,
    VAR_BARSH, VAR_BARSVERTICAL, VAR_CROSSFADE, VAR_CHECKERB, VAR_CIRCLE, VAR_CIRCLES,
    VAR_DIAMOND, VAR_HEART, VAR_RECTANGLE, VAR_WHEEL,
    VAR_INSETBOTTOML, VAR_INSETBOTTOMR, VAR_INSETTOPLEFT, VAR_INSETTOPR, VAR_IRIS,
    VAR_REVEALDOWN, VAR_REVEALRIGHT, VAR_REVEALLEFT, VAR_ROLL,
    VAR_SLIDE, VAR_SLIDEUPT, VAR_SLIDELEFTT, VAR_SLIDEDOWNT, VAR_SPLITH, VAR_SPLITV,
    VAR_FANIN, VAR_TEST,
    VAR_VARS_NB
};

#define BLEND_VAR_NAMES                                                                  \
    "X", "Y", "W", "H", "SW", "SH", "T", "N", "A", "B", "TOP", "BOTTOM",                 \
    "bowtieh", "bowtiev", "diagboxout", "diagcrossout", "diagdownright",                 \
    "filledvdown", "filledvleft", "filledvright", "filledvup",                           \
    "barsh", "barsvertical", "crossfade", "checkerb", "circle", "circles",               \
    "diamond", "heart", "rectangle", "wheel",                                            \
    "insetbottoml", "insetbottomr", "insettopleft", "insettopr", "iris",                 \
    "revealdown", "revealright", "revealleft", "roll",                                   \
    "slide", "slideupt", "slideleftt", "slidedownt", "splith", "splitv",                 \
    "fanin", "test"

/**
 * Draw one slice of an 8-bit plane with the transition the plane's expression
 * names, with the arguments of the filter's blend routines.
 *
 * @return 1 when the slice was drawn, 0 when the expression names no transition
 *         and must be evaluated per pixel
 */
int ff_blend_transition_8bit(const uint8_t *top, ptrdiff_t top_linesize,
                             const uint8_t *bottom, ptrdiff_t bottom_linesize,
                             uint8_t *dst, ptrdiff_t dst_linesize,
                             ptrdiff_t width, ptrdiff_t height,
                             FilterParams *param, double *values, int starty);

#endif /* AVFILTER_BLEND_TRANSITIONS_H */
