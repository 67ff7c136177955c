#include "gui/windows/UFileFinder.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/grid/UColumnList.h"
#include "gui/windows/CmFileNameFilter.h"
#include "gui/windows/UFileFinderDef.h"
#include "storage/FFolderWalker.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(UFileFinder, UFinder, 0)

UTranslationRecord UFileFinder::nameTitle { "Name" };
UTranslationRecord UFileFinder::pathTitle { "Path" };
UTranslationRecord UFileFinder::sizeTitle { "Size" };

UFileFinder::UFileFinder(CmObjectFilter* criterion) {
    addCriterion(criterion);
}

UFileFinder* UFileFinder::withName(const char* text) {
    auto* criterion = new CmFileNameFilter(text);
    auto* finder = new UFileFinder(criterion);
    criterion->release();
    return finder;
}

UFileFinder::~UFileFinder() = default;

void UFileFinder::beginSearch(CmObjectFilter* criterion) {
    auto* byName = dynamic_cast<CmFileNameFilter*>(criterion);
    FNPath* start = byName && byName->getBaseFolder() ? new FNPath(*byName->getBaseFolder()) : nullptr;
    if (start) start->setKind(FNPath::folderKind);
    walker = std::make_unique<FFolderWalker>(start);
}

void UFileFinder::endSearch() {
    walker.reset();
}

CmObject* UFileFinder::nextCandidate() {
    FNPath* entry = walker ? walker->next() : nullptr;
    if (entry && entry->isFolder()) setStatus(entry->fullPath().getChars());
    return entry;
}

bool UFileFinder::addResult(CmObject* object) {
    auto* path = dynamic_cast<FNPath*>(object);
    if (path == nullptr) return false;
    return adoptResult(new FNPath(*path));
}

UFinderDef* UFileFinder::createDef() {
    return new UFileFinderDef(this);
}

UColumnList* UFileFinder::createColumnList() {
    auto* columns = new UColumnList;
    columns->addColumn(nameColumnWidth, getTranslatedString(&nameTitle), minimumColumnWidth, 0);
    columns->addColumn(pathColumnWidth, getTranslatedString(&pathTitle), minimumColumnWidth, 0);
    columns->addColumn(sizeColumnWidth, getTranslatedString(&sizeTitle), minimumColumnWidth, 0);
    return columns;
}

bool UFileFinder::getResultText(CmObject* object, CmText& text) {
    auto* path = dynamic_cast<FNPath*>(object);
    if (path == nullptr) return false;
    text = path->getNameText();
    return true;
}
