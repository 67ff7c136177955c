#include "gui/windows/UFinderWindow.h"

#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/windows/CmObjectFilter.h"
#include "gui/windows/UFinder.h"
#include "gui/windows/UFinderView.h"
#include "storage/FDefaultPool.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UFinderWindow, UDocWindow, 0)

namespace {

constexpr std::int32_t startMessage { 2000 };
constexpr std::int32_t stopMessage { 2001 };

}  // namespace

UFinderWindow::UFinderWindow(UFinder* finder, int flags, const char* title)
    : UDocWindow(URect(left, top, right, bottom), windowStyle, title), placementSection(finder->getClassName()) {
    const URect client = viewArea();
    finderView = new UFinderView(client, finder, flags);
    addSubview(finderView);
    const URect viewFrame = finderView->getFrame();
    UPoint size;
    getSize(size);
    if (viewFrame.getWidth() > client.getWidth() || viewFrame.getHeight() > client.getHeight()) {
        setSize(UPoint(size.x + std::max(0, viewFrame.getWidth() - client.getWidth()),
                       size.y + std::max(0, viewFrame.getHeight() - client.getHeight())));
        // The view follows every edge, so it grew with the window beyond it: the
        // grown window now holds it at the size it asked for.
        finderView->setFrame(viewArea(), false);
    }
    getSize(size);
    setSizeLimits(URect(size.x, size.y - heightAllowance, largestSide, largestSide));
    restorePlacement();
    // Placed from the finder's own section: showing applies no remembered geometry over it.
    setShownOnce();
    CmLinkedList edits;
    finderView->collectSubviewsOfClass("UTextEdit", &edits);
    if (!edits.isEmpty()) setFocusView(static_cast<UView*>(edits.at(0)));
}

URect UFinderWindow::viewArea() {
    URect client;
    getBounds(client);
    if ((windowStyle & sizeGripStyle) && getScheme()) client.bottom -= getScheme()->getMetric(sizeGripMetric);
    return client;
}

void UFinderWindow::restorePlacement() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults == nullptr) return;
    if (auto* size = static_cast<UPoint*>(defaults->getObject(placementSection.getChars(), sizeKey, "UPoint")))
        setSize(*size);
    if (auto* location = static_cast<UPoint*>(defaults->getObject(placementSection.getChars(), locationKey, "UPoint")))
        setLocation(*location);
}

void UFinderWindow::destroy() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        auto* size = new UPoint;
        getSize(*size);
        defaults->setObject(placementSection.getChars(), sizeKey, size);
        auto* location = new UPoint;
        getLocation(*location);
        defaults->setObject(placementSection.getChars(), locationKey, location);
    }
    UDocWindow::destroy();
}

bool UFinderWindow::keyDown(const UKeyCode& key) {
    if (UDocWindow::keyDown(key)) return true;
    if (key.getCode() != UKeyCode::codeReturn || finderView == nullptr) return false;
    UTextButton* start = finderView->getStartButton();
    if (start && !start->isDisabled()) finderView->pressStart();
    return true;
}

int UFinderWindow::handleMessage(FMessage* message) {
    if (message && (message->isId(startMessage) || message->isId(stopMessage)) && finderView) {
        CmObjectFilter* criterion = finderView->getCurrentCriterion();
        return criterion ? criterion->handleMessage(message) : 0;
    }
    return UDocWindow::handleMessage(message);
}
