// Plug-in editor windows in window layouts: the name by slot, the stored record, and the
// recall that reopens the slot's editor whatever plug-in it then holds.

#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/ZSPFXEditorFactory.h"
#include "mixerwindows/ZSPFXEditorWindows.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr const char* layoutProgramName { "Tarvex" };

class EditorLayoutTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName(layoutProgramName);
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        folder->add({ "ThreeParameters", "FortyParameters" });
        manager.emplace(&mixer);
        ZSPFXEditorWindows::startUp();
        ZSPFXEditorFactory::startUp();
        factory =
            dynamic_cast<ZSPFXEditorFactory*>(UWindowManager::getInstance()->findFactoryByName("ZSPFXEditor 0 -1 0"));
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override {
        desktop->destroyWindowsOfClass("ZSPFXParamEditor");
        pump();
        ZSPFXEditorWindows::shutDown();
        manager.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        WindowTest::TearDown();
    }

    ANEffect* insert(const char* plugin, int channel, int slot) {
        EXPECT_EQ((*manager)->setInsertEffect(channel, slot, manager->index(plugin)), 1);
        return (*manager)->getInsertEffect(channel, slot);
    }
    UWindow* openEditor(ANEffect* effect) {
        UWindow* window = ZSPFXEditorWindows::open(effect, URect(40, 40, 100, 100), "", nullptr, true);
        if (window != nullptr) window->show();
        pump();
        return window;
    }
    static FMemoryStream record(std::int32_t channel, std::int32_t slot, std::int32_t kind) {
        FMemoryStream stream;
        stream.writeInt32(0);
        stream.writeInt32(channel);
        stream.writeInt32(slot);
        stream.writeInt32(kind);
        stream.seek(0, 0);
        return stream;
    }

    EngineSession session { EngineSession::Options {} };
    std::optional<PluginFolder> folder;
    RecordingMixer mixer;
    std::optional<ManagerSession> manager;
    std::string savedName;
    // The program's one factory, which the window manager keeps for the rest of the run.
    ZSPFXEditorFactory* factory { nullptr };
};

}  // namespace

TEST_F(EditorLayoutTest, AChannelInsertsEditorIsNamedBySlotAndReopensOnThePluginTheSlotThenHolds) {
    UWindow* window = openEditor(insert("ThreeParameters", 5, 1));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(factory->handlesWindow(window));
    CmText name;
    ASSERT_TRUE(factory->describeWindow(window, name));
    EXPECT_STREQ(name.getChars(), "ZSPFXEditor 2 5 1");
    EXPECT_TRUE(factory->matchesName(name.getChars()));
    EXPECT_FALSE(factory->matchesName("ZSPFXEdito"));

    FMemoryStream stream;
    ASSERT_TRUE(factory->saveWindow(window, &stream, nullptr));
    std::int32_t head[4] {};
    stream.seek(0, 0);
    ASSERT_TRUE(stream.readInt32s(head, 4));
    EXPECT_EQ(head[0], 0);
    EXPECT_EQ(head[1], 5) << "channel";
    EXPECT_EQ(head[2], 1) << "slot";
    EXPECT_EQ(head[3], 2) << "kind";
    window->close();
    pump();

    ANEffect* replaced = insert("FortyParameters", 5, 1);
    stream.seek(0, 0);
    UWindow* restored = factory->restoreWindow(&stream, nullptr);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isVisible());
    auto* generic = dynamic_cast<ZSPFXParamEditor*>(restored);
    ASSERT_NE(generic, nullptr) << "a plug-in without its own editor gets the generic one";
    EXPECT_EQ(generic->getEffect(), replaced);
    EXPECT_EQ(replaced->getEditorWindow(), restored);
}

TEST_F(EditorLayoutTest, AnOpenEditorIsTakenAsItIs) {
    ANEffect* effect = insert("ThreeParameters", 0, 0);
    UWindow* window = openEditor(effect);
    FMemoryStream stream;
    ASSERT_TRUE(factory->saveWindow(window, &stream, nullptr));
    stream.seek(0, 0);
    EXPECT_EQ(factory->restoreWindow(&stream, nullptr), window);
}

TEST_F(EditorLayoutTest, ARecordOfNoSlotOrAnEmptySlotRestoresNothing) {
    insert("ThreeParameters", 5, 1);
    ASSERT_EQ((*manager)->setSendEffect(0, manager->index("ThreeParameters")), 1);
    struct Case {
        const char* what;
        std::int32_t channel;
        std::int32_t slot;
        std::int32_t kind;
    };
    const Case cases[] {
        { "an empty insert slot", 5, 2, 2 },
        { "kind 3", -1, 0, 3 },
        { "kind 5", -1, 0, 5 },
        { "a negative kind", 5, 1, -1 },
        { "an insert slot past four", 5, 5, 2 },
        { "a negative insert slot", 5, -3, 2 },
        { "an insert without a channel", -1, 1, 2 },
        { "a channel past the engine's", 100000, 1, 2 },
        { "a send slot past eight", -1, 8, 0 },
        { "a send with a channel", 5, 0, 0 },
    };
    for (const Case& c : cases) {
        FMemoryStream stream = record(c.channel, c.slot, c.kind);
        EXPECT_EQ(factory->restoreWindow(&stream, nullptr), nullptr) << c.what;
    }
    FMemoryStream shortRecord;
    shortRecord.writeInt32(0);
    shortRecord.seek(0, 0);
    EXPECT_EQ(factory->restoreWindow(&shortRecord, nullptr), nullptr) << "a cut record";
}

TEST_F(EditorLayoutTest, OtherWindowsAreNotEditors) {
    UWindow* other = openWindow(URect(10, 10, 100, 100));
    CmText name;
    EXPECT_FALSE(factory->handlesWindow(other));
    EXPECT_FALSE(factory->describeWindow(other, name));
    FMemoryStream stream;
    EXPECT_FALSE(factory->saveWindow(other, &stream, nullptr));
    EXPECT_EQ(stream.getLength(), 0) << "nothing written";
}

}  // namespace zsp::test
