#pragma once

// Puts pool media and regions into a project: a transfer list of the objects
// with their target times goes, in one "Edit"/"Insert" action, to the
// project's time editor window, which creates the events.

#include <vector>

class CmObject;
class PPool;

namespace PMediaInsertion {

enum class Mode { cursor, origin, timecode };

constexpr const char* atCursorCommand { "Insert into Project at Cursor" };
constexpr const char* atOriginCommand { "Insert into Project at Origin" };
constexpr const char* atTimecodeCommand { "Insert into Project at Timecode Position" };
constexpr const char* timeEditorClass { "PTimeEditor" };
constexpr const char* positionDialogTitle { "Insert Media at Position" };
constexpr const char* actionCategory { "Edit" };
constexpr const char* actionName { "Insert" };
constexpr const char* transferAttribute { "Transfer" };
constexpr const char* timeAttribute { "Time" };
constexpr const char* selectedTrackAttribute { "SelectedTrack" };
constexpr const char* oneTrackAttribute { "OneTrack" };
constexpr const char* regionClipClass { "PRegionClip" };
constexpr double oneDay { 86400.0 };

// Answers 0 when nothing can be inserted, 1 when enabled (query) or done,
// -1 when the user cancelled the time dialog.
int insertMediaIntoProject(PPool* pool, const char* command, const std::vector<CmObject*>& objects, bool query);
Mode modeOf(const char* command);
// Where an object goes at its origin: its origin (0 when it has none) minus the
// project start, wrapped into the day.
double originTarget(CmObject* object, double projectStart);

}  // namespace PMediaInsertion
