#pragma once
// The program's texts are UTF-8 byte strings; Qt's are QString.

#include <QString>

#include <string_view>

inline QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
