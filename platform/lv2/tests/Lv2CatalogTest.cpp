#include "platform/lv2/Lv2Catalog.h"
#include "platform/lv2/Lv2ClassId.h"
#include "platform/lv2/Lv2Instance.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr const char* systemLv2Folder = "/usr/lib/lv2";
constexpr const char* ampUri = "http://lv2plug.in/plugins/eg-amp";
constexpr const char* compressorUri = "http://gareus.org/oss/lv2/darc#stereo";
constexpr const char* metronomeUri = "http://lv2plug.in/plugins/eg-metro";
constexpr const char* ambisonicReverbUri = "http://drobilla.net/plugins/fomp/reverb_amb";

TEST(Lv2ClassIdTest, TextRoundTripsAndBadTextsLeaveTheIdAlone) {
    const Lv2ClassId amp = Lv2ClassId::fromUri(ampUri);
    Lv2ClassId read;
    ASSERT_TRUE(read.parse(amp.text()));
    EXPECT_EQ(read, amp);
    EXPECT_TRUE(read.parse(amp.text().substr(1, 36)));
    EXPECT_EQ(read, amp);
    for (const char* bad : { "", "{}", "{8e44b5b0-c6e0-5481-a329-9c16a6add2a}", "8e44b5b0-c6e0-5481-a329-9c16a6add2a8}",
                             "{8e44b5b0-c6e0-5481-a329-9c16a6add2a8", "{8e44b5b0+c6e0-5481-a329-9c16a6add2a8}",
                             "{ 8e44b5b-c6e0-5481-a329-9c16a6add2a8}" }) {
        Lv2ClassId untouched = amp;
        EXPECT_FALSE(untouched.parse(bad)) << bad;
        EXPECT_EQ(untouched, amp) << bad;
    }
    EXPECT_EQ(amp.data3 >> 12, 5) << "version 5";
    EXPECT_EQ(amp.data4[0] >> 6, 2) << "RFC 4122 variant";
}

// Python's uuid module computes the same name-based identifiers.
TEST(Lv2ClassIdPeerTest, IdsEqualPythonsVersionFiveUuidsOfTheUri) {
    for (const char* uri : { ampUri, compressorUri, "urn:x",
                             "http://example.org/a/rather/long/plug-in/uri/that/"
                             "spans/more/than/one/block/of/the/hash#and-a-fragment" }) {
        const std::string python = testsupport::runCommand(
            std::string("timeout 30 python3 -c 'import sys,uuid;print(\"{%s}\" % uuid.uuid5(uuid.NAMESPACE_URL, "
                        "sys.argv[1]))' '") +
            uri + "'");
        EXPECT_EQ(Lv2ClassId::fromUri(uri).text() + "\n", python) << uri;
    }
}

TEST(Lv2CatalogTest, DescribesPortsAndWhetherTheHostCanRunThem) {
    testsupport::EnvironmentScope path("LV2_PATH", systemLv2Folder);
    Lv2Catalog catalog;
    struct Case {
        const char* uri;
        int inputs;
        int outputs;
        bool hostable;
        bool x11Editor;
    };
    const Case cases[] {
        { ampUri, 1, 1, true, false },
        { compressorUri, 2, 2, true, true },
        // Its control input is an atom port, which the host does not feed.
        { metronomeUri, 0, 1, false, false },
        { ambisonicReverbUri, 2, 4, true, false },
    };
    for (const Case& c : cases) {
        const Lv2PluginInfo* plugin = catalog.find(c.uri);
        ASSERT_NE(plugin, nullptr) << c.uri;
        EXPECT_EQ(plugin->audioInputs(), c.inputs) << c.uri;
        EXPECT_EQ(plugin->audioOutputs(), c.outputs) << c.uri;
        EXPECT_EQ(plugin->hostable, c.hostable) << c.uri;
        EXPECT_EQ(!plugin->x11UiUri.empty(), c.x11Editor) << c.uri;
        EXPECT_EQ(catalog.find(Lv2ClassId::fromUri(c.uri)), plugin) << c.uri;
    }
    const Lv2PluginInfo& amp = *catalog.find(ampUri);
    ASSERT_EQ(amp.controls.size(), 1u);
    EXPECT_EQ(amp.controls[0].name, "Gain");
    EXPECT_FLOAT_EQ(amp.controls[0].minimum, -90.0f);
    EXPECT_FLOAT_EQ(amp.controls[0].maximum, 24.0f);
    EXPECT_EQ(amp.libraryPath, "/usr/lib/lv2/eg-amp.lv2/amp.so");
}

TEST(Lv2CatalogTest, AnEmptyLv2PathNamesNoFolder) {
    testsupport::EnvironmentScope path("LV2_PATH", "");
    EXPECT_TRUE(Lv2Catalog().plugins().empty());
}

TEST(Lv2InstanceTest, RunsInBlocksOfAtMostTheBoundAndInPlace) {
    testsupport::EnvironmentScope path("LV2_PATH", systemLv2Folder);
    Lv2Catalog catalog;
    const Lv2PluginInfo* amp = catalog.find(ampUri);
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(catalog.instantiate(*catalog.find(metronomeUri), 48000.0, 64), nullptr);
    EXPECT_EQ(catalog.instantiate(*catalog.find(ambisonicReverbUri), 48000.0, 64), nullptr) << "four outputs";
    auto instance = catalog.instantiate(*amp, 48000.0, 64);
    ASSERT_NE(instance, nullptr);
    instance->setParameter(0, -6.0f);
    instance->setParameter(1, 3.0f);
    EXPECT_FLOAT_EQ(instance->getParameter(0), -6.0f);
    instance->setParameter(0, -500.0f);
    EXPECT_FLOAT_EQ(instance->getParameter(0), -90.0f) << "clamped to the port's bounds";
    instance->setParameter(0, -6.0f);
    instance->activate();
    std::vector<float> samples(1000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.01f * static_cast<float>(i));
    const std::vector<float> original = samples;
    const float* in[] { samples.data() };
    float* out[] { samples.data() };
    instance->run(in, out, static_cast<int>(samples.size()));
    const float gain = std::pow(10.0f, -6.0f * 0.05f);
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(samples[i], original[i] * gain, 1e-6f) << i;
}

}  // namespace
