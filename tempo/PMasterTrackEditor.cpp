#include "tempo/PMasterTrackEditor.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GDrawTool.h"
#include "graphed/GFilteredActionProcessor.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "graphed/GToolGroup.h"
#include "gui/application/UController.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URationalValueBox.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/ULabel.h"
#include "gui/views/UScrollView.h"
#include "gui/views/UToolBar.h"
#include "program/PStdButton.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "tempo/MTempoEvent.h"
#include "tempo/MTempoHistoryFilter.h"
#include "tempo/PSignatureView.h"
#include "tempo/PTempoScale.h"
#include "tempo/PTempoScaleView.h"
#include "tempo/PTempoTrack.h"
#include "tempo/PTempoViewer.h"
#include "tools/PEraseTool.h"
#include "tools/PZoomTool.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoValue.h"
#include "transport/TTimeSignature.h"

#include <algorithm>

#include <memory>

TARVEX_DEFINE_CLASS(PMasterTrackEditor, MTimeEditor, 0)

namespace {

UTranslationRecord masterTitle { "Tempo Track" };
UTranslationRecord masterSwitchText { "Master" };
UTranslationRecord masterTempoText { "Tempo" };
UTranslationRecord masterCurveText { "Curve" };
UTranslationRecord masterInsertCurveText { "Insert Curve" };
UTranslationRecord masterSignatureText { "Signature" };
UTranslationRecord masterJumpText { "Jump" };
UTranslationRecord masterRampText { "Ramp" };

constexpr int masterMarginMetric { 0 };
constexpr int masterBarMetric { 6 };
constexpr int masterLabelWidth { 80 };
constexpr int masterLabelHeight { 12 };
constexpr int masterLabelFont { 2 };
// The label row and the control row share the editor's tool bar height.
constexpr int masterControlHeight { 16 };
constexpr int masterGroupStep { 85 };
constexpr int masterSwitchWidth { 60 };
constexpr int masterGap { 20 };
// Pane flags of the installed lanes.
constexpr std::uint32_t masterTempoPaneFlags { 15 };
constexpr std::uint32_t masterSignaturePaneFlags { 16 };
constexpr std::uint16_t masterTempoDisplayStyle { 1 };
constexpr int masterTempoDisplayFont { 5 };

// The menus of the window's own menu bar: category, name and shown text of
// each command; a line without a category is a separator.
struct MasterMenuLine {
    const char* category;
    const char* name;
    UTranslationRecord* title;
};
UTranslationRecord masterMenuClose { "Close" };
UTranslationRecord masterMenuUndo { "Undo" };
UTranslationRecord masterMenuRedo { "Redo" };
UTranslationRecord masterMenuDelete { "Delete" };
UTranslationRecord masterMenuSelectAll { "Select All" };
UTranslationRecord masterMenuSelectNone { "Select None" };
UTranslationRecord masterMenuSelectinLoop { "Select in Loop" };
UTranslationRecord masterMenuLocatorstoSelection { "Locators to Selection" };
UTranslationRecord masterMenuLocateSelection { "Locate Selection" };
UTranslationRecord masterMenuLoopSelection { "Loop Selection" };
const MasterMenuLine masterFileMenu[] { { "File", "Close", &masterMenuClose } };
const MasterMenuLine masterEditMenu[] {
    { "Edit", "Undo", &masterMenuUndo },
    { "Edit", "Redo", &masterMenuRedo },
    { nullptr, nullptr, nullptr },
    { "Edit", "Delete", &masterMenuDelete },
    { nullptr, nullptr, nullptr },
    { "Edit", "Select All", &masterMenuSelectAll },
    { "Edit", "Select None", &masterMenuSelectNone },
    { "Edit", "Select in Loop", &masterMenuSelectinLoop },
    { "Edit", "Locators to Selection", &masterMenuLocatorstoSelection },
    { "Edit", "Locate Selection", &masterMenuLocateSelection },
    { "Edit", "Loop Selection", &masterMenuLoopSelection },
};
UTranslationRecord masterFileText { "File" };
UTranslationRecord masterEditText { "Edit" };

UStringListValue* newCurveValue() {
    const char* const items[] { getTranslatedString(&masterJumpText), getTranslatedString(&masterRampText), nullptr };
    return new UStringListValue(items);
}

}  // namespace

PMasterTrackEditor::PMasterTrackEditor(PTempoTrack* node, MEditContext* context)
    : MTimeEditor(URect(80, 80, 580, 410), windowStyle, context) {
    if (node && context) build(node, context);
    // The lane holds the node from here.
    if (node) node->release();
}

PMasterTrackEditor::~PMasterTrackEditor() = default;

PMasterTrackEditor* PMasterTrackEditor::openForRoot(MRoot* root) {
    if (root == nullptr) return nullptr;
    PTempoTrack* node = PTempoTrack::createForRoot(root);
    if (node == nullptr) return nullptr;
    FSharedHolder<MEditContext> context(new MEditContext(root, node));
    return new PMasterTrackEditor(node, context.get());
}

void PMasterTrackEditor::build(PTempoTrack* node, MEditContext* context) {
    MRoot* root = context->getRoot();
    setTitle(getTranslatedString(&masterTitle));
    const UScheme* scheme = getScheme();
    const int a = scheme ? scheme->getMetric(masterMarginMetric) : 8;
    const int bar = scheme ? scheme->getMetric(masterBarMetric) : 16;
    const int width = getWidth();
    const int height = getHeight();
    const URect panes(a + rulerWidth, 2 * a + controlRow, width - a, height - a);
    createTimeScale(panes);
    zoom.reset(new UScale);
    zoom->setMaximumFactor(highestZoom);
    zoom->setMinimumFactor(lowestZoom);
    zoom->setFactor(lowestZoom);
    tempoLane = new PTempoViewer(URect(0, laneTop, panes.getWidth(), panes.getHeight()), context);
    tempoLane->setVerticalScale(zoom.get());
    installTimeView(tempoLane, URect(0, laneTop, panes.getWidth(), panes.getHeight()), masterTempoPaneFlags);
    signatureLane =
        new PSignatureView(URect(0, signatureTop, panes.getWidth(), laneTop), root->getSignatureTrack(), context);
    installTimeView(signatureLane, URect(0, signatureTop, panes.getWidth(), laneTop), masterSignaturePaneFlags);
    attachTimeContext();
    // The tool group is not there yet: both lanes start with the select tool.
    for (GViewer* lane : { static_cast<GViewer*>(tempoLane), static_cast<GViewer*>(signatureLane) }) {
        FSharedHolder<GSelectTool> tool(new GSelectTool);
        lane->setTool(tool.get());
    }
    tempoRuler = new PTempoScaleView(URect(a, 2 * a + 50, a + rulerWidth, height - a), laneTop - signatureTop, bar);
    tempoRuler->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowBottom);
    addSubview(tempoRuler);
    tempoLane->setTempoRuler(tempoRuler->getScale());
    // The ruler scrolls with the lane: both panes read one position.
    if (UScrollView* pane = tempoLane->getPane())
        tempoRuler->getScrollView()->setVerticalScrollValue(pane->getVerticalScrollValue());
    tempoShown.reset(new UIntValue(1, 300));
    auto* shown = new UTextDisplay(URect(a, 2 * a + controlRow, a + rulerWidth, 2 * a + 50), masterTempoDisplayStyle,
                                   tempoShown.get(), nullptr);
    if (scheme) shown->setFont(scheme->getFont(masterTempoDisplayFont));
    addSubview(shown);
    tempoLane->setTempoDisplay(tempoShown.get());
    buildControls();
    if (GActionProcessor* parent = root->getHistory())
        history.reset(new GFilteredActionProcessor(parent, std::make_unique<MTempoHistoryFilter>(root)));
    selectFirsts(node);
    tempoLane->layoutLane();
    if (const UController* controller = UController::get(); controller && controller->isNoMdi()) buildMenuBar();
}

void PMasterTrackEditor::buildMenuBar() {
    GCommandManager* table = GCommandManager::getGlobal();
    if (table == nullptr) return;
    auto addLines = [table](UMenu* menu, const MasterMenuLine* line, const MasterMenuLine* end) {
        for (; line != end; ++line) {
            if (line->category == nullptr) {
                menu->appendItem(UMenuItem::separatorText, 0, nullptr);
                continue;
            }
            const char* title = getTranslatedString(line->title);
            menu->appendItem(title, 0, table->findOrAddCommand(line->category, line->name, title));
        }
    };
    auto* bar = new UMenuBar;
    auto* file = new UMenu(getTranslatedString(&masterFileText));
    addLines(file, std::begin(masterFileMenu), std::end(masterFileMenu));
    auto* edit = new UMenu(getTranslatedString(&masterEditText));
    addLines(edit, std::begin(masterEditMenu), std::end(masterEditMenu));
    bar->addMenu(file);
    bar->addMenu(edit);
    setMenuBar(bar);
    bar->release();
}

void PMasterTrackEditor::buildControls() {
    const TTempoTrack* track = tempoLane->getTempoTrack();
    // The label's text is its shown value: as a title it would sit right of an empty
    // value field that takes most of the width, leaving the text a few pixels. A label
    // font taller than the usual label row makes the row as tall as the font.
    const UScheme* labelScheme = getScheme();
    UFont labelFont;
    if (labelScheme) labelFont = labelScheme->getFont(masterLabelFont);
    labelFont.setColor(UColor(0));
    int labelHeight = masterLabelHeight;
    {
        UDrawPort port(this);
        port.setFont(labelFont);
        UFontMetrics metrics;
        port.getFontMetrics(&metrics);
        labelHeight = std::max(labelHeight, metrics.ascent + metrics.descent);
    }
    labelHeight = std::max(labelHeight, GEditor::toolBarHeight - masterControlHeight);
    auto* bar = new UToolBar(URect(0, 0, getClientRect().getWidth(), labelHeight + masterControlHeight), "Tools");
    auto* group = new GToolGroup(0);
    group->addTool(new GSelectTool);
    // The tools that remove and look closer come before drawing.
    group->addTool(new PEraseTool);
    group->addTool(new PZoomTool);
    group->addTool(new GDrawTool);
    bar->addSubview(group);
    int left = group->getFrame().right + masterGap;
    const int top = 0;
    master.reset(new UValue);
    master->setValue(track && !track->isFixedMode() ? 1 : 0);
    auto* masterSwitch = new UTextSwitch(
        URect(left, top + labelHeight, left + masterSwitchWidth, top + labelHeight + masterControlHeight), nullptr,
        getTranslatedString(&masterSwitchText), 0, master.get());
    master->setClient(this, masterTag);
    bar->addSubview(masterSwitch);
    left += masterSwitchWidth + masterGap;
    const int button = PStdButton::getStandardWidth();
    bar->addSubview(new PStdButton(left, PStdButton::autoscroll, getAutoScrollValue(), 1, nullptr));
    left += button;
    bar->addSubview(new PStdButton(left, PStdButton::snap, getSnapValue(), 1, nullptr));
    left += button + masterGap;
    // A label above each field: a display would paint its black field under the text.
    auto addLabel = [bar, top, labelHeight, &labelFont](int x, const char* text) {
        auto* label = new ULabel(URect(x, top, x + masterLabelWidth, top + labelHeight), text, ULabel::alignLeft, 0);
        label->setFont(labelFont);
        bar->addSubview(label);
    };
    const URect row(0, top + labelHeight, 0, top + labelHeight + masterControlHeight);
    tempo.reset(new TTempoValue);
    tempo->setDecimals(4);
    addLabel(left, getTranslatedString(&masterTempoText));
    bar->addSubview(
        new UValueBox(URect(left, row.top, left + masterLabelWidth, row.bottom), 0, tempo.get(), nullptr, 0));
    tempoLane->setTempoValue(tempo.get());
    left += masterGroupStep;
    curve.reset(newCurveValue());
    addLabel(left, getTranslatedString(&masterCurveText));
    bar->addSubview(
        new UOptionMenu(URect(left, row.top, left + masterLabelWidth, row.bottom), 0, curve.get(), nullptr, 0));
    tempoLane->setCurveValue(curve.get());
    left += masterGroupStep;
    insertCurve.reset(newCurveValue());
    addLabel(left, getTranslatedString(&masterInsertCurveText));
    bar->addSubview(
        new UOptionMenu(URect(left, row.top, left + masterLabelWidth, row.bottom), 0, insertCurve.get(), nullptr, 0));
    tempoLane->setInsertCurveValue(insertCurve.get());
    left += masterGroupStep + masterGap;
    signature.reset(new TSignatureValue);
    addLabel(left, getTranslatedString(&masterSignatureText));
    bar->addSubview(
        new URationalValueBox(URect(left, row.top, left + masterLabelWidth, row.bottom), 0, nullptr, signature.get()));
    signatureLane->setSignatureValue(signature.get());
    setToolBar(bar);
}

void PMasterTrackEditor::selectFirsts(PTempoTrack* node) {
    if (node->getEventCount() > 0) {
        tempoLane->selectObject(node->getEventAt(0), true);
        tempoLane->showSelection(tempoLane->getSelection());
        tempoLane->refreshControls();
    }
    TSignatureTrack* signatures = signatureLane->getSignatureTrack();
    if (signatures == nullptr) return;
    TSignatureAccessor reader(signatures, TSignatureAccessor::readMode);
    reader.first();
    if (const TTimeSignature* first = reader.current()) {
        GSelection* selection = signatureLane->getSelection();
        selection->add(const_cast<TTimeSignature*>(first));
        signatureLane->showSelection(selection);
    }
}

GActionProcessorBase* PMasterTrackEditor::getActionProcessor() const {
    return history ? history.get() : MTimeEditor::getActionProcessor();
}

void PMasterTrackEditor::masterChanged() {
    TTempoTrack* track = tempoLane ? tempoLane->getTempoTrack() : nullptr;
    if (track == nullptr) return;
    track->setFixedMode(master->getValue() == 0);
}

void PMasterTrackEditor::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == master.get()) {
        masterChanged();
        return;
    }
    MRoot* root = getModelRoot();
    if (sender != nullptr && sender == root && tempoLane) {
        const TTempoTrack* track = root->getTempoTrack();
        if (track && (track->getChangeFlags() & TTempoTrack::fixedChanged))
            master->setValue(track->isFixedMode() ? 0 : 1);
    }
    MTimeEditor::update(sender, message);
}

int PMasterTrackEditor::handleMessage(FMessage* message) {
    if (message->isNamed(modelCompareMessage)) {
        const CmObject* model = message->getObjectAttribute(modelAttribute);
        MRoot* root = getModelRoot();
        return root && model &&
                       (model == root->getTempoTrack() || model == static_cast<CmObject*>(root->getSignatureTrack()))
                   ? 1
                   : 0;
    }
    return MTimeEditor::handleMessage(message);
}

// ---- Stored state -------------------------------------------------------------------------------

FDefaults* PMasterTrackEditor::stateSection() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(settingsKey, 0) : nullptr;
}

bool PMasterTrackEditor::show() {
    if (!shownBefore && tempoLane) {
        shownBefore = true;
        restoreState();
    }
    return MTimeEditor::show();
}

void PMasterTrackEditor::destroy() {
    if (tempoLane && shownBefore) storeState();
    MTimeEditor::destroy();
}

void PMasterTrackEditor::restoreState() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr) return;
    if (auto* size = dynamic_cast<UPoint*>(pool->getObject(settingsKey, sizeKey, "UPoint"))) setSize(*size);
    if (auto* location = dynamic_cast<UPoint*>(pool->getObject(settingsKey, locationKey, "UPoint")))
        setLocation(*location);
    FDefaults* values = stateSection();
    if (values == nullptr || values->isEmpty()) return;
    loadDefaults(values, 0);
    double factor = lowestZoom;
    if (values->readDouble(verticalZoomKey, factor)) zoom->setFactor(factor);
    std::int32_t position = 0;
    UScrollView* pane = tempoLane->getPane();
    if (pane && values->readInt(verticalScrollKey, position)) pane->setVerticalPosition(position);
}

void PMasterTrackEditor::storeState() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* values = stateSection();
    if (pool == nullptr || values == nullptr) return;
    auto* size = new UPoint;
    getSize(*size);
    pool->setObject(settingsKey, sizeKey, size);
    auto* location = new UPoint;
    getLocation(*location);
    pool->setObject(settingsKey, locationKey, location);
    saveDefaults(values, 0);
    values->setDouble(verticalZoomKey, zoom->getFactor());
    const UScrollView* pane = tempoLane->getPane();
    values->setInt(verticalScrollKey, pane ? pane->getVerticalPosition() : 0);
}

bool PMasterTrackEditor::layoutSubviews(const URect& oldClientRect) {
    const bool done = MTimeEditor::layoutSubviews(oldClientRect);
    if (tempoLane) tempoLane->layoutLane();
    return done;
}
