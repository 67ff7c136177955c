// The audio track header's reactions: the track's channel and switches, the
// folder's name and time base, the user's renames, locks and solo/mute
// presses, its context menu and the key actions of the selected track.

#include "audio/MAEDescriptionCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/editors/PAudioTrackControls.h"
#include "audio/editors/fades/PAutoFadeEditor.h"
#include "automation/MAutomationTrackEvent.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "devices/PChannel.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRenameCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/controls/UBarScale.h"
#include "gui/controls/UBlinkSwitch.h"
#include "gui/controls/USwitch.h"
#include "gui/menus/UContextMenu.h"
#include "gui/values/UStringValue.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

UTranslationRecord hideAutomationText { "Hide Automation" };
UTranslationRecord showAutomationText { "Show Automation" };
UTranslationRecord hideAllAutomationText { "Hide Automation for All Tracks" };
UTranslationRecord showAllAutomationText { "Show Automation for All Tracks" };
UTranslationRecord enableTrackText { "Enable Track" };
UTranslationRecord disableTrackText { "Disable Track" };
UTranslationRecord autoFadesText { "Auto Fades Settings..." };

constexpr const char* soloAction { "Solo" };
constexpr const char* muteAction { "Mute" };
constexpr const char* recordAction { "Record Enable" };
constexpr const char* tagAttribute { "Tag" };

UValue* parameterOf(PChannel* channel, std::int32_t id) {
    return channel ? channel->getParameter(id) : nullptr;
}

PSoloMuteState* soloStateOf(MAudioTrack* track) {
    PChannel* channel = track ? track->getChannel() : nullptr;
    return channel ? channel->getSoloState() : nullptr;
}

}  // namespace

// ---- The track and its channel ------------------------------------------------------------

void PAudioTrackControls::updateFromTrack() {
    MAudioTrack* track = audioTrack();
    PChannel* output = track ? track->getChannel() : nullptr;
    // The meters follow the stereo switch also while no channel feeds them.
    layoutMeters(track && track->isStereo());
    if (output && track->isActive())
        bindChannel(output);
    else
        unbindChannel();
    MAudioTrackEvent* event = audioTrackEvent();
    if (timeBaseSwitch)
        timeBaseSwitch->getValueObject()->setValue(event && event->getNode() &&
                                                   event->getNode()->getTimeDomain().isMusical());
    setSwitchesFromTrack();
}

void PAudioTrackControls::bindChannel(PChannel* output) {
    channel = output;
    firstMeter->setValueObject(parameterOf(channel, leftMeterParameter));
    firstMeter->setPeakValue(parameterOf(channel, leftPeakParameter));
    if (secondMeter) {
        secondMeter->setValueObject(parameterOf(channel, rightMeterParameter));
        secondMeter->setPeakValue(parameterOf(channel, rightPeakParameter));
    }
    recordSwitch->setValueObject(parameterOf(channel, recordParameter));
    bindOptional(monitorSwitch, monitorParameter);
    bindOptional(auxSwitch, auxParameter);
    bindOptional(equalizerSwitch, equalizerParameter);
    bindOptional(insertSwitch, insertParameter);
    watchChannelSwitches(parameterOf(channel, muteParameter), parameterOf(channel, soloParameter));
}

// Mute and solo set in the mixer or from a surface reach the channel's values, not this panel.
void PAudioTrackControls::watchChannelSwitches(UValue* mute, UValue* solo) {
    for (UValue* old : { channelMute, channelSolo })
        if (old) old->removeDependent(this);
    channelMute = mute;
    channelSolo = solo;
    for (UValue* now : { channelMute, channelSolo })
        if (now) now->addDependent(this);
}

void PAudioTrackControls::unbindChannel() {
    watchChannelSwitches(nullptr, nullptr);
    channel = nullptr;
    if (firstMeter) {
        firstMeter->setPeakValue(nullptr);
        firstMeter->setValueObject(nullptr);
    }
    if (secondMeter) {
        secondMeter->setPeakValue(nullptr);
        secondMeter->setValueObject(nullptr);
    }
    if (recordSwitch) recordSwitch->setValueObject(nullptr);
    for (USwitch* control : { monitorSwitch, auxSwitch, equalizerSwitch, insertSwitch })
        if (control) control->setValueObject(nullptr);
}

// A stereo track shows two narrow meters, a mono track one wide meter.
void PAudioTrackControls::layoutMeters(bool stereo) {
    const int h = getFrame().getHeight();
    if (stereo && !secondMeter) {
        setSubviewFrame(firstMeter, URect(meterLeft, meterTop, narrowMeterRight, h - 1), true);
        secondMeter = new UBarScale(URect(secondMeterLeft, meterTop, meterRight, h - 1), meterStyle, &drawMeter,
                                    nullptr, nullptr);
        secondMeter->setAutosizeFlags(meterAutosize);
        addSubview(secondMeter);
    } else if (!stereo && secondMeter) {
        removeSubview(secondMeter);
        secondMeter->release();
        secondMeter = nullptr;
        setSubviewFrame(firstMeter, URect(meterLeft, meterTop, meterRight, h - 1), true);
    }
}

void PAudioTrackControls::bindOptional(USwitch* control, std::int32_t parameter) {
    if (!control) return;
    UValue* value = parameterOf(channel, parameter);
    control->setValueObject(value);
    if (value)
        control->show();
    else
        control->hide();
}

// The channel's values say what the mixer shows; without them the studio's rule does.
void PAudioTrackControls::setSwitchesFromTrack() {
    PSoloMuteState* state = soloStateOf(audioTrack());
    const bool soloed = channelSolo ? channelSolo->getValue() != 0 : state && state->isSoloed();
    const bool muted = channelMute ? channelMute->getValue() != 0 : state && state->isMuted();
    updating = true;
    if (soloSwitch) soloSwitch->getValueObject()->setValue(soloed);
    if (muteSwitch) muteSwitch->getValueObject()->setValue(muted);
    updating = false;
}

// ---- Change notices -----------------------------------------------------------------------

void PAudioTrackControls::update(CmObject* sender, FChangeMessage message) {
    if (sender && (sender == channelMute || sender == channelSolo)) {
        if (message == UValue::valueDestroyed) {
            (sender == channelMute ? channelMute : channelSolo) = nullptr;
            return;
        }
        return setSwitchesFromTrack();
    }
    if (!sender || updating) return PTrackControls::update(sender, message);
    MAudioTrack* track = audioTrack();
    if (sender == track || (track && sender == track->getStereoValue())) return updateFromTrack();
    if (folder && sender == folder->getNode()) return folderChanged();
    if (sender == folder.get()) return;
    if (sender == nameValue) return nameEdited();
    if (lockSwitch && sender == lockSwitch->getValueObject()) return lockChanged();
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return PTrackControls::update(sender, message);
    switch (value->getTag()) {
    case automationTag: {
        UController* controller = UController::get();
        const int modifiers = controller ? controller->pollModifiers() : 0;
        const int control = UController::controlBit;
        const int controlShift = UController::controlBit | UController::shiftBit;
        showAutomation(value->getValue() != 0, modifiers == control || modifiers == controlShift,
                       modifiers == controlShift);
        return;
    }
    case timeBaseTag: return timeBaseChanged();
    case muteTag: return soloOrMuteChanged(false);
    case soloTag: return soloOrMuteChanged(true);
    default: return;
    }
}

void PAudioTrackControls::folderChanged() {
    const CmText* name = folder->getName();
    updating = true;
    nameValue->setText(name ? name->getChars() : "");
    updating = false;
    MAudioTrackEvent* event = audioTrackEvent();
    if (timeBaseSwitch)
        timeBaseSwitch->getValueObject()->setValue(folder->getNode() && folder->getNode()->getTimeDomain().isMusical());
    if (lockSwitch) {
        updating = true;
        lockSwitch->getValueObject()->setValue(event && event->isLocked());
        updating = false;
    }
}

void PAudioTrackControls::nameEdited() {
    MRoot* root = folder ? folder->getRoot() : nullptr;
    if (!root) return;
    const char* text = nameValue->getText().getChars();
    UController* controller = UController::get();
    const bool modifier = controller && controller->pollModifiers() != 0;
    MListNode* parent = folder->getParent();
    if (!modifier) {
        FSharedHolder<MRenameCommand> rename(new MRenameCommand(folder.get(), text, parent));
        rename->perform(renameDescription, root);
        return;
    }
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    macro->append(new MRenameCommand(folder.get(), text, parent));
    MAudioTrackEvent* track = audioTrackEvent();
    MDataNode* node = track ? track->getNode() : nullptr;
    for (int index = 0; node && index < node->getEventCount(); ++index) {
        MEvent* event = node->getEventAt(index);
        if (auto* audio = dynamic_cast<MAudioEvent*>(event))
            macro->append(new MAEDescriptionCommand(audio, node, text));
        else
            macro->append(new MRenameCommand(event, text, node));
    }
    macro->perform(renameDescription, root);
}

void PAudioTrackControls::lockChanged() {
    MAudioTrackEvent* event = audioTrackEvent();
    if (!event) return;
    const bool on = lockSwitch->getValueObject()->getValue() != 0;
    event->setFlag(MEvent::lockFlagsMask, on);
    if (MDataNode* node = event->getNode()) {
        node->extendRange(0.0, 1.0, true);
        node->changed(1);
    }
}

void PAudioTrackControls::timeBaseChanged() {
    MRoot* root = folder ? folder->getRoot() : nullptr;
    if (!root) return;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    FSharedHolder<MContext> context(new MContext(root));
    const bool musical = timeBaseSwitch->getValueObject()->getValue() != 0;
    const TTimeDomain domain = musical ? TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()) : TTimeDomain();
    folder->convertTimeDomain(context.get(), macro.get(), domain);
    macro->performIfNotEmpty(timeBaseDescription, root);
}

void PAudioTrackControls::soloOrMuteChanged(bool solo) {
    PStudio* studio = PStudio::get();
    PSoloMuteState* state = soloStateOf(audioTrack());
    if (!studio || !state) return;
    if (solo)
        studio->setSolo(state, soloSwitch->getValueObject()->getValue() != 0);
    else
        studio->setMute(state, muteSwitch->getValueObject()->getValue() != 0);
}

// Shown, the folder's automation track gets a row right after the folder's (the list makes
// its automation lane and header); hidden, every row of it goes. For all tracks every audio
// track of the list does the same, and their switches follow.
void PAudioTrackControls::showAutomation(bool show, bool, bool allTracks) {
    updating = true;
    automationValue->setValue(show);
    updating = false;
    PTrackListEntry* own = getTrackListEntry();
    PTrackList* list = own ? own->getList() : nullptr;
    if (!list) return;
    std::vector<MAudioTrackFolder*> folders;
    if (allTracks) {
        for (int index = 0; index < list->countEntries(); ++index)
            if (auto* each = dynamic_cast<MAudioTrackFolder*>(list->entryAt(index)->getTrack()))
                if (std::find(folders.begin(), folders.end(), each) == folders.end()) folders.push_back(each);
    } else if (folder) {
        folders.push_back(folder.get());
    }
    for (MAudioTrackFolder* each : folders) {
        MAutomationTrackEvent* automation = each->getAutomationTrackEvent();
        if (!automation) continue;
        if (show && !list->containsTrack(automation)) list->insertTrackAfter(each, automation);
        if (!show) list->removeTrack(automation);
        PTrackListEntry* entry = list->findEntry(each);
        for (int index = 0; entry && index < entry->countViews(); ++index) {
            auto* header = dynamic_cast<PAudioTrackControls*>(entry->viewAt(index));
            if (!header || header == this) continue;
            header->updating = true;
            header->automationValue->setValue(show);
            header->updating = false;
        }
    }
}

// ---- Messages -----------------------------------------------------------------------------

int PAudioTrackControls::handleMessage(FMessage* message) {
    if (message->isId(UContextMenu::contextMenuMessage)) {
        onContextMenu(message);
        return PTrackControls::handleMessage(message);
    }
    if (message->isId(UController::menuChosenMessage)) {
        const std::int32_t tag = message->getIntAttribute(tagAttribute);
        if (tag >= showAutomationItem && tag <= autoFadesItem) return onMenuItem(tag);
    }
    if (message->isId(GAction::submitMessage) && message->getObjectAttribute(GAction::actionAttribute))
        return onAction(message);
    return PTrackControls::handleMessage(message);
}

int PAudioTrackControls::onContextMenu(FMessage* message) {
    auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
    if (!menu) return -1;
    const bool shown = automationValue->getValue() != 0;
    menu->addItem(getTranslatedString(shown ? &hideAutomationText : &showAutomationText), showAutomationItem, this);
    menu->addItem(getTranslatedString(shown ? &hideAllAutomationText : &showAllAutomationText), showAllAutomationItem,
                  this);
    const bool disabled = folder && folder->isMuted();
    menu->addItem(getTranslatedString(disabled ? &enableTrackText : &disableTrackText),
                  disabled ? enableTrackItem : disableTrackItem, this);
    menu->addItem(getTranslatedString(&autoFadesText), autoFadesItem, this);
    return 1;
}

int PAudioTrackControls::onMenuItem(std::int32_t tag) {
    const bool shown = automationValue->getValue() != 0;
    switch (tag) {
    case showAutomationItem: showAutomation(!shown, true, false); return 1;
    case showAllAutomationItem: showAutomation(!shown, true, true); return 1;
    case disableTrackItem: setTrackEnabled(false); return 1;
    case enableTrackItem: setTrackEnabled(true); return 1;
    case autoFadesItem:
        if (!folder || !folder->getAudioTrackEvent()) return 0;
        PAutoFadeEditor::runFor(folder->getAudioTrackEvent());
        return 1;
    default: return 0;
    }
}

void PAudioTrackControls::setTrackEnabled(bool enabled) {
    if (!folder) return;
    folder->setMuted(!enabled);
    setBackground(UBrush(UColor::fromRgb(enabled ? enabledRgb : disabledRgb)));
    invalidate();
}

int PAudioTrackControls::onAction(FMessage* message) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    const char* name = action ? action->getName().getChars() : "";
    UControl* target = nullptr;
    if (std::strcmp(name, soloAction) == 0) target = soloSwitch;
    if (std::strcmp(name, muteAction) == 0) target = muteSwitch;
    if (std::strcmp(name, recordAction) == 0) target = recordSwitch;
    if (target) target->getValueObject()->userSetValue(target->getValueObject()->getValue() ? 0 : 1);
    return 1;
}
