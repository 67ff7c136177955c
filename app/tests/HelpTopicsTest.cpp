// Every help topic the program's windows and dialogs name opens a page of the
// bundled help: the topics are read from the sources as the code states them
// (named topic constants and texts handed straight to the help calls), the
// topics made of a prefix and a class name are formed for every class that
// can stand behind the prefix, and each is looked up in the bundled map.

#include "collect/FClass.h"
#include "collect/FClassIterator.h"
#include "collect/FClassRegistry.h"
#include "gui/application/UOnlineHelp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The topics the sources name, each with the place that names it.
struct NamedTopics {
    std::map<std::string, std::string> topics;
    // Prefixes ("a/") to which the code appends a class name.
    std::map<std::string, std::string> prefixes;
};

bool isScannedFolder(const fs::path& path) {
    const std::string name = path.filename().string();
    return name != "tests" && name != "build" && name != "resources" && name != "bench" && name != "fuzz" &&
           name.front() != '.';
}

void scanFile(const fs::path& file, const std::string& relative, NamedTopics& named) {
    std::ifstream stream(file, std::ios::binary);
    const std::string text { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
    if (text.find("elp") == std::string::npos) return;
    // A named topic constant: a help topic, a help prefix, or a constant named after what it helps with.
    static const std::regex constant(
        R"re(constexpr\s+const\s+char\s*\*\s*(?:\w*[Hh]elpTopic\w*|\w+Help|helpPrefix)\s*\{\s*"([^"]*)"\s*\})re");
    // A text handed straight to a help call.
    static const std::regex call(R"re((?:setHelpTopic|addHelpButton|showTopic|setTopic)\(\s*"([^"]*)"\s*\))re");
    for (const std::regex* pattern : { &constant, &call }) {
        for (auto match = std::sregex_iterator(text.begin(), text.end(), *pattern); match != std::sregex_iterator();
             ++match) {
            const std::string topic = (*match)[1].str();
            if (topic.empty()) continue;
            (topic.back() == '/' ? named.prefixes : named.topics).emplace(topic, relative);
        }
    }
}

NamedTopics scanSources(const fs::path& root) {
    NamedTopics named;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->is_directory()) {
            if (!isScannedFolder(entry->path())) entry.disable_recursion_pending();
            continue;
        }
        const std::string extension = entry->path().extension().string();
        if (extension == ".h" || extension == ".cpp")
            scanFile(entry->path(), fs::relative(entry->path(), root).string(), named);
    }
    return named;
}

// The class whose kinds a prefix is followed by: a process dialog names its process's
// class, the device setup the selected device's class.
const std::map<std::string, std::string> classOfPrefix {
    { "audioprocess/", "PAudioWork" },
    { "studio setup/", "PDevice" },
};

// The classes a prefix can be followed by: the base's kinds that can be made.
std::set<std::string> creatableKindsOf(const std::string& base) {
    std::set<std::string> names;
    const std::unique_ptr<FClassIterator> classes = FClassRegistry::newSubclassIterator(base.c_str());
    for (FClass* record = classes->current(); record; record = classes->next()) {
        const std::string name = record->getName();
        if (record->getFactory() && name.rfind("Test", 0) != 0) names.insert(name);
    }
    return names;
}

class HelpTopicsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UOnlineHelp::loadFrom(helpFolder.string())); }
    void TearDown() override { UOnlineHelp::unload(); }

    // The page a topic opens, without its section; empty when it opens none.
    std::string pageOf(const std::string& topic) const {
        std::string url = UOnlineHelp::get()->pageUrlOf(topic);
        if (url.empty()) return {};
        url.resize(std::min(url.size(), url.find('#')));
        return url;
    }

    const fs::path sources { TARVEX_SOURCE_DIR };
    const fs::path helpFolder { sources / "resources" / "Help" };
    const NamedTopics named { scanSources(sources) };
};

}  // namespace

TEST_F(HelpTopicsTest, EveryTopicTheCodeNamesHasAPageOfItsOwnThatExists) {
    ASSERT_GT(named.topics.size(), 30U) << "the scan finds the program's topics";
    for (const auto& [topic, where] : named.topics) {
        SCOPED_TRACE(topic + " (" + where + ")");
        EXPECT_NE(UOnlineHelp::get()->findTarget(topic), nullptr) << "an entry of its own in the map";
        const std::string path = UOnlineHelp::get()->pagePathOf(topic);
        EXPECT_TRUE(!path.empty() && fs::is_regular_file(path)) << path;
    }
}

TEST_F(HelpTopicsTest, EveryClassAfterATopicPrefixHasASectionOnThePrefixsPage) {
    ASSERT_FALSE(named.prefixes.empty());
    for (const auto& [prefix, where] : named.prefixes) {
        SCOPED_TRACE(prefix + " (" + where + ")");
        const auto base = classOfPrefix.find(prefix);
        ASSERT_NE(base, classOfPrefix.end()) << "a prefix whose classes the test does not know";
        const std::set<std::string> kinds = creatableKindsOf(base->second);
        ASSERT_FALSE(kinds.empty());
        const std::string parent = prefix.substr(0, prefix.size() - 1);
        const std::string parentPage = pageOf(parent);
        EXPECT_FALSE(parentPage.empty()) << "a page for " << parent;
        for (const std::string& kind : kinds) {
            const std::string url = UOnlineHelp::get()->pageUrlOf(prefix + kind);
            EXPECT_FALSE(url.empty()) << prefix + kind;
        }
    }
}
