#pragma once

// The program's way of showing the plug-in host's alerts (the translator library missing
// from the plug-in folder): while one lives, each is an alert window with one button.

#include "zspinterfaces/AFxWarnings.h"

class AFxAlertSink {
public:
    AFxAlertSink();
    AFxAlertSink(const AFxAlertSink&) = delete;
    AFxAlertSink& operator=(const AFxAlertSink&) = delete;
    // The sink it replaced comes back.
    ~AFxAlertSink();

private:
    AFxWarnings::Sink replaced;
};
