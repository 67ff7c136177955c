#pragma once

// The base of devices that play MIDI themselves and know their sounds (a
// synthesiser): banks and programs with names, menus to pick them, and the
// messages that select them. A MIDI track whose output leads to an
// instrument asks it for those messages instead of sending plain bank select
// and program change. The base knows no sounds: it answers 0, false or none.

#include "devices/PDevice.h"

class CmText;
class PMidiString;
class UMenu;

class PMidiInstrument : public PDevice {
    TARVEX_CLASS(PMidiInstrument)

    static constexpr const char* factoryName { "Instrument" };

    PMidiInstrument() : PMidiInstrument(factoryName) { }
    explicit PMidiInstrument(const char* name) : PDevice(name) { }

    // Banks are indices into the instrument's list; programs are 0-127.
    virtual int getBankCount(int /*channel*/) const { return 0; }
    // True when a non-empty name was written.
    virtual bool getBankName(int /*channel*/, int /*bank*/, CmText& /*name*/) const { return false; }
    // True when items were added, one per bank tagged with it.
    virtual bool fillBankMenu(int /*channel*/, UMenu* /*menu*/) const { return false; }
    // The messages that select the bank (the caller owns them), or none.
    virtual PMidiString* createBankSelect(int /*channel*/, int /*bank*/) const { return nullptr; }
    virtual int getProgramCount(int /*channel*/, int /*bank*/) const { return 0; }
    virtual bool getProgramName(int /*channel*/, int /*bank*/, int /*program*/, CmText& /*name*/) const {
        return false;
    }
    virtual bool fillProgramMenu(int /*channel*/, int /*bank*/, UMenu* /*menu*/) const { return false; }
    // The messages that select the program (the caller owns them), or none.
    virtual PMidiString* createProgramChange(int /*channel*/, int /*bank*/, int /*program*/) const { return nullptr; }
};
