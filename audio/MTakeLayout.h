#pragma once

// What a finished take becomes on its track when the transport cycled while it was
// written: the part before the cycle, one event per lap named "Take n" stacked at the
// left locator, or regions "Take n" in the clip and one event, as the cycle record mode
// says. Every event put in place goes into the node; new ones join the record macro.

#include <string>

class MAudioEvent;
class MContext;
class MListNode;
class MMacroCommand;
class PAudioClip;

class MTakeLayout {
public:
    // The transport's cycle in seconds; a cycle without length counts as none.
    struct Cycle {
        bool active { false };
        double left { 0.0 };
        double right { 0.0 };
        double length { 0.0 };

        int lapsOf(double time) const;
        // The time moved back by its laps into the first one.
        double reduce(double time) const;
    };

    static constexpr const char* takeFormat { "Take %d" };
    // The range a dropped take marks changed: one day.
    static constexpr double wholeRange { 86400.0 };
    // A first lap started less than this after the left locator counts as a take.
    static constexpr double firstLapTolerance { 1.0 };
    // The last lap of a take is kept from this share of the cycle on.
    static constexpr double lastLapShare { 0.7 };

    static Cycle currentCycle();
    static std::string takeName(int number);

    MTakeLayout(MContext* context, MListNode* node, PAudioClip* clip, MMacroCommand* macro, double fileStart,
                double songStart);

    // The take's event (recorded from b to c) placed, with the events and regions the laps
    // give; answers the last event placed.
    MAudioEvent* place(MAudioEvent* event, double b, double c, const Cycle& cycle, int mode);

private:
    MAudioEvent* placeRegions(MAudioEvent* reused, double total, double filePosition, int named);
    MAudioEvent* placeEvents(MAudioEvent* reused, double total, double filePosition, int named, bool withRegions);
    // Out of the node, placed, and back in; a null name keeps the description.
    void put(MAudioEvent* event, double start, double offset, double end, const char* name);
    MAudioEvent* insertNew(double start, double offset, double length, const char* name);
    void addRegion(const std::string& name, double filePosition, double length, double time);

    MContext* context { nullptr };
    MListNode* node { nullptr };
    PAudioClip* clip { nullptr };
    MMacroCommand* macro { nullptr };
    double fileStart { 0.0 };
    double songStart { 0.0 };
    Cycle cycle;
    MAudioEvent* last { nullptr };
};
