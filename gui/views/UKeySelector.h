#pragma once

// Type-ahead selection: typed characters form a prefix and the selection
// jumps to the next entry whose text starts with it; a pause of more than a
// second starts a new prefix.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>

class UKeyCode;
class UKeySelectorSource;

class UKeySelector : public FShared {
    TARVEX_CLASS(UKeySelector)

    static constexpr std::uint32_t pauseMs { 1000 };
    static constexpr std::int32_t idleMessage { 1000 };

    UKeySelector() = default;
    explicit UKeySelector(UKeySelectorSource* source) : source(source) { }
    UKeySelector(const UKeySelector&) = delete;
    UKeySelector& operator=(const UKeySelector&) = delete;
    ~UKeySelector() override;

    CmObject* clone() const override { return nullptr; }
    // The controller's idle tick ends a prefix after the pause.
    int handleMessage(FMessage* message) override;

    // True when the key selected an entry or the current one still matches.
    bool keyTyped(const UKeyCode& key);

    const CmText& getPrefix() const { return prefix; }
    bool isActive() const { return lastKeyTime != noTime; }

private:
    static constexpr std::int64_t noTime { -1 };

    void end();
    bool matches(const char* text, char typed) const;
    // The matching entry from first on, wrapping once; -1 for none.
    int findMatch(int first, int current, char typed) const;
    static std::uint32_t now();

    UKeySelectorSource* source { nullptr };
    CmText prefix;
    std::int64_t lastKeyTime { noTime };
};
