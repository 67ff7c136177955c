#include "ds2416/strips/DS2416StripFactory.h"

#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/strips/DS2416AuxChannelStrip.h"
#include "ds2416/strips/DS2416AuxFaderChannelStrip.h"
#include "ds2416/strips/DS2416BigFaderChannelStrip.h"
#include "ds2416/strips/DS2416BusAuxChannelStrip.h"
#include "ds2416/strips/DS2416BusChannelStrip.h"
#include "ds2416/strips/DS2416BusFaderChannelStrip.h"
#include "ds2416/strips/DS2416ChannelStrip.h"
#include "ds2416/strips/DS2416DynamicsChannelStrip.h"
#include "ds2416/strips/DS2416EQChannelStrip.h"
#include "ds2416/strips/DS2416FaderChannelStrip.h"
#include "ds2416/strips/DS2416StereoFaderChannelStrip.h"

UView* DS2416StripFactory::openStrip(DS2416BaseChannel* channel, int kind) {
    if (channel && channel->isKindOf("DS2416InputChannel")) return inputStrip(channel, kind);
    if (channel && channel->isKindOf("DS2416StereoChannel")) return stereoStrip(channel, kind);
    if (channel && channel->isKindOf("DS2416BusAuxChannel")) return busAuxStrip(channel, kind);
    return new DS2416ChannelStrip(channel);
}

// The effect returns (input channels of the card from 20 on) have no solo switch.
UView* DS2416StripFactory::inputStrip(DS2416BaseChannel* channel, int kind) {
    const bool withSolo = channel->getCardChannel() < firstReturnChannel;
    switch (kind) {
    case fader: return new DS2416FaderChannelStrip(channel, withSolo);
    case busFader: return new DS2416BusFaderChannelStrip(channel, withSolo);
    case auxFader: return new DS2416AuxFaderChannelStrip(channel, withSolo);
    case bigFader: return new DS2416BigFaderChannelStrip(channel, withSolo);
    case eq: return new DS2416EQChannelStrip(channel);
    case dynamics: return new DS2416DynamicsChannelStrip(channel);
    case busSends: return new DS2416BusChannelStrip(channel);
    case auxSends: return new DS2416AuxChannelStrip(channel);
    default: return new DS2416ChannelStrip(channel);
    }
}

UView* DS2416StripFactory::stereoStrip(DS2416BaseChannel* channel, int kind) {
    switch (kind) {
    case bigFader: return new DS2416BigFaderChannelStrip(channel, false);
    case eq: return new DS2416EQChannelStrip(channel);
    case dynamics: return new DS2416DynamicsChannelStrip(channel);
    default: return new DS2416StereoFaderChannelStrip(channel);
    }
}

UView* DS2416StripFactory::busAuxStrip(DS2416BaseChannel* channel, int kind) {
    if (kind == busAuxFader) return new DS2416BusAuxChannelStrip(channel);
    return new DS2416ChannelStrip(channel);
}
