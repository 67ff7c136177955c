#include "project/sheet/views/PTrackSheetWindow.h"

#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UColumnView.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UZoomValue.h"
#include "gui/views/UScrollView.h"
#include "gui/views/USeparator.h"
#include "gui/windows/UDesktop.h"
#include "project/PArrangement.h"
#include "project/sheet/views/PTrackSheetView.h"
#include "project/sheet/views/PTrackSheetWindowFactory.h"
#include "project/sheet/views/UScaleView.h"
#include "storage/FDefaultPool.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

TARVEX_DEFINE_CLASS(PTrackSheetWindow, UDocWindow, 0)

namespace {

constexpr int marginMetric { 0 };
constexpr int rowMetric { 3 };
constexpr int separatorHeight { 4 };
constexpr int rulerGap { 2 };
constexpr int rulerHeight { 22 };
constexpr int sliderGap { 80 };
constexpr int sheetBrushIndex { 5 };
constexpr std::uint32_t stretchAcross { UView::AutosizeKeepLeft | UView::AutosizeFollowRight };
constexpr std::uint32_t stretchBoth { UView::AutosizeMask };
constexpr int pageBoxWidth { 100 };
constexpr int penBoxWidth { 90 };
constexpr int checkWidth { 150 };
constexpr int buttonWidth { 70 };
constexpr int editWidth { 200 };
// Room for the titles "Project", "Heading" and "Editor" left of their fields.
constexpr int editTitleWidth { 60 };
constexpr int hideCheckWidth { 260 };
constexpr int timeControlWidth { 100 };
constexpr int columnHeaderHeight { 18 };
constexpr int minimumWidth { 250 };
constexpr int minimumHeight { 150 };
constexpr int maximumSize { 30000 };
constexpr double screenZoomMinimum { 2.0 };
constexpr int screenZoomMaximum { 7 };
constexpr double screenZoomStart { 4.0 };
constexpr double printScaleMinimum { 0.55 };
constexpr double printScaleMaximum { 1.7 };

}  // namespace

// ---- Construction --------------------------------------------------------------------------

PTrackSheetWindow::PTrackSheetWindow(MRoot* root, MEditContext* editContext)
    : UDocWindow(URect(100, 100, 580, 300), windowStyle, windowTitle), root(root) {
    PTrackSheetWindowFactory::ensureRegistered();
    setHelpTopic(helpTopicName);
    if (root) root->retain();
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 4;
    const int r = scheme ? scheme->getMetric(rowMetric) : 20;
    screenZoom = new UZoomValue(screenZoomMinimum, screenZoomMaximum);
    screenZoom->setZoom(screenZoomStart);
    printScale = new UZoomValue(printScaleMinimum, 1);
    printScale->setMaximumZoom(printScaleMaximum);
    printScale->setZoom(1.0);
    thresholdValue = new TTimeValue(TTimeDomain::secondsDomain, false);
    if (editContext) thresholdValue->setDomain(editContext->getTimeDomain());
    buildSheetArea(m, r);
    view = new PTrackSheetView(root, editContext, screenZoom, printScale, ruler, thresholdValue);
    scroller->setContentView(view);
    if (CmObject* document = root ? root->getDocument() : nullptr) document->addDependent(this);
    updateTitle();
    buildOptionsPanel(m, r);
    takeViewState();
    setSizeLimits(URect(minimumWidth, minimumHeight, maximumSize, maximumSize));
    widenToHold(optionsWidth);
    readStoredSettings();
}

void PTrackSheetWindow::buildSheetArea(int m, int r) {
    URect bounds;
    getBounds(bounds);
    sheetArea = new UView(URect(m, m + m + r, bounds.right - m, bounds.bottom - m), nullptr);
    // Following an edge alone moves a view; keeping the other edge too stretches it: the sheet,
    // its ruler and the options panel stretch with the window, so a maximised sheet fills it.
    sheetArea->setAutosizeFlags(stretchBoth);
    addSubview(sheetArea);
    const int width = sheetArea->getWidth();
    auto* line = new USeparator(URect(0, 0, width, separatorHeight));
    line->setAutosizeFlags(stretchAcross);
    sheetArea->addSubview(line);
    const int rulerTop = separatorHeight + rulerGap;
    ruler = new UScaleView(URect(0, rulerTop, width, rulerTop + rulerHeight), screenZoom);
    ruler->setAutosizeFlags(stretchAcross);
    sheetArea->addSubview(ruler);
    const URect scrollFrame(0, rulerTop + rulerHeight, width, sheetArea->getHeight());
    scroller = new UScrollView(scrollFrame, UScrollView::horizontalBarFlag | UScrollView::verticalBarFlag, nullptr);
    scroller->setAutosizeFlags(stretchBoth);
    if (const UScheme* scheme = getScheme()) scroller->setBackgroundBrush(scheme->getBrush(sheetBrushIndex));
    sheetArea->addSubview(scroller);
    scroller->setHorizontalBarInsets(sliderGap, sliderGap);
    URect bar;
    scroller->getHorizontalBarFrame(bar);
    bar.offset(scrollFrame.left, scrollFrame.top);
    auto* zoomSlider =
        new USlider(URect(scrollFrame.right - sliderGap, bar.top, scrollFrame.right, bar.bottom), 0, screenZoom);
    zoomSlider->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    sheetArea->addSubview(zoomSlider);
    auto* scaleSlider =
        new USlider(URect(scrollFrame.left, bar.top, scrollFrame.left + sliderGap, bar.bottom), 0, printScale);
    scaleSlider->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowBottom);
    sheetArea->addSubview(scaleSlider);
    ruler->setScrollValue(scroller->getHorizontalScrollValue());
}

void PTrackSheetWindow::buildOptionsPanel(int m, int r) {
    URect bounds;
    getBounds(bounds);
    optionsPanel = new UView(URect(0, 0, bounds.right, r + 2 * m), nullptr);
    optionsPanel->setAutosizeFlags(stretchAcross);
    addSubview(optionsPanel);
    int x = m;
    auto next = [&](int width) {
        const URect frame(x, m, x + width, m + r);
        x += width + m;
        return frame;
    };
    auto* yBox = new UValueBox(next(pageBoxWidth), 0, view->getYPageValue(), PTrackSheetView::yPageFormat, -1);
    auto* xBox = new UValueBox(next(pageBoxWidth), 0, view->getXPageValue(), PTrackSheetView::xPageFormat, -1);
    penWidthBox = new UValueBox(next(penBoxWidth), 0, PTrackSheetView::defaultPenWidth,
                                PTrackSheetView::minimumPenWidth, PTrackSheetView::maximumPenWidth, "Pen Width", -1);
    penWidthBox->setClient(this, penWidthTag);
    repeatBox = new UCheckBox(next(checkWidth), nullptr, "Repeat Time Column");
    repeatBox->setClient(this, repeatTag);
    moreButton = new UTextButton(next(buttonWidth), 0, nullptr, moreTitle);
    moreButton->setClient(this, moreTag);
    // The value boxes widen themselves for their titles: each control stands after the one before
    // as it is, so that no title runs under the next box.
    int rowRight = m;
    for (UView* control : std::initializer_list<UView*> { yBox, xBox, penWidthBox, repeatBox, moreButton }) {
        URect frame = control->getFrame();
        frame.offset(rowRight - frame.left, 0);
        control->setFrame(frame, false);
        optionsPanel->addSubview(control);
        rowRight = frame.right + m;
    }
    view->setPageLabels(xBox, yBox);

    // The rows the "More..." button shows.
    int y = m + r + m;
    headerColumns = new UColumnList();
    headerColumns->addColumn(PTrackSheetView::defaultTimeColumnWidth, "Timecode", PTrackSheetView::minimumColumnWidth,
                             0);
    headerColumns->addColumn(PTrackSheetView::defaultTrackColumnWidth, "Tracks", PTrackSheetView::minimumColumnWidth,
                             0);
    auto* header = new UColumnView(
        URect(m, y, m + PTrackSheetView::defaultTimeColumnWidth + PTrackSheetView::defaultTrackColumnWidth + 60,
              y + columnHeaderHeight),
        headerColumns, nullptr);
    optionsPanel->addSubview(header);
    moreRows.push_back(header);
    view->setHeaderColumns(headerColumns);
    y += columnHeaderHeight + m;
    auto edit = [&](int left, std::int32_t tag, const CmText& text, const char* title) {
        // The title stands left of its field, in the column's first editTitleWidth pixels.
        const int field = left + editTitleWidth;
        auto* made = new UTextEdit(URect(field, y, field + editWidth, y + r), UTextDisplay::titleLeft, text.getChars(),
                                   title, editWidth);
        made->setClient(this, tag);
        optionsPanel->addSubview(made);
        moreRows.push_back(made);
    };
    edit(m, projectTag, view->getProjectTitle(), "Project");
    edit(2 * m + editTitleWidth + editWidth, headingTag, view->getHeading(), "Heading");
    y += r + m;
    edit(m, editorTag, view->getEditor(), "Editor");
    int left = 2 * m + editTitleWidth + editWidth;
    hideBox = new UCheckBox(URect(left, y, left + hideCheckWidth, y + r), nullptr,
                            "Do not show end times if length is under");
    hideBox->setClient(this, hideTag);
    optionsPanel->addSubview(hideBox);
    moreRows.push_back(hideBox);
    left += hideCheckWidth + m;
    auto* threshold = new TTimeControl(URect(left, y, left + timeControlWidth, y + r), 0, thresholdValue);
    optionsPanel->addSubview(threshold);
    moreRows.push_back(threshold);
    y += r + m;
    optionsExpansion = y - (r + 2 * m);
    // Until "More..." shows them, the rows below lie outside the panel: hidden, not just covered.
    for (UView* row : moreRows) row->hide();
    optionsWidth = std::max(rowRight, left + timeControlWidth + m);
}

// The window opens wide enough for the options' rows.
void PTrackSheetWindow::widenToHold(int clientWidth) {
    if (getClientRect().getWidth() >= clientWidth) return;
    UPoint size;
    getSize(size);
    setSize(UPoint(size.x + clientWidth - getClientRect().getWidth(), size.y));
}

void PTrackSheetWindow::takeViewState() {
    penWidthBox->getValueObject()->setValue(view->getPenWidth());
    repeatBox->getValueObject()->setValue(view->isRepeatingTimeColumn() ? 1 : 0);
    hideBox->getValueObject()->setValue((view->getSheet().getFlags() & PTrackSheet::hideShortEndsFlag) ? 1 : 0);
}

// The settings are kept and the document left while the window's views still live.
void PTrackSheetWindow::destroy() {
    if (view && !destroyed) {
        destroyed = true;
        writeStoredSettings();
        if (CmObject* document = root ? root->getDocument() : nullptr) document->removeDependent(this);
    }
    UDocWindow::destroy();
}

PTrackSheetWindow::~PTrackSheetWindow() {
    if (!view) return;
    if (CmObject* document = root && !destroyed ? root->getDocument() : nullptr) document->removeDependent(this);
    view->setHeaderColumns(nullptr);
    for (CmObject* made : std::initializer_list<CmObject*> { screenZoom, printScale, thresholdValue, headerColumns })
        made->release();
    if (root) root->release();
}

// ---- Title and changes ----------------------------------------------------------------------

void PTrackSheetWindow::updateTitle() {
    const CmText* name = root ? root->getName() : nullptr;
    char title[512];
    std::snprintf(title, sizeof title, titleFormat, name ? name->getChars() : "");
    setTitle(title);
    if (view) view->refresh();
}

void PTrackSheetWindow::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return;
    if (root && sender == root->getDocument()) return updateTitle();
    if (auto* value = dynamic_cast<UValue*>(sender); value && value->getClient() == this) return controlChanged(value);
    UDocWindow::update(sender, message);
}

void PTrackSheetWindow::controlChanged(UValue* value) {
    auto text = [value]() {
        auto* string = dynamic_cast<UStringValue*>(value);
        return string ? std::string(string->getText().getChars()) : std::string();
    };
    switch (value->getTag()) {
    case penWidthTag: view->setPenWidth(value->getValue()); break;
    case repeatTag: view->setRepeatTimeColumn(value->getValue() != 0); break;
    case projectTag:
        if (!dynamic_cast<UStringValue*>(value)) break;
        view->setProjectTitle(text().c_str());
        view->refresh();
        break;
    case editorTag:
        if (!dynamic_cast<UStringValue*>(value)) break;
        view->setEditor(text().c_str());
        view->refresh();
        break;
    case headingTag:
        if (!dynamic_cast<UStringValue*>(value)) break;
        view->setHeading(text().c_str());
        view->refresh();
        break;
    case moreTag:
        if (value->getValue() != 0) toggleOptions();
        break;
    case hideTag: view->applyEndTimeThreshold(value->getValue() != 0); break;
    default: break;
    }
}

void PTrackSheetWindow::toggleOptions() {
    expanded = !expanded;
    moreButton->setTitle(expanded ? lessTitle : moreTitle);
    const int change = expanded ? optionsExpansion : -optionsExpansion;
    for (UView* row : moreRows) {
        if (expanded)
            row->show();
        else
            row->hide();
    }
    const URect& panel = optionsPanel->getFrame();
    optionsPanel->setFrameInSuperview(URect(panel.left, panel.top, panel.right, panel.bottom + change));
    const URect& area = sheetArea->getFrame();
    sheetArea->setFrameInSuperview(URect(area.left, area.top + change, area.right, area.bottom));
    URect limits;
    getSizeLimits(limits);
    limits.top += change;
    setSizeLimits(limits);
    redraw();
}

// ---- Messages and keys ------------------------------------------------------------------------

int PTrackSheetWindow::buildFromMessage(FMessage* message) {
    auto* root = dynamic_cast<MRoot*>(message->getObjectAttribute(PArrangement::rootAttribute));
    auto* context = dynamic_cast<MEditContext*>(message->getObjectAttribute(PArrangement::editContextAttribute));
    if (!root) return 0;
    auto* window = new PTrackSheetWindow(root, context);
    if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(window);
    message->addObjectAttribute(PArrangement::windowAttribute, window, false);
    return 1;
}

int PTrackSheetWindow::handleMessage(FMessage* message) {
    if (message->isNamed(PArrangement::openTrackSheetMessage)) return view ? 0 : buildFromMessage(message);
    if (message->isNamed(UDesktop::modelCompareMessage))
        return root && message->getObjectAttribute(UDesktop::modelAttribute) == root ? 1 : 0;
    if (message->isId(GAction::submitMessage) || message->isId(GAction::canPerformMessage)) {
        if (const int answer = handleAction(message)) return answer;
    }
    return UDocWindow::handleMessage(message);
}

int PTrackSheetWindow::handleAction(FMessage* message) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action || !view || action->getCategory() != "File") return 0;
    const bool perform = message->isId(GAction::submitMessage);
    if (action->getName() == "Print") {
        if (perform) view->print();
        return 1;
    }
    if (action->getName() == "PageSetup") {
        if (perform) view->pageSetup();
        return 1;
    }
    return 0;
}

bool PTrackSheetWindow::keyDown(const UKeyCode& key) {
    if (!view) return UDocWindow::keyDown(key);
    switch (key.getCode()) {
    case UKeyCode::codeLeft: view->getXPageValue()->stepDown(); return true;
    case UKeyCode::codeRight: view->getXPageValue()->stepUp(); return true;
    case UKeyCode::codePageUp: view->getYPageValue()->stepDown(); return true;
    case UKeyCode::codePageDown: view->getYPageValue()->stepUp(); return true;
    default: return UDocWindow::keyDown(key);
    }
}

// ---- Settings -------------------------------------------------------------------------------------

void PTrackSheetWindow::writeSettings(FStream* stream) const {
    stream->writeInt16(settingsVersion);
    view->writeSettings(stream);
    stream->writeInt32(expanded ? 1 : 0);
}

bool PTrackSheetWindow::readSettings(FStream* stream) {
    std::int16_t version = 0;
    if (!view || !stream->readInt16(version) || version != settingsVersion) return false;
    if (!view->readSettings(stream)) return false;
    std::int32_t wantExpanded = 0;
    stream->readInt32(wantExpanded);
    takeViewState();
    if ((wantExpanded != 0) != expanded) {
        toggleOptions();
        moreButton->getValueObject()->setValue(0);
    }
    return true;
}

void PTrackSheetWindow::readStoredSettings() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    auto* stored =
        defaults ? dynamic_cast<FMemoryStream*>(defaults->getObject(settingsSection, settingsKey, "FMemoryStream"))
                 : nullptr;
    if (!stored) return;
    stored->rewind();
    readSettings(stored);
}

void PTrackSheetWindow::writeStoredSettings() const {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    auto* stored = dynamic_cast<FMemoryStream*>(defaults->getObject(settingsSection, settingsKey, "FMemoryStream"));
    if (!stored) {
        stored = new FMemoryStream();
        defaults->setObject(settingsSection, settingsKey, stored);
    }
    stored->rewind();
    writeSettings(stored);
    stored->truncateAtPosition();
}

bool PTrackSheetWindow::storeGeometry(FStream* stream) {
    if (!UDocWindow::storeGeometry(stream)) return false;
    if (view) writeSettings(stream);
    return true;
}

bool PTrackSheetWindow::restoreGeometry(FStream* stream) {
    if (!UDocWindow::restoreGeometry(stream)) return false;
    if (view) readSettings(stream);
    return true;
}
