// The file dialog's preview: a thread per request makes the bitmap, the
// main thread keeps, draws and deletes it.
#include <sys/stat.h>

#include <algorithm>

#include "filedialog/FileDialog.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/GuiThread.h"

namespace {
// Larger files are not decoded for a preview.
constexpr int64_t kMaxPreviewBytes = int64_t{1} << 30;
// The spacing of the hatch's diagonal lines.
constexpr int32_t kHatchStep = 8;
}  // namespace

bool FileDialogPreviewPaintHandler::paintWindow(IPaintEvent& event) {
  return guardHandler("PaintHandler<FileDialog>::paintWindow(IPaintEvent&)", true,
                      [&] { return dialog_->paintPreview(event); });
}

bool FileDialog::isCancelRequested() const { return const_cast<EventSemaphore&>(previewCancel_).wait(0); }

void FileDialog::stopPreview() {
  // Joining holds the caller until the preview callback has returned.
  if (preview_.joinable()) {
    previewCancel_.post();
    preview_.join();
  }
  // Only after the join: reset earlier, the running thread could miss the request; left posted,
  // the next preview would count as cancelled from its start.
  previewCancel_.reset();
}

void FileDialog::clearPreview() {
  // A thread still at work is not waited for; the new number makes takePreview() discard its
  // result.
  ++previewRequest_;
  if (previewBitmap_) {
    GpiDeleteBitmap(previewBitmap_);
    previewBitmap_ = nullptr;
    previewPane_.refresh();
  }
}

void FileDialog::startPreview(const IString& path) {
  // Must precede the assignment to preview_, since assigning to a std::thread that is still
  // joinable ends the program.
  stopPreview();
  previewFile_ = path;
  const uint64_t request = ++previewRequest_;
  try {
    preview_ = std::thread([this, request, path] { buildPreview(request, path); });
  } catch (const std::system_error&) {
    // No thread: the pane keeps what it shows.
  }
}

void FileDialog::buildPreview(uint64_t request, IString path) {
  HBITMAP bitmap = nullptr;
  try {
    struct stat status;
    // stat() follows links, so a link to a regular file passes; folders and pipes do not reach the
    // callback.
    if (previewCallback_ && ::stat(path, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size <= kMaxPreviewBytes)
      bitmap = previewCallback_(path);
  } catch (...) {
    // A file that cannot be previewed shows the hatch.
    bitmap = nullptr;
  }
  // The posted function may run after the dialog is gone, so it checks this weak reference before
  // it touches `this`.
  std::weak_ptr<bool> alive = alive_;
  try {
    postToGuiThread([this, alive, request, bitmap] {
      const std::shared_ptr<bool> living = alive.lock();
      if (living && *living) {
        takePreview(request, bitmap);
      } else if (bitmap) {
        GpiDeleteBitmap(bitmap);
      }
    });
  } catch (...) {
    if (bitmap) GpiDeleteBitmap(bitmap);
  }
}

// Owns `bitmap` from here on: an outdated result is deleted, a current one replaces the old
// bitmap. A null result is stored too and leaves just the hatch.
void FileDialog::takePreview(uint64_t request, HBITMAP bitmap) {
  if (request != previewRequest_.load()) {
    if (bitmap) GpiDeleteBitmap(bitmap);
    return;
  }
  if (previewBitmap_) GpiDeleteBitmap(previewBitmap_);
  previewBitmap_ = bitmap;
  previewPane_.refresh();
}

FileDialog::PreviewTarget FileDialog::previewTarget(int32_t cx, int32_t cy, int32_t w, int32_t h) {
  if (cx <= w && cy <= h) {
    // The corners are inclusive: 100 x 50 in a pane of 200 x 100 gives 50, 25 to 149, 74.
    const int32_t x0 = (w - cx) / 2;
    const int32_t y0 = (h - cy) / 2;
    return PreviewTarget{x0, y0, x0 + cx - 1, y0 + cy - 1};
  }
  const double rx = static_cast<double>(cx) / w;
  const double ry = static_cast<double>(cy) / h;
  // The side that overshoots more sets the scale, which keeps the proportions: 400 x 200 in 200 x
  // 200 has rx 2 and ry 1, so the height becomes 200 / 2 = 100, starting at y 50.
  if (rx > ry) {
    const auto sh = static_cast<int32_t>(cy / rx);
    const auto y0 = static_cast<int32_t>((h - sh) * 0.5);
    return PreviewTarget{0, y0, w - 1, sh + y0};
  }
  const auto sw = static_cast<int32_t>(cx / ry);
  const auto x0 = static_cast<int32_t>((w - sw) * 0.5);
  return PreviewTarget{x0, 0, sw + x0, h - 1};
}

void FileDialog::drawPreview(HPS ps, const IRectangle& rect) {
  IGraphicContext context(ps);
  context.setDrawOperation(IGraphicContext::fill).setFillColor(IColor(255, 255, 255));
  context.drawRectangle(rect);
  // Lines x - y = c, c a multiple of the step, cut to the rectangle, so
  // that the hatch of two partial paints joins up.
  context.setPenColor(IColor(204, 204, 204));
  const int32_t left = rect.minX();
  const int32_t bottom = rect.minY();
  const int32_t right = rect.maxX() - 1;
  const int32_t top = rect.maxY() - 1;
  if (right >= left && top >= bottom) {
    int32_t c = left - top;
    // Rounds down to a multiple of the step, also below zero, where % gives a negative remainder:
    // with left 0 and top 99, c is -99, the remainder -3 becomes 5, and c starts at -104.
    c -= ((c % kHatchStep) + kHatchStep) % kHatchStep;
    for (; c <= right - bottom; c += kHatchStep) {
      const int32_t y0 = std::max(bottom, left - c);
      const int32_t y1 = std::min(top, right - c);
      if (y0 <= y1) context.drawLine(IPoint(y0 + c, y0), IPoint(y1 + c, y1));
    }
  }
  if (!previewBitmap_) return;
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  if (!GpiQueryBitmapInfoHeader(previewBitmap_, &header)) return;
  // The bitmap is placed by the whole pane, not by `rect`, so a partial paint draws it at the same
  // spot.
  const ISize pane = previewPane_.size();
  const int32_t cx = static_cast<int32_t>(header.cx);
  const int32_t cy = static_cast<int32_t>(header.cy);
  if (cx <= 0 || cy <= 0 || pane.width() <= 0 || pane.height() <= 0) return;
  const PreviewTarget target = previewTarget(cx, cy, pane.width(), pane.height());
  const POINTL points[4] = {{target.x0, target.y0}, {target.x1, target.y1}, {0, 0}, {cx, cy}};
  GpiWCBitBlt(ps, previewBitmap_, 4, points, ROP_SRCCOPY, BBO_IGNORE);
}

bool FileDialog::paintPreview(IPaintEvent& event) {
  if (event.window() != &previewPane_) return false;
  drawPreview(event.presSpaceHandle(), event.rect());
  return true;
}
