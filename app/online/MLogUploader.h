#pragma once

#include <QString>

/// "Send Log...": posts this process's day log to the trace server with a fresh support id
/// and tells the user the result. GUI thread; blocks it (inside a local event loop) for the
/// post.
class MLogUploader
{
public:
    /// True when the log reached the server. Shows "Log file does not exist." when there is
    /// no day log, the support id when the post succeeded, and a failure notice otherwise.
    static bool send();
};
