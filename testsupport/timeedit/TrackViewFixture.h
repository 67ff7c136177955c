#pragma once

// A project on the headless window system shown by a track view list: a
// root with named tracks of part events, its track list, a time editor
// whose one pane is the list (1000 pixels for 0-100 s), plain lanes for
// the tracks (view kind 201), the transport and its device, and an undo
// history for the application.

#include "collect/FSharedHolder.h"
#include "engine/MEventEditHandler.h"
#include "engine/MPartEvent.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GActionProcessor.h"
#include "program/PComponentRegistry.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "timeedit/PSnapper.h"

// Lanes whose contexts take any event and make part events for the draw tool.
class PartDrawingHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override { return object && object->isKindOf("MEvent"); }
    MEvent* getDefaultKind(MContext*) override { return new MPartEvent; }
};

// Lanes the list made, and the rectangles the list repainted.
class NotingTrackViewList : public PTrackViewList {
public:
    using PTrackViewList::dropSelection;
    using PTrackViewList::PTrackViewList;
    bool redrawRect(const URect& rect) override {
        redrawn.push_back(rect);
        return PTrackViewList::redrawRect(rect);
    }
    std::vector<URect> redrawn;
};

class TrackViewTest : public WindowTest {
protected:
    static constexpr int viewportWidth { 1000 };

    void SetUp() override;
    void TearDown() override;

    MTrackEvent* addTrack(const char* name);
    // A part event of the track from start for length seconds.
    MPartEvent* addEvent(MTrackEvent* track, double start, double length, const char* name = nullptr);
    void removeTrack(MTrackEvent* track);
    // The root reports changed tracks, and the list and its lanes follow.
    void tracksChanged();
    void settle();
    PTrackView* lane(int index) const { return list->laneAt(index); }
    // A point of a lane in the list's coordinates, and on the screen.
    UPoint inList(int laneIndex, int x, int y) const;
    UPoint onScreen(int laneIndex, int x, int y) const;
    // The mouse presses at the first point, follows the others 20 ms apart and is released.
    void gesture(const std::vector<UPoint>& points);
    void holding(int virtualKey, const std::function<void()>& run);
    int sendAction(const char* name, bool query);
    int undoCount() const;

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    std::unique_ptr<PComponentRegistry> registry;
    FSharedHolder<MRoot> root;
    PTrackList* trackList { nullptr };
    PTimeEditor* editor { nullptr };
    NotingTrackViewList* list { nullptr };
    FSharedHolder<PSnapper> snapper;

private:
    std::thread ticker;
    std::atomic<bool> stopTicking { false };
};
