#pragma once

// Everything in the studio that carries parameters (devices and their
// channels): a named model with a modified flag, parameters addressed by id
// and backed by value objects, and the automation's Write and Read switches,
// mirrored into the automation attached to it.

#include "collect/FSharedHolder.h"
#include "collect/GModel.h"
#include "devices/PReadWriteSwitches.h"

#include <cstdint>

class PAutomation;
class PEvent;
class UValue;

class PController : public GModel {
    TARVEX_CLASS(PController)

    // The tags of the two switches, wherever a control shows them.
    static constexpr std::int32_t writeTag { PReadWriteSwitches::writeTag };
    static constexpr std::int32_t readTag { PReadWriteSwitches::readTag };
    // What dependents hear once when the controller is going away.
    static constexpr FChangeMessage goingAwayMessage { 2 };

    // Not modified, no automation, both switches off.
    PController() : PController(nullptr) { }
    explicit PController(const char* name);
    // The name, the automation (retained once more), the modified flag and the switch values.
    PController(const PController& other);
    PController& operator=(const PController&) = delete;
    // Tells an attached automation first, the studio last.
    ~PController() override;

    CmObject* clone() const override { return new PController(*this); }
    // A user's edit of a switch reaches the controller here and the automation after it.
    void update(CmObject* sender, FChangeMessage message) override;

    // The mark that the settings need saving.
    void setModified() override { modified = true; }
    bool isModified() const override { return modified; }
    void clearModified() override { modified = false; }

    // Life in the studio.
    virtual bool activate() { return true; }
    virtual bool deactivate() { return true; }

    // Parameters: a kind maps indices to ids and answers a value object per id.
    virtual int getNumParameters() const { return 0; }
    virtual std::int32_t getParameterId(int /*index*/) const { return -1; }
    virtual bool getParameterName(std::int32_t /*id*/, CmText& /*name*/) const { return false; }
    // The name unless a kind shows more; the third argument is for the kinds.
    virtual bool getParameterText(std::int32_t id, CmText& text, std::int32_t extra) const;
    virtual UValue* getParameter(std::int32_t /*id*/) const { return nullptr; }
    // The user-set path of the value object (its client hears of it); false when there is none.
    virtual bool setParameterValue(std::int32_t id, int value);
    // 0 when there is no value object.
    virtual int getParameterValue(std::int32_t id) const;
    // Kinds send every parameter to its target again.
    virtual void refreshParameters() { }
    // Passed on to the attached automation.
    virtual void recordParameter(double time, std::int32_t tag, float value, bool touching);
    // The automation plays its events here while Read is on.
    virtual void playEvent(PEvent* /*event*/) { }

    // Automation switches: set the value only (the automation is not called back).
    virtual bool setWrite(bool on);
    virtual bool setRead(bool on);
    // A parameter change at a time (seconds; negative: now), value normalised.
    virtual void scheduleParameter(double /*time*/, std::int32_t /*id*/, float /*value*/) { }
    // The switch for a control, with the controller as its client.
    virtual UValue* getReadValue();
    virtual UValue* getWriteValue();
    bool isWriteOn() const;
    bool isReadOn() const;
    virtual void automationStarted() { }
    virtual void automationStopped() { }
    // Releases the old automation and retains the new one (null allowed).
    virtual bool setAutomation(PAutomation* newAutomation);
    virtual PAutomation* getAutomation() const { return automation.get(); }

protected:
    // Kinds call it first thing in their destructor, so that views and remotes drop the
    // controller while its values are still there; later calls do nothing.
    void announceGoingAway();

private:
    // The studio shows whether any controller writes or reads automation.
    void tellStudio();

    FSharedHolder<PAutomation> automation;
    bool modified { false };
    bool announcedGoing { false };
    PReadWriteSwitches switches { false, 0, 0 };
};
