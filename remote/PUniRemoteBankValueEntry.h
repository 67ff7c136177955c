#pragma once

// A bank assignment that drives a parameter: the parameter number of a
// target that is a bank device, its selected channel or one of its channels.

#include "remote/PUniDescription.h"

struct UTranslationRecord;

class PUniRemoteBankValueEntry : public PUniDescription {
    TARVEX_CLASS(PUniRemoteBankValueEntry)

    static constexpr std::uint32_t pushButtonFlag { 0x1 };
    static constexpr std::uint32_t toggleFlag { 0x100 };
    static constexpr std::uint32_t notAutomatedFlag { 0x200 };
    static constexpr std::uint32_t touchFlag { 0x1000 };
    // Channels: the device itself, and the channel the device has selected.
    static constexpr std::int32_t deviceChannel { -1 };
    static constexpr std::int32_t selectedChannel { -2 };

    static UTranslationRecord pushButtonText;
    static UTranslationRecord toggleText;
    static UTranslationRecord notAutomatedText;

    // What a value element holds, in its stored order.
    struct Record {
        std::int32_t tag { 0 };
        std::int32_t chan { 0 };
        std::int32_t device { 0 };
        std::uint32_t flags { 0 };
    };

    PUniRemoteBankValueEntry() = default;
    PUniRemoteBankValueEntry(std::int32_t tag, std::int32_t chan, std::int32_t device, std::uint32_t flags,
                             std::int32_t layer)
        : PUniDescription(layer), record { tag, chan, device, flags } { }
    PUniRemoteBankValueEntry(const Record& record, std::int32_t layer) : PUniDescription(layer), record(record) { }
    PUniRemoteBankValueEntry(const PUniRemoteBankValueEntry& other) = default;

    CmObject* clone() const override { return new PUniRemoteBankValueEntry(*this); }
    // Layer, tag, device, chan, flags.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    std::int32_t getKind() const override { return kindValue; }
    // " , , " with the first letters of Push Button, Toggle and Not Automated.
    void getFlagsText(CmText& out) const override;
    void writeXml(const PUniRemoteBank& bank, std::string& out) const override;

    std::int32_t getTag() const { return record.tag; }
    void setTag(std::int32_t value) { record.tag = value; }
    std::int32_t getChan() const { return record.chan; }
    void setChan(std::int32_t value) { record.chan = value; }
    std::int32_t getDevice() const { return record.device; }
    void setDevice(std::int32_t value) { record.device = value; }
    std::uint32_t getFlags() const { return record.flags; }
    void setFlags(std::uint32_t value) { record.flags = value; }
    bool hasFlag(std::uint32_t flag) const { return (record.flags & flag) != 0; }

private:
    Record record;
};
