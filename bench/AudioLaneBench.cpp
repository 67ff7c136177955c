// An audio lane of 1000 events on one sox-made clip (50 ms each, back to
// back) repainted whole into an off-screen bitmap (gui's UBitmapDevice) at
// 100 and at 1000 samples per pixel: every event's box, waveform, label and
// lines as the lane draws them. Prints milliseconds per repaint.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/editors/PAudioTrackView.h"
#include "audiofile/AudioImage.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/drawing/UBitmapDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmap.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "timeedit/PTimeScale.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int eventCount { 1000 };
constexpr double eventFrames { 2205.0 };
constexpr double sampleRate { 44100.0 };
constexpr int laneHeight { 60 };

class LaneBench {
public:
    explicit LaneBench(double samplesPerPixel) {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        FInitializer::runInitializers();
        const std::string path = folder.file("take.wav");
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + path + "' synth 1 sine 220 2>/dev/null");
        root.reset(new MRoot("Bench"));
        root->setSampleRate(static_cast<float>(sampleRate));
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        clip.reset(new PAudioClip(file.get()));
        clip->setRoot(root.get());
        clip->getAudioImage(true)->getPeakData()->build(0, 0);
        track = new MAudioTrackFolder(root.get(), PDeviceLink(), "Bench");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        MDataNode* node = track->getAudioTrackEvent()->getNode();
        for (int index = 0; index < eventCount; ++index) {
            auto* event = new MAudioEvent(clip.get());
            event->setStart(index * eventFrames / sampleRate);
            event->setOffset(static_cast<double>((index * 977) % 40000));
            event->setLength(eventFrames);
            node->insertEvent(event);
        }
        FSharedHolder<MEditContext> context(new MEditContext(root.get()));
        lane = static_cast<PAudioTrackView*>(PAudioTrackView::makeLane(track, context.get()));
        scale = new PTimeScale(nullptr);
        scale->setZoom(samplesPerPixel / sampleRate);
        lane->setTimeScale(scale);
        width = lane->columnOf(eventCount * eventFrames / sampleRate) + 1;
        bitmap = new UBitmap(UPoint(width, laneHeight));
        device = new UBitmapDevice(bitmap);
    }
    ~LaneBench() {
        device->release();
        bitmap->release();
        lane->release();
        scale->release();
        root.reset();
        clip.reset();
        UScheme::setCurrent(nullptr);
        scheme->release();
        system.reset();
    }
    LaneBench(const LaneBench&) = delete;
    LaneBench& operator=(const LaneBench&) = delete;

    // The lane's whole repaint: every event in its box.
    int repaint() {
        UDrawPort port(device, UPoint(0, 0), URect(0, 0, width, laneHeight));
        const URect all(0, 0, width, laneHeight);
        int drawn = 0;
        for (MEvent* event : lane->laneEvents()) {
            const URect box(lane->columnOf(lane->eventStart(event)), 2, lane->columnOf(lane->eventEnd(event)),
                            laneHeight - 2);
            drawn += lane->drawEvent(event, port, box, all, all) ? 1 : 0;
        }
        return drawn;
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    FSharedHolder<MRoot> root;
    FSharedHolder<PAudioClip> clip;
    MAudioTrackFolder* track { nullptr };
    PAudioTrackView* lane { nullptr };
    PTimeScale* scale { nullptr };
    UBitmap* bitmap { nullptr };
    UBitmapDevice* device { nullptr };
    int width { 0 };
};

void repaintAt(benchmark::State& state, double samplesPerPixel) {
    LaneBench bench(samplesPerPixel);
    int drawn = 0;
    for (auto _ : state) drawn = bench.repaint();
    state.counters["events"] = drawn;
    state.counters["pixels"] = bench.width;
}

void BM_AudioLaneRepaintAt100SamplesPerPixel(benchmark::State& state) {
    repaintAt(state, 100.0);
}
BENCHMARK(BM_AudioLaneRepaintAt100SamplesPerPixel)->Unit(benchmark::kMillisecond);

void BM_AudioLaneRepaintAt1000SamplesPerPixel(benchmark::State& state) {
    repaintAt(state, 1000.0);
}
BENCHMARK(BM_AudioLaneRepaintAt1000SamplesPerPixel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
