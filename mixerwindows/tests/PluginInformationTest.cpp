// The plug-in information window's pane of the program's own plug-ins: rows from the
// manager and its cache in category and name order, the places a plug-in is in use (a
// translated LV2 plug-in of the same name not among them), rows without information, the
// check box, and the shared folder's question.

#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "devices/PStudio.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UColor.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UMultiPane.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorDialog.h"
#include "mixerwindows/AFXFilterDialog.h"
#include "mixerwindows/AFXFilterView.h"
#include "mixerwindows/PInfoPlug.h"
#include "mixerwindows/PPluginManagerEditor.h"
#include "mixerwindows/PZSPPluginView.h"
#include "storage/FDefaultPool.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxAlertSink.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/AFxWarnings.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/Lv2Plugin.h"
#include "zspinterfaces/Lv2PluginList.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr const char* infoProgramName { "Tarvex" };

class PluginInformationTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName(infoProgramName);
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        folder->add({ "ThreeParameters", "FortyParameters", "alphaSynth", "BetaSynth", "PlainEffect" });
        std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, folder->plugins() + AFxManager::translatorLibrary);
        std::filesystem::create_directories(lv2.file("bundles"));
        std::filesystem::copy("/usr/lib/lv2/eg-amp.lv2", lv2.file("bundles") + "/eg-amp.lv2",
                              std::filesystem::copy_options::recursive);
        path.emplace("LV2_PATH", lv2.file("bundles").c_str());
        manager.emplace(&mixer);
        ZSPMixerDevice::startUp();
        PZSPPluginView::writeDefaultColumns();
    }
    void TearDown() override {
        PZSPPluginView::setAsker({});
        PZSPPluginView::setMenuRunner({});
        ZSPMixerDevice::shutDown();
        manager.reset();
        path.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        WindowTest::TearDown();
    }

    EngineSession session { EngineSession::Options {} };
    testsupport::TemporaryFolder lv2;
    std::optional<PluginFolder> folder;
    std::optional<testsupport::EnvironmentScope> path;
    RecordingMixer mixer;
    std::optional<ManagerSession> manager;
    std::string savedName;
};

std::vector<std::string> rowNames(const PZSPPluginView& view) {
    std::vector<std::string> names;
    for (const PInfoPlug* row : view.getPlugins()) names.push_back(row->name);
    return names;
}

int rowOf(const PZSPPluginView& view, const std::string& name) {
    const std::vector<std::string> names = rowNames(view);
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// Picks one folder, or cancels, and keeps what it was asked with.
class FolderPicker : public UFileSelectorDialog {
public:
    FolderPicker() { UFileSelector::setDialog(this); }
    FolderPicker(const FolderPicker&) = delete;
    FolderPicker& operator=(const FolderPicker&) = delete;
    ~FolderPicker() override { UFileSelector::setDialog(nullptr); }

    bool ask(UFileSelector& selector, Answer& answer) override {
        captions.emplace_back(selector.getCaption() != nullptr ? selector.getCaption() : "");
        startFolders.push_back(selector.getStartFolder());
        answer.folder = folder;
        answer.names.clear();
        return !folder.empty();
    }

    std::string folder;
    std::vector<std::string> captions;
    std::vector<std::string> startFolders;
};

}  // namespace

TEST_F(PluginInformationTest, RowsGoByCategoryDescendingThenByNameWithoutRegardToCase) {
    PZSPPluginView view(URect(0, 0, 400, 400), "ZSP Plug-ins");
    EXPECT_EQ(rowNames(view), (std::vector<std::string> { "FortyParameters", "ThreeParameters", "alphaSynth",
                                                          "BetaSynth", "PlainEffect" }))
        << "spacializers (5), synths (2), effects (1); translated plug-ins are not rows";
    ASSERT_NE(view.getGrid(), nullptr) << "the start-up hook stored the columns";
    const PInfoPlug& synth = *view.getPlugins()[2];
    EXPECT_EQ(synth.cellText(PInfoPlug::categoryColumn), "Synth");
    EXPECT_EQ(synth.fillColour(), UColor::Named::lightBlue);
    EXPECT_EQ(synth.cellText(PInfoPlug::ioColumn), "2 / 2");
}

TEST_F(PluginInformationTest, UsesAreCountedAndListedInSlotOrderAndATranslatedNamesakeDoesNotCount) {
    ASSERT_EQ((*manager)->setInstrumentEffect(6, manager->index("alphaSynth")), 1);
    ASSERT_EQ((*manager)->setSendEffect(0, manager->index("ThreeParameters")), 1);
    ASSERT_EQ((*manager)->setMasterEffect(7, manager->index("ThreeParameters")), 1);
    ASSERT_EQ((*manager)->setMasterEffect(0, manager->index("Simple Amplifier")), 1);
    PZSPPluginView view(URect(0, 0, 400, 400), "ZSP Plug-ins");
    const struct {
        const char* name;
        std::vector<std::string> uses;
    } cases[] {
        { "alphaSynth", { "ZSP Instrument, Slot 6" } },
        { "ThreeParameters", { "ZSP Send Effect, Slot 1", "ZSP Master Effect, Slot 8" } },
        // The LV2 plug-in in the first master insert is of the translated kind.
        { "Simple Amplifier", {} },
        { "BetaSynth", {} },
    };
    for (const auto& c : cases) {
        const PInfoPlug row(c.name, 0, 0);
        std::vector<std::string> texts;
        EXPECT_EQ(view.collectUses(row, &texts), static_cast<int>(c.uses.size())) << c.name;
        EXPECT_EQ(texts, c.uses) << c.name;
    }
    for (const PInfoPlug* row : view.getPlugins())
        if (row->name == "ThreeParameters") {
            EXPECT_EQ(row->cellText(PInfoPlug::usesColumn), "2");
        }
}

TEST_F(PluginInformationTest, ARowWithoutInformationShowsNameVendorFolderAndUsesOnlyInLightOrange) {
    PInfoPlug row("Quiet", 3, 0);
    row.vendor = "Nobody";
    row.folder = "Sub/";
    row.category = 2;
    row.delay = 64;
    row.modified = "01.01.2026   10:00:00";
    EXPECT_EQ(row.fillColour(), UColor::Named::lightOrange);
    const struct {
        int column;
        const char* text;
    } cells[] {
        { PInfoPlug::usesColumn, "-" },    { PInfoPlug::nameColumn, "Quiet" },    { PInfoPlug::ioColumn, "" },
        { PInfoPlug::categoryColumn, "" }, { PInfoPlug::vendorColumn, "Nobody" }, { PInfoPlug::versionColumn, "" },
        { PInfoPlug::delayColumn, "" },    { PInfoPlug::parametersColumn, "" },   { PInfoPlug::programsColumn, "" },
        { PInfoPlug::modifiedColumn, "" }, { PInfoPlug::folderColumn, "Sub/" },
    };
    for (const auto& cell : cells) EXPECT_EQ(row.cellText(cell.column), cell.text) << cell.column;
    row.inputs = 1;
    EXPECT_EQ(row.fillColour(), UColor::Named::lightBlue) << "with information: its category's colour";
    EXPECT_EQ(row.cellText(PInfoPlug::delayColumn), "64");
    row.category = 8;
    EXPECT_EQ(row.fillColour(), -1) << "restoration and above are not filled";
    EXPECT_STREQ(PInfoPlug::categoryText(10), "?");
}

TEST_F(PluginInformationTest, TheCheckBoxSwitchesPluginsButNotSpacializers) {
    PZSPPluginView view(URect(0, 0, 400, 400), "ZSP Plug-ins");
    const std::vector<std::string> names = rowNames(view);
    for (std::size_t row = 0; row < names.size(); ++row) {
        const PInfoPlug& plug = *view.getPlugins()[row];
        const bool spacializer = plug.category == PInfoPlug::spacializerCategory;
        EXPECT_EQ(view.flipEnabled(static_cast<int>(row)), !spacializer) << names[row];
        EXPECT_EQ((*manager)->isEnabled(plug.recordId), spacializer) << names[row];
    }
}

TEST_F(PluginInformationTest, TheSharedFolderIsAskedForOnlyWhenItChanges) {
    int asked = 0;
    bool answer = false;
    PZSPPluginView::setAsker([&](const std::string& question) {
        ++asked;
        EXPECT_NE(question.find("shared ZSP plug-in's folder"), std::string::npos) << question;
        return answer;
    });
    ASSERT_TRUE(AFxManager::setSharedFolder(lv2.getPath() + "/"));
    PZSPPluginView view(URect(0, 0, 400, 400), "ZSP Plug-ins");
    EXPECT_EQ(view.getFolderText(), lv2.getPath() + "/");
    view.setSharedFolder(lv2.getPath() + "/");
    EXPECT_EQ(asked, 0) << "the current folder asks nothing";
    view.folderEdited("/elsewhere/");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view.getFolderText(), lv2.getPath() + "/") << "Cancel puts the old text back";
    EXPECT_EQ(asked, 1) << "without asking again";
    answer = true;
    view.folderEdited("/elsewhere/");
    EXPECT_EQ(view.getSharedFolder(), "/elsewhere/");
    std::string stored;
    ASSERT_TRUE(AFxManager::getSharedFolder(stored));
    EXPECT_EQ(stored, "/elsewhere/");
}

TEST_F(PluginInformationTest, ChooseAndTheFolderEditAskOnlyForAnotherFolder) {
    std::vector<std::string> questions;
    bool answer = true;
    PZSPPluginView::setAsker([&](const std::string& question) {
        questions.push_back(question);
        return answer;
    });
    const std::string current = lv2.getPath() + "/";
    const std::string other = lv2.file("bundles") + "/";
    ASSERT_TRUE(AFxManager::setSharedFolder(current));
    PZSPPluginView view(URect(0, 0, 400, 400), "ZSP Plug-ins");
    ASSERT_NE(view.getFolderEdit(), nullptr);
    auto* edit = static_cast<UStringValue*>(view.getFolderEdit()->getValueObject());
    EXPECT_EQ(edit->getText(), current.c_str()) << "the edit shows the manager's folder";
    FolderPicker picker;
    const struct {
        const char* what;
        std::string chosen;
        bool apply;
        std::size_t questions;
        std::string shared;
    } steps[] {
        { "cancelled selection", "", true, 0, current },
        { "the current folder", current, true, 0, current },
        { "another folder, cancelled", other, false, 1, current },
        { "another folder, applied", other, true, 2, other },
    };
    for (const auto& step : steps) {
        picker.folder = step.chosen;
        answer = step.apply;
        view.chooseFolder();
        EXPECT_EQ(questions.size(), step.questions) << step.what;
        EXPECT_EQ(view.getSharedFolder(), step.shared) << step.what;
        EXPECT_EQ(edit->getText(), step.shared.c_str()) << step.what << ": the edit follows";
    }
    ASSERT_FALSE(picker.captions.empty());
    EXPECT_EQ(picker.captions.front(), "Shared ZSP Plug-ins Folder");
    EXPECT_EQ(picker.startFolders.front() + (picker.startFolders.front().back() == '/' ? "" : "/"), current)
        << "the selection starts at the shared folder";
    ASSERT_NE(questions.back().find(other), std::string::npos) << questions.back();

    // Typing in the edit reaches the view through its tag.
    answer = false;
    edit->setTextByUser("/typed/");
    pump();
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(edit->getText(), other.c_str()) << "Cancel puts the shared folder back";
    pump();
    EXPECT_EQ(questions.size(), 3u) << "putting the text back asks nothing";
}

TEST_F(PluginInformationTest, UpdateReadsEveryPluginAgainAndFillsTheListAnew) {
    PZSPPluginView view(URect(0, 0, 400, 400), "ZSP Plug-ins");
    const int row = rowOf(view, "PlainEffect");
    ASSERT_GE(row, 0);
    const PInfoPlug& before = *view.getPlugins()[static_cast<std::size_t>(row)];
    const std::string vendor = before.vendor;
    // The cache's section of the plug-in: its record's folder and name with the slashes escaped.
    const AFxPluginRecord* record =
        (*manager)->findFound((*manager)->findPluginInfoByName("PlainEffect", AFxPluginRecord::kindLibrary));
    ASSERT_NE(record, nullptr);
    std::string section = AFxManager::cacheSectionPrefix;
    for (const char c : record->folder + record->name) section += c == '/' ? std::string("%2F") : std::string(1, c);
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(pool->getString(section.c_str(), "Vendor"), nullptr) << section;
    pool->setString(section.c_str(), "Vendor", "Stale Vendor");
    view.rebuildList();
    EXPECT_EQ(view.getPlugins()[static_cast<std::size_t>(rowOf(view, "PlainEffect"))]->vendor, "Stale Vendor");
    view.updateAll();
    ASSERT_EQ(view.getPlugins().size(), 5u);
    EXPECT_EQ(view.getPlugins()[static_cast<std::size_t>(rowOf(view, "PlainEffect"))]->vendor, vendor)
        << "an entry whose file did not change is read again all the same";
}

TEST_F(PluginInformationTest, TheUsesPopupListsTheUsesBelowTheClickedCell) {
    ASSERT_EQ((*manager)->setSendEffect(0, manager->index("ThreeParameters")), 1);
    ASSERT_EQ((*manager)->setMasterEffect(7, manager->index("ThreeParameters")), 1);
    PZSPPluginView view(URect(0, 0, 400, 400), "ZSP Plug-ins");
    struct Shown {
        std::string title;
        std::vector<std::string> items;
        UPoint at;
    };
    std::vector<Shown> shown;
    PZSPPluginView::setMenuRunner([&shown](UMenu& menu, const UPoint& at) {
        Shown one { menu.getTitle().getChars(), {}, at };
        for (int i = 0; i < menu.getItemCount(); ++i) one.items.emplace_back(menu.getItemAt(i)->getText().getChars());
        shown.push_back(one);
    });
    ASSERT_NE(view.getGrid(), nullptr);
    UMatrixDef* def = view.getGrid()->getDef();
    const int row = rowOf(view, "ThreeParameters");
    const URect cell(20, 32, 40, 48);
    EXPECT_TRUE(def->cellClicked(nullptr, cell, PInfoPlug::usesColumn, row, false));
    view.showUses(row, cell, PInfoPlug::enabledColumn);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "No Title");
    EXPECT_EQ(shown[0].items, (std::vector<std::string> { "ZSP Send Effect, Slot 1", "ZSP Master Effect, Slot 8" }));
    EXPECT_EQ(shown[1].at.x - shown[0].at.x, cell.getWidth()) << "the check box column opens at the right edge";
    EXPECT_EQ(shown[1].at.y, shown[0].at.y);
    const bool enabled = (*manager)->isEnabled(view.getPlugins()[static_cast<std::size_t>(row)]->recordId);
    EXPECT_FALSE(def->cellClicked(nullptr, cell, PInfoPlug::nameColumn, row, false)) << "other columns do nothing";
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ((*manager)->isEnabled(view.getPlugins()[static_cast<std::size_t>(row)]->recordId), enabled);
}

TEST_F(PluginInformationTest, TheWindowHoldsThePaneWithinItsSizeLimits) {
    auto* window = new PPluginManagerEditor();
    window->show();
    pump();
    ASSERT_NE(window->getPluginView(), nullptr);
    EXPECT_EQ(window->getPluginView()->getPlugins().size(), 5u);
    ASSERT_NE(window->getPanes(), nullptr);
    EXPECT_EQ(window->getPanes()->getPaneCount(), 2) << "the program's plug-ins and the LV2 ones";
    EXPECT_NE(dynamic_cast<AFXFilterView*>(window->getPanes()->getPane(1)), nullptr);
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits, URect(400, 160, 1000, 1000));
    window->close();
    pump();
}

TEST_F(PluginInformationTest, TheLv2ListCountsUsesAndItsCheckBoxSwitchesThePluginAndTheRecord) {
    ASSERT_EQ((*manager)->setMasterEffect(0, manager->index("Simple Amplifier")), 1);
    AFXFilterDialog* list = AFXFilterDialog::openList();
    ASSERT_NE(list, nullptr);
    pump();
    EXPECT_EQ(AFXFilterDialog::openList(), list) << "one window";
    ASSERT_EQ(Lv2PluginList::size(), 1);
    Lv2Plugin& amp = *Lv2PluginList::entry(0);
    EXPECT_EQ(amp.getUseCount(), 1);
    EXPECT_EQ(amp.getPath(), lv2.file("bundles") + "/eg-amp.lv2/amp.so");
    const AFxPluginRecord* record =
        (*manager)->findFound((*manager)->findPluginInfoByName("Simple Amplifier", AFxPluginRecord::kindTranslated));
    ASSERT_NE(record, nullptr);
    list->getListView()->flipUse(0);
    EXPECT_FALSE(amp.getUse());
    EXPECT_FALSE((*manager)->isEnabled(record->recordId));
    EXPECT_FALSE(Lv2Plugin::readUse(amp.getClassId())) << "\"Use Plugin\" holds \"0\"";
    list->getListView()->flipUse(0);
    EXPECT_TRUE((*manager)->isEnabled(record->recordId));
    list->close();
    pump();
}

TEST_F(PluginInformationTest, TheLv2ListKeepsItsPlaceAndIsSizedByItsRows) {
    for (const char* bundle : { "fomp.lv2", "darc.lv2", "balance.lv2", "nodelay.lv2" })
        std::filesystem::copy(std::string("/usr/lib/lv2/") + bundle, lv2.file("bundles") + "/" + bundle,
                              std::filesystem::copy_options::recursive);
    manager.reset();
    manager.emplace(&mixer);
    const int rows = Lv2PluginList::size();
    ASSERT_GT(rows, AFXFilterDialog::minimumRows) << "the mono and stereo filters are listed";
    constexpr int rowHeight = AFXFilterView::rowHeight;

    // Earlier windows of this run left their place and size behind.
    UPoint location, size;
    AFXFilterDialog::getStoredPlace(location, size);
    AFXFilterDialog* list = AFXFilterDialog::openList();
    ASSERT_NE(list, nullptr);
    pump();
    URect limits;
    list->getSizeLimits(limits);
    EXPECT_EQ(limits,
              URect(list->getWidth(), AFXFilterDialog::minimumRows * rowHeight, list->getWidth(), rows * rowHeight))
        << "from eight rows to the whole list, the width fixed";
    EXPECT_EQ(list->getHeight(), std::clamp(size.y, AFXFilterDialog::minimumRows * rowHeight, rows * rowHeight))
        << "the last size, within the limits";
    list->setLocation(UPoint(240, 260));
    list->setSize(UPoint(AFXFilterDialog::firstWidth, 9 * rowHeight));
    pump();
    const URect moved = list->getFrame();
    list->close();
    pump();
    AFXFilterDialog::getStoredPlace(location, size);
    EXPECT_EQ(location, moved.getTopLeft());
    EXPECT_EQ(size, UPoint(AFXFilterDialog::firstWidth, 9 * rowHeight));

    list = AFXFilterDialog::openList();
    ASSERT_NE(list, nullptr);
    pump();
    EXPECT_EQ(list->getFrame().getTopLeft(), moved.getTopLeft()) << "the next window opens where the last was";
    EXPECT_EQ(list->getHeight(), 9 * rowHeight);
    list->setSize(UPoint(AFXFilterDialog::firstWidth, 2 * rowHeight));
    EXPECT_EQ(list->getHeight(), AFXFilterDialog::minimumRows * rowHeight);
    list->close();
    pump();
}

TEST_F(PluginInformationTest, TheLv2ListRecountsUsesAtItsTicks) {
    AFXFilterDialog* list = AFXFilterDialog::openList();
    ASSERT_NE(list, nullptr);
    pump();
    ASSERT_EQ(Lv2PluginList::size(), 1);
    Lv2Plugin& amp = *Lv2PluginList::entry(0);
    EXPECT_EQ(amp.getUseCount(), 0);
    ASSERT_EQ((*manager)->setMasterEffect(0, manager->index("Simple Amplifier")), 1);
    ASSERT_EQ((*manager)->setMasterEffect(1, manager->index("Simple Amplifier")), 1);
    list->getListView()->tick();
    EXPECT_EQ(amp.getUseCount(), 2);
    ASSERT_EQ((*manager)->setMasterEffect(1, -1), 1);
    list->getListView()->tick();
    EXPECT_EQ(amp.getUseCount(), 1) << "the count goes round the list again";
    list->close();
    pump();
}

// A click on a row's use count, or any click with the right button, lists where the plug-in
// is in use; a plug-in in use nowhere shows no menu.
TEST_F(PluginInformationTest, TheLv2ListShowsWhereAPluginIsUsed) {
    ASSERT_EQ((*manager)->setMasterEffect(2, manager->index("Simple Amplifier")), 1);
    ASSERT_EQ((*manager)->setMasterEffect(0, manager->index("Simple Amplifier")), 1);
    AFXFilterDialog* list = AFXFilterDialog::openList();
    ASSERT_NE(list, nullptr);
    pump();
    struct Shown {
        std::string title;
        std::vector<std::string> items;
    };
    std::vector<Shown> shown;
    AFXFilterView::setMenuRunner([&shown](UMenu& menu, const UPoint&) {
        Shown one { menu.getTitle().getChars(), {} };
        for (int i = 0; i < menu.getItemCount(); ++i) one.items.emplace_back(menu.getItemAt(i)->getText().getChars());
        shown.push_back(one);
    });
    UMatrixDef* def = list->getListView()->getGrid()->getDef();
    const URect cell(17, 16, 37, 32);
    EXPECT_TRUE(def->cellClicked(nullptr, cell, 1, 0, false));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "No Title");
    EXPECT_EQ(shown[0].items, (std::vector<std::string> { "ZSP Master Effect, Slot 1", "ZSP Master Effect, Slot 3" }));
    EXPECT_FALSE(def->cellClicked(nullptr, cell, 2, 0, false)) << "a left click on the name does nothing";

    ASSERT_EQ((*manager)->setMasterEffect(2, -1), 1);
    ASSERT_EQ((*manager)->setMasterEffect(0, -1), 1);
    shown.clear();
    def->cellClicked(nullptr, cell, 1, 0, false);
    EXPECT_TRUE(shown.empty()) << "used nowhere";
    AFXFilterView::setMenuRunner({});
    list->close();
    pump();
}

// The plug-in information window's LV2 pane follows an insert and its removal at the
// program's idle ticks, as the list window does.
TEST_F(PluginInformationTest, TheInformationWindowsLv2PaneRecountsAtIdleTicks) {
    auto* window = new PPluginManagerEditor();
    window->show();
    pump();
    ASSERT_EQ(Lv2PluginList::size(), 1);
    Lv2Plugin& amp = *Lv2PluginList::entry(0);
    EXPECT_EQ(amp.getUseCount(), 0);
    ASSERT_EQ((*manager)->setMasterEffect(3, manager->index("Simple Amplifier")), 1);
    controller->onIdleTick();
    EXPECT_EQ(amp.getUseCount(), 1);
    ASSERT_EQ((*manager)->setMasterEffect(3, -1), 1);
    controller->onIdleTick();
    EXPECT_EQ(amp.getUseCount(), 0);
    window->close();
    pump();
}

// The list window is the studio's panel "LV2 Plugins", in the Devices menu after the plug-in
// information; an empty list shows the alert instead.
TEST_F(PluginInformationTest, TheStudiosPanelOpensTheLv2List) {
    PStudio studio;
    ASSERT_TRUE(AFXFilterDialog::startUp());
    int at = -1;
    for (int i = 0; i < studio.getPanelMakerCount(); ++i) {
        CmText name;
        if (studio.getPanelMakerName(i, name) && name == AFXFilterDialog::panelName) at = i;
    }
    ASSERT_GE(at, 0);
    studio.openPanel(studio.getPanelMaker(at), true);
    pump();
    ASSERT_NE(AFXFilterDialog::current(), nullptr);
    AFXFilterDialog::current()->close();
    pump();

    manager.reset();
    path.emplace("LV2_PATH", "");
    manager.emplace(&mixer);
    std::vector<std::string> alerts;
    AFXFilterDialog::setAlerter([&alerts](const std::string& text) { alerts.push_back(text); });
    studio.openPanel(studio.getPanelMaker(at), true);
    AFXFilterDialog::setAlerter({});
    EXPECT_EQ(alerts, std::vector<std::string> { "No LV2 Plugins found." });
    EXPECT_EQ(AFXFilterDialog::current(), nullptr);
}

TEST_F(PluginInformationTest, TheProgramShowsAMissingTranslatorInAnAlertWindow) {
    manager.reset();
    std::filesystem::remove(folder->plugins() + AFxManager::translatorLibrary);
    std::vector<std::string> shown;
    {
        AFxAlertSink sink;
        ModalScript answer(controller, [&shown](UWindow* front) {
            if (auto* alert = dynamic_cast<UAlert*>(front)) shown.emplace_back(alert->getText().getChars());
        });
        manager.emplace(&mixer);
    }
    EXPECT_EQ(shown, std::vector<std::string> { AFxManager::translatorMissingText });
    std::vector<std::string> later;
    const AFxWarnings::Sink saved =
        AFxWarnings::setAlertSink([&later](const std::string& text) { later.push_back(text); });
    { AFxAlertSink sink; }
    AFxWarnings::alert("after");
    AFxWarnings::setAlertSink(saved);
    EXPECT_EQ(later, std::vector<std::string> { "after" }) << "the sink it replaced came back";
}

TEST_F(PluginInformationTest, AnEmptyLv2PathAlertsInsteadOfTheList) {
    manager.reset();
    path.emplace("LV2_PATH", "");
    manager.emplace(&mixer);
    std::vector<std::string> alerts;
    AFXFilterDialog::setAlerter([&alerts](const std::string& text) { alerts.push_back(text); });
    EXPECT_EQ(AFXFilterDialog::openList(), nullptr);
    AFXFilterDialog::setAlerter({});
    EXPECT_EQ(alerts, std::vector<std::string> { AFXFilterDialog::noPluginsText });
}

}  // namespace zsp::test
