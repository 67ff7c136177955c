#include "audioprocess/analysis/PEstimateTempoWindow.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UDesktop.h"

#include <cmath>
#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PEstimateTempoWindow, UDocWindow, 0)

namespace {

UTranslationRecord tempoWord { "Tempo" };
UTranslationRecord tempoCloseTitle { "Close" };
constexpr std::uint32_t tempoWindowStyle { 250 };

}  // namespace

PEstimateTempoWindow::PEstimateTempoWindow() : UDocWindow(URect(300, 300, 520, 390), tempoWindowStyle, title) {
    text = new ULabel(URect(10, 10, 200, 28), "", 0x1, 0);
    addSubview(text);
    const int width = getClientRect().getWidth();
    const int height = getClientRect().getHeight();
    auto* close = new UTextButton(URect(width - 90, height - 30, width - 10, height - 8), 0, nullptr,
                                  getTranslatedString(&tempoCloseTitle));
    close->setClient(this, closeTag);
    addSubview(close);
}

PEstimateTempoWindow* PEstimateTempoWindow::showWindow() {
    UDesktop* desktop = UDesktop::get();
    PEstimateTempoWindow* found = nullptr;
    if (desktop)
        for (UWindow* window : desktop->getAllWindows())
            if (auto* open = dynamic_cast<PEstimateTempoWindow*>(window);
                open && std::string(open->getTitle().getChars()).find(title) != std::string::npos)
                found = open;
    if (found) {
        found->select();
        return found;
    }
    auto* window = new PEstimateTempoWindow;
    window->show();
    if (desktop) desktop->addOwnedWindow(window);
    return window;
}

std::string PEstimateTempoWindow::tempoText(float close, float strong) {
    char line[96];
    if (std::abs(close - strong) <= 0.1f)
        std::snprintf(line, sizeof line, "%s = %.1f bpm", getTranslatedString(&tempoWord), strong);
    else
        std::snprintf(line, sizeof line, "%s = %.1f or %.1f bpm", getTranslatedString(&tempoWord), close, strong);
    return line;
}

void PEstimateTempoWindow::setTempo(float close, float strong) {
    text->setTitle(tempoText(close, strong).c_str());
}

std::string PEstimateTempoWindow::getText() const {
    return text ? text->getTitle().getChars() : std::string();
}

void PEstimateTempoWindow::update(CmObject* sender, FChangeMessage message) {
    if (auto* value = dynamic_cast<UValue*>(sender);
        value && message == UValue::valueChanged && value->getTag() == closeTag) {
        close();
        return;
    }
    UDocWindow::update(sender, message);
}
