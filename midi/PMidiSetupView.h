#pragma once

// The setup view of a MIDI device: option menus that choose the studio port
// its MIDI input listens to and the one its MIDI output plays into. Choices
// stay pending until "Apply" stores them in the device's settings and
// reactivates the device, so that the new connections take effect.

#include "collect/CmText.h"
#include "gui/views/UView.h"

#include <cstdint>

class PDevice;
class UOptionMenu;
struct UTranslationRecord;

class PMidiSetupView : public UView {
    TARVEX_CLASS(PMidiSetupView)

    static constexpr int viewWidth { 250 };
    static constexpr int viewHeight { 350 };
    static constexpr std::uint16_t menuFlags { 1025 };
    static constexpr int labelWidth { 150 };
    static constexpr std::int32_t inputTag { 1000 };
    static constexpr std::int32_t outputTag { 1001 };
    static constexpr const char* applyMessage { "Apply" };
    static constexpr int marginMetric { 0 };
    static constexpr int controlHeightMetric { 1 };
    static UTranslationRecord inputTitle;
    static UTranslationRecord outputTitle;

    PMidiSetupView() = default;
    // The device is not retained: the view lives inside its lifetime.
    explicit PMidiSetupView(PDevice* device);

    // A choice in either menu becomes the pending value of its direction.
    void update(CmObject* sender, FChangeMessage message) override;
    // "Apply": 1; every other message 0.
    int handleMessage(FMessage* message) override;

    // Makes the studio port at a menu index the pending choice (0: "Not Connected").
    void choose(std::int32_t tag, int menuIndex);
    // Stores the pending choices, forgets them and reactivates the device.
    void apply();
    UOptionMenu* getInputMenu() const { return inputMenu; }
    UOptionMenu* getOutputMenu() const { return outputMenu; }
    bool hasPendingInput() const { return inputPending; }
    bool hasPendingOutput() const { return outputPending; }

private:
    UOptionMenu* addPortMenu(int top, bool listInputs, const char* title, const char* deviceKey, const char* portKey,
                             std::int32_t tag);

    PDevice* device { nullptr };
    UOptionMenu* inputMenu { nullptr };
    UOptionMenu* outputMenu { nullptr };
    bool inputPending { false };
    bool outputPending { false };
    CmText pendingInputDevice;
    CmText pendingInputPort;
    CmText pendingOutputDevice;
    CmText pendingOutputPort;
};
