#include "audio/editors/part/PAudioPartEditor.h"

#include "audio/MAudioPartEvent.h"
#include "audio/editors/part/PAudioPartEditorFilter.h"
#include "audio/editors/part/PAudioPartViewer.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GFilteredActionProcessor.h"
#include "graphed/GSelectTool.h"
#include "graphed/GToolGroup.h"
#include "gui/application/UController.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USlider.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenuBar.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UZoomValue.h"
#include "gui/views/UScrollView.h"
#include "gui/views/UToolBar.h"
#include "program/PComponentRegistry.h"
#include "program/PStdButton.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "timeedit/MWindowFactory.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PZeroCrossingValue.h"
#include "tools/PEraseTool.h"
#include "tools/PMuteTool.h"
#include "tools/PNudgePalette.h"
#include "tools/PRangeSelectTool.h"
#include "tools/PScrubTool.h"
#include "tools/PSpeakerTool.h"
#include "tools/PSplitTool.h"
#include "tools/PZoomTool.h"

#include <algorithm>
#include <memory>
#include <string>

TARVEX_DEFINE_CLASS(PAudioPartEditor, MTimeEditor, 0)

UTranslationRecord PAudioPartEditor::titleText { PAudioPartEditor::titlePrefix };

namespace {

const FInitializer audioPartEditorStartUp(&PAudioPartEditor::startUp, PAudioPartEditor::startUpHookName, "PTimeEditor");

constexpr std::uint16_t partEditorSnapMenuStyle { 1025 };
constexpr int partEditorSnapFrameWidth { 130 };
constexpr int partEditorSnapFrameHeight { 28 };
constexpr int partEditorPaletteRoom { 200 };
constexpr double partEditorMaximumDataZoom { 15.0 };

CmObject* makeAudioPartEditor(CmObject* model, CmObject* argument) {
    auto* part = dynamic_cast<MAudioPartEvent*>(model);
    auto* context = dynamic_cast<MEditContext*>(argument);
    return part && context ? new PAudioPartEditor(part, context) : nullptr;
}

}  // namespace

PAudioPartEditor::PAudioPartEditor() = default;

FDefaults* PAudioPartEditor::sectionValues() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(section, 0) : nullptr;
}

int PAudioPartEditor::margin() const {
    return getScheme() ? getScheme()->getMetric(0) : 0;
}

PAudioPartEditor::PAudioPartEditor(MAudioPartEvent* edited, MEditContext* context)
    : MTimeEditor(URect(initialLeft, initialTop, initialLeft + initialWidth, initialTop + initialHeight), editorStyle,
                  context),
      part(edited) {
    setHelpTopic(helpTopic);
    if (PStudio* studio = PStudio::get()) previewer = studio->lookupPreviewer(previewerName);
    if (previewer) previewer->addDependent(this);
    updateTitle();
    build(sectionValues());
    observePartHolder(true);
}

void PAudioPartEditor::observePartHolder(bool on) {
    if (partHolder) partHolder->removeDependent(this);
    partHolder = nullptr;
    MEditContext* context = on ? getModel() : nullptr;
    MEditContext* parent = context ? context->getParent() : nullptr;
    partHolder = parent ? parent->getNode() : nullptr;
    if (partHolder) partHolder->addDependent(this);
}

// Whether the registry already makes this editor for audio parts (the hook may run more than once).
bool PAudioPartEditor::isRegistered(const PComponentRegistry& registry) {
    FSharedHolder<MAudioPartEvent> probe(new MAudioPartEvent("", TTimeDomain::secondsDomain));
    for (int index = 0; index < registry.countViews(probe.get(), PViewClass::editorWindow); ++index)
        if (const CmText* name = registry.getViewName(probe.get(), PViewClass::editorWindow, index);
            name && *name == viewName)
            return true;
    return false;
}

bool PAudioPartEditor::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get(); registry && !isRegistered(*registry))
        registry->registerView(modelClass, PViewClass::editorWindow, viewName, &makeAudioPartEditor);
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager->findFactoryByName(section)) {
        // The manager keeps the factory; the reference made here is not needed.
        auto* factory = new MWindowFactory(section, modelClass);
        factory->release();
    }
    initDefaults(sectionValues());
    return true;
}

void PAudioPartEditor::initDefaults(FDefaults* values) {
    if (!values) return;
    values->initInt(showInfoKey, 1);
    values->initInt(snapModeKey, 0);
    values->initInt(dataZoomKey, 0);
    values->initDouble(verticalZoomKey, defaultVerticalZoom);
    values->initInt(verticalScrollKey, 0);
    values->initInt(soloStateKey, 0);
    PTimeEditor::initDefaults(values, 0);
}

void PAudioPartEditor::updateTitle() {
    const CmText* name = part ? part->getName() : nullptr;
    const std::string title = std::string(getTranslatedString(&titleText)) + (name ? name->getChars() : "");
    if (!(getTitle() == title.c_str())) setTitle(title.c_str());
}

PSnapper* PAudioPartEditor::getSnapper() const {
    return viewer ? viewer->getSnapper() : nullptr;
}

// ---- Building ----------------------------------------------------------------------------------

void PAudioPartEditor::build(FDefaults* values) {
    const bool sectionMissing = !values || values->isEmpty();
    const bool shown = sectionMissing || values->getInt(showInfoKey) != 0;
    const int c = margin();
    const URect client = getClientRect();
    URect area(c, 2 * c + 30, client.getWidth() - c, client.getHeight() - c);
    if (shown) area.top = 3 * c + 58;
    createTimeScale(area);
    showInfoValue.reset(new UValue);
    showInfoValue->setValue(shown ? 1 : 0);
    showInfoValue->setClient(this, PStdButton::showInfo);
    infoLine = new PArrangeInfoView(URect(c, area.top - c - infoLineHeight, client.getWidth() - c, area.top - 3));
    infoLine->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
    if (shown) {
        infoLine->retain();
        addSubview(infoLine);
        setInfoView(infoLine);
    }
    laneScale.reset(new UScale);
    MEditContext* context = getModel();
    viewer = new PAudioPartViewer(URect(0, 0, area.getWidth(), area.getHeight()), context, this);
    viewer->setAutosizeFlags(AutosizeKeepTop | AutosizeFollowBottom);
    viewer->setVerticalScale(laneScale.get());
    viewer->updateLanes();
    laneScale->setFactor(sectionMissing ? defaultVerticalZoom : values->getDouble(verticalZoomKey));
    installTimeView(viewer, URect(0, rulerRowHeight, area.getWidth(), area.getHeight()), viewerInstall);
    if (shown) viewer->setInfoLine(infoLine);
    FSharedHolder<PSnapper> snapper(new PSnapper(viewer, false));
    if (!sectionMissing) snapper->setMode(values->getInt(snapModeKey));
    viewer->setSnapper(snapper.get());
    dataZoom.reset(new UZoomValue(PAudioPartViewer::minimumDataZoom, static_cast<int>(partEditorMaximumDataZoom)));
    dataZoom->setMaximumZoom(partEditorMaximumDataZoom);
    if (!sectionMissing) dataZoom->setValue(values->getInt(dataZoomKey));
    viewer->setDataZoom(dataZoom.get());
    viewer->fitHeight();
    if (UScrollView* pane = findScrollViewOf(viewer)) {
        placeZoomSliders(pane);
        pane->setVerticalPosition(sectionMissing ? 0 : std::max(values->getInt(verticalScrollKey), 0));
    }
    attachTimeContext();
    setToolBar(createToolBar(sectionMissing ? nullptr : values));
    makePartHistory();
    if (const UController* controller = UController::get(); controller && controller->isNoMdi()) {
        UMenuBar* bar = createMenuBar();
        setMenuBar(bar);
        bar->release();
    }
    if (!sectionMissing) loadDefaults(values, 0);
}

UToolBar* PAudioPartEditor::createToolBar(FDefaults* values) {
    auto* bar = new UToolBar(URect(0, 0, getClientRect().getWidth(), PStdButton::getStandardHeight()), "Tools");
    const int b = PStdButton::getStandardWidth();
    const int g = 2 * margin();
    int x = 0;
    bar->addSubview(new PStdButton(x, PStdButton::showInfo, showInfoValue.get(), 1, nullptr));
    x += b + g;
    UValue* solo = getSoloValue();
    if (values && values->getInt(soloStateKey) > 0) solo->setValue(1);
    bar->addSubview(new PStdButton(x, PStdButton::soloEditor, solo, 1, nullptr));
    x += b + g;
    auto* group = new GToolGroup(x);
    group->addTool(new GSelectTool);
    group->addTool(new PRangeSelectTool);
    group->addTool(new PZoomTool);
    group->addTool(new PEraseTool);
    group->addTool(new PSplitTool);
    group->addTool(new PMuteTool);
    group->addTool(new PSpeakerTool);
    group->addTool(new PScrubTool);
    bar->addSubview(group);
    x = group->getFrame().right + g;
    playValue.reset(new UValue);
    playValue->setClient(this, PStdButton::play);
    loopValue.reset(new UValue);
    loopValue->setClient(this, PStdButton::loop);
    bar->addSubview(new PStdButton(x, PStdButton::play, playValue.get(), 1, nullptr));
    bar->addSubview(new PStdButton(x + b, PStdButton::loop, loopValue.get(), 1, nullptr));
    x += 2 * b + g;
    bar->addSubview(new PStdButton(x, PStdButton::autoscroll, getAutoScrollValue(), 1, nullptr));
    x += b + g;
    if (PTimeScale* scale = getTimeScale()) {
        nudgePalette = new PNudgePalette(UPoint(x, 0), scale->getSnapValue());
        bar->addSubview(nudgePalette);
    }
    x += partEditorPaletteRoom + g;
    if (UValue* zeroCrossing = PZeroCrossingValue::getProgramValue())
        bar->addSubview(new PStdButton(x, PStdButton::snapToZeroCrossing, zeroCrossing, 1, nullptr));
    x += b + g;
    if (UValue* snap = getSnapValue()) {
        bar->addSubview(new PStdButton(x, PStdButton::snap, snap, 1, nullptr));
        snap->addDependent(viewer);
        x += b;
    }
    if (PSnapper* snapper = getSnapper())
        bar->addSubview(new UOptionMenu(URect(x + 2, 2, x + partEditorSnapFrameWidth, partEditorSnapFrameHeight - 2),
                                        partEditorSnapMenuStyle, snapper->getModeValue(), nullptr, 0));
    return bar;
}

// The lane height slider sits below the viewer's vertical scroll bar, the waveform zoom above it.
void PAudioPartEditor::placeZoomSliders(UScrollView* pane) {
    pane->setVerticalBarInsets(zoomSliderRoom, zoomSliderRoom);
    URect bar;
    pane->getVerticalBarFrame(bar);
    laneSlider = new USlider(URect(bar.left, bar.bottom, bar.right, bar.bottom + zoomSliderRoom), verticalSliderStyle,
                             laneScale->getPositionValue());
    laneSlider->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    pane->addSubview(laneSlider);
    dataZoomSlider =
        new USlider(URect(bar.left, bar.top - zoomSliderRoom, bar.right, bar.top), verticalSliderStyle, dataZoom.get());
    dataZoomSlider->setAutosizeFlags(AutosizeKeepTop | AutosizeFollowRight);
    pane->addSubview(dataZoomSlider);
}

void PAudioPartEditor::makePartHistory() {
    MRoot* root = getModelRoot();
    partHistory.reset();
    if (!root || !root->getHistory() || !part) return;
    partHistory.reset(new GFilteredActionProcessor(root->getHistory(), std::make_unique<PAudioPartEditorFilter>(part)));
}
