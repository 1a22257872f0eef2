#include "readers/PacketQueue.h"

#include <new>

extern "C" {
#include <libavutil/error.h>
}

namespace {

void freeNode(PacketQueueNode* node)
{
    av_packet_free(&node->packet);
    delete node;
}

// Caller holds the queue's mutex (or owns the queue alone).
void freeAllNodes(PacketQueue* q)
{
    PacketQueueNode* node = q->first;
    while (node) {
        PacketQueueNode* next = node->next;
        freeNode(node);
        node = next;
    }
    q->first = nullptr;
    q->last = nullptr;
    q->nb_packets = 0;
    q->size = 0;
}

} // namespace

int packet_queue_init(PacketQueue* q)
{
    // Destroying first lets a re-initialised queue release what it held; this relies on the fields
    // being null or valid, as the member defaults make them.
    packet_queue_destroy(q);
    q->abort_request = 0;
    q->mutex = SDL_CreateMutex();
    q->cond = SDL_CreateCond();
    if (!q->mutex || !q->cond) {
        packet_queue_destroy(q);
        return AVERROR(ENOMEM);
    }
    return 0;
}

void packet_queue_destroy(PacketQueue* q)
{
    freeAllNodes(q);
    if (q->cond) {
        SDL_DestroyCond(q->cond);
        q->cond = nullptr;
    }
    if (q->mutex) {
        SDL_DestroyMutex(q->mutex);
        q->mutex = nullptr;
    }
}

void packet_queue_start(PacketQueue* q)
{
    SDL_LockMutex(q->mutex);
    freeAllNodes(q);
    q->abort_request = 0;
    SDL_UnlockMutex(q->mutex);
}

int packet_queue_put(PacketQueue* q, AVPacket* packet, bool marker)
{
    auto* node = new (std::nothrow) PacketQueueNode;
    if (!node)
        return -1;
    node->packet = av_packet_alloc();
    if (!node->packet) {
        delete node;
        return -1;
    }
    // The payload moves only after both allocations succeed, so on -1 the caller's packet is
    // untouched.
    av_packet_move_ref(node->packet, packet);
    node->marker = marker;

    SDL_LockMutex(q->mutex);
    if (q->last)
        q->last->next = node;
    else
        q->first = node;
    q->last = node;
    ++q->nb_packets;
    // A packet with a 1000-byte payload adds 1104 to size; one without payload still adds 104.
    q->size += node->packet->size + kPacketQueueNodeOverhead;
    SDL_CondSignal(q->cond);
    SDL_UnlockMutex(q->mutex);
    return 0;
}

int packet_queue_get(PacketQueue* q, AVPacket* out, bool* marker)
{
    int result = -1;
    SDL_LockMutex(q->mutex);
    while (!q->abort_request) {
        PacketQueueNode* node = q->first;
        if (!node) {
            // The wait releases the mutex. On waking, the loop checks abort and the head again,
            // which covers spurious wakeups and the broadcast from abort.
            SDL_CondWait(q->cond, q->mutex);
            continue;
        }
        q->first = node->next;
        if (!q->first)
            q->last = nullptr;
        --q->nb_packets;
        q->size -= node->packet->size + kPacketQueueNodeOverhead;
        av_packet_unref(out);
        av_packet_move_ref(out, node->packet);
        if (marker)
            *marker = node->marker;
        freeNode(node);
        result = 1;
        break;
    }
    SDL_UnlockMutex(q->mutex);
    return result;
}

void packet_queue_abort(PacketQueue* q)
{
    SDL_LockMutex(q->mutex);
    q->abort_request = 1;
    SDL_CondBroadcast(q->cond);
    SDL_UnlockMutex(q->mutex);
}

void packet_queue_flush(PacketQueue* q)
{
    SDL_LockMutex(q->mutex);
    freeAllNodes(q);
    SDL_UnlockMutex(q->mutex);
}

void flush_packet_init(AVPacket* flushPacket)
{
    av_packet_unref(flushPacket);
    // No buffer reference is attached, so a later unref clears the fields without freeing the
    // address they point to.
    flushPacket->data = reinterpret_cast<uint8_t*>(flushPacket);
    flushPacket->size = 0;
}

int packet_queue_put_flush(PacketQueue* q, const AVPacket* flushPacket, bool marker)
{
    // The queue takes what it is given, so it gets a reference-free stand-in with the same data
    // pointer rather than the reader's own flush packet.
    AVPacket* standIn = av_packet_alloc();
    if (!standIn)
        return -1;
    standIn->data = flushPacket->data;
    standIn->size = 0;
    const int result = packet_queue_put(q, standIn, marker);
    av_packet_free(&standIn);
    return result;
}

bool is_flush_packet(const AVPacket* packet, const AVPacket* flushPacket)
{
    // A null data pointer never matches, so a blank packet is not taken for a flush packet even
    // when the flush packet was never initialised.
    return packet->data != nullptr && packet->data == flushPacket->data;
}
