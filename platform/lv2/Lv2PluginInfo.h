#pragma once

// What the host knows of one LV2 plug-in from its description, before running it.

#include "platform/lv2/Lv2ClassId.h"

#include <string>
#include <vector>

struct Lv2ControlPort {
    int portIndex { 0 };
    std::string symbol;
    std::string name;
    float minimum { 0.0f };
    float maximum { 1.0f };
    float defaultValue { 0.0f };
    bool toggled { false };
    bool integer { false };
};

struct Lv2PluginInfo {
    std::string uri;
    Lv2ClassId classId;
    std::string name;
    // Who made it and the label of its LV2 class ("Delay Plugin"), as its description gives
    // them; empty when it names none.
    std::string maker;
    std::string category;
    // The bundle folder (ending in '/') and the library, as file paths.
    std::string bundlePath;
    std::string libraryPath;
    std::vector<int> audioInputPorts;
    std::vector<int> audioOutputPorts;
    // Control inputs in port order: the parameters the host offers.
    std::vector<Lv2ControlPort> controls;
    std::vector<int> controlOutputPorts;
    // Ports of other types that may be left unconnected.
    std::vector<int> optionalPorts;
    int portCount { 0 };
    // Every feature it requires is one the host offers, and every port it requires is
    // an audio or control port.
    bool hostable { false };
    // Its X11 editor, when it has one: URI, library path and bundle folder.
    std::string x11UiUri;
    std::string x11UiLibraryPath;
    std::string x11UiBundlePath;

    int audioInputs() const { return static_cast<int>(audioInputPorts.size()); }
    int audioOutputs() const { return static_cast<int>(audioOutputPorts.size()); }
};
