#include "audio/editors/PAudioTrackView.h"

#include "audio/MAudioClipReplaceCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/PPeakColumnCache.h"
#include "audio/editors/PAudioTrackControls.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MEventFilter.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GSelectTool.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "media/PPool.h"
#include "program/PComponentRegistry.h"
#include "program/PViewClass.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TransportDevice.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PAudioTrackView, PTrackView, 0)

namespace {

UTranslationRecord replaceAllText { PAudioTrackView::replaceAllQuestion };
UTranslationRecord allText { PAudioTrackView::allButton };
UTranslationRecord onlyThisText { PAudioTrackView::onlyThisButton };
UTranslationRecord cancelText { PAudioTrackView::cancelButton };

constexpr int allAnswer { 1 };
constexpr int onlyThisAnswer { 2 };

// Events whose data node is one clip.
class ClipFilter : public MEventFilter {
public:
    explicit ClipFilter(const PAudioClip* clip) : clip(clip) { }
    bool accept(const MEvent* event) override { return event->getNode() == clip; }

private:
    const PAudioClip* clip { nullptr };
};

bool registerAudioViews() {
    PAudioTrackView::registerViews();
    return true;
}

const FInitializer viewsHook(&registerAudioViews, PAudioTrackView::startUpHookName);

}  // namespace

PAudioTrackView::PAudioTrackView() = default;

PAudioTrackView::PAudioTrackView(MAudioTrackEvent* track, MEditContext* context) : PTrackView(track, context) {
    setLaneFlags(getLaneFlags() | sortedDrawingFlag | slipEditingFlag);
    if (UValue* stereo = stereoValue()) stereo->addDependent(this);
}

PAudioTrackView::~PAudioTrackView() {
    if (UValue* stereo = stereoValue()) stereo->removeDependent(this);
}

MAudioTrackEvent* PAudioTrackView::getAudioTrack() const {
    return static_cast<MAudioTrackEvent*>(getTrack());
}

UValue* PAudioTrackView::stereoValue() const {
    MAudioTrackEvent* track = getAudioTrack();
    MAudioTrack* audio = track ? track->getAudioTrack() : nullptr;
    return audio ? audio->getStereoValue() : nullptr;
}

bool PAudioTrackView::isTrackLocked() const {
    return getTrack() && getTrack()->isLocked();
}

void PAudioTrackView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == stereoValue()) {
        if (getWindow() && isVisible()) redrawRect(getClientRect());
        return;
    }
    PTrackView::update(sender, message);
}

// ---- Double-click: an empty audio part between the locators -------------------------------

bool PAudioTrackView::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (controller && controller->pollModifiers() != 0) return false;
    PTrackViewList* list = getList();
    GTool* tool = list ? list->getTool() : nullptr;
    if (isTrackLocked() || !tool || !(tool->isKindOf("GSelectTool") || tool->isKindOf("PRangeSelectTool")))
        return false;
    if (CmObject* object = findObjectAt(point)) {
        auto* audio = dynamic_cast<MAudioEvent*>(object);
        if (!audio || !openFadeEditorAt(audio, point, true) || !controller || !controller->isDoubleClick())
            return false;
        return openFadeEditorAt(audio, point, false);
    }
    return createPartAt(point);
}

bool PAudioTrackView::createPartAt(const UPoint& point) {
    TransportDevice* transport = TransportDevice::get();
    if (!transport) return false;
    const double time = secondsAt(point.x);
    const double left = transport->getLeftLocator().getValueIn(TTimeDomain());
    const double right = transport->getRightLocator().getValueIn(TTimeDomain());
    const double position = transport->getPosition().getValueIn(TTimeDomain());
    const bool recordingInside = transport->isRecordOn() && position >= left && position <= right;
    if (!(left < right && left <= time && time <= right) || recordingInside) return false;
    UController* controller = UController::get();
    if (!controller || !controller->isDoubleClick()) return false;
    MEditContext* context = getContext();
    MAudioTrackEvent* track = getAudioTrack();
    MEvent* part = context ? context->getDefaultKind() : nullptr;
    if (!part || !track) return true;
    context->setStart(part, left);
    context->setEnd(part, right);
    part->setPriority(track->nextEventNumber(part));
    part->setSelected(true);
    // The insertion takes the new part's reference over.
    track->insertIntoNode(part, createPartDescription);
    return true;
}

// ---- "Replace Audio" ------------------------------------------------------------------------

bool PAudioTrackView::dropOntoEvent(MEvent* event, CmObject* object) {
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    auto* clip = dynamic_cast<PAudioClip*>(object);
    if (isTrackLocked() || !audio || !clip || dynamic_cast<MEvent*>(object)) return false;
    return replaceClip(audio, clip);
}

bool PAudioTrackView::replaceClip(MAudioEvent* event, PAudioClip* clip) {
    MRoot* root = getContext() ? getContext()->getRoot() : nullptr;
    if (auto* pool = root ? dynamic_cast<PPool*>(root->getPool()) : nullptr) {
        clip = dynamic_cast<PAudioClip*>(pool->importMediaDescriptor(clip, nullptr));
        if (!clip) return false;
    }
    PAudioClip* former = event->getClip();
    int answer = onlyThisAnswer;
    if (former && former->getReferrerCount() >= 2) {
        answer = UAlert::showWithDontShowAgain(getTranslatedString(&replaceAllText), getTranslatedString(&allText),
                                               getTranslatedString(&onlyThisText), getTranslatedString(&cancelText),
                                               nullptr);
        if (answer != allAnswer && answer != onlyThisAnswer) return false;
    }
    FSharedHolder<MCommand> command;
    if (answer == allAnswer && root) {
        ClipFilter filter(former);
        std::vector<MEvent*> users;
        root->collectMatching(filter, users, true);
        auto* macro = new MMacroCommand;
        command.reset(macro);
        for (MEvent* user : users)
            if (auto* audio = dynamic_cast<MAudioEvent*>(user); audio && audio->getParent())
                macro->append(new MAudioClipReplaceCommand(audio, audio->getParent(), clip));
        if (macro->isEmpty()) return false;
    } else {
        command.reset(new MAudioClipReplaceCommand(event, getAudioTrack()->getNode(), clip));
    }
    command->perform(replaceAudioDescription, root);
    return true;
}

// ---- Registration ---------------------------------------------------------------------------

void PAudioTrackView::registerViews() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry) return;
    registry->registerView("MAudioTrackFolder", PViewClass::trackLane, "Audio Track View", &makeLane);
    registry->registerView("MAudioTrackFolder", PViewClass::trackControls, "Audio Track Controls", &makeControls);
}

CmObject* PAudioTrackView::makeLane(CmObject* model, CmObject* argument) {
    auto* folder = dynamic_cast<MAudioTrackFolder*>(model);
    auto* given = dynamic_cast<MEditContext*>(argument);
    MAudioTrackEvent* track = folder ? folder->getAudioTrackEvent() : nullptr;
    if (!track || !given) return nullptr;
    FSharedHolder<MEditContext> context(new MEditContext(given, track));
    return new PAudioTrackView(track, context.get());
}

CmObject* PAudioTrackView::makeControls(CmObject* model, CmObject*) {
    auto* folder = dynamic_cast<MAudioTrackFolder*>(model);
    return folder ? new PAudioTrackControls(folder) : nullptr;
}
