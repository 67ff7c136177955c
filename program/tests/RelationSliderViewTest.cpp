// The relation slider: the two percentages it shows for a ratio, and what a
// move of its slider writes and tells.

#include "program/PRelationSliderView.h"

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RelationChangeRecorder : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage message) override {
        heard.push_back(message);
        lastSender = sender;
    }
    std::vector<FChangeMessage> heard;
    CmObject* lastSender { nullptr };
};

std::string relationShownText(const UTextDisplay* display) {
    CmText text;
    display->getValueObject()->toDisplayString(text);
    return text.getChars();
}

TEST(RelationSliderViewTest, EachSideShowsItsOwnTruncatedPercentage) {
    struct Case {
        double ratio;
        int left;
        int right;
    };
    const Case cases[] { { 0.25, 25, 75 }, { 0.333, 33, 66 }, { 1.0, 100, 0 } };
    for (const Case& c : cases) {
        double ratio = c.ratio;
        FSharedHolder<PRelationSliderView> view(new PRelationSliderView(UPoint(5, 7), &ratio, "Dry", nullptr, "Wet"));
        EXPECT_EQ(view->getLeftDisplay()->getValue(), c.left) << c.ratio;
        EXPECT_EQ(view->getRightDisplay()->getValue(), c.right) << c.ratio;
        EXPECT_EQ(view->getSlider()->getValue(), c.right) << c.ratio;
        EXPECT_EQ(relationShownText(view->getLeftDisplay()), std::to_string(c.left));
        EXPECT_EQ(ratio, c.ratio) << "building leaves the ratio alone";
    }
}

TEST(RelationSliderViewTest, MovingTheSliderWritesTheRatioAndTellsTheDependents) {
    double ratio = 0.25;
    FSharedHolder<PRelationSliderView> view(new PRelationSliderView(UPoint(0, 0), &ratio, nullptr, nullptr, nullptr));
    RelationChangeRecorder recorder;
    view->addDependent(&recorder);
    view->getSlider()->getValueObject()->userSetValue(40);
    EXPECT_DOUBLE_EQ(ratio, 0.6);
    EXPECT_EQ(view->getLeftDisplay()->getValue(), 60);
    EXPECT_EQ(view->getRightDisplay()->getValue(), 40);
    EXPECT_EQ(recorder.heard, std::vector<FChangeMessage> { PRelationSliderView::ratioChanged });
    EXPECT_EQ(recorder.lastSender, view.get());
    view->getSlider()->getValueObject()->setValue(10);
    EXPECT_DOUBLE_EQ(ratio, 0.6) << "a value the program sets is no move of the user";
    view->removeDependent(&recorder);
}

TEST(RelationSliderViewTest, TheViewIsItsFixedSizeAtItsCornerWithItsParts) {
    double ratio = 0.5;
    FSharedHolder<PRelationSliderView> labelled(new PRelationSliderView(UPoint(12, 30), &ratio, "Dry", "Mix", "Wet"));
    EXPECT_TRUE(labelled->getFrame().equals(URect(12, 30, 232, 95)));
    EXPECT_EQ(labelled->getSubviewCount(), 7) << "frame, two displays, three labels, slider";
    EXPECT_TRUE(labelled->getSlider()->getFrame().equals(URect(60, 30, 160, 50)));
    EXPECT_EQ(labelled->getSlider()->getValueObject()->getTag(), PRelationSliderView::sliderTag);
    FSharedHolder<PRelationSliderView> bare(new PRelationSliderView(UPoint(0, 0), &ratio, nullptr, nullptr, nullptr));
    EXPECT_EQ(bare->getSubviewCount(), 5) << "the middle label stays";
    EXPECT_EQ(PRelationSliderView().getSubviewCount(), 0) << "the registry's view builds nothing";
}

}  // namespace
