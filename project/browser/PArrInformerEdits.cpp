// In-place edits of the browser's cells, the immediate actions of the Mute and
// Image cells, the clip images, and the order of the right pane.

#include "audio/MAEDescriptionCommand.h"
#include "audio/MAudioClipRenameCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioVolumeCommand.h"
#include "audio/MFadeLengthCommand.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PDbValue.h"
#include "audio/PWaveDrawStyle.h"
#include "automation/MParamEvent.h"
#include "automation/MParamValueCommand.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommand.h"
#include "engine/MEditContext.h"
#include "engine/MLengthCommand.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MMuteCommand.h"
#include "engine/MOffsetCommand.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "engine/MSimpleMoveCommand.h"
#include "engine/TSigModifyCommand.h"
#include "engine/TSigMoveCommand.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeViewerBase.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/URect.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerIdCommand.h"
#include "marker/PMarkerDevice.h"
#include "midi/MMidiChannelCommand.h"
#include "midi/MMidiData1Command.h"
#include "midi/MMidiData2Command.h"
#include "midi/MMidiEvent.h"
#include "midi/MMidiPitchCommand.h"
#include "midi/PControllerValue.h"
#include "midi/PMidiNoteValue.h"
#include "program/PComponentRegistry.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/PArrInformer.h"
#include "tempo/MSetTempoCommand.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PMasterTrackEditor.h"
#include "tempo/PTempoTrack.h"
#include "timeedit/MRelativeTimeValue.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTime.h"
#include "transport/TTimeSignature.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

using L = PArrBrowseLink;

UTranslationRecord moveTitle { "Move Events" };
UTranslationRecord sizeTitle { "Size Events" };
UTranslationRecord offsetTitle { "Set Offset" };
UTranslationRecord tempoTitle { "Set Tempo" };
UTranslationRecord idTitle { "Set ID" };
UTranslationRecord pitchTitle { "Modify Pitch" };
UTranslationRecord controllerTitle { "Set Controller Type" };
UTranslationRecord data1Title { "Set MIDI Data 1" };
UTranslationRecord data2Title { "Set MIDI Data 2" };
UTranslationRecord channelTitle { "Set MIDI Channel" };
UTranslationRecord automationDataTitle { "Set Automation Data" };
UTranslationRecord fileTitle { "Rename File" };
UTranslationRecord descriptionTitle { "Set Event Description" };
UTranslationRecord volumeTitle { "Set Volume" };
UTranslationRecord fadeInTitle { "Set Fade In" };
UTranslationRecord fadeOutTitle { "Set Fade Out" };
UTranslationRecord signatureMoveTitle { "Move Signature" };
UTranslationRecord signatureTitle { "Modify Signature" };

constexpr int doubleClickFlag { 0x1 };
constexpr int noActionFlag { 0x2 };
constexpr int editIndent { 3 };
constexpr std::uint16_t editFlags { 3 };
constexpr int editMode { 0 };
constexpr float lowestDecibels { -60.0f };
constexpr float highestDecibels { 6.0f };
constexpr int cellBrush { 17 };
constexpr int outsideRangeColor { 7 };
constexpr int waveColor { 9 };
constexpr int frameColor { 0 };

UValue* intEditor(int value, int minimum, int maximum) {
    auto* editor = new UIntValue(minimum, maximum);
    editor->setValue(value);
    return editor;
}

UFloatValue* floatEditor(float value, float minimum, float maximum, int decimals) {
    auto* editor = new UFloatValue(minimum, maximum);
    editor->setDecimals(decimals);
    editor->setFloat(value);
    return editor;
}

int compareNumbers(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareTexts(const CmText* a, const CmText* b) {
    const int order = strcasecmp(a ? a->getChars() : "", b ? b->getChars() : "");
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

const CmText* audioNameOf(const MEvent* event) {
    const auto* audio = dynamic_cast<const MAudioEvent*>(event);
    if (!audio) return event->getName();
    if (audio->getDescription() && !audio->getDescription()->isEmpty()) return audio->getDescription();
    return audio->getClipName();
}

double noteLength(const MEvent* event, const L* link) {
    return link->hasKind(L::noteKind) ? event->getLength() : 0.0;
}

}  // namespace

// ---- Starting an edit ----------------------------------------------------------------------

bool PArrInformer::clickCell(GTreeEntry* entry, const URect& rect, int column, GTreeViewerBase* viewer, int flags) {
    L* link = linkOf(entry);
    if (!link) return false;
    MEvent* event = link->getEvent();
    if (event && (event->isDisabled() || isParentLocked(entry))) return false;
    if (column == 0 && (flags & doubleClickFlag)) return openEditorOf(entry);
    if (TGTransport* transport = TGTransport::get(); transport && transport->isRecording()) return false;
    const int kind = getCellKind(entry, column);
    if (kind == 10) return toggleMute(entry, flags);
    if (kind == 25) return !(flags & noActionFlag) && openEditorOf(entry);
    FSharedHolder<UValue> value(makeCellEditor(entry, column));
    if (!value || !viewer) return false;
    URect area = rect;
    if (column != 0) area.left += editIndent;
    // The viewer takes over the control as its subview.
    auto* control = new UTextEdit(area, editFlags, value.get(), nullptr);
    viewer->beginEdit(control, rect, editMode);
    return true;
}

UValue* PArrInformer::makeCellEditor(GTreeEntry* entry, int column) {
    const int kind = getCellKind(entry, column);
    L* link = linkOf(entry);
    if (!link || kind == 0 || kind == 3 || kind == 5 || kind == 10 || kind == 16 || kind == 18 || kind == 25)
        return nullptr;
    if (kind == 26 || kind == 27) {
        const auto* signature = static_cast<const TTimeSignature*>(link->getObject());
        if (kind == 27) {
            auto* value = new TSignatureValue;
            value->setRational(signature->numerator, signature->denominator);
            return value;
        }
        if (signature->position == 0 || !root) return nullptr;
        previousTime = signature->position;
        previousMusical = true;
        return new TTimeValue(TTime(root->getTempoTrack(), root->getSignatureTrack(), previousTime), false);
    }
    MEvent* event = link->getEvent();
    if (!event || isCellDimmed(entry, column)) return nullptr;
    MEditContext* context = getParentContext(entry);
    auto* midi = dynamic_cast<MMidiEvent*>(event);
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    switch (kind) {
    case 1:
        if (event->getStart() == 0.0 || !root) return nullptr;
        previousTime = event->getStart();
        previousMusical = true;
        return new TTimeValue(TTime(root->getTempoTrack(), root->getSignatureTrack(), previousTime), false);
    case 2: {
        return floatEditor(static_cast<MTempoEvent*>(event)->getTempo(), 1.0f, 300.0f, 2);
    }
    case 4:
        if (auto* marker = dynamic_cast<MMarkerEvent*>(event)) return intEditor(marker->getId(), 1, 10000);
        return nullptr;
    case 6:
    case 7:
    case 21: {
        if (!context) return nullptr;
        previousMusical = false;
        if (kind == 6)
            previousTime = context->getStart(event);
        else if (kind == 7)
            previousTime = context->getEnd(event);
        else
            previousTime = audio ? context->eventToGlobal(event, audio->getSnapOffset()) : 0.0;
        auto* time = new TTimeValue(TTime(TTimeDomain(), previousTime), false);
        time->setDomain(displayDomain());
        return time;
    }
    case 8:
    case 9:
    case 23:
    case 24: {
        if (!context) return nullptr;
        static constexpr int modes[] = { MRelativeTimeValue::forwardFromStart, MRelativeTimeValue::backwardFromStart,
                                         MRelativeTimeValue::forwardFromStart, MRelativeTimeValue::backwardFromEnd };
        const int index = kind == 8 ? 0 : kind == 9 ? 1 : kind == 23 ? 2 : 3;
        if (index >= 2 && !audio) return nullptr;
        auto* relative = new MRelativeTimeValue(event, context, modes[index]);
        relative->setTime(displayDomain());
        previousTime = kind == 8    ? event->getLength()
                       : kind == 9  ? event->getOffset()
                       : kind == 23 ? audio->getFadeInLength()
                                    : audio->getFadeOutLength();
        relative->setOffset(previousTime);
        return relative;
    }
    case 11: return midi ? new PMidiNoteValue(midi->getData1()) : nullptr;
    case 12: return midi ? new PControllerValue(midi->getData1()) : nullptr;
    case 13: return midi ? intEditor(midi->getData1(), 0, 127) : nullptr;
    case 14: return midi ? intEditor(midi->getData2(), 0, 127) : nullptr;
    case 15: return midi ? intEditor(midi->getChannel() + 1, 1, 16) : nullptr;
    case 17: {
        auto* point = dynamic_cast<MParamEvent*>(event);
        if (!point) return nullptr;
        return floatEditor(point->getValue(), 0.0f, 1.0f, 3);
    }
    case 19:
    case 20: {
        if (!audio) return nullptr;
        CmText text;
        getCellText(entry, column, text);
        auto* value = new UStringValue;
        value->fromString(text.getChars());
        return value;
    }
    case 22: {
        if (!audio) return nullptr;
        auto* decibels = new PDbValue(lowestDecibels, highestDecibels);
        decibels->setGain(audio->getVolume());
        return decibels;
    }
    default: return nullptr;
    }
}

// Muting is not an edit the user undoes: it is done at once, outside the history.
bool PArrInformer::toggleMute(GTreeEntry* entry, int flags) {
    L* link = linkOf(entry);
    MEvent* event = link ? link->getEvent() : nullptr;
    MEditContext* context = getParentContext(entry);
    if ((flags & noActionFlag) || !event || event->hasFlag(MEvent::lockedForOthersFlag)) return false;
    MDataNode* node =
        context ? context->getNode() : (event->getParent() ? static_cast<MDataNode*>(event->getParent()) : nullptr);
    FSharedHolder<MMuteCommand> command(new MMuteCommand(event, node, !event->isMuted()));
    command->execute();
    ignoreNextRootChange = true;
    entryChanged(entry, true, false);
    return true;
}

// ---- Applying an edit ----------------------------------------------------------------------

bool PArrInformer::setCellValue(GTreeEntry* entry, int column, UValue* value, const URect&) {
    return applyCellEdit(entry, column, value);
}

// An editor may report its value more than once (when Return ends it and again when it
// loses the focus): the time taken becomes the edit's previous one, so that a repeat is
// unchanged and makes no second undo step.
bool PArrInformer::readEditedTime(UValue* value, double& time) {
    if (auto* relative = dynamic_cast<MRelativeTimeValue*>(value)) {
        time = relative->getOffset();
    } else if (auto* timeValue = dynamic_cast<TTimeValue*>(value)) {
        if (previousMusical && root && root->getTempoTrack() && root->getSignatureTrack())
            time = timeValue->getTime().getValueIn(TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
        else
            time = timeValue->getTime().getValueIn(TTimeDomain::secondsDomain);
        time = std::max(0.0, time);
    } else {
        return false;
    }
    if (time == previousTime) return false;
    previousTime = time;
    return true;
}

bool PArrInformer::applyCellEdit(GTreeEntry* entry, int column, UValue* value) {
    const int kind = getCellKind(entry, column);
    L* link = linkOf(entry);
    if (!link || !value) return false;
    if (kind == 26 || kind == 27) return applySignatureEdit(entry, kind, value);
    MEvent* event = link->getEvent();
    if (!event) return false;
    switch (kind) {
    case 1:
    case 2: return applyTempoEdit(entry, event, kind, value);
    case 4: {
        auto* marker = dynamic_cast<MMarkerEvent*>(event);
        auto* device = root ? dynamic_cast<PMarkerDevice*>(root->getMarkerDevice()) : nullptr;
        if (!marker || !device) return false;
        if (value->getValue() == marker->getId()) return true;
        return perform(new MMarkerIdCommand(marker, device, value->getValue()), getTranslatedString(&idTitle), false);
    }
    case 6:
    case 7:
    case 8:
    case 9:
    case 21:
    case 23:
    case 24: return applyTimeEdit(entry, event, kind, value);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return applyMidiEdit(entry, event, kind, value->getValue());
    case 17:
    case 19:
    case 20:
    case 22: return applyAudioEdit(entry, event, kind, value);
    default: return false;
    }
}

bool PArrInformer::applyTempoEdit(GTreeEntry*, MEvent* event, int kind, UValue* value) {
    auto* tempo = dynamic_cast<MTempoEvent*>(event);
    if (!tempo || !tempoTrackNode) return false;
    if (kind == 2) {
        auto* number = dynamic_cast<UFloatValue*>(value);
        const float bpm = number ? number->getFloat() : static_cast<float>(value->getValue());
        if (bpm == tempo->getTempo()) return true;
        return perform(new MSetTempoCommand(tempo, tempoTrackNode.get(), bpm), getTranslatedString(&tempoTitle), true);
    }
    double position = 0.0;
    if (!readEditedTime(value, position)) return true;
    for (int index = 0; index < tempoTrackNode->getEventCount(); ++index)
        if (MEvent* other = tempoTrackNode->getEventAt(index); other != event && other->getStart() == position)
            return false;
    return perform(new MSimpleMoveCommand(event, tempoTrackNode.get(), position), getTranslatedString(&moveTitle),
                   false);
}

bool PArrInformer::applyTimeEdit(GTreeEntry* entry, MEvent* event, int kind, UValue* value) {
    MEditContext* context = getParentContext(entry);
    if (!context) return false;
    double time = 0.0;
    if (!readEditedTime(value, time)) return true;
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    switch (kind) {
    case 6:
    case 21: {
        double globalStart = time;
        if (kind == 21) {
            if (!audio) return false;
            globalStart = context->getStart(event) + time - context->eventToGlobal(event, audio->getSnapOffset());
        }
        const double local = context->toLocal(globalStart);
        const L* link = linkOf(entry);
        MCommand* command = nullptr;
        if (kind == 6 && link && link->hasKind(L::markerKind | L::midiEventKind))
            command = new MSimpleMoveCommand(event, context->getNode(), local);
        else
            command = new MMoveInsideCommand(event, context->getNode(), local, event->getPriority());
        return perform(command, getTranslatedString(&moveTitle), false);
    }
    case 7: return applyLengthEdit(entry, event, kind, context->toEventLength(event, time - context->getStart(event)));
    case 8: return applyLengthEdit(entry, event, kind, time);
    case 9: return applyOffsetEdit(entry, event, time);
    case 23:
    case 24:
        // A fade as long as the event would leave no body: ignored.
        if (!audio || time >= event->getLength()) return true;
        if (kind == 23)
            return perform(new MFadeInLengthCommand(audio, context->getNode(), time), getTranslatedString(&fadeInTitle),
                           true);
        return perform(new MFadeOutLengthCommand(audio, context->getNode(), time), getTranslatedString(&fadeOutTitle),
                       true);
    default: return false;
    }
}

// The size limits of the context clamp the length: a length outside them is
// taken to the nearest limit, never refused.
bool PArrInformer::applyLengthEdit(GTreeEntry* entry, MEvent* event, int, double length) {
    MEditContext* context = getParentContext(entry);
    double minimumStart = 0.0;
    double maximumStart = 0.0;
    double minimumEnd = 0.0;
    double maximumEnd = 0.0;
    if (context->getSizeLimits(event, 0, minimumStart, maximumStart, minimumEnd, maximumEnd)) {
        const double start = context->getStart(event);
        const double shortest = context->toEventLength(event, minimumEnd - start);
        const double longest = context->toEventLength(event, maximumEnd - start);
        if (length < shortest) length = shortest;
        if (length > longest) length = longest;
    }
    if (length == event->getLength()) return true;
    return perform(new MLengthCommand(event, context, length), getTranslatedString(&sizeTitle), false);
}

bool PArrInformer::applyOffsetEdit(GTreeEntry* entry, MEvent* event, double offset) {
    MEditContext* context = getParentContext(entry);
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    // The entered amount is already in the event's units.
    if (audio) {
        PAudioClip* clip = audio->getClip();
        const double rate = clip ? clip->getSampleRate() : 0.0;
        double highest = offset;
        if (clip && rate > 0.0) {
            const double clipSeconds = static_cast<double>(clip->getFrameCount()) / rate;
            highest = context->toEventOffset(event, clipSeconds - context->getLength(event));
        }
        offset = std::max(0.0, std::min(offset, highest));
        if (offset == event->getOffset()) return false;
    }
    return perform(new MOffsetCommand(event, context, offset), getTranslatedString(&offsetTitle), !audio);
}

bool PArrInformer::applyMidiEdit(GTreeEntry* entry, MEvent* event, int kind, int entered) {
    MEditContext* context = getParentContext(entry);
    auto* midi = dynamic_cast<MMidiEvent*>(event);
    if (!context || !midi) return false;
    MDataNode* node = context->getNode();
    switch (kind) {
    case 11:
        if (entered == midi->getData1()) return true;
        return perform(new MMidiPitchCommand(event, node, entered), getTranslatedString(&pitchTitle), true);
    case 12:
    case 13:
        if (entered == midi->getData1()) return true;
        return perform(new MMidiData1Command(midi, node, entered),
                       getTranslatedString(kind == 12 ? &controllerTitle : &data1Title), true);
    case 14:
        if (entered == midi->getData2()) return true;
        return perform(new MMidiData2Command(midi, node, entered), getTranslatedString(&data2Title), true);
    case 15:
        if (entered == midi->getChannel() + 1) return true;
        return perform(new MMidiChannelCommand(midi, node, entered - 1), getTranslatedString(&channelTitle), true);
    default: return false;
    }
}

bool PArrInformer::applyAudioEdit(GTreeEntry* entry, MEvent* event, int kind, UValue* value) {
    MEditContext* context = getParentContext(entry);
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    if (kind == 17) {
        auto* point = dynamic_cast<MParamEvent*>(event);
        auto* number = dynamic_cast<UFloatValue*>(value);
        if (!point || !context) return false;
        const float normalised = number ? number->getFloat() : static_cast<float>(value->getValue());
        if (normalised == point->getValue()) return true;
        return perform(new MParamValueCommand(point, context->getNode(), normalised),
                       getTranslatedString(&automationDataTitle), true);
    }
    if (!audio) return false;
    CmText text;
    value->toString(text);
    if (kind == 19) {
        PAudioClip* clip = audio->getClip();
        if (!clip || (audio->getClipName() && *audio->getClipName() == text)) return true;
        return perform(new MAudioClipRenameCommand(clip, text.getChars()), getTranslatedString(&fileTitle), false);
    }
    if (!context) return false;
    if (kind == 20) {
        if (audio->getClipName() && *audio->getClipName() == text) text = "";
        const CmText* description = audio->getDescription();
        if ((description ? *description : CmText("")) == text) return true;
        auto* describe = new MAEDescriptionCommand(audio, context->getNode(), text.getChars());
        // A description typed here is the user's edit of that event: one step Undo takes back.
        describe->setFlag(MCommand::keepForUndoFlag, true);
        return perform(describe, getTranslatedString(&descriptionTitle), false);
    }
    auto* decibels = dynamic_cast<PDbValue*>(value);
    if (!decibels) return false;
    const float gain = decibels->getGain();
    if (gain == audio->getVolume()) return true;
    return perform(new MAudioVolumeCommand(audio, context->getNode(), gain), getTranslatedString(&volumeTitle), false);
}

bool PArrInformer::applySignatureEdit(GTreeEntry* entry, int kind, UValue* value) {
    L* link = linkOf(entry);
    TSignatureTrack* track = root ? root->getSignatureTrack() : nullptr;
    const auto* signature = link ? static_cast<const TTimeSignature*>(link->getObject()) : nullptr;
    if (!track || !signature) return false;
    if (kind == 26) {
        double position = 0.0;
        if (!readEditedTime(value, position)) return true;
        return perform(new TSigMoveCommand(track, signature->position, static_cast<std::int32_t>(position)),
                       getTranslatedString(&signatureMoveTitle), false);
    }
    auto* rational = dynamic_cast<URationalValue*>(value);
    if (!rational) return false;
    if (rational->getNumerator() == signature->numerator && rational->getDenominator() == signature->denominator)
        return true;
    return perform(new TSigModifyCommand(track, signature->position,
                                         static_cast<std::int16_t>(rational->getNumerator()),
                                         static_cast<std::int16_t>(rational->getDenominator())),
                   getTranslatedString(&signatureTitle), true);
}

bool PArrInformer::perform(CmObject* made, const char* title, bool ignoreRootChange) {
    FSharedHolder<MCommand> command(static_cast<MCommand*>(made));
    if (ignoreRootChange) ignoreNextRootChange = true;
    command->perform(title, root.get());
    return true;
}

// ---- Editors and images --------------------------------------------------------------------

// The tempo and signature tracks open the master track editor; audio events and
// parts the editor registered for their class, in the context of their folder.
bool PArrInformer::openEditorOf(GTreeEntry* entry) {
    L* link = linkOf(entry);
    if (!link || !root) return false;
    bringProjectForward();
    if (isTempoNode(link) || isSignatureTrack(link)) {
        UDesktop* desktop = UDesktop::get();
        UWindow* open = desktop ? desktop->findWindow(masterTrackEditorClass, nullptr) : nullptr;
        if (open) {
            open->select();
            return true;
        }
        return openOwnedWindow(PMasterTrackEditor::openForRoot(root.get()));
    }
    MEvent* event = link->getEvent();
    MEditContext* parent = getParentContext(entry);
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!event || !parent || !registry || !link->hasKind(L::audioEventKind | L::partKind)) return false;
    FSharedHolder<MEditContext> context(new MEditContext(parent, event));
    return openOwnedWindow(registry->createView(event, context.get(), eventEditorViewKind, 0));
}

// An editor that comes up for a project in the background makes that project the
// active one, and the switch applies the project's window layout, which closes the
// project's windows it does not hold, the new editor among them. So the project
// window comes forward before the editor is made.
void PArrInformer::bringProjectForward() const {
    MProject* projects = MProject::get();
    UDesktop* desktop = UDesktop::get();
    if (!projects || !desktop || !root || projects->getActiveRoot() == root.get()) return;
    if (UWindow* project = desktop->findWindow(projectWindowClass, root.get())) project->select();
}

bool PArrInformer::openOwnedWindow(CmObject* object) {
    auto* window = dynamic_cast<UWindow*>(object);
    if (!window || getViewCount() == 0) return false;
    auto* view = dynamic_cast<UView*>(getView(0));
    UWindow* browser = view ? view->getWindow() : nullptr;
    UWindow* owner = browser && browser->getOwnerWindow() ? browser->getOwnerWindow() : browser;
    if (owner) owner->addOwnedWindow(window);
    window->show();
    return true;
}

bool PArrInformer::imageCell(GTreeEntry* entry, int kind, UDrawPort& port, const URect& rect) const {
    L* link = linkOf(entry);
    MEvent* event = link ? link->getEvent() : nullptr;
    MEditContext* context = getParentContext(entry);
    if (!event || !context) return false;
    if (kind == 25) {
        auto* audio = dynamic_cast<MAudioEvent*>(event);
        PAudioClip* clip = audio ? audio->getClip() : nullptr;
        if (!clip || clip->getSampleRate() <= 0.0) return false;
        const double rate = clip->getSampleRate();
        return drawClipImage(clip, std::round(context->getOffset(event) * rate),
                             std::round(context->getLength(event) * rate), port, rect);
    }
    const L* parent = linkOf(entry->getParent());
    auto* owner = parent ? dynamic_cast<MAudioEvent*>(parent->getEvent()) : nullptr;
    if (!owner || !owner->getClip()) return false;
    return drawClipImage(owner->getClip(), event->getStart(), event->getLength(), port, rect);
}

// A cell narrower than one pixel has no columns to spread the clip over.
bool PArrInformer::drawClipImage(CmObject* object, double start, double length, UDrawPort& port, const URect& rect) {
    auto* clip = dynamic_cast<PAudioClip*>(object);
    if (!clip || rect.getWidth() < 3 || rect.getHeight() < 3) return false;
    if (UScheme* scheme = UScheme::getCurrent()) port.setBrush(scheme->getBrush(cellBrush));
    port.fillRect(rect);
    port.setPen(UPen(frameColor));
    port.frameRect(rect);
    URect inner(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    const double frames = static_cast<double>(clip->getFrameCount());
    if (frames <= 0.0) return true;
    const double framesPerPixel = frames / inner.getWidth();
    URect wave = inner;
    if (start > 0.0 || start + length < frames) {
        const int left = inner.left + static_cast<int>(start / framesPerPixel);
        const int right = inner.left + static_cast<int>((start + length) / framesPerPixel);
        port.setBrushColorIndex(outsideRangeColor);
        if (left > inner.left) port.fillRect(URect(inner.left, inner.top, left, inner.bottom));
        if (right < inner.right) port.fillRect(URect(right, inner.top, inner.right, inner.bottom));
        wave = URect(std::max(left, inner.left), inner.top, std::min(right, inner.right), inner.bottom);
    }
    if (wave.getWidth() < 1 || clip->getMediaStatus() != 1) return true;
    PAudioImage* image = clip->getAudioImage(true);
    if (!image) return true;
    PWaveDrawStyle style(1.0, 1);
    style.setColor(UColor(waveColor));
    const auto firstColumn = static_cast<std::int64_t>((wave.left - inner.left));
    image->draw(&port, wave, firstColumn, framesPerPixel, style);
    return true;
}

// ---- Sorting -------------------------------------------------------------------------------

int PArrInformer::compareEntries(GTreeEntry* a, GTreeEntry* b) {
    const GTreeEntry* parent = a ? a->getParent() : nullptr;
    const int column = parent ? parent->getSortColumn() : -1;
    const L* first = linkOf(a);
    const L* second = linkOf(b);
    if (!first || !second) return GTreeInformer::compareEntries(a, b);
    const int kindA = column >= 0 ? getCellKind(a, column) : 0;
    const int kindB = column >= 0 ? getCellKind(b, column) : 0;
    if (kindA == 0 && kindB == 0) {
        if (first->getKind() != second->getKind()) return compareNumbers(first->getKind(), second->getKind());
        MEvent* x = first->getEvent();
        MEvent* y = second->getEvent();
        if (!x || !y) return 0;
        const auto* midiX = dynamic_cast<const MMidiEvent*>(x);
        const auto* midiY = dynamic_cast<const MMidiEvent*>(y);
        if (midiX && midiY && midiX->getStatus() != midiY->getStatus())
            return compareNumbers(midiX->getStatus(), midiY->getStatus());
        return compareNumbers(x->getStart(), y->getStart());
    }
    if (kindA == 0 || kindB == 0) return kindA != 0 ? -1 : 1;
    return compareByCell(a, b, kindA);
}

int PArrInformer::compareByCell(GTreeEntry* a, GTreeEntry* b, int kind) const {
    const L* first = linkOf(a);
    const L* second = linkOf(b);
    MEvent* x = first->getEvent();
    MEvent* y = second->getEvent();
    if (kind == 26) {
        return compareNumbers(static_cast<const TTimeSignature*>(first->getObject())->position,
                              static_cast<const TTimeSignature*>(second->getObject())->position);
    }
    if (!x || !y) return const_cast<PArrInformer*>(this)->GTreeInformer::compareEntries(a, b);
    const int byStart = compareNumbers(x->getStart(), y->getStart());
    auto thenByStart = [byStart](int order) { return order != 0 ? order : byStart; };
    const auto* midiX = dynamic_cast<const MMidiEvent*>(x);
    const auto* midiY = dynamic_cast<const MMidiEvent*>(y);
    MEditContext* context = getParentContext(a);
    switch (kind) {
    case 1:
    case 6: return byStart;
    case 2: {
        auto* tempoX = dynamic_cast<MTempoEvent*>(x);
        auto* tempoY = dynamic_cast<MTempoEvent*>(y);
        return tempoX && tempoY ? compareNumbers(tempoX->getTempo(), tempoY->getTempo()) : 0;
    }
    case 4: {
        auto* markerX = dynamic_cast<MMarkerEvent*>(x);
        auto* markerY = dynamic_cast<MMarkerEvent*>(y);
        return markerX && markerY ? compareNumbers(markerX->getId(), markerY->getId()) : 0;
    }
    case 17: {
        auto* pointX = dynamic_cast<MParamEvent*>(x);
        auto* pointY = dynamic_cast<MParamEvent*>(y);
        return pointX && pointY ? compareNumbers(pointX->getValue(), pointY->getValue()) : 0;
    }
    case 5:
    case 19:
    case 20: {
        if (kind == 19) {
            auto* audioX = dynamic_cast<MAudioEvent*>(x);
            auto* audioY = dynamic_cast<MAudioEvent*>(y);
            return thenByStart(
                compareTexts(audioX ? audioX->getClipName() : nullptr, audioY ? audioY->getClipName() : nullptr));
        }
        return thenByStart(compareTexts(audioNameOf(x), audioNameOf(y)));
    }
    case 7:
        if (midiX && midiY)
            return compareNumbers(x->getStart() + noteLength(x, first), y->getStart() + noteLength(y, second));
        return context ? compareNumbers(context->getEnd(x), context->getEnd(y)) : byStart;
    case 8:
        if (midiX && midiY) return thenByStart(compareNumbers(noteLength(x, first), noteLength(y, second)));
        if (first->getKind() == second->getKind()) return compareNumbers(x->getLength(), y->getLength());
        return context ? compareNumbers(context->getLength(x), context->getLength(y)) : byStart;
    case 11:
    case 12:
    case 13:
        if (midiX && midiY) return thenByStart(compareNumbers(midiX->getData1(), midiY->getData1()));
        return byStart;
    case 14:
        if (midiX && midiY) return thenByStart(compareNumbers(midiX->getData2(), midiY->getData2()));
        return byStart;
    case 15:
        if (midiX && midiY) return thenByStart(compareNumbers(midiX->getChannel(), midiY->getChannel()));
        return byStart;
    case 16: {
        auto* pointX = dynamic_cast<MParamEvent*>(x);
        auto* pointY = dynamic_cast<MParamEvent*>(y);
        if (pointX && pointY && pointX->getTag() == pointY->getTag()) return byStart;
        CmText nameX;
        CmText nameY;
        parameterText(a, x, 16, nameX);
        parameterText(b, y, 16, nameY);
        return compareTexts(&nameX, &nameY);
    }
    case 21: {
        auto* audioX = dynamic_cast<MAudioEvent*>(x);
        auto* audioY = dynamic_cast<MAudioEvent*>(y);
        if (!context || !audioX || !audioY) return byStart;
        return compareNumbers(context->eventToGlobal(x, audioX->getSnapOffset()),
                              context->eventToGlobal(y, audioY->getSnapOffset()));
    }
    default: return byStart;
    }
}
