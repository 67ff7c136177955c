#pragma once

// The device's console panels of the Devices menu: the channel, input and bus/aux mixers,
// each opened on the channels of its id range with the device's stored setup, the effects
// window on the effect units and the output patchbay.

class DS2416Device;
class DS2416ChannelWindowSetup;
class DS2416BusAuxSetup;
class DS2416MixerSetup;
class DS2416MixerChannelWindow;
class DS2416BusAuxWindow;
class DS2416MixerWindow;
class DS2416FXWindow;
class PStudio;

class DS2416ConsolePanels {
public:
    static constexpr const char* channelMixerName { "DSP-Factory Channel Mixer" };
    static constexpr const char* inputMixerName { "DSP-Factory Input Mixer" };
    static constexpr const char* busAuxMixerName { "DSP-Factory Bus/Aux Mixer" };
    static constexpr const char* effectsName { "DSP-Factory Effects" };
    static constexpr const char* routingName { "DSP-Factory Routing" };
    static constexpr int firstBusAuxId { 50 };
    static constexpr int lastBusAuxId { 81 };

    // The makers, in the menu's order.
    static void addTo(PStudio* studio, DS2416Device* device);

    // The console windows go before the channels they show.
    static void closeAll();

    // The open input console is brought to the front instead of a second one. A given
    // setup is copied into the device's own first.
    static DS2416MixerWindow* openInputMixer(DS2416Device* device, const DS2416MixerSetup* setup);
    static DS2416MixerChannelWindow* openChannelMixer(DS2416Device* device, const DS2416ChannelWindowSetup* setup);
    // Brings the open channel window to the front; without one, or with recreate, a new
    // one opens.
    static DS2416MixerChannelWindow* showChannelWindow(DS2416Device* device, bool recreate);
    static DS2416BusAuxWindow* openBusAuxMixer(DS2416Device* device, const DS2416BusAuxSetup* setup);
    // The open effects window is brought to the front instead of a second one.
    static DS2416FXWindow* openEffectsEditor(DS2416Device* device);
};
