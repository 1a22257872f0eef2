#pragma once

// Starts FFmpeg's network layer once per process. Safe from any thread and any number of times;
// every reader calls it before it touches FFmpeg.
void initFFmpeg();

// How many times the start-up sequence has run in this process (0 before the first call,
// 1 ever after): lets tests check that concurrent first calls start FFmpeg once.
int ffmpegStartupRunCount();

// The engine needs the C library's LC_NUMERIC to be "C": FFmpeg's expression parser (filter
// options such as `if(circle,2,3)`, every blend transition) and the printf family read numbers
// with the locale's decimal separator, so under a locale with decimal commas "2,3" becomes one
// number and printed figures change. QCoreApplication sets every category from the environment
// when it is created, so every program calls this right after creating its application object,
// before any other thread runs (setlocale is not thread-safe).
void useCNumericLocale();
