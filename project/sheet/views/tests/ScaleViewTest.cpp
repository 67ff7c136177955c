// The ruler over the page view: millimetre ticks labelled in centimetres,
// or tenths of an inch labelled in inches with two apostrophes, exactly
// where glibc's own `locale` says the locale measures in inches.

#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UZoomValue.h"
#include "project/sheet/views/UScaleView.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/ReportLines.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::EnvironmentScope;
using testsupport::runCommand;

namespace {

class ScaleViewTest : public WindowTest { };

std::vector<UScaleView::Label> labelsOf(double zoom, double factor, int origin, int scroll, int width) {
    FSharedHolder<UZoomValue> value(new UZoomValue(2.0, 7));
    value->setZoom(zoom);
    FSharedHolder<UIntValue> scrolled(new UIntValue(0, 10000));
    scrolled->setValue(scroll);
    auto* ruler = new UScaleView(URect(0, 0, width, 22), value.get());
    ruler->setUnitFactor(factor);
    ruler->setOrigin(origin);
    ruler->setScrollValue(scrolled.get());
    std::vector<UScaleView::Label> labels = ruler->labelsBetween(0, width);
    ruler->release();
    return labels;
}

}  // namespace

TEST_F(ScaleViewTest, LabelsCountCentimetresOrInchesFromTheOrigin) {
    // Millimetres at 4 pixels: a label every 40 pixels, from one before the left edge.
    std::vector<UScaleView::Label> metric = labelsOf(4.0, 1.0, 82, 0, 200);
    ASSERT_GE(metric.size(), 4u);
    EXPECT_EQ(metric[0].number, -3);
    EXPECT_EQ(metric[0].x, -38);
    EXPECT_EQ(metric[3].number, 0);
    EXPECT_EQ(metric[3].x, 82);
    EXPECT_EQ(metric.back().x, 162);
    // Scrolled by 100 pixels the zero moves left by as much.
    std::vector<UScaleView::Label> scrolled = labelsOf(4.0, 1.0, 82, 100, 200);
    EXPECT_EQ(scrolled.front().number, 0);
    EXPECT_EQ(scrolled.front().x, -18);
    // Tenths of an inch at 2 pixels per millimetre: 50.8 pixels an inch, every inch labelled.
    std::vector<UScaleView::Label> inches = labelsOf(2.0, UScaleView::inchUnitFactor, 0, 0, 120);
    ASSERT_EQ(inches.size(), 4u);
    EXPECT_EQ(inches[1].number, 0);
    EXPECT_EQ(inches[2].x, 50);
    EXPECT_EQ(inches[3].x, 101);
    // Millimetres at 2 pixels: 20 pixels a centimetre, every second one labelled.
    std::vector<UScaleView::Label> sparse = labelsOf(2.0, 1.0, 0, 0, 100);
    for (const UScaleView::Label& label : sparse) EXPECT_EQ(label.number % 2, 0) << label.number;
}

// Every locale the system has, and a few compiled from glibc's own sources
// when they are installed, against `locale -k measurement`.
TEST_F(ScaleViewTest, PeerInchesExactlyWhereTheLocaleMeasuresInInches) {
    testsupport::TemporaryFolder compiled;
    const char* sources[] { "en_US", "es_US", "en_GB", "de_DE", "fr_CA", "en_CA" };
    if (std::filesystem::exists("/usr/share/i18n/locales/en_US")) {
        for (const char* source : sources)
            runCommand("timeout 60 localedef -i " + std::string(source) + " -f UTF-8 '" + compiled.file(source) +
                       ".UTF-8' >/dev/null 2>&1");
    }
    const std::string prefix = "LOCPATH='" + compiled.getPath() + "' ";
    std::vector<std::string> locales = testsupport::linesOf(runCommand("timeout 20 locale -a"));
    // `locale -a` lists only the system's own; the compiled ones are the folder's entries.
    for (const auto& entry : std::filesystem::directory_iterator(compiled.getPath()))
        locales.push_back(entry.path().filename().string());
    ASSERT_FALSE(locales.empty());
    EnvironmentScope path("LOCPATH", compiled.getPath().c_str());
    int inchLocales = 0;
    for (const std::string& locale : locales) {
        SCOPED_TRACE(locale);
        const std::string answer =
            runCommand(prefix + "LC_ALL='" + locale + "' timeout 20 locale -k measurement 2>/dev/null");
        ASSERT_NE(answer.find("measurement="), std::string::npos) << answer;
        const bool inches = answer.find("measurement=2") != std::string::npos;
        inchLocales += inches;
        EnvironmentScope all("LC_ALL", locale.c_str());
        auto* ruler = new UScaleView(URect(0, 0, 400, 22), nullptr);
        EXPECT_EQ(ruler->getUnitFactor() != 1.0, inches);
        EXPECT_STREQ(ruler->getLabelSuffix(), inches ? "''" : "");
        char label[32];
        std::snprintf(label, sizeof label, UScaleView::labelFormat, 3, ruler->getLabelSuffix());
        EXPECT_STREQ(label, inches ? "3''" : "3");
        ruler->release();
    }
    if (std::filesystem::exists("/usr/share/i18n/locales/en_US")) {
        EXPECT_GE(inchLocales, 2) << "en_US and es_US";
    }
}
