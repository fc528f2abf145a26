#pragma once
// Pictures: shared handles that compare by identity. Loaded from PNG or TIFF files,
// or made off-screen and drawn into through their Graphics.

#include "platform/Ref.h"

#include <memory>
#include <string>

class QImage;

class Picture {
public:
    Picture(int width, int height, int depth = 32);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Loads a PNG or TIFF file; nil when the file is missing or not a picture.
    static Ref<Picture> Open(const std::string& path);

    int Width() const;
    int Height() const;
    int Depth() const { return depth_; }

    // The pixels, for the layer's drawing code.
    QImage& image();
    const QImage& image() const;

private:
    Picture();
    std::unique_ptr<QImage> image_;
    int depth_ = 32;
};
