#pragma once

// What the ReWire tests share: the scripted ReWire library opened as the program's, the
// engine on the Null driver in step mode with submixer places made on demand, a transport
// in offline play mode (the program's clock is song time), and mixer channels made by a
// channel maker that notes the ids it was asked for.

#include "platform/rewire/ReWireScript.h"
#include "testsupport/engine/EngineSession.h"
#include "transport/TGTransport.h"
#include "zspinterfaces/instruments/ZspSynthChannels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZSPChannel;
class ZSPReWireDevice;

namespace zsp::test {

// Mixer channels on engine submixer places of their own, made without a mixer device.
class NotingChannels : public ZspSynthChannels {
public:
    ZSPChannel* makeChannel(std::int32_t id, bool stereo, const std::string& label) override;
    void removeChannel(ZSPChannel* channel) override;

    std::vector<std::uint32_t> askedIds;
    int made { 0 };
    int removed { 0 };
    // Answers no channel, as an engine without a free place does.
    bool refuse { false };

private:
    std::vector<ZSPChannel*> live;
};

class ReWireSession {
public:
    static constexpr int rate { 48000 };
    static constexpr int blockSize { 256 };

    // With a transport unless asked; the engine at the given block size, stepped by the test
    // or rendering on a thread of its own in real time.
    explicit ReWireSession(bool withTransport = true, int engineBlock = blockSize, bool realTime = false);
    ~ReWireSession();
    ReWireSession(const ReWireSession&) = delete;
    ReWireSession& operator=(const ReWireSession&) = delete;

    // A scripted device, its ZSPReWireDevice made from the library's record (activated unless asked).
    ZSPReWireDevice* addDevice(const rewire::Script::Device& description, bool activated = true);
    // Renders blocks with the engine playing from sample 0 (or standing).
    void play(int blocks);
    void stand(int blocks);

    rewire::Script script;
    NotingChannels channels;
    std::unique_ptr<testsupport::EngineSession> engine;
    std::unique_ptr<TGTransport> transport;
    std::vector<ZSPReWireDevice*> devices;

private:
    bool playing { false };
};

}  // namespace zsp::test
