#pragma once

#include <QString>

// The renders the upload pages make in the video temporary folder ("yt_", "fb_" or "vi_"
// followed by a unique id). Each lives only until its upload has ended: this process holds a
// lock file beside every render it made, so a render whose lock no running process holds is
// a leftover of a process that ended on the way, which start-up removes. The lock is also the
// record that the program made the render: the folder may be the user's own, and a file of
// his that only looks like a render is never touched. GUI thread only.
class TemporaryRenders
{
public:
    /// A new path in the video temporary folder, locked for this process until release.
    static QString newPath(const QString& prefix, const QString& extension);
    /// Removes the render at `path` (if there is one) and its lock. Paths this class did not
    /// make are left alone, so a caller may release whatever path it was handed.
    static void release(const QString& path);
    /// Whether `path` is a render this process made and has not released.
    static bool isHeld(const QString& path);
    /// Removes every render of the folder that this program made (its lock file is there) and
    /// that no running process holds; returns how many.
    static int removeLeftovers();
};
