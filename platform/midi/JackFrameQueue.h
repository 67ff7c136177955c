#pragma once

// Short timed MIDI messages of one JACK output, kept in the order of their
// frames for the process callback: messages reach the client in the order
// their producers handed them over, and a producer that hands over late
// (a timecode tick that ran behind) must not wait behind a message due
// later. Fixed capacity, no allocation, no lock: only the process callback
// uses it. Equal frames keep their arrival order. Frames wrap, so they are
// compared by their signed distance.

#include <array>
#include <cstdint>

class JackFrameQueue {
public:
    // Longer messages (long system-exclusive ones) stay in the client's ring.
    static constexpr int messageBytes { 16 };
    static constexpr int capacity { 512 };

    struct Message {
        std::uint32_t frame { 0 };
        std::uint32_t size { 0 };
        // The client's count of ring bytes read once this message was taken off.
        std::uint64_t readMark { 0 };
        std::array<std::uint8_t, messageBytes> bytes {};
    };

    bool isEmpty() const { return first == end; }
    bool isFull() const { return first == 0 && end == capacity; }
    int getCount() const { return end - first; }
    // The earliest message; the queue must not be empty.
    const Message& front() const { return messages[first]; }
    void clear() { first = end = 0; }
    void popFront() {
        if (++first == end) first = end = 0;
    }

    // Places the message after every one not later; false when full.
    bool insert(const Message& message);
    // Takes off every message read up to the mark, handing the note-offs
    // among them to the sink in frame order.
    template <typename Sink>
    void dropReadUpTo(std::uint64_t mark, Sink noteOff);

    static bool isNoteOff(const std::uint8_t* bytes, std::uint32_t size);

private:
    void compact();

    // The bounds ahead of the messages: a cycle with nothing waiting reads them alone, on
    // the cache line the slot holding the queue begins with, not 16 KB further on.
    int first { 0 };
    int end { 0 };
    std::array<Message, capacity> messages {};
};

template <typename Sink>
void JackFrameQueue::dropReadUpTo(std::uint64_t mark, Sink noteOff) {
    int kept = first;
    for (int index = first; index < end; ++index) {
        const Message& message = messages[index];
        if (message.readMark > mark) {
            messages[kept++] = message;
        } else if (isNoteOff(message.bytes.data(), message.size)) {
            noteOff(message);
        }
    }
    end = kept;
}
