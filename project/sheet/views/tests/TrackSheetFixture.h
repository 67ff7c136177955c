#pragma once

// A project root with audio tracks and events, its project document for the
// printed texts, and print jobs whose dialog a script confirms into a PDF
// file, for the track sheet's page view and window tests.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/printing/UPrintDialog.h"
#include "gui/printing/UPrinter.h"
#include "gui/windows/UWindowPlane.h"
#include "project/PArrangement.h"
#include "project/sheet/views/PTrackSheetView.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace sheettest {

// Runs an action on the front modal dialog once it runs its loop.
class DialogScript : public CmObject {
public:
    DialogScript(UController* controller, std::function<void(UWindow*)> action)
        : controller(controller), action(std::move(action)) {
        timer = controller->createTimer(this, 0, 10);
    }
    ~DialogScript() override { controller->destroyTimer(timer); }

    int handleMessage(FMessage*) override {
        UWindow* front = UDesktop::get()->getModalPlane()->getFrontWindow();
        if (done || !front) return 1;
        done = true;
        action(front);
        return 1;
    }

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
    std::function<void(UWindow*)> action;
    bool done { false };
};

// A page view whose printer answers the paper and margins given, or nothing.
class PaperView : public PTrackSheetView {
public:
    using PTrackSheetView::PTrackSheetView;

    bool printerPresent { true };
    float paper[2] { 210.0f, 297.0f };
    float pageMargins[4] { 0.0f, 0.0f, 0.0f, 0.0f };

protected:
    bool askPrinter(float& width, float& height, float margins[4]) const override {
        if (!printerPresent) return false;
        width = paper[0];
        height = paper[1];
        std::copy(pageMargins, pageMargins + 4, margins);
        return true;
    }
};

class SheetTest : public WindowTest {
protected:
    static constexpr double rate { 44100.0 };

    void SetUp() override {
        WindowTest::SetUp();
        root->setSampleRate(static_cast<float>(rate));
        root->setDocument(document.get());
        const char* searched = std::getenv("PATH");
        toolPath = searched ? searched : "/usr/bin:/bin";
        home = std::make_unique<testsupport::EnvironmentScope>("HOME", folder.getPath().c_str());
        // No print service: only the file printer is offered.
        path = std::make_unique<testsupport::EnvironmentScope>("PATH", folder.file("no-tools").c_str());
        UPrinter::resetSettings();
    }

    void TearDown() override {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        root->setDocument(nullptr);
        UPrinter::resetSettings();
        path.reset();
        home.reset();
        WindowTest::TearDown();
    }

    MAudioTrackFolder* addTrack() {
        auto* track = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        return track;
    }

    static MAudioEvent* place(MAudioTrackFolder* track, double start, double length) {
        auto* event = new MAudioEvent();
        event->setStart(start);
        event->setLength(length);
        static_cast<MListNode*>(track->getAudioTrackEvent()->getNode())->insertEvent(event);
        return event;
    }

    // A sheet of count rows on one track: events of one second with gaps, so
    // that each starts and ends a row of its own.
    void fillRows(MAudioTrackFolder* track, int count) {
        for (int row = 0; row + 1 < count; row += 2) place(track, 1.0 + 2.0 * row, 1.0);
        // Starting on the first row, ending past every other one: one row more.
        if (count % 2) place(addTrack(), 1.0, 1000.0);
    }

    // The paper height in millimetres that gives that many display rows per page, no margins.
    static float paperForRows(int displayRows, double rowHeight) {
        const double layout = displayRows * rowHeight + static_cast<int>(rowHeight + 1) + 29 + rowHeight / 2;
        return static_cast<float>(layout / 4.0);
    }

    // Prints the view through the print dialog into the file; the script
    // may choose pages before the dialog is confirmed.
    void printToFile(PTrackSheetView* view, const std::string& file,
                     const std::function<void(UPrintDialog*)>& choose = nullptr) {
        DialogScript run(controller, [&](UWindow* front) {
            ASSERT_TRUE(front->isKindOf("UPrintDialog"));
            auto* dialog = static_cast<UPrintDialog*>(front);
            dialog->setOutputPath(file.c_str());
            if (choose) choose(dialog);
            dialog->confirm();
        });
        view->print();
    }

    // A peer runs with the PATH the tests started with.
    std::string peer(const std::string& command) const {
        return testsupport::runCommand("export PATH='" + toolPath + "'; " + command);
    }

    testsupport::TemporaryFolder folder;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<PArrangement> document { new PArrangement };
    FSharedHolder<MEditContext> editContext { new MEditContext(root.get()) };
    std::string toolPath;
    std::unique_ptr<testsupport::EnvironmentScope> home;
    std::unique_ptr<testsupport::EnvironmentScope> path;
};

}  // namespace sheettest
