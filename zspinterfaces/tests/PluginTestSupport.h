#pragma once

// What the plug-in host's tests share: a program folder of their own holding chosen
// fixture plug-ins, the fixtures' call log, a memory registry, and stand-ins for the
// mixer device and the program's services that record what they are told.

#include "storage/tests/MemoryRegistry.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"
#include "zspinterfaces/AFxHostServices.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxMixerClient.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zsp::test {

// A fresh data home whose program folder holds a "ZspPlugIns" folder, the log the
// fixtures write their calls to, a registry in memory and an empty LV2 path; all go with
// the object.
class PluginFolder {
public:
    PluginFolder();
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    // The plug-in folder, ending in '/'.
    const std::string& plugins() const { return pluginFolder; }
    const std::string& root() const { return folder.getPath(); }
    // Copies fixtures (by name) into a folder below the plug-in folder ("" for itself).
    void add(std::initializer_list<const char*> fixtures, const std::string& subfolder = "");
    static std::string fixturePath(const char* fixture);

    // This process's lines of the fixtures' log: "<opcode> <index> <value>", "host ..." or
    // "event ...".
    std::vector<std::string> calls() const;
    // The opcodes this process sent, in order.
    std::vector<int> opcodes() const;
    void clearCalls() const;

private:
    MemoryRegistry registry;
    testsupport::TemporaryFolder folder;
    std::string pluginFolder;
    std::string logPath;
    testsupport::EnvironmentScope dataHome;
    testsupport::EnvironmentScope log;
    // No LV2 plug-ins of the machine: a test that wants some names their folder.
    testsupport::EnvironmentScope lv2Path;
};

// The manager over a plug-in folder, as the program's one manager.
class ManagerSession {
public:
    explicit ManagerSession(AFxMixerClient* mixer = nullptr);
    ~ManagerSession();
    ManagerSession(const ManagerSession&) = delete;
    ManagerSession& operator=(const ManagerSession&) = delete;

    AFxManager& operator*() const { return *AFxManager::global(); }
    AFxManager* operator->() const { return AFxManager::global(); }
    // The plug-in index of a fixture by name; -1 when not listed.
    int index(const char* name) const;
};

class RecordingMixer : public AFxMixerClient {
public:
    struct Automation {
        int code { 0 };
        float value { 0.0f };
        int slotOrChannel { 0 };
        int argument { 0 };
    };

    bool recordAutomation(int code, float value, int slotOrChannel, int argument) override;
    void effectChanged(ANEffect* effect) override;
    void refreshAll() override { ++refreshes; }
    void refreshChannel(int engineChannel) override { refreshedChannels.push_back(engineChannel); }

    std::vector<Automation> automation;
    std::vector<ANEffect*> changed;
    std::vector<int> refreshedChannels;
    int refreshes { 0 };
};

class RecordingServices : public AFxHostServices {
public:
    bool openWindow(const std::string& title, int left, int top, int width, int height, bool toolStyle,
                    std::uintptr_t& window, std::uintptr_t& drawingWindow) override;
    bool closeWindow(std::uintptr_t window) override;
    std::vector<std::string> chooseFiles(const FileRequest& request) override;
    bool offlinePlayMode() override { return offline; }
    int automationState() override { return automation; }
    std::string currentFile() override { return file; }

    std::vector<std::string> titles;
    std::vector<FileRequest> requests;
    std::vector<std::string> chosen;
    std::vector<std::uintptr_t> openWindows;
    bool offline { false };
    int automation { automationNone };
    std::string file;
};

}  // namespace zsp::test
