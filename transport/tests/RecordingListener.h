#pragma once

// A transport listener for tests: writes each event it hears into a shared
// log, with its name, and reports a start delay of its own.

#include "transport/TTime.h"
#include "transport/TTransportListener.h"

#include <functional>
#include <string>
#include <vector>

// Writes each event it hears into a shared log, with its name.
class RecordingListener : public TTransportListener {
public:
    RecordingListener(std::string name, std::vector<std::string>& log, double delay = 0.0)
        : name(std::move(name)), log(log), delay(delay) { }

    bool start() override { return record("start"); }
    bool stop() override {
        record("stop");
        if (onStop) onStop();
        return true;
    }
    bool locate(const TTime& position) override {
        if (onLocate) onLocate();
        return record("locate " + std::to_string(position.getValue()));
    }
    bool prepareLocate(const TTime&) override { return record("prepareLocate"); }
    bool locateDone() override { return record("locateDone"); }
    bool cycleJump() override { return record("cycleJump"); }
    double getStartDelay() override { return delay; }
    bool setPlayMode(std::int32_t mode) override {
        TTransportListener::setPlayMode(mode);
        return record("playMode " + std::to_string(mode));
    }

    std::function<void()> onStop;
    std::function<void()> onLocate;

private:
    bool record(const std::string& event) {
        log.push_back(name + " " + event);
        return true;
    }

    std::string name;
    std::vector<std::string>& log;
    double delay { 0.0 };
};
