#include "zspinterfaces/EngineInfo.h"

#include "collect/FClass.h"
#include "exportengines/CoderEngine.h"
#include "gui/views/UView.h"

TARVEX_DEFINE_CLASS(EngineInfo, CmObject, 0)

EngineInfo::EngineInfo(CoderEngine* engine, const FFileType* fileType) : engine(engine), fileType(fileType) {
    if (engine != nullptr) engine->retain();
}

EngineInfo::EngineInfo(const EngineInfo& other) : EngineInfo(other.engine, other.fileType) {
    setOptionView(other.optionView);
}

EngineInfo::~EngineInfo() {
    if (engine != nullptr) engine->release();
    setOptionView(nullptr);
}

void EngineInfo::setOptionView(UView* view) {
    if (view != nullptr) view->retain();
    if (optionView != nullptr) optionView->release();
    optionView = view;
}
