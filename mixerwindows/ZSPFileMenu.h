#pragma once

// The "File" button of an effect slot: it pops up loading and saving of the slot's bank
// and program.

#include "gui/drawing/UFont.h"
#include "gui/views/UView.h"

#include <cstdint>

class ANEffect;
class UMenu;
struct UTranslationRecord;

class ZSPFileMenu : public UView {
    TARVEX_CLASS(ZSPFileMenu)

    static constexpr const char* buttonText { "File" };
    static constexpr const char* menuTitle { "File" };
    static constexpr std::uint32_t frameFlag { 1 };
    static constexpr int backgroundColor { 0 };
    static constexpr int frameElement { 5 };
    static constexpr int textFont { 2 };
    static constexpr int textColor { 9 };
    // What the superview is told once a command ran.
    static constexpr FChangeMessage updateMessage { 1 };

    // The four commands, also the items' tags.
    enum Command : std::int32_t { loadBank = 1, saveBank, loadProgram, saveProgram };
    // What a chosen item runs: the plug-in manager's bank and program file dialogs for the
    // slot, unless another command is set in their place; null sets the manager's back. It
    // answers as the manager's dialogs do.
    using FileCommand = int (*)(ANEffect* slot, Command command);
    static void setFileCommand(FileCommand command);
    // How a file that could not be read or written is told; the GUI's alert unless replaced.
    using Alert = void (*)(const char* text);
    static void setAlert(Alert alert);
    static UTranslationRecord notOpenedText;
    static UTranslationRecord notWrittenText;
    static UTranslationRecord invalidDataText;

    ZSPFileMenu() = default;
    // The slot is retained; bit 0 of flags draws a frame.
    ZSPFileMenu(const URect& frame, ANEffect* slot, std::uint32_t flags);
    ~ZSPFileMenu() override;

    bool drawSubviews(const URect& updateRect) override;
    // With a slot and a plug-in manager, the menu below the button; the chosen command runs,
    // then the superview hears of it.
    bool mouseDown(const UPoint& point) override;
    void setFont(const UFont& newFont) { font = newFont; }
    // Bank items, then Instrument or Effect items by the slot's kind. The caller releases it.
    static UMenu* buildMenu(int slotKind);
    ANEffect* getSlot() const { return slot; }

private:
    // Says why a command's file was not read or written; a cancel says nothing.
    static void tellResult(Command command, int answer);

    ANEffect* slot { nullptr };
    std::uint32_t flags { 0 };
    UFont font;
};
