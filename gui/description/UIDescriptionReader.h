#pragma once

// Reads panel description files into UIDescriptions: the XML reader
// tokenises, this reader decides what each start tag means, keeps the
// nesting and reads each element's content by a nested parse. One reader
// reads any number of files one after the other.

#include "storage/FXmlReader.h"

#include <memory>

class FFileStream;
class FNPath;
class UIDescription;
class UIElement;

class UIDescriptionReader : public FXmlReader {
public:
    // Beside the XML reader's missing-attributes and unexpected-tag codes.
    static constexpr int unknownTagError = 6;

    // Where the reader stands.
    static constexpr int atTopLevel = 0;
    static constexpr int inResources = 1;
    static constexpr int inTemplate = 2;

    UIDescriptionReader();
    ~UIDescriptionReader() override;

    // Starts a new description for the file; false when the file cannot be
    // opened or is empty. Parse with parse(nullptr), then close.
    bool open(const FNPath& path);
    void close();
    // Hands the description over to the caller.
    std::unique_ptr<UIDescription> takeDescription();
    // The description being read, still owned by the reader.
    UIDescription* getDescription() const { return description.get(); }

    const char* getErrorText() const override;

    bool startElement(const char* name, const CmLinkedList* attributes, bool empty, void* clientValue) override;

private:
    // Makes, checks and places the element of one start tag, reading its content.
    bool handleTag(const char* name, const CmLinkedList* attributes, bool empty);
    bool refuse(UIElement* element, int code);

    std::unique_ptr<UIDescription> description;
    FFileStream* file { nullptr };
    int state { atTopLevel };
    UIElement* currentParent { nullptr };
};
