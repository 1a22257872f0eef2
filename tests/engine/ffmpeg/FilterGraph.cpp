/*
 * Test helpers that fill video frames with computed sample values, read single samples back, and
 * run frames through a libavfilter graph. A FilterGraph is built once from a text description,
 * then frames go into its named "buffer@<name>" sources through push and come out of its
 * "buffersink@out" sink through pull. Sources and sink are found by instance name each time they
 * are used, so a description must give them exactly those names.
 */
#include "FilterGraph.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

FramePtr makeFrame(AVPixelFormat format, int width, int height, int64_t pts,
    const std::function<int(int plane, int x, int y)>& value)
{
    // On any failure below, the FramePtr deleter frees the partly set up frame, so the caller only
    // ever gets a complete frame or null.
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->pts = pts;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // One depth check picks 16-bit or 8-bit storage for every plane, so formats that mix depths
    // across planes are written as if all planes had the first one's depth.
    const bool wide = desc->comp[0].depth > 8;
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        // Only planes 1 and 2 are subsampled; plane 0 and an alpha plane 3 keep the full size. For
        // 4:2:0 at width 5, AV_CEIL_RSHIFT(5, 1) gives 3 chroma columns, so the odd last column is
        // still covered.
        const bool chroma = plane == 1 || plane == 2;
        const int w = chroma ? AV_CEIL_RSHIFT(width, desc->log2_chroma_w) : width;
        const int h = chroma ? AV_CEIL_RSHIFT(height, desc->log2_chroma_h) : height;
        for (int y = 0; y < h; ++y) {
            // Rows are addressed by linesize, which may be larger than the visible width because
            // of alignment padding.
            uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
            for (int x = 0; x < w; ++x) {
                if (wide)
                    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value(plane, x, y));
                else
                    row[x] = static_cast<uint8_t>(value(plane, x, y));
            }
        }
    }
    return frame;
}

int sampleAt(const AVFrame* frame, int plane, int x, int y)
{
    const uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
    // Uses the same first-component depth rule as makeFrame, so values written there read back
    // unchanged.
    if (av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format))->comp[0].depth > 8)
        return reinterpret_cast<const uint16_t*>(row)[x];
    return row[x];
}

FilterGraph::FilterGraph(int threads)
    : m_graph(avfilter_graph_alloc())
{
    // The thread count has to be set before build configures the graph.
    m_graph->nb_threads = threads;
}

FilterGraph::~FilterGraph()
{
    avfilter_graph_free(&m_graph);
}

int FilterGraph::build(const std::string& description)
{
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    int result = avfilter_graph_parse2(m_graph, description.c_str(), &inputs, &outputs);
    // The open pads the parser reports are freed unused, so a description must link every pad
    // itself; configuring the graph then checks the links and negotiates formats.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (result >= 0)
        result = avfilter_graph_config(m_graph, nullptr);
    return result;
}

bool FilterGraph::push(const std::string& name, const AVFrame* frame)
{
    AVFilterContext* source = avfilter_graph_get_filter(m_graph, ("buffer@" + name).c_str());
    if (!source)
        return false;
    return av_buffersrc_write_frame(source, frame) >= 0;
}

std::vector<FramePtr> FilterGraph::pull()
{
    std::vector<FramePtr> frames;
    AVFilterContext* sink = avfilter_graph_get_filter(m_graph, "buffersink@out");
    if (!sink)
        return frames;
    for (;;) {
        FramePtr frame(av_frame_alloc());
        // The loop ends at the first negative result, meaning either nothing more is ready yet or
        // the stream has ended; the frame allocated for that last try is freed by its FramePtr.
        if (av_buffersink_get_frame(sink, frame.get()) < 0)
            break;
        frames.push_back(std::move(frame));
    }
    return frames;
}
