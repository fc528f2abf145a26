#pragma once
// Pictures: shared handles that compare by identity. Loaded from PNG or TIFF files,
// or made off-screen and drawn into through their Graphics.

#include "platform/Ref.h"

#include <memory>
#include <string>

class Graphics;
class QImage;

class Picture : public std::enable_shared_from_this<Picture> {
public:
    // A new picture starts all white.
    Picture(int width, int height, int depth = 32);
    virtual ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Loads a PNG or TIFF file; nil when the file is missing or not a picture.
    static Ref<Picture> Open(const std::string& path);

    // Writes the picture to a PNG file; false when it could not.
    bool Save(const std::string& path) const;

    int Width() const;
    int Height() const;
    int Depth() const { return depth_; }

    // 1: the picture is drawn without its pixels that are exactly RGB(255,255,255).
    // 0: every pixel is drawn.
    int Transparent = 0;

    // The grey-scale mask that governs how the picture is drawn: mask value 255 hides
    // a pixel, 0 shows it fully, a value m between shows it with opacity (255 - m)/255.
    // Made on first use with the picture's size, all black, so that making it changes
    // nothing until it is drawn into.
    Ref<Picture> Mask();
    bool HasMask() const { return static_cast<bool>(mask_); }

    // The graphics that draws into the picture: the same object on every call, so that
    // its settings (ForeColor, TextSize ...) stay between calls. It keeps the picture
    // alive while someone holds it.
    Ref<::Graphics> Graphics();

    // --- for the layer -------------------------------------------------------------------
    // The pixels, with every drawing through Graphics finished.
    QImage& image();
    const QImage& image() const;
    // The picture as it is drawn onto something else: the white pixels left out when
    // Transparent is 1, and the mask applied.
    QImage DrawnImage() const;

private:
    Picture();
    void FinishDrawing() const;
    std::unique_ptr<QImage> image_;
    int depth_ = 32;
    Ref<Picture> mask_;
    std::unique_ptr<::Graphics> graphics_;
};

// A new picture of that size, all white.
Ref<Picture> NewPicture(int width, int height, int depth = 32);
