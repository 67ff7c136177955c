#include "midi/editors/PMidiNoteInfoView.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MLengthCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MVerticalCommand.h"
#include "graphed/GSelection.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UIntValue.h"
#include "midi/MMidiCVerticalCommand.h"
#include "midi/MMidiChannelCommand.h"
#include "midi/MMidiNote.h"
#include "midi/PMidiNoteValue.h"
#include "timeedit/MRelativeTimeValue.h"
#include "transport/TTimeValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PMidiNoteInfoView, UFrame, 0)

namespace {

constexpr int maximumValue { 127 };
constexpr int textFont { 5 };

template <typename T>
T* as(const FSharedHolder<UValue>& holder) {
    return static_cast<T*>(holder.get());
}

}  // namespace

PMidiNoteInfoView::PMidiNoteInfoView() = default;

PMidiNoteInfoView::PMidiNoteInfoView(const URect& frame, MEditContext* editContext, PTimeScale* scale)
    : UFrame(frame, frameStyle, nullptr), timeScale(scale) {
    setEditContext(editContext);
    mode = noneMode;
}

PMidiNoteInfoView::~PMidiNoteInfoView() {
    for (auto& value : values) value->setClient(nullptr, 0);
}

void PMidiNoteInfoView::setEditContext(MEditContext* newContext) {
    if (newContext) newContext->retain();
    context.reset(newContext);
}

UValue* PMidiNoteInfoView::findValue(std::int32_t tag) const {
    for (const auto& value : values)
        if (value->getTag() == tag) return value.get();
    return nullptr;
}

std::vector<MMidiEvent*> PMidiNoteInfoView::selectedEvents() const {
    std::vector<MMidiEvent*> events;
    if (!selection || selection->getKind() != GSelection::listKind) return events;
    for (auto walk = selection->createIterator(); walk && !walk->isDone();)
        if (auto* event = dynamic_cast<MMidiEvent*>(walk->next())) events.push_back(event);
    return events;
}

// The notification that the line's own change causes leaves the fields as typed.
void PMidiNoteInfoView::setSelection(GSelection* newSelection) {
    selection = newSelection;
    if (ownChange) {
        ownChange = false;
        return;
    }
    const std::vector<MMidiEvent*> events = selectedEvents();
    note = events.size() == 1 ? dynamic_cast<MMidiNote*>(events.front()) : nullptr;
    refresh();
}

void PMidiNoteInfoView::refresh() {
    const std::size_t count = selection ? static_cast<std::size_t>(selection->getCount()) : 0;
    const int newMode = note ? oneMode : (count > 1 ? severalMode : noneMode);
    if (newMode != mode) {
        mode = newMode;
        rebuild();
    }
    fill();
}

void PMidiNoteInfoView::addValue(UValue* value, std::int32_t tag, int column, int width) {
    value->setTag(tag);
    value->setClient(this, tag);
    values.emplace_back(value);
    const int left = columns[static_cast<std::size_t>(column)];
    auto* edit = new UTextEdit(URect(left, 0, left + width, getHeight()), editStyle, value, nullptr);
    if (UScheme* scheme = getScheme()) edit->setFont(scheme->getFont(textFont));
    addSubview(edit);
}

void PMidiNoteInfoView::rebuild() {
    for (UView* view : subviewsInOrder()) {
        removeSubview(view);
        view->release();
    }
    for (auto& value : values) value->setClient(nullptr, 0);
    values.clear();
    const auto span = [this](int from, int to) {
        return columns[static_cast<std::size_t>(to)] - columns[static_cast<std::size_t>(from)];
    };
    if (mode == oneMode && context) {
        addValue(new TTimeValue(context->getTimeDomain(), false), startTag, 1, span(1, 2));
        addValue(new MRelativeTimeValue(note, context.get(), 0), lengthTag, 3, span(3, 4));
        addValue(new PMidiNoteValue(0), pitchTag, 5, span(5, 6));
        addValue(new UIntValue(0, maximumValue), velocityTag, 7, span(7, 8));
        addValue(new UIntValue(1, channelCount), channelTag, 9, channelWidth);
    } else if (mode == severalMode) {
        addValue(new UIntValue(-relativePitchLimit, relativePitchLimit), pitchTag, 5, span(5, 6));
        addValue(new UIntValue(0, maximumValue), velocityTag, 7, span(7, 8));
        addValue(new UIntValue(1, channelCount), channelTag, 9, channelWidth);
    }
}

void PMidiNoteInfoView::fill() {
    if (mode == oneMode && note && context) {
        as<TTimeValue>(values[0])->setTime(TTime(TTimeDomain(), context->getStart(note)));
        as<MRelativeTimeValue>(values[1])->setOffset(note->getLength());
        values[2]->setValue(note->getData1());
        values[3]->setValue(note->getData2());
        values[4]->setValue(note->getChannel() + 1);
        return;
    }
    if (mode != severalMode) return;
    const std::vector<MMidiEvent*> events = selectedEvents();
    values[0]->setValue(0);
    const auto common = [&](auto read, UValue* value, int offset) {
        const bool same =
            std::all_of(events.begin(), events.end(), [&](MMidiEvent* e) { return read(e) == read(events.front()); });
        value->setDefined(same && !events.empty());
        if (same && !events.empty()) value->setValue(read(events.front()) + offset);
    };
    common([](MMidiEvent* e) { return static_cast<int>(e->getData2()); }, values[1].get(), 0);
    common([](MMidiEvent* e) { return e->getChannel(); }, values[2].get(), 1);
}

// ---- edits ------------------------------------------------------------------------------------

void PMidiNoteInfoView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || std::none_of(values.begin(), values.end(), [&](const auto& held) { return held.get() == value; }))
        return UFrame::update(sender, message);
    if (mode == oneMode)
        editOne(value);
    else if (mode == severalMode)
        editSeveral(value);
}

void PMidiNoteInfoView::editOne(UValue* value) {
    if (!note || !context) return;
    MDataNode* node = context->getNode();
    FSharedHolder<MCommand> command;
    const char* title = nullptr;
    switch (value->getTag()) {
    case startTag:
        command.reset(new MMoveInsideCommand(
            note, node, context->toLocal(as<TTimeValue>(values[0])->getTime().getValueIn(TTimeDomain())),
            note->getPriority(), note->getVertical()));
        title = moveTitle;
        break;
    case lengthTag: {
        const double length = as<MRelativeTimeValue>(values[1])->getOffset();
        if (!(length > 0) || length == note->getLength()) return;
        command.reset(new MLengthCommand(note, node, length));
        title = sizeTitle;
        break;
    }
    case pitchTag:
        command.reset(new MVerticalCommand(note, node, value->getValue()));
        title = pitchTitle;
        break;
    case velocityTag:
        command.reset(new MMidiCVerticalCommand(note, node, value->getValue()));
        title = velocityTitle;
        break;
    case channelTag:
        command.reset(new MMidiChannelCommand(note, node, value->getValue() - 1));
        title = channelTitle;
        break;
    default: return;
    }
    command->perform(title, context->getRoot());
    ownChange = true;
}

void PMidiNoteInfoView::editSeveral(UValue* value) {
    if (!context) return;
    MDataNode* node = context->getNode();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    const char* title = nullptr;
    for (MMidiEvent* event : selectedEvents()) {
        switch (value->getTag()) {
        case pitchTag: {
            const int pitch = std::clamp(event->getData1() + value->getValue(), 0, maximumValue);
            if (pitch != event->getData1()) macro->append(new MVerticalCommand(event, node, pitch));
            title = pitchTitle;
            break;
        }
        case velocityTag:
            macro->append(new MMidiCVerticalCommand(event, node, value->getValue()));
            title = velocityTitle;
            break;
        case channelTag:
            macro->append(new MMidiChannelCommand(event, node, value->getValue() - 1));
            title = channelTitle;
            break;
        default: return;
        }
    }
    if (title) macro->performIfNotEmpty(title, context->getRoot());
    fill();
}

// ---- drawing ----------------------------------------------------------------------------------

bool PMidiNoteInfoView::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    port.setClipRect(updateRect);
    if (UScheme* scheme = getScheme()) port.setFont(scheme->getFont(labelFont));
    port.setPen(UPen(labelColor));
    for (std::size_t label = 0; label < std::size(labels); ++label)
        port.drawTextInRect(labels[label], URect(columns[2 * label], 0, getWidth(), getHeight()), 1, 0);
    return UFrame::drawSubviews(updateRect);
}
