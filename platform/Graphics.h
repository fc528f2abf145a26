#pragma once
// Drawing on a picture, a canvas, a list cell or a printed page. Coordinates are
// pixels (72 to the inch on printed pages) from the top left of what is drawn on.

#include "platform/Color.h"
#include "platform/Ref.h"

#include <memory>
#include <string>
#include <vector>

class Picture;
class QFontMetrics;
class QPainter;
class QPaintDevice;

class Graphics {
public:
    // Draws on `device` (a picture's image, a widget in its paint event, a printer),
    // clipped to width by height at the offset (for list cells).
    Graphics(QPaintDevice* device, int width, int height, int offsetX = 0, int offsetY = 0);
    // Draws through a painter someone else owns (a paint event's).
    Graphics(QPainter* painter, int width, int height, int offsetX = 0, int offsetY = 0);
    virtual ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    Color ForeColor;
    int PenWidth = 1;
    int PenHeight = 1;
    std::string TextFont = "System";
    double TextSize = 0;  // 0: the default size; sizes are pixel sizes
    bool Bold = false, Italic = false, Underline = false;
    // Smooth edges for lines, ovals and polygons; off by default, so that edges fall on
    // whole pixels as the program's layouts assume.
    bool AntiAlias = false;

    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawRect(int x, int y, int width, int height);
    void FillRect(int x, int y, int width, int height);
    void ClearRect(int x, int y, int width, int height);
    void DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void DrawOval(int x, int y, int width, int height);
    void FillOval(int x, int y, int width, int height);
    // Points as x1, y1, x2, y2 ...
    void DrawPolygon(const std::vector<int>& points);
    void FillPolygon(const std::vector<int>& points);
    // Draws text with its baseline at y; a wrap width above 0 wraps lines at that width
    // (a word wider than the width breaks inside it). With `condense` the text stays on
    // one line: whole when it fits the width, otherwise cut short and ended with "…"
    // (blanks before it dropped), or nothing when not even "…" fits. Every printed
    // column that must not run into the next one is drawn so.
    void DrawString(const std::string& text, int x, int y, int wrapWidth = 0, bool condense = false);
    // The text as it shows on one line within `width`: whole when it fits, otherwise cut
    // short with "…" where it was cut, at its end, or with `keepEnd` at its start (the
    // condensed text of DrawString keeps the start); "" when not even "…" fits.
    std::string FittedString(const std::string& text, int width, bool keepEnd = false);
    int StringWidth(const std::string& text);
    int StringHeight(const std::string& text, int wrapWidth);
    int TextHeight();
    int TextAscent();
    void DrawPicture(const Ref<Picture>& picture, int x, int y);
    void DrawPicture(const Ref<Picture>& picture, int x, int y, int width, int height, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight);
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    // For printed pages: starts a new page.
    void NextPage();
    // For printed pages: true once the person printing has cancelled the print. The
    // pages are then thrown away, not printed, so a printing loop stops at the next row.
    bool Cancelled() const { return cancelled_; }

    // The painter, begun on first use when the graphics owns it.
    QPainter& painter();
    // Ends the painting of a graphics that owns its painter, so that the pixels can be
    // read or copied; the next drawing begins it again. A picture calls this before
    // anyone looks at its pixels.
    void EndPainting();

protected:
    // Called by NextPage once a page is finished, with the number of pages done.
    virtual void PageDone(int pagesDone) { (void)pagesDone; }
    bool cancelled_ = false;

private:
    void ApplyPen();
    // Sets the painter's font to TextFont, TextSize and the styles, building it only when
    // one of them changed since the last text; returns the metrics of that font.
    const QFontMetrics& ApplyFont();
    void ApplyBrush();
    // The font settings last given to the painter; a painter begun afresh has none.
    struct FontSettings {
        std::string family;
        double size = 0;
        bool bold = false, italic = false, underline = false;
        bool operator==(const FontSettings&) const = default;
    };
    FontSettings appliedFont_;
    bool fontApplied_ = false;
    std::unique_ptr<QFontMetrics> metrics_;
    int maxCharWidth_ = 0; // the widest printable ASCII character in the font of metrics_
    int pagesDone_ = 0;
    QPaintDevice* device_ = nullptr;
    std::unique_ptr<QPainter> owned_;
    QPainter* painter_ = nullptr;
    int width_, height_;
    int offsetX_ = 0, offsetY_ = 0;
};
