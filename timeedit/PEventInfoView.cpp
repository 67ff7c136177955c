#include "timeedit/PEventInfoView.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommand.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "timeedit/MRelativeTimeValue.h"
#include "timeedit/MTimeEditor.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PTimeScale.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PEventInfoView, UView, 0)

int PEventInfoView::timeWidth { 0 };

namespace {

// The time a time field is measured with: one with every digit place filled.
constexpr double sampleTimeSeconds { 35999.999 };

UFont schemeFont(const UView* view, int index) {
    UScheme* scheme = view ? view->getScheme() : nullptr;
    return scheme ? scheme->getFont(index) : UFont();
}

int schemeMargin(const UView* view) {
    UScheme* scheme = view ? view->getScheme() : nullptr;
    return scheme ? scheme->getMetric(PEventInfoView::marginMetric) : 0;
}

}  // namespace

bool PEventInfoView::hasDrawDevice(UView* view) {
    UDrawDevice* device = view ? view->getDrawDevice() : nullptr;
    if (!device) return false;
    device->release();
    return true;
}

PEventInfoView::PEventInfoView() = default;

PEventInfoView::PEventInfoView(const URect& frame, MEvent* event)
    : UView(frame, nullptr), event(event), followsEvent(event != nullptr) {
    if (!event) return;
    event->retain();
    event->addDependent(this);
}

PEventInfoView::PEventInfoView(MTimeView* view) : UView(URect(0, 0, viewWidth, viewHeight), nullptr) {
    if (!view) return;
    if (MEditContext* context = view->getContext()) {
        context->retain();
        eventContext.reset(context);
        node = context->getNode();
    }
    if (PTimeScale* scale = view->getTimeScale()) {
        scale->retain();
        displayScale.reset(scale);
    }
    editor = dynamic_cast<MTimeEditor*>(view->getEditor());
    if (editor) editor->setInfoView(this);
    // The node's delivered changes reach the line whichever editor hosts it.
    if (node) node->addDependent(this);
    if (timeWidth == 0) measureTimeWidth(view);
}

PEventInfoView::~PEventInfoView() {
    for (UControl* field : fields)
        if (UValue* value = field->getValueObject(); value && value->getClient() == this) value->setClient(nullptr, 0);
    if (node) node->removeDependent(this);
    if (editor && editor->getInfoView() == this) editor->setInfoView(nullptr);
    if (!followsEvent) return;
    event->removeDependent(this);
    event->release();
}

// The time width is measured in the transport's time format once per run, with the
// device of the view that builds the first line; never narrower than a plain field.
void PEventInfoView::measureTimeWidth(UView* source) {
    timeWidth = fieldWidth;
    const TGTransport* transport = TGTransport::get();
    if (!transport || !hasDrawDevice(source)) return;
    TTimeValue sample(TTime(TTimeDomain::secondsDomain, sampleTimeSeconds), false);
    sample.setDomain(transport->getDisplayDomain());
    CmText text;
    sample.toString(text);
    UDrawPort port(source);
    port.setFont(schemeFont(source, labelFont));
    timeWidth = std::max(fieldWidth, port.getTextWidth(text.getChars()) + 2 * schemeMargin(source));
}

FSharedHolder<PEventInfoView> PEventInfoView::keepAlive() {
    retain();
    return FSharedHolder<PEventInfoView>(this);
}

void PEventInfoView::performEdit(MCommand* command, UTranslationRecord& title) {
    FSharedHolder<MCommand> held(command);
    MRoot* root = getRoot();
    if (command && root) command->perform(getTranslatedString(&title), root);
}

void PEventInfoView::executeEdit(MCommand* command) {
    FSharedHolder<MCommand> held(command);
    if (command) command->execute();
}

MRoot* PEventInfoView::getRoot() const {
    return eventContext ? eventContext->getRoot() : nullptr;
}

bool PEventInfoView::isTrackLocked() const {
    const MEvent* track = eventContext ? eventContext->getEvent() : nullptr;
    return track && track->isLocked();
}

void PEventInfoView::enableField(const UValue* value, bool on) {
    for (UControl* field : fields)
        if (field->getValueObject() == value) field->setEnabled(on);
}

// ---- Building the fields -----------------------------------------------------------------

void PEventInfoView::addLabel(const char* text) {
    labels.emplace_back(text ? text : "");
}

URect PEventInfoView::nextFieldFrame(const URect& previous) const {
    const int margin = schemeMargin(this);
    if (previous.isEmpty()) return URect(margin, getHeight() / 2, margin + fieldWidth, getHeight() - fieldBottomGap);
    const int last = fields.empty() ? fieldWidth : fields.back()->getFrame().getWidth();
    URect next = previous;
    next.offset(last + margin, 0);
    return next;
}

void PEventInfoView::addField(UControl* control, std::int32_t tag, bool narrow) {
    if (!control) return;
    UValue* value = control->getValueObject();
    int width = narrow ? narrowFieldWidth : fieldWidth;
    const TTimeDomain* domain = displayDomain();
    if (auto* time = dynamic_cast<TTimeValue*>(value)) {
        if (domain) time->setDomain(*domain);
        width = std::max(timeWidth, fieldWidth);
    } else if (auto* relative = dynamic_cast<MRelativeTimeValue*>(value)) {
        if (domain) relative->setTime(*domain);
        width = fieldWidth;
    }
    if (auto* display = dynamic_cast<UTextDisplay*>(control)) {
        display->setDisplayOption(UTextDisplay::alignLeft);
        display->setFont(schemeFont(this, labelFont));
    }
    // Every field tells the line of its edits.
    control->setClient(this, tag);
    URect frame = control->getFrame();
    frame.right = frame.left + width;
    control->setFrame(frame, false);
    fields.push_back(control);
    addSubview(control);
}

// ---- Changes -----------------------------------------------------------------------------

const TTimeDomain* PEventInfoView::displayDomain() const {
    return displayScale ? &displayScale->getDisplayDomain() : nullptr;
}

void PEventInfoView::takeDisplayDomain() {
    const TTimeDomain* domain = displayDomain();
    if (!domain) return;
    for (UControl* field : fields) {
        if (!dynamic_cast<UTextDisplay*>(field)) continue;
        UValue* value = field->getValueObject();
        if (auto* time = dynamic_cast<TTimeValue*>(value))
            time->setDomain(*domain);
        else if (auto* relative = dynamic_cast<MRelativeTimeValue*>(value))
            relative->setTime(*domain);
    }
}

bool PEventInfoView::isTimeSource(const CmObject* sender) const {
    const MRoot* root = eventContext ? eventContext->getRoot() : nullptr;
    if (!root || !sender) return false;
    const CmObject* tempo = root->getTempoTrack();
    const CmObject* signature = root->getSignatureTrack();
    return sender == root || sender == tempo || sender == signature;
}

void PEventInfoView::forwardToRelativeValues(CmObject* sender, FChangeMessage message) {
    for (UControl* field : fields)
        if (auto* relative = dynamic_cast<MRelativeTimeValue*>(field->getValueObject()))
            relative->update(sender, message);
}

void PEventInfoView::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return UView::update(sender, message);
    if (followsEvent && sender == event) return eventChanged();
    if (displayScale && sender == displayScale.get()) return takeDisplayDomain();
    if (!isTimeSource(sender)) return UView::update(sender, message);
    forwardToRelativeValues(sender, message);
    if (!node) return;
    double start = 0.0;
    double end = 0.0;
    const bool rootChanged = sender == eventContext->getRoot();
    if (!rootChanged || node->getRange(start, end)) update(node, 1);
}

bool PEventInfoView::drawSubviews(const URect& updateRect) {
    UView::drawSubviews(updateRect);
    if (labels.empty() || fields.empty()) return true;
    if (!hasDrawDevice(this)) return true;
    UDrawPort port(this);
    UFont font = schemeFont(this, labelFont);
    if (UScheme* scheme = getScheme()) font.setColor(scheme->getColor(labelColor));
    port.setFont(font);
    const std::size_t count = std::min(labels.size(), fields.size());
    for (std::size_t index = 0; index < count; ++index) {
        const URect field = fields[index]->getFrame();
        const URect upper(field.left, 0, field.right, getHeight() / 2);
        port.drawTextInRect(labels[index].getChars(), upper, 0, 0);
    }
    return true;
}
