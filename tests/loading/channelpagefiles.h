#pragma once
// The real channel pages, batches and feeds of tests/fixtures/channelpages, as the site
// served them, or with their pictures pointed at the local site so that nothing leaves the
// machine.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string ChannelPageFile(const std::string& name)
{
    std::ifstream file(std::string(QUBO_FIXTURES_DIR) + "/channelpages/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every picture host of the files ("https://i.ytimg.com/", "https://i1.ytimg.com/" to
// "https://i9.ytimg.com/") becomes `origin` + "/".
inline std::string WithLocalPictures(std::string body, const std::string& origin)
{
    std::vector<std::string> hosts = {"https://i.ytimg.com/"};
    for (char n = '1'; n <= '9'; ++n)
        hosts.push_back(std::string("https://i") + n + ".ytimg.com/");
    for (const std::string& remote : hosts)
        for (size_t at = body.find(remote); at != std::string::npos; at = body.find(remote, at + origin.size() + 1))
            body.replace(at, remote.size(), origin + "/");
    return body;
}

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
