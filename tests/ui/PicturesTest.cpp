/*
 * Checks how pictures get their transparency, first on a tiny image made here and then on the
 * emblem shown by the main window, with one helper comparing source and result pixel by pixel.
 * Between the two, the built-in pictures are checked for size and format, and the last test looks
 * at how the about box places its picture.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "support/ui/UiTestSupport.h"
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/widgets/PictureButton.h"

namespace corvane {
namespace {

using test::child;

// Whether each pixel of `shown` is transparent exactly where `source` has
// the colour of its bottom-left pixel.
void expectKeyColourTransparent(const QImage& source, const QImage& shown) {
    // Both images are read at the same coordinates below, so the sizes must agree first.
    ASSERT_EQ(source.size(), shown.size());
    const QRgb key = source.pixel(0, source.height() - 1);
    int transparent = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const bool isKey = source.pixel(x, y) == key;
            transparent += isKey ? 1 : 0;
            // Alpha must be exactly 0 or 255: a half-transparent edge, as smoothing or scaling
            // would leave, fails.
            ASSERT_EQ(qAlpha(shown.pixel(x, y)), isKey ? 0 : 255) << x << ", " << y;
        }
    }
    // Makes sure the loop had both cases to look at. A picture of a single colour would be
    // entirely transparent and prove nothing about the other pixels.
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, source.width() * source.height());
}

// Of the six pixels, (0, 1) and (2, 0) carry the key and must turn transparent. The second touches
// neither the corner nor the first, so a fill spreading from the corner would miss it.
TEST(Pictures, TheBottomLeftPixelsColourBecomesTransparentEverywhere) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 1, qRgb(10, 20, 30));  // the key
    image.setPixel(2, 0, qRgb(10, 20, 30));
    image.setPixel(1, 1, qRgb(10, 20, 31));  // close, but not the key
    expectKeyColourTransparent(image, withBottomLeftTransparent(image).toImage());
}

TEST(Pictures, ResourcesHaveTheDesignedSizesAndColours) {
    const QImage emblem(QStringLiteral(":/pictures/start_emblem.png"));
    EXPECT_EQ(emblem.size(), QSize(52, 75));
    EXPECT_EQ(emblem.format(), QImage::Format_Indexed8);
    EXPECT_LE(emblem.colorCount(), 256);
    const QImage about(QStringLiteral(":/pictures/about.png"));
    EXPECT_EQ(about.size(), QSize(88, 108));
    EXPECT_FALSE(about.hasAlphaChannel());
    EXPECT_EQ(QImage(QStringLiteral(":/pictures/ok.png")).size(), QSize(32, 32));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

class PicturesInWindows : public test::UiTest {};

TEST_F(PicturesInWindows, StartShowsTheEmblemWithItsKeyColourTransparent) {
    TForm01 window;
    auto* start = child<PictureButton>(&window, "BBStart");
    EXPECT_EQ(start->iconSize(), QSize(52, 75));
    const QImage source(QStringLiteral(":/pictures/start_emblem.png"));
    // Asks for the pixmap in the emblem's own size, so that its pixels match the source one to
    // one.
    expectKeyColourTransparent(source, start->icon().pixmap(QSize(52, 75)).toImage());
}

// The picture is 88 by 108 and the label 89 by 105. Aligned to the top left, it loses its last
// three rows and leaves one column free on the right.
TEST_F(PicturesInWindows, TheAboutBoxPictureIsCutToItsArea) {
    TForm04 about;
    auto* image = child<QLabel>(&about, "Image1");
    EXPECT_EQ(image->geometry(), QRect(232, 200, 89, 105));
    EXPECT_EQ(image->pixmap().size(), QSize(88, 108));
    EXPECT_EQ(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace
}  // namespace corvane
