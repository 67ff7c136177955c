#pragma once

// The studio device "ZSP Effects": the plug-in effects of the send, master-insert and
// instrument slots as one automatable controller. Their programs and parameters are its
// parameters; it records the changes plug-ins report or the user makes, plays recorded
// changes ahead by the engine's start delay stamped at their sample, and passes the
// changes of channel inserts on to the mixer channel that holds them.

#include "collect/FLock.h"
#include "devices/PDevice.h"
#include "transport/TTransportCallback.h"
#include "zspinterfaces/AFxMixerClient.h"
#include "zspinterfaces/values/ZSPFXChangeRing.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class ANEffect;
class AFxManager;
class PController;
class TPeriodicCallback;
class ZSPChannel;
class ZSPParamValue;

class ZSPFXDevice : public PDevice, public AFxMixerClient, public TTransportCallback {
    TARVEX_CLASS(ZSPFXDevice)

    static constexpr const char* deviceName { "ZSP Effects" };
    // The transport's scheduled callback: every 10 ms on list 1.
    static constexpr double tickPeriod { 0.01 };
    static constexpr std::int32_t tickList { 1 };
    // The integer form of a value 0..1.
    static constexpr int integerScale { 32767 };
    // Ids of the channel's values a surround panner's first parameters move.
    static constexpr std::int32_t channelPanId { 1026 };
    static constexpr std::int32_t channelPannerId { 0x50414E31 };  // PAN1
    static constexpr std::int32_t channelPannerFirstRecorded { 1064 };
    static constexpr int pannerLastIndex { 32 };
    static constexpr int insertLastIndex { 255 };
    static constexpr const char* unknownInsertText { "Unknown Insert" };

    ZSPFXDevice();
    ZSPFXDevice(const ZSPFXDevice&) = delete;
    ZSPFXDevice& operator=(const ZSPFXDevice&) = delete;
    ~ZSPFXDevice() override;

    // The program's device; null while there is none.
    static ZSPFXDevice* global();

    // The device parameters, answered through the plug-in manager.
    int getNumParameters() const override;
    std::int32_t getParameterId(int index) const override;
    bool getParameterName(std::int32_t id, CmText& name) const override;
    bool getParameterText(std::int32_t id, CmText& text, std::int32_t value) const override;
    // The parameter value of the effect the id addresses; none for program ids.
    UValue* getParameter(std::int32_t id) const override;
    // A channel insert's parameter name ("Unknown Insert" without manager).
    bool getInsertParameterName(int channel, std::int32_t id, std::string& text, int format) const;

    bool activate() override;
    bool deactivate() override;
    // Kind 1 applies at once; other events wait in the pending queue for the tick.
    void playEvent(PEvent* event) override;
    // At time (seconds; negative: now) the value reaches the plug-in, stamped at its sample.
    void scheduleParameter(double time, std::int32_t id, float value) override;
    // The user changed the parameter: its pending playback goes.
    void cancelPending(const ANEffect* effect, std::int32_t parameter);
    // Empties the pending queue and hands every touched value back to playback.
    void clear();
    // The engine mixer tells its effects device so when the engine driver stops.
    void automationStopped() override;
    // The transport's callback: recorded automation up to the engine's start delay ahead.
    void onTransportTime(std::int32_t id, double time) override;
    void tick();
    bool isReading() const { return isReadOn(); }
    bool isWriting() const { return isWriteOn(); }

    // The recorder: a change of a plug-in program or parameter (codes 18-29). On the GUI
    // thread it is applied and recorded now; on any other thread it is stamped now and
    // applied by the next idle tick.
    void automate(int code, float value, int slotOrChannel, int index);
    void automateScaled(int code, int value, int slotOrChannel, int index);
    // The changes reported off the GUI thread, applied now (the idle tick calls it).
    void takeReportedChanges();
    int handleMessage(FMessage* message) override;

    // AFxMixerClient: the plug-in manager's changes come here.
    bool recordAutomation(int code, float value, int slotOrChannel, int argument) override;
    void effectChanged(ANEffect* effect) override;
    void refreshAll() override { }
    void refreshChannel(int) override { }

    int getPendingCount() const;
    int getTouchedCount() const;
    int getDroppedReports() const { return reported.getDropped(); }

protected:
    // The song position in seconds and the engine's start delay; tests give their own.
    virtual double songSeconds() const;
    virtual double startDelay() const;

private:
    struct Pending {
        double start { 0.0 };
        double end { 0.0 };
        float startValue { 0.0f };
        float endValue { 0.0f };
        std::int32_t id { 0 };
        double stepTime { 0.0 };
        double lineEnd { 0.0 };
    };

    void apply(int code, float value, int slotOrChannel, int index, double time);
    void touch(UValue* value);
    void showPanPair(ZSPChannel& channel);
    void playValue(std::int32_t id, float value);
    void sendPendingBefore(double until);
    bool isGuiThread() const { return std::this_thread::get_id() == guiThread; }

    mutable FLock lock;
    std::vector<Pending> pending;
    std::vector<UValue*> touched;
    TPeriodicCallback* scheduled { nullptr };
    ZSPFXChangeRing reported;
    std::thread::id guiThread { std::this_thread::get_id() };
    bool idleRegistered { false };
};
