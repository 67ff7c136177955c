#pragma once

// One kind of view of a model class: its display name, the class whose
// objects it shows, its kind (clip view, track lane, track controls,
// editor, info view) and the factory that makes one.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>

class PViewClass : public FShared {
    TARVEX_CLASS(PViewClass)

    using Factory = CmObject* (*)(CmObject* model, CmObject* argument);

    // View kinds the program asks for.
    static constexpr std::int32_t clipView { 200 };
    static constexpr std::int32_t trackLane { 201 };
    static constexpr std::int32_t trackControls { 202 };
    static constexpr std::int32_t editorWindow { 203 };
    static constexpr std::int32_t infoView { 207 };

    PViewClass() = default;
    PViewClass(const char* modelClass, std::int32_t kind, const char* viewName, Factory factory)
        : viewName(viewName), modelClass(modelClass), kind(kind), factory(factory) { }

    CmObject* clone() const override {
        return new PViewClass(modelClass.getChars(), kind, viewName.getChars(), factory);
    }

    CmObject* create(CmObject* model, CmObject* argument) const { return factory ? factory(model, argument) : nullptr; }
    const CmText& getViewName() const { return viewName; }
    const CmText& getModelClass() const { return modelClass; }
    std::int32_t getKind() const { return kind; }

private:
    CmText viewName;
    CmText modelClass;
    std::int32_t kind { clipView };
    Factory factory { nullptr };
};
