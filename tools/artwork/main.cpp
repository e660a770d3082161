// Draws the program's artwork and writes it into res/: the three background pictures, the
// three key glyphs, the two icons, and the desktop icon as PNG pictures of the hicolor sizes,
// a scalable SVG and a one-colour symbolic SVG. Run by hand; its output is committed. The
// folders are made as needed.
//
//   QT_QPA_PLATFORM=offscreen build/tools/artwork/artwork res
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSaveFile>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace {

// Each drawing function builds a QImage in memory and returns it, and main hands the results in
// turn to Save or WriteIcon. The three large pictures take their scatter and grain from this one
// generator. Its seed is fixed, so a rerun of the same build draws the same pictures. Main draws
// the background first, then the help picture, then the about picture, so one more or one fewer
// random draw in an early one changes all that follows. The glyphs and icons use no random numbers
// and stay as they are.
QRandomGenerator random(1970);

// generateDouble() lies in [0, 1), so low can occur and high is left out: int(Uniform(34, 46))
// gives 34 to 45. Each call moves the shared generator on by one draw.
double Uniform(double low, double high) { return low + (high - low) * random.generateDouble(); }

// Film grain and a soft vignette: what makes a drawing read as a photograph.
void Grain(QImage &image, double amount, double vignette)
{
    const double cx = image.width() / 2.0, cy = image.height() / 2.0;
    // Half the diagonal, so that d below runs from 0 at the centre to 1 at the corners. With a
    // vignette of 0.45 a corner keeps 55 percent of its brightness.
    const double reach = std::hypot(cx, cy);
    for (int y = 0; y < image.height(); ++y) {
        // The cast holds only for 32-bit pixels. The callers paint in Format_RGB32 and convert to
        // RGB888 after the grain, not before.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double d = std::hypot(x - cx, y - cy) / reach;
            const double dim = 1.0 - vignette * d * d;
            // The sum of two draws, less one, lies between -1 and 1 and falls mostly near 0, so
            // strong specks are rare. One value serves all three channels, which makes the grain
            // vary in brightness and not in hue.
            const double n = (random.generateDouble() + random.generateDouble() - 1.0) * amount;
            // The bound matters because qRgb keeps only the low eight bits of a channel: 260 would
            // turn into 4, a dark speck in a bright area.
            auto channel = [&](int c) { return qBound(0, int(c * dim + n), 255); };
            line[x] =
                qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
        }
    }
}

// Softens an image as an out-of-focus lens would, by scaling down and up again.
QImage Soften(const QImage &image, int factor)
{
    // The second step goes back to the exact original size, so a softened layer still lines up
    // when drawn at 0, 0. A larger factor blurs more: 665 x 443 with factor 3 passes through 222 x
    // 148.
    return image.scaled(image.size() / factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Draws a faint disc with a bright rim, then a small highlight at its upper left. Alpha must lie
// between 0 and 1, as it scales the opacity of both.
void Bubble(QPainter &p, QPointF c, double r, QColor tint, double alpha)
{
    // The focal point is moved up and left, which shifts the faint middle that way. The rim is
    // brightest at 93 percent of the radius and fades to nothing at the edge, so the bubble has no
    // hard outline.
    QRadialGradient body(c, r, c + QPointF(-r * 0.35, -r * 0.35));
    QColor inner = tint, rim = tint.lighter(170);
    inner.setAlphaF(alpha * 0.15);
    rim.setAlphaF(alpha * 0.9);
    body.setColorAt(0.0, inner);
    body.setColorAt(0.75, inner);
    body.setColorAt(0.93, rim);
    body.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(c, r, r);
    // The highlight stays inside the bubble: for r = 10 its centre is about 6 from the middle and
    // its radius is 3.5, so it reaches about 9.5.
    QRadialGradient shine(c + QPointF(-r * 0.4, -r * 0.45), r * 0.35);
    shine.setColorAt(0.0, QColor(255, 255, 255, int(220 * alpha)));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawEllipse(c + QPointF(-r * 0.4, -r * 0.45), r * 0.35, r * 0.35);
}

// r is the radius of the stroke's middle line, so the ring covers r - width / 2 to r + width / 2.
void Ring(QPainter &p, QPointF c, double r, double width, QColor color)
{
    // A torus lit from the upper left: dark body, bright edge, soft shadow.
    p.setBrush(Qt::NoBrush);
    // Drawn first, so that the body covers all but the part that shows past its edge. For a width
    // of 10 the shadow is 14 wide and lies 3.5 right and 4.5 down.
    QColor shadow(0, 0, 20, 110);
    p.setPen(QPen(shadow, width * 1.4));
    p.drawEllipse(c + QPointF(width * 0.35, width * 0.45), r, r);
    // The angle runs counter-clockwise from three o'clock, so 135 puts the light stop at the upper
    // left and the dark stop, half a turn on, at the lower right. The first and last stops share a
    // colour; otherwise a seam would show where the turn closes.
    QConicalGradient tone(c, 135);
    tone.setColorAt(0.0, color.lighter(160));
    tone.setColorAt(0.25, color);
    tone.setColorAt(0.5, color.darker(220));
    tone.setColorAt(0.75, color);
    tone.setColorAt(1.0, color.lighter(160));
    p.setPen(QPen(QBrush(tone), width));
    p.drawEllipse(c, r, r);
    QColor gloss(255, 255, 255, 90);
    p.setPen(QPen(gloss, width * 0.18));
    // drawArc counts in sixteenths of a degree: the gloss starts at 95 degrees and sweeps 80, to
    // 175, along the upper left. The enlarged rectangle puts it slightly outside the stroke's
    // middle line but still on the body.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)
                  .adjusted(-width * 0.2, -width * 0.2, width * 0.2, width * 0.2),
              95 * 16, 80 * 16);
}

// Paints from far to near, since each layer covers the ones before it. The ranges given to Uniform
// follow the 665 x 443 size and must change along with it.
QImage Background()
{
    QImage image(665, 443, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient ground(QPointF(300, 230), 480);
    ground.setColorAt(0.0, QColor(20, 50, 150));
    ground.setColorAt(0.6, QColor(8, 24, 96));
    ground.setColorAt(1.0, QColor(2, 8, 44));
    p.fillRect(image.rect(), ground);

    // Far bubbles, out of focus.
    QImage far(image.size(), QImage::Format_ARGB32_Premultiplied);
    far.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is read by Soften. The layer is
        // transparent, so the blur spreads only the bubbles and leaves the ground sharp.
        QPainter f(&far);
        f.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 160; ++i)
            Bubble(f, QPointF(Uniform(0, 665), Uniform(0, 443)), Uniform(3, 14),
                   QColor(120, 170, 255), Uniform(0.3, 0.8));
    }
    p.drawImage(0, 0, Soften(far, 3));

    // The rings: red and black, overlapping; the far ones out of focus.
    QImage farRings(image.size(), QImage::Format_ARGB32_Premultiplied);
    farRings.fill(Qt::transparent);
    {
        QPainter f(&farRings);
        f.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 4; ++i)
            Ring(f, QPointF(Uniform(40, 625), Uniform(40, 410)), Uniform(40, 110), Uniform(10, 22),
                 i % 2 ? QColor(150, 16, 24) : QColor(12, 10, 16));
    }
    p.drawImage(0, 0, Soften(farRings, 4));
    for (int i = 0; i < 9; ++i) {
        // Two rings in three are red: i = 2, 5 and 8 give the dark ones.
        const bool red = i % 3 != 2;
        Ring(p, QPointF(Uniform(40, 625), Uniform(40, 410)), Uniform(30, 95), Uniform(8, 20),
             red ? QColor(200, 20, 24) : QColor(18, 14, 20));
    }
    // Near bubbles, sharp and small, in clusters.
    for (int cluster = 0; cluster < 14; ++cluster) {
        const QPointF centre(Uniform(0, 665), Uniform(0, 443));
        for (int i = 0; i < 22; ++i) {
            const QPointF at = centre + QPointF(Uniform(-60, 60), Uniform(-45, 45));
            Bubble(p, at, Uniform(1.5, 7), QColor(170, 210, 255), Uniform(0.6, 1.0));
        }
    }
    // The painter must be finished before Grain writes to the pixels directly. The grain comes
    // last so that it lies evenly over the soft and the sharp layers.
    p.end();
    Grain(image, 10, 0.45);
    return image.convertToFormat(QImage::Format_RGB888);
}

// A two-colour glyph: the sign drawn without smoothing in near-black over its ground.
QImage TwoColourGlyph(QSize size, QColor ground, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    QPainter p(&image);
    // Smoothing would leave blended edge pixels, and the sweep below turns whatever is not exactly
    // the ground into the sign's colour, so the strokes would grow thicker.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QColor(4, 4, 4));
    p.setBrush(QColor(4, 4, 4));
    // The callback starts with a near-black pen and brush and may set its own, as the square root
    // does for a thicker line.
    draw(p);
    p.end();
    // Only the two colours may occur.
    const QRgb sign = qRgb(4, 4, 4);
    // ground must be opaque: pixel() reports full alpha for this format, and a ground with another
    // alpha would never compare equal.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground.rgb())
                image.setPixel(x, y, sign);
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage SquareRootGlyph()
{
    return TwoColourGlyph(QSize(24, 27), QColor(255, 0, 0), [](QPainter &p) {
        p.setPen(QPen(QColor(4, 4, 4), 2));
        // From the short tick at the left, down to the foot at (10, 24), up to (16, 3) and along
        // the bar to the right edge. An open polyline keeps the brush from filling the shape.
        const QPointF sign[] = {{2, 15}, {5, 13}, {10, 24}, {16, 3}, {23, 3}};
        p.drawPolyline(sign, 5);
    });
}

// A two-colour glyph drawn pixel for pixel at 1:1, so that it stands clean beside the keys'
// 16-pixel bold captions: "#" is the sign, "." the ground.
QImage PixelGlyph(std::initializer_list<const char *> rows, QColor ground)
{
    // The first row sets the width, so there must be at least one row. A shorter row leaves ground
    // at its right; what a longer row has beyond the width is dropped.
    const int width = int(std::strlen(*rows.begin()));
    QImage image(width, int(rows.size()), QImage::Format_RGB32);
    image.fill(ground);
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; x < width && row[x] != '\0'; ++x)
            if (row[x] == '#')
                image.setPixel(x, y, qRgb(4, 4, 4));
        ++y;
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

// One over x in serif type: a 10-pixel 1, the bar, a 9-pixel x with its thick and thin
// strokes.
QImage ReciprocalGlyph()
{
    // Three successive pixel rows stand on each source line, read from left to right: 24 rows of
    // 22 pixels.
    return PixelGlyph(
        {
            "...........##.........", ".........####.........", "........#..##.........",
            "...........##.........", "...........##.........", "...........##.........",
            "...........##.........", "...........##.........", "...........##.........",
            ".........######.......", "......................", "...################...",
            "...################...", "......................", "......####....###.....",
            "........##....#.......", ".........##..#........", "..........###.........",
            "...........##.........", "..........###.........", ".........#..##........",
            "........#....##.......", "......###....####.....", "......................",
        },
        QColor(255, 255, 255));
}

// A 14-pixel serif x and a smaller raised y (8 pixels above its baseline, 4 below).
QImage PowerGlyph()
{
    // Two successive pixel rows stand on each source line, the left one above the right one, and
    // the last row stands alone: 29 rows of 36 pixels.
    return PixelGlyph(
        {
            "....................................", "......................####..###.....",
            ".......................##....#......", ".......................##....#......",
            "........................##..#.......", "........................##..#.......",
            ".........................##.#.......", ".........................###........",
            "..........................##........", "..........................#.........",
            ".........................#..........", "......................##.#..........",
            "......................###...........", "..#####........####.................",
            "....###........##...................", ".....###......##....................",
            "......###....##.....................", ".......###..##......................",
            "........#####.......................", ".........###........................",
            ".........###........................", "........#####.......................",
            ".......##..###......................", "......##....###.....................",
            ".....##......###....................", "....##........###...................",
            "..####........#####.................", "....................................",
            "....................................",
        },
        QColor(255, 255, 255));
}

// A still life: a speckled grey cylinder lying across a golden fibrous surface, a white ball
// on a grey surface to the right, a red triangle at the bottom edge.
QImage HelpPicture()
{
    QImage image(500, 333, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gold(0, 0, 500, 333);
    gold.setColorAt(0.0, QColor(196, 150, 60));
    gold.setColorAt(1.0, QColor(150, 104, 30));
    p.fillRect(image.rect(), gold);
    // Fibres.
    for (int i = 0; i < 5000; ++i) {
        // Fibres may start up to 20 pixels outside the picture, so that the edges are covered as
        // thickly as the middle.
        const QPointF a(Uniform(-20, 520), Uniform(-20, 353));
        // Gives -0.15 to 0.85 radians. As y grows downwards, most fibres slope down to the right.
        const double angle = Uniform(-0.5, 0.5) + 0.35;
        const double length = Uniform(8, 40);
        QColor fibre = QColor::fromHsv(int(Uniform(34, 46)), int(Uniform(120, 200)),
                                       int(Uniform(140, 240)), int(Uniform(60, 160)));
        p.setPen(QPen(fibre, Uniform(0.5, 1.6)));
        p.drawLine(a, a + QPointF(std::cos(angle) * length, std::sin(angle) * length));
    }
    // Grey surface and the ball at the right.
    QLinearGradient grey(380, 0, 500, 0);
    grey.setColorAt(0.0, QColor(120, 120, 124));
    grey.setColorAt(1.0, QColor(160, 160, 166));
    // The strip begins at 355 but its gradient at 380; the first 25 pixels keep the gradient's
    // first colour. It is painted after the fibres and hides those at the right.
    p.fillRect(QRect(355, 0, 145, 333), grey);
    QRadialGradient ball(QPointF(395, 120), 46, QPointF(380, 104));
    ball.setColorAt(0.0, QColor(255, 255, 255));
    ball.setColorAt(0.8, QColor(222, 222, 226));
    ball.setColorAt(1.0, QColor(170, 170, 176));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 64, 90));
    // The ball's shadow, a flat ellipse centred just below the ball's lower edge at y = 166. The
    // ball is drawn afterwards and covers the part they share.
    p.drawEllipse(QPointF(405, 168), 40, 10);
    p.setBrush(ball);
    p.drawEllipse(QPointF(395, 120), 46, 46);
    // The cylinder, diagonally.
    p.save();
    // Until restore(), coordinates are the cylinder's own, with its axis along x and its middle at
    // 0, 0. Translating before rotating turns it about that middle; the negative angle lifts its
    // right end.
    p.translate(180, 150);
    p.rotate(-32);
    QLinearGradient body(0, -42, 0, 42);
    body.setColorAt(0.0, QColor(110, 110, 112));
    body.setColorAt(0.35, QColor(150, 150, 154));
    body.setColorAt(1.0, QColor(40, 40, 44));
    p.setBrush(QColor(20, 20, 10, 110));
    // The shadow reaches y = 60 while the body ends at 42, so a strip of it shows along the lower
    // side.
    p.drawRoundedRect(QRectF(-190, -30, 380, 90), 30, 30);
    p.setBrush(body);
    p.drawRect(QRectF(-200, -42, 400, 84));
    p.setBrush(QColor(90, 90, 94));
    // The end face, centred on x = 200, where the body's rectangle ends.
    p.drawEllipse(QRectF(180, -42, 40, 84));
    for (int i = 0; i < 1800; ++i) {
        // The ranges stop short of the body's edges by more than the largest speck's radius of 1.4
        // across, and nearly so along it, so the specks stay on the cylinder.
        const QPointF at(Uniform(-198, 198), Uniform(-40, 40));
        const int shade = int(Uniform(20, 200));
        p.setBrush(QColor(shade, shade, shade + 4));
        p.drawEllipse(at, Uniform(0.4, 1.4), Uniform(0.4, 1.4));
    }
    p.restore();
    // The red triangle at the bottom edge, below what the window shows.
    p.setBrush(QColor(200, 24, 20));
    const QPointF triangle[] = {{160, 333}, {230, 283}, {290, 333}};
    p.drawPolygon(triangle, 3);
    p.end();
    Grain(image, 12, 0.35);
    return image.convertToFormat(QImage::Format_RGB888);
}

// c is the middle of the head and s the scale; the numbers are offsets at scale 1. Later shapes
// cover earlier ones, so the order body, head, hooves, ears, eyes, snout matters.
void Pig(QPainter &p, QPointF c, double s)
{
    const QColor pink(242, 160, 182), deep(214, 112, 142), light(255, 206, 218);
    // Body and head share this gradient, laid around the head's centre, so the shading runs on
    // from one to the other. The body's lowest point is 58 from the centre, close to the 60 where
    // the deep pink is reached.
    QRadialGradient fur(c, 60 * s, c + QPointF(-18 * s, -22 * s));
    fur.setColorAt(0.0, light);
    fur.setColorAt(0.7, pink);
    fur.setColorAt(1.0, deep);
    p.setPen(Qt::NoPen);
    p.setBrush(fur);
    p.drawEllipse(c + QPointF(0, 18 * s), 52 * s, 40 * s); // body
    p.drawEllipse(c, 44 * s, 38 * s);                      // head
    // Hooves, white, in front of the body's lower edge where they show, each with its cleft.
    for (double dx : {-30.0, -10.0, 12.0, 32.0}) {
        const QPointF hoof = c + QPointF(dx * s, 53 * s);
        // Set anew on each pass, as the cleft's pen from the pass before would outline this hoof.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 248, 244));
        p.drawEllipse(hoof, 9 * s, 7 * s);
        p.setPen(QPen(QColor(188, 150, 160), 1.6 * s));
        p.drawLine(hoof + QPointF(0, 1 * s), hoof + QPointF(0, 7 * s));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(deep);
    for (int side : {-1, 1}) {
        // side is -1 or 1 and mirrors the horizontal offsets, so one list of points serves both
        // ears.
        const QPointF ear[] = {c + QPointF(side * 22 * s, -30 * s),
                               c + QPointF(side * 40 * s, -48 * s),
                               c + QPointF(side * 42 * s, -18 * s)};
        p.drawPolygon(ear, 3);
    }
    // Large eyes.
    for (int side : {-1, 1}) {
        const QPointF eye = c + QPointF(side * 16 * s, -8 * s);
        p.setBrush(Qt::white);
        p.drawEllipse(eye, 11 * s, 12 * s);
        p.setBrush(QColor(30, 20, 24));
        p.drawEllipse(eye + QPointF(side * 1.5 * s, 2 * s), 7 * s, 8 * s);
        p.setBrush(Qt::white);
        // This offset is not multiplied by side: the glint sits at the upper left in both eyes, as
        // from a single light, while the pupils above turn outwards.
        p.drawEllipse(eye + QPointF(-2 * s, -2 * s), 2.5 * s, 2.5 * s);
    }
    // Snout.
    p.setBrush(deep);
    p.drawEllipse(c + QPointF(0, 14 * s), 16 * s, 11 * s);
    p.setBrush(QColor(150, 60, 90));
    p.drawEllipse(c + QPointF(-6 * s, 14 * s), 3 * s, 4 * s);
    p.drawEllipse(c + QPointF(6 * s, 14 * s), 3 * s, 4 * s);
}

QImage AboutPicture()
{
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(QColor(232, 150, 172));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Rows of toys from the back to the front, the far ones softer.
    for (int row = 0; row < 5; ++row) {
        // Each row has a layer of its own, so that the two far rows can be softened without
        // blurring those already painted.
        QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter l(&layer);
        l.setRenderHint(QPainter::Antialiasing);
        // Scales run from 0.55 at the back to 1.23 in front. The step between toys grows with
        // them, from about 52 to 117 pixels, and is less than a body's width of 104 * scale, so
        // neighbours tend to overlap.
        const double scale = 0.55 + row * 0.17;
        // The random start keeps the columns of different rows from lining up. Going on to 640
        // lets a toy be cut by the right edge instead of leaving a gap there.
        for (double x = Uniform(-40, 10); x < 640; x += 95 * scale)
            Pig(l, QPointF(x + Uniform(-10, 10), 30 + row * 85 + Uniform(-12, 12)), scale);
        l.end();
        p.drawImage(0, 0, row < 2 ? Soften(layer, 2) : layer);
    }
    p.end();
    Grain(image, 9, 0.3);
    return image.convertToFormat(QImage::Format_RGB888);
}

// A 32 x 32 icon with a 16-colour palette and a transparency mask, written by hand: Qt writes
// icons only as 32-bit images.
bool WriteIcon(const QString &path, const QImage &picture, const QList<QRgb> &palette,
               QRgb transparent)
{
    QByteArray data;
    // Icon files store numbers with the low byte first, whatever the machine's own order.
    auto put16 = [&](quint16 v) { data.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    };
    const int w = 32, h = 32;
    // Two pixels share a byte in the colour rows and eight in the mask: 512 and 128 bytes. Rows
    // must fill whole groups of four bytes; 16 and 4 do so at this width, so no padding is
    // written.
    const int xorBytes = w * h / 2, andBytes = (w / 8) * h;
    // Bitmap header, 16 palette entries of four bytes, colours and mask: 40 + 64 + 512 + 128 =
    // 744.
    const int imageBytes = 40 + 16 * 4 + xorBytes + andBytes;
    put16(0);
    put16(1);
    put16(1); // one image
    data.append(char(w)).append(char(h)).append(char(16)).append(char(0));
    put16(1);
    put16(4);
    put32(quint32(imageBytes));
    // The offset of the image data: the 6-byte file header and one 16-byte directory entry come
    // before it.
    put32(6 + 16);
    put32(40);
    put32(w);
    // The height counts the colour rows and the mask rows together, hence 64 for a 32-pixel icon.
    put32(h * 2);
    put16(1);
    put16(4);
    put32(0);
    put32(quint32(xorBytes + andBytes));
    put32(0);
    put32(0);
    put32(16);
    put32(0);
    for (int i = 0; i < 16; ++i) {
        // A palette shorter than 16 is filled up with black. It must not be empty or longer than
        // 16, since a pixel's index has only four bits.
        const QRgb c = palette.value(i, qRgb(0, 0, 0));
        // Palette entries are stored as blue, green, red and a zero byte.
        data.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
    }
    // Picks the entry with the smallest sum of channel differences; on a tie the lower index
    // stays. (200, 200, 200) is 24 away from the light grey and 165 from white, so it becomes the
    // grey.
    auto nearest = [&](QRgb c) {
        int best = 0, bestDistance = INT_MAX;
        for (int i = 0; i < palette.size(); ++i) {
            const int d = qAbs(qRed(c) - qRed(palette[i])) + qAbs(qGreen(c) - qGreen(palette[i])) +
                          qAbs(qBlue(c) - qBlue(palette[i]));
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    };
    // Bitmap rows run from the bottom up. The left pixel takes the high half of the byte: red (9)
    // followed by black (0) gives 0x90.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; x += 2) {
            const int hi = nearest(picture.pixel(x, y)), lo = nearest(picture.pixel(x + 1, y));
            data.append(char((hi << 4) | lo));
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; x += 8) {
            // A set bit marks a transparent pixel, the leftmost in the highest bit: if only the
            // first and last of eight are transparent, the byte is 0x81. The test uses the nearest
            // palette colour, so near-black pixels vanish along with black ones, and the
            // transparent colour must itself be a palette entry.
            int bits = 0;
            for (int b = 0; b < 8; ++b)
                if (palette[nearest(picture.pixel(x + b, y))] == transparent)
                    bits |= 0x80 >> b;
            data.append(char(bits));
        }
    QFile file(path);
    // Opening does not create directories, so the target's folder must exist. A short write counts
    // as failure.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// An entry's position is the index written into the icon's pixels, so the order is part of the
// output.
const QList<QRgb> kPalette16 = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

QImage WindowIconPicture()
{
    QImage image(32, 32, QImage::Format_RGB32);
    // Black is the colour main names as transparent, so this ground disappears in the icon.
    // Without smoothing, the drawing holds only red, green and black, which are all exact palette
    // entries.
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath squiggle(QPointF(3, 22));
    squiggle.cubicTo(8, 4, 13, 30, 18, 14);
    squiggle.cubicTo(21, 5, 25, 24, 29, 9);
    p.setPen(QPen(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(squiggle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 255, 0));
    p.drawEllipse(QPointF(8, 26), 3.5, 3.5);
    p.drawEllipse(QPointF(24, 26), 3.5, 3.5);
    return image;
}

// What a shape of the application icon is in the one-colour symbolic icon: left out, drawn in
// the ink, or cut out of the ink shape it lies in.
enum class Symbolic
{
    Omitted,
    Ink,
    CutOut
};

// One rectangle of the application icon on its 32 x 32 grid, the same area at every size and
// in every format.
struct IconShape
{
    QRect area;
    QRgb colour;
    Symbolic symbolic;
};

// A generic program: a window with a title bar, its button, a page and a few lines of
// content, inside a one-unit frame. The ink shapes of the symbolic icon do not overlap, and
// each cut-out lies inside one of them, so that the even-odd rule draws them.
QList<IconShape> ApplicationIconShapes()
{
    const QRgb face = qRgb(192, 192, 192), title = qRgb(0, 0, 128), page = qRgb(255, 255, 255),
               line = qRgb(128, 128, 128);
    QList<IconShape> shapes = {
        {QRect(2, 4, 28, 24), face, Symbolic::Omitted},
        {QRect(3, 5, 26, 5), title, Symbolic::Ink},
        {QRect(24, 6, 3, 3), face, Symbolic::CutOut},
        {QRect(4, 12, 24, 14), page, Symbolic::Omitted},
    };
    for (int y = 14; y < 25; y += 3)
        shapes.append({QRect(6, y, 17, 1), line, Symbolic::Ink});
    // The frame: top and bottom rows across, the sides between them.
    for (const QRect &edge :
         {QRect(2, 4, 28, 1), QRect(2, 27, 28, 1), QRect(2, 5, 1, 22), QRect(29, 5, 1, 22)})
        shapes.append({edge, line, Symbolic::Ink});
    return shapes;
}

// Draws the application icon on its 32 x 32 grid, whatever the painter's scale.
void DrawApplicationIcon(QPainter &p)
{
    for (const IconShape &shape : ApplicationIconShapes())
        p.fillRect(shape.area, QColor(shape.colour));
}

QString SvgColour(QRgb c) { return QColor(c).name(QColor::HexRgb); }

// The application icon as SVG on the same grid, nominally SIZE pixels square: the full-colour
// icon shape for shape, or the symbolic one, whose ink (the dark grey of symbolic icons) the
// desktop recolours to its theme.
QByteArray ApplicationIconSvg(bool symbolic, int size)
{
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%1\" viewBox=\"0 0 32 32\">\n")
                      .arg(size);
    auto rect = [](const QRect &r) {
        return QStringLiteral("M%1 %2h%3v%4h-%3z")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    if (symbolic) {
        QString path;
        for (const IconShape &shape : ApplicationIconShapes())
            if (shape.symbolic != Symbolic::Omitted)
                path += rect(shape.area);
        svg +=
            QStringLiteral("  <path fill=\"#2e3436\" fill-rule=\"evenodd\" d=\"%1\"/>\n").arg(path);
    } else {
        for (const IconShape &shape : ApplicationIconShapes())
            svg += QStringLiteral("  <path fill=\"%1\" d=\"%2\"/>\n")
                       .arg(SvgColour(shape.colour), rect(shape.area));
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

QImage ApplicationIconPicture()
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawApplicationIcon(p);
    return image;
}

// The application icon of the desktop's menus, at one of the hicolor theme's sizes: the same
// design on a transparent ground, scaled and smoothed.
QImage HicolorIcon(int size)
{
    // This format keeps an alpha channel, so the PNG carries its transparency itself and needs no
    // mask colour.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, size > 32);
    // Size 16 halves the grid, 32 leaves it as it is and 256 enlarges it eight times.
    p.scale(size / 32.0, size / 32.0);
    DrawApplicationIcon(p);
    return image;
}

const int kHicolorSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Makes the file's folder when it is missing; says so when it cannot.
bool MakeFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    if (QDir().mkpath(folder))
        return true;
    std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(folder));
    return false;
}

bool Save(const QImage &image, const QString &path, const char *format = "BMP")
{
    if (!MakeFolderOf(path))
        return false;
    if (!image.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool SaveText(const QByteArray &text, const QString &path)
{
    if (!MakeFolderOf(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("res"));
    bool ok = Save(Background(), out.filePath("pictures/background.bmp")) &&
              Save(HelpPicture(), out.filePath("pictures/help.bmp")) &&
              Save(AboutPicture(), out.filePath("pictures/about.bmp")) &&
              Save(SquareRootGlyph(), out.filePath("pictures/square_root.bmp")) &&
              Save(ReciprocalGlyph(), out.filePath("pictures/reciprocal.bmp")) &&
              Save(PowerGlyph(), out.filePath("pictures/power.bmp"));
    ok =
        ok && MakeFolderOf(out.filePath("icons/window.ico")) &&
        WriteIcon(out.filePath("icons/window.ico"), WindowIconPicture(), kPalette16, qRgb(0, 0, 0));
    ok = ok && WriteIcon(out.filePath("icons/mainicon.ico"), ApplicationIconPicture(), kPalette16,
                         qRgb(0, 0, 0));
    for (int size : kHicolorSizes)
        ok = ok && Save(HicolorIcon(size),
                        out.filePath(QStringLiteral("icons/hicolor/%1.png").arg(size)), "PNG");
    // The scalable icon at the size of its grid; the symbolic one at the 16 pixels of symbolic
    // icons.
    ok = ok && SaveText(ApplicationIconSvg(false, 32), out.filePath("icons/hicolor/scalable.svg"));
    ok = ok && SaveText(ApplicationIconSvg(true, 16), out.filePath("icons/hicolor/symbolic.svg"));
    return ok ? 0 : 1;
}
