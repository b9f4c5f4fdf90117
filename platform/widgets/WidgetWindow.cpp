#include "platform/widgets/WidgetWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Renderer.h"

namespace platform {
namespace {
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}
}  // namespace

std::unique_ptr<WidgetWindow> WidgetWindow::open(const Options& options, std::string* error) {
    // Frames go to the window surface as plain pixels: no GL driver (and its threads and
    // tens of megabytes) is loaded for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    const int w = static_cast<int>(std::lround(options.size.width * options.scale));
    const int h = static_cast<int>(std::lround(options.size.height * options.scale));
    const int x = options.position ? static_cast<int>(options.position->x) : SDL_WINDOWPOS_UNDEFINED;
    const int y = options.position ? static_cast<int>(options.position->y) : SDL_WINDOWPOS_UNDEFINED;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, w, h,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN);
    if (!window) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<WidgetWindow> out(new WidgetWindow());
    out->window_ = window;
    out->options_ = options;
    (void)wakeEventType();
    return out;
}

WidgetWindow::~WidgetWindow() {
    if (window_) SDL_DestroyWindow(window_);
}

void WidgetWindow::setContent(WidgetViewPtr root) {
    root_ = root;
    if (!root) return;
    root->setOverrideUserInterfaceStyle(root->overrideUserInterfaceStyle() == UserInterfaceStyle::Unspecified
                                            ? (options_.dark ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light)
                                            : root->overrideUserInterfaceStyle());
    root->layoutAsRoot(options_.size);
    draw();
    SDL_ShowWindow(window_);
}

void WidgetWindow::setView(std::shared_ptr<View> root, Size size) {
    root_ = std::move(root);
    if (!root_) return;
    if (size != options_.size) {
        options_.size = size;
        SDL_SetWindowSize(window_, static_cast<int>(std::lround(size.width * options_.scale)),
                          static_cast<int>(std::lround(size.height * options_.scale)));
    }
    draw();
    SDL_ShowWindow(window_);
}

void WidgetWindow::draw() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !root_) return;
    SDL_LockSurface(surface);
    cairo_surface_t* target = cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels),
                                                                  CAIRO_FORMAT_RGB24, surface->w, surface->h, surface->pitch);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, surface->w / options_.size.width, surface->h / options_.size.height);
    {
        GraphicsContext ctx(cr, root_->isDarkAppearance());
        Renderer::render(*root_, ctx);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
}

void WidgetWindow::wake() {
    SDL_Event e{};
    e.type = wakeEventType();
    SDL_PushEvent(&e);
}

void WidgetWindow::run(const std::function<double()>& sleepSeconds, const std::function<void()>& onWake,
                       const std::function<void(Point)>& onClick) {
    bool pressed = false, dragged = false;
    int pressX = 0, pressY = 0;
    for (;;) {
        const double seconds = sleepSeconds ? sleepSeconds() : 60.0;
        SDL_Event e;
        const int got = SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(seconds * 1000)));
        ++wakeUps_;
        bool redraw = false;
        for (int more = got; more; more = SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) redraw = true;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_e && onToggle_) onToggle_();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_RIGHT && onToggle_) onToggle_();
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    pressed = true;
                    dragged = false;
                    pressX = e.button.x;
                    pressY = e.button.y;
                    break;
                case SDL_MOUSEMOTION: {
                    // The window follows the pointer so that the point pressed stays under it: each
                    // motion moves it by how far the pointer is from that point in the window. (The
                    // global pointer state lags an event behind on X11, so it is not used.) Only
                    // the newest of the queued motions counts, so none is applied twice.
                    SDL_Event next;
                    if (!pressed || SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) > 0) break;
                    const int dx = e.motion.x - pressX, dy = e.motion.y - pressY;
                    if (std::abs(dx) + std::abs(dy) > 3) dragged = true;
                    if (dragged && (dx != 0 || dy != 0)) {
                        int x = 0, y = 0;
                        SDL_GetWindowPosition(window_, &x, &y);
                        SDL_SetWindowPosition(window_, x + dx, y + dy);
                    }
                    break;
                }
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button != SDL_BUTTON_LEFT || !pressed) break;
                    pressed = false;
                    if (!dragged && onClick) {
                        int w = 1, h = 1;
                        SDL_GetWindowSize(window_, &w, &h);
                        onClick({pressX * options_.size.width / w, pressY * options_.size.height / h});
                    }
                    break;
                default: break;
            }
        }
        if (onWake) onWake();
        if (redraw) draw();
    }
}

}  // namespace platform
