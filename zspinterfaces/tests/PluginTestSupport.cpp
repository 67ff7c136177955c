#include "PluginTestSupport.h"

#include "zspinterfaces/AFxProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zsp::test {

namespace {

constexpr const char* logVariable = "ZSP_FIXTURE_LOG";
constexpr const char* dataHomeVariable = "XDG_DATA_HOME";

}  // namespace

PluginFolder::PluginFolder()
    : pluginFolder(folder.getPath() + "/Velmorant/Tarvex/" + AFxManager::pluginFolderName + "/"),
      logPath(folder.file("calls.log")),
      dataHome(dataHomeVariable, folder.getPath().c_str()),
      log(logVariable, logPath.c_str()),
      lv2Path("LV2_PATH", "") {
    std::filesystem::create_directories(pluginFolder);
    AFxProbe::setProgram(ZSP_PROBE_PROGRAM);
}

std::string PluginFolder::fixturePath(const char* fixture) {
    return std::string(ZSP_FIXTURE_FOLDER) + "/" + fixture + ".so";
}

void PluginFolder::add(std::initializer_list<const char*> fixtures, const std::string& subfolder) {
    const std::string target = pluginFolder + subfolder + (subfolder.empty() ? "" : "/");
    std::filesystem::create_directories(target);
    for (const char* fixture : fixtures)
        std::filesystem::copy_file(fixturePath(fixture), target + fixture + ".so",
                                   std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> PluginFolder::calls() const {
    std::vector<std::string> lines;
    std::ifstream log(logPath);
    const std::string own = std::to_string(getpid()) + " ";
    for (std::string line; std::getline(log, line);)
        if (line.rfind(own, 0) == 0) lines.push_back(line.substr(own.size()));
    return lines;
}

std::vector<int> PluginFolder::opcodes() const {
    std::vector<int> codes;
    for (const std::string& line : calls())
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) codes.push_back(std::stoi(line));
    return codes;
}

void PluginFolder::clearCalls() const {
    std::ofstream(logPath, std::ios::trunc);
}

ManagerSession::ManagerSession(AFxMixerClient* mixer) {
    createEffectManager(mixer);
}

ManagerSession::~ManagerSession() {
    deleteEffectManager();
}

int ManagerSession::index(const char* name) const {
    return AFxManager::global()->findPluginInfoByName(name, 0);
}

bool RecordingMixer::recordAutomation(int code, float value, int slotOrChannel, int argument) {
    automation.push_back(Automation { code, value, slotOrChannel, argument });
    return true;
}

void RecordingMixer::effectChanged(ANEffect* effect) {
    changed.push_back(effect);
}

bool RecordingServices::openWindow(const std::string& title, int, int, int, int, bool, std::uintptr_t& window,
                                   std::uintptr_t& drawingWindow) {
    titles.push_back(title);
    window = 0x1000 + openWindows.size();
    drawingWindow = 0x2000 + openWindows.size();
    openWindows.push_back(window);
    return true;
}

bool RecordingServices::closeWindow(std::uintptr_t window) {
    const auto open = std::find(openWindows.begin(), openWindows.end(), window);
    if (open == openWindows.end()) return false;
    openWindows.erase(open);
    return true;
}

std::vector<std::string> RecordingServices::chooseFiles(const FileRequest& request) {
    requests.push_back(request);
    return chosen;
}

}  // namespace zsp::test
