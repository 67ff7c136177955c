#include "audio/editors/sample/PImageProgressWindow.h"

#include "collect/UTranslationRecord.h"
#include "gui/windows/UProgressDialog.h"

#include <cstdio>
#include <string>

namespace {

UTranslationRecord title { PImageProgressWindow::titleText };
UTranslationRecord message { PImageProgressWindow::messageFormat };

}  // namespace

PImageProgressWindow::~PImageProgressWindow() {
    end();
}

PImageProgressWindow* PImageProgressWindow::installProgramWindow() {
    static PImageProgressWindow window;
    if (AudioImageProgress::get() != &window) AudioImageProgress::install(&window);
    return &window;
}

void PImageProgressWindow::begin(const char* fileName, std::int64_t frames) {
    end();
    framesPerStep = frames > largestBarValue ? frames / largestBarValue + 1 : 1;
    dialog = new UProgressDialog(getTranslatedString(&title), nullptr, UProgressDialog::estimateFlag);
    std::string text(getTranslatedString(&message));
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, fileName ? fileName : "");
    dialog->setText(text.c_str());
    dialog->setMin(0);
    dialog->setMax(static_cast<int>(frames / framesPerStep));
    dialog->setProgress(0);
    dialog->show();
}

void PImageProgressWindow::advance(std::int64_t framesRead) {
    if (dialog) dialog->setProgress(static_cast<int>(framesRead / framesPerStep));
}

void PImageProgressWindow::end() {
    if (!dialog) return;
    dialog->destroy();
    dialog = nullptr;
}
