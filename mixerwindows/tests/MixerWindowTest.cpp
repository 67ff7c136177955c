#include "aoperator/views/AOpSurroundView.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "devices/PMixerGroup.h"
#include "devices/PMixerSetView.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "graphed/GContextMenu.h"
#include "gui/application/UController.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/UBlinkSwitch.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UValueBox.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/values/UValue.h"
#include "gui/views/UImage.h"
#include "gui/views/UScrollView.h"
#include "gui/views/UToolTipCollection.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQControlStrip.h"
#include "mixerwindows/JQMasterStrip.h"
#include "mixerwindows/JQMasterWindow.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQMixerSetView.h"
#include "mixerwindows/JQMixerWindow.h"
#include "mixerwindows/JQMultiOutputStrip.h"
#include "mixerwindows/JQMultiOutputView.h"
#include "mixerwindows/JQSmallMultiOutputView.h"
#include "mixerwindows/JQSmallOutputMultiFader.h"
#include "mixerwindows/JQSmallOutputMultiVu.h"
#include "mixerwindows/ZSPChannelNameEdit.h"
#include "mixerwindows/ZSPInputControl.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "mixerwindows/ZSPMeterControl.h"
#include "mixerwindows/ZSPSoloControl.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Keys.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "testsupport/ColourContrast.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMixerSet.h"
#include "zspmixer/ZSPMixerSettingsFile.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"
#include "zspmixer/ZSPVolumeScale.h"
#include "zspmixer/ZspMixerSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

namespace {

template <class T>
std::vector<T*> viewsOf(const UView& view) {
    std::vector<T*> found;
    const CmLinkedList* list = view.getSubviews();
    for (int i = 0; list != nullptr && i < list->getCount(); ++i)
        if (auto* typed = dynamic_cast<T*>(list->at(i))) found.push_back(typed);
    return found;
}

template <class T>
T* viewOn(const UView& view, const UValue* value) {
    for (T* control : viewsOf<T>(view))
        if (control->getValueObject() == value) return control;
    return nullptr;
}

// The tooltip a user gets over the point of the view.
std::string tipAt(UView& view, int x, int y) {
    UView* shown = UToolTipCollection::findTooltipView(&view, UPoint(x, y));
    return shown != nullptr ? shown->getTooltip().getChars() : "";
}

// Pixels inside each frame's border that read on the frame's ground: the label or symbol of
// the fewest in any of the switch's frames. grounds receives each frame's ground.
int leastInkOfFrames(USwitch& control, std::vector<std::uint32_t>* grounds = nullptr) {
    UBitmap* bitmap = control.getBitmap();
    DrawSurface* pixels = bitmap != nullptr ? bitmap->getHandle() : nullptr;
    const int frameHeight = control.getFrameHeight();
    if (pixels == nullptr || frameHeight <= 2) return 0;
    int least = -1;
    for (int top = 0; top + frameHeight <= bitmap->getHeight(); top += frameHeight) {
        std::map<std::uint32_t, int> counts;
        for (int y = top + 1; y < top + frameHeight - 1; ++y)
            for (int x = 1; x < bitmap->getWidth() - 1; ++x) ++counts[pixels->getColor(x, y) & 0xFFFFFFu];
        std::uint32_t ground = 0;
        const int ink = testsupport::readableInk(counts, &ground);
        if (grounds != nullptr) grounds->push_back(ground);
        least = least < 0 ? ink : std::min(least, ink);
    }
    return std::max(least, 0);
}

int bitmapIdOf(UImage* image) {
    auto* bitmap = dynamic_cast<UBitmapResource*>(image->getShownBitmap());
    return bitmap != nullptr ? bitmap->getId() : -1;
}

class MixerWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
    }
    void TearDown() override {
        if (window != nullptr) window->close();
        pump();
        mixer->release();
        JQMixerBitmaps::releaseAll();
        AOpSurroundView::releaseBitmaps();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }
    ZSPChannel* add(int number, bool stereo) {
        ZSPChannel* channel = mixer->createChannel(number, number >= ZSPChannel::firstSubmixer, stereo);
        channel->refreshParameters();
        return channel;
    }
    JQMixerWindow* open() {
        window = new JQMixerWindow(mixer);
        window->show();
        pump();
        return window;
    }
    UValue* value(ZSPChannel* channel, std::int32_t id) { return channel->getParameter(id); }

    testsupport::EngineSession session;
    PStudio studio;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    JQMixerWindow* window { nullptr };
    const UResModule* savedModule { nullptr };
};

// A stereo audio channel and a group channel: the strip's variant follows the channel.
TEST_F(MixerWindow, AudioAndGroupStripsShowTheirControls) {
    ZSPChannel* audio = add(0, true);
    ZSPChannel* group = add(ZSPChannel::firstSubmixer, true);
    open();
    ASSERT_EQ(window->getStripCount(), 2);
    JQChannelStrip& audioStrip = *window->getStrip(0);
    JQChannelStrip& groupStrip = *window->getStrip(1);
    EXPECT_EQ(audioStrip.getChannel(), audio);
    EXPECT_EQ(groupStrip.getChannel(), group);

    const std::vector<ZSPMeterControl*> meters = viewsOf<ZSPMeterControl>(audioStrip);
    ASSERT_EQ(meters.size(), 2u);
    for (ZSPMeterControl* meter : meters) {
        EXPECT_EQ(meter->getFrame().top, 101);
        EXPECT_EQ(meter->getFrame().getHeight(), 151);
    }
    EXPECT_NE(viewOn<UBitmapSlider>(audioStrip, value(audio, ZSPChannel::panId)), nullptr) << "pan slider";
    EXPECT_NE(viewOn<UBitmapSlider>(audioStrip, value(audio, ZSPChannel::volumeId)), nullptr) << "fader";
    EXPECT_NE(viewOn<USwitch>(audioStrip, value(audio, ZSPChannel::meterInputId)), nullptr);
    EXPECT_NE(viewOn<UBlinkSwitch>(audioStrip, value(audio, ZSPChannel::recordEnableId)), nullptr);
    EXPECT_EQ(bitmapIdOf(viewsOf<UImage>(audioStrip)[0]), JQMixerBitmaps::audioTop);
    EXPECT_EQ(bitmapIdOf(viewsOf<UImage>(audioStrip)[1]), JQMixerBitmaps::stereoFader);

    EXPECT_EQ(bitmapIdOf(viewsOf<UImage>(groupStrip)[0]), JQMixerBitmaps::groupTop);
    EXPECT_EQ(viewOn<USwitch>(groupStrip, value(group, ZSPChannel::meterInputId)), nullptr);
    EXPECT_EQ(viewOn<UBlinkSwitch>(groupStrip, value(group, ZSPChannel::recordEnableId)), nullptr);
}

TEST_F(MixerWindow, ASurroundPannerRebuildsTheStripLower) {
    ZSPChannel* mono = add(0, false);
    open();
    JQChannelStrip& strip = *window->getStrip(0);
    ASSERT_EQ(viewsOf<ZSPMeterControl>(strip).size(), 1u);
    value(mono, ZSPChannel::pannerKindId)->setValue(1);
    pump();
    const std::vector<ZSPMeterControl*> meters = viewsOf<ZSPMeterControl>(strip);
    ASSERT_EQ(meters.size(), 1u);
    EXPECT_EQ(meters[0]->getFrame().top, 130);
    EXPECT_EQ(bitmapIdOf(viewsOf<UImage>(strip)[1]), JQMixerBitmaps::monoSurroundFader);
    UBitmapSlider* fader = viewOn<UBitmapSlider>(strip, value(mono, ZSPChannel::volumeId));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->getFrame().top, 87 + 28);
    EXPECT_EQ(viewOn<UBitmapSlider>(strip, value(mono, ZSPChannel::panId)), nullptr) << "no pan slider";
    EXPECT_EQ(viewOn<USwitch>(strip, value(mono, ZSPChannel::clipId))->getFrame().top, 73 + 28);
}

// The strips follow the device: a new channel gets a strip, a removed one loses it, and the
// number labels count from 1.
TEST_F(MixerWindow, TheRowFollowsTheDevicesChannels) {
    add(0, false);
    open();
    ASSERT_EQ(window->getStripCount(), 1);
    ZSPChannel* second = add(1, false);
    pump();
    ASSERT_EQ(window->getStripCount(), 2);
    EXPECT_EQ(window->getStrip(1)->getChannel(), second);
    EXPECT_EQ(window->getStrip(1)->getIndex(), 1);
    EXPECT_EQ(window->getStrip(1)->getFrame().left, 60);
    mixer->removeChannel(mixer->channelAt(0));
    pump();
    ASSERT_EQ(window->getStripCount(), 1);
    EXPECT_EQ(window->getStrip(0)->getChannel(), second);
    EXPECT_EQ(window->getStrip(0)->getFrame().left, 0);
}

// The control strip's Mixer Set menu, chosen by the keys a user presses: the second stored
// set leaves the tracks' channels out and keeps the group channels; the first shows all again.
TEST_F(MixerWindow, TheMixerSetMenuChoosesTheStripsShown) {
    add(0, false);
    add(1, false);
    ZSPChannel* group = add(ZSPChannel::firstSubmixer, false);
    open();
    ASSERT_EQ(window->getStripCount(), 3);
    auto* control = viewsOf<JQControlStrip>(*window).at(0);
    ZSPMenuControl* sets = viewOn<ZSPMenuControl>(*control, window->getMixerSetValue());
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(tipAt(*control, sets->getFrame().left + 2, sets->getFrame().top + 2), "Mixer Set");
    const auto choose = [&](int downs) {
        std::int64_t delay = 20 * ms;
        for (int n = 0; n <= downs; ++n, delay += 20 * ms) {
            const int key = n < downs ? win::VK_DOWN : win::VK_RETURN;
            backend->pressKey(key, 0, false, delay);
            backend->releaseKey(key, false, delay + ms);
        }
        sets->mouseDown(UPoint(5, 5));
        pump();
    };
    choose(2);
    CmText shown;
    window->getMixerSetValue()->toString(shown);
    EXPECT_STREQ(shown.getChars(), " 2  All but Tracks");
    ASSERT_EQ(window->getStripCount(), 1) << "only the group channel";
    EXPECT_EQ(window->getStrip(0)->getChannel(), group);
    add(2, false);
    pump();
    EXPECT_EQ(window->getStripCount(), 1) << "a new track's channel stays out";
    choose(1);
    EXPECT_EQ(window->getStripCount(), 4);
    EXPECT_EQ(window->getStrip(0)->getChannel(), mixer->channelAt(0));
}

// The set chosen in the Mixer Set menu is the one the window's strip view follows: with the
// tracks' channels left out, the instrument channels (by their folder) and the group stay, in
// the device's order; a change of that set while it is shown takes a strip out and puts it back.
TEST_F(MixerWindow, TheStripsFollowTheChosenMixerSetAndItsChanges) {
    add(0, false);
    ZSPChannel* first = add(1, false);
    ZSPChannel* group = add(ZSPChannel::firstSubmixer, false);
    ZSPChannel* second = add(2, false);
    for (ZSPChannel* instrument : { first, second }) instrument->setKind(ZSPChannel::instrumentKind);
    open();
    const auto strips = [&] {
        std::vector<PChannel*> shown;
        for (int i = 0; i < window->getStripCount(); ++i) shown.push_back(window->getStrip(i)->getChannel());
        return shown;
    };
    const std::vector<PChannel*> inDeviceOrder { mixer->channelAt(0), mixer->channelAt(1), mixer->channelAt(2),
                                                 mixer->channelAt(3) };
    ASSERT_EQ(strips(), inDeviceOrder);
    auto* control = viewsOf<JQControlStrip>(*window).at(0);
    ZSPMenuControl* sets = viewOn<ZSPMenuControl>(*control, window->getMixerSetValue());
    ASSERT_NE(sets, nullptr);
    std::int64_t delay = 20 * ms;
    for (const int key : { win::VK_DOWN, win::VK_DOWN, win::VK_RETURN }) {
        backend->pressKey(key, 0, false, delay);
        backend->releaseKey(key, false, delay + ms);
        delay += 20 * ms;
    }
    sets->mouseDown(UPoint(5, 5));
    pump();

    ZSPMixerSet* chosen = mixer->getMixerSets().at(1);
    ASSERT_NE(chosen, nullptr);
    PMixerSetView* view = window->getSetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getSet(), chosen) << "the view follows the set chosen";
    EXPECT_EQ(view->getStripCount(), window->getStripCount()) << "the window's strips are the view's";
    std::vector<PChannel*> expected;
    for (PChannel* channel : inDeviceOrder)
        if (channel == first || channel == second || channel == group) expected.push_back(channel);
    EXPECT_EQ(strips(), expected);

    chosen->setChannelShown(ZSPMixerSet::groupsFolder, 0, false);
    pump();
    EXPECT_EQ(strips(), (std::vector<PChannel*> { first, second })) << "the group hidden in the chosen set";
    chosen->setChannelShown(ZSPMixerSet::groupsFolder, 0, true);
    pump();
    EXPECT_EQ(strips(), expected) << "and shown again, in its place";
    for (int i = 0; i < window->getStripCount(); ++i) EXPECT_EQ(window->getStrip(i)->getIndex(), i);
}

// A strip's name field is the channel name edit: text typed there becomes the channel's Name.
TEST_F(MixerWindow, TheStripsNameFieldIsTheChannelNameEdit) {
    ZSPChannel* channel = add(0, false);
    open();
    auto* edit = viewOn<ZSPChannelNameEdit>(*window->getStrip(0), value(channel, ZSPChannel::nameId));
    ASSERT_NE(edit, nullptr);
    UPoint inside(5, 5);
    edit->localToScreen(inside);
    backend->click({ inside.x, inside.y });
    pump();
    ASSERT_TRUE(edit->isEditing());
    for (int n = 0; n < 20; ++n) {
        backend->pressKey(win::VK_BACK, 0x08);
        backend->releaseKey(win::VK_BACK);
    }
    for (const char c : std::string("Bass")) {
        const int key = c >= 'a' && c <= 'z' ? c - 32 : c;
        backend->pressKey(key, static_cast<char32_t>(c));
        backend->releaseKey(key);
    }
    backend->pressKey(win::VK_RETURN, '\r');
    backend->releaseKey(win::VK_RETURN);
    pump();
    CmText typed;
    value(channel, ZSPChannel::nameId)->toString(typed);
    EXPECT_STREQ(typed.getChars(), "Bass");
}

TEST_F(MixerWindow, UpRaisesEachSelectedChannelAlone) {
    ZSPChannel* channels[] { add(0, false), add(1, false), add(2, false), add(3, false) };
    FSharedHolder<PMixerGroup> group(new PMixerGroup(mixer, "Group", { channels[0], channels[3] }));
    for (ZSPChannel* channel : channels) value(channel, ZSPChannel::volumeId)->setValue(20000);
    mixer->selectChannel(channels[0]);
    mixer->selectChannel(channels[1], true);
    mixer->selectChannel(channels[2], true);
    open();
    UKeyCode up(0, UKeyCode::codeUp, 0);
    EXPECT_TRUE(window->keyDown(up));
    const int expected[] { 20127, 20127, 20127, 20000 };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(value(channels[i], ZSPChannel::volumeId)->getValue(), expected[i]) << i;
    UKeyCode down(0, UKeyCode::codeDown, 0);
    window->keyDown(down);
    EXPECT_EQ(value(channels[0], ZSPChannel::volumeId)->getValue(), 20000);
    group->removeAllChannels();
}

TEST_F(MixerWindow, ArrowsStepTheCurrentChannel) {
    add(0, false);
    add(1, false);
    open();
    mixer->getParameter(ZSPMixerDevice::selectedChannelTag)->setValue(0);
    UKeyCode right(0, UKeyCode::codeRight, 0);
    window->keyDown(right);
    EXPECT_EQ(mixer->getSelectedChannel(0), mixer->channelAt(1));
}

// Mute of the selected channels; with none selected nothing changes and the action is taken.
TEST_F(MixerWindow, MuteActsOnTheSelectedChannels) {
    ZSPChannel* first = add(0, false);
    ZSPChannel* second = add(1, false);
    open();
    for (int i = 0; i < 2; ++i) mixer->channelAt(i)->getParameter(ZSPChannel::selectId)->setValue(0);
    FSharedHolder<GAction> mute(new GAction("Edit", "Mute"));
    FSharedHolder<FMessage> message(new FMessage(2000));
    message->addObjectAttribute(GAction::actionAttribute, mute.get(), false);
    EXPECT_EQ(window->handleMessage(message.get()), 1);
    EXPECT_EQ(value(first, ZSPChannel::muteId)->getValue(), 0);
    value(second, ZSPChannel::selectId)->setValue(1);
    EXPECT_EQ(window->handleMessage(message.get()), 1);
    EXPECT_EQ(value(first, ZSPChannel::muteId)->getValue(), 0);
    EXPECT_EQ(value(second, ZSPChannel::muteId)->getValue(), 1);
}

TEST_F(MixerWindow, OnlyTheWidthChanges) {
    add(0, false);
    open();
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits.left, 60);
    EXPECT_EQ(limits.right, 3060);
    EXPECT_EQ(limits.top, limits.bottom) << "the height stays";
}

// The control strip's switch shows the stereo master strip at the right edge; the window
// remembers the choice for the next time it opens.
TEST_F(MixerWindow, ShowMasterAddsTheMasterStripAndIsRemembered) {
    add(0, false);
    open();
    auto* controlStrip = viewsOf<JQControlStrip>(*window).at(0);
    USwitch* showSwitch = viewOn<USwitch>(*controlStrip, window->getShowMasterValue());
    ASSERT_NE(showSwitch, nullptr);
    EXPECT_EQ(window->getMasterView(), nullptr);
    const int rowRight = window->getRowView()->getFrame().right;

    window->getShowMasterValue()->userSetValue(1);
    pump();
    auto* master = dynamic_cast<JQMasterStrip*>(window->getMasterView());
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->getFrame().getWidth(), JQMasterStrip::width);
    EXPECT_EQ(master->getFrame().getHeight(), JQMasterStrip::height);
    EXPECT_EQ(window->getRowView()->getFrame().right, rowRight - JQMasterStrip::width);
    EXPECT_EQ(master->getFrame().left, window->getRowView()->getFrame().right);
    EXPECT_EQ(bitmapIdOf(master), JQMixerBitmaps::masterStrip);
    UValue* level = mixer->getParameter(ZSPMixerDevice::masterGainTag);
    UBitmapSlider* fader = viewOn<UBitmapSlider>(*master, level);
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->getFrame(), URect(37, 57, 53, 291));
    ZSPMasterOutputs& outputs = mixer->getMasterOutputs();
    EXPECT_NE(viewOn<UBitmapScale>(*master, outputs.getOutputMeter(0)), nullptr);
    EXPECT_NE(viewOn<UBitmapScale>(*master, outputs.getOutputMeter(1)), nullptr);
    EXPECT_STREQ(
        viewOn<USwitch>(*master, mixer->getParameter(ZSPMixerDevice::masterEffectsTag))->getTooltip().getChars(),
        "Show/Enable Master Insert");
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits.left, 60 + JQMasterStrip::width);
    EXPECT_EQ(limits.right, 3060 + JQMasterStrip::width);

    window->close();
    pump();
    window = nullptr;
    open();
    ASSERT_NE(window->getMasterView(), nullptr) << "shown again on reopening";
    window->getShowMasterValue()->userSetValue(0);
    pump();
    EXPECT_EQ(window->getMasterView(), nullptr);
    EXPECT_EQ(window->getRowView()->getFrame().right, rowRight);
}

// More than two speakers give the compact section: a meter strip per speaker (the first one
// wider), the fader strip and, from four speakers on, the badge. Back to stereo, the section
// is built again as the master strip without closing the window.
TEST_F(MixerWindow, ASurroundMasterIsCompactAndRebuildsAsStereo) {
    add(0, false);
    const auto arrange = [this](int count) {
        ZSPSpeakerArrangement arrangement;
        arrangement.setSpeakerCount(count);
        for (int i = 0; i < count; ++i) arrangement.getSpeaker(i)->setShortName(("S" + std::to_string(i)).c_str());
        mixer->getMasterOutputs().setSpeakerArrangement(arrangement,
                                                        mixer->getParameter(ZSPMixerDevice::masterFlagTag));
    };
    const struct {
        int speakers;
        bool badge;
    } layouts[] { { 6, true }, { 3, false } };
    for (const auto& layout : layouts) {
        arrange(layout.speakers);
        if (window == nullptr) open();
        window->getShowMasterValue()->userSetValue(1);
        window->showMaster(JQMixerWindow::rebuildMaster);
        pump();
        auto* compact = dynamic_cast<JQSmallMultiOutputView*>(window->getMasterView());
        ASSERT_NE(compact, nullptr) << layout.speakers;
        const std::vector<JQSmallOutputMultiVu*> strips = viewsOf<JQSmallOutputMultiVu>(*compact);
        ASSERT_EQ(static_cast<int>(strips.size()), layout.speakers);
        EXPECT_EQ(strips[0]->getFrame().getWidth(), 25);
        for (std::size_t i = 1; i < strips.size(); ++i) {
            EXPECT_EQ(strips[i]->getFrame().getWidth(), 19) << i;
            EXPECT_EQ(strips[i]->getFrame().left, strips[i - 1]->getFrame().right) << i;
        }
        const std::vector<JQSmallOutputMultiFader*> faders = viewsOf<JQSmallOutputMultiFader>(*compact);
        ASSERT_EQ(faders.size(), 1u);
        EXPECT_EQ(faders[0]->getFrame().getWidth(), 27);
        const int width = 25 + 19 * (layout.speakers - 1) + 27;
        EXPECT_EQ(compact->getFrame().getWidth(), width);
        bool badge = false;
        for (UImage* image : viewsOf<UImage>(*compact))
            badge = badge || bitmapIdOf(image) == JQMixerBitmaps::speakerBadge;
        EXPECT_EQ(badge, layout.badge) << layout.speakers;
        USwitch* write = viewOn<USwitch>(*compact, mixer->getWriteValue());
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(write->getFrame().left, width - 63);
        EXPECT_NE(viewOn<UBitmapScale>(*strips[1], mixer->getMasterOutputs().getOutputMeter(1)), nullptr);
    }
    arrange(2);
    window->showMaster(JQMixerWindow::rebuildMaster);
    pump();
    EXPECT_NE(dynamic_cast<JQMasterStrip*>(window->getMasterView()), nullptr) << "rebuilt as the stereo strip";
    EXPECT_EQ(window->getRowView()->getFrame().right, window->getMasterView()->getFrame().left);
}

// The switches' tips come through the framework's tooltips.
TEST_F(MixerWindow, SwitchesCarryTheirTips) {
    ZSPChannel* channel = add(0, false);
    open();
    JQChannelStrip& strip = *window->getStrip(0);
    EXPECT_STREQ(viewOn<USwitch>(strip, channel->getReadValue())->getTooltip().getChars(), "Read Automation");
    EXPECT_STREQ(viewOn<USwitch>(strip, channel->getWriteValue())->getTooltip().getChars(), "Write Automation");
    EXPECT_STREQ(viewOn<USwitch>(strip, value(channel, ZSPChannel::selectId))->getTooltip().getChars(),
                 "Select Channel");
}

// Every control of an audio strip and of the control strip tells what it is where the pointer
// rests on it, and every button's face shows its label or symbol in each of its states.
TEST_F(MixerWindow, EveryButtonNamesItselfOnItsFaceAndInItsTip) {
    add(0, true);
    open();
    JQChannelStrip& strip = *window->getStrip(0);
    struct Tip {
        int x;
        int y;
        const char* tip;
    };
    for (const Tip& c :
         { Tip { 20, 12, "Monitor (Ctrl+click chooses the input)" }, Tip { 9, 28, "Show/Enable FX" },
           Tip { 25, 28, "Show/Enable EQ" }, Tip { 45, 28, "Enable Inserts" }, Tip { 15, 44, "Solo" },
           Tip { 44, 44, "Mute" }, Tip { 30, 64, "Pan" }, Tip { 20, 80, "Peak Level" },
           Tip { 47, 80, "Clip (click to clear)" }, Tip { 44, 95, "Meter Input" }, Tip { 22, 200, "Volume" },
           Tip { 41, 200, "Meter (click: Peak Hold)" }, Tip { 30, 266, "Volume in dB, or Pan: whichever moved last" },
           Tip { 9, 283, "Write Automation" }, Tip { 25, 283, "Read Automation" }, Tip { 45, 283, "Record Enable" },
           Tip { 44, 302, "Select Channel" }, Tip { 30, 314, "Channel Name" }, Tip { 30, 330, "Output" } })
        EXPECT_EQ(tipAt(strip, c.x, c.y), c.tip) << "strip " << c.x << "," << c.y;
    auto* controls = viewsOf<JQControlStrip>(*window).at(0);
    for (const Tip& c :
         { Tip { 16, 42, "Read Automation for All" }, Tip { 44, 42, "Write Automation for All" },
           Tip { 30, 109, "Current Channel" }, Tip { 16, 132, "Copy Channel Settings" },
           Tip { 44, 132, "Paste Channel Settings" }, Tip { 29, 153, "Reset Channel" },
           Tip { 16, 252, "Fast Meter Fall-Off" }, Tip { 44, 252, "Peak Hold" }, Tip { 30, 310, "Show Master" } })
        EXPECT_EQ(tipAt(*controls, c.x, c.y), c.tip) << "control strip " << c.x << "," << c.y;

    constexpr int leastLabel { 5 };
    std::vector<USwitch*> buttons = viewsOf<USwitch>(strip);
    const std::vector<USwitch*> common = viewsOf<USwitch>(*controls);
    buttons.insert(buttons.end(), common.begin(), common.end());
    ASSERT_GE(buttons.size(), 20u);
    for (USwitch* button : buttons) {
        std::vector<std::uint32_t> grounds;
        const int ink = leastInkOfFrames(*button, &grounds);
        if (dynamic_cast<ZSPInputControl*>(button) == nullptr) {
            EXPECT_GE(ink, leastLabel) << button->getTooltip().getChars();
            continue;
        }
        // The monitor switch's face carries the input's name, written in black in every state.
        ASSERT_EQ(grounds.size(), 4u);
        for (const std::uint32_t ground : grounds)
            EXPECT_GE(testsupport::contrastRatio(0x000000, ground), testsupport::readableContrast)
                << std::hex << ground;
    }
}

// The box under the fader reads the fader's level in dB as it moves, and the pan's side and
// distance from the centre when the pan moves.
TEST_F(MixerWindow, TheReadoutFollowsTheFaderInDecibelsAndThePanByItsPosition) {
    ZSPChannel* channel = add(0, true);
    open();
    JQChannelStrip& strip = *window->getStrip(0);
    UValueBox* readout = viewsOf<UValueBox>(strip).at(0);
    UBitmapSlider* fader = viewOn<UBitmapSlider>(strip, value(channel, ZSPChannel::volumeId));
    UBitmapSlider* pan = viewOn<UBitmapSlider>(strip, value(channel, ZSPChannel::panId));
    ASSERT_NE(fader, nullptr);
    ASSERT_NE(pan, nullptr);
    const auto shown = [&] {
        pump();
        CmText text;
        readout->getText(text);
        return std::string(text.getChars());
    };
    EXPECT_EQ(shown(), "0.00") << "the level at opening";

    const auto faderAt = [](double decibels) { return ZSPVolumeScale::gainToFader(std::pow(10.0, decibels / 20.0)); };
    for (const double decibels : { -6.0, -20.0, -40.0, 3.0 }) {
        fader->getValueObject()->userSetValue(faderAt(decibels));
        const std::string text = shown();
        EXPECT_NEAR(std::atof(text.c_str()), decibels, 0.05) << text;
    }
    struct Level {
        int fader;
        const char* text;
    };
    for (const Level& c : { Level { 0, "-oo" }, Level { 25856, "0.00" }, Level { 32767, "6.02" } }) {
        fader->getValueObject()->userSetValue(c.fader);
        EXPECT_EQ(shown(), c.text) << c.fader;
    }

    struct Position {
        int pan;
        const char* text;
    };
    for (const Position& c : { Position { 0, "L 64" }, Position { 8192, "L 32" }, Position { 16383, "<C>" },
                               Position { 24576, "R 33" }, Position { 32767, "R 64" } }) {
        pan->getValueObject()->userSetValue(c.pan);
        EXPECT_EQ(shown(), c.text) << c.pan;
    }
    fader->getValueObject()->userSetValue(25856);
    EXPECT_EQ(shown(), "0.00") << "the fader moved again";
}

// Sizing the window stretches the row of strips beside the control strip: more strips show,
// the height stays.
TEST_F(MixerWindow, SizingTheWindowStretchesTheRowOfStrips) {
    for (int number = 0; number < 6; ++number) add(number, false);
    open();
    UScrollView* row = window->getRowView();
    const int height = window->getClientRect().getHeight();
    const URect frame = window->getFrame();
    for (const int wider : { 240, 120, 0 }) {
        URect sized = frame;
        sized.right = frame.left + window->getFrame().getWidth() - window->getClientRect().getWidth() +
                      JQControlStrip::width + 120 + wider;
        window->setFrame(sized, true);
        pump();
        const URect client = window->getClientRect();
        EXPECT_EQ(client.getHeight(), height);
        EXPECT_EQ(row->getFrame().left, JQControlStrip::width) << "the row starts after the control strip";
        EXPECT_EQ(row->getFrame().right, client.getWidth()) << "and reaches the window's right edge";
        URect viewport;
        row->getViewportRect(viewport);
        EXPECT_EQ(viewport.getWidth(), client.getWidth() - JQControlStrip::width);
    }
}

// A click on a meter toggles the mixer's peak hold; the solo switch shows solo defeat held down.
TEST_F(MixerWindow, MeterClickAndSoloDefeat) {
    ZSPChannel* channel = add(0, false);
    open();
    JQChannelStrip& strip = *window->getStrip(0);
    UValue* hold = mixer->getParameter(ZSPMixerDevice::meterHoldTag);
    const int before = hold->getValue();
    viewsOf<ZSPMeterControl>(strip)[0]->mouseDown(UPoint(2, 2));
    EXPECT_EQ(hold->getValue(), before == 0 ? 1 : 0);
    ZSPSoloControl* solo = viewsOf<ZSPSoloControl>(strip)[0];
    value(channel, ZSPChannel::soloDefeatId)->setValue(1);
    solo->drawSubviews(solo->getFrame());
    EXPECT_TRUE(solo->isHilited());
    value(channel, ZSPChannel::soloDefeatId)->setValue(0);
    solo->drawSubviews(solo->getFrame());
    EXPECT_FALSE(solo->isHilited());
}

}  // namespace

namespace {

// The device's window kind 1000 opens one mixer window and brings it back to the front after.
// The device's master window: the stereo strip, or one strip per speaker with the centre
// strip carrying the automation switches; its size is its content's and cannot change.
TEST_F(MixerWindow, TheMasterWindowFollowsTheSpeakers) {
    JQMixerWindow::startUp();
    auto* master = dynamic_cast<JQMasterWindow*>(mixer->openWindow(ZSPMixerDevice::masterWindow));
    ASSERT_NE(master, nullptr);
    pump();
    EXPECT_EQ(mixer->openWindow(ZSPMixerDevice::masterWindow), master) << "one master window";
    ASSERT_NE(dynamic_cast<JQMasterStrip*>(master->getContent()), nullptr);
    URect limits;
    master->getSizeLimits(limits);
    EXPECT_EQ(limits, URect(JQMasterStrip::width, JQMasterStrip::height, JQMasterStrip::width, JQMasterStrip::height));
    EXPECT_EQ(master->getClientRect().getWidth(), JQMasterStrip::width);

    const struct {
        int speakers;
        int centre;
        std::vector<int> backgrounds;
    } layouts[] {
        { 6,
          3,
          { JQMixerBitmaps::firstOutputStrip, JQMixerBitmaps::otherOutputStrip, JQMixerBitmaps::otherOutputStrip,
            JQMixerBitmaps::centreOutputStrip, JQMixerBitmaps::otherOutputStrip, JQMixerBitmaps::lastOutputStrip } },
        { 3,
          1,
          { JQMixerBitmaps::firstOutputStrip, JQMixerBitmaps::centreOutputStrip, JQMixerBitmaps::lastOutputStrip } },
    };
    for (const auto& layout : layouts) {
        ZSPSpeakerArrangement arrangement;
        arrangement.setSpeakerCount(layout.speakers);
        mixer->getMasterOutputs().setSpeakerArrangement(arrangement,
                                                        mixer->getParameter(ZSPMixerDevice::masterFlagTag));
        master->layout();
        pump();
        auto* view = dynamic_cast<JQMultiOutputView*>(master->getContent());
        ASSERT_NE(view, nullptr) << layout.speakers;
        const std::vector<JQMultiOutputStrip*> strips = viewsOf<JQMultiOutputStrip>(*view);
        ASSERT_EQ(strips.size(), layout.backgrounds.size());
        for (std::size_t i = 0; i < strips.size(); ++i) {
            EXPECT_EQ(bitmapIdOf(strips[i]), layout.backgrounds[i]) << layout.speakers << " speakers, strip " << i;
            EXPECT_EQ(strips[i]->getOutputChannel(), static_cast<int>(i));
            const bool switches = viewOn<USwitch>(*strips[i], mixer->getReadValue()) != nullptr;
            EXPECT_EQ(switches, static_cast<int>(i) == layout.centre) << layout.speakers << " speakers, strip " << i;
        }
        EXPECT_EQ(view->getFrame().getWidth(), static_cast<int>(strips.size()) * strips[0]->getFrame().getWidth());
        master->getSizeLimits(limits);
        EXPECT_EQ(limits.left, view->getFrame().getWidth());
        EXPECT_EQ(limits.right, view->getFrame().getWidth()) << "the size follows the content";
    }
    master->close();
    pump();
    JQMixerWindow::shutDown();
}

TEST_F(MixerWindow, TheDeviceOpensOneMixerWindow) {
    add(0, false);
    JQMixerWindow::startUp();
    auto* first = dynamic_cast<JQMixerWindow*>(mixer->openWindow(ZSPMixerDevice::mixerWindow));
    ASSERT_NE(first, nullptr);
    window = first;
    pump();
    EXPECT_EQ(mixer->openWindow(ZSPMixerDevice::mixerWindow), first);
    EXPECT_EQ(mixer->getChannelMeterUsers(), 1) << "the open window counts as a meter user";
    JQMixerWindow::shutDown();
    EXPECT_EQ(mixer->openWindow(ZSPMixerDevice::mixerWindow), nullptr) << "no maker after the shut-down";
}

}  // namespace

namespace {

std::vector<int> settingsCommandsHeard;

bool recordSettingsCommand(ZSPMixerDevice*, int command) {
    settingsCommandsHeard.push_back(command);
    return true;
}

FSharedHolder<FMessage> chosenItem(std::int32_t tag) {
    FSharedHolder<FMessage> chosen(new FMessage(UController::menuChosenMessage));
    chosen->addIntAttribute(UController::tagAttribute, tag);
    return chosen;
}

}  // namespace

// The window's own context menu: Link and Unlink, then the four pairs of mixer settings
// commands, each pair after a separator. Link groups the selected channels, Unlink
// dissolves the group again.
TEST_F(MixerWindow, TheContextMenuLinksTheSelectedChannels) {
    ZSPChannel* channels[] { add(0, false), add(1, false), add(2, false) };
    open();
    for (ZSPChannel* channel : channels) value(channel, ZSPChannel::selectId)->setValue(0);
    value(channels[0], ZSPChannel::selectId)->setValue(1);
    value(channels[2], ZSPChannel::selectId)->setValue(1);
    GContextMenu menu(GContextMenu::editorTitle, window);
    FSharedHolder<FMessage> ask(new FMessage(UContextMenu::contextMenuMessage));
    ask->addObjectAttribute(UContextMenu::contextMenuAttribute, &menu, false);
    EXPECT_EQ(window->handleMessage(ask.get()), 1) << "the message counts as handled";

    const struct {
        const char* text;
        std::int32_t tag;
    } expected[] {
        { "Link Channels", -1 },
        { "Unlink Channels", -1 },
        { "-", -1 },
        { "Save Selected Channels", 5103 },
        { "Load Selected Channels", 5104 },
        { "-", -1 },
        { "Save Master and Sends", 5105 },
        { "Load Master and Sends", 5106 },
        { "-", -1 },
        { "Save Master Fx", 5107 },
        { "Load Master Fx", 5108 },
        { "-", -1 },
        { "Save All Mixer Settings", 5109 },
        { "Load All Mixer Settings", 5110 },
    };
    ASSERT_EQ(menu.getItemCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < menu.getItemCount(); ++i) {
        UMenuItem* item = menu.getMenu()->getItemAt(i);
        EXPECT_EQ(item->getText(), expected[i].text) << i;
        if (expected[i].tag >= 0) {
            EXPECT_EQ(item->getTag(), expected[i].tag) << i;
        }
    }

    EXPECT_EQ(menu.handleMessage(chosenItem(menu.getMenu()->getItemAt(0)->getTag()).get()), 1);
    PMixerGroup* group = channels[0]->getMixerGroup();
    ASSERT_NE(group, nullptr) << "Link Channels";
    EXPECT_EQ(channels[2]->getMixerGroup(), group);
    EXPECT_EQ(channels[1]->getMixerGroup(), nullptr) << "not selected";

    menu.handleMessage(chosenItem(menu.getMenu()->getItemAt(1)->getTag()).get());
    EXPECT_EQ(channels[0]->getMixerGroup(), nullptr) << "Unlink Channels";
    EXPECT_EQ(channels[2]->getMixerGroup(), nullptr);
}

namespace {

// The mixer window, noting the items of each context menu it was asked to fill.
class MenuNotingMixerWindow : public JQMixerWindow {
public:
    using JQMixerWindow::JQMixerWindow;

    int handleMessage(FMessage* message) override {
        const int answer = JQMixerWindow::handleMessage(message);
        if (message == nullptr || !message->isId(UContextMenu::contextMenuMessage)) return answer;
        auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
        menus.emplace_back();
        for (int i = 0; menu != nullptr && i < menu->getItemCount(); ++i)
            menus.back().emplace_back(menu->getMenu()->getItemAt(i)->getText().getChars());
        return answer;
    }

    std::vector<std::vector<std::string>> menus;
};

}  // namespace

// A right click on any control of a strip climbs past the control to the window's menu.
TEST_F(MixerWindow, ARightClickOnAStripsControlOpensTheContextMenu) {
    ZSPChannel* channel = add(0, false);
    auto* noting = new MenuNotingMixerWindow(mixer);
    window = noting;
    window->show();
    pump();
    JQChannelStrip& strip = *window->getStrip(0);
    const struct {
        const char* name;
        UView* control;
    } controls[] { { "fader", viewOn<UBitmapSlider>(strip, value(channel, ZSPChannel::volumeId)) },
                   { "pan", viewOn<UBitmapSlider>(strip, value(channel, ZSPChannel::panId)) },
                   { "mute", viewOn<USwitch>(strip, value(channel, ZSPChannel::muteId)) } };
    for (const auto& c : controls) {
        ASSERT_NE(c.control, nullptr) << c.name;
        noting->menus.clear();
        UPoint point(c.control->getFrame().getWidth() / 2, c.control->getFrame().getHeight() / 2);
        c.control->localToScreen(point);
        backend->moveMouse({ point.x, point.y });
        backend->click({ point.x, point.y }, win::MouseButton::right, ms);
        backend->pressKey(win::VK_ESCAPE, 0, false, 50 * ms);
        runFor(300 * ms);
        ASSERT_EQ(noting->menus.size(), 1u) << c.name << ": the window was asked for its menu";
        ASSERT_FALSE(noting->menus[0].empty()) << c.name;
        EXPECT_EQ(noting->menus[0].front(), "Link Channels") << c.name;
    }
}

// A chosen settings item goes to the device's settings command; other tags do not.
TEST_F(MixerWindow, SettingsItemsReachTheDevice) {
    add(0, false);
    open();
    settingsCommandsHeard.clear();
    ZSPMixerDevice::setSettingsHandler(&recordSettingsCommand);
    for (std::int32_t tag : { 5102, 5103, 5106, 5110, 5111, 0 }) window->handleMessage(chosenItem(tag).get());
    ZSPMixerDevice::setSettingsHandler(nullptr);
    EXPECT_EQ(settingsCommandsHeard, (std::vector<int> { 5103, 5106, 5110 }));
    EXPECT_FALSE(mixer->mixerSettingsCommand(5109)) << "without a settings file handler nothing is done";
}

// With the settings files' handler, choosing the window menu's Save and Load All items asks
// for a file, writes it, and brings the channel back as it was saved.
TEST_F(MixerWindow, TheMenusSettingsItemsSaveAndLoadAMixerSettingsFile) {
    ZSPChannel* channel = add(0, false);
    open();
    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedFileDialog dialog(folder.getPath());
    dialog.name = "Window.zmx";
    ZSPMixerSettingsFile::install();
    GContextMenu menu(GContextMenu::editorTitle, window);
    FSharedHolder<FMessage> ask(new FMessage(UContextMenu::contextMenuMessage));
    ask->addObjectAttribute(UContextMenu::contextMenuAttribute, &menu, false);
    ASSERT_EQ(window->handleMessage(ask.get()), 1);
    // As the menu does when the item is chosen: the item's target hears its tag.
    auto choose = [&](const char* text) {
        for (int i = 0; i < menu.getItemCount(); ++i) {
            UMenuItem* item = menu.getMenu()->getItemAt(i);
            if (item->getText() == text && item->getTarget() != nullptr)
                return item->getTarget()->handleMessage(chosenItem(item->getTag()).get());
        }
        ADD_FAILURE() << text;
        return 0;
    };
    UValue& volume = *channel->getParameter(ZSPChannel::volumeId);
    volume.setValue(14000);
    choose("Save All Mixer Settings");
    volume.setValue(2);
    choose("Load All Mixer Settings");
    ZSPMixerDevice::setSettingsHandler(nullptr);
    EXPECT_EQ(volume.getValue(), 14000);
    EXPECT_EQ(testsupport::contentsOf(folder.file("Window.zmx")).substr(8, 4), "ZSMX");
    EXPECT_EQ(dialog.captions,
              (std::vector<std::string> { "Save All ZSP Mixer Settings", "Load All ZSP Mixer Settings" }));
}

namespace {

// A mixer set of the window's folders showing only the channels of one folder, all but those
// hidden.
struct SetShape {
    const char* name;
    int folder;
    std::vector<int> hidden;
};

// The device's sets made those given, as a record holding them would make them.
void holdSets(ZSPMixerDevice& device, const std::vector<SetShape>& shapes) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->swap = 1;
    {
        FStreamArchive out(stream.get(), true);
        ASSERT_TRUE(stream->writeInt32(static_cast<std::int32_t>(shapes.size())));
        ASSERT_TRUE(stream->writeInt16(ZspMixerSets::formatMark));
        for (const SetShape& shape : shapes) {
            FSharedHolder<ZSPMixerSet> set(new ZSPMixerSet(shape.name));
            for (int f = 0; f < set->getFolderCount(); ++f) set->setFolderFlag(f, f == shape.folder);
            for (int channel : shape.hidden) set->setChannelShown(shape.folder, channel, false);
            ASSERT_TRUE(set->writeTo(&out));
        }
    }
    stream->rewind();
    FStreamArchive in(stream.get(), false);
    FSharedHolder<ZspMixerSets> read(new ZspMixerSets);
    ASSERT_TRUE(read->readFrom(&in));
    device.getMixerSets().assign(*read);
}

}  // namespace

// Mixer sets loaded with the master while the window is open: the window shows the first set
// loaded, and its Mixer Set menu offers every set loaded, more or fewer than it held before,
// none of them "???".
TEST_F(MixerWindow, LoadedMixerSetsShowTheFirstAndAllOfThemInTheMenu) {
    ZSPChannel* first = add(0, false);
    ZSPChannel* second = add(1, false);
    add(ZSPChannel::firstSubmixer, false);
    open();
    auto* control = viewsOf<JQControlStrip>(*window).at(0);
    ZSPMenuControl* menuControl = viewOn<ZSPMenuControl>(*control, window->getMixerSetValue());
    ASSERT_NE(menuControl, nullptr);
    // The menu pops up with no item lit: the first Down lights the first set.
    const auto choose = [&](int downs) {
        std::int64_t delay = 20 * ms;
        for (int n = 0; n <= downs; ++n, delay += 20 * ms) {
            const int key = n < downs ? win::VK_DOWN : win::VK_RETURN;
            backend->pressKey(key, 0, false, delay);
            backend->releaseKey(key, false, delay + ms);
        }
        menuControl->mouseDown(UPoint(5, 5));
        pump();
    };
    const auto menuTexts = [&] {
        FSharedHolder<UMenu> menu(menuControl->buildValueMenu());
        std::vector<std::string> texts;
        for (int i = 0; i < menu->getItemCount(); ++i) texts.emplace_back(menu->getItemAt(i)->getText().getChars());
        return texts;
    };
    const auto shown = [&] {
        CmText text;
        window->getMixerSetValue()->toString(text);
        return std::string(text.getChars());
    };

    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedFileDialog dialog(folder.getPath());
    ZSPMixerSettingsFile::install();
    // Saved from another mixer, loaded into the window's from its context menu.
    const auto load = [&](const char* name, const std::vector<SetShape>& sets) {
        FSharedHolder<ZSPMixerDevice> source(new ZSPMixerDevice);
        holdSets(*source, sets);
        dialog.name = name;
        ASSERT_TRUE(source->mixerSettingsCommand(5105));
        GContextMenu menu(GContextMenu::editorTitle, window);
        FSharedHolder<FMessage> ask(new FMessage(UContextMenu::contextMenuMessage));
        ask->addObjectAttribute(UContextMenu::contextMenuAttribute, &menu, false);
        ASSERT_EQ(window->handleMessage(ask.get()), 1);
        for (int i = 0; i < menu.getItemCount(); ++i) {
            UMenuItem* item = menu.getMenu()->getItemAt(i);
            if (item->getText() == "Load Master and Sends")
                item->getTarget()->handleMessage(chosenItem(item->getTag()).get());
        }
        pump();
    };

    choose(2);
    ASSERT_EQ(shown(), " 2  All but Tracks");
    load("Three.zmx", { { "First Track", ZSPMixerSet::channelsFolder, { 1 } },
                        { "Groups", ZSPMixerSet::groupsFolder, {} },
                        { "Second Track", ZSPMixerSet::channelsFolder, { 0 } } });
    EXPECT_EQ(shown(), "First Track") << "the first set loaded";
    ASSERT_EQ(window->getStripCount(), 1);
    EXPECT_EQ(window->getStrip(0)->getChannel(), first);
    EXPECT_EQ(menuTexts(), (std::vector<std::string> { "First Track", "Groups", "Second Track" }));
    choose(3);
    EXPECT_EQ(shown(), "Second Track") << "the third set is chosen from the menu";
    ASSERT_EQ(window->getStripCount(), 1);
    EXPECT_EQ(window->getStrip(0)->getChannel(), second);

    load("One.zmx", { { "Only Groups", ZSPMixerSet::groupsFolder, {} } });
    ZSPMixerDevice::setSettingsHandler(nullptr);
    EXPECT_EQ(shown(), "Only Groups");
    EXPECT_EQ(menuTexts(), (std::vector<std::string> { "Only Groups" }));
    ASSERT_EQ(window->getStripCount(), 1);
    EXPECT_TRUE(window->getStrip(0)->getChannel()->isSubmixer());
}

// A record that holds no mixer sets leaves no set to choose: every channel keeps its strip,
// rather than none, until sets come again.
TEST_F(MixerWindow, WithoutMixerSetsEveryChannelHasItsStrip) {
    add(0, false);
    ZSPChannel* group = add(ZSPChannel::firstSubmixer, false);
    open();
    window->getMixerSetValue()->userSetValue(1);
    pump();
    ASSERT_EQ(window->getStripCount(), 1);
    ASSERT_EQ(window->getStrip(0)->getChannel(), group);

    holdSets(*mixer, {});
    pump();
    ASSERT_EQ(mixer->getMixerSets().getCount(), 0);
    EXPECT_EQ(window->getStripCount(), 2);
    add(1, false);
    pump();
    EXPECT_EQ(window->getStripCount(), 3) << "a new channel too";

    holdSets(*mixer, { { "Groups", ZSPMixerSet::groupsFolder, {} } });
    pump();
    ASSERT_EQ(window->getStripCount(), 1);
    EXPECT_EQ(window->getStrip(0)->getChannel(), group);
}

// A new speaker arrangement on the device rebuilds the mixer window's master section and the
// master window's content, without either being asked.
TEST_F(MixerWindow, TheDeviceRebuildsTheMasterSectionsWhenTheSpeakersChange) {
    add(0, false);
    open();
    window->getShowMasterValue()->userSetValue(1);
    JQMixerWindow::startUp();
    auto* master = dynamic_cast<JQMasterWindow*>(mixer->openWindow(ZSPMixerDevice::masterWindow));
    ASSERT_NE(master, nullptr);
    pump();
    ASSERT_NE(dynamic_cast<JQMasterStrip*>(window->getMasterView()), nullptr);
    for (int speakers : { 6, 2 }) {
        ZSPSpeakerArrangement arrangement;
        arrangement.setSpeakerCount(speakers);
        mixer->setSpeakerArrangement(arrangement);
        pump();
        const bool surround = speakers > 2;
        EXPECT_EQ(dynamic_cast<JQSmallMultiOutputView*>(window->getMasterView()) != nullptr, surround) << speakers;
        EXPECT_EQ(dynamic_cast<JQMasterStrip*>(window->getMasterView()) != nullptr, !surround) << speakers;
        EXPECT_EQ(dynamic_cast<JQMultiOutputView*>(master->getContent()) != nullptr, surround) << speakers;
        EXPECT_EQ(dynamic_cast<JQMasterStrip*>(master->getContent()) != nullptr, !surround) << speakers;
        EXPECT_EQ(window->getRowView()->getFrame().right + window->getMasterView()->getFrame().getWidth(),
                  window->getMasterView()->getFrame().right)
            << "the section sits right of the row";
    }
    EXPECT_EQ(window->getMasterView()->getFrame().right, window->getClientRect().getWidth()) << "at the right edge";
    master->close();
    pump();
    JQMixerWindow::shutDown();
}

namespace {

ZSPMenuControl* menuOn(UView& view, const UValue* value) {
    if (auto* menu = dynamic_cast<ZSPMenuControl*>(&view); menu && menu->getValueObject() == value) return menu;
    const CmLinkedList* list = view.getSubviews();
    for (int i = 0; list != nullptr && i < list->getCount(); ++i)
        if (ZSPMenuControl* found = menuOn(*static_cast<UView*>(list->at(i)), value)) return found;
    return nullptr;
}

}  // namespace

// The control strip's current channel menu shows the channel's name: renaming the current
// channel redraws it at once, not at the next opening.
TEST_F(MixerWindow, TheCurrentChannelMenuFollowsARenameOfTheCurrentChannel) {
    ZSPChannel* channel = add(0, false);
    add(1, false);
    channel->setName("Audio 01");
    UValue* current = mixer->getParameter(ZSPMixerDevice::selectedChannelTag);
    current->setValue(0);
    const auto menuPixels = [&] {
        std::vector<std::uint32_t> pixels;
        ZSPMenuControl* menu = menuOn(*window, current);
        if (menu == nullptr) return pixels;
        UPoint origin;
        menu->localToWindow(origin);
        for (int y = 0; y < menu->getHeight(); ++y)
            for (int x = 0; x < menu->getWidth(); ++x)
                pixels.push_back(clientPixelAt(window, origin.x + x, origin.y + y));
        return pixels;
    };
    open();
    const std::vector<std::uint32_t> before = menuPixels();
    ASSERT_FALSE(before.empty()) << "the control strip's current channel menu";
    channel->setName("Kick");
    pump();
    const std::vector<std::uint32_t> renamed = menuPixels();
    EXPECT_NE(renamed, before) << "the menu shows the new name";
    channel->setName("Audio 01");
    pump();
    EXPECT_EQ(menuPixels(), before) << "and the old one again as it was drawn at the opening";
    mixer->channelAt(1)->setName("Snare");
    pump();
    EXPECT_EQ(menuPixels(), before) << "another channel's name is not the current one's";
}

// The device's mixer window opens as wide as its strips, within the screen's right edge, and
// never narrower than before; its height stays that of the strips.
TEST_F(MixerWindow, TheMixerWindowOpensAsWideAsItsStripsWithinTheScreen) {
    struct Case {
        int channels;
        int width;
    };
    const auto room = [this] {
        UPoint place;
        window->getLocation(place);
        return UDesktop::getScreenRect().right - place.x;
    };
    const Case cases[] {
        { 0, JQMixerWindow::initialWidth },
        { 6, JQControlStrip::width + 6 * JQChannelStrip::width },
        { 40, JQControlStrip::width + 40 * JQChannelStrip::width },
    };
    int made = 0;
    for (const Case& c : cases) {
        for (; made < c.channels; ++made) add(made, false);
        // Each opening is a first one: no size kept from the window before.
        FDefaultPool::getGlobal()->clear();
        window = static_cast<JQMixerWindow*>(JQMixerWindow::open(mixer));
        pump();
        UPoint size;
        window->getSize(size);
        EXPECT_EQ(size.x, std::min(c.width, room())) << c.channels << " channels";
        EXPECT_EQ(size.y, window->getRowView()->getFrame().getHeight()) << c.channels << " channels";
        window->close();
        window = nullptr;
        pump();
    }
}
