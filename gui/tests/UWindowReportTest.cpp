// The report the test build's probe gives of the framework's windows: an alert is found by
// its class and its message, and read with its buttons, where a test asks for them.

#include "testsupport/gui/WindowFixture.h"

#include "gui/controls/USwitch.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UWindowReport.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

class UWindowReportTest : public WindowTest { };

std::vector<std::vector<std::string>> linesOf(const std::string& report) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(report);
    std::string line;
    while (std::getline(text, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

TEST_F(UWindowReportTest, AnAlertIsListedWithItsClassAndReadWithItsMessageAndButtons) {
    std::string handle;
    std::string windows;
    std::vector<std::string> shown;
    // Read while the alert runs, as a test asks the running program.
    ModalScript script(controller, [&](UWindow* alert) {
        handle = std::to_string(alert->getHandle().id);
        windows = UWindowReport::describeWindows();
        for (const std::vector<std::string>& line : linesOf(UWindowReport::describeViews(alert->getHandle().id)))
            if (line.size() >= 6 && line[0] == "view" && line[3] == "v") shown.push_back(line[5]);
    });
    UAlert::show("tone is used!\nDo you want to remove all occurrences?", "Remove", "Cancel");
    ASSERT_FALSE(handle.empty()) << "the alert ran";

    bool listed = false;
    for (const std::vector<std::string>& line : linesOf(windows))
        if (line.size() == 5 && line[0] == "uwindow" && line[1] == handle) {
            listed = true;
            EXPECT_EQ(line[2], "UAlert");
            EXPECT_EQ(line[3], "v") << "visible";
        }
    EXPECT_TRUE(listed) << windows;
    const auto shows = [&](const std::string& text) {
        for (const std::string& title : shown)
            if (title == text) return true;
        return false;
    };
    EXPECT_TRUE(shows("tone is used!\\nDo you want to remove all occurrences?"))
        << "the message, its line end kept inside its field";
    EXPECT_TRUE(shows("Remove"));
    EXPECT_TRUE(shows("Cancel"));
    EXPECT_EQ(UWindowReport::describeViews(static_cast<std::uint32_t>(std::stoul(handle))), "") << "gone";
}

// A switch's report carries its value's text, so that a test reads whether it is on.
TEST_F(UWindowReportTest, AControlIsListedWithTheTextOfItsValue) {
    TestWindow* window = openWindow(URect(100, 100, 300, 200));
    auto* button = new USwitch(URect(10, 10, 60, 40), nullptr, nullptr, 0);
    window->addSubview(button);
    pump();
    const auto valueShown = [&] {
        for (const std::vector<std::string>& line : linesOf(UWindowReport::describeViews(window->getHandle().id)))
            if (line.size() >= 3 && line[0] == "view" && line[2] == "USwitch") return line.size() > 6 ? line[6] : "";
        return std::string("no switch");
    };
    struct Case {
        int value;
        const char* shown;
    };
    for (const Case& c : { Case { 1, "On" }, Case { 0, "Off" } }) {
        button->getValueObject()->setValue(c.value);
        EXPECT_EQ(valueShown(), c.shown);
    }
    window->removeSubview(button);
    button->release();
}

}  // namespace
