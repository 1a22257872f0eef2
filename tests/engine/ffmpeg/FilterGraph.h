#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/frame.h>
}

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A video frame of `format` whose samples are value(plane, x, y) (16-bit formats take the
// value as it is, 8-bit ones its low byte).
FramePtr makeFrame(AVPixelFormat format, int width, int height, int64_t pts,
    const std::function<int(int plane, int x, int y)>& value);

// Sample (x, y) of `plane` of an 8-bit or 16-bit planar frame.
int sampleAt(const AVFrame* frame, int plane, int x, int y);

// A filter graph built from a text description through libavfilter's parser. Its sources are
// "buffer@<name>" filters and its sink is "buffersink@out".
class FilterGraph
{
public:
    explicit FilterGraph(int threads = 1);
    ~FilterGraph();

    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // Parses and configures the graph; FFmpeg's error code on failure.
    int build(const std::string& description);

    // Hands a frame (or, with null, the end of the stream) to the source "buffer@<name>".
    bool push(const std::string& name, const AVFrame* frame);

    // Every frame the sink has ready.
    std::vector<FramePtr> pull();

private:
    AVFilterGraph* m_graph = nullptr;
};
