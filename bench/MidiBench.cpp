// The MIDI functions on a part of 100 000 notes in musical time: quantize
// (each moved note taken out and put back in order) and legato, against a
// sort of the same starts. Each iteration builds the macro, does it and
// undoes it; the figure is the time per command.

#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "midi/MGridQuantize.h"
#include "midi/MLegatoCommand.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MQuantizeCommand.h"
#include "midi/PMidiSetup.h"
#include "transport/TTimeDomain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int noteCount { 100000 };

// Notes every 100 ticks, played up to 30 ticks early or late.
std::vector<double> playedStarts() {
    std::minstd_rand numbers(11);
    std::uniform_real_distribution<double> jitter(-30.0, 30.0);
    std::vector<double> starts;
    for (int index = 0; index < noteCount; ++index) starts.push_back(std::max(0.0, 100.0 * index + jitter(numbers)));
    std::sort(starts.begin(), starts.end());
    return starts;
}

class Song {
public:
    Song() {
        FSharedHolder<MListNode> parts(new MListNode("Parts"));
        root->setNode(parts.get());
        parts->setRoot(root.get());
        root->setLength(1e6);
        context.reset(new MContext(root.get()));
        part = new MMidiPartEvent("Part", TTimeDomain::secondsDomain);
        part->setStart(0.0);
        parts->insertEvent(part);
        part->getNode()->setTimeDomain(TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
        part->setLength(100.0 * noteCount + 1920.0);
        auto* notes = static_cast<MListNode*>(part->getNode());
        int key = 0;
        for (const double start : playedStarts()) {
            auto* note = new MMidiNote();
            note->setStart(start);
            note->setLength(60.0);
            note->setData1(static_cast<std::uint8_t>(36 + key++ % 48));
            notes->insertEvent(note);
        }
    }
    ~Song() {
        context.reset();
        root->getNode()->setRoot(nullptr);
    }
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    FSharedHolder<MRoot> root { new MRoot("Bench") };
    FSharedHolder<MContext> context;
    MMidiPartEvent* part { nullptr };
};

class SetupScope {
public:
    SetupScope() {
        PMidiSetup::startUp();
        auto* sixteenth = new MGridQuantize();
        PMidiSetup::getSetup()->setQuantize(sixteenth);
        sixteenth->release();
    }
    ~SetupScope() { PMidiSetup::shutDown(); }
    SetupScope(const SetupScope&) = delete;
    SetupScope& operator=(const SetupScope&) = delete;
};

void BM_Quantize100kNotes(benchmark::State& state) {
    SetupScope setup;
    Song song;
    for (auto _ : state) {
        MQuantizeCommand quantize(song.part, song.context.get());
        quantize.doIt();
        quantize.undoIt();
        benchmark::DoNotOptimize(quantize.getCount());
    }
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_Quantize100kNotes)->Unit(benchmark::kMillisecond);

void BM_Legato100kNotes(benchmark::State& state) {
    SetupScope setup;
    Song song;
    for (auto _ : state) {
        MLegatoCommand legato(song.part, song.context.get());
        legato.doIt();
        legato.undoIt();
        benchmark::DoNotOptimize(legato.getCount());
    }
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_Legato100kNotes)->Unit(benchmark::kMillisecond);

// The bound to compare with: ordering the same starts once.
void BM_SortSameStarts(benchmark::State& state) {
    const std::vector<double> sorted = playedStarts();
    std::vector<double> shuffled = sorted;
    std::shuffle(shuffled.begin(), shuffled.end(), std::minstd_rand(3));
    for (auto _ : state) {
        std::vector<double> starts = shuffled;
        std::sort(starts.begin(), starts.end());
        benchmark::DoNotOptimize(starts.data());
    }
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_SortSameStarts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
