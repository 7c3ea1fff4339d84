#pragma once
// Inside the layer: what an HPOINTER holds. Icons keep both sizes drawn
// once, so that drawing needs no GUI thread; a pointer also has its hot
// spot (Qt's top-left pixel coordinates), and a system pointer names its
// Qt shape instead of an image.
#include <QImage>
#include <QPoint>

struct FileIcon {
  QImage normal;
  QImage mini;
  QPoint hotSpot;
  // Qt::CursorShape of a system pointer, -1 for an image.
  int systemShape = -1;
};
