// The controller lane selector and the controller menu setup: the stored menu
// set capped at 128 bits, the initial kind a part opens on, the controllers
// found in the part marked in the menu, the order the setup lists keep, and
// the keys of the poly pressure menu.

#include "collect/CmBitSet.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MListNode.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UStringListValue.h"
#include "midi/MMidiController.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiPolyPressure.h"
#include "midi/PControllerValue.h"
#include "midi/editors/PControllerSetupSet.h"
#include "midi/editors/PCtrlSetupDialog.h"
#include "midi/editors/PMidiControllerSelectView.h"
#include "midi/editors/PMidiControllerView.h"
#include "midi/editors/UPolyPressOptionMenu.h"
#include "midi/editors/tests/NoteDisplayFixture.h"
#include "storage/FDefaultPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class ControllerSelectorTest : public NoteDisplayTest {
protected:
    void SetUp() override {
        NoteDisplayTest::SetUp();
        PMidiControllerSelectView::startUp();
        lane.reset(new PMidiControllerView(URect(0, 0, 1000, 100), viewer));
    }
    void TearDown() override {
        lane.reset();
        NoteDisplayTest::TearDown();
    }
    template <typename Event>
    void add(double start, int data1, int value) {
        auto* event = new Event();
        event->setStart(start);
        event->setData1(static_cast<std::uint8_t>(data1));
        event->setValue(value);
        static_cast<MListNode*>(part->getNode())->insertEvent(event);
    }
    void storeMode(int kind, int number) {
        defaults->setInt(PMidiControllerSelectView::sectionName, PMidiControllerSelectView::modeKey, kind);
        defaults->setInt(PMidiControllerSelectView::sectionName, PMidiControllerSelectView::selectedKey, number);
    }
    FSharedHolder<PMidiControllerSelectView> selector() {
        return FSharedHolder<PMidiControllerSelectView>(
            new PMidiControllerSelectView(URect(0, 0, 120, 60), lane.get()));
    }
    std::vector<std::string> menuTexts(const PMidiControllerSelectView& view) const {
        std::vector<std::string> texts;
        UStringListValue* menu = view.getKindValue();
        for (int index = 0; index < menu->getItemCount(); ++index) texts.push_back(menu->getItemAt(index)->getChars());
        return texts;
    }

    FSharedHolder<PMidiControllerView> lane;
};

// A stored set's words, after its 32-bit size, in machine order.
std::vector<char> storedSet(std::int32_t size, const std::vector<std::uint32_t>& words) {
    std::vector<char> bytes(sizeof size + words.size() * sizeof(std::uint32_t));
    std::memcpy(bytes.data(), &size, sizeof size);
    if (!words.empty()) std::memcpy(bytes.data() + sizeof size, words.data(), words.size() * sizeof(std::uint32_t));
    return bytes;
}

}  // namespace

TEST(ControllerSetupSet, AStoredSetIsCappedAt128BitsBeforeAllocating) {
    std::vector<std::uint32_t> many(1000, 0);
    many[0] = 0x84;  // controllers 2 and 7
    many[3] = 0x80000000u;  // controller 127
    many[999] = 0xFFFFFFFFu;  // far beyond the controllers
    struct Case {
        std::int32_t size;
        std::vector<std::uint32_t> words;
        bool read;
        std::vector<int> set;
    };
    const Case cases[] {
        { 32000, many, true, { 2, 7, 127 } },
        { 64, { 0x84, 0x1 }, true, { 2, 7, 32 } },
        { 1000000, { 0x84 }, false, {} },  // more words claimed than stored
        { -5, {}, false, {} },
    };
    for (const Case& c : cases) {
        std::vector<char> bytes = storedSet(c.size, c.words);
        FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        FStreamArchive archive(&stream, false);
        PControllerSetupSet set;
        EXPECT_EQ(set.readFrom(&archive), c.read) << c.size;
        if (!c.read) continue;
        EXPECT_EQ(set.getSize(), 128) << c.size;
        std::vector<int> found;
        for (int n = 0; n < set.getSize(); ++n)
            if (set.test(n)) found.push_back(n);
        EXPECT_EQ(found, c.set) << c.size;
    }
}

TEST_F(ControllerSelectorTest, DefaultsAndAPitchBendOnlyPartOpensOnItsLane) {
    const auto defaultsSet = PMidiControllerSelectView::readMenuSet();
    std::vector<int> listed;
    for (int n = 0; n < 128; ++n)
        if (defaultsSet->test(n)) listed.push_back(n);
    EXPECT_EQ(listed, (std::vector<int> { 2, 4, 7, 8, 10, 11, 64 }));
    storeMode(PMidiControllerView::controllerKind, 7);
    add<MMidiPitchBend>(1.0, 0, 9000);
    add<MMidiPitchBend>(2.0, 0, 100);
    auto view = selector();
    EXPECT_EQ(lane->getKind(), PMidiControllerView::pitchBendKind) << "whatever was stored";
    EXPECT_EQ(view->getKindValue()->getValue(), 1);
}

TEST_F(ControllerSelectorTest, ControllersOfThePartJoinTheMenuMarked) {
    storeMode(PMidiControllerView::controllerKind, 11);
    add<MMidiController>(1.0, 1, 30);
    add<MMidiController>(2.0, 7, 90);
    auto view = selector();
    EXPECT_EQ(lane->getKind(), PMidiControllerView::controllerKind);
    EXPECT_EQ(lane->getNumber(), 11) << "a stored controller kind keeps its number when the part has controllers";
    CmText modulation;
    PControllerValue::nameOf(1, modulation);
    CmText volume;
    PControllerValue::nameOf(7, volume);
    const std::vector<std::string> texts = menuTexts(*view);
    ASSERT_GT(texts.size(), 6u);
    EXPECT_EQ(texts[5], std::string(modulation.getChars()) + " *") << "controller 1 though the stored set lacks it";
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(volume.getChars()) + " *"), texts.end());
    EXPECT_EQ(texts.back(), "Setup...");
    EXPECT_TRUE(view->getMenuSet().test(11));
    view->chooseEntry(3);
    EXPECT_TRUE(view->isKeyMenuShown()) << "Poly Pressure shows the key menu";
    EXPECT_EQ(lane->getKind(), PMidiControllerView::polyPressureKind);
    view->chooseEntry(4);
    EXPECT_FALSE(view->isKeyMenuShown());
    EXPECT_EQ(lane->getKind(), PMidiControllerView::programChangeKind);
}

TEST_F(ControllerSelectorTest, HiddenToInMenuKeepsTheOrderAndOkCopiesTheWorkingSet) {
    PControllerSetupSet menu;
    for (int controller : { 2, 4, 7 }) menu.set(controller);
    FSharedHolder<PCtrlSetupDialog> dialog(new PCtrlSetupDialog(&menu));
    UStringList* hidden = dialog->getHiddenList();
    UStringList* inMenu = dialog->getMenuList();
    ASSERT_EQ(inMenu->getCount(), 3);
    for (int row = 0; row < hidden->getCount(); ++row) {
        const int number = PControllerValue::parse(hidden->getString(row));
        if (number == 1 || number == 3) hidden->selectRow(row);
    }
    dialog->moveSelected(true);
    std::vector<int> order;
    for (int row = 0; row < inMenu->getCount(); ++row) order.push_back(PControllerValue::parse(inMenu->getString(row)));
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3, 4, 7 }));
    EXPECT_EQ(hidden->getCount(), 123);
    EXPECT_TRUE(dialog->getWorkingSet().test(3));
    EXPECT_FALSE(menu.test(3)) << "nothing changes before OK";
    dialog->confirm();
    EXPECT_TRUE(dialog->hasChanged());
    EXPECT_TRUE(menu.test(1) && menu.test(3));
}

TEST_F(ControllerSelectorTest, TheKeyMenuListsKeysInOrderOfFirstOccurrence) {
    add<MMidiPolyPressure>(1.0, 64, 10);
    add<MMidiPolyPressure>(2.0, 60, 10);
    add<MMidiPolyPressure>(3.0, 64, 20);
    add<MMidiPolyPressure>(4.0, 72, 20);
    EXPECT_EQ(UPolyPressOptionMenu::collectKeys(part->getNode()), (std::vector<int> { 64, 60, 72 }));
    EXPECT_TRUE(UPolyPressOptionMenu::collectKeys(nullptr).empty());
}
