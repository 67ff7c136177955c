#pragma once

// The person at the screen of an export test: a timer inside the file dialog's loop that
// plays one xdotool step at a time, each once the dialog shows what the step before it
// chose. A subclass says what the next step is.

#include "collect/CmObject.h"
#include "gui/application/UController.h"
#include "gui/application/UTimer.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UFileDialogWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "testsupport/RunCommand.h"
#include "zspinterfaces/PAudioExportView.h"

#include <chrono>
#include <future>
#include <string>

class ExportDialogPerson : public CmObject {
public:
    // `view` is where the host keeps the export panel the dialog shows.
    ExportDialogPerson(UController* controller, PAudioExportView* const& view) : controller(controller), view(view) {
        timer = controller->createTimer(this, 0, 50);
    }
    ~ExportDialogPerson() override {
        controller->destroyTimer(timer);
        if (step.valid()) step.wait();
    }

    int handleMessage(FMessage*) override {
        if (step.valid() && step.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return 1;
        auto* dialog = dynamic_cast<UFileDialogWindow*>(UDesktop::get()->getModalPlane()->getFrontWindow());
        if (dialog == nullptr || view == nullptr || !dialog->isVisible()) return 1;
        if (std::chrono::steady_clock::now() > deadline) {
            // The test fails instead of waiting in the dialog for ever.
            gaveUp = true;
            dialog->close();
            return 1;
        }
        act(dialog, view);
        return 1;
    }

    bool confirmed { false };
    bool gaveUp { false };

protected:
    // The next step, once the dialog and its export panel show.
    virtual void act(UFileDialogWindow* dialog, PAudioExportView* panel) = 0;
    void play(const std::string& command) {
        step = std::async(std::launch::async, [command] { return testsupport::runCommand("xdotool " + command); });
    }

private:
    UController* controller { nullptr };
    PAudioExportView* const& view;
    UTimer* timer { nullptr };
    std::future<std::string> step;
    const std::chrono::steady_clock::time_point deadline { std::chrono::steady_clock::now() +
                                                           std::chrono::seconds(60) };
};
