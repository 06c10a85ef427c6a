#include "ui/Pictures.h"

#include <QBitmap>
#include <QIcon>
#include <QImage>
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
    return withBottomLeftTransparent(QImage(picturePath("start_emblem.png")));
}

QPixmap aboutPicture() {
    return QPixmap(picturePath("about.png"));
}

QIcon okPicture() {
    return QIcon(picturePath("ok.png"));
}

QIcon applicationIcon() {
    return QIcon(picturePath("corvane.png"));
}

}  // namespace corvane
