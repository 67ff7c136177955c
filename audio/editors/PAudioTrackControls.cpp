#include "audio/editors/PAudioTrackControls.h"

#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "devices/PChannel.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/controls/UBarScale.h"
#include "gui/controls/UBlinkSwitch.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/menus/UContextMenu.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "transport/TTimeDomain.h"
#include "transport/TransportDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PAudioTrackControls, PTrackControls, 0)

namespace {

UTranslationRecord recordTip { "Record Enable" };
UTranslationRecord soloTip { "Solo" };
UTranslationRecord muteTip { "Mute" };
UTranslationRecord timeBaseTip { "Toggle Timebase" };
UTranslationRecord monitorTip { "Monitor" };
UTranslationRecord auxTip { "Show/Enable Aux Sends" };
UTranslationRecord equalizerTip { "Show/Enable Equalizer" };
UTranslationRecord insertTip { "Show/Enable Inserts" };
UTranslationRecord stereoTip { "Stereo/Mono" };
UTranslationRecord lockTip { "Lock" };
UTranslationRecord automationTip { "Show/Hide Automation" };

UBrush backgroundFor(bool muted) {
    return UBrush(UColor::fromRgb(muted ? PAudioTrackControls::disabledRgb : PAudioTrackControls::enabledRgb));
}

}  // namespace

PAudioTrackControls::PAudioTrackControls() = default;

PAudioTrackControls::PAudioTrackControls(MAudioTrackFolder* folder)
    : PTrackControls(URect(0, 0, defaultWidth, defaultHeight), folder ? folder->getAudioTrackEvent() : nullptr) {
    rememberedParameters.reserve(10);
    if (folder) folder->retain();
    this->folder.reset(folder);
    setBackground(backgroundFor(folder && folder->isMuted()));
    if (folder) {
        folder->addDependent(this);
        if (MDataNode* node = folder->getNode()) node->addDependent(this);
    }
    if (MAudioTrack* track = audioTrack()) {
        track->addDependent(this);
        track->getStereoValue()->addDependent(this);
    }
    automationValue = new UValue;
    automationValue->setClient(this, automationTag);
    const CmText* name = folder ? folder->getName() : nullptr;
    nameValue = new UStringValue(name ? name->getChars() : "");
    nameValue->setClient(this, nameTag);
    layoutControls();
}

PAudioTrackControls::~PAudioTrackControls() {
    clearControls();
    if (folder) {
        folder->removeDependent(this);
        if (MDataNode* node = folder->getNode()) node->removeDependent(this);
    }
    if (MAudioTrack* track = audioTrack()) {
        track->removeDependent(this);
        track->getStereoValue()->removeDependent(this);
    }
    if (automationValue) {
        automationValue->setClient(nullptr, 0);
        automationValue->release();
    }
    if (nameValue) {
        nameValue->setClient(nullptr, 0);
        nameValue->release();
    }
}

MAudioTrackEvent* PAudioTrackControls::audioTrackEvent() const {
    return folder ? folder->getAudioTrackEvent() : nullptr;
}

MAudioTrack* PAudioTrackControls::audioTrack() const {
    return folder ? folder->getAudioTrack() : nullptr;
}

UValue* PAudioTrackControls::getNameValue() const {
    return nameValue;
}

bool PAudioTrackControls::setFrame(const URect& frame, bool invalidate) {
    PTrackControls::setFrame(frame, invalidate);
    layoutControls();
    return true;
}

// ---- Layout -------------------------------------------------------------------------------

void PAudioTrackControls::layoutControls() {
    const int height = getFrame().getHeight();
    const int mode = height >= tallHeight ? tallMode : height >= twoRowHeight ? twoRowMode : smallMode;
    if (mode == layoutMode) return;
    clearControls();
    layoutMode = mode;
    createControls();
    updateFromTrack();
    soloSwitch->setClient(this, soloTag);
    muteSwitch->setClient(this, muteTag);
    setSwitchesFromTrack();
}

void PAudioTrackControls::clearControls() {
    unbindChannel();
    while (UView* subview = getFirstSubview()) {
        removeSubview(subview);
        subview->release();
    }
    recordSwitch = nullptr;
    monitorSwitch = soloSwitch = muteSwitch = auxSwitch = equalizerSwitch = insertSwitch = nullptr;
    stereoSwitch = automationSwitch = timeBaseSwitch = lockSwitch = nullptr;
    firstMeter = secondMeter = nullptr;
}

USwitch* PAudioTrackControls::addSwitch(const URect& frame, UValue* value, int picture, std::uint16_t style,
                                        const char* tip) {
    FSharedHolder<UBitmapResource> bitmap(new UBitmapResource(picture, nullptr));
    auto* control = new USwitch(frame, value, bitmap.get(), style);
    // The layout's rectangle holds whatever size the picture has.
    control->setFrame(frame, false);
    control->setTooltip(tip);
    addSubview(control);
    return control;
}

void PAudioTrackControls::createControls() {
    const int h = getFrame().getHeight();
    auto* name = new UTextEdit(URect(10, 2, 88, 16), nameDisplayFlags, nameValue, nullptr);
    addSubview(name);
    FSharedHolder<UBitmapResource> recordBitmap(new UBitmapResource(recordPicture, nullptr));
    TransportDevice* transport = TransportDevice::get();
    recordSwitch = new UBlinkSwitch(URect(99, 2, 115, 16), recordBitmap.get(), nullptr,
                                    transport ? transport->getParameter(transportRecordParameter) : nullptr);
    recordSwitch->setFrame(URect(99, 2, 115, 16), false);
    recordSwitch->setTooltip(getTranslatedString(&recordTip));
    addSubview(recordSwitch);
    soloSwitch =
        addSwitch(URect(131, 2, 147, 16), nullptr, soloPicture, panelSwitchStyle, getTranslatedString(&soloTip));
    muteSwitch =
        addSwitch(URect(115, 2, 131, 16), nullptr, mutePicture, panelSwitchStyle, getTranslatedString(&muteTip));
    firstMeter = new UBarScale(URect(meterLeft, meterTop, meterRight, h - 1), meterStyle, &drawMeter, nullptr, nullptr);
    firstMeter->setAutosizeFlags(meterAutosize);
    addSubview(firstMeter);
    timeBaseSwitch =
        addSwitch(URect(89, 4, 98, 13), nullptr, timeBasePicture, plainSwitchStyle, getTranslatedString(&timeBaseTip));
    timeBaseSwitch->setClient(this, timeBaseTag);
    if (layoutMode != smallMode) {
        monitorSwitch = addSwitch(URect(99, 18, 115, 32), nullptr, monitorPicture, panelSwitchStyle,
                                  getTranslatedString(&monitorTip));
        auxSwitch =
            addSwitch(URect(10, 18, 26, 32), nullptr, auxPicture, panelSwitchStyle, getTranslatedString(&auxTip));
        equalizerSwitch = addSwitch(URect(27, 18, 43, 32), nullptr, equalizerPicture, panelSwitchStyle,
                                    getTranslatedString(&equalizerTip));
        insertSwitch =
            addSwitch(URect(44, 18, 67, 32), nullptr, insertPicture, panelSwitchStyle, getTranslatedString(&insertTip));
        MAudioTrack* track = audioTrack();
        stereoSwitch = addSwitch(URect(115, 18, 131, 32), track ? track->getStereoValue() : nullptr, stereoPicture,
                                 panelSwitchStyle, getTranslatedString(&stereoTip));
        lockSwitch =
            addSwitch(URect(131, 18, 147, 32), nullptr, lockPicture, panelSwitchStyle, getTranslatedString(&lockTip));
        lockSwitch->getValueObject()->setValue(audioTrackEvent() && audioTrackEvent()->isLocked());
        lockSwitch->setClient(this, lockTag);
    }
    automationSwitch = addSwitch(URect(0, h - 10, 10, h), automationValue, automationPicture, plainSwitchStyle,
                                 getTranslatedString(&automationTip));
    automationSwitch->setAutosizeFlags(cornerAutosize);
}

void PAudioTrackControls::drawMeter(int part, UBarScale* scale, UDrawPort& port, const URect& rect) {
    if (part == UBarScale::emptyPart) {
        port.setBrushColorIndex(UColor::Named::black);
        port.fillRect(rect);
        return;
    }
    if (part != UBarScale::filledPart) return;
    const URect whole(scale->getFrame().getWidth(), scale->getFrame().getHeight());
    const int height = whole.getHeight();
    const int bands[] = { std::max(1, static_cast<int>(height * redBand)),
                          std::max(1, static_cast<int>(height * yellowBand)), height };
    const int colors[] = { UColor::Named::red, UColor::Named::yellow, UColor::Named::green };
    int top = whole.top;
    for (int band = 0; band < 3; ++band) {
        URect lit(whole.left, top, whole.right, whole.top + bands[band]);
        lit.intersect(rect);
        top = whole.top + bands[band];
        if (lit.isEmpty()) continue;
        port.setBrushColorIndex(colors[band]);
        port.fillRect(lit);
    }
}
