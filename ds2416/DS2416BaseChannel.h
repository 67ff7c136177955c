#pragma once

// One strip of the DS2416 card's mixer as a channel of the DS2416 device: it knows its
// channel id (0..89), board and card channel, owns one value per card function with
// the value's parameter id as tag, and passes every user edit to the card, to its
// automation and, while stereo-linked, to its partner. A channel made by name through
// the class registry is an empty shell that only reads archive records.

#include "collect/FSharedHolder.h"
#include "devices/PChannel.h"

#include <cstdint>

class DS2416ChannelAutomation;
class DS2416Device;
class DS2416ViewConfigValue;
class Ds2416Card;
class FStream;
class UStringValue;
class UValue;

class DS2416BaseChannel : public PChannel {
    TARVEX_CLASS(DS2416BaseChannel)

    static constexpr std::int32_t nameTag { 256 };
    static constexpr std::int32_t selectionTag { 4000 };
    // Value slots by parameter id: the ids of every channel class lie below this.
    static constexpr int parameterSlots { 102 };
    static constexpr std::int32_t idleMessage { 1000 };
    // Display lengths above this give the long parameter names.
    static constexpr std::int32_t shortNameLength { 10 };

    // A shell: no device, no card.
    DS2416BaseChannel();
    DS2416BaseChannel(const char* name, DS2416Device* device, int channelId);
    DS2416BaseChannel(const DS2416BaseChannel&) = delete;
    DS2416BaseChannel& operator=(const DS2416BaseChannel&) = delete;
    ~DS2416BaseChannel() override;

    CmObject* clone() const override { return nullptr; }
    // The path of every user edit of a channel value.
    void update(CmObject* sender, FChangeMessage message) override;
    // The record: uint32 n, then n pairs (id, value) over the tag range. Reading sets each
    // value that exists (no client call) and sends it to the card; a count beyond the
    // tag range or the bytes left is refused before anything is read.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    std::int32_t getChannelId() const override { return channelId; }
    int getNumParameters() const override { return 0; }
    std::int32_t getParameterId(int) const override { return -1; }
    bool getParameterName(std::int32_t id, CmText& name) const override;
    // The long name at a length of -1 or above 10, else the short name.
    bool getParameterText(std::int32_t id, CmText& text, std::int32_t maxLength) const override;
    UValue* getParameter(std::int32_t id) const override;
    // A new console strip of the kind for this channel's class; the caller holds it.
    CmObject* openWindow(int kind) override;

    // A value whose range is the strip kinds a section of a mixer column may show.
    virtual DS2416ViewConfigValue* createViewConfigValue(int section) const;
    virtual const char* nameOfTag(std::int32_t id) const;
    virtual const char* shortNameOfTag(std::int32_t id) const;
    // The ids the record holds; none in the base.
    virtual void getTagRange(int& first, int& last) const;
    virtual void setLinked(bool on) { linked = on; }
    virtual bool isLinkable(std::int32_t) const { return true; }
    // Writes one parameter to the card; 1 when the change is to be recorded.
    virtual int sendToCard(std::int32_t id, int value);

    // The channel's idle tick: reads the card back.
    int handleMessage(FMessage* message) override;
    virtual void readCard() { }

    DS2416ChannelAutomation* getChannelAutomation() const { return channelAutomation.get(); }
    DS2416Device* getDS2416Device() const { return ds2416; }
    int getBoard() const { return board; }
    int getCardChannel() const { return cardChannel; }
    bool isLinked() const { return linked; }
    bool isShell() const { return card == nullptr; }
    // The model name and the name value.
    void setChannelName(const char* name);
    DS2416BaseChannel* getPartner() const;

protected:
    // A new value in the id's slot; with a client the channel hears its user edits.
    template <class T>
    T* makeValue(std::int32_t id, bool client = true) {
        auto* value = new T;
        adoptValue(value, id, client);
        return value;
    }
    void adoptValue(UValue* value, std::int32_t id, bool client);
    UValue* slot(std::int32_t id) const;
    // The channel becomes an idle task of the controller.
    void startIdleTask();

    Ds2416Card* card { nullptr };  // null in a shell

private:
    static bool skipRecordPairs(FStream* stream, std::uint32_t count);

    DS2416Device* ds2416 { nullptr };
    std::int32_t channelId { -1 };
    std::int32_t board { 0 };
    std::int32_t cardChannel { 0 };
    bool linked { false };
    bool idleTask { false };
    FSharedHolder<UStringValue> nameValue;
    FSharedHolder<DS2416ChannelAutomation> channelAutomation;
    FSharedHolder<UValue> values[parameterSlots];
};
