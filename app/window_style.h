#pragma once
// Window styles and control ids as the dialog templates and the browser's own controls carry
// them. Each widget keeps its numeric id and style word as properties, so code that walks a
// dialog's controls finds them by id and tests style bits just as the templates state them.
#include <cstdint>

class QWidget;

namespace win {

constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;

constexpr std::uint32_t DS_3DLOOK = 0x0004;
constexpr std::uint32_t DS_NOFAILCREATE = 0x0010;
constexpr std::uint32_t DS_SETFONT = 0x0040;
constexpr std::uint32_t DS_MODALFRAME = 0x0080;
constexpr std::uint32_t DS_CONTROL = 0x0400;

constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003;
// Bit the browser tests on its Open button to decide whether to keep it visible.
constexpr std::uint32_t BS_LEFT = 0x0100;

constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_CENTER = 0x0001;
constexpr std::uint32_t SS_BITMAP = 0x000E;
constexpr std::uint32_t SS_CENTERIMAGE = 0x0200;
constexpr std::uint32_t SS_SUNKEN = 0x1000;

constexpr std::uint32_t LBS_NOTIFY = 0x0001;
constexpr std::uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;

constexpr std::uint32_t WS_EX_NOPARENTNOTIFY = 0x0004;
constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x0200;

constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;

}  // namespace win

// The id a control answers to; 0 for a widget that carries none.
int ControlId(const QWidget* control);
void SetControlId(QWidget* control, int id);

// The style word; WS_VISIBLE in it follows the widget's own visibility.
std::uint32_t WindowStyle(const QWidget* control);
void SetWindowStyle(QWidget* control, std::uint32_t style);

// The first direct child of `parent` with that id, or null (ids of -1 are not unique).
QWidget* FindControl(const QWidget* parent, int id);
