// Panels built from description files: sizes, spacing, alternatives, reloads,
// the windows they are shown in and their caption bars.

#include "gui/description/UIWizard.h"
#include "collect/FMessenger.h"
#include "gui/controls/UFrameControl.h"
#include "gui/controls/UTitleBar.h"
#include "gui/description/UBaseView.h"
#include "gui/description/UIViewElement.h"
#include "gui/description/UIWizardClient.h"
#include "gui/values/UValue.h"
#include "gui/views/UImage.h"
#include "gui/windows/UCustomWindow.h"
#include "gui/windows/UWindowShape.h"
#include "platform/draw/DrawRegion.h"
#include "platform/win/Commands.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/TargetPainter.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::runCommand;
using testsupport::writeFile;

// Values by control name, and a plain view for every "view" element.
class PanelValuesClient : public UIWizardClient {
public:
    ~PanelValuesClient() override {
        for (auto& entry : values) entry.second->release();
    }
    int windowMessage(FMessage*) override { return 0; }
    UValue* getValueForName(const char* name) override {
        asked.emplace_back(name);
        const auto found = values.find(name);
        if (found == values.end()) return nullptr;
        found->second->retain();
        return found->second;
    }
    UView* createView(UIViewElement* element, UIDescription*) override {
        if (element->getName() == CmText("none")) return nullptr;
        return new UView(element->getRect(), element->getName().getChars());
    }

    std::map<std::string, UValue*> values;
    std::vector<std::string> asked;
};

std::vector<int> rectEdges(const URect& r) {
    return { r.left, r.top, r.right, r.bottom };
}

std::vector<std::vector<int>> panelSubviewFrames(const UView* view) {
    std::vector<std::vector<int>> frames;
    for (UView* child = view->getFirstSubview(); child != nullptr; child = view->getNextSubview(child))
        frames.push_back(rectEdges(child->getFrame()));
    return frames;
}

class UIWizardTest : public WindowTest {
protected:
    void TearDown() override {
        for (UBaseView* view : built) view->release();
        built.clear();
        UBaseView::setWizard(nullptr);
        WindowTest::TearDown();
    }

    bool load(const std::string& xml) {
        writeFile(folder.file("panels.xml"), xml);
        return wizard.load(FNPath(folder.file("panels.xml").c_str(), FNPath::fileKind));
    }

    UBaseView* build(const char* name) {
        UBaseView* view = wizard.buildByName(name, &client, nullptr);
        if (view != nullptr) built.push_back(view);
        return view;
    }

    // Lets the messenger deliver what the views posted.
    void deliver() {
        if (FMessenger* messenger = FMessenger::getGlobal()) messenger->dispatch();
        pump();
    }

    testsupport::TemporaryFolder folder;
    UIWizard wizard;
    PanelValuesClient client;
    std::vector<UBaseView*> built;
};

TEST_F(UIWizardTest, APanelWithoutSizeFitsItsContentWithAMarginAllRound) {
    ASSERT_TRUE(load("<template name=\"p\"><row><button name=\"a\"/><button name=\"b\" size=\"0,0,40,30\"/></row>"
                     "</template>"));
    UBaseView* view = build("p");
    ASSERT_NE(view, nullptr);
    // A row of an 80 by 22 button and a 40 by 30 one, its margin 8 inside and 8 between them.
    EXPECT_EQ(panelSubviewFrames(view),
              (std::vector<std::vector<int>> { { 8, 8, 8 + 8 + 80 + 8 + 40 + 8, 8 + 8 + 30 + 8 } }));
    EXPECT_EQ(rectEdges(view->getFrame()), (std::vector<int> { 0, 0, 152 + 8, 54 + 8 }));
    EXPECT_EQ(client.asked, (std::vector<std::string> { "a", "b" }));
}

TEST_F(UIWizardTest, RowsStackAndColumnsStandSideBySideOneMarginApart) {
    ASSERT_TRUE(load("<template name=\"rows\" size=\"0,0,300,200\"><row width=\"50\" height=\"20\" margin=\"0\"/>"
                     "<row width=\"60\" height=\"10\" margin=\"0\"/></template>"
                     "<template name=\"cols\" size=\"0,0,300,200\"><col width=\"50\" height=\"20\" margin=\"0\"/>"
                     "<col width=\"60\" height=\"10\" margin=\"0\"/></template>"));
    UBaseView* rows = build("rows");
    UBaseView* cols = build("cols");
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(cols, nullptr);
    EXPECT_EQ(panelSubviewFrames(rows), (std::vector<std::vector<int>> { { 8, 8, 58, 28 }, { 8, 36, 68, 46 } }));
    EXPECT_EQ(panelSubviewFrames(cols), (std::vector<std::vector<int>> { { 8, 8, 58, 28 }, { 66, 8, 126, 18 } }));
    EXPECT_EQ(rectEdges(rows->getFrame()), (std::vector<int> { 0, 0, 300, 200 })) << "a size is kept";
}

TEST_F(UIWizardTest, ControlsWithoutSizeTakeTheSchemesAndRadioGroupsSpaceTheirButtons) {
    ASSERT_TRUE(
        load("<template name=\"p\" size=\"0,0,400,300\">"
             "<button name=\"ok\"/>"
             "<checkbox name=\"c\" size=\"0,100,0,0\"/>"
             "<radiogroup name=\"v\" size=\"0,120,0,0\"><radiobutton name=\"1\"/><row/>"
             "<radiobutton name=\"2\"/><template name=\"inner\"><button name=\"x\"/></template></radiogroup>"
             "<radiogroup name=\"h\" align=\"horiz\"><radiobutton name=\"3\"/><radiobutton name=\"4\"/>"
             "</radiogroup><view name=\"meter\" size=\"5,5,10,10\"/><view name=\"none\"/><titlebar/></template>"));
    UBaseView* view = build("p");
    ASSERT_NE(view, nullptr);
    const std::vector<std::vector<int>> frames = panelSubviewFrames(view);
    ASSERT_EQ(frames.size(), 6u) << "the view the client did not make is left out";
    EXPECT_EQ(frames[0], (std::vector<int> { 0, 0, 80, 22 }));
    EXPECT_EQ(frames[1], (std::vector<int> { 0, 0, 80, 20 })) << "an empty size is no size";
    UView* vertical = view->getNextSubview(view->getNextSubview(view->getFirstSubview()));
    EXPECT_EQ(panelSubviewFrames(vertical), (std::vector<std::vector<int>> { { 0, 0, 80, 20 }, { 0, 20, 80, 40 } }))
        << "touching; the row and the nested template build nothing";
    EXPECT_EQ(rectEdges(vertical->getFrame()), (std::vector<int> { 0, 120, 80, 160 }));
    UView* horizontal = view->getNextSubview(vertical);
    EXPECT_EQ(panelSubviewFrames(horizontal), (std::vector<std::vector<int>> { { 0, 0, 80, 20 }, { 88, 0, 168, 20 } }));
    EXPECT_EQ(frames[4], (std::vector<int> { 5, 5, 15, 15 }));
    EXPECT_EQ(frames[5], (std::vector<int> { 0, 0, 80, 20 })) << "a caption bar of the default size";
}

TEST_F(UIWizardTest, ABackgroundBitmapSetsTheSizeAndItsMaskTheShape) {
    ASSERT_EQ(runCommand("convert -size 120x90 xc:'#FF00FF' -fill '#808080' -draw 'rectangle 10,10,99,79' BMP3:" +
                         folder.file("back.bmp") + " && echo made"),
              "made\n");
    ASSERT_TRUE(load("<resources><bitmap name=\"back\" path=\"art/back.bmp\" mask=\"#FF00FF\"/></resources>"
                     "<template name=\"p\" size=\"0,0,300,300\" background=\"back\"><row><button name=\"b\"/></row>"
                     "</template><template name=\"missing\" background=\"nothing\"><button name=\"b\"/></template>"));
    UBaseView* view = build("p");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(rectEdges(view->getFrame()), (std::vector<int> { 0, 0, 120, 90 }))
        << "the bitmap's size, not the size given";
    ASSERT_EQ(view->getSubviewCount(), 1);
    UView* image = view->getFirstSubview();
    EXPECT_TRUE(image->isKindOf("UImage"));
    EXPECT_EQ(panelSubviewFrames(image).size(), 1u) << "the image holds the content";
    UITemplateElement* element = view->getCurrentTemplate();
    ASSERT_NE(element->getWindowShape(), nullptr);
    const DrawRect bounds = element->getWindowShape()->getRegion(false)->getBounds();
    EXPECT_EQ(std::vector<int>({ bounds.left, bounds.top, bounds.right, bounds.bottom }),
              std::vector<int>({ 10, 10, 100, 80 }));

    view->openInWindow(UBaseView::customWindow, false);
    UWindow* window = view->getWindow();
    ASSERT_NE(window, nullptr);
    const win::HeadlessBackend::Surface* surface = backend->findSurface(system->getWindowSurface(window->getHandle()));
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->shape.has_value());
    EXPECT_TRUE(surface->shape->equals(*element->getWindowShape()->getRegion(false)));
    view->openInWindow(UBaseView::noWindow, false);

    UBaseView* plain = build("missing");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->getFirstSubview()->isKindOf("UImage"));
    EXPECT_EQ(plain->getCurrentTemplate()->getWindowShape(), nullptr);
}

const char* const threeLayouts = "<template name=\"mixer:small\" title=\"Small\"><button name=\"a\"/></template>"
                                 "<template name=\"mixer:medium\" title=\"Medium\"><button name=\"a\"/></template>"
                                 "<template name=\"mixer:large\" title=\"Large\"><button name=\"a\"/></template>"
                                 "<template name=\"other\"/>";

TEST_F(UIWizardTest, AlternativesShareTheNamePrefixAndCycleThroughTheWizard) {
    ASSERT_TRUE(load(threeLayouts));
    UBaseView::setWizard(&wizard);
    UBaseView* view = build("mixer:medium");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getAlternatives(), nullptr);
    EXPECT_EQ(view->getAlternatives()->size(), 3u);
    std::vector<std::string> titles;
    for (int i = 0; i < 4; ++i) {
        view->selectNextTemplate();
        deliver();
        titles.emplace_back(view->getTitle().getChars());
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "Large", "Small", "Medium", "Large" }));

    UBaseView::setWizard(nullptr);
    view->selectNextTemplate();
    deliver();
    EXPECT_EQ(view->getTitle(), CmText("Large")) << "without a wizard nothing is chosen";
}

TEST_F(UIWizardTest, AReloadRebuildsFromTheSameNameElseTheFirstOfThePrefix) {
    ASSERT_TRUE(load(threeLayouts));
    UBaseView* small = build("mixer:small");
    UBaseView* large = build("mixer:large");
    UBaseView* other = build("other");
    for (UBaseView* view : built) wizard.registerBaseView(view);
    small->openInWindow(UBaseView::panelWindow, false);
    UWindow* window = small->getWindow();
    ASSERT_NE(window, nullptr);
    window->setLocation({ 50, 60 });

    writeFile(folder.file("panels.xml"),
              "<template name=\"mixer:wide\" title=\"Wide\"><button name=\"a\"/></template>"
              "<template name=\"mixer:small\" title=\"New small\"><row><button name=\"a\"/><button name=\"b\"/></row>"
              "</template>");
    ASSERT_TRUE(wizard.reload());
    EXPECT_EQ(small->getTitle(), CmText("New small"));
    EXPECT_EQ(small->getSubviewCount(), 1);
    EXPECT_EQ(large->getTitle(), CmText("Wide")) << "its name is gone: the first template of the prefix";
    EXPECT_EQ(large->getAlternatives()->size(), 2u);
    EXPECT_EQ(other->getCurrentTemplate(), nullptr) << "no template of its prefix is left";
    EXPECT_EQ(other->getAlternatives(), nullptr);
    EXPECT_EQ(small->getWindowKind(), UBaseView::panelWindow) << "shown again in its kind of window";
    ASSERT_NE(small->getWindow(), nullptr);
    UPoint location;
    small->getWindow()->getLocation(location);
    EXPECT_EQ(location, UPoint(50, 60));

    // The layouts chosen after a reload are those of the new file.
    UBaseView::setWizard(&wizard);
    small->selectNextTemplate();
    deliver();
    EXPECT_EQ(small->getTitle(), CmText("Wide"));

    writeFile(folder.file("panels.xml"), "<template name=\"broken\"><menu/></template>");
    EXPECT_FALSE(wizard.reload());
    EXPECT_EQ(small->getTitle(), CmText("Wide")) << "a file that cannot be read changes nothing";
    EXPECT_NE(wizard.getDescription()->findTemplate("mixer:small"), nullptr);
    small->openInWindow(UBaseView::noWindow, false);
}

TEST_F(UIWizardTest, LoadingWritesNoDumpAndAFailedLoadKeepsTheDescription) {
    const std::string before = runCommand("ls -A");
    ASSERT_TRUE(load("<template name=\"t\"/>"));
    EXPECT_EQ(runCommand("ls -A"), before);
    EXPECT_EQ(runCommand("ls -A " + folder.getPath()), "panels.xml\n");
    EXPECT_FALSE(load("<template name=\"t\"><bitmap/></template>"));
    EXPECT_NE(wizard.getDescription()->findTemplate("t"), nullptr);
    EXPECT_FALSE(wizard.load(FNPath(folder.file("none.xml").c_str(), FNPath::fileKind)));
}

TEST_F(UIWizardTest, BaseViewsOpenInEachKindOfWindow) {
    ASSERT_TRUE(load("<template name=\"p\" title=\"Panel\" size=\"20,30,100,50\"/>"));
    UBaseView* view = build("p");
    ASSERT_NE(view, nullptr);
    const struct {
        int kind;
        const char* className;
    } kinds[] = { { UBaseView::documentWindow, "UDocWindow" },
                  { UBaseView::panelWindow, "UPanel" },
                  { UBaseView::customWindow, "UCustomWindow" } };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.className);
        view->openInWindow(k.kind, true);
        UWindow* window = view->getWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isKindOf(k.className));
        EXPECT_EQ(window->getOwner(), &client);
        EXPECT_EQ(rectEdges(view->getFrame()), (std::vector<int> { 0, 0, 100, 50 }));
        EXPECT_EQ(view->getWindowKind(), k.kind);
    }
    view->openInWindow(UBaseView::noWindow, false);
    EXPECT_EQ(view->getWindow(), nullptr);
    EXPECT_EQ(view->getWindowKind(), UBaseView::noWindow);
}

TEST_F(UIWizardTest, CustomWindowStylesAndDoubleClicks) {
    const struct {
        int style;
        std::intptr_t extended;
        bool systemMenu;
        win::SurfaceKind surface;
    } styles[] = { { 0, win::WS_EX_TOOLWINDOW, false, win::SurfaceKind::tool },
                   { 3, win::WS_EX_APPWINDOW, true, win::SurfaceKind::normal } };
    for (const auto& s : styles) {
        SCOPED_TRACE(s.style);
        auto* window = new UCustomWindow(URect(10, 10, 110, 60), s.style, "Custom");
        const std::intptr_t style = system->getWindowLongPtr(window->getHandle(), win::GWL_STYLE);
        const std::intptr_t extended = system->getWindowLongPtr(window->getHandle(), win::GWL_EXSTYLE);
        EXPECT_NE(style & win::WS_POPUP, 0);
        EXPECT_EQ((style & win::WS_SYSMENU) != 0, s.systemMenu);
        EXPECT_EQ(extended & (win::WS_EX_TOOLWINDOW | win::WS_EX_APPWINDOW), s.extended);
        window->show();
        const win::HeadlessBackend::Surface* surface =
            backend->findSurface(system->getWindowSurface(window->getHandle()));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->params.kind, s.surface);
        EXPECT_TRUE(surface->params.borderless);
        window->destroy();
    }

    ASSERT_TRUE(load(threeLayouts));
    UBaseView::setWizard(&wizard);
    UBaseView* view = build("mixer:small");
    view->openInWindow(UBaseView::customWindow, false);
    auto* window = static_cast<UCustomWindow*>(view->getWindow());
    ASSERT_NE(window, nullptr);
    auto* plain = new UView(URect(0, 0, 5, 5), "plain");
    window->addSubview(plain);
    window->doubleClick({ 2, 2 });
    deliver();
    EXPECT_EQ(view->getTitle(), CmText("Small")) << "a plain view does nothing";
    window->removeSubview(plain);
    plain->release();
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        static_cast<UCustomWindow*>(view->getWindow())->doubleClick({ 2, 2 });
        deliver();
        titles.emplace_back(view->getTitle().getChars());
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "Medium", "Large", "Small" }));
    view->openInWindow(UBaseView::noWindow, false);
}

TEST_F(UIWizardTest, CaptionBarButtonsAndSizes) {
    auto* bar = new UTitleBar(URect(0, 0, 200, 20), 0x8001, 21);
    ASSERT_EQ(bar->getSubviewCount(), 3);
    std::vector<std::int32_t> kinds;
    for (UView* button = bar->getFirstSubview(); button != nullptr; button = bar->getNextSubview(button))
        kinds.push_back(static_cast<UFrameControl*>(button)->getKind());
    EXPECT_EQ(kinds, (std::vector<std::int32_t> { 1, 4, 16 }));
    EXPECT_EQ(panelSubviewFrames(bar),
              (std::vector<std::vector<int>> { { 181, 3, 197, 17 }, { 165, 3, 181, 17 }, { 149, 3, 165, 17 } }));
    bar->release();

    const struct {
        std::uint32_t style;
        std::vector<int> fitted;
    } narrow[] = { { 0x8001, { 0, 0, 80, 20 } }, { 0x0002, { 0, 0, 55, 15 } } };
    for (const auto& n : narrow) {
        auto* small = new UTitleBar(URect(0, 0, 30, 5), n.style, 1);
        small->sizeToFitSubviews(0, 0);
        EXPECT_EQ(rectEdges(small->getFrame()), n.fitted) << n.style;
        small->release();
    }
}

TEST_F(UIWizardTest, CaptionBarsPaintWithTheSystemsCaptionAndButtons) {
    TestWindow* window = openWindow(URect(40, 40, 300, 140));
    auto* bar =
        new UTitleBar(URect(0, 0, 200, 20), UTitleBar::activeStyle, UTitleBar::closeButton | UTitleBar::helpButton);
    window->addSubview(bar);
    window->invalidateFrame();
    pump();
    const auto opaque = [](int colorIndex) { return drawOpaque(win::TargetPainter::systemColor(colorIndex)); };
    EXPECT_EQ(clientPixelAt(window, 6, 2), opaque(win::COLOR_ACTIVECAPTION));
    UFrameControl* help = bar->findButton(UTitleBar::helpButton);
    UFrameControl* close = bar->findButton(UTitleBar::closeButton);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(close, nullptr);
    // The glyphs differ; both are drawn in button text on a button face.
    const auto glyphOf = [&](const UView* button) {
        std::string picture;
        const URect& r = button->getFrame();
        for (int y = r.top + 2; y < r.bottom - 2; ++y) {
            for (int x = r.left + 2; x < r.right - 2; ++x)
                picture += clientPixelAt(window, x, y) == opaque(win::COLOR_BTNTEXT) ? '#' : '.';
        }
        return picture;
    };
    const std::string helpGlyph = glyphOf(help);
    const std::string closeGlyph = glyphOf(close);
    EXPECT_NE(helpGlyph.find('#'), std::string::npos);
    EXPECT_NE(closeGlyph.find('#'), std::string::npos);
    EXPECT_NE(helpGlyph, closeGlyph);

    bar->setWindowActive(false);
    pump();
    EXPECT_EQ(clientPixelAt(window, 6, 2), opaque(win::COLOR_INACTIVECAPTION));
}

TEST_F(UIWizardTest, MaximizeTurnsIntoRestoreAndBack) {
    ASSERT_TRUE(load("<template name=\"p\" size=\"0,0,200,100\"><titlebar/></template>"));
    UBaseView* view = build("p");
    view->openInWindow(UBaseView::customWindow, false);
    auto* bar = static_cast<UTitleBar*>(view->getFirstSubview());
    ASSERT_TRUE(bar->isKindOf("UTitleBar"));
    EXPECT_EQ(rectEdges(bar->getFrame()), (std::vector<int> { 0, 0, 80, 20 })) << "sized before it has a superview";
    UFrameControl* button = bar->findButton(UTitleBar::maximizeButton);
    ASSERT_NE(button, nullptr);
    button->getValueObject()->userSetValue(1);
    deliver();
    EXPECT_EQ(button->getKind(), UTitleBar::restoreButton);
    EXPECT_TRUE(system->isZoomed(view->getWindow()->getHandle()));
    button->getValueObject()->userSetValue(0);
    deliver();
    EXPECT_EQ(button->getKind(), UTitleBar::maximizeButton);
    EXPECT_FALSE(system->isZoomed(view->getWindow()->getHandle()));
    view->openInWindow(UBaseView::noWindow, false);
}

}  // namespace
