/*
 * Turns a template table into Qt widgets. The dialog gets the template font, dialog units are
 * measured from that font, and each control is created, tagged with its id, style and anchor, and
 * placed in pixels. The dialog is then resized to the template's size, which is also returned to
 * the caller.
 */
#include "app/dialog_template.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cmath>

#include "app/list_box.h"
#include "app/window_style.h"

int MulDiv(int a, int b, int c) {
    // A zero divisor gives -1 instead of dividing.
    if (c == 0) return -1;
    const double exact = static_cast<double>(a) * b / c;
    // Halves round away from zero: MulDiv(3, 5, 2) is 7.5 and gives 8.
    return static_cast<int>(std::lround(exact));
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width over the alphabet, as dialog base units are defined.
    const int alphabet = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // With an alphabet 364 pixels wide, 364 / 26 is 14, and (14 + 1) / 2 gives 7.
    baseX_ = (alphabet / 26 + 1) / 2;
    baseY_ = metrics.height();
}

// With a horizontal base of 7, 280 units give 280 * 7 / 4 = 490 pixels; Y divides by 8 instead of
// 4.
int DialogUnits::X(int units) const { return MulDiv(units, baseX_, 4); }

int DialogUnits::Y(int units) const { return MulDiv(units, baseY_, 8); }

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

QFont TemplateFont(const DialogTemplate& dialogTemplate) {
    QFont font(QString::fromLatin1(dialogTemplate.face));
    font.setPointSize(dialogTemplate.pointSize);
    return font;
}

namespace {

QWidget* MakeStatic(const TemplateControl& c, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(c.text), parent);
    // Static texts wrap and stay at the top of their box, as the system draws them.
    const Qt::Alignment across = (c.style & 0xF) == win::SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    label->setAlignment(across | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* MakeControl(const TemplateControl& c, QWidget* parent) {
    switch (c.kind) {
    case ControlKind::CheckBox: return new QCheckBox(QString::fromUtf8(c.text), parent);
    case ControlKind::Static: return MakeStatic(c, parent);
    case ControlKind::ListBox: return new CListBox(parent);
    case ControlKind::PushButton: {
        auto* button = new QPushButton(QString::fromUtf8(c.text), parent);
        // Enter belongs to the dialog that hosts the template, not to this button.
        button->setAutoDefault(false);
        return button;
    }
    }
    return nullptr;
}

}  // namespace

QSize BuildDialog(QWidget* dialog, const DialogTemplate& dialogTemplate) {
    dialog->setFont(TemplateFont(dialogTemplate));
    // Measured after setFont, so the units follow the template's font.
    const DialogUnits units(dialog->font());
    for (const TemplateControl& c : dialogTemplate.controls) {
        QWidget* control = MakeControl(c, dialog);
        SetControlId(control, c.id);
        SetWindowStyle(control, c.style | win::WS_CHILD | win::WS_VISIBLE);
        control->setGeometry(units.Rect(c.x, c.y, c.cx, c.cy));
        SetAnchor(control, c.anchor);
    }
    const QSize size(units.X(dialogTemplate.cx), units.Y(dialogTemplate.cy));
    dialog->resize(size);
    return size;
}
