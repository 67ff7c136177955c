// The MIDI functions of the note display: the MIDI menu's commands on the
// edited part, each one undo step named after the function.

#include "midi/editors/PMidiViewer.h"

#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MEditContext.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GEditor.h"
#include "graphed/GSelection.h"
#include "gui/values/UIntValue.h"
#include "midi/MDeleteContCommand.h"
#include "midi/MDeleteDoublesCommand.h"
#include "midi/MFixedLengthsCommand.h"
#include "midi/MFreezeQuantizeCommand.h"
#include "midi/MLegatoCommand.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MQuantLengthsCommand.h"
#include "midi/MQuantizeCommand.h"
#include "midi/MQuantizeEndsCommand.h"
#include "midi/MUndoQuantizeCommand.h"
#include "midi/PMidiLengthSnap.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiTransposeCommand.h"
#include "midi/PMidiVelocityCommand.h"
#include "midi/PRemoveNotesCommand.h"
#include "midi/PRemoveNotesSetupDialog.h"
#include "midi/PTransposeSetupDialog.h"
#include "midi/PVelocitySetupDialog.h"
#include "transport/TSignatureTrack.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr const char* actionNameAttribute { "Action Name" };
UTranslationRecord transposeStep { "Transpose" };

enum class Rule { hasNote, lengthSnapAndNote, enclosingAndNote, anyEvent };

struct Function {
    const char* name;
    Rule enabled;
    // Answered handled also when nothing was performed.
    bool alwaysHandled;
    UTranslationRecord* undoName;
};

UTranslationRecord quantizeName { "Quantize" };
UTranslationRecord quantizeLengthsName { "Quantize Lengths" };
UTranslationRecord quantizeEndsName { "Quantize Ends" };
UTranslationRecord undoQuantizeName { "Undo Quantize" };
UTranslationRecord freezeQuantizeName { "Freeze Quantize" };
UTranslationRecord legatoName { "Legato" };
UTranslationRecord fixedLengthsName { "Fixed Lengths" };
UTranslationRecord deleteDoublesName { "Delete Doubles" };
UTranslationRecord deleteControllersName { "Delete Controllers" };
UTranslationRecord velocityName { "Velocity" };
UTranslationRecord fixedVelocityName { "Fixed Velocity" };
UTranslationRecord deleteNotesName { "Delete Notes" };

const std::array<Function, 14> functions { {
    { "Quantize", Rule::hasNote, false, &quantizeName },
    { PMidiViewer::autoQuantizeName, Rule::hasNote, false, nullptr },
    { "Quantize Lengths", Rule::lengthSnapAndNote, false, &quantizeLengthsName },
    { "Quantize Ends", Rule::hasNote, false, &quantizeEndsName },
    { "Undo Quantize", Rule::hasNote, false, &undoQuantizeName },
    { "Freeze Quantize", Rule::hasNote, false, &freezeQuantizeName },
    { "Legato", Rule::enclosingAndNote, false, &legatoName },
    { "Fixed Lengths", Rule::lengthSnapAndNote, false, &fixedLengthsName },
    { "Delete Doubles", Rule::hasNote, true, &deleteDoublesName },
    { "Delete Controllers", Rule::anyEvent, true, &deleteControllersName },
    { "Transpose", Rule::hasNote, true, &transposeStep },
    { "Velocity", Rule::hasNote, true, &velocityName },
    { "Fixed Velocity", Rule::hasNote, true, &fixedVelocityName },
    { "Delete Notes", Rule::hasNote, true, &deleteNotesName },
} };

const Function* functionNamed(const CmText& name) {
    for (const Function& function : functions)
        if (std::strcmp(name.getChars(), function.name) == 0) return &function;
    return nullptr;
}

bool named(const Function& function, const char* name) {
    return std::strcmp(function.name, name) == 0;
}

// Sets the whole-parts switch while a function runs without a note selection.
class WholePartsScope {
public:
    explicit WholePartsScope(bool on) { MMidiNoteSet::setWholeParts(on); }
    WholePartsScope(const WholePartsScope&) = delete;
    WholePartsScope& operator=(const WholePartsScope&) = delete;
    ~WholePartsScope() { MMidiNoteSet::setWholeParts(false); }
};

}  // namespace

int PMidiViewer::handleMessage(FMessage* message) {
    if (message->isNamed(GEditor::navigationMessage)) {
        const std::int32_t direction = message->getIntAttribute(GEditor::directionAttribute);
        if (direction == upDirection || direction == downDirection)
            message->addObjectAttribute(actionNameAttribute, new CmString(getTranslatedString(&transposeStep)), true);
        return MEventViewer::handleMessage(message);
    }
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action && action->getCategory() == PMidiSetup::midiCategory) return onMidiFunction(*action, query);
    }
    return MEventViewer::handleMessage(message);
}

MMidiPartEvent* PMidiViewer::getPartEvent() const {
    MEditContext* context = getContext();
    return context ? dynamic_cast<MMidiPartEvent*>(context->getEvent()) : nullptr;
}

bool PMidiViewer::partHasNote() {
    FSharedHolder<MAccessor> notes(createEventAccessor(MAccessor::readMode));
    if (!notes) return false;
    notes->first();
    return notes->current() != nullptr;
}

bool PMidiViewer::isMidiFunctionEnabled(const CmText& name) {
    const Function* function = functionNamed(name);
    MMidiPartEvent* part = getPartEvent();
    if (!function || !part) return false;
    switch (function->enabled) {
    case Rule::hasNote: return partHasNote();
    case Rule::lengthSnapAndNote: return lengthSnap && partHasNote();
    case Rule::enclosingAndNote: return getContext()->getParent() && partHasNote();
    case Rule::anyEvent: {
        std::vector<MMidiEvent*> events;
        return MMidiNoteSet::collectEvents(part->getNode(), events) && !events.empty();
    }
    }
    return false;
}

int PMidiViewer::onMidiFunction(GAction& action, bool query) {
    const Function* function = functionNamed(action.getName());
    if (!function || !getPartEvent()) return 0;
    if (query) return isMidiFunctionEnabled(action.getName()) ? 1 : 0;
    if (named(*function, autoQuantizeName)) return autoQuantize(action) ? 1 : 0;
    FSharedHolder<MMacroCommand> command;
    {
        GSelection* selection = getSelection();
        WholePartsScope scope(selection && selection->isEmpty());
        command.reset(buildMidiCommand(function->name));
    }
    bool performed = false;
    if (command && !command->isEmpty()) {
        command->performWithAction(&action, getTranslatedString(function->undoName), getContext()->getRoot());
        performed = true;
    }
    return performed || function->alwaysHandled ? 1 : 0;
}

MMacroCommand* PMidiViewer::buildMidiCommand(const char* name) {
    MMidiPartEvent* part = getPartEvent();
    MEditContext* context = getContext();
    const MContext* enclosing = enclosingContext();
    const std::string function(name);
    if (function == "Quantize") return new MQuantizeCommand(part, enclosing);
    if (function == "Quantize Lengths")
        return lengthSnap ? new MQuantLengthsCommand(part, lengthSnap.get(), enclosing) : nullptr;
    if (function == "Quantize Ends") return new MQuantizeEndsCommand(part, enclosing);
    if (function == "Undo Quantize") return new MUndoQuantizeCommand(part);
    if (function == "Freeze Quantize") return new MFreezeQuantizeCommand(part);
    if (function == "Legato") return context->getParent() ? new MLegatoCommand(part, context->getParent()) : nullptr;
    if (function == "Fixed Lengths") return lengthSnap ? new MFixedLengthsCommand(part, fixedLength()) : nullptr;
    if (function == "Delete Doubles") return new MDeleteDoublesCommand(part);
    if (function == "Delete Controllers") return new MDeleteContCommand(part);
    if (function == "Transpose") return runTransposeDialog() ? new PMidiTransposeCommand(part) : nullptr;
    if (function == "Velocity")
        return runVelocityDialog() ? new PMidiVelocityCommand(part, PMidiVelocityCommand::storedSettings) : nullptr;
    if (function == "Fixed Velocity")
        return insertVelocity ? new PMidiVelocityCommand(part, insertVelocity->getValue()) : nullptr;
    if (function == "Delete Notes") return runRemoveNotesDialog() ? new PRemoveNotesCommand(part) : nullptr;
    return nullptr;
}

// The quantize commands derive the part's own level from the level around it.
const MContext* PMidiViewer::enclosingContext() const {
    MEditContext* context = getContext();
    return context->getParent() ? context->getParent() : context;
}

// One unit of the length snap in ticks, in seconds from the project start for a part in seconds.
double PMidiViewer::fixedLength() const {
    MEditContext* context = getContext();
    const MRoot* root = context->getRoot();
    const double ticks = lengthSnap->snapLength(0.0, root ? root->getSignatureTrack() : nullptr, 0.0);
    return context->getTimeDomain().isMusical() ? ticks : context->ticksToSeconds(ticks);
}

// Replaces the part's quantize step on top of the history by a new one computed
// from the positions before it, so repeated changes of the quantize leave one step.
bool PMidiViewer::autoQuantize(GAction& action) {
    MMidiPartEvent* part = getPartEvent();
    MRoot* root = getContext()->getRoot();
    GActionProcessorBase* processor = root ? root->getActionProcessor() : nullptr;
    GAction* previousEntry = processor ? processor->peekUndo() : nullptr;
    auto* previous =
        previousEntry ? dynamic_cast<MQuantizeCommand*>(previousEntry->getObjectAttribute(MCommand::commandAttribute))
                      : nullptr;
    if (previous) {
        MCommand::NodeList nodes;
        previous->getAffectedObjects(&nodes, nullptr);
        if (previous->getState() != MCommand::doneState ||
            std::find(nodes.begin(), nodes.end(), part->getNode()) == nodes.end())
            previous = nullptr;
    }
    if (previous) {
        previous->undoIt();
        previous->setState(MCommand::undoneState);
    }
    FSharedHolder<MQuantizeCommand> fresh;
    {
        GSelection* selection = getSelection();
        WholePartsScope scope(selection && selection->isEmpty());
        fresh.reset(new MQuantizeCommand(part, enclosingContext()));
    }
    if (fresh->isEmpty()) {
        if (previous) {
            previous->redoIt();
            previous->setState(MCommand::doneState);
        }
        return false;
    }
    if (previous) {
        mergeEarlierQuantize(*previous, *fresh);
        const bool updating = processor->isUpdatingMenus();
        processor->setUpdateMenus(false, false);
        processor->removeAction(previousEntry);
        fresh->performWithAction(&action, action.getName().getChars(), root);
        processor->setUpdateMenus(updating, true);
        return true;
    }
    fresh->performWithAction(&action, action.getName().getChars(), root);
    return true;
}

// The earlier step's changes of notes the new one leaves alone go on in it.
void PMidiViewer::mergeEarlierQuantize(MMacroCommand& earlier, MMacroCommand& fresh) {
    MCommand::EventList touched;
    fresh.getAffectedObjects(nullptr, &touched);
    for (MEvent* event : touched) {
        std::vector<MCommand*> removed;
        earlier.forEachCommandAffecting(nullptr, event, &removed);
        for (MCommand* command : removed) command->release();
    }
    while (!earlier.isEmpty()) {
        MCommand* child = earlier.getChild(0);
        child->retain();
        earlier.removeCommand(child);
        fresh.append(child);
    }
}
