// The Tovrane remote on the loopback wire: its system-exclusive messages,
// the display and what changed of it, text fitting, motors, the values row,
// lamp groups and the keypad.

#include "remote/tovrane/tests/TovraneFixture.h"

#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"
#include "program/PComponentRegistry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

#include <algorithm>
#include <thread>

using namespace tovranetest;

namespace {

bool isSysex(const std::vector<std::uint8_t>& message) {
    return !message.empty() && message[0] == 0xF0;
}

bool isController(const std::vector<std::uint8_t>& message, int controller) {
    return message.size() == 3 && message[0] == 0xB0 && message[1] == controller;
}

// Every message a 14-bit fader position sends (controllers 1-9 and their low parts).
std::vector<int> faderControllers(const Bytes& messages) {
    std::vector<int> controllers;
    for (const auto& message : messages)
        if (message.size() == 3 && message[0] == 0xB0 && message[1] >= 1 && message[1] <= 9)
            controllers.push_back(message[1]);
    return controllers;
}

std::vector<std::string> without(std::vector<std::string> commands, const std::string& prefix) {
    std::erase_if(commands, [&](const std::string& command) { return command.rfind(prefix, 0) == 0; });
    return commands;
}

}  // namespace

TEST_F(TovraneTest, SysexMessagesMatchTheSurfacesExamples) {
    tovrane->sendBrightness(4);
    EXPECT_EQ(taken(), (Bytes { { 0xF0, 0x39, 0x48, 0x0C, 0x04, 0x11, 0xF7 } }));

    tovrane->setRowText("Hi", tovrane->getLineRow(1), 0, 2);
    tovrane->flushDisplay();
    EXPECT_EQ(taken(), (Bytes { { 0xF0, 0x39, 0x48, 0x01, 0x29, 0x02, 0x48, 0x69, 0x5E, 0xF7 } }))
        << "two letters starting line 1: one message at 41 with the changed columns only";
    tovrane->flushDisplay();
    tovrane->setRowText("Hi", tovrane->getLineRow(1), 0, 2);
    tovrane->flushDisplay();
    EXPECT_TRUE(taken().empty()) << "no change sends nothing";

    tovrane->sendEncoderSetup(1, 4, 42, 21);
    taken();
    tovrane->sendEncoderSetup(1, 6, 600, 128);
    EXPECT_EQ(taken(), (Bytes { { 0xF0, 0x39, 0x48, 0x05, 0x01, 0x06, 0x58, 0x04, 0x00, 0x01, 0x6A, 0xF7 } }));
    tovrane->sendEncoderSetup(1, 6, 600, 128);
    EXPECT_TRUE(taken().empty()) << "an unchanged set-up is not resent";
}

TEST_F(TovraneTest, ConnectingPreparesTheSurface) {
    const auto text = std::find_if(connection.begin(), connection.end(), isSysex);
    ASSERT_NE(text, connection.end());
    const std::string shown(text->begin() + 6, text->end() - 2);
    EXPECT_EQ(shown.substr(0, 23), "Preparing Connection...") << dump(connection);
    EXPECT_NE(std::find(connection.begin(), connection.end(),
                        std::vector<std::uint8_t> { 0xF0, 0x39, 0x48, 0x08, 0x40, 0x7F, 0x48, 0xF7 }),
              connection.end())
        << "contrast 64 with touch sensitivity 127";
    EXPECT_NE(std::find(connection.begin(), connection.end(),
                        std::vector<std::uint8_t> { 0xF0, 0x39, 0x48, 0x0C, 0x04, 0x11, 0xF7 }),
              connection.end())
        << "brightness 4";
    EXPECT_EQ(tovrane->getPageGroupName(), "Pan ");
    EXPECT_EQ(tovrane->getKeypadMode(), PTovraneRemote::jumpMode);
    EXPECT_EQ(row(2), "Pan            Pan Left-Right Page:01/02");
    EXPECT_EQ(tovrane->getLineRow(0), 2) << "the fader set group shows its title on line 0";
}

TEST_F(TovraneTest, FitTextFollowsTheSurfacesWidthRules) {
    struct Case {
        const char* text;
        int width;
        int alignment;
        const char* fitted;
    };
    const Case cases[] {
        { "-12.5", 3, PUniRemote::alignLeft, "-12" },          { "Level 7", 5, PUniRemote::alignLeft, "Leve7" },
        { "Channel 12", 5, PUniRemote::alignCentre, "Cha12" }, { "Volume Pan", 5, PUniRemote::alignCentre, "Volum" },
        { "Hi", 5, PUniRemote::alignLeft, "   Hi" },           { "Hi", 8, PUniRemote::alignCentre, "   Hi" },
        { "Hi", 8, PUniRemote::alignRight, "      Hi" },       { "Hi", 12, PUniRemote::alignCentre, "Hi" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PTovraneRemote::fitText(c.text, c.width, c.alignment), c.fitted)
            << c.text << " in " << c.width << " aligned " << c.alignment;
}

TEST_F(TovraneTest, MotorsGateTheFaderPositions) {
    tovrane->getMotors().userSetValue(0);
    flush();
    taken();
    desk->channel(0).value(remotetest::DeskChannel::volumeTag).userSetValue(100);
    flush();
    EXPECT_TRUE(faderControllers(taken()).empty()) << "motors off: no fader position leaves";

    tovrane->getMotors().userSetValue(1);
    flush();
    std::vector<int> moved = faderControllers(taken());
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    EXPECT_EQ(moved, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9 })) << "motors on: all nine faders move";
}

TEST_F(TovraneTest, ATwoStateDialSendsItsEnds) {
    PTovraneRemoteBank* bank = tovrane->getTovraneBank();
    ASSERT_NE(bank, nullptr);
    bank->addLayer("Switches");
    bank->addStripPot("Switches", 0, remotetest::DeskChannel::muteTag, 0, 2, 0x70000);
    UIntValue& mute = desk->channel(0).value(remotetest::DeskChannel::muteTag);
    mute.userSetValue(1);
    ASSERT_TRUE(tovrane->selectLayerByName("Switches"));
    flush();
    const Bytes on = taken();
    EXPECT_NE(std::find(on.begin(), on.end(), std::vector<std::uint8_t> { 0xB0, 10, 0x7F }), on.end()) << dump(on);
    EXPECT_NE(std::find(on.begin(), on.end(), std::vector<std::uint8_t> { 0xB0, 42, 0x7F }), on.end()) << dump(on);
    mute.userSetValue(0);
    flush();
    Bytes off = taken();
    std::erase_if(off, [](const auto& message) { return !isController(message, 10) && !isController(message, 42); });
    EXPECT_EQ(off, (Bytes { { 0xB0, 10, 0 }, { 0xB0, 42, 0 } })) << "off sends 0";
}

TEST_F(TovraneTest, TurningADialShowsTheValuesRowForAWhile) {
    ASSERT_EQ(tovrane->getLineRow(0), 2);
    press({ { 0xB0, 10, 0 }, { 0xB0, 42, 3 } });
    tovraneTick();
    EXPECT_EQ(tovrane->getLineRow(0), 0) << "a dial turn shows row 0";
    const Bytes shown = taken();
    const auto text = std::find_if(shown.begin(), shown.end(),
                                   [](const auto& message) { return isSysex(message) && message[3] == 0x01; });
    ASSERT_NE(text, shown.end()) << dump(shown);
    EXPECT_LE((*text)[4], 40) << "on line 0";

    tovrane->clock += std::chrono::milliseconds(1100);
    tovraneTick();
    EXPECT_EQ(tovrane->getLineRow(0), 0);
    tovrane->clock += std::chrono::milliseconds(200);
    tovraneTick();
    EXPECT_EQ(tovrane->getLineRow(0), 2) << "1.2 s later line 0's own row";

    submit(PTovraneRemote::category, "Switch Display");
    EXPECT_EQ(tovrane->getLineRow(0), 0);
    tovrane->clock += std::chrono::seconds(10);
    tovraneTick();
    EXPECT_EQ(tovrane->getLineRow(0), 0) << "\"Switch Display\" keeps it";
    submit(PTovraneRemote::category, "Switch Display");
    EXPECT_EQ(tovrane->getLineRow(0), 2) << "and takes it back";

    submit(PTovraneRemote::category, "Switch Display");
    press({ { 0xB0, 10, 0 }, { 0xB0, 42, 4 } });
    tovrane->clock += std::chrono::milliseconds(1300);
    tovraneTick();
    EXPECT_EQ(tovrane->getLineRow(0), 2) << "a dial turned after \"Switch Display\" lets it go again";
}

TEST_F(TovraneTest, LampGroupsLightTheFirstNameInTheText) {
    struct Case {
        const char* text;
        Bytes sent;
    };
    const Case cases[] {
        { "Pan Pan Left-Right", {} },
        { "PanPan", { { 0xB0, 0x14, 0x16 }, { 0xB0, 0x14, 0x37 } } },
        { "Send FX3", { { 0xB0, 0x14, 0x03 }, { 0xB0, 0x14, 0x36 } } },
        { "Pan Pan Left-Right", { { 0xB0, 0x14, 0x02 }, { 0xB0, 0x14, 0x17 } } },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(tovrane->selectLamp(c.text, PTovraneRemote::modeLamps, 29)) << c.text;
        EXPECT_EQ(taken(), c.sent) << c.text;
    }
    EXPECT_FALSE(tovrane->selectLamp("Shift", PTovraneRemote::modeLamps, 29)) << "no name occurs";
    EXPECT_TRUE(taken().empty());
}

TEST_F(TovraneTest, KeypadInJumpModeGoesToLocatorsAndMarkers) {
    log.take();
    struct Case {
        std::vector<const char*> keys;
        std::vector<std::string> commands;
    };
    const Case cases[] {
        { { "#1" }, { "Transport/To Left Locator" } },
        { { "#10", "#2", "#5" }, { "Transport/To Marker 25" } },
        { { "#10", "#10", "#3", "#4" }, { "Transport/To Marker 34" } },
        { { "Enter" }, {} },
    };
    for (const Case& c : cases) {
        for (const char* key : c.keys) button(tovrane->getControlMap()->entryAt(control(key))->getAddr());
        EXPECT_EQ(without(log.take(), "Tovrane/"), c.commands) << c.keys.front();
    }
    button(tovrane->getControlMap()->findEntry("Cursor")->getAddr());
    EXPECT_EQ(tovrane->getKeypadMode(), PTovraneRemote::cursorMode);
    button(tovrane->getControlMap()->findEntry("Enter")->getAddr());
    EXPECT_EQ(without(log.take(), "Tovrane/"), (std::vector<std::string> { "Cursor/Enter" }))
        << "Enter presses Return in the Cursor mode";
}

TEST_F(TovraneTest, ZapAlternatesTheLastTwoDifferentCommands) {
    const auto key = [this](const char* name) { button(tovrane->getControlMap()->findEntry(name)->getAddr()); };
    log.take();
    key("#1");
    key("#1");
    key("ZAP");
    EXPECT_EQ(without(log.take(), "Tovrane/"),
              (std::vector<std::string> { "Transport/To Left Locator", "Transport/To Left Locator" }))
        << "the same command twice leaves nothing to swap";
    key("#2");
    key("ZAP");
    key("ZAP");
    EXPECT_EQ(without(log.take(), "Tovrane/"),
              (std::vector<std::string> { "Transport/To Right Locator", "Transport/To Left Locator",
                                          "Transport/To Right Locator" }));
}

TEST_F(TovraneTest, CursorKeysGoToTheProgramsFocusedWindowOnly) {
    win::WindowSystem* windows = win::WindowSystem::get();
    ASSERT_NE(windows, nullptr);
    const win::WindowHandle focused =
        windows->createWindow(0, win::buttonClassName, "Focused", win::WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, {});
    ASSERT_TRUE(focused);
    windows->showWindow(focused, win::SW_SHOW);
    windows->setFocus(focused);
    button(tovrane->getControlMap()->findEntry("Cursor")->getAddr());
    for (const char* key : { "#8", "Enter" }) button(tovrane->getControlMap()->findEntry(key)->getAddr());
    std::vector<std::pair<std::uint32_t, win::WParam>> keys;
    win::Message message;
    while (windows->peekMessage(message, focused, win::WM_KEYDOWN, win::WM_KEYUP, win::PM_REMOVE))
        keys.emplace_back(message.message, message.wParam);
    EXPECT_EQ(keys, (std::vector<std::pair<std::uint32_t, win::WParam>> { { win::WM_KEYDOWN, win::VK_UP },
                                                                          { win::WM_KEYUP, win::VK_UP },
                                                                          { win::WM_KEYDOWN, win::VK_RETURN },
                                                                          { win::WM_KEYUP, win::VK_RETURN } }));
    windows->destroyWindow(focused);

    EXPECT_EQ(PTovraneRemote::toVirtualKey(0, 4), 13);
    EXPECT_EQ(PTovraneRemote::toVirtualKey(0, 56), 18);
    EXPECT_EQ(PTovraneRemote::toVirtualKey('7', 0), '7');
    EXPECT_EQ(PTovraneRemote::toVirtualKey(0, 3), 0) << "unknown codes give none";
}

TEST_F(TovraneTest, DisconnectingPutsTheLampsOutAndBlanksTheDisplay) {
    disconnect();
    const Bytes sent = taken();
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::vector<std::uint8_t> { 0xB0, 0x14, 0x16 }), sent.end())
        << "the lit mode lamp goes out\n"
        << dump(sent);
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::vector<std::uint8_t> { 0xB0, 0x15, 50 }), sent.end())
        << "the last solo lamp";
    const auto blank = std::find_if(sent.begin(), sent.end(), [](const auto& message) {
        return isSysex(message) && message[3] == 0x01 && message[4] == 1;
    });
    ASSERT_NE(blank, sent.end());
    EXPECT_TRUE(std::all_of(blank->begin() + 6, blank->end() - 2, [](std::uint8_t c) { return c == ' '; }));
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const auto& message) { return isController(message, 1); }))
        << "motors off before the faders could move";
}

TEST(TovraneStartUp, RegistersOneInstanceOfTheSurface) {
    PComponentRegistry registry;
    ASSERT_TRUE(PTovraneRemote::startUp());
    ASSERT_TRUE(PTovraneRemote::startUp()) << "a second start-up registers nothing more";
    int found = -1;
    for (int index = 0; index < registry.getCount(0); ++index)
        if (registry.getName(0, index) == PTovraneRemote::deviceName) {
            EXPECT_EQ(found, -1) << "registered once";
            found = index;
        }
    ASSERT_GE(found, 0);
    EXPECT_EQ(registry.getMaxInstances(0, found), 1);
}

TEST_F(TovraneTest, TheOutputStaysConnectedBrieflyAfterDisconnecting) {
    const auto started = std::chrono::steady_clock::now();
    tovrane->deactivate();
    EXPECT_EQ(tovraneSurface->getConnectionCount(), 1) << "held for the surface, the GUI thread not waiting";
    while (std::chrono::steady_clock::now() - started <= PTovraneRemote::disconnectionHold)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    controller->onIdleTick();
    EXPECT_EQ(tovraneSurface->getConnectionCount(), 0) << "let go at the first idle tick after 100 ms";
}
