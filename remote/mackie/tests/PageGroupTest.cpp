// Page groups on the Mackie remote's bank: the effect groups' page count
// from the effect's parameters and their strip mapping, the selected-channel
// groups on a MIDI channel, paging limits and shared page values.

#include "remote/mackie/tests/MackieFixture.h"

#include "midi/PMidiChannel.h"
#include "remote/mackie/PMackieRemoteMixerBank.h"
#include "remote/mackie/PRemoteEffectPageGroup.h"
#include "remote/mackie/URemoteEffectValue.h"

using namespace mackietest;

namespace {

// "ZSP Effects": the send effect of slot 1 with a given number of parameters.
class EffectsDesk : public PDevice {
public:
    static constexpr std::int32_t firstParam { 0x120000 };

    EffectsDesk() : PDevice("ZSP Effects") { }
    ~EffectsDesk() override {
        for (auto& value : values) value->setClient(nullptr, 0);
    }
    void setParameterCount(int count) {
        for (auto& value : values) value->setClient(nullptr, 0);
        values.clear();
        for (int i = 0; i < count; ++i) {
            values.emplace_back(new UIntValue(0, 126));
            values.back()->setClient(this, firstParam + i);
        }
    }
    UValue* getParameter(std::int32_t id) const override {
        const std::int64_t index = std::int64_t(id) - firstParam;
        return index >= 0 && index < static_cast<std::int64_t>(values.size()) ? values[index].get() : nullptr;
    }
    void update(CmObject*, FChangeMessage) override { }

    std::vector<FSharedHolder<UIntValue>> values;
};

}  // namespace

class PageGroupTest : public MackieTest {
protected:
    void SetUp() override {
        MackieTest::SetUp();
        effects = new EffectsDesk;
        studio->addDevice(effects, 0);
        effects->release();
        // The bank resolves its devices when it is selected again.
        remote->refreshParameters();
        flush();
        tick();
        sent();
    }
    PMackieRemoteMixerBank& bank() const { return *static_cast<PMackieRemoteMixerBank*>(remote->getCurrentBank()); }
    PRemotePageGroup* group(const char* name) const {
        for (int i = 0; i < bank().pageGroupCount(); ++i)
            if (bank().pageGroupAt(i)->getName() == name) return bank().pageGroupAt(i);
        return nullptr;
    }
    PRemotePageGroup* current() const { return bank().getCurrentGroup(); }

    EffectsDesk* effects { nullptr };
};

TEST_F(PageGroupTest, EffectPagesFollowTheParameterCount) {
    auto* sendFx = static_cast<PRemoteEffectPageGroup*>(group("Send FX1"));
    ASSERT_NE(sendFx, nullptr);
    submit("Mackie", "Send FX1");
    ASSERT_EQ(current(), sendFx);
    struct Case {
        int parameters;
        int pages;
    };
    for (const Case c : { Case { 0, 1 }, Case { 1, 2 }, Case { 4, 2 }, Case { 5, 3 }, Case { 8, 3 }, Case { 9, 4 },
                          Case { 16, 5 }, Case { 17, 6 }, Case { 100, 26 } }) {
        effects->setParameterCount(c.parameters);
        sendFx->countPages();
        EXPECT_EQ(sendFx->getPageCount(), c.pages) << c.parameters << " parameters";
    }

    effects->setParameterCount(5);
    sendFx->countPages();
    ASSERT_TRUE(sendFx->setPage(2));
    EXPECT_FALSE(sendFx->setPage(3)) << "past the last page";
    for (int strip = 0; strip < 8; ++strip)
        EXPECT_EQ(sendFx->getStripParameter(strip) != nullptr, strip < 2) << "page 2, strip " << strip;
    EXPECT_EQ(sendFx->getStripParameter(0), effects->getParameter(EffectsDesk::firstParam + 4));

    effects->setParameterCount(16);
    sendFx->countPages();
    ASSERT_TRUE(sendFx->setPage(3));
    EXPECT_EQ(sendFx->stripTag(5), EffectsDesk::firstParam + 10);
    EXPECT_EQ(sendFx->getStripParameter(5), effects->getParameter(EffectsDesk::firstParam + 10));
    int line0 = -1;
    int line1 = -1;
    sendFx->getDisplayRows(line0, line1);
    EXPECT_EQ(std::make_pair(line0, line1), std::make_pair(3, 2)) << "parameter pages show names over values";
    EXPECT_EQ(sendFx->getCellWidths(), PMackieRemoteMixerBank::widthsB);
    ASSERT_TRUE(sendFx->setPage(0));
    EXPECT_NE(sendFx->getStripParameter(2), nullptr) << "page 0's strip 2 shows the effect's name";
    EXPECT_EQ(sendFx->getCellWidths(), PMackieRemoteMixerBank::widthsC);
}

TEST_F(PageGroupTest, TheEqGroupOnAMidiChannelIsNotAvailable) {
    auto* keys = new PMidiChannel("Keys", nullptr);
    desk->insertChannel(keys, channelCount);
    // As the mixer selects a channel: its selection and the channels' "Select" values.
    desk->selected().setMax(channelCount);
    desk->selected().setValue(channelCount);
    keys->getParameter(PUniRemote::selectedChannelTag)->setValue(1);
    flush();
    submit("Mackie", "EQ's");
    EXPECT_EQ(remote->rowText(3), "Not available" + std::string(42, ' '));
    EXPECT_EQ(remote->rowText(2).substr(21, 24), "Keys (MIDI)" + std::string(13, ' '));

    desk->selected().setValue(0);
    keys->getParameter(PUniRemote::selectedChannelTag)->setValue(0);
    desk->strip(0).value(PUniRemote::selectedChannelTag).setValue(1);
    flush();
    tick();
    EXPECT_EQ(remote->rowText(2).substr(21, 24), "Channel 1" + std::string(15, ' '))
        << "the group follows the selection";
    EXPECT_EQ(remote->rowText(3).find("Not available"), std::string::npos);
}

TEST_F(PageGroupTest, PagingStopsAtBothEndsAndSharedValuesPageTogether) {
    submit("Mackie", "EQ1");
    const std::string title = remote->rowText(2);
    EXPECT_EQ(title, PRemotePageGroup::title("EQ1", "Gain", 0, 5));
    sent();
    submit("Mackie", "Page Up");
    EXPECT_EQ(current()->getPage(), 0);
    EXPECT_EQ(remote->rowText(2), title) << "Page Up on page 0 changes nothing";
    EXPECT_TRUE(displayTexts(sent()).empty());

    submit("Mackie", "Page Down");
    EXPECT_EQ(remote->rowText(2), PRemotePageGroup::title("EQ1", "Freq", 1, 5));
    submit("Mackie", "EQ3");
    EXPECT_EQ(current()->getPage(), 1) << "the EQ bands share their page";
    EXPECT_EQ(remote->rowText(2), PRemotePageGroup::title("EQ3", "Freq", 1, 5));
    submit("Mackie", "Page Bottom");
    EXPECT_EQ(current()->getPage(), 4);
    submit("Mackie", "Page Down");
    EXPECT_EQ(current()->getPage(), 4) << "Page Down on the last page changes nothing";

    submit("Mackie", "FX Send2");
    submit("Mackie", "Page Down");
    submit("Mackie", "Page Down");
    submit("Mackie", "FX Send7");
    EXPECT_EQ(current()->getPage(), 2) << "the sends share their page";
    EXPECT_EQ(group("Pan")->getPage(), 0) << "the pan group keeps its own";

    const PRemotePageGroup* before = current();
    submit("Mackie", "FX Send7");
    EXPECT_EQ(current(), before) << "the current group selected again stays";
    EXPECT_EQ(current()->getPage(), 2);
}

TEST_F(PageGroupTest, EffectNamesDropTheValueTextAndTheFirstWord) {
    struct Case {
        const char* parameterName;
        const char* valueText;
        const char* name;
    };
    const Case cases[] {
        { "Insert Chorus Mix 50", "50", "Chorus Mix " },
        { "Slot Reverb", "", "Reverb" },
        { "Reverb", "", "Reverb" },
        { "FX 1 Delay 10", "1", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(URemoteEffectValue::effectName(c.parameterName, c.valueText), c.name) << c.parameterName;

    // Without the effect-choice parameter the slot shows no effect.
    URemoteEffectValue value(&bank(), 5057, 3, -1);
    CmText shown;
    value.toString(shown);
    EXPECT_STREQ(shown.getChars(), "No Effect");
}
