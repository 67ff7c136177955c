#include "platform/soundfont/SoundFontSynth.h"

#include "zspdll/JackClients.h"
#include "zspdll/SampleKernels.h"

#include <fluidsynth.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// FluidSynth reports through a log of its own; the program shows its own messages.
void quiet(int, const char*, void*) {
}

void silenceFluidSynth() {
    static const bool done = [] {
        for (int level : { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG })
            fluid_set_log_function(level, &quiet, nullptr);
        return true;
    }();
    (void)done;
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base;
}

bool validBank(int bank) {
    return bank >= 0 && bank < SoundFontSynth::bankCount;
}

}  // namespace

std::unique_ptr<SoundFontSynth> SoundFontSynth::create(const std::string& clientName, const std::string& ownBankPath) {
    silenceFluidSynth();
    std::unique_ptr<SoundFontSynth> made(new SoundFontSynth());
    made->ownBankPath = ownBankPath;
    made->client = zsp::JackClients::open(clientName.c_str());
    if (!made->client) return nullptr;
    made->name = jack_get_client_name(made->client);
    made->settings = new_fluid_settings();
    if (!made->settings) return nullptr;
    // Every call reaches the synthesizer alone (exclusive), so it needs no lock,
    // and no thread of its own renders.
    fluid_settings_setint(made->settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(made->settings, "synth.cpu-cores", 1);
    // Samples load when a preset is chosen: a large General MIDI set opens at once.
    fluid_settings_setint(made->settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(made->settings, "synth.sample-rate", static_cast<double>(jack_get_sample_rate(made->client)));
    made->synth = new_fluid_synth(made->settings);
    if (!made->synth) return nullptr;
    made->midiIn = jack_port_register(made->client, midiPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    made->left = jack_port_register(made->client, "out_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    made->right = jack_port_register(made->client, "out_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!made->midiIn || !made->left || !made->right) return nullptr;
    jack_set_process_callback(made->client, &SoundFontSynth::process, made.get());
    jack_on_info_shutdown(made->client, &SoundFontSynth::shutdown, made.get());
    if (jack_activate(made->client) != 0) return nullptr;
    return made;
}

SoundFontSynth::~SoundFontSynth() {
    if (client) {
        if (!lost.load()) jack_deactivate(client);
        zsp::JackClients::close(client, lost.load());
    }
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
}

std::string SoundFontSynth::getMidiPort() const {
    return name + ":" + midiPortName;
}

template <typename Call>
auto SoundFontSynth::exclusive(Call call) const {
    std::lock_guard<std::mutex> one(calls);
    busy.store(true);
    // The callback checks busy after it marks itself rendering: once it is seen
    // outside, it stays out until busy is cleared.
    while (rendering.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag.store(false); }
    } release { busy };
    return call();
}

int SoundFontSynth::process(std::uint32_t frames, void* self) {
    auto& synth = *static_cast<SoundFontSynth*>(self);
    synth.rendering.store(true);
    if (synth.busy.load()) {
        synth.rendering.store(false);
        for (jack_port_t* port : { synth.left, synth.right }) {
            auto* out = static_cast<float*>(jack_port_get_buffer(port, frames));
            std::fill(out, out + frames, 0.0f);
        }
        // What arrives while a bank loads is lost, as it would be on a busy card.
        return 0;
    }
    synth.render(frames);
    synth.rendering.store(false);
    return 0;
}

// Renders up to each message's frame, then lets the message act. With no voice sounding
// and what still rings (reverb, chorus, FluidSynth's tiny offset against denormals) below
// the smallest step of a 24-bit converter, the synthesizer would render nothing anyone
// hears, yet its reverb and chorus cost an idle program more than everything else it does
// each cycle: it rests, its outputs silent, until a message arrives.
void SoundFontSynth::render(std::uint32_t frames) {
    auto* outLeft = static_cast<float*>(jack_port_get_buffer(left, frames));
    auto* outRight = static_cast<float*>(jack_port_get_buffer(right, frames));
    void* in = jack_port_get_buffer(midiIn, frames);
    const std::uint32_t count = jack_midi_get_event_count(in);
    if (resting && count == 0) {
        zsp::SampleKernels::clear(outLeft, static_cast<int>(frames));
        zsp::SampleKernels::clear(outRight, static_cast<int>(frames));
        return;
    }
    std::uint32_t done = 0;
    for (std::uint32_t index = 0; index < count; ++index) {
        jack_midi_event_t event {};
        if (jack_midi_event_get(&event, in, index) != 0 || event.size == 0) continue;
        const std::uint32_t at = std::min<std::uint32_t>(event.time, frames);
        if (at > done) {
            fluid_synth_write_float(synth, static_cast<int>(at - done), outLeft, static_cast<int>(done), 1, outRight,
                                    static_cast<int>(done), 1);
            done = at;
        }
        handle(event.buffer, event.size);
    }
    if (done < frames)
        fluid_synth_write_float(synth, static_cast<int>(frames - done), outLeft, static_cast<int>(done), 1, outRight,
                                static_cast<int>(done), 1);
    resting = fluid_synth_get_active_voice_count(synth) == 0 &&
              std::max(zsp::SampleKernels::peak(outLeft, static_cast<int>(frames)),
                       zsp::SampleKernels::peak(outRight, static_cast<int>(frames))) < restingLevel;
}

void SoundFontSynth::handle(const unsigned char* bytes, std::size_t size) {
    const int status = bytes[0];
    const int channel = status & 0x0F;
    const int data1 = size > 1 ? bytes[1] & 0x7F : 0;
    const int data2 = size > 2 ? bytes[2] & 0x7F : 0;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, channel, data1); break;
    case 0x90:
        if (data2 == 0)
            fluid_synth_noteoff(synth, channel, data1);
        else
            fluid_synth_noteon(synth, channel, data1, data2);
        break;
    case 0xA0: fluid_synth_key_pressure(synth, channel, data1, data2); break;
    case 0xB0: fluid_synth_cc(synth, channel, data1, data2); break;
    case 0xC0: fluid_synth_program_change(synth, channel, data1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, channel, data1); break;
    case 0xE0: fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7)); break;
    case 0xF0:
        if (status == 0xF0 && size > 2 && bytes[size - 1] == 0xF7)
            fluid_synth_sysex(synth, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(size - 2), nullptr,
                              nullptr, nullptr, 0);
        break;
    default: break;
    }
}

void SoundFontSynth::shutdown(jack_status_t, const char*, void* self) {
    zsp::JackClients::serverLost();
    static_cast<SoundFontSynth*>(self)->lost.store(true);
}

bool SoundFontSynth::open() {
    if (opened) return true;
    if (!ownBankPath.empty() && !isLoaded(0)) loadBank(0, ownBankPath);
    if (!lost.load()) {
        const char** playback =
            jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
        if (playback) {
            if (playback[0]) jack_connect(client, jack_port_name(left), playback[0]);
            if (playback[0] && playback[1]) jack_connect(client, jack_port_name(right), playback[1]);
            jack_free(playback);
        }
    }
    opened = true;
    return true;
}

void SoundFontSynth::close() {
    if (!opened) return;
    exclusive([this] { return fluid_synth_all_sounds_off(synth, -1); });
    if (!lost.load()) {
        jack_port_disconnect(client, left);
        jack_port_disconnect(client, right);
    }
    opened = false;
}

int SoundFontSynth::sfontOf(int bank) const {
    if (bank == percussionBank) return banks[0].sfont;
    return validBank(bank) ? banks[static_cast<std::size_t>(bank)].sfont : -1;
}

bool SoundFontSynth::isLoaded(int bank) const {
    if (bank == percussionBank) {
        const int sfont = sfontOf(bank);
        return sfont >= 0 && exclusive([&] {
                   fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth, sfont);
                   if (!font) return false;
                   for (int preset = 0; preset < 128; ++preset)
                       if (fluid_sfont_get_preset(font, percussionBank, preset)) return true;
                   return false;
               });
    }
    return sfontOf(bank) >= 0;
}

std::string SoundFontSynth::getBankName(int bank) const {
    if (!isLoaded(bank)) return std::string();
    if (bank == percussionBank) return baseNameOf(banks[0].path) + " Drums";
    return baseNameOf(banks[static_cast<std::size_t>(bank)].path);
}

std::string SoundFontSynth::getBankPath(int bank) const {
    if (bank == percussionBank || !validBank(bank)) return std::string();
    return banks[static_cast<std::size_t>(bank)].path;
}

int SoundFontSynth::loadBank(int bank, const std::string& path) {
    if (!validBank(bank) || bank == percussionBank || path.empty()) return failed;
    return exclusive([&] {
        errno = 0;
        // Channels choose their presets again, so that they play the new bank at once.
        const int sfont = fluid_synth_sfload(synth, path.c_str(), 1);
        if (sfont == FLUID_FAILED) return errno == ENOMEM ? noMemory : failed;
        Bank& slot = banks[static_cast<std::size_t>(bank)];
        if (slot.sfont >= 0) fluid_synth_sfunload(synth, slot.sfont, 1);
        fluid_synth_set_bank_offset(synth, sfont, bank);
        slot = Bank { sfont, path };
        for (auto cleared = clearedPresets.begin(); cleared != clearedPresets.end();)
            cleared = cleared->first == bank ? clearedPresets.erase(cleared) : std::next(cleared);
        return 0;
    });
}

bool SoundFontSynth::clearBank(int bank) {
    if (!validBank(bank) || bank == percussionBank) return false;
    Bank& slot = banks[static_cast<std::size_t>(bank)];
    if (slot.sfont < 0) return false;
    exclusive([&] { return fluid_synth_sfunload(synth, slot.sfont, 1); });
    slot = Bank {};
    return true;
}

std::string SoundFontSynth::getPresetName(int bank, int preset) const {
    const int sfont = sfontOf(bank);
    if (sfont < 0 || preset < 0 || preset > 127 || clearedPresets.count({ bank, preset })) return std::string();
    return exclusive([&] {
        fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth, sfont);
        // A loaded file's own bank 0 answers under the number it was loaded at.
        fluid_preset_t* found =
            font ? fluid_sfont_get_preset(font, bank == percussionBank ? percussionBank : 0, preset) : nullptr;
        const char* text = found ? fluid_preset_get_name(found) : nullptr;
        return std::string(text ? text : "");
    });
}

bool SoundFontSynth::clearPreset(int bank, int preset) {
    if (sfontOf(bank) < 0 || preset < 0 || preset > 127) return false;
    clearedPresets.insert({ bank, preset });
    return true;
}
