// The printer's drawing context: pages and text checked with poppler's
// pdfinfo and pdftotext, page measures, failing outputs, and print queues
// through stand-ins for the print service's tools.

#include "platform/draw/DrawPdfContext.h"
#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPrintQueues.h"
#include "platform/draw/DrawSurface.h"

#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/ReportLines.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::EnvironmentScope;
using testsupport::lineOf;
using testsupport::namesIn;
using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

namespace fs = std::filesystem;

DrawDevMode modeOf(std::int16_t paper, bool landscape) {
    DrawDevMode mode;
    mode.paperSize = paper;
    mode.orientation = landscape ? DrawDevMode::orientLandscape : DrawDevMode::orientPortrait;
    return mode;
}

DrawDevNames fileNames(const std::string& path) {
    DrawDevNames names;
    names.output = path;
    return names;
}

DrawLogFont textFont() {
    DrawLogFont description;
    description.height = -60;
    description.setFaceName("Arial");
    return description;
}

// One page per text, each with a frame, a filled shape and its text.
bool printPages(DrawPdfContext& context, const std::vector<std::string>& texts) {
    if (context.startDoc("Velmorant Framework Printout") <= 0) return false;
    DrawFont font(textFont());
    DrawBrush grey(0xC0C0C0);
    for (const std::string& text : texts) {
        if (!context.startPage()) return false;
        context.selectFont(&font);
        context.setBkMode(DrawBkMode::transparent);
        context.setTextAlign(DrawTextAlign::baseline);
        context.fillRect({ 300, 300, 900, 500 }, &grey);
        const DrawPoint frame[] { { 250, 250 }, { 2000, 250 }, { 2000, 700 }, { 250, 700 } };
        context.polygon(frame, 4);
        context.textOut(300, 600, text.c_str());
        if (!context.endPage()) return false;
    }
    return context.endDoc();
}

// In a child process: files may grow to far less than the document needs.
bool printWithSmallDisk(const std::string& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit { 600, 600 };
    setrlimit(RLIMIT_FSIZE, &limit);
    std::unique_ptr<DrawPdfContext> context = DrawPdfContext::create(fileNames(path), modeOf(DrawPaper::a4Code, false));
    const std::vector<std::string> pages(20, "A line of text that fills the document beyond the allowed size");
    return printPages(*context, pages);
}

std::string pdfInfo(const std::string& path) {
    return runCommand("pdfinfo '" + path + "' 2>&1");
}

std::string pageText(const std::string& path, int page) {
    return runCommand("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + path +
                      "' - 2>&1");
}

void writeScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
}

// PATH with a folder in front.
std::string pathBefore(const std::string& folder) {
    const char* old = std::getenv("PATH");
    return folder + ":" + (old ? old : "");
}

}  // namespace

TEST(DrawPdfContextPeer, TwoPagesGivePdfinfoTheirCountSizeAndOrientationAndPdftotextTheirText) {
    struct Case {
        std::int16_t paper;
        bool landscape;
        const char* size;
    };
    const Case cases[] {
        { DrawPaper::a4Code, false, "595.276 x 841.89 pts (A4)" },
        { DrawPaper::a4Code, true, "841.89 x 595.276 pts (A4)" },
        { DrawPaper::letterCode, false, "612 x 792 pts (letter)" },
        { DrawPaper::letterCode, true, "792 x 612 pts (letter)" },
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.file("job-" + std::to_string(c.paper) + (c.landscape ? "L" : "P") + ".pdf");
        std::unique_ptr<DrawPdfContext> context = DrawPdfContext::create(fileNames(path), modeOf(c.paper, c.landscape));
        ASSERT_TRUE(context);
        ASSERT_TRUE(printPages(*context, { "First take list", "Second mix notes" })) << c.size;
        const std::string info = pdfInfo(path);
        EXPECT_EQ(lineOf(info, "Pages:"), "2") << info;
        EXPECT_EQ(lineOf(info, "Page size:"), c.size) << info;
        EXPECT_EQ(lineOf(info, "Page rot:"), "0") << info;
        EXPECT_EQ(lineOf(info, "Title:"), "Velmorant Framework Printout") << info;
        EXPECT_NE(pageText(path, 1).find("First take list"), std::string::npos) << pageText(path, 1);
        EXPECT_EQ(pageText(path, 1).find("Second"), std::string::npos);
        EXPECT_NE(pageText(path, 2).find("Second mix notes"), std::string::npos) << pageText(path, 2);
    }
    EXPECT_EQ(namesIn(folder.getPath()).size(), 4u) << "no partial files are left";
}

// Rendered back by pdftoppm at the context's own resolution (Letter is a
// whole number of dots), a filled rectangle covers the dots it was given.
TEST(DrawPdfContextPeer, ShapesLandOnTheDotsTheyWereDrawnAt) {
    TemporaryFolder folder;
    const std::string path = folder.file("shapes.pdf");
    std::unique_ptr<DrawPdfContext> context =
        DrawPdfContext::create(fileNames(path), modeOf(DrawPaper::letterCode, false));
    ASSERT_TRUE(context);
    ASSERT_GT(context->startDoc("shapes"), 0);
    ASSERT_TRUE(context->startPage());
    DrawBrush black(0x000000);
    context->setOrigin(100, 0);
    context->fillRect({ 200, 300, 500, 400 }, &black);
    ASSERT_TRUE(context->endPage());
    ASSERT_TRUE(context->endDoc());
    const std::string image = folder.file("shapes");
    runCommand("pdftoppm -r 300 -gray -singlefile '" + path + "' '" + image + "'");
    // The greyscale image: P5 header, then one byte per dot.
    const std::string pgm = contentsOf(image + ".pgm");
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    ASSERT_EQ(magic, "P5");
    EXPECT_EQ(width, context->getDeviceCaps(DrawPdfContext::Cap::physicalWidth));
    EXPECT_EQ(height, context->getDeviceCaps(DrawPdfContext::Cap::physicalHeight));
    const std::size_t start = pgm.size() - static_cast<std::size_t>(width) * height;
    auto dot = [&](int x, int y) {
        return static_cast<unsigned char>(pgm[start + static_cast<std::size_t>(y) * width + x]);
    };
    EXPECT_LT(dot(301, 301), 64) << "inside, shifted by the origin";
    EXPECT_LT(dot(598, 398), 64);
    EXPECT_GT(dot(298, 350), 192) << "left of it";
    EXPECT_GT(dot(602, 350), 192) << "right of it";
    EXPECT_GT(dot(400, 402), 192) << "below it";
}

TEST(DrawPdfContext, PagesMeasureTheirPaperInDotsAndMillimetres) {
    using Cap = DrawPdfContext::Cap;
    struct Case {
        std::int16_t paper;
        bool landscape;
        int widthDots, heightDots, widthMm, heightMm;
    };
    const Case cases[] {
        { DrawPaper::a4Code, false, 2480, 3508, 210, 297 },
        { DrawPaper::a4Code, true, 3508, 2480, 297, 210 },
        { DrawPaper::letterCode, false, 2550, 3300, 216, 279 },
        { DrawPaper::letterCode, true, 3300, 2550, 279, 216 },
    };
    for (const Case& c : cases) {
        std::unique_ptr<DrawPdfContext> context = DrawPdfContext::createInformation(modeOf(c.paper, c.landscape));
        EXPECT_EQ(context->getDeviceCaps(Cap::physicalWidth), c.widthDots);
        EXPECT_EQ(context->getDeviceCaps(Cap::physicalHeight), c.heightDots);
        EXPECT_EQ(context->getDeviceCaps(Cap::horzRes), c.widthDots) << "the whole sheet is printable";
        EXPECT_EQ(context->getDeviceCaps(Cap::vertRes), c.heightDots);
        EXPECT_EQ(context->getDeviceCaps(Cap::horzSize), c.widthMm);
        EXPECT_EQ(context->getDeviceCaps(Cap::vertSize), c.heightMm);
        EXPECT_EQ(context->getDeviceCaps(Cap::physicalOffsetX), 0);
        EXPECT_EQ(context->getDeviceCaps(Cap::physicalOffsetY), 0);
        EXPECT_EQ(context->getBounds(), (DrawRect { 0, 0, c.widthDots, c.heightDots }));
        EXPECT_EQ(context->startDoc("nothing"), 0) << "an information context prints nothing";
        EXPECT_FALSE(context->startPage());
    }
}

TEST(DrawPdfContext, AJobThatCannotWriteFailsAndLeavesThePlaceAsItWas) {
    TemporaryFolder folder;
    // No folder to write into.
    std::unique_ptr<DrawPdfContext> missing =
        DrawPdfContext::create(fileNames(folder.file("no/such/folder.pdf")), modeOf(DrawPaper::a4Code, false));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->startDoc("job"), 0);
    EXPECT_FALSE(missing->startPage());
    EXPECT_FALSE(missing->endDoc());
    EXPECT_FALSE(DrawPdfContext::create(fileNames(""), modeOf(DrawPaper::a4Code, false))) << "no file named";

    // A disk that fills up while the document is written: the file allowed
    // is far smaller than the document, the old file stays as it was.
    const std::string path = folder.file("kept.pdf");
    std::ofstream(path) << "the previous printout";
    EXPECT_EXIT(std::exit(printWithSmallDisk(path) ? 1 : 0), testing::ExitedWithCode(0), "");
    EXPECT_EQ(contentsOf(path), "the previous printout");
    EXPECT_EQ(namesIn(folder.getPath()), std::vector<std::string> { "kept.pdf" }) << "no partial file is left";

    // A document dropped half way leaves nothing either.
    auto dropped = DrawPdfContext::create(fileNames(folder.file("dropped.pdf")), modeOf(DrawPaper::a4Code, false));
    ASSERT_GT(dropped->startDoc("job"), 0);
    ASSERT_TRUE(dropped->startPage());
    dropped.reset();
    EXPECT_EQ(namesIn(folder.getPath()), std::vector<std::string> { "kept.pdf" });
}

TEST(DrawPdfContext, StepsOutOfOrderFail) {
    TemporaryFolder folder;
    auto context = DrawPdfContext::create(fileNames(folder.file("order.pdf")), modeOf(DrawPaper::a4Code, false));
    EXPECT_FALSE(context->startPage()) << "before the document";
    EXPECT_FALSE(context->endPage());
    ASSERT_GT(context->startDoc("job"), 0);
    EXPECT_EQ(context->startDoc("again"), 0);
    EXPECT_FALSE(context->endPage()) << "outside a page";
    ASSERT_TRUE(context->startPage());
    EXPECT_FALSE(context->startPage()) << "inside a page";
    EXPECT_TRUE(context->endDoc()) << "the open page ends with the document";
    EXPECT_FALSE(context->endDoc());
}

// Stand-ins for lpstat and lp record how they were called; a queue or file
// name with shell characters stays one argument.
TEST(DrawPdfContextPeer, QueuesComeFromLpstatAndJobsGoToLpAsArguments) {
    TemporaryFolder tools;
    TemporaryFolder spool;
    const std::string record = spool.file("lp-arguments");
    const std::string copy = spool.file("submitted.pdf");
    writeScript(tools.file("lpstat"),
                "[ \"$1\" = -e ] || exit 2\nprintf 'Office_Laser\\nStudio;rm\\nnot a queue\\n'\n");
    writeScript(tools.file("lp"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record +
                                      "'\n"
                                      "for a in \"$@\"; do last=\"$a\"; done\ncp \"$last\" '" +
                                      copy + "'\n");
    const EnvironmentScope path("PATH", pathBefore(tools.getPath()).c_str());
    ASSERT_TRUE(DrawPrintQueues::isAvailable());
    EXPECT_EQ(DrawPrintQueues::list(), (std::vector<std::string> { "Office_Laser", "Studio;rm" }));

    const EnvironmentScope temporary("TMPDIR", spool.getPath().c_str());
    DrawDevNames names;
    names.driver = DrawDevNames::queueDriver;
    names.device = "Studio;rm";
    names.output = "Studio;rm";
    auto context = DrawPdfContext::create(names, modeOf(DrawPaper::letterCode, true));
    ASSERT_TRUE(context);
    EXPECT_TRUE(printPages(*context, { "To the queue" }));
    const std::vector<std::string> expectedStart { "-d", "Studio;rm", "-t", "Velmorant Framework Printout" };
    std::istringstream lines(contentsOf(record));
    std::vector<std::string> arguments;
    for (std::string line; std::getline(lines, line);) arguments.push_back(line);
    ASSERT_EQ(arguments.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + 4), expectedStart);
    EXPECT_FALSE(fs::exists(arguments[4])) << "the spooled file is gone after the hand-over";
    EXPECT_EQ(lineOf(pdfInfo(copy), "Page size:"), "792 x 612 pts (letter)");

    // A queue that refuses the job.
    writeScript(tools.file("lp"), "exit 1\n");
    auto refused = DrawPdfContext::create(names, modeOf(DrawPaper::a4Code, false));
    EXPECT_FALSE(printPages(*refused, { "Refused" }));
    std::vector<std::string> left = namesIn(spool.getPath());
    EXPECT_EQ(left.size(), 2u) << "only the stand-in's record and copy; no spooled file stays";
}

TEST(DrawPdfContext, WithoutThePrintToolsThereAreNoQueues) {
    TemporaryFolder empty;
    const EnvironmentScope path("PATH", empty.getPath().c_str());
    EXPECT_FALSE(DrawPrintQueues::isAvailable());
    EXPECT_TRUE(DrawPrintQueues::list().empty());
    EXPECT_FALSE(DrawPrintQueues::submit("Office_Laser", "/dev/null", "job"));
}
