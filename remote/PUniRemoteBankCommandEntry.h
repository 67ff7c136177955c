#pragma once

// A bank assignment that performs a program command (or one of the remote's
// own commands) when its control moves.

#include "collect/CmText.h"
#include "remote/PUniDescription.h"

class PUniRemoteBankCommandEntry : public PUniDescription {
    TARVEX_CLASS(PUniRemoteBankCommandEntry)

    static constexpr std::uint32_t pushButtonFlag { 0x1 };

    PUniRemoteBankCommandEntry() = default;
    PUniRemoteBankCommandEntry(const char* category, const char* action, std::uint32_t flags, std::int32_t layer)
        : PUniDescription(layer), category(category), action(action), flags(flags) { }
    PUniRemoteBankCommandEntry(const PUniRemoteBankCommandEntry& other) = default;

    CmObject* clone() const override { return new PUniRemoteBankCommandEntry(*this); }
    // Layer, category, action, flags.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    std::int32_t getKind() const override { return kindCommand; }
    // The first letter of Push Button, or a blank.
    void getFlagsText(CmText& out) const override;
    void writeXml(const PUniRemoteBank& bank, std::string& out) const override;

    const CmText& getCategory() const { return category; }
    void setCategory(const char* text) { category.assign(text); }
    const CmText& getAction() const { return action; }
    void setAction(const char* text) { action.assign(text); }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }
    bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }

private:
    CmText category;
    CmText action;
    std::uint32_t flags { 0 };
};
