/*
 * Paints the splash picture and the program icon in code, so neither needs an image file. The
 * splash is built in layers, each over the last: an opaque gradient, a translucent hatching, the
 * motor, then the texts and an accent line. Positions are fixed pixels on a 640 by 480 picture, so
 * changing the size constants does not move or scale what is drawn.
 */
#include "core/forms/SplashPicture.h"

#include "core/forms/Twips.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qoma::gui {
namespace {

// In twips: 9600 / 15 = 640 pixels wide and 7200 / 15 = 480 high.
constexpr int kWidth = 9600;
constexpr int kHeight = 7200;

// A servo motor seen from the side: housing with fins, flange, shaft and the
// connector box on top.
void drawMotor(QPainter& p, QRectF body)
{
    const QColor metal(0xC8, 0xD2, 0xDC);
    const QColor dark(0x3A, 0x46, 0x52);
    p.setPen(QPen(dark, 2));
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, metal.lighter(115));
    shade.setColorAt(0.5, metal);
    shade.setColorAt(1, metal.darker(140));
    p.setBrush(shade);
    p.drawRoundedRect(body, 6, 6);
    // Six fins at sevenths of the width: a body 190 wide puts them about 27 pixels apart, each
    // ending 6 pixels short of the edges.
    for (int i = 1; i < 7; ++i) {
        const qreal x = body.left() + body.width() * i / 7.0;
        p.drawLine(QPointF(x, body.top() + 6), QPointF(x, body.bottom() - 6));
    }
    // Flange and shaft continue from the body's right edge: with the body ending at x = 520, the
    // flange covers 520 to 538 and the shaft 538 to 582.
    const QRectF flange(body.right(), body.top() - 10, 18, body.height() + 20);
    p.drawRect(flange);
    const QRectF shaft(flange.right(), body.center().y() - 8, 44, 16);
    p.setBrush(metal.darker(110));
    p.drawRect(shaft);
    const QRectF connector(body.left() + 24, body.top() - 34, 60, 34);
    p.setBrush(dark);
    p.drawRect(connector);
}

} // namespace

QPixmap renderSplashPicture(const QString& title, const QString& version)
{
    const QSize size(twipsToPixels(kWidth), twipsToPixels(kHeight));
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // This fill must cover the whole picture, since a new QPixmap starts with undefined contents.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x0B, 0x2A, 0x4A));
    sky.setColorAt(1, QColor(0x11, 0x5E, 0x74));
    p.fillRect(picture.rect(), sky);

    // The hatching, a diagonal every 24 pixels, as one tiled brush: drawn
    // line by line with antialiasing it took a third of the picture's time.
    constexpr int kHatch = 24;
    QPixmap hatch(kHatch, kHatch);
    // Cleared to transparent so that the gradient shows between the lines when the tile is laid
    // over it.
    hatch.fill(Qt::transparent);
    {
        // Lives in its own block so that painting on the tile has ended before the tile becomes a
        // brush.
        QPainter tile(&hatch);
        tile.setRenderHint(QPainter::Antialiasing);
        tile.setPen(QPen(QColor(255, 255, 255, 40), 1));
        // The tile's diagonal and the corners of its neighbours' diagonals.
        for (const int x : {-kHatch, 0, kHatch}) tile.drawLine(x, kHatch, x + kHatch, 0);
    }
    p.fillRect(picture.rect(), QBrush(hatch));

    drawMotor(p, QRectF(330, 250, 190, 110));

    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(96);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 70, 560, 110), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QOMA"));

    QFont medium(QStringLiteral("DejaVu Sans"));
    medium.setPixelSize(22);
    p.setFont(medium);
    p.drawText(QRect(44, 180, 560, 32), Qt::AlignLeft | Qt::AlignVCenter, title);

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(15);
    p.setFont(small);
    p.setPen(QColor(0xD8, 0xE6, 0xF0));
    // The box ends at x = 344, ten pixels before the motor's connector, which starts at 330 + 24 =
    // 354 at nearly the same height.
    p.drawText(QRect(44, 214, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, version);
    p.drawText(QRect(44, 420, 560, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Commissioning and service of servo, stepper and integrated drives"));

    p.setPen(QPen(QColor(0xF2, 0xA9, 0x00), 4));
    p.drawLine(44, 250, 260, 250);
    return picture;
}

} // namespace qoma::gui

namespace qoma::gui {

QIcon renderProgramIcon()
{
    QIcon icon;
    // Each size is drawn afresh from fractions of its side, so the small icons are not scaled-down
    // copies.
    for (const int side : {16, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = side;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x11, 0x5E, 0x74));
        p.drawEllipse(QRectF(0, 0, s, s));
        p.setBrush(QColor(0xF2, 0xA9, 0x00));
        p.drawEllipse(QRectF(s * 0.28, s * 0.28, s * 0.44, s * 0.44));
        p.setBrush(Qt::white);
        // Drawn last, as it overlaps the inner disc: it reaches from 0.1 to 0.4 of the side, while
        // the disc starts at 0.28.
        p.drawRect(QRectF(s * 0.45, s * 0.1, s * 0.1, s * 0.3));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace qoma::gui
