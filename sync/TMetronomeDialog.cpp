#include "sync/TMetronomeDialog.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UValueBox.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/views/ULabel.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiNoteValue.h"
#include "midi/PVelocityValue.h"
#include "sync/TMetronome.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"

#include <algorithm>
#include <string>

TARVEX_DEFINE_CLASS(TMetronomeDialog, UModalDialog, 0)

namespace {

constexpr int metronomeDialogLeft { 200 };
constexpr int metronomeDialogTop { 200 };
constexpr int metronomeDialogRight { 670 };
constexpr int metronomeDialogBottom { 520 };
constexpr int metronomeRow { 24 };
constexpr int metronomeMargin { 12 };
constexpr int metronomeColumn { 220 };
constexpr int metronomeLabelWidth { 110 };
constexpr int metronomeFieldWidth { 60 };
constexpr int metronomeOutputTitleWidth { 80 };
constexpr int metronomeGap { 4 };
constexpr int metronomeMaxVolume { 32767 };
constexpr int metronomeMaxData { 127 };
constexpr int metronomeMaxBars { 16 };
constexpr int metronomeChannels { 16 };
constexpr std::int32_t metronomeFirstPortItem { 2 };

}  // namespace

TMetronomeDialog::TMetronomeDialog()
    : UModalDialog(URect(metronomeDialogLeft, metronomeDialogTop, metronomeDialogRight, metronomeDialogBottom), 1,
                   title),
      metronome(TMetronome::getCurrent()) {
    const int left = metronomeMargin;
    const int right = metronomeMargin + metronomeColumn;
    addChoice(midiClickTag, 0, 1, TMetronome::midiClickKey, 1);
    addCheckBox(midiClickTag, "MIDI Click", left, metronomeMargin);
    // The channel is stored from 0 and shown from 1.
    addChoice(channelTag, 1, metronomeChannels, TMetronome::channelKey, 9, 1);
    addNumber(channelTag, "Channel", left, metronomeMargin + metronomeRow);
    const std::pair<std::int32_t, const char*> notes[] {
        { highNoteTag, "High Note" },
        { highVelocityTag, "High Velocity" },
        { lowNoteTag, "Low Note" },
        { lowVelocityTag, "Low Velocity" },
    };
    const char* const noteKeys[] { TMetronome::highNoteKey, TMetronome::highVelocityKey, TMetronome::lowNoteKey,
                                   TMetronome::lowVelocityKey };
    const int noteDefaults[] { 60, 100, 60, 80 };
    for (int index = 0; index < 4; ++index) {
        // The notes read as note names (C3), the velocities as MIDI velocities.
        UValue* value = index % 2 == 0 ? static_cast<UValue*>(new PMidiNoteValue) : new PVelocityValue;
        addChoice(notes[index].first, value, noteKeys[index], noteDefaults[index]);
        addNumber(notes[index].first, notes[index].second, left, metronomeMargin + (2 + index) * metronomeRow);
    }
    // The ports' names are long and often differ only at their ends (two keyboards of one
    // maker): the menu takes a row across both columns.
    addOutputMenu(left, metronomeMargin + 6 * metronomeRow);
    addChoice(audioClickTag, 0, 1, TMetronome::audioClickKey, 1);
    addCheckBox(audioClickTag, "Audio Click", right, metronomeMargin);
    addChoice(volumeTag, 0, metronomeMaxVolume, TMetronome::volumeKey, metronomeMaxVolume / 2);
    addVolumeSlider(right, metronomeMargin + metronomeRow);
    addChoice(precountBarsTag, 0, metronomeMaxBars, TMetronome::precountBarsKey, 2);
    addNumber(precountBarsTag, "Precount Bars", right, metronomeMargin + 3 * metronomeRow);
    addChoice(inPlayTag, 0, 1, TMetronome::inPlayKey, 0);
    addCheckBox(inPlayTag, "In Play", right, metronomeMargin + 4 * metronomeRow);
    addChoice(inRecordTag, 0, 1, TMetronome::inRecordKey, 1);
    addCheckBox(inRecordTag, "In Record", right, metronomeMargin + 5 * metronomeRow);
    addHelpButton(helpTopic);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

TMetronomeDialog::~TMetronomeDialog() = default;

UValue* TMetronomeDialog::addChoice(std::int32_t tag, int minimum, int maximum, const char* key, int fallback,
                                    int shownOffset) {
    std::int32_t stored = fallback;
    if (const PStudio* studio = PStudio::get(); studio && metronome)
        studio->readIntSetting(metronome->getNameText().getChars(), key, stored);
    auto* value = new UIntValue(minimum, maximum);
    value->setValue(std::clamp(static_cast<int>(stored) + shownOffset, minimum, maximum));
    value->setClient(this, tag);
    choices.push_back(Choice { tag, std::unique_ptr<UValue>(value), nullptr });
    return value;
}

UValue* TMetronomeDialog::addChoice(std::int32_t tag, UValue* value, const char* key, int fallback) {
    std::int32_t stored = fallback;
    if (const PStudio* studio = PStudio::get(); studio && metronome)
        studio->readIntSetting(metronome->getNameText().getChars(), key, stored);
    value->setValue(std::clamp(static_cast<int>(stored), value->getMin(), value->getMax()));
    value->setClient(this, tag);
    choices.push_back(Choice { tag, std::unique_ptr<UValue>(value), nullptr });
    return value;
}

void TMetronomeDialog::addNumber(std::int32_t tag, const char* label, int left, int top) {
    auto* box =
        new UValueBox(URect(left, top, left + metronomeLabelWidth + metronomeFieldWidth, top + metronomeRow - 4), 0,
                      findValue(tag), label, metronomeLabelWidth);
    choices.back().control = box;
    addSubview(box);
}

void TMetronomeDialog::addCheckBox(std::int32_t tag, const char* label, int left, int top) {
    auto* box = new UCheckBox(URect(left, top, left + metronomeColumn - metronomeMargin, top + metronomeRow - 4),
                              findValue(tag), label);
    choices.back().control = box;
    addSubview(box);
}

void TMetronomeDialog::addVolumeSlider(int left, int top) {
    // A heading over the slider: a display without a value would show an empty field before it.
    addSubview(new ULabel(URect(left, top, left + metronomeColumn - metronomeMargin, top + metronomeRow - 4), "Volume",
                          ULabel::alignLeft, 0));
    const int sliderTop = top + metronomeRow;
    auto* slider = new USlider(URect(left, sliderTop, left + metronomeColumn - metronomeMargin, sliderTop + 16), 0,
                               findValue(volumeTag));
    choices.back().control = slider;
    addSubview(slider);
}

// "Not Connected", then every studio port that takes MIDI events, as "device: port".
void TMetronomeDialog::addOutputMenu(int left, int top) {
    if (const PStudio* studio = PStudio::get()) {
        const int count = studio->countPorts(true, "PMidiEvent");
        for (int index = 1; index <= count; ++index)
            if (PPort* port = studio->findPort(index, true, "PMidiEvent")) ports.push_back(port);
    }
    auto* menu = new UMenu;
    menu->appendItem(notConnected, 1, nullptr);
    for (std::size_t index = 0; index < ports.size(); ++index) {
        const PDevice* device = ports[index]->getDevice();
        const std::string name =
            std::string(device ? device->getNameText().getChars() : "") + ": " + ports[index]->getNameText().getChars();
        menu->appendItem(name.c_str(), metronomeFirstPortItem + static_cast<std::int32_t>(index), nullptr);
    }
    addSubview(new ULabel(URect(left, top, left + metronomeOutputTitleWidth, top + metronomeRow - 4), "MIDI Output",
                          ULabel::alignLeft, 0));
    const int fieldLeft = left + metronomeOutputTitleWidth + metronomeGap;
    const int fieldRight = metronomeDialogRight - metronomeDialogLeft - metronomeMargin;
    // Names longer still keep their heads and ends apart.
    auto* output = new UOptionMenu(URect(fieldLeft, top, fieldRight, top + metronomeRow - 4), UTextDisplay::shortenText,
                                   menu, nullptr, -1, true);
    output->getValueObject()->setValue(storedOutputItem());
    output->setClient(this, outputTag);
    choices.push_back(Choice { outputTag, nullptr, output });
    addSubview(output);
}

int TMetronomeDialog::storedOutputItem() const {
    if (!metronome) return 1;
    const char* section = metronome->getNameText().getChars();
    const PPort* stored =
        PMidiDevice::findStoredPort(section, PMidiDevice::outputDeviceKey, PMidiDevice::outputPortKey, false);
    const auto found = std::find(ports.begin(), ports.end(), stored);
    return stored && found != ports.end() ? metronomeFirstPortItem + static_cast<int>(found - ports.begin()) : 1;
}

UControl* TMetronomeDialog::findControl(std::int32_t tag) const {
    for (const Choice& choice : choices)
        if (choice.tag == tag) return choice.control;
    return nullptr;
}

UValue* TMetronomeDialog::findValue(std::int32_t tag) const {
    for (const Choice& choice : choices)
        if (choice.tag == tag) return choice.value.get();
    return nullptr;
}

int TMetronomeDialog::valueOf(std::int32_t tag) const {
    if (const UValue* value = findValue(tag)) return value->getValue();
    const UControl* control = findControl(tag);
    return control ? control->getValueObject()->getValue() : 0;
}

void TMetronomeDialog::sendTestNote(bool high) const {
    PPort* output = metronome ? metronome->getOutput(0) : nullptr;
    if (!output) return;
    const int channel = valueOf(channelTag) - 1;
    auto* note = new PMidiEvent(
        static_cast<std::uint8_t>(PMidiEvent::noteOnType | (channel & PMidiEvent::channelMask)),
        static_cast<std::uint8_t>(valueOf(high ? highNoteTag : lowNoteTag) & PMidiEvent::dataMask),
        static_cast<std::uint8_t>(valueOf(high ? highVelocityTag : lowVelocityTag) & PMidiEvent::dataMask));
    const TGTransport* transport = TGTransport::get();
    note->setStart(transport ? transport->getClockNow() : 0.0);
    note->setLength(testNoteLength);
    output->deliver(note);
    note->release();
}

void TMetronomeDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) return UModalDialog::update(sender, message);
    switch (value->getTag()) {
    case okTag:
        apply();
        accepted = true;
        close();
        return;
    case cancelTag: close(); return;
    case highNoteTag:
    case highVelocityTag:
    case channelTag: return sendTestNote(true);
    case lowNoteTag:
    case lowVelocityTag: return sendTestNote(false);
    case volumeTag: return VE_setClickVolume(value->getValue());
    default: return;
    }
}

void TMetronomeDialog::apply() {
    PStudio* studio = PStudio::get();
    if (!studio || !metronome) return;
    const char* section = metronome->getNameText().getChars();
    const std::pair<std::int32_t, const char*> stored[] {
        { midiClickTag, TMetronome::midiClickKey },
        { highNoteTag, TMetronome::highNoteKey },
        { highVelocityTag, TMetronome::highVelocityKey },
        { lowNoteTag, TMetronome::lowNoteKey },
        { lowVelocityTag, TMetronome::lowVelocityKey },
        { audioClickTag, TMetronome::audioClickKey },
        { volumeTag, TMetronome::volumeKey },
        { precountBarsTag, TMetronome::precountBarsKey },
        { inPlayTag, TMetronome::inPlayKey },
        { inRecordTag, TMetronome::inRecordKey },
    };
    for (const auto& [tag, key] : stored) studio->writeIntSetting(section, key, valueOf(tag));
    studio->writeIntSetting(section, TMetronome::channelKey, valueOf(channelTag) - 1);
    const int item = valueOf(outputTag);
    const std::size_t port = static_cast<std::size_t>(std::max(0, item - metronomeFirstPortItem));
    PMidiDevice::storePort(section, PMidiDevice::outputDeviceKey, PMidiDevice::outputPortKey,
                           item >= metronomeFirstPortItem && port < ports.size() ? ports[port] : nullptr);
    metronome->reactivate(0);
}
