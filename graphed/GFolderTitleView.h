#pragma once

// The strip above a folder view: an "Up" button and the path of the folder
// shown.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

class GFolderViewer;
class UDrawPort;
class UTextButton;

class GFolderTitleView : public UView {
    TARVEX_CLASS(GFolderTitleView)

    static constexpr int stripHeight { 20 };
    static constexpr int textLeft { 50 };
    static constexpr int upButtonWidth { 30 };
    static constexpr std::int32_t upTag { 100 };
    static constexpr int frameElement { 2 };
    static constexpr int backgroundBrush { 12 };
    static constexpr int textFont { 1 };
    static constexpr int textColor { 0 };

    GFolderTitleView() = default;
    // Follows the folder viewer (retained) and titles itself with its folder.
    GFolderTitleView(const URect& frame, GFolderViewer* folderViewer);
    GFolderTitleView(const GFolderTitleView&) = delete;
    GFolderTitleView& operator=(const GFolderTitleView&) = delete;
    ~GFolderTitleView() override;

    CmObject* clone() const override { return nullptr; }
    // The shown folder's path, root first, becomes the title.
    virtual void updateTitle();

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawContent(const URect& updateRect) override;
    bool drawSubviews(const URect& updateRect) override;
    void updateClientRect() override;

    UTextButton* getUpButton() const { return upButton; }
    // What the strip shows: "Viewing: " and the title.
    CmText getShownText() const;

private:
    FSharedHolder<GFolderViewer> folderViewer;
    UTextButton* upButton { nullptr };
};
