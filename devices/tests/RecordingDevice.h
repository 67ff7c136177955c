#pragma once

// A device and ports that note what reaches them in a shared journal, as
// "name:event" entries, for the tests of devices and the studio.

#include "collect/FMessage.h"
#include "devices/PDevice.h"
#include "devices/PInput.h"
#include "devices/POutput.h"

#include <string>
#include <vector>

using Journal = std::vector<std::string>;

class RecordingDevice : public PDevice {
public:
    explicit RecordingDevice(const char* name, Journal* journal = nullptr) : PDevice(name), journal(journal) { }

    bool activate() override {
        note("activate");
        return PDevice::activate();
    }
    bool deactivate() override {
        note("deactivate");
        return PDevice::deactivate();
    }
    void refreshParameters() override { note("refresh"); }
    bool suspend(bool applicationSwitch) override {
        note(applicationSwitch ? "suspend application" : "suspend project");
        return true;
    }
    bool resume(bool applicationSwitch) override {
        note(applicationSwitch ? "resume application" : "resume project");
        return true;
    }
    void idle() override { note("idle"); }
    int handleMessage(FMessage* message) override {
        note("message");
        return PDevice::handleMessage(message);
    }
    void update(CmObject*, FChangeMessage message) override { note("update " + std::to_string(message)); }

    void note(const std::string& event) {
        if (journal) journal->push_back(std::string(getNameText().getChars()) + ":" + event);
    }

    Journal* journal { nullptr };
};

// A port kind that notes activation and messages, carries one data class and
// answers pulls with a set item.
template <class Kind>
class RecordingPort : public Kind {
public:
    RecordingPort(PDevice* device, const char* name, Journal* journal = nullptr, const char* dataClass = "PMidiEvent")
        : Kind(device, name), journal(journal), dataClass(dataClass) { }

    bool activate() override {
        note("activate");
        return true;
    }
    bool deactivate() override {
        note("deactivate");
        return true;
    }
    int handleMessage(FMessage* message) override {
        note(message->isNamed("Reset MIDI") ? "Reset MIDI" : "message");
        return 1;
    }
    bool acceptsData(const char* name) const override { return name && dataClass == name; }
    CmObject* pullData() override { return item; }
    CmObject* pullDataAt(std::intptr_t) override { return item; }
    bool pushData(CmObject* pushed) override {
        received = pushed;
        return true;
    }

    void note(const std::string& event) {
        if (journal) journal->push_back(std::string(this->getNameText().getChars()) + ":" + event);
    }

    Journal* journal { nullptr };
    std::string dataClass;
    CmObject* item { nullptr };
    CmObject* received { nullptr };
};

using TestInput = RecordingPort<PInput>;
using TestOutput = RecordingPort<POutput>;
