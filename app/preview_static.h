#pragma once
// The picture box of the browser: shows the selected file's picture scaled to fit, centred on
// a white ground, or a built-in picture saying the file could not be shown. Paints through the
// raster layer into a surface of its own, which paintEvent puts on the screen.
#include <QFrame>
#include <string>

#include "app/image_buffer.h"

class CPreviewStatic : public QFrame {
    Q_OBJECT
public:
    explicit CPreviewStatic(QWidget* parent = nullptr);
    ~CPreviewStatic() override;

    // Takes the place of the dialog's control `id`: its geometry, id, style and anchor.
    bool SubclassDlgItem(int id, QWidget* parent);

    // TRUE when the file's picture was loaded, FALSE when the fallback picture is shown.
    bool ShowFile(std::string path);
    void Clear();
    bool Paint();
    void FillBackground();

    std::int32_t PictureWidth() const { return pictureWidth_; }
    std::int32_t PictureHeight() const { return pictureHeight_; }
    const std::string& Path() const { return path_; }
    const CImageBuffer& ShownPicture() const { return shown_; }
    const CImageBuffer& LoadedPicture() const { return loaded_; }
    // The box pictures go into: the client rectangle less one pixel all round, in client
    // coordinates (the client rectangle starts at 0, 0 inside the control's edge).
    QRect Box() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceContext* Surface();
    void RefillInfoList();

    CImageBuffer shown_;
    CImageBuffer loaded_;
    std::string path_;
    std::int32_t pictureWidth_ = 0;
    std::int32_t pictureHeight_ = 0;
    DeviceContext* surface_ = nullptr;  // covers the client rectangle; remade when that changes size
};
