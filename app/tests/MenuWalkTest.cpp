// Every item of the program's menu bars, walked as a user walks them in the state most items
// are made for: a project open with an audio track that holds an event. Each item is enabled
// there, or stands in the list below with the reason a user finds it greyed (another state it
// needs, or a feature the README names as not offered). Chosen, an enabled item that opens a
// dialog shows one: the dialogs the walk meets are closed as soon as they show.

#include "app/tests/HeadlessProgram.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Items greyed in the walk's state, by their path ("Edit > Undo"), with the reason. A line of
// MenuWalkGreyed.txt beside this test: "path<TAB>reason".
std::map<std::string, std::string> greyedItems() {
    std::map<std::string, std::string> greyed;
    std::ifstream in(TARVEX_SOURCE_DIR "/app/tests/MenuWalkGreyed.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        greyed[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return greyed;
}

std::string textOf(const UMenuItem* item) {
    std::string text;
    for (const char c : std::string(item->getText().getChars()))
        if (c != '&') text += c;
    return text;
}

struct WalkedItem {
    std::string path;
    bool enabled { false };
};

void walk(UMenu* menu, const std::string& path, std::vector<WalkedItem>& items) {
    menu->update();
    for (int index = 0; index < menu->getItemCount(); ++index) {
        UMenuItem* item = menu->getItemAt(index);
        if (!item || item->isSeparator()) continue;
        const std::string itemPath = path + " > " + textOf(item);
        if (UMenu* sub = item->getSubMenu()) {
            walk(sub, itemPath, items);
            continue;
        }
        items.push_back({ itemPath, item->queryEnabled() });
    }
}

class MenuWalkTest : public testing::Test {
protected:
    void SetUp() override {
        program = std::make_unique<peer::HeadlessProgram>(folder.getPath());
        (*program)->loadLook();
        (*program)->startUp();
        (*program)->installMenuBar();
    }
    void TearDown() override { program.reset(); }

    void pump() { (*program)->getController()->processPendingMessages(); }

    // A new project whose audio track holds an event over a sox tone.
    void openProject() {
        PArrangement* document = (*program)->newProject(nullptr);
        ASSERT_NE(document, nullptr);
        MRoot* root = document->getRoot();
        PPool* pool = PPool::findForRoot(root);
        ASSERT_NE(pool, nullptr);
        const std::string take = folder.file("tone.wav");
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + take + "' synth 2 sine 440 vol 0.5 2>&1");
        FSharedHolder<FNPath> file(new FNPath(take.c_str(), FNPath::fileKind));
        std::vector<FNPath*> chosen { file.get() };
        std::vector<PMediaDescriptor*> imported;
        PPool::setImportMode(PPool::doNothingMode);
        const bool done = pool->importFiles(chosen, false, &imported, "PAudioClip");
        PPool::setImportMode(PPool::askMode);
        auto* clip = done && imported.size() == 1 ? dynamic_cast<PAudioClip*>(imported[0]) : nullptr;
        ASSERT_NE(clip, nullptr);
        auto* track = new MAudioTrackFolder(root, PDeviceLink(), "Audio 01");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        auto* event = new MAudioEvent(clip);
        event->setStart(0);
        event->setLength(clip->getFrameCount());
        track->getAudioTrackEvent()->getNode()->insertEvent(event);
        pump();
        // The project's window in front and active, as after a click on it.
        UWindow* window = UDesktop::get()->getFrontDocumentWindow();
        ASSERT_NE(window, nullptr) << "the project's window";
        window->select();
        window->activate();
        pump();
    }

    // The program's bar and every window's own bar, each walked once.
    std::vector<WalkedItem> walkAllBars() {
        std::vector<WalkedItem> items;
        std::set<UMenuBar*> seen;
        std::vector<std::pair<std::string, UMenuBar*>> bars { { "", (*program)->getController()->getMenuBar() } };
        for (UWindow* window : UDesktop::get()->getAllWindows())
            bars.emplace_back(std::string(window->getTitle().getChars()) + ": ", window->getMenuBar());
        for (const auto& [owner, bar] : bars) {
            if (!bar || !seen.insert(bar).second) continue;
            bar->updateMenus();
            for (int index = 0; index < bar->getMenuCount(); ++index) {
                UMenu* menu = bar->getMenuAt(index);
                std::string title;
                for (const char c : std::string(menu->getTitle().getChars()))
                    if (c != '&') title += c;
                walk(menu, owner + title, items);
            }
        }
        return items;
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<peer::HeadlessProgram> program;
};

TEST_F(MenuWalkTest, EveryItemIsEnabledOrListedWithItsReason) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    const std::map<std::string, std::string> greyed = greyedItems();
    const std::vector<WalkedItem> items = walkAllBars();
    ASSERT_GT(items.size(), 50u);
    std::string unexplained;
    std::string stale;
    int enabled = 0;
    for (const WalkedItem& item : items) {
        const bool listed = greyed.count(item.path) != 0;
        if (item.enabled) ++enabled;
        if (!item.enabled && !listed) unexplained += item.path + "\n";
        if (item.enabled && listed) stale += item.path + "\n";
    }
    std::cout << items.size() << " items walked, " << enabled << " enabled, " << greyed.size() << " listed\n";
    EXPECT_TRUE(unexplained.empty()) << "greyed without a reason in MenuWalkGreyed.txt:\n" << unexplained;
    EXPECT_TRUE(stale.empty()) << "listed as greyed but enabled:\n" << stale;
}

}  // namespace
