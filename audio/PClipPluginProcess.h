#pragma once

// What the editors need of an offline plug-in process beyond PClipProcess:
// the plug-in it runs, whether it can run, and the plug-in's full name. The
// plug-in host (a higher layer) implements it and is made by class name.

#include <cstring>

class PClipPluginProcess {
public:
    static constexpr const char* className { "PAFxProcess" };
    // Names of plug-ins of a platform this program does not host.
    static constexpr const char* foreignPrefix { "Direct X/" };
    // The program's menu of the plug-ins that can process (GApplication::createProgramMenu).
    static constexpr const char* menuTitle { "Plug-ins" };

    PClipPluginProcess() = default;
    PClipPluginProcess(const PClipPluginProcess&) = default;
    PClipPluginProcess& operator=(const PClipPluginProcess&) = default;
    virtual ~PClipPluginProcess() = default;

    // Whether the plug-in of a menu name can process: the host's answer once
    // it has installed its test at start-up, else every name but a foreign one.
    using UsableTest = bool (*)(const char* name);
    static void setUsableTest(UsableTest test) { usableTest = test; }
    static bool isUsable(const char* name) {
        if (usableTest) return usableTest(name);
        return !isForeign(name);
    }
    static bool isForeign(const char* name) {
        return name != nullptr && std::strncmp(name, foreignPrefix, std::strlen(foreignPrefix)) == 0;
    }

    virtual void setPluginName(const char* name) = 0;
    // False when the plug-in cannot process.
    virtual bool prepare() = 0;
    virtual const char* getFullPluginName() const = 0;

private:
    static inline UsableTest usableTest { nullptr };
};
