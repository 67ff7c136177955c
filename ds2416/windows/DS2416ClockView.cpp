#include "ds2416/windows/DS2416ClockView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "ds2416/DS2416Wordclock.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "ds2416/windows/DS2416ClockSelectionValue.h"
#include "ds2416/windows/DS2416RoutingView.h"
#include "ds2416/windows/DS2416VariClockView.h"
#include "gui/application/UController.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/USwitch.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UImage.h"

TARVEX_DEFINE_CLASS(DS2416ClockView, UView, 0)

namespace {

// One flag for every clock view: passing a choice to the channel may come back here
// through the buttons.
bool clockViewPassingChoice = false;

constexpr const char* clockViewSourceNames[DS2416ClockView::sourceCount] {
    "Int. 44.1 kHz", "Int. 48 kHz", "Ext. SI", "Ext. IOA", "Ext. IOB", "Ext. S/PDIF", "Vari. 44.1 kHz", "Vari. 48 kHz",
};

URect clockViewSourceRow(int source, int left, int right) {
    const int top = 8 + 22 * (source - 1);
    return URect(left, top, right, top + 18);
}

}  // namespace

DS2416ClockView::DS2416ClockView(DS2416Device* device, DS2416Wordclock* wordclock)
    : UView(DS2416RoutingView::getClockFrame(), nullptr), device(device), wordclock(wordclock) {
    using V = DS2416RoutingView;
    using namespace ds2416strip;
    clockSource = wordclock->getParameter(DS2416Wordclock::clockSourceTag);
    for (int source = 1; source <= sourceCount; ++source) {
        selections[source - 1].reset(new DS2416ClockSelectionValue(source, this));
        if (clockSource->getValue() == source) selections[source - 1]->setValue(source);
    }
    // Its border goes round the clock view itself: drawn as large as the patchbay's, it would
    // lose its right edge past the view.
    addSubview(new UFrame(V::getClockFrame(), UFrame::etchedStyle, ""));

    addSubview(new UImage(URect(8, 228, 46, 240), V::getRoutingBitmap(V::valueBitmap)));
    addValueBox(this, URect(8, 228, 45, 239), wordclock->getParameter(DS2416Wordclock::frequencyTag));
    addLabel(this, URect(52, 228, 132, 240), "FS Detected", white);

    auto* group = new URadioGroup(URect(0, 0, 96, 184));
    for (int source = 1; source <= sourceCount; ++source) {
        auto* button = new USwitch(clockViewSourceRow(source, 8, 32), selections[source - 1].get(),
                                   V::getRoutingBitmap(V::sourceButtonBitmap), sourceButtonStyle);
        sourceButtons[source - 1] = button;
        group->addSubview(button);
    }
    addSubview(group);
    for (int source = 1; source <= sourceCount; ++source)
        addLabel(this, clockViewSourceRow(source, 40, 120), clockViewSourceNames[source - 1], white);

    // As wide as its title reaches, so that "Varispeed" shows whole.
    addSubview(
        new DS2416VariClockView(URect(8, 190, 102, 220), wordclock->getParameter(DS2416Wordclock::variSpeedTag)));
    addSwitch(this, URect(8, 264, 32, 282), wordclock->getParameter(DS2416Wordclock::digitalOutFormatTag),
              V::sourceButtonBitmap, formatSwitchStyle);
    addLabel(this, URect(40, 264, 120, 282), "S/PDIF Prof.", white);

    if (UController* controller = UController::get()) {
        controller->addIdleTask(this);
        idleTask = true;
    }
}

DS2416ClockView::~DS2416ClockView() {
    if (idleTask) {
        if (UController* controller = UController::get()) controller->removeIdleTask(this);
    }
    // The buttons may outlive this part of the view for a moment; their values must not
    // call back into it.
    for (auto& selection : selections) {
        if (selection) selection->setClient(nullptr, 0);
        selection.reset();
    }
}

DS2416ClockSelectionValue* DS2416ClockView::getSelection(int source) const {
    return source >= 1 && source <= sourceCount ? selections[source - 1].get() : nullptr;
}

USwitch* DS2416ClockView::getSourceButton(int source) const {
    return source >= 1 && source <= sourceCount ? sourceButtons[source - 1] : nullptr;
}

void DS2416ClockView::update(CmObject* sender, FChangeMessage message) {
    UView::update(sender, message);
    if (sender == nullptr || !sender->isKindOf("UValue") || clockViewPassingChoice || clockSource == nullptr) return;
    auto* chosen = static_cast<UValue*>(sender);
    if (chosen->isUserEditLocked()) return;
    const std::int32_t source = chosen->getTag();
    if (source < 1 || source > sourceCount) return;
    clockViewPassingChoice = true;
    clockSource->userSetValue(chosen->getValue());
    clockViewPassingChoice = false;
}

void DS2416ClockView::showCardSource() {
    if (DS2416ClockSelectionValue* current = getSelection(clockSource->getValue()))
        current->setValue(clockSource->getValue());
}

int DS2416ClockView::handleMessage(FMessage* message) {
    if (message != nullptr && message->isId(idleMessage) && clockSource != nullptr) showCardSource();
    return 0;
}
