#pragma once

// The automation of one controller, as the controller sees it: the Read and
// Write switches (values a control can show), the automated controller, and
// the calls by which the controller hands over what it records and the
// automation plays back. Automation kinds add the recording and playback.

#include "collect/FSharedHolder.h"
#include "collect/GModel.h"
#include "devices/PReadWriteSwitches.h"

#include <cstdint>

class PController;
class PEvent;
class UValue;

class PAutomation : public GModel {
    TARVEX_CLASS(PAutomation)

    // The tags of the switch values, as a control reports them.
    static constexpr std::int32_t writeTag { PReadWriteSwitches::writeTag };
    static constexpr std::int32_t readTag { PReadWriteSwitches::readTag };

    // Both switches off, no controller.
    PAutomation();
    PAutomation(const PAutomation&) = delete;
    PAutomation& operator=(const PAutomation&) = delete;
    // Controls that keep a switch alive no longer report here.
    ~PAutomation() override;

    // The automation's own switches; the controller is not called.
    virtual void setWrite(bool on);
    virtual void setRead(bool on);
    // The switch for a control, with this automation as its client.
    virtual UValue* getReadValue();
    virtual UValue* getWriteValue();
    // A change of the controller's parameter at a time (seconds); touching while
    // the user holds the control. Nothing here.
    virtual void recordValue(double, std::int32_t, float, bool) { }
    // To the controller while Read is on.
    virtual void playEvent(PEvent* event);
    virtual void playRange(double, double) { }
    virtual void setController(PController* newController) { controller = newController; }
    virtual PController* getController() const { return controller; }
    // The controller is going: the automation forgets it.
    virtual void controllerRemoved(PController* removed);

    // A control's change of a switch reaches this automation and the controller.
    void update(CmObject* sender, FChangeMessage message) override;

    bool getWrite() const;
    bool getRead() const;

private:
    PController* controller { nullptr };  // not retained: it tells this automation when it goes
    PReadWriteSwitches switches { true, 0, 0 };
};
