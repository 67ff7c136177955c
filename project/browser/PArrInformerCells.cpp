// What each cell of the browser's right pane shows and how it is drawn.

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/PDbValue.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GTreeEntry.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UTextMeasure.h"
#include "marker/MMarkerEvent.h"
#include "midi/MMidiEvent.h"
#include "midi/MMidiSysex.h"
#include "midi/PControllerValue.h"
#include "midi/PMidiNoteValue.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/PArrInformer.h"
#include "tempo/MTempoEvent.h"
#include "timeedit/MRelativeTimeValue.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TTimeSignature.h"
#include "transport/TTimeValue.h"

#include <cstdio>

#include <iterator>

namespace {

using L = PArrBrowseLink;

UTranslationRecord rampText { "Ramp" };
UTranslationRecord jumpText { "Jump" };
UTranslationRecord leftText { "Left" };
UTranslationRecord rightText { "Right" };
UTranslationRecord mutedText { "Muted" };
UTranslationRecord noChannelText { "No Channel Object" };
constexpr const char* decibelText { "dB" };
constexpr const char* notMutedText { "-" };
constexpr int dimmedColor { 9 };
constexpr int textMargin { 3 };
constexpr int leftAlignCentred { 1 };

// The lock bit that dims each cell kind; 0 for none.
constexpr std::uint16_t positionLock { MEvent::positionLockedFlag };
constexpr std::uint16_t sizeLock { MEvent::sizeLockedFlag };
constexpr std::uint16_t otherLock { MEvent::lockedForOthersFlag };
constexpr std::uint16_t lockOfKind[28] = { 0,
                                           positionLock,
                                           otherLock,
                                           otherLock,
                                           otherLock,
                                           0,
                                           positionLock,
                                           sizeLock,
                                           sizeLock,
                                           positionLock,
                                           otherLock,
                                           otherLock,
                                           otherLock,
                                           otherLock,
                                           otherLock,
                                           otherLock,
                                           otherLock,
                                           otherLock,
                                           0,
                                           otherLock,
                                           otherLock,
                                           positionLock,
                                           otherLock,
                                           otherLock,
                                           otherLock,
                                           0,
                                           0,
                                           0 };

int midiCellKind(const MEvent* event, const L* link, int column) {
    const auto* midi = dynamic_cast<const MMidiEvent*>(event);
    const bool sysex = midi && (midi->getStatus() & 0xF0) == 0xF0;
    const bool note = link->hasKind(L::noteKind);
    switch (column) {
    case 0: return 5;
    case 1: return 6;
    case 2: return note ? 7 : 0;
    case 3: return note ? 8 : 0;
    case 4:
        if (note || link->hasKind(L::polyPressureKind)) return 11;
        if (link->hasKind(L::controllerKind)) return 12;
        return sysex ? 0 : 13;
    case 5: return sysex ? 0 : 14;
    case 6: return sysex ? 0 : 15;
    case 7: return 10;
    default: return 0;
    }
}

int audioEventCellKind(int column) {
    static constexpr int kinds[] = { 20, 19, 6, 7, 21, 8, 9, 22, 23, 24, 10, 25 };
    return column >= 0 && column < static_cast<int>(std::size(kinds)) ? kinds[column] : 0;
}

int audioPartCellKind(int column) {
    static constexpr int kinds[] = { 5, 0, 6, 7, 0, 8, 9, 0, 0, 0, 10 };
    return column >= 0 && column < static_cast<int>(std::size(kinds)) ? kinds[column] : 0;
}

int otherEventCellKind(int column) {
    static constexpr int kinds[] = { 5, 6, 7, 8, 9, 10 };
    return column >= 0 && column < static_cast<int>(std::size(kinds)) ? kinds[column] : 0;
}

void printTo(CmText& text, const char* format, auto... values) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    text = buffer;
}

}  // namespace

int PArrInformer::getCellKind(GTreeEntry* entry, int column) const {
    const L* link = linkOf(entry);
    if (!link) return 0;
    if (link->hasKind(L::signatureKind)) return column == 0 ? 26 : column == 1 ? 27 : 0;
    MEvent* event = link->getEvent();
    if (!event || link->hasKind(L::trackKind)) return column == 0 ? 5 : 0;
    const L* parent = linkOf(entry->getParent());
    if (link->hasKind(L::tempoEventKind)) return column >= 0 && column <= 2 ? column + 1 : 0;
    if (link->hasKind(L::markerKind)) {
        if (column == 2) {
            const auto* marker = dynamic_cast<const MMarkerEvent*>(event);
            const bool inClip = parent && parent->hasKind(L::audioEventKind);
            return inClip || !marker || marker->getId() < 0 ? 0 : 4;
        }
        return column == 0 ? 5 : column == 1 ? 6 : 0;
    }
    if (link->hasKind(L::midiEventKind)) return midiCellKind(event, link, column);
    if (link->hasKind(L::parameterKind)) return column == 0 ? 16 : column == 1 ? 6 : column == 2 ? 17 : 0;
    if (link->hasKind(L::audioEventKind)) return audioEventCellKind(column);
    if (link->hasKind(L::audioPartKind)) return audioPartCellKind(column);
    if (link->hasKind(L::hitPointKind)) {
        if (column == 2) return event->getLength() != 0.0 ? 7 : 0;
        return column == 0 ? 5 : column == 1 ? 6 : 0;
    }
    if (link->hasKind(L::regionKind)) {
        if (column == 3) return parent && parent->hasKind(L::audioEventKind) ? 18 : 8;
        return column >= 0 && column <= 2 ? (column == 0 ? 5 : column + 5) : 0;
    }
    return otherEventCellKind(column);
}

// ---- Times ---------------------------------------------------------------------------------

TTimeDomain PArrInformer::displayDomain() const {
    const auto* value = dynamic_cast<const TTimeDomainValue*>(domainValue);
    if (!value) return TTimeDomain();
    const TTimeDomain& chosen = value->getDomain();
    if (chosen.isMusical() && !chosen.getTempoTrack() && root && root->getTempoTrack() && root->getSignatureTrack())
        return TTimeDomain(root->getTempoTrack(), root->getSignatureTrack());
    return chosen;
}

void PArrInformer::formatTime(CmText& text, double time, bool musical) const {
    TTimeDomain source;
    if (musical && root && root->getTempoTrack() && root->getSignatureTrack())
        source = TTimeDomain(root->getTempoTrack(), root->getSignatureTrack());
    const TTimeDomain target = displayDomain();
    FSharedHolder<TTimeValue> value(new TTimeValue(TTime(target, source.convertTo(target, time)), true));
    value->toString(text);
}

void PArrInformer::formatRelativeTime(CmText& text, GTreeEntry* entry, double value, int mode) const {
    text = "";
    const L* link = linkOf(entry);
    MEditContext* context = getParentContext(entry);
    if (!link || !link->isEventLink() || !context) return;
    FSharedHolder<MRelativeTimeValue> relative(new MRelativeTimeValue(link->getEvent(), context, mode));
    relative->setTime(displayDomain());
    relative->setOffset(value);
    relative->toString(text);
}

MEditContext* PArrInformer::getEditContext(GTreeEntry* entry) const {
    const L* link = linkOf(entry);
    return link ? link->getContext() : nullptr;
}

MEditContext* PArrInformer::getParentContext(GTreeEntry* entry) const {
    return entry ? getEditContext(entry->getParent()) : nullptr;
}

// ---- Texts ---------------------------------------------------------------------------------

bool PArrInformer::getCellText(GTreeEntry* entry, int column, CmText& text) const {
    text = "";
    const int kind = getCellKind(entry, column);
    const L* link = linkOf(entry);
    if (kind == 0 || kind == 5 || kind == 18 || kind == 25 || !link) return false;
    if (kind == 26 || kind == 27) {
        const auto* signature = static_cast<const TTimeSignature*>(link->getObject());
        if (kind == 26)
            formatTime(text, signature->position, true);
        else
            printTo(text, "%d/%d", signature->numerator, signature->denominator);
        return !text.isEmpty();
    }
    MEvent* event = link->getEvent();
    if (!event) return false;
    if (kind == 16 || kind == 17) return parameterText(entry, event, kind, text);
    if (timeCellText(entry, event, kind, text)) return !text.isEmpty();
    return eventCellText(entry, event, kind, text) && !text.isEmpty();
}

bool PArrInformer::timeCellText(GTreeEntry* entry, MEvent* event, int kind, CmText& text) const {
    MEditContext* context = getParentContext(entry);
    switch (kind) {
    case 1: formatTime(text, event->getStart(), true); return true;
    case 6:
    case 7:
    case 21:
        if (!context) return true;
        if (kind == 6)
            formatTime(text, context->getStart(event), false);
        else if (kind == 7)
            formatTime(text, context->getEnd(event), false);
        else if (auto* audio = dynamic_cast<MAudioEvent*>(event))
            formatTime(text, context->eventToGlobal(event, audio->getSnapOffset()), false);
        return true;
    case 8: formatRelativeTime(text, entry, event->getLength(), MRelativeTimeValue::forwardFromStart); return true;
    case 9: formatRelativeTime(text, entry, event->getOffset(), MRelativeTimeValue::backwardFromStart); return true;
    case 23:
    case 24:
        if (auto* audio = dynamic_cast<MAudioEvent*>(event)) {
            if (kind == 23)
                formatRelativeTime(text, entry, audio->getFadeInLength(), MRelativeTimeValue::forwardFromStart);
            else
                formatRelativeTime(text, entry, audio->getFadeOutLength(), MRelativeTimeValue::backwardFromEnd);
        }
        return true;
    default: return false;
    }
}

bool PArrInformer::eventCellText(GTreeEntry*, MEvent* event, int kind, CmText& text) const {
    const auto* midi = dynamic_cast<const MMidiEvent*>(event);
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    switch (kind) {
    case 2:
        if (auto* tempo = dynamic_cast<MTempoEvent*>(event))
            printTo(text, "%.2lf", static_cast<double>(tempo->getTempo()));
        return true;
    case 3:
        if (auto* tempo = dynamic_cast<MTempoEvent*>(event))
            text = getTranslatedString(tempo->getKind() != 0 ? &rampText : &jumpText);
        return true;
    case 4:
        if (auto* marker = dynamic_cast<MMarkerEvent*>(event)) {
            if (marker->getId() == 1 || marker->getId() == 2)
                printTo(text, "%c", getTranslatedString(marker->getId() == 1 ? &leftText : &rightText)[0]);
            else
                printTo(text, "%d", marker->getId());
        }
        return true;
    case 10: text = event->isMuted() ? getTranslatedString(&mutedText) : notMutedText; return true;
    case 11:
        if (midi) FSharedHolder<PMidiNoteValue>(new PMidiNoteValue(midi->getData1()))->toString(text);
        return true;
    case 12:
        if (midi) FSharedHolder<PControllerValue>(new PControllerValue(midi->getData1()))->toString(text);
        return true;
    case 13:
        if (midi) printTo(text, "%d", midi->getData1());
        return true;
    case 14:
        if (midi) printTo(text, "%d", midi->getData2());
        return true;
    case 15:
        if (midi) printTo(text, "%d", midi->getChannel() + 1);
        return true;
    case 19:
        if (audio && audio->getClipName()) text = *audio->getClipName();
        return true;
    case 20:
        if (audio && audio->getDescription() && !audio->getDescription()->isEmpty())
            text = *audio->getDescription();
        else if (audio && audio->getClipName())
            text = *audio->getClipName();
        return true;
    case 22:
        if (audio) {
            FSharedHolder<PDbValue> decibels(new PDbValue());
            decibels->setGain(audio->getVolume());
            CmText value;
            decibels->toString(value);
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%s %s", value.getChars(), decibelText);
            text = buffer;
        }
        return true;
    default: return false;
    }
}

bool PArrInformer::parameterText(GTreeEntry* entry, MEvent* event, int kind, CmText& text) const {
    const auto* point = dynamic_cast<const MParamEvent*>(event);
    auto* track = static_cast<MAutomationTrackEvent*>(automationTrackAbove(entry));
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    const int index = automation && point ? automation->findParameter(point->getTag()) : -1;
    if (kind == 16) {
        if (index < 0 || !automation->getParameterName(index, text)) text = getTranslatedString(&noChannelText);
        return !text.isEmpty();
    }
    if (point) printTo(text, "%.3lf", static_cast<double>(point->getValue()));
    return !text.isEmpty();
}

// ---- Drawing -------------------------------------------------------------------------------

bool PArrInformer::isParentLocked(GTreeEntry* entry) const {
    MEditContext* context = getParentContext(entry);
    return context && context->getEvent() && context->getEvent()->isLocked();
}

bool PArrInformer::isCellDimmed(GTreeEntry* entry, int column) const {
    const int kind = getCellKind(entry, column);
    if (kind == 26) {
        const L* link = linkOf(entry);
        return static_cast<const TTimeSignature*>(link->getObject())->position == 0;
    }
    const L* link = linkOf(entry);
    MEvent* event = link ? link->getEvent() : nullptr;
    if (!event) return false;
    if (isParentLocked(entry)) return true;
    if (kind == 1 && event->getStart() == 0.0) return true;
    return kind > 0 && kind < 28 && event->hasFlag(lockOfKind[kind]);
}

// The margin on each side, and the text in the font drawCell draws it in.
int PArrInformer::cellTextWidth(GTreeEntry* entry, int column) const {
    const int kind = getCellKind(entry, column);
    if (kind == 0 || kind == 18 || kind == 25) return 0;
    CmText text;
    if (!getCellText(entry, column, text)) return 0;
    const int margin = column == 0 ? 0 : textMargin;
    return measureTextWidth(getStyle().textStyleFont(), text.getChars()) + 2 * margin + 1;
}

bool PArrInformer::drawCell(GTreeEntry* entry, UDrawPort& port, const URect& rect, int column) {
    const int kind = getCellKind(entry, column);
    if (kind == 0) return false;
    if (kind == 18 || kind == 25) return imageCell(entry, kind, port, rect);
    CmText text;
    if (!getCellText(entry, column, text)) return false;
    UFont font(getStyle().textStyleFont());
    if (isCellDimmed(entry, column)) font.setColor(UColor(dimmedColor));
    port.setFont(font);
    port.drawTextInRect(text.getChars(), rect, leftAlignCentred, column == 0 ? 0 : textMargin);
    return true;
}
