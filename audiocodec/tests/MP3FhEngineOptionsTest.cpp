// The MP3 export engine's option panel: the format popup lists what the encoder offers
// for the chosen rate and channels and follows every change of them.

#include "audiocodec/MP3FhEngine.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "storage/FDefaultPool.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> mp3PopupItems(UControl* popup) {
    std::vector<std::string> items;
    UMenu* menu = dynamic_cast<UOptionMenu*>(popup)->getMenu();
    for (int i = 0; i < menu->getItemCount(); ++i) items.emplace_back(menu->getItemAt(i)->getText().getChars());
    return items;
}

class MP3FhEngineOptionsTest : public WindowTest { };

TEST_F(MP3FhEngineOptionsTest, TheFormatPopupFollowsTheRateAndTheChannels) {
    FDefaultPool::getGlobal()->clear();
    FSharedHolder<MP3FhEngine> engine(new MP3FhEngine);
    engine->setSampleRate(44100);
    engine->setChannelCount(2);
    FSharedHolder<UView> panel(engine->createOptionView(true));
    // The panel's height, or more where its lowest group reaches further: no group is cut.
    int lowest = 0;
    for (UView* group = panel->getFirstSubview(); group != nullptr; group = panel->getNextSubview(group))
        lowest = std::max(lowest, group->getFrame().bottom);
    EXPECT_EQ(panel->getFrame().getHeight(), std::max(MP3FhEngine::optionPanelHeight, lowest));
    UControl* formats = engine->getControl(MP3FhEngine::formatTag);
    ASSERT_NE(formats, nullptr);
    // The label column on the left, the field wide enough for a format's text, all of it
    // left of the Options button.
    for (const std::int32_t tag : { MP3FhEngine::formatTag, MP3FhEngine::qualityTag }) {
        const UControl* popup = engine->getControl(tag);
        EXPECT_LE(popup->getFrame().right, MP3FhEngine::panelWidth - MP3FhEngine::optionsButtonWidth) << tag;
        EXPECT_GE(popup->getClientRect().left, 60) << tag;
        EXPECT_GE(popup->getClientRect().getWidth(), 200) << tag;
    }
    auto items = mp3PopupItems(formats);
    ASSERT_EQ(items.size(), 28U);
    EXPECT_EQ(items.front(), "32 kBit/s; 44.100 kHz; Stereo");
    EXPECT_EQ(items.back(), "320 kBit/s; 44.100 kHz; Mono");
    EXPECT_EQ(engine->getControl(MP3FhEngine::rateTag)->getValueObject()->getValue(), 5);
    EXPECT_EQ(engine->getControl(MP3FhEngine::stereoTag)->getValueObject()->getValue(), 1);
    EXPECT_EQ(engine->getControl(MP3FhEngine::qualityTag)->getValueObject()->getValue(), 2);

    engine->getControl(MP3FhEngine::monoTag)->getValueObject()->userSetValue(1);
    pump();
    EXPECT_EQ(engine->getChannelCount(), 1);
    EXPECT_EQ(engine->getControl(MP3FhEngine::stereoTag)->getValueObject()->getValue(), 0);
    items = mp3PopupItems(formats);
    ASSERT_EQ(items.size(), 14U);
    EXPECT_EQ(items.front(), "32 kBit/s; 44.100 kHz; Mono");

    engine->getControl(MP3FhEngine::rateTag)->getValueObject()->userSetValue(0);
    pump();
    EXPECT_EQ(engine->getSampleRate(), 8000U);
    items = mp3PopupItems(formats);
    ASSERT_EQ(items.size(), 8U);
    EXPECT_EQ(items.back(), "64 kBit/s; 8.000 kHz; Mono");

    engine->getControl(MP3FhEngine::formatTag)->getValueObject()->userSetValue(3);
    pump();
    EXPECT_EQ(engine->getFormatIndex(), 3);
    FDefaultPool::getGlobal()->clear();
}

}  // namespace
