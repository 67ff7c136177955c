#pragma once

// What a recording left on a track: its parts, and each part's notes and
// controllers by their song times.

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "midi/MMidiEvent.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace miditest {

struct Recorded {
    std::string kind;
    int data1 { 0 };
    double start { 0.0 };
    double length { 0.0 };
};

inline bool operator==(const Recorded& a, const Recorded& b) {
    constexpr double close = 1e-6;
    return a.kind == b.kind && a.data1 == b.data1 && std::abs(a.start - b.start) < close &&
           std::abs(a.length - b.length) < close;
}

inline void PrintTo(const Recorded& r, std::ostream* out) {
    *out << r.kind << ' ' << r.data1 << " @" << r.start << " +" << r.length;
}

inline std::vector<MMidiPartEvent*> partsOf(MMidiTrackEvent* holder) {
    std::vector<MMidiPartEvent*> parts;
    FSharedHolder<MAccessor> accessor(holder->getNode()->createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();)
        if (auto* found = dynamic_cast<MMidiPartEvent*>(accessor->next())) parts.push_back(found);
    return parts;
}

inline std::vector<Recorded> contentsOf(MContext* rootContext, MMidiTrackEvent* holder, MMidiPartEvent* which) {
    FSharedHolder<MContext> trackContext(new MContext(rootContext, holder));
    FSharedHolder<MContext> context(new MContext(trackContext.get(), which));
    std::vector<Recorded> found;
    FSharedHolder<MAccessor> accessor(which->getNode()->createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        const bool isNote = dynamic_cast<MMidiNote*>(event) != nullptr;
        found.push_back({ isNote ? "note" : "controller", static_cast<MMidiEvent*>(event)->getData1(),
                          context->getStart(event), isNote ? context->getLength(event) : 0.0 });
    }
    return found;
}

}  // namespace miditest
