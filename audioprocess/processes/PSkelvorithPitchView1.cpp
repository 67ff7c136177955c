#include "audioprocess/processes/PSkelvorithPitchView1.h"

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PGeneratorPlayer.h"
#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "midi/editors/PKeyboardView.h"
#include "program/texts/PStdString.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

TARVEX_DEFINE_CLASS(PSkelvorithPitchView1, UView, 0)

namespace {

UTranslationRecord transposePageTitle { "Transpose" };
UTranslationRecord transposeSettingsTitle { "Pitch Shift Settings" };
UTranslationRecord transposeBaseTitle { "Pitch Shift Base" };
UTranslationRecord transposeModeTitle { "Pitch Shift Mode" };
UTranslationRecord transposeLabel { "Transpose:" };
UTranslationRecord transposeSemitones { "Semitones" };
UTranslationRecord transposeFineTune { "Fine Tune" };
UTranslationRecord transposeCents { "cents" };
UTranslationRecord transposeVolume { "Volume" };
UTranslationRecord transposeMin { "Min" };
UTranslationRecord transposeAmplitude { "amplitude" };
UTranslationRecord transposeMax { "Max" };
UTranslationRecord transposeMultiShift { "Multi Shift" };
UTranslationRecord transposeFormant { "Formant Mode" };
UTranslationRecord transposeTimeCorrection { "Time Correction" };
UTranslationRecord transposeListenChord { "Listen Chord" };
UTranslationRecord transposeListenKey { "Listen Key" };
UTranslationRecord transposeAccuracy { "Accuracy" };
UTranslationRecord transposeSound { "Sound" };
UTranslationRecord transposeRhythm { "Rhythm" };
UTranslationRecord transposeAlgorithm { "Algorithm" };
UTranslationRecord transposeRoot { "Root note/Pitch:" };
UTranslationRecord transposeBase { "Base" };
UTranslationRecord transposeChordFormat { "Chord: %s" };
UTranslationRecord transposeChordUndefined { "Chord: undefined" };
const char* const transposeQualities[] = { "Quick", "Standard", "High", "MPEX Algorithm", nullptr };

constexpr int transposeRow { 18 };
constexpr int transposeMargin { 4 };
constexpr int transposeMarkTop { 58 };
constexpr int transposeMarkWidth { 10 };
constexpr std::uint32_t transposeSliderStyle { 0x8000 };

URect transposeRect(int left, int top, int w) {
    return URect(left, top, left + w, top + transposeRow);
}

}  // namespace

PSkelvorithPitchView1::PSkelvorithPitchView1()
    : UView(URect(0, 0, width, 260), getTranslatedString(&transposePageTitle)) {
}

PSkelvorithPitchView1::PSkelvorithPitchView1(PSkelvorithPitchProcess* process)
    : UView(URect(0, 0, width, 260), getTranslatedString(&transposePageTitle)), process(process) {
    build();
}

PSkelvorithPitchView1::~PSkelvorithPitchView1() {
    if (keyboard) keyboard->setClient(nullptr, keyboardTag);
    for (UValue* value : std::initializer_list<UValue*> { semitones.get(), volume.get(), volumeSlider.get(),
                                                          fineTune.get(), fineTuneSlider.get(), multiShift.get(),
                                                          listen.get(), noteMenu.get(), octaveMenu.get() })
        if (value) value->setClient(nullptr, 0);
    if (mode) mode->unbind();
}

void PSkelvorithPitchView1::build() {
    const float rate = TGTransport::get() ? TGTransport::get()->getSampleRate() : TGTransport::defaultSampleRate;
    generator = std::make_unique<PGeneratorPlayer>(rate);
    generator->setVolume(generatorVolume);
    defaultTranspose = PSkelvorithPitchProcess::getDefaultTranspose();
    defaultFineTune = PSkelvorithPitchProcess::getDefaultFineTune();
    defaultVolume = PSkelvorithPitchProcess::getDefaultVolume();
    baseKey = process->getRoot();
    buildKeyboard();
    for (int slot = 0; slot < voiceSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        const bool used = slot < process->getVoiceCount();
        transposes[s] = used ? process->getTranspose(slot) : defaultTranspose;
        fineTunes[s] = used ? process->getFineTune(slot) : defaultFineTune;
        volumes[s] = used ? process->getVolume(slot) : defaultVolume;
        voiceKeys[s] = used ? static_cast<std::uint8_t>(std::clamp(baseKey + transposes[s], 0, 254)) : freeSlot;
    }
    buildSettings();
    buildMode();
    process->setPreviewEnabled(!process->getMultiShift());
    mode->enableForMode();
    setBaseKey(baseKey);
    showMenusForBase();
    for (int slot = voiceSlots - 1; slot >= 0; --slot) {
        const int key = voiceKeys[static_cast<std::size_t>(slot)];
        if (key == freeSlot) continue;
        voiceKeys[static_cast<std::size_t>(slot)] = freeSlot;
        if (!multiShift->getValue()) current = slot;
        toggleKey(key);
    }
    if (multiShift->getValue()) updateChord();
    selectVoice(current);
}

void PSkelvorithPitchView1::buildKeyboard() {
    addSubview(new UFrame(URect(0, 0, width, keyboardHeight), UFrame::groupStyle, nullptr));
    keyboard = new PKeyboardView(URect(transposeMargin, transposeMargin, width - transposeMargin, 54),
                                 PKeyboardView::horizontalStyle);
    addSubview(keyboard);
    keyboard->setClient(this, keyboardTag);
    const int room = keyboard->getFrame().getWidth();
    highestKey = lowestKey;
    for (int key = lowestKey; key <= highestPossibleKey; ++key)
        if (keyboard->getKeyRect(key - lowestKey).right <= room) highestKey = key;
    keyboard->resetKeyColors();
    char text[12];
    for (int key = lowestKey; key <= highestKey; key += 12) {
        std::snprintf(text, sizeof text, "%d", key / 12 - 1);
        auto* octave = new ULabel(URect(0, transposeMarkTop + 10, transposeMarkWidth, transposeMarkTop + 22), text,
                                  ULabel::alignLeft, 0);
        addSubview(octave);
        placeMark(octave, key);
    }
    const char* base = getTranslatedString(&transposeBase);
    const std::string baseLetter(base, base[0] ? 1 : 0);
    const char* texts[] = { baseLetter.c_str(), ">", "<", "-" };
    for (std::size_t m = 0; m < marks.size(); ++m) {
        marks[m] = new ULabel(URect(0, transposeMarkTop, transposeMarkWidth, transposeMarkTop + 10), texts[m],
                              ULabel::alignLeft, 0);
        addSubview(marks[m]);
    }
    const char* voice = getTranslatedString(&transposeLabel);
    const std::string voiceLetter(voice, voice[0] ? 1 : 0);
    for (ULabel*& mark : voiceMarks) {
        mark = new ULabel(URect(0, transposeMarkTop - 10, transposeMarkWidth, transposeMarkTop), voiceLetter.c_str(), 0,
                          0);
        addSubview(mark);
        mark->hide();
    }
    marks[currentMark]->hide();
}

void PSkelvorithPitchView1::buildSettings() {
    const int top = keyboardHeight + transposeMargin;
    addSubview(new UFrame(URect(0, top, 250, top + 170), UFrame::groupStyle, nullptr));
    addSubview(
        new ULabel(transposeRect(6, top + 2, 160), getTranslatedString(&transposeSettingsTitle), ULabel::alignLeft, 0));
    semitones.reset(new UIntValue(-window, window));
    fineTune.reset(new UIntValue(-PSkelvorithPitchProcess::maxCents, PSkelvorithPitchProcess::maxCents));
    fineTuneSlider.reset(new UIntValue(-PSkelvorithPitchProcess::maxCents, PSkelvorithPitchProcess::maxCents));
    volume.reset(new UIntValue(0, 100));
    volumeSlider.reset(new UIntValue(0, 100));
    multiShift.reset(new UValue);
    multiShift->setValue(process->getMultiShift() ? 1 : 0);
    listen.reset(new UValue);
    addSubview(new ULabel(transposeRect(6, top + 22, 70), getTranslatedString(&transposeLabel), ULabel::alignLeft, 0));
    addSubview(new UValueBox(transposeRect(80, top + 22, 130), 0, semitones.get(),
                             getTranslatedString(&transposeSemitones), 70));
    addSubview(
        new UValueBox(transposeRect(6, top + 44, 120), 0, fineTune.get(), getTranslatedString(&transposeFineTune), 56));
    auto* fineSlider = new USlider(transposeRect(130, top + 44, 80), transposeSliderStyle, fineTuneSlider.get());
    fineSlider->setDefaultValue(0);
    addSubview(fineSlider);
    addSubview(
        new ULabel(transposeRect(212, top + 44, 36), getTranslatedString(&transposeCents), ULabel::alignLeft, 0));
    addSubview(
        new UValueBox(transposeRect(6, top + 66, 120), 0, volume.get(), getTranslatedString(&transposeVolume), 70));
    addSubview(new ULabel(transposeRect(6, top + 88, 30), getTranslatedString(&transposeMin), ULabel::alignLeft, 0));
    auto* volumeControl = new USlider(transposeRect(36, top + 88, 150), transposeSliderStyle, volumeSlider.get());
    volumeControl->setDefaultValue(100);
    addSubview(volumeControl);
    addSubview(new ULabel(transposeRect(190, top + 88, 30), getTranslatedString(&transposeMax), ULabel::alignLeft, 0));
    addSubview(
        new ULabel(transposeRect(70, top + 106, 80), getTranslatedString(&transposeAmplitude), ULabel::alignLeft, 0));
    addSubview(
        new UCheckBox(transposeRect(6, top + 126, 120), multiShift.get(), getTranslatedString(&transposeMultiShift)));
    chordLabel = new ULabel(transposeRect(130, top + 126, 118), getTranslatedString(&transposeChordUndefined),
                            ULabel::alignLeft, 0);
    addSubview(chordLabel);
    chordText = chordLabel->getTitle().getChars();
    listenButton = new UTextButton(transposeRect(6, top + 148, 120), 0, listen.get(), getListenTitle());
    addSubview(listenButton);
    semitones->setClient(this, semitoneTag);
    fineTune->setClient(this, fineTuneTag);
    fineTuneSlider->setClient(this, fineTuneSliderTag);
    volume->setClient(this, volumeTag);
    volumeSlider->setClient(this, volumeSliderTag);
    multiShift->setClient(this, multiShiftTag);
    listen->setClient(this, listenTag);
}

void PSkelvorithPitchView1::buildMode() {
    const int top = keyboardHeight + transposeMargin;
    const int left = 256;
    addSubview(new UFrame(URect(left, top, width, top + 46), UFrame::groupStyle, nullptr));
    addSubview(new ULabel(transposeRect(left + 6, top + 2, 140), getTranslatedString(&transposeBaseTitle),
                          ULabel::alignLeft, 0));
    addSubview(
        new ULabel(transposeRect(left + 6, top + 22, 100), getTranslatedString(&transposeRoot), ULabel::alignLeft, 0));
    noteMenu.reset(new UStringListValue);
    for (int n = 0; n < PStdString::noteCount; ++n) {
        const char* name = PStdString::getNoteName(n);
        noteMenu->addItem(name && name[0] ? name : "?");
    }
    octaveMenu.reset(new UIntValue(0, highestKey / 12 - 1));
    addSubview(new UOptionMenu(transposeRect(left + 110, top + 22, 60), 0, noteMenu.get(), nullptr, 0));
    addSubview(new UOptionMenu(transposeRect(left + 174, top + 22, 60), 0, octaveMenu.get(), nullptr, 0));
    const int modeTop = top + 50;
    addSubview(new UFrame(URect(left, modeTop, width, modeTop + 120), UFrame::groupStyle, nullptr));
    addSubview(new ULabel(transposeRect(left + 6, modeTop + 2, 140), getTranslatedString(&transposeModeTitle),
                          ULabel::alignLeft, 0));
    mode = std::make_unique<PSkelvorithModeValues>(*process, transposeQualities);
    addSubview(new UValueBox(transposeRect(left + 6, modeTop + 22, 110), 0, mode->accuracy.get(),
                             getTranslatedString(&transposeAccuracy), 70));
    addSubview(new ULabel(transposeRect(left + 6, modeTop + 44, 40), getTranslatedString(&transposeSound),
                          ULabel::alignLeft, 0));
    addSubview(
        new USlider(transposeRect(left + 46, modeTop + 44, 140), transposeSliderStyle, mode->accuracySlider.get()));
    addSubview(new ULabel(transposeRect(left + 190, modeTop + 44, 50), getTranslatedString(&transposeRhythm),
                          ULabel::alignLeft, 0));
    addSubview(new ULabel(transposeRect(left + 6, modeTop + 66, 60), getTranslatedString(&transposeAlgorithm),
                          ULabel::alignLeft, 0));
    addSubview(new UOptionMenu(transposeRect(left + 70, modeTop + 66, 150), 0, mode->quality.get(), nullptr, 0));
    addSubview(new UCheckBox(transposeRect(left + 6, modeTop + 90, 110), mode->formant.get(),
                             getTranslatedString(&transposeFormant)));
    addSubview(new UCheckBox(transposeRect(left + 120, modeTop + 90, 120), mode->timeCorrection.get(),
                             getTranslatedString(&transposeTimeCorrection)));
    mode->quality->setClient(this, qualityTag);
    mode->timeCorrection->setClient(this, timeCorrectionTag);
    mode->formant->setClient(this, formantTag);
    mode->accuracy->setClient(this, accuracyTag);
    mode->accuracySlider->setClient(this, accuracySliderTag);
    noteMenu->setClient(this, noteMenuTag);
    octaveMenu->setClient(this, noteMenuTag);
}

// ---- Marks and colours --------------------------------------------------------------------------

int PSkelvorithPitchView1::keyX(int key) const {
    return keyboard->getFrame().left + keyboard->getKeyRect(key - lowestKey).left;
}

void PSkelvorithPitchView1::placeMark(ULabel* label, int key) const {
    placeMarkAtEdge(label, keyX(key));
}

void PSkelvorithPitchView1::placeMarkAtEdge(ULabel* label, int x) const {
    const URect& frame = label->getFrame();
    label->setFrame(URect(x, frame.top, x + frame.getWidth(), frame.bottom), true);
}

int PSkelvorithPitchView1::markPosition(int mark) const {
    const ULabel* label = marks[static_cast<std::size_t>(mark)];
    return (label->getFlags() & UView::Visible) ? label->getFrame().left : -1;
}

int PSkelvorithPitchView1::normalColor(int key) const {
    return PKeyboardView::isBlackKey(key - lowestKey) ? PKeyboardView::blackColor : keyboard->getWhiteKeyColor();
}

int PSkelvorithPitchView1::slotOfKey(int key) const {
    for (int slot = 0; slot < voiceSlots; ++slot)
        if (voiceKeys[static_cast<std::size_t>(slot)] == key) return slot;
    return -1;
}

int PSkelvorithPitchView1::getUsedVoiceCount() const {
    return static_cast<int>(
        std::count_if(voiceKeys.begin(), voiceKeys.end(), [](std::uint8_t k) { return k != freeSlot; }));
}

const char* PSkelvorithPitchView1::getListenTitle() const {
    return getTranslatedString(multiShift && multiShift->getValue() ? &transposeListenChord : &transposeListenKey);
}

// ---- Voices -------------------------------------------------------------------------------------

int PSkelvorithPitchView1::setBaseKey(int key) {
    if (baseKey >= lowestKey && baseKey <= highestKey)
        keyboard->setKeyColor(baseKey - lowestKey, slotOfKey(baseKey) >= 0 ? voiceColor : normalColor(baseKey));
    if (key >= lowestKey && key <= highestKey) keyboard->setKeyColor(key - lowestKey, baseColor);
    placeMark(marks[baseMark], key);
    marks[baseMark]->show();
    if (key - window - 1 < lowestKey)
        placeMarkAtEdge(marks[lowerMark], keyboard->getFrame().left);
    else
        placeMark(marks[lowerMark], key - window - 1);
    const int above = std::min(key + window + 1, highestKey + 1);
    if (above > highestKey)
        placeMarkAtEdge(marks[upperMark], keyX(highestKey) + keyboard->getKeyRect(highestKey - lowestKey).getWidth());
    else
        placeMark(marks[upperMark], above);
    for (int slot = 0; slot < voiceSlots; ++slot) {
        const int voiceKey = voiceKeys[static_cast<std::size_t>(slot)];
        if (voiceKey == freeSlot) continue;
        if (voiceKey < key - window || voiceKey > key + window || voiceKey > highestKey) {
            if (voiceKey >= lowestKey && voiceKey <= highestKey)
                keyboard->setKeyColor(voiceKey - lowestKey, normalColor(voiceKey));
            voiceKeys[static_cast<std::size_t>(slot)] = freeSlot;
            voiceMarks[static_cast<std::size_t>(slot)]->hide();
        }
    }
    baseKey = key;
    return key;
}

void PSkelvorithPitchView1::selectVoice(int slot) {
    if (slot < 0 || slot >= voiceSlots) return;
    const auto s = static_cast<std::size_t>(slot);
    semitones->setValue(transposes[s]);
    fineTune->setValue(fineTunes[s]);
    fineTuneSlider->setValue(fineTunes[s]);
    volume->setValue(volumes[s]);
    volumeSlider->setValue(volumes[s]);
    if (voiceKeys[s] != freeSlot && voiceKeys[s] >= lowestKey && voiceKeys[s] <= highestKey) {
        placeMark(marks[currentMark], voiceKeys[s]);
        marks[currentMark]->show();
    }
}

void PSkelvorithPitchView1::resetVoice(int slot) {
    if (slot < 0 || slot >= voiceSlots) return;
    current = slot;
    const auto s = static_cast<std::size_t>(slot);
    transposes[s] = defaultTranspose;
    fineTunes[s] = defaultFineTune;
    volumes[s] = defaultVolume;
}

void PSkelvorithPitchView1::removeVoice(int slot) {
    const auto s = static_cast<std::size_t>(slot);
    const int key = voiceKeys[s];
    if (key >= lowestKey && key <= highestKey)
        keyboard->setKeyColor(key - lowestKey, key == baseKey ? baseColor : normalColor(key));
    voiceKeys[s] = freeSlot;
    voiceMarks[s]->hide();
}

bool PSkelvorithPitchView1::toggleKey(int key) {
    if (key < baseKey - window || key > baseKey + window || key < lowestKey || key > highestKey) return false;
    if (multiShift->getValue()) {
        const int owner = slotOfKey(key);
        if (owner >= 0) {
            removeVoice(owner);
            transposes[static_cast<std::size_t>(owner)] = defaultTranspose;
            if (owner == current) {
                const int lowest = lowestUsedSlot();
                if (lowest >= 0) {
                    current = lowest;
                    selectVoice(lowest);
                } else {
                    marks[currentMark]->hide();
                }
            }
            return false;
        }
        const int slot = slotOfKey(freeSlot);
        if (slot < 0) return false;
        const auto s = static_cast<std::size_t>(slot);
        voiceKeys[s] = static_cast<std::uint8_t>(key);
        transposes[s] = key - baseKey;
        current = slot;
        keyboard->setKeyColor(key - lowestKey, voiceColor);
        placeMark(voiceMarks[s], key);
        voiceMarks[s]->show();
        selectVoice(slot);
        listenKey(baseKey, 0, volumes[s]);
        listenKey(key, fineTunes[s], volumes[s]);
        return true;
    }
    moveCurrentVoice(key);
    return true;
}

void PSkelvorithPitchView1::moveCurrentVoice(int key) {
    const auto s = static_cast<std::size_t>(current);
    if (voiceKeys[s] == key) return;
    const int old = voiceKeys[s];
    if (old != freeSlot && old >= lowestKey && old <= highestKey)
        keyboard->setKeyColor(old - lowestKey, old == baseKey ? baseColor : normalColor(old));
    voiceKeys[s] = static_cast<std::uint8_t>(key);
    keyboard->setKeyColor(key - lowestKey, voiceColor);
    transposes[s] = key - baseKey;
    placeMark(voiceMarks[s], key);
    voiceMarks[s]->show();
    selectVoice(current);
    listenKey(baseKey, 0, volumes[s]);
    listenKey(key, fineTunes[s], volumes[s]);
}

int PSkelvorithPitchView1::lowestUsedSlot() const {
    for (int slot = 0; slot < voiceSlots; ++slot)
        if (voiceKeys[static_cast<std::size_t>(slot)] != freeSlot) return slot;
    return -1;
}

void PSkelvorithPitchView1::retuneToBase(int key) {
    if (const int slot = lowestUsedSlot(); slot >= 0) {
        current = slot;
        transposes[static_cast<std::size_t>(slot)] = voiceKeys[static_cast<std::size_t>(slot)] - key;
        selectVoice(slot);
        return;
    }
    resetVoice(0);
    toggleKey(key + defaultTranspose);
}

int PSkelvorithPitchView1::baseKeyFromMenus() {
    const int octave = octaveMenu->getValue();
    int note = noteMenu->getValue();
    if (octave == highestKey / 12 - 1 && note > highestKey % 12) {
        note = highestKey % 12;
        noteMenu->setValue(note);
    }
    return setBaseKey(note + (octave + 1) * 12);
}

void PSkelvorithPitchView1::showMenusForBase() {
    noteMenu->setValue(baseKey % 12);
    octaveMenu->setValue(baseKey / 12 - 1);
}

void PSkelvorithPitchView1::updateChord() {
    const char* text = getTranslatedString(&transposeChordUndefined);
    std::string named;
    if (getUsedVoiceCount() >= 2) {
        std::vector<std::int8_t> keys;
        for (const std::uint8_t key : voiceKeys)
            if (key != freeSlot) keys.push_back(static_cast<std::int8_t>(key));
        std::string chord;
        if (detector.detectChord(baseKey, keys.data(), static_cast<int>(keys.size()), chord)) {
            char line[64];
            std::snprintf(line, sizeof line, getTranslatedString(&transposeChordFormat), chord.c_str());
            named = line;
            text = named.c_str();
        }
    }
    chordText = text;
    chordLabel->setTitle(text);
}

void PSkelvorithPitchView1::listenKey(int key, int cents, int voiceVolume) {
    const auto sounding = static_cast<std::uint8_t>(std::clamp(key + 12, 0, 127));
    const std::int32_t detune = cents;
    const float amplitude = voiceVolume * 0.01f;
    generator->setVoices(&sounding, &detune, &amplitude, 1);
    generator->play(toneMs);
}

void PSkelvorithPitchView1::listenChord() {
    std::vector<std::uint8_t> keys;
    std::vector<std::int32_t> cents;
    std::vector<float> amplitudes;
    for (int slot = 0; slot < voiceSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        if (voiceKeys[s] == freeSlot) continue;
        keys.push_back(static_cast<std::uint8_t>(std::clamp(voiceKeys[s] + 12, 0, 127)));
        cents.push_back(fineTunes[s]);
        amplitudes.push_back(volumes[s] * 0.01f);
    }
    generator->setVoices(keys.data(), cents.data(), amplitudes.data(), static_cast<int>(keys.size()));
    generator->play(chordMs);
}

void PSkelvorithPitchView1::keyPressed(int key, int modifiers) {
    if (modifiers & UController::shiftBit) {
        if (const int slot = slotOfKey(key); slot >= 0) {
            current = slot;
            selectVoice(slot);
        }
    } else if (modifiers & UController::altBit) {
        baseKey = setBaseKey(key);
        showMenusForBase();
        listenKey(baseKey, 0, volumes[static_cast<std::size_t>(current)]);
        retuneToBase(baseKey);
    } else if (!toggleKey(key)) {
        return;
    }
    if (multiShift->getValue()) updateChord();
    restart();
}

// ---- Reactions ----------------------------------------------------------------------------------

void PSkelvorithPitchView1::restart() const {
    PAudioRunState::passRestart = true;
}

bool PSkelvorithPitchView1::timed() const {
    return mode->timed();
}

bool PSkelvorithPitchView1::didAppear(UView* superview) {
    const bool kit = mode->kit();
    process->setPreviewEnabled(!kit && !multiShift->getValue());
    return UView::didAppear(superview);
}

void PSkelvorithPitchView1::update(CmObject* sender, FChangeMessage message) {
    if (process && sender == keyboard && message == PKeyboardView::keyChanged) {
        if (keyboard->getLastNote() >= 0) {
            UController* controller = UController::get();
            keyPressed(keyboard->getLastNote() + lowestKey, controller ? controller->getModifiers() : 0);
        }
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (process && value && value->getClient() == this && message == UValue::valueChanged) {
        react(value->getTag());
        return;
    }
    UView::update(sender, message);
}

void PSkelvorithPitchView1::react(std::int32_t tag) {
    const auto s = static_cast<std::size_t>(current);
    switch (tag) {
    case semitoneTag: takeSemitones(); break;
    case fineTuneTag:
        restart();
        fineTunes[s] = fineTune->getValue();
        fineTuneSlider->setValue(fineTunes[s]);
        break;
    case fineTuneSliderTag:
        restart();
        fineTunes[s] = fineTuneSlider->getValue();
        fineTune->setValue(fineTunes[s]);
        break;
    case volumeTag:
        volumes[s] = volume->getValue();
        volumeSlider->setValue(volumes[s]);
        restart();
        break;
    case volumeSliderTag:
        restart();
        volumes[s] = volumeSlider->getValue();
        volume->setValue(volumes[s]);
        break;
    case qualityTag: takeQuality(); break;
    case timeCorrectionTag: takeTimeCorrection(); break;
    case formantTag: mode->formantChanged(); break;
    case accuracyTag: mode->accuracyChanged(); break;
    case accuracySliderTag: mode->accuracySliderChanged(); break;
    case multiShiftTag: takeMultiShift(); break;
    case listenTag: listenChord(); break;
    case noteMenuTag:
        restart();
        baseKey = baseKeyFromMenus();
        listenKey(baseKey, 0, volumes[s]);
        retuneToBase(baseKey);
        break;
    default: break;
    }
}

void PSkelvorithPitchView1::takeSemitones() {
    restart();
    int key = baseKey + semitones->getValue();
    if (key < 0) {
        semitones->setValue(-baseKey);
        key = 0;
    }
    toggleKey(key);
}

void PSkelvorithPitchView1::takeQuality() {
    restart();
    const bool kit = mode->kit();
    if (kit) {
        PAudioRunState::cancelRequested = true;
        process->setPreviewEnabled(false);
    } else {
        process->setPreviewEnabled(!multiShift->getValue());
    }
    mode->enableForMode();
}

void PSkelvorithPitchView1::takeTimeCorrection() {
    restart();
    mode->enableForMode();
}

void PSkelvorithPitchView1::takeMultiShift() {
    if (multiShift->getValue()) {
        restart();
        PAudioRunState::cancelRequested = true;
        process->setPreviewEnabled(false);
        process->setMultiShift(true);
        listenButton->setTitle(getListenTitle());
        updateChord();
        return;
    }
    process->setPreviewEnabled(!mode->kit());
    process->setMultiShift(false);
    listenButton->setTitle(getListenTitle());
    retuneToBase(baseKey);
    for (int slot = 0; slot < voiceSlots; ++slot)
        if (slot != current && voiceKeys[static_cast<std::size_t>(slot)] != freeSlot) removeVoice(slot);
}

int PSkelvorithPitchView1::handleMessage(FMessage* message) {
    if (process && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        process->setRoot(static_cast<std::int16_t>(baseKey));
        process->setMultiShift(multiShift->getValue() != 0);
        int count = 0;
        for (int slot = 0; slot < voiceSlots; ++slot) {
            const auto s = static_cast<std::size_t>(slot);
            if (voiceKeys[s] == freeSlot) continue;
            process->setTranspose(count, transposes[s]);
            process->setFineTune(count, fineTunes[s]);
            process->setVolume(count, volumes[s]);
            ++count;
        }
        process->setVoiceCount(std::max(count, 1));
        mode->writeTo(*process);
        return 1;
    }
    return UView::handleMessage(message);
}
