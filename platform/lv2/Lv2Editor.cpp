#include "platform/lv2/Lv2Editor.h"

#include "platform/lv2/Lv2Instance.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <suil/suil.h>

#include <cmath>
#include <cstring>

// suil's host and instance and the features the editor is made with.
struct Lv2EditorHost {
    SuilHost* suil { nullptr };
    SuilInstance* ui { nullptr };
    const LV2UI_Idle_Interface* idleInterface { nullptr };
    LV2UI_Resize resize {};
    LV2_Feature parentFeature { LV2_UI__parent, nullptr };
    LV2_Feature resizeFeature { LV2_UI__resize, &resize };
    LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, nullptr };
    LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    std::vector<const LV2_Feature*> features;

    ~Lv2EditorHost() {
        if (ui != nullptr) suil_instance_free(ui);
        if (suil != nullptr) suil_host_free(suil);
    }

    static void writePort(SuilController controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                          const void* buffer) {
        auto* editor = static_cast<Lv2Editor*>(controller);
        if (protocol != 0 || size != sizeof(float) || buffer == nullptr) return;
        float value = 0.0f;
        std::memcpy(&value, buffer, sizeof value);
        if (!std::isfinite(value)) return;
        const int index = static_cast<int>(port);
        editor->instance.setPortValue(index, value);
        if (index < static_cast<int>(editor->shown.size())) editor->shown[static_cast<std::size_t>(index)] = value;
        if (editor->write) editor->write(index, editor->instance.portValue(index));
    }

    static int resizeTo(LV2UI_Feature_Handle handle, int newWidth, int newHeight) {
        auto* editor = static_cast<Lv2Editor*>(handle);
        editor->width = newWidth;
        editor->height = newHeight;
        return 0;
    }
};

std::unique_ptr<Lv2Editor> Lv2Editor::open(Lv2Instance& instance, std::uintptr_t parent, Write write) {
    if (parent == 0 || instance.info().x11UiUri.empty()) return nullptr;
    std::unique_ptr<Lv2Editor> editor(new Lv2Editor(instance, std::move(write)));
    if (!editor->start(parent)) return nullptr;
    return editor;
}

Lv2Editor::Lv2Editor(Lv2Instance& instance, Write write)
    : instance(instance),
      write(std::move(write)),
      host(std::make_unique<Lv2EditorHost>()),
      shown(static_cast<std::size_t>(instance.info().portCount), NAN) {
}

Lv2Editor::~Lv2Editor() = default;

bool Lv2Editor::start(std::uintptr_t parent) {
    const Lv2PluginInfo& plugin = instance.info();
    host->suil = suil_host_new(&Lv2EditorHost::writePort, nullptr, nullptr, nullptr);
    if (host->suil == nullptr) return false;
    host->parentFeature.data = reinterpret_cast<void*>(parent);
    host->resize = { this, &Lv2EditorHost::resizeTo };
    host->instanceFeature.data = instance.getHandle();
    for (const void* const* feature = instance.getFeatures(); *feature != nullptr; ++feature)
        host->features.push_back(static_cast<const LV2_Feature*>(*feature));
    host->features.insert(host->features.end(), { &host->parentFeature, &host->resizeFeature, &host->instanceFeature,
                                                  &host->idleFeature, nullptr });
    host->ui =
        suil_instance_new(host->suil, this, LV2_UI__X11UI, plugin.uri.c_str(), plugin.x11UiUri.c_str(), LV2_UI__X11UI,
                          plugin.x11UiBundlePath.c_str(), plugin.x11UiLibraryPath.c_str(), host->features.data());
    if (host->ui == nullptr) return false;
    Lv2Instance::pinLibrary(plugin.x11UiLibraryPath);
    window = reinterpret_cast<std::uintptr_t>(suil_instance_get_widget(host->ui));
    host->idleInterface =
        static_cast<const LV2UI_Idle_Interface*>(suil_instance_extension_data(host->ui, LV2_UI__idleInterface));
    sendChangedPorts();
    return true;
}

void Lv2Editor::idle() {
    sendChangedPorts();
    if (host->idleInterface != nullptr && host->idleInterface->idle != nullptr)
        host->idleInterface->idle(suil_instance_get_handle(host->ui));
}

void Lv2Editor::sendChangedPorts() {
    const Lv2PluginInfo& plugin = instance.info();
    auto send = [this](int port) {
        const float value = instance.portValue(port);
        float& last = shown[static_cast<std::size_t>(port)];
        if (last == value) return;
        last = value;
        suil_instance_port_event(host->ui, static_cast<std::uint32_t>(port), sizeof value, 0, &value);
    };
    for (const Lv2ControlPort& control : plugin.controls) send(control.portIndex);
    for (int port : plugin.controlOutputPorts) send(port);
}
