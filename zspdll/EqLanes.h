#pragma once

// The equalisers of channel strips, eight side by side in the lanes of the biquad kernel,
// so that one pass filters them all. A band that is off, or a bypassed equaliser, passes
// its lane's samples unchanged and keeps the state it had.

#include "zspdll/SampleKernels.h"

#include <cstdint>
#include <vector>

namespace zsp {

class BlockEvents;
class ChannelStrip;

class EqLanes {
public:
    static constexpr int width = SampleKernels::BiquadLanes::width;
    static constexpr int bands = SampleKernels::BiquadLanes::bands;

    // What the equalisers filter: the strips (by number), their blocks (strip n's at
    // samples + n * frames), the block's events and a zeroed block that lanes without a
    // strip filter (it stays zero).
    struct Block {
        ChannelStrip* strips { nullptr };
        float* samples { nullptr };
        int frames { 0 };
        const BlockEvents* events { nullptr };
        float* silence { nullptr };
    };

    // groups: how many sets of lanes are kept, each with the coefficients it last filtered with.
    explicit EqLanes(int groups = 1);

    // Filters the listed strips' blocks through their equalisers; the changes of an
    // equaliser among the block's events apply at their frames. Each width strips of the
    // list go through the kept lanes of the next group from `group` on: a caller that hands
    // the same group the same strips block after block finds their coefficients in place
    // while the strips' equaliser settings stay as they were.
    void equalise(const Block& block, const int* list, int count, int group = 0);

private:
    // A lane of no strip passes its samples unchanged; one of a group not yet used holds
    // nothing at all.
    static constexpr std::uint64_t passing { 0 };
    static constexpr std::uint64_t nothingLoaded { ~std::uint64_t { 0 } };

    // One set of lanes and, for each lane, the equaliser settings its coefficients were
    // loaded from (see ChannelStrip::equaliserSettings) and the bands that run.
    struct Group {
        Group();
        SampleKernels::BiquadLanes kernel;
        std::uint64_t settings[width];
        std::uint8_t running[width] {};
    };

    void equaliseGroup(const Block& block, const int* list, int count);
    void passLanesFrom(int first, float* silence);
    void add(ChannelStrip& strip, float* samples);
    // Before a lane's strip changes its equaliser: the state its bands reached goes back
    // into the strip; load takes the strip's settings and state again afterwards.
    void keepState(int lane);
    void load(int lane);
    // The strip's filter state alone, its coefficients already in the lane.
    void loadState(int lane);
    void finish();

    std::vector<Group> kept;
    Group* current { nullptr };
    ChannelStrip* strips[width] {};
    int used { 0 };
};

}  // namespace zsp
