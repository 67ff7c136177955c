#include "zspdll/EqLanes.h"

#include "zspdll/BlockEvents.h"
#include "zspdll/ChannelStrip.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace zsp {

EqLanes::Group::Group() {
    std::fill(std::begin(settings), std::end(settings), nothingLoaded);
}

EqLanes::EqLanes(int groups) : kept(static_cast<std::size_t>(std::max(groups, 1))) {
}

void EqLanes::equalise(const Block& block, const int* list, int count, int group) {
    for (int first = 0; first < count; first += width, ++group) {
        assert(group >= 0 && group < static_cast<int>(kept.size()));
        current = &kept[static_cast<std::size_t>(group)];
        equaliseGroup(block, list + first, std::min(width, count - first));
    }
}

void EqLanes::equaliseGroup(const Block& block, const int* list, int count) {
    const BlockEvents& events = *block.events;
    SampleKernels::BiquadLanes& kernel = current->kernel;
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

// The lanes without a strip filter the silent block unchanged from a state of nought.
void EqLanes::passLanesFrom(int first, float* silence) {
    for (int lane = first; lane < width; ++lane) {
        strips[lane] = nullptr;
        current->kernel.channel[lane] = silence;
        if (current->settings[lane] == passing)
            loadState(lane);
        else
            load(lane);
    }
}

// Loading a lane's coefficients takes as long as filtering a few frames: they are loaded
// again only when the lane's strip has other equaliser settings than those they came from.
void EqLanes::add(ChannelStrip& strip, float* samples) {
    assert(used < width);
    const int lane = used++;
    strips[lane] = &strip;
    current->kernel.channel[lane] = samples;
    if (current->settings[lane] == strip.equaliserSettings())
        loadState(lane);
    else
        load(lane);
}

// Written whether a band runs or not (one that does not keeps what its strip holds), so
// that the four bands take no branch.
void EqLanes::keepState(int lane) {
    const SampleKernels::BiquadLanes& kernel = current->kernel;
    const unsigned running = current->running[lane];
    ChannelStrip& strip = *strips[lane];
#pragma GCC unroll 4
    for (int b = 0; b < bands; ++b) {
        const EqBand& band = strip.getBand(b);
        const bool on = running & (1u << b);
        strip.keepBandState(b, on ? kernel.s1[b][lane] : band.s1, on ? kernel.s2[b][lane] : band.s2);
    }
}

// A band that does not run filters with b0 1 and all else 0 from a state of nought.
void EqLanes::load(int lane) {
    SampleKernels::BiquadLanes& kernel = current->kernel;
    const ChannelStrip* strip = strips[lane];
    const bool bypassed = strip == nullptr || strip->isEqBypassed();
    unsigned running = 0;
    for (int b = 0; b < bands; ++b) {
        const bool on = !bypassed && strip->getBand(b).isEnabled();
        if (on) running |= 1u << b;
        const EqBand::Coefficients identity;
        const EqBand::Coefficients& c = on ? strip->getBand(b).coefficients() : identity;
        kernel.b0[b][lane] = c.b0;
        kernel.b1[b][lane] = c.b1;
        kernel.b2[b][lane] = c.b2;
        kernel.a1[b][lane] = c.a1;
        kernel.a2[b][lane] = c.a2;
    }
    current->running[lane] = static_cast<std::uint8_t>(running);
    current->settings[lane] = strip != nullptr ? strip->equaliserSettings() : passing;
    loadState(lane);
}

void EqLanes::loadState(int lane) {
    SampleKernels::BiquadLanes& kernel = current->kernel;
    const unsigned running = current->running[lane];
    if (running == 0) {
#pragma GCC unroll 4
        for (int b = 0; b < bands; ++b) kernel.s1[b][lane] = kernel.s2[b][lane] = 0.0f;
        return;
    }
    const ChannelStrip& strip = *strips[lane];
#pragma GCC unroll 4
    for (int b = 0; b < bands; ++b) {
        const EqBand& band = strip.getBand(b);
        const bool on = running & (1u << b);
        kernel.s1[b][lane] = on ? band.s1 : 0.0f;
        kernel.s2[b][lane] = on ? band.s2 : 0.0f;
    }
}

void EqLanes::finish() {
    for (int lane = 0; lane < used; ++lane) keepState(lane);
}

}  // namespace zsp
