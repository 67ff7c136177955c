#include "zspinterfaces/AFxPluginRecord.h"

AFxPluginRecord::AFxPluginRecord(const AFxPluginRecord& other, std::int32_t newRecordId)
    : recordId(newRecordId),
      pluginIndex(other.pluginIndex),
      found(false),
      fileSize(other.fileSize),
      kind(other.kind),
      enabled(other.enabled),
      hasEffectCopy(other.hasEffectCopy),
      effectCopy(other.effectCopy),
      name(other.name),
      folder(other.folder),
      path(other.path),
      uniqueId(other.uniqueId),
      classId(other.classId),
      uri(other.uri),
      maker(other.maker),
      category(other.category),
      editorPath(other.editorPath) {
}

bool AFxPluginRecord::isShell() const {
    return name.compare(0, std::char_traits<char>::length(shellPrefix), shellPrefix) == 0;
}
