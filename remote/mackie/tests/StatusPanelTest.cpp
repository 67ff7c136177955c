// The generic remote's status panel in the Devices menu: listed while the
// remote is active, opened and closed by its menu item, gone when the remote
// goes; the Mackie remote lists its own.

#include "remote/mackie/tests/MackieFixture.h"

#include "collect/FMessage.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/views/UView.h"
#include "remote/PUniRemoteStatusWindow.h"

using namespace remotetest;

namespace {

std::vector<std::string> itemTexts(const UMenu& menu) {
    std::vector<std::string> texts;
    for (int index = 0; index < menu.getItemCount(); ++index)
        texts.emplace_back(menu.getItemAt(index)->getText().getChars());
    return texts;
}

// The menu item chosen, as the menu loop delivers it to the item's target.
void choose(const UMenu& menu, const char* text) {
    for (int index = 0; index < menu.getItemCount(); ++index) {
        const UMenuItem* item = menu.getItemAt(index);
        if (std::string(item->getText().getChars()) != text) continue;
        FMessage chosen(UController::menuChosenMessage);
        chosen.addIntAttribute(UController::tagAttribute, item->getTag());
        item->getTarget()->handleMessage(&chosen);
        return;
    }
    ADD_FAILURE() << "no menu item " << text;
}

}  // namespace

class StatusPanelTest : public RemoteTest { };

TEST_F(StatusPanelTest, TheStatusPanelOpensFromTheDevicesMenu) {
    UMenu devices("Devices");
    studio->fillPanelMenu(&devices);
    const std::vector<std::string> listed = itemTexts(devices);
    ASSERT_NE(std::find(listed.begin(), listed.end(), "Generic Remote"), listed.end());

    choose(devices, "Generic Remote");
    pump();
    PUniRemoteStatusWindow* panel = remote->getStatusWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());

    choose(devices, "Generic Remote");
    pump();
    EXPECT_EQ(remote->getStatusWindow(), nullptr) << "chosen again, the panel closes";

    choose(devices, "Generic Remote");
    pump();
    ASSERT_NE(remote->getStatusWindow(), nullptr);
    remote->deactivate();
    pump();
    EXPECT_EQ(remote->getStatusWindow(), nullptr);
    UMenu after("Devices");
    studio->fillPanelMenu(&after);
    const std::vector<std::string> left = itemTexts(after);
    EXPECT_EQ(std::find(left.begin(), left.end(), "Generic Remote"), left.end()) << "an inactive remote has no panel";
}

class MackieStatusPanelTest : public mackietest::MackieTest { };

TEST_F(MackieStatusPanelTest, TheMackieRemoteListsItsPanelAndItsSetupPage) {
    UMenu devices("Devices");
    studio->fillPanelMenu(&devices);
    const std::vector<std::string> listed = itemTexts(devices);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Mackie Control"), listed.end());
    FSharedHolder<CmObject> setup(remote->openWindow(PRemote::setupPanelKind));
    ASSERT_NE(setup.get(), nullptr);
    ASSERT_TRUE(setup->isKindOf("PRemoteContainerView"));
    EXPECT_EQ(static_cast<UView*>(setup.get())->getSubviewCount(), 2)
        << "the ports and the command assignments of a plain MIDI remote, no control or bank table";
}
