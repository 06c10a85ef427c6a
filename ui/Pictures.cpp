#include "ui/Pictures.h"

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

// The resources live in a static library: registering them by hand keeps the
// linker from dropping them. Q_INIT_RESOURCE must be used outside a namespace.
static void registerPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace corvane {

namespace {

QString picturePath(const char* name) {
    static const bool registered = (registerPictures(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/pictures/") + QLatin1String(name);
}

// The pictures are PNG files and read as such: a reader that guesses the
// format first asks each image format plugin, loading them all.
QImage readPicture(const char* name) {
    QImageReader reader(picturePath(name), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace

QPixmap withBottomLeftTransparent(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    if (image.isNull()) {
        return pixmap;
    }
    const QRgb key = image.pixel(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return pixmap;
}

QPixmap startEmblem() {
    return withBottomLeftTransparent(readPicture("start_emblem.png"));
}

QPixmap aboutPicture() {
    return QPixmap::fromImage(readPicture("about.png"));
}

QIcon okPicture() {
    return QIcon(QPixmap::fromImage(readPicture("ok.png")));
}

QIcon applicationIcon() {
    return QIcon(QPixmap::fromImage(readPicture("corvane.png")));
}

}  // namespace corvane
