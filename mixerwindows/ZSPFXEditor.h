#pragma once

// The window of a plug-in's own editor: it holds the editor view, keeps its place per slot
// and tells the effect and the control that opened it when it goes. It is a window of its own
// in MDI mode too: the plug-in's native window could not be clipped inside the MDI client.

#include "gui/windows/UDocWindow.h"

#include <cstdint>
#include <string>

class ANEffect;
class UKeyCode;
class UValue;

class ZSPFXEditor : public UDocWindow {
    TARVEX_CLASS(ZSPFXEditor)

    static constexpr std::uint32_t windowStyle { 498 };
    static constexpr const char* sectionPrefix { "ZSPFXEditor" };
    static constexpr const char* locationKey { "Location" };

    ZSPFXEditor() = default;
    // owner: the control that opened the window, watched; its value goes to 0 with the window.
    ZSPFXEditor(const URect& frame, const char* pluginName, ANEffect* effect, UValue* owner, std::uint32_t viewFlags);
    ~ZSPFXEditor() override;

    // Stores the place, sets the effect's editor value and the owner to 0, closes the editor.
    void saveLocation();
    void destroy() override;
    // "Update Program" goes on to the view, posted, once while one waits.
    int handleMessage(FMessage* message) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    // The owner going closes the window.
    void update(CmObject* sender, FChangeMessage message) override;

    static std::string sectionOf(const ANEffect& effect);

    UView* getContent() const { return content; }
    // The content is the compact strip of a plug-in without an editor of its own.
    bool hasGenericContent() const { return genericContent; }
    ANEffect* getEffect() const { return effect; }

private:
    void stopWatchingOwner();
    void showCompactStrip();

    ANEffect* effect { nullptr };
    UView* content { nullptr };
    UValue* owner { nullptr };
    bool genericContent { false };
};

// Closes the editor window the effect has, its own or the generic one, keeping its state.
void closeEffectEditorWindow(ANEffect* effect);
