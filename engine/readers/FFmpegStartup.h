#pragma once

// Starts FFmpeg's network layer once per process. Safe from any thread and any number of times;
// every reader calls it before it touches FFmpeg.
void initFFmpeg();

// How many times the start-up sequence has run in this process (0 before the first call,
// 1 ever after): lets tests check that concurrent first calls start FFmpeg once.
int ffmpegStartupRunCount();
