#include "zspinterfaces/AFxAlertSink.h"

#include "gui/windows/UAlert.h"

#include <string>
#include <utility>

AFxAlertSink::AFxAlertSink()
    : replaced(AFxWarnings::setAlertSink([](const std::string& text) { UAlert::show(text.c_str()); })) {
}

AFxAlertSink::~AFxAlertSink() {
    AFxWarnings::setAlertSink(std::move(replaced));
}
