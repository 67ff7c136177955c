// A time control on a real window: the SDL backend on an Xvfb server of the
// test's own, clicked and typed into with xdotool as a user would, with a
// screenshot (ImageMagick's import) in the folder "screenshots".

#include "testsupport/gui/SdlScreenFixture.h"

#include "collect/FSharedHolder.h"
#include "testsupport/RunCommand.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeText.h"
#include "transport/TTimeValue.h"

#include <sys/stat.h>

#include <string>

namespace {

std::string screenAt(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

bool saveTimeControlShot(const std::string& name) {
    mkdir("screenshots", 0755);
    const std::string file = "screenshots/" + name + ".png";
    testsupport::runCommand("import -window root '" + file + "'");
    struct stat info { };
    return stat(file.c_str(), &info) == 0 && info.st_size > 0;
}

class TimeControlScreenPeerTest : public SdlScreenFixture { };

TEST_F(TimeControlScreenPeerTest, DigitsTypedIntoTheMinutesAreCommittedByReturn) {
    TTimeText::setOptions(0);
    auto* window = new TestWindow(URect(100, 100, 500, 300));
    window->show();
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain::secondsDomain, false));
    auto* control = new TTimeControl(URect(20, 40, 260, 70), 0, value.get());
    window->addSubview(control);
    ASSERT_TRUE(shownOnScreen(*window));

    // The middle of the control's height, over the hours at its left edge.
    UPoint press(4, 15);
    control->localToScreen(press);
    ASSERT_TRUE(runBeside("xdotool mousemove " + screenAt(press) + " click 1"));
    ASSERT_TRUE(pumpUntil([&] { return control->isEditing(); }));
    ASSERT_TRUE(runBeside("xdotool key --delay 80 Right 1 2 3 0"));
    ASSERT_TRUE(pumpUntil([&] { return std::string(control->getEditText().getChars()) == "00:12:30.000"; }))
        << control->getEditText().getChars();
    EXPECT_EQ(value->getTime().getValue(), 0.0) << "typed, not yet committed";
    pumpFor(200);
    EXPECT_TRUE(saveTimeControlShot("time-control-typed"));
    ASSERT_TRUE(runBeside("xdotool key Return"));
    ASSERT_TRUE(pumpUntil([&] { return !control->isEditing(); }));
    EXPECT_EQ(value->getTime().getValue(), 12 * 60.0 + 30.0);
    EXPECT_EQ(value->getText(), "00:12:30.000");
    pumpFor(200);
    EXPECT_TRUE(saveTimeControlShot("time-control-committed"));
    window->removeSubview(control);
    control->release();
}

}  // namespace
