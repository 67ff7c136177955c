#pragma once

// A project shown by a time editor (TrackViewTest) whose marker track is in
// its tree, with the locators at 4 and 8 seconds (x 40 and 80): the marker
// device follows them, and the marker window's defaults are written.

#include "collect/FDependencies.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "marker/views/PMarkerTrackView.h"
#include "marker/views/PMarkerWindow.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "transport/TTime.h"

#include <vector>

class MarkerViewsTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        PMarkerWindow::startUp();
        PMarkerTrackView::registerViews();
        // As an opened project's: changes of the tree are delivered.
        root->setFlag(MEvent::lockedForOthersFlag, false);
        markers = static_cast<PMarkerDevice*>(root->getMarkerDevice());
        markers->attachLocators();
        track()->retain();
        static_cast<MListNode*>(root->getNode())->insertEvent(track());
        // In use, the locator events follow the locators.
        track()->activate();
        device->setLocators(seconds(4.0), seconds(8.0), false);
        tracksChanged();
    }
    void TearDown() override {
        markers->detachLocators();
        track()->deactivate();
        TrackViewTest::TearDown();
        PMarkerWindow::shutDown();
    }

    static TTime seconds(double value) { return TTime(TTimeDomain(), value); }
    MMarkerTrackEvent* track() const { return markers->getTrack(); }
    MListNode* node() const { return static_cast<MListNode*>(track()->getNode()); }
    // A marker with the next free ID, straight into the track.
    // Takes the marker with the ID out of the track.
    void dropMarker(std::int32_t id) {
        MMarkerEvent* marker = markers->findMarker(id);
        node()->removeEvent(marker);
        marker->release();
    }
    MMarkerEvent* addMarker(double start) {
        const std::int32_t id = markers->getNextFreeId();
        markers->insertMarker(seconds(start), nullptr);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        return markers->findMarker(id);
    }
    std::vector<std::int32_t> idsInOrder() const {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < node()->getEventCount(); ++i)
            ids.push_back(static_cast<MMarkerEvent*>(node()->getEventAt(i))->getId());
        return ids;
    }

    PMarkerDevice* markers { nullptr };
};
