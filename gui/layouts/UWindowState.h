#pragma once

// One window kept in a window layout: the key its factory knows it by and
// the bytes the factory wrote for it. The layout writes and reads states as
// part of its own stored form.

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FShared.h"

#include <cstdint>

class FArchive;
class UWindow;

class UWindowState : public FShared {
    TARVEX_CLASS(UWindowState)

    // The most bytes a stored state may have.
    static constexpr std::int32_t maxStateSize { 0xFFFFF };

    // A null key is the empty text.
    explicit UWindowState(const char* key = nullptr) : name(key) { }
    UWindowState(const UWindowState& other);
    UWindowState& operator=(const UWindowState&) = delete;

    CmObject* clone() const override { return new UWindowState(*this); }

    // Has the window's factory write the window into the state; false
    // without a factory for the key or when the factory writes nothing.
    bool capture(UWindow* window, CmObject* owner);
    // The window the factory makes of the state, shown; null without a factory.
    UWindow* restore(CmObject* owner);

    // Key, int32 byte count, the bytes. A count above maxStateSize, or more
    // than the stream holds, fails.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    const CmText& getName() const { return name; }
    FMemoryStream& getState() { return state; }
    // The format version of the bytes, as the layout read it.
    std::int16_t getFormatVersion() const { return formatVersion; }
    void setFormatVersion(std::int16_t version) { formatVersion = version; }

private:
    CmText name;
    FMemoryStream state;
    std::int16_t formatVersion { 0 };
};
