#pragma once

// Upkeep of the audio events of one event list (an audio track's list or an
// audio part) after edits: fades re-rendered where clip samples changed, and
// fades, crossfades and the track's channel mode repaired after a command.

class GAction;
class MAudioTrackEvent;
class MContext;
class MDataNode;

namespace MAudioConstraints {

// Marks stale and renders again the fades and crossfades of the node (and of
// its audio parts, deeply) whose frames lie in the changed range of their
// clip. Without a context the node's first edit context is used, if any.
void updateNodeFades(MDataNode* node, MContext* context);

// After the action's done command: fades that no longer fit are shortened,
// crossfades whose events no longer meet are removed, crossfades of a
// replaced partner go over to its stand-in, and the track follows the
// majority of its clips between mono and stereo. Repairs join the action's
// undo step. The track event may be null (it is then looked up). Answers 1.
int testAudioConstraints(MDataNode* node, GAction* action, MAudioTrackEvent* track);

}  // namespace MAudioConstraints
