#pragma once

// A key of a surface: an element with two positions.

#include "remote/PRemoteControl.h"

class PRemoteButton : public PRemoteControl {
    TARVEX_CLASS(PRemoteButton)

    static constexpr std::int32_t buttonRange { 1 };

    PRemoteButton() : PRemoteButton(nullptr, nullptr) { }
    PRemoteButton(const char* name, UValue* value);
    PRemoteButton(const PRemoteButton& other) = default;

    CmObject* clone() const override { return new PRemoteButton(*this); }
};
