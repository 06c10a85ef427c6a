#pragma once

class QIcon;
class QImage;
class QPixmap;

namespace corvane {

// The program's pictures, kept as Qt resources.

// The Start button's 52 x 75 emblem, its bottom-left pixel's colour transparent.
QPixmap startEmblem();
// The about box's 88 x 108 picture.
QPixmap aboutPicture();
// The about box's OK button picture, 32 x 32.
QIcon okPicture();
QIcon applicationIcon();

// The picture with every pixel of its bottom-left pixel's colour transparent,
// as a bitmap with a key colour is drawn.
QPixmap withBottomLeftTransparent(const QImage& image);

}  // namespace corvane
