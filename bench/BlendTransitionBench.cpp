// Frames per second of FFmpeg's blend filter on 1920x1080 yuv420p: a built-in transition
// against the stock per-pixel expression of a cross-fade.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Makes a 1920×1080 yuv420p frame with every byte of all three planes set to value; the two inputs
// differ only in this value.
AVFrame* filledFrame(int value)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 0);
    for (int plane = 0; plane < 3; ++plane) {
        // In yuv420p the two chroma planes have half as many rows.
        const int rows = plane ? kHeight / 2 : kHeight;
        for (int y = 0; y < rows; ++y)
            std::fill_n(frame->data[plane] + y * frame->linesize[plane], frame->linesize[plane], value);
    }
    return frame;
}

void blendFrames(benchmark::State& state, const char* expression)
{
    AVFilterGraph* graph = avfilter_graph_alloc();
    const std::string source = "=video_size=1920x1080:pix_fmt=yuv420p:time_base=1/25:pixel_aspect=1/1";
    // Two buffer sources, linked as a and b, feed blend, whose all_expr applies to every plane;
    // the named instances are looked up below to push and pull frames.
    const std::string description = "buffer@top" + source + "[a];buffer@bottom" + source + "[b];[a][b]blend=all_expr='"
        + expression + "',buffersink@out";
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    if (avfilter_graph_parse2(graph, description.c_str(), &inputs, &outputs) < 0
        || avfilter_graph_config(graph, nullptr) < 0) {
        state.SkipWithError("the blend graph could not be built");
        avfilter_graph_free(&graph);
        return;
    }
    // The description names every input and output, so the lists parse2 returns are only freed.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    AVFilterContext* top = avfilter_graph_get_filter(graph, "buffer@top");
    AVFilterContext* bottom = avfilter_graph_get_filter(graph, "buffer@bottom");
    AVFilterContext* sink = avfilter_graph_get_filter(graph, "buffersink@out");

    AVFrame* a = filledFrame(40);
    AVFrame* b = filledFrame(200);
    AVFrame* out = av_frame_alloc();
    int64_t pts = 0;
    int64_t produced = 0;
    for (auto _ : state) {
        // Both inputs get the same pts, so blend pairs them into one output frame; a step of 1 at
        // time base 1/25 is one frame at 25 fps.
        a->pts = b->pts = pts++;
        // KEEP_REF makes each source take its own reference, so a and b stay usable for the next
        // iteration.
        if (av_buffersrc_add_frame_flags(top, a, AV_BUFFERSRC_FLAG_KEEP_REF) < 0
            || av_buffersrc_add_frame_flags(bottom, b, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
            state.SkipWithError("the blend graph refused a frame");
            break;
        }
        // Drains every frame that is ready now; the loop ends when the sink has none left.
        while (av_buffersink_get_frame(sink, out) >= 0) {
            ++produced;
            av_frame_unref(out);
        }
    }
    // kIsRate divides the count by the elapsed time, which gives output frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(produced), benchmark::Counter::kIsRate);

    av_frame_free(&out);
    av_frame_free(&a);
    av_frame_free(&b);
    avfilter_graph_free(&graph);
}

} // namespace

BENCHMARK_CAPTURE(blendFrames, transition_circle, "if(circle,2,3)")->Unit(benchmark::kMillisecond)->UseRealTime();
// T is the frame's time in seconds, so at frame 25 (T = 1) each pixel is 40 × 0.5 + 200 × 0.5 =
// 120.
BENCHMARK_CAPTURE(blendFrames, per_pixel_crossfade, "A*(1-T/2)+B*T/2")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
