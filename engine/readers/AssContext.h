#pragma once

#include <cstdint>

// libass's own handle types, so that users of this header need no libass headers.
typedef struct ass_library ASS_Library;
typedef struct ass_renderer ASS_Renderer;
typedef struct ass_track ASS_Track;
struct AVFrame;

// The canvas the captions are drawn onto: its FFmpeg pixel format. Only packed RGBA is drawn,
// and its alpha channel is blended like the colour channels.
struct CaptionCanvasFormat {
    int pixelFormat = -1; // AV_PIX_FMT_NONE until configured
};

// The libass state of one caption script: FFmpeg's subtitles filter without a filter graph.
// One context is used by one thread at a time; separate contexts share nothing.
struct AssContext {
    ASS_Library* library;
    ASS_Renderer* renderer;
    ASS_Track* track;
    char* filename; // borrowed: the media file of subtitles_init_subtitles
    char* fontsdir; // borrowed; null when no folder was given
    int original_w; // size the script was authored for; both non-zero switch on
    int original_h; // aspect correction
    CaptionCanvasFormat draw;
};

// Every function gives 0 or more on success and a negative FFmpeg error code otherwise.

// Loads a script of `len` bytes of memory (UTF-8, no terminator needed) with the fonts folder
// handed to libass as given, and the default font "Microsoft YaHei". -1 without data.
int subtitles_init_ass(AssContext* context, char* fontsDir, char* data, int len, int originalWidth,
                       int originalHeight);
// Loads the subtitle stream of a media file (text subtitles only; fonts attached to the file
// are given to libass).
int subtitles_init_subtitles(AssContext* context, char* fontsDir, char* fileName, int originalWidth,
                             int originalHeight);
// Sets the canvas: pixel format (packed RGBA only; others give AVERROR(ENOSYS)) and size.
int subtitles_config_input(AssContext* context, int pixelFormat, int width, int height);
// Draws the captions of frame `number` at frame rate num/den onto `frame` (of the configured
// format): the time of frame n is (n - 1) x 1000 x den / num milliseconds, truncated; frame 1
// and anything before it are at 0 ms.
int subtitles_filter_frame(AssContext* context, AVFrame* frame, int number, int num, int den);
// A rectangle of a caption canvas in pixels: columns x0..x1-1, rows y0..y1-1; empty when it
// holds no pixel.
struct CaptionArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    // Grows to cover `other` too.
    void unite(const CaptionArea& other);
};

// Brings a canvas that already shows an earlier frame's captions up to frame `number`, doing
// work only where something changed: when libass reports that its images differ from those
// of its last call (or `redraw` is set), the area `drawn` is cleared back to transparent, the
// new images are blended as subtitles_filter_frame blends them, and `drawn` becomes the area
// they cover. `changed` receives the cleared and drawn area together (empty when nothing
// changed). 1 when redrawn, 0 when unchanged, a negative FFmpeg code otherwise.
int subtitles_update_frame(AssContext* context, AVFrame* frame, int number, int num, int den, bool redraw,
                           CaptionArea* drawn, CaptionArea* changed);
// Frees the track, the renderer and the library.
void subtitles_uninit(AssContext* context);

// The caption time of frame `number` in milliseconds, as subtitles_filter_frame uses it; 0
// for a rate that is not positive.
int64_t subtitles_frame_time(long long number, int num, int den);

// Blends one libass image (an 8-bit coverage bitmap of width x height, rows `stride` bytes
// apart) in colour `rgba` (libass order: red in the top byte, transparency in the low byte)
// onto packed 8-bit RGBA at (x, y), clipped to the canvas of canvasWidth x canvasHeight
// (rows canvasStride bytes apart). The alpha byte is blended like the colour bytes, so on a
// transparent canvas it becomes about coverage x opacity / 255.
void blendCaptionBitmap(uint8_t* canvas, int canvasStride, int canvasWidth, int canvasHeight, const uint8_t* bitmap,
                        int stride, int width, int height, int x, int y, uint32_t rgba);

// Debugging aids that nothing calls: save a picture as "images/<n>.png" (converted to RGBA
// with bilinear scaling). The first form numbers its files from 11, the second from 1; the
// counters are process-wide and not guarded.
void displayFrame(unsigned char** planes, int* rowSizes, int width, int height, int pixelFormat);
void displayFrame(const AVFrame* frame);
