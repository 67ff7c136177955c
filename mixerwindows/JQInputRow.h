#pragma once

// One pair of driver input ports in the inputs window: both ports' names, the switch that
// puts the pair in use, and the two labels the channels' input menus show.

#include "collect/FSharedHolder.h"
#include "gui/views/UImage.h"

#include <cstdint>

class UTextEdit;
class UValue;

class JQInputRow : public UImage {
    TARVEX_CLASS(JQInputRow)

    static constexpr std::int32_t switchTag { 0 };
    static constexpr std::int32_t firstLabelTag { 1 };
    static constexpr std::int32_t secondLabelTag { 2 };
    static constexpr std::uint16_t switchStyle { 513 };
    static constexpr int textFont { 2 };
    static constexpr int textColor { 3 };
    static constexpr int editBackground { 0 };

    JQInputRow() = default;
    // The pair of ports port and port + 1 (port even).
    JQInputRow(const URect& frame, int port);
    ~JQInputRow() override;

    // The switch and the two labels by the user; every channel's input menu follows.
    void update(CmObject* sender, FChangeMessage message) override;

    int getPort() const { return port; }
    UValue* getSwitchValue() const { return switchValue.get(); }
    UTextEdit* getLabelEdit(int second) const { return second != 0 ? secondLabel : firstLabel; }

private:
    void switchPair(bool on);
    void takeLabel(int input, UTextEdit& edit);

    int port { 0 };
    FSharedHolder<UValue> switchValue;
    UTextEdit* firstLabel { nullptr };
    UTextEdit* secondLabel { nullptr };
};
