// Owners sharing a settings object through preset pointers: who hears of a change, how an
// object is swapped in every owner at once, and multi-presets of several objects.

#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "program/PMultiPreset.h"
#include "program/PPresetPointer.h"
#include "program/PPresetPointerList.h"
#include "program/tests/PresetTestSetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Heard = std::vector<std::pair<CmObject*, FChangeMessage>>;

// An owner that runs an action the first time it is told, as an editor that rebuilds its
// pointers on a change does.
class ActingPresetOwner : public PresetTestOwner {
public:
    void update(CmObject* sender, FChangeMessage message) override {
        PresetTestOwner::update(sender, message);
        if (auto once = std::exchange(action, nullptr)) once();
    }
    std::function<void()> action;
};

bool anyDependentHears(CmObject* object) {
    return FDependencies::getGlobal()->notify(object, 99);
}

}  // namespace

TEST(PresetPointer, EachOwnerHearsAChangeOnceAndTheLastPointerEndsTheDependency) {
    FSharedHolder<PresetTestSetting> setting(new PresetTestSetting(1));
    PresetTestOwner first;
    PresetTestOwner second;
    auto firstPointer = std::make_unique<PPresetPointer>(setting.get(), &first);
    auto secondPointer = std::make_unique<PPresetPointer>(setting.get(), &second);
    EXPECT_EQ(setting->getRefCount(), 3);

    setting->changed(7);
    EXPECT_EQ(first.heard, (Heard { { setting.get(), 7 } }));
    EXPECT_EQ(second.heard, (Heard { { setting.get(), 7 } }));

    firstPointer.reset();
    setting->changed(8);
    EXPECT_EQ(first.heard.size(), 1u) << "an owner whose pointer went hears nothing";
    EXPECT_EQ(second.heard, (Heard { { setting.get(), 7 }, { setting.get(), 8 } }));

    secondPointer.reset();
    EXPECT_FALSE(anyDependentHears(setting.get())) << "no pointer refers to it: the list is no dependent";
    EXPECT_EQ(setting->getRefCount(), 1);
}

TEST(PresetPointer, SettingAnotherObjectMovesTheDependencyAndTheReference) {
    FSharedHolder<PresetTestSetting> before(new PresetTestSetting(1));
    FSharedHolder<PresetTestSetting> after(new PresetTestSetting(2));
    PresetTestOwner owner;
    PPresetPointer pointer(before.get(), &owner);
    pointer.setPreset(after.get());
    EXPECT_EQ(before->getRefCount(), 1);
    EXPECT_EQ(after->getRefCount(), 2);
    EXPECT_FALSE(anyDependentHears(before.get()));
    after->changed(3);
    EXPECT_EQ(owner.heard, (Heard { { after.get(), 3 } }));
    pointer.setPreset(nullptr);
    EXPECT_FALSE(anyDependentHears(after.get()));
    EXPECT_EQ(PPresetPointerList::get().pointersTo(after.get()).size(), 0u);
}

TEST(PresetPointer, ReplacingEverywhereSharesTheNewObjectAndTellsAllButTheExcludedOwner) {
    FSharedHolder<PresetTestSetting> old(new PresetTestSetting(1));
    auto* replacement = new PresetTestSetting(2);
    PresetTestOwner owners[3];
    PPresetPointer first(old.get(), &owners[0]);
    PPresetPointer second(old.get(), &owners[1]);
    PPresetPointer third(old.get(), &owners[2]);

    second.replacePreset(replacement, &owners[1]);
    replacement->release();
    for (const PPresetPointer* pointer : { &first, &second, &third }) EXPECT_EQ(pointer->getPreset(), replacement);
    EXPECT_EQ(owners[0].heard, (Heard { { replacement, 1 } }));
    EXPECT_TRUE(owners[1].heard.empty()) << "the excluded owner already knows";
    EXPECT_EQ(owners[2].heard, (Heard { { replacement, 1 } }));
    EXPECT_EQ(old->getRefCount(), 1) << "every pointer let the old object go";
    EXPECT_EQ(replacement->getRefCount(), 3);
    EXPECT_FALSE(anyDependentHears(old.get()));

    replacement->changed(5);
    for (const PresetTestOwner& owner : owners)
        EXPECT_EQ(owner.heard.back(), (std::pair<CmObject*, FChangeMessage>(replacement, 5)));
}

// An owner's update may drop or add pointers while the list walks them.
TEST(PresetPointer, OwnersThatDropOrAddPointersWhileToldDoNotDisturbTheWalk) {
    FSharedHolder<PresetTestSetting> old(new PresetTestSetting(1));
    FSharedHolder<PresetTestSetting> replacement(new PresetTestSetting(2));
    ActingPresetOwner dropping;
    PresetTestOwner dropped;
    PresetTestOwner added;
    auto droppingPointer = std::make_unique<PPresetPointer>(old.get(), &dropping);
    auto droppedPointer = std::make_unique<PPresetPointer>(old.get(), &dropped);
    std::unique_ptr<PPresetPointer> addedPointer;
    dropping.action = [&] {
        droppedPointer.reset();
        addedPointer = std::make_unique<PPresetPointer>(replacement.get(), &added);
    };

    PPresetPointerList::get().replaceEverywhere(old.get(), replacement.get(), nullptr);
    EXPECT_EQ(dropping.heard.size(), 1u);
    EXPECT_TRUE(dropped.heard.empty()) << "a pointer dropped during the walk is not told";
    EXPECT_TRUE(added.heard.empty()) << "a pointer added during the walk was not among the replaced";
    replacement->changed(4);
    EXPECT_EQ(dropping.heard.size(), 2u);
    EXPECT_EQ(added.heard, (Heard { { replacement.get(), 4 } }));

    // The same on an ordinary change.
    dropping.action = [&] { addedPointer.reset(); };
    replacement->changed(6);
    EXPECT_EQ(added.heard.size(), 1u);
    droppingPointer.reset();
    EXPECT_FALSE(anyDependentHears(replacement.get()));
    EXPECT_EQ(old->getRefCount(), 1);
    EXPECT_EQ(replacement->getRefCount(), 1);
}

TEST(PresetPointer, ArchivedPresetsAreReadBackAsTheirClass) {
    FSharedHolder<PresetTestSetting> setting(new PresetTestSetting(42));
    PPresetPointer writer(setting.get(), nullptr);
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(writer.writePreset(&archive));
    }
    stream.rewind();
    PPresetPointer reader;
    {
        FStreamArchive archive(&stream, false);
        ASSERT_TRUE(reader.readPreset(&archive, "PresetTestSetting"));
    }
    ASSERT_NE(reader.getPreset(), nullptr);
    EXPECT_TRUE(reader.getPreset()->isEqual(setting.get()));
    EXPECT_EQ(reader.getPreset()->getRefCount(), 1) << "the reading reference is given up";
}

TEST(MultiPreset, ACopyHoldsClonesOfTheMembersAndIsIndependent) {
    auto* source = new PMultiPreset;
    auto* gain = new PresetTestSetting(1);
    gain->retain();
    source->addPreset(gain);
    source->addPreset(new PresetTestSetting(2));
    EXPECT_FALSE(source->isDirect());

    FSharedHolder<PMultiPreset> copy(static_cast<PMultiPreset*>(source->clone()));
    EXPECT_TRUE(copy->isDirect());
    ASSERT_EQ(copy->getCount(), 2);
    EXPECT_NE(copy->getPreset(0), gain);
    EXPECT_TRUE(copy->isEqual(source));

    gain->value = 10;
    EXPECT_EQ(static_cast<PresetTestSetting*>(copy->getPreset(0))->value, 1);
    EXPECT_FALSE(copy->isEqual(source));
    source->release();
    EXPECT_EQ(gain->getRefCount(), 1) << "the source's pointer let its member go";
    gain->release();
    EXPECT_EQ(copy->getPreset(2), nullptr);
}

TEST(MultiPreset, AMemberChangeIsCollectedAndAMemberSwapReachesItsOwners) {
    FSharedHolder<PMultiPreset> multi(new PMultiPreset);
    auto* first = new PresetTestSetting(1);
    multi->addPreset(first);
    multi->addPreset(new PresetTestSetting(2));
    first->changed(3);
    first->changed(3);
    CmLinkedList changedMembers;
    EXPECT_TRUE(multi->getChanged(changedMembers));
    EXPECT_EQ(changedMembers.getCount(), 1);
    EXPECT_EQ(changedMembers.at(0), first);
    multi->clearChanged();
    changedMembers.removeAll();
    EXPECT_FALSE(multi->getChanged(changedMembers));

    // Another owner of the first member switches with the multi-preset.
    PresetTestOwner memberOwner;
    PPresetPointer memberPointer(first, &memberOwner);
    PresetTestOwner multiOwner;
    PPresetPointer multiPointer(multi.get(), &multiOwner);
    auto* swapped = new PresetTestSetting(5);
    multi->setPreset(0, swapped);
    EXPECT_EQ(multi->getPreset(0), swapped);
    EXPECT_EQ(memberPointer.getPreset(), swapped);
    EXPECT_EQ(memberOwner.heard, (Heard { { swapped, 1 } }));
    EXPECT_EQ(multiOwner.heard, (Heard { { multi.get(), 1 } }));
}

TEST(MultiPreset, ReplacingALinkedMultiPresetTakesTheOthersMembersAndTellsItsOwners) {
    FSharedHolder<PMultiPreset> current(new PMultiPreset);
    current->addPreset(new PresetTestSetting(1));
    current->addPreset(new PresetTestSetting(2));
    FSharedHolder<PMultiPreset> chosen(new PMultiPreset);
    chosen->addPreset(new PresetTestSetting(3));
    chosen->addPreset(new PresetTestSetting(4));
    PresetTestOwner editor;
    PresetTestOwner strip;
    PPresetPointer editorPointer(current.get(), &editor);
    PPresetPointer stripPointer(current.get(), &strip);

    editorPointer.replacePreset(chosen.get(), &editor);
    EXPECT_EQ(editorPointer.getPreset(), current.get()) << "a multi-preset swaps its members, not itself";
    EXPECT_EQ(current->getPreset(0), chosen->getPreset(0));
    EXPECT_EQ(current->getPreset(1), chosen->getPreset(1));
    EXPECT_TRUE(editor.heard.empty());
    EXPECT_EQ(strip.heard, (Heard { { current.get(), 1 } }));

    FSharedHolder<PMultiPreset> shorter(new PMultiPreset);
    shorter->addPreset(new PresetTestSetting(9));
    editorPointer.replacePreset(shorter.get(), nullptr);
    EXPECT_EQ(current->getPreset(0), chosen->getPreset(0)) << "another member count changes nothing";
}

TEST(MultiPreset, TheStoredFormKeepsTheModeAndTheMembers) {
    FSharedHolder<PMultiPreset> linked(new PMultiPreset);
    linked->addPreset(new PresetTestSetting(7));
    linked->addPreset(new PresetTestSetting(8));
    FSharedHolder<PMultiPreset> direct(static_cast<PMultiPreset*>(linked->clone()));
    for (const PMultiPreset* source : { linked.get(), direct.get() }) {
        FMemoryStream stream;
        {
            FStreamArchive archive(&stream, true);
            ASSERT_TRUE(archive.writeSharedObject(source));
        }
        stream.rewind();
        FStreamArchive archive(&stream, false);
        FSharedHolder<CmObject> read(archive.readSharedObject("PMultiPreset"));
        ASSERT_NE(read.get(), nullptr);
        const auto* multi = static_cast<const PMultiPreset*>(read.get());
        EXPECT_EQ(multi->isDirect(), source->isDirect());
        EXPECT_TRUE(multi->isEqual(source));
    }
}
