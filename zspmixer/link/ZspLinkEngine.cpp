#include "zspmixer/link/ZspLinkEngine.h"

namespace {

class ZspLinkProgramEngine final : public ZspLinkEngine {
public:
    void setReceiverCallback(VE_ZspLinkReceiver callback, void* context) override {
        VE_ZspLinkSetReceiverCallback(callback, context);
    }
    void setEventCallback(VE_ZspLinkEventReceiver callback, void* context) override {
        VE_ZspLinkSetEventCallback(callback, context);
    }
    void setInput(int port) override { VE_ZspLinkSetInput(port); }
    void setOutput(int port) override { VE_ZspLinkSetOutput(port); }
    void setActive(bool on) override { VE_ZspLinkSetActive(on ? 1 : 0); }
    void setOnline(bool on) override { VE_ZspLinkSetOnline(on ? 1 : 0); }
    void setBitWidth(int bits) override { VE_ZspLinkSetBitwidth(bits); }
    void setTransmitTimecode(bool on) override { VE_ZspLinkSetTransmitTimecode(on ? 1 : 0); }
    void setTimeOffset(int offset) override { VE_ZspLinkSetTimeOffset(offset); }
    std::uint32_t getUniqueId() override { return VE_ZspLinkGetUniqueID(); }
    double getNanoSeconds() override { return VE_getNanoSeconds(); }
    void writePacket(const void* payload, int size, int type, int sender) override {
        VE_ZspLinkWritePacket(payload, size, type, sender, -1);
    }
    void writeEvent(double time, double sampleRate, const unsigned char* bytes, int running) override {
        VE_ZspLinkWriteEvent(time, sampleRate, bytes, running);
    }
    void getNumPorts(std::int32_t* inputs, std::int32_t* outputs) override { VE_getNumPorts(inputs, outputs); }
    void getPortInfo(int output, int index, char* name, std::int16_t* info) override {
        VE_getPortInfo(output, index, name, info);
    }
    void getSampleRate(std::int32_t* rate) override { VE_getSampleRates(rate, 1); }
    void getLatencies(std::int32_t* input, std::int32_t* output) override { VE_getLatencies(input, output); }
    void getDriverName(char* buffer) override { VE_getCurrentQORNDriverName(buffer); }
};

}  // namespace

ZspLinkEngine& ZspLinkEngine::program() {
    static ZspLinkProgramEngine engine;
    return engine;
}
