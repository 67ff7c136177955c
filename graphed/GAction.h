#pragma once

// A request that travels through the program: a category and a name ("Edit"
// "Command"), named attributes, sub-actions and a target that does, undoes
// and redoes it. Routed (submit, canPerform) it is offered to the front
// document window, the command table's targets and the application until
// one takes it; performed by an action processor it is recorded for undo
// when its target marked it reversible.

#include "collect/CmText.h"
#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

class CmContainer;
class CmString;
class FMessage;
class GActionAttribute;
class GActionFilter;

class GAction : public FShared {
    TARVEX_CLASS(GAction)

    // Messages to receivers and targets, each with the object attribute "Action".
    static constexpr std::int32_t submitMessage { 2000 };
    // Answer above 0 yes, below 0 known but not now, 0 not mine.
    static constexpr std::int32_t canPerformMessage { 2001 };
    static constexpr std::int32_t doMessage { 2002 };
    static constexpr std::int32_t undoMessage { 2003 };
    static constexpr std::int32_t redoMessage { 2004 };
    static constexpr const char* actionAttribute { "Action" };
    // Named message with "Action" and "String" (a CmString the target fills); answered 1.
    static constexpr const char* describeMessage { "Get Action Description" };
    static constexpr const char* stringAttribute { "String" };

    GAction() = default;
    // Empty title, no target, not reversible.
    GAction(const char* category, const char* name);
    // Flag, target and texts, with clones of the attributes and sub-actions.
    GAction(const GAction& other);
    GAction& operator=(const GAction&) = delete;
    ~GAction() override;

    CmObject* clone() const override { return new GAction(*this); }
    void printOn(std::ostream& out) const override;

    // Category, name, title and clones of the attributes; no sub-actions,
    // no target, not reversible: one part of a request split over objects.
    GAction* duplicate() const;

    // Fields.
    const CmText& getCategory() const { return category; }
    void setCategory(const char* text) { category.assign(text); }
    const CmText& getName() const { return name; }
    void setName(const char* text) { name.assign(text); }
    const CmText& getTitle() const { return title; }
    void setTitle(const char* text) { title.assign(text); }
    bool is(const char* categoryText, const char* nameText) const;
    // Not retained.
    CmObject* getTarget() const { return target; }
    void setTarget(CmObject* object) { target = object; }
    bool isReversible() const { return reversible; }
    void setReversible(bool on) { reversible = on; }

    // Attributes: every getter and setter works on the first of a name.
    bool addObjectAttribute(const char* attributeName, CmObject* object, bool retain);
    // Appends a retained attribute when there is none of the name.
    bool setObjectAttribute(const char* attributeName, CmObject* object);
    CmObject* getObjectAttribute(const char* attributeName) const;
    bool addIntAttribute(const char* attributeName, std::intptr_t value);
    bool setIntAttribute(const char* attributeName, std::intptr_t value);
    // 0 when there is none.
    std::intptr_t getIntAttribute(const char* attributeName) const;
    bool removeAttribute(const char* attributeName);
    void clearAttributes();
    int getAttributeCount() const { return static_cast<int>(attributes.size()); }

    // Sub-actions, owned.
    // Takes over the caller's reference.
    void addSubAction(GAction* action);
    // Found below a sub-action that is left without any target, that
    // sub-action goes too.
    bool removeSubAction(GAction* action);
    bool hasTarget() const;
    bool refersTo(const CmObject* object) const;
    int countSubActions(bool deep) const;
    GAction* getSubActionAt(int index) const;
    // Every descendant, depth first, each before its own sub-actions.
    void collectSubActions(CmContainer& list) const;
    // The first direct sub-action the filter accepts, else the first found inside one.
    GAction* findSubAction(GActionFilter& filter) const;
    // Asks the target and every sub-action; true when any description was given.
    bool describe(CmString* text) const;

    // Routing and execution.
    // Does nothing while the messenger is suspended.
    void submit();
    // Whether a receiver on the route takes the action now (performable), knows it but
    // refuses it now (refused), or none knows it at all (unknown): a menu item whose
    // action nobody knows is dead in every state.
    enum class Answer { unknown, refused, performable };
    Answer ask();
    bool canPerform() { return ask() == Answer::performable; }
    // Sub-actions first (those left not reversible are dropped), then the
    // target; reversible when the target said so or a sub-action remains.
    bool perform();
    bool undo();
    bool redo();

private:
    GActionAttribute* attributeNamed(const char* attributeName) const;
    // The target's answer to the message with this action; 0 without target.
    int sendToTarget(std::int32_t message);

    bool reversible { false };
    CmObject* target { nullptr };
    CmText title;
    CmText category;
    CmText name;
    std::vector<std::unique_ptr<GActionAttribute>> attributes;
    std::vector<FSharedHolder<GAction>> subActions;
};
