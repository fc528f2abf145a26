#include "platform/Picture.h"

#include <QImage>
#include <QImageReader>

Picture::Picture() : image_(std::make_unique<QImage>()) {}

Picture::Picture(int width, int height, int depth)
    : image_(std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_ARGB32)), depth_(depth) {
    image_->fill(Qt::white);
}

Picture::~Picture() = default;

Ref<Picture> Picture::Open(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    QImage loaded = reader.read();
    if (loaded.isNull()) return nullptr;
    auto picture = std::shared_ptr<Picture>(new Picture());
    *picture->image_ = loaded.convertToFormat(QImage::Format_ARGB32);
    return Ref<Picture>(picture);
}

int Picture::Width() const { return image_->width(); }
int Picture::Height() const { return image_->height(); }
QImage& Picture::image() { return *image_; }
const QImage& Picture::image() const { return *image_; }
