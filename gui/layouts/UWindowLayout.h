#pragma once

// A saved arrangement of the application's windows: which document windows
// and panels are open, each window's state as its factory wrote it, their
// stacking order and which one is maximised. It stores the open windows and
// later applies the arrangement again, reopening and closing windows.

#include "collect/CmDLinkedList.h"
#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>
#include <vector>

class UWindow;
class UWindowState;

class UWindowLayout : public FShared {
    TARVEX_CLASS(UWindowLayout)

    // Flag bits.
    static constexpr std::uint16_t lockedFlag { 0x01 };  // activating another layout leaves this one as it is
    static constexpr std::uint16_t arrangementFlag { 0x02 };  // windows were stored: the layout can be applied
    static constexpr std::uint16_t globalFlag { 0x04 };  // one of the window manager's own layouts
    static constexpr std::uint16_t temporaryFlag { 0x08 };  // a snapshot of a locked layout's windows
    // Bit optionShift + i: the layout includes layout option i.
    static constexpr int optionShift { 4 };
    static constexpr int maxOptions { 11 };

    // The stored form.
    static constexpr std::int32_t formatVersion { 3 };
    static constexpr std::int16_t stateFormatVersion { 0 };
    static constexpr std::int32_t maxStates { 1000 };
    static constexpr const char* untitledName { "Untitled" };

    UWindowLayout();
    // Name, states, stacking order and flags.
    UWindowLayout(const UWindowLayout& other);
    UWindowLayout& operator=(const UWindowLayout&) = delete;

    CmObject* clone() const override { return new UWindowLayout(*this); }

    // Replaces the states with the open windows that have a factory; always true.
    bool storeWindows(CmObject* owner);
    // Reopens the stored windows, closes the others the layout answers for
    // and stacks them as stored; false when nothing was stored.
    bool apply(CmObject* owner);
    // Reopens one window from its stored state (its factory may hand back
    // the window itself) and brings it to the front; false without a state.
    bool reopenWindow(CmObject* owner, UWindow* window);

    bool includesOption(int index) const;
    void setIncludesOption(int index, bool on);
    // Each registered option as the window manager's default says.
    void copyOptionDefaults();

    // Version 3; older versions read too.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void setName(const char* text) { name = text; }
    const CmText& getName() const { return name; }
    std::uint16_t getFlags() const { return flags; }
    void setFlag(std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    bool isLocked() const { return flags & lockedFlag; }
    bool isTemporary() const { return flags & temporaryFlag; }
    bool hasArrangement() const { return flags & arrangementFlag; }
    int getStateCount() const { return states.getCount(); }
    UWindowState* getStateAt(int index) const;
    // Indexes into the states, front-most window first.
    const std::vector<std::int32_t>& getStackingOrder() const { return stackingOrder; }

private:
    struct Restored;

    UWindowState* findState(const CmText& key) const;
    void closeReplacedWindows(std::vector<UWindow*>& candidates);
    void stackRestoredWindows(const std::vector<Restored>& restored, UWindow* maximized);
    bool readStates(FArchive* archive, std::int16_t streamVersion);

    CmText name { untitledName };
    CmDLinkedList states;
    std::vector<std::int32_t> stackingOrder;
    std::uint16_t flags { 0 };
    // A window reopened by reopenWindow and the state it stands for, until
    // the next apply meets that state.
    UWindow* reservedWindow { nullptr };
    UWindowState* reservedState { nullptr };
};
