#pragma once

#include <SDL_mutex.h>

#include <cstdint>

extern "C" {
#include <libavcodec/packet.h>
}

// What each queued packet adds to its queue's size on top of its payload, so that the
// producers' limits also count packets without payload.
constexpr int kPacketQueueNodeOverhead = 104;

struct PacketQueueNode
{
    AVPacket* packet = nullptr; // owned, allocated with av_packet_alloc
    PacketQueueNode* next = nullptr;
    bool marker = false; // travels with the packet; the producer decides what it means
};

// The demuxed packets of one stream, oldest first: filled by the demuxing thread, drained by
// the stream's decode thread. Every field is guarded by `mutex`; `cond` is signalled on every
// put and on abort. Unbounded: producers bound it by reading `nb_packets` and `size`.
struct PacketQueue
{
    PacketQueueNode* first = nullptr;
    PacketQueueNode* last = nullptr;
    int nb_packets = 0;
    // Payload bytes plus kPacketQueueNodeOverhead per queued packet.
    int size = 0;
    int abort_request = 0;
    SDL_mutex* mutex = nullptr;
    SDL_cond* cond = nullptr;
};

// Releases whatever the queue held (packets, mutex, condition) and makes it empty with a fresh
// mutex and condition. Returns 0, or AVERROR(ENOMEM) when SDL cannot create them.
int packet_queue_init(PacketQueue* q);
// Frees the queued packets and the mutex and condition; calling it again does nothing.
void packet_queue_destroy(PacketQueue* q);
// Makes the queue usable again after an abort: frees the queued packets, clears the counters
// and the abort flag.
void packet_queue_start(PacketQueue* q);

// Moves the packet into the queue (the caller's packet is left blank). Returns 0, or -1 when no
// node can be allocated; the packet then stays with the caller. Putting into an aborted queue
// succeeds.
int packet_queue_put(PacketQueue* q, AVPacket* packet, bool marker);
// Blocks until a packet is queued or the queue is aborted. Returns 1 with the oldest packet
// moved into `out` (whose previous reference is released) and its marker stored through
// `marker` (when not null), or -1 once the queue is aborted, even with packets still queued.
int packet_queue_get(PacketQueue* q, AVPacket* out, bool* marker);
// Wakes a blocked get, which returns -1 from now on; only packet_queue_start clears it.
void packet_queue_abort(PacketQueue* q);
// Frees every queued packet; the abort flag stays as it is.
void packet_queue_flush(PacketQueue* q);

// The flush packet tells a decode thread to drop its decoder state after a seek. Each reader
// owns one; it carries no payload and is known by its data pointer, which is its own address.
void flush_packet_init(AVPacket* flushPacket);
// Queues a packet that is_flush_packet recognises; `flushPacket` itself stays untouched.
int packet_queue_put_flush(PacketQueue* q, const AVPacket* flushPacket, bool marker);
bool is_flush_packet(const AVPacket* packet, const AVPacket* flushPacket);
