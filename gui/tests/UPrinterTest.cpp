// The printer device: jobs through the print dialog into PDF files checked
// with poppler's pdfinfo and pdftotext, page ranges, cancelled and failing
// jobs, page setup with margins, paper and orientation, the page measures,
// and the settings kept in the defaults store.

#include "gui/printing/UPrinter.h"
#include "collect/FMessage.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/printing/UPageSetupDialog.h"
#include "gui/printing/UPrintDialog.h"
#include "gui/printing/UPrintRange.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/draw/DrawPdfContext.h"
#include "platform/win/Keys.h"
#include "storage/FDefaults.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/ReportLines.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using testsupport::EnvironmentScope;
using testsupport::lineOf;
using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

namespace fs = std::filesystem;

// Runs an action on the front modal dialog once it runs its loop (after
// that many further ticks of 10 ms).
class DialogScript : public CmObject {
public:
    DialogScript(UController* controller, std::function<void(UWindow*)> action, int laterTicks = 0)
        : controller(controller), action(std::move(action)), laterTicks(laterTicks) {
        timer = controller->createTimer(this, 0, 10);
    }
    ~DialogScript() override { controller->destroyTimer(timer); }

    int handleMessage(FMessage*) override {
        UWindow* front = UDesktop::get()->getModalPlane()->getFrontWindow();
        if (done || !front || laterTicks-- > 0) return 1;
        done = true;
        action(front);
        return 1;
    }

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
    std::function<void(UWindow*)> action;
    int laterTicks { 0 };
    bool done { false };
};

}  // namespace

class UPrinterTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        folder = temporary.getPath();
        ASSERT_FALSE(folder.empty());
        const char* searched = std::getenv("PATH");
        toolPath = searched ? searched : "/usr/bin:/bin";
        home = std::make_unique<EnvironmentScope>("HOME", folder.c_str());
        // No print service: only the file printer is offered.
        path = std::make_unique<EnvironmentScope>("PATH", (folder + "/no-tools").c_str());
        UPrinter::resetSettings();
    }

    void TearDown() override {
        UPrinter::resetSettings();
        path.reset();
        home.reset();
        WindowTest::TearDown();
    }

    std::string defaultPdf() const { return folder + "/" + UPrintDialog::defaultFileName + UPrintDialog::pdfExtension; }

    // Starts a job whose print dialog gets the script's treatment.
    bool startJob(UPrinter* printer, UPrintRange* range, const std::function<void(UPrintDialog*)>& script) {
        DialogScript run(controller, [&](UWindow* front) {
            ASSERT_TRUE(front->isKindOf("UPrintDialog"));
            script(static_cast<UPrintDialog*>(front));
        });
        return printer->startJob(range);
    }

    bool pageSetup(const std::function<void(UPageSetupDialog*)>& script) {
        DialogScript run(controller, [&](UWindow* front) {
            ASSERT_TRUE(front->isKindOf("UPageSetupDialog"));
            script(static_cast<UPageSetupDialog*>(front));
        });
        return UPrinter::pageSetup();
    }

    // A peer runs with the PATH the tests started with.
    std::string peer(const std::string& command) const {
        return runCommand("export PATH='" + toolPath + "'; " + command);
    }

    TemporaryFolder temporary;
    std::string folder;
    std::string toolPath;
    std::unique_ptr<EnvironmentScope> home;
    std::unique_ptr<EnvironmentScope> path;
};

TEST_F(UPrinterTest, PeerATwoPageJobGivesAPdfOfTwoPagesWithTheDrawnText) {
    ASSERT_TRUE(UPrinter::setLandscape(true));
    auto* printer = new UPrinter;
    ASSERT_TRUE(startJob(printer, nullptr, [](UPrintDialog* dialog) {
        EXPECT_EQ(dialog->getPrinterCount(), 1);
        EXPECT_EQ(dialog->getPrinterName(0), "Print to File (PDF)");
        dialog->confirm();
    }));
    const char* texts[] { "Track sheet page one", "Track sheet page two" };
    UFont font(0, "Arial", 60, 0, 0);
    for (const char* text : texts) {
        ASSERT_TRUE(printer->startPage());
        printer->setFont(font);
        printer->setBrushColorIndex(UColor::Named::white);
        printer->frameRect(URect(100, 100, 2000, 400));
        printer->drawText(text, UPoint(200, 300));
        ASSERT_TRUE(printer->endPage());
    }
    ASSERT_TRUE(printer->endJob());
    printer->release();

    const std::string info = peer("pdfinfo '" + defaultPdf() + "' 2>&1");
    EXPECT_EQ(lineOf(info, "Pages:"), "2") << info;
    // The locale of the tests prints on A4.
    EXPECT_EQ(lineOf(info, "Page size:"), "841.89 x 595.276 pts (A4)") << info;
    EXPECT_EQ(lineOf(info, "Title:"), UPrinter::documentName);
    for (int page = 1; page <= 2; ++page) {
        const std::string text =
            peer("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + defaultPdf() + "' -");
        EXPECT_NE(text.find(texts[page - 1]), std::string::npos) << text;
    }
}

TEST_F(UPrinterTest, ReturnConfirmsEscapeCancelsAndACancelledDialogStartsNoJob) {
    auto* printer = new UPrinter;
    backend->pressKey(win::VK_ESCAPE, 27, false, 50 * ms);
    backend->releaseKey(win::VK_ESCAPE, false, 51 * ms);
    EXPECT_FALSE(printer->startJob(nullptr));
    EXPECT_EQ(printer->getHDC(), nullptr);
    EXPECT_FALSE(printer->startPage());
    EXPECT_FALSE(printer->endPage());
    EXPECT_FALSE(printer->endJob());
    EXPECT_FALSE(UPrinter::isLandscape());
    EXPECT_FALSE(fs::exists(defaultPdf()));

    EXPECT_FALSE(startJob(printer, nullptr, [](UPrintDialog* dialog) { dialog->cancel(); }));
    EXPECT_FALSE(fs::exists(defaultPdf()));

    backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
    backend->releaseKey(win::VK_RETURN, false, 51 * ms);
    EXPECT_TRUE(printer->startJob(nullptr));
    EXPECT_NE(printer->getHDC(), nullptr);
    EXPECT_TRUE(printer->endJob());
    EXPECT_TRUE(fs::exists(defaultPdf()));
    printer->release();
}

TEST_F(UPrinterTest, TheDialogOffersWhatTheRangeAllowsAndAnswersTheChoice) {
    struct Case {
        std::int32_t flagsIn;
        bool pagesOffered;
        bool selectionOffered;
        std::function<void(UPrintDialog*)> choose;
        bool pageFieldsEnabled;
        std::int32_t flagsOut;
        std::int32_t firstPage;
        std::int32_t pageCount;
    };
    const Case cases[] {
        { 0, false, false, [](UPrintDialog*) {}, false, 0, 0, 1 },
        { UPrintRange::pageRangeFlag, true, false, [](UPrintDialog*) {}, false, 0, 1, 9 },
        { UPrintRange::pageRangeFlag, true, false, [](UPrintDialog* d) { d->choosePages(2, 5); }, true,
          UPrintRange::pageRangeFlag, 2, 4 },
        { UPrintRange::pageRangeFlag, true, false, [](UPrintDialog* d) { d->choosePages(7, 40); }, true,
          UPrintRange::pageRangeFlag, 7, 3 },
        { UPrintRange::pageRangeFlag | UPrintRange::selectionFlag, true, true,
          [](UPrintDialog* d) { d->chooseSelection(); }, false, UPrintRange::selectionFlag, 1, 9 },
    };
    for (const Case& c : cases) {
        auto* printer = new UPrinter;
        UPrintRange range;
        range.pageCount = 0x10009;  // only the low 16 bits count
        range.flags = c.flagsIn;
        ASSERT_TRUE(startJob(printer, &range, [&](UPrintDialog* dialog) {
            EXPECT_EQ(dialog->offersPageRange(), c.pagesOffered);
            EXPECT_EQ(dialog->offersSelection(), c.selectionOffered);
            c.choose(dialog);
            EXPECT_EQ(dialog->arePageFieldsEnabled(), c.pageFieldsEnabled);
            dialog->confirm();
        }));
        EXPECT_EQ(range.flags, c.flagsOut);
        EXPECT_EQ(range.firstPage, c.firstPage);
        EXPECT_EQ(range.pageCount, c.pageCount);
        printer->release();
    }
    EXPECT_FALSE(fs::exists(defaultPdf())) << "a job never ended leaves no file";
}

// The user's click reaches the dialog through the list's selection notice.
TEST_F(UPrinterTest, ClickingPagesInTheRangeListEnablesThePageFields) {
    auto* printer = new UPrinter;
    UPrintRange range;
    range.pageCount = 9;
    range.flags = UPrintRange::pageRangeFlag;
    bool before = true;
    bool after = false;
    DialogScript click(controller, [&](UWindow* dialog) {
        before = static_cast<UPrintDialog*>(dialog)->arePageFieldsEnabled();
        std::vector<UMatrixView*> lists;
        for (UView* view = dialog->getFirstSubview(); view; view = dialog->getNextSubview(view)) {
            if (view->isKindOf("UMatrixView")) lists.push_back(static_cast<UMatrixView*>(view));
        }
        ASSERT_EQ(lists.size(), 2u) << "printers and ranges";
        URect pagesRow;
        ASSERT_TRUE(lists[1]->getCellRect(0, 1, pagesRow));
        UPoint point(pagesRow.left + 5, (pagesRow.top + pagesRow.bottom) / 2);
        lists[1]->getCellArea()->localToScreen(point);
        backend->click({ point.x, point.y }, win::MouseButton::left, 20 * ms);
    });
    DialogScript look(
        controller,
        [&](UWindow* dialog) {
            after = static_cast<UPrintDialog*>(dialog)->arePageFieldsEnabled();
            static_cast<UPrintDialog*>(dialog)->confirm();
        },
        10);
    ASSERT_TRUE(printer->startJob(&range));
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(range.flags, UPrintRange::pageRangeFlag);
    EXPECT_EQ(range.pageCount, 9);
    printer->release();
}

TEST_F(UPrinterTest, AJobThatCannotWriteItsFileFails) {
    auto* printer = new UPrinter;
    const std::string unwritable = folder + "/missing-folder/out.pdf";
    EXPECT_FALSE(startJob(printer, nullptr, [&](UPrintDialog* dialog) {
        dialog->setOutputPath(unwritable.c_str());
        dialog->confirm();
    }));
    EXPECT_FALSE(printer->startPage());
    EXPECT_FALSE(printer->endJob());
    EXPECT_FALSE(fs::exists(unwritable));
    printer->release();

    // The file chosen stays the printer's for the next job.
    auto* next = new UPrinter;
    EXPECT_FALSE(startJob(next, nullptr, [&](UPrintDialog* dialog) {
        EXPECT_EQ(dialog->getOutputPath(), unwritable);
        dialog->confirm();
    }));
    next->release();
}

TEST_F(UPrinterTest, QueuesOfThePrintServiceAreOfferedBesideTheFile) {
    const std::string tools = folder + "/tools";
    fs::create_directory(tools);
    std::ofstream(tools + "/lpstat") << "#!/bin/sh\nprintf 'Office_Laser\\nStudio_Proof\\n'\n";
    std::ofstream(tools + "/lp") << "#!/bin/sh\nexit 0\n";
    chmod((tools + "/lpstat").c_str(), 0755);
    chmod((tools + "/lp").c_str(), 0755);
    const EnvironmentScope withTools("PATH", tools.c_str());
    auto* printer = new UPrinter;
    ASSERT_TRUE(startJob(printer, nullptr, [](UPrintDialog* dialog) {
        ASSERT_EQ(dialog->getPrinterCount(), 3);
        EXPECT_EQ(dialog->getPrinterName(0), "Print to File (PDF)");
        EXPECT_EQ(dialog->getPrinterName(2), "Studio_Proof");
        EXPECT_TRUE(dialog->isOutputPathEnabled());
        dialog->choosePrinter(2);
        EXPECT_FALSE(dialog->isOutputPathEnabled()) << "a queue needs no file";
        dialog->confirm();
    }));
    EXPECT_TRUE(printer->startPage());
    EXPECT_TRUE(printer->endJob());
    printer->release();
    EXPECT_FALSE(fs::exists(defaultPdf()));

    auto* again = new UPrinter;
    EXPECT_TRUE(startJob(again, nullptr, [](UPrintDialog* dialog) {
                    EXPECT_EQ(dialog->getChosenPrinter(), 2) << "the queue chosen last";
                    dialog->cancel();
                }) == false);
    again->release();
}

TEST_F(UPrinterTest, MarginsAndPrintableAreaForA4AndLetterInBothOrientations) {
    float leftTop[2] {};
    float rightBottom[2] {};
    EXPECT_TRUE(UPrinter::getMarginsInMillimetres(leftTop, rightBottom));
    EXPECT_FLOAT_EQ(leftTop[0], 15.0f);
    EXPECT_FLOAT_EQ(leftTop[1], 15.0f);
    EXPECT_FLOAT_EQ(rightBottom[0], 15.0f);
    EXPECT_FLOAT_EQ(rightBottom[1], 15.0f);

    struct Case {
        std::int16_t paper;
        bool landscape;
        float dotsX, dotsY, mmX, mmY;
    };
    const Case cases[] {
        { DrawPaper::a4Code, false, 2480, 3508, 210, 297 },
        { DrawPaper::a4Code, true, 3508, 2480, 297, 210 },
        { DrawPaper::letterCode, false, 2550, 3300, 216, 279 },
        { DrawPaper::letterCode, true, 3300, 2550, 279, 216 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pageSetup([&](UPageSetupDialog* dialog) {
            dialog->choosePaper(c.paper);
            dialog->chooseLandscape(c.landscape);
            dialog->setMargins(URect(1000, 1200, 2000, 2540));
            dialog->confirm();
        }));
        EXPECT_EQ(UPrinter::isLandscape(), c.landscape);
        EXPECT_TRUE(UPrinter::getMarginsInMillimetres(leftTop, rightBottom));
        EXPECT_FLOAT_EQ(leftTop[0], 10.0f);
        EXPECT_FLOAT_EQ(leftTop[1], 12.0f);
        EXPECT_FLOAT_EQ(rightBottom[0], 20.0f);
        EXPECT_FLOAT_EQ(rightBottom[1], 25.4f);
        auto* printer = new UPrinter;
        float x = -1, y = -1;
        const float expected[6][2] { { c.dotsX, c.dotsY }, { c.mmX, c.mmY }, { c.dotsX, c.dotsY },
                                     { c.mmX, c.mmY },     { 0, 0 },         { 0, 0 } };
        for (int kind = 0; kind < 6; ++kind) {
            EXPECT_TRUE(printer->getMetric(kind, &x, &y));
            EXPECT_FLOAT_EQ(x, expected[kind][0]) << "kind " << kind;
            EXPECT_FLOAT_EQ(y, expected[kind][1]) << "kind " << kind;
        }
        x = y = -7;
        EXPECT_TRUE(printer->getMetric(6, &x, &y));
        EXPECT_EQ(x, -7) << "another kind writes nothing";
        printer->release();
    }
}

TEST_F(UPrinterTest, ACancelledPageSetupChangesNothingAndRefusedMarginsKeepItOpen) {
    EXPECT_FALSE(pageSetup([](UPageSetupDialog* dialog) {
        dialog->chooseLandscape(true);
        dialog->setMargins(URect(0, 0, 0, 0));
        dialog->cancel();
    }));
    EXPECT_FALSE(UPrinter::isLandscape());
    EXPECT_EQ(UPrinter::getMargins(), URect(1500, 1500, 1500, 1500));

    // Margins wider than the paper: an alert says so and the dialog stays.
    int alerts = 0;
    EXPECT_TRUE(pageSetup([&](UPageSetupDialog* dialog) {
        dialog->setMargins(URect(15000, 1500, 10000, 1500));
        DialogScript dismiss(controller, [&](UWindow* alert) {
            alerts += alert->isKindOf("UAlert");
            alert->close();
        });
        dialog->confirm();
        EXPECT_EQ(alerts, 1);
        dialog->setMargins(URect(2000, 1500, 1000, 1500));
        dialog->confirm();
    }));
    EXPECT_EQ(UPrinter::getMargins(), URect(2000, 1500, 1000, 1500));
}

// A locale built for the test with glibc's localedef measures in inches.
TEST_F(UPrinterTest, PeerInchesInTheUsLocaleTurn1500Into591AndBackInto1501) {
    const std::string locales = folder + "/locales";
    fs::create_directory(locales);
    const std::string built =
        peer("localedef -i en_US -f UTF-8 '" + locales + "/en_US.UTF-8' >/dev/null 2>&1 && echo built");
    if (built.find("built") == std::string::npos) GTEST_SKIP() << "localedef or the en_US locale source is missing";
    const EnvironmentScope localePath("LOCPATH", locales.c_str());
    const EnvironmentScope locale("LC_ALL", "en_US.UTF-8");
    URect shown;
    EXPECT_TRUE(pageSetup([&](UPageSetupDialog* dialog) {
        shown = dialog->getShownMargins();
        dialog->confirm();
    }));
    EXPECT_EQ(shown, URect(591, 591, 591, 591));
    EXPECT_EQ(UPrinter::getMargins(), URect(1501, 1501, 1501, 1501));
    EXPECT_EQ(UPrinter::toThousandthsOfInch(1500), 591);
    EXPECT_EQ(UPrinter::toHundredthsOfMm(591), 1501);
}

TEST_F(UPrinterTest, SettingsAreSavedToAndRestoredFromTheDefaultsStore) {
    auto openStore = [&] {
        defaults->clear();
        ASSERT_TRUE(
            defaults->open(FDefaultPool::programStoreName, "Tarvex Printer Test", FDefaultPool::programVersion) ||
            defaults->wasReset());
        defaults->restoreAutoSavers();
    };
    // Not enabled: the store gets no printer section.
    openStore();
    ASSERT_TRUE(defaults->saveAll());
    EXPECT_EQ(defaults->getSectionCount(), 0);

    EXPECT_TRUE(UPrinter::enablePrinterDefaults());
    ASSERT_TRUE(pageSetup([](UPageSetupDialog* dialog) {
        dialog->chooseLandscape(true);
        dialog->setMargins(URect(500, 600, 700, 800));
        dialog->confirm();
    }));
    ASSERT_TRUE(defaults->saveAll());
    FDefaults* section = defaults->getSection(UPrinter::sectionName, 0);
    ASSERT_NE(section, nullptr);
    const auto* stored = static_cast<const URect*>(section->getObject(UPrinter::marginsKey, "URect"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, URect(500, 600, 700, 800));
    EXPECT_EQ(section->getInt(UPrinter::orientationKey), 1);
    // A second save changes the entry in place.
    ASSERT_TRUE(pageSetup([](UPageSetupDialog* dialog) {
        dialog->setMargins(URect(900, 600, 700, 800));
        dialog->confirm();
    }));
    ASSERT_TRUE(defaults->saveAll());
    EXPECT_EQ(section->getObject(UPrinter::marginsKey, "URect"), stored);
    EXPECT_EQ(*stored, URect(900, 600, 700, 800));

    // A new run: the settings come back from the registry once defaults are enabled.
    UPrinter::resetSettings();
    EXPECT_TRUE(UPrinter::enablePrinterDefaults());
    EXPECT_FALSE(UPrinter::isLandscape());
    openStore();
    EXPECT_EQ(UPrinter::getMargins(), URect(900, 600, 700, 800));
    EXPECT_TRUE(UPrinter::isLandscape());

    // Without enabling, a new run keeps its defaults.
    UPrinter::resetSettings();
    openStore();
    EXPECT_EQ(UPrinter::getMargins(), URect(1500, 1500, 1500, 1500));
    EXPECT_FALSE(UPrinter::isLandscape());
}

TEST_F(UPrinterTest, TheShutDownHookForgetsThePrinterButNotTheMargins) {
    EXPECT_FALSE(UPrinter::isLandscape());
    auto* printer = new UPrinter;
    float x = 0, y = 0;
    EXPECT_TRUE(printer->getMetric(UPrinter::paperMillimetres, &x, &y)) << "the default printer answers";
    EXPECT_FLOAT_EQ(x, 210.0f);
    printer->release();
    ASSERT_TRUE(UPrinter::setLandscape(true));
    EXPECT_TRUE(UPrinter::isLandscape());
    EXPECT_TRUE(UPrinter::releaseSettings());
    EXPECT_FALSE(UPrinter::isLandscape());
    EXPECT_EQ(UPrinter::getMargins(), URect(1500, 1500, 1500, 1500));
}
