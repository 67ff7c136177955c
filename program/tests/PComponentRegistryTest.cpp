// The component registry: components by category, name and index, and views
// found for a model's own class before those of its base classes.

#include "program/PComponentRegistry.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Model classes of the document model, as small stand-ins with the real class tree.
class MEventStandIn : public CmObject {
    TARVEX_CLASS(MEventStandIn)
    CmObject* clone() const override { return nullptr; }
};
class MAudioEvent : public MEventStandIn {
    TARVEX_CLASS(MAudioEvent)
};
class MPartEvent : public MEventStandIn {
    TARVEX_CLASS(MPartEvent)
};
class MAudioPartEvent : public MPartEvent {
    TARVEX_CLASS(MAudioPartEvent)
};

}  // namespace

TARVEX_DEFINE_CLASS(MEventStandIn, CmObject, 0)
TARVEX_DEFINE_CLASS(MAudioEvent, MEventStandIn, 0)
TARVEX_DEFINE_CLASS(MPartEvent, MEventStandIn, 0)
TARVEX_DEFINE_CLASS(MAudioPartEvent, MPartEvent, 0)

namespace {

// A made view names itself; the argument passes through as its sole content.
CmObject* namedView(const char* name) {
    return new CmString(name);
}
CmObject* partInfo(CmObject*, CmObject*) {
    return namedView("Part Info");
}
CmObject* audioPartEditor(CmObject*, CmObject*) {
    return namedView("Audio Part Editor");
}
CmObject* audioEventInfo(CmObject*, CmObject*) {
    return namedView("Audio Event Info");
}
CmObject* clipEditor(CmObject*, CmObject*) {
    return namedView("Audio Clip Editor");
}
CmObject* refusingView(CmObject*, CmObject*) {
    return nullptr;
}

CmObject* firstDevice(CmObject*) {
    return namedView("first");
}
CmObject* secondDevice(CmObject*) {
    return namedView("second");
}

std::string nameOf(CmObject* made) {
    if (!made) return "(none)";
    std::string name = static_cast<CmString*>(made)->getChars();
    made->release();
    return name;
}

// The views of the program's table that these tests touch, in its order.
class PComponentRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        registry.registerView("MPartEvent", PViewClass::infoView, "Part Info", partInfo);
        registry.registerView("MAudioPartEvent", PViewClass::editorWindow, "Audio Part Editor", audioPartEditor);
        registry.registerView("MAudioEvent", PViewClass::infoView, "Audio Event Info", audioEventInfo);
        registry.registerView("PAudioClip", PViewClass::editorWindow, "Audio Clip Editor", clipEditor);
        registry.registerView("MAudioEvent", PViewClass::editorWindow, "Audio Clip Editor", clipEditor);
    }

    PComponentRegistry registry;
};

}  // namespace

TEST_F(PComponentRegistryTest, ViewsAreFoundByExactClassThenByBaseClass) {
    MAudioEvent audioEvent;
    MAudioPartEvent audioPart;
    struct Case {
        CmObject* model;
        std::int32_t kind;
        const char* expected;
    };
    const Case cases[] = {
        { &audioEvent, PViewClass::editorWindow, "Audio Clip Editor" },
        { &audioEvent, PViewClass::infoView, "Audio Event Info" },
        { &audioPart, PViewClass::infoView, "Part Info" },
        { &audioPart, PViewClass::editorWindow, "Audio Part Editor" },
        { &audioPart, PViewClass::trackLane, "(none)" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(registry.createView(c.model, nullptr, c.kind, 0)), c.expected)
            << c.model->getClass()->getName() << " kind " << c.kind;
    }
}

TEST_F(PComponentRegistryTest, AFactoryAnsweringNullLetsTheBaseClassViewsTry) {
    PComponentRegistry refusing;
    refusing.registerView("MPartEvent", PViewClass::infoView, "Part Info", partInfo);
    refusing.registerView("MAudioPartEvent", PViewClass::infoView, "Refusing", refusingView);
    MAudioPartEvent audioPart;
    EXPECT_EQ(nameOf(refusing.createView(&audioPart, nullptr, PViewClass::infoView, 0)), "Part Info");
}

TEST_F(PComponentRegistryTest, ViewsAreCountedAndNamedByKindOf) {
    MAudioPartEvent audioPart;
    EXPECT_EQ(registry.countViews(&audioPart, PViewClass::infoView), 1);
    EXPECT_EQ(registry.countViews(&audioPart, PViewClass::editorWindow), 1);
    ASSERT_NE(registry.getViewName(&audioPart, PViewClass::infoView, 0), nullptr);
    EXPECT_STREQ(registry.getViewName(&audioPart, PViewClass::infoView, 0)->getChars(), "Part Info");
    EXPECT_EQ(registry.getViewName(&audioPart, PViewClass::infoView, 1), nullptr);
}

TEST_F(PComponentRegistryTest, ComponentsByNameAndIndex) {
    constexpr int devices = PComponentRegistry::studioDevices;
    ASSERT_TRUE(registry.registerComponent(devices, "Mackie HUI", PComponentClass::unlimited, firstDevice));
    ASSERT_TRUE(registry.registerComponent(devices, "Mackie HUI", PComponentClass::unlimited, secondDevice));
    ASSERT_TRUE(registry.registerComponent(devices, "Tascam US-428", 1, secondDevice));
    EXPECT_FALSE(registry.registerComponent(PComponentRegistry::categoryCount, "Outside", 1, firstDevice));

    EXPECT_EQ(registry.getCount(devices), 3);
    EXPECT_EQ(nameOf(registry.createByName(nullptr, devices, "Mackie HUI")), "first");
    EXPECT_EQ(nameOf(registry.createByName(nullptr, devices, "mackie hui")), "(none)");
    EXPECT_EQ(nameOf(registry.createByIndex(nullptr, devices, 1)), "second");
    EXPECT_EQ(nameOf(registry.createByIndex(nullptr, devices, 3)), "(none)");
    EXPECT_EQ(registry.getMaxInstances(devices, 2), 1);
    EXPECT_EQ(registry.getMaxInstances(devices, 0), PComponentClass::unlimited);
    EXPECT_EQ(registry.getMaxInstances(devices, 3), 1);
    EXPECT_STREQ(registry.getName(devices, 2).getChars(), "Tascam US-428");
    EXPECT_STREQ(registry.getName(devices, 3).getChars(), "");
    EXPECT_STREQ(registry.getName(PComponentRegistry::trackTypes, 0).getChars(), "");
}

TEST_F(PComponentRegistryTest, MenuListsTheCategoryWithIndicesAsTags) {
    registry.registerComponent(PComponentRegistry::audioAnalyses, "Spectrum Analyzer", 1, firstDevice);
    registry.registerComponent(PComponentRegistry::audioAnalyses, "Statistics", 1, firstDevice);
    CmString target("target");
    UMenu* menu = registry.buildMenu(PComponentRegistry::audioAnalyses, &target);
    ASSERT_EQ(menu->getItemCount(), 2);
    EXPECT_STREQ(menu->getTitle().getChars(), "No Title");
    EXPECT_STREQ(menu->getItemAt(1)->getText().getChars(), "Statistics");
    EXPECT_EQ(menu->getItemAt(1)->getTag(), 1);
    EXPECT_EQ(menu->getItemAt(1)->getTarget(), &target);
    menu->release();
}

TEST(PComponentRegistryGlobalTest, TheProgramRegistryExistsBeforeAnyHookAndALaterOneStandsInForItsLife) {
    PComponentRegistry* program = PComponentRegistry::get();
    ASSERT_NE(program, nullptr);
    {
        PComponentRegistry local;
        EXPECT_EQ(PComponentRegistry::get(), &local);
    }
    EXPECT_EQ(PComponentRegistry::get(), program);
}

TEST(PComponentClassTest, ComparesByDisplayName) {
    PComponentClass gain("Gain", 1, nullptr);
    PComponentClass fadeIn("Fade In", 1, nullptr);
    EXPECT_GT(gain.compare(&fadeIn), 0);
    EXPECT_LT(fadeIn.compare(&gain), 0);
    PComponentClass same("Gain", 5, nullptr);
    EXPECT_EQ(gain.compare(&same), 0);
    PComponentClass empty;
    EXPECT_EQ(empty.getMaxInstances(), 1);
    PViewClass view;
    EXPECT_EQ(view.getKind(), PViewClass::clipView);
}
