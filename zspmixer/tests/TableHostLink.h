#pragma once

// A plug-in host made of tables for the engine mixer's tests: named output choices with
// routing ids (ports are type 1, further targets carry their type in the top byte), send
// choices, inputs, plug-ins and insert slots whose calls are noted. Installed for the
// life of the object.

#include "gui/values/UValue.h"
#include "zspmixer/ZSPHostLink.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TableHostLink : public ZSPHostLink {
public:
    struct Choice {
        std::string name;
        std::int32_t id { 0 };
    };

    TableHostLink() { install(this); }
    TableHostLink(const TableHostLink&) = delete;
    TableHostLink& operator=(const TableHostLink&) = delete;
    ~TableHostLink() override {
        install(nullptr);
        for (auto& [key, value] : parameters) value->release();
    }

    int countOutputChoices() const override { return static_cast<int>(outputs.size()); }
    std::int32_t outputIdFromIndex(int index) const override { return idAt(outputs, index); }
    int outputIndexFromId(std::int32_t id) const override { return indexOf(outputs, id); }
    std::string getOutputChoiceName(int index, bool) const override { return nameAt(outputs, index); }
    bool isOutputChoiceAllowed(int, int index) const override { return index != refusedOutput; }
    int countSendChoices() const override { return static_cast<int>(sends.size()); }
    std::int32_t sendIdFromIndex(int index) const override { return idAt(sends, index); }
    int sendIndexFromId(std::int32_t id) const override { return indexOf(sends, id); }
    std::string getSendChoiceName(int index) const override { return nameAt(sends, index); }
    int countActiveInputs() const override { return static_cast<int>(inputs.size()); }
    std::string getInputName(int index) const override {
        return index >= 0 && index < static_cast<int>(inputs.size()) ? inputs[index] : std::string();
    }
    int countActiveOutputs() const override { return activeOutputs; }
    std::string getOutputPairName(int position, bool) const override { return "Pair " + std::to_string(position); }
    bool isSubmixerBusStereo(int submixer) const override { return stereoSubmixers.count(submixer) != 0; }
    void nameSubmixerBus(int submixer, const std::string& name) override { submixerNames[submixer] = name; }
    std::string getPluginName(int index) const override {
        return index >= 0 && index < static_cast<int>(plugins.size()) ? plugins[index] : std::string();
    }

    int setInsertEffect(int channel, int slot, int plugin) override {
        calls.push_back("place " + std::to_string(channel) + "/" + std::to_string(slot) + " " + std::to_string(plugin));
        if (plugin < 0) {
            inserts.erase({ channel, slot });
            return 1;
        }
        if (plugin >= static_cast<int>(plugins.size())) return 0;
        inserts[{ channel, slot }] = { plugin, false };
        return 1;
    }
    int getInsertEffect(int channel, int slot) const override {
        const auto found = inserts.find({ channel, slot });
        return found != inserts.end() ? found->second.first : -1;
    }
    void setInsertActive(int channel, int slot, bool on) override {
        calls.push_back((on ? "on " : "off ") + std::to_string(channel) + "/" + std::to_string(slot));
        inserts[{ channel, slot }].second = on;
    }
    bool isInsertActive(int channel, int slot) const override {
        const auto found = inserts.find({ channel, slot });
        return found != inserts.end() && found->second.second;
    }
    bool anyInsertOn(int channel) const override {
        for (const auto& [key, state] : inserts)
            if (key.first == channel && state.second) return true;
        return false;
    }
    void setInsertWidth(int channel, bool stereo) override {
        calls.push_back("width " + std::to_string(channel) + (stereo ? " stereo" : " mono"));
    }
    int countInsertParameters(int channel, int slot) const override {
        return getInsertEffect(channel, slot) >= 0 ? parametersPerPlugin : 0;
    }
    bool getInsertParameterName(int channel, int slot, int parameter, std::string& name,
                                bool shortForm) const override {
        if (getInsertEffect(channel, slot) < 0) return false;
        name = (shortForm ? "P" : "Param ") + std::to_string(parameter);
        return true;
    }
    UValue* getInsertParameter(int channel, int slot, int parameter) const override {
        if (getInsertEffect(channel, slot) < 0 || parameter >= parametersPerPlugin) return nullptr;
        UValue*& value = parameters[{ channel, slot * 256 + parameter }];
        if (value == nullptr) value = new UValue;
        return value;
    }
    void removeAllEffects() override {
        calls.push_back("remove all");
        inserts.clear();
    }
    void resetOutputBusses() override { calls.push_back("reset outputs"); }
    bool routeChannel(int channel, int index) override {
        calls.push_back("route " + std::to_string(channel) + " " + std::to_string(index));
        return true;
    }
    bool routeSend(int channel, int send, int index) override {
        calls.push_back("send " + std::to_string(channel) + "/" + std::to_string(send) + " " + std::to_string(index));
        return true;
    }
    int sendPartnerOf(int index) const override {
        const auto found = sendPartners.find(index);
        return found != sendPartners.end() ? found->second : index;
    }
    int surroundBusOf(int index) const override {
        const auto found = surroundBusses.find(index);
        return found != surroundBusses.end() ? found->second : -1;
    }

    std::vector<Choice> outputs;
    std::vector<Choice> sends;
    std::vector<std::string> inputs;
    std::vector<std::string> plugins;
    std::map<int, bool> stereoSubmixers;
    std::map<int, std::string> submixerNames;
    std::map<std::pair<int, int>, std::pair<int, bool>> inserts;
    mutable std::map<std::pair<int, int>, UValue*> parameters;
    std::vector<std::string> calls;
    std::map<int, int> sendPartners;
    std::map<int, int> surroundBusses;
    int activeOutputs { 0 };
    int refusedOutput { -1 };
    int parametersPerPlugin { 3 };

private:
    static std::int32_t idAt(const std::vector<Choice>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[index].id : -1;
    }
    // Ids below the typed range are plain positions, as older settings stored them.
    static int indexOf(const std::vector<Choice>& list, std::int32_t id) {
        if (id >= 0 && id < 0x1000000) return id;
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            if (list[i].id == id) return i;
        return -1;
    }
    static std::string nameAt(const std::vector<Choice>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[index].name : std::string();
    }
};
