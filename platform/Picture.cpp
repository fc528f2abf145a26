/*
 * Keeps a picture's pixels in an ARGB32 QImage and makes, on first need, one Graphics that paints
 * into it. Each reader of the pixels goes through image(), which ends any painting in progress
 * first so the pixels are complete. The mask is another Picture of the same size, and DrawnImage
 * combines the pixels with Transparent and the mask into the image drawn elsewhere.
 */
#include "platform/Picture.h"

#include "platform/Graphics.h"

#include <QImage>
#include <QImageReader>

Picture::Picture() : image_(std::make_unique<QImage>()) {}

Picture::Picture(int width, int height, int depth)
    : image_(std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_ARGB32)), depth_(depth) {
    image_->fill(Qt::white);
}

Picture::~Picture() {
    // The graphics' painter works on image_: it ends before the pixels go.
    graphics_.reset();
}

Ref<Picture> Picture::Open(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    QImage loaded = reader.read();
    if (loaded.isNull()) return nullptr;
    // make_shared cannot reach the private constructor, so the shared_ptr is built from new; it
    // must be shared for weak_from_this in Graphics.
    auto picture = std::shared_ptr<Picture>(new Picture());
    *picture->image_ = loaded.convertToFormat(QImage::Format_ARGB32);
    return Ref<Picture>(picture);
}

bool Picture::Save(const std::string& path) const {
    return image().save(QString::fromStdString(path), "PNG");
}

int Picture::Width() const { return image_->width(); }
int Picture::Height() const { return image_->height(); }

void Picture::FinishDrawing() const {
    if (graphics_) graphics_->EndPainting();
}

QImage& Picture::image() {
    FinishDrawing();
    return *image_;
}

const QImage& Picture::image() const {
    FinishDrawing();
    return *image_;
}

Ref<Picture> Picture::Mask() {
    if (!mask_) {
        mask_ = New<Picture>(Width(), Height());
        mask_->image_->fill(Qt::black);
    }
    return mask_;
}

Ref<::Graphics> Picture::Graphics() {
    if (!graphics_) graphics_ = std::make_unique<::Graphics>(image_.get(), Width(), Height());
    // The handle shares the picture's ownership: a graphics kept after its picture was
    // dropped still has pixels to draw on.
    std::shared_ptr<Picture> self = weak_from_this().lock();
    return Ref<::Graphics>(std::shared_ptr<::Graphics>(self, graphics_.get()));
}

QImage Picture::DrawnImage() const {
    const QImage& pixels = image();
    // Only the value 1 drops white; any other value draws every pixel.
    bool dropWhite = Transparent == 1;
    if (!dropWhite && !mask_) return pixels;
    QImage drawn = pixels.convertToFormat(QImage::Format_ARGB32);
    const QImage* mask = mask_ ? &mask_->image() : nullptr;
    for (int y = 0; y < drawn.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        const QRgb* maskLine =
            mask && y < mask->height() ? reinterpret_cast<const QRgb*>(mask->constScanLine(y)) : nullptr;
        for (int x = 0; x < drawn.width(); ++x) {
            QRgb p = line[x];
            int alpha = qAlpha(p);
            // A white pixel is dropped whatever the mask says; otherwise the mask scales alpha,
            // e.g. alpha 255 under mask grey 64 gives 255 * 191 / 255 = 191.
            if (dropWhite && (p & 0x00FFFFFFu) == 0x00FFFFFFu) alpha = 0;
            else if (maskLine && x < mask->width()) alpha = alpha * (255 - qGray(maskLine[x])) / 255;
            line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), alpha);
        }
    }
    return drawn;
}

Ref<Picture> NewPicture(int width, int height, int depth) { return New<Picture>(width, height, depth); }
