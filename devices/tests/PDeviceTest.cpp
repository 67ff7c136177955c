#include "collect/CmString.h"
#include "collect/FClassRegistry.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PChannel.h"
#include "devices/PInput.h"
#include "devices/PMultiInput.h"
#include "devices/PMultiOutput.h"
#include "devices/PStudio.h"
#include "devices/tests/RecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::string> channelLayout(const PDevice& device) {
    std::vector<std::string> layout;
    for (int i = 0; i < device.getNumChannels(); ++i) {
        const PChannel* channel = device.getChannel(i);
        layout.push_back(std::string(channel->getNameText().getChars()) + "@" + std::to_string(channel->getIndex()));
    }
    return layout;
}

// Holds a device by its one reference.
struct DeviceHolder {
    explicit DeviceHolder(PDevice* device) : device(device) { }
    ~DeviceHolder() { device->release(); }
    PDevice* operator->() const { return device; }
    PDevice* device;
};

// An input that notes the invalidates reaching it and answers as told.
class InvalidatedInput : public PInput {
public:
    using PInput::PInput;
    bool invalidate(std::intptr_t argument) override {
        arguments.push_back(argument);
        return answer;
    }
    std::vector<std::intptr_t> arguments;
    bool answer { true };
};

class PDeviceTest : public testing::Test {
protected:
    PStudio studio;
    Journal journal;
};

}  // namespace

TEST_F(PDeviceTest, ADeviceMadeByClassNameIsEmpty) {
    DeviceHolder device(static_cast<PDevice*>(FClassRegistry::newInstance("PDevice")));
    EXPECT_EQ(device->getNameText(), "Noname Device");
    EXPECT_EQ(device->getDisplayName(), "Noname Device");
    EXPECT_EQ(device->getNumChannels(), 0);
    EXPECT_EQ(device->getNumInputs(), 0);
    EXPECT_EQ(device->getNumOutputs(), 0);
    EXPECT_EQ(device->getChannel(0), nullptr);
}

TEST_F(PDeviceTest, ChannelsKnowTheirPositions) {
    DeviceHolder device(new PDevice("Mixer"));
    for (const char* name : { "A", "B", "C" })
        device->insertChannel(new PChannel(name, device.device, 0), device->getNumChannels());
    auto* first = new PChannel("New", device.device, 9);
    EXPECT_TRUE(device->insertChannel(first, 0));
    EXPECT_EQ(channelLayout(*device.device), (std::vector<std::string> { "New@0", "A@1", "B@2", "C@3" }));
    EXPECT_TRUE(device->removeChannel(1));
    EXPECT_EQ(channelLayout(*device.device), (std::vector<std::string> { "New@0", "B@1", "C@2" }));
    EXPECT_FALSE(device->removeChannel(3));
    auto* far = new PChannel("Far", device.device, 0);
    EXPECT_FALSE(device->insertChannel(far, 7)) << "past the end";
    far->release();
    EXPECT_EQ(device->findChannelByName("B"), device->getChannel(1));
    EXPECT_EQ(device->findChannelByName("Z"), nullptr);
    EXPECT_EQ(first->getDevice(), device.device);

    EXPECT_FALSE(device->isModified());
    device->getChannel(2)->setModified();
    EXPECT_TRUE(device->isModified()) << "a modified channel makes the device modified";
    device->clearModified();
    EXPECT_FALSE(device->getChannel(2)->isModified());
}

TEST_F(PDeviceTest, PortsAreFoundByNameThenByDisplayName) {
    DeviceHolder device(new PDevice("Interface"));
    auto* one = new TestInput(device.device, "In 1");
    auto* two = new TestInput(device.device, "In 2");
    one->setDisplayName("Left");
    two->setDisplayName("In 1");
    device->addInput(one, false);
    device->addInput(two, false);
    EXPECT_EQ(device->findInput("Left"), one) << "second pass: display names";
    EXPECT_EQ(device->findInput("In 1"), one) << "a name wins over another port's display name";
    EXPECT_EQ(device->findInput("Right"), nullptr);
    EXPECT_EQ(device->findOutput("In 2"), nullptr);
    one->setName("Renamed");
    EXPECT_EQ(one->getDisplayName(), "Renamed") << "setName sets the display name too";
}

TEST_F(PDeviceTest, ConnectionsAreKeptOnBothSides) {
    DeviceHolder device(new PDevice("Patch"));
    auto* input = new TestInput(device.device, "In");
    auto* otherInput = new TestInput(device.device, "Other In");
    auto* a = new TestOutput(device.device, "A");
    auto* b = new TestOutput(device.device, "B");
    for (PPort* port : { static_cast<PPort*>(input), static_cast<PPort*>(otherInput) }) device->addInput(port, false);
    for (PPort* port : { static_cast<PPort*>(a), static_cast<PPort*>(b) }) device->addOutput(port, false);

    input->connect(a);
    EXPECT_EQ(a->getConnection(0), input);
    input->connect(b);
    EXPECT_EQ(a->getConnectionCount(), 0) << "reconnecting the input leaves A";
    EXPECT_EQ(b->getConnection(0), input);
    EXPECT_EQ(input->getConnection(0), b);
    EXPECT_FALSE(input->disconnect(a)) << "not connected to A";

    b->connect(otherInput);
    EXPECT_EQ(input->getConnectionCount(), 0) << "the output let go of the input it held";
    EXPECT_EQ(otherInput->getConnection(0), b);
    a->connect(otherInput);
    EXPECT_EQ(b->getConnectionCount(), 0) << "the input taken over forgets the output it left";
    EXPECT_TRUE(otherInput->isConnectedTo(a));
    EXPECT_TRUE(otherInput->disconnect(a));
    EXPECT_EQ(a->getConnectionCount(), 0);
}

// An invalidate travels downstream: the output hands it with its argument to its input and
// answers the input's answer; without an input there is nothing to refuse it.
TEST_F(PDeviceTest, AnOutputPassesAnInvalidateOnToItsInput) {
    DeviceHolder device(new PDevice("Patch"));
    auto* input = new InvalidatedInput(device.device, "In");
    auto* output = new TestOutput(device.device, "Out");
    device->addInput(input, false);
    device->addOutput(output, false);
    EXPECT_TRUE(output->invalidate(1));
    EXPECT_TRUE(input->arguments.empty());

    input->connect(output);
    EXPECT_TRUE(output->invalidate(7));
    input->answer = false;
    EXPECT_FALSE(output->invalidate(8));
    EXPECT_EQ(input->arguments, (std::vector<std::intptr_t> { 7, 8 }));
}

TEST_F(PDeviceTest, MultiPortsListEachConnectionOnce) {
    DeviceHolder device(new PDevice("Merge"));
    auto* merge = new PMultiInput(device.device, "Merge");
    auto* first = new TestOutput(device.device, "First");
    auto* second = new TestOutput(device.device, "Second");
    auto* spread = new PMultiOutput(device.device, "Spread");
    auto* target = new TestInput(device.device, "Target");
    device->addInput(merge, false);
    device->addInput(target, false);
    for (PPort* port : { static_cast<PPort*>(first), static_cast<PPort*>(second), static_cast<PPort*>(spread) })
        device->addOutput(port, false);

    EXPECT_EQ(target->pull(), nullptr) << "not connected";
    merge->connect(first);
    merge->connect(first);
    EXPECT_EQ(merge->getConnectionCount(), 1);
    merge->connect(second);
    CmString item("segment");
    second->item = &item;
    EXPECT_EQ(merge->pull(), &item) << "the first connection answered nothing";
    EXPECT_EQ(merge->pullAt(5), &item);

    spread->connect(target);
    CmString pushed("event");
    spread->deliver(&pushed);
    EXPECT_EQ(target->received, &pushed);
    EXPECT_EQ(target->getConnection(0), spread);
    merge->disconnectAll();
    EXPECT_EQ(first->getConnectionCount(), 0);
    EXPECT_EQ(second->getConnectionCount(), 0);
    spread->disconnect(target);
    EXPECT_EQ(target->getConnectionCount(), 0);
}

TEST_F(PDeviceTest, BroadcastsReachEveryPortInputsFirst) {
    DeviceHolder device(new PDevice("MIDI"));
    device->addOutput(new TestOutput(device.device, "Out", &journal), false);
    device->addInput(new TestInput(device.device, "In", &journal), false);
    FSharedHolder<FMessage> bare(new FMessage(PDevice::broadcastMessage));
    EXPECT_EQ(device->handleMessage(bare.get()), 1);
    EXPECT_TRUE(journal.empty()) << "no message named";
    FSharedHolder<FMessage> reset(new FMessage(PDevice::broadcastMessage));
    reset->addObjectAttribute(PDevice::broadcastTextAttribute, new CmString("Reset MIDI"), true);
    EXPECT_EQ(device->handleMessage(reset.get()), 1);
    EXPECT_EQ(journal, (Journal { "In:Reset MIDI", "Out:Reset MIDI" }));
    FSharedHolder<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(device->handleMessage(other.get()), 0);

    journal.clear();
    device->reactivate(0);
    EXPECT_EQ(journal, (Journal { "Out:deactivate", "In:deactivate", "Out:activate", "In:activate" }));
}

TEST_F(PDeviceTest, AGoingDeviceLeavesNoPortBehind) {
    DeviceHolder keeper(new PDevice("Keeper"));
    auto* input = new TestInput(keeper.device, "In");
    keeper->addInput(input, true);
    auto* going = new PDevice("Going");
    auto* output = new TestOutput(going, "Out");
    going->addOutput(output, true);
    input->connect(output);
    EXPECT_EQ(studio.countPorts(false, "PMidiEvent"), 1);
    going->release();
    EXPECT_EQ(input->getConnectionCount(), 0);
    EXPECT_EQ(studio.countPorts(false, "PMidiEvent"), 0);

    auto* second = new TestOutput(keeper.device, "Second");
    keeper->addOutput(second, true);
    input->connect(second);
    EXPECT_TRUE(keeper->removeOutput(second));
    EXPECT_EQ(input->getConnectionCount(), 0) << "a removed port is disconnected before it is freed";
    EXPECT_EQ(studio.getPortAt(2), nullptr);
}

TEST_F(PDeviceTest, APortArchiveReconnectsWhatTheStudioStillHas) {
    auto* device = new PDevice("Synth");
    auto* output = new TestOutput(device, "Out");
    device->addOutput(output, true);
    studio.addDevice(device, 0);
    device->release();
    DeviceHolder other(new PDevice("Other"));
    auto* input = new TestInput(other.device, "In");
    other->addInput(input, false);
    input->connect(output);

    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(input->writeTo(&archive));
    }
    input->disconnectAll();
    stream->rewind();
    {
        FStreamArchive archive(stream.get(), false);
        EXPECT_TRUE(input->readFrom(&archive));
    }
    EXPECT_EQ(input->getConnection(0), output);

    input->disconnectAll();
    studio.removeDevice(device);
    stream->rewind();
    FStreamArchive archive(stream.get(), false);
    EXPECT_TRUE(input->readFrom(&archive)) << "a missing device is skipped";
    EXPECT_EQ(input->getConnectionCount(), 0);
}
