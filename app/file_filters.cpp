/*
 * Parses the filter text into descriptions with pattern lists, and turns patterns into the form
 * the folder listing expects.
 */
#include "app/file_filters.h"

std::vector<FileFilter> ParseFilterText(std::string_view text) {
    const QStringList parts = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split(u'|');
    std::vector<FileFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // "A|*.a||" splits into A, *.a and two empty parts: that makes one filter, and then the
        // empty description stops the loop.
        if (parts[i].isEmpty()) break;
        filters.push_back(FileFilter{parts[i], parts[i + 1].split(u';', Qt::SkipEmptyParts)});
    }
    return filters;
}

QStringList ListingPatterns(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& pattern : filter.patterns) patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    return patterns;
}
