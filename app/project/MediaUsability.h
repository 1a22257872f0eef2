#pragma once

#include <QSize>
#include <QString>

/// Whether a media file can be used as a clip, judged the way the program will read it: a
/// picture by its header (Qt must know it, and the engine holds at most
/// QtImageReader::kMaxPixels of it), a video or a sound by opening it for its streams. A
/// file that passes may still hold damaged frames further in; one that fails would show as a
/// grey tile and a black preview.
class MediaUsability
{
public:
    /// Why the file at `path` cannot be used, as a clause to follow its name ("the file is
    /// missing", "it is not a picture, video or sound the program can read", ...); empty when
    /// it can. Opens the file (a video's probe may take a while): keep it off the GUI thread.
    /// Opens run under the GUI thread's time limit, as the caller is expected to wait.
    static QString problemOf(const QString& path);

    /// Why a picture of `size` pixels cannot be shown; empty when it can.
    static QString pictureSizeProblem(const QSize& size);
};
