#pragma once

#include <QString>
#include <QVector>

#include <functional>

#include "ShaderTexture.h"

// What a filter program sees: its picture, its description's pictures (INDEX 1 first), the
// canvas and the frame clock.
struct FilterScene {
    ShaderTexture input;
    QVector<ShaderTexture> maps;
    double width = 0.0;
    double height = 0.0;
    double time = 1.0;
};

// The colour a filter computes at fragment position (x, y), written out on the CPU from the
// filter's recipe, with every parameter at its default.
using FilterFormula = std::function<Colour(const FilterScene&, double x, double y)>;

// The formula of a filter program, or an empty function for one that has none here.
FilterFormula filterFormula(const QString& program);
