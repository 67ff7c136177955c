#pragma once

// A modal dialog that shows a finder with Accept and Close and answers the
// accepted result. It cannot be closed while a search runs: Accept and Close
// stop the search first.

#include "gui/windows/UModalDialog.h"

class UFinder;
class UFinderView;
class UTextButton;
struct UTranslationRecord;

class UFinderDialog : public UModalDialog {
    TARVEX_CLASS(UFinderDialog)

    static constexpr std::int32_t dialogStyle { 1 };
    static constexpr std::uint32_t sizeGripStyle { 0x800 };
    static constexpr int left { 150 };
    static constexpr int top { 150 };
    static constexpr int right { 500 };
    static constexpr int bottom { 400 };
    static constexpr int largestSide { 1000 };
    static constexpr int heightAllowance { 50 };
    static constexpr std::int32_t acceptTag { 1000 };
    static constexpr std::int32_t closeTag { 1001 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t pressAcceptId { 10000 };
    static constexpr std::int32_t pressCloseId { 10001 };
    static UTranslationRecord acceptText;
    static UTranslationRecord closeText;

    UFinderDialog() = default;
    UFinderDialog(UFinder* finder, int flags, const char* title);
    ~UFinderDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    // Not while a search runs.
    bool canClose() override;

    UFinderView* getFinderView() const { return finderView; }
    UTextButton* getAcceptButton() const { return acceptButton; }
    UTextButton* getCloseButton() const { return closeButton; }

private:
    void accept();
    void closeWithoutResult();
    // False while a synchronous search still unwinds: the press comes again as the message.
    bool stopSearch(std::int32_t againId);

    UFinder* finder { nullptr };  // retained
    UFinderView* finderView { nullptr };
    UTextButton* acceptButton { nullptr };
    UTextButton* closeButton { nullptr };
};
