// The converter and its filters: export types, writing and reading objects
// through the stream's content type, object conversion, export to a file.

#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UFileFilter.h"
#include "gui/dragdrop/UObjectFilter.h"
#include "gui/dragdrop/UTextFilter.h"

#include "collect/CmIterator.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FException.h"
#include "collect/FInitializer.h"
#include "collect/FMemoryStream.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

namespace {

const FFileType pathListType("Path List", "PLST", "plst", nullptr, "text/x-path-list");

// Writes the names of paths (FPath and its kinds) one per line.
class PathFilter : public UFileFilter {
public:
    explicit PathFilter(const FFileType& type = pathListType) : UFileFilter(nullptr, "FPath", &type) { }
    bool canWrite() const override { return true; }
    bool write(const CmObject* object) override {
        const CmText& name = static_cast<const FPath*>(object)->getNameText();
        if (failWrite) throw FException(-1, "disk went away");
        return getStream()->write(name.getChars(), name.getLength()) == name.getLength();
    }
    void tellExportFailed(const CmText& text) override { told.emplace_back(text.getChars()); }
    bool failWrite { false };
    std::vector<std::string> told;
};

// Makes a native path of the string's text.
class TextToPathFilter : public UObjectFilter {
public:
    TextToPathFilter() : UObjectFilter("CmString", "FNPath") { }
    bool accepts(const CmObject* object) const override {
        return !static_cast<const CmString*>(object)->getText().isEmpty();
    }
    CmObject* convert(const CmObject* object) override {
        ++conversions;
        return new FNPath(static_cast<const CmString*>(object)->getChars(), FNPath::fileKind);
    }
    int conversions { 0 };
};

std::vector<std::string> extensionsOf(const CmLinkedList* types) {
    std::vector<std::string> extensions;
    for (auto it = types->createIterator(); !it->isDone();) {
        extensions.emplace_back(static_cast<FFileType*>(it->next())->getExtensionText().getChars());
    }
    return extensions;
}

// The program's converter with the text filter its start-up hook adds; the
// filters a test adds go again after it.
class UConverterTest : public testing::Test {
protected:
    void SetUp() override {
        FInitializer::runInitializers();
        converter = UConverter::getCurrent();
        ASSERT_NE(converter, nullptr);
    }
    void TearDown() override {
        for (UFileFilter* filter : fileFilters) {
            converter->removeFileFilter(filter);
            filter->release();
        }
        for (UObjectFilter* filter : objectFilters) {
            converter->removeObjectFilter(filter);
            filter->release();
        }
    }

    template <class F>
    F* addFileFilter(F* filter) {
        converter->addFileFilter(filter);
        fileFilters.push_back(filter);
        return filter;
    }
    template <class F>
    F* addObjectFilter(F* filter) {
        converter->addObjectFilter(filter);
        objectFilters.push_back(filter);
        return filter;
    }

    static FMemoryStream* streamOf(const std::string& bytes, const FFileType& type) {
        auto* stream = new FMemoryStream;
        stream->setContentType(&type);
        stream->write(bytes.data(), static_cast<int>(bytes.size()));
        stream->rewind();
        return stream;
    }

    UConverter* converter { nullptr };
    std::vector<UFileFilter*> fileFilters;
    std::vector<UObjectFilter*> objectFilters;
};

}  // namespace

TEST_F(UConverterTest, TheStartUpHookGivesTheProgramsConverterOneTextFilter) {
    int textFilters = 0;
    for (auto it = converter->createFileFilterIterator(); !it->isDone();) {
        if (it->next()->isClass("UTextFilter")) ++textFilters;
    }
    EXPECT_EQ(textFilters, 1);
    const FFileType& text = UTextFilter::getTextFileType();
    EXPECT_STREQ(text.getDescriptionText().getChars(), "Text File");
    EXPECT_EQ(text.getTypeCode(), FFileType::codeFrom("TEXT"));
    EXPECT_STREQ(text.getExtensionText().getChars(), "txt");
    EXPECT_STREQ(text.getAlternateExtensionText().getChars(), "txt");
    EXPECT_STREQ(text.getMimeTypeText().getChars(), "text/plain");
}

TEST_F(UConverterTest, ExportTypesListEachWritableTypeOnceParentClassFiltersIncluded) {
    CmString text("a take");
    CmLinkedList* types = converter->getExportTypes(&text);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(extensionsOf(types), (std::vector<std::string> { "txt" }));
    types->release();

    FNPath path("/tmp/take.wav", FNPath::fileKind);
    EXPECT_EQ(converter->getExportTypes(&path), nullptr) << "no filter writes a path yet";

    PathFilter* parentFilter = addFileFilter(new PathFilter);
    // A second filter of a type that matches the first one's adds no second type.
    const FFileType sameMime("Paths", nullptr, "paths", nullptr, "text/x-path-list");
    addFileFilter(new PathFilter(sameMime));
    EXPECT_FALSE(parentFilter->accepts(&path)) << "accepts wants the exact class";
    types = converter->getExportTypes(&path);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(extensionsOf(types), (std::vector<std::string> { "plst" }));
    EXPECT_EQ(types->getOwnership(), CmContainer::Ownership::owns);
    types->release();
    EXPECT_FALSE(converter->canWriteObject(&path, nullptr)) << "no filter accepts the derived class itself";
}

TEST_F(UConverterTest, WritingGoesByTheStreamsContentType) {
    CmString text("Take 3: bass");
    FMemoryStream* stream = streamOf("", UTextFilter::getTextFileType());
    ASSERT_TRUE(converter->writeObject(&text, stream));
    EXPECT_EQ(std::string(stream->getData(), stream->getLength()), "Take 3: bass") << "no zero byte";
    stream->release();

    // A type that shares only the extension matches too.
    const FFileType byExtension(nullptr, nullptr, "txt");
    stream = streamOf("", byExtension);
    EXPECT_TRUE(converter->writeObject(&text, stream));
    stream->release();

    auto* untyped = new FMemoryStream;
    EXPECT_FALSE(converter->writeObject(&text, untyped)) << "nothing matches an empty type";
    EXPECT_EQ(untyped->getLength(), 0);
    untyped->release();

    CmString empty;
    stream = streamOf("", UTextFilter::getTextFileType());
    EXPECT_TRUE(converter->writeObject(&empty, stream));
    EXPECT_EQ(stream->getLength(), 0);
    stream->release();
}

TEST_F(UConverterTest, ReadingMakesAnObjectOfTheNamedClass) {
    const std::string longText(1000, 'x');
    for (const std::string& bytes : { std::string("one line"), longText + "end" }) {
        FMemoryStream* stream = streamOf(bytes, UTextFilter::getTextFileType());
        CmObject* object = converter->readObject(stream, "CmString");
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->isClass("CmString"));
        EXPECT_EQ(std::string(static_cast<CmString*>(object)->getChars()), bytes);
        object->release();
        stream->release();
    }
    const FFileType& text = UTextFilter::getTextFileType();
    EXPECT_TRUE(converter->canReadObject(&text, "CmString"));
    EXPECT_FALSE(converter->canReadObject(&text, "cmstring")) << "class names compare exactly";
    EXPECT_FALSE(converter->canReadObject(nullptr, nullptr));
    EXPECT_TRUE(converter->canReadObject(nullptr, "CmString")) << "the class alone decides";

    FMemoryStream* stream = streamOf("bytes", pathListType);
    EXPECT_EQ(converter->readObject(stream, "CmString"), nullptr) << "no filter reads that type";
    stream->release();
    stream = streamOf("bytes", text);
    EXPECT_EQ(converter->readObject(stream, "NoSuchClass"), nullptr);
    stream->release();
}

TEST_F(UConverterTest, ObjectFiltersConvertFromTheirExactSourceClassIntoKindsOfTheAskedClass) {
    TextToPathFilter* filter = addObjectFilter(new TextToPathFilter);
    CmString text("/tmp/take.wav");
    EXPECT_EQ(converter->findObjectFilter(&text, "FNPath"), filter);
    EXPECT_TRUE(converter->canConvert(&text, "FPath")) << "the result class is a kind of FPath";
    EXPECT_FALSE(converter->canConvert(&text, "CmString"));
    CmString empty;
    EXPECT_FALSE(converter->canConvert(&empty, "FNPath")) << "the filter does not accept it";
    FNPath path("/tmp/x", FNPath::fileKind);
    EXPECT_FALSE(converter->canConvert(&path, "FNPath"));
    EXPECT_EQ(converter->convert(nullptr, "FNPath"), nullptr);

    CmObject* converted = converter->convert(&text, "FPath");
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(converted->isClass("FNPath"));
    EXPECT_STREQ(static_cast<FNPath*>(converted)->fullPath().getChars(), "/tmp/take.wav");
    converted->release();
    EXPECT_EQ(filter->conversions, 1);

    // A filter whose result class is not registered never qualifies.
    addObjectFilter(new UObjectFilter("CmString", "NoSuchClass"));
    EXPECT_EQ(converter->convert(&text, "NoSuchClass"), nullptr);
}

TEST_F(UConverterTest, ExportWritesTheFileOrLeavesNone) {
    TemporaryFolder folder;
    PathFilter* filter = addFileFilter(new PathFilter);
    FNPath exported("/media/takes/take 1.wav", FNPath::fileKind);
    FNPath target(folder.file("paths.plst").c_str(), FNPath::fileKind);
    ASSERT_TRUE(filter->exportToFile(&exported, &target));
    EXPECT_EQ(contentsOf(folder.file("paths.plst")), "take 1.wav");

    filter->failWrite = true;
    FNPath failing(folder.file("failing.plst").c_str(), FNPath::fileKind);
    EXPECT_FALSE(filter->exportToFile(&exported, &failing)) << "an exception while writing is a failure";
    EXPECT_FALSE(std::filesystem::exists(folder.file("failing.plst")));
    // A target that cannot be made is told as well; a file in its way stays as it was.
    filter->failWrite = false;
    writeFile(folder.file("plain"), "in the way");
    FNPath unmade(folder.file("plain/paths.plst").c_str(), FNPath::fileKind);
    EXPECT_FALSE(filter->exportToFile(&exported, &unmade));
    EXPECT_EQ(filter->told,
              (std::vector<std::string> { "Could not export failing.plst", "Could not export paths.plst" }));
    EXPECT_EQ(contentsOf(folder.file("plain")), "in the way");
    filter->failWrite = true;

    // Without a path the user is asked; no one to ask is no export.
    EXPECT_FALSE(filter->exportToFile(&exported, nullptr));
    static std::string askedTitle;
    static std::string askedPath;
    askedPath = folder.file("chosen.plst");
    UFileFilter::setSaveQuestion([](const char* title, const FFileType&) -> FPath* {
        askedTitle = title;
        return new FNPath(askedPath.c_str(), FNPath::fileKind);
    });
    filter->failWrite = false;
    EXPECT_TRUE(filter->exportToFile(&exported, nullptr));
    UFileFilter::setSaveQuestion(nullptr);
    EXPECT_EQ(askedTitle, "Export Path List");
    EXPECT_EQ(contentsOf(askedPath), "take 1.wav");

    UFileFilter plain;
    EXPECT_FALSE(plain.exportToFile(&exported, &target)) << "a filter that cannot write exports nothing";
}
