#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class Drawing;

// The pictures of several drawings under one set of names.
class DrawingSet
{
public:
    void add(std::unique_ptr<Drawing> drawing);

    bool has(const QString& name) const { return find(name) != nullptr; }
    QSize naturalSize(const QString& name) const;
    // The picture on a transparent, antialiased canvas; a null image for an unknown name.
    QImage render(const QString& name, const QSize& size) const;

private:
    const Drawing* find(const QString& name) const;

    std::vector<std::unique_ptr<Drawing>> m_drawings;
};
