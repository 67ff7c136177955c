#include "mixerwindows/ZSPEqStrip.h"

#include "collect/FClass.h"
#include "gui/controls/UKnob.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPEqDisplay.h"
#include "mixerwindows/ZSPEqPreset.h"
#include "program/PPreset.h"
#include "program/PPresetListValue.h"
#include "program/PPresetOptionMenu.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPQValue.h"

#include <cmath>

TARVEX_DEFINE_CLASS(ZSPEqStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

constexpr std::uint16_t eqToggleStyle { USwitch::toggle };
constexpr std::uint16_t eqButtonStyle { USwitch::momentary };
constexpr std::uint16_t eqDisplayFlags { 0 };
constexpr int eqKnobStyle { 0 };
constexpr int eqMaxQ { 32767 };
constexpr int eqPeakType { 1 };
// The Lo band's types at the Q knob's ends, and the Hi band's.
constexpr int loLowEnd { 3 };
constexpr int loHighEnd { 4 };
constexpr int hiLowEnd { 2 };
constexpr int hiHighEnd { 5 };
const URect curveFrame(12, 245, 244, 326);

URect stripRect(int x, int y, int w, int h) {
    return URect(x, y, x + w, y + h);
}

bool hasTypeValue(int band) {
    return band == 0 || band == ZSPEqStrip::bandCount - 1;
}

UValue* boundValue(UControl* control) {
    return control != nullptr ? control->getValueObject() : nullptr;
}

}  // namespace

ZSPEqStrip::ZSPEqStrip(const URect& frame) : UImage(frame, B::get(B::eqBackground)) {
    auto* preset = new ZSPEqPreset;
    working.assign(preset, this);
    preset->release();
    build();
    setChannel(nullptr);
}

ZSPEqStrip::~ZSPEqStrip() {
    unbindAll();
    for (USwitch* button : { reset, store, remove })
        if (UValue* value = boundValue(button)) value->setClient(nullptr, 0);
    if (channel != nullptr) channel->release();
    working.setPreset(nullptr);
}

ZSPEqPreset* ZSPEqStrip::getWorkingPreset() const {
    return static_cast<ZSPEqPreset*>(working.getPreset());
}

void ZSPEqStrip::build() {
    for (int band = 0; band < bandCount; ++band) addBand(band);
    master = new USwitch(stripRect(78, 3, 30, 18), nullptr, B::get(B::equaliserOn), eqToggleStyle);
    addSubview(master);
    reset = addButton(stripRect(261, 3, 35, 18), B::eqReset, resetTag);
    remove = addButton(stripRect(257, 261, 43, 15), B::eqRemove, removeTag);
    store = addButton(stripRect(257, 288, 43, 15), B::eqStore, storeTag);
    presetMenu = new PPresetOptionMenu(stripRect(251, 308, 54, 15), PPresetOptionMenu::menuStyle, getWorkingPreset(),
                                       ZSPEqPreset::listName);
    addSubview(presetMenu);
    std::array<ZSPEqDisplay::Band, bandCount> curveBands {};
    for (int band = 0; band < bandCount; ++band) {
        const BandControls& c = bands[static_cast<std::size_t>(band)];
        curveBands[static_cast<std::size_t>(band)] = { c.on, c.frequency, c.gain, c.q, nullptr };
    }
    display = new ZSPEqDisplay(curveFrame, B::get(B::eqBackground), master, curveBands);
    addSubview(display);
}

// The frequency knob sits inside the gain knob: added later, it is hit first.
void ZSPEqStrip::addBand(int band) {
    BandControls& c = bands[static_cast<std::size_t>(band)];
    const int dx = bandSpacing * band;
    c.on = new USwitch(stripRect(26 + dx, 33, 29, 18), nullptr, B::get(B::equaliserOn), eqToggleStyle);
    c.gainDisplay = new UTextDisplay(stripRect(17 + dx, 64, 49, 13), eqDisplayFlags, nullptr, "");
    c.gain = new UKnob(stripRect(21 + dx, 86, 43, 43), eqKnobStyle, nullptr);
    c.frequency = new UKnob(stripRect(31 + dx, 96, 22, 22), eqKnobStyle, nullptr);
    // Wide enough for "12000 Hz".
    c.frequencyDisplay = new UTextDisplay(stripRect(13 + dx, 134, 57, 13), eqDisplayFlags, nullptr, "");
    c.q = new UKnob(stripRect(29 + dx, 171, 24, 24), eqKnobStyle, nullptr);
    c.qDisplay = new UTextDisplay(stripRect(17 + dx, 207, 49, 13), eqDisplayFlags, nullptr, "");
    for (UView* view : std::initializer_list<UView*> { c.on, c.gainDisplay, c.gain, c.frequency, c.frequencyDisplay,
                                                       c.q, c.qDisplay })
        addSubview(view);
}

USwitch* ZSPEqStrip::addButton(const URect& frame, int bitmap, std::int32_t tag) {
    auto* button = new USwitch(frame, nullptr, B::get(bitmap), eqButtonStyle);
    button->getValueObject()->setClient(this, tag);
    addSubview(button);
    return button;
}

UValue* ZSPEqStrip::channelValue(std::int32_t id) const {
    return channel != nullptr ? channel->getParameter(id) : nullptr;
}

void ZSPEqStrip::watch(UValue* value) {
    if (value == nullptr) return;
    value->addDependent(this);
    watched.push_back(value);
}

void ZSPEqStrip::unbindAll() {
    for (UValue* value : watched) value->removeDependent(this);
    watched.clear();
    types.fill(nullptr);
    if (master == nullptr) return;
    master->setValueObject(nullptr);
    for (BandControls& c : bands) {
        for (UControl* control : std::initializer_list<UControl*> { c.on, c.gainDisplay, c.gain, c.frequency,
                                                                    c.frequencyDisplay, c.q, c.qDisplay })
            control->setValueObject(nullptr);
    }
}

void ZSPEqStrip::setChannel(ZSPChannel* newChannel) {
    unbindAll();
    if (newChannel != nullptr) newChannel->retain();
    if (channel != nullptr) channel->release();
    channel = newChannel;
    if (channel != nullptr) {
        UValue* masterValue = channelValue(ZSPChannel::eqBypassId);
        master->setValueObject(masterValue);
        watch(masterValue);
        for (int band = 0; band < bandCount; ++band) bindBand(band);
        copyChannelToPreset();
        announcePreset();
    }
    for (int band = 0; band < bandCount; ++band) display->setTypeValue(band, typeValue(band));
    display->recompute();
}

void ZSPEqStrip::bindBand(int band) {
    BandControls& c = bands[static_cast<std::size_t>(band)];
    if (hasTypeValue(band)) {
        types[static_cast<std::size_t>(band)] = channelValue(ZSPChannel::eqTypeFirstId + band);
        watch(typeValue(band));
    }
    UValue* on = channelValue(ZSPChannel::eqEnableFirstId + band);
    UValue* gain = channelValue(ZSPChannel::eqGainFirstId + band);
    UValue* frequency = channelValue(ZSPChannel::eqFreqFirstId + band);
    UValue* q = channelValue(ZSPChannel::eqQFirstId + band);
    c.on->setValueObject(on);
    c.gain->setValueObject(gain);
    c.gainDisplay->setValueObject(gain);
    c.frequency->setValueObject(frequency);
    c.frequencyDisplay->setValueObject(frequency);
    c.q->setValueObject(q);
    c.qDisplay->setValueObject(q);
    for (UValue* value : { on, gain, frequency, q }) watch(value);
    if (auto* hz = dynamic_cast<ZSPFreqValue*>(frequency))
        c.frequency->setDefaultValue(static_cast<int>(hz->frequencyToPosition(defaultFrequency[band])));
    if (gain != nullptr) c.gain->setDefaultValue((gain->getMax() - gain->getMin()) / 2 + gain->getMin());
    c.q->setDefaultValue(defaultQ[band]);
}

void ZSPEqStrip::update(CmObject* sender, FChangeMessage message) {
    if (applying) return;
    if (sender != nullptr && sender == working.getPreset()) {
        applying = true;
        applyPreset();
        applying = false;
        copyChannelToPreset();
        announcePreset();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (channel == nullptr || value == nullptr || message == UValue::valueDestroyed) return;
    applying = true;
    if (value == boundValue(reset)) {
        if (value->getValue() != 0) resetBands();
    } else if (value == boundValue(store)) {
        if (value->getValue() != 0) storePreset();
    } else if (value == boundValue(remove)) {
        if (value->getValue() != 0) removePreset();
    } else {
        followQKnobs();
        display->recompute();
    }
    applying = false;
    copyChannelToPreset();
    announcePreset();
}

void ZSPEqStrip::setIfDifferent(UValue* value, int to) {
    if (value != nullptr && value->getValue() != to) value->userSetValue(to);
}

// Set first to the frequency it has, so that the change is heard from there.
void ZSPEqStrip::setFrequencyIfDifferent(int band, int hz) {
    auto* frequency = dynamic_cast<ZSPFreqValue*>(boundValue(bands[static_cast<std::size_t>(band)].frequency));
    if (frequency == nullptr || std::lround(frequency->getFrequency()) == hz) return;
    frequency->setFrequency(frequency->getFrequency());
    frequency->setFrequency(static_cast<float>(hz));
}

void ZSPEqStrip::applyPreset() {
    const ZSPEqPreset* preset = getWorkingPreset();
    if (preset == nullptr) return;
    for (int b = 0; b < bandCount; ++b) {
        const ZSPEqPreset::Band& from = preset->band(b);
        const BandControls& c = bands[static_cast<std::size_t>(b)];
        setIfDifferent(typeValue(b), from.type);
        setIfDifferent(boundValue(c.on), from.on);
        setIfDifferent(boundValue(c.gain), from.gain);
        setFrequencyIfDifferent(b, from.frequency);
        if (auto* q = dynamic_cast<ZSPQValue*>(boundValue(c.q))) q->setFilterType(from.type);
        setIfDifferent(boundValue(c.q), from.q);
    }
    display->recompute();
}

void ZSPEqStrip::resetBands() {
    for (int b = 0; b < bandCount; ++b) {
        const BandControls& c = bands[static_cast<std::size_t>(b)];
        setIfDifferent(typeValue(b), defaultType[b]);
        setIfDifferent(boundValue(c.on), 0);
        setIfDifferent(boundValue(c.gain), centreGain);
        setFrequencyIfDifferent(b, defaultFrequency[b]);
        if (auto* q = dynamic_cast<ZSPQValue*>(boundValue(c.q))) q->setFilterType(defaultType[b]);
        setIfDifferent(boundValue(c.q), defaultQ[b]);
    }
    display->recompute();
}

void ZSPEqStrip::storePreset() {
    auto* list = dynamic_cast<PPresetListValue*>(presetMenu->getValueObject());
    if (list == nullptr) return;
    copyChannelToPreset();
    if (auto* target = dynamic_cast<ZSPEqPreset*>(list->getTarget())) target->copyFrom(*getWorkingPreset());
    list->addPreset(new PPreset(static_cast<ZSPEqPreset*>(getWorkingPreset()->clone()), ""));
}

void ZSPEqStrip::removePreset() {
    if (auto* list = dynamic_cast<PPresetListValue*>(presetMenu->getValueObject())) list->removeCurrent();
}

// The Lo and Hi bands turn into shelves or cuts at the ends of their Q knobs.
void ZSPEqStrip::followQKnobs() {
    for (int b : { 0, bandCount - 1 }) {
        UValue* type = typeValue(b);
        UValue* q = boundValue(bands[static_cast<std::size_t>(b)].q);
        if (type == nullptr || q == nullptr) continue;
        const bool lo = b == 0;
        int wanted = eqPeakType;
        if (q->getValue() < typeEndZone)
            wanted = lo ? loLowEnd : hiLowEnd;
        else if (q->getValue() > eqMaxQ - typeEndZone)
            wanted = lo ? loHighEnd : hiHighEnd;
        setIfDifferent(type, wanted);
        if (auto* quality = dynamic_cast<ZSPQValue*>(q)) quality->setFilterType(wanted == eqPeakType ? 0 : wanted);
    }
}

void ZSPEqStrip::copyChannelToPreset() {
    ZSPEqPreset* preset = getWorkingPreset();
    if (preset == nullptr || channel == nullptr) return;
    for (int b = 0; b < bandCount; ++b) {
        const BandControls& c = bands[static_cast<std::size_t>(b)];
        ZSPEqPreset::Band& band = preset->band(b);
        band.type = typeValue(b) != nullptr ? typeValue(b)->getValue() : eqPeakType;
        band.on = boundValue(c.on)->getValue();
        band.gain = boundValue(c.gain)->getValue();
        const auto* frequency = dynamic_cast<const ZSPFreqValue*>(boundValue(c.frequency));
        band.frequency = frequency != nullptr ? static_cast<std::int32_t>(std::lround(frequency->getFrequency())) : 0;
        band.q = boundValue(c.q)->getValue();
    }
}

// The menu follows the preset; the strip, detached meanwhile, does not hear it back.
void ZSPEqStrip::announcePreset() {
    ZSPEqPreset* preset = getWorkingPreset();
    if (preset == nullptr) return;
    working.setOwner(nullptr);
    preset->changed(UValue::valueChanged);
    working.setOwner(this);
}
