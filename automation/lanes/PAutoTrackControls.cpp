#include "automation/lanes/PAutoTrackControls.h"

#include "automation/MAutoListNode.h"
#include "automation/MAutoTrackRemoveTagCommand.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/lanes/PAutoTagListValue.h"
#include "automation/lanes/PAutoTrackView.h"
#include "automation/lanes/PSelectParamDialog.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "devices/PController.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "gui/application/UController.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UOptionToggle.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/menus/UContextMenu.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(PAutoTrackControls, PTrackControls, 0)

namespace {

UTranslationRecord autoWriteTip { "Write Automation" };
UTranslationRecord autoReadTip { "Read Automation" };
UTranslationRecord autoMuteTip { "Mute Automation" };
UTranslationRecord autoLockTip { "Lock" };
UTranslationRecord autoAppendTip { "Append Automation Track" };
UTranslationRecord autoHideTip { "Hide Automation Track" };
UTranslationRecord autoCloseText { "Close Automation Track" };
UTranslationRecord autoRemoveParameterText { PAutoTrackControls::removeParameterTitle };
UTranslationRecord autoSelectAllText { "Select All Events" };
UTranslationRecord autoRemoveTrackText { "Remove Track" };
constexpr std::uint16_t autoSwitchStyle { 1 };
constexpr std::uint16_t autoFieldFlags { 1 };
constexpr std::uint32_t autoBottomAutosize { 0x800 };

UValue* ownValue(CmObject* client, std::int32_t tag) {
    auto* value = new UValue;
    value->setClient(client, tag);
    return value;
}

void dropValue(UValue*& value) {
    if (!value) return;
    value->setClient(nullptr, 0);
    value->release();
    value = nullptr;
}

}  // namespace

PAutoTrackControls::PAutoTrackControls() = default;

PAutoTrackControls::PAutoTrackControls(MAutomationTrackEvent* track)
    : PTrackControls(URect(0, 0, defaultWidth, defaultHeight), track), autoTrack(track) {
    setBackground(UBrush(UColor::fromRgb(backgroundRgb)));
    if (!track) return;
    track->retain();
    track->addDependent(this);
    if (MAutomationTrack* automation = getAutomationTrack()) automation->addDependent(this);
    menuValue = new PAutoTagListValue(track);
    menuValue->setClient(this, menuTag);
    lockValue = ownValue(this, lockTag);
    muteValue = ownValue(this, muteTag);
    appendValue = ownValue(this, appendItem);
    hideValue = ownValue(this, hideItem);
    buildControls();
    refreshFromTrack();
    refreshController();
    MAutomationTrack* automation = getAutomationTrack();
    std::int32_t first = -1;
    if (automation && !automation->getParameterTag(0, first)) {
        PController* controller = automation->getController();
        first = controller ? controller->getParameterId(0) : -1;
        const UValue* value = controller && first >= 0 ? controller->getParameter(first) : nullptr;
        if (first >= 0) automation->addParameter(first, value ? value->getNormalized() : 0.0f);
    }
    if (first >= 0) showTag(first);
    if (first >= 0 && !automation->hasParameterData(first)) untouchedFirst = first;
}

PAutoTrackControls::~PAutoTrackControls() {
    if (autoTrack) {
        autoTrack->removeDependent(this);
        if (MAutomationTrack* automation = getAutomationTrack()) automation->removeDependent(this);
    }
    if (menuValue) {
        menuValue->setClient(nullptr, 0);
        menuValue->release();
    }
    dropValue(lockValue);
    dropValue(muteValue);
    dropValue(appendValue);
    dropValue(hideValue);
    if (autoTrack) autoTrack->release();
}

CmObject* PAutoTrackControls::makeControls(CmObject* model, CmObject*) {
    auto* track = dynamic_cast<MAutomationTrackEvent*>(model);
    return track ? new PAutoTrackControls(track) : nullptr;
}

MAutomationTrack* PAutoTrackControls::getAutomationTrack() const {
    return autoTrack ? autoTrack->getAutomationTrack() : nullptr;
}

PTrackList* PAutoTrackControls::trackList() const {
    PTrackListEntry* entry = getTrackListEntry();
    return entry ? entry->getList() : nullptr;
}

PAutoTrackView* PAutoTrackControls::getLane() const {
    PTrackListEntry* entry = getTrackListEntry();
    for (int index = 0; entry && index < entry->countViews(); ++index)
        if (auto* lane = dynamic_cast<PAutoTrackView*>(entry->viewAt(index))) return lane;
    return nullptr;
}

// The row keeps its parameter: a row made again shows it; a new row keeps what the
// header shows.
void PAutoTrackControls::setTrackListEntry(PTrackListEntry* newEntry) {
    PTrackControls::setTrackListEntry(newEntry);
    MAutomationTrack* automation = getAutomationTrack();
    if (!newEntry || !menuValue || !automation) return;
    const std::int32_t stored = newEntry->getReservedIndex();
    if (stored >= 0 && automation->findParameter(stored) >= 0)
        showTagInGroup(stored);
    else if (menuValue->getTagValue() >= 0)
        showTagInGroup(menuValue->getTagValue());
}

// ---- The controls -----------------------------------------------------------------------------

USwitch* PAutoTrackControls::addSwitch(const URect& frame, UValue* value, int picture, const char* tip) {
    FSharedHolder<UBitmapResource> bitmap(new UBitmapResource(picture, nullptr));
    auto* control = new USwitch(frame, value, bitmap.get(), autoSwitchStyle);
    control->setFrame(frame, false);
    control->setTooltip(tip);
    addSubview(control);
    return control;
}

void PAutoTrackControls::buildControls() {
    const CmText* name = autoTrack->getName();
    nameLabel = new ULabel(URect(10, 2, 81, 16), name ? name->getChars() : "", 0, 0);
    addSubview(nameLabel);
    MAutomationTrack* automation = getAutomationTrack();
    writeSwitch = addSwitch(URect(83, 2, 99, 16), automation->getAutomation().getWriteValue(), writePicture,
                            getTranslatedString(&autoWriteTip));
    readSwitch = addSwitch(URect(99, 2, 115, 16), automation->getAutomation().getReadValue(), readPicture,
                           getTranslatedString(&autoReadTip));
    addSwitch(URect(115, 2, 131, 16), muteValue, mutePicture, getTranslatedString(&autoMuteTip));
    addSwitch(URect(131, 2, 147, 16), lockValue, lockPicture, getTranslatedString(&autoLockTip));
    auto* menu = new UOptionMenu(URect(10, 18, 115, 32), autoFieldFlags, menuValue, nullptr, -1);
    menu->setWantsFocus(false);
    addSubview(menu);
    menuControl = menu;
    const int h = getFrame().getHeight();
    USwitch* append = addSwitch(URect(0, h - 10, 10, h), appendValue, rowPicture, getTranslatedString(&autoAppendTip));
    append->setAutosizeFlags(autoBottomAutosize);
    addSwitch(URect(0, 0, 10, 10), hideValue, rowPicture, getTranslatedString(&autoHideTip));
}

void PAutoTrackControls::placeValueControl(UValue* value) {
    if (valueControl) {
        removeSubview(valueControl);
        valueControl->release();
        valueControl = nullptr;
    }
    if (!value) return;
    const URect frame(117, 18, 158, 32);
    if (value->getKind() == UValue::kindBoolean)
        valueControl = new UOptionToggle(frame, autoFieldFlags, value, nullptr, -1);
    else
        valueControl = new UValueBox(frame, autoFieldFlags, value, nullptr, -1);
    valueControl->setWantsFocus(false);
    addSubview(valueControl);
}

// The Lock button and the Write switch follow the track event.
void PAutoTrackControls::refreshFromTrack() {
    const bool locked = autoTrack->isLocked();
    if (lockValue->getValue() != (locked ? 1 : 0)) lockValue->setValue(locked ? 1 : 0);
    MAutomationTrack* automation = getAutomationTrack();
    if (locked && automation && automation->getAutomation().getWrite()) automation->getAutomation().setWrite(false);
    if (writeSwitch) writeSwitch->setEnabled(!locked);
}

// The name, the menu and the value control follow the bound controller.
void PAutoTrackControls::refreshController() {
    MAutomationTrack* automation = getAutomationTrack();
    PController* controller = automation ? automation->getController() : nullptr;
    const bool live = controller && automation->isActive();
    if (nameLabel) {
        const CmText* name = autoTrack->getName();
        nameLabel->setTitle(name ? name->getChars() : "");
    }
    if (menuControl) menuControl->setEnabled(live);
    const std::int32_t tag = menuValue->getTagValue();
    UValue* value = live && tag >= 0 ? controller->getParameter(tag) : nullptr;
    if (!valueControl || valueControl->getValueObject() != value) placeValueControl(value);
    if (valueControl) valueControl->setEnabled(live);
}

void PAutoTrackControls::setLocked(bool locked) {
    autoTrack->setFlag(lockFlags, locked);
    if (MDataNode* node = autoTrack->getNode()) {
        node->setChangeFlag(MDataNode::rangeChanged, true);
        node->changed(1);
    }
    MAutomationTrack* automation = getAutomationTrack();
    if (locked && automation) automation->getAutomation().setWrite(false);
    if (writeSwitch) writeSwitch->setEnabled(!locked);
    autoTrack->changed(1);
}

// ---- Tags -------------------------------------------------------------------------------------

void PAutoTrackControls::showTagInRow(PTrackListEntry* row, std::int32_t tag) {
    row->setReservedIndex(tag);
    for (int index = 0; index < row->countViews(); ++index) {
        UView* view = row->viewAt(index);
        if (auto* lane = dynamic_cast<PAutoTrackView*>(view)) lane->selectParameter(tag);
        if (auto* header = dynamic_cast<PAutoTrackControls*>(view)) header->showTag(tag);
    }
}

void PAutoTrackControls::showTagInGroup(std::int32_t tag) {
    PTrackListEntry* entry = getTrackListEntry();
    if (!entry) {
        showTag(tag);
        return;
    }
    showTagInRow(entry, tag);
    if (!entry->hasView(this)) showTag(tag);
}

void PAutoTrackControls::showTag(std::int32_t tag) {
    menuValue->setNotifyEnabled(false);
    menuValue->setTagValue(tag);
    menuValue->setNotifyEnabled(true);
    if (menuValue->getValue() >= 0) rememberedIndex = menuValue->getValue();
    MAutomationTrack* automation = getAutomationTrack();
    const bool muted = automation && automation->isParameterMuted(tag);
    muteValue->setNotifyEnabled(false);
    muteValue->setValue(muted ? 1 : 0);
    muteValue->setNotifyEnabled(true);
    PController* controller = automation ? automation->getController() : nullptr;
    placeValueControl(controller ? controller->getParameter(tag) : nullptr);
    redraw();
}

// A track made for a device shows the device's first parameter, which writing may never
// touch: once another parameter is written the row shows that one, so that the lane shows
// the move made and not a flat line.
void PAutoTrackControls::followWrittenParameter() {
    MAutomationTrack* automation = getAutomationTrack();
    if (untouchedFirst < 0 || !automation) return;
    if (menuValue->getTagValue() != untouchedFirst || automation->hasParameterData(untouchedFirst)) {
        untouchedFirst = -1;
        return;
    }
    for (int i = 0; i < automation->getParameterCount(); ++i) {
        std::int32_t tag = -1;
        if (!automation->getParameterTag(i, tag) || tag == untouchedFirst || !automation->hasParameterData(tag))
            continue;
        untouchedFirst = -1;
        showTagInGroup(tag);
        return;
    }
}

void PAutoTrackControls::menuChosen() {
    const int index = menuValue->getValue();
    if (index < 0) return;
    if (index == menuValue->getAddIndex()) {
        const std::int32_t added = askForParameter();
        if (added == -1) {
            menuValue->setNotifyEnabled(false);
            menuValue->setValue(rememberedIndex);
            menuValue->setNotifyEnabled(true);
            return;
        }
        menuValue->setNotifyEnabled(false);
        menuValue->setTagValue(added);
        menuValue->setNotifyEnabled(true);
    }
    const std::int32_t tag = menuValue->getTagValue();
    if (tag >= 0) showTagInGroup(tag);
}

std::int32_t PAutoTrackControls::askForParameter() {
    FSharedHolder<PSelectParamDialog> dialog(new PSelectParamDialog(autoTrack));
    dialog->run();
    return dialog->isConfirmed() ? dialog->getResult() : -1;
}

// ---- Rows -------------------------------------------------------------------------------------

void PAutoTrackControls::appendRows(bool all) {
    PTrackList* list = trackList();
    MAutomationTrack* automation = getAutomationTrack();
    if (!list || !automation) return;
    std::vector<std::int32_t> tags;
    if (all) {
        std::vector<std::int32_t> shown;
        for (int row = 0; row < list->countEntries(); ++row) {
            PTrackListEntry* each = list->entryAt(row);
            for (int index = 0; index < each->countViews(); ++index)
                if (auto* lane = dynamic_cast<PAutoTrackView*>(each->viewAt(index))) shown.push_back(lane->getTag());
        }
        for (int index = 0; index < automation->getParameterCount(); ++index) {
            std::int32_t tag = -1;
            automation->getParameterTag(index, tag);
            if (std::find(shown.begin(), shown.end(), tag) == shown.end()) tags.push_back(tag);
        }
    } else {
        std::int32_t next = -1;
        automation->getParameterTag(menuValue->getValue() + 1, next);
        tags.push_back(next);
    }
    int row = list->indexOfEntry(getTrackListEntry());
    for (std::int32_t tag : tags) {
        ++row;
        list->insertTrack(row, autoTrack);
        // The row's header and lane come with the list's change.
        FDependencies::getGlobal()->flushDeferred(nullptr);
        if (PTrackListEntry* added = list->entryAt(row); added && tag >= 0) showTagInRow(added, tag);
    }
}

bool PAutoTrackControls::removeRow() {
    PTrackList* list = trackList();
    if (!list || list->countEntriesOfTrack(autoTrack) < 2) return false;
    return list->removeEntry(getTrackListEntry());
}

void PAutoTrackControls::removeParameter() {
    PAutoTrackView* lane = getLane();
    MAutomationTrack* automation = getAutomationTrack();
    MAutoListNode* points = autoTrack->getPointList();
    if (!lane || !automation || !points || lane->getTag() < 0) return;
    const std::int32_t tag = lane->getTag();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (MParamEvent* point : lane->tagPoints()) macro->append(new MRemoveCommand(point, points));
    if (automation->getParameterCount() > 1) macro->append(new MAutoTrackRemoveTagCommand(automation, tag));
    macro->performIfNotEmpty(getTranslatedString(&autoRemoveParameterText), autoTrack->getRoot());
}

// ---- Changes and messages ---------------------------------------------------------------------

void PAutoTrackControls::update(CmObject* sender, FChangeMessage message) {
    if (!autoTrack) {
        PTrackControls::update(sender, message);
        return;
    }
    MAutomationTrack* automation = getAutomationTrack();
    if (sender == autoTrack || (automation && sender == automation)) {
        refreshFromTrack();
        if (sender == automation) refreshController();
        followWrittenParameter();
        if (menuValue->getValue() == -1) menuValue->setValue(0);
        PAutoTrackView* lane = getLane();
        if (lane && lane->getTag() != menuValue->getTagValue() && menuValue->getTagValue() >= 0)
            showTagInGroup(menuValue->getTagValue());
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        PTrackControls::update(sender, message);
        return;
    }
    if (value == lockValue) {
        setLocked(value->getValue() != 0);
    } else if (value == menuValue) {
        menuChosen();
    } else if (value == muteValue) {
        if (automation && menuValue->getTagValue() >= 0)
            automation->setParameterMuted(menuValue->getTagValue(), value->getValue() != 0);
    } else if (value == appendValue) {
        if (value->getValue() != 0) {
            UController* controller = UController::get();
            appendRows(controller && (controller->pollModifiers() & UController::controlBit));
            value->setValue(0);
        }
    } else if (value == hideValue) {
        if (value->getValue() == 0) {
            if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(this, new FMessage(removeRowMessage));
        } else {
            value->setValue(0);
        }
    } else {
        PTrackControls::update(sender, message);
    }
}

int PAutoTrackControls::handleMessage(FMessage* message) {
    if (message->isNamed(removeRowMessage)) return removeRow() ? 1 : -1;
    if (message->isId(UContextMenu::contextMenuMessage)) return onContextMenu(message);
    if (message->isId(UController::menuChosenMessage)) {
        const int handled = onCommand(message->getIntAttribute("Tag"));
        if (handled) return handled;
    }
    return PTrackControls::handleMessage(message);
}

int PAutoTrackControls::onContextMenu(FMessage* message) {
    auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
    PTrackList* list = trackList();
    MAutomationTrack* automation = getAutomationTrack();
    if (!menu || !automation) return -1;
    if (list && list->countEntriesOfTrack(autoTrack) > 1)
        menu->addItem(getTranslatedString(&autoCloseText), hideItem, this);
    menu->addItem(getTranslatedString(&autoAppendTip), appendItem, this);
    if (selectsAllEvents()) menu->addItem(getTranslatedString(&autoSelectAllText), selectAllEventsItem, this);
    if (automation->getParameterCount() > 1)
        menu->addItem(getTranslatedString(&autoRemoveParameterText), removeParameterItem, this);
    if (canRemoveTrack()) menu->addItem(getTranslatedString(&autoRemoveTrackText), removeTrackItem, this);
    addRemoveSelectedItem(menu);
    return 1;
}

// The points are chosen only while the lane shows them: Read on, and the switch usable.
bool PAutoTrackControls::selectsAllEvents() const {
    MAutomationTrack* automation = getAutomationTrack();
    return automation && automation->getAutomation().getRead() && readSwitch && readSwitch->isEnabled();
}

int PAutoTrackControls::onCommand(std::int32_t tag) {
    switch (tag) {
    case appendItem: {
        UController* controller = UController::get();
        appendRows(controller && (controller->pollModifiers() & UController::controlBit));
        return 1;
    }
    case hideItem: return removeRow() ? 1 : -1;
    case removeParameterItem: removeParameter(); return 1;
    // The menu may have stayed open while Read went off or recording began.
    case selectAllEventsItem: return selectsAllEvents() ? 0 : -1;
    case removeTrackItem: return canRemoveTrack() ? 0 : -1;
    default: return 0;
    }
}
