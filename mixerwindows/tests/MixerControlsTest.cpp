#include "collect/FSharedHolder.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorDialog.h"
#include "mixerwindows/ZSPFileMenu.h"
#include "mixerwindows/ZSPInputControl.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "mixerwindows/ZSPMultiChannelBusMenuControl.h"
#include "mixerwindows/ZSPPluginMenu.h"
#include "platform/win/Keys.h"
#include "platform/win/MenuLayout.h"
#include "storage/FNFileSystem.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPHostLink.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entry = ZSPPluginMenu::Entry;

Entry plugin(const std::string& name, const std::string& folder, int in, int out, int category = 0, int flags = 0) {
    Entry entry;
    entry.name = name;
    entry.folder = folder;
    entry.hasInfo = true;
    entry.inputs = in;
    entry.outputs = out;
    entry.category = category;
    entry.flags = flags;
    return entry;
}

std::vector<std::string> textsOf(const UMenu& menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < menu.getItemCount(); ++i) texts.emplace_back(menu.getItemAt(i)->getText().getChars());
    return texts;
}

UMenu* submenuOf(const UMenu& menu, const char* title) {
    const UMenuItem* item = menu.findItemByText(title);
    return item != nullptr ? item->getSubMenu() : nullptr;
}

TEST(PluginMenu, EachSlotKindOffersThePluginsItCanHost) {
    using M = ZSPPluginMenu;
    Entry shell = plugin("WaveShell 9", "Waves/", 2, 2);
    shell.hasInfo = false;
    Entry translated = plugin("Chorus", "", 2, 2);
    translated.kind = M::translatedKind;
    Entry switchedOff = translated;
    switchedOff.enabled = false;
    Entry noInfo = plugin("Unknown", "", 2, 2);
    noInfo.hasInfo = false;
    const struct {
        const char* what;
        Entry entry;
        int slot;
        bool offered;
    } cases[] {
        { "six channels in an insert", plugin("Surround", "", 6, 6), M::insertSlot, false },
        { "stereo in an insert", plugin("Comp", "", 2, 2), M::insertSlot, true },
        { "mono in, stereo out in a send", plugin("Verb", "", 1, 2), M::sendSlot, true },
        { "stereo in a send without the flag", plugin("Delay", "", 2, 2), M::sendSlot, false },
        { "stereo in a send with the flag", plugin("Delay", "", 2, 2, 0, 8), M::sendSlot, true },
        { "an instrument in an instrument slot", plugin("Synth", "", 0, 2, M::instrumentCategory), M::instrumentSlot,
          true },
        { "an effect in an instrument slot", plugin("Comp", "", 2, 2), M::instrumentSlot, false },
        { "an instrument in a master slot", plugin("Synth", "", 2, 2, M::instrumentCategory), M::masterSlot, false },
        { "an offline tool", plugin("Tool", "", 2, 2, 5), M::insertSlot, false },
        { "an excluded identifier",
          [] {
              Entry e = plugin("Enc", "", 2, 2);
              e.uniqueId = 0x44444465;
              return e;
          }(),
          M::insertSlot, false },
        { "no information", noInfo, M::insertSlot, false },
        { "a translated plug-in in an insert", translated, M::insertSlot, true },
        { "a translated plug-in switched off", switchedOff, M::insertSlot, false },
        { "a translated plug-in in an instrument slot", translated, M::instrumentSlot, false },
        { "a shell not preloaded in an insert", shell, M::insertSlot, true },
        { "a shell not preloaded in an instrument slot", shell, M::instrumentSlot, false },
    };
    for (const auto& row : cases) EXPECT_EQ(M::offers(row.entry, row.slot, false), row.offered) << row.what;
    EXPECT_FALSE(M::offers(shell, M::insertSlot, true)) << "a preloaded shell is judged by its information";
}

// Forty plug-ins in the shell folder: the first 29 stay, the others continue one level down.
TEST(PluginMenu, ACrowdedShellFolderContinuesInMorePlugins) {
    std::vector<Entry> entries;
    for (int i = 1; i <= 40; ++i) entries.push_back(plugin("Plug " + std::to_string(100 + i), "Waves/", 2, 2));
    UMenu* menu = ZSPPluginMenu::build(entries, ZSPPluginMenu::insertSlot, 3, false);
    EXPECT_EQ(textsOf(*menu), (std::vector<std::string> { "No Effect", "-", "Waves" }));
    UMenu* waves = submenuOf(*menu, "Waves");
    ASSERT_NE(waves, nullptr);
    ASSERT_EQ(waves->getItemCount(), 30);
    EXPECT_EQ(waves->getItemAt(28)->getText(), "Plug 129");
    UMenu* more = submenuOf(*waves, ZSPPluginMenu::moreText);
    ASSERT_NE(more, nullptr);
    ASSERT_EQ(more->getItemCount(), 11);
    EXPECT_EQ(more->getItemAt(0)->getText(), "Plug 130");
    const UMenuItem* current = menu->findItemByTag(3);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isChecked());
    EXPECT_EQ(current->getText(), "Plug 103");
    menu->release();
}

// The path of menu items down to the item of that tag, " > " between; empty when none has it.
std::string pathToTag(const UMenu& menu, int tag) {
    for (int i = 0; i < menu.getItemCount(); ++i) {
        const UMenuItem* item = menu.getItemAt(i);
        const std::string text = item->getText().getChars();
        if (item->getSubMenu() == nullptr) {
            if (item->getTag() == tag && !item->isSeparator()) return text;
            continue;
        }
        const std::string below = pathToTag(*item->getSubMenu(), tag);
        if (!below.empty()) return text + " > " + below;
    }
    return {};
}

// The LV2 plug-ins sit in a folder per maker; a maker of more plug-ins than a menu shows at
// once has a folder per kind of plug-in, its plug-ins of no telling kind beside them. A name
// with '/' does not make a folder of its own; plug-ins of no maker stay in the LV2 folder.
TEST(PluginMenu, Lv2PluginsAreGroupedByMakerAndACrowdedMakersByKind) {
    using M = ZSPPluginMenu;
    const auto lv2 = [](const std::string& name, const std::string& maker, const std::string& group) {
        Entry entry = plugin(name, "", 2, 2);
        entry.kind = M::translatedKind;
        entry.hasInfo = false;
        entry.maker = maker;
        entry.group = group;
        return entry;
    };
    std::vector<Entry> entries;
    const char* groups[] { "Delay Plugin", "Compressor Plugin", "Plugin", "Comb FilterPlugin" };
    for (int i = 0; i < 120; ++i) entries.push_back(lv2("Big " + std::to_string(100 + i), "Big Maker", groups[i % 4]));
    entries.push_back(lv2("Small Verb", "Small Maker", "Reverb Plugin"));
    entries.push_back(lv2("Loner", "", "Delay Plugin"));
    entries.push_back(lv2("Split", "Left/Right", ""));
    entries.push_back(lv2("Own", "Own", ""));
    UMenu* menu = M::build(entries, M::insertSlot, 0, false);
    const struct {
        int index;
        const char* path;
    } cases[] {
        { 0, "LV2 > Big Maker > Delay > Big 100" }, { 1, "LV2 > Big Maker > Compressor > Big 101" },
        { 2, "LV2 > Big Maker > Big 102" },         { 3, "LV2 > Big Maker > Comb Filter > Big 103" },
        { 120, "LV2 > Small Maker > Small Verb" },  { 121, "LV2 > Loner" },
        { 122, "LV2 > Left-Right > Split" },        { 123, "LV2 > Own > Own" },
    };
    for (const auto& row : cases) EXPECT_EQ(pathToTag(*menu, row.index + 1), row.path) << row.index;
    // Thirty a kind: one continuation at most, three levels below the LV2 folder.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const std::string path = pathToTag(*menu, i + 1);
        const auto levels = std::count(path.begin(), path.end(), '>');
        EXPECT_LE(levels, 4) << path;
        EXPECT_GE(levels, 1) << entries[static_cast<std::size_t>(i)].name << " is listed";
    }
    menu->release();
}

TEST(PluginMenu, FoldersComeFirstAndEverythingSortsWithoutRegardToCase) {
    const std::vector<Entry> entries { plugin("Zed", "", 2, 2), plugin("Deep", "Outer/Inner/", 2, 2),
                                       plugin("beta", "", 2, 2), plugin("alpha", "outer/", 2, 2),
                                       plugin("Hidden", "%private/", 2, 2) };
    UMenu* menu = ZSPPluginMenu::build(entries, ZSPPluginMenu::sendSlot, 0, false);
    EXPECT_EQ(textsOf(*menu), std::vector<std::string> { "No Effect" }) << "a send offers none of them";
    menu->release();
    menu = ZSPPluginMenu::build(entries, ZSPPluginMenu::insertSlot, 0, false);
    EXPECT_EQ(textsOf(*menu), (std::vector<std::string> { "No Effect", "-", "Outer", "beta", "Zed" }));
    EXPECT_TRUE(menu->getItemAt(0)->isChecked());
    UMenu* outer = submenuOf(*menu, "Outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(textsOf(*outer), (std::vector<std::string> { "Inner", "alpha" }));
    ASSERT_NE(submenuOf(*outer, "Inner"), nullptr);
    EXPECT_EQ(textsOf(*submenuOf(*outer, "Inner")), std::vector<std::string> { "Deep" });
    EXPECT_EQ(submenuOf(*outer, "Inner")->getItemAt(0)->getTag(), 2);
    menu->release();
}

// Counts the changes the value reports to its client.
class ChangeCounter : public CmObject {
public:
    CmObject* clone() const override { return nullptr; }
    void update(CmObject*, FChangeMessage) override { ++changes; }
    int changes { 0 };
};

class MixerControls : public WindowTest {
protected:
    void TearDown() override {
        value->setClient(nullptr, 0);
        value->release();
        WindowTest::TearDown();
    }
    // Where the popup a menu like this one would show at the control puts its item.
    UPoint itemPoint(ZSPMenuControl& control, int index) {
        UMenu* model = control.buildValueMenu();
        const win::MenuLayout::Popup layout =
            win::MenuLayout::layoutPopup(*system->getMenus().find(model->getHandle()));
        UPoint corner(0, 0);
        control.localToScreen(corner);
        const UPoint at(corner.x + 10, corner.y + (layout.items[index].top + layout.items[index].bottom) / 2);
        model->release();
        return at;
    }

    UIntValue* value { new UIntValue(0, 3) };
    ChangeCounter client;
};

TEST_F(MixerControls, AMenuOfTheValuesRangeChoosesOrLeavesTheValueAlone) {
    value->setValue(2);
    value->setClient(&client, 1);
    TestWindow* window = openWindow(URect(100, 100, 300, 200));
    auto* control = new ZSPMenuControl(URect(10, 10, 60, 22), value, nullptr, UPoint(10, 10), 0);
    window->addSubview(control);
    pump();

    UMenu* menu = control->buildValueMenu();
    ASSERT_EQ(menu->getItemCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu->getItemAt(i)->isChecked(), i == 2) << i;
    menu->release();
    EXPECT_EQ(client.changes, 0) << "building the menu tells nobody";

    backend->click({ 20, 20 }, win::MouseButton::left, 20 * ms);
    control->popUpValues();
    EXPECT_EQ(value->getValue(), 2) << "dismissed";
    EXPECT_EQ(client.changes, 0);

    const UPoint at = itemPoint(*control, 1);
    backend->click({ at.x, at.y }, win::MouseButton::left, 20 * ms);
    control->popUpValues();
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(client.changes, 1) << "chosen as the user's change";
}

// A plain click toggles monitoring; with Ctrl held the inputs pop up instead.
TEST_F(MixerControls, TheInputControlMonitorsOrChoosesTheInput) {
    UIntValue* monitor = new UIntValue(0, 1);
    TestWindow* window = openWindow(URect(100, 100, 300, 200));
    auto* control = new ZSPInputControl(URect(10, 10, 53, 24), nullptr, monitor, value);
    window->addSubview(control);
    pump();
    ASSERT_NE(control->getInputMenu(), nullptr);
    EXPECT_EQ(control->getInputMenu()->getValueObject(), value);

    UPoint centre(20, 7);
    control->localToScreen(centre);
    clickAt(centre);
    EXPECT_EQ(monitor->getValue(), 1);

    backend->pressKey(win::VK_CONTROL);
    pump();
    const UPoint at = itemPoint(*control->getInputMenu(), 3);
    backend->click({ at.x, at.y }, win::MouseButton::left, 20 * ms);
    control->mouseDown(UPoint(20, 7));
    backend->releaseKey(win::VK_CONTROL);
    pump();
    EXPECT_EQ(value->getValue(), 3);
    EXPECT_EQ(monitor->getValue(), 1) << "the Ctrl click left monitoring alone";
    monitor->release();
}

// Three output ports in use, named by the host.
class ThreePorts : public ZSPHostLink {
public:
    ThreePorts() { install(this); }
    ~ThreePorts() override { install(nullptr); }
    ThreePorts(const ThreePorts&) = delete;
    ThreePorts& operator=(const ThreePorts&) = delete;
    int countActiveOutputs() const override { return 3; }
    std::string getOutputPairName(int position, bool) const override { return "Port " + std::to_string(position + 1); }
};

TEST_F(MixerControls, ThePortMenuListsTheDriversPortsInUse) {
    ThreePorts ports;
    value->setValue(1);
    ZSPMultiChannelBusMenuControl control(URect(0, 0, 50, 12), value, nullptr, UPoint(0, 0));
    UMenu* menu = control.buildPortMenu();
    EXPECT_EQ(textsOf(*menu), (std::vector<std::string> { "Port 1", "Port 2", "Port 3" }));
    EXPECT_TRUE(menu->getItemAt(1)->isChecked());
    EXPECT_FALSE(menu->getItemAt(0)->isChecked());
    menu->release();
}

struct FileCall {
    ANEffect* slot;
    ZSPFileMenu::Command command;
};
std::vector<FileCall> fileCalls;
// What the recorded command answers, as the manager's dialogs would.
int fileAnswer = 1;
std::vector<std::string> fileAlerts;

int recordFileCall(ANEffect* slot, ZSPFileMenu::Command command) {
    fileCalls.push_back({ slot, command });
    return fileAnswer;
}

void recordFileAlert(const char* text) {
    fileAlerts.emplace_back(text);
}

// Tells the updates its subviews send.
class UpdatedView : public UView {
public:
    UpdatedView() : UView(URect(0, 0, 200, 100), "") { }
    void update(CmObject* sender, FChangeMessage message) override { heard.emplace_back(sender, message); }
    std::vector<std::pair<CmObject*, FChangeMessage>> heard;
};

// The items follow the slot's kind: an instrument's programs are instruments, others effects.
TEST(FileMenu, InstrumentSlotsLoadAndSaveInstruments) {
    const struct {
        int kind;
        std::vector<std::string> texts;
    } cases[] {
        { ANEffect::slotInstrument, { "Load Bank", "Save Bank", "Load Instrument", "Save Instrument" } },
        { ANEffect::slotChannelInsert, { "Load Bank", "Save Bank", "Load Effect", "Save Effect" } },
        { ANEffect::slotSend, { "Load Bank", "Save Bank", "Load Effect", "Save Effect" } },
    };
    for (const auto& c : cases) {
        UMenu* built = ZSPFileMenu::buildMenu(c.kind);
        EXPECT_EQ(textsOf(*built), c.texts) << c.kind;
        for (int i = 0; i < built->getItemCount(); ++i) EXPECT_EQ(built->getItemAt(i)->getTag(), i + 1);
        built->release();
    }
}

// A click pops the menu up below the button; the chosen item runs the plug-in host's command
// for the slot and the superview hears of it, also when the menu was dismissed.
TEST_F(MixerControls, TheFileMenuRunsTheChosenCommandForItsSlot) {
    const bool ownManager = AFxManager::global() == nullptr;
    if (ownManager) {
        ASSERT_TRUE(createEffectManager(nullptr));
    }
    ZSPFileMenu::setFileCommand(&recordFileCall);
    fileCalls.clear();
    // A slot of its own kind (a send) until the manager places it.
    FSharedHolder<ANEffect> slot(new ANEffect);
    TestWindow* window = openWindow(URect(100, 100, 300, 200));
    auto* owner = new UpdatedView;
    window->addSubview(owner);
    auto* menu = new ZSPFileMenu(URect(10, 10, 50, 24), slot.get(), ZSPFileMenu::frameFlag);
    owner->addSubview(menu);
    pump();

    UMenu* model = ZSPFileMenu::buildMenu(slot->getSlotKind());
    const win::MenuLayout::Popup layout = win::MenuLayout::layoutPopup(*system->getMenus().find(model->getHandle()));
    model->release();
    UPoint corner(0, menu->getHeight());
    menu->localToScreen(corner);
    const UPoint saveEffect(corner.x + 10, corner.y + (layout.items[3].top + layout.items[3].bottom) / 2);
    backend->click({ saveEffect.x, saveEffect.y }, win::MouseButton::left, 20 * ms);
    menu->mouseDown(UPoint(5, 5));
    ASSERT_EQ(fileCalls.size(), 1u);
    EXPECT_EQ(fileCalls[0].slot, slot.get());
    EXPECT_EQ(fileCalls[0].command, ZSPFileMenu::saveProgram);
    ASSERT_EQ(owner->heard.size(), 1u);
    EXPECT_EQ(owner->heard[0].first, menu);
    EXPECT_EQ(owner->heard[0].second, ZSPFileMenu::updateMessage);

    backend->click({ corner.x - 80, corner.y + 60 }, win::MouseButton::left, 20 * ms);
    menu->mouseDown(UPoint(5, 5));
    EXPECT_EQ(fileCalls.size(), 1u) << "dismissed";
    EXPECT_EQ(owner->heard.size(), 2u);

    ZSPFileMenu::setFileCommand(nullptr);
    if (ownManager) deleteEffectManager();
}

// A file that could not be opened, created or read whole is told, each in its words; a
// command done or cancelled says nothing.
TEST_F(MixerControls, TheFileMenuSaysWhyAFileWasNotLoadedOrSaved) {
    const bool ownManager = AFxManager::global() == nullptr;
    if (ownManager) {
        ASSERT_TRUE(createEffectManager(nullptr));
    }
    ZSPFileMenu::setFileCommand(&recordFileCall);
    ZSPFileMenu::setAlert(&recordFileAlert);
    FSharedHolder<ANEffect> slot(new ANEffect);
    TestWindow* window = openWindow(URect(100, 100, 300, 200));
    auto* menu = new ZSPFileMenu(URect(10, 10, 50, 24), slot.get(), ZSPFileMenu::frameFlag);
    window->addSubview(menu);
    pump();
    UMenu* model = ZSPFileMenu::buildMenu(slot->getSlotKind());
    const win::MenuLayout::Popup layout = win::MenuLayout::layoutPopup(*system->getMenus().find(model->getHandle()));
    model->release();
    UPoint corner(0, menu->getHeight());
    menu->localToScreen(corner);

    const struct {
        int item;
        int answer;
        std::vector<std::string> alerts;
    } cases[] {
        { 2, 1, {} },
        { 2, 0, {} },
        { 2, AFxManager::fileNotOpened, { "The file could not be opened." } },
        { 2, AFxManager::fileRefused, { "The file could not be opened because it contains invalid data." } },
        { 0, AFxManager::fileRefused, { "The file could not be opened because it contains invalid data." } },
        { 3, 0, {} },
        { 3, AFxManager::fileNotOpened, { "The file could not be written." } },
        { 1, AFxManager::fileRefused, { "The file could not be written." } },
    };
    for (const auto& c : cases) {
        fileCalls.clear();
        fileAlerts.clear();
        fileAnswer = c.answer;
        const int y = corner.y + (layout.items[c.item].top + layout.items[c.item].bottom) / 2;
        backend->click({ corner.x + 10, y }, win::MouseButton::left, 20 * ms);
        menu->mouseDown(UPoint(5, 5));
        ASSERT_EQ(fileCalls.size(), 1u) << c.item;
        EXPECT_EQ(fileCalls[0].command, c.item + 1);
        EXPECT_EQ(fileAlerts, c.alerts) << "item " << c.item << " answering " << c.answer;
    }
    fileAnswer = 1;
    ZSPFileMenu::setAlert(nullptr);
    ZSPFileMenu::setFileCommand(nullptr);
    if (ownManager) deleteEffectManager();
}

// A plug-in of two parameters held in memory, enough for its program to be saved.
struct TwoParameterPlugin {
    TwoParameterPlugin() {
        effect.dispatcher = [](ZspEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float) -> std::intptr_t {
            return 0;
        };
        effect.getParameter = [](ZspEffect*, std::int32_t index) { return index == 0 ? 0.25f : 0.75f; };
        effect.setParameter = [](ZspEffect*, std::int32_t, float) {};
        effect.numPrograms = 1;
        effect.numParams = 2;
        effect.uniqueId = 7;
    }
    ZspEffect effect {};
};

class SaveIntoFolder : public UFileSelectorDialog {
public:
    bool ask(UFileSelector&, Answer& answer) override {
        answer.folder = folder;
        answer.names = { "Slot.fxp" };
        ++asked;
        return true;
    }
    std::string folder;
    int asked { 0 };
};

// Without a command of its own the menu runs the plug-in manager's file dialogs.
TEST_F(MixerControls, TheFileMenusSaveEffectWritesTheSlotsProgramThroughTheManagersDialog) {
    const bool ownManager = AFxManager::global() == nullptr;
    if (ownManager) {
        ASSERT_TRUE(createEffectManager(nullptr));
    }
    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    SaveIntoFolder dialog;
    dialog.folder = folder.getPath();
    UFileSelector::setDialog(&dialog);
    TwoParameterPlugin plugin;
    FSharedHolder<ANEffect> slot(new ANEffect(nullptr, &plugin.effect, 1, 1));
    TestWindow* window = openWindow(URect(100, 100, 300, 200));
    auto* menu = new ZSPFileMenu(URect(10, 10, 50, 24), slot.get(), ZSPFileMenu::frameFlag);
    window->addSubview(menu);
    pump();

    UMenu* model = ZSPFileMenu::buildMenu(slot->getSlotKind());
    const win::MenuLayout::Popup layout = win::MenuLayout::layoutPopup(*system->getMenus().find(model->getHandle()));
    model->release();
    UPoint corner(0, menu->getHeight());
    menu->localToScreen(corner);
    const UPoint saveEffect(corner.x + 10, corner.y + (layout.items[3].top + layout.items[3].bottom) / 2);
    backend->click({ saveEffect.x, saveEffect.y }, win::MouseButton::left, 20 * ms);
    menu->mouseDown(UPoint(5, 5));
    UFileSelector::setDialog(nullptr);
    EXPECT_EQ(dialog.asked, 1);
    const std::string saved = testsupport::contentsOf(folder.file("Slot.fxp"));
    ASSERT_EQ(saved.size(), 56u + 2u * 4u);
    EXPECT_EQ(saved.substr(0, 4), "CcnK");
    EXPECT_EQ(saved.substr(8, 4), "FxCk");
    if (ownManager) deleteEffectManager();
}

}  // namespace
