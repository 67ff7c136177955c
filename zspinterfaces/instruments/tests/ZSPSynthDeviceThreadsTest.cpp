// Three threads play notes into one instrument input while the engine thread runs its
// blocks: every note that reaches the plug-in ends there. Built once more under
// ThreadSanitizer (`make tsan`, label threads).

#include "collect/FSharedHolder.h"
#include "midi/PMidiEvent.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/InstrumentEventSender.h"
#include "zspinterfaces/instruments/ZSPSynthDevice.h"
#include "zspinterfaces/instruments/ZSPSynthInput.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int producers = 3;
constexpr int notesPerProducer = 20000;

// The plug-in's side: sounding notes per channel and key, touched by the engine thread only.
struct Listener {
    ZspEffect record {};
    std::array<int, 16 * 128> sounding {};
    long noteOns { 0 };
    long noteOffs { 0 };
};

intptr_t listen(ZspEffect* record, int32_t opcode, int32_t, intptr_t, void* pointer, float) {
    if (opcode != ZspOpTakeMidiEvents) return 0;
    auto* listener = static_cast<Listener*>(record->user);
    const auto* list = static_cast<const ZspMidiEventList*>(pointer);
    for (int32_t i = 0; i < list->count; ++i) {
        const unsigned char* bytes = list->events[i]->bytes;
        int& count = listener->sounding[(bytes[0] & 0x0F) * 128 + bytes[1]];
        if ((bytes[0] & 0xF0) == 0x90 && bytes[2] > 0) {
            ++count;
            ++listener->noteOns;
        } else if ((bytes[0] & 0xF0) == 0x80) {
            // The end of a note the full queue refused may still come through: harmless.
            if (count > 0) --count;
            ++listener->noteOffs;
        }
    }
    return 1;
}

}  // namespace

TEST(InstrumentDeviceThreads, NotesFromThreeThreadsIntoOneInputAllEnd) {
    Listener listener;
    listener.record.magic = ZspEffectMagic;
    listener.record.dispatcher = listen;
    listener.record.user = &listener;
    FSharedHolder<ANEffect> effect(new ANEffect(nullptr, &listener.record, 0, 0));
    effect->setActive(true);
    FSharedHolder<ZSPSynthDevice> device(new ZSPSynthDevice);
    ASSERT_TRUE(device->addInstrument(effect.get()));
    ZSPSynthInput* input = device->findInput(effect.get());
    ASSERT_NE(input, nullptr);

    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([input, p, &finished] {
            for (int n = 0; n < notesPerProducer; ++n) {
                const auto key = static_cast<std::uint8_t>(n % 128);
                const auto channel = static_cast<std::uint8_t>(p);
                FSharedHolder<PMidiEvent> on(new PMidiEvent(0x90 | channel, key, 100));
                FSharedHolder<PMidiEvent> off(new PMidiEvent(0x80 | channel, key, 64));
                input->pushData(on.get());
                input->pushData(off.get());
                if (n % 64 == 0) std::this_thread::yield();
            }
            finished.fetch_add(1);
        });
    }
    // The engine thread: blocks until the producers are done and the queue is empty.
    for (;;) {
        const bool done = finished.load() == producers;
        device->processBlock();
        if (done && input->getQueue().waitingCount() == 0) break;
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_GT(listener.noteOns, 0);
    for (int i = 0; i < 16 * 128; ++i)
        EXPECT_EQ(listener.sounding[i], 0) << "channel " << i / 128 << " key " << i % 128;
    EXPECT_GE(listener.noteOffs, listener.noteOns) << "every note that began ended";
    // A full queue refuses new notes (and the ends of notes that never began), counted.
    EXPECT_EQ(listener.noteOns + listener.noteOffs + static_cast<long>(input->getQueue().droppedCount()),
              2L * producers * notesPerProducer);
}
