/*
 * Shows one view tree in a plain Xlib window and runs the loop that feeds it. A window is opened
 * unmapped, given its content, and mapped by the first draw that gets a frame, so the window
 * manager finds every property already set. The loop waits on two descriptors, the X connection
 * and a process-wide event counter; other threads and the quit signals reach it only through the
 * counter. Pixels and points are both in use: the X side holds rounded pixel sizes, the options
 * hold points, and drawing and clicks convert between them by the ratio of the two.
 */
#include "platform/widgets/WidgetWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Renderer.h"

namespace platform {
namespace {

// wake() and the quit signals reach the loop through one event counter, from any thread.
int wakeDescriptor() {
    // Made on the first call and shared by all windows. Non-blocking matters: run() reads until
    // nothing is left, and a blocking descriptor would hang it there.
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

// Nothing sets this back to false, so after a quit signal a later run() returns at once too.
std::atomic<bool> quitRequested{false};

void onQuitSignal(int) {
    // The flag is set before the counter is written, so a loop woken by the write already sees it.
    quitRequested.store(true);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeDescriptor(), &one, sizeof one);
}

// SIGINT and SIGTERM end the loop (the program then closes normally), unless the program set
// its own handlers.
void catchQuitSignals() {
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction old{};
        // Any handler other than the default stays, and so does an ignored signal. A second open()
        // finds onQuitSignal installed and skips it as well.
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa{};
        sa.sa_handler = onQuitSignal;
        sigemptyset(&sa.sa_mask);
        // Restarting spares the program's other system calls an EINTR. poll() is still
        // interrupted, which run() allows for.
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
}

// False means the atom is created when the server does not know it yet.
Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

}  // namespace

struct WidgetWindow::X11 {
    Display* display = nullptr;
    ::Window window = 0;
    // Visual and depth are kept because the image and pixmap made in draw() must match the
    // window's.
    Visual* visual = nullptr;
    int depth = 0;
    Atom deleteWindow = 0;
    int width = 0, height = 0;  // pixels
    bool mapped = false;

    // Also cleans up after an open() that fails halfway, so either handle may still be unset. The
    // window goes first, as destroying it needs the connection.
    ~X11() {
        if (!display) return;
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

// Defined here, like the destructor, because X11 is an incomplete type in the header.
WidgetWindow::WidgetWindow() : x_(std::make_unique<X11>()) {}

std::unique_ptr<WidgetWindow> WidgetWindow::open(const Options& options, std::string* error) {
    auto fail = [&](const char* why) -> std::unique_ptr<WidgetWindow> {
        if (error) *error = why;
        return nullptr;
    };
    // Besides checking for failure, this creates the counter before any signal handler is
    // installed, so the handler never runs the static's initialisation itself.
    if (wakeDescriptor() < 0) return fail("no event counter for the window's loop");
    std::unique_ptr<WidgetWindow> out(new WidgetWindow());
    X11& x = *out->x_;
    x.display = XOpenDisplay(nullptr);
    if (!x.display) return fail("the X display cannot be opened");
    Display* d = x.display;
    const int screen = DefaultScreen(d);
    // Frames are 32-bit 0xRRGGBB words; the window takes them as they are.
    XVisualInfo want{};
    want.screen = screen;
    want.depth = 24;
    want.c_class = TrueColor;
    // The masks must match exactly because draw() passes cairo's words on without rearranging the
    // channels.
    if (!XMatchVisualInfo(d, screen, 24, TrueColor, &want) || want.red_mask != 0xff0000 || want.green_mask != 0xff00 ||
        want.blue_mask != 0xff)
        return fail("the X display has no 24-bit true-colour visual");
    x.visual = want.visual;
    x.depth = want.depth;
    x.width = static_cast<int>(std::lround(options.size.width * options.scale));
    x.height = static_cast<int>(std::lround(options.size.height * options.scale));
    const ::Window root = RootWindow(d, screen);
    XSetWindowAttributes a{};
    // A window whose visual differs from its parent's needs a colormap for that visual and an
    // explicit border pixel; with the inherited ones the server refuses it with BadMatch.
    a.colormap = XCreateColormap(d, root, x.visual, AllocNone);
    a.background_pixel = 0;
    a.border_pixel = 0;
    a.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                   Button1MotionMask;
    // A place given from outside, kept within what X's window coordinates hold (16 bits).
    const auto coordinate = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -32768.0, 32767.0)) : 0; };
    // A position of 40000 becomes 32767, and a NaN or infinite one becomes 0.
    const int px = options.position ? coordinate(options.position->x) : 0;
    const int py = options.position ? coordinate(options.position->y) : 0;
    x.window = XCreateWindow(d, root, px, py, static_cast<unsigned>(x.width), static_cast<unsigned>(x.height), 0, x.depth,
                             InputOutput, x.visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &a);
    if (!x.window) return fail("the X window cannot be made");

    // Title (Latin-1 and UTF-8), class, where it goes, no frame, off the taskbar and pager.
    XStoreName(d, x.window, options.title.c_str());
    XChangeProperty(d, x.window, atom(d, "_NET_WM_NAME"), atom(d, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(options.title.data()), static_cast<int>(options.title.size()));
    XClassHint cls{const_cast<char*>("skyvela-widget"), const_cast<char*>("skyvela-widget")};
    XSetClassHint(d, x.window, &cls);
    XSizeHints hints{};
    hints.flags = PSize;
    hints.width = x.width;
    hints.height = x.height;
    if (options.position) {
        // Only a given position is claimed as the user's choice; without these flags the window
        // manager places the window itself.
        hints.flags |= USPosition | PPosition;
        hints.x = px;
        hints.y = py;
    }
    XSetWMNormalHints(d, x.window, &hints);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, hence the
    // element type here and for the pid below.
    const long motif[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
    const Atom motifHints = atom(d, "_MOTIF_WM_HINTS");
    XChangeProperty(d, x.window, motifHints, motifHints, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(motif), 5);
    const Atom normal = atom(d, "_NET_WM_WINDOW_TYPE_NORMAL");
    XChangeProperty(d, x.window, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&normal), 1);
    const Atom states[2] = {atom(d, "_NET_WM_STATE_SKIP_TASKBAR"), atom(d, "_NET_WM_STATE_SKIP_PAGER")};
    XChangeProperty(d, x.window, atom(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 2);
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(d, x.window, atom(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    x.deleteWindow = atom(d, "WM_DELETE_WINDOW");
    // With this protocol a close request arrives as a ClientMessage that run() can act on, instead
    // of the window manager cutting the connection.
    XSetWMProtocols(d, x.window, &x.deleteWindow, 1);
    XFlush(d);
    out->options_ = options;
    // Comes last, so a failed open() leaves the program's signal handling as it was.
    catchQuitSignals();
    return out;
}

WidgetWindow::~WidgetWindow() = default;

void WidgetWindow::setContent(WidgetViewPtr root) {
    root_ = root;
    if (!root) return;
    // Only an unspecified style is filled in from the options; a style the view already carries
    // wins.
    root->setOverrideUserInterfaceStyle(root->overrideUserInterfaceStyle() == UserInterfaceStyle::Unspecified
                                            ? (options_.dark ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light)
                                            : root->overrideUserInterfaceStyle());
    root->layoutAsRoot(options_.size);
    draw();
}

// Unlike setContent(), this does no layout and resizes the window to fit. A null root returns
// before the size changes, and the last picture stays on screen.
void WidgetWindow::setView(std::shared_ptr<View> root, Size size) {
    root_ = std::move(root);
    if (!root_) return;
    if (size != options_.size) {
        options_.size = size;
        x_->width = static_cast<int>(std::lround(size.width * options_.scale));
        x_->height = static_cast<int>(std::lround(size.height * options_.scale));
        XResizeWindow(x_->display, x_->window, static_cast<unsigned>(x_->width), static_cast<unsigned>(x_->height));
    }
    draw();
}

void WidgetWindow::draw() {
    if (!root_) return;
    X11& x = *x_;
    {
        // The frame is drawn into memory of its own, handed to the server as the window's
        // background and freed: nothing of it stays in the program.
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x.width, x.height);
        if (cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(frame);
            return;
        }
        cairo_t* cr = cairo_create(frame);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        // The scale comes from the rounded pixel size, so the content fills the window exactly:
        // 170 points at 1.25 give 212.5, rounded to 213 pixels, and a factor of 213/170 rather
        // than 1.25.
        cairo_scale(cr, x.width / options_.size.width, x.height / options_.size.height);
        {
            // The inner scope ends the context before the cairo_t it draws on is destroyed.
            GraphicsContext ctx(cr, root_->isDarkAppearance());
            Renderer::render(*root_, ctx);
        }
        cairo_destroy(cr);
        // Pending drawing must reach the pixels before Xlib reads them directly.
        cairo_surface_flush(frame);

        // The image borrows cairo's pixels without a copy, so the surface has to outlive it.
        // Cairo's stride is passed because rows may be padded.
        XImage* image = XCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(cairo_image_surface_get_data(frame)),
                                     static_cast<unsigned>(x.width), static_cast<unsigned>(x.height), 32,
                                     cairo_image_surface_get_stride(frame));
        if (image) {
            // The words are in this machine's byte order; Xlib converts for the server if needed.
            image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
            const Pixmap picture = XCreatePixmap(x.display, x.window, static_cast<unsigned>(x.width),
                                                 static_cast<unsigned>(x.height), static_cast<unsigned>(x.depth));
            GC gc = XCreateGC(x.display, picture, 0, nullptr);
            XPutImage(x.display, picture, gc, image, 0, 0, 0, 0, static_cast<unsigned>(x.width),
                      static_cast<unsigned>(x.height));
            XFreeGC(x.display, gc);
            // XDestroyImage would otherwise free memory that belongs to the surface.
            image->data = nullptr;  // cairo's
            XDestroyImage(image);
            XSetWindowBackgroundPixmap(x.display, x.window, picture);
            XFreePixmap(x.display, picture);  // the window keeps it
            // A new background alone does not repaint what is already visible; clearing the window
            // does.
            XClearWindow(x.display, x.window);
        }
        cairo_surface_destroy(frame);
    }
    if (!x.mapped) {
        XMapWindow(x.display, x.window);
        x.mapped = true;
    }
    XFlush(x.display);
    // Drawing leaves freed memory behind (text layout, icons, the frame); an idle widget gives
    // it back.
    malloc_trim(0);
}

// Wakes add up in the counter, so several before the loop reads it cause a single pass.
void WidgetWindow::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeDescriptor(), &one, sizeof one);
}

void WidgetWindow::moveTo(int left, int top) { XMoveWindow(x_->display, x_->window, left, top); }

void WidgetWindow::run(const std::function<double()>& sleepSeconds, const std::function<void()>& onWake,
                       const std::function<void(Point)>& onClick) {
    X11& x = *x_;
    Display* d = x.display;
    bool pressed = false, dragged = false;
    int pressX = 0, pressY = 0;
    for (;;) {
        if (quitRequested.load()) return;
        const double seconds = sleepSeconds ? sleepSeconds() : 60.0;
        XFlush(d);
        // Events Xlib has already read into its queue no longer show on the socket, so polling now
        // could sleep on top of them.
        if (XPending(d) == 0) {
            pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wakeDescriptor(), POLLIN, 0}};
            // Rounded up so that a short wait does not become a busy loop: 0.0004 s is 0.4 ms and
            // waits 1 ms, not 0. A negative time polls without waiting.
            const double ms = std::ceil(std::max(0.0, seconds) * 1000);
            const int rc = ::poll(fds, 2, ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
            if (rc < 0 && errno != EINTR) return;
            if (fds[0].revents & (POLLERR | POLLHUP)) return;  // the display went away
        }
        std::uint64_t count = 0;
        // One read resets the counter to zero; the next fails and ends the loop.
        while (::read(wakeDescriptor(), &count, sizeof count) > 0) {
        }
        ++wakeUps_;
        if (quitRequested.load()) return;
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            switch (e.type) {
                case ClientMessage:
                    if (static_cast<Atom>(e.xclient.data.l[0]) == x.deleteWindow) return;
                    break;
                case DestroyNotify:
                    if (e.xdestroywindow.window == x.window) return;
                    break;
                case KeyPress:
                    // Index 0 is the key without modifiers, so Shift+E counts too.
                    if (XLookupKeysym(&e.xkey, 0) == XK_e && onToggle_) onToggle_();
                    break;
                case ButtonPress:
                    if (e.xbutton.button == Button3 && onToggle_) onToggle_();
                    if (e.xbutton.button != Button1) break;
                    pressed = true;
                    dragged = false;
                    pressX = e.xbutton.x;
                    pressY = e.xbutton.y;
                    break;
                case MotionNotify: {
                    // The window follows the pointer so that the point pressed stays under it;
                    // only the newest of the queued motions counts.
                    while (XCheckTypedWindowEvent(d, x.window, MotionNotify, &e)) {
                    }
                    if (!pressed) break;
                    const int dx = e.xmotion.x - pressX, dy = e.xmotion.y - pressY;
                    // Moves of 2 and 1 pixels (sum 3) still make a click; 2 and 2 make a drag. The
                    // flag stays set until the next press, because the offset shrinks again once
                    // the window follows the pointer.
                    if (std::abs(dx) + std::abs(dy) > 3) dragged = true;
                    // Pointer on the screen minus the point pressed gives the window's corner: 500
                    // on screen, pressed at 20, puts the left edge at 480.
                    if (dragged) moveTo(e.xmotion.x_root - pressX, e.xmotion.y_root - pressY);
                    break;
                }
                case ButtonRelease:
                    if (e.xbutton.button != Button1 || !pressed) break;
                    pressed = false;
                    // The click reports where the button went down, in points: pixel 100 of a
                    // 340-pixel window 170 points wide is 50.
                    if (!dragged && onClick)
                        onClick({pressX * options_.size.width / x.width, pressY * options_.size.height / x.height});
                    break;
                default: break;
            }
        }
        // Called once per pass, after the whole queue is handled, not once per event.
        if (onWake) onWake();
    }
}

}  // namespace platform
