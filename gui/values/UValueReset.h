#pragma once

class UValue;

// A return to a default that the client hears inside one user-edit lock: first
// the value as it stands, then the target, so that a recording client (automation
// being written) keeps the old level up to the jump. Nothing when already there.
void userResetValue(UValue* value, int target);
