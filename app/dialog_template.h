#pragma once
// Dialog templates as small tables: the dialog's style, size and font, and per control its id,
// kind, text, place and size in dialog units, and style. Dialog units are converted to pixels
// from the dialog font's average character width and height, so a dialog keeps its proportions
// whatever the screen's resolution.
#include <QFont>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <span>

#include "app/anchored_layout.h"

class QWidget;

enum class ControlKind { CheckBox, Static, ListBox, PushButton };

struct TemplateControl {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
    std::uint32_t style;     // beyond WS_CHILD and WS_VISIBLE, which every control has
    std::uint32_t exStyle;
    Anchor anchor;           // how the control follows when the dialog is resized
};

struct DialogTemplate {
    int id;
    std::uint32_t style;
    int x, y, cx, cy;
    const char* caption;     // null: no caption
    int pointSize;
    const char* face;
    std::span<const TemplateControl> controls;
};

// Template 130 (the browser's child template) or 132 (the About box); null for any other id.
const DialogTemplate* FindDialogTemplate(int id);

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int cx, int cy) const;
    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

private:
    int baseX_;
    int baseY_;
};

// The template's font: its face at its point size.
QFont TemplateFont(const DialogTemplate& dialogTemplate);

// Gives `dialog` the template's font and size and creates its controls as children, in template
// order, each carrying its id and style. Returns the dialog's size in pixels.
QSize BuildDialog(QWidget* dialog, const DialogTemplate& dialogTemplate);

// Rounds a * b / c to the nearest integer, in 64 bits.
int MulDiv(int a, int b, int c);
