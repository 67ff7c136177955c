#pragma once

// The studio device that owns one serial line for 9-pin machine control: it
// opens and sets up the line, writes frames, and cuts what comes back into
// checksummed reply frames that it hands to its subclass. While the line is
// open the device is an idle task, and each idle step (about every 10 ms)
// reads the line; everything happens on the GUI thread.
//
// A frame: a first command byte (group in the high nibble, count of data bytes
// in the low one), a second command byte, the data bytes, and the low 8 bits
// of the sum of all bytes before it.

#include "collect/UTranslationRecord.h"
#include "devices/PDevice.h"
#include "platform/serial/SerialPort.h"
#include "transport/TTransportCallback.h"

#include <cstdint>
#include <string>

class TTime;

class P2Device : public PDevice, public TTransportCallback {
    TARVEX_CLASS(P2Device)

    static constexpr const char* serialPortKey { "SerialPort" };
    static constexpr const char* openFailedText { "The serial port %s could not be opened." };
    static UTranslationRecord openFailedRecord;
    static constexpr const char* startUpHookName { "P2Device" };
    static constexpr std::int32_t idleMessageId { 1000 };
    static constexpr int setupViewKind { 101 };
    static constexpr int receiveBufferSize { 100 };
    // What is kept of unparsed bytes: the longest frame.
    static constexpr int keptBytes { 18 };
    static constexpr int readChunk { 10 };
    static constexpr int timecodeFrameLength { 7 };
    static constexpr std::uint8_t dropFrameBit { 0x40 };

    P2Device() = default;
    explicit P2Device(const char* name) : PDevice(name) { }
    ~P2Device() override;

    CmObject* clone() const override { return nullptr; }
    // The idle message reads the line.
    int handleMessage(FMessage* message) override;
    // Reads the port index; the line is opened by the subclass.
    bool activate() override;
    bool deactivate() override;
    // An open line is opened again, on the possibly changed port.
    bool reactivate(std::intptr_t ignored) override;
    // 101: the page that chooses the port.
    CmObject* openWindow(int kind) override;

    // A complete known reply.
    virtual void handleFrame(const std::uint8_t* frame, int length);
    // True when open; tells the user when the line cannot be had.
    virtual bool openPort();
    virtual void closePort();

    // Nothing here: the master does its idle work.
    void onTransportTime(std::int32_t, double) override { }

    void pollPort();
    int readPort(std::uint8_t* buffer, int count);
    int writePort(const std::uint8_t* bytes, int count);
    // Appends the bytes and hands on every complete known reply among them.
    void receiveBytes(const std::uint8_t* bytes, int count);

    // The checksum after the data bytes the first byte counts.
    static void appendChecksum(std::uint8_t* frame);
    // A reply of the known table that holds the data bytes its reader takes.
    static bool isKnownReply(const std::uint8_t* frame, int length);
    // Header, the time's frames, seconds, minutes and hours in BCD, checksum;
    // the time is taken in its own timecode domain.
    static void buildTimecodeCommand(const TTime& time, std::uint8_t first, std::uint8_t second, std::uint8_t* frame);
    // The alert text for a port that cannot be opened.
    static std::string openFailureText(int portIndex);

    bool isPortOpen() const { return port.isOpen(); }
    std::int32_t getPortIndex() const { return portIndex; }
    void setPortIndex(std::int32_t index);
    int getFill() const { return fill; }
    const std::uint8_t* getReceiveBuffer() const { return receiveBuffer; }
    double getLastReadTime() const { return lastReadTime; }

    static bool startUp() { return true; }

protected:
    std::int32_t replyAwaited { 0 };

private:
    void parseFrames();

    SerialPort port;
    std::int32_t portIndex { 0 };
    std::uint8_t receiveBuffer[receiveBufferSize] {};
    int parsedEnd { 0 };
    int fill { 0 };
    double lastReadTime { 0.0 };
};
