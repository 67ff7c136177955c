#include "transport/TDiffTimeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "transport/TBarPosition.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeText.h"
#include "transport/TTimeValue.h"
#include "transport/TValueFlags.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

TARVEX_DEFINE_CLASS(TDiffTimeValue, UValue, 0)

namespace {

constexpr std::int32_t ticksPerSixteenth { TTime::ticksPerSixteenth };
constexpr std::int32_t sixteenthsPerBeat { 4 };
constexpr std::int32_t ticksPerBeat { 480 };
constexpr int musicalNumbers { 4 };

std::int32_t roundTicks(double ticks) {
    return static_cast<std::int32_t>(std::floor(ticks + 0.5));
}

}  // namespace

TDiffTimeValue::TDiffTimeValue() : TDiffTimeValue(TTime(), TTime()) {
}

TDiffTimeValue::TDiffTimeValue(const TTimeDomain& domain, double startValue, double endValue)
    : TDiffTimeValue(TTime(domain, startValue), TTime(domain, endValue)) {
}

TDiffTimeValue::TDiffTimeValue(const TTime& start, const TTime& end) : start(start), end(end) {
    setFlagBits(~0u, false);
    setFlagBits(numericEnabled, true);
}

void TDiffTimeValue::setTimes(const TTime& newStart, const TTime& newEnd) {
    if (start.isEqual(newStart) && end.isEqual(newEnd)) return;
    start.assign(newStart);
    end.assign(newEnd);
    changed(valueChanged);
}

void TDiffTimeValue::setValues(double startValue, double endValue) {
    if (start.getValue() == startValue && end.getValue() == endValue) return;
    start.setValue(startValue);
    end.setValue(endValue);
    changed(valueChanged);
}

void TDiffTimeValue::getTimes(TTime& outStart, TTime& outEnd) const {
    outStart.assign(start);
    outEnd.assign(end);
}

void TDiffTimeValue::setDomain(const TTimeDomain& domain) {
    if (!start.getDomain().differs(domain)) return;
    start.setDomain(domain);
    end.setDomain(domain);
    changed(valueChanged);
}

std::string TDiffTimeValue::getText() const {
    if (start.getKind() == TTimeDomain::musical) return musicalText();
    TTimeValue length(TTime(start.getDomain(), end.getValueIn(start.getDomain()) - start.getValue()), true);
    length.setAbsolute(true);
    return length.getText();
}

std::string TDiffTimeValue::getCompactText() const {
    std::string text = getText();
    TTimeText::compact(text, start);
    return text;
}

std::string TDiffTimeValue::musicalText() const {
    const TSignatureTrack* track = start.getDomain().getSignatureTrack();
    std::int32_t from = roundTicks(start.getValue());
    std::int32_t to = roundTicks(end.getValueIn(start.getDomain()));
    const bool negative = to < from;
    if (negative) std::swap(from, to);
    TBarPosition s;
    TBarPosition e;
    track->ticksToBarBeat(from, s);
    track->ticksToBarBeat(to, e);
    const std::int32_t dt = e.tick - s.tick;
    std::int32_t sixteenths = dt / ticksPerSixteenth;
    std::int32_t ticks = dt % ticksPerSixteenth;
    std::int32_t beats = e.beat - s.beat;
    std::int32_t bars = e.bar - s.bar;
    if (ticks < 0) {
        ticks += ticksPerSixteenth;
        --sixteenths;
    }
    if (sixteenths < 0) {
        sixteenths += sixteenthsPerBeat;
        --beats;
    }
    if (beats < 0) {
        beats += s.numerator;
        --bars;
    }
    const bool any = bars || beats || sixteenths || ticks;
    char buffer[48] = {};
    std::snprintf(buffer, sizeof buffer, "%s%04d.%02d.%02d.%03d", negative && any ? "-" : "", bars, beats, sixteenths,
                  ticks);
    return buffer;
}

void TDiffTimeValue::parse(const char* text) {
    if (!text) return;
    if (start.getKind() == TTimeDomain::musical) {
        parseMusical(text);
    } else {
        TTimeValue length(start.getDomain(), false);
        length.setAbsolute(true);
        length.parse(text);
        end.assign(TTime(start.getDomain(), start.getValue() + length.getTime().getValue()));
    }
    tellClient();
    changed(valueChanged);
}

void TDiffTimeValue::parseMusical(const char* text) {
    std::int32_t numbers[musicalNumbers] = {};  // ticks, sixteenths, beats, bars
    std::size_t at = std::strlen(text);
    for (int i = 0; i < musicalNumbers && at > 0; ++i) {
        std::size_t first = at;
        while (first > 0 && std::isdigit(static_cast<unsigned char>(text[first - 1]))) --first;
        for (std::size_t k = first; k < at; ++k) numbers[i] = numbers[i] * 10 + (text[k] - '0');
        at = first > 0 ? first - 1 : 0;
    }
    TSignatureTrack* track = start.getDomain().getSignatureTrack();
    TBarPosition position;
    track->ticksToBarBeat(roundTicks(start.getValue()), position);
    position.bar += numbers[3];
    position.beat += numbers[2];
    position.tick += numbers[1] * ticksPerSixteenth + numbers[0];
    if (position.tick > ticksPerBeat) {
        ++position.beat;
        position.tick -= ticksPerBeat;
    }
    if (position.beat > position.numerator) {
        ++position.bar;
        position.beat -= position.numerator;
    }
    end.assign(TTime(start.getDomain(), track->barBeatToTicks(position)));
}

void TDiffTimeValue::toString(CmText& out) const {
    out = getText().c_str();
}
