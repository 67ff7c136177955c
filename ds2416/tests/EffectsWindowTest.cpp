// The effects window: the rows a unit's type uses, the type and default buttons through
// the window's own controls, the unit choice and the file menu that acts on the unit shown.

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416EffectTypes.h"
#include "ds2416/DS2416FX.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/DS2416SettingsFile.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "ds2416/windows/DS2416FXParamView.h"
#include "ds2416/windows/DS2416FXView.h"
#include "ds2416/windows/DS2416FXWindow.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UValueBox.h"
#include "gui/menus/UMenu.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UDesktop.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForDS2416;

namespace ds2416test {
namespace {

constexpr int fxTremolo { 17 };

template <class T>
T* fxFirstSubviewOf(const UView* parent) {
    for (UView* view = parent->getFirstSubview(); view; view = parent->getNextSubview(view))
        if (auto* found = dynamic_cast<T*>(view)) return found;
    return nullptr;
}

std::string fxTextOf(const UValue* value) {
    CmText text;
    value->toString(text);
    return text.getChars();
}

std::int32_t fxWordAt(const std::string& bytes, std::size_t offset) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

class EffectsWindowTest : public DS2416Test {
protected:
    void SetUp() override {
        DS2416Test::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForDS2416);
        DS2416SettingsFile::install();
    }
    void TearDown() override {
        pump();
        DS2416FXView::releaseEffectBitmaps();
        UResLoader::getDefault()->setModule(savedModule);
        DS2416Test::TearDown();
    }
    DS2416FXWindow* open() {
        DS2416FXWindow* window = DS2416ConsolePanels::openEffectsEditor(device);
        pump();
        return window;
    }
    // The user's choice in a menu control or switch of the window.
    void choose(UValue* value, int code) {
        value->userSetValue(code);
        flush();
        pump();
    }
    static UValue* sliderValueOf(const DS2416FXParamView* row) {
        auto* slider = fxFirstSubviewOf<UBitmapSlider>(row);
        return slider ? slider->getValueObject() : nullptr;
    }

    const UResModule* savedModule { nullptr };
};

TEST_F(EffectsWindowTest, EachTypeShowsTheRowsItUsesNamedByTheLibrary) {
    ASSERT_NE(start(1), nullptr);
    DS2416FXWindow* window = open();
    DS2416FXView* view = window->getShownView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrame(), URect(0, 0, 490, 268));
    EXPECT_EQ(window->getWidth(), 490);
    EXPECT_EQ(window->getHeight(), 268);
    EXPECT_EQ(window->getTitle(), "DSP-Factory FX-Editor");
    ASSERT_FALSE(DS2416FXView::getParamFrame().isEmpty()) << "the parameter row bitmap is among the resources";
    for (int i = 0; i < DS2416FXView::parameterRows; ++i) {
        const URect& frame = view->getParamView(i)->getFrame();
        EXPECT_EQ(frame.left, i < 7 ? 4 : 248) << i;
        EXPECT_EQ(frame.top, 28 + 33 * (i % 7)) << i;
        EXPECT_EQ(frame.getWidth(), 237) << i;
        EXPECT_EQ(frame.getHeight(), 29) << i;
    }

    // The type menu is the unit's type value; its text names the type.
    UValue* type = view->getTypeMenu()->getValueObject();
    ASSERT_EQ(type, value(82, DS2416FX::typeTag));
    const struct {
        int type;
        const char* name;
        int rows;
    } types[] { { 0, "Reverb Hall", 14 }, { fxTremolo, "Tremolo", 3 }, { 21, "Ring Mod.", 4 },
                { 7, "Mono Delay", 5 },   { 20, "Rotary", 8 },         { 39, "Dist->Delay", 11 } };
    for (const auto& entry : types) {
        choose(type, entry.type);
        EXPECT_EQ(fxTextOf(type), entry.name);
        EXPECT_EQ(view->getShownParamCount(), entry.rows) << entry.name;
        EXPECT_EQ(DS2416EffectTypes::parameterCount(entry.type), entry.rows) << entry.name;
        for (int i = 0; i < DS2416FXView::parameterRows; ++i) {
            DS2416FXParamView* row = view->getParamView(i);
            ASSERT_NE(row, nullptr) << "a row the type does not use is kept";
            EXPECT_EQ(row->getSuperview() == view, i < entry.rows) << entry.name << " row " << i;
        }
        // The shown rows are the first ones, named by the library for this type.
        CmText expected;
        expected.assign(("P" + std::to_string(entry.type) + ".1").c_str());
        EXPECT_EQ(view->getParamView(0)->getNameLabel()->getTitle(), expected.getChars()) << entry.name;
    }
    choose(type, fxTremolo);
    EXPECT_EQ(view->getParamView(2)->getNameLabel()->getTitle(), "P17.3");
    EXPECT_EQ(view->getParamView(3)->getNameLabel()->getTitle(), "") << "the library names no fourth parameter";
}

// Every row's controls show the unit's value: after a type change all fourteen hold the
// new type's defaults within its maxima, the hidden rows too.
TEST_F(EffectsWindowTest, ATypeChangeResetsEveryRowWithinTheTypesMaxima) {
    ASSERT_NE(start(1), nullptr);
    DS2416FXWindow* window = open();
    DS2416FXView* view = window->getShownView();
    for (int i = 0; i < DS2416FXView::parameterRows; ++i) choose(sliderValueOf(view->getParamView(i)), 110 + i);
    EXPECT_EQ(sim().board(0).effects[0].parameters[13], 127 - 13) << "type 0's maximum";

    choose(view->getTypeMenu()->getValueObject(), fxTremolo);
    EXPECT_EQ(view->getShownParamCount(), 3);
    for (int i = 0; i < DS2416FXView::parameterRows; ++i) {
        DS2416FXParamView* row = view->getParamView(i);
        UValue* shown = sliderValueOf(row);
        ASSERT_EQ(shown, value(82, DS2416FX::firstParameterTag + i)) << i;
        auto* box = fxFirstSubviewOf<UValueBox>(row);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getValueObject(), shown) << i;
        EXPECT_EQ(shown->getValue(), i < 3 ? fxTremolo + i : 0) << i;
        EXPECT_EQ(shown->getMax(), i < 3 ? 127 - i : 0) << i;
    }
    // A slider pushed past the type's maximum stops at it, and the card gets that.
    choose(sliderValueOf(view->getParamView(2)), 127);
    EXPECT_EQ(sliderValueOf(view->getParamView(2))->getValue(), 125);
    EXPECT_EQ(sim().board(0).effects[0].parameters[2], 125);
    EXPECT_EQ(fxTextOf(value(82, DS2416FX::firstParameterTag + 2)), "125");
}

TEST_F(EffectsWindowTest, LoadDefaultUsesTheTypeShownNow) {
    ASSERT_NE(start(1), nullptr);
    DS2416FXWindow* window = open();
    DS2416FXView* view = window->getShownView();
    auto* button = fxFirstSubviewOf<USwitch>(view);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->getValueObject(), value(82, DS2416FX::loadDefaultTag));
    EXPECT_EQ(button->getFrame().left, 16);
    EXPECT_EQ(button->getFrame().top, 4);
    // The window opened on type 0; the type changes after.
    choose(view->getTypeMenu()->getValueObject(), fxTremolo);
    for (int i = 0; i < 3; ++i) choose(sliderValueOf(view->getParamView(i)), 90 + i);
    choose(button->getValueObject(), 1);
    EXPECT_EQ(button->getValueObject()->getValue(), 0) << "the button springs back";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sliderValueOf(view->getParamView(i))->getValue(), fxTremolo + i) << i;
        EXPECT_EQ(sim().board(0).effects[0].parameters[i], fxTremolo + i) << i;
    }
    EXPECT_EQ(sim().board(0).effects[0].type, fxTremolo);
}

TEST_F(EffectsWindowTest, SaveEffectSavesTheUnitTheWindowShows) {
    ASSERT_NE(start(2), nullptr);
    DS2416FXWindow* window = open();
    UStringListValue* units = window->getUnitChoice();
    ASSERT_EQ(units->getMax(), 3) << "two units per board";
    CmText name;
    units->toString(name);
    EXPECT_STREQ(name.getChars(), "FX Unit 1");
    const int ids[] { 82, 83, 84, 85 };
    for (int id : ids) EXPECT_EQ(value(id, DS2416BaseChannel::selectionTag)->getValue(), id == 82 ? 1 : 0) << id;

    choose(units, 2);
    ASSERT_EQ(window->getShownView()->getUnit(), channel(84));
    for (int id : ids) EXPECT_EQ(value(id, DS2416BaseChannel::selectionTag)->getValue(), id == 84 ? 1 : 0) << id;
    EXPECT_EQ(window->getLastSubview(), window->getUnitMenu()) << "the unit menu stays in front";
    EXPECT_EQ(window->getFirstSubview(), window->getShownView()) << "the file menu stays in front of the view";
    choose(window->getShownView()->getTypeMenu()->getValueObject(), fxTremolo);
    choose(sliderValueOf(window->getShownView()->getParamView(1)), 77);

    UOptionMenu* files = window->getFileMenu();
    ASSERT_NE(files->getMenu(), nullptr);
    ASSERT_EQ(files->getMenu()->getItemCount(), 2);
    testsupport::TemporaryFolder folder;
    ScriptedFileDialog dialog(folder.getPath());
    dialog.name = "Shown.dsfx";
    choose(files->getValueObject(), 0);
    ASSERT_EQ(dialog.captions, std::vector<std::string> { "Save Effect" });
    std::ifstream in(folder.file("Shown.dsfx"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string saved = bytes.str();
    ASSERT_GE(saved.size(), 24u);
    EXPECT_EQ(saved.substr(12, 4), "DSFX");
    EXPECT_EQ(fxWordAt(saved, 20), 84) << "the unit shown, not the first";

    // The same item again, then Load: the unit shown gets the file back.
    edit(84, DS2416FX::typeTag, 0);
    choose(files->getValueObject(), 1);
    EXPECT_EQ(dialog.captions.back(), "Load Effect");
    EXPECT_EQ(value(84, DS2416FX::typeTag)->getValue(), fxTremolo);
    EXPECT_EQ(value(84, DS2416FX::firstParameterTag + 1)->getValue(), 77);
    EXPECT_EQ(window->getShownView()->getShownParamCount(), 3);
    EXPECT_EQ(value(82, DS2416FX::typeTag)->getValue(), 0) << "the first unit is untouched";
}

TEST_F(EffectsWindowTest, TheEffectsPanelOpensOneWindow) {
    ASSERT_NE(start(1), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < studio->getPanelMakerCount(); ++i) {
        CmText name;
        if (studio->getPanelMakerName(i, name)) names.emplace_back(name.getChars());
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "DSP-Factory Effects"), 1);

    DS2416FXWindow* window = open();
    EXPECT_EQ(DS2416FXWindow::getOpen(), window);
    EXPECT_EQ(DS2416ConsolePanels::openEffectsEditor(device), window) << "the open window comes to the front";
    // The device's effects button opens the same window and falls back.
    UValue* button = device->getParameter(DS2416Device::effectsButtonTag);
    choose(button, 1);
    EXPECT_EQ(button->getValue(), 0);
    EXPECT_EQ(DS2416FXWindow::getOpen(), window);
    EXPECT_EQ(window->getUnitChoice()->getMax(), 1) << "one board: two units";

    // Where the user moved it is where the next one opens.
    window->setLocation(UPoint(120, 90));
    pump();
    EXPECT_EQ(device->getEffectsWindowLocation(), UPoint(120, 90));
    window->close();
    pump();
    EXPECT_EQ(DS2416FXWindow::getOpen(), nullptr);
    choose(button, 1);
    DS2416FXWindow* again = DS2416FXWindow::getOpen();
    ASSERT_NE(again, nullptr) << "the button opens a new one once the old is closed";
    UPoint place;
    again->getLocation(place);
    EXPECT_EQ(place, UPoint(120, 90));
    pump();
    device->deactivate();
    pump();
    EXPECT_EQ(DS2416FXWindow::getOpen(), nullptr);
    EXPECT_EQ(desktop->findWindow("DS2416FXWindow", nullptr), nullptr) << "no effects window outlives its units";
}

}  // namespace
}  // namespace ds2416test
