#pragma once

// The "Device Setup" dialog: the studio's devices on the left, and on the right
// the selected device's setup page with "Apply" and "Reset", and the device
// classes to add from. The device shown last is shown again at the next opening.

#include "collect/UTranslationRecord.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>
#include <vector>

class PDevice;
class PStudio;
class UControl;
class UMultiPane;
class UStringList;
class UTextButton;

class PStudioSetupDialog : public UModalDialog {
    TARVEX_CLASS(PStudioSetupDialog)

    // Frame (left, top, right, bottom) and style.
    static constexpr int dialogLeft { 50 };
    static constexpr int dialogTop { 50 };
    static constexpr int dialogRight { 560 };
    static constexpr int dialogBottom { 400 };
    static constexpr std::int32_t dialogStyle { 8192 };
    // The device list ends at this x; the panes begin at paneLeft.
    static constexpr int deviceListRight { 220 };
    static constexpr int paneLeft { 225 };
    // Tags.
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t resetAllTag { 1000 };
    static constexpr std::int32_t applyTag { 1001 };
    static constexpr std::int32_t resetTag { 1002 };
    static constexpr std::int32_t addTag { 1003 };
    static constexpr std::int32_t removeTag { 1004 };
    static constexpr std::int32_t deviceListTag { 1005 };
    static constexpr std::int32_t classListTag { 1006 };
    // A device's setup view is its window of this kind.
    static constexpr int setupViewKind { 101 };
    // Devices added with this flag are not listed.
    static constexpr std::uint32_t unlistedFlag { 4 };
    static constexpr const char* applyMessage { "Apply" };
    static constexpr const char* helpTopicPrefix { "studio setup/" };
    static UTranslationRecord titleText;
    static UTranslationRecord devicesText;
    static UTranslationRecord classesText;
    static UTranslationRecord setupPaneText;
    static UTranslationRecord addRemovePaneText;
    static UTranslationRecord applyText;
    static UTranslationRecord resetText;
    static UTranslationRecord addText;
    static UTranslationRecord removeText;
    static UTranslationRecord resetAllText;
    // "The Studio can only have one \"%s\"!"
    static UTranslationRecord onlyOneText;

    PStudioSetupDialog() = default;
    // Watches the studio and shows the device selected at the last opening.
    explicit PStudioSetupDialog(PStudio* studio);
    // Stops watching and has the studio store its device list.
    ~PStudioSetupDialog() override;

    // The controls by tag, the setup view's changes and its going away.
    void update(CmObject* sender, FChangeMessage message) override;

    // The device's setup view replaces the one shown; null shows none.
    void showDeviceSetup(PDevice* device);
    // The dialog, its panes and the shown pane grow; never shrink.
    void growBy(int dx, int dy);
    // The dialog grows to hold the setup view, but only while the "Setup" pane shows: on the
    // "Add/Remove" pane the buttons stay where the pointer pressed them, and the growth
    // waits until the user turns to the setup.
    void fitSetupView();
    void refillDeviceList();

    // The row selected last, kept for the next opening.
    static int getLastSelectedIndex() { return lastSelectedIndex; }
    static void setLastSelectedIndex(int index) { lastSelectedIndex = index; }

    PDevice* getSelectedDevice() const { return selectedDevice; }
    int getSelectedClass() const { return selectedClass; }
    UView* getSetupView() const { return setupView; }
    UView* getSetupArea() const { return setupArea; }
    UMultiPane* getPaneView() const { return paneView; }
    UStringList* getDeviceList() const { return deviceList; }
    UStringList* getClassList() const { return classList; }
    UTextButton* getApplyButton() const { return applyButton; }
    bool isDirty() const { return dirty; }

private:
    void buildDeviceList(int bottom);
    void buildPanes(int bottom);
    UView* buildSetupPane(const URect& bounds);
    UView* buildAddRemovePane(const URect& bounds);
    UTextButton* addButton(UView* parent, const URect& frame, const char* title, std::int32_t tag);
    void fillClassList();
    bool holdsUnlistedDevice(const CmText& name) const;
    void selectLastDevice();
    void forgetSetupView();
    void valueChanged(std::int32_t tag, int value);
    void confirm();
    void applySetup();
    void resetAll();
    void resetDevice();
    void addDevice();
    void removeDevices();
    void deviceChosen(int row);
    void classChosen(int row);
    PDevice* deviceAtRow(int row) const;
    int margin() const;

    static inline int lastSelectedIndex { 0 };

    PStudio* studio { nullptr };
    PDevice* selectedDevice { nullptr };
    // The registry's index of the kind selected, and of the kind on each row of the class list.
    int selectedClass { -1 };
    std::vector<int> classIndices;
    // Subviews of the dialog from here on.
    UView* setupView { nullptr };
    UMultiPane* paneView { nullptr };
    UView* setupArea { nullptr };
    UView* addRemovePane { nullptr };
    UStringList* deviceList { nullptr };
    UStringList* classList { nullptr };
    UTextButton* applyButton { nullptr };
    UControl* helpButton { nullptr };
    bool dirty { false };
};
