// The key editor's following, messages and remembered state: the info line
// shown and hidden, the quantize menu greyed on a seconds axis, the layout
// block, the section written on closing and the part's own undo history.

#include "midi/editors/PMidiEditor.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GFilteredActionProcessor.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UContextMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UScrollView.h"
#include "gui/views/USeparatorView.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MQuantizePresetValue.h"
#include "midi/PLengthSnapValue.h"
#include "midi/PMidiNoteValue.h"
#include "midi/editors/PMidiControllerView.h"
#include "midi/editors/PMidiEditorLayout.h"
#include "midi/editors/PMidiNoteInfoView.h"
#include "midi/editors/PMidiScaleView.h"
#include "midi/editors/PMidiViewer.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTimeValue.h"

#include <algorithm>

namespace {

constexpr std::int32_t projectAction { 2000 };
constexpr std::int32_t projectQuery { 2001 };
constexpr const char* projectCategory { "Project" };
constexpr const char* updateMenusMessage { "UpdateMenus" };
constexpr std::uint32_t timeEditorKeys { 0 };

bool restores(const char* option) {
    const UWindowManager* manager = UWindowManager::peekInstance();
    return manager && manager->restoresOption(option);
}

}  // namespace

PMidiEditor::~PMidiEditor() {
    // A menu update posted after a change of part must not reach the closed editor.
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    writeSection();
    if (UValue* snap = getSnapValue(); snap && noteDisplay) snap->removeDependent(noteDisplay);
    partHistory.reset();
    if (infoLine) infoLine->release();
}

// ---- Following -----------------------------------------------------------------------------

void PMidiEditor::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == showInfoValue.get()) return showInfo(showInfoValue->getValue() != 0);
    if (sender && sender == getTimeScale()) {
        refreshQuantizeMenu();
        return MTimeEditor::update(sender, message);
    }
    if (sender && sender == getModelRoot()) updateTitle();
    MTimeEditor::update(sender, message);
}

bool PMidiEditor::isInfoShown() const {
    return infoLine && infoLine->getSuperview() == this;
}

void PMidiEditor::showInfo(bool on) {
    if (!infoLine || on == isInfoShown()) return;
    const int a = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    const int s = a / 2;
    URect keys = keyboardColumn ? keyboardColumn->getFrame() : URect();
    if (on) {
        const int top = getPaneContainer() ? getPaneContainer()->getFrame().top : 0;
        infoLine->setFrame(URect(a, top, getClientRect().getWidth() - a, top + infoLineHeight), false);
        infoLine->retain();
        insertPane(infoLine, s, infoPaneSide);
        setInfoView(infoLine);
        keys.top += s + infoLineHeight;
    } else {
        removePane(infoLine, s, infoPaneSide);
        infoLine->release();
        setInfoView(nullptr);
        keys.top -= s + infoLineHeight;
    }
    if (keyboardColumn) setSubviewFrame(keyboardColumn, keys, true);
    invalidate();
}

// A seconds axis has no bars for the presets to quantize to: the menu shows "Grid", greyed.
void PMidiEditor::refreshQuantizeMenu() {
    if (!quantizeMenu) return;
    const bool musical = isMusicalAxis();
    const bool showsPresets = quantizeMenu->getValueObject()->isKindOf("MQuantizePresetValue");
    if (musical == showsPresets) return;
    FSharedHolder<UValue> value(musical ? static_cast<UValue*>(new MQuantizePresetValue)
                                        : static_cast<UValue*>(new UStringValue(gridText)));
    quantizeMenu->setValueObject(value.get());
    quantizeMenu->setEnabled(musical);
    quantizeMenu->invalidate();
}

// ---- Messages ------------------------------------------------------------------------------

int PMidiEditor::handleMessage(FMessage* message) {
    if (message->isId(menuChosenMessage)) return onMenuChosen(message);
    if (message->isId(contextMenuMessage)) return onContextMenu(message);
    if (message->isId(projectAction) || message->isId(projectQuery)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        UWindow* owner = getOwnerWindow();
        if (action && owner && action->getCategory() == projectCategory) return owner->handleMessage(message);
    }
    return MTimeEditor::handleMessage(message);
}

int PMidiEditor::onMenuChosen(FMessage* message) {
    const std::int32_t tag = message->getIntAttribute("Tag");
    if (tag != showInfoItem && tag != hideInfoItem) return MTimeEditor::handleMessage(message);
    showInfoValue->userSetValue(tag == showInfoItem ? 1 : 0);
    return 1;
}

int PMidiEditor::onContextMenu(FMessage* message) {
    const int answer = MTimeEditor::handleMessage(message);
    auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(contextMenuAttribute));
    if (answer == -1 || !menu) return answer;
    menu->addItem(UContextMenu::separatorText, 0, nullptr);
    if (isInfoShown())
        menu->addItem(getTranslatedString(&hideInfoText), hideInfoItem, this);
    else
        menu->addItem(getTranslatedString(&showInfoText), showInfoItem, this);
    return answer;
}

// ---- Showing and the undo history ----------------------------------------------------------

bool PMidiEditor::show() {
    if (!shownBefore) {
        shownBefore = true;
        FDefaultPool* pool = FDefaultPool::getGlobal();
        if (auto* size = pool ? static_cast<UPoint*>(pool->getObject(section, sizeKey, "UPoint")) : nullptr)
            setSize(*size);
        if (auto* location = pool ? static_cast<UPoint*>(pool->getObject(section, locationKey, "UPoint")) : nullptr)
            setLocation(*location);
        loadDefaults(sectionValues(), timeEditorKeys);
        if (noteDisplay) {
            FDependencies::getGlobal()->flushDeferred(nullptr);
            noteDisplay->scrollToNotes();
        }
    }
    return MTimeEditor::show();
}

GActionProcessorBase* PMidiEditor::getActionProcessor() const {
    if (partHistory) return partHistory.get();
    return MTimeEditor::getActionProcessor();
}

bool PMidiEditor::setModel(MEditContext* context) {
    if (context == getModel()) return true;
    auto* next = context ? dynamic_cast<MMidiPartEvent*>(context->getEvent()) : nullptr;
    const bool answer = MTimeEditor::setModel(context);
    if (next) {
        part = next;
        makePartHistory();
        if (FMessenger* messenger = FMessenger::getGlobal(); messenger && getWindow())
            messenger->post(this, new FMessage(updateMenusMessage));
    }
    return answer;
}

// ---- Layout block --------------------------------------------------------------------------

int PMidiEditor::getLaneHeight() const {
    const UScrollView* pane = lane ? findScrollViewOf(lane) : nullptr;
    return pane ? pane->getFrame().getHeight() : defaultLaneHeight;
}

void PMidiEditor::fillLayout(PMidiEditorLayout& layout) {
    layout.solo = static_cast<std::int16_t>(hasSoloValue() ? getSoloValue()->getValue() : 0);
    if (noteDisplay) {
        layout.insertVelocity = static_cast<std::int16_t>(insertVelocity ? insertVelocity->getValue() : -1);
        layout.noteColors = static_cast<std::int16_t>(noteColors ? noteColors->getValue() : -1);
        layout.verticalZoom = noteDisplay->getZoom();
        const UScrollView* pane = findScrollViewOf(noteDisplay);
        layout.verticalScroll = pane ? pane->getVerticalPosition() : 0;
    }
    layout.laneHeight = getLaneHeight();
    layout.lengthSnap = static_cast<std::int16_t>(lengthSnapValue ? lengthSnapValue->getValue() : 0);
    layout.showInfo = static_cast<std::int16_t>(!infoLine || isInfoShown() ? 1 : 0);
    layout.musicalAxis = static_cast<std::int16_t>(isMusicalAxis() ? 1 : 0);
}

bool PMidiEditor::storeGeometry(FStream* stream) {
    if (!MTimeEditor::storeGeometry(stream)) return false;
    PMidiEditorLayout layout;
    fillLayout(layout);
    return layout.write(*stream);
}

bool PMidiEditor::restoreGeometry(FStream* stream) {
    if (!MTimeEditor::restoreGeometry(stream)) return false;
    PMidiEditorLayout layout;
    fillLayout(layout);
    // A damaged block is not used at all, as the project window's is not.
    if (layout.read(*stream) != PMidiEditorLayout::Reading::accepted) return false;
    applyLayout(layout);
    return true;
}

void PMidiEditor::applyLayout(const PMidiEditorLayout& layout) {
    if (layout.solo != 0) getSoloValue()->setValue(1);
    if (noteDisplay && insertVelocity && layout.insertVelocity >= 0) insertVelocity->setValue(layout.insertVelocity);
    if (noteDisplay && noteColors && layout.noteColors >= 0) noteColors->setValue(layout.noteColors);
    setLaneHeight(layout.laneHeight);
    if (lengthSnapValue) lengthSnapValue->setValue(layout.lengthSnap);
    if ((layout.showInfo != 0) != (showInfoValue->getValue() != 0)) showInfoValue->userSetValue(layout.showInfo != 0);
    setMusicalAxis(layout.musicalAxis != 0);
    if (!layout.hasZoomAndScroll || !noteDisplay) return;
    if (restores(UWindowManager::zoomOption))
        if (UScale* scale = noteDisplay->getVerticalScale()) scale->setFactor(layout.verticalZoom);
    if (restores(UWindowManager::positionOption)) {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        if (UScrollView* pane = findScrollViewOf(noteDisplay)) pane->setVerticalPosition(layout.verticalScroll);
    }
}

// The separator moves by the difference, so the note display gives or takes the room.
void PMidiEditor::setLaneHeight(int height) {
    if (!separator || !lane) return;
    const int wanted = std::max(height, smallestLaneHeight);
    const int current = getLaneHeight();
    if (wanted != current) separator->moveSeparator(current - wanted, true);
}

// ---- Closing -------------------------------------------------------------------------------

void PMidiEditor::writeSection() {
    FDefaults* values = sectionValues();
    if (!values) return;
    const int half = separator ? separator->getFrame().getHeight() / 2 : 0;
    values->setInt(laneHeightKey, std::max(getLaneHeight() + half, static_cast<int>(smallestLaneHeight)));
    if (insertVelocity) values->setInt(insertVelocityKey, insertVelocity->getValue());
    if (noteColors) values->setInt(noteColorsKey, noteColors->getValue());
    values->setInt(soloStateKey, hasSoloValue() ? getSoloValue()->getValue() : 0);
    if (lengthSnapValue) values->setInt(lengthSnapKey, lengthSnapValue->getValue());
    values->setInt(showInfoKey, infoLine && !isInfoShown() ? 0 : 1);
    values->setInt(musicalAxisKey, isMusicalAxis() ? 1 : 0);
    if (noteDisplay) {
        values->setDouble(verticalZoomKey, noteDisplay->getZoom());
        const UScrollView* pane = findScrollViewOf(noteDisplay);
        values->setInt(verticalScrollKey, pane ? pane->getVerticalPosition() : 0);
    }
    if (getTimeScale()) saveDefaults(values, timeEditorKeys);
}
