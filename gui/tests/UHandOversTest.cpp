// The documents later starts hand over: they wait while a modal loop runs and go to the
// application one at a time from the main loop after it; what a burst of them could not
// open is said once the starts stop coming, a single file's own alert as it was, several
// in one alert that names the first of them.

#include "testsupport/gui/WindowFixture.h"

#include "gui/application/UHandOvers.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/InstanceChannel.h"
#include "storage/FNPath.h"

#include <string>
#include <vector>

namespace {

// Opens every path it is given except the missing ones, which it refuses with the alert
// the program gives a project file it cannot open.
class OpeningApplication : public TestApplication {
public:
    OpeningApplication() : TestApplication(nullptr) { }

    bool openDocument(FNPath* path) override {
        const std::string name = path->getNameText().getChars();
        opened.push_back(name);
        if (name.rfind("missing", 0) == 0) UAlert::show(("Can not open project file \"" + name + "\" !").c_str());
        return true;
    }

    std::vector<std::string> opened;
};

// Answers each alert that shows with its close box, after keeping its text; any other
// modal window it leaves alone. While it answers the first alert it runs `during` once.
class AlertAnswerer : public CmObject {
public:
    explicit AlertAnswerer(UController* controller) : controller(controller) {
        timer = controller->createTimer(this, 0, 10);
    }
    ~AlertAnswerer() override { controller->destroyTimer(timer); }

    int handleMessage(FMessage*) override {
        auto* alert = dynamic_cast<UAlert*>(UDesktop::get()->getModalPlane()->getFrontWindow());
        if (!alert) return 1;
        if (during) {
            const std::function<void()> once = std::move(during);
            during = nullptr;
            once();
        }
        texts.emplace_back(alert->getText().getChars());
        alert->close();
        return 1;
    }

    std::vector<std::string> texts;
    std::function<void()> during;

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
};

class UHandOversTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        controller->setApplication(&opening);
    }
    void TearDown() override {
        controller->setApplication(application);
        WindowTest::TearDown();
    }

    // What `tarvex <path>` sends when a program runs already.
    static void handOver(const std::string& path) {
        win::InstanceChannel second;
        std::string error;
        ASSERT_EQ(second.start("Tarvex", path, error), win::InstanceChannel::Start::handedOver) << error;
    }
    // The main loop between messages, until the waiting hand-overs are taken.
    void takeAll() {
        for (int step = 0; step < 1000; ++step) {
            pump();
            controller->stepHandOvers();
        }
    }

    OpeningApplication opening;
};

}  // namespace

TEST_F(UHandOversTest, HandOversWaitForAModalLoopAndAreTakenOneAtATimeAfterIt) {
    AlertAnswerer answerer(controller);
    answerer.during = [&] {
        for (const char* path : { "/songs/a.tpr", "/songs/b.tpr", "/songs/c.tpr" }) handOver(path);
        pump();
        // The hand-overs' messages arrived inside the alert's loop.
        controller->stepHandOvers();
        EXPECT_TRUE(opening.opened.empty()) << "nothing is opened inside a modal loop";
    };
    UAlert::show("The device is busy.");
    EXPECT_TRUE(opening.opened.empty());
    for (const std::size_t count : { 1u, 2u, 3u }) {
        controller->stepHandOvers();
        EXPECT_EQ(opening.opened.size(), count) << "one hand-over per step of the main loop";
    }
    EXPECT_EQ(opening.opened, (std::vector<std::string> { "a.tpr", "b.tpr", "c.tpr" }));
}

TEST_F(UHandOversTest, WhatABurstCouldNotOpenIsSaidOnceTheStartsStop) {
    struct Case {
        int refused;
        std::vector<std::string> alerts;
    };
    const auto line = [](int i) { return "Can not open project file \"missing-" + std::to_string(i) + ".tpr\" !"; };
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "\n" + line(i);
    const Case cases[] = {
        { 1, { line(0) } },
        { 2, { "These 2 files could not be opened:\n" + line(0) + "\n" + line(1) } },
        { 10, { "These 10 files could not be opened:" + ten } },
        { 25, { "These 25 files could not be opened:" + ten + "\nand 15 more." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        opening.opened.clear();
        AlertAnswerer answerer(controller);
        for (int i = 0; i < c.refused; ++i) {
            handOver("/songs/missing-" + std::to_string(i) + ".tpr");
            // A file that opens among them is no refusal.
            if (i == 0) handOver("/songs/fine.tpr");
        }
        takeAll();
        EXPECT_EQ(opening.opened.size(), static_cast<std::size_t>(c.refused) + 1);
        EXPECT_TRUE(answerer.texts.empty()) << "nothing is said while the starts may still come";
        runFor(UHandOvers::quietPeriod * ms);
        controller->stepHandOvers();
        EXPECT_EQ(answerer.texts, c.alerts);
        takeAll();
        runFor(UHandOvers::quietPeriod * ms);
        controller->stepHandOvers();
        EXPECT_EQ(answerer.texts.size(), c.alerts.size()) << "said once";
    }
}
