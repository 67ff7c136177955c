#pragma once

// The program's answers to a plug-in's host calls that reach beyond the
// mixer: the transport's offline play, the effects device's automation
// switches, the project being worked on and the file selector. Installed on
// the plug-in manager while the program runs.

#include "zspinterfaces/AFxHostServices.h"

class AFxProgramServices : public AFxHostServices {
public:
    // The windows a plug-in asks for are made by the plug-in windows above this layer,
    // which install these; without them none is opened.
    using WindowOpener = bool (*)(const std::string& title, int left, int top, int width, int height, bool toolStyle,
                                  std::uintptr_t& window, std::uintptr_t& drawingWindow);
    using WindowCloser = bool (*)(std::uintptr_t window);
    static void setWindowFunctions(WindowOpener opener, WindowCloser closer);

    bool openWindow(const std::string& title, int left, int top, int width, int height, bool toolStyle,
                    std::uintptr_t& window, std::uintptr_t& drawingWindow) override;
    bool closeWindow(std::uintptr_t window) override;
    std::vector<std::string> chooseFiles(const FileRequest& request) override;
    bool offlinePlayMode() override;
    int automationState() override;
    std::string currentFile() override;

private:
    static inline WindowOpener windowOpener { nullptr };
    static inline WindowCloser windowCloser { nullptr };
};
