#include "app/preview_static.h"

#include <QPainter>
#include <QVariant>

#include "app/control_ids.h"
#include "app/list_box.h"
#include "app/list_box_info_list.h"
#include "app/wait_cursor.h"
#include "app/window_style.h"
#include "exif/exif_files.h"
#include "platform/raster.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kInfoListExtent = 1600;
}  // namespace

CPreviewStatic::CPreviewStatic(QWidget* parent) : QFrame(parent) {
    // The client edge of the control; the one-pixel sunken line inside it is drawn with the box.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

CPreviewStatic::~CPreviewStatic() {
    if (surface_) DeleteDC(surface_);
}

bool CPreviewStatic::SubclassDlgItem(int id, QWidget* parent) {
    QWidget* placeholder = FindControl(parent, id);
    if (!placeholder) return false;
    setParent(parent);
    setGeometry(placeholder->geometry());
    for (const QByteArray& name : placeholder->dynamicPropertyNames()) {
        setProperty(name.constData(), placeholder->property(name.constData()));
    }
    stackUnder(placeholder);
    setVisible(!placeholder->isHidden());
    delete placeholder;
    return true;
}

QRect CPreviewStatic::Box() const {
    return QRect(QPoint(0, 0), contentsRect().size()).adjusted(1, 1, -1, -1);
}

DeviceContext* CPreviewStatic::Surface() {
    const QSize client = contentsRect().size();
    if (surface_ && SurfaceWidth(surface_) == client.width() && SurfaceHeight(surface_) == client.height()) {
        return surface_;
    }
    if (surface_) DeleteDC(surface_);
    surface_ = client.isEmpty() ? nullptr : CreateSurfaceDC(client.width(), client.height());
    return surface_;
}

void CPreviewStatic::FillBackground() {
    const QRect box = Box();
    FillRect(Surface(), box.left(), box.top(), box.right() + 1, box.bottom() + 1, kWhite);
}

// The picture goes in unscaled, centred with truncating division, so an odd difference leaves
// the extra pixel on the right or bottom.
bool CPreviewStatic::Paint() {
    FillBackground();
    if (!shown_.HasPicture()) return false;
    const QRect box = Box();
    const int l = box.left(), t = box.top(), r = box.right() + 1, b = box.bottom() + 1;
    const int w = shown_.Width(), h = shown_.Height();
    const int x = l + (r - w - l) / 2;
    const int y = t + (b - h - t) / 2;
    shown_.DrawInRect(Surface(), x, y, x + w, y + h, nullptr);
    return true;
}

void CPreviewStatic::Clear() {
    shown_.Reset();
    pictureWidth_ = 0;
    pictureHeight_ = 0;
}

bool CPreviewStatic::ShowFile(std::string path) {
    CWaitCursor wait;
    path_ = path;
    Clear();
    loaded_.Reset();
    bool loaded = false;
    if (loaded_.LoadFile(path) != kHolderOk) {
        // The list keeps the previous file's lines; the size stays 0, so the label says so.
        shown_.LoadFromResource(kBitmapInvalidImage);
    } else {
        const QRect box = Box();
        shown_.ScaleFrom(loaded_, box.width(), box.height());
        pictureWidth_ = loaded_.Width();
        pictureHeight_ = loaded_.Height();
        RefillInfoList();
        loaded = true;
    }
    Paint();
    update();
    return loaded;
}

void CPreviewStatic::RefillInfoList() {
    QWidget* dialog = parentWidget();
    auto* list = dialog ? qobject_cast<CListBox*>(FindControl(dialog, kIdInfoList)) : nullptr;
    if (!list) return;
    ListBoxInfoList lines(list);
    if (lines.Count() > 0) {
        while (lines.DeleteFirst() > 0) {
        }
    }
    ReadExifInfo(path_, lines);
    list->SetHorizontalExtent(kInfoListExtent);
}

// Each repaint paints the box afresh from the current picture, as the answer to the system's
// colour query did: after Clear, a repaint shows the white ground.
void CPreviewStatic::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    Paint();
    DeviceContext* surface = Surface();
    if (!surface) return;
    const QImage image(reinterpret_cast<const uchar*>(SurfacePixels(surface)), SurfaceWidth(surface),
                       SurfaceHeight(surface), SurfaceWidth(surface) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    const QPoint origin = contentsRect().topLeft();
    const QRect box = Box();
    // The one-pixel sunken line around the box, inside the client edge.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(QRect(origin, contentsRect().size()).adjusted(0, 0, -1, -1));
    painter.drawImage(box.translated(origin), image, box);
}
