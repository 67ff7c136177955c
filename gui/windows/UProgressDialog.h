#pragma once

// The modal dialog a long operation shows while it runs on the GUI thread: a
// message line, a progress bar, optionally the estimated time remaining and
// an "Abort" button that raises the operation's abort flag. The operation
// shows it, feeds it and destroys it; the user cannot close it.

#include "gui/windows/UModalDialog.h"
#include "gui/windows/UProgressEstimate.h"

#include <cstdint>

class UProgressBar;
class UTextView;
struct UTranslationRecord;

class UProgressDialog : public UModalDialog {
    TARVEX_CLASS(UProgressDialog)

    static UTranslationRecord progressTitle;
    static UTranslationRecord abortTitle;
    // Flags: the estimate line; the others go to the bar.
    static constexpr std::int32_t estimateFlag { 0x10 };
    static constexpr std::int32_t abortTag { 100 };
    static constexpr int dialogWidth { 400 };
    static constexpr int dialogHeight { 140 };
    static constexpr int messageTop { 30 };
    static constexpr int barTop { 50 };
    static constexpr int barBottom { 75 };
    static constexpr int estimateTop { 85 };
    static constexpr int estimateBottom { 105 };
    static constexpr int abortWidth { 100 };
    static constexpr int barRange { 100 };

    UProgressDialog() = default;
    // A null title is "Progress"; the abort flag, when given, is cleared.
    UProgressDialog(const char* title, bool* abortFlag, std::int32_t flags);
    ~UProgressDialog() override;

    // Shown as the controller's modal window; the pump delivers its input.
    bool show() override;
    // Leaves the modal state, then the window goes and is released.
    void destroy() override;
    bool canClose() override { return false; }
    // Every key is taken; Escape aborts when there is an abort flag.
    bool keyDown(const UKeyCode& key) override;
    void update(CmObject* sender, FChangeMessage message) override;

    // Changes only when it differs; then the pump.
    void setText(const char* text);
    void setMin(int minimum);
    void setMax(int maximum);
    // The bar's value, then the estimate.
    void setProgress(int position);
    int getProgress() const;
    void setBarFlags(std::uint32_t flags);
    // The first flag adds the "Abort" button.
    void setAbortFlag(bool* flag);
    bool wasAborted() const { return aborted; }
    UProgressBar* getBar() const { return bar; }
    UControl* getAbortButton() const { return abortButton; }
    // The texts of the message and estimate lines.
    void getMessageText(CmText& out) const;
    void getEstimateText(CmText& out) const;

protected:
    // Fills in the lines and bar of a dialog made with the given height.
    UProgressDialog(const char* title, bool* abortFlag, std::int32_t flags, int height);
    // The scheme's margin and the right edge of the lines.
    int margin() const;
    int lineRight() const { return getWidth() - margin(); }
    // An empty line of text, left-aligned.
    UTextView* addLine(int top, int bottom);
    // Shows the text on the line when it differs; then the pump.
    static void showOnLine(UTextView* line, const char* text);
    static void lineText(const UTextView* line, CmText& out);
    UProgressBar* addBar(int top, int bottom, std::int32_t flags);

private:
    void build(bool* abortFlag, std::int32_t flags);
    void addAbortButton();
    void userAborted();

    UProgressBar* bar { nullptr };
    UTextView* messageLine { nullptr };
    UTextView* estimateLine { nullptr };
    UControl* abortButton { nullptr };
    UProgressEstimate estimate;
    bool* abortFlag { nullptr };
    bool aborted { false };
    // The dialog the pump served before this one was shown.
    UWindow* previousDialog { nullptr };
    bool capturing { false };
};
