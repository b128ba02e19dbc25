/*
 * Times how long a program takes to put its first window, and then its first real picture, on a
 * private Xvfb screen. The constructor starts the server, learns its display number through a
 * pipe, connects over xcb and asks the root window to report its children. TimeFirstWindow then
 * runs one program against that display: it waits for a map event, then reads one row of pixels
 * back until enough colours appear. Failures are kept as text, and a failed start is handed back
 * by later timings without touching the connection. One connection serves successive timings, so
 * events left by one program are drained before the next starts.
 */
#include "firstwindow.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Clamped at zero because poll takes a negative timeout as "wait for ever": a deadline 5 ms in the
// past gives 0, not -5.
int RemainingMilliseconds(TClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

// The display number Xvfb writes once it accepts clients.
std::string ReadDisplayNumber(int fd, TClock::time_point deadline)
{
    std::string text;
    // The number may arrive in pieces, so reading goes on until the newline: "1" and then "2\n"
    // give "12". End of input before the newline gives an empty string, which the constructor
    // takes as a failed start.
    while (text.find('\n') == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, RemainingMilliseconds(deadline)) <= 0)
            return {};
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        text.append(buffer, size_t(n));
    }
    return text.substr(0, text.find('\n'));
}

// xcb allocates replies with malloc, so they are released with free, not delete.
template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

TVirtualScreen::TVirtualScreen()
{
    const char* server = "/usr/bin/Xvfb";
    if (access(server, X_OK) != 0) {
        StartFailure = "Xvfb not found (Debian: apt-get install xvfb)";
        return;
    }
    int displayPipe[2];
    if (pipe2(displayPipe, O_CLOEXEC) != 0) {
        StartFailure = "no pipe for Xvfb";
        return;
    }
    TChildProcess::TOptions options;
    // A black root, so that a window's first picture differs from what was there before.
    options.Arguments = {"-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-br"};
    options.Descriptors = {{displayPipe[1], 3}};
    const bool started = Server.Start(server, options);
    // The bench's copy of the write end must go before the read: while it stayed open, a server
    // that died would give no end of file, and the wait would last the full 20 seconds.
    close(displayPipe[1]);
    const std::string number = started ? ReadDisplayNumber(displayPipe[0], TClock::now() + std::chrono::seconds(20)) : "";
    close(displayPipe[0]);
    if (number.empty()) {
        StartFailure = "Xvfb did not start";
        return;
    }
    Name = ":" + number;
    Connection = xcb_connect(Name.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, so the error is asked for separately. The
    // destructor disconnects that object as well.
    if (xcb_connection_has_error(Connection)) {
        StartFailure = "no connection to Xvfb";
        return;
    }
    Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    // Substructure events on the root cover its direct children, so windows nested inside a
    // program's own window are not reported.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &events);
    // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
    xcb_flush(Connection);
}

TVirtualScreen::~TVirtualScreen()
{
    if (Connection)
        xcb_disconnect(Connection);
    Server.Stop();
}

TVirtualScreen::TFirstWindow TVirtualScreen::TimeFirstWindow(const std::string& program, TChildProcess::TOptions options,
                                                             int row, std::chrono::milliseconds limit)
{
    TFirstWindow result;
    if (!StartFailure.empty()) {
        result.Failure = StartFailure;
        return result;
    }
    // Map events of an earlier program would otherwise be taken for this one's window.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(Connection))
        std::free(stale);
    options.Set.push_back("DISPLAY=" + Name);
    options.Set.push_back("QT_QPA_PLATFORM=xcb");

    // Its destructor stops the program on each way out below, early returns included.
    TChildProcess child;
    const TClock::time_point start = TClock::now();
    const TClock::time_point deadline = start + limit;
    if (!child.Start(program, options)) {
        result.Failure = "could not start " + program;
        return result;
    }
    xcb_window_t window = 0;
    while (!window) {
        xcb_generic_event_t* event = xcb_poll_for_event(Connection);
        if (!event) {
            pollfd ready{xcb_get_file_descriptor(Connection), POLLIN, 0};
            // Waits of at most 50 ms let the loop notice a program that has ended: with 300 ms
            // left it waits 50, with 20 left it waits 20.
            if (poll(&ready, 1, std::min(RemainingMilliseconds(deadline), 50)) == 0 && TClock::now() >= deadline) {
                result.Failure = program + " showed no window in time";
                return result;
            }
            if (!child.Running()) {
                result.Failure = program + " ended without a window";
                return result;
            }
            continue;
        }
        // The top bit only marks events sent by another client, so it is masked off before the
        // type is compared.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Override-redirect windows are such things as menus and tooltips, which bypass the
            // window manager; they do not count as the program's window.
            if (mapped->event == Root && !mapped->override_redirect)
                window = mapped->window;
        }
        std::free(event);
    }
    result.Mapped = MillisecondsSince(start);

    const TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), nullptr), &std::free);
    const uint16_t width = geometry ? geometry->width : 1;
    // A missing image, as when the row lies outside the window, is not final: the read is repeated
    // until the deadline. Mapped keeps its value even when the picture never comes.
    for (;;) {
        const TReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(Connection,
                                xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, int16_t(row), width, 1,
                                              ~0u),
                                nullptr),
            &std::free);
        if (image) {
            const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
            // At depth 24 a pixel takes four bytes, so a row 800 wide gives 3200 bytes and 800
            // pixels. The unused top byte is masked off below, lest it make equal colours differ.
            const int count = xcb_get_image_data_length(image.get()) / 4;
            std::set<uint32_t> colours;
            for (int i = 0; i < count && colours.size() < 3; ++i)
                colours.insert(pixels[i] & 0xffffff);
            if (colours.size() >= 3)
                break;
        }
        if (TClock::now() >= deadline) {
            result.Failure = program + " drew nothing in time";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    result.Drawn = MillisecondsSince(start);
    return result;
}
