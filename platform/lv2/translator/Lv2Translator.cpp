#include "platform/lv2/translator/Lv2Translator.h"

#include "platform/lv2/Lv2Catalog.h"
#include "platform/lv2/Lv2ClassId.h"
#include "platform/lv2/Lv2Editor.h"
#include "platform/lv2/Lv2Instance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int translatorTextSize = 24;
constexpr float translatorDefaultRate = 44100.0f;
constexpr int translatorDefaultBlock = 1024;
// What the editor rectangle says before the editor has told its size.
constexpr int translatorEditorWidth = 400;
constexpr int translatorEditorHeight = 300;

// One catalog for the translator's instances, read again when LV2_PATH changed.
std::shared_ptr<Lv2Catalog> translatorCatalog() {
    static std::shared_ptr<Lv2Catalog> catalog;
    static std::string madeFor;
    const char* path = std::getenv("LV2_PATH");
    const std::string now = path != nullptr ? std::string("=") + path : std::string();
    if (catalog == nullptr || now != madeFor) {
        catalog = std::make_shared<Lv2Catalog>();
        madeFor = now;
    }
    return catalog;
}

struct Translation {
    ZspEffect effect {};
    ZspHostCallback host { nullptr };
    std::shared_ptr<Lv2Catalog> catalog;
    const Lv2PluginInfo* plugin { nullptr };
    std::unique_ptr<Lv2Instance> instance;
    // A mono plug-in runs once per side: this second instance takes the right one, with the
    // same parameters as the first.
    std::unique_ptr<Lv2Instance> twin;
    bool dualMono { false };
    std::unique_ptr<Lv2Editor> editor;
    ZspEditorRect rect {};
    float sampleRate { translatorDefaultRate };
    int blockSize { translatorDefaultBlock };
    bool on { false };
    // The parameters while no instance runs, 0..1.
    std::vector<float> normalised;
    // The outputs of the adding process call before they are added.
    std::vector<float> sums;
};

Translation* translationOf(ZspEffect* effect) {
    return static_cast<Translation*>(effect->object);
}

float toPort(const Lv2ControlPort& control, float normalised) {
    return control.minimum + std::clamp(normalised, 0.0f, 1.0f) * (control.maximum - control.minimum);
}

float toNormalised(const Lv2ControlPort& control, float value) {
    return std::clamp((value - control.minimum) / (control.maximum - control.minimum), 0.0f, 1.0f);
}

// Makes the running plug-in anew for the current rate and block size, its parameters kept.
void restart(Translation& t) {
    const bool wasOn = t.on && t.instance != nullptr;
    t.editor.reset();
    t.instance = t.catalog->instantiate(*t.plugin, t.sampleRate, t.blockSize);
    t.twin =
        t.dualMono && t.instance != nullptr ? t.catalog->instantiate(*t.plugin, t.sampleRate, t.blockSize) : nullptr;
    t.sums.assign(static_cast<std::size_t>(t.blockSize) * static_cast<std::size_t>(t.effect.numOutputs), 0.0f);
    // Without its twin a mono plug-in would leave one side unprocessed: it does not run.
    if (t.dualMono && t.twin == nullptr) t.instance.reset();
    if (t.instance == nullptr) return;
    for (Lv2Instance* running : { t.instance.get(), t.twin.get() }) {
        if (running == nullptr) continue;
        for (std::size_t i = 0; i < t.normalised.size(); ++i)
            running->setParameter(static_cast<int>(i), toPort(t.plugin->controls[i], t.normalised[i]));
        if (wasOn) running->activate();
    }
}

void ensureInstance(Translation& t) {
    if (t.instance == nullptr) restart(t);
}

// A mono plug-in's two sides; a host that hands one buffer to both inputs (a mono channel)
// gets the first side's result twice, without running the twin on the same samples.
void runDualMono(Translation& t, const float* const* inputs, float* const* outputs, std::int32_t frames) {
    const bool sameInput = inputs[0] == inputs[1];
    t.instance->run(&inputs[0], &outputs[0], frames);
    if (!sameInput)
        t.twin->run(&inputs[1], &outputs[1], frames);
    else if (outputs[1] != outputs[0])
        std::copy(outputs[0], outputs[0] + frames, outputs[1]);
}

void processReplacing(ZspEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    Translation& t = *translationOf(effect);
    if (t.instance == nullptr || !t.instance->isActive() || frames <= 0) {
        for (int o = 0; o < effect->numOutputs; ++o) std::fill(outputs[o], outputs[o] + std::max(frames, 0), 0.0f);
        return;
    }
    if (t.dualMono)
        runDualMono(t, inputs, outputs, frames);
    else
        t.instance->run(inputs, outputs, frames);
}

void processAdding(ZspEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    Translation& t = *translationOf(effect);
    if (t.instance == nullptr || !t.instance->isActive()) return;
    float* sums[Lv2Instance::maxChannels] {};
    for (int done = 0; done < frames;) {
        const int block = std::min(t.blockSize, frames - done);
        const float* in[Lv2Instance::maxChannels] {};
        for (int i = 0; i < effect->numInputs; ++i) in[i] = inputs[i] + done;
        for (int o = 0; o < effect->numOutputs; ++o) sums[o] = t.sums.data() + o * t.blockSize;
        if (t.dualMono)
            runDualMono(t, in, sums, block);
        else
            t.instance->run(in, sums, block);
        for (int o = 0; o < effect->numOutputs; ++o)
            for (int k = 0; k < block; ++k) outputs[o][done + k] += sums[o][k];
        done += block;
    }
}

void setParameter(ZspEffect* effect, std::int32_t index, float value) {
    Translation& t = *translationOf(effect);
    if (index < 0 || index >= effect->numParams || !std::isfinite(value)) return;
    const auto i = static_cast<std::size_t>(index);
    t.normalised[i] = std::clamp(value, 0.0f, 1.0f);
    if (t.instance != nullptr) t.instance->setParameter(index, toPort(t.plugin->controls[i], t.normalised[i]));
    if (t.twin != nullptr) t.twin->setParameter(index, toPort(t.plugin->controls[i], t.normalised[i]));
}

float getParameter(ZspEffect* effect, std::int32_t index) {
    Translation& t = *translationOf(effect);
    if (index < 0 || index >= effect->numParams) return 0.0f;
    return t.normalised[static_cast<std::size_t>(index)];
}

std::intptr_t describeParameter(Translation& t, std::int32_t opcode, std::int32_t index, void* pointer) {
    if (pointer == nullptr || index < 0 || index >= t.effect.numParams) return 0;
    const Lv2ControlPort& control = t.plugin->controls[static_cast<std::size_t>(index)];
    auto* text = static_cast<char*>(pointer);
    if (opcode == ZspOpGetParameterName)
        std::snprintf(text, translatorTextSize, "%s", control.name.c_str());
    else if (opcode == ZspOpGetParameterLabel)
        text[0] = '\0';
    else
        std::snprintf(text, translatorTextSize, "%.2f",
                      static_cast<double>(toPort(control, t.normalised[static_cast<std::size_t>(index)])));
    return 1;
}

// What the editor changes is a parameter change the host hears of (host opcode 0).
void editorWrote(Translation& t, int portIndex, float value) {
    for (std::size_t i = 0; i < t.plugin->controls.size(); ++i) {
        if (t.plugin->controls[i].portIndex != portIndex) continue;
        t.normalised[i] = toNormalised(t.plugin->controls[i], value);
        if (t.twin != nullptr) t.twin->setParameter(static_cast<int>(i), value);
        if (t.host != nullptr)
            t.host(&t.effect, ZspHostParameterChanged, static_cast<std::int32_t>(i), 0, nullptr, t.normalised[i]);
    }
}

std::intptr_t openEditor(Translation& t, void* parent) {
    ensureInstance(t);
    if (t.instance == nullptr) return 0;
    t.editor = Lv2Editor::open(*t.instance, reinterpret_cast<std::uintptr_t>(parent),
                               [&t](int port, float value) { editorWrote(t, port, value); });
    return t.editor != nullptr ? 1 : 0;
}

std::intptr_t editorRect(Translation& t, void* pointer) {
    if (pointer == nullptr || t.plugin->x11UiUri.empty()) return 0;
    const bool told = t.editor != nullptr && t.editor->getWidth() > 0 && t.editor->getHeight() > 0;
    t.rect.right = static_cast<std::int16_t>(told ? t.editor->getWidth() : translatorEditorWidth);
    t.rect.bottom = static_cast<std::int16_t>(told ? t.editor->getHeight() : translatorEditorHeight);
    *static_cast<ZspEditorRect**>(pointer) = &t.rect;
    return 1;
}

std::intptr_t switchOn(Translation& t, bool on) {
    ensureInstance(t);
    t.on = on;
    if (t.instance == nullptr) return 0;
    for (Lv2Instance* running : { t.instance.get(), t.twin.get() }) {
        if (running == nullptr) continue;
        if (on)
            running->activate();
        else
            running->deactivate();
    }
    return 0;
}

std::intptr_t dispatch(ZspEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* pointer,
                       float option) {
    Translation& t = *translationOf(effect);
    switch (opcode) {
    case ZspOpOpen: ensureInstance(t); return 0;
    case ZspOpClose: delete &t; return 0;
    case ZspOpIdentify: return ZspIdentifyAnswer;
    case ZspOpSetSampleRate:
        if (option > 0.0f && option != t.sampleRate) {
            t.sampleRate = option;
            if (t.instance != nullptr) restart(t);
        }
        return 0;
    case ZspOpSetBlockSize:
        if (value > 0 && value != t.blockSize) {
            t.blockSize = static_cast<int>(value);
            if (t.instance != nullptr) restart(t);
        }
        return 0;
    case ZspOpSwitch: return switchOn(t, value != 0);
    case ZspOpGetParameterName:
    case ZspOpGetParameterLabel:
    case ZspOpGetParameterText: return describeParameter(t, opcode, index, pointer);
    case ZspOpGetEditorRect: return editorRect(t, pointer);
    case ZspOpOpenEditor: return openEditor(t, pointer);
    case ZspOpCloseEditor: t.editor.reset(); return 0;
    case ZspOpEditorIdle:
        if (t.editor != nullptr) t.editor->idle();
        return 0;
    case ZspOpGetVendorText:
        if (pointer != nullptr) std::snprintf(static_cast<char*>(pointer), translatorTextSize, "LV2");
        return pointer != nullptr ? 1 : 0;
    default: return 0;
    }
}

// The host's answer, when it gives one above 0.
std::intptr_t askHost(ZspHostCallback host, ZspEffect* effect, std::int32_t opcode) {
    const std::intptr_t answer = host != nullptr ? host(effect, opcode, 0, 0, nullptr, 0.0f) : 0;
    return answer > 0 ? answer : 0;
}

}  // namespace

ZspEffect* makeLv2Translation(ZspHostCallback host, const Lv2ClassId* classId) {
    if (classId == nullptr) return nullptr;
    std::shared_ptr<Lv2Catalog> catalog = translatorCatalog();
    const Lv2PluginInfo* plugin = catalog->find(*classId);
    if (plugin == nullptr || !plugin->hostable || plugin->audioInputs() < 1 ||
        plugin->audioInputs() > Lv2Instance::maxChannels || plugin->audioInputs() != plugin->audioOutputs())
        return nullptr;
    auto* t = new (std::nothrow) Translation();
    if (t == nullptr) return nullptr;
    t->host = host;
    t->catalog = std::move(catalog);
    t->plugin = plugin;
    for (const Lv2ControlPort& control : plugin->controls)
        t->normalised.push_back(toNormalised(control, control.defaultValue));
    ZspEffect& effect = t->effect;
    effect.magic = ZspEffectMagic;
    effect.dispatcher = dispatch;
    effect.process = processAdding;
    effect.processReplacing = processReplacing;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.numPrograms = 1;
    effect.numParams = static_cast<std::int32_t>(plugin->controls.size());
    // A mono plug-in shows as a stereo effect of two instances, so that a stereo slot has
    // both of its sides processed; a mono slot runs the first alone.
    t->dualMono = plugin->audioInputs() == 1;
    effect.numInputs = t->dualMono ? 2 : plugin->audioInputs();
    effect.numOutputs = t->dualMono ? 2 : plugin->audioOutputs();
    effect.flags = ZspFlagReplacing | (plugin->x11UiUri.empty() ? 0 : ZspFlagHasEditor);
    effect.object = t;
    effect.uniqueId = static_cast<std::int32_t>(classId->data1 != 0 ? classId->data1 : 1);
    effect.version = 1;
    if (const std::intptr_t rate = askHost(host, &effect, ZspHostSampleRate)) t->sampleRate = static_cast<float>(rate);
    if (const std::intptr_t block = askHost(host, &effect, ZspHostBlockSize)) t->blockSize = static_cast<int>(block);
    return &effect;
}
