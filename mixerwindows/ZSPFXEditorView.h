#pragma once

// The view that holds a plug-in's own editor: a native child window of class
// "ZSPPluginEditor" handed to the plug-in, the editor header above it, and the calls that
// open, idle, feed keys to, resize and close the editor.

#include "gui/views/UView.h"
#include "platform/win/Handle.h"
#include "platform/win/Types.h"
#include "zspinterfaces/AFxLibrary.h"

#include <cstdint>
#include <memory>

class ANEffect;
class UKeyCode;
class ZSPFXHeaderView;

class ZSPFXEditorView : public UView {
    TARVEX_CLASS(ZSPFXEditorView)

    // Flags.
    static constexpr std::uint32_t borderedFlag { 1 };
    static constexpr std::uint32_t narrowHeaderFlag { 2 };
    static constexpr std::uint32_t noHeaderFlag { 4 };
    static constexpr const char* nativeClassName { "ZSPPluginEditor" };
    static constexpr const char* nativeTitle { "Plugin Editor" };
    // Sizes are taken as reported up to this per side.
    static constexpr int largestSide { 4000 };
    // Editors narrower than this get a header of two rows.
    static constexpr int headerThreshold { 235 };
    static constexpr int narrowHeaderThreshold { 213 };
    static constexpr int borderMetric { 0 };
    // The wheel's vendor call: "vmCA" and "Whee".
    static constexpr std::int32_t wheelVendor { 0x766D4341 };
    static constexpr std::intptr_t wheelValue { 0x57686565 };
    static constexpr const char* knobModeKey { "Knob Mode" };

    ZSPFXEditorView() = default;
    ZSPFXEditorView(const char* name, ANEffect* effect, std::uint32_t flags);
    ~ZSPFXEditorView() override;

    // Opens the editor each time the view is shown in a window; closes it when it goes.
    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;
    int handleMessage(FMessage* message) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;

    // The editor's size as the plug-in reports it, else the view's own, at most 4000 a side;
    // false when the plug-in failed the question.
    bool getEditorSize(int& width, int& height);
    void openEditor();
    void closeEditor();
    // Adds the header for an editor of that size; answers its height.
    int createHeader(int editorHeight, int editorWidth);

    // Registers the native window class (once).
    static void registerNativeClass();
    // The plug-in resized its window: the view and the document window follow.
    static win::LResult pluginEditorWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                               win::LParam lParam);
    // The modifier bits the plug-in expects, from the key's.
    static int pluginModifiers(std::uint8_t modifiers);
    // The key message being handled goes to the plug-in's own windows in the display server's
    // child window, as the server would have sent it: to the one of them holding the keyboard,
    // else to the child. False without such a child (headless) or key message.
    static bool dispatchKeyNatively(std::uint32_t child, const UKeyCode& key);
    // Whether the plug-in gave the keyboard to a window of its own inside the child (an edit
    // field of its editor).
    static bool pluginHoldsKeyboard(std::uint32_t child);

    void setMinimumWidth(int width) { minimumWidth = width; }
    ANEffect* getEffect() const { return effect; }
    ZSPFXHeaderView* getHeader() const { return header; }
    int getHeaderHeight() const { return headerHeight; }
    bool isEditorOpen() const { return editorOpen; }
    win::WindowHandle getNativeWindow() const { return nativeWindow; }
    // The number the plug-in got for its window: the display server's child window, 0 headless.
    std::uint32_t getNativeId() const { return nativeId; }
    std::uint32_t getEditorFlags() const { return editorFlags; }

private:
    void placeNativeWindow(int width, int height, const UPoint& origin);
    // The display server's child window follows the native window's place.
    void placeDisplayChild();
    void destroyNativeWindow();
    void sendKey(std::int32_t opcode, const UKeyCode& key, std::intptr_t& answer);

    ANEffect* effect { nullptr };
    ZSPFXHeaderView* header { nullptr };
    std::uint32_t editorFlags { 0 };
    std::int32_t headerHeight { 0 };
    std::int32_t minimumWidth { 0 };
    bool editorOpen { false };
    win::WindowHandle nativeWindow;
    std::uint32_t nativeId { 0 };
    // An LV2 plug-in's editor library, loaded before the editor opens and let go after it
    // closed, so that the crash report names it from the editor's first call on.
    std::unique_ptr<AFxLibrary> editorLibrary;
};
