/*
 * Routes libav's log callback into a process-wide list of level and text pairs while an object
 * lives. It raises the log level to debug so detail appears, and restores the earlier level
 * afterwards. Lines stay in the static list after destruction until the next capture clears them.
 * count, contains and all read the list under the same mutex the callback writes under.
 */
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

// Collects FFmpeg's log lines (down to debug level) while it lives. Filters log from their
// slice threads, so lines are collected under a lock.
class FFmpegLogCapture
{
public:
    struct Line {
        int level;
        std::string text;
    };

    FFmpegLogCapture()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        m_previousLevel = av_log_get_level();
        av_log_set_level(AV_LOG_DEBUG);
        av_log_set_callback(&FFmpegLogCapture::handle);
    }

    ~FFmpegLogCapture()
    {
        // The default callback is put back, not whatever callback was set before this capture.
        av_log_set_callback(av_log_default_callback);
        av_log_set_level(m_previousLevel);
    }

    FFmpegLogCapture(const FFmpegLogCapture&) = delete;
    FFmpegLogCapture& operator=(const FFmpegLogCapture&) = delete;

    // Lines that contain `text`, at `level` or any level when it is -1.
    int count(const std::string& text, int level = -1) const
    {
        std::lock_guard<std::mutex> lock(mutex());
        int found = 0;
        for (const Line& line : lines()) {
            if ((level < 0 || line.level == level) && line.text.find(text) != std::string::npos)
                ++found;
        }
        return found;
    }

    bool contains(const std::string& text, int level = -1) const { return count(text, level) > 0; }

    std::vector<Line> all() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    static std::vector<Line>& lines()
    {
        static std::vector<Line> captured;
        return captured;
    }

    static void handle(void*, int level, const char* format, va_list arguments)
    {
        // Levels numerically above AV_LOG_DEBUG, the more verbose ones, are not kept.
        if (level > AV_LOG_DEBUG)
            return;
        char text[2048];
        // Longer messages are cut at 2047 characters plus the terminator. Formatting happens
        // before the lock, so the lock is held only for the append.
        std::vsnprintf(text, sizeof text, format, arguments);
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back({level, text});
    }

    int m_previousLevel = AV_LOG_INFO;
};
