#include "gui/windows/UFinderView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/views/USeparator.h"
#include "gui/windows/CmObjectFilter.h"
#include "gui/windows/UFinder.h"
#include "gui/windows/UFinderDef.h"
#include "gui/windows/UFinderSearchThread.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UFinderView, UView, 0)

static_assert(UFinderView::dragStyle == UFinderDef::dragFlag);

UTranslationRecord UFinderView::startText { "Start" };
UTranslationRecord UFinderView::stopText { "Stop" };

namespace {

constexpr int marginMetric { 0 };
constexpr int buttonHeightMetric { 1 };
constexpr int buttonWidthMetric { 2 };
constexpr int rowMetric { 3 };
constexpr std::uint32_t followAllEdges { 0xF00 };
constexpr std::uint32_t followRight { 0x700 };
constexpr std::uint32_t stickRight { 0x400 };
constexpr std::uint16_t menuDisplayFlags { 0x401 };

}  // namespace

struct UFinderView::Metrics {
    int margin { 4 };
    int buttonHeight { 20 };
    int buttonWidth { 70 };
    int row { 20 };
};

UFinderView::UFinderView(const URect& frame, UFinder* finder, int flags)
    : UView(frame, nullptr), finder(finder), flags(flags) {
    finder->retain();
    finder->setView(this);
    finder->setThreaded((flags & threadedSearch) != 0);
    setAutosizeFlags(followAllEdges);
    URect bounds;
    getBounds(bounds);
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : 4;
    const URect work(bounds.left + margin, bounds.top + margin, bounds.right - margin, bounds.bottom - margin);
    // The frame's border lies around the criteria, so that each view keeps its full size inside.
    URect criteria = buildCriteria(work);
    criteria.right += 2 * UFrame::inset;
    criteria.bottom += 2 * UFrame::inset;
    const int columnBottom = buildColumn(work, criteria.getWidth());
    contentFrame = new UFrame(criteria, UFrame::plainStyle, nullptr);
    contentFrame->setAutosizeFlags(followRight);
    addSubview(contentFrame);
    showCriterion(0);
    const int top = std::max(criteria.bottom, columnBottom) + margin;
    buildGrid(URect(work.left, top, getWidth() - margin, getHeight() - margin));
    if (flags & withStatusLine) buildStatusLine();
    if (flags & startAtOnce) {
        FMessenger::getGlobal()->post(this, new FMessage(pressStartId));
        FMessenger::getGlobal()->skipNextDispatch();
    }
}

UFinderView::~UFinderView() {
    if (finder) finder->requestStop();
    joinSearchThread();
    if (FMessenger* messenger = FMessenger::getGlobal()) {
        messenger->removePending(this, nullptr);
        messenger->removePending(finder, nullptr);
    }
    if (contentFrame && shownCriterionView && contentFrame->removeSubview(shownCriterionView))
        shownCriterionView->release();
    for (UView* view : criteriaViews) view->release();
    if (menuValue) menuValue->release();
    finder->setView(nullptr);
    finder->release();
}

void UFinderView::joinSearchThread() {
    if (!searchThread) return;
    searchThread->waitForExit(-1);
    searchThread.reset();
}

// Each criterion's editing view at the top left; the area takes the largest.
URect UFinderView::buildCriteria(const URect& work) {
    const int count = finder->getCriterionCount();
    if (count > 1) menuValue = new UStringListValue;
    int width = 0;
    int height = 0;
    for (int index = 0; index < count; ++index) {
        CmObjectFilter* criterion = finder->getCriterion(index);
        if (UView* view = criterion->createView()) {
            view->setFrame(URect(work.left, work.top, work.left + view->getFrame().getWidth(),
                                 work.top + view->getFrame().getHeight()),
                           false);
            view->setAutosizeFlags(followRight);
            width = std::max(width, view->getFrame().getWidth());
            height = std::max(height, view->getFrame().getHeight());
            criteriaViews.push_back(view);
            criterionOfView.push_back(index);
        }
        if (menuValue) menuValue->addItem(criterion->getName());
    }
    return URect(work.left, work.top, work.left + width, work.top + height);
}

// The menu, Start and Stop in a column at the right edge; the view grows when they do not fit.
int UFinderView::buildColumn(const URect& work, int criteriaWidth) {
    const UScheme* scheme = getScheme();
    const Metrics metrics { scheme ? scheme->getMetric(marginMetric) : 4,
                            scheme ? scheme->getMetric(buttonHeightMetric) : 20,
                            scheme ? scheme->getMetric(buttonWidthMetric) : 70,
                            scheme ? scheme->getMetric(rowMetric) : 20 };
    const int needed = criteriaWidth + 3 * metrics.margin + metrics.buttonWidth;
    const URect& own = getFrame();
    if (needed > getWidth()) setFrame(URect(own.left, own.top, own.left + needed, own.bottom), false);
    const int right = getWidth() - metrics.margin;
    const int left = right - metrics.buttonWidth;
    int top = work.top;
    if (menuValue) {
        criteriaMenu =
            new UOptionMenu(URect(left, top, right, top + metrics.row), menuDisplayFlags, menuValue, nullptr, 0);
        criteriaMenu->setClient(this, menuTag);
        criteriaMenu->setAutosizeFlags(stickRight);
        addSubview(criteriaMenu);
        top += metrics.row + metrics.margin;
    }
    startButton = new UTextButton(URect(left, top, right, top + metrics.buttonHeight), 0, nullptr,
                                  getTranslatedString(&startText));
    startButton->setClient(this, startTag);
    startButton->setAutosizeFlags(stickRight);
    addSubview(startButton);
    top += metrics.buttonHeight + metrics.margin;
    stopButton = new UTextButton(URect(left, top, right, top + metrics.buttonHeight), 0, nullptr,
                                 getTranslatedString(&stopText));
    stopButton->setClient(this, stopTag);
    stopButton->setAutosizeFlags(stickRight);
    stopButton->setEnabled(false);
    addSubview(stopButton);
    return top + metrics.buttonHeight;
}

void UFinderView::buildGrid(const URect& area) {
    FSharedHolder<UFinderDef> def(finder->createDef());
    if (!def) return;
    FSharedHolder<UColumnList> columns(finder->createColumnList());
    std::uint32_t style = (flags & wideGrid) ? wideGridStyle : gridStyle;
    if (flags & draggableResults) style |= dragStyle;
    if (!(flags & multipleSelection)) style |= singleSelectionStyle;
    if (columns) style |= columnsStyle;
    URect gridFrame = area;
    const UScheme* scheme = getScheme();
    if (flags & withStatusLine) gridFrame.bottom -= (scheme ? scheme->getMetric(rowMetric) : 20) + 2;
    // The grid owns its data source.
    grid = new UMatrixView(gridFrame, style, def.take(), columns.get());
    grid->setAutosizeFlags(followAllEdges);
    addSubview(grid);
}

void UFinderView::buildStatusLine() {
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : 4;
    const int row = scheme ? scheme->getMetric(rowMetric) : 20;
    const int bottom = getHeight() - margin;
    auto* separator = new USeparator(URect(margin, bottom - row - 2, getWidth() - margin, bottom - row));
    separator->setAutosizeFlags(followRightAndBottom);
    addSubview(separator);
    statusLine = new ULabel(URect(margin, bottom - row, getWidth() - margin, bottom), "", ULabel::alignLeft, 0);
    statusLine->setAutosizeFlags(followRightAndBottom);
    addSubview(statusLine);
}

void UFinderView::showCriterion(int index) {
    if (contentFrame == nullptr) return;
    // The frame holds a reference of its own to the view it shows.
    if (shownCriterionView && contentFrame->removeSubview(shownCriterionView)) shownCriterionView->release();
    shownCriterionView = nullptr;
    for (std::size_t view = 0; view < criteriaViews.size(); ++view) {
        if (criterionOfView[view] != index) continue;
        shownCriterionView = criteriaViews[view];
        const URect& client = contentFrame->getClientRect();
        shownCriterionView->setFrame(URect(client.getWidth(), client.getHeight()), false);
        shownCriterionView->retain();
        contentFrame->addSubview(shownCriterionView);
    }
}

CmObjectFilter* UFinderView::getCurrentCriterion() const {
    return finder->getCriterion(criteriaMenu ? criteriaMenu->getValue() : 0);
}

UView* UFinderView::getCurrentCriterionView() const {
    return shownCriterionView;
}

bool UFinderView::beginSearch() {
    CmObjectFilter* criterion = getCurrentCriterion();
    if (criterion == nullptr) return false;
    startButton->setEnabled(false);
    stopButton->setEnabled(true);
    searchCriterion = criterion;
    searchCriterionView = shownCriterionView;
    criterion->setSearching(shownCriterionView, false);
    return true;
}

// On the search thread when threaded: it reads no control.
void UFinderView::runSearch() {
    finder->search(searchCriterion, searchCriterionView);
}

void UFinderView::endSearch() {
    if (searchCriterion) searchCriterion->setSearching(searchCriterionView, true);
    searchCriterion = nullptr;
    searchCriterionView = nullptr;
    startButton->setEnabled(true);
    stopButton->setEnabled(false);
}

void UFinderView::refreshRows() {
    if (grid) grid->setRowCount(finder->getResultCount());
}

void UFinderView::setStatusText(const char* text) {
    if (statusLine) statusLine->setTitle(text ? text : "");
}

void UFinderView::pressStart() {
    startButton->press();
}

void UFinderView::startPressed() {
    if (finder->isThreaded()) {
        if (running || !beginSearch()) return;
        joinSearchThread();
        finder->clearResults();
        finder->clearStop();
        running = true;
        searchThread = std::make_unique<UFinderSearchThread>(this);
        searchThread->start(threadName);
        return;
    }
    if (!beginSearch()) return;
    runSearch();
    endSearch();
}

void UFinderView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged) {
        UView::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case startTag: startPressed(); break;
    case stopTag: finder->requestStop(); break;
    case menuTag: showCriterion(value->getValue()); break;
    default: break;
    }
    // Buttons are pressed again later: they do not stay down.
    if (value->getTag() == startTag || value->getTag() == stopTag) {
        value->setNotifyEnabled(false);
        value->setValue(value->getMin());
        value->setNotifyEnabled(true);
    }
}

int UFinderView::handleMessage(FMessage* message) {
    if (message == nullptr) return 0;
    if (message->isId(pressStartId)) {
        pressStart();
        return 1;
    }
    if (message->isId(UFinder::resultsChangedId)) {
        refreshRows();
        finder->changed(UFinder::resultsChanged);
        return 1;
    }
    if (message->isId(searchEndedId)) {
        joinSearchThread();
        endSearch();
        running = false;
        return 0;
    }
    return UView::handleMessage(message);
}
