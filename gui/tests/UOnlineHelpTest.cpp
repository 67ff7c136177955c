// Online help: the topic map's reading, the pages topics open through the
// desktop's opener, the help key and the dialogs' Help button.

#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UHelpButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UModalDialog.h"
#include "platform/win/Keys.h"
#include "storage/UTranslator.h"
#include "testsupport/FakeDesktopTools.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

struct HelpMapCase {
    const char* name;
    const char* text;
    bool complete;
    std::vector<std::string> files;
    // Each key with its stored target; an empty target: no entry.
    std::vector<std::pair<std::string, std::string>> entries;
};

}  // namespace

TEST(UOnlineHelpMapTest, ReadsFilesTopicsCommentsAndStopsAtASecondColon) {
    const std::vector<HelpMapCase> cases {
        { "file lines number the topics after them",
          "x: before.html\n<A>\nx2: a.html\n<B>\ny: b.html\n",
          true,
          { "A", "B" },
          { { "x", "before.html" }, { "x2", "[0]a.html" }, { "y", "[1]b.html" } } },
        { "spaces round the colon and at the ends go",
          "   my  key   :   a  page.html   \r",
          true,
          {},
          { { "my  key", "a  page.html" } } },
        { "file names keep inner spaces, lose trailing ones; text after > is a line",
          "<My Book  >t: p.html",
          true,
          { "My Book" },
          { { "t", "[0]p.html" } } },
        { "comments, lines without colon or value, and an open file line are skipped",
          "// c: d\n  //e: f\nnocolon\nk:   \n<Open\n/k: slash.html",
          true,
          {},
          { { "c", "" }, { "e", "" }, { "nocolon", "" }, { "k", "" }, { "/k", "slash.html" } } },
        { "the first of equal keys wins", "a: one.html\na: two.html\n", true, {}, { { "a", "one.html" } } },
        { "a second colon stops the reading, keeping what was read",
          "a: b.html\nc: d:e\nf: g.html\n",
          false,
          {},
          { { "a", "b.html" }, { "c", "" }, { "f", "" } } },
    };
    for (const HelpMapCase& example : cases) {
        SCOPED_TRACE(example.name);
        UOnlineHelp help;
        EXPECT_EQ(help.readMap(example.text), example.complete);
        EXPECT_EQ(help.getHelpFiles(), example.files);
        for (const auto& [key, target] : example.entries) {
            const std::string* stored = help.findTarget(key);
            EXPECT_EQ(stored ? *stored : std::string(), target) << key;
        }
    }
}

class UOnlineHelpTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (const char* book : { "Guide", "Guide_de", "Other" })
            std::filesystem::create_directories(folder.file(book));
        testsupport::writeFile(folder.file(UOnlineHelp::mapFileName),
                               "<Guide.chm>\nfirst: intro.html\n<Other>\nsecond: deep/page two.html#part\n"
                               "out: ../secret.html\nabsolute: /etc/passwd\n<../Outside>\nfar: page.html\n");
    }
    void TearDown() override {
        UOnlineHelp::unload();
        WindowTest::TearDown();
    }

    std::string urlOf(const std::string& relative) const { return "file://" + folder.getPath() + "/" + relative; }

    testsupport::TemporaryFolder folder;
    testsupport::FakeDesktopTools tools;
};

TEST_F(UOnlineHelpTest, TopicsOpenTheirBooksPagesAsFileUrlsAndNothingLeavesTheHelpFolder) {
    EXPECT_FALSE(UOnlineHelp::showTopic("first")) << "no help loaded";
    EXPECT_FALSE(UOnlineHelp::loadFrom(folder.file("missing")));
    EXPECT_TRUE(UOnlineHelp::isAvailable()) << "available even without a map";
    EXPECT_FALSE(UOnlineHelp::showTopic("toc")) << "no books";
    ASSERT_TRUE(UOnlineHelp::loadFrom(folder.getPath()));
    const struct {
        const char* topic;
        std::string url;  // empty: nothing is shown
    } cases[] {
        { "first", urlOf("Guide/intro.html") },
        { "second", urlOf("Other/deep/page%20two.html#part") },
        { "toc", urlOf("Guide/toc.html") },
        { "index", urlOf("Guide/index.html") },
        { "unknown", "" },
        { "out", "" },
        { "absolute", "" },
        { "far", "" },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.topic);
        tools.forget("xdg-open");
        EXPECT_EQ(UOnlineHelp::showTopic(example.topic), !example.url.empty());
        if (example.url.empty())
            EXPECT_FALSE(tools.ran("xdg-open"));
        else
            EXPECT_EQ(tools.argumentsOf("xdg-open"), std::vector<std::string> { example.url });
    }
}

TEST_F(UOnlineHelpTest, ATopicWithoutEntryShowsItsParentsPageOnlyWhereThatPageHasItsSection) {
    testsupport::writeFile(folder.file("Guide/intro.html"), "<h2 id=\"Gain\">Gain</h2><p>id=\"Echo</p>");
    ASSERT_TRUE(UOnlineHelp::loadFrom(folder.getPath()));
    const struct {
        const char* topic;
        std::string url;  // empty: nothing is shown
    } cases[] {
        { "first/Gain", urlOf("Guide/intro.html#Gain") },
        { "first/Echo", "" },  // named on the page, but no section of that id
        { "first/Gai", "" },  // a prefix of a section is not the section
        { "first/", "" },
        { "unknown/Gain", "" },  // no page for the parent
        { "second/Gain", "" },  // the parent's target is itself a section
        { "first/Gain/deeper", "" },  // "first/Gain" is a section, not a page
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.topic);
        EXPECT_EQ(UOnlineHelp::get()->pageUrlOf(example.topic), example.url);
    }
}

TEST_F(UOnlineHelpTest, AnotherLanguageReadsItsOwnBookWhenThereIsOne) {
    UTranslator* translator = UTranslator::get();
    ASSERT_NE(translator, nullptr);
    const std::string previous = translator->getLanguageCode();
    translator->setLanguageCode("de");
    EXPECT_TRUE(UOnlineHelp::loadFrom(folder.getPath()));
    translator->setLanguageCode(previous.c_str());
    EXPECT_EQ(UOnlineHelp::get()->getHelpFiles()[0], "Guide_de");
    EXPECT_EQ(UOnlineHelp::get()->getHelpFiles()[1], "Other") << "no Other_de";
    EXPECT_EQ(UOnlineHelp::get()->pageUrlOf("first"), urlOf("Guide_de/intro.html"));
}

TEST_F(UOnlineHelpTest, TheHelpKeyAndTheDialogsHelpButtonShowTheWindowsTopic) {
    ASSERT_TRUE(UOnlineHelp::loadFrom(folder.getPath()));
    TestWindow* window = openWindow(URect(50, 50, 350, 250));
    window->setHelpTopic("second");
    backend->pressKey(win::VK_F1, 0, false, 10 * ms);
    backend->releaseKey(win::VK_F1, false, 20 * ms);
    runFor(30 * ms);
    EXPECT_EQ(tools.argumentsOf("xdg-open"), std::vector<std::string> { urlOf("Other/deep/page%20two.html#part") });
    window->close();

    tools.forget("xdg-open");
    auto* dialog = new UModalDialog(URect(100, 100, 500, 300), 0, "Settings");
    auto* button = dynamic_cast<UHelpButton*>(dialog->addHelpButton("first"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitle(), "Help");
    EXPECT_EQ(dialog->getHelpTopic(), CmText("first")) << "the button tells its window";
    EXPECT_EQ(button->getFrame().left, dialog->getScheme()->getMetric(UModalDialog::marginMetric)) << "bottom left";
    button->press();
    pump();
    EXPECT_EQ(tools.argumentsOf("xdg-open"), std::vector<std::string> { urlOf("Guide/intro.html") });
    dialog->release();
}

TEST(UOnlineHelpInstallTest, TheBundledHelpIsCopiedOnlyWhereThereIsNoMap) {
    testsupport::TemporaryFolder source;
    testsupport::TemporaryFolder application;
    testsupport::writeFile(source.file(UOnlineHelp::mapFileName), "<Tarvex>\n");
    std::filesystem::create_directories(source.file("Tarvex"));
    testsupport::writeFile(source.file("Tarvex/toc.html"), "<html></html>");
    EXPECT_TRUE(UOnlineHelp::installDefaultHelp(application.getPath(), source.getPath()));
    EXPECT_EQ(testsupport::contentsOf(application.file("Help/Tarvex/toc.html")), "<html></html>");
    testsupport::writeFile(application.file("Help/help map.txt"), "<Own>\n");
    EXPECT_TRUE(UOnlineHelp::installDefaultHelp(application.getPath(), source.getPath()));
    EXPECT_EQ(testsupport::contentsOf(application.file("Help/help map.txt")), "<Own>\n") << "the user's map stays";
}

// A help folder installed before takes the pages and topics a newer program
// brings, while the pages the user changed since, and files that came from
// elsewhere, stay as they are.
TEST(UOnlineHelpInstallTest, AnInstalledHelpIsRefreshedButKeepsWhatTheUserChanged) {
    testsupport::TemporaryFolder source;
    testsupport::TemporaryFolder application;
    std::filesystem::create_directories(source.file("Tarvex"));
    std::filesystem::create_directories(application.file("Help/Tarvex"));
    testsupport::writeFile(source.file(UOnlineHelp::mapFileName), "<Tarvex>\na: a.html\n");
    testsupport::writeFile(source.file("Tarvex/a.html"), "A1");
    testsupport::writeFile(source.file("Tarvex/b.html"), "B1");
    testsupport::writeFile(source.file("Tarvex/d.html"), "D1");
    testsupport::writeFile(application.file("Help/Tarvex/d.html"), "theirs");
    ASSERT_TRUE(UOnlineHelp::installDefaultHelp(application.getPath(), source.getPath()));
    testsupport::writeFile(application.file("Help/Tarvex/b.html"), "mine");

    testsupport::writeFile(source.file(UOnlineHelp::mapFileName), "<Tarvex>\na: a.html\nc: c.html\n");
    testsupport::writeFile(source.file("Tarvex/a.html"), "A2");
    testsupport::writeFile(source.file("Tarvex/b.html"), "B2");
    testsupport::writeFile(source.file("Tarvex/c.html"), "C2");
    testsupport::writeFile(source.file("Tarvex/d.html"), "D2");
    ASSERT_TRUE(UOnlineHelp::installDefaultHelp(application.getPath(), source.getPath()));
    const struct {
        const char* page;
        const char* contents;
    } expected[] = {
        { "Help/help map.txt", "<Tarvex>\na: a.html\nc: c.html\n" },
        { "Help/Tarvex/a.html", "A2" },
        { "Help/Tarvex/b.html", "mine" },
        { "Help/Tarvex/c.html", "C2" },
        { "Help/Tarvex/d.html", "theirs" },
    };
    for (const auto& item : expected)
        EXPECT_EQ(testsupport::contentsOf(application.file(item.page)), item.contents) << item.page;

    // The user's page stays the user's through later refreshes too.
    testsupport::writeFile(source.file("Tarvex/b.html"), "B3");
    ASSERT_TRUE(UOnlineHelp::installDefaultHelp(application.getPath(), source.getPath()));
    EXPECT_EQ(testsupport::contentsOf(application.file("Help/Tarvex/b.html")), "mine");
}
