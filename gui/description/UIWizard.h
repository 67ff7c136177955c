#pragma once

// Builds panels (UBaseViews) from the templates of a description file: rows
// and columns of controls bound to the values a client names. Base views
// registered with the wizard are rebuilt when the file is read again.

#include "collect/CmObject.h"
#include "gui/description/UIDescriptionReader.h"
#include "gui/geometry/URect.h"

#include <memory>
#include <vector>

class FNPath;
class UBaseView;
class UIDescription;
class UIElement;
class UITemplateElement;
class UIViewElement;
class UIWizardClient;
class UView;

class UIWizard : public CmObject {
    TARVEX_CLASS(UIWizard)

    // Messages the wizard handles.
    static constexpr std::int32_t selectTemplateMessage = 0;
    static constexpr std::int32_t reloadMessage = 1;
    static constexpr const char* baseViewAttribute = "BaseView";
    static constexpr const char* selectionAttribute = "Selection";

    UIWizard();
    UIWizard(const UIWizard&) = delete;
    UIWizard& operator=(const UIWizard&) = delete;
    ~UIWizard() override;

    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override;

    // Reads the file; the description read becomes the wizard's when the
    // whole file was read. False when the file cannot be opened or read.
    bool load(const FNPath& path);
    // Reads the description's own file again and rebuilds every registered
    // base view from its template of the same name (else the first of its
    // panel); false, keeping everything, when the file cannot be read.
    bool reload();

    UBaseView* buildByName(const char* name, UIWizardClient* client, UBaseView* existing);
    UBaseView* buildTemplate(UITemplateElement* element, UIWizardClient* client, UBaseView* existing);
    void rebuildBaseView(UBaseView* view, UITemplateElement* element);
    void registerBaseView(UBaseView* view);
    void unregisterBaseView(UBaseView* view);

    UIDescription* getDescription() const { return description.get(); }
    const UIDescriptionReader& getReader() const { return reader; }
    std::int32_t getMargin() const { return margin; }

private:
    void initMetrics();
    UView* buildRowColumn(UIElement* element, UIWizardClient* client, UView* parent);
    UView* buildControl(UIElement* element, UIWizardClient* client, UView* parent);

    UIDescriptionReader reader;
    std::unique_ptr<UIDescription> description;
    std::vector<UBaseView*> baseViews;
    std::int32_t margin { 0 };
    URect buttonRect;
    URect checkBoxRect;
    URect radioButtonRect;
};
