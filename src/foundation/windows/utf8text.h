#pragma once
// The program's texts are UTF-8 byte strings; Qt's are QString.

#include <QString>

#include <string_view>

inline QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A tooltip of a text from the site: Qt shows a text that looks like markup as rich text, so
// such a one is turned into the markup that shows it as it is.
QString PlainToolTip(const QString& text);
