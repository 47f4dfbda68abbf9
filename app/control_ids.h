#pragma once
// Resource and control ids of the browser. The first group belongs to the program's own
// templates; the second to the file browser that hosts the child template.

// Templates, bitmap and icon of the program.
constexpr int kTemplateBrowser = 130;
constexpr int kTemplateAbout = 132;
constexpr int kBitmapInvalidImage = 130;
constexpr int kIconProgram = 128;

// Controls of template 130.
constexpr int kIdInfoList = 1000;
constexpr int kIdPreviewCheck = 1003;
constexpr int kIdSizeLabel = 1004;
constexpr int kIdPreviewBox = 1005;
constexpr int kIdHelpButton = 1006;
constexpr int kIdBrowserArea = 1119;  // where the file browser puts its own controls
constexpr int kIdUnnamed = -1;

// Controls of the file browser.
constexpr int kIdOpen = 1;
constexpr int kIdCancel = 2;
constexpr int kIdFileTypeLabel = 1089;
constexpr int kIdFileNameLabel = 1090;
constexpr int kIdLookInLabel = 1091;
constexpr int kIdFolderView = 1121;
constexpr int kIdFileTypeCombo = 1136;
constexpr int kIdLookInField = 1137;
constexpr int kIdFileNameEdit = 1152;
constexpr int kIdUpOneLevel = 1184;
