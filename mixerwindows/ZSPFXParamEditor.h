#pragma once

// The window of a plug-in's generic editor: it holds the editor view, keeps its place and
// its number of visible rows per slot, and tells the effect and the control that opened it
// when it goes. Like the plug-in's own editor it is a window of its own in MDI mode too.

#include "gui/windows/UDocWindow.h"

#include <cstdint>
#include <string>

class ANEffect;
class UValue;
class ZSPFXParamEditorView;

class ZSPFXParamEditor : public UDocWindow {
    TARVEX_CLASS(ZSPFXParamEditor)

    static constexpr std::uint32_t windowStyle { 2547 };
    static constexpr const char* sectionPrefix { "ZSPFXParamEditor" };
    static constexpr const char* locationKey { "Location" };
    static constexpr const char* rowsKey { "Number Viewable Param" };
    static constexpr int defaultRows { 8 };
    static constexpr const char* updateProgramMessage { "Update Program" };

    ZSPFXParamEditor() = default;
    // owner: the control that opened the window, watched; its value goes to 0 with the window.
    ZSPFXParamEditor(const URect& frame, const char* pluginName, ANEffect* effect, UValue* owner);
    ~ZSPFXParamEditor() override;

    // Stores place and rows and lets go of the effect; nothing once it has.
    void saveState();
    void destroy() override;
    // "Update Parameter" goes on to the view, posted, once while one waits; "Update
    // Program" shows the effect's program name and number in the header at once.
    int handleMessage(FMessage* message) override;
    // The owner going closes the window.
    void update(CmObject* sender, FChangeMessage message) override;

    // The defaults section of the effect's slot.
    static std::string sectionOf(const ANEffect& effect);

    ZSPFXParamEditorView* getView() const { return view; }
    ANEffect* getEffect() const { return effect; }

private:
    void stopWatchingOwner();

    ANEffect* effect { nullptr };
    ZSPFXParamEditorView* view { nullptr };
    UValue* owner { nullptr };
};
