#include "audio/editors/PAudioProcessFunctions.h"

#include "audio/MAudioClipReplaceCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioProcessCommand.h"
#include "audio/PAudioQuestion.h"
#include "audio/PClipAnalysis.h"
#include "audio/PClipDetection.h"
#include "audio/PClipPluginProcess.h"
#include "audio/PClipProcess.h"
#include "audio/editors/PAudioProcessPreferences.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmText.h"
#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolClipProcessing.h"
#include "program/PComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

using Kind = PAudioProcessFunctions::Kind;
using Target = PAudioProcessFunctions::Target;
using Request = PAudioProcessFunctions::Request;

struct WorkRange {
    std::int64_t start { 0 };
    std::int64_t length { 0 };
};

// The published decision goes back to none however the request ends.
class DecisionScope {
public:
    DecisionScope() = default;
    DecisionScope(const DecisionScope&) = delete;
    DecisionScope& operator=(const DecisionScope&) = delete;
    ~DecisionScope() {
        if (published) PClipProcess::setNewVersionDecision(nullptr);
    }
    void publish(bool* decision) {
        PClipProcess::setNewVersionDecision(decision);
        published = true;
    }
    bool isPublished() const { return published; }

private:
    bool published { false };
};

bool isProcessKind(Kind kind) {
    return kind == PAudioProcessFunctions::process || kind == PAudioProcessFunctions::pluginProcess;
}

// The event's frames of its clip, cut to a range selection and to the clip.
WorkRange workRangeOf(const Request& request, const Target& target) {
    MAudioEvent* event = target.event;
    double start = event->getOffset();
    double length = event->getLength();
    if (request.hasRange && target.context) {
        const double before = std::max(0.0, target.context->globalToEvent(event, request.rangeStart));
        const double end = target.context->globalToEvent(event, request.rangeEnd);
        start += before;
        length = std::min(length, end) - before;
    }
    const std::int64_t frames = event->getClip()->getFrameCount();
    WorkRange range;
    range.start = std::clamp<std::int64_t>(std::llround(start), 0, frames);
    range.length = std::clamp<std::int64_t>(std::llround(length), 0, frames - range.start);
    return range;
}

template <class Interface>
Interface* madeAs(FSharedHolder<CmObject>& holder, CmObject* made) {
    holder.reset(made);
    auto* found = dynamic_cast<Interface*>(made);
    if (!found) holder.reset();
    return found;
}

// The process of that registry name, or a plug-in process for that plug-in; null when none can be made.
CmObject* makeProcess(Kind kind, const char* name) {
    if (kind == PAudioProcessFunctions::process) {
        PComponentRegistry* registry = PComponentRegistry::get();
        CmObject* made = registry ? registry->createByName(nullptr, PComponentRegistry::audioProcesses, name) : nullptr;
        if (made && !dynamic_cast<PClipProcess*>(made)) {
            made->release();
            return nullptr;
        }
        return made;
    }
    CmObject* made = FClassRegistry::newInstance(PClipPluginProcess::className);
    auto* plugin = dynamic_cast<PClipPluginProcess*>(made);
    if (!plugin || !dynamic_cast<PClipProcess*>(made)) {
        if (made) made->release();
        return nullptr;
    }
    plugin->setPluginName(name);
    return made;
}

CmObject* makeAnalysis(const char* name) {
    PComponentRegistry* registry = PComponentRegistry::get();
    CmObject* made = registry ? registry->createByName(nullptr, PComponentRegistry::audioAnalyses, name) : nullptr;
    if (made && !dynamic_cast<PClipAnalysis*>(made)) {
        made->release();
        return nullptr;
    }
    return made;
}

// One request over its targets (Algorithms of the entry, steps 3 to 10).
class ProcessWalk {
public:
    ProcessWalk(const Request& request, Kind kind)
        : request(request), kind(kind), name(request.action->getName().getChars()) { }

    int run();

private:
    void noteSharing();
    int runTarget(const Target& target);
    int detect(const Target& target, const WorkRange& range);
    int analyse(const Target& target, WorkRange range);
    int processTarget(const Target& target, const WorkRange& range);
    bool askAboutSharing();
    void addCommand(const Target& target, CmObject* work);
    bool wantsNewVersion(PAudioClip* clip);
    bool newVersionsChosen() const { return newVersions; }

    const Request& request;
    Kind kind;
    std::string name;
    std::vector<Target> targets;
    DecisionScope decisionScope;
    bool newVersions { false };
    bool sharedInSelection { false };
    bool usedElsewhere { false };
    bool dialogShown { false };
    bool questionAsked { false };
    int commands { 0 };
    bool didSomething { false };
    // Per clip: the targets on it, and how many of them the walk reached.
    std::map<PAudioClip*, int> selectedUses;
    std::map<PAudioClip*, int> reached;
};

int ProcessWalk::run() {
    for (const Target& target : request.targets)
        if (PAudioProcessFunctions::isProcessable(target.event->getClip())) targets.push_back(target);
    if (isProcessKind(kind)) noteSharing();
    const int mode = PAudioProcessPreferences::getNewVersionMode();
    if (mode != PAudioProcessPreferences::askMode && (sharedInSelection || usedElsewhere)) {
        newVersions = mode == PAudioProcessPreferences::newVersionsMode;
        decisionScope.publish(&newVersions);
    }
    for (const Target& target : targets) {
        const int result = runTarget(target);
        if (result < 0) return PAudioProcessFunctions::refused;
    }
    // The process dialogs may have changed the published decision: it becomes the mode.
    if (decisionScope.isPublished())
        PAudioProcessPreferences::setNewVersionMode(newVersions ? PAudioProcessPreferences::newVersionsMode
                                                                : PAudioProcessPreferences::skippingMode);
    if (request.perform && commands > 0) {
        GActionProcessorBase* processor = request.processor;
        if (!processor) processor = MCommand::processorOf(targets.front().event->getClip()->getRoot());
        if (processor)
            processor->perform(request.action);
        else
            request.action->perform();
    }
    return didSomething ? PAudioProcessFunctions::done : PAudioProcessFunctions::nothing;
}

void ProcessWalk::noteSharing() {
    for (const Target& target : targets) {
        PAudioClip* clip = target.event->getClip();
        if (++selectedUses[clip] > 1) sharedInSelection = true;
        if (clip->getUseCount() > 1) usedElsewhere = true;
    }
}

int ProcessWalk::runTarget(const Target& target) {
    const WorkRange range = workRangeOf(request, target);
    switch (kind) {
    case PAudioProcessFunctions::detection: return detect(target, range);
    case PAudioProcessFunctions::analysis: return analyse(target, range);
    default: break;
    }
    PAudioClip* clip = target.event->getClip();
    if (++reached[clip] > 1 && !newVersionsChosen()) return PAudioProcessFunctions::nothing;
    if (range.length == 0) return PAudioProcessFunctions::nothing;
    return processTarget(target, range);
}

int ProcessWalk::detect(const Target& target, const WorkRange& range) {
    FSharedHolder<CmObject> holder;
    auto* detection = madeAs<PClipDetection>(holder, FClassRegistry::newInstance(PClipDetection::className));
    if (!detection) return PAudioProcessFunctions::refused;
    detection->setDetectionRange(target.event->getClip(), range.start, range.length);
    detection->setResultTarget(target.event, request.view);
    detection->runDetection();
    didSomething = true;
    return PAudioProcessFunctions::done;
}

int ProcessWalk::analyse(const Target& target, WorkRange range) {
    PAudioClip* clip = target.event->getClip();
    if (range.length <= 1) range = { 0, clip->getFrameCount() };
    FSharedHolder<CmObject> holder;
    auto* analysis = madeAs<PClipAnalysis>(holder, makeAnalysis(name.c_str()));
    if (!analysis) return PAudioProcessFunctions::refused;
    analysis->setAnalysisRange(clip, range.start, range.length);
    if (!dialogShown) {
        dialogShown = true;
        if (!analysis->runAnalysisDialog()) return PAudioProcessFunctions::refused;
    }
    if (!analysis->runAnalysis()) return PAudioProcessFunctions::refused;
    didSomething = true;
    return PAudioProcessFunctions::done;
}

int ProcessWalk::processTarget(const Target& target, const WorkRange& range) {
    FSharedHolder<CmObject> holder(makeProcess(kind, name.c_str()));
    auto* work = dynamic_cast<PClipProcess*>(holder.get());
    if (!work)
        return kind == PAudioProcessFunctions::process ? PAudioProcessFunctions::nothing
                                                       : PAudioProcessFunctions::refused;
    auto* plugin = dynamic_cast<PClipPluginProcess*>(holder.get());
    if (kind == PAudioProcessFunctions::pluginProcess && !plugin->prepare()) return PAudioProcessFunctions::refused;
    work->setClip(target.event->getClip());
    work->setRange(range.start, range.length);
    if (!dialogShown) {
        dialogShown = true;
        if (!work->runInteractively(0)) return PAudioProcessFunctions::refused;
        // The following targets take the plug-in the dialog settled on.
        if (plugin && plugin->getFullPluginName()) name = plugin->getFullPluginName();
    }
    if (!questionAsked && !askAboutSharing()) return PAudioProcessFunctions::refused;
    addCommand(target, holder.get());
    return PAudioProcessFunctions::done;
}

// Asked once, before the first command, when the mode leaves it to the user.
bool ProcessWalk::askAboutSharing() {
    questionAsked = true;
    if (PAudioProcessPreferences::getNewVersionMode() != PAudioProcessPreferences::askMode ||
        decisionScope.isPublished())
        return true;
    if (!sharedInSelection && !usedElsewhere) return true;
    const char* question = sharedInSelection ? PAudioProcessFunctions::sharedInSelectionQuestion
                                             : PAudioProcessFunctions::usedElsewhereQuestion;
    const char* first =
        sharedInSelection ? PAudioProcessFunctions::skipDoublesButton : PAudioProcessFunctions::continueButton;
    bool ticked = false;
    const int answer = PAudioQuestion::askWithDontAskAgain(question, first, PAudioProcessFunctions::newVersionButton,
                                                           PAudioProcessFunctions::cancelButton, ticked);
    if (answer != 1 && answer != 2) return false;
    newVersions = answer == 2;
    if (ticked)
        PAudioProcessPreferences::setNewVersionMode(newVersions ? PAudioProcessPreferences::newVersionsMode
                                                                : PAudioProcessPreferences::skippingMode);
    return true;
}

// A clip whose every use is among the targets stays with the first of them;
// the others, and every target of a clip used elsewhere too, get a version of their own.
bool ProcessWalk::wantsNewVersion(PAudioClip* clip) {
    if (!newVersions || clip->getUseCount() <= 1) return false;
    const bool usedOnlyHere = clip->getUseCount() <= selectedUses[clip];
    return !(usedOnlyHere && reached[clip] == 1);
}

void ProcessWalk::addCommand(const Target& target, CmObject* work) {
    PAudioClip* clip = target.event->getClip();
    if (wantsNewVersion(clip)) {
        auto* version = static_cast<PAudioClip*>(clip->clone());
        version->setRoot(clip->getRoot());
        auto* replace = new MAudioClipReplaceCommand(target.event, target.context->getNode(), version);
        replace->setFlag(MAudioClipReplaceCommand::poolModeFlag, true);
        version->release();
        auto* replaceAction = new GAction(MCommand::actionCategory, MCommand::actionName);
        replace->fillAction(replaceAction, PAudioProcessFunctions::subActionTitle, clip->getRoot());
        replace->release();
        request.action->addSubAction(replaceAction);
        dynamic_cast<PClipProcess*>(work)->setClip(version);
        clip = version;
    }
    auto* command = new PAudioProcessCommand(work);
    auto* processAction = new GAction(MCommand::actionCategory, MCommand::actionName);
    command->fillAction(processAction, PAudioProcessFunctions::subActionTitle, clip->getRoot());
    command->release();
    request.action->addSubAction(processAction);
    ++commands;
    didSomething = true;
}

// The pool's processing of its clips.
class PoolClipProcessing : public PPoolClipProcessing {
public:
    int processClip(PMediaDescriptor* clip, GAction* action, std::int64_t start, std::int64_t length, bool query,
                    bool withoutDialog) override {
        return PAudioProcessFunctions::processClip(dynamic_cast<PAudioClip*>(clip), action, start, length, query,
                                                   withoutDialog);
    }
};

PoolClipProcessing poolClipProcessing;
[[maybe_unused]] PPoolClipProcessing* const replacedPoolProcessing = PPoolClipProcessing::install(&poolClipProcessing);

}  // namespace

PAudioProcessFunctions::Kind PAudioProcessFunctions::kindOf(const GAction* action) {
    if (!action) return notHandled;
    if (action->getName() == detectSilenceName) return detection;
    const CmText& category = action->getCategory();
    if (category == processCategory) return process;
    if (category == pluginCategory) return pluginProcess;
    if (category == analyzeCategory) return analysis;
    return notHandled;
}

bool PAudioProcessFunctions::isPluginAvailable(const char* name) {
    return !name || PClipPluginProcess::isUsable(name);
}

bool PAudioProcessFunctions::isProcessable(PAudioClip* clip) {
    if (!clip || clip->getMediaStatus() != PMediaDescriptor::available) return false;
    if (clip->hasMediaFlag(PMediaDescriptor::beingEditedFlag)) return false;
    AudioCluster* cluster = clip->getAudioCluster();
    return cluster && !cluster->isWriteProtected();
}

int PAudioProcessFunctions::processEvents(const Request& request) {
    const Kind kind = kindOf(request.action);
    if (kind == notHandled) return nothing;
    if (request.targets.empty()) return refused;
    if (request.query) {
        PAudioClip* clip = request.targets.front().event->getClip();
        if (clip && !isProcessable(clip)) return refused;
        if (kind == pluginProcess && !isPluginAvailable(request.action->getName().getChars())) return refused;
        return done;
    }
    ProcessWalk walk(request, kind);
    return walk.run();
}

int PAudioProcessFunctions::processClip(PAudioClip* clip, GAction* action, std::int64_t start, std::int64_t length,
                                        bool query, bool withoutDialog) {
    const Kind kind = kindOf(action);
    if (kind == notHandled || kind == detection) return nothing;
    if (!isProcessable(clip)) return refused;
    const std::string name = action->getName().getChars();
    if (kind == analysis) {
        if (query) return done;
        if (length <= 1) {
            start = 0;
            length = clip->getFrameCount();
        }
        FSharedHolder<CmObject> holder;
        auto* work = madeAs<PClipAnalysis>(holder, makeAnalysis(name.c_str()));
        if (!work) return nothing;
        work->setAnalysisRange(clip, start, length);
        if (!withoutDialog && !work->runAnalysisDialog()) return refused;
        return work->runAnalysis() ? done : refused;
    }
    if (length < 1) return refused;
    if (query) return kind == process || isPluginAvailable(name.c_str()) ? done : refused;
    FSharedHolder<CmObject> holder(makeProcess(kind, name.c_str()));
    auto* work = dynamic_cast<PClipProcess*>(holder.get());
    if (!work) return refused;
    auto* plugin = dynamic_cast<PClipPluginProcess*>(holder.get());
    if (plugin && !plugin->prepare()) return refused;
    work->setClip(clip);
    work->setRange(start, length);
    if (!withoutDialog) {
        if (!work->runInteractively(0)) return refused;
        if (plugin && plugin->getFullPluginName()) action->setName(plugin->getFullPluginName());
    }
    auto* command = new PAudioProcessCommand(holder.get());
    command->fillAction(action, action->getTitle().getChars(), clip->getRoot());
    command->release();
    return done;
}
