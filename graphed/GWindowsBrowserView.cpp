#include "graphed/GWindowsBrowserView.h"

#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GTreeView.h"
#include "graphed/GWindowsInformer.h"
#include "gui/application/UController.h"
#include "gui/controls/UOptionToggle.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UModalDialog.h"
#include "gui/windows/UWindow.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GWindowsBrowserView, UView, 0)

namespace {

UTranslationRecord browserOkText { "OK" };
UTranslationRecord browserModeText { "Mode" };
UTranslationRecord browserSelectedText { "Selected" };
UTranslationRecord browserCascadedText { "Cascaded" };
UTranslationRecord browserAllText { "All" };
UTranslationRecord browserActivateText { "Activate" };
UTranslationRecord browserMinimizeText { "Minimize" };
UTranslationRecord browserRestoreText { "Restore" };
UTranslationRecord browserCloseText { "Close Windows" };

constexpr const char* closeWindowsMessage { "Close Windows" };

// Closes the windows it holds once the messenger delivers its message, that
// is after the button handler that asked has returned: a window closing
// inside that handler could take the browser, and the handler's own view,
// down under it. It holds the windows so that one already gone is known.
class WindowsBrowserCloser : public CmObject {
public:
    explicit WindowsBrowserCloser(const std::vector<UWindow*>& windows) {
        for (UWindow* window : windows) {
            window->retain();
            held.emplace_back(window);
        }
    }

    int handleMessage(FMessage* message) override {
        if (!message->isNamed(closeWindowsMessage)) return 0;
        UController* controller = UController::get();
        const bool allowed = controller && controller->isCloseDuringModalAllowed();
        if (controller) controller->setCloseDuringModalAllowed(true);
        for (const FSharedHolder<UWindow>& window : held) {
            const std::vector<UWindow*> open = GWindowsInformer::allWindows();
            if (std::find(open.begin(), open.end(), window.get()) != open.end()) window->close();
        }
        if (controller) controller->setCloseDuringModalAllowed(allowed);
        held.clear();
        release();
        return 1;
    }

private:
    std::vector<FSharedHolder<UWindow>> held;
};

}  // namespace

GWindowsBrowserView::GWindowsBrowserView(const URect& frame, bool activate) : UView(frame, nullptr) {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(UModalDialog::marginMetric) : 0;
    const int w = scheme ? scheme->getMetric(UModalDialog::buttonWidthMetric) * 3 / 2 : 0;
    const char* const modes[] { getTranslatedString(&browserSelectedText), getTranslatedString(&browserCascadedText),
                                getTranslatedString(&browserAllText), nullptr };
    mode = new UStringListValue(modes);
    informer = new GWindowsInformer;
    const int width = getWidth();
    const int height = getHeight();
    treeView = new GTreeView(URect(m, m, width - m - (w + m), height - m), informer, treeOptions, treeScrollFlags);
    treeView->setAutosizeFlags(AutosizeMask);
    addSubview(treeView);
    addButtons(width - m - w, m, activate);
    sizeToFitSubviews(m, m);
}

GWindowsBrowserView::~GWindowsBrowserView() {
    if (mode) mode->release();
    mode = nullptr;
    if (informer) informer->release();
    informer = nullptr;
}

void GWindowsBrowserView::addButtons(int left, int top, bool activate) {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(UModalDialog::marginMetric) : 0;
    const int h = scheme ? scheme->getMetric(UModalDialog::buttonHeightMetric) : 0;
    const int w = scheme ? scheme->getMetric(UModalDialog::buttonWidthMetric) * 3 / 2 : 0;
    const auto button = [&](UTranslationRecord* title, std::int32_t tag) {
        auto* made = new UTextButton(URect(left, top, left + w, top + h), 0, nullptr, getTranslatedString(title));
        made->setClient(this, tag);
        made->setAutosizeFlags(AutosizeFollowRight);
        addSubview(made);
        top += h + m;
    };
    button(&browserOkText, okTag);
    top += m;
    // The title on the left; the mode names take two thirds of the column.
    auto* toggle = new UOptionToggle(URect(left, top, left + w, top + h - m / 2), UTextDisplay::titleLeft, mode,
                                     getTranslatedString(&browserModeText), w * 2 / 3);
    toggle->setAutosizeFlags(AutosizeFollowRight);
    addSubview(toggle);
    top += h - m / 2 + m;
    if (activate) button(&browserActivateText, activateTag);
    button(&browserMinimizeText, minimizeTag);
    button(&browserRestoreText, restoreTag);
    button(&browserCloseText, closeTag);
}

void GWindowsBrowserView::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue") || sender == mode) {
        UView::update(sender, message);
        return;
    }
    const std::int32_t tag = static_cast<UValue*>(sender)->getTag();
    if (tag == okTag || tag == cancelTag) {
        if (UWindow* window = getWindow()) window->update(sender, message);
        return;
    }
    perform(tag);
}

std::vector<UWindow*> GWindowsBrowserView::targets(bool allOwnedByDesktop) const {
    if (mode->getValue() != allMode) return informer->getSelectedWindows();
    if (!allOwnedByDesktop) return GWindowsInformer::allWindows();
    std::vector<UWindow*> windows;
    if (const UDesktop* desktop = UDesktop::get()) {
        const CmLinkedList& owned = desktop->getOwnedWindows();
        for (int i = 0; i < owned.getCount(); ++i) windows.push_back(static_cast<UWindow*>(owned.at(i)));
    }
    return windows;
}

void GWindowsBrowserView::perform(std::int32_t tag) {
    const bool followed = UWindow::getOwnedWindowsFollowMinimize();
    UWindow::setOwnedWindowsFollowMinimize(mode->getValue() == cascadedMode);
    switch (tag) {
    case closeTag: postClose(targets(true)); break;
    case activateTag: {
        const std::vector<UWindow*> selected = informer->getSelectedWindows();
        if (!selected.empty()) selected.front()->select();
        minimizeAll(targets(false), false);
        break;
    }
    case minimizeTag:
    case restoreTag: minimizeAll(targets(false), tag == minimizeTag); break;
    default: break;
    }
    UWindow::setOwnedWindowsFollowMinimize(followed);
}

void GWindowsBrowserView::minimizeAll(const std::vector<UWindow*>& windows, bool minimize) {
    for (UWindow* window : windows) window->minimize(minimize);
    if (UController* controller = UController::get()) controller->processPendingMessages();
}

// The modal browser dialog never closes itself this way: it ends its own loop
// by OK or Cancel, which its caller awaits.
void GWindowsBrowserView::postClose(const std::vector<UWindow*>& windows) {
    std::vector<UWindow*> closing;
    for (UWindow* window : windows) {
        if (!window->isKindOf("GWindowsBrowserDialog")) closing.push_back(window);
    }
    FMessenger* messenger = FMessenger::getGlobal();
    if (closing.empty() || !messenger) return;
    messenger->post(new WindowsBrowserCloser(closing), new FMessage(closeWindowsMessage));
}
