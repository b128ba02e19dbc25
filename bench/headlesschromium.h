#pragma once
// Headless Chromium, the anchor the search timings are measured against: a browser of the
// bench's own (a fresh profile, nothing but 127.0.0.1 reachable), driven over the DevTools
// protocol on a pipe. Each page loads in a browser context of its own, so that no cache and
// no connection is kept from one load to the next.

#include "childprocess.h"

#include <QJsonObject>

#include <chrono>
#include <deque>
#include <optional>
#include <string>

class QTemporaryDir;

class THeadlessChromium {
public:
    static constexpr char Program[] = "/usr/bin/chromium";

    // `ignoreCertificateErrors` lets it load from the stand-in site's self-signed HTTPS.
    explicit THeadlessChromium(bool ignoreCertificateErrors);
    ~THeadlessChromium();
    THeadlessChromium(const THeadlessChromium&) = delete;
    THeadlessChromium& operator=(const THeadlessChromium&) = delete;

    // Empty when the browser runs.
    const std::string& Failure() const { return StartFailure; }

    // Milliseconds from the navigation's start, read from the page's own performance timing.
    struct TPageTimes {
        std::string Failure;          // empty when the page and its pictures loaded
        double PageReceived = 0;      // the page's last byte
        double FirstImageAsked = 0;   // the first picture's request sent
        double LastImageLoaded = 0;   // the last <img> fully received
        double LastImageLoadEvent = 0;   // the last <img>'s load event in the page
        double LoadEvent = 0;         // the page's load event
        int ImagesLoaded = 0;         // <img> elements holding a picture
        int ImagesFetched = 0;        // pictures fetched for <img> elements
        int ImageLoadEvents = 0;
    };
    TPageTimes LoadPage(const std::string& url, std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    using TDeadline = std::chrono::steady_clock::time_point;
    // Sends a command (to the page of `session`, when given) and returns its result; events
    // read meanwhile are kept for WaitForEvent.
    std::optional<QJsonObject> Call(const QString& method, const QJsonObject& params, const QString& session,
                                    TDeadline deadline);
    bool WaitForEvent(const QString& method, const QString& session, TDeadline deadline);
    std::optional<QJsonObject> ReadMessage(TDeadline deadline);

    std::string StartFailure;
    QTemporaryDir* Profile = nullptr;
    TChildProcess Browser;
    int Commands = -1;   // we write, the browser reads
    int Answers = -1;    // the browser writes, we read
    std::string Unread;
    std::deque<QJsonObject> Events;
    int NextId = 0;
};
