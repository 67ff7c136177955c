// The DS2416 device's settings-file commands, which the menu strips and the effects
// window run.

#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416SettingsFile.h"

void DS2416Device::runFileCommand(int command) {
    DS2416SettingsFile::run(*this, command);
}
