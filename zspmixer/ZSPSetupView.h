#pragma once

// The engine's page in the Device Setup dialog: disk buffers, the audio driver and its
// clock source, the background release and direct monitoring, the driver's own control
// panel and the expert settings. "Apply" stores the settings and resets the engine with them.

#include "gui/views/UView.h"

#include <cstdint>
#include <string>
#include <vector>

class UCheckBox;
class UOptionMenu;
class UStringListValue;
class UTextButton;
class UValue;
class UValueBox;
class ZSPDeck;
struct UTranslationRecord;

class ZSPSetupView : public UView {
    TARVEX_CLASS(ZSPSetupView)

    static constexpr int viewWidth { 350 };
    static constexpr int viewHeight { 250 };
    static constexpr std::int32_t bufferCountTag { 100 };
    static constexpr std::int32_t bufferSizeTag { 101 };
    static constexpr std::int32_t driverTag { 102 };
    static constexpr std::int32_t clockSourceTag { 103 };
    static constexpr std::int32_t releaseTag { 104 };
    static constexpr std::int32_t directMonitorTag { 105 };
    static constexpr std::int32_t controlPanelTag { 106 };
    static constexpr std::int32_t expertTag { 107 };
    static constexpr int fewestBuffers { 3 };
    static constexpr int mostBuffers { 12 };
    static constexpr int defaultBuffers { 4 };
    static constexpr int defaultBufferBytes { 131072 };
    static constexpr int kilobyte { 1024 };
    // The disk buffer sizes offered, in KB.
    static constexpr int bufferSizes[] { 32, 48, 64, 96, 128, 256 };
    // Room the engine library fills with names.
    static constexpr int driverNameRoom { 32 };
    static constexpr int clockSourceRoom { 16 };
    static constexpr const char* applyMessage { "Apply" };
    // What the page's dependents hear when the user changed a setting.
    static constexpr FChangeMessage settingsChanged { 1 };
    static UTranslationRecord switchQuestion;
    static UTranslationRecord switchButton;
    static UTranslationRecord keepButton;

    ZSPSetupView() = default;
    // The deck outlives the view.
    explicit ZSPSetupView(ZSPDeck* deck);
    ZSPSetupView(const ZSPSetupView&) = delete;
    ZSPSetupView& operator=(const ZSPSetupView&) = delete;

    CmObject* clone() const override { return nullptr; }
    // A control's change, by its tag.
    void update(CmObject* sender, FChangeMessage message) override;
    // "Apply": 1; every other message 0.
    int handleMessage(FMessage* message) override;

    // Every control from the stored settings and what the engine answers now.
    void loadControls();
    // Stores the settings and resets the engine, which reads them.
    void apply();
    bool isChanged() const { return changedByUser; }
    // The Device Setup dialog hears of it and offers "Apply".
    void markChanged();

    // The menu item of a stored disk buffer size: the first not below it, -1 when none is.
    static int bufferSizeIndex(int bytes);
    UValueBox* getBufferCountBox() const { return bufferCountBox; }
    UOptionMenu* getBufferSizeMenu() const { return bufferSizeMenu; }
    UOptionMenu* getDriverMenu() const { return driverMenu; }
    UOptionMenu* getClockSourceMenu() const { return clockSourceMenu; }
    UCheckBox* getReleaseBox() const { return releaseBox; }
    UCheckBox* getDirectMonitorBox() const { return directMonitorBox; }
    UTextButton* getControlPanelButton() const { return controlPanelButton; }
    UTextButton* getExpertButton() const { return expertButton; }
    const std::vector<std::string>& getDriverNames() const { return driverNames; }
    const std::vector<std::string>& getClockSourceNames() const { return clockSourceNames; }

private:
    void buildControls();
    void loadDrivers();
    void loadClockSources();
    void driverChosen();
    void openControlPanel();
    void openExpertOptions();
    std::string chosen(const UOptionMenu* menu, const std::vector<std::string>& names) const;
    static void fillList(UStringListValue* list, const std::vector<std::string>& names);

    ZSPDeck* deck { nullptr };
    UValueBox* bufferCountBox { nullptr };  // subviews from here on
    UOptionMenu* bufferSizeMenu { nullptr };
    UOptionMenu* driverMenu { nullptr };
    UOptionMenu* clockSourceMenu { nullptr };
    UCheckBox* releaseBox { nullptr };
    UCheckBox* directMonitorBox { nullptr };
    UTextButton* controlPanelButton { nullptr };
    UTextButton* expertButton { nullptr };
    std::vector<std::string> driverNames;
    std::vector<std::string> clockSourceNames;
    bool loading { false };
    bool changedByUser { false };
};
