#pragma once

// The notes a MIDI function works on in a part: the selected notes, or every
// note when none is selected or while the functions run on whole parts.

#include <vector>

class MDataNode;
class MMidiEvent;
class MMidiNote;

class MMidiNoteSet {
public:
    static constexpr const char* noteClass { "MMidiNote" };

    // The program-wide switch the MIDI menu sets while it runs a function on whole parts.
    static void setWholeParts(bool on) { wholeParts = on; }
    static bool isWholeParts() { return wholeParts; }

    // The notes of the node in order of start; false when the node gives no accessor.
    static bool collectNotes(MDataNode* node, bool honourSelection, std::vector<MMidiNote*>& notes);
    // The notes of the node that stand somewhere else than where they were played (a quantize
    // moved their start or length); false when the node gives no accessor.
    static bool collectShiftedNotes(MDataNode* node, std::vector<MMidiNote*>& notes);
    // Every MIDI event of the node in order of start; false without an accessor.
    static bool collectEvents(MDataNode* node, std::vector<MMidiEvent*>& events);

private:
    static inline bool wholeParts { false };
};
