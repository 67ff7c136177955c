// The output thread and its queue across threads: items leave on time from
// the time-critical thread, producers on several threads and a stop from the
// GUI thread leave no note sounding. Built once more under ThreadSanitizer.

#include "collect/FSharedHolder.h"
#include "midi/PMidiDriverSender.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutputQueue.h"
#include "midi/PMidiOutputThread.h"
#include "platform/midi/MidiLoopbackOutput.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace {

// One output: a loopback port, the queue that sends into it and the thread that drives the queue.
class ThreadedOutput : public PMidiOutputThread::Outputs {
public:
    ThreadedOutput() { port.open(); }
    ~ThreadedOutput() override { thread.end(); }
    double processOutputs(double time) override { return queue.processDue(time); }
    void push(PMidiEvent* item) {
        const double start = item->getStart();
        queue.push(item);
        thread.wake(start);
    }
    bool waitForSent(std::size_t count) {
        return testsupport::waitUntil([&] { return port.sentSoFar().size() >= count; }, std::chrono::seconds(60),
                                      std::chrono::milliseconds(2));
    }

    MidiLoopbackOutput port { "Out" };
    PMidiDriverSender sender { &port };
    PMidiOutputQueue queue { sender };
    PMidiOutputThread thread { *this };
};

FSharedHolder<PMidiEvent> note(int channel, int key, double start, double length) {
    FSharedHolder<PMidiEvent> made(new PMidiEvent(0x90, static_cast<std::uint8_t>(key), 100));
    made->setChannel(static_cast<std::uint8_t>(channel));
    made->setStart(start);
    made->setLength(length);
    return made;
}

}  // namespace

TEST(MidiOutputThread, SendsEachItemWhenItIsDueAndNeverBefore) {
    ThreadedOutput output;
    ASSERT_TRUE(output.thread.begin());
    const double now = PMidiOutputThread::now();
    output.push(note(0, 60, now + 0.06, 0.03).get());
    output.push(note(0, 62, now + 0.02, 0.01).get());
    ASSERT_TRUE(output.waitForSent(4));
    const auto sent = output.port.sentSoFar();
    const double dues[] { now + 0.02, now + 0.03, now + 0.06, now + 0.09 };
    const std::uint8_t statuses[] { 0x90, 0x80, 0x90, 0x80 };
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(sent[index].bytes[0], statuses[index]);
        EXPECT_DOUBLE_EQ(sent[index].dueTime, dues[index]);
        EXPECT_GE(sent[index].sentTime, sent[index].dueTime);
    }
    // Idle, the thread waits without a time-out until a push wakes it.
    EXPECT_EQ(output.thread.getNext(), PMidiOutputQueue::nothingPending);
    output.push(note(1, 64, PMidiOutputThread::now() + 0.01, 0.01).get());
    EXPECT_TRUE(output.waitForSent(6));
    output.thread.end();
    EXPECT_FALSE(output.thread.isRunning());
    // The thread may run again after it ended.
    EXPECT_TRUE(output.thread.begin());
}

TEST(MidiOutputThreads, ProducersOnThreeThreadsAndAStopLeaveNoNoteSounding) {
    ThreadedOutput output;
    ASSERT_TRUE(output.thread.begin());
    constexpr int notesPerProducer { 200 };
    std::vector<std::thread> producers;
    std::atomic<int> pushed { 0 };
    for (int channel = 0; channel < 3; ++channel) {
        producers.emplace_back([&output, &pushed, channel] {
            for (int index = 0; index < notesPerProducer; ++index) {
                const double start = PMidiOutputThread::now() + 0.001 * (index % 7);
                output.push(note(channel, index % 128, start, 0.002).get());
                // Every fifth controller is due at once, the others with the note.
                FSharedHolder<PMidiEvent> controller(new PMidiEvent(0xB0, 7, static_cast<std::uint8_t>(index % 128)));
                controller->setChannel(static_cast<std::uint8_t>(channel));
                controller->setStart(index % 5 == 0 ? -1.0 : start);
                output.push(controller.get());
                ++pushed;
            }
        });
    }
    // The transport stops on the GUI thread while the producers still push.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pushed.load() >= notesPerProducer / 4; }, std::chrono::seconds(60),
                                       std::chrono::milliseconds(0)));
    output.queue.flushNoteOffs();
    for (std::thread& producer : producers) producer.join();
    output.thread.end();
    output.queue.flushNoteOffs();
    EXPECT_EQ(output.queue.getCount(), 0);

    std::map<std::pair<int, int>, int> sounding;
    int controllers = 0;
    for (const auto& message : output.port.sentSoFar()) {
        const int type = message.bytes[0] & 0xF0;
        const std::pair<int, int> key { message.bytes[0] & 0x0F, message.bytes[1] };
        if (type == 0x90) ++sounding[key];
        if (type == 0x80) --sounding[key];
        if (type == 0xB0) ++controllers;
    }
    for (const auto& [key, count] : sounding) EXPECT_LE(count, 0) << key.first << " " << key.second;
    // The stop drops what is queued but the note-offs; every controller due at once went out.
    EXPECT_GE(controllers, 3 * notesPerProducer / 5);
}
