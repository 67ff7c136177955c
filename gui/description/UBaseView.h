#pragma once

// A panel built from a description template. It keeps the template it was
// built from and the other templates of the same panel (names sharing the
// part before ':'), shows itself in a document window, a panel or a custom
// window, and is rebuilt in place when another layout is chosen or the
// description is read again.

#include "gui/description/UIDescription.h"
#include "gui/views/UView.h"

#include <memory>

class UIWizard;
class UIWizardClient;
class UITemplateElement;

class UBaseView : public UView {
    TARVEX_CLASS(UBaseView)

    // Window kinds, kept in the low byte of the flags.
    static constexpr int noWindow = 0;
    static constexpr int documentWindow = 1;
    static constexpr int panelWindow = 2;
    static constexpr int customWindow = 3;
    static constexpr std::uint32_t windowKindMask = 0xFF;
    static constexpr std::uint32_t registeredFlag = 0x100;

    UBaseView();
    UBaseView(const URect& frame, std::int32_t windowStyle, const char* title);
    UBaseView(const UBaseView&) = delete;
    UBaseView& operator=(const UBaseView&) = delete;
    ~UBaseView() override;

    // Base views are not copied: their alternatives point into one description.
    CmObject* clone() const override { return nullptr; }

    // The wizard that layout choices are sent to; none by default.
    static UIWizard* getWizard();
    static void setWizard(UIWizard* wizard);

    // Closes the window it is shown in, then, for kinds 1 to 3, opens one of
    // that kind around itself (centred when asked) and shows it.
    void openInWindow(int kind, bool centre);
    int getWindowKind() const { return static_cast<int>(baseFlags & windowKindMask); }

    // A popup menu of the alternatives at a screen point; the chosen one is selected.
    virtual void showTemplateMenu(const UPoint& screenPoint);
    void selectNextTemplate();
    // Asks the wizard to rebuild this view from the alternative at the index.
    void selectTemplate(int index);

    std::int32_t getWindowStyle() const { return windowStyle; }
    std::uint32_t getBaseFlags() const { return baseFlags; }
    void setBaseFlag(std::uint32_t bit, bool on) { baseFlags = on ? (baseFlags | bit) : (baseFlags & ~bit); }
    UIWizardClient* getClient() const { return client; }
    void setClient(UIWizardClient* value) { client = value; }
    UITemplateElement* getCurrentTemplate() const { return currentTemplate; }
    void setCurrentTemplate(UITemplateElement* element) { currentTemplate = element; }
    UIDescription::TemplateList* getAlternatives() const { return alternatives.get(); }
    void setAlternatives(std::unique_ptr<UIDescription::TemplateList> list) { alternatives = std::move(list); }
    // The position of the current template among the alternatives, -1 when not there.
    int getCurrentIndex() const;
    // The wizard the view is registered with, told when the view goes.
    void setRegistrar(UIWizard* wizard) { registrar = wizard; }

private:
    std::int32_t windowStyle { 0 };
    std::uint32_t baseFlags { 0 };
    UIWizardClient* client { nullptr };
    std::unique_ptr<UIDescription::TemplateList> alternatives;
    UITemplateElement* currentTemplate { nullptr };
    UIWizard* registrar { nullptr };
};
