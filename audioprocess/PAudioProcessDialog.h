#pragma once

// The modal dialog in which an offline process or analysis is set up: the
// work's settings view, the panel of common process options (wet/dry mix, tail,
// crossfades), the "Create New Version" switch and the buttons to preview,
// process or cancel. It drives the preview thread and never lets it touch views.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class PAudioProcess;
class PAudioWork;
class UFrame;
class UIntValue;
class UTextButton;
class UValue;

class PAudioProcessDialog : public UModalDialog {
    TARVEX_CLASS(PAudioProcessDialog)

    // Control tags.
    static constexpr std::int32_t processTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t previewTag { 1000 };
    static constexpr std::int32_t moreTag { 1001 };
    static constexpr std::int32_t wetTag { 1003 };
    static constexpr std::int32_t dryTag { 1004 };
    static constexpr std::int32_t tailSwitchTag { 1005 };
    static constexpr std::int32_t tailTag { 1006 };
    static constexpr std::int32_t preSwitchTag { 1007 };
    static constexpr std::int32_t preTag { 1008 };
    static constexpr std::int32_t postSwitchTag { 1009 };
    static constexpr std::int32_t postTag { 1010 };
    static constexpr std::int32_t newVersionTag { 1011 };
    // Texts.
    static constexpr const char* previewText { "Preview" };
    static constexpr const char* stopText { "Stop" };
    static constexpr const char* processText { " Process " };
    static constexpr const char* cancelText { "Cancel" };
    static constexpr const char* moreText { "More..." };
    static constexpr const char* lessText { "Less..." };
    static constexpr const char* newVersionText { "Create New Version" };
    static constexpr const char* valueTestMessage { "ValueTest" };
    static constexpr const char* canCloseMessage { "CanClose" };
    static constexpr const char* helpPrefix { "audioprocess/" };
    // Limits and layout.
    static constexpr int maxLength { 10000 };
    static constexpr int labelWidth { 70 };
    static constexpr int waitStepMs { 50 };
    static constexpr int waitLimitMs { 5000 };

    PAudioProcessDialog() = default;
    // result: where execute's answer goes; noPreview disables the preview button.
    PAudioProcessDialog(UView* view, PAudioWork* work, bool* result, bool noPreview);
    // Stops a preview and clears the run state.
    ~PAudioProcessDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool keyDown(const UKeyCode& key) override;
    bool canClose() override;

    // The view stores its controls into the work; -1 refuses.
    int sendValueTest();
    bool isExpanded() const { return expanded; }
    bool isPreviewActive() const { return previewActive; }
    UTextButton* getPreviewButton() const { return previewButton; }
    UTextButton* getMoreButton() const { return moreButton; }
    UFrame* getOptionPanel() const { return optionPanel; }
    UIntValue* getRowValue(std::int32_t tag) const;
    // The expanded state the next dialog opens with.
    static bool rememberedExpanded();
    static void setRememberedExpanded(bool on);

private:
    void buildOptionPanel(PAudioProcess* process, int top, int width);
    int addRow(UFrame* panel, int row, std::int32_t switchTag, std::int32_t tag, const char* name, int value,
               int maximum, const char* unit, bool switchOn, int width);
    void buildButtons(bool noPreview);
    void layOut();
    // Value handlers, one per tag.
    void onMix(std::int32_t tag, int value);
    void onSwitch(std::int32_t tag, bool on);
    void onCrossfade(std::int32_t tag, int value);
    void onMore();
    void onPreview();
    void onProcess();
    void onCancel();
    void onIdleTick();
    bool waitForPreviewEnd();
    int sendToView(const char* name);
    PAudioProcess* process() const;
    void setRowValue(std::int32_t tag, int value);

    UView* view { nullptr };  // a subview of the main frame
    PAudioWork* work { nullptr };  // not retained: execute runs the dialog
    bool* result { nullptr };
    UFrame* mainFrame { nullptr };
    UFrame* optionPanel { nullptr };  // a subview, hidden while collapsed
    bool expanded { false };
    UTextButton* previewButton { nullptr };
    UTextButton* moreButton { nullptr };
    UIntValue* rowValues[8] {};  // the values of tags 1003 to 1010, owned by their controls
    bool previewActive { false };
    bool closePending { false };
    bool idleRegistered { false };
};
