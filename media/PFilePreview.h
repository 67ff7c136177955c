#pragma once

// The file preview beside a file dialog: describes the selected medium in
// text, plays it through the previewer the studio has for its kind, and keeps
// the "Auto Play" and "Extract Audio" switches between dialogs.

#include "collect/CmObject.h"
#include "collect/FSharedHolder.h"
#include "media/PAudioClipFacts.h"

#include <cstdint>
#include <string>

class FNPath;
class PFilePreviewView;
class PMediaDescriptor;
class PPreviewer;
class UValue;

class PFilePreview : public CmObject {
    TARVEX_CLASS(PFilePreview)

    // Flags.
    static constexpr int playControls = 0x1;  // play value, "Play" button, "Auto Play" switch
    static constexpr int infoFrame = 0x2;
    static constexpr int extractAudioSwitch = 0x4;
    static constexpr int quietForNonMedia = 0x8;  // a file that is not a medium gets no text
    static constexpr int audioImportFlags = playControls | infoFrame;

    // Indices of getValue.
    static constexpr int playIndex = 0;
    static constexpr int autoPlayIndex = 1;
    static constexpr int extractAudioIndex = 2;

    static constexpr const char* settingsSection = "PFilePreview";
    static constexpr const char* autoPlayKey = "Auto Play";
    static constexpr const char* extractAudioKey = "Extract Audio";
    static constexpr const char* hookName = "PFilePreview";
    static constexpr const char* descriptorClassName = "PMediaDescriptor";
    static constexpr const char* invalidFileText = "Invalid or not supported file!";
    static constexpr std::int64_t bytesPerMegabyte = 1048576;
    static constexpr std::int64_t bytesPerKilobyte = 1024;

    // Makes the media descriptor of a file (a new reference), or null.
    using DescriptorMaker = CmObject* (*)(FNPath* path);

    // The switches that exist are read from the settings (0 when missing).
    explicit PFilePreview(int flags = audioImportFlags);
    PFilePreview(const PFilePreview&) = delete;
    PFilePreview& operator=(const PFilePreview&) = delete;
    // Stores the switches, stops a preview it plays.
    ~PFilePreview() override;

    CmObject* clone() const override { return nullptr; }
    // The previewer it observes changed: the play value follows its playing state.
    void update(CmObject* sender, FChangeMessage message) override;

    int getFlags() const { return flags; }
    // The file selector's added view, made on the first call.
    PFilePreviewView* getView();
    // 0 the play value, 1 "Auto Play", 2 "Extract Audio"; null for others and those that do not exist.
    UValue* getValue(int index) const;
    // Starts playing the file, or stops a running preview (false).
    bool togglePreview(FNPath* path);
    // The text describing the file (the clip's type, rate, bits, channels, duration and size, or a
    // video's frame rate, frames and picture); false when the file is a medium of no kind described here.
    bool getInfoText(FNPath* path, std::string& text);

    // "1024 KB" up to a megabyte, "1.0 MB" above.
    static std::string sizeText(std::int64_t bytes);
    // The lines describing an audio file; the info line is left out when empty.
    static std::string audioInfoText(const char* typeText, float sampleRate, int bits, int channels,
                                     const char* durationText, const char* sizeText, const char* infoLine);
    static std::string videoInfoText(const char* typeText, double frameRate, std::int64_t frames, int width, int height,
                                     const char* durationText, const char* sizeText);

    // Where descriptors come from; the converter's object filters unless set.
    static void setDescriptorMaker(DescriptorMaker maker);
    // Start-up hook: an empty settings section gets "Auto Play" 0 and "Extract Audio" 1.
    static bool fillDefaultSettings();

private:
    static CmObject* makeDescriptor(FNPath* path);
    static bool isPlayable(CmObject* descriptor, FNPath* path);
    // The installed reader's facts of the clip, else what the file itself holds.
    static bool readAudioFacts(PMediaDescriptor* clip, FNPath* path, PAudioClipFacts::Facts& facts);
    UValue* makeSwitch(const char* key);
    void stopObserving();

    PPreviewer* previewer { nullptr };
    FSharedHolder<UValue> playValue;
    FSharedHolder<UValue> autoPlayValue;
    FSharedHolder<UValue> extractAudioValue;
    FSharedHolder<PFilePreviewView> view;
    int flags { audioImportFlags };
};
