#pragma once

// Opening an effect's editor window, its own or the generic one, and telling an open one of
// a parameter or program change. The plug-in host reaches the opening through the maker
// that the start-up hook "ZSPFXEditorWindows" hands to ANEffect.

#include <cstdint>

class ANEffect;
class URect;
class UValue;
class UWindow;

namespace ZSPFXEditorWindows {

constexpr const char* hookName { "ZSPFXEditorWindows" };
constexpr const char* updateParameterMessage { "Update Parameter" };
constexpr const char* updateProgramMessage { "Update Program" };
// A generic editor is not built for more parameters than this.
constexpr std::int32_t genericParameterLimit { 1024 };
// The view flag of an editor without header, for plug-ins that can live without it.
constexpr std::uint32_t noHeaderFlag { 4 };

// The start-up hook hands the opening to ANEffect; the shut-down hook takes it back.
bool startUp();
bool shutDown();

// An open editor comes to the front and is returned unless a generic one is wanted or an
// owner is given; else the open one closes and a new window is made, not yet shown. The
// plug-in's own editor unless it has none or a generic one is wanted (and the plug-in has at
// most 1024 parameters). The title is the caller's; the windows name their slot themselves.
UWindow* open(ANEffect* effect, const URect& frame, const char* title, UValue* owner, bool generic);

// With an open editor window, the window hears "Update Parameter" or "Update Program".
// The start-up hook hands both to ANEffect, which calls them on the GUI thread after a
// parameter or program change from a surface, automation, a control or a file.
void notifyEditorParameter(ANEffect* effect);
void notifyEditorProgram(ANEffect* effect);

}  // namespace ZSPFXEditorWindows
