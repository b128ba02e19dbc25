#pragma once
// The real channel pages, batches and feeds of tests/fixtures/channelpages, as the site
// served them, or with their pictures pointed at the local site so that nothing leaves the
// machine.

#include "localsite/sitepages.h"

#include <fstream>
#include <iterator>
#include <string>

inline std::string ChannelPageFile(const std::string& name)
{
    std::ifstream file(std::string(QUBO_FIXTURES_DIR) + "/channelpages/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The file with its pictures asked of the local site (WithLocalPictures).
inline std::string LocalChannelPageFile(const std::string& name, const std::string& origin)
{
    return WithLocalPictures(ChannelPageFile(name), origin);
}

// The files' channels.
inline const std::string Channel2023 = "UCs6nmQViDpUw0nuIx9c_WvA";   // ProgrammingKnowledge, page of 2023
inline const std::string Channel2026 = "UCTwECeGqMZee77BjdoYtI2Q";   // Creative Commons, page and batch of 2026
inline const std::string FeedChannel = "UCsXVk37bltHxD1rDPwtNM8Q";   // Kurzgesagt, feeds of 2024 to 2026
inline const std::string Page2023 = "channel-videos-UCs6nmQViDpUw0nuIx9c_WvA-2023.html";
inline const std::string Page2026 = "channel-videos-UCTwECeGqMZee77BjdoYtI2Q-2026.json";
inline const std::string Batch2026 = "channel-videos-UCTwECeGqMZee77BjdoYtI2Q-2026-continuation.json";
inline const std::string Feed404 = "feed-404-UCTGjY2I-ZUGnwVoWAGRd7XQ-2026.html";
