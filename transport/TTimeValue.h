#pragma once

// The observable value that holds a time for the user interface: locators,
// positions, lengths and dialog fields show and edit one. It keeps the time
// between two bounds, makes its text in the format of its domain (or of the
// transport's display format when it follows it) and reads typed text back.

#include "gui/values/UValue.h"
#include "transport/TTime.h"

#include <cstdint>
#include <string>

class TTimeValue : public UValue {
    TARVEX_CLASS(TTimeValue)

    // Flags, in the value's flag word.
    static constexpr std::uint32_t kTimeAbsolute { 0x10000 };
    static constexpr std::uint32_t kTimeFollowDisplay { 0x20000 };
    static constexpr std::uint32_t kTimeLength { 0x40000 };
    static constexpr std::uint32_t kTimeCompact { 0x80000 };
    static constexpr std::uint32_t textFlags { kTimeAbsolute | kTimeLength | kTimeCompact };
    // 365 days.
    static constexpr double defaultUpperSeconds { 31536000.0 };

    // Seconds, default bounds.
    TTimeValue() : TTimeValue(TTimeDomain::secondsDomain, false) { }
    // 0 in the domain; with negatives the lower bound is minus the upper.
    TTimeValue(const TTimeDomain& domain, bool allowNegative);
    TTimeValue(const TTime& time, bool allowNegative);
    // Follows the display format too when the other does.
    TTimeValue(const TTimeValue& other);
    // Stops following the display format.
    ~TTimeValue() override;

    CmObject* clone() const override { return new TTimeValue(*this); }
    // The time's archive form; reading announces a change.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The integer face of the value: the time truncated, the bounds saturated.
    void setValue(int value) override { setRawValue(value); }
    int getValue() const override { return static_cast<int>(time.getValue()); }
    int getMin() const override;
    int getMax() const override;
    void setMin(int value) override { setMinValue(value); }
    void setMax(int value) override { setMaxValue(value); }
    // One unit of the domain (a tick, a second, a frame, a sample).
    void stepDown() override;
    void stepUp() override;
    void toString(CmText& out) const override;
    void fromString(const char* text) override;
    // What 1: the display format changed; 2: the format parameter goes away.
    void update(CmObject* sender, FChangeMessage message) override;

    const TTime& getTime() const { return time; }
    // Converted into the value's domain and clamped; announces a change when it differs.
    void setTime(const TTime& newTime);
    // setTime, then the client hears of it.
    void setTimeAndNotify(const TTime& newTime);
    void setRawValue(double value);
    // False when the domain was already the value's.
    bool setDomain(const TTimeDomain& domain);
    const TTimeDomain& getDomain() const { return time.getDomain(); }
    void getLowerBound(TTime& out) const { out.assign(TTime(time.getDomain(), lower)); }
    void getUpperBound(TTime& out) const { out.assign(TTime(time.getDomain(), upper)); }
    void setLowerBound(const TTime& bound);
    void setUpperBound(const TTime& bound);
    void setMinValue(double value) { setLowerBound(TTime(time.getDomain(), value)); }
    void setMaxValue(double value) { setUpperBound(TTime(time.getDomain(), value)); }

    void setAbsolute(bool on) { setTimeFlag(kTimeAbsolute, on); }
    void setLengthMode(bool on) { setTimeFlag(kTimeLength, on); }
    void setCompact(bool on) { setTimeFlag(kTimeCompact, on); }
    // Following, the value hears the transport device's display-format value.
    void setFollowDisplayFormat(bool on);
    bool isAbsolute() const { return getFlags() & kTimeAbsolute; }
    bool isCompact() const { return getFlags() & kTimeCompact; }
    bool isFollowingDisplayFormat() const { return getFlags() & kTimeFollowDisplay; }
    // The transport's display domain while following it, else the value's.
    TTimeDomain getDisplayDomain() const;

    std::string getText() const;
    // An empty text changes nothing.
    void parse(const char* text);

    // The program-wide option word; bit 0 "Show Timecode Subframes".
    static std::uint32_t getOptions();
    static void setOptions(std::uint32_t word);
    // The option's preference: on the "Transport" page, stored in the defaults.
    static constexpr const char* preferencesHookName { "TTimeValue" };
    static constexpr const char* subframesPage { "Transport" };
    static constexpr const char* subframesSection { "TTimeValue" };
    static constexpr const char* subframesKey { "Show Timecode Subframes" };
    static constexpr std::int32_t subframesPreferenceId { 1 };
    // The start-up hook: adds the preference, which loads the stored choice.
    static bool registerPreferences();
    // The preference's load (option into the value) and apply (value into the option,
    // the windows redrawn when it changed).
    static void applySubframesPreference(UValue* value, int flag);

private:
    void setTimeFlag(std::uint32_t flag, bool on);
    void listenToDisplayFormat(bool on);
    double clamp(double value) const;
    void store(double value);

    TTime time;
    double lower { 0.0 };
    double upper { 0.0 };
    // The display format value listened to, held until the listening ends: the transport
    // device may go before the last time value does.
    UValue* followedFormat { nullptr };
};
