#include "platform/ui/SdlHost.h"

#include "platform/ui/Pasteboard.h"

#include <SDL.h>
#include <cairo.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/graphics/TextLayout.h"

namespace platform {

std::unique_ptr<SdlHost> SdlHost::open(const Options& options, std::string* error, std::shared_ptr<Window> window) {
    // Frames go to the window surface as plain pixels: no GL driver is loaded for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("No display is available to open a window on (") + SDL_GetError() +
                     "). Set DISPLAY or WAYLAND_DISPLAY, or render the screen to a PNG file instead.";
        return nullptr;
    }
    auto host = std::unique_ptr<SdlHost>(new SdlHost());
    host->options_ = options;
    Screen::main().setProfile(options.profile);
    double scale = options.scale > 0 ? options.scale : host->fittingScale(options.profile.size());
    host->scale_ = scale;
    Size s = options.profile.size();
    host->sdlWindow_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(std::lround(s.width * scale)),
                                        static_cast<int>(std::lround(s.height * scale)),
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!host->sdlWindow_) {
        if (error) *error = std::string("The window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    host->window_ = window ? window : Window::create({0, 0, s.width, s.height});
    host->window_->setFrame({0, 0, s.width, s.height});
    host->window_->setWindowSafeAreaInsets(options.profile.safeAreaInsets());
    host->window_->setKeyboardHeight(options.profile.keyboardHeight());
    host->window_->makeKeyAndVisible();
    if (!options.deferShow) host->show();
    SDL_StartTextInput();
    // Work posted from other threads wakes the loop out of its wait.
    static const Uint32 wakeEvent = SDL_RegisterEvents(1);
    RunLoop::main().setWakeHandler([] {
        if (RunLoop::isMainThread() || wakeEvent == static_cast<Uint32>(-1)) return;
        SDL_Event e{};
        e.type = wakeEvent;
        SDL_PushEvent(&e);
    });
    // Web pages and mail links open in the desktop's own programs: the URL is handed over as
    // one argument (no shell), and only for these schemes.
    // Copied texts go to the desktop's clipboard and pasting reads it.
    Pasteboard::general().setSystemClipboard(
        {[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
         []() -> std::optional<std::string> {
             if (!SDL_HasClipboardText()) return std::nullopt;
             char* text = SDL_GetClipboardText();
             std::optional<std::string> out = text ? std::optional<std::string>(text) : std::nullopt;
             SDL_free(text);
             return out;
         }});
    Application::shared().setURLOpener([](const std::string& url) {
        bool allowed = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("mailto:", 0) == 0;
        if (!allowed || url.find('\n') != std::string::npos) return false;
        std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return true;
    });
    return host;
}

SdlHost::~SdlHost() {
    RunLoop::main().setWakeHandler({});
    if (window_) Application::shared().removeWindowInternal(window_.get());
    Pasteboard::general().setSystemClipboard({});
    if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
    if (frame_) cairo_surface_destroy(frame_);
    SDL_StopTextInput();
}

const char* SdlHost::keysHelp() {
    return "  click            a tap; hold for a long press; drag to pan or swipe (a map pin stays\n"
           "                   under the pointer)\n"
           "  wheel            zooms a map about the pointer, turns a date wheel a row a notch;\n"
           "                   elsewhere a flick (scrolls lists and pages)\n"
           "  Ctrl + drag      a pinch with two fingers about the press point\n"
           "  Shift + drag     a twist with two fingers about the press point (turns a map)\n"
           "  click the status bar  scrolls the page to the top\n"
           "  typing           text into the field being edited; Backspace deletes, Return ends a line\n"
           "  Escape           the screen's own way back: what its back, cancel or close button does\n"
           "  Ctrl+R           turns the device between portrait and landscape\n"
           "  Ctrl+S           shakes the device\n"
           "  Ctrl+Q           quits\n"
           "  right-drag, arrow keys  turn the device to look around (camera views)\n"
           "  Page Up, Page Down      roll the device (past 45 degrees it is held landscape)\n";
}

namespace {
// The mouse's touches: a pointer, not a finger.
constexpr TouchType kMouseTouch = TouchType::IndirectPointer;

SdlHost::DeviceTurn& deviceTurn() {
    static SdlHost::DeviceTurn h;
    return h;
}
}  // namespace

void SdlHost::setDeviceTurnHandler(DeviceTurn handler) { deviceTurn() = std::move(handler); }

double SdlHost::fittingScale(Size s) const {
    double scale = options_.profile.scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.h <= 0) return 1;
        usable = {0, 0, mode.w, mode.h};
    }
    while (scale > 1 && (s.height * scale > usable.h * 0.9 || s.width * scale > usable.w * 0.9)) scale -= 1;
    if (s.height * scale > usable.h * 0.9 || s.width * scale > usable.w * 0.9)
        scale = std::max(0.25, std::min(usable.h * 0.9 / s.height, usable.w * 0.9 / s.width));
    return scale;
}

void SdlHost::keepOnScreen() {
    SDL_Rect usable;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(sdlWindow_));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdlWindow_, &x, &y);
    SDL_GetWindowSize(sdlWindow_, &w, &h);
    const int nx = std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.w - w));
    const int ny = std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.h - h));
    if (nx != x || ny != y) SDL_SetWindowPosition(sdlWindow_, nx, ny);
}

void SdlHost::resizeToProfile() {
    Size s = options_.profile.size();
    if (options_.scale <= 0) scale_ = fittingScale(s);
    surfaceKept_ = false;
    Screen::main().setProfile(options_.profile);
    window_->setKeyboardHeight(options_.profile.keyboardHeight());
    window_->transitionToSize(s, options_.profile.safeAreaInsets());
    SDL_SetWindowSize(sdlWindow_, static_cast<int>(std::lround(s.width * scale_)),
                      static_cast<int>(std::lround(s.height * scale_)));
    keepOnScreen();
    main_clock::runUntilIdle();
    draw();
}

void SdlHost::fitToWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    Size s = options_.profile.size();
    scale_ = std::max(0.1, std::min(width / s.width, height / s.height));
    surfaceKept_ = false;
    const int w = static_cast<int>(std::lround(s.width * scale_)), h = static_cast<int>(std::lround(s.height * scale_));
    // A pixel of rounding is left alone, so that window and scale settle at once.
    if (std::abs(w - width) > 1 || std::abs(h - height) > 1) SDL_SetWindowSize(sdlWindow_, w, h);
    keepOnScreen();
    draw();
}

void SdlHost::show() {
    if (shown_) return;
    shown_ = true;
    // The first frame is ready before the window appears.
    main_clock::runUntilIdle();
    draw();
    SDL_ShowWindow(sdlWindow_);
}

bool SdlHost::goBack() {
    // Not in the middle of a press or a drag: the touch it makes would cross the mouse's.
    if (mouseDown_) return false;
    return performEscape(*window_);
}

int SdlHost::idleWaitMilliseconds() const {
    // Moving views are drawn every 8 ms; frame callbacks alone (a display link) wake the loop at
    // their next frame and draw only when one of them asked for a redraw.
    if (Animator::shared().isAnimatingViews()) return 8;
    // The status bar's clock changes at the next minute.
    std::time_t t = std::time(nullptr);
    double wait = 60.0 - static_cast<double>(t % 60) + 0.05;
    if (auto next = RunLoop::main().secondsUntilNextWork()) wait = std::min(wait, *next);
    return static_cast<int>(std::clamp(std::ceil(wait * 1000), 0.0, 60000.0));
}

void SdlHost::handleEvent(const SDL_Event& e) {
    auto keep = window_;
    switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_RIGHT && deviceTurn()) {
                lookDragging_ = true;
                lookFrom_ = pointForPixel(e.button.x, e.button.y);
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (options_.showStatusBar && pointForPixel(e.button.x, e.button.y).y < options_.profile.statusBarHeight() &&
                !(SDL_GetModState() & KMOD_CTRL)) {
                statusBarPress_ = true;  // the status bar takes the touch
                break;
            }
            mouseDown_ = true;
            if (SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) {
                pinching_ = true;
                twisting_ = (SDL_GetModState() & KMOD_SHIFT) != 0;
                pinchCenter_ = pointForPixel(e.button.x, e.button.y);
                pinchFingers_[0] = pinchCenter_ - Point{40, 0};
                pinchFingers_[1] = pinchCenter_ + Point{40, 0};
                window_->sendTouches({{1, TouchPhase::Began, pinchFingers_[0], kMouseTouch},
                                      {2, TouchPhase::Began, pinchFingers_[1], kMouseTouch}});
            } else {
                window_->sendTouches({{0, TouchPhase::Began, pointForPixel(e.button.x, e.button.y), kMouseTouch}});
            }
            break;
        case SDL_MOUSEMOTION:
            if (lookDragging_ && deviceTurn()) {
                // Dragging the picture: the view follows the pointer, a fifth of a degree a point.
                const Point p = pointForPixel(e.motion.x, e.motion.y);
                deviceTurn()(-(p.x - lookFrom_.x) * 0.2, (p.y - lookFrom_.y) * 0.2, 0);
                lookFrom_ = p;
                break;
            }
            if (!mouseDown_) break;
            if (pinching_) {
                Point p = pointForPixel(e.motion.x, e.motion.y);
                if (twisting_) {
                    // The fingers turn with the pointer's direction from the press point.
                    double a = std::atan2(p.y - pinchCenter_.y, std::max(1.0, std::fabs(p.x - pinchCenter_.x) + 40));
                    Point r{40 * std::cos(a), 40 * std::sin(a)};
                    pinchFingers_[0] = pinchCenter_ - r;
                    pinchFingers_[1] = pinchCenter_ + r;
                } else {
                    // Apart as the pointer goes right or up, together as it goes left or down;
                    // their middle, the gesture's centre, stays at the press point.
                    double d = std::max(10.0, 40 + (p.x - pinchCenter_.x) - (p.y - pinchCenter_.y));
                    pinchFingers_[0] = pinchCenter_ - Point{d, 0};
                    pinchFingers_[1] = pinchCenter_ + Point{d, 0};
                }
                window_->sendTouches({{1, TouchPhase::Moved, pinchFingers_[0], kMouseTouch},
                                      {2, TouchPhase::Moved, pinchFingers_[1], kMouseTouch}});
            } else {
                window_->sendTouches({{0, TouchPhase::Moved, pointForPixel(e.motion.x, e.motion.y), kMouseTouch}});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_RIGHT) {
                lookDragging_ = false;
                break;
            }
            if (e.button.button == SDL_BUTTON_LEFT && statusBarPress_) {
                statusBarPress_ = false;
                if (pointForPixel(e.button.x, e.button.y).y < options_.profile.statusBarHeight())
                    window_->scrollToTopFromStatusBar();
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            if (pinching_) {
                pinching_ = false;
                // The fingers lift where they are (not at the window's corner, which would move
                // the gesture's centre there at its very end).
                window_->sendTouches({{1, TouchPhase::Ended, pinchFingers_[0], kMouseTouch},
                                      {2, TouchPhase::Ended, pinchFingers_[1], kMouseTouch}});
            } else {
                window_->sendTouches({{0, TouchPhase::Ended, pointForPixel(e.button.x, e.button.y), kMouseTouch}});
            }
            break;
        case SDL_MOUSEWHEEL: {
            if (mouseDown_) break;
            const Point p = pointForPixel(e.wheel.mouseX, e.wheel.mouseY);
            // Notches, fractions of one from a fine wheel or a touchpad.
            const double dx = e.wheel.preciseX != 0 ? e.wheel.preciseX : e.wheel.x;
            const double dy = e.wheel.preciseY != 0 ? e.wheel.preciseY : e.wheel.y;
            // A view that takes the wheel (a map zooms, a picker's wheel turns a row); elsewhere
            // the wheel is a flick of the finger (lists and pages scroll).
            if (window_->sendScrollWheel(p, dx, dy)) break;
            const Point d{dx * 30.0, dy * 30.0};
            window_->sendTouches({{0, TouchPhase::Began, p, kMouseTouch}});
            main_clock::runFor(0.016);
            window_->sendTouches({{0, TouchPhase::Moved, p + d * 0.5, kMouseTouch}});
            main_clock::runFor(0.016);
            window_->sendTouches({{0, TouchPhase::Moved, p + d, kMouseTouch}});
            window_->sendTouches({{0, TouchPhase::Ended, p + d, kMouseTouch}});
            break;
        }
        case SDL_TEXTINPUT: window_->insertText(e.text.text); break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) running_ = false;
            else if (e.key.keysym.sym == SDLK_ESCAPE) goBack();
            else if (e.key.keysym.sym == SDLK_BACKSPACE) window_->deleteBackward();
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) window_->insertText("\n");
            else if (e.key.keysym.sym == SDLK_s && (e.key.keysym.mod & KMOD_CTRL)) window_->sendShake();
            else if (deviceTurn() && e.key.keysym.sym == SDLK_LEFT) deviceTurn()(-2, 0, 0);
            else if (deviceTurn() && e.key.keysym.sym == SDLK_RIGHT) deviceTurn()(2, 0, 0);
            else if (deviceTurn() && e.key.keysym.sym == SDLK_UP) deviceTurn()(0, 2, 0);
            else if (deviceTurn() && e.key.keysym.sym == SDLK_DOWN) deviceTurn()(0, -2, 0);
            else if (deviceTurn() && e.key.keysym.sym == SDLK_PAGEUP) deviceTurn()(0, 0, -5);
            else if (deviceTurn() && e.key.keysym.sym == SDLK_PAGEDOWN) deviceTurn()(0, 0, 5);
            else if (e.key.keysym.sym == SDLK_r && (e.key.keysym.mod & KMOD_CTRL)) {
                options_.profile = options_.profile.rotated(!options_.profile.landscape);
                resizeToProfile();
            }
            break;
        case SDL_WINDOWEVENT:
            // The desktop window's pixels are lost or new: the next draw sends the whole frame.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                surfaceKept_ = false;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) draw();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitToWindowSize(e.window.data1, e.window.data2);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                window_->cancelAllTouches();
                Application::shared().resignActive();
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                Application::shared().enterForeground();
                Application::shared().becomeActive();
            }
            // Minimised: the application is in the background until the window comes back.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::shared().enterBackground();
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::shared().enterForeground();
            break;
        default: break;
    }
}

void SdlHost::draw() {
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow_);
    if (!surface) return;
    // The frame keeps the last draw while the desktop window keeps its size (and has not lost
    // its pixels since); then only what changed is drawn and sent.
    bool kept = frame_ && surfaceKept_;
    if (frame_ && (cairo_image_surface_get_width(frame_) != surface->w ||
                   cairo_image_surface_get_height(frame_) != surface->h)) {
        cairo_surface_destroy(frame_);
        frame_ = nullptr;
        kept = false;
    }
    if (!frame_) frame_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, surface->w, surface->h);
    cairo_surface_t* target = frame_;
    std::vector<Renderer::FramePixels> boxes;
    const Renderer::FramePixels drawn = Renderer::drawWindowFrame(
        *window_, target, scale_, kept, [this](GraphicsContext& ctx) {
            if (options_.showStatusBar) drawStatusBar(ctx);
        },
        &boxes);
    surfaceKept_ = true;
    // Cairo's xRGB pixels, converted by SDL to whatever the desktop window uses.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(target), surface->w, surface->h, 32, cairo_image_surface_get_stride(target),
        SDL_PIXELFORMAT_RGB888);
    if (frame && !drawn.empty()) {
        // Only the boxes drawn go to the desktop.
        std::vector<SDL_Rect> rects;
        for (const Renderer::FramePixels& b : boxes) {
            SDL_Rect box{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            SDL_Rect to = box;
            SDL_BlitSurface(frame, &box, surface, &to);
            rects.push_back(box);
        }
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(sdlWindow_, rects.data(), static_cast<int>(rects.size()));
    }
    if (frame) SDL_FreeSurface(frame);
    ++frames_;
}

void SdlHost::drawStatusBar(GraphicsContext& ctx) {
    shownMinute_ = std::time(nullptr) / 60;
    double h = options_.profile.statusBarHeight();
    if (h <= 0) return;
    // The style asked for by the screen on top (light text over dark screens).
    Color c = window_->statusBarContentIsLight() ? Color::whiteColor() : Color::blackColor();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
    double w = window_->bounds().width();
    Font f = Font::boldSystemFont(15);
    double y = std::max(0.0, (h - f.lineHeight()) / 2 + (h > 30 ? 4 : 0));
    drawText(ctx, text, {0, y, w * 0.3, f.lineHeight() + 2}, f, c, TextAlignment::Center, LineBreakMode::Clip);
    // A battery outline at the right.
    Rect b{w * 0.85 - 12, y + 3, 24, 11};
    ctx.setStrokeColor(c);
    ctx.setLineWidth(1);
    Path outline = Path::roundedRect(b, 3);
    ctx.stroke(outline);
    ctx.setFillColor(c);
    ctx.fill(Path::roundedRect(b.insetBy(2, 2), 1.5));
    ctx.fillRect({b.maxX() + 1, b.midY() - 2, 1.5, 4});
}

void SdlHost::pumpOnce() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    main_clock::runUntilIdle();
    if (window_->needsRedraw() || Animator::shared().isAnimatingViews()) draw();
}

void SdlHost::run() {
    running_ = true;
    main_clock::setRealTime(true);
    Application& app = Application::shared();
    if (app.applicationState() != ApplicationState::Active) app.finishLaunching();
    show();
    while (running_) {
        pumpOnce();
        if (!running_) break;
        SDL_Event e;
        const int wait = idleWaitMilliseconds();
        if (wait > 0 && SDL_WaitEventTimeout(&e, wait)) handleEvent(e);
        // The status bar's clock turns to the next minute.
        if (options_.showStatusBar && std::time(nullptr) / 60 != shownMinute_) window_->scheduleDisplayPass();
    }
    app.resignActive();
    app.terminate();
    main_clock::setRealTime(false);
}

}  // namespace platform
