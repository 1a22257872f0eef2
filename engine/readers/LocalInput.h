#pragma once

#include <QString>

struct AVFormatContext;
struct AVIOInterruptCB;

/// Why `path` cannot be opened as media, as a sentence naming the file; empty when it may be
/// tried. A FIFO, a device or a socket would hold the opening thread in open() or in a read
/// that never ends, and no interrupt reaches a thread blocked there, so only regular files
/// (and links to them) pass. A missing file passes: the open reports it.
QString refusedMediaPath(const QString& path);

/// Why an open of `path` failed, for the user, as a clause to follow the file's name: missing,
/// not a regular file, not readable, or not media the program can read.
QString openFailureOf(const QString& path);

/// Opens a user's media file for demuxing, probing its format. Only the local file protocol is
/// allowed, for the file itself and for anything its demuxer opens in turn (playlists, concat
/// scripts, image sequences): a user file can never make the engine read an in-process
/// "buffer:" block or reach the network. Paths refused by refusedMediaPath fail with
/// AVERROR(EINVAL) before anything is opened. `interrupt`, when given, becomes the context's
/// interrupt callback (asked while opening, probing and reading) unless the caller allocated
/// the context with one already. Same result as avformat_open_input; on failure *context is
/// null.
int openLocalInput(AVFormatContext** context, const char* path, const AVIOInterruptCB* interrupt = nullptr);
