#pragma once

// The program's side of the host callback beyond the mixer and the controller: plug-in
// windows, file selection, the transport's and the effects device's states, and the file
// being read or written. Without services the callback answers as for "none".

#include "zspdll/ZspEffect.h"

#include <cstdint>
#include <string>
#include <vector>

class AFxHostServices {
public:
    // ZspHostAutomationState answers.
    static constexpr int automationNone = 1;
    static constexpr int automationReading = 2;
    static constexpr int automationWriting = 3;
    static constexpr int automationReadingAndWriting = 4;

    struct FileRequest {
        // ZspSelectOpenFile, ZspSelectSaveFile, ZspSelectOpenFiles or ZspSelectFolder.
        int command { 0 };
        std::string title;
        std::string initialFolder;
        std::vector<ZspFileType> fileTypes;
    };

    virtual ~AFxHostServices() = default;

    // Shows a plug-in window titled title in the rectangle, with the tool style when asked;
    // false when none was made, else the native handles of the window and of the child the
    // plug-in draws in.
    virtual bool openWindow(const std::string& title, int left, int top, int width, int height, bool toolStyle,
                            std::uintptr_t& window, std::uintptr_t& drawingWindow) = 0;
    virtual bool closeWindow(std::uintptr_t window) = 0;
    // The chosen paths; none when the user chose nothing.
    virtual std::vector<std::string> chooseFiles(const FileRequest& request) = 0;
    // The transport plays offline (an export renders).
    virtual bool offlinePlayMode() = 0;
    // One of the automation answers above, from the effects device's switches.
    virtual int automationState() = 0;
    // The program or bank file being read or written, else the active project's file;
    // empty when there is none.
    virtual std::string currentFile() = 0;
};
