// Draws the program's pictures and writes them as PNG files into the directory
// given as the only argument (ui/resources in the source tree):
//   start_emblem.png  52 x 75, 256 colours: the emblem on the main window's
//                     Start button; its bottom-left pixel's colour is the one
//                     drawn transparent
//   about.png         88 x 108, 24-bit: the about box's picture
//   ok.png            32 x 32: the about box's OK button
//   corvane.png       64 x 64: the application icon
// and, when a second directory is given (data/icons in the source tree), the
// application icon for the desktop's icon theme, one file per size:
//   corvane-N.png     N x N for N = 16, 32, 48, 64, 128, 256
//   corvane.ico       the same sizes in one Windows icon, for the program file
// The files are committed; run this only to change the pictures.
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <cstdio>
#include <vector>

namespace {

const QColor Night(40, 24, 72);
const QColor ShieldBlue(28, 52, 120);
const QColor Gold(232, 184, 48);
const QColor CrowBlack(16, 16, 24);
const QColor Moon(246, 236, 190);

// A crow in profile, facing right, in a 100 x 100 box.
QPainterPath crow() {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(QPointF(50, 56), 27, 15);  // body
    path.addEllipse(QPointF(74, 40), 12, 11);  // head
    path.moveTo(83, 35);                       // beak
    path.lineTo(99, 42);
    path.lineTo(83, 47);
    path.closeSubpath();
    path.moveTo(30, 52);  // tail
    path.lineTo(4, 66);
    path.lineTo(8, 74);
    path.lineTo(34, 64);
    path.closeSubpath();
    path.addRect(46, 66, 3, 18);  // legs
    path.addRect(56, 66, 3, 18);
    return path;
}

// The wing's edge, drawn over the body in a lighter tone.
QPainterPath wing() {
    QPainterPath path;
    path.moveTo(36, 52);
    path.cubicTo(48, 40, 64, 44, 70, 52);
    path.cubicTo(60, 60, 46, 64, 36, 52);
    return path;
}

void drawCrow(QPainter& painter, const QRectF& box, const QColor& body, const QColor& eye) {
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / 100.0, box.height() / 100.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawPath(crow());
    painter.setBrush(body.lighter(260));
    painter.drawPath(wing());
    painter.setBrush(eye);
    painter.drawEllipse(QPointF(77, 37), 2.5, 2.5);
    painter.restore();
}

// A heater shield filling `box`: straight top, sides curving to a point.
QPainterPath shield(const QRectF& box) {
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    const qreal mid = box.center().x();
    const qreal shoulder = t + box.height() * 0.45;
    QPainterPath path;
    path.moveTo(l, t);
    path.lineTo(r, t);
    path.lineTo(r, shoulder);
    path.quadTo(r, b - box.height() * 0.12, mid, b);
    path.quadTo(l, b - box.height() * 0.12, l, shoulder);
    path.closeSubpath();
    return path;
}

// The shield with the crow: the emblem of the Start button and the icon.
void drawEmblem(QPainter& painter, const QRectF& box, bool smoothEdge) {
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, smoothEdge);
    painter.setBrush(Gold);
    painter.drawPath(shield(box));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal border = box.width() * 0.08;
    painter.setBrush(ShieldBlue);
    painter.drawPath(shield(box.adjusted(border, border, -border, -border * 1.4)));
    const QRectF crowBox(box.left() + box.width() * 0.14, box.top() + box.height() * 0.18,
                         box.width() * 0.72, box.width() * 0.72);
    drawCrow(painter, crowBox, CrowBlack, Gold);
    // A small star above the crow.
    painter.setBrush(Gold);
    painter.drawEllipse(QPointF(box.left() + box.width() * 0.3, box.top() + box.height() * 0.16),
                        box.width() * 0.05, box.width() * 0.05);
}

QImage startEmblem() {
    // The key colour fills the background; the button draws it transparent.
    QImage image(52, 75, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    // A hard outer edge keeps the key colour from blending into the emblem.
    drawEmblem(painter, QRectF(2, 2, 48, 70), false);
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

QImage aboutPicture() {
    QImage image(88, 108, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 108);
    sky.setColorAt(0, QColor(12, 8, 40));
    sky.setColorAt(1, QColor(120, 40, 120));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Moon);
    painter.drawEllipse(QPointF(60, 26), 17, 17);
    painter.setBrush(QColor(240, 230, 255));
    for (const QPointF star :
         {QPointF(12, 12), QPointF(30, 30), QPointF(20, 52), QPointF(82, 50), QPointF(40, 8)}) {
        painter.drawEllipse(star, 1, 1);
    }
    // A hill with a bare branch, and the crow sitting on it.
    painter.setBrush(Night.darker(160));
    painter.drawEllipse(QPointF(44, 128), 70, 36);
    painter.setPen(QPen(CrowBlack, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 78), QPointF(80, 70));
    painter.drawLine(QPointF(62, 72), QPointF(76, 60));
    painter.setPen(Qt::NoPen);
    drawCrow(painter, QRectF(14, 28, 54, 54), CrowBlack, Gold);
    return image;
}

QImage okPicture() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(5, 17);
    tick.lineTo(13, 25);
    tick.lineTo(27, 7);
    painter.setPen(QPen(QColor(0, 70, 0), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.setPen(QPen(QColor(40, 180, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return image;
}

// The emblem on a transparent square of `size` pixels, placed as on 64 x 64.
QImage applicationIcon(int size = 64) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const qreal scale = size / 64.0;
    drawEmblem(painter, QRectF(9 * scale, 2 * scale, 46 * scale, 60 * scale), true);
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void appendLittleEndian(QByteArray& out, quint32 value, int size) {
    for (int i = 0; i < size; ++i) {
        out.append(char((value >> (8 * i)) & 0xff));
    }
}

// A Windows icon file holding each image PNG-compressed, as Windows reads
// them since Vista: the directory (reserved 0, type 1, count), one 16-byte
// entry per image, then the images.
QByteArray iconFile(const std::vector<QImage>& images) {
    QByteArray header;
    QByteArray data;
    appendLittleEndian(header, 0, 2);
    appendLittleEndian(header, 1, 2);
    appendLittleEndian(header, quint32(images.size()), 2);
    const quint32 dataStart = quint32(6 + 16 * images.size());
    for (const QImage& image : images) {
        const QByteArray compressed = png(image);
        header.append(char(image.width() % 256));  // 0 stands for 256
        header.append(char(image.height() % 256));
        header.append(char(0));  // no palette
        header.append(char(0));
        appendLittleEndian(header, 1, 2);   // colour planes
        appendLittleEndian(header, 32, 2);  // bits per pixel
        appendLittleEndian(header, quint32(compressed.size()), 4);
        appendLittleEndian(header, dataStart + quint32(data.size()), 4);
        data += compressed;
    }
    return header + data;
}

bool saveBytes(const QByteArray& bytes, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY [ICON_DIRECTORY]\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        QImage image;
    } pictures[] = {{"start_emblem.png", startEmblem()},
                    {"about.png", aboutPicture()},
                    {"ok.png", okPicture()},
                    {"corvane.png", applicationIcon()}};
    for (const auto& picture : pictures) {
        if (!save(picture.image, out.filePath(QLatin1String(picture.name)))) {
            return 1;
        }
    }
    if (argc == 3) {
        const QDir icons(QString::fromLocal8Bit(argv[2]));
        std::vector<QImage> sizes;
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            sizes.push_back(applicationIcon(size));
            if (!save(sizes.back(), icons.filePath(QStringLiteral("corvane-%1.png").arg(size)))) {
                return 1;
            }
        }
        if (!saveBytes(iconFile(sizes), icons.filePath(QStringLiteral("corvane.ico")))) {
            return 1;
        }
    }
    return 0;
}
