#pragma once

// Thins the points of one parameter of an automation list: a switch parameter loses the
// repeats inside runs of equal values, any other the points that lie within the tolerance
// of the line through their neighbours, never a corner. Nothing leaves the list here: each
// point to go becomes a remove command of the macro.

#include <cstddef>
#include <cstdint>
#include <vector>

class MAutoListNode;
class MMacroCommand;
class MParamEvent;

class MAutoReduction {
public:
    static constexpr double defaultTolerance { 0.04 };
    // Preference units: the tolerance is the level times this.
    static constexpr double levelUnit { 0.0001 };
    static constexpr double sameTime { 1e-9 };
    static constexpr double sameValue { 1e-5 };
    static constexpr double cornerValue { 0.001 };

    // The program-wide tolerance, set from the reduction level preference.
    static double getTolerance();
    static void setTolerance(double tolerance);

    // The points of the tag in the list, in time order (the list keeps its references).
    static std::vector<MParamEvent*> pointsOf(const MAutoListNode& list, std::int32_t tag);
    // The points to remove: mode 0 for switch parameters, else the line test.
    static std::vector<MParamEvent*> thin(const std::vector<MParamEvent*>& points, int mode, double tolerance);
    // A remove command per thinned point of the tag into the macro; true when any.
    static bool reduceTag(MAutoListNode& list, std::int32_t tag, int mode, MMacroCommand& macro);

private:
    static std::vector<MParamEvent*> thinSteps(const std::vector<MParamEvent*>& points);
    static std::vector<MParamEvent*> thinLines(const std::vector<MParamEvent*>& points, double tolerance);
    static bool linePass(const std::vector<MParamEvent*>& points, double tolerance, std::vector<bool>& removed);
    // The window is a run of indices into the points.
    static bool windowWithin(const std::vector<MParamEvent*>& points, const std::vector<std::size_t>& window,
                             double tolerance);
};
