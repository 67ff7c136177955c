#include "gui/windows/CmFileTypeFilter.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/CmFileNameFilter.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(CmFileTypeFilter, CmObjectFilter, 0)

CmFileTypeFilter::CmFileTypeFilter(const std::vector<const FFileType*>& given) {
    for (const FFileType* type : given)
        if (type) types.push_back(*type);
}

CmFileTypeFilter::CmFileTypeFilter(const FFileType* type) {
    if (type) types.push_back(*type);
}

bool CmFileTypeFilter::matches(CmObject* object) const {
    auto* path = dynamic_cast<FNPath*>(object);
    if (path == nullptr) return false;
    const FFileType& type = path->getFileType();
    for (const FFileType& wanted : types)
        if (type.matches(&wanted)) return true;
    return false;
}

const char* CmFileTypeFilter::getName() const {
    return getTranslatedString(&CmFileNameFilter::findFileText);
}
