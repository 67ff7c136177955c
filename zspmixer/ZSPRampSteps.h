#pragma once

// How an automation ramp reaches the engine: as steps at least 0.02 s apart, laid on a
// grid counted back from the ramp's end, so that the pieces a ramp queue hands out block
// by block together send the ramp's own number of steps and no step twice.

#include <cmath>
#include <cstdint>

class PParamEvent;

class ZSPRampSteps {
public:
    static constexpr double minimumSpacing { 0.02 };
    // The finest value change worth a step of its own, per second of ramp.
    static constexpr double finestChange { 0.001 };

    // One piece of a ramp as the queue hands it out, with the line it belongs to.
    struct Piece {
        double start { 0.0 };
        double end { 0.0 };
        float startValue { 0.0f };
        float endValue { 0.0f };
        std::int32_t tag { 0 };
        double lineEnd { 0.0 };
        double stepTime { 0.0 };
    };

    // The steps of a ramp of that length between the two values; 1 when nothing changes.
    static int stepCount(double length, float from, float to);
    // Marks the event's step spacing; a ramp whose value does not change becomes a step.
    static void prepare(PParamEvent& event);

    // send(time, value) for each step of the piece: its grid points in [start, end), or its
    // start alone for a step or a line without a grid.
    template <class Send>
    static void forEachStep(const Piece& piece, Send&& send) {
        const double length = piece.end - piece.start;
        if (piece.stepTime <= 0.0 || length <= 0.0) {
            send(piece.start, piece.startValue);
            return;
        }
        const double slope = (piece.endValue - piece.startValue) / length;
        const auto gridIndex = [&](double time) {
            return std::floor((piece.lineEnd - time) / piece.stepTime + gridSlack);
        };
        // Grid points count back from the line's end: the earliest step has the highest index.
        const auto latest = static_cast<std::int64_t>(gridIndex(piece.end)) + 1;
        for (auto j = static_cast<std::int64_t>(gridIndex(piece.start)); j >= latest; --j) {
            const double time = piece.lineEnd - static_cast<double>(j) * piece.stepTime;
            send(time, static_cast<float>(piece.startValue + slope * (time - piece.start)));
        }
    }

private:
    // Rounding that keeps a grid point on a piece boundary in exactly one of the two pieces.
    static constexpr double gridSlack { 1e-6 };
};
