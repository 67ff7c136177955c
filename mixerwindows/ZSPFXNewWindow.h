#pragma once

// A window a plug-in asked the host to open besides its editor: a document window of the
// asked frame, style and title with a child window "ZSPPluginWindow" over its client area,
// in which the plug-in draws. It closes when the plug-in asks by the window's handle. A window
// of its own in MDI mode too, as the plug-in's native window could not be clipped there.

#include "gui/windows/UDocWindow.h"
#include "platform/win/Handle.h"

#include <cstdint>
#include <string>

class UKeyCode;

class ZSPFXNewWindow : public UDocWindow {
    TARVEX_CLASS(ZSPFXNewWindow)

    static constexpr const char* hookName { "ZSPFXNewWindow" };
    static constexpr const char* nativeClassName { "ZSPPluginWindow" };
    static constexpr const char* nativeTitle { "Plugin Editor" };
    // The styles a plug-in's window record selects: its tool style, else the plain one.
    static constexpr std::uint32_t toolWindowStyle { 0xC0 };
    static constexpr std::uint32_t plainWindowStyle { 0x80 };

    ZSPFXNewWindow() = default;
    ZSPFXNewWindow(const URect& frame, std::uint32_t style, const char* title);
    ~ZSPFXNewWindow() override;

    // The start-up hook registers the child's class, the shut-down hook takes it back.
    static bool startUp();
    static bool shutDown();
    // The window a plug-in's close request names by its handle (windowHandleOf); false for
    // no such window.
    static bool closeByHandle(std::uintptr_t handle);
    // A plug-in's request for a window of its own: made and shown in the frame, with the
    // tool style when asked; the handles go back to the plug-in.
    static bool openForPlugin(const std::string& title, int left, int top, int width, int height, bool toolStyle,
                              std::uintptr_t& window, std::uintptr_t& drawingWindow);

    // What goes back to the plug-in: this window's handle and the window it draws in (the
    // host's child on a real screen; 0 headless).
    std::uintptr_t windowHandleOf() const;
    // Keys are the plug-in's: they go to its window as the display server sends them.
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    std::uint32_t getDrawingId() const { return drawingId; }
    win::WindowHandle getChild() const { return child; }

private:
    void placeDrawingChild();

    win::WindowHandle child;
    std::uint32_t drawingId { 0 };
};
