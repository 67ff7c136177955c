#pragma once

// An automation track on the headless window system, shown by a lane of a
// real track view list (1000 pixels for 0-100 s), bound to a device with a
// level, a switch and a reversed depth; Read is on.

#include "automation/MAutoListNode.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/lanes/PAutoTrackView.h"
#include "collect/CmText.h"
#include "devices/PDevice.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "testsupport/timeedit/TrackViewFixture.h"

#include <map>
#include <string>
#include <vector>

inline constexpr std::int32_t volumeTag { 1025 };
inline constexpr std::int32_t muteTag { 1027 };
inline constexpr std::int32_t depthTag { 1040 };

// A device with a level (0..127), a switch and a reversed depth (0 at the top).
class LaneDevice : public PDevice {
public:
    LaneDevice() : PDevice("Mixer") {
        values[volumeTag] = new UIntValue(0, 127);
        values[muteTag] = new UValue;
        auto* depth = new UIntValue(0, 100);
        depth->setKind(UValue::kindReversed);
        values[depthTag] = depth;
    }
    ~LaneDevice() override {
        for (auto& [tag, value] : values) value->release();
    }
    int getNumParameters() const override { return 3; }
    std::int32_t getParameterId(int index) const override {
        static constexpr std::int32_t ids[] { volumeTag, muteTag, depthTag };
        return index >= 0 && index < 3 ? ids[index] : -1;
    }
    bool getParameterName(std::int32_t id, CmText& name) const override {
        if (!values.count(id)) return false;
        name = id == volumeTag ? "Volume" : id == muteTag ? "Mute" : "Depth";
        return true;
    }
    UValue* getParameter(std::int32_t id) const override {
        const auto found = values.find(id);
        return found == values.end() ? nullptr : found->second;
    }
    std::map<std::int32_t, UValue*> values;
};

struct LanePoint {
    double time;
    float value;
};

class AutoLaneTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        PAutoTrackView::registerViews();
        automation = new MAutomationTrackEvent(root.get(), PDeviceLink());
        static_cast<MListNode*>(root->getNode())->insertEvent(automation);
        track().activate();
        track().setDevice(&device);
        track().getAutomation().setRead(true);
        tracksChanged();
        ASSERT_NE(autoLane(), nullptr);
    }
    void TearDown() override {
        track().deactivate();
        TrackViewTest::TearDown();
    }
    MAutomationTrack& track() { return *automation->getAutomationTrack(); }
    PAutoTrackView* autoLane() { return dynamic_cast<PAutoTrackView*>(lane(0)); }
    void addPoints(std::int32_t tag, const std::vector<LanePoint>& points) {
        track().addParameter(tag, points.empty() ? 0.0f : points.front().value);
        for (const LanePoint& p : points)
            automation->getPointList()->insertEvent(new MParamEvent(p.time, tag, p.value, false));
        settle();
    }
    std::vector<LanePoint> pointsOf(std::int32_t tag) {
        std::vector<LanePoint> found;
        MAutoListNode* list = automation->getPointList();
        for (int i = 0; i < list->getEventCount(); ++i) {
            auto* point = dynamic_cast<MParamEvent*>(list->getEventAt(i));
            if (point && point->getTag() == tag) found.push_back({ point->getStart(), point->getValue() });
        }
        return found;
    }
    void useTool(GTool* tool) {
        list->setTool(tool);
        tool->release();
    }
    int laneHeight() { return autoLane()->getFrame().getHeight(); }
    // The row of a value in the shown lane.
    int rowOf(float value) { return PAutoTrackView::valueToY(value, laneHeight(), autoLane()->getReductionMode()); }
    UPoint at(int x, int y) { return onScreen(0, x, y); }
    std::string lastUndoTitle() {
        GAction* action = root->getHistory()->peekUndo();
        return action ? action->getTitle().getChars() : "";
    }

    LaneDevice device;
    MAutomationTrackEvent* automation { nullptr };  // the root's list holds it
};
