#include "testsupport/engine/JackMidiPeer.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>

namespace testsupport {

namespace {

constexpr std::size_t ringBytes = 64 * 1024;

struct Header {
    std::uint32_t frame { 0 };
    std::uint32_t size { 0 };
};

}  // namespace

JackMidiPeer::JackMidiPeer(const std::string& name, bool withAudioOutput) {
    jack_status_t status {};
    client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (!client) return;
    input = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    output = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (withAudioOutput) audio = jack_port_register(client, "audio", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    outgoing = jack_ringbuffer_create(ringBytes);
    incoming = jack_ringbuffer_create(ringBytes);
    departed = jack_ringbuffer_create(ringBytes);
    jack_set_process_callback(client, &JackMidiPeer::process, this);
    if (!input || !output || (withAudioOutput && !audio) || jack_activate(client) != 0) {
        jack_client_close(client);
        client = nullptr;
    }
}

JackMidiPeer::~JackMidiPeer() {
    if (client) {
        jack_deactivate(client);
        jack_client_close(client);
    }
    if (outgoing) jack_ringbuffer_free(outgoing);
    if (incoming) jack_ringbuffer_free(incoming);
    if (departed) jack_ringbuffer_free(departed);
}

std::string JackMidiPeer::inputPort() const {
    return input ? jack_port_name(input) : std::string();
}

std::string JackMidiPeer::outputPort() const {
    return output ? jack_port_name(output) : std::string();
}

bool JackMidiPeer::send(const std::vector<std::uint8_t>& bytes) {
    const Header header { 0, static_cast<std::uint32_t>(bytes.size()) };
    if (!client || jack_ringbuffer_write_space(outgoing) < sizeof header + bytes.size()) return false;
    jack_ringbuffer_write(outgoing, reinterpret_cast<const char*>(&header), sizeof header);
    jack_ringbuffer_write(outgoing, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

std::vector<JackMidiPeer::Message> JackMidiPeer::received() {
    std::vector<Message> messages;
    Header header;
    while (jack_ringbuffer_peek(incoming, reinterpret_cast<char*>(&header), sizeof header) == sizeof header &&
           jack_ringbuffer_read_space(incoming) >= sizeof header + header.size) {
        jack_ringbuffer_read_advance(incoming, sizeof header);
        Message message { header.frame, std::vector<std::uint8_t>(header.size) };
        jack_ringbuffer_read(incoming, reinterpret_cast<char*>(message.bytes.data()), header.size);
        messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<JackMidiPeer::Departure> JackMidiPeer::departures() {
    std::vector<Departure> times;
    Departure time;
    while (jack_ringbuffer_read(departed, reinterpret_cast<char*>(&time), sizeof time) == sizeof time)
        times.push_back(time);
    return times;
}

// Each side writes a header and its bytes before the other looks; one
// message per write pair, so a reader never sees half of one.
int JackMidiPeer::process(std::uint32_t frames, void* self) {
    auto& peer = *static_cast<JackMidiPeer*>(self);
    void* out = jack_port_get_buffer(peer.output, frames);
    jack_midi_clear_buffer(out);
    if (peer.audio) {
        auto* silence = static_cast<float*>(jack_port_get_buffer(peer.audio, frames));
        std::fill(silence, silence + frames, 0.0f);
    }
    Header header;
    jack_nframes_t cycleFrame = 0;
    jack_time_t cycleTime = 0;
    jack_time_t nextTime = 0;
    float periodMicroseconds = 0.0f;
    const jack_time_t woke = jack_get_time();
    if (jack_get_cycle_times(peer.client, &cycleFrame, &cycleTime, &nextTime, &periodMicroseconds) != 0)
        cycleTime = woke;
    for (int index = 0; index < peer.pendingCount; ++index) {
        Departure& left = peer.pending[index];
        left.nextCallback = woke;
        if (jack_ringbuffer_write_space(peer.departed) >= sizeof left)
            jack_ringbuffer_write(peer.departed, reinterpret_cast<const char*>(&left), sizeof left);
    }
    peer.pendingCount = 0;
    // A connection made a moment ago may not be in this cycle's graph yet; what
    // is sent waits for it rather than leaving through an unconnected port.
    while (jack_port_connected(peer.output) > 0 &&
           jack_ringbuffer_peek(peer.outgoing, reinterpret_cast<char*>(&header), sizeof header) == sizeof header &&
           jack_ringbuffer_read_space(peer.outgoing) >= sizeof header + header.size) {
        jack_midi_data_t* data = jack_midi_event_reserve(out, 0, header.size);
        if (!data) break;
        jack_ringbuffer_read_advance(peer.outgoing, sizeof header);
        jack_ringbuffer_read(peer.outgoing, reinterpret_cast<char*>(data), header.size);
        if (peer.pendingCount < pendingCapacity)
            peer.pending[peer.pendingCount++] = { cycleTime, woke, jack_last_frame_time(peer.client), 0 };
    }
    void* in = jack_port_get_buffer(peer.input, frames);
    const std::uint32_t first = jack_last_frame_time(peer.client);
    const std::uint32_t count = jack_midi_get_event_count(in);
    for (std::uint32_t index = 0; index < count; ++index) {
        jack_midi_event_t event {};
        if (jack_midi_event_get(&event, in, index) != 0) continue;
        const Header arrived { first + event.time, static_cast<std::uint32_t>(event.size) };
        if (jack_ringbuffer_write_space(peer.incoming) < sizeof arrived + event.size) continue;
        jack_ringbuffer_write(peer.incoming, reinterpret_cast<const char*>(&arrived), sizeof arrived);
        jack_ringbuffer_write(peer.incoming, reinterpret_cast<const char*>(event.buffer), event.size);
    }
    return 0;
}

}  // namespace testsupport
