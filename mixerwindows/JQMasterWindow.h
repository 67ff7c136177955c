#pragma once

// The master window of the engine mixer: the stereo master strip for up to two speakers,
// a strip per speaker for more. Its size follows its content and cannot be changed.

#include "graphed/GEditor.h"

#include <cstdint>

class UKeyCode;
class ZSPMixerDevice;

class JQMasterWindow : public GEditor {
    TARVEX_CLASS(JQMasterWindow)

    static constexpr const char* windowTitle { "ZSP Master" };
    static constexpr std::uint32_t windowStyle { 0x21F3 };
    static constexpr const char* defaultsSection { "OutputWindow" };
    static constexpr const char* locationKey { "Location" };

    // An empty window, as the class registry makes it.
    JQMasterWindow() = default;
    explicit JQMasterWindow(ZSPMixerDevice* mixer);
    ~JQMasterWindow() override;

    // The device's master window kind: the open window comes to the front, else a new one shows.
    static CmObject* open(ZSPMixerDevice* mixer);
    // The content again for the mixer's speaker arrangement.
    void layout();
    // The mixer's speaker arrangement changed: the content is laid out again.
    void update(CmObject* sender, FChangeMessage message) override;
    // Keys go on to the program's key commands.
    bool keyDown(const UKeyCode&) override { return false; }

    UView* getContent() const { return content; }

private:
    ZSPMixerDevice* mixer { nullptr };
    // A subview; replaced by layout.
    UView* content { nullptr };
};
