/*
 * Keeps each control's numeric id and style word as Qt dynamic properties on the widget. The
 * WS_VISIBLE bit is never trusted from the stored word: reading derives it from the widget's
 * hidden flag, and writing applies it by showing or hiding the widget.
 */
#include "app/window_style.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kIdProperty = "controlId";
constexpr const char* kStyleProperty = "windowStyle";
}  // namespace

int ControlId(const QWidget* control) { return control->property(kIdProperty).toInt(); }

void SetControlId(QWidget* control, int id) { control->setProperty(kIdProperty, id); }

std::uint32_t WindowStyle(const QWidget* control) {
    // The stored visibility bit is masked off first. For example, a stored 0x10010000 on a hidden
    // widget reads back as 0x00010000.
    std::uint32_t style = control->property(kStyleProperty).toUInt() & ~win::WS_VISIBLE;
    // A hidden widget reports its own wish, not its parent's state: isHidden, not isVisible.
    return control->isHidden() ? style : style | win::WS_VISIBLE;
}

void SetWindowStyle(QWidget* control, std::uint32_t style) {
    control->setProperty(kStyleProperty, style);
    control->setHidden((style & win::WS_VISIBLE) == 0);
}

QWidget* FindControl(const QWidget* parent, int id) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // The first match in child order wins. A widget without the property reads as id 0, so
        // asking for 0 can match any such widget.
        if (widget && ControlId(widget) == id) return widget;
    }
    return nullptr;
}
