#include "midi/editors/PMidiControllerSelectView.h"

#include "collect/CmBitSet.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "midi/MMidiAfterTouch.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiPolyPressure.h"
#include "midi/MMidiProgramChange.h"
#include "midi/PControllerValue.h"
#include "midi/PMidiNoteValue.h"
#include "midi/editors/PControllerSetupSet.h"
#include "midi/editors/PCtrlSetupDialog.h"
#include "midi/editors/PMidiControllerView.h"
#include "midi/editors/UPolyPressOptionMenu.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <array>

TARVEX_DEFINE_CLASS(PMidiControllerSelectView, UView, 0)

namespace {

const FInitializer controllerSelectViewStartUp(&PMidiControllerSelectView::startUp,
                                               PMidiControllerSelectView::startUpHookName);

constexpr int selectorSpacingMetric { 0 };
const char* const fixedTexts[] { "Velocity", "Pitchbend", "Aftertouch", "Poly Pressure", "Program Change" };
// The menu position of the kinds 0 to 4, and the kind of the positions 0 to 4.
constexpr std::array<int, 5> positionOfFixedKind { 0, 1, 2, 4, 3 };
constexpr std::array<int, 5> kindOfPosition { 0, 1, 2, 4, 3 };

// The kinds a part holds, and the first controller number and poly pressure key met.
struct PartKinds {
    std::array<bool, 6> present {};
    int firstController { -1 };
    int firstKey { -1 };
    bool any { false };
};

int kindOf(const MEvent* event) {
    if (dynamic_cast<const MMidiNote*>(event)) return PMidiControllerView::velocityKind;
    if (dynamic_cast<const MMidiPitchBend*>(event)) return PMidiControllerView::pitchBendKind;
    if (dynamic_cast<const MMidiAfterTouch*>(event)) return PMidiControllerView::afterTouchKind;
    if (dynamic_cast<const MMidiProgramChange*>(event)) return PMidiControllerView::programChangeKind;
    if (dynamic_cast<const MMidiPolyPressure*>(event)) return PMidiControllerView::polyPressureKind;
    if (dynamic_cast<const MMidiController*>(event)) return PMidiControllerView::controllerKind;
    return -1;
}

int readDefault(const char* key) {
    std::int32_t value = 0;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool) pool->readInt(PMidiControllerSelectView::sectionName, key, value);
    return value;
}

}  // namespace

PMidiControllerSelectView::PMidiControllerSelectView()
    : menuSet(std::make_unique<PControllerSetupSet>()),
      usedSet(std::make_unique<CmBitSet>(PControllerSetupSet::controllerCount)) {
}

PMidiControllerSelectView::PMidiControllerSelectView(const URect& frame, PMidiControllerView* laneView)
    : UView(frame, nullptr),
      menuSet(readMenuSet()),
      usedSet(std::make_unique<CmBitSet>(PControllerSetupSet::controllerCount)),
      kindValue(new UStringListValue),
      hoverValue(new UIntValue(-hoverLimit, hoverLimit)),
      keyValue(new PMidiNoteValue(defaultKey)) {
    if (laneView) laneView->retain();
    lane.reset(laneView);
    const UScheme* scheme = getScheme();
    const int gap = scheme ? scheme->getMetric(selectorSpacingMetric) : 2;
    const int width = getWidth();
    kindValue->setTag(kindTag);
    kindValue->setClient(this, kindTag);
    addSubview(new UOptionMenu(URect(0, 0, width, rowHeight), kindMenuStyle, kindValue.get(), nullptr, 0));
    hoverValue->setEnabled(false);
    addSubview(
        new UTextDisplay(URect(0, rowHeight + gap, width, 2 * rowHeight + gap), hoverStyle, hoverValue.get(), nullptr));
    keyValue->setTag(keyTag);
    keyValue->setClient(this, keyTag);
    MEditContext* context = lane ? lane->getContext() : nullptr;
    keyMenu.reset(new UPolyPressOptionMenu(URect(0, 2 * (rowHeight + gap), width, 3 * rowHeight + 2 * gap),
                                           keyValue.get(), context ? context->getNode() : nullptr));
    if (lane) {
        lane->setHoverValue(hoverValue.get());
        lane->setKeyValue(keyValue.get());
    }
    chooseInitialKind();
}

PMidiControllerSelectView::~PMidiControllerSelectView() {
    if (kindValue) kindValue->setClient(nullptr, 0);
    if (keyValue) keyValue->setClient(nullptr, 0);
    if (isKeyMenuShown()) {
        removeSubview(keyMenu.get());
        keyMenu->release();
    }
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!lane || !pool) return;
    pool->setInt(sectionName, selectedKey, lane->getNumber());
    pool->setInt(sectionName, modeKey, lane->getKind());
}

bool PMidiControllerSelectView::startUp() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* section = pool ? pool->getSection(sectionName, 0) : nullptr;
    if (!section || !section->isEmpty()) return true;
    auto* set = new PControllerSetupSet;
    for (int controller : defaultControllers) set->set(controller);
    section->setObject(setupKey, set);
    section->setInt(modeKey, PMidiControllerView::velocityKind);
    section->setInt(selectedKey, 0);
    return true;
}

std::unique_ptr<PControllerSetupSet> PMidiControllerSelectView::readMenuSet() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    const auto* stored =
        pool ? dynamic_cast<const CmBitSet*>(pool->getObject(sectionName, setupKey, "CmBitSet")) : nullptr;
    if (stored) return std::make_unique<PControllerSetupSet>(*stored);
    auto set = std::make_unique<PControllerSetupSet>();
    for (int controller : defaultControllers) set->set(controller);
    return set;
}

// ---- the kind menu --------------------------------------------------------------------------

void PMidiControllerSelectView::chooseInitialKind() {
    if (!lane) return buildMenu();
    const int storedKind = readDefault(modeKey);
    const int storedNumber = readDefault(selectedKey);
    PartKinds kinds;
    MEditContext* context = lane->getContext();
    const MDataNode* part = context ? context->getNode() : nullptr;
    for (int index = 0; part && index < part->getEventCount(); ++index) {
        const MEvent* event = part->getEventAt(index);
        kinds.any = true;
        const int kind = kindOf(event);
        if (kind < 0) continue;
        kinds.present[static_cast<std::size_t>(kind)] = true;
        const int number = static_cast<const MMidiEvent*>(event)->getData1();
        if (kind == PMidiControllerView::controllerKind) {
            usedSet->set(number);
            menuSet->set(number);
            if (kinds.firstController < 0) kinds.firstController = number;
        }
        if (kind == PMidiControllerView::polyPressureKind && kinds.firstKey < 0) kinds.firstKey = number;
    }
    int kind = -1;
    int number = 0;
    if (!kinds.any) {
        kind = storedKind;
        number = storedNumber;
    } else if (storedKind >= 0 && storedKind < 6 && kinds.present[static_cast<std::size_t>(storedKind)]) {
        kind = storedKind;
        number = storedNumber;
        if (kind == PMidiControllerView::controllerKind && number >= 0 && number < PControllerSetupSet::controllerCount)
            menuSet->set(number);
    } else {
        using V = PMidiControllerView;
        for (int candidate : { V::velocityKind, V::controllerKind, V::pitchBendKind, V::afterTouchKind,
                               V::programChangeKind, V::polyPressureKind }) {
            if (!kinds.present[static_cast<std::size_t>(candidate)]) continue;
            kind = candidate;
            number = candidate == V::controllerKind ? kinds.firstController
                                                    : (candidate == V::polyPressureKind ? kinds.firstKey : 0);
            break;
        }
    }
    if (kind == PMidiControllerView::polyPressureKind && number < 0) number = defaultKey;
    building = true;
    buildMenu();
    if (kind >= 0) {
        lane->setMode(kind, number);
        kindValue->setValue(positionOfKind(kind, number));
    }
    building = false;
}

void PMidiControllerSelectView::buildMenu() {
    kindValue->removeAllItems();
    for (const char* text : fixedTexts) kindValue->addItem(text);
    for (int controller = 0; controller < PControllerSetupSet::controllerCount; ++controller) {
        if (!menuSet->test(controller)) continue;
        CmText name;
        PControllerValue::nameOf(controller, name);
        if (usedSet->test(controller)) name.append(usedMark);
        kindValue->addItem(name.getChars());
    }
    kindValue->addItem(setupEntry);
}

int PMidiControllerSelectView::positionOfKind(int kind, int number) const {
    if (kind >= 0 && kind < fixedEntries) return positionOfFixedKind[static_cast<std::size_t>(kind)];
    int position = fixedEntries;
    for (int controller = 0; controller < PControllerSetupSet::controllerCount; ++controller) {
        if (!menuSet->test(controller)) continue;
        if (controller == number) return position;
        ++position;
    }
    return -1;
}

int PMidiControllerSelectView::controllerAt(int position) const {
    int at = fixedEntries;
    for (int controller = 0; controller < PControllerSetupSet::controllerCount; ++controller) {
        if (!menuSet->test(controller)) continue;
        if (at == position) return controller;
        ++at;
    }
    return -1;
}

void PMidiControllerSelectView::chooseEntry(int position) {
    if (!lane) return;
    constexpr int polyPressurePosition { 3 };
    if (position == polyPressurePosition) {
        showKeyMenu(true);
        lane->setMode(PMidiControllerView::polyPressureKind, keyValue->getValue());
        return;
    }
    if (position >= 0 && position < fixedEntries) {
        lane->setMode(kindOfPosition[static_cast<std::size_t>(position)], 0);
    } else if (const int controller = controllerAt(position); controller >= 0) {
        lane->setMode(PMidiControllerView::controllerKind, controller);
    } else if (position == kindValue->getItemCount() - 1) {
        building = true;
        kindValue->setValue(positionOfKind(lane->getKind(), lane->getNumber()));
        building = false;
        if (runSetup()) {
            const int again = kindValue->getValue();
            building = true;
            buildMenu();
            kindValue->setValue(again);
            building = false;
            chooseEntry(again);
            if (FDefaultPool* pool = FDefaultPool::getGlobal())
                pool->setObject(sectionName, setupKey, new PControllerSetupSet(*menuSet));
        }
    }
    showKeyMenu(false);
}

bool PMidiControllerSelectView::runSetup() {
    auto* dialog = new PCtrlSetupDialog(menuSet.get());
    dialog->run();
    const bool changed = dialog->hasChanged();
    dialog->release();
    return changed;
}

// ---- the key menu -----------------------------------------------------------------------------

PMidiNoteValue* PMidiControllerSelectView::getKeyValue() const {
    return keyValue.get();
}

bool PMidiControllerSelectView::isKeyMenuShown() const {
    return keyMenu && keyMenu->getSuperview() == this;
}

void PMidiControllerSelectView::showKeyMenu(bool on) {
    if (!keyMenu || on == isKeyMenuShown()) return;
    if (on) {
        keyMenu->retain();
        addSubview(keyMenu.get());
    } else {
        removeSubview(keyMenu.get());
        keyMenu->release();
    }
}

void PMidiControllerSelectView::update(CmObject* sender, FChangeMessage message) {
    if (sender == kindValue.get() && !building) return chooseEntry(kindValue->getValue());
    if (sender == keyValue.get() && lane && lane->getKind() == PMidiControllerView::polyPressureKind)
        return static_cast<void>(lane->setMode(PMidiControllerView::polyPressureKind, keyValue->getValue()));
    UView::update(sender, message);
}
