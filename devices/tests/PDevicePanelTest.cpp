// Device panels built from a description keep what their device gave them.

#include "devices/PDevicePanel.h"

#include "gui/description/UIViewElement.h"
#include "gui/description/UIWizard.h"
#include "gui/description/UIWizardClient.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DevicePanelTestClient : public UIWizardClient {
public:
    int windowMessage(FMessage*) override { return 0; }
    UValue* getValueForName(const char*) override { return nullptr; }
    UView* createView(UIViewElement*, UIDescription*) override { return nullptr; }
};

int countDevicePanelSubviews(const UView* view) {
    int count = 0;
    for (UView* child = view->getFirstSubview(); child != nullptr; child = view->getNextSubview(child)) ++count;
    return count;
}

class DevicePanelTest : public WindowTest { };

}  // namespace

TEST_F(DevicePanelTest, BuiltFromADescriptionKeepsItsIntegerAndName) {
    testsupport::TemporaryFolder folder;
    testsupport::writeFile(folder.file("panels.xml"), "<template name=\"eq\" title=\"Equaliser\" size=\"0,0,200,100\">"
                                                      "<button name=\"a\"/><button name=\"b\"/></template>");
    UIWizard wizard;
    ASSERT_TRUE(wizard.load(FNPath(folder.file("panels.xml").c_str(), FNPath::fileKind)));
    DevicePanelTestClient client;

    auto* panel = new PDevicePanel(URect(0, 0, 50, 50), 7, "Equaliser");
    EXPECT_EQ(panel->getWindowStyle(), 7);
    EXPECT_STREQ(panel->getTitle().getChars(), "Equaliser");
    EXPECT_EQ(countDevicePanelSubviews(panel), 0) << "the panel adds nothing of its own";

    ASSERT_EQ(wizard.buildByName("eq", &client, panel), panel);
    EXPECT_TRUE(panel->isKindOf("PDevicePanel"));
    EXPECT_TRUE(panel->isKindOf("UBaseView"));
    EXPECT_STREQ(panel->getClassName(), "PDevicePanel");
    EXPECT_EQ(panel->getWindowStyle(), 7) << "the description keeps the integer";
    EXPECT_STREQ(panel->getTitle().getChars(), "Equaliser");
    EXPECT_EQ(countDevicePanelSubviews(panel), 2) << "only the description's two buttons";
    panel->release();
}
