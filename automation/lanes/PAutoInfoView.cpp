#include "automation/lanes/PAutoInfoView.h"

#include "automation/MAutoListNode.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/MParamValueCommand.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "devices/PController.h"
#include "engine/MMoveInsideCommand.h"
#include "gui/controls/UOptionToggle.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

#include <cmath>
#include <string>

TARVEX_DEFINE_CLASS(PAutoInfoView, PEventInfoView, 0)

namespace {

UTranslationRecord autoInfoType { "Type" };
UTranslationRecord autoInfoStart { "Start Position" };
UTranslationRecord autoInfoValue { "Value" };
UTranslationRecord autoInfoNoObject { PAutoInfoView::noObjectText };
constexpr int autoInfoLabelWidth { 90 };
constexpr int autoInfoFieldWidth { 110 };
constexpr int autoInfoFlags { 1 };

}  // namespace

PAutoInfoView::PAutoInfoView(const URect& frame, MParamEvent* point) : PEventInfoView(frame, point) {
    MAutomationTrackEvent* track = getAutoTrack();
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    PController* controller = automation ? automation->getController() : nullptr;
    CmText text;
    if (controller && point && controller->getParameterName(point->getTag(), text))
        name = text.getChars();
    else if (!controller)
        name = getTranslatedString(&autoInfoNoObject);
    const UValue* live = controller && point ? controller->getParameter(point->getTag()) : nullptr;
    value = live ? static_cast<UValue*>(live->clone()) : new UFloatValue(0.0f, 1.0f);
    value->setClient(this, valueControlId);
    timeValue = new TTimeValue;
    timeValue->setClient(this, timeControlId);
    int x = 0;
    auto label = [&](UTranslationRecord* record, const char* shown) {
        addSubview(new ULabel(URect(x, 2, x + autoInfoLabelWidth, lineHeight - 2), getTranslatedString(record), 0, 0));
        x += autoInfoLabelWidth;
        if (shown) {
            addSubview(new ULabel(URect(x, 2, x + autoInfoFieldWidth, lineHeight - 2), shown, 0, 0));
            x += autoInfoFieldWidth;
        }
    };
    label(&autoInfoType, name.c_str());
    label(&autoInfoStart, nullptr);
    timeControl = new TTimeControl(URect(x, 0, x + autoInfoFieldWidth, lineHeight), autoInfoFlags, timeValue);
    addSubview(timeControl);
    x += autoInfoFieldWidth;
    label(&autoInfoValue, nullptr);
    const URect field(x, 0, x + autoInfoFieldWidth, lineHeight);
    if (value->getKind() == UValue::kindBoolean)
        valueControl = new UOptionToggle(field, autoInfoFlags, value, nullptr, -1);
    else
        valueControl = new UValueBox(field, autoInfoFlags, value, nullptr, -1);
    addSubview(valueControl);
    eventChanged();
}

PAutoInfoView::~PAutoInfoView() {
    for (UValue* owned : { static_cast<UValue*>(timeValue), value }) {
        if (!owned) continue;
        owned->setClient(nullptr, 0);
        owned->release();
    }
}

CmObject* PAutoInfoView::makeInfo(CmObject* model, CmObject*) {
    auto* point = dynamic_cast<MParamEvent*>(model);
    return point ? new PAutoInfoView(URect(0, 0, 600, lineHeight), point) : nullptr;
}

MParamEvent* PAutoInfoView::getPoint() const {
    return static_cast<MParamEvent*>(getEvent());
}

MAutomationTrackEvent* PAutoInfoView::getAutoTrack() const {
    MParamEvent* point = getPoint();
    MListNode* list = point ? point->getParent() : nullptr;
    return list ? dynamic_cast<MAutomationTrackEvent*>(list->getFirstReferrer()) : nullptr;
}

const char* PAutoInfoView::getParameterName() const {
    return name.c_str();
}

// The controls show the point; they are locked with the track.
void PAutoInfoView::eventChanged() {
    MParamEvent* point = getPoint();
    if (!point || !timeValue || !value) return;
    showing = true;
    timeValue->setRawValue(point->getStart());
    value->setNormalized(point->getValue());
    showing = false;
    MAutomationTrackEvent* track = getAutoTrack();
    const bool editable = !track || !track->isLocked();
    if (timeControl) timeControl->setEnabled(editable);
    if (valueControl) valueControl->setEnabled(editable);
}

void PAutoInfoView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == timeValue) {
        if (!showing) timeChanged();
        return;
    }
    if (sender && sender == value) {
        if (!showing) valueChanged();
        return;
    }
    PEventInfoView::update(sender, message);
}

// A time that leaves the point's place among the points of its parameter is refused.
void PAutoInfoView::timeChanged() {
    MParamEvent* point = getPoint();
    MAutomationTrackEvent* track = getAutoTrack();
    if (!point || !track) return;
    const double time = timeValue->getTime().getValue();
    const MParamEvent* before = point->previousSameTag();
    const MParamEvent* after = point->nextSameTag();
    if (time == point->getStart() || (before && time < before->getStart()) || (after && time > after->getStart())) {
        eventChanged();
        return;
    }
    FSharedHolder<MMoveInsideCommand> move(new MMoveInsideCommand(point, point->getParent(), time, 0));
    move->perform(moveTitle, track->getRoot());
}

float PAutoInfoView::typedValue() const {
    return value->getNormalized();
}

// While the control is dragged each value is set at once outside the history; the drag's end
// records one step from its first value.
void PAutoInfoView::valueChanged() {
    MParamEvent* point = getPoint();
    MAutomationTrackEvent* track = getAutoTrack();
    if (!point || !track) return;
    MDataNode* list = point->getParent();
    if (value->isUserEditLocked()) {
        if (!dragStart) dragStart = point->getValue();
        FSharedHolder<MParamValueCommand> step(new MParamValueCommand(point, list, typedValue()));
        step->execute();
        return;
    }
    if (dragStart) {
        if (point->getValue() != typedValue()) {
            FSharedHolder<MParamValueCommand> last(new MParamValueCommand(point, list, typedValue()));
            last->execute();
        }
        // The point holds the last value now; the step swaps the drag's first value in on undo.
        FSharedHolder<MParamValueCommand> step(new MParamValueCommand(point, list, *dragStart));
        dragStart.reset();
        step->setState(MCommand::doneState);
        step->performDone(valueTitle, track->getRoot(), true);
        return;
    }
    FSharedHolder<MParamValueCommand> step(new MParamValueCommand(point, list, typedValue()));
    step->perform(valueTitle, track->getRoot());
}
