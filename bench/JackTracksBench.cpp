// Many audio tracks playing on a JACK server at a short period: the engine opened on a
// jackd of the bench's own (dummy backend, the server's usual real-time scheduling and
// asynchronous mode, as a user runs it), one channel per track, each streaming a file of
// its own (24-bit, looped) through the streaming thread into the master, as the program
// plays a project of that many tracks.
//
// Prints, while the tracks play: the server's DSP load (mean and highest of readings
// every 100 ms, by a client of the bench), the xruns the server reported to that client,
// the lines in which the server told of a client that did not finish its cycle, and the
// engine's own block load (mean and highest of the same readings). The anchor, measured
// in the same run before the engine opens: the same figures for the server with the
// bench's client and, in the engine's place, a client that writes silence to the
// server's playback ports: what the server and the machine give without the engine.
// Usage: jack_tracks_bench [tracks, default 200] [seconds, default 20] [period, default 64]
//        [anchor seconds, default the seconds up to 10]

#include "bench/LoopedSegments.h"
#include "testsupport/TemporaryFolder.h"
#include "zspdll/Engine.h"
#include "zspdll/VE.h"

#include <jack/jack.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr std::int64_t fileFrames = rate;
constexpr int storedBytes = 3;
constexpr auto readingPause = std::chrono::milliseconds(100);

std::vector<std::string> filePaths;

int feedFiles(std::int64_t first, std::int64_t end, int channel) {
    bench::appendLoopedSegments(filePaths[static_cast<std::size_t>(channel)].c_str(), channel, first, end, fileFrames,
                                storedBytes);
    return 1;
}

// Quiet noise, so that 200 tracks summed stay inside full scale.
void makeFiles(const testsupport::TemporaryFolder& folder, int tracks) {
    std::vector<char> bytes(static_cast<std::size_t>(fileFrames * storedBytes));
    for (int c = 0; c < tracks; ++c) {
        std::uint32_t seed = 777u + static_cast<std::uint32_t>(c);
        for (std::int64_t i = 0; i < fileFrames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const std::int32_t value = static_cast<std::int32_t>(seed >> 8) / 256 - 32768;
            for (int b = 0; b < storedBytes; ++b) bytes[i * storedBytes + b] = static_cast<char>(value >> (8 * b));
        }
        filePaths.push_back(folder.file("track" + std::to_string(c) + ".raw"));
        std::ofstream(filePaths.back(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

class Server {
public:
    Server(const std::string& serverName, int period, const std::string& logPath) : name(serverName), log(logPath) {
        const std::string periodText = std::to_string(period);
        const std::string rateText = std::to_string(rate);
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execlp("jackd", "jackd", "-n", name.c_str(), "-d", "dummy", "-r", rateText.c_str(), "-p",
                   periodText.c_str(), "-C", "2", "-P", "2", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Server() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The lines in which the server told of a client that did not finish its cycle.
    int unfinishedLines() const {
        std::ifstream in(log);
        int count = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("not finished") != std::string::npos) ++count;
        return count;
    }

    const std::string name;

private:
    const std::string log;
    pid_t pid { -1 };
};

class Monitor {
public:
    explicit Monitor(const std::string& server) {
        // The server is asked until it answers; its refusals before then are no news.
        jack_set_error_function([](const char*) {});
        for (int tries = 0; tries < 100 && client == nullptr; ++tries) {
            jack_status_t status {};
            client = jack_client_open("bench-monitor", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                      &status, server.c_str());
            if (client == nullptr) std::this_thread::sleep_for(readingPause);
        }
        jack_set_error_function(nullptr);
        if (client == nullptr) return;
        jack_set_xrun_callback(client, &Monitor::xrun, this);
        jack_activate(client);
    }
    ~Monitor() {
        if (client != nullptr) jack_client_close(client);
    }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    bool ready() const { return client != nullptr; }
    float load() const { return jack_cpu_load(client); }

    std::atomic<int> xruns { 0 };

private:
    static int xrun(void* self) {
        static_cast<Monitor*>(self)->xruns.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }

    jack_client_t* client { nullptr };
};

// Two output ports connected to the server's playback, as the engine's client has, and a
// cycle that writes silence into them.
class SilentClient {
public:
    explicit SilentClient(const std::string& server) {
        jack_status_t status {};
        client = jack_client_open("bench-silence", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                  &status, server.c_str());
        if (client == nullptr) return;
        for (int i = 0; i < 2; ++i)
            ports[i] = jack_port_register(client, ("out" + std::to_string(i + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                          JackPortIsOutput, 0);
        jack_set_process_callback(client, &SilentClient::process, this);
        jack_activate(client);
        for (int i = 0; i < 2; ++i)
            jack_connect(client, jack_port_name(ports[i]), ("system:playback_" + std::to_string(i + 1)).c_str());
    }
    ~SilentClient() {
        if (client != nullptr) jack_client_close(client);
    }
    SilentClient(const SilentClient&) = delete;
    SilentClient& operator=(const SilentClient&) = delete;

private:
    static int process(jack_nframes_t frames, void* self) {
        for (jack_port_t* port : static_cast<SilentClient*>(self)->ports)
            std::fill_n(static_cast<float*>(jack_port_get_buffer(port, frames)), frames, 0.0f);
        return 0;
    }

    jack_client_t* client { nullptr };
    jack_port_t* ports[2] {};
};

struct Readings {
    double meanLoad { 0 };
    double highestLoad { 0 };
    double meanBlock { 0 };
    double highestBlock { 0 };
    int xruns { 0 };
};

Readings read(Monitor& monitor, int seconds, bool engineOpen) {
    const int count = std::max(1, static_cast<int>(seconds * 1000 / readingPause.count()));
    const int xrunsBefore = monitor.xruns.load();
    Readings r;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(readingPause);
        const double load = monitor.load();
        r.meanLoad += load / count;
        r.highestLoad = std::max(r.highestLoad, load);
        if (engineOpen) {
            const double block = 100.0 * zsp::Engine::instance().core().lastBlockLoad();
            r.meanBlock += block / count;
            r.highestBlock = std::max(r.highestBlock, block);
        }
    }
    r.xruns = monitor.xruns.load() - xrunsBefore;
    return r;
}

void openEngine(const std::string& server, int tracks) {
    VE_setQORNDriver(("JACK/" + server).c_str(), 0);
    VE_OpenBlock block;
    block.channels = tracks;
    block.diskBuffers = 2 * tracks;
    block.diskBufferSize = 65536;
    VE_open(&block);
    VE_install_feeder(feedFiles);
    for (int c = 0; c < tracks; ++c) {
        VE_setParam(c, VE_ParamGains, 8000 + c % 64 * 64, 12000 - c % 64 * 64, 0);
        VE_setChannelBus(c, 0);
    }
    VE_posit(0);
    VE_startNow();
}

}  // namespace

int main(int argc, char** argv) {
    const int tracks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const int period = argc > 3 ? std::max(16, std::atoi(argv[3])) : 64;
    testsupport::TemporaryFolder folder;
    makeFiles(folder, tracks);
    Server server("tarvex-bench-" + std::to_string(getpid()), period, folder.file("jackd.log"));
    Monitor monitor(server.name);
    if (!monitor.ready()) {
        std::fprintf(stderr, "jack_tracks_bench: the server did not start\n");
        return 1;
    }
    // What the server reports while it starts is left out.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int anchorSeconds = argc > 4 ? std::max(1, std::atoi(argv[4])) : std::min(seconds, 10);
    Readings alone;
    {
        SilentClient silence(server.name);
        alone = read(monitor, anchorSeconds, false);
    }
    const int unfinishedAlone = server.unfinishedLines();

    openEngine(server.name, tracks);
    // The streams fill and the tracks start before the readings begin.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int unfinishedBefore = server.unfinishedLines();
    const Readings playing = read(monitor, seconds, true);
    const int unfinished = server.unfinishedLines() - unfinishedBefore;
    const int mixed = zsp::Engine::instance().core().mixedChannels();
    VE_stop();
    VE_install_feeder(nullptr);
    VE_close();

    std::printf("%d tracks at %d frames (%.2f ms), %d s, %d channels mixed in the last block\n", tracks, period,
                1e3 * period / rate, seconds, mixed);
    std::printf("jackd DSP load: mean %.2f %%, highest %.2f %%; xruns %d; unfinished-cycle lines %d\n",
                playing.meanLoad, playing.highestLoad, playing.xruns, unfinished);
    std::printf("engine block load: mean %.2f %%, highest %.2f %% of a period\n", playing.meanBlock,
                playing.highestBlock);
    std::printf("anchor, jackd with a client writing silence (%d s): DSP load mean %.2f %%, highest %.2f %%; xruns "
                "%d; unfinished-cycle lines %d\n",
                anchorSeconds, alone.meanLoad, alone.highestLoad, alone.xruns, unfinishedAlone);
    return 0;
}
