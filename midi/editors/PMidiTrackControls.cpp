#include "midi/editors/PMidiTrackControls.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PDevice.h"
#include "devices/PDeviceLink.h"
#include "devices/PSoloMuteState.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRenameCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/controls/UBarScale.h"
#include "gui/controls/UBlinkSwitch.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PBankValue.h"
#include "midi/PMidiInstrument.h"
#include "midi/PProgramValue.h"
#include "midi/editors/PMidiMenuControl.h"
#include "transport/TransportDevice.h"

#include <string>

TARVEX_DEFINE_CLASS(PMidiTrackControls, PTrackControls, 0)

namespace {

const URect nameRect(10, 2, 88, 16);
const URect timebaseRect(89, 4, 98, 13);
const URect recordRect(99, 2, 115, 16);
const URect muteRect(115, 2, 131, 16);
const URect soloRect(131, 2, 147, 16);
const URect outputRect(10, 18, 97, 32);
const URect channelRect(99, 18, 129, 32);
const URect lockRect(131, 18, 147, 32);
// The rows below end where the activity meter's column begins: the meter grows
// down that column with the lane.
const URect inputRect(10, 33, 147, 47);
const URect bankRect(10, 49, 147, 63);
const URect programRect(10, 64, 147, 78);
constexpr int activityLeft { 148 };
constexpr int activityTop { 2 };
constexpr int activityRight { 157 };
constexpr std::uint32_t activityAutosize { 0xE00 };
constexpr std::uint32_t barStyle { 0 };

// A switch that shows its picture in the layout's rectangle: a switch sizes
// itself to its picture (and one without a picture to its title, which would
// spread it over its neighbours).
USwitch* makeSwitch(const URect& frame, int picture, std::uint16_t style, UValue* value) {
    FSharedHolder<UBitmapResource> bitmap(new UBitmapResource(picture, nullptr));
    auto* made = new USwitch(frame, value, bitmap.get(), style);
    made->setFrame(frame, false);
    return made;
}

FSharedHolder<UValue> makeSwitchValue(std::int32_t tag) {
    FSharedHolder<UValue> value(new UValue);
    value->setTag(tag);
    return value;
}

UStringListValue* makeChannelList() {
    auto* list = new UStringListValue;
    list->addItem(PMidiTrackControls::anyChannelText);
    for (int channel = 1; channel <= PMidiTrackControls::channelCount; ++channel)
        list->addItem(std::to_string(channel).c_str());
    return list;
}

}  // namespace

PMidiTrackControls::PMidiTrackControls() = default;

PMidiTrackControls::PMidiTrackControls(MMidiTrackEvent* event)
    : PTrackControls(URect(0, 0, frameWidth, frameHeight), event), trackEvent(event) {
    setBackground(UBrush(UColor::fromRgb(backgroundRgb)));
    if (!trackEvent) return;
    trackEvent->retain();
    midiTrack = trackEvent->getMidiTrack();
    buildControls();
    trackEvent->addDependent(this);
    if (MDataNode* node = trackEvent->getNode()) node->addDependent(this);
    if (midiTrack) {
        midiTrack->addDependent(this);
        update(midiTrack, 1);
    }
}

PMidiTrackControls::~PMidiTrackControls() {
    if (!trackEvent) return;
    if (midiTrack) midiTrack->removeDependent(this);
    if (MDataNode* node = trackEvent->getNode()) node->removeDependent(this);
    trackEvent->removeDependent(this);
    for (UValue* value : { static_cast<UValue*>(nameValue.get()), timebaseValue.get(), muteValue.get(), soloValue.get(),
                           lockValue.get(), static_cast<UValue*>(channelValue.get()) })
        if (value) value->setClient(nullptr, 0);
    removeBankAndProgram();
    trackEvent->release();
}

// ---- building -----------------------------------------------------------------------------

void PMidiTrackControls::addControl(UControl* control, std::int32_t tag, const char* tooltip) {
    control->setClient(this, tag);
    if (tooltip) control->setTooltip(tooltip);
    addSubview(control);
}

void PMidiTrackControls::buildControls() {
    const CmText* name = trackEvent->getName();
    nameValue.reset(new UStringValue(name ? name->getChars() : ""));
    // A name longer than its field shows its head and end around two dots; the whole name
    // is its tooltip, and the edit holds it whole.
    nameEdit = new UTextEdit(nameRect, menuStyle | UTextDisplay::shortenText, nameValue.get(), nullptr);
    addControl(nameEdit, nameTag, nullptr);
    nameEdit->setTooltip(nameValue->getText().getChars());
    timebaseValue = makeSwitchValue(timebaseTag);
    addControl(makeSwitch(timebaseRect, timebasePicture, switchStyle, timebaseValue.get()), timebaseTag,
               "Toggle Timebase");
    if (midiTrack) {
        const TransportDevice* transport = TransportDevice::get();
        FSharedHolder<UBitmapResource> picture(new UBitmapResource(recordPicture, nullptr));
        auto* record = new UBlinkSwitch(recordRect, picture.get(), midiTrack->getRecordEnableValue(),
                                        transport ? transport->getParameter(recordBlinkTag) : nullptr);
        // The layout's rectangle holds whatever size the picture has.
        record->setFrame(recordRect, false);
        record->setTooltip("Record Enable");
        addSubview(record);
        activity = new UBarScale(URect(activityLeft, activityTop, activityRight, frameHeight - 1), barStyle, nullptr,
                                 midiTrack->getActivityValue(), nullptr);
        activity->setAutosizeFlags(activityAutosize);
        addSubview(activity);
    }
    muteValue = makeSwitchValue(muteTag);
    addControl(makeSwitch(muteRect, mutePicture, switchStyle, muteValue.get()), muteTag, "Mute");
    soloValue = makeSwitchValue(soloTag);
    addControl(makeSwitch(soloRect, soloPicture, switchStyle, soloValue.get()), soloTag, "Solo");
    PStudio* studio = PStudio::get();
    outputMenu =
        new UOptionMenu(outputRect, menuStyle, studio ? studio->buildPortMenu(nullptr, true, portDataClass) : nullptr,
                        nullptr, 0, false);
    addControl(outputMenu, outputTag, "Output");
    channelValue.reset(makeChannelList());
    channelValue->setValue(midiTrack ? midiTrack->getMidiChannel() + 1 : 0);
    addControl(new UOptionMenu(channelRect, menuStyle, channelValue.get(), nullptr, 0), channelTag, "Channel");
    lockValue = makeSwitchValue(lockTag);
    addControl(makeSwitch(lockRect, lockPicture, switchStyle, lockValue.get()), lockTag, "Lock");
    inputMenu =
        new UOptionMenu(inputRect, menuStyle, studio ? studio->buildPortMenu(nullptr, false, portDataClass) : nullptr,
                        "Input", titleWidth, false);
    // A titled menu widens itself by its title; the layout's rectangle already holds it.
    inputMenu->setFrame(inputRect, false);
    addControl(inputMenu, inputTag, "Input");
    showPorts();
    nodeChanged();
    showRowsThatFit();
}

bool PMidiTrackControls::layoutSubviews(const URect& oldClientRect) {
    const bool done = PTrackControls::layoutSubviews(oldClientRect);
    showRowsThatFit();
    return done;
}

void PMidiTrackControls::showRowsThatFit() {
    for (UView* row :
         { static_cast<UView*>(inputMenu), static_cast<UView*>(bankControl), static_cast<UView*>(programControl) }) {
        if (!row) continue;
        const bool fits = row->getFrame().bottom <= getHeight();
        if (fits != ((row->getFlags() & Visible) != 0)) fits ? row->show() : row->hide();
    }
    // The meter ends a pixel above the lane's bottom, however tall the lane.
    if (activity) activity->setFrame(URect(activityLeft, activityTop, activityRight, getHeight() - 1), true);
}

// The port the track's routing record names, as the item of the port menu: the
// record is what the project stores and what the studio connects while the
// track is active, so the menu shows the same port JACK shows connected.
int PMidiTrackControls::routedPortItem(bool input) const {
    PStudio* studio = PStudio::get();
    if (!studio || !midiTrack) return 0;
    const PDeviceLink link = input ? midiTrack->getInputLink() : midiTrack->getLink();
    const PDevice* device = link.secondName.isEmpty() ? nullptr : studio->findDeviceByName(link.name.getChars());
    if (!device) return 0;
    const PPort* port =
        input ? device->findOutput(link.secondName.getChars()) : device->findInput(link.secondName.getChars());
    return port ? studio->findPortIndex(port, portDataClass) : 0;
}

void PMidiTrackControls::showPorts() {
    if (outputMenu) outputMenu->setValue(routedPortItem(false));
    if (inputMenu) inputMenu->setValue(routedPortItem(true));
}

UControl* PMidiTrackControls::findControlByTag(std::int32_t tag) const {
    for (UView* view : subviewsInOrder()) {
        auto* control = dynamic_cast<UControl*>(view);
        if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) return control;
    }
    return nullptr;
}

UValue* PMidiTrackControls::getNameValue() const {
    return nameValue.get();
}

void PMidiTrackControls::removeBankAndProgram() {
    for (UControl** control : { &bankControl, &programControl }) {
        if (!*control) continue;
        (*control)->setClient(nullptr, 0);
        removeSubview(*control);
        (*control)->release();
        *control = nullptr;
    }
}

void PMidiTrackControls::rebuildBankAndProgram() {
    removeBankAndProgram();
    PMidiInstrument* instrument = midiTrack ? midiTrack->findInstrument() : nullptr;
    if (instrument) {
        bankControl = new PMidiMenuControl(bankRect, trackEvent, PMidiMenuControl::bankKind);
        programControl = new PMidiMenuControl(programRect, trackEvent, PMidiMenuControl::programKind);
    } else {
        FSharedHolder<PBankValue> bank(new PBankValue);
        FSharedHolder<PProgramValue> program(new PProgramValue);
        bankControl = new UValueBox(bankRect, menuStyle, bank.get(), "Bank", titleWidth);
        programControl = new UValueBox(programRect, menuStyle, program.get(), "Program", titleWidth);
    }
    bankControl->setFrame(bankRect, false);
    programControl->setFrame(programRect, false);
    bankControl->setValue(trackEvent->getBank());
    programControl->setValue(trackEvent->getProgram());
    addControl(bankControl, bankTag, "Bank");
    addControl(programControl, programTag, "Program");
    showRowsThatFit();
}

// ---- changes ------------------------------------------------------------------------------

int PMidiTrackControls::modifiers() {
    UController* controller = UController::get();
    return controller ? controller->pollModifiers() : 0;
}

MMidiTrack* PMidiTrackControls::getMidiTrack() const {
    return midiTrack;
}

void PMidiTrackControls::update(CmObject* sender, FChangeMessage message) {
    if (!trackEvent || !sender) return PTrackControls::update(sender, message);
    if (sender == trackEvent->getNode() || sender == trackEvent) return nodeChanged();
    if (sender == midiTrack) return trackChanged();
    if (sender->isKindOf("UValue")) return valueEdited(static_cast<UValue*>(sender));
    PTrackControls::update(sender, message);
}

void PMidiTrackControls::nodeChanged() {
    const CmText* name = trackEvent->getName();
    if (name && !(nameValue->getText() == *name)) nameValue->setText(name->getChars());
    if (nameEdit) nameEdit->setTooltip(nameValue->getText().getChars());
    timebaseValue->setValue(trackEvent->getTimeDomain().isMusical() ? 1 : 0);
    lockValue->setValue(trackEvent->hasFlag(lockFlags) ? 1 : 0);
}

void PMidiTrackControls::trackChanged() {
    PSoloMuteState* state = midiTrack->getSoloState();
    // The track reports its mute before the studio records it: read it once the studio is done.
    if (state && !applyingSoloOrMute) {
        soloValue->setValue(state->isSoloed() ? 1 : 0);
        muteValue->setValue(state->isMuted() ? 1 : 0);
    }
    if (midiTrack->isActive() || !bankControl) rebuildBankAndProgram();
    showPorts();
}

void PMidiTrackControls::valueEdited(UValue* value) {
    if (value == nameValue.get()) {
        if (nameEdit) nameEdit->setTooltip(nameValue->getText().getChars());
        return rename();
    }
    if (value == lockValue.get()) return lockChanged(value->getValue() != 0);
    switch (value->getTag()) {
    case outputTag: return choosePort(false, value->getValue());
    case inputTag: return choosePort(true, value->getValue());
    case timebaseTag: return toggleTimebase(value->getValue() != 0);
    case channelTag: return midiTrack ? midiTrack->setMidiChannel(value->getValue() - 1) : void();
    case programTag: return trackEvent->setProgram(value->getValue());
    case bankTag: return trackEvent->setBank(value->getValue()), programControl->redraw(), void();
    case muteTag: return setMuteOrSolo(false, value->getValue() != 0);
    case soloTag: return setMuteOrSolo(true, value->getValue() != 0);
    default: return;
    }
}

void PMidiTrackControls::rename() {
    MRoot* root = trackEvent->getRoot();
    const char* name = nameValue->getText().getChars();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    macro->append(new MRenameCommand(trackEvent, name, trackEvent->getParent()));
    const int held = modifiers() & (UController::shiftBit | UController::altBit | UController::controlBit);
    auto* parts = held ? dynamic_cast<MListNode*>(trackEvent->getNode()) : nullptr;
    for (int index = 0; parts && index < parts->getEventCount(); ++index)
        macro->append(new MRenameCommand(parts->getEventAt(index), name, parts));
    macro->perform(setNameTitle, root);
}

void PMidiTrackControls::lockChanged(bool on) {
    trackEvent->setFlag(lockFlags, false);
    if (on) trackEvent->setFlag(lockFlags, true);
    if (MDataNode* node = trackEvent->getParent()) node->changed(1);
}

void PMidiTrackControls::choosePort(bool input, int menuIndex) {
    PStudio* studio = PStudio::get();
    PPort* port = studio && menuIndex > 0 ? studio->findPort(menuIndex, !input, portDataClass) : nullptr;
    const auto apply = [&](MMidiTrack* track) {
        if (input)
            track->setInput(port);
        else
            track->setOutput(port);
    };
    MRoot* root = trackEvent->getRoot();
    auto* tracks =
        root && (modifiers() & UController::controlBit) ? dynamic_cast<MListNode*>(root->getNode()) : nullptr;
    if (!tracks) return midiTrack ? apply(midiTrack) : void();
    for (int index = 0; index < tracks->getEventCount(); ++index) {
        auto* each = dynamic_cast<MMidiTrackEvent*>(tracks->getEventAt(index));
        if (each && each->isClass(trackEvent->getClassName()) && each->getMidiTrack()) apply(each->getMidiTrack());
    }
}

void PMidiTrackControls::toggleTimebase(bool musical) {
    MRoot* root = trackEvent->getRoot();
    if (!root) return;
    TTimeDomain domain;
    if (musical) domain.setMusical(root->getTempoTrack(), root->getSignatureTrack());
    FSharedHolder<MContext> context(new MContext(root));
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    trackEvent->convertTimeDomain(context.get(), macro.get(), domain);
    macro->performIfNotEmpty(toggleTimebaseTitle, root);
}

void PMidiTrackControls::setMuteOrSolo(bool solo, bool on) {
    PStudio* studio = PStudio::get();
    PSoloMuteState* state = midiTrack ? midiTrack->getSoloState() : nullptr;
    if (!studio || !state) return;
    applyingSoloOrMute = true;
    if (solo)
        studio->setSolo(state, on);
    else
        studio->setMute(state, on);
    applyingSoloOrMute = false;
    soloValue->setValue(state->isSoloed() ? 1 : 0);
    muteValue->setValue(state->isMuted() ? 1 : 0);
}

// ---- key commands -------------------------------------------------------------------------

int PMidiTrackControls::flipSwitch(std::int32_t tag) {
    UValue* value = nullptr;
    if (tag == muteTag) value = muteValue.get();
    if (tag == soloTag) value = soloValue.get();
    if (tag == recordBlinkTag && midiTrack) value = midiTrack->getRecordEnableValue();
    if (value) value->userSetValue(value->getValue() ? 0 : 1);
    return 1;
}

int PMidiTrackControls::handleMessage(FMessage* message) {
    if (!message->isId(performMessage)) return PTrackControls::handleMessage(message);
    const auto* action = dynamic_cast<const GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return PTrackControls::handleMessage(message);
    const CmText& name = action->getName();
    if (name.compareChars("Mute") == 0) return flipSwitch(muteTag);
    if (name.compareChars("Solo") == 0) return flipSwitch(soloTag);
    if (name.compareChars("Record Enable") == 0) return flipSwitch(recordBlinkTag);
    return 1;
}
