#include "mixerwindows/JQChannelStrip.h"

#include "aoperator/views/AOpSurroundView.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/UBlinkSwitch.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UFont.h"
#include "gui/values/UValue.h"
#include "gui/views/UImage.h"
#include "gui/views/ULabel.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQStripStyles.h"
#include "mixerwindows/ZSPChannelBusMenuControl.h"
#include "mixerwindows/ZSPChannelNameEdit.h"
#include "mixerwindows/ZSPInputControl.h"
#include "mixerwindows/ZSPMeterControl.h"
#include "mixerwindows/ZSPSoloControl.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(JQChannelStrip, PChannelView, 0)

namespace {

using B = JQMixerBitmaps;

constexpr int topHeight { 53 };
constexpr int faderTop { 53 };
constexpr int bottomTop { 256 };
constexpr int surroundShift { 28 };
constexpr std::uint32_t panStyle { 296 };
constexpr std::uint16_t toggleStyle { 1 };
constexpr std::uint16_t muteStyle { 0x301 };
constexpr std::uint16_t displayStyle { 256 };
constexpr int panParameterKind { 0 };
constexpr int surroundPannerKind { 1 };
const URect surroundPadFrame(0, 55, 60, 100);
constexpr const char* meterTip { "Meter (click: Peak Hold)" };

struct SwitchPlace {
    std::int32_t id;
    URect frame;
    int bitmap;
    std::uint16_t style;
    const char* tip;
};

// The switches every strip has (rows 10, 13, 14, 18, 23 of the layout).
const SwitchPlace commonSwitches[] {
    { ZSPChannel::insertId, URect(34, 21, 58, 35), B::inserts, untrackedToggle, "Enable Inserts" },
    { ZSPChannel::effectActiveId, URect(2, 21, 17, 35), B::effects, untrackedToggle, "Show/Enable FX" },
    { ZSPChannel::eqActiveId, URect(18, 21, 33, 35), B::equaliser, untrackedToggle, "Show/Enable EQ" },
    { ZSPChannel::muteId, URect(31, 37, 58, 51), B::mute, muteStyle, "Mute" },
    { ZSPChannel::selectId, URect(31, 294, 58, 308), B::select, toggleStyle, "Select Channel" },
};

URect shifted(URect rect, int dy) {
    rect.offset(0, dy);
    return rect;
}

CmObject* makeEngineChannelStrip(ZSPChannel* channel) {
    return new JQChannelStrip(channel);
}

// Every engine channel answers its strip kind with this strip while the library is in the
// program, whether or not the start-up hooks ran.
[[maybe_unused]] const bool engineChannelStripInstalled = (ZSPChannel::setStripMaker(&makeEngineChannelStrip), true);

}  // namespace

JQChannelStrip::JQChannelStrip(ZSPChannel* newChannel) : PChannelView(nullptr, URect(0, 0, width, height), "") {
    if (newChannel != nullptr) setTitle(newChannel->getNameText().getChars());
    setChannel(newChannel);
}

// The base keeps the channel it was given; the strip is made only for engine channels.
ZSPChannel* JQChannelStrip::getChannel() const {
    return static_cast<ZSPChannel*>(channel);
}

JQChannelStrip::~JQChannelStrip() {
    observe(false);
}

void JQChannelStrip::setChannel(ZSPChannel* newChannel) {
    if (newChannel != nullptr && newChannel == channel) return;
    observe(false);
    channel = newChannel;
    if (channel == nullptr) return;
    stereoValue = getChannel()->getParameter(ZSPChannel::stereoId);
    pannerKindValue = getChannel()->getParameter(ZSPChannel::pannerKindId);
    observe(true);
    build();
}

void JQChannelStrip::observe(bool on) {
    for (UValue* value : { stereoValue, pannerKindValue }) {
        if (value == nullptr) continue;
        if (on)
            value->addDependent(this);
        else
            value->removeDependent(this);
    }
    if (!on) stereoValue = pannerKindValue = nullptr;
}

void JQChannelStrip::update(CmObject* sender, FChangeMessage message) {
    if (sender != stereoValue && sender != pannerKindValue) return PChannelView::update(sender, message);
    if (message == UValue::valueDestroyed) {
        // The value is going with its channel: nothing may be asked of either any more.
        stereoValue = pannerKindValue = nullptr;
        channel = nullptr;
        return;
    }
    build();
}

void JQChannelStrip::setIndex(int newIndex) {
    index = newIndex;
    if (numberLabel == nullptr) return;
    char text[16] {};
    std::snprintf(text, sizeof text, "%d", index + 1);
    numberLabel->setTitle(text);
}

void JQChannelStrip::setViewTag(std::uint32_t tag) {
    PChannelView::setViewTag(tag);
    setIndex(static_cast<int>(tag));
}

bool JQChannelStrip::isSubmixerBased() const {
    return (getChannel()->getKind() & ZSPChannel::submixerKind) != 0;
}

bool JQChannelStrip::isSurround() const {
    return pannerKindValue != nullptr && pannerKindValue->getValue() == surroundPannerKind;
}

UValue* JQChannelStrip::parameter(std::int32_t id) const {
    return getChannel()->getParameter(id);
}

void JQChannelStrip::build() {
    while (const CmLinkedList* list = getSubviews()) {
        if (list->isEmpty()) break;
        UView* first = static_cast<UView*>(list->at(0));
        removeSubview(first);
        first->release();
    }
    numberLabel = nullptr;
    if (channel == nullptr) return;
    const int shift = isSurround() ? surroundShift : 0;
    addSections();
    addFaderAndPan(shift);
    addMeters(shift);
    addSwitches(shift);
    addAutomationAndRecord();
    addTexts(shift);
    setIndex(index);
    invalidate();
}

UBitmap* JQChannelStrip::faderSection() const {
    const bool stereo = getChannel()->isStereo();
    if (isSurround()) return B::get(stereo ? B::stereoSurroundFader : B::monoSurroundFader);
    return B::get(stereo ? B::stereoFader : B::monoFader);
}

void JQChannelStrip::addSections() {
    const int kind = getChannel()->getKind();
    int top = B::groupTop;
    if (kind & ZSPChannel::rewireKind)
        top = B::rewireTop;
    else if (kind & ZSPChannel::instrumentKind)
        top = B::instrumentTop;
    else if (!(kind & ZSPChannel::submixerKind))
        top = B::audioTop;
    addSubview(new UImage(URect(0, 0, width, topHeight), B::get(top)));
    addSubview(new UImage(URect(0, faderTop, width, bottomTop), faderSection()));
    addSubview(new UImage(URect(0, bottomTop, width, height), B::get(B::bottom)));
}

void JQChannelStrip::addFaderAndPan(int shift) {
    auto* fader = new UBitmapSlider(URect(10, 87 + shift, 34, 256), faderStyle, parameter(ZSPChannel::volumeId),
                                    B::get(B::faderHandle), faderSection(), UPoint(10, 34 + shift));
    fader->setDefaultValue(volumeReset);
    fader->setTooltip("Volume");
    addSubview(fader);
    if (isSurround()) {
        auto* pad = new AOpSurroundView(surroundPadFrame, getChannel(), true, parameter(ZSPChannel::panId),
                                        parameter(ZSPChannel::panFrontRearId));
        pad->setTooltip("Surround Pan (double click: Surround Panner)");
        addSubview(pad);
        return;
    }
    if (pannerKindValue == nullptr || pannerKindValue->getValue() != panParameterKind) return;
    auto* pan = new UBitmapSlider(URect(4, 58, 57, 70), panStyle, parameter(ZSPChannel::panId), B::get(B::panHandle),
                                  B::get(getChannel()->isStereo() ? B::stereoFader : B::monoFader), UPoint(4, 5));
    pan->setTooltip("Pan");
    addSubview(pan);
}

void JQChannelStrip::addMeters(int shift) {
    const bool surround = shift != 0;
    const int top = surround ? 130 : 101;
    const int offsetTop = surround ? 76 : 48;
    UValue* peakHold = nullptr;
    if (auto* mixer = dynamic_cast<ZSPMixerDevice*>(getChannel()->getDevice()))
        peakHold = mixer->getParameter(ZSPMixerDevice::meterHoldTag);
    UBitmap* background = faderSection();
    const auto add = [this](ZSPMeterControl* meter) {
        meter->setTooltip(meterTip);
        addSubview(meter);
    };
    if (!getChannel()->isStereo()) {
        add(new ZSPMeterControl(
            URect(40, top, 51, 252), parameter(ZSPChannel::meterId), parameter(ZSPChannel::meterMaxId), true,
            B::get(surround ? B::monoMeterShort : B::monoMeter), background, UPoint(40, offsetTop), peakHold));
        return;
    }
    UBitmap* lit = B::get(surround ? B::stereoMeterShort : B::stereoMeter);
    add(new ZSPMeterControl(URect(37, top, 45, 252), parameter(ZSPChannel::meterId), parameter(ZSPChannel::meterMaxId),
                            true, lit, background, UPoint(37, offsetTop), peakHold));
    add(new ZSPMeterControl(URect(47, top, 55, 252), parameter(ZSPChannel::meterRightId),
                            parameter(ZSPChannel::meterRightMaxId), true, lit, background, UPoint(47, offsetTop),
                            peakHold));
}

void JQChannelStrip::addSwitches(int shift) {
    auto* clip = new USwitch(URect(41, 73 + shift, 54, 86 + shift), parameter(ZSPChannel::clipId), B::get(B::clipLamp),
                             toggleStyle);
    clip->setTooltip("Clip (click to clear)");
    addSubview(clip);
    if (getChannel()->getKind() == ZSPChannel::audioKind) {
        auto* monitor = new ZSPInputControl(URect(2, 5, 45, 19), B::get(B::inputControl),
                                            parameter(ZSPChannel::monitorId), parameter(ZSPChannel::inputId));
        monitor->setTooltip("Monitor (Ctrl+click chooses the input)");
        addSubview(monitor);
    }
    if (!isSubmixerBased()) {
        const bool stereo = getChannel()->isStereo();
        const URect frame = stereo ? URect(34, 90, 56, 100) : URect(38, 90, 54, 100);
        auto* meterInput = new USwitch(shifted(frame, shift), parameter(ZSPChannel::meterInputId),
                                       B::get(stereo ? B::meterInputStereo : B::meterInputMono), untrackedToggle);
        meterInput->setTooltip("Meter Input");
        addSubview(meterInput);
    }
    for (const SwitchPlace& place : commonSwitches) {
        auto* control = new USwitch(place.frame, parameter(place.id), B::get(place.bitmap), place.style);
        if (place.tip != nullptr) control->setTooltip(place.tip);
        addSubview(control);
    }
    auto* solo = new ZSPSoloControl(URect(2, 37, 29, 51), parameter(ZSPChannel::soloId),
                                    parameter(ZSPChannel::soloDefeatId), B::get(B::solo));
    solo->setTooltip("Solo");
    addSubview(solo);
    if (getChannel()->getKind() & ZSPChannel::instrumentKind) {
        auto* editor = new USwitch(URect(2, 6, 30, 20), parameter(ZSPChannel::editorId), B::get(B::instrumentEditor),
                                   untrackedToggle);
        editor->setTooltip("Edit ZSP Instrument");
        addSubview(editor);
    }
}

void JQChannelStrip::addAutomationAndRecord() {
    auto* read =
        new USwitch(URect(18, 276, 33, 290), getChannel()->getReadValue(), B::get(B::readAutomation), untrackedToggle);
    read->setTooltip("Read Automation");
    addSubview(read);
    auto* write =
        new USwitch(URect(2, 276, 17, 290), getChannel()->getWriteValue(), B::get(B::writeAutomation), untrackedToggle);
    write->setTooltip("Write Automation");
    addSubview(write);
    if (isSubmixerBased()) return;
    UValue* transportRecord = nullptr;
    if (PStudio* studio = PStudio::get())
        if (PDevice* transport = studio->findDeviceByClass(transportDeviceClass))
            transportRecord = transport->getParameter(transportRecordTag);
    auto* record = new UBlinkSwitch(URect(34, 276, 58, 290), B::get(B::recordEnable),
                                    parameter(ZSPChannel::recordEnableId), transportRecord);
    record->setTooltip("Record Enable");
    addSubview(record);
}

void JQChannelStrip::addTexts(int shift) {
    const auto add = [this](UView* view, const char* tip) {
        view->setTooltip(tip);
        addSubview(view);
    };
    add(new UTextDisplay(URect(4, 74 + shift, 37, 86 + shift), 0, parameter(ZSPChannel::peakId), nullptr),
        "Peak Level");
    add(new UValueBox(URect(4, 260, 56, 272), displayStyle, parameter(ZSPChannel::panDisplayId), nullptr, 0),
        "Volume in dB, or Pan: whichever moved last");
    numberLabel = new ULabel(URect(2, 296, 22, 305), "", ULabel::alignLeft, 0);
    // The strip's panel is dark there: the number is written in white to be read.
    UFont light = numberLabel->getFont();
    light.setColor(UColor(UColor::Named::white));
    numberLabel->setFont(light);
    addSubview(numberLabel);
    add(new ZSPChannelNameEdit(URect(3, 308, 57, 321), parameter(ZSPChannel::nameId), B::get(B::bottom), UPoint(3, 52)),
        "Channel Name");
    add(new ZSPChannelBusMenuControl(URect(3, 324, 57, 336), parameter(ZSPChannel::outputId), B::get(B::bottom),
                                     UPoint(3, 68)),
        "Output");
}
