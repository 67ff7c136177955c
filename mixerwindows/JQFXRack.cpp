#include "mixerwindows/JQFXRack.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/JQFXPatchConnection.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPFXTypeMenu.h"
#include "mixerwindows/ZSPFileMenu.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPEffectTypeValue.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(JQFXRack, UImage, 0)

namespace {

using B = JQMixerBitmaps;

// The strips' bitmaps load on first use, once the program's resources are there; the
// shut-down hook lets them go.
bool JQFXRackReleaseBitmaps() {
    B::releaseAll();
    return true;
}

const FTerminator JQFXRackShutDown(&JQFXRackReleaseBitmaps, JQFXRack::hookName);

UTranslationRecord JQFXRackDiscardText { JQFXRack::discardText };
UTranslationRecord JQFXRackDiscardButton { JQFXRack::discardButton };
UTranslationRecord JQFXRackKeepButton { JQFXRack::keepButton };

constexpr int JQFXRackFontA { 2 };
constexpr int JQFXRackFontB { 1 };
constexpr int JQFXRackShadowColor { 0 };
constexpr int JQFXRackEditBackground { 0 };
constexpr std::uint16_t JQFXRackSwitchStyle { 513 };
constexpr std::uint16_t JQFXRackProgramMenuStyle { 12352 };
constexpr std::uint16_t JQFXRackOutputMenuStyle { 64 };
constexpr std::uint32_t JQFXRackReturnSliderStyle { 8 };
constexpr int JQFXRackMenuFontSize { 12 };
// A master insert shows its patch indicator from two speakers on.
constexpr int JQFXRackPatchedSpeakers { 2 };

URect JQFXRackAt(int left, int top, int width, int height) {
    return URect(left, top, left + width, top + height);
}

UFont JQFXRackFont(int index, int color) {
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(index);
    font.setColor(UColor(color));
    return font;
}

UValue* JQFXRackValueOf(ANEffect* effect, std::int32_t tag) {
    ZSPContainerValue* values = effect != nullptr ? effect->getParameterValues() : nullptr;
    return values != nullptr ? values->getValue(tag) : nullptr;
}

int JQFXRackSpeakerCount() {
    const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    return mixer != nullptr ? mixer->getMasterOutputs().getSpeakerArrangement().getSpeakerCount() : 0;
}

// Keeps the window from drawing while the strip is rebuilt, and gives back the state it found.
class JQFXRackDeferredDrawing {
public:
    explicit JQFXRackDeferredDrawing(UWindow* shown) : window(shown) {
        if (window == nullptr) return;
        before = window->isUpdateDeferred();
        window->setDrawingDeferred(true);
    }
    ~JQFXRackDeferredDrawing() {
        if (window != nullptr) window->setDrawingDeferred(before);
    }
    JQFXRackDeferredDrawing(const JQFXRackDeferredDrawing&) = delete;
    JQFXRackDeferredDrawing& operator=(const JQFXRackDeferredDrawing&) = delete;

private:
    UWindow* window { nullptr };
    bool before { false };
};

}  // namespace

JQFXRack::JQFXRack(const URect& frame, int newSlotKind, ZSPChannel* newChannel, int newSlot)
    : UImage(frame, B::get(collapsedBitmap)), channel(newChannel), slotKind(newSlotKind), slot(newSlot) {
    addBitmap(B::get(expandedBitmap));
    addBitmap(B::get(expandedSendBitmap));
}

JQFXRack::~JQFXRack() {
    releaseRetired();
}

int JQFXRack::getChannelIndex() const {
    return channel != nullptr ? channel->getChannelNumber() : -1;
}

int JQFXRack::textColorOf(int kind) {
    switch (kind) {
    case ANEffect::slotSend: return 19;
    case ANEffect::slotMasterInsert: return 25;
    default: return 16;
    }
}

ANEffect* JQFXRack::slotEffect() const {
    const AFxManager* manager = AFxManager::global();
    return manager != nullptr ? manager->getEffect(slotKind, getChannelIndex(), slot) : nullptr;
}

void JQFXRack::retireSubviews() {
    while (UView* subview = getFirstSubview()) {
        removeSubview(subview);
        retired.push_back(subview);
    }
}

void JQFXRack::releaseRetired() {
    for (UView* view : retired) view->release();
    retired.clear();
}

void JQFXRack::build(bool expanded) {
    const JQFXRackDeferredDrawing deferred(getWindow());
    if (choosing == 0) releaseRetired();
    retireSubviews();
    if (choosing == 0) releaseRetired();
    selectBitmap(!expanded ? collapsedImage : slotKind == ANEffect::slotSend ? expandedSendImage : expandedImage);

    ANEffect* effect = slotEffect();
    const AFxManager* manager = AFxManager::global();
    auto* type = new ZSPEffectTypeValue;
    type->setMin(0);
    type->setMax(manager != nullptr ? manager->getFoundCount() : 0);
    type->setValue(effect != nullptr ? effect->getPluginIndex() + 1 : 0);
    type->setInstrumentSlot(slotKind == ANEffect::slotInstrument);
    type->setClient(this, effectTypeTag);
    addSlotNumber();

    URect frame = getFrame();
    if (expanded && effect != nullptr) {
        addExpandedControls(effect, type);
        frame.bottom = frame.top + expandedHeight;
    } else {
        const URect menuFrame = JQFXRackAt(98, 6, 131, 15);
        auto* menu = new ZSPFXTypeMenu(menuFrame, type, getShownBitmap(), UPoint(98, 6), slotKind, 0);
        menu->setFont(JQFXRackFont(JQFXRackFontA, textColorOf(slotKind)));
        addSubview(menu);
        onValue = nullptr;
        frame.bottom = frame.top + collapsedHeight;
    }
    setFrame(frame, true);
    type->release();
}

void JQFXRack::addSlotNumber() {
    char number[16];
    std::snprintf(number, sizeof number, "%d", slot + 1);
    const int color = textColorOf(slotKind);
    for (const auto& [left, top, shade] : { std::tuple { 7, 7, JQFXRackShadowColor }, std::tuple { 6, 6, color } }) {
        auto* label = new ULabel(JQFXRackAt(left, top, 12, 12), number, ULabel::alignLeft, ULabel::fitWidth);
        label->setFont(JQFXRackFont(JQFXRackFontA, shade));
        addSubview(label);
    }
}

void JQFXRack::addExpandedControls(ANEffect* effect, UValue* type) {
    const UFont fontA = JQFXRackFont(JQFXRackFontA, textColorOf(slotKind));
    UFont menuFont = JQFXRackFont(JQFXRackFontB, textColorOf(slotKind));
    menuFont.setStyle(static_cast<std::int16_t>(menuFont.getStyle() | UFont::styleBold));
    menuFont.setSize(JQFXRackMenuFontSize);
    auto* menu = new ZSPFXTypeMenu(JQFXRackAt(98, 6, 131, 15), type, getShownBitmap(), UPoint(98, 6), slotKind, 0);
    menu->setFont(menuFont);
    addSubview(menu);

    onValue = JQFXRackValueOf(effect, ZSPContainerValue::onTag);
    if (onValue != nullptr) onValue->setValue(effect->isActive() ? 1 : 0);
    UPoint onPlace(15, 5);
    if (const int speakers = JQFXRackSpeakerCount();
        slotKind == ANEffect::slotMasterInsert && speakers >= JQFXRackPatchedSpeakers) {
        addSubview(new JQFXPatchConnection(JQFXRackAt(3, 4, JQFXPatchConnection::width, JQFXPatchConnection::height),
                                           slot, effect, speakers, onValue));
        onPlace = UPoint(264, 23);
    }
    addSubview(new USwitch(JQFXRackAt(onPlace.x, onPlace.y, 15, 13), onValue, B::get(onBitmap), JQFXRackSwitchStyle));

    auto* name =
        new UTextEdit(JQFXRackAt(100, 24, 119, 12), 0, JQFXRackValueOf(effect, ZSPContainerValue::programNameTag), "");
    name->setFont(fontA);
    name->setDisplayOption(1);
    name->setBackground(UBrush(JQFXRackEditBackground));
    addSubview(name);
    auto* programs = new UOptionMenu(JQFXRackAt(209, 23, 22, 13), JQFXRackProgramMenuStyle,
                                     JQFXRackValueOf(effect, ZSPContainerValue::programListTag), "", -1);
    programs->setFont(fontA);
    addSubview(programs);
    addSubview(new USwitch(JQFXRackAt(66, 4, 28, 15), JQFXRackValueOf(effect, ZSPContainerValue::editorTag),
                           B::get(editorBitmap), JQFXRackSwitchStyle));
    auto* file = new ZSPFileMenu(JQFXRackAt(235, 5, 46, 13), effect, 0);
    file->setFont(fontA);
    addSubview(file);
    if (slotKind == ANEffect::slotSend) addSendControls();
}

void JQFXRack::addSendControls() {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    auto* output = new UOptionMenu(
        JQFXRackAt(235, 24, 45, 13), JQFXRackOutputMenuStyle,
        mixer != nullptr ? mixer->getParameter(ZSPMixerDevice::sendEffectOutputBusFirstTag + slot) : nullptr, "", -1);
    output->setFont(JQFXRackFont(JQFXRackFontA, textColorOf(slotKind)));
    output->setBackground(UBrush(JQFXRackEditBackground));
    output->setDisplayOption(0);
    addSubview(output);
    UValue* level =
        mixer != nullptr ? mixer->getParameter(ZSPMixerDevice::sendEffectInputLevelFirstTag + slot) : nullptr;
    addSubview(new UBitmapSlider(JQFXRackAt(4, 24, 88, 13), JQFXRackReturnSliderStyle, level,
                                 B::get(returnHandleBitmap), B::get(expandedSendBitmap), UPoint(4, 24)));
}

void JQFXRack::update(CmObject* sender, FChangeMessage message) {
    auto* type = dynamic_cast<UValue*>(sender);
    if (type == nullptr || type->getTag() != effectTypeTag || message != UValue::valueChanged) {
        UImage::update(sender, message);
        return;
    }
    // The choice rebuilds this strip through the rack window while the menu that made it
    // still runs: its views outlive the handling.
    ++choosing;
    retain();
    choosePlugin(*type);
    --choosing;
    release();
}

void JQFXRack::choosePlugin(UValue& type) {
    const int chosen = type.getValue();
    if (ANEffect* current = slotEffect(); current != nullptr && current->isChanged()) {
        char text[256];
        std::snprintf(text, sizeof text, getTranslatedString(&JQFXRackDiscardText), current->getName().c_str());
        if (UAlert::show(text, getTranslatedString(&JQFXRackDiscardButton), getTranslatedString(&JQFXRackKeepButton)) >=
            2) {
            type.setValue(current->getPluginIndex() + 1);
            return;
        }
    }
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    if (mixer == nullptr) return;
    const int channelIndex = getChannelIndex();
    const int result = mixer->installEffect(slotKind, channelIndex, slot, chosen - 1);
    if (result < 0) return;
    if (result > 0) {
        mixer->setEffectActive(slotKind, channelIndex, slot, true);
        if (slotKind == ANEffect::slotSend)
            mixer->setParameterValue(ZSPMixerDevice::sendEffectInputLevelFirstTag + slot, returnLevelReset);
        return;
    }
    if (ANEffect* current = slotEffect()) type.setValue(current->getPluginIndex() + 1);
}
