// A channel's insert slots with the LV2 plug-ins of a Debian package (fomp) behind the
// translator: each plug-in chosen in the slot's menu, by the keys a user would press, is the
// one the host loads (its URI), and the slot's EDIT switch opens the editor a master slot
// opens for it, which goes again when the switch is clicked off.

#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "collect/CmText.h"
#include "gui/controls/USwitch.h"
#include "gui/geometry/UPoint.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/JQInsertOnSwitch.h"
#include "mixerwindows/JQInsertStrip.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPFXEditorWindows.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "mixerwindows/ZSPFXTypeMenu.h"
#include "platform/win/Keys.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr const char* insertProgramName { "Tarvex" };

struct Choice {
    const char* name;
    const char* uri;
};

// Three plug-ins of the fomp package, none with an editor of its own; "reverb" is the last
// of the six the host lists, whose tag lies past the range a new slot's value starts with.
constexpr Choice fompChoices[] {
    { "Auto-wah", "http://drobilla.net/plugins/fomp/autowah" },
    { "reverb", "http://drobilla.net/plugins/fomp/reverb" },
    { "CS Chorus 2", "http://drobilla.net/plugins/fomp/cs_chorus2" },
};

class ChannelInsertPluginsTest : public WindowTest {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/lib/lv2/fomp.lv2")) GTEST_SKIP() << "the fomp package is not installed";
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName(insertProgramName);
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, folder->plugins() + AFxManager::translatorLibrary);
        const std::string bundles = lv2.file("bundles");
        std::filesystem::create_directories(bundles);
        std::filesystem::copy("/usr/lib/lv2/fomp.lv2", bundles + "/fomp.lv2", std::filesystem::copy_options::recursive);
        path.emplace("LV2_PATH", bundles.c_str());
        manager.emplace();
        ASSERT_TRUE(ZSPMixerDevice::startUp());
        mixer = ZSPMixerDevice::global();
        createHostBusses();
        AMixerHostLink::startUp();
        ZSPFXEditorWindows::startUp();
        channel = mixer->createChannel(0, false, false);
        channel->refreshParameters();
        window = openWindow(URect(40, 40, 40 + JQInsertStrip::width + 20, 40 + JQInsertStrip::height + 20));
        inserts = new JQInsertStrip;
        window->addSubview(inserts);
        inserts->setChannel(channel);
        pump();
        started = true;
    }
    void TearDown() override {
        if (!started) return;
        for (UWindow* open : desktop->getAllWindows())
            if (dynamic_cast<ZSPFXParamEditor*>(open) != nullptr) open->close();
        pump();
        inserts->setChannel(nullptr);
        ZSPFXEditorWindows::shutDown();
        AMixerHostLink::shutDown();
        deleteHostBusses();
        ZSPMixerDevice::shutDown();
        manager.reset();
        path.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }

    // The keys that reach the item of that text in the menu the slot pops up: Down to it
    // from nothing chosen (from the first item in a submenu Right opened), Right into a
    // submenu, Return on the item. Empty when the menu does not hold it.
    static bool keysTo(const UMenu& menu, const std::string& text, bool opened, std::vector<int>& keys) {
        int position = opened ? -1 : 0;
        for (int i = 0; i < menu.getItemCount(); ++i) {
            const UMenuItem* item = menu.getItemAt(i);
            if (item->isSeparator()) continue;
            ++position;
            std::vector<int> deeper;
            const bool here = item->getSubMenu() == nullptr && std::string(item->getText().getChars()) == text;
            if (!here && (item->getSubMenu() == nullptr || !keysTo(*item->getSubMenu(), text, true, deeper))) continue;
            keys.insert(keys.end(), static_cast<std::size_t>(position), win::VK_DOWN);
            keys.push_back(here ? win::VK_RETURN : win::VK_RIGHT);
            keys.insert(keys.end(), deeper.begin(), deeper.end());
            return true;
        }
        return false;
    }
    // Pops the slot's plug-in menu up and presses the keys to the plug-in of that name.
    bool chooseInSlot(int slot, const char* name) {
        ZSPFXTypeMenu* control = inserts->getPluginMenu(slot);
        std::vector<ZSPPluginMenu::Entry> entries;
        bool preload = false;
        if (!ZSPFXTypeMenu::collectPlugins(entries, preload)) return false;
        UMenu* model = ZSPPluginMenu::build(entries, control->getSlotKind(), 0, preload);
        std::vector<int> keys;
        const bool found = keysTo(*model, name, false, keys);
        model->release();
        if (!found) return false;
        std::int64_t delay = 20 * ms;
        for (int key : keys) {
            backend->pressKey(key, 0, false, delay);
            backend->releaseKey(key, false, delay + ms);
            delay += 20 * ms;
        }
        control->mouseDown(UPoint(5, 5));
        pump();
        return true;
    }
    // The URI of the plug-in the host holds in the channel's slot; empty for none.
    static std::string loadedUri(int slot) {
        const ANEffect* effect = AFxManager::global()->getInsertEffect(0, slot);
        const AFxPluginRecord* record = effect ? AFxManager::global()->findFound(effect->getPluginIndex()) : nullptr;
        return record ? record->uri : std::string();
    }
    void clickEdit(int slot) {
        USwitch* edit = inserts->getEditorButton(slot);
        UPoint middle(edit->getWidth() / 2, edit->getHeight() / 2);
        edit->localToScreen(middle);
        clickAt(middle);
        pump();
    }

    EngineSession session { EngineSession::Options {} };
    testsupport::TemporaryFolder lv2;
    std::optional<PluginFolder> folder;
    std::optional<testsupport::EnvironmentScope> path;
    std::optional<ManagerSession> manager;
    ZSPMixerDevice* mixer { nullptr };
    ZSPChannel* channel { nullptr };
    TestWindow* window { nullptr };
    JQInsertStrip* inserts { nullptr };
    const UResModule* savedModule { nullptr };
    std::string savedName;
    bool started { false };
};

}  // namespace

TEST_F(ChannelInsertPluginsTest, EachPluginChosenInTheSlotsMenuIsTheOneLoaded) {
    for (const Choice& choice : fompChoices) {
        ASSERT_TRUE(chooseInSlot(0, choice.name)) << choice.name << " is not in the menu";
        EXPECT_EQ(loadedUri(0), choice.uri) << choice.name;
        CmText shown;
        inserts->getPluginMenu(0)->getValueObject()->toString(shown);
        EXPECT_STREQ(shown.getChars(), choice.name) << "the slot shows what it holds";
    }
}

// A plug-in chosen into an empty slot starts off, and its switch says so plainly: red "OFF"
// where an empty slot's switch is the plain grey one; switched on it is green. The colours
// are read from what the window drew.
TEST_F(ChannelInsertPluginsTest, APluginChosenIntoAnEmptySlotStaysOffAndItsSwitchReadsOff) {
    JQInsertOnSwitch* onSwitch = inserts->getOnSwitch(0);
    // The most saturated pixel of the switch: red, green or grey.
    const auto look = [&] {
        pump();
        UPoint origin(0, 0);
        onSwitch->localToWindow(origin);
        int red = 0;
        int green = 0;
        for (int y = 2; y < onSwitch->getHeight() - 2; ++y)
            for (int x = 2; x < onSwitch->getWidth() - 2; ++x) {
                const std::uint32_t pixel = clientPixelAt(window, origin.x + x, origin.y + y);
                const int r = (pixel >> 16) & 0xFF;
                const int g = (pixel >> 8) & 0xFF;
                const int b = pixel & 0xFF;
                if (r > g + 60 && r > b + 60) ++red;
                if (g > r + 60 && g > b + 60) ++green;
            }
        return red > 20 ? std::string("red") : green > 20 ? std::string("green") : std::string("grey");
    };
    EXPECT_EQ(look(), "grey") << "an empty slot";
    EXPECT_FALSE(onSwitch->showsHeldOff());
    ASSERT_TRUE(chooseInSlot(0, fompChoices[0].name));
    ASSERT_EQ(loadedUri(0), fompChoices[0].uri);
    EXPECT_EQ(onSwitch->getValue(), 0) << "a plug-in put into an empty slot stays off";
    EXPECT_FALSE(AFxManager::global()->getInsertEffect(0, 0)->isActive());
    EXPECT_TRUE(onSwitch->showsHeldOff());
    EXPECT_EQ(look(), "red") << "held off";
    UPoint middle(onSwitch->getWidth() / 2, onSwitch->getHeight() / 2);
    onSwitch->localToScreen(middle);
    clickAt(middle);
    pump();
    EXPECT_EQ(onSwitch->getValue(), 1);
    EXPECT_TRUE(AFxManager::global()->getInsertEffect(0, 0)->isActive());
    EXPECT_EQ(look(), "green") << "switched on";
    clickAt(middle);
    EXPECT_EQ(look(), "red") << "switched off again";
    ASSERT_TRUE(chooseInSlot(0, ZSPPluginMenu::noEffectText));
    EXPECT_EQ(loadedUri(0), "");
    EXPECT_EQ(look(), "grey") << "emptied";
}

// With every LV2 plug-in of the machine (calf, lsp, swh, x42, fomp...) each one the slot
// offers is at most four submenus below the slot's menu (LV2, maker, kind, one continuation),
// where a single chain of continuations put the last ones ten and more levels down.
TEST(ChannelInsertMenu, EveryInstalledLv2PluginIsAFewLevelsDown) {
    EngineSession session { EngineSession::Options {} };
    PluginFolder plugins;
    std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, plugins.plugins() + AFxManager::translatorLibrary);
    testsupport::EnvironmentScope path("LV2_PATH", "/usr/lib/lv2");
    ManagerSession manager;
    std::vector<ZSPPluginMenu::Entry> entries;
    bool preload = false;
    ASSERT_TRUE(ZSPFXTypeMenu::collectPlugins(entries, preload));
    UMenu* menu = ZSPPluginMenu::build(entries, ZSPPluginMenu::insertSlot, 0, preload);
    // The depth of every tagged item.
    std::vector<int> depth(entries.size() + 1, -1);
    const std::function<void(const UMenu&, int)> walk = [&](const UMenu& at, int level) {
        for (int i = 0; i < at.getItemCount(); ++i) {
            const UMenuItem* item = at.getItemAt(i);
            if (item->getSubMenu() != nullptr)
                walk(*item->getSubMenu(), level + 1);
            else if (item->getTag() > 0 && item->getTag() < static_cast<int>(depth.size()))
                depth[static_cast<std::size_t>(item->getTag())] = level;
        }
    };
    walk(*menu, 0);
    menu->release();
    int offered = 0;
    int deepest = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != ZSPPluginMenu::translatedKind ||
            !ZSPPluginMenu::offers(entries[i], ZSPPluginMenu::insertSlot, preload))
            continue;
        ++offered;
        deepest = std::max(deepest, depth[i + 1]);
        EXPECT_GE(depth[i + 1], 1) << entries[i].name << " is in the menu";
        EXPECT_LE(depth[i + 1], 4) << entries[i].name << " of " << entries[i].maker;
    }
    EXPECT_GT(offered, 200) << "the installed packages' plug-ins";
    std::cout << "[ figure ] " << offered << " LV2 plug-ins offered, the deepest " << deepest << " submenus down\n";
}

// What each plug-in chosen in the slot makes of a tone equals lv2apply's result with the
// plug-in's default settings, on both sides of the stereo channel. lv2apply runs the plug-in
// a frame at a time, so the slot's plug-in is run so too: plug-ins that move their settings
// once a run sound alike only at the same run length.
TEST_F(ChannelInsertPluginsTest, PeerEachPluginInTheSlotSoundsAsLv2applyMakesIt) {
    const std::string in = lv2.file("tone.wav");
    const std::string stereoIn = lv2.file("tone2.wav");
    testsupport::runCommand("timeout 60 sox -n -r 48000 -c 1 -e floating-point -b 32 " + in +
                            " synth 0.25 sine 440 sine 1500 gain -3");
    testsupport::runCommand("timeout 60 sox " + in + " " + stereoIn + " remix 1 1");
    const std::vector<double> read = testsupport::soxSamples(in);
    ASSERT_EQ(read.size(), 12000u);
    const std::vector<float> tone(read.begin(), read.end());
    for (const Choice& choice : fompChoices) {
        SCOPED_TRACE(choice.name);
        ASSERT_TRUE(chooseInSlot(0, choice.name));
        ANEffect* effect = AFxManager::global()->getInsertEffect(0, 0);
        ASSERT_NE(effect, nullptr);
        ZspEffect* record = effect->getRecord();
        // A stereo plug-in takes the tone on both inputs; lv2apply refuses a mono one two
        // channels, and a mono plug-in runs on each side of the slot alone.
        const std::string out = lv2.file(std::string("lv2apply-") + std::to_string(&choice - fompChoices) + ".wav");
        testsupport::runCommand("timeout 120 lv2apply -i " + stereoIn + " -o " + out + " " + choice.uri + " 2>&1");
        const bool stereo = std::filesystem::exists(out) && std::filesystem::file_size(out) > 0;
        if (!stereo) testsupport::runCommand("timeout 120 lv2apply -i " + in + " -o " + out + " " + choice.uri);
        std::vector<double> expected[2];
        for (int side = 0; side < 2; ++side) {
            const std::string one = out + ".side" + std::to_string(side) + ".wav";
            testsupport::runCommand("timeout 60 sox " + out + " " + one + " remix " +
                                    std::to_string(stereo ? side + 1 : 1));
            expected[side] = testsupport::soxSamples(one);
            ASSERT_EQ(expected[side].size(), tone.size()) << "lv2apply wrote " << out;
        }
        effect->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, 48000.0f);
        effect->dispatch(ZspOpSetBlockSize, 0, 1);
        // As the engine does when it starts: the slot's plug-in is switched on.
        effect->dispatch(ZspOpSwitch, 0, 1);
        std::vector<float> sides[2] { tone, tone };
        std::vector<float> results[2] { std::vector<float>(tone.size()), std::vector<float>(tone.size()) };
        for (std::size_t i = 0; i < tone.size(); ++i) {
            float* inputs[] { &sides[0][i], &sides[1][i] };
            float* outputs[] { &results[0][i], &results[1][i] };
            record->processReplacing(record, inputs, outputs, 1);
        }
        for (int side = 0; side < 2; ++side) {
            double worst = 0.0;
            for (std::size_t i = 0; i < tone.size(); ++i)
                worst = std::max(worst, std::fabs(results[side][i] - expected[side][i]));
            EXPECT_LT(20.0 * std::log10(std::max(worst, 1e-12)), -90.0) << "side " << side << ", worst " << worst;
        }
    }
}

TEST_F(ChannelInsertPluginsTest, EditOpensTheGenericEditorOfTheSlotsPluginAndClosesIt) {
    ASSERT_TRUE(chooseInSlot(1, fompChoices[0].name));
    ANEffect* effect = AFxManager::global()->getInsertEffect(0, 1);
    ASSERT_NE(effect, nullptr);
    clickEdit(1);
    UWindow* editor = effect->getEditorWindow();
    ASSERT_NE(dynamic_cast<ZSPFXParamEditor*>(editor), nullptr) << "the generic editor";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(inserts->getEditorButton(1)->getValueObject()->getValue(), 1);
    clickEdit(1);
    EXPECT_EQ(effect->getEditorWindow(), nullptr) << "EDIT off closes it";
}

}  // namespace zsp::test
