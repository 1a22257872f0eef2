#pragma once

#include <QByteArray>
#include <QString>

struct GrabRequest;

/// Decodes the first video frame at or after the request's seek time and encodes it as PNG,
/// scaled to the request's size when it has one. The input is always a local file: it is
/// opened through the "file" protocol only, so no name reads as a URL or another protocol.
class FrameGrabber
{
public:
    /// The PNG bytes, or an empty array with `error` set.
    static QByteArray grab(const GrabRequest& request, QString* error);
};
