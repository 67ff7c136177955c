#include "zspinterfaces/AFxLastRunCrash.h"

#include "collect/CmText.h"
#include "gui/application/UApplication.h"
#include "gui/windows/UAlert.h"
#include "storage/FCrashLog.h"
#include "zspinterfaces/AFxManager.h"

#include <cstdio>

bool AFxLastRunCrash::askAtStart() {
    CmText name;
    CmText key;
    if (!FCrashLog::peekUnseenReport(name, key) || name.isEmpty() || key.isEmpty()) return false;
    char text[1024];
    std::snprintf(text, sizeof text, questionText, FCrashLog::getApplicationName(), name.getChars(),
                  FCrashLog::getLogPath(), name.getChars());
    FCrashLog::takeUnseenReport();
    // The splash would stand in front of the question.
    if (UApplication* application = UApplication::get()) application->closeSplash();
    AFxManager* manager = AFxManager::global();
    if (UAlert::show(text, switchOffButton, keepOnButton) == 1 && manager != nullptr)
        manager->holdOffThisRun(key.getChars());
    return true;
}
