#include "audio/editors/sample/PSampleEditor.h"

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/editors/sample/MSEFactory.h"
#include "audio/editors/sample/PAudioScaleView.h"
#include "audio/editors/sample/PImageProgressWindow.h"
#include "audio/editors/sample/PRegionView.h"
#include "audio/editors/sample/PSampleEditorActionFilter.h"
#include "audio/editors/sample/PSampleInformation.h"
#include "audio/editors/sample/PSampleOverview.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "audio/editors/sample/PSelectionEdit.h"
#include "audiofile/AudioImageProgress.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GDrawTool.h"
#include "graphed/GFilteredActionProcessor.h"
#include "graphed/GToolGroup.h"
#include "graphed/GTree.h"
#include "gui/controls/UScrollBar.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/views/UScrollView.h"
#include "gui/views/USeparatorView.h"
#include "gui/views/UToolBar.h"
#include "media/PPool.h"
#include "program/PComponentRegistry.h"
#include "program/PStdButton.h"
#include "program/PViewClass.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PZeroCrossingValue.h"
#include "tools/PRangeSelectTool.h"
#include "tools/PScrubTool.h"
#include "tools/PSpeakerTool.h"
#include "tools/PZoomTool.h"

#include <algorithm>
#include <cmath>
#include <string>

TARVEX_DEFINE_CLASS(PSampleEditor, MTimeEditor, 0)

namespace {

const FInitializer sampleEditorStartUp(&PSampleEditor::registerSampleEditorViews, PSampleEditor::startUpHookName,
                                       "PTimeEditor");

constexpr int marginMetric { 0 };
constexpr int scrollBarMetric { 6 };
constexpr int toolGap { 20 };
constexpr int cursorDisplayWidth { 80 };
constexpr int cursorLabelHeight { 12 };
constexpr int cursorDisplayHeight { 18 };
// The selection's fields start this far right of the cursor's label.
constexpr int selectionEditOffset { 90 };
UTranslationRecord cursorLabelText { "Cursor" };
constexpr int selectionEditWidth { 165 };
constexpr int selectionEditHeight { 30 };
// The waveform and its level scale keep their top under the overview and grow with the window's
// height: following the bottom alone moved them down whole and left a band empty above them.
constexpr std::uint32_t levelScaleAutosize { UView::AutosizeKeepLeft | UView::AutosizeKeepTop |
                                             UView::AutosizeFollowBottom };
constexpr std::uint32_t viewerAutosize { UView::AutosizeKeepLeft | UView::AutosizeKeepTop |
                                         UView::AutosizeFollowBottom };
constexpr std::uint32_t scrollBarAutosize { 0xE00 };
constexpr std::uint32_t overviewFrameAutosize { 0x700 };
constexpr std::uint32_t fillAutosize { UView::AutosizeMask };
constexpr std::uint32_t infoLineAutosize { 0xD00 };
constexpr std::uint32_t regionAutosize { 0xE00 };
constexpr std::uint32_t infoPaneSide { 1 };
constexpr std::uint32_t levelScalePaneSide { 2 };

CmObject* makeEditor(CmObject* model, CmObject* argument) {
    return PSampleEditor::createSampleEditor(model, dynamic_cast<MEditContext*>(argument));
}

CmObject* makeClipView(CmObject* model, CmObject* argument) {
    auto* clip = dynamic_cast<PAudioClip*>(model);
    return clip ? new PSampleViewer(clip, dynamic_cast<MEditContext*>(argument), nullptr) : nullptr;
}

}  // namespace

PSampleEditor::PSampleEditor() = default;

PSampleEditor::PSampleEditor(PAudioClip* edited, MEditContext* context)
    : MTimeEditor(URect(initialLeft, initialTop, initialRight, initialBottom), editorStyle, context) {
    edited->retain();
    clip.reset(edited);
    buildWindow();
}

PSampleEditor::PSampleEditor(MAudioEvent* edited, MEditContext* context)
    : MTimeEditor(URect(initialLeft, initialTop, initialRight, initialBottom), editorStyle, context), event(edited) {
    event->retain();
    edited->getClip()->retain();
    clip.reset(edited->getClip());
    buildWindow();
}

// ---- Registration ------------------------------------------------------------------------

bool PSampleEditor::registerSampleEditorViews() {
    if (PComponentRegistry* registry = PComponentRegistry::get()) {
        registry->registerView(clipClass, PViewClass::editorWindow, editorViewName, &makeEditor);
        registry->registerView(eventClass, PViewClass::editorWindow, editorViewName, &makeEditor);
        registry->registerView(clipClass, clipViewKind, clipViewName, &makeClipView);
    }
    MSEFactory::install();
    initDefaults(sectionValues());
    PImageProgressWindow::installProgramWindow();
    AudioImageProgress::setEnabled(true);
    return true;
}

void PSampleEditor::initDefaults(FDefaults* values) {
    if (!values) return;
    values->initInt(showLoopsKey, 0);
    values->initInt(showHitpointsKey, 0);
    values->initInt(showPitchEventsKey, 0);
    values->initInt(showInfoKey, 1);
    values->initInt(showRegionsKey, 0);
    values->initInt(showAudioEventKey, 1);
    values->initInt(snapStateKey, 0);
    values->initInt(showLevelScaleKey, 1);
    values->initInt(showZeroAxisKey, 1);
    values->initInt(showHalfLevelAxisKey, 0);
    values->initInt(levelScaleModeKey, 0);
    values->initDouble(verticalZoomKey, smallestZoom);
    values->initInt(verticalScrollKey, 0);
    values->initInt(regionViewWidthKey, defaultRegionWidth);
    PTimeEditor::initDefaults(values, 0);
}

bool PSampleEditor::canEdit(PAudioClip* clip) {
    return clip && !clip->isRecording() && clip->getFrameCount() > 0 &&
           clip->getMediaStatus() == PMediaDescriptor::available;
}

PSampleEditor* PSampleEditor::createSampleEditor(CmObject* model, MEditContext* context) {
    if (auto* clip = dynamic_cast<PAudioClip*>(model))
        return canEdit(clip) ? new PSampleEditor(clip, context) : nullptr;
    if (auto* event = dynamic_cast<MAudioEvent*>(model))
        return canEdit(event->getClip()) ? new PSampleEditor(event, context) : nullptr;
    return nullptr;
}

FDefaults* PSampleEditor::sectionValues() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(section, 0) : nullptr;
}

int PSampleEditor::margin() {
    UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getMetric(marginMetric) : 0;
}

// ---- Building ------------------------------------------------------------------------------

void PSampleEditor::buildWindow() {
    FDefaults* values = sectionValues();
    setHelpTopic(helpTopic);
    if (!event) setStateFlag(clipModeFlag, true);
    watchModel();
    refreshTitle();
    // The bar takes its rows from the client area before the panes are laid out in it.
    installMenuBar();
    const bool info = !values || values->getInt(showInfoKey) != 0;
    const bool regions = values && values->getInt(showRegionsKey) != 0;
    const bool scale = !values || values->getInt(showLevelScaleKey) != 0;
    regionWidth = std::max(values ? values->getInt(regionViewWidthKey) : defaultRegionWidth, smallestRegionWidth);
    const URect pane = waveformPane(info, regions, scale);
    createTimeScale(pane);
    buildValues(values);
    buildLevelScale(pane, values);
    buildViewer(values);
    setZoomLimit();
    attachTimeContext();
    buildScrollBar(values);
    setToolBar(createToolBar());
    buildOverview();
    buildInfoLine();
    buildRegionView();
    buildHistory();
    loadDefaults(values, 0);
}

void PSampleEditor::watchModel() {
    if (MEditContext* context = getModel()) context->setFlags(context->getFlags() | 1);
    if (MRoot* root = getModelRoot()) {
        rateSetting = root;
        knownSampleRate = root->getSampleRate();
    }
    clip->addDependent(this);
    if (PPool* owner = clip->getPool()) {
        owner->retain();
        pool = owner;
        if (GTree* tree = pool->getTree()) tree->addDependent(this);
    }
    if (PStudio* studio = PStudio::get()) previewer = studio->lookupPreviewer(clipClass);
    if (previewer) previewer->addDependent(this);
}

URect PSampleEditor::waveformPane(bool info, bool regions, bool scale) const {
    const int m = margin();
    const int width = getClientRect().getWidth();
    const int height = getClientRect().getHeight();
    URect pane(m, 2 * m + overviewBottom, width - m, height - m);
    if (info) pane.bottom = height - 2 * m - infoLineHeight;
    if (regions) pane.right -= m + regionWidth;
    if (scale) pane.left = m + levelScaleWidth;
    if (pane.right < pane.left) pane.right = pane.left + width / 2;
    return pane;
}

void PSampleEditor::buildValues(FDefaults* values) {
    zoomScale.reset(new UScale);
    zoomScale->setMaximumFactor(largestZoom);
    zoomScale->setMinimumFactor(smallestZoom);
    const double zoom = values ? values->getDouble(verticalZoomKey) : smallestZoom;
    zoomScale->setFactor(std::isfinite(zoom) ? std::clamp(zoom, smallestZoom, largestZoom) : smallestZoom);
    scrollValue.reset(new UScrollValue);
    scrollValue->setMax(initialScrollMaximum);
    showInfoValue.reset(new UValue);
    showRegionsValue.reset(new UValue);
    showAudioEventValue.reset(new UValue);
    levelScaleShown.reset(new UValue);
    playValue.reset(new UValue);
    loopValue.reset(new UValue);
    cursorValue.reset(new UIntValue(0, INT32_MAX));
    cursorValue->setDefined(false);
    showInfoValue->setValue(!values || values->getInt(showInfoKey) != 0 ? 1 : 0);
    showRegionsValue->setValue(values && values->getInt(showRegionsKey) != 0 ? 1 : 0);
    showAudioEventValue->setValue(!values || values->getInt(showAudioEventKey) != 0 ? 1 : 0);
    showAudioEventValue->setEnabled(event != nullptr);
    levelScaleMode = values ? values->getInt(levelScaleModeKey) : 0;
    for (UValue* value : { showInfoValue.get(), showRegionsValue.get(), levelScaleShown.get(),
                           static_cast<UValue*>(scrollValue.get()) })
        value->addDependent(this);
    // The preview switches follow the previewer without notice; only the user's presses start and stop it.
    playValue->setClient(this, playTag);
    loopValue->setClient(this, loopTag);
}

void PSampleEditor::buildLevelScale(const URect& pane, FDefaults* values) {
    const int m = margin();
    auto* scale =
        new PAudioScaleView(URect(m, pane.top, m + levelScaleWidth, pane.bottom), std::max(1, clip->getChannelCount()),
                            zoomScale.get(), scrollValue.get(), levelScaleMode);
    scale->setTopMargin(rulerRows);
    scale->setBottomMargin(getScheme() ? getScheme()->getMetric(scrollBarMetric) : 0);
    scale->getShowValue()->setClient(this, levelScaleShownTag);
    levelScale = scale;
    levelScale->setAutosizeFlags(levelScaleAutosize);
    const bool shown = !values || values->getInt(showLevelScaleKey) != 0;
    levelScaleShown->setValue(shown ? 1 : 0);
    if (!shown) return;
    levelScale->retain();
    addSubview(levelScale);
}

void PSampleEditor::buildViewer(FDefaults* values) {
    viewer = new PSampleViewer(clip.get(), getModel(), this);
    viewer->setVerticalScale(zoomScale.get());
    viewer->setShowRegions(showRegionsValue.get());
    if (event) viewer->setShowAudioEvent(showAudioEventValue.get());
    viewer->setCursorValue(cursorValue.get());
    viewer->setViewFlag(PSampleViewer::zeroAxisFlag, !values || values->getInt(showZeroAxisKey) != 0);
    viewer->setViewFlag(PSampleViewer::halfLevelAxisFlag, values && values->getInt(showHalfLevelAxisKey) != 0);
    const URect client = getClientRect();
    installTimeView(viewer, URect(0, rulerRows, client.getWidth(), client.getHeight()), viewerInstall);
    viewer->setAutosizeFlags(viewerAutosize);
}

void PSampleEditor::buildScrollBar(FDefaults* values) {
    UScrollView* content = getContentPane();
    if (!content) return;
    const URect client = content->getClientRect();
    const int thickness = getScheme() ? getScheme()->getMetric(scrollBarMetric) : 16;
    verticalScrollBar = new UScrollBar(URect(client.getWidth() - thickness, rulerRows, client.getWidth(),
                                             std::max(rulerRows + 1, client.getHeight() - scrollBarBottomGap)),
                                       UScrollBar::vertical, scrollValue.get());
    updateVerticalScroll(false);
    scrollValue->setValue(values ? values->getInt(verticalScrollKey) : 0);
    verticalScrollBar->setAutosizeFlags(scrollBarAutosize);
    content->addSubview(verticalScrollBar);
}

// From left to right: the tools, the preview's buttons, what the waveform shows, the view's
// switches, the cursor's frame under its label, and the selection's fields.
UToolBar* PSampleEditor::createToolBar() {
    auto* bar = new UToolBar(URect(0, 0, getClientRect().getWidth(), PStdButton::getStandardHeight()), "Tools");
    const int b = PStdButton::getStandardWidth();
    auto* group = new GToolGroup(0);
    group->addTool(new PRangeSelectTool);
    group->addTool(new PZoomTool);
    group->addTool(new GDrawTool);
    group->addTool(new PSpeakerTool);
    group->addTool(new PScrubTool);
    bar->addSubview(group);
    int x = group->getFrame().right + toolGap;
    bar->addSubview(new PStdButton(x, PStdButton::play, playValue.get(), 1, nullptr));
    x += b;
    bar->addSubview(new PStdButton(x, PStdButton::loop, loopValue.get(), 1, nullptr));
    x += b + toolGap;
    if (event) {
        bar->addSubview(new PStdButton(x, PStdButton::showAudioEvent, showAudioEventValue.get(), 1, nullptr));
        x += b;
    }
    bar->addSubview(new PStdButton(x, PStdButton::showRegions, showRegionsValue.get(), 1, nullptr));
    x += b + toolGap;
    bar->addSubview(new PStdButton(x, PStdButton::autoscroll, getAutoScrollValue(), 1, nullptr));
    x += b;
    bar->addSubview(new PStdButton(x, PStdButton::showInfo, showInfoValue.get(), 1, nullptr));
    x += b;
    if (UValue* zeroCrossing = PZeroCrossingValue::getProgramValue())
        bar->addSubview(new PStdButton(x, PStdButton::snapToZeroCrossing, zeroCrossing, 1, nullptr));
    x += b + toolGap;
    addCursorDisplay(bar, x);
    selectionEdit = new PSelectionEdit(
        URect(x + selectionEditOffset, 0, x + selectionEditOffset + selectionEditWidth, selectionEditHeight), viewer);
    bar->addSubview(selectionEdit);
    return bar;
}

// The "Cursor" label with the frame under the pointer below it.
void PSampleEditor::addCursorDisplay(UToolBar* bar, int x) {
    auto* label = new ULabel(URect(x, 0, x + cursorDisplayWidth, cursorLabelHeight),
                             getTranslatedString(&cursorLabelText), ULabel::alignLeft, 0);
    auto* display =
        new UTextDisplay(URect(x, cursorLabelHeight, x + cursorDisplayWidth, cursorLabelHeight + cursorDisplayHeight),
                         0, cursorValue.get(), nullptr);
    if (const UScheme* scheme = getScheme()) {
        UFont labelFont = scheme->getFont(PSampleViewer::smallFontIndex);
        labelFont.setColor(UColor(0));
        label->setFont(labelFont);
        display->setFont(scheme->getFont(PSampleViewer::smallFontIndex));
    }
    bar->addSubview(label);
    bar->addSubview(display);
}

void PSampleEditor::buildOverview() {
    const int m = margin();
    const int width = getClientRect().getWidth();
    const int right = isRegionViewShown() || showRegionsValue->getValue() ? width - 2 * m - regionWidth : width - m;
    overviewFrame =
        new UFrame(URect(m, 2 * m + toolBarRows, right, 2 * m + overviewBottom), UFrame::plainStyle, nullptr);
    overviewFrame->setAutosizeFlags(overviewFrameAutosize);
    addSubview(overviewFrame);
    overview =
        new PSampleOverview(URect(0, 0, overviewFrame->getWidth(), overviewFrame->getHeight()), clip.get(), this);
    overview->setAutosizeFlags(fillAutosize);
    overviewFrame->addSubview(overview);
}

void PSampleEditor::buildInfoLine() {
    const int m = margin();
    const URect client = getClientRect();
    int right = client.getWidth() - m;
    if (getStyle() & sizeGripStyle) right -= getScheme() ? getScheme()->getMetric(scrollBarMetric) : 0;
    infoLine = new PSampleInformation(URect(m, client.getHeight() - m - infoLineHeight, right, client.getHeight() - m),
                                      viewer);
    infoLine->setAutosizeFlags(infoLineAutosize);
    if (!showInfoValue->getValue()) return;
    infoLine->retain();
    addSubview(infoLine);
}

URect PSampleEditor::regionRect() const {
    const int m = margin();
    const URect client = getClientRect();
    const int bottom = isInfoLineShown() ? client.getHeight() - 2 * m - infoLineHeight : client.getHeight() - m;
    return URect(client.getWidth() - m - regionWidth, 2 * m + toolBarRows, client.getWidth() - m, bottom);
}

void PSampleEditor::buildRegionView() {
    regionView = new PRegionView(regionRect(), viewer);
    regionView->setAutosizeFlags(regionAutosize);
    if (!showRegionsValue->getValue()) return;
    regionView->retain();
    addSubview(regionView);
    addRegionSeparator();
}

void PSampleEditor::addRegionSeparator() {
    UScrollView* content = getContentPane();
    if (!content) return;
    regionSeparator = new USeparatorView(content, regionView, 0);
    regionSeparator->addFirstView(overviewFrame);
    regionSeparator->setSecondMinimum(smallestRegionWidth);
    regionSeparator->setAutosizeFlags(0xE00);
    content->setAutosizeFlags(fillAutosize);
    regionView->setAutosizeFlags(regionAutosize);
    addSubview(regionSeparator);
}

void PSampleEditor::buildHistory() {
    MRoot* root = getModelRoot();
    if (!root || !root->getHistory()) return;
    auto filter = std::make_unique<PSampleEditorActionFilter>(clip.get(), event);
    editClips = filter.get();
    actionProcessor.reset(new GFilteredActionProcessor(root->getHistory(), std::move(filter)));
}

// ---- Panes ---------------------------------------------------------------------------------

bool PSampleEditor::isInfoLineShown() const {
    return infoLine && infoLine->getSuperview() != nullptr;
}

bool PSampleEditor::isRegionViewShown() const {
    return regionView && regionView->getSuperview() != nullptr;
}

bool PSampleEditor::isLevelScaleShown() const {
    return levelScale && levelScale->getSuperview() != nullptr;
}

void PSampleEditor::showInfoLine(bool show) {
    if (!infoLine || show == isInfoLineShown()) return;
    const int m = margin();
    const URect client = getClientRect();
    if (show) {
        infoLine->setFrame(
            URect(m, client.getHeight() - m - infoLineHeight, client.getWidth() - m, client.getHeight() - m), false);
        infoLine->retain();
        insertPane(infoLine, m, infoPaneSide);
    } else {
        removePane(infoLine, m, infoPaneSide);
        infoLine->release();
    }
}

void PSampleEditor::showLevelScale(bool show) {
    if (!levelScale || show == isLevelScaleShown()) return;
    const int m = margin();
    if (show) {
        UScrollView* content = getContentPane();
        const URect pane = content ? content->getFrame() : URect();
        levelScale->setFrame(URect(m, pane.top, m + levelScaleWidth, pane.bottom), false);
        if (auto* scale = dynamic_cast<PAudioScaleView*>(levelScale)) scale->getShowValue()->setValue(1);
        levelScale->retain();
        insertPane(levelScale, 0, levelScalePaneSide);
    } else {
        removePane(levelScale, 0, levelScalePaneSide);
        levelScale->release();
    }
}

void PSampleEditor::showRegionView(bool show, bool relayout) {
    UScrollView* content = getContentPane();
    if (!regionView || !content || show == isRegionViewShown()) return;
    const int m = margin();
    const int width = getClientRect().getWidth();
    if (show) {
        URect place = regionRect();
        URect pane = content->getFrame();
        pane.right -= regionWidth + m;
        if (pane.right < pane.left) {
            pane.right = (width - 2 * m) / 2;
            place.left = m + (width - 2 * m) / 2;
        }
        content->setFrame(pane, false);
        if (overviewFrame) {
            URect frame = overviewFrame->getFrame();
            frame.right = pane.right;
            overviewFrame->setFrame(frame, false);
        }
        regionView->setFrame(place, false);
        regionView->retain();
        addSubview(regionView);
        addRegionSeparator();
    } else {
        if (regionSeparator) {
            removeSubview(regionSeparator);
            regionSeparator->release();
            regionSeparator = nullptr;
        }
        removeSubview(regionView);
        regionView->release();
        URect pane = content->getFrame();
        pane.right += regionWidth + m;
        content->setFrame(pane, false);
        if (overviewFrame) {
            URect frame = overviewFrame->getFrame();
            frame.right += regionWidth + m;
            overviewFrame->setFrame(frame, false);
        }
    }
    if (!relayout) return;
    if (viewer) viewer->showRegionsChanged();
    layoutSubviews(getClientRect());
    invalidate();
}

void PSampleEditor::updateVerticalScroll(bool notify) {
    if (!scrollValue || !viewer || !clip) return;
    scrollValue->setSmallStep(scrollSmallStep);
    scrollValue->setLargeStep(scrollLargeStep);
    const int h = viewer->getHeight();
    const double z = zoomScale ? zoomScale->getFactor() : smallestZoom;
    const int channels = std::max(1, clip->getChannelCount());
    const auto x = static_cast<int>((h * z - h) / (2.0 * channels));
    const int before = scrollValue->getValue();
    if (x > 0) {
        scrollValue->setPageSize(h);
        scrollValue->setMin(-x);
        scrollValue->setMax(x);
    } else {
        scrollValue->setMin(0);
        scrollValue->setMax(0);
        scrollValue->setValue(0);
    }
    if (notify && scrollValue->getValue() != before) scrollValue->setValue(scrollValue->getValue());
}

int PSampleEditor::getVerticalOffset() const {
    return verticalScrollBar && scrollValue ? -scrollValue->getValue() : 0;
}

void PSampleEditor::setZoomLimit() {
    PTimeScale* scale = getTimeScale();
    const double rate = clip ? clip->getSampleRate() : 0.0;
    if (scale && rate > 0.0) scale->setMinZoomFloor(1.0 / (rate * pixelsPerFrameLimit));
}

// ---- Texts and processors ------------------------------------------------------------------

void PSampleEditor::setEditorTitle(const char* text) {
    static UTranslationRecord prefix { titlePrefix };
    const std::string title = std::string(getTranslatedString(&prefix)) + (text ? text : "");
    if (!(getTitle() == title.c_str())) MTimeEditor::setTitle(title.c_str());
}

void PSampleEditor::refreshTitle() {
    if (!event) {
        setEditorTitle(clip ? clip->getNameText().getChars() : "");
        return;
    }
    const CmText* name = event->getName();
    setEditorTitle(name ? name->getChars() : "");
}

GActionProcessorBase* PSampleEditor::getActionProcessor() const {
    if (actionProcessor) return actionProcessor.get();
    return MTimeEditor::getActionProcessor();
}

float PSampleEditor::getPreviewGain() const {
    return event ? std::max(event->getVolume(), smallestPreviewGain) : 1.0f;
}

PPool* PSampleEditor::getPool() const {
    return pool;
}

int PSampleEditor::sendAction(const char* category, const char* name) {
    FSharedHolder<GAction> action(new GAction(category, name));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return handleMessage(&message);
}

int PSampleEditor::queryAction(const char* category, const char* name) {
    FSharedHolder<GAction> action(new GAction(category, name));
    FMessage message(GAction::canPerformMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return handleMessage(&message);
}
