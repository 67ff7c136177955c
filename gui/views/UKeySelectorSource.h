#pragma once

// The list a type-ahead selector selects in.

class UKeySelectorSource {
public:
    virtual ~UKeySelectorSource() = default;

    // The selected entry; negative when none.
    virtual int getCurrentIndex() = 0;
    // Selects the entry and shows it.
    virtual void selectIndex(int index) = 0;
    // The entry's text; null past the end.
    virtual const char* getItemText(int index) = 0;
};
