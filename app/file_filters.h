#pragma once
// The browser's file-type filters, from one text of description|patterns pairs ended by an
// empty description ("Images|*.JPG;*.PNG|All files (*.*)|*.*||").
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

struct FileFilter {
    QString description;  // shown as written, leading blank included
    QStringList patterns;
};

std::vector<FileFilter> ParseFilterText(std::string_view text);

// The patterns as the folder listing applies them (always without regard to case): "*.*"
// means every file, also one whose name has no dot.
QStringList ListingPatterns(const FileFilter& filter);
