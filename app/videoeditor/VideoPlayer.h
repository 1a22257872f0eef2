#pragma once

#include <QObject>

/// The outside renderer's player object: this program has none, so it holds nothing.
class VideoPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoPlayer() override = default;
};
