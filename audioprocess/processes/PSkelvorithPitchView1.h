#pragma once

// The "Transpose" page of the pitch shift: up to 15 voices placed on a piano
// keyboard within 16 semitones of a base key, the chord they form, the keys
// sounded as sine tones, and the mode settings (accuracy, quality, formants,
// time correction) the process shares with the envelope page.

#include "audioprocess/processes/PChordDetection.h"
#include "audioprocess/processes/PSkelvorithModeValues.h"
#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class PGeneratorPlayer;
class PKeyboardView;
class PSkelvorithPitchProcess;
class UIntValue;
class ULabel;
class UStringListValue;
class UValue;

class PSkelvorithPitchView1 : public UView {
    TARVEX_CLASS(PSkelvorithPitchView1)

    static constexpr int width { 509 };
    static constexpr int keyboardHeight { 80 };
    static constexpr int voiceSlots { 15 };
    static constexpr std::uint8_t freeSlot { 255 };
    // Voices may sit this far from the base key.
    static constexpr int window { 16 };
    static constexpr int lowestKey { 12 };
    static constexpr int highestPossibleKey { 139 };
    // Colour indices of the base key and of voice keys.
    static constexpr int baseColor { 12 };
    static constexpr int voiceColor { 18 };
    static constexpr int toneMs { 150 };
    static constexpr int chordMs { 250 };
    static constexpr float generatorVolume { 0.2f };
    enum Tag : std::int32_t {
        keyboardTag = 0,
        semitoneTag,
        fineTuneTag,
        fineTuneSliderTag,
        volumeTag,
        volumeSliderTag,
        qualityTag,
        timeCorrectionTag,
        formantTag,
        accuracyTag,
        accuracySliderTag,
        multiShiftTag,
        listenTag,
        noteMenuTag,
    };

    PSkelvorithPitchView1();
    // The process is not owned and must outlive the page.
    explicit PSkelvorithPitchView1(PSkelvorithPitchProcess* process);
    ~PSkelvorithPitchView1() override;

    CmObject* clone() const override { return nullptr; }
    bool didAppear(UView* superview) override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // Voices.
    int setBaseKey(int key);
    void selectVoice(int slot);
    void resetVoice(int slot);
    bool toggleKey(int key);
    void retuneToBase(int key);
    int baseKeyFromMenus();
    void updateChord();
    void listenKey(int key, int cents, int volume);
    void listenChord();
    // A key pressed on the keyboard with the modifier keys held then.
    void keyPressed(int key, int modifiers);

    int getBaseKey() const { return baseKey; }
    int getHighestKey() const { return highestKey; }
    int getCurrentVoice() const { return current; }
    int getVoiceKey(int slot) const { return slot >= 0 && slot < voiceSlots ? voiceKeys[slot] : freeSlot; }
    int getUsedVoiceCount() const;
    std::int32_t getTranspose(int slot) const { return transposes[static_cast<std::size_t>(slot)]; }
    const std::string& getChordText() const { return chordText; }
    PKeyboardView* getKeyboard() const { return keyboard; }
    PGeneratorPlayer* getGenerator() const { return generator.get(); }
    UIntValue* getSemitoneValue() const { return semitones.get(); }
    UIntValue* getFineTuneValue() const { return fineTune.get(); }
    UIntValue* getVolumeValue() const { return volume.get(); }
    UIntValue* getAccuracyValue() const { return mode->accuracy.get(); }
    UStringListValue* getQualityValue() const { return mode->quality.get(); }
    UValue* getMultiShiftValue() const { return multiShift.get(); }
    UValue* getTimeCorrectionValue() const { return mode->timeCorrection.get(); }
    UValue* getFormantValue() const { return mode->formant.get(); }
    UStringListValue* getNoteValue() const { return noteMenu.get(); }
    UIntValue* getOctaveValue() const { return octaveMenu.get(); }
    const char* getListenTitle() const;
    // Where a mark sits: its left edge in the page, or -1 while hidden.
    int markPosition(int mark) const;
    enum Mark { baseMark = 0, lowerMark, upperMark, currentMark };

private:
    void build();
    void buildKeyboard();
    void buildSettings();
    void buildMode();
    void react(std::int32_t tag);
    void restart() const;
    bool timed() const;
    int normalColor(int key) const;
    int slotOfKey(int key) const;
    int lowestUsedSlot() const;
    void placeMark(ULabel* label, int key) const;
    void placeMarkAtEdge(ULabel* label, int x) const;
    void removeVoice(int slot);
    void moveCurrentVoice(int key);
    void showMenusForBase();
    void takeQuality();
    void takeTimeCorrection();
    void takeMultiShift();
    void takeSemitones();
    int keyX(int key) const;

    PSkelvorithPitchProcess* process { nullptr };
    std::unique_ptr<PGeneratorPlayer> generator;
    PKeyboardView* keyboard { nullptr };
    FSharedHolder<UIntValue> semitones;
    FSharedHolder<UIntValue> volume;
    FSharedHolder<UIntValue> volumeSlider;
    FSharedHolder<UIntValue> fineTune;
    FSharedHolder<UIntValue> fineTuneSlider;
    FSharedHolder<UValue> multiShift;
    FSharedHolder<UValue> listen;
    FSharedHolder<UStringListValue> noteMenu;
    std::unique_ptr<PSkelvorithModeValues> mode;
    FSharedHolder<UIntValue> octaveMenu;
    ULabel* chordLabel { nullptr };
    UView* listenButton { nullptr };
    std::string chordText;
    PChordDetection detector;
    int baseKey { 48 };
    int highestKey { 127 };
    std::array<std::uint8_t, voiceSlots> voiceKeys {};
    std::array<ULabel*, voiceSlots> voiceMarks {};
    std::array<ULabel*, 4> marks {};
    std::array<std::int32_t, voiceSlots> transposes {};
    std::array<std::int32_t, voiceSlots> fineTunes {};
    std::array<std::int32_t, voiceSlots> volumes {};
    std::int32_t defaultTranspose { 0 };
    std::int32_t defaultFineTune { 0 };
    std::int32_t defaultVolume { 100 };
    int current { 0 };
};
