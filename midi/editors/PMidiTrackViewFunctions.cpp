// The MIDI menu on the project window: the MIDI lane runs a function on the
// selected parts of every track of its editor as one undo step.

#include "midi/editors/PMidiTrackView.h"

#include "collect/CmArray.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GSelection.h"
#include "midi/MDeleteContCommand.h"
#include "midi/MDeleteDoublesCommand.h"
#include "midi/MFreezeQuantizeCommand.h"
#include "midi/MLegatoCommand.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MQuantizeCommand.h"
#include "midi/MQuantizeEndsCommand.h"
#include "midi/MUndoQuantizeCommand.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiTransposeCommand.h"
#include "midi/PMidiVelocityCommand.h"
#include "midi/PRemoveNotesCommand.h"
#include "midi/PRemoveNotesSetupDialog.h"
#include "midi/PTransposeSetupDialog.h"
#include "midi/PVelocitySetupDialog.h"
#include "storage/FDefaultPool.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTrackViewList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* editorSection { "PMidiEditor" };
constexpr const char* insertVelocityKey { "Insert Velocity" };
constexpr const char* autoQuantizeName { "Auto Quantize" };
constexpr const char* dissolvePartName { "Dissolve Part" };

UTranslationRecord quantizeTitle { "Quantize" };
UTranslationRecord quantizeEndsTitle { "Quantize Ends" };
UTranslationRecord undoQuantizeTitle { "Undo Quantize" };
UTranslationRecord freezeQuantizeTitle { "Freeze Quantize" };
UTranslationRecord legatoTitle { "Legato" };
UTranslationRecord deleteDoublesTitle { "Delete Doubles" };
UTranslationRecord deleteControllersTitle { "Delete Controllers" };
UTranslationRecord deleteNotesTitle { "Delete Notes" };
UTranslationRecord transposeTitle { "Transpose" };
UTranslationRecord velocityTitle { "Velocity" };
UTranslationRecord fixedVelocityTitle { "Fixed Velocity" };

struct PartFunction {
    const char* name;
    UTranslationRecord* title;
    bool (*dialog)();
};

const std::array<PartFunction, 12> partFunctions { {
    { "Quantize", &quantizeTitle, nullptr },
    { autoQuantizeName, &quantizeTitle, nullptr },
    { "Quantize Ends", &quantizeEndsTitle, nullptr },
    { "Undo Quantize", &undoQuantizeTitle, nullptr },
    { "Freeze Quantize", &freezeQuantizeTitle, nullptr },
    { "Legato", &legatoTitle, nullptr },
    { "Delete Doubles", &deleteDoublesTitle, nullptr },
    { "Delete Controllers", &deleteControllersTitle, nullptr },
    { "Delete Notes", &deleteNotesTitle, &runRemoveNotesDialog },
    { "Transpose", &transposeTitle, &runTransposeDialog },
    { "Velocity", &velocityTitle, &runVelocityDialog },
    { "Fixed Velocity", &fixedVelocityTitle, nullptr },
} };

const PartFunction* partFunctionNamed(const CmText& name) {
    for (const PartFunction& function : partFunctions)
        if (std::strcmp(name.getChars(), function.name) == 0) return &function;
    return nullptr;
}

bool hasEvents(const MEvent* event) {
    const auto* part = dynamic_cast<const MMidiPartEvent*>(event);
    return part && part->getNode() && part->getNode()->getEventCount() > 0;
}

// The whole-parts switch for one run.
class WholeParts {
public:
    WholeParts() { MMidiNoteSet::setWholeParts(true); }
    WholeParts(const WholeParts&) = delete;
    WholeParts& operator=(const WholeParts&) = delete;
    ~WholeParts() { MMidiNoteSet::setWholeParts(false); }
};

// The commands derive the part's own level from the context of its lane (Quantize Ends: of the dispatching lane).
MMacroCommand* buildPartCommand(const std::string& name, MMidiPartEvent* part, const MContext* context,
                                const MContext* dispatching, std::int32_t fixedVelocity) {
    if (name == "Quantize" || name == autoQuantizeName) return new MQuantizeCommand(part, context);
    if (name == "Quantize Ends") return new MQuantizeEndsCommand(part, dispatching);
    if (name == "Undo Quantize") return new MUndoQuantizeCommand(part);
    if (name == "Freeze Quantize") return new MFreezeQuantizeCommand(part);
    if (name == "Legato") return new MLegatoCommand(part, context);
    if (name == "Delete Doubles") return new MDeleteDoublesCommand(part);
    if (name == "Delete Controllers") return new MDeleteContCommand(part);
    if (name == "Delete Notes") return new PRemoveNotesCommand(part);
    if (name == "Transpose") return new PMidiTransposeCommand(part);
    if (name == "Velocity") return new PMidiVelocityCommand(part, PMidiVelocityCommand::storedSettings);
    return new PMidiVelocityCommand(part, fixedVelocity);
}

// Every action of the entry, depth first, the entry itself first.
void listActions(GAction* action, std::vector<GAction*>& out) {
    out.push_back(action);
    for (int index = 0; index < action->countSubActions(false); ++index)
        listActions(action->getSubActionAt(index), out);
}

}  // namespace

// One run of a part function: its candidates, its batch and what became of it.
struct PMidiTrackView::PartRun {
    const PartFunction& function;
    PTrackViewList& list;
    CmArray& candidates;
    MMacroCommand& batch;
    MMacroCommand* replaced { nullptr };
    GAction* replacedEntry { nullptr };
    bool cancelled { false };
    bool built { false };
};

int PMidiTrackView::handleMessage(FMessage* message) {
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action && action->getCategory() == PMidiSetup::midiCategory) {
            PMidiSetup* setup = PMidiSetup::getSetup();
            const int answer = setup ? setup->handleMidiCommand(action, query) : 0;
            if (answer != 0) return answer;
            return doMidiFunction(*action, query);
        }
    }
    return PTrackView::handleMessage(message);
}

int PMidiTrackView::doMidiFunction(GAction& action, bool query) {
    if (std::strcmp(action.getName().getChars(), dissolvePartName) == 0) return dissolvePart(&action, query);
    const PartFunction* function = partFunctionNamed(action.getName());
    if (!function) return 0;
    if (query) return canRunMidiFunction() ? 1 : 0;
    auto* list = dynamic_cast<PTrackViewList*>(getSuperview());
    GSelection* selection = list ? list->getSelection() : nullptr;
    if (!selection) return -1;
    CmArray candidates;
    if (dynamic_cast<PRangeSelection*>(selection))
        list->collectObjectsInRangeSelection(candidates);
    else
        for (int index = 0; index < selection->getCount(); ++index) candidates.add(selection->at(index));
    MRoot* root = getContext() ? getContext()->getRoot() : nullptr;
    FSharedHolder<MMacroCommand> batch(new MMacroCommand());
    PartRun run { *function, *list, candidates, *batch };
    {
        WholeParts wholeParts;
        if (std::strcmp(function->name, autoQuantizeName) == 0) findQuantizeToReplace(run, root);
        buildPartCommands(run);
    }
    const int answer = run.cancelled ? -1 : (run.built ? 1 : 0);
    if (batch->isEmpty() || run.cancelled) {
        if (run.replaced) run.replaced->execute();
        return answer;
    }
    if (run.replacedEntry && root && root->getActionProcessor())
        root->getActionProcessor()->removeAction(run.replacedEntry);
    batch->fillAction(&action, getTranslatedString(function->title), root);
    return answer;
}

bool PMidiTrackView::canRunMidiFunction() const {
    MEditContext* context = getContext();
    const MDataNode* node = context ? context->getNode() : nullptr;
    for (int index = 0; node && index < node->getEventCount(); ++index)
        if (hasEvents(node->getEventAt(index))) return true;
    return false;
}

// A quantize step on top of the history over exactly the candidates' parts is undone, to be replaced.
void PMidiTrackView::findQuantizeToReplace(PartRun& run, MRoot* root) {
    GActionProcessorBase* processor = root ? root->getActionProcessor() : nullptr;
    GAction* top = processor ? processor->peekUndo() : nullptr;
    if (!top) return;
    std::set<MDataNode*> parts;
    for (int index = 0; index < run.candidates.getCount(); ++index)
        if (auto* part = dynamic_cast<MMidiPartEvent*>(run.candidates.at(index)); part && part->getNode())
            parts.insert(part->getNode());
    std::vector<GAction*> actions;
    listActions(top, actions);
    for (GAction* entry : actions) {
        auto* macro = dynamic_cast<MMacroCommand*>(entry->getObjectAttribute(MCommand::commandAttribute));
        if (!macro || !macro->containsCommandOfKind("MQuantizeCommand")) continue;
        MCommand::NodeList affected;
        macro->getAffectedObjects(&affected, nullptr);
        if (std::set<MDataNode*>(affected.begin(), affected.end()) != parts) continue;
        if (macro->getState() == MCommand::doneState) {
            macro->undoIt();
            macro->setState(MCommand::undoneState);
            run.replaced = macro;
            run.replacedEntry = top;
        }
        return;
    }
}

void PMidiTrackView::buildPartCommands(PartRun& run) {
    std::set<MDataNode*> handled;
    bool dialogShown = false;
    for (int index = 0; index < run.candidates.getCount(); ++index) {
        auto* part = dynamic_cast<MMidiPartEvent*>(run.candidates.at(index));
        if (!hasEvents(part) || handled.count(part->getNode())) continue;
        PTrackView* lane = run.list.findTrackViewOfEvent(part);
        if (!lane || !lane->getContext()) continue;
        handled.insert(part->getNode());
        if (run.function.dialog && !dialogShown) {
            dialogShown = true;
            if (!run.function.dialog()) {
                run.cancelled = true;
                return;
            }
        }
        std::int32_t fixedVelocity = PMidiVelocityCommand::storedSettings;
        if (std::strcmp(run.function.name, "Fixed Velocity") == 0 &&
            !FDefaultPool::getGlobal()->readInt(editorSection, insertVelocityKey, fixedVelocity)) {
            run.cancelled = true;
            return;
        }
        FSharedHolder<MMacroCommand> command(
            buildPartCommand(run.function.name, part, lane->getContext(), getContext(), fixedVelocity));
        if (command->isEmpty()) continue;
        command->retain();
        run.batch.append(command.get());
        run.built = true;
    }
}
