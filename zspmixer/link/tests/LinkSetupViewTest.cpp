#include "zspmixer/link/ZspLinkSetupView.h"

#include "collect/CmLinkedList.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UColumnView.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "storage/FDefaultPool.h"
#include "storage/UTranslator.h"
#include "storage/tests/BuiltInTranslations.h"
#include "transport/TransportDevice.h"
#include "zspmixer/link/ZSPLinkMidiDevice.h"
#include "zspmixer/link/ZspLink.h"
#include "zspmixer/link/ZspLinkEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Six driver ports of which 0, 2 and 5 can carry the link.
class SetupViewEngine : public ZspLinkEngine {
public:
    void setReceiverCallback(VE_ZspLinkReceiver, void*) override { }
    void setEventCallback(VE_ZspLinkEventReceiver, void*) override { }
    void setInput(int) override { }
    void setOutput(int) override { }
    void setActive(bool) override { }
    void setOnline(bool) override { }
    void setBitWidth(int) override { }
    void setTransmitTimecode(bool) override { }
    void setTimeOffset(int) override { }
    std::uint32_t getUniqueId() override { return 3; }
    double getNanoSeconds() override { return 1; }
    void writePacket(const void*, int, int, int) override { }
    void writeEvent(double, double, const unsigned char*, int) override { }
    void getNumPorts(std::int32_t* inputs, std::int32_t* outputs) override { *inputs = *outputs = 6; }
    void getPortInfo(int, int index, char* name, std::int16_t* info) override {
        std::snprintf(name, 64, "Port %d", index);
        *info = usable.count(index) != 0 ? 1 : 0;
    }
    void getSampleRate(std::int32_t* rate) override { *rate = 44100; }
    void getLatencies(std::int32_t* input, std::int32_t* output) override { *input = *output = 0; }
    void getDriverName(char* buffer) override { std::strcpy(buffer, "Fake"); }

    std::set<int> usable { 0, 2, 5 };
};

int setupViewAlerts = 0;
void countSetupViewAlert(const char*) {
    ++setupViewAlerts;
}

class LinkSetupViewTest : public testing::Test {
protected:
    void SetUp() override {
        setupViewAlerts = 0;
        ZspLinkSetupView::setAlertShower(&countSetupViewAlert);
        ZspLinkSetupView::resetWideWarning();
        link = new ZspLink(engine);
        ZspLink::setCurrent(link);
        midi = new ZSPLinkMidiDevice();
        ZSPLinkMidiDevice::setCurrent(midi);
    }
    void TearDown() override {
        if (view != nullptr) view->release();
        ZSPLinkMidiDevice::setCurrent(nullptr);
        ZspLink::setCurrent(nullptr);
        midi->release();
        link->release();
        ZspLinkSetupView::setAlertShower(nullptr);
    }
    ZspLinkSetupView& open() {
        view = new ZspLinkSetupView();
        return *view;
    }
    void user(std::int32_t tag, int value) { view->valueOf(tag)->userSetValue(value); }

    SetupViewEngine engine;
    ZspLink* link { nullptr };
    ZSPLinkMidiDevice* midi { nullptr };
    ZspLinkSetupView* view { nullptr };
};

TEST_F(LinkSetupViewTest, PortMenusListUsablePortsOnly) {
    struct Case {
        const char* name;
        int storedPort;
        int shownPosition;
        int chosenPosition;
        int resultingPort;
    };
    const Case cases[] {
        { "the third usable port is driver port 5", 0, 0, 2, 5 },
        { "a stored port that is not usable shows the first item", 1, 0, 1, 2 },
        { "a stored usable port is shown at its place", 2, 1, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link->setInputPort(c.storedPort);
        ZspLinkSetupView& page = open();
        EXPECT_EQ(page.valueOf(ZspLinkSetupView::inputTag)->getValue(), c.shownPosition);
        EXPECT_EQ(link->getInputPort(), c.storedPort) << "showing changes nothing";
        user(ZspLinkSetupView::inputTag, c.chosenPosition);
        EXPECT_EQ(link->getInputPort(), c.resultingPort);
        view->release();
        view = nullptr;
    }
}

TEST_F(LinkSetupViewTest, AClickRefillsThePortMenusFromTheDriver) {
    link->setInputPort(5);
    ZspLinkSetupView& page = open();
    EXPECT_EQ(page.valueOf(ZspLinkSetupView::inputTag)->getValue(), 2);
    engine.usable = { 1, 5 };
    page.mouseDown(UPoint(1, 1));
    EXPECT_EQ(page.valueOf(ZspLinkSetupView::inputTag)->getValue(), 1);
    EXPECT_EQ(page.valueOf(ZspLinkSetupView::inputTag)->getMax(), 1);
}

TEST_F(LinkSetupViewTest, DataOnlyWhileInactiveWarnsOnceWhenActiveFollows) {
    open();
    user(ZspLinkSetupView::dataOnlyTag, 1);
    EXPECT_EQ(link->getBitWidth(), 16);
    EXPECT_EQ(setupViewAlerts, 0);
    user(ZspLinkSetupView::activeTag, 1);
    EXPECT_TRUE(link->isActive());
    EXPECT_EQ(setupViewAlerts, 1);
    user(ZspLinkSetupView::activeTag, 0);
    user(ZspLinkSetupView::activeTag, 1);
    EXPECT_EQ(setupViewAlerts, 1) << "once per run";
}

TEST_F(LinkSetupViewTest, OnlineOnAnInactiveLinkSwitchesActiveAndTheTimecodeSource) {
    open();
    user(ZspLinkSetupView::onlineTag, 1);
    EXPECT_TRUE(link->isActive());
    EXPECT_TRUE(link->isOnline());
    EXPECT_EQ(view->valueOf(ZspLinkSetupView::activeTag)->getValue(), 1);
    const char* source =
        FDefaultPool::getGlobal()->getString(TransportDevice::defaultsSection, TransportDevice::timecodeSourceKey);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source, "ZSP System Link");
    user(ZspLinkSetupView::activeTag, 0);
    EXPECT_FALSE(link->isOnline());
    EXPECT_EQ(view->valueOf(ZspLinkSetupView::onlineTag)->getValue(), 0);
    EXPECT_STREQ(
        FDefaultPool::getGlobal()->getString(TransportDevice::defaultsSection, TransportDevice::timecodeSourceKey),
        "None");
}

TEST_F(LinkSetupViewTest, MidiPortCountsAreClampedAndShown) {
    open();
    user(ZspLinkSetupView::midiOutsTag, 20);
    EXPECT_EQ(midi->getNumInputs(), 16);
    EXPECT_EQ(view->valueOf(ZspLinkSetupView::midiOutsTag)->getValue(), 16);
    user(ZspLinkSetupView::midiInsTag, 3);
    EXPECT_EQ(midi->getNumOutputs(), 3);
}

TEST_F(LinkSetupViewTest, SendLampStaysLitThreeTicksAfterTheLastPacket) {
    ZspLinkSetupView& page = open();
    page.tick();
    const unsigned char bytes[4] {};
    struct Step {
        bool packet;
        bool lit;
    };
    const Step steps[] { { true, true },  { true, true },   { false, true },
                         { false, true }, { false, false }, { false, false } };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        if (step.packet) link->writeEvent(-1.0, 44100.0, bytes, 0);
        page.tick();
        EXPECT_EQ(page.getSendLamp()->isOn(), step.lit);
        EXPECT_FALSE(page.getReceiveLamp()->isOn());
    }
}

TEST(LinkPeerList, CellsShowNumberNameAndOnline) {
    ZspLinkPeer peer;
    std::strcpy(peer.name, "Studio B");
    peer.online = 1;
    struct Case {
        int column;
        int row;
        bool online;
        const char* text;
    };
    const Case cases[] { { 0, 0, true, "1" },   { 0, 4, true, "5" },    { 1, 0, true, "Studio B" },
                         { 2, 0, true, " * " }, { 2, 0, false, " - " }, { 3, 0, true, "" } };
    for (const Case& c : cases) {
        peer.online = c.online ? 1 : 0;
        EXPECT_EQ(ZspLinkPeerList::cellText(peer, c.column, c.row), c.text) << c.column << "," << c.row;
    }
}

TEST_F(LinkSetupViewTest, AnEditedNameBecomesTheMachineName) {
    open();
    ZspLinkPeerList list;
    UStringValue name("Edited Name");
    name.setClient(&list, ZspLinkPeerList::nameTag);
    list.update(&name, 1);
    EXPECT_EQ(link->getMachineName(), "Edited Name");
    UStringValue other("Other");
    other.setClient(&list, 1006);
    list.update(&other, 1);
    EXPECT_EQ(link->getMachineName(), "Edited Name");
}

// Keeps what a cell draws and whether the font was bold then; draws nothing.
class FontRecordingPort : public UDrawPort {
public:
    void setFont(const UFont& font) override { current = font; }
    const UFont& getFont() const override { return current; }
    void drawTextInRect(const char* text, const URect&, int, int) override {
        drawn.emplace_back(text, (current.getStyle() & UFont::styleBold) != 0);
    }
    UFont current;
    std::vector<std::pair<std::string, bool>> drawn;
};

std::vector<unsigned char> machineInfo(std::int32_t sender, const char* name) {
    std::vector<unsigned char> record(32 + 80);
    const std::int32_t size = 80;
    const std::int32_t type = 257;
    const double rate = 44100.0;
    std::memcpy(record.data() + 8, &size, 4);
    std::memcpy(record.data() + 20, &sender, 4);
    std::memcpy(record.data() + 24, &type, 4);
    std::memcpy(record.data() + 32, &rate, 8);
    record[32 + 47] = 1;
    std::strncpy(reinterpret_cast<char*>(record.data() + 32 + 48), name, 31);
    return record;
}

TEST_F(LinkSetupViewTest, OnlyThisMachinesRowIsDrawnBoldAndTheFontComesBack) {
    open();
    const auto own = static_cast<std::int32_t>(link->getLinkId());
    ASSERT_NE(own, 0);
    link->receivePacket(machineInfo(own + 1, "Studio B").data());
    link->receivePacket(machineInfo(own, "Studio A").data());
    ASSERT_EQ(link->getPeerCount(), 2);
    ZspLinkPeerList list;
    FontRecordingPort port;
    const std::vector<std::pair<std::string, bool>> expected {
        { "1", false }, { "Studio B", false }, { " - ", false }, { "2", true }, { "Studio A", true }, { " - ", true },
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) list.drawCell(&port, URect(0, 0, 40, 20), column, row);
    EXPECT_EQ(port.drawn, expected) << "the third row has no machine";
    EXPECT_EQ(port.current.getStyle() & UFont::styleBold, 0);
}

TEST_F(LinkSetupViewTest, FourGroupFramesHoldTheControlsAboveThePeerList) {
    ZspLinkSetupView& page = open();
    std::vector<std::vector<std::int32_t>> groups;
    int lastBottom = 0;
    const CmLinkedList* subviews = page.getSubviews();
    for (int i = 0; i < subviews->getCount(); ++i) {
        auto* group = dynamic_cast<UFrame*>(subviews->at(i));
        if (group == nullptr) continue;
        EXPECT_EQ(group->getStyle(), UFrame::etchedStyle);
        EXPECT_GE(group->getFrame().top, lastBottom) << "stacked";
        lastBottom = group->getFrame().bottom;
        std::vector<std::int32_t> tags;
        const CmLinkedList* controls = group->getSubviews();
        for (int j = 0; j < controls->getCount(); ++j) {
            auto* control = dynamic_cast<UControl*>(controls->at(j));
            if (control != nullptr && control->getValueObject() != nullptr && control->getValueObject()->getTag() != 0)
                tags.push_back(control->getValueObject()->getTag());
        }
        groups.push_back(tags);
    }
    const std::vector<std::vector<std::int32_t>> expected {
        { ZspLinkSetupView::activeTag, ZspLinkSetupView::dataOnlyTag, ZspLinkSetupView::inputTag,
          ZspLinkSetupView::outputTag },
        { ZspLinkSetupView::onlineTag, ZspLinkSetupView::offsetTag },
        { ZspLinkSetupView::midiInsTag, ZspLinkSetupView::midiOutsTag },
        { ZspLinkSetupView::networkTag, ZspLinkSetupView::keyTag },
    };
    EXPECT_EQ(groups, expected);
    EXPECT_GE(page.getPeerGrid()->getFrame().top, lastBottom);
    // The peer list shows its column titles above the rows.
    auto* header = dynamic_cast<UColumnView*>(page.getPeerGrid()->getHeaderView());
    ASSERT_NE(header, nullptr);
    std::vector<std::string> titles;
    const UColumnList* columns = page.getPeerGrid()->getColumnList();
    for (int i = 0; i < columns->getColumnCount(); ++i)
        titles.emplace_back(columns->getColumnAt(i)->getTitle().getChars());
    EXPECT_EQ(titles, (std::vector<std::string> { "N", "Device", "Online", "" }));
}

// The link listens nowhere until the user chooses a network; the key made at first use is
// shown to be copied, and one pasted from another machine is taken only when it is a key.
TEST_F(LinkSetupViewTest, TheNetworkIsChosenHereAndTheKeyIsShownAndTaken) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    defaults->setString(ZspLink::cableSection, ZspLink::cableKeyKey, "");
    defaults->setString(ZspLink::cableSection, ZspLink::cableInterfaceKey, "");
    ZspLink::applyCableDefaults();
    const std::string key = ZspLink::getCableKeyText();
    ASSERT_EQ(key.size(), 64U);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;

    ZspLinkSetupView& page = open();
    EXPECT_EQ(page.valueOf(ZspLinkSetupView::networkTag)->getValue(), 0) << "None";
    EXPECT_EQ(ZspLink::getCableInterface(), "");
    const std::vector<std::string>& names = page.getNetworkNames();
    const auto loopback = std::find(names.begin(), names.end(), "lo");
    ASSERT_NE(loopback, names.end());
    user(ZspLinkSetupView::networkTag, static_cast<int>(loopback - names.begin()) + 1);
    EXPECT_EQ(ZspLink::getCableInterface(), "lo");
    EXPECT_STREQ(defaults->getString(ZspLink::cableSection, ZspLink::cableInterfaceKey), "lo");

    auto* shown = dynamic_cast<UStringValue*>(page.valueOf(ZspLinkSetupView::keyTag));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown->getText().getChars()), key);
    const std::string pasted(64, 'a');
    for (const std::string& text : { std::string("not a key"), std::string(63, 'a'), std::string(64, 'g') }) {
        shown->setTextByUser(text.c_str());
        EXPECT_EQ(ZspLink::getCableKeyText(), key) << text;
        EXPECT_EQ(std::string(shown->getText().getChars()), key) << "shown again";
    }
    shown->setTextByUser(pasted.c_str());
    EXPECT_EQ(ZspLink::getCableKeyText(), pasted);
    EXPECT_STREQ(defaults->getString(ZspLink::cableSection, ZspLink::cableKeyKey), pasted.c_str());

    user(ZspLinkSetupView::networkTag, 0);
    EXPECT_EQ(ZspLink::getCableInterface(), "");
}

TEST(LinkSetupTexts, TheBuiltInTableTranslatesThem) {
    testsupport::expectBuiltInTranslations(
        {
            { "Active", "Actif", "Aktiv", "Activo" },
            { "QORN Input",
              "Entr\xC3\xA9"
              "e QORN",
              "QORN-Eingang", "Entrada QORN" },
            { "Online", "En ligne", "Online",
              "En l\xC3\xAD"
              "nea" },
            { "Offset",
              "D\xC3\xA9"
              "calage",
              "Versatz", "Desplazamiento" },
            { "Outs", "Sorties", "Aus", "Salidas" },
            { "Device", "Appareil", "Ger\xC3\xA4t", "Dispositivo" },
            { "Network",
              "R\xC3\xA9"
              "seau",
              "Netzwerk", "Red" },
        },
        { "Active QORN Ports for Data only", "QORN Output", "Ins    MIDI", ZspLinkSetupView::wideWarningText });
}

}  // namespace
