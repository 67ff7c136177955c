#pragma once

// The MIDI record and thru filter as a page of its own in the preferences
// ("MIDI", "Filter"): the page is a filter view over the setup's filter,
// Apply stores the view into the filter and Defaults shows a fresh filter.

#include "graphed/GPreference.h"

class GPreferenceManager;

class GMidiFilterPreference : public GPreference {
    TARVEX_CLASS(GMidiFilterPreference)

    static constexpr const char* hookName { "GMidiFilterPreference" };
    static constexpr const char* title { "Filter" };

    GMidiFilterPreference();

    // Without a MIDI setup there is no page.
    UView* createEditor(const URect& rect) override;
    bool hasEditor() const override { return false; }
    void applyEditor(UView* editor) override;
    void resetToDefault(UView* editor) override;

    // The start-up hook: the page under "MIDI", when the program has a
    // preference manager and a MIDI setup; not twice.
    static bool registerPreference();
    static bool addTo(GPreferenceManager* manager);
};
