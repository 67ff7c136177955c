#include "timeedit/MRelativeTimeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TBarPosition.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

TARVEX_DEFINE_CLASS(MRelativeTimeValue, UValue, 0)

namespace {

UTranslationRecord minusText { "-" };

std::int32_t tickPosition(double ticks) {
    if (!std::isfinite(ticks)) return ticks < 0.0 ? INT_MIN : INT_MAX;
    return static_cast<std::int32_t>(std::clamp(std::floor(ticks), double(INT_MIN), double(INT_MAX)));
}

const char* skipSpaces(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

// One field of a typed musical time: at most maxFieldDigits digits, then one
// character of any kind and spaces. A field past the 32-bit range is refused.
bool readField(const char*& p, std::int64_t& out) {
    out = 0;
    if (!*p) return true;
    if (*p < '0' || *p > '9') {
        p = skipSpaces(p + 1);
        return true;
    }
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (int digits = 0; digits < MRelativeTimeValue::maxFieldDigits && *p >= '0' && *p <= '9'; ++digits, ++p) {
        if (value > (UINT64_MAX - 9) / 10) tooLarge = true;
        if (!tooLarge) value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    if (*p) p = skipSpaces(p + 1);
    if (tooLarge || value > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<std::int64_t>(value);
    return true;
}

bool fitsInt32(std::int64_t value) {
    return value >= INT_MIN && value <= INT_MAX;
}

}  // namespace

MRelativeTimeValue::MRelativeTimeValue() {
    setKind(kindNumeric);
}

MRelativeTimeValue::MRelativeTimeValue(MEvent* event, MContext* context, int mode)
    : event(event), context(context), mode(mode) {
    setKind(kindNumeric);
    if (context) context->retain();
}

MRelativeTimeValue::MRelativeTimeValue(const MRelativeTimeValue& other)
    : UValue(other),
      event(other.event),
      context(other.context),
      displayDomain(other.displayDomain),
      amount(other.amount),
      mode(other.mode) {
    setFlagBits(registeredBit, false);
    if (context) context->retain();
}

MRelativeTimeValue::~MRelativeTimeValue() {
    setRegistered(false);
    if (context) context->release();
}

int MRelativeTimeValue::getValue() const {
    if (!std::isfinite(amount)) return amount < 0.0 ? INT_MIN : INT_MAX;
    return static_cast<int>(std::clamp(amount, double(INT_MIN), double(INT_MAX)));
}

int MRelativeTimeValue::getMin() const {
    return INT_MIN;
}

int MRelativeTimeValue::getMax() const {
    return INT_MAX;
}

void MRelativeTimeValue::setOffset(double value) {
    if (value == amount) return;
    amount = value;
    changed(valueChanged);
}

void MRelativeTimeValue::userSetOffset(double value) {
    setOffset(value);
    tellClient();
}

void MRelativeTimeValue::setTime(const TTimeDomain& domain) {
    const bool differs = domain.getKind() != displayDomain.getKind() || domain.getFactor() != displayDomain.getFactor();
    displayDomain = domain;
    if (differs) changed(valueChanged);
}

void MRelativeTimeValue::setRegistered(bool on) {
    if (on == isRegistered()) return;
    setFlagBits(registeredBit, on);
    MRoot* root = context ? context->getRoot() : nullptr;
    if (!root) return;
    if (on)
        root->addDependent(this);
    else
        root->removeDependent(this);
}

void MRelativeTimeValue::update(CmObject* sender, FChangeMessage) {
    MRoot* root = context ? context->getRoot() : nullptr;
    if (!root || sender != root) return;
    if (!displayDomain.isMusical() && !eventDomain().isMusical()) return;
    const MDataNode* node = context->getNode();
    const TTempoTrack* tempo = root->getTempoTrack();
    const TSignatureTrack* signature = root->getSignatureTrack();
    if ((node && node->isModified()) || (tempo && tempo->hasChanges()) || (signature && signature->isModified()))
        changed(valueChanged);
}

// ---- Shared ------------------------------------------------------------------------------

const TTimeDomain& MRelativeTimeValue::eventDomain() const {
    static const TTimeDomain seconds;
    return context && event ? context->getEventTimeDomain(event) : seconds;
}

double MRelativeTimeValue::referenceSeconds() const {
    if (!context || !event) return 0.0;
    return mode == backwardFromEnd ? context->getEnd(event) : context->getStart(event);
}

// ---- Format ------------------------------------------------------------------------------

void MRelativeTimeValue::formatValue(CmText& out) const {
    if (displayDomain.isMusical())
        formatMusical(out);
    else
        formatLinear(out);
}

void MRelativeTimeValue::formatLinear(CmText& out) const {
    TTime time(eventDomain(), amount);
    if (eventDomain().isMusical() && context) {
        const double ref = referenceSeconds();
        const double span = mode == forwardFromStart
                                ? context->ticksToSeconds(context->secondsToTicks(ref) + amount) - ref
                                : ref - context->ticksToSeconds(context->secondsToTicks(ref) - amount);
        time = TTime(TTimeDomain(), span);
    }
    FSharedHolder<TTimeValue> text(new TTimeValue(TTime(displayDomain, time.getValueIn(displayDomain)), true));
    text->toString(out);
}

void MRelativeTimeValue::formatMusical(CmText& out) const {
    MRoot* root = context ? context->getRoot() : nullptr;
    const TSignatureTrack* signature = root ? root->getSignatureTrack() : nullptr;
    if (!signature) {
        out = "";
        return;
    }
    const TTimeDomain& own = eventDomain();
    const double ref = referenceSeconds();
    const double refInEvent = TTime(TTimeDomain(), ref).getValueIn(own);
    double a = 0.0;
    double b = 0.0;
    if (mode == forwardFromStart) {
        a = context->secondsToTicks(ref);
        b = own.isMusical() ? a + amount : context->secondsToTicks(TTime(own, refInEvent + amount).getValueIn({}));
    } else {
        b = context->secondsToTicks(ref);
        a = own.isMusical() ? b - amount : context->secondsToTicks(TTime(own, refInEvent - amount).getValueIn({}));
    }
    if (a > b) std::swap(a, b);
    TBarPosition first;
    TBarPosition second;
    signature->ticksToBarBeat(tickPosition(a), first);
    signature->ticksToBarBeat(tickPosition(b), second);
    const std::int64_t d = std::int64_t(second.tick) - first.tick;
    std::int64_t s = d / ticksPerSixteenth;
    std::int64_t r = d % ticksPerSixteenth;
    if (r < 0) r += ticksPerSixteenth, s -= 1;
    std::int64_t n = std::int64_t(second.beat) - first.beat;
    if (s < 0) s += sixteenthsPerBeat, n -= 1;
    std::int64_t m = std::int64_t(second.bar) - first.bar;
    if (n < 0) m -= 1, n += first.numerator;
    const bool any = m != 0 || n != 0 || s != 0 || r != 0;
    const char* sign = amount < 0.0 && any ? getTranslatedString(&minusText) : "";
    char text[96];
    std::snprintf(text, sizeof text, musicalFormat, sign, int(m), int(n), int(s), int(r));
    out = text;
}

// ---- Parse -------------------------------------------------------------------------------

bool MRelativeTimeValue::parseValue(const char* text) {
    if (!text || !*text) return false;
    return displayDomain.isMusical() ? parseMusical(text) : parseLinear(text);
}

bool MRelativeTimeValue::parseLinear(const char* text) {
    FSharedHolder<TTimeValue> reader(new TTimeValue(TTime(displayDomain, 0.0), true));
    reader->fromString(text);
    const TTime& typed = reader->getTime();
    const TTimeDomain& own = eventDomain();
    if (!own.isMusical() || !context) {
        userSetOffset(typed.getValueIn(own));
        return true;
    }
    const double x = typed.getValueIn(TTimeDomain());
    const double ref = referenceSeconds();
    userSetOffset(mode == forwardFromStart ? context->secondsToTicks(ref + x) - context->secondsToTicks(ref)
                                           : context->secondsToTicks(ref) - context->secondsToTicks(ref - x));
    return true;
}

bool MRelativeTimeValue::parseMusical(const char* text) {
    MRoot* root = context ? context->getRoot() : nullptr;
    const TSignatureTrack* signature = root ? root->getSignatureTrack() : nullptr;
    if (!signature) return false;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) p = skipSpaces(p + 1);
    std::int64_t fields[4] {};
    for (std::int64_t& field : fields)
        if (!readField(p, field)) return false;
    const double ref = referenceSeconds();
    const double refTicks = context->secondsToTicks(ref);
    TBarPosition position;
    signature->ticksToBarBeat(tickPosition(refTicks), position);
    std::int64_t bar = position.bar;
    std::int64_t beat = position.beat;
    std::int64_t tick = position.tick;
    const std::int64_t beats = position.numerator;
    const bool backwards = (mode == backwardFromEnd || mode == backwardFromStart) != negative;
    const std::int64_t ticks = fields[2] * ticksPerSixteenth + fields[3];
    if (backwards) {
        bar -= fields[0], beat -= fields[1], tick -= ticks;
        if (tick < 0) tick += ticksPerBeat, beat -= 1;
        if (beat < 0) bar -= 1, beat += beats;
    } else {
        bar += fields[0], beat += fields[1], tick += ticks;
        if (tick > ticksPerBeat) tick -= ticksPerBeat, beat += 1;
        if (beat > beats) bar += 1, beat -= beats;
    }
    // The position must stay a tick position: a bar count that would leave it is refused.
    const std::int64_t ticksPerBar = beats * ticksPerBeat * 4 / std::max<std::int64_t>(position.denominator, 1);
    const std::int64_t estimate = position.barStart + (bar - position.bar) * ticksPerBar + beat * ticksPerBeat + tick;
    if (!fitsInt32(bar) || !fitsInt32(beat) || !fitsInt32(tick) || !fitsInt32(estimate)) return false;
    position.bar = static_cast<std::int32_t>(bar);
    position.beat = static_cast<std::int32_t>(beat);
    position.tick = static_cast<std::int32_t>(tick);
    const double t = signature->barBeatToTicks(position);
    const bool fromEdgeBack = mode == backwardFromEnd || mode == backwardFromStart;
    if (eventDomain().isMusical()) {
        userSetOffset(fromEdgeBack ? refTicks - t : t - refTicks);
    } else {
        const double span = fromEdgeBack ? ref - context->ticksToSeconds(t) : context->ticksToSeconds(t) - ref;
        userSetOffset(TTime(TTimeDomain(), span).getValueIn(eventDomain()));
    }
    return true;
}

// ---- Steps -------------------------------------------------------------------------------

double MRelativeTimeValue::stepSize() const {
    UDesktop* desktop = UDesktop::get();
    UWindow* front = desktop ? desktop->getFrontDocumentWindow() : nullptr;
    if (!front) return 1.0;
    TTime result(displayDomain, 0.0);
    FMessage message(PTimeEditor::getSnapRangeMessage);
    message.addObjectAttribute(PTimeEditor::resultAttribute, &result, false);
    if (front->handleMessage(&message) <= 0 || result.getValue() <= 0.0) return 1.0;
    return result.getValueIn(eventDomain());
}

void MRelativeTimeValue::stepDown() {
    userSetOffset(amount - stepSize());
}

void MRelativeTimeValue::stepUp() {
    userSetOffset(amount + stepSize());
}
