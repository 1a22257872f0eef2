#pragma once

#include <QImage>
#include <QVector>

#include <functional>

// One fixed picture of the effect programs: where it goes, what it is for, how it is painted.
struct TextureRecipe {
    const char* file; // relative to engine/resources/Effects
    const char* role;
    std::function<QImage()> paint;
};

// Every picture the effect descriptions name, in the sizes their programs expect.
QVector<TextureRecipe> textureCatalogue();
