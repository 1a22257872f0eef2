#pragma once

struct AVFormatContext;

// Opens a user's media file for demuxing, probing its format. Only the local file protocol is
// allowed, for the file itself and for anything its demuxer opens in turn (playlists, concat
// scripts, image sequences): a user file can never make the engine read an in-process
// "buffer:" block or reach the network. Same result as avformat_open_input; on failure
// *context is null.
int openLocalInput(AVFormatContext** context, const char* path);
