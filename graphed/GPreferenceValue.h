#pragma once

// A preference over a value the program keeps elsewhere. Three values: the
// live one mirrors the program's setting (a change the user made to it is
// handed to the program through the apply callback), the default is a copy
// taken when the preference was made, and the editor value is what the
// editor control shows until Apply takes it into the live value. The
// callback's flag says which way: loadSetting copies the program's setting
// into the value, applySetting gives the value to the program.

#include "graphed/GPreference.h"

#include "collect/CmText.h"

#include <atomic>
#include <cstdint>

class UValue;

class GPreferenceValue : public GPreference {
    TARVEX_CLASS(GPreferenceValue)

    using Callback = void (*)(UValue* value, int flag);
    static constexpr int loadSetting { 0 };
    static constexpr int applySetting { 1 };
    // Kinds of editor control.
    enum Kind : int { booleanKind, textKind, listKind, integerKind, sliderKind };
    // The client tags of the default and the editor value; the live value's is the id.
    static constexpr std::int32_t defaultValueTag { 10000 };
    static constexpr std::int32_t editorValueTag { 20000 };
    // The room for the title left of a control; wider for Japanese titles.
    static constexpr int titleWidth { 80 };
    static constexpr int wideTitleWidth { 120 };
    // The slider kind's parts: label widths and positions.
    static constexpr int sliderLabelWidth { 20 };
    static constexpr int sliderLeft { 20 };
    static constexpr int sliderWidth { 90 };
    static constexpr int maxLabelLeft { 113 };
    static constexpr int sliderTitleLeft { 138 };
    static constexpr std::uint32_t sliderStyle { 0x8008 };

    // A switch without title or callback, for the class registry.
    GPreferenceValue();
    // Takes over the caller's reference to the value; without one the kind
    // makes it (a switch, a text holding the title, or an integer 0..1000).
    // The callback loads the program's setting at once.
    GPreferenceValue(int kind, const char* title, Callback callback, std::int32_t id, UValue* value);
    GPreferenceValue(int kind, const char* title, UValue* value);
    GPreferenceValue(const GPreferenceValue&) = delete;
    GPreferenceValue& operator=(const GPreferenceValue&) = delete;
    ~GPreferenceValue() override;

    // A change of the default goes quietly into the live value; a change the
    // user made to the live value goes to the program.
    void update(CmObject* sender, FChangeMessage message) override;

    void resetToDefault(UView* editor) override;
    void applyEditor(UView* editor) override;
    UView* createEditor(const URect& rect) override;
    bool hasEditor() const override { return true; }
    void saveDefault() override;
    void loadDefault() override;
    // Stores section and key and keeps a stored value; a missing one takes
    // the program's current setting.
    virtual void setDefaultsKey(const char* section, const char* key);

    void setUnit(const char* text) { unit.assign(text); }
    void setGroup(const char* text) { group.assign(text); }
    const CmText& getUnit() const { return unit; }
    const CmText& getGroup() const { return group; }
    const CmText& getDefaultsSection() const { return section; }
    const CmText& getDefaultsKey() const { return key; }
    int getKind() const { return kind; }
    std::int32_t getId() const { return id; }
    UValue* getLiveValue() const { return live; }
    UValue* getDefaultValue() const { return defaultValue; }
    // Null until the editor was built.
    UValue* getEditorValue() const { return editorValue; }

    // The title room of value editors in the program's language.
    static int getTitleWidth();
    // Copies the value (text or number) without telling the target's client.
    static void copyQuietly(const UValue* from, UValue* to);

protected:
    // Makes the preference the live value's client and loads the program's setting.
    void setCallback(Callback newCallback);
    // The program's setting into the live value.
    void refresh();
    bool isStored() const { return !section.isEmpty() && !key.isEmpty(); }
    bool isTextValue() const;

private:
    void construct(UValue* value);
    UView* createSliderEditor(const URect& rect);
    static URect widened(const URect& rect, const char* title, int field);

    int kind { booleanKind };
    std::int32_t id { 0 };
    Callback callback { nullptr };
    UValue* live { nullptr };
    UValue* defaultValue { nullptr };
    UValue* editorValue { nullptr };
    CmText unit;
    CmText group;
    CmText section;
    CmText key;
};

// A switch preference bound to a program flag instead of a callback.
class GPrefBoolValue : public GPreferenceValue {
    TARVEX_CLASS(GPrefBoolValue)

    GPrefBoolValue() = default;
    // The flag is not owned and outlives the preference.
    GPrefBoolValue(const char* title, bool* flag);
    // A flag other threads read while the preference writes it.
    GPrefBoolValue(const char* title, std::atomic<bool>* sharedFlag);

    void update(CmObject* sender, FChangeMessage message) override;
    UView* createEditor(const URect& rect) override;
    void saveDefault() override;
    void loadDefault() override;
    void setDefaultsKey(const char* section, const char* key) override;

private:
    bool hasFlag() const { return flag || sharedFlag; }
    bool readFlag() const;
    void writeFlag(bool on);

    bool* flag { nullptr };
    std::atomic<bool>* sharedFlag { nullptr };
};
