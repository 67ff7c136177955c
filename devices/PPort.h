#pragma once

// A connection point of a device: inputs pull data from the outputs they are
// connected to, outputs push data to their inputs. The side on which connect
// is called keeps the connection and has the other side attach it; every
// change ends with a change notification on the port. The kinds (single and
// multi inputs and outputs) keep the connections; this base keeps none.

#include "collect/GModel.h"

#include <cstdint>

class FMessage;
class PDevice;

class PPort : public GModel {
    TARVEX_CLASS(PPort)

    // The port is an input.
    static constexpr std::uint16_t inputFlag { 0x1 };
    // A port made by class name has no id.
    static constexpr std::int32_t noPortId { -1 };

    // No name, no device, no id (made by class name).
    PPort() = default;
    // Takes the next program-wide port id.
    PPort(PDevice* device, const char* name);
    PPort(const PPort&) = delete;
    PPort& operator=(const PPort&) = delete;

    // The model part, the flags, then for every connection its name and its device's name.
    bool writeTo(FArchive* archive) const override;
    // Connects to every stored port found in the studio; false only when the stream failed.
    bool readFrom(FArchive* archive) override;
    // Sets the display name too.
    void setName(const char* newName) override;
    CmText getDisplayName() const override { return displayName; }

    virtual bool activate() { return true; }
    virtual bool deactivate() { return true; }
    virtual void setDisplayName(const char* text);

    // Connections.
    virtual bool connect(PPort* other);
    virtual bool disconnect(PPort* other);
    virtual bool disconnectAll();
    // The other side's record of a connection, made without calling back.
    virtual bool attach(PPort* other);
    virtual bool detach(PPort* other);
    virtual int getConnectionCount() const { return 0; }
    virtual PPort* getConnection(int /*index*/) const { return nullptr; }
    bool isConnectedTo(const PPort* other) const;

    // Tells the port which track now plays through it; kinds that follow their track keep it.
    virtual void setUsingTrack(CmObject* /*track*/) { }

    // Data: kinds name the data classes they carry ("PAudioSegment", "PMidiEvent", ...).
    virtual bool acceptsData(const char* /*dataClassName*/) const { return false; }
    virtual std::intptr_t getPortData() const { return data; }
    virtual CmObject* pullData() { return nullptr; }
    virtual CmObject* pullDataAt(std::intptr_t /*argument*/) { return nullptr; }
    virtual bool pushData(CmObject* /*item*/) { return false; }
    virtual bool isPortReady() const { return true; }
    // Travels upstream, from an input to its outputs.
    virtual bool prepare(std::intptr_t /*argument*/) { return true; }
    // Travels downstream, from an output to its inputs.
    virtual bool invalidate(std::intptr_t /*argument*/) { return true; }
    // Passes a message to the other side.
    virtual void forwardMessage(FMessage* /*message*/) { }
    // Hands an item downstream.
    virtual void deliver(CmObject* /*item*/) { }
    // Asks upstream for data.
    virtual CmObject* pull() { return nullptr; }
    virtual CmObject* pullAt(std::intptr_t /*argument*/) { return nullptr; }

    PDevice* getDevice() const { return device; }
    std::int32_t getPortId() const { return portId; }
    std::uint16_t getFlags() const { return flags; }
    bool isInput() const { return (flags & inputFlag) != 0; }
    void setPortData(std::intptr_t word) { data = word; }

protected:
    void setInputFlag() { flags |= inputFlag; }
    // The notification that ends every change of the connections.
    void connectionsChanged() { changed(1); }

private:
    bool readConnection(FArchive* archive);

    PDevice* device { nullptr };
    std::int32_t portId { noPortId };
    std::intptr_t data { 0 };
    std::uint16_t flags { 0 };
    CmText displayName;
};
