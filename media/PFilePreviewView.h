#pragma once

// The file preview as the file selector's added view: the "Info" frame with
// the selected file's description, the "Play" button and the "Auto Play" and
// "Extract Audio" switches, following the selector's notifications.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <string>

class FNPath;
class PFilePreview;
class UCheckBox;
class UFrame;
class UScrollView;
class UTextButton;
class UTextView;
class UValue;

class PFilePreviewView : public UView {
    TARVEX_CLASS(PFilePreviewView)

    static constexpr int viewWidth = 380;
    static constexpr int rowHeightMetric = 3;
    static constexpr int frameRightRoom = 90;
    static constexpr int buttonRightOffset = 87;
    static constexpr int playButtonWidth = 75;
    static constexpr int autoPlayWidth = 78;
    static constexpr int extractAudioWidth = 100;
    static constexpr int gap = 5;
    static constexpr int infoFontIndex = 1;
    static constexpr int playButtonTag = 0;
    static constexpr const char* infoTitle = "Info";
    static constexpr const char* playTitle = "Play";
    static constexpr const char* stopTitle = "Stop";
    static constexpr const char* autoPlayTitle = "Auto Play";
    static constexpr const char* extractAudioTitle = "Extract Audio";

    // An empty view, for the class factory.
    PFilePreviewView() = default;
    explicit PFilePreviewView(PFilePreview* preview);
    PFilePreviewView(const PFilePreviewView&) = delete;
    PFilePreviewView& operator=(const PFilePreviewView&) = delete;
    ~PFilePreviewView() override;

    // The play value retitles the button; the button toggles the preview.
    void update(CmObject* sender, FChangeMessage message) override;
    // The file selector's notifications.
    int handleMessage(FMessage* message) override;

    UFrame* getInfoFrame() const { return infoFrame; }
    UTextButton* getPlayButton() const { return playButton; }
    UCheckBox* getAutoPlayBox() const { return autoPlayBox; }
    UCheckBox* getExtractAudioBox() const { return extractAudioBox; }
    FNPath* getCurrentPath() const { return currentPath.get(); }
    // The text shown, and whether it went into the scrolling text view.
    const std::string& getShownText() const { return shownText; }
    bool isTextScrolled() const { return textScrolled; }

private:
    void buildControls(UView* container, int rowHeight);
    void selectPath(FNPath* path);
    void showText(const std::string& text);
    UTextView* plainTextView();
    UTextView* scrolledTextView();
    void takeOut(UView* view);

    PFilePreview* preview { nullptr };
    FSharedHolder<UValue> playValue;
    FSharedHolder<UValue> buttonValue;
    UTextButton* playButton { nullptr };
    UCheckBox* autoPlayBox { nullptr };
    UCheckBox* extractAudioBox { nullptr };
    // Held by the view while taken out of the frame.
    UTextView* scrolledText { nullptr };
    UTextView* plainText { nullptr };
    UScrollView* scrollView { nullptr };
    UFrame* infoFrame { nullptr };
    FSharedHolder<FNPath> currentPath;
    std::string shownText;
    bool textScrolled { false };
};
