#pragma once

// The project root as the owner of its pool: the root's project folder, and
// its event tree for the messages the pool sends after relinking.

#include "media/PPoolOwner.h"

class PRootPoolOwner : public PPoolOwner {
public:
    explicit PRootPoolOwner(MRoot* root) : root(root) { }

    MRoot* getPoolRoot() override { return root; }
    FNPath* getProjectFolder() const override;
    void setProjectFolder(FNPath* folder) override;
    void sendTreeMessage(const char* name) override;

private:
    MRoot* root { nullptr };  // owns the pool that owns this
};
