// Draws the main window's menu icons (16 x 16 PNG files) into a folder; the
// program carries the drawn files as resources. Run again after a change:
//
//   vantrel_menu_icons frontend/resources/icons
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// Palette shared by all the icons; ink outlines most shapes.
const QColor ink(40, 60, 110), accent(60, 140, 220), warm(220, 120, 40), red(200, 50, 50), green(40, 150, 70);

using Drawing = std::function<void(QPainter&)>;

// Draws a horizontal shaft of `length` from `from` and two 3-pixel barbs back from its tip, so
// from (1, 14) with length 8 it ends at (9, 14). The round-capped pen stays set on the painter
// afterwards.
void arrow_right(QPainter& p, QColor colour, QPointF from, qreal length) {
  p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, from + QPointF(length, 0));
  p.drawLine(from + QPointF(length, 0), from + QPointF(length - 3, -3));
  p.drawLine(from + QPointF(length, 0), from + QPointF(length - 3, 3));
}

// Body filled with `colour` and a white label inside it, both outlined in ink; the brush is left
// white afterwards.
void cartridge(QPainter& p, QColor colour) {
  p.setPen(QPen(ink, 1));
  p.setBrush(colour);
  // Half-pixel coordinates centre a 1-wide pen's stroke on a pixel row, so antialiased edges stay
  // sharp.
  p.drawRect(QRectF(3.5, 1.5, 9, 11));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5.5, 3.5, 5, 4));
}

// Square body with two white rectangles, one at the top and one at the bottom, shared by the
// load_state and save_state icons.
void disk(QPainter& p) {
  p.setPen(QPen(ink, 1));
  p.setBrush(accent);
  p.drawRect(QRectF(1.5, 1.5, 12, 12));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 1.5, 6, 4));
  p.drawRect(QRectF(3.5, 8.5, 8, 5));
}

// Filled display with a stand line and a base line below it; the screen entry uses this function
// directly.
void screen(QPainter& p) {
  p.setPen(QPen(ink, 1));
  p.setBrush(accent);
  p.drawRect(QRectF(1.5, 2.5, 13, 9));
  p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
  p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
}

// Each name becomes name.png in the output folder; the order only sets the order in which files
// are written.
const std::pair<const char*, Drawing> icons[] = {
    {"load",
     [](QPainter& p) {
       cartridge(p, accent);
       arrow_right(p, green, {1, 14}, 8);
     }},
    {"unload",
     [](QPainter& p) {
       cartridge(p, QColor(150, 150, 160));
       arrow_right(p, red, {6, 14}, 8);
     }},
    {"load_state",
     [](QPainter& p) {
       disk(p);
       arrow_right(p, green, {8, 12}, 7);
     }},
    {"save_state", [](QPainter& p) { disk(p); }},
    {"change_slot",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       // Three slots 5 pixels apart starting at x 1.5; the middle one (i == 1) is drawn warm.
       for (int i = 0; i < 3; ++i) {
         p.setBrush(i == 1 ? warm : accent);
         p.drawRect(QRectF(1.5 + 5 * i, 5.5, 3, 6));
       }
     }},
    {"cheat",
     [](QPainter& p) {
       p.setPen(QPen(warm, 2, Qt::SolidLine, Qt::RoundCap));
       p.setBrush(Qt::NoBrush);
       p.drawEllipse(QRectF(2, 2, 6, 6));
       p.drawLine(QPointF(7, 7), QPointF(14, 14));
       p.drawLine(QPointF(11, 11), QPointF(13, 9));
     }},
    {"power",
     [](QPainter& p) {
       p.setPen(QPen(green, 2, Qt::SolidLine, Qt::RoundCap));
       // Angles are in sixteenths of a degree, counterclockwise from three o'clock. Starting at
       // 120° and sweeping 300° ends at 60°, which leaves a gap at the top for the line below.
       p.drawArc(QRectF(2, 3, 12, 12), 120 * 16, 300 * 16);
       p.drawLine(QPointF(8, 1.5), QPointF(8, 8));
     }},
    {"reset",
     [](QPainter& p) {
       p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap));
       // Sweeps from 90° (top) through 270° to 0°, leaving the top-right quarter open; the two
       // lines add an arrowhead at the arc's top end.
       p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
       p.drawLine(QPointF(8, 2.5), QPointF(11, 0.5));
       p.drawLine(QPointF(8, 2.5), QPointF(11, 5));
     }},
    {"recent",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1.5));
       p.setBrush(Qt::white);
       p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
       p.drawLine(QPointF(8, 8), QPointF(8, 4));
       p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
     }},
    {"exit",
     [](QPainter& p) {
       p.setPen(QPen(red, 2.5, Qt::SolidLine, Qt::RoundCap));
       p.drawLine(QPointF(3, 3), QPointF(13, 13));
       p.drawLine(QPointF(13, 3), QPointF(3, 13));
     }},
    {"screen", screen},
    {"region",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       p.setBrush(accent);
       p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
       p.setBrush(green);
       p.drawEllipse(QRectF(4, 4, 5, 4));
       p.drawEllipse(QRectF(8, 9, 4, 3));
     }},
    {"filter",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       QPainterPath funnel;
       funnel.moveTo(1.5, 2.5);
       funnel.lineTo(14.5, 2.5);
       funnel.lineTo(9.5, 8.5);
       funnel.lineTo(9.5, 14.5);
       funnel.lineTo(6.5, 12.5);
       funnel.lineTo(6.5, 8.5);
       funnel.closeSubpath();
       p.setBrush(accent);
       p.drawPath(funnel);
     }},
    {"sun",
     [](QPainter& p) {
       p.setPen(QPen(warm, 1.5, Qt::SolidLine, Qt::RoundCap));
       p.setBrush(QColor(250, 200, 60));
       p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
       // Eight rays, one every 45°, each drawn in a frame moved to the centre (8, 8) and rotated;
       // save and restore keep the turns from adding up.
       for (int i = 0; i < 8; ++i) {
         p.save();
         p.translate(8, 8);
         p.rotate(45 * i);
         p.drawLine(QPointF(0, -5.5), QPointF(0, -7.5));
         p.restore();
       }
     }},
    {"joypad",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       p.setBrush(QColor(90, 90, 100));
       p.drawRoundedRect(QRectF(0.5, 4.5, 15, 8), 3, 3);
       p.setBrush(Qt::white);
       p.drawRect(QRectF(2.5, 7.5, 4, 2));
       p.drawRect(QRectF(3.5, 6.5, 2, 4));
       p.setBrush(red);
       p.drawEllipse(QRectF(10, 7, 2, 2));
       p.drawEllipse(QRectF(12.5, 8.5, 2, 2));
     }},
    {"folder",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       p.setBrush(QColor(240, 190, 80));
       p.drawRect(QRectF(1.5, 4.5, 13, 9));
       p.drawRect(QRectF(1.5, 2.5, 5, 2));
     }},
    {"audio",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       p.setBrush(accent);
       QPolygonF speaker({{1.5, 5.5}, {4.5, 5.5}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10.5}, {1.5, 10.5}});
       p.drawPolygon(speaker);
       p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
       p.setBrush(Qt::NoBrush);
       // Both arcs span -60° to +60° around three o'clock, so the waves open to the right of the
       // speaker.
       p.drawArc(QRectF(6, 4, 6, 8), -60 * 16, 120 * 16);
       p.drawArc(QRectF(6, 1.5, 9, 13), -60 * 16, 120 * 16);
     }},
    {"options",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       for (int i = 0; i < 3; ++i) {
         p.drawLine(QPointF(1.5, 3.5 + 4.5 * i), QPointF(14.5, 3.5 + 4.5 * i));
         p.setBrush(i == 1 ? warm : accent);
         // Each knob is centred on its line and sits 4 pixels further right than the one above;
         // the middle knob is warm.
         p.drawRect(QRectF(3.5 + 4 * i, 1.5 + 4.5 * i, 3, 4));
       }
     }},
    {"speed",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       p.setBrush(accent);
       p.drawPolygon(QPolygonF({{1.5, 3.5}, {8, 8}, {1.5, 12.5}}));
       p.drawPolygon(QPolygonF({{8, 3.5}, {14.5, 8}, {8, 12.5}}));
     }},
    {"about",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       p.setBrush(accent);
       p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
       p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
       // With a 2-wide round-cap pen, a single point draws as a dot above the bar.
       p.drawPoint(QPointF(8, 4.5));
       p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
     }},
    {"arrow",
     [](QPainter& p) {
       arrow_right(p, accent, {3, 8}, 10);
     }},
    {"clear",
     [](QPainter& p) {
       p.setPen(QPen(ink, 1));
       p.setBrush(QColor(170, 170, 180));
       p.drawRect(QRectF(3.5, 4.5, 9, 10));
       p.drawLine(QPointF(2, 3.5), QPointF(14, 3.5));
       p.drawLine(QPointF(6.5, 1.5), QPointF(9.5, 1.5));
       p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 12.5));
       p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
     }},
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantrel_menu_icons FOLDER\n");
    return 2;
  }
  for (const auto& [name, draw] : icons) {
    // The transparent fill keeps every pixel that an icon does not paint see-through in the PNG.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting must end before the image is saved.
    painter.end();
    const QString path = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + QLatin1String(name) + ".png";
    // Stops at the first file that cannot be written; icons already written stay in the folder.
    if (!image.save(path)) {
      std::fprintf(stderr, "vantrel_menu_icons: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
