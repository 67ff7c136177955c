#pragma once

// What "Crossfade" can do with the audio events selected on a set of lanes:
// the pairs whose audio overlaps, the pairs that nearly touch and can be
// extended into each other, the crossfades that already exist, and how many
// selected events fit none of these. It makes the crossfades of the first two
// kinds in one macro, or opens the crossfade editor when only existing
// crossfades were selected. computeCrossfadeBounds is the one geometric rule
// that both "Crossfade" and "Apply Crossfade Length" rest on.

#include <cstdint>
#include <vector>

class GAction;
class MAudioEvent;
class MContext;
class MEditContext;
class MMacroCommand;
class MTimeView;

class PCrossfadeAnalysis {
public:
    struct Pair {
        MTimeView* view { nullptr };
        MAudioEvent* left { nullptr };
        MAudioEvent* right { nullptr };
    };
    using PairList = std::vector<Pair>;

    // Events this far apart or more are not adjacent.
    static constexpr double adjacencyGap { 0.1 };
    // Lengths this close are equal.
    static constexpr double lengthTolerance { 5e-05 };
    // The shortest crossfade, in samples at the project rate.
    static constexpr double minimumSamples { 50.0 };
    static constexpr const char* crossfadeTitle { "Crossfade" };
    static constexpr const char* nothingToCrossfadeText {
        "You selected events that can not be crossfaded!\n\nThere is no overlapping audio material."
    };
    static constexpr const char* notAllQuestion {
        "The parameters you specified do\nnot apply to all the selected events!\n\nDo you want to continue?"
    };
    static constexpr const char* continueButton { "Continue" };
    static constexpr const char* noButton { "No" };

    // Adds the pairs of the lane's selected audio events; with query, true at once when there is one.
    bool analyzeTrack(MTimeView* lane, bool query);
    // The crossfades of the overlapping and adjacent pairs in one "Crossfade" step (stored into
    // the action unless perform); the crossfade editor when there are only existing ones.
    bool createCrossfades(GAction* action, bool perform, bool interactive);

    bool hasPairs() const { return !overlapping.empty() || !adjacent.empty() || !existing.empty(); }
    const PairList& getOverlapping() const { return overlapping; }
    const PairList& getAdjacent() const { return adjacent; }
    const PairList& getExisting() const { return existing; }
    int getRefused() const { return refused; }

    // The right start and left end that make the overlap of the two events
    // length long, centred where it can be; the length is cut to the room the
    // events' limits leave. False when the limits leave no room.
    static bool computeCrossfadeBounds(MAudioEvent* left, MAudioEvent* right, MEditContext* context, double& length,
                                       double& leftEnd, double& rightStart);
    // 50 samples at the project rate, in seconds.
    static double getMinimumCrossfadeLength(const MContext* context);
    // The overlap of the two events in global seconds, -1 when they do not meet.
    static double overlapOf(const MContext* context, const MAudioEvent* p, const MAudioEvent* q);

    // Adds the size commands that make the two events meet over [rightStart, leftEnd]; moved
    // starts are recorded so that a left event whose start an earlier pair moved keeps its length
    // counted from there.
    struct MovedStart {
        MAudioEvent* event { nullptr };
        double start { 0.0 };
    };
    static void addResize(MMacroCommand& macro, MEditContext* context, MAudioEvent* left, MAudioEvent* right,
                          double leftEnd, double rightStart, std::vector<MovedStart>& moved);

private:
    std::vector<MAudioEvent*> collectTrackSelection(MTimeView* lane) const;
    bool analyzeOne(MTimeView* lane, MEditContext* context, MAudioEvent* event);
    bool analyzeSeveral(MTimeView* lane, MEditContext* context, const std::vector<MAudioEvent*>& events, bool query);
    bool canExtend(MEditContext* context, MAudioEvent* earlier, MAudioEvent* later) const;
    bool pairHolds(const Pair& candidate) const;
    bool inAnyPair(const MAudioEvent* event) const;
    void addAdjacent(MMacroCommand& macro, const Pair& pair, std::vector<MovedStart>& moved);
    void addOverlapping(MMacroCommand& macro, const Pair& pair);
    void openEditorForExisting();

    PairList overlapping;
    PairList adjacent;
    PairList existing;
    int refused { 0 };
};
