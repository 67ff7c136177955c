#pragma once

// What a long operation reports its progress to, without knowing who shows
// it: nested uses, a message, a range and a position, and the operation's
// abort flag, which the display raises when the user gives up.

class UProgressValue;

class UProgressTarget {
public:
    UProgressTarget() = default;
    UProgressTarget(const UProgressTarget&) = delete;
    UProgressTarget& operator=(const UProgressTarget&) = delete;
    virtual ~UProgressTarget() = default;

    // Uses nest; each answers the new use count.
    virtual int beginUse() { return ++useCount; }
    virtual int endUse() { return --useCount; }
    // The base shows no text.
    virtual void setText(const char*) { }
    // The flag an abort raises; null when no operation listens.
    virtual void setAbortFlag(bool* flag) { abortFlag = flag; }
    // Forwarded to the value when there is one.
    virtual void setMin(int minimum);
    virtual void setMax(int maximum);
    virtual void setValue(int position);
    // 0 without a value.
    virtual int getValue() const;

    // Not owned: the value outlives the target's use of it.
    void setValueObject(UProgressValue* newValue) { value = newValue; }
    UProgressValue* getValueObject() const { return value; }
    // Raises the abort flag when one is set.
    void abort() {
        if (abortFlag) *abortFlag = true;
    }
    bool* getAbortFlag() const { return abortFlag; }
    int getUseCount() const { return useCount; }

private:
    UProgressValue* value { nullptr };
    bool* abortFlag { nullptr };
    int useCount { 0 };
};
