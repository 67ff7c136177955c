// The JACK yardstick of the idle measurement: three clients that do nothing, in the shape of
// the program's own at rest (an audio client with two inputs and two outputs on the system
// ports, beside a MIDI client whose output feeds a third client's MIDI input). What they
// cost standing still is the server's waking of three clients a cycle; any processor time
// the program spends beyond this one's is its own. Run by scripts/measure-idle-cpu in place
// of the program, on the same kind of server; it runs until it is killed.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

jack_port_t* audioIn[2] {};
jack_port_t* audioOut[2] {};
jack_port_t* midiOut { nullptr };
jack_port_t* midiIn { nullptr };

int processAudio(jack_nframes_t frames, void*) {
    for (int k = 0; k < 2; ++k) {
        jack_port_get_buffer(audioIn[k], frames);
        std::memset(jack_port_get_buffer(audioOut[k], frames), 0, frames * sizeof(float));
    }
    return 0;
}

int processMidiOut(jack_nframes_t frames, void*) {
    jack_midi_clear_buffer(jack_port_get_buffer(midiOut, frames));
    return 0;
}

int processMidiIn(jack_nframes_t frames, void*) {
    jack_midi_get_event_count(jack_port_get_buffer(midiIn, frames));
    return 0;
}

jack_client_t* openClient(const char* name, JackProcessCallback process) {
    jack_client_t* client = jack_client_open(name, JackNoStartServer, nullptr);
    if (client != nullptr) jack_set_process_callback(client, process, nullptr);
    return client;
}

}  // namespace

int main() {
    jack_client_t* audio = openClient("Idle yardstick", processAudio);
    jack_client_t* sender = openClient("Idle yardstick MIDI", processMidiOut);
    jack_client_t* receiver = openClient("Idle yardstick synth", processMidiIn);
    if (audio == nullptr || sender == nullptr || receiver == nullptr) {
        std::fprintf(stderr, "idle_jack_clients: no JACK server\n");
        return 1;
    }
    const char* inputs[2] { "in_1", "in_2" };
    const char* outputs[2] { "out_1", "out_2" };
    for (int k = 0; k < 2; ++k) {
        audioIn[k] = jack_port_register(audio, inputs[k], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        audioOut[k] = jack_port_register(audio, outputs[k], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    }
    midiOut = jack_port_register(sender, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    midiIn = jack_port_register(receiver, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (jack_activate(audio) != 0 || jack_activate(sender) != 0 || jack_activate(receiver) != 0) return 1;
    for (int k = 0; k < 2; ++k) {
        const std::string capture = "system:capture_" + std::to_string(k + 1);
        const std::string playback = "system:playback_" + std::to_string(k + 1);
        jack_connect(audio, capture.c_str(), jack_port_name(audioIn[k]));
        jack_connect(audio, jack_port_name(audioOut[k]), playback.c_str());
    }
    jack_connect(sender, jack_port_name(midiOut), jack_port_name(midiIn));
    for (;;) pause();
}
