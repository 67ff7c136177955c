#pragma once

// A view bound to a model object: it follows the model's changes and holds
// layers (entries) found by a key, which values switch on and off.

#include "gui/views/UView.h"

#include <cstdint>
#include <vector>

class GView : public UView {
    TARVEX_CLASS(GView)

    GView() = default;
    // Retains the model and follows it.
    GView(const URect& frame, CmObject* model);
    GView(const GView&) = delete;
    GView& operator=(const GView&) = delete;
    ~GView() override;

    CmObject* clone() const override { return nullptr; }
    // A value switches the entry whose key is its tag: shown unless 0.
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage*) override { return 0; }

    virtual CmObject* getModel() const { return model; }
    // The old model loses the view as dependent and is released; null is allowed.
    virtual void setModel(CmObject* newModel);
    // Appends the view to the entries and adds it as a subview.
    virtual void registerEntry(UView* view);
    virtual UView* findEntry(std::intptr_t key) const;
    virtual void removeEntry(UView* view);
    virtual void removeEntryByKey(std::intptr_t key);
    virtual bool showEntry(std::intptr_t key);
    virtual bool hideEntry(std::intptr_t key);

    bool isEntryVisible(std::intptr_t key) const;
    bool isAnyEntryVisible() const;
    // The key an entry is found by: a GView's model, a GViewLayer's number.
    static std::intptr_t keyOf(const UView* view);

private:
    CmObject* model { nullptr };
    std::vector<UView*> entries;
};
