#pragma once

// The priority of a player's picture decoding. On a machine with fewer cores than busy threads,
// decoders slower than real time would otherwise take as much of the CPU as the threads that
// must be on time (the sound, the composition of the frame due, the window showing it), and the
// position would fall behind the clock however few pictures are decoded. Decoding takes what
// they leave.
class PlaybackDecoderPriority
{
public:
    // Lowers the calling thread's priority (Linux keeps one per thread, and threads it starts
    // are born with it); logs when the system refuses.
    static void applyToCurrentThread();
};
