// Waits for a viewable top-level X window with the given title, prints its
// title and geometry, then asks it to close the way a window manager does
// (WM_DELETE_WINDOW). Exit 0 when found, 1 on timeout.
//   x11_window_probe TITLE TIMEOUT_SECONDS

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Gives an empty string when the window has no name. Xlib allocates the name, so it is copied
// before XFree releases it.
std::string windowTitle(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return {};
    std::string title(name);
    XFree(name);
    return title;
}

// Looks only at direct children of the root window, not deeper, and returns the first match, or 0
// when there is none or the query fails.
Window findViewable(Display* display, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        // The attributes are tested before the title, which saves a request for windows that are
        // unmapped or only one pixel wide.
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.width > 1 &&
            windowTitle(display, children[i]) == title)
            found = children[i];
    }
    // The loop ends through its condition rather than a return, so the list XQueryTree allocated
    // is released here on a match too.
    if (children != nullptr)
        XFree(children);
    return found;
}

// The message only asks: the window's owner decides whether to close. Format 32 makes Xlib read
// the data as longs, with the protocol atom first and a timestamp second.
void requestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

// Exit code 2 marks wrong arguments or no X display, apart from the timeout's 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const std::string title = argv[1];
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    Window window = 0;
    // The search comes before the deadline check, so even a timeout of 0 gets one look.
    while ((window = findViewable(display, title)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::printf("no viewable window titled %s\n", title.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Position is relative to the parent, which is the root here, so x and y are screen
    // coordinates.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    std::printf("window title=%s geometry=%dx%d+%d+%d\n", title.c_str(), attributes.width,
                attributes.height, attributes.x, attributes.y);
    std::fflush(stdout);
    requestClose(display, window);
    XCloseDisplay(display);
    return 0;
}
