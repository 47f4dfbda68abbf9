#pragma once
// Scope guards for the raster layer, so that every context is released, every temporary
// object deleted and every selection undone on every path out of an operation.
#include "platform/raster.h"

// The screen's context for the length of a scope (null when the screen is unavailable).
class ScreenDC {
public:
    explicit ScreenDC(bool take = true) : dc_(take ? GetScreenDC() : nullptr) {}
    ~ScreenDC() { if (dc_) ReleaseDC(dc_); }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    DeviceContext* get() const { return dc_; }
private:
    DeviceContext* dc_;
};

// A memory context compatible with `dc`, deleted at the end of the scope.
class MemoryDC {
public:
    explicit MemoryDC(DeviceContext* dc) : dc_(CreateCompatibleDC(dc)) {}
    ~MemoryDC() { if (dc_) DeleteDC(dc_); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    DeviceContext* get() const { return dc_; }
private:
    DeviceContext* dc_;
};

// Owns a bitmap or palette until the scope ends or release() hands it over.
template <typename Object>
class OwnedObject {
public:
    explicit OwnedObject(Object* object = nullptr) : object_(object) {}
    ~OwnedObject() { reset(); }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    Object* get() const { return object_; }
    Object* release() { Object* o = object_; object_ = nullptr; return o; }
    void reset(Object* object = nullptr) { if (object_) DeleteObject(object_); object_ = object; }
private:
    Object* object_;
};
using OwnedBitmap = OwnedObject<DeviceBitmap>;
using OwnedPalette = OwnedObject<Palette>;

// Selects a palette into a context as a foreground palette and realises it; the palette
// selected before comes back at the end of the scope. A null palette or context does nothing.
class PaletteSelection {
public:
    PaletteSelection(DeviceContext* dc, Palette* palette)
        : dc_(dc), previous_(dc && palette ? SelectPalette(dc, palette, false) : nullptr) {
        if (previous_) RealizePalette(dc_);
    }
    ~PaletteSelection() { if (previous_) SelectPalette(dc_, previous_, false); }
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;
private:
    DeviceContext* dc_;
    Palette* previous_;
};

// Selects a bitmap into a memory context; the previous bitmap comes back at the end of the
// scope. selected() is false when the context refused it.
class BitmapSelection {
public:
    BitmapSelection(DeviceContext* dc, DeviceBitmap* bitmap) : dc_(dc), previous_(SelectBitmap(dc, bitmap)) {}
    ~BitmapSelection() { if (previous_) SelectBitmap(dc_, previous_); }
    BitmapSelection(const BitmapSelection&) = delete;
    BitmapSelection& operator=(const BitmapSelection&) = delete;
    bool selected() const { return previous_ != nullptr; }
private:
    DeviceContext* dc_;
    DeviceBitmap* previous_;
};
