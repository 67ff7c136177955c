#include "project/PArrangeWindow.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FInitializer.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GDrawTool.h"
#include "graphed/GLineTool.h"
#include "graphed/GMultiToolButton.h"
#include "graphed/GOptionToolButton.h"
#include "graphed/GSelectTool.h"
#include "graphed/GToolGroup.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenuBar.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UScrollValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UScrollView.h"
#include "gui/views/USeparatorView.h"
#include "gui/views/UToolBar.h"
#include "gui/windows/UDesktop.h"
#include "midi/MQuantizePresetValue.h"
#include "program/PStdButton.h"
#include "project/MArrangeWindowFactory.h"
#include "project/PArrangeSetup.h"
#include "project/PArrangement.h"
#include "project/PTrackControlList.h"
#include "project/PTrackNameControls.h"
#include "project/StudioAudioDevice.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackViewList.h"
#include "timeedit/PZeroCrossingValue.h"
#include "tools/PEraseTool.h"
#include "tools/PGlueTool.h"
#include "tools/PMuteTool.h"
#include "tools/PNudgePalette.h"
#include "tools/PRangeSelectTool.h"
#include "tools/PScrubTool.h"
#include "tools/PSpeakerTool.h"
#include "tools/PSplitTool.h"
#include "tools/PZoomTool.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomainValue.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(PArrangeWindow, MTimeEditor, 0)

UTranslationRecord PArrangeWindow::saveQuestionNamed { "Do you want to save the project \"%s\"?" };
UTranslationRecord PArrangeWindow::saveQuestion { "Do you want to save this project?" };
UTranslationRecord PArrangeWindow::saveButton { "Save" };
UTranslationRecord PArrangeWindow::dontSaveButton { "Don't Save" };
UTranslationRecord PArrangeWindow::cancelButton { "Cancel" };
UTranslationRecord PArrangeWindow::saveAsTitle { "Save As" };
UTranslationRecord PArrangeWindow::hideInfoText { "Hide Info" };
UTranslationRecord PArrangeWindow::showInfoText { "Show Info" };
UTranslationRecord PArrangeWindow::activateText { "Activate Project" };
UTranslationRecord PArrangeWindow::snapOnOffText { "Snap On/Off" };
UTranslationRecord PArrangeWindow::snapModeText { "Snap Mode" };
UTranslationRecord PArrangeWindow::quantizeTitle { "Quantize" };
UTranslationRecord PArrangeWindow::normalSizingText { "Normal Sizing" };
UTranslationRecord PArrangeWindow::sizingMovesText { "Sizing Moves Contents" };
UTranslationRecord PArrangeWindow::selectionAText { "Selection A" };
UTranslationRecord PArrangeWindow::selectionBText { "Selection B" };

namespace {

const FInitializer startUpHook(&PArrangeWindow::startUp, PArrangeWindow::startUpHookName, "PTimeEditor");

constexpr int marginMetric { 0 };
constexpr int scrollBarMetric { 6 };
constexpr std::uint32_t keepLeftTop { UView::AutosizeKeepLeft | UView::AutosizeKeepTop };
constexpr std::uint32_t followBottom { keepLeftTop | UView::AutosizeFollowBottom };
constexpr int maximumSampleRate { 1024000 };
constexpr int maximumSampleSize { 200000 };
constexpr const char* programName { "Tarvex" };

}  // namespace

FDefaults* PArrangeWindow::windowDefaults() {
    return FDefaultPool::getGlobal()->getSection(defaultsSection, 0);
}

PArrangeWindow::PArrangeWindow()
    : MTimeEditor(URect(initialLeft, initialTop, initialRight, initialBottom), editorFlags, nullptr) {
}

PArrangeWindow::~PArrangeWindow() {
    if (engineDriver) engineDriver->removeDependent(this);
    if (document) document->removeDependent(this);
    if (trackViewList) trackViewList->setSelectionInfo(nullptr);
    if (infoLine) infoLine->release();
    for (CmObject* held : std::initializer_list<CmObject*> { showInfoValue, recordTimeText, sampleRateValue,
                                                             sampleSizeValue, frameRateValue, quantizeValue })
        if (held) held->release();
}

bool PArrangeWindow::startUp() {
    FDefaults* values = windowDefaults();
    values->initInt(showInfoKey, 1);
    values->initInt(snapStateKey, 0);
    values->initInt(snapModeKey, 0);
    PTimeScale::initSnapDefaults(values);
    PTrackNameControls::registerDefaultViews();
    MArrangeWindowFactory::ensureRegistered();
    if (UWindowManager* manager = UWindowManager::getInstance())
        if (manager->indexOfOption(UWindowManager::trackHeightOption) < 0)
            manager->registerLayoutOption(UWindowManager::trackHeightOption, false);
    return true;
}

PArrangeWindow* PArrangeWindow::forDocument(PArrangement* document, MEditContext* context) {
    if (!document || !document->getRoot()) return nullptr;
    MArrangeWindowFactory::ensureRegistered();
    FSharedHolder<MEditContext> own(context ? nullptr : new MEditContext(document->getRoot()));
    auto* window = new PArrangeWindow;
    window->setModel(context ? context : own.get());
    window->build(document, context ? context : own.get());
    return window;
}

// ---- Building ------------------------------------------------------------------------------

void PArrangeWindow::build(PArrangement* owner, MEditContext*) {
    owner->retain();
    document.reset(owner);
    root = owner->getRoot();
    setHelpTopic(helpTopic);
    if (PStudio* studio = PStudio::get()) engineDriver = studio->findDeviceByClass(audioDeviceClass);
    if (engineDriver) engineDriver->addDependent(this);
    owner->setWindow(this);
    setZoomLocations(root->getZoomLocations());
    updateTitle();
    FDefaults* values = windowDefaults();
    const bool shown = values->getInt(showInfoKey) != 0;
    const URect area = timeArea(shown);
    createTimeScale(area);
    getTimeScale()->loadSnapDefaults(values);
    createInfoLine(area);
    trackList = static_cast<PTrackList*>(root->getTrackListState());
    trackList->setOwnerWindow(this);
    root->getNode()->setChangeFlag(rootTracksFlag, true);
    trackList->update(root, 1);
    createLeftColumn(area);
    createTrackViewList(area);
    setToolBar(createToolBar());
    widenForToolBar();
    if (shown) {
        infoLine->retain();
        addSubview(infoLine);
        trackViewList->setSelectionInfo(static_cast<PArrangeInfoView*>(infoLine));
    }
    attachTimeContext();
    // The column's contents have a fixed width: it may narrow, never widen past them.
    auto* separator = new USeparatorView(leftColumn, getPaneContainer(), USeparatorView::boundFirst);
    addSubview(separator);
    if (const UController* controller = UController::get(); controller && controller->isNoMdi()) {
        if (UMenuBar* bar = createMenuBar()) {
            setMenuBar(bar);
            bar->release();
        }
    }
    refreshSetupValues();
    owner->addDependent(this);
}

URect PArrangeWindow::timeArea(bool showInfo) const {
    const int m = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    const URect client = getClientRect();
    URect area(2 * m + columnWidth, 2 * m + 30, client.getWidth() - m, client.getHeight() - m);
    if (showInfo) area.top += m + infoLineHeight;
    return area;
}

void PArrangeWindow::createInfoLine(const URect& area) {
    const int m = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    infoLine =
        new PArrangeInfoView(URect(m, area.top - m - infoLineHeight, getClientRect().getWidth() - m, area.top - 3));
    infoLine->setAutosizeFlags(keepLeftTop | AutosizeFollowRight);
    showInfoValue = new UValue;
    showInfoValue->setValue(windowDefaults()->getInt(showInfoKey) != 0 ? 1 : 0);
    showInfoValue->setClient(this, showInfoTag);
}

void PArrangeWindow::createLeftColumn(const URect& area) {
    const int m = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    const int s = getScheme() ? getScheme()->getMetric(scrollBarMetric) : 16;
    leftColumn = new UView(URect(m, area.top, m + columnFrameWidth, getClientRect().getHeight() - m), nullptr);
    leftColumn->setAutosizeFlags(followBottom);
    addSubview(leftColumn);
    createValueDisplays(leftColumn);
    const int c = leftColumn->getHeight();
    controlList = new PTrackControlList(URect(0, 0, columnWidth, rulerRowHeight), trackList);
    controlList->setLaneScale(trackList->getRowScale());
    auto* pane = new UScrollView(URect(0, rulerRowHeight, columnFrameWidth, c - s), 0, controlList);
    // The column's views follow its right edge: the separator beside it may take a pixel or
    // two from it, and they stay inside what is left.
    pane->setAutosizeFlags(followBottom | AutosizeFollowRight);
    pane->setVerticalScrollValue(trackList->getScrollPosition());
    leftColumn->addSubview(pane);
    recordTimeText = new UStringValue("");
    auto* recordTime = new UTextDisplay(URect(0, c - s, columnFrameWidth, c), 0, recordTimeText, nullptr);
    recordTime->setFont(getScheme() ? getScheme()->getFont(valueFontIndex) : UFont());
    recordTime->setDisplayOption(UTextDisplay::alignLeft);
    recordTime->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowBottom | AutosizeFollowRight);
    leftColumn->addSubview(recordTime);
}

void PArrangeWindow::createValueDisplays(UView* column) {
    sampleRateValue = new UIntValue(0, maximumSampleRate);
    sampleSizeValue = new UIntValue(0, maximumSampleSize);
    frameRateValue = new TTimeDomainValue(PArrangeSetup::defaultFrameType, 1.0);
    const struct {
        UValue* value;
        int left;
        int right;
        UTextDisplay** display;
    } places[] { { sampleRateValue, 0, 57, &sampleRateDisplay },
                 { sampleSizeValue, 60, 87, &sampleSizeDisplay },
                 { frameRateValue, 90, columnFrameWidth, &frameRateDisplay } };
    for (const auto& place : places) {
        auto* display = new UTextDisplay(URect(place.left, 0, place.right, valueHeight), 0, place.value, nullptr);
        if (UScheme* scheme = getScheme()) display->setFont(scheme->getFont(valueFontIndex));
        display->setBackground(UBrush(0));
        place.value->setClient(this, valueTag);
        if (place.right == columnFrameWidth) display->setAutosizeFlags(keepLeftTop | AutosizeFollowRight);
        column->addSubview(display);
        *place.display = display;
    }
}

void PArrangeWindow::createTrackViewList(const URect& area) {
    trackViewList = new PTrackViewList(trackList, this);
    trackViewList->setVerticalScale(trackList->getRowScale());
    trackViewList->setContext(getModel());
    installTimeView(trackViewList, URect(0, rulerRowHeight, area.getWidth(), area.getHeight()), timeViewInstall);
    if (UScrollView* pane = findScrollViewOf(trackViewList))
        pane->setVerticalScrollValue(trackList->getScrollPosition());
    addPaneSliders();
    FSharedHolder<PSnapper> snapper(new PSnapper(trackViewList, false));
    snapper->setMode(windowDefaults()->getInt(snapModeKey));
    trackViewList->setSnapper(snapper.get());
    trackViewList->update(trackList, 1);
}

// The track-height slider goes before the zoom controls at the end of the
// lanes' horizontal scroll bar, the lanes' zoom slider above their vertical one.
void PArrangeWindow::addPaneSliders() {
    UScrollView* pane = findScrollViewOf(trackViewList);
    if (!pane) return;
    const int bar = getScheme() ? getScheme()->getMetric(scrollBarMetric) : 16;
    pane->setHorizontalBarInsets(UScrollView::keepInset, 2 * bar + zoomSliderLength + sliderRoom);
    URect barFrame;
    pane->getHorizontalBarFrame(barFrame);
    heightSlider = new USlider(URect(barFrame.right, barFrame.top, barFrame.right + sliderRoom, barFrame.bottom),
                               horizontalSliderStyle, trackList->getHeightZoom());
    heightSlider->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    pane->addSubview(heightSlider);
    pane->setVerticalBarInsets(sliderRoom, -1);
    pane->getVerticalBarFrame(barFrame);
    zoomSlider = new USlider(URect(barFrame.left, barFrame.top - sliderRoom, barFrame.right, barFrame.top),
                             verticalSliderStyle, trackViewList->getTrackZoom()->getPositionValue());
    zoomSlider->setAutosizeFlags(AutosizeKeepTop | AutosizeFollowRight);
    pane->addSubview(zoomSlider);
}

// The window opens wide enough for every tool of its bar, as far as the screen allows; a
// narrower window hides the tools that do not fit.
void PArrangeWindow::widenForToolBar() {
    UView* bar = getToolBar();
    if (!bar) return;
    int needed = 0;
    for (UView* tool = bar->getFirstSubview(); tool; tool = bar->getNextSubview(tool))
        needed = std::max(needed, tool->getFrame().right);
    const int missing = needed - bar->getWidth();
    if (missing <= 0) return;
    UPoint size;
    getSize(size);
    const int screenWidth = UDesktop::getScreenRect().getWidth();
    const int width = screenWidth > 0 ? std::min(size.x + missing, screenWidth) : size.x + missing;
    if (width > size.x) setSize(UPoint(width, size.y));
}

UToolBar* PArrangeWindow::createToolBar() {
    auto* bar = new UToolBar(URect(0, 0, getClientRect().getWidth(), PStdButton::getStandardHeight()), "Tools");
    const int b = PStdButton::getStandardWidth();
    const int m = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    int x = 0;
    if (UValue* solo = getSoloValue()) {
        auto* activate = new PStdButton(x, PStdButton::soloEditor, solo, 1, nullptr);
        activate->setTooltip(getTranslatedString(&activateText));
        bar->addSubview(activate);
    }
    x += b + 10;
    bar->addSubview(new PStdButton(x, PStdButton::showInfo, showInfoValue, 1, nullptr));
    for (const std::int32_t kind :
         { PStdButton::openPool, PStdButton::openBrowser, PStdButton::openMarker, PStdButton::openTrackmixer }) {
        x += b;
        bar->addSubview(new PStdButton(x, kind, this, 3, nullptr));
    }
    x += b + 5;
    GToolGroup* group = createToolGroup(x);
    bar->addSubview(group);
    x = group->getFrame().right + 5;
    bar->addSubview(new PStdButton(x, PStdButton::autoscroll, getAutoScrollValue(), 1, nullptr));
    x += b + 5;
    if (PTimeScale* scale = getTimeScale()) bar->addSubview(new PNudgePalette(UPoint(x, 0), scale->getSnapValue()));
    // The zero-crossing switch has its place this far right of the palette; the snap frame follows it.
    x += zeroCrossingOffset;
    if (PZeroCrossingValue* zeroCrossing = PZeroCrossingValue::getProgramValue())
        bar->addSubview(new PStdButton(x, PStdButton::snapToZeroCrossing, zeroCrossing, 1, nullptr));
    x += b + m;
    x = addSnapFrame(bar, x) + m;
    addQuantizeFrame(bar, x);
    return bar;
}

GToolGroup* PArrangeWindow::createToolGroup(int x) {
    auto* group = new GToolGroup(x);
    GOptionToolButton* select = group->addOptionTool(new GSelectTool);
    select->addOption(getTranslatedString(&normalSizingText), 0);
    select->addOption(getTranslatedString(&sizingMovesText), 1);
    GOptionToolButton* range = group->addOptionTool(new PRangeSelectTool);
    range->addOption(getTranslatedString(&selectionAText), 0);
    range->addOption(getTranslatedString(&selectionBText), 1);
    group->addTool(new PSplitTool);
    group->addTool(new PGlueTool);
    group->addTool(new PEraseTool);
    group->addTool(new PZoomTool);
    group->addTool(new PMuteTool);
    group->addMultiTool(new GDrawTool)->addTool(new GLineTool);
    group->addMultiTool(new PScrubTool)->addTool(new PSpeakerTool);
    return group;
}

// The snap switch and, with a snapper, the menu of its modes, in one frame; the frame's right edge.
int PArrangeWindow::addSnapFrame(UToolBar* bar, int x) {
    auto* frame = new UFrame(URect(x, 0, x + snapFrameWidth, toolFrameHeight), UFrame::etchedStyle, nullptr);
    bar->addSubview(frame);
    if (UValue* snapOn = getSnapValue()) {
        snapOn->setValue(windowDefaults()->getInt(snapStateKey));
        auto* snap = new PStdButton(0, PStdButton::snap, snapOn, 1, nullptr);
        snap->setFrame(URect(2, 2, 20, 20), false);
        snap->setTooltip(getTranslatedString(&snapOnOffText));
        frame->addSubview(snap);
    }
    if (PSnapper* snapper = getSnapper()) {
        const URect inside(24, 2, frame->getWidth() - 2, frame->getHeight() - 2);
        snapModeMenu = new UOptionMenu(inside, toolMenuStyle, snapper->getModeValue(), nullptr, 0);
        snapModeMenu->setTooltip(getTranslatedString(&snapModeText));
        frame->addSubview(snapModeMenu);
    }
    return frame->getFrame().right;
}

void PArrangeWindow::addQuantizeFrame(UToolBar* bar, int x) {
    auto* frame = new UFrame(URect(x, 0, x + quantizeFrameWidth, toolFrameHeight), UFrame::etchedStyle, nullptr);
    quantizeValue = new MQuantizePresetValue;
    // Placed in the frame's inside, which its etched edge narrows.
    quantizeMenu = new UOptionMenu(URect(2, 0, frame->getWidth() - 2, frame->getHeight()), toolMenuStyle, quantizeValue,
                                   getTranslatedString(&quantizeTitle), quantizeTitleWidth);
    quantizeMenu->setWantsFocus(false);
    frame->addSubview(quantizeMenu);
    bar->addSubview(frame);
}

// ---- Title, values, record time --------------------------------------------------------------

// A project stored in a file is named after the file; the root's own name until then.
void PArrangeWindow::updateTitle() {
    const UApplication* application = UApplication::get();
    const char* program = application ? application->getName() : programName;
    CmText name;
    if (document && document->getPath()) document->getPath()->getBaseName(name);
    if (name.isEmpty() && root && root->getName()) name = *root->getName();
    const int size = std::snprintf(nullptr, 0, titleFormat, program, name.getChars());
    std::string title(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(title.data(), title.size(), titleFormat, program, name.getChars());
    title.resize(static_cast<std::size_t>(size));
    setTitle(title.c_str());
}

void PArrangeWindow::refreshSetupValues() {
    const PArrangeSetup* setup = document ? document->getSetup() : nullptr;
    if (!setup) return;
    sampleRateValue->setValue(static_cast<int>(setup->sampleRate));
    sampleSizeValue->setValue(setup->sampleSize);
    frameRateValue->setValue(setup->frameType);
}

std::int64_t PArrangeWindow::recordMinutes(std::int64_t freeBytes, int sampleBits, int streams, double sampleRate) {
    const std::int64_t bytesPerFrame = static_cast<std::int64_t>(sampleBits / 8) * (streams > 0 ? streams : 1);
    if (bytesPerFrame <= 0 || !(sampleRate >= 1.0) || freeBytes <= 0) return 0;
    const auto frames = static_cast<std::uint64_t>(freeBytes) / static_cast<std::uint64_t>(bytesPerFrame);
    return static_cast<std::int64_t>(static_cast<double>(frames) / sampleRate / 60.0);
}

std::string PArrangeWindow::recordTimeTextFor(std::int64_t minutes) {
    char text[64];
    std::snprintf(text, sizeof text, recordTimeFormat, static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text;
}

void PArrangeWindow::updateRecordTime() {
    FNPath* folder = root ? root->getProjectFolder() : nullptr;
    const PArrangeSetup* setup = document ? document->getSetup() : nullptr;
    if (!recordTimeText || !folder || !setup) return;
    std::int64_t freeBytes = 0;
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    std::int64_t minutes = 0;
    if (files && files->getFreeSpace(folder, freeBytes)) {
        auto* device = dynamic_cast<PAudioDevice*>(engineDriver);
        const int streams = device ? device->countRecordStreams() : 0;
        minutes = recordMinutes(freeBytes, setup->sampleSize, streams, setup->sampleRate);
    }
    recordTimeText->setText(recordTimeTextFor(minutes).c_str());
}

// ---- Info line -----------------------------------------------------------------------------

bool PArrangeWindow::isInfoShown() const {
    return infoLine && infoLine->getSuperview() == this;
}

void PArrangeWindow::showInfo(bool on) {
    if (!infoLine || on == isInfoShown()) return;
    const int m = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    if (on) {
        const int top = getPaneContainer() ? getPaneContainer()->getFrame().top : 0;
        infoLine->setFrame(URect(m, top, getClientRect().getWidth() - m, top + m + infoLineHeight - 3), false);
        infoLine->retain();
        insertPane(infoLine, 3, 3);
        if (trackViewList) trackViewList->setSelectionInfo(static_cast<PArrangeInfoView*>(infoLine));
    } else {
        if (trackViewList) trackViewList->setSelectionInfo(nullptr);
        removePane(infoLine, 3, 3);
        infoLine->release();
    }
    invalidate();
}
