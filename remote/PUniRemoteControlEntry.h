#pragma once

// One physical control of a bank-and-control-map remote's surface: which
// MIDI message it sends and which message lights or moves it, its largest
// raw value, its direction flags and its name.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>
#include <string>

class PUniDescriptionScanner;
struct UTranslationRecord;

class PUniRemoteControlEntry : public CmObject {
    TARVEX_CLASS(PUniRemoteControlEntry)

    // Message kinds (`stat`): the status kinds of channel messages, and the
    // controller schemes and text and MMC fields below 128.
    enum Kind : std::uint8_t {
        kindRpn = 1,
        kindNrpn = 2,
        kindJlCooper = 3,
        kindTextField = 4,
        kindMmc = 5,
        kindTovrane = 6,
        kindNoteOff = 128,
        kindNoteOn = 144,
        kindPolyPressure = 160,
        kindController = 176,
        kindProgramChange = 192,
        kindAftertouch = 208,
        kindPitchBend = 224,
    };
    // Flags.
    static constexpr std::uint32_t receiveFlag { 0x1 };
    static constexpr std::uint32_t transmitFlag { 0x2 };
    static constexpr std::uint32_t relativeFlag { 0x4 };
    static constexpr std::uint32_t fourteenBitFlag { 0x10 };
    static constexpr std::int32_t sevenBitMax { 127 };
    static constexpr std::int32_t fourteenBitMax { 16383 };
    // What a description file may hold: the setup window's channels and address ranges, and
    // the reader's longest text.
    static constexpr int channelCount { 16 };
    static constexpr std::int64_t plainAddressLimit { 127 };
    static constexpr std::int64_t parameterAddressLimit { 32767 };
    static constexpr std::size_t nameLimit { 256 };
    static constexpr const char* unknownKindText { "Unknown" };

    static UTranslationRecord receiveText;
    static UTranslationRecord transmitText;
    static UTranslationRecord relativeText;

    // Controller 0 on channel 1, 7 bits, Receive, no name.
    PUniRemoteControlEntry() = default;
    PUniRemoteControlEntry(const char* name, std::uint8_t stat, std::uint8_t chan, std::uint16_t addr, std::int32_t max,
                           std::uint32_t flags);
    PUniRemoteControlEntry(const PUniRemoteControlEntry& other) = default;
    // Tells its dependents (message 2) that it goes.
    ~PUniRemoteControlEntry() override;

    CmObject* clone() const override { return new PUniRemoteControlEntry(*this); }
    // Name, stat, chan, addr, max, flags.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The description file's element: fields from the tokens up to </ctrl>; false, with the
    // scanner told why, when the text ends first or a field holds what no MIDI message carries.
    virtual bool readXml(PUniDescriptionScanner& scanner);
    virtual void writeXml(std::string& out) const;

    // The windows' texts.
    static const char* textOfKind(int stat);
    // The largest address and maximum a control of the kind can have.
    static std::int64_t addressLimit(int stat);
    static std::int64_t maximumLimit(int stat);
    static const char* mmcCommandText(int command);
    void getKindText(CmText& out) const { out.assign(textOfKind(stat)); }
    void getChannelText(CmText& out) const;
    void getAddressText(CmText& out) const;
    void getMaxText(CmText& out) const;
    void getFlagsText(CmText& out) const;

    const CmText& getName() const { return name; }
    void setName(const char* text) { name.assign(text); }
    std::uint8_t getStat() const { return stat; }
    void setStat(std::uint8_t value) { stat = value; }
    std::uint8_t getChan() const { return chan; }
    void setChan(std::uint8_t value) { chan = value; }
    std::uint16_t getAddr() const { return addr; }
    void setAddr(std::uint16_t value) { addr = value; }
    std::int32_t getMax() const { return max; }
    // A maximum below 0 is refused: the scaling divides by max + 1.
    bool setMax(std::int32_t value);
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }
    bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }
    // A 14-bit controller: a maximum above 127 or the pair flag.
    bool isFourteenBit() const { return max > sevenBitMax || hasFlag(fourteenBitFlag); }

private:
    void reset();
    // Tells the scanner why the entry is refused, naming it; false.
    bool refuse(PUniDescriptionScanner& scanner, const std::string& why) const;

    std::uint8_t stat { kindController };
    std::uint8_t chan { 0 };
    std::uint16_t addr { 0 };
    std::int32_t max { sevenBitMax };
    std::uint32_t flags { receiveFlag };
    CmText name;
};
