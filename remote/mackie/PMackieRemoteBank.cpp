#include "remote/mackie/PMackieRemoteBank.h"

#include "collect/FClass.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PMackieRemoteBank, PPageGroupRemoteBank, 0)

namespace {

constexpr std::uint32_t commandBankPush { 1 };
constexpr const char* commandBankShift { "Shift" };
constexpr const char* commandBankNoShift { "No Shift" };
constexpr const char* commandBankZoom { "Zoom" };
constexpr const char* commandBankNoZoom { "No Zoom" };

}  // namespace

PMackieRemoteBank::PMackieRemoteBank(PPageGroupRemote* remote, PUniRemoteControlMap* map)
    : PPageGroupRemoteBank(remote, map, nullptr) {
    if (!map) return;
    const char* mackie = "Mackie";
    const char* transport = "Transport";
    const char* edit = "Edit";
    const char* file = "File";
    const char* shift = commandBankShift;
    const char* noShift = commandBankNoShift;
    addDevice("Transport");
    addDevice("Mackie Control");
    addLayer(shift);
    addLayer(noShift);
    addCommandEntry(noShift, "Mixr", mackie, shift, 0);
    addCommandEntry(shift, "Mixr", mackie, noShift, 0);
    addValueEntry(noShift, "Rewind", 4020, -1, 0, 0x200);
    addValueEntry(noShift, "Forward", 4019, -1, 0, 0x200);
    addCommandEntry(shift, "Rewind", transport, "Return to Zero", 0);
    addCommandEntry(shift, "Forward", transport, "Goto End", 0);
    addValueEntry("Play", 4017, -1, 0, 0x201);
    addValueEntry("Stop", 4018, -1, 0, 0x201);
    addValueEntry("Record", 4021, -1, 0, 0x301);
    addValueEntry("Shuttle", 4026, -1, 0, 0);
    addCommandEntry(noShift, "<Frm", transport, "To Left Locator", 0);
    addCommandEntry(shift, "<Frm", transport, "Set Left Locator", 0);
    addCommandEntry(noShift, "Frm>", transport, "To Right Locator", 0);
    addCommandEntry(shift, "Frm>", transport, "Set Right Locator", 0);
    addValueEntry("End", 4024, -1, 0, 0x301);
    addValueEntry("PI", 4022, -1, 0, 0x301);
    addCommandEntry(noShift, "Ctrl", edit, "Undo", commandBankPush);
    addCommandEntry(shift, "Ctrl", edit, "History", commandBankPush);
    addCommandEntry(noShift, "Option", edit, "Redo", commandBankPush);
    addCommandEntry(shift, "Option", edit, "Redo", commandBankPush);
    addCommandEntry(noShift, "Snapshot", file, "Save", commandBankPush);
    addCommandEntry(shift, "Snapshot", file, "Save New Version", commandBankPush);
    addCommandEntry(noShift, "Save", "Project", "Bring to front", commandBankPush);
    addCommandEntry(shift, "Save", "Project", "Bring to front", commandBankPush);
    addCommandEntry("PO", transport, "Locate Previous Marker", commandBankPush);
    addCommandEntry("Loop", transport, "Insert Marker", commandBankPush);
    addCommandEntry("Home", transport, "Locate Next Marker", commandBankPush);
    addCommandEntry("Bank<", mackie, "Channel Shift 8 Left", commandBankPush);
    addCommandEntry("Bank>", mackie, "Channel Shift 8 Right", commandBankPush);
    addCommandEntry("Chan<", mackie, "Channel Shift Left", commandBankPush);
    addCommandEntry("Chan>", mackie, "Channel Shift Right", commandBankPush);
    for (const char* page : { pageUpCommand, pageDownCommand, pageTopCommand, pageBottomCommand }) addLayer(page);
    addCommandEntry(noShift, "Assign1", mackie, pageUpCommand, commandBankPush);
    addCommandEntry(shift, "Assign1", mackie, pageTopCommand, commandBankPush);
    addCommandEntry(noShift, "Assign2", mackie, pageDownCommand, commandBankPush);
    addCommandEntry(shift, "Assign2", mackie, pageBottomCommand, commandBankPush);
    addCommandEntry("Name/Val", mackie, "Switch Display", commandBankPush);
    addValueEntry("TC/Beat", 4110, -1, 1, 0x301);
    addValueEntry("SMPTE", 4111, -1, 1, 0x201);
    addValueEntry("Beats", 4112, -1, 1, 0x201);
    addValueEntry("Redo", 4097, -1, 1, 0x301);
    addValueEntry("Flip", 4109, -1, 1, 0x301);
    addCommandEntry(noShift, "Edit", edit, "Open", commandBankPush);
    addCommandEntry(shift, "Edit", file, "Close", commandBankPush);
    addLayer(commandBankZoom);
    addLayer(commandBankNoZoom);
    addCommandEntry(commandBankNoZoom, "Zoom", mackie, commandBankZoom, 0);
    addCommandEntry(commandBankZoom, "Zoom", mackie, commandBankNoZoom, 0);
    const char* cursorControls[] { "CUp", "CDown", "CLeft", "CRight" };
    const char* cursorNames[] { "Up", "Down", "Left", "Right" };
    const char* zoomNames[] { "Zoom Out Vertical", "Zoom In Vertical", "Zoom Out", "Zoom In" };
    for (int i = 0; i < 4; ++i) addCommandEntry(commandBankNoZoom, cursorControls[i], "Cursor", cursorNames[i], 1);
    for (int i = 0; i < 4; ++i) addCommandEntry(commandBankZoom, cursorControls[i], "Zoom", zoomNames[i], 1);
    addCommandEntry("UserA", mackie, "User A", commandBankPush);
    addCommandEntry("UserB", mackie, "User B", commandBankPush);
    for (int key = 1; key <= 8; ++key) {
        const std::string control = "F" + std::to_string(key);
        addCommandEntry(noShift, control.c_str(), mackie, ("Func " + std::to_string(key)).c_str(), commandBankPush);
        addCommandEntry(shift, control.c_str(), mackie, ("Func " + std::to_string(key + 8)).c_str(), commandBankPush);
    }
}
