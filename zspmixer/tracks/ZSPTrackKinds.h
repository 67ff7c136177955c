#pragma once

// The track kinds that put the engine mixer itself, the send-effects device and group
// channels on the project's time line, so that their parameters can be automated. A project
// holds at most one master and one plug-in automation track.

#include <cstdint>

class CmObject;
class MRoot;
struct UTranslationRecord;

class ZSPTrackKinds {
public:
    static constexpr const char* hookName { "ZSPTracks" };
    static constexpr const char* groupChannelName { "Group Channel" };
    static constexpr const char* masterAutomationName { "Master Automation" };
    static constexpr const char* pluginAutomationName { "Plugin Automation" };
    static constexpr std::int32_t unlimited { 2147483647 };
    static constexpr const char* multitrackDevice { "ZSP Multitrack" };
    static constexpr const char* mixerDevice { "ZSP Mixer" };
    static constexpr const char* effectsDevice { "ZSP Effects" };
    static constexpr std::int32_t groupChannelKind { 4 };
    static UTranslationRecord secondMasterText;
    static UTranslationRecord secondPluginText;

    // How a refusal is shown; the GUI's alert unless replaced.
    using Alert = void (*)(const char* text);
    static void setAlert(Alert alert);

    // The start-up hook: the three kinds in the component registry's track types.
    static bool registerKinds();

    // Each takes the project root and answers a new automation track event, or null.
    static CmObject* createGroupChannel(CmObject* root);
    static CmObject* createMasterAutomation(CmObject* root);
    static CmObject* createPluginAutomation(CmObject* root);

    // Whether an automation track of the root already controls the device.
    static bool hasAutomationTrackFor(MRoot* root, const char* device);
};
