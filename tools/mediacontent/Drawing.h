#pragma once

#include <QMap>
#include <QPainter>
#include <QSize>
#include <QStringList>

#include <functional>

// A family of named pictures (frames, arrows, stickers...). Each picture is a function that paints
// it onto a transparent canvas of any size, so one picture serves every aspect ratio it is asked
// for; subclasses register their pictures in their constructor.
class Drawing
{
public:
    using Paint = std::function<void(QPainter&, const QSizeF&)>;

    virtual ~Drawing() = default;

    QStringList names() const { return m_pictures.keys(); }
    bool has(const QString& name) const { return m_pictures.contains(name); }
    // The size the picture is drawn at when the catalogue asks for no other.
    QSize naturalSize(const QString& name) const { return m_pictures.value(name).size; }
    void draw(const QString& name, QPainter& painter, const QSizeF& size) const;

protected:
    // The natural sizes the pictures share: full-frame overlays and square elements.
    static constexpr QSize kWide{1280, 720};
    static constexpr QSize kSquare{384, 384};

    void add(const QString& name, const QSize& naturalSize, Paint paint);

private:
    struct Picture {
        QSize size;
        Paint paint;
    };
    QMap<QString, Picture> m_pictures;
};
