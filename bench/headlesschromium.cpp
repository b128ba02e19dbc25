/*
 * Drives a headless browser over two pipes and reads page and image timings out of the pages it
 * loads. Call writes a numbered command and reads until the answer with that number comes, putting
 * events that arrive meanwhile into a queue; WaitForEvent empties that queue before it reads more.
 * Both take their messages from ReadMessage, which cuts the byte stream at NUL bytes and keeps the
 * remainder for the next read. LoadPage strings the commands together: context, page, session,
 * watch script, navigation, load event, timings, disposal. The steps of a load share one deadline,
 * and a failed step ends it with a text in Failure.
 */
#include "headlesschromium.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Run in the page before its own markup: notes when each <img> fires its load event (which
// does not bubble, but passes the document on its way down).
constexpr char ImageLoadWatch[] = R"(
    window.quboImageLoads = [];
    document.addEventListener('load', e => {
        if (e.target instanceof HTMLImageElement)
            quboImageLoads.push(performance.now());
    }, true);
)";

// Run in the page once it has loaded. Times count from the navigation's start.
constexpr char PageTimesScript[] = R"((() => {
    const images = performance.getEntriesByType('resource').filter(e => e.initiatorType === 'img');
    const navigation = performance.getEntriesByType('navigation')[0];
    return JSON.stringify({
        page: navigation ? navigation.responseEnd : 0,
        first: images.reduce((first, e) => Math.min(first, e.requestStart || e.startTime), Infinity),
        last: images.reduce((latest, e) => Math.max(latest, e.responseEnd), 0),
        load: navigation ? navigation.loadEventStart : 0,
        lastEvent: quboImageLoads.reduce((latest, t) => Math.max(latest, t), 0),
        events: quboImageLoads.length,
        loaded: Array.from(document.images).filter(i => i.complete && i.naturalWidth > 0).length,
        fetched: images.length,
    });
})())";

// A passed deadline gives 0, so poll looks once and returns; a negative value would make it wait
// without limit.
int RemainingMilliseconds(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

} // namespace

THeadlessChromium::THeadlessChromium(bool ignoreCertificateErrors)
{
    if (access(Program, X_OK) != 0) {
        StartFailure = std::string(Program) + " not found (Debian: apt-get install chromium)";
        return;
    }
    int commands[2], answers[2];
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
        StartFailure = "no pipe for the browser";
        return;
    }
    // From here the destructor owns the bench's two ends; the browser's two are closed once it has
    // been started.
    Commands = commands[1];
    Answers = answers[0];
    Profile = new QTemporaryDir(QDir::tempPath() + "/qubo-bench-chromium-XXXXXX");
    TChildProcess::TOptions options;
    options.Arguments = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--user-data-dir=" + Profile->path().toStdString(), "--remote-debugging-pipe",
                         // Names resolve to nothing: the browser reaches 127.0.0.1 and nothing else.
                         "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "--no-proxy-server"};
    // Chromium refuses to start as root while its sandbox is on.
    if (geteuid() == 0)
        options.Arguments.push_back("--no-sandbox");
    if (ignoreCertificateErrors)
        options.Arguments.push_back("--ignore-certificate-errors");
    options.Arguments.push_back("about:blank");
    // With --remote-debugging-pipe the browser reads commands from descriptor 3 and writes its
    // answers to descriptor 4.
    options.Descriptors = {{commands[0], 3}, {answers[1], 4}};
    const bool started = Browser.Start(Program, options);
    // Were the bench to keep the browser's ends, it would itself be a writer on the answer pipe,
    // and a browser that had gone would never show as end of file.
    close(commands[0]);
    close(answers[1]);
    if (!started) {
        StartFailure = "chromium did not start";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A started process is not yet a browser that listens. The command can wait in the pipe until
    // it is read, so one answered call shows that both directions work.
    if (!Call("Browser.getVersion", {}, {}, deadline))
        StartFailure = "chromium did not answer on its DevTools pipe";
}

THeadlessChromium::~THeadlessChromium()
{
    // The polite close is tried only on a browser that once answered; its result does not matter,
    // since Stop ends the process group either way.
    if (StartFailure.empty())
        Call("Browser.close", {}, {}, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    Browser.Stop();
    for (int fd : {Commands, Answers})
        if (fd >= 0)
            close(fd);
    // Deleting the object removes the profile directory, so it comes after Stop, when the browser
    // no longer writes there.
    delete Profile;
}

std::optional<QJsonObject> THeadlessChromium::ReadMessage(TDeadline deadline)
{
    for (;;) {
        // Buffered messages come first, before any wait, and are returned even past the deadline.
        // With {"id":1}, a NUL and {"met in Unread, end is 8: eight bytes are parsed, nine are
        // erased, and {"met stays until its rest is read.
        if (const size_t end = Unread.find('\0'); end != std::string::npos) {
            const QByteArray text(Unread.data(), qsizetype(end));
            Unread.erase(0, end + 1);
            const QJsonDocument message = QJsonDocument::fromJson(text);
            // Text that is no JSON object is dropped, and the search goes on with what follows it.
            if (message.isObject())
                return message.object();
            continue;
        }
        pollfd answers{Answers, POLLIN, 0};
        const int ready = poll(&answers, 1, RemainingMilliseconds(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[65536];
        const ssize_t n = read(Answers, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;   // the browser went away
        Unread.append(buffer, size_t(n));
    }
}

// Returns nothing alike for a refused command, a timeout and a lost browser, so callers cannot
// tell these apart. The deadline covers the wait for the answer, not the write.
std::optional<QJsonObject> THeadlessChromium::Call(const QString& method, const QJsonObject& params,
                                                   const QString& session, TDeadline deadline)
{
    const int id = ++NextId;
    QJsonObject command{{"id", id}, {"method", method}, {"params", params}};
    if (!session.isEmpty())
        command["sessionId"] = session;
    QByteArray text = QJsonDocument(command).toJson(QJsonDocument::Compact);
    // The NUL ends the message on the pipe; without it the browser would go on waiting for the
    // rest.
    text.append('\0');
    // A pipe may take fewer bytes than offered, so the remainder is offered again from where the
    // last write ended.
    for (qsizetype written = 0; written < text.size();) {
        const ssize_t n = write(Commands, text.constData() + written, size_t(text.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        written += n;
    }
    while (std::optional<QJsonObject> message = ReadMessage(deadline)) {
        if (!message->contains("id")) {
            Events.push_back(std::move(*message));
            continue;
        }
        // Answers to earlier calls that ran out of time can still arrive; their numbers are lower
        // and they are skipped.
        if (message->value("id").toInt() != id)
            continue;
        if (message->contains("error"))
            return std::nullopt;
        // A command without result data gives an empty object, which still counts as success.
        return message->value("result").toObject();
    }
    return std::nullopt;
}

// Events that do not match are used up on the way, so waits must be made in the order the events
// are expected. An empty session matches events of the browser itself, which carry no sessionId.
bool THeadlessChromium::WaitForEvent(const QString& method, const QString& session, TDeadline deadline)
{
    const auto matches = [&](const QJsonObject& event) {
        return event.value("method").toString() == method && event.value("sessionId").toString() == session;
    };
    for (;;) {
        while (!Events.empty()) {
            const QJsonObject event = std::move(Events.front());
            Events.pop_front();
            if (matches(event))
                return true;
        }
        std::optional<QJsonObject> message = ReadMessage(deadline);
        if (!message)
            return false;
        // No call is pending here, so a message with an id is a late answer and is dropped.
        if (!message->contains("id"))
            Events.push_back(std::move(*message));
    }
}

THeadlessChromium::TPageTimes THeadlessChromium::LoadPage(const std::string& url, std::chrono::milliseconds limit)
{
    TPageTimes times;
    if (!StartFailure.empty()) {
        times.Failure = StartFailure;
        return times;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::optional<QJsonObject> context = Call("Target.createBrowserContext", {}, {}, deadline);
    if (!context) {
        times.Failure = "no browser context";
        return times;
    }
    const QString contextId = context->value("browserContextId").toString();
    // Past the deadline the disposal is still written, merely not waited for; its late answer is
    // skipped by number in the next Call.
    const auto fail = [&](const char* failure) {
        times.Failure = failure;
        Call("Target.disposeBrowserContext", {{"browserContextId", contextId}}, {}, deadline);
        return times;
    };
    // The page starts blank so that the session and the watch script are in place before the
    // measured address is asked for.
    const std::optional<QJsonObject> target =
        Call("Target.createTarget", {{"url", "about:blank"}, {"browserContextId", contextId}}, {}, deadline);
    if (!target)
        return fail("no page");
    // Flattened sessions share the one pipe and are told apart by the sessionId in each message.
    const std::optional<QJsonObject> attached = Call(
        "Target.attachToTarget", {{"targetId", target->value("targetId")}, {"flatten", true}}, {}, deadline);
    if (!attached)
        return fail("could not attach to the page");
    const QString session = attached->value("sessionId").toString();
    // Page events, the load event among them, are sent only after this.
    if (!Call("Page.enable", {}, session, deadline))
        return fail("Page.enable refused");
    if (!Call("Page.addScriptToEvaluateOnNewDocument", {{"source", ImageLoadWatch}}, session, deadline))
        return fail("the page's watch could not be set");
    // A load event left from the blank page carries the same session and would end the wait below
    // too early. Clearing must come before the navigation, since the new page's event may arrive
    // before the navigate answer.
    Events.clear();
    if (!Call("Page.navigate", {{"url", QString::fromStdString(url)}}, session, deadline))
        return fail("the navigation was refused");
    if (!WaitForEvent("Page.loadEventFired", session, deadline))
        return fail("the page did not load in time");
    const std::optional<QJsonObject> evaluated =
        Call("Runtime.evaluate", {{"expression", PageTimesScript}, {"returnByValue", true}}, session, deadline);
    if (!evaluated)
        return fail("the page's timing could not be read");
    // The script returns its figures as one JSON string, so the value is parsed a second time.
    const QJsonObject values =
        QJsonDocument::fromJson(evaluated->value("result").toObject().value("value").toString().toUtf8()).object();
    times.PageReceived = values.value("page").toDouble();
    times.FirstImageAsked = values.value("first").toDouble();
    times.LastImageLoaded = values.value("last").toDouble();
    times.LoadEvent = values.value("load").toDouble();
    times.ImagesLoaded = values.value("loaded").toInt();
    times.ImagesFetched = values.value("fetched").toInt();
    times.LastImageLoadEvent = values.value("lastEvent").toDouble();
    times.ImageLoadEvents = values.value("events").toInt();
    Call("Target.disposeBrowserContext", {{"browserContextId", contextId}}, {}, deadline);
    return times;
}
