#pragma once

// The program's menus as tables: titles (translated when shown), the commands
// they are bound to, separators and submenus. Included by PApplicationMenus.cpp only.

#include "application/PMenuLine.h"

#include <iterator>

namespace programmenus {

const PMenuLine importLines[] = {
    { "Audiofile...", "Import Audiofile", "File" },
    { "Videofile...", "Import Videofile", "File" },
    { "Audio from Videofile...", "Import Audio from Video", "File" },
    { "Audio CD...", "Import from Audio CD", "File" },
    { "OMF...", "Import OMF", "File" },
    { "AES31...", "Import AES31", "File" },
    { "OpenTL...", "Import OpenTL", "File" },
    { "Premiere Generic EDL...", "Import Premiere", "File" },
    { "Zorvan Song...", "Import Zorvan Song", "File" },
    { "MIDI File...", "Import MIDI File", "File" },
};

const PMenuLine exportLines[] = {
    { "OMF...", "Export OMF", "File" },
    { "AES31...", "Export AES31", "File" },
    { "OpenTL...", "Export OpenTL", "File" },
    { "MIDI File...", "Export MIDI File", "File" },
    { "Audio Mixdown...", "Export Audio Mixdown", "File" },
};

const PMenuLine fileTailLines[] = {
    {},
    { "Page Setup...", "PageSetup", "File" },
    { "Print...", "Print", "File" },
    {},
    { "Import", nullptr, nullptr, importLines, std::size(importLines) },
    { "Export", nullptr, nullptr, exportLines, std::size(exportLines) },
    { "Replace Audio in Videofile...", "Replace Audio in Videofile", "File" },
    { "Cleanup...", "Cleanup", "File" },
};

const PMenuLine rangeLines[] = {
    { "Cut Time" },
    { "Delete Time" },
    { "Paste Time" },
    { "Paste Time at Origin" },
    { "Split", "Split Range" },
    { "Crop", "Crop Range" },
    { "Insert Silence" },
};

const PMenuLine selectLines[] = {
    { "All", "Select All" },
    { "None", "Select None" },
    { "In Loop", "Select in Loop" },
    { "From Start to Cursor", "Select from Start to Cursor" },
    { "From Cursor to End", "Select from Cursor to End" },
    { "All on Selected Tracks", "Select All on Tracks" },
    { "Select Event" },
    { "Left Selection Side to Cursor" },
    { "Right Selection Side to Cursor" },
};

const PMenuLine zoomLines[] = {
    { "Zoom In" },
    { "Zoom Out" },
    { "Zoom Full" },
    { "Zoom to Selection" },
    { "Zoom to Event" },
    {},
    { "Zoom In Vertical" },
    { "Zoom Out Vertical" },
    { "Zoom In Tracks" },
    { "Zoom Out Tracks" },
    { "Zoom Tracks Exclusive" },
};

const PMenuLine editLines[] = {
    { "History..." },
    {},
    { "Cut" },
    { "Copy" },
    { "Paste" },
    { "Paste at Origin" },
    { "Delete" },
    { "Split at Cursor", "Split At Cursor" },
    { "Split Loop" },
    { "Range", nullptr, nullptr, rangeLines, std::size(rangeLines) },
    {},
    { "Select", nullptr, nullptr, selectLines, std::size(selectLines) },
    {},
    { "Duplicate" },
    { "Repeat..." },
    { "Fill Loop" },
    { "Move to Cursor" },
    { "Move to Origin", "To Origin", "Audio" },
    { "Move to Front" },
    { "Move to Back" },
    { "Convert to Real Copy", "To Real Copy" },
    { "Group" },
    { "Ungroup" },
    { "Lock..." },
    { "Unlock" },
    { "Mute", "Mute Objects" },
    { "Unmute", "Unmute Objects" },
    {},
    { "Zoom", nullptr, nullptr, zoomLines, std::size(zoomLines) },
};

const PMenuLine projectTailLines[] = {
    {},
    { "Pool", "Open Pool" },
    { "Markers", "Open Markers" },
    { "Tempo Track", "Open MasterTrack" },
    { "Browser", "Open Browser" },
    { "Track Sheet", "Open Track Sheet" },
    { "Beat Calculator" },
    {},
    { "Project Setup...", "Setup" },
    { "Auto Fades Settings..." },
};

const PMenuLine audioTailLines[] = {
    { "Detect Silence" },
    { "Event as Region" },
    { "Events from Regions" },
    { "Create Region(s)", "Create Regions" },
    { "Events to Part" },
    { "Dissolve Part" },
    { "Sync Point To Cursor" },
    { "Bounce Selection", "Bounce" },
    {},
    { "Crossfade" },
    { "Remove Fades" },
    { "Open Fade Editor(s)", "Open Fade Editors" },
    { "Find Selected in Pool" },
    { "Adjust Fades to Range" },
    {},
    { "Offline Process History", "Open Process History" },
    { "Freeze Edits..." },
};

const PMenuLine midiLines[] = {
    { "Quantize" },
    { "Quantize Lengths" },
    { "Quantize Ends" },
    { "Undo Quantize" },
    { "Freeze Quantize" },
    { "Quantize Setup..." },
    {},
    { "Legato" },
    { "Fixed Lengths" },
    { "Delete Doubles" },
    { "Delete Controllers" },
    { "Delete Notes..." },
    {},
    { "Transpose..." },
    { "Velocity..." },
    { "Fixed Velocity" },
    { "Dissolve Part" },
    {},
    { "Cycle Record Mode: Merge" },
    { "Cycle Record Mode: Overwrite" },
    { "Merge Record Parts" },
    { "Auto Quantize in Record" },
    {},
    { "Reset" },
};

const PMenuLine insertLines[] = {
    { "At Timecode Position...", "Insert into Project at Timecode Position" },
    { "At Cursor", "Insert into Project at Cursor" },
    { "At Origin", "Insert into Project at Origin" },
};

const PMenuLine poolLines[] = {
    { "Import Medium..." },
    { "Import Pool...", nullptr, "File" },
    { "Import Audio CD...", "Import from Audio CD", "File" },
    { "Export Pool...", nullptr, "File" },
    {},
    { "Find Missing Files...", "Check Files" },
    { "Remove Missing Files" },
    { "Reconstruct" },
    { "Convert Files...", "Converter" },
    { "Conform Files..." },
    { "Extract Audio from Videofile", "Extract Audio", "Video" },
    {},
    { "Create Folder" },
    { "Empty Trash" },
    { "Remove Unused Media" },
    { "Prepare Archive..." },
    { "Set Pool Record Folder", "Set Record Folder" },
    {},
    { "Minimize File", nullptr, "Audio" },
    { "Update Origin" },
    { "New Version" },
    { "Insert into Project", nullptr, nullptr, insertLines, std::size(insertLines) },
    { "Select in Project", "Find In Project" },
    { "Find in Pool...", "Find" },
};

const PMenuLine transportLines[] = {
    { "Transport Panel", "Panel" },
    {},
    { "Start" },
    { "Stop" },
    { "Restart" },
    { "Return to Zero" },
    { "Record" },
    { "Cycle" },
    {},
    { "Locators to Selection" },
    { "Locate Selection" },
    { "Locate Next Marker" },
    { "Locate Previous Marker" },
    { "Locate Next Event" },
    { "Locate Previous Event" },
    {},
    { "Play from Selection Start" },
    { "Play from Selection End" },
    { "Play to Selection Start" },
    { "Play to Selection End" },
    { "Play to Next Marker" },
    { "Play Selection Range" },
    { "Loop Selection" },
    {},
    { "Edit Mode" },
    { "Use Pre/Post-Roll" },
    {},
    { "Metronome Setup..." },
    { "Metronome On" },
    {},
    { "Sync Setup..." },
    { "Sync Online" },
};

const PMenuLine devicesTailLines[] = {
    {},
    { "Show Panels" },
    {},
    { "Device Setup...", "Setup" },
};

const PMenuLine helpLines[] = {
    { "Contents" }, { "Index" }, { "Tarvex Website" }, { "Mail To Support" }, {}, { "About Tarvex" },
};

}  // namespace programmenus
