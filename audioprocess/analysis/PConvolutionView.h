#pragma once

// The settings of "Acoustic Stamp": loads and auditions the impulse, shows it
// shaped by the envelope, chooses the channel of a stereo impulse and edits
// the envelope, the three band weights and the gain. A change during a
// preview restarts the preview's pass with the new settings.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>

class FNPath;
class PClipInterpView;
class PConvolution;
class PDbValue;
class PFilePreview;
class UFloatValue;
class UIntValue;
class ULabel;
class UOptionMenu;
class UStringListValue;
class UTextButton;

class PConvolutionView : public UView {
    TARVEX_CLASS(PConvolutionView)

    // Tags of the controls whose changes arrive at update.
    static constexpr std::int32_t loadTag { 0 };
    static constexpr std::int32_t playTag { 1 };
    static constexpr std::int32_t reverbLengthTag { 2 };
    static constexpr std::int32_t gainSliderTag { 3 };
    static constexpr std::int32_t gainBoxTag { 4 };
    static constexpr std::int32_t firstReflectionsTag { 5 };
    static constexpr std::int32_t afterHallTag { 6 };
    static constexpr std::int32_t firstReflectionLengthTag { 7 };
    static constexpr std::int32_t channelTag { 8 };
    static constexpr std::int32_t resetTag { 9 };
    static constexpr std::int32_t lowBandTag { 10 };
    static constexpr std::int32_t midBandTag { 11 };
    static constexpr std::int32_t highBandTag { 12 };

    static constexpr int width { 435 };
    static constexpr int height { 270 };
    static constexpr const char* impulseDirKey { "Impulse Dir" };
    static constexpr const char* impulseFolderName { "impulse" };
    static constexpr const char* loadTitle { "Load Impulse File" };
    static constexpr const char* nameFormat { "Impulse: %s" };
    static constexpr const char* millisecondsFormat { "%d ms" };

    PConvolutionView();
    // The process is not owned and must outlive the view; its stored impulse is loaded.
    explicit PConvolutionView(PConvolution* process);
    ~PConvolutionView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    // "ValueTest" stores the controls into the process.
    int handleMessage(FMessage* message) override;

    // Shows the impulse file in the display; false (the previous impulse stays)
    // when it is no audio clip or lasts longer than the process allows.
    bool setImpulse(FNPath* path);
    // The power of two nearest the frames on a logarithmic scale; 0 for none.
    static std::int64_t impulseBlockLength(std::int64_t frames);
    // Milliseconds a length in percent of N frames lasts at the rate.
    static int lengthMilliseconds(double percent, std::int64_t blockLength, double sampleRate);

    PClipInterpView* getDisplay() const { return display; }
    UIntValue* getZoom() const { return zoom.get(); }
    UFloatValue* getFirstReflections() const { return firstReflections.get(); }
    UFloatValue* getAfterHall() const { return afterHall.get(); }
    UFloatValue* getFirstReflectionLength() const { return firstReflectionLength.get(); }
    UFloatValue* getReverbLength() const { return reverbLength.get(); }
    PDbValue* getGain() const { return gain.get(); }
    UIntValue* getGainSlider() const { return gainSlider.get(); }
    UIntValue* getBand(int index) const { return bands[index].get(); }
    UStringListValue* getChannelChoice() const { return channelChoice.get(); }
    UValue* getPlayButtonValue() const { return playValue.get(); }
    UValue* getLoadButtonValue() const { return loadValue.get(); }
    UValue* getResetButtonValue() const { return resetValue.get(); }
    // Shown only for a stereo impulse.
    bool showsChannelMenu() const;
    std::int64_t getBlockLength() const { return blockLength; }
    const CmText& getNameText() const { return nameText; }
    const CmText& getFirstReflectionText() const { return firstReflectionText; }
    const CmText& getReverbText() const { return reverbText; }
    // Top, middle and bottom channel letters as shown (empty when hidden).
    CmText getLetter(int index) const;

private:
    void makeValues();
    void buildDisplay();
    void buildSideControls();
    void buildRows();
    int addRow(int top, const char* label, UValue* slider, UValue* box, const char* unit, ULabel** millis);
    void load();
    void play();
    void reset();
    void storeIntoProcess();
    void updateMilliseconds();
    void showChannels(int channels);
    double sampleRate() const;
    void setText(ULabel* label, CmText& text, const char* value);

    PConvolution* process { nullptr };
    FSharedHolder<UIntValue> zoom;
    FSharedHolder<UFloatValue> firstReflections;
    FSharedHolder<UFloatValue> afterHall;
    FSharedHolder<UFloatValue> firstReflectionLength;
    FSharedHolder<UFloatValue> reverbLength;
    FSharedHolder<PDbValue> gain;
    FSharedHolder<UIntValue> gainSlider;
    FSharedHolder<UIntValue> bands[3];
    FSharedHolder<UStringListValue> channelChoice;
    FSharedHolder<UValue> loadValue;
    FSharedHolder<UValue> playValue;
    FSharedHolder<UValue> resetValue;
    FSharedHolder<PFilePreview> preview;
    // Added while the impulse is stereo; this reference keeps it while it is not.
    FSharedHolder<UOptionMenu> channelMenu;
    PClipInterpView* display { nullptr };  // a subview
    UTextButton* playButton { nullptr };  // a subview
    ULabel* nameLabel { nullptr };
    ULabel* letters[3] { nullptr, nullptr, nullptr };
    ULabel* firstReflectionMillis { nullptr };
    ULabel* reverbMillis { nullptr };
    std::int64_t blockLength { 0 };
    CmText nameText;
    CmText firstReflectionText;
    CmText reverbText;
    CmText letterTexts[3];
};
