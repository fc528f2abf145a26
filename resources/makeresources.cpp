// pennyloft_makeresources: makes the application bundle's resources at build time, so that the
// sources hold drawing code and text instead of binary pictures.
//
//   pennyloft_makeresources <resourcesDir> <guidePdf> <landscapeSource> <guideSource>
//   pennyloft_makeresources --icon <size> <png> [<size> <png> ...]
//
// It draws the 45 pictures into <resourcesDir> under the exact names the program loads, copies the
// landscape page setup there as "Landscape", and typesets the user's guide from its Markdown source
// into <guidePdf>. With --icon it draws the program's icon for the desktop's menus instead, a square
// PNG of each size given. Anything that cannot be written fails the build step.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// Anything that would leave the bundle incomplete; main turns it into a failed build step.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString& what) {
    throw BuildError(what.toStdString());
}

// --- colours ------------------------------------------------------------------------------------

// The main window's own colours, so that the pictures sit well on the panes that show them.
const QColor kInk(58, 66, 79);        // glyphs on light button faces
const QColor kSoftInk(92, 102, 118);  // the grey glyphs of the expense buttons
const QColor kPage(176, 188, 206);    // the expense and links pages behind their buttons
const QColor kFaceTop(252, 253, 254); // button faces: never pure white, see Backing::Button
const QColor kFaceBottom(224, 229, 237);
const QColor kFaceEdge(124, 136, 155);
const QColor kStripTop(247, 249, 252); // the button strip under the budget list
const QColor kStripBottom(219, 225, 234);
const QColor kStripEdge(160, 171, 187);
const QColor kGreen(72, 163, 84); // the category commands of the toolbar
const QColor kGreenEdge(52, 130, 64);
const QColor kNavy(58, 94, 150); // the shield of the logo
const QColor kNavyDark(31, 54, 96);
const QColor kChartBand(100, 100, 100); // the header band and frame of the allotment chart
const QColor kChartTop(170, 204, 233);  // the allotment chart's backdrop gradient

// The allotment chart colours of category rows 1 to 20; a row's colour chip must match its slice.
const QRgb kAllotmentColours[20] = {
    qRgb(126, 164, 29),  qRgb(255, 196, 15),  qRgb(255, 128, 0), qRgb(1, 1, 1),     qRgb(128, 0, 64),
    qRgb(128, 0, 255),   qRgb(102, 204, 255), qRgb(255, 0, 0),   qRgb(128, 128, 0), qRgb(0, 128, 255),
    qRgb(102, 102, 102), qRgb(204, 102, 255), qRgb(64, 0, 128),  qRgb(255, 255, 0), qRgb(204, 255, 102),
    qRgb(102, 102, 255), qRgb(204, 204, 204), qRgb(0, 0, 255),   qRgb(128, 64, 0),  qRgb(255, 111, 207)};

// Chip pcN is shown on category row N, except that rows 1 and 5 trade chips (pc5 on row 1, pc1 on
// row 5); so each chip takes the colour of the row that shows it.
QColor chipColour(int chip) {
    const int row = chip == 1 ? 5 : chip == 5 ? 1 : chip;
    return QColor(kAllotmentColours[row - 1]);
}

// --- drawing helpers ------------------------------------------------------------------------------

QLinearGradient vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A plus or minus sign of pixel-aligned bars, so that small glyphs stay sharp. `length` and
// `thickness` are whole pixels of the same parity, so that the two bars cross exactly.
void sign(QPainter& p, QPointF centre, int length, int thickness, bool plus, const QColor& colour) {
    const qreal left = std::round(centre.x() - length / 2.0);
    const qreal top = std::round(centre.y() - thickness / 2.0);
    p.fillRect(QRectF(left, top, length, thickness), colour);
    if (plus) {
        const qreal inset = (length - thickness) / 2;
        p.fillRect(QRectF(left + inset, top - inset, thickness, length), colour);
    }
}

struct Slice {
    qreal share;
    QColor colour;
};

// A pie of `slices`, clockwise from twelve o'clock. The first slice is pulled out by `lift`; the
// seams are drawn in `seam` so that neighbouring slices stay apart on any background.
void pie(QPainter& p, const QRectF& circle, const std::vector<Slice>& slices, const QColor& seam,
         qreal seamWidth, qreal lift) {
    p.save();
    p.setPen(Qt::NoPen);
    qreal start = 90.0;
    std::vector<qreal> bounds;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const qreal span = -360.0 * slices[i].share;
        QRectF r = circle;
        if (i == 0 && lift > 0) {
            const qreal mid = qDegreesToRadians(start + span / 2);
            r.translate(lift * std::cos(mid), -lift * std::sin(mid));
        }
        p.setBrush(slices[i].colour);
        p.drawPie(r, qRound(start * 16), qRound(span * 16));
        bounds.push_back(start);
        start += span;
    }
    if (seamWidth > 0 && slices.size() > 1) {
        p.setPen(QPen(seam, seamWidth, Qt::SolidLine, Qt::FlatCap));
        const qreal radius = circle.width() / 2;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            if (lift > 0 && i < 2) continue; // the pulled-out slice stands apart already
            const qreal a = qDegreesToRadians(bounds[i]);
            p.drawLine(circle.center(),
                       circle.center() + QPointF(radius * std::cos(a), -radius * std::sin(a)));
        }
    }
    p.restore();
}

// The logo's slices: the first four colours of the allotment chart, as a budget would show them.
std::vector<Slice> logoSlices() {
    return {{0.38, QColor(kAllotmentColours[0])},
            {0.25, QColor(kAllotmentColours[1])},
            {0.21, QColor(kAllotmentColours[2])},
            {0.16, QColor(kAllotmentColours[6])}};
}

// A heraldic shield filling `r`: a top edge that rises to a crest, straight sides, a pointed foot.
QPainterPath shieldOutline(const QRectF& r) {
    const qreal l = r.left(), t = r.top(), w = r.width(), h = r.height(), cx = r.center().x();
    QPainterPath s;
    s.moveTo(l, t + 0.10 * h);
    s.quadTo(cx - 0.22 * w, t + 0.09 * h, cx, t);
    s.quadTo(cx + 0.22 * w, t + 0.09 * h, l + w, t + 0.10 * h);
    s.lineTo(l + w, t + 0.50 * h);
    s.cubicTo(l + w, t + 0.76 * h, cx + 0.24 * w, t + 0.92 * h, cx, t + h);
    s.cubicTo(cx - 0.24 * w, t + 0.92 * h, l, t + 0.76 * h, l, t + 0.50 * h);
    s.closeSubpath();
    return s;
}

// The program's logo: a navy shield carrying a pie chart, as large as fits into `box`, centred.
void shieldLogo(QPainter& p, const QRectF& box) {
    const qreal h = std::min(box.height(), box.width() / 0.86);
    const qreal w = 0.86 * h;
    const QRectF r(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(r, kNavy, kNavyDark));
    p.drawPath(shieldOutline(r));
    const qreal rim = std::max(1.0, w / 40);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 80), rim));
    p.drawPath(shieldOutline(r.adjusted(w * 0.07, h * 0.065, -w * 0.07, -h * 0.07)));
    const qreal d = w * 0.56;
    const QRectF circle(r.center().x() - d / 2, r.top() + h * 0.45 - d / 2, d, d);
    pie(p, circle, logoSlices(), QColor(45, 75, 124), std::max(1.0, d / 32), d * 0.06);
    p.restore();
}

// A plain pie chart icon, the logo's pie without the shield.
void pieIcon(QPainter& p, const QRectF& r, bool lifted) {
    const qreal d = std::min(r.width(), r.height()) - (lifted ? r.width() / 8 : 1);
    const QRectF circle(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    pie(p, circle, logoSlices(), QColor(255, 255, 255), std::max(1.0, d / 24), lifted ? d * 0.06 : 0);
}

// The face of a small image button: a rounded, lightly shaded rectangle or circle with a fine edge.
void buttonFace(QPainter& p, const QRectF& r, bool round) {
    const QRectF f = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(kFaceEdge, 1));
    p.setBrush(vertical(f, kFaceTop, kFaceBottom));
    if (round)
        p.drawEllipse(f);
    else
        p.drawRoundedRect(f, 4, 4);
}

// The strip under the budget list: the same shading in the two buttons and in the rest of the strip.
void stripFace(QPainter& p, const QRectF& r) {
    p.fillRect(r, vertical(r, kStripTop, kStripBottom));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), kStripEdge);
}

// A round green toolbar button without its glyph.
void greenDisc(QPainter& p, const QRectF& r) {
    const QRectF f = r.adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(QPen(kGreenEdge, 1));
    p.setBrush(vertical(f, kGreen.lighter(112), kGreen));
    p.drawEllipse(f);
}

void pencil(QPainter& p, QPointF centre, const QColor& body, const QColor& lead) {
    p.save();
    p.translate(centre);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRect(QRectF(-5, -3, 11, 6));
    p.drawRoundedRect(QRectF(7, -3, 3.5, 6), 1, 1);
    p.drawPolygon(QPolygonF({QPointF(-5.5, -3), QPointF(-11, 0), QPointF(-5.5, 3)}));
    p.setBrush(lead);
    p.drawPolygon(QPolygonF({QPointF(-9, -1.1), QPointF(-11, 0), QPointF(-9, 1.1)}));
    p.restore();
}

void gear(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
    QPainterPath wheel;
    wheel.addEllipse(centre, radius * 0.72, radius * 0.72);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRect(QRectF(-radius * 0.2, -radius, radius * 0.4, radius));
        wheel = wheel.united(QTransform().translate(centre.x(), centre.y()).rotate(45.0 * i).map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(centre, radius * 0.3, radius * 0.3);
    p.fillPath(wheel.subtracted(hole), colour);
}

void downTriangle(QPainter& p, QPointF centre, qreal width, const QColor& colour) {
    const qreal h = width / 2;
    QPainterPath t;
    t.moveTo(centre.x() - width / 2, centre.y() - h / 2);
    t.lineTo(centre.x() + width / 2, centre.y() - h / 2);
    t.lineTo(centre.x(), centre.y() + h / 2);
    t.closeSubpath();
    p.fillPath(t, colour);
}

// A question mark built from an arc, a stem and a dot, so the picture needs no font.
void questionMark(QPainter& p, QPointF c, qreal size, const QColor& colour) {
    p.save();
    p.setPen(QPen(colour, size / 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const qreal r = size * 0.27;
    QPainterPath q;
    q.arcMoveTo(QRectF(c.x() - r, c.y() - size * 0.42, 2 * r, 2 * r), 160);
    q.arcTo(QRectF(c.x() - r, c.y() - size * 0.42, 2 * r, 2 * r), 160, -250);
    q.quadTo(QPointF(c.x(), c.y() + size * 0.02), QPointF(c.x(), c.y() + size * 0.12));
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(c.x(), c.y() + size * 0.36), size * 0.11, size * 0.11);
    p.restore();
}

void printer(QPainter& p, const QRectF& r) {
    p.save();
    p.translate(r.topLeft());
    const QColor paper(250, 250, 248), paperEdge(150, 158, 170);
    p.setPen(QPen(paperEdge, 1));
    p.setBrush(paper);
    p.drawRect(QRectF(9.5, 3.5, 13, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QRectF(3, 11, 26, 13), QColor(132, 142, 158), QColor(86, 95, 110)));
    p.drawRoundedRect(QRectF(3, 11, 26, 13), 3, 3);
    p.fillRect(QRectF(7, 19, 18, 2), QColor(44, 50, 60));
    p.setBrush(QColor(130, 222, 120));
    p.drawEllipse(QPointF(24.5, 14.5), 1.5, 1.5);
    p.setPen(QPen(paperEdge, 1));
    p.setBrush(paper);
    p.drawRect(QRectF(8.5, 20.5, 15, 9));
    p.setPen(QPen(QColor(170, 178, 190), 1));
    p.drawLine(QPointF(11, 24.5), QPointF(21, 24.5));
    p.drawLine(QPointF(11, 26.5), QPointF(18, 26.5));
    p.restore();
}

void globe(QPainter& p, const QRectF& r) {
    const QRectF g = r.adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(40, 96, 168), 1));
    p.setBrush(vertical(g, QColor(92, 160, 232), QColor(52, 112, 196)));
    p.drawEllipse(g.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(255, 255, 255, 190), 1));
    p.setBrush(Qt::NoBrush);
    const QPointF c = g.center();
    p.drawEllipse(c, g.width() * 0.2, g.height() / 2 - 0.5);
    p.drawLine(QPointF(c.x(), g.top() + 0.5), QPointF(c.x(), g.bottom() - 0.5));
    p.drawLine(QPointF(g.left() + 0.5, c.y()), QPointF(g.right() - 0.5, c.y()));
    p.drawLine(QPointF(g.left() + 2, g.top() + 4.5), QPointF(g.right() - 2, g.top() + 4.5));
    p.drawLine(QPointF(g.left() + 2, g.bottom() - 4.5), QPointF(g.right() - 2, g.bottom() - 4.5));
}

void person(QPainter& p, const QRectF& r) {
    const QColor body(70, 104, 156);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(r, body.lighter(125), body));
    p.drawEllipse(QPointF(r.center().x(), r.top() + 4.5), 3.5, 3.5);
    p.save();
    p.setClipRect(QRectF(r.left(), r.top() + 9, r.width(), r.height() - 9.5));
    p.drawEllipse(QRectF(r.left() + 1.5, r.top() + 9, r.width() - 3, 13));
    p.restore();
}

// The allotment chart's frame, header band and backdrop, as the chart itself draws them, so that
// the empty chart canvas and a drawn chart look alike.
void emptyChart(QPainter& p, const QRectF& r) {
    p.fillRect(r, vertical(r, kChartTop, QColor(255, 255, 255)));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 24), kChartBand);
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(r.left() + 5, r.top() + QFontMetricsF(font).height() + 2), "Category Allotments");
    p.setPen(QPen(kChartBand, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    shieldLogo(p, QRectF(r.left() + 30, r.top() + 42, r.width() - 60, r.height() - 62));
}

// --- the pictures -------------------------------------------------------------------------------------
// Each takes the painter and the picture's whole area.

void actionMenuButton(QPainter& p, const QRectF& r) {
    buttonFace(p, r, false);
    gear(p, QPointF(19, 11), 6.5, kInk);
    downTriangle(p, QPointF(31, 11.5), 6, kInk);
}

void addButton(QPainter& p, const QRectF& r) {
    buttonFace(p, r, false);
    sign(p, r.center(), 10, 2, true, kInk);
}

void deleteButton(QPainter& p, const QRectF& r) {
    buttonFace(p, r, false);
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = r.center();
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
}

void helpButton(QPainter& p, const QRectF& r) {
    buttonFace(p, r, true);
    questionMark(p, r.center(), 13, kInk);
}

void removeButton(QPainter& p, const QRectF& r) {
    buttonFace(p, r, false);
    sign(p, r.center(), 10, 2, false, kInk);
}

// The two buttons of the strip under the budget list; the strip's separators cover their seams.
void addGroup(QPainter& p, const QRectF& r) {
    stripFace(p, r);
    sign(p, QPointF(14, 11), 10, 2, true, kInk);
}

void deleteGroup(QPainter& p, const QRectF& r) {
    stripFace(p, r);
    sign(p, QPointF(15, 11), 10, 2, false, kInk);
}

void bottomBar(QPainter& p, const QRectF& r) {
    p.fillRect(r, vertical(r, QColor(232, 236, 242), QColor(204, 211, 222)));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(150, 161, 177));
    p.fillRect(QRectF(r.left(), r.top() + 1, r.width(), 1), QColor(246, 248, 251));
}

// Stretched under the category and expense lists to whatever width they have.
void shadow(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(20, 30, 45, 80));
    g.setColorAt(0.35, QColor(20, 30, 45, 30));
    g.setColorAt(1, QColor(20, 30, 45, 0));
    p.fillRect(r, g);
}

void liftedPie(QPainter& p, const QRectF& r) {
    pieIcon(p, r, true);
}
void flatPie(QPainter& p, const QRectF& r) {
    pieIcon(p, r, false);
}

void greenPlus(QPainter& p, const QRectF& r) {
    greenDisc(p, r);
    sign(p, r.center(), 14, 4, true, Qt::white);
}

void greenMinus(QPainter& p, const QRectF& r) {
    greenDisc(p, r);
    sign(p, r.center(), 14, 4, false, Qt::white);
}

void greenEdit(QPainter& p, const QRectF& r) {
    greenDisc(p, r);
    pencil(p, r.center() + QPointF(0.5, -0.5), Qt::white, kGreenEdge);
}

// One slider per category: every amount set in one place.
void greenAllot(QPainter& p, const QRectF& r) {
    greenDisc(p, r);
    const qreal knobs[3][2] = {{10.5, 19}, {16, 12}, {21.5, 16.5}};
    for (const auto& [y, x] : knobs) {
        p.setPen(QPen(QColor(255, 255, 255, 190), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, y), QPointF(23, y));
        p.setPen(QPen(kGreenEdge, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, y), 2.6, 2.6);
    }
}

void colourChip(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2.5, 2.5);
}

// The round faces of the expense list's buttons: 28 pixels across, centred on a whole pixel so that
// the edge stays crisp.
void greyButton(QPainter& p, const QRectF& r, bool plus) {
    const QPointF c(std::floor(r.width() / 2), std::floor(r.height() / 2));
    buttonFace(p, QRectF(c.x() - 14, c.y() - 14, 28, 28), true);
    sign(p, c, 12, 2, plus, kSoftInk);
}

void greyMinus(QPainter& p, const QRectF& r) {
    greyButton(p, r, false);
}
void greyPlus(QPainter& p, const QRectF& r) {
    greyButton(p, r, true);
}

void logo80(QPainter& p, const QRectF& r) {
    shieldLogo(p, r.adjusted(1, 1, -1, -1));
}
void logo128(QPainter& p, const QRectF& r) {
    shieldLogo(p, r.adjusted(2, 2, -2, -2));
}

// --- the catalogue --------------------------------------------------------------------------------------

enum class Backing {
    Clear,  // alpha kept: toolbar icons, row pictures, logos and the shadow
    Opaque, // backdrops that cover their whole canvas
    // Image-button pictures. The button leaves out every pixel that is exactly white and makes its
    // pressed and disabled looks pixel by pixel, so the surroundings are pure white, the drawing is
    // flattened onto the colour that lies behind the button (no light fringe at the edges), and no
    // drawn pixel may end up pure white.
    Button,
};

using Draw = std::function<void(QPainter&, const QRectF&)>;

struct Art {
    QString file;
    QSize size;
    Backing backing;
    Draw draw;
};

// Every picture at the size of the control that shows it (the image buttons' built-in pictures at
// the size of the links pane's buttons; the logo of the dialogs at the smallest canvas that shows it,
// 75 x 80; the bottom strip wide enough for any screen, since it widens with the window).
std::vector<Art> catalogue() {
    std::vector<Art> art = {
        {"actionMenuButton.tif", {45, 22}, Backing::Button, actionMenuButton},
        {"AddButton.tif", {45, 22}, Backing::Button, addButton},
        {"DeleteButton.tiff", {45, 22}, Backing::Button, deleteButton},
        {"HelpButton.tif", {22, 22}, Backing::Button, helpButton},
        {"RemoveButton.tif", {45, 22}, Backing::Button, removeButton},
        {"Print Center.png", {32, 32}, Backing::Clear, printer},
        {"AddGroup.tif", {28, 21}, Backing::Button, addGroup},
        {"adddelbar.tif", {144, 21}, Backing::Opaque, stripFace},
        {"DeleteGroup.tif", {29, 21}, Backing::Button, deleteGroup},
        {"bottomLeopard2.png", {4096, 29}, Backing::Opaque, bottomBar},
        {"btnShad2.png", {16, 12}, Backing::Clear, shadow},
        {"chart32.png", {32, 32}, Backing::Clear, liftedPie},
        {"chart20.png", {20, 20}, Backing::Clear, flatPie},
        {"greenPlus.png", {32, 32}, Backing::Clear, greenPlus},
        {"greenEdit.png", {32, 32}, Backing::Clear, greenEdit},
        {"greenMinus.png", {32, 32}, Backing::Clear, greenMinus},
        {"greenAllot.png", {32, 32}, Backing::Clear, greenAllot},
        {"chartBig.png", {32, 32}, Backing::Clear, liftedPie},
        {"web16.png", {16, 16}, Backing::Clear, globe},
        {"user.png", {16, 16}, Backing::Clear, person},
        {"greyMinus.png", {36, 36}, Backing::Button, greyMinus},
        {"greyPlus.png", {39, 36}, Backing::Button, greyPlus},
        {"chartSheild3.png", {200, 200}, Backing::Clear, emptyChart},
        {"chartSheild80.png", {75, 80}, Backing::Clear, logo80},
        {"chartSheild128.png", {128, 136}, Backing::Clear, logo128},
    };
    // the colour chips of the category rows
    for (int chip = 1; chip <= 20; ++chip) {
        const QColor colour = chipColour(chip);
        art.push_back({QString("pc%1.%2").arg(chip).arg(chip == 2 ? "tiff" : "tif"),
                       {14, 14},
                       Backing::Clear,
                       [colour](QPainter& p, const QRectF& r) { colourChip(p, r, colour); }});
    }
    return art;
}

// --- rendering and writing ----------------------------------------------------------------------------

// Composites the drawing onto `behind` and keeps the untouched surroundings pure white.
QImage flattenForButton(const QImage& drawn, const QColor& behind) {
    const QImage src = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a == 0) {
                line[x] = white;
                continue;
            }
            const auto mix = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
            QRgb c = qRgb(mix(qRed(in[x]), behind.red()), mix(qGreen(in[x]), behind.green()),
                          mix(qBlue(in[x]), behind.blue()));
            line[x] = c == white ? qRgb(254, 254, 254) : c;
        }
    }
    return out;
}

QImage render(const Art& art) {
    QImage canvas(art.size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        art.draw(p, QRectF(QPointF(0, 0), QSizeF(art.size)));
    }
    switch (art.backing) {
    case Backing::Clear:
        return canvas.convertToFormat(QImage::Format_ARGB32);
    case Backing::Opaque:
        return canvas.convertToFormat(QImage::Format_RGB32);
    case Backing::Button:
        // The strip's buttons cover their whole area; the others stand on the page colour.
        return flattenForButton(canvas, kPage);
    }
    return canvas;
}

void writePicture(const QString& path, const QImage& image) {
    const QByteArray format = path.endsWith(".png") ? "png" : "tiff";
    QImageWriter writer(path, format);
    if (!writer.write(image)) fail(QString("cannot write %1: %2").arg(path, writer.errorString()));
    // Read it back: a picture the program cannot load is as bad as a missing one.
    QImageReader reader(path);
    const QImage back = reader.read();
    if (back.isNull() || back.size() != image.size())
        fail(QString("%1 does not read back as a %2 x %3 picture: %4")
                 .arg(path)
                 .arg(image.width())
                 .arg(image.height())
                 .arg(reader.errorString()));
}

QByteArray readSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QString("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QString("cannot write %1: %2").arg(path, file.errorString()));
}

// The page setup is one line of text; the program hands the file's whole text to the printer
// setup, so the copy carries no line end.
void writeLandscape(const QString& resourcesDir, const QString& source) {
    const QByteArray text = readSource(source).trimmed();
    if (text.isEmpty() || text.contains('\n'))
        fail(QString("%1 must hold exactly one line of page setup").arg(source));
    writeFile(resourcesDir + "/Landscape", text);
}

// --- the user's guide -----------------------------------------------------------------------------------

constexpr int kGuideDpi = 300;

// Headings in the logo's navy, tables with light rules.
void styleGuide(QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0) continue;
        QTextCursor cursor(block);
        QTextBlockFormat bf = block.blockFormat();
        bf.setTopMargin(level == 1 ? 0 : level == 2 ? 22 : 12);
        bf.setBottomMargin(level == 1 ? 14 : 6);
        cursor.setBlockFormat(bf);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat cf;
        cf.setForeground(level == 3 ? kInk : kNavyDark);
        cf.setFontPointSize(level == 1 ? 24 : level == 2 ? 16 : 12);
        cf.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(cf);
    }
    // Tables: light rules, some air in the cells, the heading row shaded.
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat tf = table->format();
        tf.setBorder(0.5);
        tf.setBorderBrush(QColor(170, 180, 195));
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        tf.setCellPadding(6);
        tf.setCellSpacing(0);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(tf);
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(0, c);
            QTextCharFormat cf = cell.format();
            cf.setBackground(QColor(228, 234, 243));
            cell.setFormat(cf);
        }
    }
}

// Pictures that the guide shows: the logo, and the program's own icons beside the commands.
void addGuidePictures(QTextDocument& doc, const std::map<QString, QImage>& pictures) {
    for (const auto& [name, image] : pictures)
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    // The logo, drawn at four times its size on the page so that it prints sharply.
    QImage logo(QSize(128, 136) * 4, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        shieldLogo(p, QRectF(QPointF(0, 0), QSizeF(logo.size())));
    }
    doc.addResource(QTextDocument::ImageResource, QUrl("logo"), logo);
}

// Images are laid out at their pixel size scaled to the page; the logo is drawn larger than it is
// shown, and inline icons sit on the middle of the text line.
void sizeGuidePictures(QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (format.name() == "logo") {
                format.setWidth(96);
                format.setHeight(102);
            } else {
                const QImage image =
                    doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
                if (image.isNull())
                    fail(QString("the guide shows the picture \"%1\", which is not made here")
                             .arg(format.name()));
                const qreal scale = 22.0 / std::max(image.width(), image.height());
                format.setWidth(image.width() * scale);
                format.setHeight(image.height() * scale);
                format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            }
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

// The block that should start a new page so that the guide reads well: a heading that would stand
// in the last lines of a page, or the sentence before a table that would run over a page end
// (the layout cannot split a row of cells of different heights cleanly). None when all is well.
QTextBlock badPageEnd(QTextDocument& doc) {
    const qreal pageHeight = doc.pageSize().height();
    const auto page = [pageHeight](qreal y) { return std::floor(y / pageHeight); };
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
        const qreal top = layout->blockBoundingRect(block).top();
        if (format.headingLevel() >= 2 && top - page(top) * pageHeight > pageHeight * 0.82) return block;
        const QTextBlock next = block.next();
        QTextTable* table = next.isValid() ? QTextCursor(next).currentTable() : nullptr;
        if (table && !QTextCursor(block).currentTable()) {
            const QRectF box = layout->frameBoundingRect(table);
            if (page(top) != page(box.bottom() - 1) && box.bottom() - top < pageHeight * 0.9) return block;
        }
    }
    return {};
}

// Lays the whole document out afresh. A change of formats relays the text lazily, and with no
// event loop running, the rest of a long document would never be laid out.
void relayout(QTextDocument& doc) {
    doc.markContentsDirty(0, doc.characterCount());
    doc.pageCount();
}

// Moves bad page ends to the next page one at a time, since each move shifts everything after it.
void paginate(QTextDocument& doc) {
    relayout(doc);
    for (QTextBlock block = badPageEnd(doc); block.isValid(); block = badPageEnd(doc)) {
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
        relayout(doc);
    }
}

void writeGuide(const QString& pdfPath, const QString& source, const std::map<QString, QImage>& pictures) {
    const QString folder = QFileInfo(pdfPath).absolutePath();
    if (!QDir().mkpath(folder)) fail(QString("cannot create %1").arg(folder));

    QPdfWriter pdf(pdfPath);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kGuideDpi);
    pdf.setTitle("Pennyloft User's Guide");
    pdf.setCreator("Pennyloft");

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&pdf);
    QFont body = QGuiApplication::font();
    body.setPointSizeF(10.5);
    doc.setDefaultFont(body);
    doc.setDocumentMargin(0);
    doc.setMarkdown(QString::fromUtf8(readSource(source)), QTextDocument::MarkdownDialectGitHub);
    if (doc.isEmpty()) fail(QString("%1 holds no text").arg(source));
    addGuidePictures(doc, pictures); // after the text: setting the text drops the resources
    styleGuide(doc);
    sizeGuidePictures(doc);

    const qreal margin = 0.85 * kGuideDpi;
    const qreal footer = 0.35 * kGuideDpi;
    const QSizeF text(pdf.width() - 2 * margin, pdf.height() - 2 * margin - footer);
    doc.setPageSize(text);
    paginate(doc);

    QPainter painter;
    if (!painter.begin(&pdf)) fail(QString("cannot write %1").arg(pdfPath));
    QFont small = body;
    small.setPointSizeF(8);
    const int pages = doc.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !pdf.newPage()) fail(QString("cannot add a page to %1").arg(pdfPath));
        painter.save();
        painter.translate(margin, margin - page * text.height());
        doc.drawContents(&painter, QRectF(0, page * text.height(), text.width(), text.height()));
        painter.restore();
        const QRectF foot(margin, pdf.height() - margin - footer * 0.6, text.width(), footer * 0.6);
        painter.setPen(QPen(QColor(170, 180, 195), 2));
        painter.drawLine(foot.topLeft(), foot.topRight());
        painter.setPen(QColor(110, 118, 130));
        painter.setFont(small);
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, "Pennyloft User's Guide");
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                         QString("Page %1 of %2").arg(page + 1).arg(pages));
    }
    if (!painter.end()) fail(QString("cannot finish %1").arg(pdfPath));
    if (QFileInfo(pdfPath).size() == 0) fail(QString("%1 came out empty").arg(pdfPath));
}

void makeResources(const QString& resourcesDir, const QString& guidePdf, const QString& landscape,
                   const QString& guideSource) {
    if (!QImageWriter::supportedImageFormats().contains("tiff"))
        fail("Qt has no TIFF image writer here; install the Qt image formats plugins "
             "(Debian: qt6-image-formats-plugins)");
    if (!QDir().mkpath(resourcesDir)) fail(QString("cannot create %1").arg(resourcesDir));

    std::map<QString, QImage> pictures;
    for (const Art& art : catalogue()) {
        const QImage image = render(art);
        writePicture(resourcesDir + "/" + art.file, image);
        pictures.emplace(art.file, image);
    }
    if (pictures.size() != 45)
        fail(QString("the catalogue holds %1 pictures, the program loads 45").arg(pictures.size()));
    writeLandscape(resourcesDir, landscape);
    writeGuide(guidePdf, guideSource, pictures);
}

// The desktop shows the icon in menus and docks beside other programs' icons: the logo, centred in a
// square with the small margin that icon themes leave around their drawings.
void makeIcon(int size, const QString& path) {
    if (size < 16 || size > 1024) fail(QString("icon size %1 is out of range").arg(size));
    const qreal margin = size / 16.0;
    const Art art{path, {size, size}, Backing::Clear, [margin](QPainter& p, const QRectF& r) {
                      shieldLogo(p, r.adjusted(margin, margin, -margin, -margin));
                  }};
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QString("cannot create the folder of %1").arg(path));
    writePicture(path, render(art));
}

} // namespace

int main(int argc, char** argv) {
    const bool icons = argc >= 4 && argc % 2 == 0 && std::strcmp(argv[1], "--icon") == 0;
    if (argc != 5 && !icons) {
        std::fprintf(stderr,
                     "usage: %s <resourcesDir> <guidePdf> <landscapeSource> <guideSource>\n"
                     "       %s --icon <size> <png> [<size> <png> ...]\n",
                     argc > 0 ? argv[0] : "pennyloft_makeresources",
                     argc > 0 ? argv[0] : "pennyloft_makeresources");
        return 2;
    }
    // A build machine has no display; fonts and PDF output need only the off-screen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        if (icons) {
            for (int i = 2; i + 1 < argc; i += 2)
                makeIcon(std::atoi(argv[i]), QString::fromLocal8Bit(argv[i + 1]));
            return 0;
        }
        makeResources(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                      QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pennyloft_makeresources: %s\n", e.what());
        return 1;
    }
    return 0;
}
