#pragma once

// The settings dialog of a MIDI note function: its values load from and store
// to one section of the defaults store, "OK" stores them and accepts, "Cancel",
// Escape and the close box leave the store as it was.

#include "gui/windows/UModalDialog.h"

#include <cstdint>
#include <memory>
#include <vector>

class UControl;
class UValue;

class PMidiFunctionDialog : public UModalDialog {
    TARVEX_CLASS(PMidiFunctionDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t dialogStyle { 1 };
    static constexpr int margin { 10 };
    static constexpr int rowHeight { 24 };
    // The width of a titled control's field, its title to the right of it. A titled control
    // needs one: without it the field fills the control and sizing to the title widens the
    // control past the dialog's edge, where its title is never seen.
    static constexpr int fieldWidth { 100 };
    // Option menus also hold their longest entry and the menu mark.
    static constexpr int menuFieldWidth { 130 };

    PMidiFunctionDialog() = default;
    PMidiFunctionDialog(int width, int height, const char* title, const char* section, const char* helpTopic);
    ~PMidiFunctionDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool isAccepted() const { return accepted; }
    // The value of a tag or key given to addValue; null when none.
    UValue* getValue(std::int32_t tag) const;
    UControl* getControl(std::int32_t tag) const;

protected:
    // Takes the value, loads it from the key (when the store holds it) and
    // reports its changes under the tag.
    UValue* addValue(UValue* value, const char* key, std::int32_t tag);
    void addControl(UControl* control, std::int32_t tag);
    // The frame of a row of the dialog's untitled frame.
    URect rowFrame(int row, int left = 0) const;
    void setControlEnabled(std::int32_t tag, bool on) const;
    // Sets a value without reporting it back to the dialog.
    static void setQuietly(UValue* value, int newValue);
    // A change of a value of this dialog (not OK or Cancel).
    virtual void valueChanged(std::int32_t tag) { static_cast<void>(tag); }
    void addButtons();

private:
    struct Entry {
        std::unique_ptr<UValue> value;
        const char* key { nullptr };
        std::int32_t tag { 0 };
        UControl* control { nullptr };
    };
    void storeAll();

    const char* section { nullptr };
    const char* helpTopic { nullptr };
    std::vector<Entry> entries;
    bool accepted { false };
};

// Runs the dialog modally; true when it was closed with "OK". Releases it.
bool runMidiFunctionDialog(PMidiFunctionDialog* dialog);
