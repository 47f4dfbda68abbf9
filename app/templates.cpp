// The program's two dialog templates: 130, the child template that extends the browser with
// the preview column and the information list, and 132, the About box.
#include <array>

#include "app/control_ids.h"
#include "app/dialog_template.h"
#include "app/window_style.h"

namespace {

using namespace win;

// The preview column stays its size and keeps to the right edge; the browser's own area and
// the information list share the growth downwards; the product lines stay at the bottom.
constexpr Anchor kKeepRight{Share::All, Share::None, Share::None, Share::None};
// Half of the downward growth goes to this area's height. kBelowBrowserArea and kInfoList move
// down by the matching Half, so the caption and the list start where the area now ends.
constexpr Anchor kBrowserArea{Share::None, Share::None, Share::All, Share::Half};
constexpr Anchor kBelowBrowserArea{Share::None, Share::Half, Share::None, Share::None};
// The list starts half the growth lower and grows by the other half, so its bottom moves by all of
// it. That keeps it meeting the bottom lines, which also move by all of it.
constexpr Anchor kInfoList{Share::None, Share::Half, Share::All, Share::Half};
constexpr Anchor kBottomLine{Share::None, Share::All, Share::All, Share::None};
// Used only by the About box, whose modal frame keeps it from being resized.
constexpr Anchor kFixed{};

// Coordinates are dialog units of the template's 8-point font. The right column fits the 401-unit
// width: Help spans 371 to 401 and the preview box 280 to 397. Down the left, the browser area
// ends at 111, the Exif caption sits at 115, the list runs from 122 to 221, and the two bottom
// lines start at 223 and 230, ending at 238 of 242. The preview box and the "100 x 100" text are
// placeholders: OnInitDialog puts CPreviewStatic in place of the box and sets the label to No
// Image.
constexpr std::array kBrowserControls{
    TemplateControl{kIdPreviewCheck, ControlKind::CheckBox, "&Preview", 282, 2, 45, 10,
                    BS_AUTOCHECKBOX | WS_TABSTOP, 0, kKeepRight},
    TemplateControl{kIdPreviewBox, ControlKind::Static, "", 280, 18, 117, 101,
                    SS_BITMAP | SS_CENTERIMAGE | SS_SUNKEN, WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY, kKeepRight},
    TemplateControl{kIdBrowserArea, ControlKind::Static, "", 0, 0, 279, 111, SS_LEFT | WS_GROUP, 0, kBrowserArea},
    TemplateControl{kIdSizeLabel, ControlKind::Static, "100 x 100", 325, 2, 40, 9, SS_CENTER | WS_GROUP, 0,
                    kKeepRight},
    TemplateControl{kIdInfoList, ControlKind::ListBox, "", 2, 122, 396, 99,
                    WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
                    kInfoList},
    TemplateControl{kIdUnnamed, ControlKind::Static, "Extended camera information (Exif) stored in the picture:",
                    5, 115, 219, 8, SS_LEFT | WS_GROUP, 0, kBelowBrowserArea},
    TemplateControl{kIdUnnamed, ControlKind::Static,
                    "To keep and find your camera pictures, try Tarnwick Photo Shelf, also from Tarnwick Software Inc.",
                    3, 223, 390, 8, SS_CENTER | WS_GROUP, 0, kBottomLine},
    TemplateControl{kIdUnnamed, ControlKind::Static,
                    "It files, searches and prints whole folders of pictures: see www.example.com for a trial copy.",
                    3, 230, 392, 8, SS_CENTER | WS_GROUP, 0, kBottomLine},
    TemplateControl{kIdHelpButton, ControlKind::PushButton, "&Help", 371, 2, 30, 12, BS_DEFPUSHBUTTON | WS_TABSTOP,
                    0, kKeepRight},
};

// Static text only, with no buttons, and every anchor is kFixed.
constexpr std::array kAboutControls{
    TemplateControl{kIdUnnamed, ControlKind::Static,
                    "Digital Cameras that support TIFF-EP ISO 12234-2 Specification provide detail information "
                    "about the photo that was taken.   This information (commonly referred to as Exif) is imbedded "
                    "in the JPG file that can be imported into your personal computer.",
                    5, 49, 274, 28, SS_LEFT | WS_GROUP, 0, kFixed},
    TemplateControl{kIdUnnamed, ControlKind::Static,
                    "Tarnwick Software Inc. cannot answer questions about the camera information displayed.   If you "
                    "have questions, consult your camera manufacturer or the TIFF-EP ISO 12234-2 specification may be "
                    "downloaded from the internet from the following web site",
                    5, 79, 273, 24, SS_LEFT | WS_GROUP, 0, kFixed},
    TemplateControl{kIdUnnamed, ControlKind::Static, "Company:  Tarnwick Software Inc.", 4, 5, 231, 9,
                    SS_LEFT | WS_GROUP, 0, kFixed},
    TemplateControl{kIdUnnamed, ControlKind::Static, "Published:  1999", 4, 14, 231, 9, SS_LEFT | WS_GROUP, 0,
                    kFixed},
    TemplateControl{kIdUnnamed, ControlKind::Static, "Developed by:  the imaging group of Tarnwick Software Inc.", 4,
                    22, 231, 9, SS_LEFT | WS_GROUP, 0, kFixed},
    TemplateControl{kIdUnnamed, ControlKind::Static, "Questions and support:  support@example.com", 4, 31, 231, 9,
                    SS_LEFT | WS_GROUP, 0, kFixed},
    TemplateControl{kIdUnnamed, ControlKind::Static, "https://www.iso.org", 2, 103, 262, 10, SS_LEFT | WS_GROUP, 0,
                    kFixed},
};

// WS_CHILD with DS_CONTROL makes this a control template laid inside the browser, so it has no
// caption of its own.
constexpr DialogTemplate kBrowserTemplate{
    kTemplateBrowser,
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_CONTROL | DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK,
    0, 0, 401, 242, nullptr, 8, "Arial", kBrowserControls};

// A captioned popup with a modal frame and a system menu, 287 by 117 units.
constexpr DialogTemplate kAboutTemplate{
    kTemplateAbout, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0, 0, 287, 117, "Help About Brimsett", 8, "MS Sans Serif", kAboutControls};

}  // namespace

// Looks up the two templates by id; any other id gives null.
const DialogTemplate* FindDialogTemplate(int id) {
    if (id == kTemplateBrowser) return &kBrowserTemplate;
    if (id == kTemplateAbout) return &kAboutTemplate;
    return nullptr;
}
