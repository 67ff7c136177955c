#pragma once

// A studio device (audio, MIDI, video, transport, remote surface, effect,
// mixer, engine driver, operator): a controller with channels in index order
// and input and output ports, activated and suspended by the studio.

#include "collect/CmArray.h"
#include "devices/PController.h"

#include <cstdint>

class PChannel;
class PPort;

class PDevice : public PController {
    TARVEX_CLASS(PDevice)

    static constexpr const char* defaultName { "Noname Device" };
    static constexpr const char* broadcastMessage { "Broadcast" };
    static constexpr const char* broadcastTextAttribute { "Message" };

    PDevice() : PDevice(defaultName) { }
    // The type name is the name; the studio may later make the name unique.
    explicit PDevice(const char* name);
    PDevice(const PDevice&) = delete;
    PDevice& operator=(const PDevice&) = delete;
    // Disconnects and unregisters every port before the ports are freed.
    ~PDevice() override;

    // The type name given at construction.
    CmText getDisplayName() const override { return typeName; }
    // Own flag or any channel's.
    bool isModified() const override;
    void clearModified() override;
    // "Broadcast" spreads the message it names to every port.
    int handleMessage(FMessage* message) override;

    // Activates the outputs, then the inputs.
    bool activate() override;
    bool deactivate() override;
    virtual bool reactivate(std::intptr_t ignored);
    // Around project switches (false) and the application losing the foreground (true).
    virtual bool suspend(bool /*applicationSwitch*/) { return true; }
    virtual bool resume(bool /*applicationSwitch*/) { return true; }
    // Called after a project was read.
    virtual void idle() { }

    // Channels: the device holds one reference to each; positions are kept current.
    virtual int getNumChannels() const { return channels.getCount(); }
    virtual PChannel* getChannel(int index) const;
    virtual bool insertChannel(PChannel* channel, int index);
    virtual bool removeChannel(int index);
    PChannel* findChannelByName(const char* name) const;
    PChannel* findChannelByKind(std::int32_t kind) const;
    // The channel whose channel id is this; null when none.
    PChannel* findChannelById(std::int32_t id) const;
    // A channel of its own for a track (its link number and track number);
    // none in the base. The caller hands it back through releaseTrackChannel.
    virtual PChannel* createTrackChannel(std::int32_t /*linkNumber*/, std::int32_t /*trackNumber*/) { return nullptr; }
    virtual bool releaseTrackChannel(PChannel* /*channel*/) { return true; }

    // Ports: the device owns them; registered ports are in the studio's list.
    virtual int getNumInputs() const { return inputs.getCount(); }
    virtual PPort* getInput(int index) const;
    virtual int getNumOutputs() const { return outputs.getCount(); }
    virtual PPort* getOutput(int index) const;
    virtual bool addInput(PPort* port, bool registerInStudio);
    virtual bool removeInput(PPort* port);
    virtual bool addOutput(PPort* port, bool registerInStudio);
    virtual bool removeOutput(PPort* port);
    // By name, then in a second pass by display name.
    PPort* findInput(const char* name) const;
    PPort* findOutput(const char* name) const;

private:
    void renumberChannels(int from);
    static bool removePort(CmArray& ports, PPort* port);
    static PPort* findPort(const CmArray& ports, const char* name);

    CmText typeName;
    CmArray channels { 0, 5 };
    CmArray inputs { 0, 5 };
    CmArray outputs { 0, 5 };
};
