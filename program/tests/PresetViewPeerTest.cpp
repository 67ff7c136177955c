// The preset view on a real window of an Xvfb server, driven by xdotool as a user would:
// "Store" keeps the edited object as a new preset, the name typed into the focused name
// field names it, and the defaults store brings it back behind the factory presets at the
// next start.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UTextButton.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetListValue.h"
#include "program/PPresetPool.h"
#include "program/PPresetView.h"
#include "program/tests/PresetTestSetting.h"
#include "storage/FDefaultPool.h"
#include "storage/tests/MemoryRegistry.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr const char* peerKind { "Preset Peer Kind" };

class PresetViewPeerTest : public SdlScreenFixture {
protected:
    PresetViewPeerTest() : dataHome("XDG_DATA_HOME", data.getPath().c_str()) { }
    void TearDown() override {
        defaults->clear();
        PPresetPool::get().getList(peerKind).clear();
        SdlScreenFixture::TearDown();
    }

    // A program run: the factory preset is registered, then the presets are restored.
    void startRun() {
        defaults->clear();
        PPresetList& list = PPresetPool::get().getList(peerKind);
        list.clear();
        auto factory = std::make_unique<PPreset>(new PresetTestSetting(1), "Factory");
        factory->setFlags(0);
        list.addPreset(std::move(factory));
        PPresetPool::startUp();
        defaults->open(FDefaultPool::programStoreName, "Tarvex", FDefaultPool::programVersion);
        defaults->restoreAutoSavers();
    }
    static std::string at(UView* view) {
        UPoint centre(view->getWidth() / 2, view->getHeight() / 2);
        view->localToScreen(centre);
        return std::to_string(centre.x) + " " + std::to_string(centre.y);
    }

    MemoryRegistry registry;
    testsupport::TemporaryFolder data;
    testsupport::EnvironmentScope dataHome;
    FDefaultPool* defaults { FDefaultPool::getGlobal() };
};

UTextButton* storeButtonOf(UView* root) {
    if (auto* button = dynamic_cast<UTextButton*>(root); button && button->getTitle() == "Store") return button;
    for (int at = 0; root->getSubviews() && at < root->getSubviews()->getCount(); ++at)
        if (UTextButton* found = storeButtonOf(static_cast<UView*>(root->getSubviews()->at(at)))) return found;
    return nullptr;
}

}  // namespace

TEST_F(PresetViewPeerTest, APresetStoredAndNamedInTheViewIsListedAfterARestart) {
    startRun();
    FSharedHolder<PresetTestSetting> edited(new PresetTestSetting(7));
    auto* window = new TestWindow(URect(100, 100, 400, 360));
    window->show();
    auto* view = new PPresetView(UPoint(20, 20), edited.get(), peerKind);
    window->addSubview(view);
    pumpFor(300);
    PPresetListValue* value = view->getValue();
    ASSERT_NE(value, nullptr);
    UTextButton* store = storeButtonOf(view);
    ASSERT_NE(store, nullptr);

    const PPresetList& list = PPresetPool::get().getList(peerKind);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(store) + " sleep 0.3 click 1"));
    ASSERT_TRUE(pumpUntil([&] { return list.getCount() == 2; })) << "Store adds a preset";
    ASSERT_TRUE(runBeside("xdotool type --delay 60 Warm; sleep 0.2; xdotool key Return"));
    ASSERT_TRUE(pumpUntil([&] { return list.getPresetAt(1)->getName() == "Warm"; }))
        << "the name typed into the focused field names the preset; it is called "
        << list.getPresetAt(1)->getName().getChars();
    window->close();
    pumpFor(100);
    ASSERT_TRUE(defaults->saveAll());

    startRun();
    const PPresetList& restarted = PPresetPool::get().getList(peerKind);
    ASSERT_EQ(restarted.getCount(), 2);
    EXPECT_STREQ(restarted.getPresetAt(0)->getName().getChars(), "Factory");
    EXPECT_STREQ(restarted.getPresetAt(1)->getName().getChars(), "Warm");
    FSharedHolder<PresetTestSetting> again(new PresetTestSetting(7));
    FSharedHolder<PPresetListValue> shown(new PPresetListValue(again.get(), peerKind));
    CmText text;
    shown->toString(text);
    EXPECT_STREQ(text.getChars(), "Warm") << "the stored preset matches the object again";
}
