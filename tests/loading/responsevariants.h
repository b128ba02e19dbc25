#pragma once
// Small variants of the site's real responses, for cases no recorded answer shows: members
// left out, texts replaced, one link of a description given another command.

#include "loading/pagedata.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1String>

#include <initializer_list>
#include <string>
#include <string_view>

// `body` with every `from` replaced by `to`; at least one must be there.
inline std::string ReplacedAll(std::string body, const std::string& from, const std::string& to)
{
    size_t count = 0;
    for (size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()), ++count)
        body.replace(at, from.size(), to);
    EXPECT_GT(count, 0u) << from;
    return body;
}

// A JSON answer without some of its top-level members.
inline std::string WithoutMembers(const std::string& json, std::initializer_list<const char*> keys)
{
    QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    for (const char* key : keys)
        root.remove(QLatin1String(key));
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

// A watch answer with the command of one of its description's link runs (the one at `start`,
// `length` UTF-16 units long) replaced by `command`.
inline std::string WithDescriptionCommand(std::string body, int start, int length, const std::string& command)
{
    const size_t description = body.find("\"videoSecondaryInfoRenderer\"");
    const std::string marker = "\"startIndex\":" + std::to_string(start) + ",\"length\":" + std::to_string(length)
                               + ",\"onTap\":{\"innertubeCommand\":";
    size_t examined = 0;
    const std::string_view old = description == std::string::npos
                                     ? std::string_view()
                                     : EmbeddedObject(std::string_view(body).substr(description), marker, examined);
    EXPECT_FALSE(old.empty()) << marker;
    if (!old.empty())
        body.replace(size_t(old.data() - body.data()), old.size(), command);
    return body;
}
