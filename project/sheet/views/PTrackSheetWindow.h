#pragma once

// The document window of a project's track sheet: the page view under a
// ruler in a scroll view, zoom and scale sliders, and an options panel for
// the page shown, the line width, the time column's repetition, the column
// widths, the texts printed on every page and the hiding of short events'
// end times. It prints, sets the page up, steps through the pages with the
// arrow and page keys, and keeps its settings in the defaults store and in
// the project's window layouts. One per project; made by class name from
// the project document (PArrangement::openWindow).

#include "gui/windows/UDocWindow.h"

#include <cstdint>
#include <vector>

class FStream;
class MEditContext;
class MRoot;
class PTrackSheetView;
class TTimeValue;
class UCheckBox;
class UColumnList;
class UScaleView;
class UScrollView;
class UTextButton;
class UValue;
class UValueBox;
class UView;
class UZoomValue;

class PTrackSheetWindow : public UDocWindow {
    TARVEX_CLASS(PTrackSheetWindow)

    static constexpr const char* windowTitle { "Track Sheet" };
    static constexpr const char* titleFormat { "Track Sheet of Project - %s" };
    static constexpr const char* helpTopicName { "tracksheet" };
    static constexpr std::uint32_t windowStyle { 0x38FF };
    static constexpr const char* settingsSection { "PTrackSheetWindow" };
    static constexpr const char* settingsKey { "Data" };
    static constexpr std::int16_t settingsVersion { 2 };
    static constexpr const char* moreTitle { "More..." };
    static constexpr const char* lessTitle { "Less..." };
    // Control tags.
    static constexpr std::int32_t penWidthTag { 1000 };
    static constexpr std::int32_t repeatTag { 1001 };
    static constexpr std::int32_t projectTag { 1002 };
    static constexpr std::int32_t editorTag { 1003 };
    static constexpr std::int32_t headingTag { 1004 };
    static constexpr std::int32_t moreTag { 1005 };
    static constexpr std::int32_t hideTag { 1006 };

    // Made by name: an empty window that only builds real ones.
    PTrackSheetWindow() = default;
    // The edit context's time domain is the project window's time display format.
    PTrackSheetWindow(MRoot* root, MEditContext* editContext);
    ~PTrackSheetWindow() override;

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool keyDown(const UKeyCode& key) override;
    bool storeGeometry(FStream* stream) override;
    bool restoreGeometry(FStream* stream) override;
    // Keeps the settings in the defaults store before the window goes.
    void destroy() override;

    void writeSettings(FStream* stream) const;
    // False for a stream of another version, which is then ignored.
    bool readSettings(FStream* stream);
    // The "More..." button pressed: the options panel grows or shrinks.
    void toggleOptions();
    bool isExpanded() const { return expanded; }

    MRoot* getRoot() const { return root; }
    PTrackSheetView* getView() const { return view; }
    UScaleView* getRuler() const { return ruler; }
    UView* getOptionsPanel() const { return optionsPanel; }
    UValueBox* getPenWidthBox() const { return penWidthBox; }
    UCheckBox* getRepeatBox() const { return repeatBox; }
    UCheckBox* getHideBox() const { return hideBox; }
    UTextButton* getMoreButton() const { return moreButton; }
    UColumnList* getHeaderColumns() const { return headerColumns; }

private:
    static int buildFromMessage(FMessage* message);
    void buildSheetArea(int margin, int rowHeight);
    void buildOptionsPanel(int margin, int rowHeight);
    void widenToHold(int clientWidth);
    void takeViewState();
    void updateTitle();
    void controlChanged(UValue* value);
    int handleAction(FMessage* message);
    void readStoredSettings();
    void writeStoredSettings() const;

    MRoot* root { nullptr };  // retained
    PTrackSheetView* view { nullptr };
    UZoomValue* screenZoom { nullptr };
    UZoomValue* printScale { nullptr };
    TTimeValue* thresholdValue { nullptr };
    UColumnList* headerColumns { nullptr };
    UView* sheetArea { nullptr };
    UScaleView* ruler { nullptr };
    UScrollView* scroller { nullptr };
    UView* optionsPanel { nullptr };
    UValueBox* penWidthBox { nullptr };
    UCheckBox* repeatBox { nullptr };
    UCheckBox* hideBox { nullptr };
    UTextButton* moreButton { nullptr };
    // The rows of the options panel that "More..." shows.
    std::vector<UView*> moreRows;
    // The width the options' rows need.
    int optionsWidth { 0 };
    int optionsExpansion { 0 };
    bool expanded { false };
    bool destroyed { false };
};
