#include "gui/windows/UWindowReport.h"

#include "collect/CmIterator.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/controls/UControl.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/ProbeText.h"

#include <memory>

namespace {

void describeSubviews(const UView& view, int depth, std::string& report);

// A control's value as its text; empty for other views.
std::string valueTextOf(const UView& view) {
    const auto* control = dynamic_cast<const UControl*>(&view);
    UValue* value = control != nullptr ? control->getValueObject() : nullptr;
    if (value == nullptr) return {};
    CmText text;
    value->toString(text);
    return text.getChars() != nullptr ? text.getChars() : "";
}

void describeView(const UView& view, int depth, std::string& report) {
    UPoint topLeft(0, 0);
    view.localToScreen(topLeft);
    report += "view\t" + std::to_string(depth) + '\t' + win::probeText(view.getClass()->getName()) + '\t' +
              (view.isVisible() ? "v" : "") + '\t' + std::to_string(topLeft.x) + ',' + std::to_string(topLeft.y) + ',' +
              std::to_string(topLeft.x + view.getWidth()) + ',' + std::to_string(topLeft.y + view.getHeight()) + '\t' +
              win::probeText(view.getTitle().getChars()) + '\t' + win::probeText(valueTextOf(view).c_str()) + '\n';
    describeSubviews(view, depth + 1, report);
}

void describeSubviews(const UView& view, int depth, std::string& report) {
    const std::unique_ptr<CmIterator> walk = view.createSubviewIterator();
    while (walk && !walk->isDone()) describeView(*static_cast<const UView*>(walk->next()), depth, report);
}

}  // namespace

std::string UWindowReport::describeWindows() {
    std::string report;
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return report;
    for (const UWindow* window : desktop->getAllWindows())
        report += "uwindow\t" + std::to_string(window->getHandle().id) + '\t' +
                  win::probeText(window->getClass()->getName()) + '\t' + (window->isVisible() ? "v" : "") + '\t' +
                  win::probeText(window->getTitle().getChars()) + '\n';
    return report;
}

std::string UWindowReport::describeViews(std::uint32_t nativeHandle) {
    std::string report;
    UDesktop* desktop = UDesktop::get();
    UWindow* window = desktop ? desktop->findWindowByHandle(win::WindowHandle { nativeHandle }) : nullptr;
    if (!window) return report;
    describeSubviews(*window, 1, report);
    return report;
}
