#include "gui/windows/UFinderDialog.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/USeparator.h"
#include "gui/windows/UFinder.h"
#include "gui/windows/UFinderView.h"

#include <algorithm>
#include <chrono>
#include <thread>

TARVEX_DEFINE_CLASS(UFinderDialog, UModalDialog, 0)

UTranslationRecord UFinderDialog::acceptText { "Accept" };
UTranslationRecord UFinderDialog::closeText { "Close" };

namespace {

constexpr std::uint32_t stickRightAndBottom { 0xC00 };
constexpr auto waitStep = std::chrono::milliseconds(1);

}  // namespace

UFinderDialog::UFinderDialog(UFinder* finder, int flags, const char* title)
    : UModalDialog(URect(left, top, right, bottom), dialogStyle, title), finder(finder) {
    finder->retain();
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : 4;
    const int buttonHeight = scheme ? scheme->getMetric(buttonHeightMetric) : 20;
    const int buttonWidth = scheme ? scheme->getMetric(buttonWidthMetric) : 70;
    URect client;
    getBounds(client);
    finderView = new UFinderView(URect(0, 0, client.right, client.bottom - buttonHeight - margin), finder, flags);
    addSubview(finderView);
    const URect& viewFrame = finderView->getFrame();
    if (viewFrame.getWidth() > client.getWidth())
        setSize(UPoint(getWidth() + viewFrame.getWidth() - client.getWidth(), getHeight()));
    setSizeLimits(URect(viewFrame.getWidth(), viewFrame.getHeight() - heightAllowance, largestSide, largestSide));
    getBounds(client);
    const int buttonTop = client.bottom - margin - buttonHeight;
    if (flags & UFinderView::withStatusLine) {
        auto* separator =
            new USeparator(URect(margin, buttonTop - margin, client.right - margin, buttonTop - margin + 2));
        separator->setAutosizeFlags(UFinderView::followRightAndBottom);
        addSubview(separator);
    }
    const int rightEdge =
        client.right - margin - ((dialogStyle & sizeGripStyle) ? scheme->getMetric(sizeGripMetric) : 0);
    closeButton = new UTextButton(URect(rightEdge - buttonWidth, buttonTop, rightEdge, buttonTop + buttonHeight), 0,
                                  nullptr, getTranslatedString(&closeText));
    closeButton->setClient(this, closeTag);
    closeButton->setAutosizeFlags(stickRightAndBottom);
    addSubview(closeButton);
    const int acceptRight = rightEdge - buttonWidth - margin;
    acceptButton = new UTextButton(URect(acceptRight - buttonWidth, buttonTop, acceptRight, buttonTop + buttonHeight),
                                   0, nullptr, getTranslatedString(&acceptText));
    acceptButton->setClient(this, acceptTag);
    acceptButton->setAutosizeFlags(stickRightAndBottom);
    acceptButton->setEnabled(false);
    addSubview(acceptButton);
    finder->addDependent(this);
}

UFinderDialog::~UFinderDialog() {
    finder->removeDependent(this);
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    finder->release();
}

bool UFinderDialog::canClose() {
    UTextButton* start = finderView ? finderView->getStartButton() : nullptr;
    return UModalDialog::canClose() && (start == nullptr || !start->isDisabled());
}

void UFinderDialog::update(CmObject* sender, FChangeMessage message) {
    if (sender == finder) {
        acceptButton->setEnabled(finder->getResultCount() > 0);
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    const std::int32_t tag = value->getTag();
    if (tag == acceptTag || tag == okTag) accept();
    if (tag == closeTag || tag == cancelTag) closeWithoutResult();
}

int UFinderDialog::handleMessage(FMessage* message) {
    if (message && message->isId(pressAcceptId)) {
        accept();
        return 0;
    }
    if (message && message->isId(pressCloseId)) {
        closeWithoutResult();
        return 0;
    }
    return UModalDialog::handleMessage(message);
}

// A threaded search is waited for here; a synchronous one still runs further
// down this stack and must unwind before the dialog may close.
bool UFinderDialog::stopSearch(std::int32_t againId) {
    if (finder->isThreaded()) {
        finder->requestStop();
        UController* controller = UController::get();
        while (finderView->isRunning()) {
            if (controller)
                controller->processOneMessage();
            else
                FMessenger::getGlobal()->dispatch();
            if (finderView->isRunning()) std::this_thread::sleep_for(waitStep);
        }
        return true;
    }
    UTextButton* start = finderView->getStartButton();
    if (start == nullptr || !start->isDisabled()) return true;
    if (finder->isStopRequested()) return false;
    finder->requestStop();
    FMessenger::getGlobal()->post(this, new FMessage(againId));
    FMessenger::getGlobal()->skipNextDispatch();
    return false;
}

void UFinderDialog::accept() {
    if (!stopSearch(pressAcceptId)) return;
    if (finder->getResultCount() > 0) close();
}

void UFinderDialog::closeWithoutResult() {
    if (!stopSearch(pressCloseId)) return;
    if (finder->getResultCount() > 0) finder->clearResults();
    close();
}
