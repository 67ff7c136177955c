// Rebuilding the track sheet of a project whose events are spread over eight
// audio tracks, each event one second long with a gap of half a second.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "project/sheet/PTrackSheet.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int trackCount { 8 };

void BM_TrackSheetRebuild(benchmark::State& state) {
    FSharedHolder<MRoot> root(new MRoot("Bench"));
    root->setSampleRate(44100.0f);
    auto* tracks = static_cast<MListNode*>(root->getNode());
    for (int track = 0; track < trackCount; ++track) {
        auto* folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        tracks->insertEvent(folder);
        auto* list = static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode());
        for (int at = track; at < state.range(0); at += trackCount) {
            auto* event = new MAudioEvent();
            event->setStart(1.5 * at / trackCount + 0.1 * track);
            event->setLength(1.0);
            list->insertEvent(event);
        }
    }
    PTrackSheet sheet(root.get(), nullptr, nullptr);
    for (auto _ : state) {
        sheet.rebuild();
        benchmark::DoNotOptimize(sheet.getRowCount());
    }
    state.counters["rows"] = sheet.getRowCount();
}
BENCHMARK(BM_TrackSheetRebuild)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
