/*
 * Checks that a gauge paints synchronously, using the percentages noted by a `PaintRecorder` and
 * the pixels of a grabbed image, and that a timer keeps its countdown when set to what it already
 * is. The gauge tests share a window that is exposed before they start, as Qt paints nothing on a
 * hidden one.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <numeric>

#include "support/ui/PaintRecorder.h"
#include "ui/widgets/Gauge.h"
#include "ui/widgets/LoopTimer.h"

namespace corvane {
namespace {

class GaugeTest : public testing::Test {
protected:
    GaugeTest() {
        window.resize(200, 50);
        gauge.setGeometry(10, 10, 169, 25);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    Gauge gauge{&window};
};

TEST_F(GaugeTest, RepaintsAtOnceWhenItsPercentageChangesAndOnlyThen) {
    test::PaintRecorder recorder(&gauge);
    gauge.setMaximum(201);  // still 0 %
    for (int position = 0; position <= 201; ++position) {
        // About two positions share a percentage: 1 of 201 is still 0 %, so that step must not
        // paint.
        gauge.setPosition(position);
    }
    // Painted inside this loop, without the event loop running: 1 to 100,
    // each once, though the position changed 201 times.
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(recorder.painted, expected);

    QCoreApplication::processEvents();
    gauge.setPosition(500);  // clamped: still 100 %
    EXPECT_EQ(gauge.position(), 201);
    gauge.setPosition(-3);
    EXPECT_EQ(gauge.position(), 0);
    gauge.setMaximum(3);  // 0 of 3 is still 0 %
    gauge.setPosition(1);
    EXPECT_EQ(gauge.percent(), 33);
    gauge.setMaximum(0);
    EXPECT_EQ(gauge.percent(), 0);
    // The 0 comes from clamping -3, the 33 from 1 of 3, and the last 0 from a maximum of zero.
    // Setting 500 and the maximum of 3 add nothing.
    expected.insert(expected.end(), {0, 33, 0});
    EXPECT_EQ(recorder.painted, expected);
}

TEST_F(GaugeTest, PaintsAtOnceWhenShown) {
    gauge.hide();
    test::PaintRecorder recorder(&gauge);
    gauge.show();
    EXPECT_EQ(recorder.painted, std::vector<int>{0});
}

TEST_F(GaugeTest, BlackBarOnWhiteInASingleLineBorder) {
    gauge.setMaximum(4);
    // 2 of 4 fills half the width, so the left sample below lies on the bar and the right one
    // beyond it.
    gauge.setPosition(2);
    const QImage image = gauge.grab().toImage();
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom)}) {
        EXPECT_EQ(image.pixelColor(corner), QColor(Qt::black));
    }
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::black));          // the bar's half
    EXPECT_EQ(image.pixelColor(right - 3, 3), QColor(Qt::white));  // the rest
    // The percentage is written in the middle, light on the bar.
    int white = 0;
    // Stays inside the border and on the black half, where a light pixel can only belong to the
    // text.
    for (int y = 4; y < bottom - 3; ++y) {
        for (int x = 4; x < image.width() / 2; ++x) {
            white += image.pixelColor(x, y).lightness() > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 0);
}

TEST(LoopTimer, EnablingOrSettingTheSameIntervalKeepsTheCountdown) {
    LoopTimer timer;
    timer.setInterval(1000);
    timer.setEnabled(true);
    QTest::qWait(150);
    const int left = timer.remainingTime();
    // About 850 ms should be left; a restarted countdown would be back near 1000.
    ASSERT_LE(left, 900);
    timer.setEnabled(true);
    timer.setInterval(1000);
    EXPECT_LE(timer.remainingTime(), left);

    timer.setEnabled(false);
    EXPECT_FALSE(timer.enabled());
    timer.setEnabled(true);  // a new arming counts afresh
    EXPECT_GT(timer.remainingTime(), 900);
}

}  // namespace
}  // namespace corvane
