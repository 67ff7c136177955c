#pragma once

// What a long operation tells the progress dialog in front of the user: a
// message, a range and the current value; the dialog sets the operation's
// cancel flag when the user presses "Abort".

class UProgressDialogClient {
public:
    UProgressDialogClient() = default;
    UProgressDialogClient(const UProgressDialogClient&) = delete;
    UProgressDialogClient& operator=(const UProgressDialogClient&) = delete;
    virtual ~UProgressDialogClient() = default;

    // Nested begins show the dialog once; the last end hides it.
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual void setText(const char* text) = 0;
    // The flag the dialog sets on "Abort"; null when no operation listens.
    virtual void setCancelFlag(bool* flag) = 0;
    virtual void setMinimum(int value) = 0;
    virtual void setMaximum(int value) = 0;
    virtual void setValue(int value) = 0;
    virtual int getValue() const = 0;
};
