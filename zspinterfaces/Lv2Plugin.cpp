#include "zspinterfaces/Lv2Plugin.h"

#include "collect/FClass.h"
#include "storage/FRegistry.h"

TARVEX_DEFINE_CLASS(Lv2Plugin, CmObject, 0)

Lv2Plugin::Lv2Plugin(const Lv2ClassId& id, const std::string& pluginName, int inputCount, int outputCount,
                     const std::string& libraryPath, const std::string& pluginUri)
    : name(pluginName.substr(0, maxNameLength)),
      classId(id),
      inputs(static_cast<std::int16_t>(inputCount)),
      outputs(static_cast<std::int16_t>(outputCount)),
      use(readUse(id) ? 1 : 0),
      path(libraryPath),
      uri(pluginUri) {
}

CmObject* Lv2Plugin::clone() const {
    return new Lv2Plugin(*this);
}

std::string Lv2Plugin::usageKeyOf(const Lv2ClassId& id) {
    return std::string(usageKey) + "\\" + id.text();
}

bool Lv2Plugin::readUse(const Lv2ClassId& id) {
    char text[useValueReadLimit + 1] {};
    const int read = readRegistryValue(HKEY_LOCAL_MACHINE, FRegistryAddress(usageKeyOf(id).c_str(), useValue), text,
                                       useValueReadLimit, registryAnyType);
    return read <= 0 || text[0] != '0';
}

bool Lv2Plugin::setUse(bool on) {
    if ((use != 0) == on) return false;
    use = on ? 1 : 0;
    const char text[2] { on ? '1' : '0', '\0' };
    return writeRegistryValue(HKEY_LOCAL_MACHINE, FRegistryAddress(usageKeyOf(classId).c_str(), useValue), text,
                              sizeof text, REG_SZ) == static_cast<int>(sizeof text);
}
