/*
 * Exercises the packet queue as a producer and a blocking consumer use it. Packets go in through
 * packet_queue_put, which takes over their payload, and come out in order through
 * packet_queue_get. The get returns 1 with a packet, returns -1 once the queue is aborted, and
 * blocks while the queue is empty. The fixture initialises one queue per test plus one reusable
 * output packet, and getAsync runs a get on a second thread so a test can show it blocking and
 * then waking. The expected byte counts show that size adds 104 for each queued node on top of its
 * payload.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

#include "readers/PacketQueue.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// A packet with its own payload of `size` bytes, all set to `fill`.
AVPacket* makePacket(int size, uint8_t fill = 0)
{
    // A size of 0 leaves the packet with no data at all, which is what the end-of-file case at the
    // bottom relies on; otherwise av_new_packet gives it a reference-counted buffer of exactly
    // size bytes.
    AVPacket* packet = av_packet_alloc();
    if (size > 0) {
        av_new_packet(packet, size);
        std::memset(packet->data, fill, static_cast<std::size_t>(size));
    }
    return packet;
}

class PacketQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(packet_queue_init(&queue), 0);
        // The same output packet is reused by every get in a test, since packet_queue_get releases
        // whatever it held before filling it (see GetReleasesWhatTheOutputPacketHeld).
        out = av_packet_alloc();
    }
    void TearDown() override
    {
        // A getter that a failed test left blocked must not outlive the queue.
        packet_queue_abort(&queue);
        // The order matters. The abort makes a blocked get return -1, and the wait lets that
        // thread finish writing out and marker. Only then are out and the queue freed.
        if (pending.valid())
            pending.wait();
        av_packet_free(&out);
        packet_queue_destroy(&queue);
    }

    void put(int size, bool marker = false, uint8_t fill = 0)
    {
        AVPacket* packet = makePacket(size, fill);
        // The put moves the payload into the queue and leaves the caller's packet empty, so this
        // free releases only the packet struct.
        ASSERT_EQ(packet_queue_put(&queue, packet, marker), 0);
        av_packet_free(&packet);
    }

    // Starts packet_queue_get on another thread; its result arrives in `pending`.
    void getAsync()
    {
        // std::launch::async forces a real thread; the lambda writes out and marker, which the
        // test may read only after the future is ready.
        pending = std::async(std::launch::async, [this] { return packet_queue_get(&queue, out, &marker); });
    }

    PacketQueue queue;
    AVPacket* out = nullptr;
    bool marker = false;
    std::future<int> pending;
};

// A timeout after 100 ms shows only that the get has not returned yet, not that it never would.
constexpr auto kBlockedFor = std::chrono::milliseconds(100);
// A generous bound, so a slow machine still passes; a get that never wakes still ends the test
// instead of hanging it.
constexpr auto kWakeWithin = std::chrono::seconds(30);

TEST_F(PacketQueueTest, SizeCountsPayloadAndNodeOverhead)
{
    put(1000);
    put(0);
    EXPECT_EQ(queue.nb_packets, 2);
    // 1000 + 0 payload bytes + 2 × 104 node overhead = 1208.
    EXPECT_EQ(queue.size, 1208);

    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    EXPECT_EQ(out->size, 1000);
    // Only the zero-byte packet remains: 0 + 104.
    EXPECT_EQ(queue.size, 104);
    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    EXPECT_EQ(out->size, 0);
    EXPECT_EQ(queue.nb_packets, 0);
    EXPECT_EQ(queue.size, 0);
    // Taking the last node must reset both list ends, not just the head.
    EXPECT_EQ(queue.first, nullptr);
    EXPECT_EQ(queue.last, nullptr);
}

TEST_F(PacketQueueTest, PacketsComeOutInOrderWithTheirMarkersAndPayload)
{
    put(10, true, 0xA1);
    put(20, false, 0xB2);

    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    EXPECT_EQ(out->size, 10);
    EXPECT_EQ(out->data[9], 0xA1);
    EXPECT_TRUE(marker);

    // The marker pointer may be null when the caller does not want the marker.
    ASSERT_EQ(packet_queue_get(&queue, out, nullptr), 1);
    EXPECT_EQ(out->size, 20);
    EXPECT_EQ(out->data[0], 0xB2);
}

TEST_F(PacketQueueTest, PutMovesThePacketWithoutCopyingItsPayload)
{
    AVPacket* packet = makePacket(64);
    const uint8_t* payload = packet->data;
    ASSERT_EQ(packet_queue_put(&queue, packet, false), 0);
    // Both data and buf are cleared, so the caller's packet no longer owns the payload.
    EXPECT_EQ(packet->data, nullptr);
    EXPECT_EQ(packet->buf, nullptr);
    av_packet_free(&packet);

    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    // The same address comes out, so the payload was handed over, not copied.
    EXPECT_EQ(out->data, payload);
}

TEST_F(PacketQueueTest, GetBlocksUntilAPut)
{
    getAsync();
    EXPECT_EQ(pending.wait_for(kBlockedFor), std::future_status::timeout);

    put(5, true);
    ASSERT_EQ(pending.wait_for(kWakeWithin), std::future_status::ready);
    EXPECT_EQ(pending.get(), 1);
    EXPECT_EQ(out->size, 5);
    EXPECT_TRUE(marker);
}

TEST_F(PacketQueueTest, AbortWakesABlockedGet)
{
    getAsync();
    EXPECT_EQ(pending.wait_for(kBlockedFor), std::future_status::timeout);

    packet_queue_abort(&queue);
    ASSERT_EQ(pending.wait_for(kWakeWithin), std::future_status::ready);
    EXPECT_EQ(pending.get(), -1);
}

TEST_F(PacketQueueTest, AbortedQueueTakesPacketsButGivesNoneUntilRestarted)
{
    packet_queue_abort(&queue);
    // An aborted queue still accepts puts and counts them, but get returns -1 and leaves the
    // packet in place.
    put(100);
    EXPECT_EQ(queue.nb_packets, 1);
    EXPECT_EQ(packet_queue_get(&queue, out, &marker), -1);
    EXPECT_EQ(queue.nb_packets, 1);

    packet_queue_flush(&queue);
    EXPECT_EQ(queue.nb_packets, 0);
    EXPECT_EQ(queue.size, 0);
    // A flush drops the packets but does not clear the abort.
    EXPECT_EQ(queue.abort_request, 1);

    // This packet is put while still aborted; packet_queue_start empties the queue, so it is gone
    // afterwards (nb_packets 0).
    put(7);
    packet_queue_start(&queue);
    EXPECT_EQ(queue.abort_request, 0);
    EXPECT_EQ(queue.nb_packets, 0);
    put(3);
    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    EXPECT_EQ(out->size, 3);
}

TEST_F(PacketQueueTest, FlushEmptiesTheQueueAndItFillsAgain)
{
    put(10);
    put(20);
    put(30);
    packet_queue_flush(&queue);
    EXPECT_EQ(queue.first, nullptr);
    EXPECT_EQ(queue.last, nullptr);
    EXPECT_EQ(queue.nb_packets, 0);
    EXPECT_EQ(queue.size, 0);

    put(40);
    // Sizes restart from zero after the flush: 40 + 104 = 144.
    EXPECT_EQ(queue.size, 144);
    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    EXPECT_EQ(out->size, 40);
}

TEST_F(PacketQueueTest, GetReleasesWhatTheOutputPacketHeld)
{
    put(10);
    put(20);
    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    // A second reference keeps the first payload alive after out lets go of it: count 2 = out +
    // first.
    AVBufferRef* first = av_buffer_ref(out->buf);
    ASSERT_EQ(av_buffer_get_ref_count(first), 2);
    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    // Back to 1: the get unreferenced out's previous buffer before filling it.
    EXPECT_EQ(av_buffer_get_ref_count(first), 1);
    av_buffer_unref(&first);
}

TEST_F(PacketQueueTest, InitAgainStartsEmptyAndUnaborted)
{
    put(10);
    packet_queue_abort(&queue);
    // Init on an aborted queue that still holds a packet must give an empty, unaborted queue.
    ASSERT_EQ(packet_queue_init(&queue), 0);
    EXPECT_EQ(queue.nb_packets, 0);
    EXPECT_EQ(queue.size, 0);
    EXPECT_EQ(queue.abort_request, 0);
    put(1);
    EXPECT_EQ(packet_queue_get(&queue, out, &marker), 1);
}

TEST_F(PacketQueueTest, FlushPacketIsRecognisedAndStaysIntact)
{
    AVPacket* flushPacket = av_packet_alloc();
    flush_packet_init(flushPacket);
    // The flush packet's data points at the packet itself, an address no payload buffer has.
    // is_flush_packet tells it apart by that pointer.
    ASSERT_EQ(flushPacket->data, reinterpret_cast<uint8_t*>(flushPacket));

    put(10);
    // Unlike packet_queue_put, put_flush leaves the given packet intact, so the same flush packet
    // can be queued twice.
    ASSERT_EQ(packet_queue_put_flush(&queue, flushPacket, true), 0);
    ASSERT_EQ(packet_queue_put_flush(&queue, flushPacket, false), 0);
    EXPECT_EQ(flushPacket->data, reinterpret_cast<uint8_t*>(flushPacket));
    // Flush packets add no payload, only node overhead: one 10-byte packet and 3 nodes.
    EXPECT_EQ(queue.size, 10 + 3 * 104);

    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    EXPECT_FALSE(is_flush_packet(out, flushPacket));
    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    EXPECT_TRUE(is_flush_packet(out, flushPacket));
    EXPECT_TRUE(marker);
    ASSERT_EQ(packet_queue_get(&queue, out, &marker), 1);
    EXPECT_TRUE(is_flush_packet(out, flushPacket));
    EXPECT_FALSE(marker);

    // An end-of-file packet has no data and is not a flush packet.
    AVPacket* endOfFile = av_packet_alloc();
    // Its data is null, which never equals the flush packet's address.
    EXPECT_FALSE(is_flush_packet(endOfFile, flushPacket));
    av_packet_free(&endOfFile);
    av_packet_free(&flushPacket);
}

} // namespace
