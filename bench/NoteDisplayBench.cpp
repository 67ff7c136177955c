// The note display of a MIDI part with 10,000 and 50,000 notes (spread over
// 100 s and the whole pitch range) in a time editor on the headless backend:
// one full repaint of the visible area; it prints milliseconds per repaint.

#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDesktop.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/editors/PMidiViewer.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double partSeconds { 100.0 };
constexpr int width { 1004 };
constexpr int height { 560 };

TTime at(double seconds) {
    return TTime(TTimeDomain(), seconds);
}

// A project with one MIDI part of noteCount notes shown by a note display.
class NoteDisplayBench {
public:
    explicit NoteDisplayBench(int noteCount) {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        controller = new UController(1, "Tarvex");
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        device->setTarget(nullptr);
        buildPart(noteCount);
        editor = new PTimeEditor(URect(0, 0, width + 96, height + 40), 0);
        editor->setSize(UPoint(width + 96, height + 40));
        editor->createTimeScale(URect(0, 40, width, height));
        viewer = new PMidiViewer(URect(0, 0, width, PMidiViewer::rowsHeight), partContext.get());
        editor->installTimeView(viewer, URect(0, 0, width, PMidiViewer::rowsHeight),
                                PTimeEditor::horizontalBarInstall | PTimeEditor::verticalBarInstall);
        editor->attachTimeContext();
        editor->show();
        editor->setVisibleRange(at(0.0), at(partSeconds), true);
        viewer->fitWidthToTimeRange();
        settle();
    }
    ~NoteDisplayBench() {
        UDesktop::get()->closeAllWindows();
        settle();
        partContext.reset();
        trackContext.reset();
        rootContext.reset();
        root.reset();
        device->release();
        transport.reset();
        delete controller;
        scheme->release();
        UScheme::setCurrent(nullptr);
        system.reset();
    }
    NoteDisplayBench(const NoteDisplayBench&) = delete;
    NoteDisplayBench& operator=(const NoteDisplayBench&) = delete;

    void settle() { controller->processPendingMessages(); }

    PMidiViewer* viewer { nullptr };

private:
    void buildPart(int noteCount) {
        root.reset(new MRoot("Song"));
        root->setLength(partSeconds);
        auto* track = new MMidiTrackEvent("Keys", new MMidiTrack());
        track->setLength(partSeconds);
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        auto* part = new MMidiPartEvent("Part", TTimeDomain());
        part->setLength(partSeconds);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        auto* notes = static_cast<MListNode*>(part->getNode());
        const double step = partSeconds / noteCount;
        for (int index = 0; index < noteCount; ++index) {
            auto* note = new MMidiNote();
            note->setStart(index * step);
            note->setLength(4 * step);
            note->setData1(static_cast<std::uint8_t>((index * 37) % 128));
            note->setData2(static_cast<std::uint8_t>(1 + index % 127));
            notes->insertEvent(note);
        }
        rootContext.reset(new MEditContext(root.get()));
        trackContext.reset(new MEditContext(rootContext.get(), track));
        partContext.reset(new MEditContext(trackContext.get(), part));
    }

    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    FSharedHolder<MRoot> root;
    FSharedHolder<MEditContext> rootContext;
    FSharedHolder<MEditContext> trackContext;
    FSharedHolder<MEditContext> partContext;
    PTimeEditor* editor { nullptr };
};

void BM_NoteDisplayRedraw(benchmark::State& state) {
    NoteDisplayBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.viewer->invalidate();
        bench.settle();
    }
}
BENCHMARK(BM_NoteDisplayRedraw)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
