#include "PluginTestSupport.h"

#include "aoperator/AGraphEnvironment.h"
#include "automation/MAutoListNode.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationPlayer.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "devices/PParamEvent.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "exportengines/WaveEngine.h"
#include "platform/lv2/Lv2ClassId.h"
#include "platform/registry/RegistryFileBackend.h"
#include "platform/registry/RegistryStore.h"
#include "storage/FNPath.h"
#include "storage/FRegistry.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/AFxWarnings.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/Lv2Plugin.h"
#include "zspinterfaces/Lv2PluginList.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspinterfaces/tests/AudioExportTestSignals.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPFXDevice.h"
#include "zspinterfaces/values/ZSPParamValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <strings.h>
#include <sys/stat.h>

using namespace zsp::test;
using testsupport::EngineSession;

namespace {

constexpr const char* systemLv2Folder = "/usr/lib/lv2";
constexpr const char* ampUri = "http://lv2plug.in/plugins/eg-amp";
constexpr const char* ampName = "Simple Amplifier";

// A bundle that describes a one-in, one-out plug-in of that URI and name (listed, never run).
void writeDescribedBundle(const std::string& folder, const std::string& uri, const std::string& name) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/manifest.ttl")
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n<"
        << uri << "> a lv2:Plugin ; lv2:binary <plugin.so> ; rdfs:seeAlso <plugin.ttl> .\n";
    std::ofstream(folder + "/plugin.ttl")
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix doap: <http://usefulinc.com/ns/doap#> .\n<"
        << uri << "> a lv2:Plugin ; doap:name \"" << name
        << "\" ;\n lv2:port [ a lv2:InputPort , lv2:ControlPort ; lv2:index 0 ; lv2:symbol \"gain\" ; lv2:name "
           "\"Gain\" ; lv2:default 0.0 ; lv2:minimum -90.0 ; lv2:maximum 24.0 ] ,\n"
           " [ a lv2:AudioPort , lv2:InputPort ; lv2:index 1 ; lv2:symbol \"in\" ; lv2:name \"In\" ] ,\n"
           " [ a lv2:AudioPort , lv2:OutputPort ; lv2:index 2 ; lv2:symbol \"out\" ; lv2:name \"Out\" ] .\n";
    std::ofstream(folder + "/plugin.so") << "not loaded";
}

// Copies an installed bundle (eg-amp.lv2) below a folder.
void copyInstalledBundle(const std::string& bundle, const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy(std::string(systemLv2Folder) + "/" + bundle, folder + "/" + bundle,
                          std::filesystem::copy_options::recursive);
}

std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Lv2PluginList::size(); ++i) names.push_back(Lv2PluginList::entry(i)->getName());
    return names;
}

// The list is the program's: every test starts and ends without one.
class Lv2PluginListTest : public ::testing::Test {
protected:
    void SetUp() override { Lv2PluginList::clear(); }
    void TearDown() override { Lv2PluginList::clear(); }

    MemoryRegistry registry;
    testsupport::TemporaryFolder folder;
};

TEST_F(Lv2PluginListTest, ListsInstalledPluginsWithOneOrTwoAudioPairsThatTheHostRuns) {
    testsupport::EnvironmentScope path("LV2_PATH", systemLv2Folder);
    struct Case {
        const char* uri;
        bool listed;
        int inputs;
        int outputs;
    };
    const Case cases[] {
        { ampUri, true, 1, 1 },
        { "http://gareus.org/oss/lv2/darc#stereo", true, 2, 2 },
        { "http://lv2plug.in/plugins/eg-metro", false, 0, 1 },
        { "http://drobilla.net/plugins/fomp/reverb_amb", false, 2, 4 },
    };
    const int added = Lv2PluginList::enumerate();
    EXPECT_EQ(added, Lv2PluginList::size());
    EXPECT_EQ(Lv2PluginList::getEnumeratedCount(), added);
    for (const Case& c : cases) {
        const Lv2Plugin* plugin = Lv2PluginList::find(Lv2ClassId::fromUri(c.uri));
        ASSERT_EQ(plugin != nullptr, c.listed) << c.uri;
        if (plugin == nullptr) continue;
        EXPECT_EQ(plugin->getInputs(), c.inputs) << c.uri;
        EXPECT_EQ(plugin->getOutputs(), c.outputs) << c.uri;
        EXPECT_EQ(plugin->getUri(), c.uri);
        EXPECT_TRUE(plugin->getUse()) << "no switch stored: used";
    }
    EXPECT_EQ(Lv2PluginList::find(Lv2ClassId::fromUri(ampUri))->getPath(), "/usr/lib/lv2/eg-amp.lv2/amp.so");
    const std::vector<std::string> names = listedNames();
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0) << names[i - 1] << " / " << names[i];
    EXPECT_EQ(Lv2PluginList::enumerate(), 0) << "all are listed already";
}

TEST_F(Lv2PluginListTest, KeepsCaseInsensitiveOrderListsAUriOnceAndLeavesExcludedNamesOut) {
    const std::string first = folder.file("first"), second = folder.file("second");
    writeDescribedBundle(first + "/beta.lv2", "urn:tarvex:beta", "beta");
    writeDescribedBundle(first + "/alpha.lv2", "urn:tarvex:alpha", "Alpha");
    writeDescribedBundle(second + "/gamma.lv2", "urn:tarvex:gamma", "gamma");
    writeDescribedBundle(second + "/mixer.lv2", "urn:tarvex:mixer", "Microsoft PCM Audio Mixer");
    copyInstalledBundle("eg-amp.lv2", first);
    copyInstalledBundle("eg-amp.lv2", second);
    testsupport::EnvironmentScope path("LV2_PATH", (first + ":" + second).c_str());
    EXPECT_EQ(Lv2PluginList::enumerate(), 4);
    EXPECT_EQ(listedNames(), (std::vector<std::string> { "Alpha", "beta", "gamma", ampName }));
    Lv2PluginList::clear();
    const std::vector<std::string> none;
    EXPECT_EQ(Lv2PluginList::enumerate(&none), 5) << "a caller's own list replaces the built-in one";
    EXPECT_NE(Lv2PluginList::find(Lv2ClassId::fromUri("urn:tarvex:mixer")), nullptr);
}

TEST_F(Lv2PluginListTest, AddRefusesAListedClassIdAndEntriesCountIndexesIn16Bits) {
    const Lv2ClassId a = Lv2ClassId::fromUri("urn:a"), b = Lv2ClassId::fromUri("urn:b");
    EXPECT_TRUE(Lv2PluginList::add(a, "Zeta", 1, 1));
    EXPECT_TRUE(Lv2PluginList::add(b, "zeta", 2, 2));
    EXPECT_FALSE(Lv2PluginList::add(a, "Other", 1, 1));
    EXPECT_EQ(listedNames(), (std::vector<std::string> { "Zeta", "zeta" })) << "equal names: the new one after";
    EXPECT_EQ(Lv2PluginList::entry(65536), Lv2PluginList::entry(0));
    EXPECT_EQ(Lv2PluginList::entry(2), nullptr);
    EXPECT_EQ(Lv2PluginList::entry(-1), nullptr);
    EXPECT_TRUE(Lv2PluginList::remove(a));
    EXPECT_FALSE(Lv2PluginList::remove(a));
    EXPECT_EQ(Lv2PluginList::size(), 1);
    const std::string longName(200, 'n');
    EXPECT_TRUE(Lv2PluginList::add(a, longName, 1, 1));
    EXPECT_EQ(Lv2PluginList::find(a)->getName().size(), Lv2Plugin::maxNameLength);
}

TEST_F(Lv2PluginListTest, NormalisesNamesAsTheExclusionListComparesThem) {
    const struct {
        const char* name;
        const char* normalised;
        bool excluded;
    } cases[] {
        { "Microsoft PCM Audio Mixer", "MicrosoftPCMAudioMixer", true },
        { "microsoft-pcm.audio mixer", "microsoftpcmaudiomixer", true },
        { "SB Live! Wave Device", "SBLive!WaveDevice", true },
        { "Crystal Sound{Fusion}(tm)", "CrystalSoundFusion(tm)", true },
        { "Sample Grabber \xc3\xa9", "SampleGrabber", true },
        { "Simple Amplifier", "SimpleAmplifier", false },
        { "PCM 2", "PCM2", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lv2PluginList::normalise(c.name), c.normalised) << c.name;
        EXPECT_EQ(Lv2PluginList::isExcluded(c.name, Lv2PluginList::builtInExclusions()), c.excluded) << c.name;
    }
    EXPECT_EQ(Lv2PluginList::builtInExclusions().size(), 27u);
    EXPECT_EQ(Lv2PluginList::normalise(std::string(150, 'x')).size(), Lv2PluginList::normalisedLength);
}

TEST_F(Lv2PluginListTest, OnlyATextStartingWithZeroSwitchesAPluginOff) {
    const Lv2ClassId id = Lv2ClassId::fromUri(ampUri);
    const FRegistryAddress address(Lv2Plugin::usageKeyOf(id).c_str(), Lv2Plugin::useValue);
    EXPECT_EQ(Lv2Plugin::usageKeyOf(id),
              "Software\\Velmorant\\AMPlugins\\USAGE\\{8e44b5b0-c6e0-5481-a329-9c16a6add2a8}");
    EXPECT_TRUE(Lv2Plugin::readUse(id)) << "no value";
    const struct {
        const char* text;
        bool used;
    } cases[] { { "0", false }, { "0 and more", false }, { "1", true }, { "", true }, { "off", true }, { " 0", true } };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeRegistryString(HKEY_LOCAL_MACHINE, address, c.text));
        EXPECT_EQ(Lv2Plugin::readUse(id), c.used) << '"' << c.text << '"';
    }
    ASSERT_TRUE(writeRegistryDword(HKEY_LOCAL_MACHINE, address, 0));
    EXPECT_TRUE(Lv2Plugin::readUse(id)) << "a number is no text starting with \"0\"";
}

TEST_F(Lv2PluginListTest, TheUseSwitchIsWrittenOnceAndKeptAcrossARestart) {
    copyInstalledBundle("eg-amp.lv2", folder.file("lv2"));
    testsupport::EnvironmentScope path("LV2_PATH", folder.file("lv2").c_str());
    const std::string settings = folder.file("settings");
    const Lv2ClassId id = Lv2ClassId::fromUri(ampUri);
    {
        RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryFileBackend>(settings)));
        Lv2PluginList::enumerate();
        Lv2Plugin* amp = Lv2PluginList::find(id);
        ASSERT_NE(amp, nullptr);
        EXPECT_TRUE(amp->setUse(false));
        EXPECT_FALSE(amp->setUse(false)) << "unchanged";
        Lv2PluginList::clear();
        RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
    }
    RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryFileBackend>(settings)));
    Lv2PluginList::enumerate();
    ASSERT_NE(Lv2PluginList::find(id), nullptr);
    EXPECT_FALSE(Lv2PluginList::find(id)->getUse());
    char text[8] {};
    EXPECT_EQ(readRegistryValue(HKEY_LOCAL_MACHINE,
                                FRegistryAddress(Lv2Plugin::usageKeyOf(id).c_str(), Lv2Plugin::useValue), text,
                                sizeof text, REG_SZ),
              2);
    EXPECT_STREQ(text, "0");
}

// The translated plug-ins of a manager whose program folder holds the translator.
class Lv2TranslatedPlugins : public ::testing::Test {
protected:
    void SetUp() override {
        copyInstalledBundle("eg-amp.lv2", lv2.file("bundles"));
        copyInstalledBundle("darc.lv2", lv2.file("bundles"));
    }
    void addTranslator() {
        std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, plugins.plugins() + AFxManager::translatorLibrary);
    }
    std::vector<std::string> translatedNames() const {
        std::vector<std::string> names;
        std::int32_t record = 0;
        std::string name, place;
        for (int i = 0;
             AFxManager::global()->getPluginByKind(i, AFxPluginRecord::kindTranslated, record, name, place, false);
             ++i) {
            EXPECT_EQ(place, AFxManager::translatedFolder);
            names.push_back(name);
        }
        return names;
    }

    void writeAndReadMasterGainMove(bool throughMixdown);

    EngineSession session;
    PluginFolder plugins;
    testsupport::TemporaryFolder lv2;
    testsupport::EnvironmentScope path { "LV2_PATH", (lv2.getPath() + "/bundles").c_str() };
};

TEST_F(Lv2TranslatedPlugins, AreFoundRecordsOfTheTranslatedKindWithTheUseSwitchAsEnabledFlag) {
    addTranslator();
    ASSERT_TRUE(Lv2Plugin(Lv2ClassId::fromUri(ampUri), ampName, 1, 1, "").setUse(false));
    ManagerSession manager;
    EXPECT_EQ(manager->getTranslatorFolder(), plugins.plugins());
    EXPECT_EQ(translatedNames(), (std::vector<std::string> { ampName, "x42-comp - Dynamic Compressor Mono",
                                                             "x42-comp - Dynamic Compressor Stereo" }));
    std::int32_t record = 0;
    std::string name, place;
    ASSERT_TRUE(manager->getPluginByKind(0, AFxPluginRecord::kindTranslated, record, name, place, true));
    EXPECT_NE(name, ampName) << "switched off: not among the enabled";
    EXPECT_FALSE(manager->isEnabled(manager->findRecord(manager.index(ampName))->recordId));
}

// Of two plug-ins of one name the key names the one it was made from, by the class
// identifier of its URI; a key of the older form still finds a plug-in of the name.
TEST_F(Lv2TranslatedPlugins, KeysNameAPluginByItsUriAmongPluginsOfOneName) {
    addTranslator();
    writeDescribedBundle(lv2.file("bundles") + "/other-amp.lv2", "http://example.org/plugins/other-amp", ampName);
    ManagerSession manager;
    std::vector<const AFxPluginRecord*> namesakes;
    for (int index = 0; index < manager->getFoundCount(); ++index) {
        const AFxPluginRecord* record = manager->findFound(index);
        if (record != nullptr && record->kind == AFxPluginRecord::kindTranslated && record->name == ampName)
            namesakes.push_back(record);
    }
    ASSERT_EQ(namesakes.size(), 2u) << "two plug-ins named " << ampName;
    for (const AFxPluginRecord* record : namesakes) {
        const std::string key = AFxManager::makePluginKey(*record);
        EXPECT_EQ(key.substr(0, 2), "13");
        EXPECT_EQ(key.substr(34), ampName);
        std::string name;
        EXPECT_EQ(manager->findPluginByKey(key, name, 0), record->pluginIndex) << record->uri;
        EXPECT_EQ(name, ampName);
    }
    EXPECT_EQ(manager->findPluginByKey("13" + std::string(32, '0') + ampName, 0), -1) << "an unknown identifier";
    EXPECT_GE(manager->findPluginByKey(std::string("Direct X ") + ampName, 0), 0) << "the older form, by name";
}

// Every plug-in the manager lists from the machine's LV2 folder and the failing test bundle
// is found again by its key, whatever its URI and name hold: a slot saved with any of them
// opens with it. The Debian packages the tests install (calf, lsp, swh, x42) are among them.
TEST(Lv2InstalledPluginKeys, EveryListedPluginIsFoundAgainByItsKey) {
    EngineSession session;
    PluginFolder plugins;
    testsupport::TemporaryFolder lv2;
    std::filesystem::copy(ZSP_U6_BUNDLE, lv2.file("u6.lv2"), std::filesystem::copy_options::recursive);
    testsupport::EnvironmentScope path("LV2_PATH", (std::string(systemLv2Folder) + ":" + lv2.getPath()).c_str());
    std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, plugins.plugins() + AFxManager::translatorLibrary);
    ManagerSession manager;
    std::map<std::string, int> perPackage;
    int listed = 0;
    for (int index = 0; index < manager->getFoundCount(); ++index) {
        const AFxPluginRecord* record = manager->findFound(index);
        if (record == nullptr || record->kind != AFxPluginRecord::kindTranslated) continue;
        ++listed;
        for (const char* package : { "calf.", "lsp-plug.in", "plugin.org.uk/swh", "gareus.org", "U6" })
            if (record->uri.find(package) != std::string::npos || record->name.find(package) == 0)
                ++perPackage[package];
        const std::string key = AFxManager::makePluginKey(*record);
        std::string name;
        EXPECT_EQ(manager->findPluginByKey(key, name, 0), record->pluginIndex) << record->uri << " key " << key;
        EXPECT_EQ(name, record->name.substr(0, 93)) << record->uri;
        EXPECT_LE(key.size(), 127u) << record->uri;
    }
    for (const char* package : { "calf.", "lsp-plug.in", "plugin.org.uk/swh", "gareus.org", "U6" })
        EXPECT_GT(perPackage[package], 0) << package << " among the " << listed << " listed";
    std::cout << "[ figure ] plug-ins whose keys read back: " << listed << " (calf " << perPackage["calf."] << ", lsp "
              << perPackage["lsp-plug.in"] << ", swh " << perPackage["plugin.org.uk/swh"] << ", x42 "
              << perPackage["gareus.org"] << ")\n";
}

// The probe of one plug-in reads that plug-in's description alone: beside a package of
// hundreds (LSP's take seconds to read) it ends well within its time. Here the other
// bundle's description is a pipe nobody writes, which a reader of it would wait on for ever.
TEST(Lv2ProbedPlugin, IsTriedWithoutReadingTheOtherPluginsDescriptions) {
    testsupport::TemporaryFolder lv2;
    copyInstalledBundle("eg-amp.lv2", lv2.getPath());
    writeDescribedBundle(lv2.file("stalled.lv2"), "urn:tarvex:stalled", "Stalled");
    std::filesystem::remove(lv2.file("stalled.lv2/plugin.ttl"));
    ASSERT_EQ(mkfifo(lv2.file("stalled.lv2/plugin.ttl").c_str(), 0600), 0);
    const std::string status =
        testsupport::runCommand("LV2_PATH='" + lv2.getPath() + "' timeout 60 '" + ZSP_PROBE_PROGRAM + "' '" +
                                ZSP_TRANSLATOR_LIBRARY + "' 0 " + ampUri + " >/dev/null 2>&1; echo $?");
    EXPECT_EQ(status, "0\n") << "the probe's exit status (124: it waited on the other description)";
}

TEST_F(Lv2TranslatedPlugins, RunThroughTheTranslatorWithControlPortsAsParameters) {
    addTranslator();
    ManagerSession manager;
    const int effectId = manager->loadPlugin(manager.index(ampName));
    ASSERT_GE(effectId, 0);
    ANEffect* amp = manager->findEffectById(effectId);
    const ZspEffect& record = *amp->getRecord();
    // Mono: two instances, one per side.
    EXPECT_EQ(record.numInputs, 2);
    EXPECT_EQ(record.numOutputs, 2);
    EXPECT_EQ(record.numParams, 1);
    EXPECT_EQ(record.flags & ZspFlagHasEditor, 0) << "eg-amp has no editor of its own";
    EXPECT_EQ(static_cast<std::uint32_t>(record.uniqueId), Lv2ClassId::fromUri(ampUri).data1);
    char text[ANEffect::textBufferSize] {};
    amp->dispatch(ZspOpGetParameterName, 0, 0, text);
    EXPECT_STREQ(text, "Gain");
    EXPECT_NEAR(amp->getRecord()->getParameter(amp->getRecord(), 0), 90.0f / 114.0f, 1e-6f) << "default 0 dB";
    const int compressor = manager->loadPlugin(manager.index("x42-comp - Dynamic Compressor Stereo"));
    ASSERT_GE(compressor, 0);
    const ZspEffect& stereo = *manager->findEffectById(compressor)->getRecord();
    EXPECT_EQ(stereo.numInputs, 2);
    EXPECT_NE(stereo.flags & ZspFlagHasEditor, 0) << "its X11 editor";
}

TEST_F(Lv2TranslatedPlugins, WithoutTheTranslatorTheAlertNamesItAndNoneIsListed) {
    std::vector<std::string> alerts;
    const AFxWarnings::Sink saved =
        AFxWarnings::setAlertSink([&alerts](const std::string& text) { alerts.push_back(text); });
    {
        ManagerSession manager;
        EXPECT_TRUE(translatedNames().empty());
        EXPECT_TRUE(manager->getTranslatorFolder().empty());
    }
    AFxWarnings::setAlertSink(saved);
    EXPECT_EQ(alerts, std::vector<std::string> { AFxManager::translatorMissingText });
}

TEST_F(Lv2TranslatedPlugins, AnEmptyLv2PathListsNone) {
    addTranslator();
    testsupport::EnvironmentScope empty("LV2_PATH", "");
    ManagerSession manager;
    EXPECT_TRUE(translatedNames().empty());
    EXPECT_EQ(Lv2PluginList::getEnumeratedCount(), 0);
}

std::vector<float> rawSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    for (float sample = 0.0f; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) samples.push_back(sample);
    return samples;
}

// sox makes the signal; lv2apply and ffmpeg's lv2 filter run eg-amp on it as the program does.
TEST_F(Lv2TranslatedPlugins, PeerAmpAtMinusSixDecibelsEqualsLv2applyAndFfmpeg) {
    addTranslator();
    const std::string in = lv2.file("in.wav"), byLv2apply = lv2.file("lv2apply.wav"), byFfmpeg = lv2.file("ff.wav");
    testsupport::runCommand("timeout 60 sox -n -r 48000 -c 1 -e floating-point -b 32 " + in +
                            " synth 1 sine 440 sine 3000 gain -3");
    testsupport::runCommand("timeout 60 lv2apply -i " + in + " -o " + byLv2apply + " -c gain -6 " + ampUri);
    testsupport::runCommand("timeout 60 ffmpeg -nostdin -v error -y -i " + in + " -af 'lv2=p=" +
                            "http\\\\://lv2plug.in/plugins/eg-amp:c=gain=-6' -c:a pcm_f32le " + byFfmpeg);
    for (const std::string& wav : { in, byLv2apply, byFfmpeg })
        testsupport::runCommand("timeout 60 sox " + wav + " -t f32 " + wav + ".raw 2>/dev/null");
    std::vector<float> samples = rawSamples(in + ".raw");
    const std::vector<float> lv2apply = rawSamples(byLv2apply + ".raw");
    const std::vector<float> ffmpeg = rawSamples(byFfmpeg + ".raw");
    ASSERT_EQ(samples.size(), 48000u);
    ASSERT_EQ(lv2apply.size(), samples.size());
    ASSERT_EQ(ffmpeg.size(), samples.size());

    ManagerSession manager;
    const int effectId = manager->loadPlugin(manager.index(ampName));
    ASSERT_GE(effectId, 0);
    ANEffect* amp = manager->findEffectById(effectId);
    ZspEffect* record = amp->getRecord();
    constexpr int block = 512;
    amp->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, 48000.0f);
    amp->dispatch(ZspOpSetBlockSize, 0, block);
    amp->dispatch(ZspOpOpen);
    amp->dispatch(ZspOpSwitch, 0, 1);
    record->setParameter(record, 0, (-6.0f + 90.0f) / 114.0f);
    char text[ANEffect::textBufferSize] {};
    amp->dispatch(ZspOpGetParameterText, 0, 0, text);
    EXPECT_STREQ(text, "-6.00");
    for (std::size_t done = 0; done < samples.size(); done += block) {
        float* at = samples.data() + done;
        // A mono slot hands its one buffer to both sides.
        float* inputs[] { at, at };
        float* outputs[] { at, at };
        record->processReplacing(record, inputs, outputs,
                                 static_cast<std::int32_t>(std::min<std::size_t>(block, samples.size() - done)));
    }
    float worstLv2apply = 0.0f, worstFfmpeg = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        worstLv2apply = std::max(worstLv2apply, std::fabs(samples[i] - lv2apply[i]));
        worstFfmpeg = std::max(worstFfmpeg, std::fabs(samples[i] - ffmpeg[i]));
    }
    EXPECT_LT(worstLv2apply, 1e-6f);
    EXPECT_LT(worstFfmpeg, 1e-6f);
}

// A mono plug-in on a stereo slot processes both sides, each as lv2apply does alone: the
// left a 440 Hz tone, the right a 3 kHz one, both through eg-amp at -6 dB.
TEST_F(Lv2TranslatedPlugins, PeerAMonoPluginOnTwoSidesProcessesEachAsLv2applyDoes) {
    addTranslator();
    constexpr std::size_t frames = 24000;
    std::vector<float> sides[2];
    std::vector<float> expected[2];
    const char* tones[2] { "sine 440", "sine 3000 gain -2" };
    for (int side = 0; side < 2; ++side) {
        const std::string in = lv2.file("side" + std::to_string(side) + ".wav");
        const std::string out = lv2.file("side" + std::to_string(side) + "-lv2apply.wav");
        testsupport::runCommand("timeout 60 sox -n -r 48000 -c 1 -e floating-point -b 32 " + in + " synth 0.5 " +
                                tones[side] + " gain -3");
        testsupport::runCommand("timeout 60 lv2apply -i " + in + " -o " + out + " -c gain -6 " + ampUri);
        for (const std::string& wav : { in, out })
            testsupport::runCommand("timeout 60 sox " + wav + " -t f32 " + wav + ".raw 2>/dev/null");
        sides[side] = rawSamples(in + ".raw");
        expected[side] = rawSamples(out + ".raw");
        ASSERT_EQ(sides[side].size(), frames);
        ASSERT_EQ(expected[side].size(), frames);
    }

    ManagerSession manager;
    const int effectId = manager->loadPlugin(manager.index(ampName));
    ASSERT_GE(effectId, 0);
    ZspEffect* record = manager->findEffectById(effectId)->getRecord();
    constexpr int block = 256;
    manager->findEffectById(effectId)->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, 48000.0f);
    manager->findEffectById(effectId)->dispatch(ZspOpSetBlockSize, 0, block);
    manager->findEffectById(effectId)->dispatch(ZspOpOpen);
    manager->findEffectById(effectId)->dispatch(ZspOpSwitch, 0, 1);
    record->setParameter(record, 0, (-6.0f + 90.0f) / 114.0f);
    std::vector<float> left(frames), right(frames);
    for (std::size_t done = 0; done < frames; done += block) {
        float* inputs[] { sides[0].data() + done, sides[1].data() + done };
        float* outputs[] { left.data() + done, right.data() + done };
        record->processReplacing(record, inputs, outputs,
                                 static_cast<std::int32_t>(std::min<std::size_t>(block, frames - done)));
    }
    float worst[2] {};
    for (std::size_t i = 0; i < frames; ++i) {
        worst[0] = std::max(worst[0], std::fabs(left[i] - expected[0][i]));
        worst[1] = std::max(worst[1], std::fabs(right[i] - expected[1][i]));
    }
    EXPECT_LT(worst[0], 1e-6f) << "left";
    EXPECT_LT(worst[1], 1e-6f) << "right";
}

// The effects device at a song position the test sets, with no start delay: what it plays
// up to that position reaches the plug-ins before the next block.
class PositionedEffectsDevice : public ZSPFXDevice {
public:
    double now { 0.0 };

protected:
    double songSeconds() const override { return now; }
    double startDelay() const override { return 0.0; }
};

// eg-amp's gain written in a master slot as three held values plays back through the
// effects device: each block of the signal sounds as lv2apply makes it at the gain written
// for the block's start, the first block (chased as a locate chases) included.
TEST_F(Lv2TranslatedPlugins, PeerAmpInAMasterSlotFollowsItsWrittenGainBlockByBlockAsLv2applyDoes) {
    addTranslator();
    struct Hold {
        double from;
        float decibels;
    };
    const Hold holds[] { { 0.0, -20.0f }, { 0.25, -6.0f }, { 0.5, 3.0f } };
    constexpr double seconds = 0.75;
    constexpr int rate = 48000;
    constexpr int block = 512;
    const std::string in = lv2.file("in.wav");
    testsupport::runCommand("timeout 60 sox -n -r 48000 -c 1 -e floating-point -b 32 " + in +
                            " synth 0.75 sine 440 gain -3");
    testsupport::runCommand("timeout 60 sox " + in + " -t f32 " + in + ".raw 2>/dev/null");
    std::vector<float> samples = rawSamples(in + ".raw");
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(seconds * rate));
    std::vector<std::vector<float>> expected;
    for (const Hold& hold : holds) {
        const std::string out = lv2.file("gain" + std::to_string(expected.size()) + ".wav");
        testsupport::runCommand("timeout 60 lv2apply -i " + in + " -o " + out + " -c gain " +
                                std::to_string(hold.decibels) + " " + ampUri);
        testsupport::runCommand("timeout 60 sox " + out + " -t f32 " + out + ".raw 2>/dev/null");
        expected.push_back(rawSamples(out + ".raw"));
        ASSERT_EQ(expected.back().size(), samples.size());
    }

    ManagerSession manager;
    FSharedHolder<PositionedEffectsDevice> device(new PositionedEffectsDevice);
    ASSERT_EQ(manager->setMasterEffect(0, manager.index(ampName)), 1);
    ANEffect* amp = manager->getMasterEffect(0);
    ASSERT_NE(amp, nullptr);
    amp->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    amp->dispatch(ZspOpSetBlockSize, 0, block);
    amp->setActive(true);
    const std::int32_t gain = AFxManager::makeAutomationCode(0, ANEffect::codeMasterParameter, 0);
    const auto normalised = [](float decibels) { return (decibels + 90.0f) / 114.0f; };
    for (std::size_t h = 0; h < std::size(holds); ++h) {
        const double end = h + 1 < std::size(holds) ? holds[h + 1].from : seconds;
        FSharedHolder<PParamEvent> point(new PParamEvent(holds[h].from, gain, normalised(holds[h].decibels)));
        point->setEndValue(normalised(holds[h].decibels));
        point->setLength(end - holds[h].from);
        // The first value is there before anything plays, as a locate chases it.
        if (h == 0) point->setKind(1);
        device->playEvent(point.get());
    }

    ZspEffect* record = amp->getRecord();
    int compared = 0;
    for (std::size_t done = 0; done < samples.size(); done += block) {
        device->now = static_cast<double>(done) / rate;
        device->tick();
        const std::size_t count = std::min<std::size_t>(block, samples.size() - done);
        std::vector<float> source(samples.begin() + done, samples.begin() + done + count);
        std::vector<float> left(count), right(count);
        float* inputs[] { source.data(), source.data() };
        float* outputs[] { left.data(), right.data() };
        record->processReplacing(record, inputs, outputs, static_cast<std::int32_t>(count));
        std::size_t h = 0;
        while (h + 1 < std::size(holds) && holds[h + 1].from < device->now) ++h;
        float worst = 0.0f;
        for (std::size_t i = 0; i < count; ++i)
            worst = std::max(
                { worst, std::fabs(left[i] - expected[h][done + i]), std::fabs(right[i] - expected[h][done + i]) });
        EXPECT_LT(worst, 1e-6f) << "the block at " << device->now << " s against " << holds[h].decibels << " dB";
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>((samples.size() + block - 1) / block));
    amp->setActive(false);
}

// eg-amp's gain in master slot 1 dragged in its editor while the transport runs and the effects
// device writes to the project's automation track, then read back, each block against lv2apply
// at the gain the lane gives for the block's start: through the device in an offline pass as
// the mixdown makes it, or through the audio mixdown itself.
void Lv2TranslatedPlugins::writeAndReadMasterGainMove(bool throughMixdown) {
    addTranslator();
    constexpr double seconds = 0.75;
    constexpr int rate = 48000;
    constexpr int block = 512;
    // The drag: pressed at the gain the plug-in starts with, then held at each gain.
    struct Move {
        double at;
        float decibels;
    };
    const Move moves[] { { 0.2, -20.0f }, { 0.4, -6.0f }, { 0.55, 3.0f } };
    constexpr double pressed = 0.1;
    constexpr double released = 0.6;
    const auto normalised = [](float decibels) { return (decibels + 90.0f) / 114.0f; };
    const std::string in = lv2.file("in.wav");
    testsupport::runCommand("timeout 60 sox -n -r 48000 -c 1 -e floating-point -b 32 " + in +
                            " synth 0.75 sine 440 gain -3");
    testsupport::runCommand("timeout 60 sox " + in + " -t f32 " + in + ".raw 2>/dev/null");
    const std::vector<float> samples = rawSamples(in + ".raw");
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(seconds * rate));

    // The program's pieces: its transport, the project whose root plays, the automation
    // player, and the effects device in the studio with the track the project keeps for it.
    TGTransport transport;
    transport.setPlayMode(TGTransport::offlinePlayMode);
    MProject project;
    FSharedHolder<MRoot> root(new MRoot("Song"));
    FSharedHolder<MContext> rootContext(new MContext(root.get()));
    project.setPlayFocus(nullptr, rootContext.get(), root.get());
    if (!MAutomationPlayer::get()) MAutomationPlayer::startUp();
    ManagerSession manager;
    FSharedHolder<ZSPFXDevice> device(new ZSPFXDevice);
    PStudio studio;
    ASSERT_TRUE(studio.addDevice(device.get(), 0));
    // As the studio starts it: the device follows the transport's ticks.
    ASSERT_TRUE(device->activate());
    PDeviceLink link;
    link.kind = PDeviceLink::kindDevice;
    link.name = ZSPFXDevice::deviceName;
    // The node holds the lane as well; the test's own hold ends with the test.
    FSharedHolder<MAutomationTrackEvent> lane(new MAutomationTrackEvent(root.get(), link));
    static_cast<MListNode*>(root->getNode())->insertEvent(lane.get());
    ASSERT_TRUE(lane->activate());
    MAutomationTrack& track = *lane->getAutomationTrack();
    ASSERT_EQ(device->getAutomation(), &track.getAutomation());

    ASSERT_EQ(manager->setMasterEffect(0, manager.index(ampName)), 1);
    ANEffect* amp = manager->getMasterEffect(0);
    ASSERT_NE(amp, nullptr);
    amp->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    amp->dispatch(ZspOpSetBlockSize, 0, block);
    amp->setActive(true);
    const float startGain = amp->getParameter(0);
    ASSERT_GT(std::fabs(startGain - normalised(-40.0f)), 0.1f) << "the gain set before reading differs";
    auto* gain =
        dynamic_cast<ZSPParamValue*>(amp->getParameterValues()->getValue(ZSPContainerValue::firstParameterTag));
    ASSERT_NE(gain, nullptr);
    const std::int32_t tag = AFxManager::makeAutomationCode(0, ANEffect::codeMasterParameter, 0);

    // Write: the slider's drag as the editor makes it, the transport running.
    device->getWriteValue()->userSetValue(1);
    const auto advance = [&](double to) { transport.advanceTo(TTime(TTimeDomain::secondsDomain, to)); };
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.start();
    advance(pressed);
    gain->lockUserEdit();
    gain->userSetValue(gain->getValue());
    for (const Move& move : moves) {
        advance(move.at);
        gain->userSetFloat(normalised(move.decibels));
    }
    advance(released);
    gain->unlockUserEdit();
    gain->userSetValue(gain->getValue());
    advance(seconds);
    transport.stop();
    FMessage idle(MAutomationTrack::idleMessage);
    track.handleMessage(&idle);
    device->getWriteValue()->userSetValue(0);

    // The lane as written: the gain at a time is the last point's at or before it, and
    // before the first point the first point's.
    std::vector<std::pair<double, float>> points;
    for (const MParamEvent* point : MAutoReduction::pointsOf(*lane->getPointList(), tag))
        points.emplace_back(point->getStart(), point->getValue());
    ASSERT_GE(points.size(), std::size(moves)) << "the move was written";
    EXPECT_NEAR(points.front().second, startGain, 1e-4) << "the press holds the gain the plug-in had";
    const auto laneAt = [&](double time) {
        float value = points.front().second;
        for (const auto& [start, written] : points)
            if (start <= time) value = written;
        return value;
    };
    for (const Move& move : moves)
        EXPECT_NEAR(laneAt(move.at + 0.01), normalised(move.decibels), 1e-4) << "the lane after " << move.at << " s";

    // lv2apply at each gain the lane holds.
    std::vector<float> gains;
    std::vector<std::vector<float>> expected;
    const auto expectedAt = [&](float value) -> const std::vector<float>& {
        for (std::size_t i = 0; i < gains.size(); ++i)
            if (std::fabs(gains[i] - value) < 1e-6f) return expected[i];
        const std::string out = lv2.file("gain" + std::to_string(gains.size()) + ".wav");
        const float decibels = value * 114.0f - 90.0f;
        testsupport::runCommand("timeout 60 lv2apply -i " + in + " -o " + out + " -c gain " + std::to_string(decibels) +
                                " " + ampUri);
        testsupport::runCommand("timeout 60 sox " + out + " -t f32 " + out + ".raw 2>/dev/null");
        gains.push_back(value);
        expected.push_back(rawSamples(out + ".raw"));
        return expected.back();
    };

    // Both reads end with the transport stopped and the device and the lane switched off.
    const auto finish = [&] {
        transport.stop();
        device->getReadValue()->userSetValue(0);
        device->deactivate();
        amp->setActive(false);
        lane->deactivate();
        project.setPlayFocus(nullptr, nullptr, nullptr);
    };
    if (!throughMixdown) {
        // Read, as the mixdown plays: the transport stopped and located at the start, its
        // offline clock advanced block by block.
        gain->userSetFloat(normalised(-40.0f));
        device->getReadValue()->userSetValue(1);
        transport.stop();
        transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
        ZspEffect* record = amp->getRecord();
        int compared = 0;
        float largest = 0.0f;
        for (std::size_t done = 0; done < samples.size(); done += block) {
            const double now = static_cast<double>(done) / rate;
            advance(now);
            const std::size_t count = std::min<std::size_t>(block, samples.size() - done);
            std::vector<float> source(samples.begin() + done, samples.begin() + done + count);
            std::vector<float> left(count), right(count);
            float* inputs[] { source.data(), source.data() };
            float* outputs[] { left.data(), right.data() };
            record->processReplacing(record, inputs, outputs, static_cast<std::int32_t>(count));
            const std::vector<float>& due = expectedAt(laneAt(now));
            ASSERT_EQ(due.size(), samples.size());
            float worst = 0.0f;
            for (std::size_t i = 0; i < count; ++i)
                worst = std::max({ worst, std::fabs(left[i] - due[done + i]), std::fabs(right[i] - due[done + i]) });
            EXPECT_LT(worst, 1e-6f) << "the block at " << now << " s against the lane's " << laneAt(now);
            largest = std::max(largest, worst);
            ++compared;
        }
        EXPECT_EQ(compared, static_cast<int>((samples.size() + block - 1) / block));
        std::cout << "[ figure ] the played master gain against lv2apply at the lane's gain, largest block difference: "
                  << 20.0 * std::log10(std::max(static_cast<double>(largest), 1e-12)) << " dBFS\n";
        finish();
        return;
    }
    // Read through the mixdown itself, the transport left where the write stopped: the
    // export locates it, and at each of the engine's blocks the slot plays that block of the
    // tone, as the engine's master insert would.
    gain->userSetFloat(normalised(-40.0f));
    device->getReadValue()->userSetValue(1);
    ASSERT_GE(transport.getClockPositionSeconds(), seconds - 0.02);
    transport.setPlayMode(0);
    ZspEffect* record = amp->getRecord();
    int compared = 0;
    float largest = 0.0f;
    struct MixdownHost : PAudioExportHost {
        bool hasAudioToExport() const override { return true; }
        double leftLocator() const override { return 0.0; }
        double rightLocator() const override { return seconds; }
        double projectSampleRate() const override { return rate; }
        double engineSampleRate() const override { return rate; }
        void stopTransport() override { TGTransport::get()->stop(); }
        double songPosition() const override { return TGTransport::get()->getPositionSeconds(); }
        void locate(double at) override { TGTransport::get()->forceLocate(TTime(TTimeDomain::secondsDomain, at)); }
        void setOfflineMode(bool on) override {
            TGTransport::get()->setPlayMode(on ? TGTransport::offlinePlayMode : 0);
        }
        void advanceOfflineClock(double at) override {
            TGTransport::get()->advanceTo(TTime(TTimeDomain::secondsDomain, at));
            if (block) block(at);
        }
        std::function<void(double)> block;
    } host;
    std::size_t done = 0;
    host.block = [&](double at) {
        const auto until = std::min(samples.size(), static_cast<std::size_t>(std::lround(at * rate)) + block);
        for (; done + block <= until; done += block) {
            const double now = static_cast<double>(done) / rate;
            std::vector<float> source(samples.begin() + done, samples.begin() + done + block);
            std::vector<float> left(block), right(block);
            float* inputs[] { source.data(), source.data() };
            float* outputs[] { left.data(), right.data() };
            record->processReplacing(record, inputs, outputs, block);
            const std::vector<float>& due = expectedAt(laneAt(now));
            ASSERT_EQ(due.size(), samples.size());
            float worst = 0.0f;
            for (int i = 0; i < block; ++i)
                worst = std::max({ worst, std::fabs(left[i] - due[done + i]), std::fabs(right[i] - due[done + i]) });
            EXPECT_LT(worst, 1e-6f) << "the block at " << now << " s against the lane's " << laneAt(now);
            largest = std::max(largest, worst);
            ++compared;
        }
    };
    {
        // The file handlers the export writes with are registered by the start-up hooks.
        FInitializer::runInitializers();
        EngineSession engine(exportEngineOptions(8));
        AGraphEnvironment environment;
        ExportSignalGraph graph(1);
        graph.start(environment);
        PAudioExportHost::install(&host);
        FSharedHolder<WaveEngine> wave(new WaveEngine);
        wave->setChannelCount(2);
        wave->setSampleSize(3);
        wave->setSampleRate(rate);
        wave->setMaxChannels(2);
        wave->initialize();
        FSharedHolder<PAudioExport> exporter(
            new PAudioExport(FNPath(lv2.file("mixdown.wav").c_str(), FNPath::fileKind)));
        exporter->addEngine(wave.get(), wave->getFileType());
        EXPECT_TRUE(exporter->render(host));
        PAudioExportHost::install(nullptr);
        graph.stop();
    }
    EXPECT_EQ(compared, static_cast<int>(samples.size() / block));
    std::cout << "[ figure ] the mixdown's master gain against lv2apply at the lane's gain, largest block difference: "
              << 20.0 * std::log10(std::max(static_cast<double>(largest), 1e-12)) << " dBFS\n";
    finish();
}

// eg-amp's gain in master slot 1, dragged in its editor while the transport runs and the
// effects device writes to the project's automation track: the lane holds the move, and
// read back through the device in an offline pass as the mixdown makes it, each block
// sounds as lv2apply makes the signal at the gain the lane gives for the block's start.
TEST_F(Lv2TranslatedPlugins, PeerAMasterGainMoveWrittenAndReadBackPlaysAsTheLaneShows) {
    writeAndReadMasterGainMove(false);
}

// The same move read back by the audio mixdown itself, on the engine's Null driver: the
// transport still stands where the write stopped, the export locates it at the left locator
// and advances its offline clock at each engine block, and each block of the tone through
// the slot sounds as lv2apply makes it at the gain the lane gives for the block's start.
TEST_F(Lv2TranslatedPlugins, PeerAMasterGainMoveWrittenAndReadBackPlaysInTheMixdownAsTheLaneShows) {
    writeAndReadMasterGainMove(true);
}

}  // namespace
