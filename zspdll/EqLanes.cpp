#include "zspdll/EqLanes.h"

#include "zspdll/BlockEvents.h"
#include "zspdll/ChannelStrip.h"

#include <algorithm>
#include <cassert>

namespace zsp {

void EqLanes::equalise(const Block& block, const int* list, int count) {
    for (int first = 0; first < count; first += width)
        equaliseGroup(block, list + first, std::min(width, count - first));
}

void EqLanes::equaliseGroup(const Block& block, const int* list, int count) {
    const BlockEvents& events = *block.events;
    used = 0;
    int pending[width];
    for (int lane = 0; lane < count; ++lane) {
        add(block.strips[list[lane]], block.samples + static_cast<std::ptrdiff_t>(list[lane]) * block.frames);
        pending[lane] = events.nextEqualiserChange(events.first(list[lane]));
    }
    passLanesFrom(count, block.silence);
    for (int from = 0;;) {
        int at = block.frames;
        for (int lane = 0; lane < count; ++lane)
            if (pending[lane] >= 0) at = std::min(at, events.offset(pending[lane]));
        if (at > from) SampleKernels::runBiquadLanes(kernel, from, at);
        if (at == block.frames) break;
        for (int lane = 0; lane < count; ++lane) {
            if (pending[lane] < 0 || events.offset(pending[lane]) != at) continue;
            keepState(lane);
            for (; pending[lane] >= 0 && events.offset(pending[lane]) == at;
                 pending[lane] = events.nextEqualiserChange(events.next(pending[lane]))) {
                const EngineCommand& change = events.command(pending[lane]);
                strips[lane]->applyParam(change.param, change.value, change.argument, change.slot);
            }
            load(lane);
        }
        from = at;
    }
    finish();
}

// The lanes without a strip filter the silent block unchanged; each lane is set up once
// per group, as loading takes as long as filtering a few frames.
void EqLanes::passLanesFrom(int first, float* silence) {
    for (int lane = first; lane < width; ++lane) {
        strips[lane] = nullptr;
        kernel.channel[lane] = silence;
        load(lane);
    }
}

void EqLanes::add(ChannelStrip& strip, float* samples) {
    assert(used < width);
    const int lane = used++;
    strips[lane] = &strip;
    kernel.channel[lane] = samples;
    load(lane);
}

bool EqLanes::active(int lane, int band) const {
    const ChannelStrip* strip = strips[lane];
    return strip != nullptr && !strip->isEqBypassed() && strip->getBand(band).isEnabled();
}

void EqLanes::keepState(int lane) {
    for (int b = 0; b < bands; ++b) {
        if (!active(lane, b)) continue;
        EqBand& band = strips[lane]->bandState(b);
        band.s1 = kernel.s1[b][lane];
        band.s2 = kernel.s2[b][lane];
    }
}

void EqLanes::load(int lane) {
    for (int b = 0; b < bands; ++b) {
        const bool on = active(lane, b);
        const EqBand::Coefficients identity;
        const EqBand::Coefficients& c = on ? strips[lane]->getBand(b).coefficients() : identity;
        kernel.b0[b][lane] = c.b0;
        kernel.b1[b][lane] = c.b1;
        kernel.b2[b][lane] = c.b2;
        kernel.a1[b][lane] = c.a1;
        kernel.a2[b][lane] = c.a2;
        kernel.s1[b][lane] = on ? strips[lane]->getBand(b).s1 : 0.0f;
        kernel.s2[b][lane] = on ? strips[lane]->getBand(b).s2 : 0.0f;
    }
}

void EqLanes::finish() {
    for (int lane = 0; lane < used; ++lane) keepState(lane);
}

}  // namespace zsp
