#include "midi/editors/PMidiEditor.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenuBar.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDrawTool.h"
#include "graphed/GFilteredActionProcessor.h"
#include "graphed/GLineTool.h"
#include "graphed/GSelectTool.h"
#include "graphed/GToolGroup.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/ULabel.h"
#include "gui/views/UScrollView.h"
#include "gui/views/USeparatorView.h"
#include "gui/views/UToolBar.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MQuantizePresetValue.h"
#include "midi/PLengthSnapValue.h"
#include "midi/PMidiNoteValue.h"
#include "midi/editors/PMidiControllerSelectView.h"
#include "midi/editors/PMidiControllerView.h"
#include "midi/editors/PMidiNoteInfoView.h"
#include "midi/editors/PMidiPartFilter.h"
#include "midi/editors/PMidiScaleView.h"
#include "midi/editors/PMidiViewer.h"
#include "program/PComponentRegistry.h"
#include "program/PStdButton.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "timeedit/MWindowFactory.h"
#include "timeedit/PTimeScale.h"
#include "tools/PEraseTool.h"
#include "tools/PMuteTool.h"
#include "tools/PZoomTool.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <memory>

TARVEX_DEFINE_CLASS(PMidiEditor, MTimeEditor, 0)

UTranslationRecord PMidiEditor::showInfoText { "Show Info" };
UTranslationRecord PMidiEditor::hideInfoText { "Hide Info" };

namespace {

const FInitializer midiEditorStartUp(&PMidiEditor::startUp, PMidiEditor::startUpHookName, "PTimeEditor");

constexpr int controlMetric { 3 };
constexpr int labelRowHeight { 33 };
// The scheme font whose colour the tool bar's texts take.
constexpr int barTextFontIndex { 1 };
constexpr int toolGap { 5 };
constexpr const char* colorNames[] { "White", "Blue", "Velocity", nullptr };
constexpr std::uint32_t followAll { UView::AutosizeMask };
constexpr std::uint32_t followRightAndBottom { UView::AutosizeKeepLeft | UView::AutosizeFollowRight |
                                               UView::AutosizeFollowBottom };

CmObject* makeEditor(CmObject* model, CmObject* argument) {
    auto* part = dynamic_cast<MMidiPartEvent*>(model);
    auto* context = dynamic_cast<MEditContext*>(argument);
    return part && context ? new PMidiEditor(part, context) : nullptr;
}

}  // namespace

PMidiEditor::PMidiEditor() = default;

FDefaults* PMidiEditor::sectionValues() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(PMidiEditor::section, 0) : nullptr;
}

PMidiEditor::PMidiEditor(MMidiPartEvent* edited, MEditContext* context)
    : MTimeEditor(URect(initialLeft, initialTop, initialRight, initialBottom), editorStyle, context), part(edited) {
    setHelpTopic(helpTopic);
    updateTitle();
    build(sectionValues());
}

bool PMidiEditor::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerView(modelClass, PViewClass::editorWindow, viewName, &makeEditor);
    UWindowManager* manager = UWindowManager::getInstance();
    if (!manager->findFactoryByName(section)) {
        // The manager keeps the factory; the reference made here is not needed.
        auto* factory = new MWindowFactory(section, modelClass);
        factory->release();
    }
    initDefaults(sectionValues());
    return true;
}

void PMidiEditor::initDefaults(FDefaults* values) {
    if (!values) return;
    values->initInt(lengthSnapKey, 0);
    values->initInt(showInfoKey, 1);
    values->initInt(snapStateKey, 1);
    values->initInt(musicalAxisKey, 1);
    values->initInt(soloStateKey, 0);
    values->initInt(insertVelocityKey, defaultInsertVelocity);
    values->initInt(noteColorsKey, defaultNoteColors);
    values->initInt(laneHeightKey, defaultLaneHeight);
    values->initDouble(verticalZoomKey, 1.0);
    values->initInt(verticalScrollKey, 0);
}

void PMidiEditor::updateTitle() {
    const CmText* name = part ? part->getName() : nullptr;
    const std::string title = std::string(titlePrefix) + (name ? name->getChars() : "");
    if (!(getTitle() == title.c_str())) setTitle(title.c_str());
}

// ---- Building ------------------------------------------------------------------------------

void PMidiEditor::build(FDefaults* values) {
    const bool sectionMissing = !values || values->isEmpty();
    const int laneHeight =
        sectionMissing ? defaultLaneHeight : std::max(values->getInt(laneHeightKey), smallestLaneHeight);
    const bool shown = sectionMissing || values->getInt(showInfoKey) != 0;
    if (!sectionMissing && getSnapValue()) getSnapValue()->setValue(values->getInt(snapStateKey));
    const URect area = contentArea(shown);
    createTimeScale(area);
    showInfoValue.reset(new UValue);
    showInfoValue->setValue(shown ? 1 : 0);
    showInfoValue->setClient(this, showInfoTag);
    createNoteDisplay(area, laneHeight);
    createLane(area, laneHeight);
    setToolBar(createToolBar(sectionMissing ? nullptr : values));
    if (const UController* controller = UController::get(); controller && controller->isNoMdi())
        if (UMenuBar* bar = createMenuBar()) {
            setMenuBar(bar);
            bar->release();
        }
    if ((sectionMissing || values->getInt(musicalAxisKey) != 0)) setMusicalAxis(true);
    makePartHistory();
    const double zoom = sectionMissing ? 1.0 : values->getDouble(verticalZoomKey);
    if (UScale* scale = noteDisplay->getVerticalScale()) scale->setFactor(zoom > 0.0 ? zoom : 1.0);
    if (UScrollView* pane = findScrollViewOf(noteDisplay))
        pane->setVerticalPosition(sectionMissing ? 0 : std::max(values->getInt(verticalScrollKey), 0));
}

URect PMidiEditor::contentArea(bool showInfo) const {
    const int a = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    const URect client = getClientRect();
    URect area(a + columnWidth, 2 * a + 30, client.getWidth() - a, client.getHeight() - a);
    if (showInfo) area.top = 2 * a + a / 2 + 48;
    return area;
}

void PMidiEditor::createNoteDisplay(const URect& area, int laneHeight) {
    const int a = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    const int width = getClientRect().getWidth();
    MEditContext* context = getModel();
    infoLine =
        new PMidiNoteInfoView(URect(a, 2 * a + 30, width - a, 2 * a + 30 + infoLineHeight), context, getTimeScale());
    infoLine->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
    if (showInfoValue->getValue()) {
        infoLine->retain();
        addSubview(infoLine);
        setInfoView(infoLine);
    }
    hoverPitch.reset(new PMidiNoteValue);
    hoverPitch->setEnabled(false);
    noteDisplay = new PMidiViewer(URect(0, 0, area.getWidth(), rowsHeight), context);
    noteDisplay->setNoteInfoView(infoLine);
    noteDisplay->setNoteValue(hoverPitch.get());
    const int areaHeight = area.getHeight();
    keyboardColumn = new PMidiScaleView(URect(a, area.top + rulerRowHeight, a + columnWidth, area.bottom - laneHeight),
                                        noteDisplay->getZoom(), noteDisplay);
    keyboardColumn->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowBottom);
    keyboardColumn->setHoverNoteValue(hoverPitch.get());
    noteDisplay->setKeyboardColumn(keyboardColumn);
    addSubview(keyboardColumn);
    const int noteBottom = areaHeight - laneHeight - USeparatorView::minimumGap;
    installTimeView(noteDisplay, URect(0, rulerRowHeight, area.getWidth(), noteBottom), notePaneInstall);
    if (UScrollView* pane = findScrollViewOf(noteDisplay)) {
        pane->setAutosizeFlags(followAll);
        keyboardColumn->setVerticalScrollValue(pane->getVerticalScrollValue());
    }
}

void PMidiEditor::createLane(const URect& area, int laneHeight) {
    const int a = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    const int areaHeight = area.getHeight();
    lane = new PMidiControllerView(URect(0, 0, area.getWidth(), laneHeight), noteDisplay);
    installTimeView(lane, URect(0, areaHeight - laneHeight, area.getWidth(), areaHeight), lanePaneInstall);
    attachTimeContext();
    UScrollView* notePane = findScrollViewOf(noteDisplay);
    UScrollView* lanePane = findScrollViewOf(lane);
    if (!notePane || !lanePane) return;
    separator = new USeparatorView(notePane, lanePane, USeparatorView::stacked);
    getPaneContainer()->addSubview(separator);
    notePane->setAutosizeFlags(followAll);
    separator->setAutosizeFlags(followRightAndBottom);
    lanePane->setAutosizeFlags(followRightAndBottom);
    UPoint laneTop(0, 0);
    lanePane->localToWindow(laneTop);
    laneSelector = new PMidiControllerSelectView(URect(a, laneTop.y, a + columnWidth, area.bottom), lane);
    laneSelector->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowBottom);
    addSubview(laneSelector);
    separator->addFirstView(keyboardColumn);
    separator->addSecondView(laneSelector);
    keyboardColumn->setKeyValue(laneSelector->getKeyValue());
}

UToolBar* PMidiEditor::createToolBar(FDefaults* values) {
    auto* bar = new UToolBar(URect(0, 0, getClientRect().getWidth(), PStdButton::getStandardHeight()), "Tools");
    const int b = PStdButton::getStandardWidth();
    int x = 0;
    bar->addSubview(new PStdButton(x, PStdButton::showInfo, showInfoValue.get(), 1, nullptr));
    x += b;
    UValue* solo = getSoloValue();
    if (values && values->getInt(soloStateKey) > 0) solo->setValue(1);
    bar->addSubview(new PStdButton(x, PStdButton::soloEditor, solo, 1, nullptr));
    x += b + toolGap;
    auto* group = new GToolGroup(x);
    group->addTool(new GSelectTool);
    group->addTool(new GDrawTool);
    group->addTool(new PEraseTool);
    group->addTool(new PZoomTool);
    group->addTool(new GLineTool);
    group->addTool(new PMuteTool);
    bar->addSubview(group);
    x = group->getFrame().right + toolGap;
    bar->addSubview(new PStdButton(x, PStdButton::autoscroll, getAutoScrollValue(), 1, nullptr));
    x = addHoverDisplays(bar, x + b + toolGap);
    if (UValue* snap = getSnapValue()) {
        bar->addSubview(new PStdButton(x, PStdButton::snap, snap, 1, nullptr));
        snap->addDependent(noteDisplay);
    }
    addSettings(bar, values, x + b + toolGap);
    return bar;
}

int PMidiEditor::addHoverDisplays(UToolBar* bar, int x) {
    MEditContext* context = getModel();
    hoverTime.reset(new TTimeValue(context ? context->getTimeDomain() : TTimeDomain(), false));
    hoverTime->setEnabled(false);
    noteDisplay->setTimeValue(hoverTime.get());
    const UFont font = getScheme() ? getScheme()->getFont(hoverFontIndex) : UFont();
    int top = 0;
    for (UValue* value : { static_cast<UValue*>(hoverPitch.get()), static_cast<UValue*>(hoverTime.get()) }) {
        auto* display =
            new UTextDisplay(URect(x, top, x + hoverDisplayWidth, top + hoverDisplayHeight), 0, value, nullptr);
        display->setFont(font);
        bar->addSubview(display);
        top += hoverDisplayHeight;
    }
    return x + hoverDisplayWidth + toolGap;
}

void PMidiEditor::addSettings(UToolBar* bar, FDefaults* values, int x) {
    FSharedHolder<MQuantizePresetValue> presets(new MQuantizePresetValue);
    quantizeMenu = new UOptionMenu(URect(), quantizeMenuStyle, presets.get(), nullptr, 0);
    x = addSetting(bar, x, quantizeSettingWidth, "Quantize", nullptr, quantizeMenu);
    lengthSnapValue.reset(new PLengthSnapValue);
    if (values) lengthSnapValue->setValue(values->getInt(lengthSnapKey));
    noteDisplay->setLengthSnap(lengthSnapValue->getSnap());
    x = addSetting(bar, x, lengthSettingWidth, "Length Quant.", "Quantize Length",
                   new UOptionMenu(URect(), settingMenuStyle, lengthSnapValue.get(), nullptr, 0));
    insertVelocity.reset(new UIntValue(0, highestVelocity));
    insertVelocity->setValue(values ? values->getInt(insertVelocityKey) : defaultInsertVelocity);
    noteDisplay->setInsertVelocityValue(insertVelocity.get());
    x = addSetting(bar, x, velocitySettingWidth, "Insert Velocity", "Inserted Notes Velocity",
                   new UValueBox(URect(), 0, insertVelocity.get(), nullptr, 0));
    noteColors.reset(new UStringListValue(colorNames));
    noteColors->setValue(values ? values->getInt(noteColorsKey) : defaultNoteColors);
    noteDisplay->setNoteColorsValue(noteColors.get());
    addSetting(bar, x, colorsSettingWidth, "Colors", nullptr,
               new UOptionMenu(URect(), settingMenuStyle, noteColors.get(), nullptr, 0));
}

// A label in the top row and its control below it, one column wide.
int PMidiEditor::addSetting(UToolBar* bar, int x, int width, const char* label, const char* tip, UView* control) {
    const int m = getScheme() ? getScheme()->getMetric(controlMetric) : 0;
    const int a = getScheme() ? getScheme()->getMetric(marginMetric) : 0;
    auto* title = new ULabel(URect(x, 0, x + width, labelRowHeight - m), label, ULabel::alignLeft, 0);
    // The labels' small face in the tool bar's text colour: the face's own light colour is drawn
    // for dark panels and reads 1.5:1 on the bar's grey.
    if (UScheme* scheme = getScheme()) {
        UFont font = scheme->getFont(labelFontIndex);
        font.setColor(scheme->getFont(barTextFontIndex).getColor());
        title->setFont(font);
    }
    bar->addSubview(title);
    control->setFrame(URect(x, labelRowHeight - m, x + width, labelRowHeight - 3), false);
    if (tip) control->setTooltip(tip);
    bar->addSubview(control);
    return x + width + 2 * a;
}

void PMidiEditor::makePartHistory() {
    MRoot* root = getModelRoot();
    partHistory.reset();
    if (!root || !root->getHistory() || !part) return;
    partHistory.reset(new GFilteredActionProcessor(root->getHistory(), std::make_unique<PMidiPartFilter>(part)));
}

// ---- Axis ----------------------------------------------------------------------------------

bool PMidiEditor::isMusicalAxis() const {
    const PTimeScale* scale = getTimeScale();
    return scale && scale->isBarsBeatsLinear();
}

void PMidiEditor::setMusicalAxis(bool on) {
    PTimeScale* scale = getTimeScale();
    MRoot* root = getModelRoot();
    if (!scale || on == isMusicalAxis()) return;
    if (on && root)
        scale->setBarsBeatsLinear(root->getTempoTrack(), root->getSignatureTrack());
    else if (!on)
        scale->setTimeLinear();
}
