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
class UValue;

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

    // "Automation Reduction Level" on the page "User Interface", "Editing": the
    // tolerance in levels 0..500, stored in section "Automation".
    static constexpr const char* preferenceHookName { "MAutomationTrackEvent" };
    static constexpr const char* preferenceSection { "Automation" };
    static constexpr const char* reductionLevelKey { "Reduction Level" };
    static constexpr std::int32_t reductionLevelId { 1000 };
    static constexpr int maximumLevel { 500 };
    // The start-up hook: the preference, when the program has a preference manager.
    static bool registerPreference();
    // Flag 0 shows the tolerance as a level (truncated), 1 takes the level.
    static void applyPreference(UValue* value, int flag);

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
