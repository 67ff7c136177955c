#include "zspdll/JackDriver.h"

#include "zspdll/DriverHost.h"
#include "zspdll/DriverRegistry.h"
#include "zspdll/EngineClock.h"
#include "zspdll/JackClients.h"
#include "zspdll/RealtimeScope.h"
#include "zspdll/SampleKernels.h"
#include "zspdll/VE.h"

#include <jack/jack.h>
#include <jack/transport.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace zsp {

namespace {

// Two readings of JACK's microsecond clock further apart than this were interrupted;
// the engine clock read between them says nothing precise about the offset.
constexpr jack_time_t offsetReadingLimit = 50;
constexpr auto stopWaitLimit = std::chrono::seconds(2);

jack_client_t* openClient(const std::string& server, const char* name) {
    return JackClients::open(name, server);
}

std::vector<std::string> listDrivers() {
    return JackDriver::list();
}

std::unique_ptr<AudioDriver> makeDriver(const std::string& name) {
    const std::string prefix = std::string(JackDriver::family) + "/";
    const std::string server = name.size() > prefix.size() ? name.substr(prefix.size()) : JackDriver::defaultServer();
    return std::make_unique<JackDriver>(server);
}

// First in the default choice: a running server is what the user set up.
const bool registered = DriverRegistry::add(JackDriver::family, 0, makeDriver, listDrivers);

}  // namespace

// The C callbacks of libjack, handed to the driver.
struct JackDriver::Callbacks {
    static int process(jack_nframes_t count, void* self) {
        static_cast<JackDriver*>(self)->process(count);
        return 0;
    }

    // Called as JACK starts the client's threads, before the first block: named there, the
    // thread of the engine's blocks stands apart from the other JACK clients' of the program
    // in a per-thread look at it, at no cost to a block.
    static void threadStart(void*) { pthread_setname_np(pthread_self(), threadName); }

    static int sampleRate(jack_nframes_t newRate, void* self) {
        auto* driver = static_cast<JackDriver*>(self);
        driver->rate.store(static_cast<int>(newRate), std::memory_order_relaxed);
        if (static_cast<int>(newRate) != driver->openedRate)
            driver->conditions.report(VE_ErrorSampleRateChanged, static_cast<int>(newRate));
        return 0;
    }

    // Blocks of another size cannot be rendered; the engine has to open the driver anew.
    static int bufferSize(jack_nframes_t size, void* self) {
        auto* driver = static_cast<JackDriver*>(self);
        if (static_cast<int>(size) != driver->frames) driver->conditions.report(VE_ErrorDriverReset, 0);
        return 0;
    }

    static void latency(jack_latency_callback_mode_t, void* self) {
        static_cast<JackDriver*>(self)->measureLatencies();
    }

    static void shutdown(jack_status_t, const char*, void* self) {
        auto* driver = static_cast<JackDriver*>(self);
        // Told before the engine hears of it, so that its switch to another driver opens
        // no JACK client while another of the program is still open.
        JackClients::serverLost();
        driver->serverGone.store(true);
        driver->conditions.report(VE_ErrorDriverReset, 0);
    }
};

std::string JackDriver::defaultServer() {
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    return named != nullptr && *named != '\0' ? named : "default";
}

std::vector<std::string> JackDriver::list() {
    const std::string server = defaultServer();
    jack_client_t* probe = openClient(server, "Tarvex probe");
    if (probe == nullptr) return {};
    JackClients::close(probe, false);
    return { std::string(family) + "/" + server };
}

JackDriver::JackDriver(std::string serverName) : server(std::move(serverName)) {
    (void)registered;
}

JackDriver::~JackDriver() {
    close();
}

std::string JackDriver::name() const {
    return DriverRegistry::shorten(std::string(family) + "/" + server);
}

bool JackDriver::supportsRate(int wanted) const {
    // The server sets the rate; before it is asked, any wish may turn out to be it.
    return client == nullptr || wanted == rate.load(std::memory_order_relaxed);
}

bool JackDriver::open(int, int) {
    close();
    errorText.clear();
    serverGone = false;
    client = openClient(server, clientName);
    if (client == nullptr) {
        errorText = "The JACK server \"" + server + "\" is not running";
        return false;
    }
    frames = static_cast<int>(jack_get_buffer_size(client));
    openedRate = static_cast<int>(jack_get_sample_rate(client));
    rate = openedRate;
    const char** playback =
        jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    const char** capture =
        jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput);
    const auto count = [](const char** ports) {
        int n = 0;
        while (ports != nullptr && ports[n] != nullptr) ++n;
        return std::clamp(n, minimumPorts, maximumPorts);
    };
    const bool registeredAll = registerPorts(false, count(capture)) && registerPorts(true, count(playback));
    jack_free(playback);
    jack_free(capture);
    if (!registeredAll) {
        errorText = "The JACK server refused the ports of the engine";
        close();
        return false;
    }
    inputBuffers.assign(inputs.size(), nullptr);
    outputBuffers.assign(outputs.size(), nullptr);
    cycleClock.reset();
    jack_set_thread_init_callback(client, Callbacks::threadStart, this);
    jack_set_process_callback(client, Callbacks::process, this);
    jack_set_sample_rate_callback(client, Callbacks::sampleRate, this);
    jack_set_buffer_size_callback(client, Callbacks::bufferSize, this);
    jack_set_latency_callback(client, Callbacks::latency, this);
    jack_on_info_shutdown(client, Callbacks::shutdown, this);
    if (jack_activate(client) != 0) {
        errorText = "The JACK server did not start the engine's client";
        close();
        return false;
    }
    connectPorts();
    measureLatencies();
    return true;
}

bool JackDriver::registerPorts(bool output, int count) {
    auto& ports = output ? outputs : inputs;
    auto& names = output ? outputNames : inputNames;
    for (int i = 0; i < count; ++i) {
        const std::string shortName = std::string(output ? "out_" : "in_") + std::to_string(i + 1);
        jack_port_t* port = jack_port_register(client, shortName.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                               output ? JackPortIsOutput : JackPortIsInput, 0);
        if (port == nullptr) return false;
        ports.push_back(port);
        names.push_back(jack_port_name(port));
    }
    return true;
}

// Port n goes to the server's n-th physical port; ports beyond them stay unconnected
// and are shown under their own names.
void JackDriver::connectPorts() {
    for (const bool output : { false, true }) {
        const char** physical = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsPhysical | (output ? JackPortIsInput : JackPortIsOutput));
        auto& ports = output ? outputs : inputs;
        auto& names = output ? outputNames : inputNames;
        for (std::size_t i = 0; physical != nullptr && physical[i] != nullptr && i < ports.size(); ++i) {
            const char* own = jack_port_name(ports[i]);
            const int failed = output ? jack_connect(client, own, physical[i]) : jack_connect(client, physical[i], own);
            if (failed == 0) names[i] = physical[i];
        }
        jack_free(physical);
    }
}

// The latencies of the whole paths: what the server reports for the engine's ports,
// which it computes from the physical ports they reach. Right after the connections
// are made the server may not have told the engine's ports yet, so the ports they
// reach are asked too: their latencies are known from the server's start.
void JackDriver::measureLatencies() {
    const auto longest = [this](const std::vector<jack_port_t*>& ports, jack_latency_callback_mode_t mode) {
        jack_nframes_t most = 0;
        for (jack_port_t* port : ports) {
            jack_latency_range_t range {};
            jack_port_get_latency_range(port, mode, &range);
            most = std::max(most, range.max);
            const char** reached = jack_port_get_connections(port);
            for (std::size_t i = 0; reached != nullptr && reached[i] != nullptr; ++i) {
                if (jack_port_t* other = jack_port_by_name(client, reached[i])) {
                    jack_latency_range_t otherRange {};
                    jack_port_get_latency_range(other, mode, &otherRange);
                    most = std::max(most, otherRange.max);
                }
            }
            jack_free(reached);
        }
        return static_cast<int>(most);
    };
    latencyIn = longest(inputs, JackCaptureLatency);
    latencyOut = longest(outputs, JackPlaybackLatency);
    if (DriverHost* target = conditions.host()) target->reportLatencies(latencyIn, latencyOut);
}

void JackDriver::close() {
    stop();
    if (client != nullptr) {
        JackClients::close(client, serverGone);
        client = nullptr;
    }
    conditions.detach();
    inputs.clear();
    outputs.clear();
    inputNames.clear();
    outputNames.clear();
}

bool JackDriver::start(DriverHost* target) {
    conditions.attach(target);
    host.store(target, std::memory_order_seq_cst);
    return client != nullptr;
}

void JackDriver::stop() {
    // Clearing the host before looking at the callback's flag, while the callback raises
    // its flag before reading the host, means no block renders for the host afterwards.
    host.store(nullptr, std::memory_order_seq_cst);
    const auto limit = std::chrono::steady_clock::now() + stopWaitLimit;
    while (inProcess.load(std::memory_order_seq_cst) && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
}

std::string JackDriver::portName(bool output, int index) const {
    const auto& names = output ? outputNames : inputNames;
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

void JackDriver::setTimecodeReading(bool on) {
    if (on && !timecodeReading.load()) timecodeRestart.store(true, std::memory_order_release);
    timecodeReading.store(on, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------
// Audio thread

void JackDriver::process(std::uint32_t count) {
    RealtimeScope realtime;
    inProcess.store(true, std::memory_order_seq_cst);
    DriverHost* target = host.load(std::memory_order_seq_cst);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputBuffers[i] = static_cast<const float*>(jack_port_get_buffer(inputs[i], count));
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputBuffers[i] = static_cast<float*>(jack_port_get_buffer(outputs[i], count));
    if (target != nullptr && static_cast<int>(count) == frames) {
        target->renderBlock(inputBuffers.data(), outputBuffers.data(), frames, blockNanoseconds());
    } else {
        for (float* buffer : outputBuffers) SampleKernels::clear(buffer, static_cast<int>(count));
    }
    if (timecodeReading.load(std::memory_order_acquire)) followTransport();
    inProcess.store(false, std::memory_order_release);
}

double JackDriver::blockNanoseconds() {
    const jack_time_t before = jack_get_time();
    const double engineNow = EngineClock::nowNanoseconds();
    const jack_time_t after = jack_get_time();
    if (after - before <= offsetReadingLimit)
        cycleClock.observe((static_cast<double>(before) + static_cast<double>(after)) * 500.0, engineNow);
    jack_nframes_t cycleFrames = 0;
    jack_time_t cycleStart = 0;
    jack_time_t nextCycle = 0;
    float period = 0;
    if (!cycleClock.known() || jack_get_cycle_times(client, &cycleFrames, &cycleStart, &nextCycle, &period) != 0)
        return engineNow;
    return cycleClock.toEngine(static_cast<double>(cycleStart) * 1000.0);
}

void JackDriver::followTransport() {
    jack_position_t position {};
    const bool rolling = jack_transport_query(client, &position) == JackTransportRolling;
    const std::int64_t frame = position.frame;
    transportFrame.store(frame, std::memory_order_relaxed);
    if (timecodeRestart.exchange(false, std::memory_order_acq_rel)) {
        transportRolling = false;
        transportLast = frame;
    }
    if (rolling != transportRolling)
        conditions.report(rolling ? VE_ErrorTimecodeStart : VE_ErrorTimecodeStop, 0);
    else if (!rolling && frame != transportLast)
        conditions.report(VE_ErrorTimecodePosition, 0);
    transportRolling = rolling;
    transportLast = frame;
}

}  // namespace zsp
