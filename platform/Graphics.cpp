#include "platform/Graphics.h"

#include "platform/Picture.h"
#include "platform/Text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The size of "System" text when the program sets none, as the designs were laid out.
constexpr int DefaultTextPixelSize = 12;

QColor ToQColor(const Color& c) {
    return QColor(std::clamp(c.red, 0, 255), std::clamp(c.green, 0, 255), std::clamp(c.blue, 0, 255));
}

QImage* ImageOf(QPaintDevice* device) {
    if (device && device->devType() == QInternal::Image) return static_cast<QImage*>(device);
    return nullptr;
}

QPolygon ToPolygon(const std::vector<int>& points) {
    QPolygon polygon;
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        polygon << QPoint(points[i], points[i + 1]);
    return polygon;
}

// Splits a text at its hard line breaks ("\r\n", "\r" or "\n").
QStringList HardLines(const QString& text) {
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// Breaks a text into lines no wider than `width`: at spaces where it can, inside a word
// that is wider than a whole line.
QStringList WrapLines(const QString& text, int width, const QFontMetrics& metrics) {
    QStringList lines;
    for (const QString& paragraph : HardLines(text)) {
        QString line;
        bool started = false;
        auto startWith = [&](const QString& word) {
            started = true;
            if (metrics.horizontalAdvance(word) <= width) {
                line = word;
                return;
            }
            for (QChar ch : word) {
                if (!line.isEmpty() && metrics.horizontalAdvance(line + ch) > width) {
                    lines << line;
                    line.clear();
                }
                line += ch;
            }
        };
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            if (!started) {
                startWith(word);
                continue;
            }
            QString candidate = line + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(candidate) <= width) {
                line = candidate;
            } else {
                lines << line;
                line.clear();
                startWith(word);
            }
        }
        lines << line;
    }
    return lines;
}

// The text without the blanks at its end.
QString WithoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString WithoutLeadingBlanks(const QString& text) {
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin).isSpace())
        ++begin;
    return text.mid(begin);
}

// True when a text is sure to fit `width` without measuring it: printable ASCII, each
// character no wider than the widest of them in the font (one pixel more for rounding),
// which holds for the amounts and most names of a printout. Other characters may come from another
// font, or be tabs, and are measured.
bool SurelyFits(const std::string& text, int width, int maxCharWidth) {
    if (maxCharWidth <= 0 || static_cast<long long>(text.size()) * (maxCharWidth + 1) > width) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The text cut at a character boundary so that it and "…" fit into `width`, the "…" where
// the rest was cut off: its start kept, or with `keepEnd` its end, after the text's leading
// minus sign, so that a figure cut short still shows that it is below zero ("-…1212.06").
// The text itself when it fits, "" when not even "…" does.
QString Shortened(const QString& text, int width, const QFontMetrics& metrics, bool keepEnd = false) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString ellipsis(QChar(0x2026));
    if (metrics.horizontalAdvance(ellipsis) > width) return QString();
    QString sign = keepEnd && text.startsWith(u'-') ? QStringLiteral("-") : QString();
    // Where even the sign would not fit beside "…", the "…" alone says that the text was cut.
    if (metrics.horizontalAdvance(sign + ellipsis) > width) sign.clear();
    // Cuts only between whole characters, so that no accent or surrogate pair is split.
    std::vector<qsizetype> cuts{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        cuts.push_back(at);
    cuts.push_back(text.size());
    // Cut k keeps the more of the text the higher k is: none at 0, all of it at the last.
    const size_t last = cuts.size() - 1;
    auto kept = [&](size_t k) {
        return keepEnd
                   ? sign + ellipsis + WithoutLeadingBlanks(text.mid(std::max(cuts[last - k], sign.size())))
                   : WithoutTrailingBlanks(text.left(cuts[k])) + ellipsis;
    };
    // The highest cut that fits: the widths grow with it, cut 0 fits and the last does not.
    size_t fits = 0, tooWide = last;
    while (tooWide - fits > 1) {
        const size_t middle = fits + (tooWide - fits) / 2;
        if (metrics.horizontalAdvance(kept(middle)) <= width)
            fits = middle;
        else
            tooWide = middle;
    }
    return kept(fits);
}
} // namespace

Graphics::Graphics(QPaintDevice* device, int width, int height, int offsetX, int offsetY)
    : device_(device), width_(width), height_(height), offsetX_(offsetX), offsetY_(offsetY) {}

Graphics::Graphics(QPainter* painter, int width, int height, int offsetX, int offsetY)
    : device_(painter->device()), painter_(painter), width_(width), height_(height), offsetX_(offsetX),
      offsetY_(offsetY) {
    // The painter is someone else's: what this graphics sets on it is undone at the end.
    painter_->save();
    painter_->translate(offsetX_, offsetY_);
    painter_->setClipRect(0, 0, width_, height_, Qt::IntersectClip);
}

Graphics::~Graphics() {
    if (owned_)
        EndPainting();
    else if (painter_)
        painter_->restore();
}

QPainter& Graphics::painter() {
    if (painter_) return *painter_;
    if (!owned_) owned_ = std::make_unique<QPainter>();
    if (!owned_->isActive()) {
        owned_->begin(device_);
        // A painter begun afresh draws in the device's default font.
        fontApplied_ = false;
        owned_->translate(offsetX_, offsetY_);
        owned_->setClipRect(0, 0, width_, height_);
    }
    return *owned_;
}

void Graphics::EndPainting() {
    if (owned_ && owned_->isActive()) owned_->end();
}

void Graphics::ApplyPen() {
    QPainter& p = painter();
    QPen pen(ToQColor(ForeColor));
    pen.setWidth(std::max(1, std::max(PenWidth, PenHeight)));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, AntiAlias);
}

void Graphics::ApplyBrush() {
    QPainter& p = painter();
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(ForeColor));
    p.setRenderHint(QPainter::Antialiasing, AntiAlias);
}

const QFontMetrics& Graphics::ApplyFont() {
    QPainter& p = painter();
    const FontSettings wanted{TextFont, TextSize, Bold, Italic, Underline};
    // Building a font and handing it to the painter costs more than drawing a short
    // text: a long print sets the same font for most of its strings.
    if (!fontApplied_ || !(wanted == appliedFont_)) {
        QFont font = QGuiApplication::font();
        if (!TextFont.empty() && TextFont != "System" && TextFont != "SmallSystem")
            font.setFamily(QString::fromStdString(TextFont));
        // Beyond the largest size a font engine keeps apart, Qt falls back to a small font.
        constexpr int kLargestPixelSize = 10000;
        int size = TextSize > 0 ? ToInt32(std::round(TextSize)) : DefaultTextPixelSize;
        font.setPixelSize(std::clamp(size, 1, kLargestPixelSize));
        font.setBold(Bold);
        font.setItalic(Italic);
        font.setUnderline(Underline);
        p.setFont(font);
        metrics_ = std::make_unique<QFontMetrics>(p.font(), device_);
        // The widest of the characters that SurelyFits lets through: the font's own widest
        // glyph is often far wider than any of them and would decide nothing.
        maxCharWidth_ = 0;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
            maxCharWidth_ = std::max(maxCharWidth_, metrics_->horizontalAdvance(QChar(c)));
        appliedFont_ = wanted;
        fontApplied_ = true;
    }
    p.setPen(ToQColor(ForeColor));
    return *metrics_;
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    ApplyPen();
    painter().drawLine(x1, y1, x2, y2);
}

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The frame lies inside the rectangle, as wide as the pen.
    int pw = std::min(std::max(1, PenWidth), width), ph = std::min(std::max(1, PenHeight), height);
    QColor c = ToQColor(ForeColor);
    QPainter& p = painter();
    p.fillRect(x, y, width, ph, c);
    p.fillRect(x, y + height - ph, width, ph, c);
    p.fillRect(x, y, pw, height, c);
    p.fillRect(x + width - pw, y, pw, height, c);
}

void Graphics::FillRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    painter().fillRect(x, y, width, height, ToQColor(ForeColor));
}

void Graphics::ClearRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    QColor background = Qt::white;
    if (device_ && device_->devType() == QInternal::Widget)
        background = static_cast<QWidget*>(device_)->palette().color(QPalette::Window);
    painter().fillRect(x, y, width, height, background);
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    if (width <= 0 || height <= 0) return;
    ApplyPen();
    painter().drawRoundedRect(QRectF(x + 0.5, y + 0.5, width - 1, height - 1), arcWidth / 2.0,
                              arcHeight / 2.0);
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    if (width <= 0 || height <= 0) return;
    ApplyBrush();
    painter().drawRoundedRect(QRectF(x, y, width, height), arcWidth / 2.0, arcHeight / 2.0);
}

void Graphics::DrawOval(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    ApplyPen();
    painter().drawEllipse(QRectF(x + 0.5, y + 0.5, width - 1, height - 1));
}

void Graphics::FillOval(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    ApplyBrush();
    painter().drawEllipse(QRectF(x, y, width, height));
}

void Graphics::DrawPolygon(const std::vector<int>& points) {
    QPolygon polygon = ToPolygon(points);
    if (polygon.size() < 2) return;
    ApplyPen();
    painter().drawPolygon(polygon);
}

void Graphics::FillPolygon(const std::vector<int>& points) {
    QPolygon polygon = ToPolygon(points);
    if (polygon.size() < 3) return;
    ApplyBrush();
    painter().drawPolygon(polygon, Qt::WindingFill);
}

void Graphics::DrawString(const std::string& text, int x, int y, int wrapWidth, bool condense) {
    const QFontMetrics& metrics = ApplyFont();
    QPainter& p = painter();
    QString s = QString::fromStdString(text);
    if (wrapWidth <= 0) {
        p.drawText(x, y, s);
        return;
    }
    if (condense) {
        p.drawText(x, y, SurelyFits(text, wrapWidth, maxCharWidth_) ? s : Shortened(s, wrapWidth, metrics));
        return;
    }
    int baseline = y;
    for (const QString& line : WrapLines(s, wrapWidth, metrics)) {
        p.drawText(x, baseline, line);
        baseline += metrics.lineSpacing();
    }
}

std::string Graphics::FittedString(const std::string& text, int width, bool keepEnd) {
    const QFontMetrics& metrics = ApplyFont();
    if (SurelyFits(text, width, maxCharWidth_)) return text;
    return Shortened(QString::fromStdString(text), width, metrics, keepEnd).toStdString();
}

int Graphics::StringWidth(const std::string& text) {
    return ApplyFont().horizontalAdvance(QString::fromStdString(text));
}

int Graphics::StringHeight(const std::string& text, int wrapWidth) {
    const QFontMetrics& metrics = ApplyFont();
    QString s = QString::fromStdString(text);
    auto lines = wrapWidth > 0 ? WrapLines(s, wrapWidth, metrics) : HardLines(s);
    return static_cast<int>(lines.size()) * metrics.lineSpacing();
}

int Graphics::TextHeight() {
    return ApplyFont().lineSpacing();
}

int Graphics::TextAscent() {
    return ApplyFont().ascent();
}

void Graphics::DrawPicture(const Ref<Picture>& picture, int x, int y) {
    QImage drawn = picture->DrawnImage();
    painter().drawImage(x, y, drawn);
}

void Graphics::DrawPicture(const Ref<Picture>& picture, int x, int y, int width, int height, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight) {
    QImage drawn = picture->DrawnImage();
    QPainter& p = painter();
    bool scaled = width != sourceWidth || height != sourceHeight;
    p.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    p.drawImage(QRect(x, y, width, height), drawn, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
}

Color Graphics::Pixel(int x, int y) const {
    QImage* image = ImageOf(device_);
    if (!image || x < 0 || y < 0 || x >= width_ || y >= height_) return Color{};
    if (owned_ && owned_->isActive()) owned_->end();
    int ix = x + offsetX_, iy = y + offsetY_;
    if (ix >= image->width() || iy >= image->height()) return Color{};
    QRgb p = image->pixel(ix, iy);
    return Color{qRed(p), qGreen(p), qBlue(p)};
}

void Graphics::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    QImage* image = ImageOf(device_);
    int ix = x + offsetX_, iy = y + offsetY_;
    if (image && !painter_) {
        EndPainting();
        if (ix < image->width() && iy < image->height()) image->setPixel(ix, iy, ToQColor(color).rgb());
        return;
    }
    QPainter& p = painter();
    p.fillRect(x, y, 1, 1, ToQColor(color));
}

void Graphics::NextPage() {
    auto* paged = dynamic_cast<QPagedPaintDevice*>(device_);
    if (!paged) return;
    // A cancelled print makes no further pages.
    if (cancelled_) return;
    painter(); // the page that ends now exists even when nothing was drawn on it
    paged->newPage();
    PageDone(++pagesDone_);
}
