/*
 * Keeps two sets of buttons in step: the tools in the strip and the floating copy, a separate
 * MapButton tied to one tool by an equal tag. Taps arrive as control actions: the more button
 * flips isActive_, the padlock flips isLocked_, a tool in the strip picks what the copy shows, and
 * a tap on the copy is handed on to its tool. Layout sets resting places, while the lift of the
 * open bar lives in the transforms. Call initWithView first, then addButtons, and layoutViews
 * whenever the parent's size changes. A locked bar is always an open one: isLocked_ flips only
 * while isActive_ is set, and isActive_ cannot flip while locked.
 */
#include "map/buttons/MapButtonsController.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BackControlRole.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

namespace {
constexpr double kAnimation = 0.2, kBinAnimation = 0.3;
}

// Builds the views without placing them; frames come from layoutViews. The constructor is private
// and other methods call shared_from_this, so a controller must be made here, where a shared_ptr
// owns it from the start.
std::shared_ptr<MapButtonsController> MapButtonsController::initWithView(const std::shared_ptr<platform::View>& parent,
                                                                         bool showLayersButton,
                                                                         std::string activeButtonKey) {
    auto c = std::shared_ptr<MapButtonsController>(new MapButtonsController());
    c->activeButtonKey_ = std::move(activeButtonKey);
    c->parentView_ = parent;
    // The controller owns the buttons and the buttons own their actions, so a strong pointer in an
    // action would form a cycle and the destructor would never run.
    std::weak_ptr<MapButtonsController> weak = c;
    c->buttonsContainer_ = platform::VisualEffectView::create(platform::BlurEffectStyle::Light);
    // Closed, the bar waits below the map's bottom edge, out of sight: it is shown only while it
    // slides up and stays open.
    c->buttonsContainer_->setHidden(true);
    // The bar goes in before the round buttons, which therefore lie above it until
    // padlockButtonTapped brings it to the front.
    parent->addSubview(c->buttonsContainer_);
    c->scrollView_ = platform::ScrollView::create();
    c->scrollView_->setBackgroundColor(platform::Color::clearColor());
    c->scrollView_->setBounces(true);
    c->scrollView_->setAlwaysBounceHorizontal(true);
    c->scrollView_->setAlwaysBounceVertical(false);
    c->scrollView_->setShowsHorizontalScrollIndicator(false);
    c->scrollView_->setShowsVerticalScrollIndicator(false);
    c->buttonsContainer_->contentView()->addSubview(c->scrollView_);
    c->moreButton_ = MapMoreButton::create();
    c->moreButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->moreButtonTapped();
    });
    parent->addSubview(c->moreButton_);
    if (showLayersButton) {
        c->layersButton_ = MapLayersButton::create();
        c->layersButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
            if (auto s = weak.lock()) s->layersButtonTapped();
        });
        parent->addSubview(c->layersButton_);
    }
    c->padlockButton_ = MapButton::initWithImage("mapButtonUnlock");
    c->padlockButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->padlockButtonTapped();
    });
    // On a big screen the padlock sits beside the strip and stays in view; otherwise it scrolls
    // along with the tools, after the last one.
    if (DevicePlatform::hasBigScreen()) c->buttonsContainer_->contentView()->addSubview(c->padlockButton_);
    else c->scrollView_->addSubview(c->padlockButton_);
    return c;
}

MapButtonsController::~MapButtonsController() {
    // The tools are shared and may outlive the controller, so their handlers are taken off here.
    for (const auto& b : buttons_) b->setDisabledChangeHandler({});
    // Drops a copy's tap that activeButtonTapped has queued under this object but that has not run
    // yet.
    platform::RunLoop::main().cancelPerforms(this);
}

// Takes over the tools and numbers them from 1 in list order. The stored choice is such a number,
// so reordering the list makes a saved tag name another tool: with 3 saved, the third tool comes
// back, whichever it is by then.
void MapButtonsController::addButtons(std::vector<std::shared_ptr<MapButton>> list) {
    buttons_ = std::move(list);
    std::weak_ptr<MapButtonsController> weak = shared_from_this();
    long tag = 1;
    for (const auto& b : buttons_) {
        b->setTag(tag++);
        b->setDelegate(weak);
        b->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& sender) {
            if (auto s = weak.lock())
                if (auto* button = dynamic_cast<MapButton*>(&sender)) s->buttonTapped(*button);
        });
        // Greying a tool while the copy stands for it greys the copy too. The tags are compared on
        // each call because the copy may have moved on to another tool.
        b->setDisabledChangeHandler([weak](MapButton& tool) {
            auto s = weak.lock();
            if (s && s->activeButton_ && s->activeButton_->tag() == tool.tag())
                s->activeButton_->setIsDisabled(tool.isDisabled());
        });
        scrollView_->addSubview(b);
    }
    // With saving on, the stored tool decides, and there may be no copy at all; with saving off,
    // the first tool gets the copy.
    if (saveActiveButton_) loadDefaultActiveButton();
    else if (!buttons_.empty()) setActiveButton(buttons_.front());
}

// Places the views at rest, with the bar's lift taken out for the time being. The transforms are
// saved, set to identity while frames are assigned, and put back at the end; otherwise an open
// bar's shift of 64 would get mixed into the resting places. Does nothing once the parent is gone.
void MapButtonsController::layoutViews() {
    auto parent = parentView_.lock();
    if (!parent) return;
    const platform::AffineTransform identity;
    const auto barT = buttonsContainer_->transform(), moreT = moreButton_->transform();
    const auto layersT = layersButton_ ? layersButton_->transform() : identity;
    const auto activeT = activeButton_ ? activeButton_->transform() : identity;
    buttonsContainer_->setTransform(identity);
    moreButton_->setTransform(identity);
    if (layersButton_) layersButton_->setTransform(identity);
    if (activeButton_) activeButton_->setTransform(identity);

    const platform::Rect B = parent->bounds();
    // The round buttons stay clear of the notch and of the home indicator.
    const auto safe = parent->safeAreaInsets();
    // Works leftwards from the right edge. In a 390 × 844 parent without insets, x is 340 and y is
    // 794: the layers button stands at 340, the more button at 290 and the copy at 240. Without a
    // layers button the more button takes 340 and the copy 290.
    double x = B.size.width - kMargin - kButtonSize - safe.right;
    const double y = B.origin.y + B.size.height - kMargin - kButtonSize - safe.bottom;
    if (layersButton_) {
        layersButton_->setFrame({x, y, kButtonSize, kButtonSize});
        x -= kMargin + kButtonSize;
    }
    moreButton_->setFrame({x, y, kButtonSize, kButtonSize});
    if (activeButton_) activeButton_->setFrame({x - 50, y, kButtonSize, kButtonSize});
    // The bar's top edge lies on the parent's bottom edge, so a lift of kBarHeight brings exactly
    // the whole bar into view.
    buttonsContainer_->setFrame({B.origin.x, B.origin.y + B.size.height, B.size.width, kBarHeight});
    const double n = static_cast<double>(buttons_.size());
    platform::Rect sv = buttonsContainer_->bounds();
    // The padlock takes the slot after the last tool. With three tools at 16, 72 and 128 it stands
    // at 16 + 3 × 56 = 184, and the content width of 4 × 40 + 5 × 16 = 240 leaves one spacing
    // behind it.
    double padX = kButtonSpacing + n * (kButtonSize + kButtonSpacing);
    if (DevicePlatform::hasBigScreen()) {
        // Keeps a column of 72 free at the right for the fixed padlock: a bar 768 wide gets a
        // strip of 696 and a padlock at 712.
        sv.size.width -= kButtonSize + 2 * kButtonSpacing;
        padX = buttonsContainer_->bounds().size.width - kButtonSize - kButtonSpacing;
    }
    scrollView_->setFrame(sv);
    scrollView_->setContentSize({(n + 1) * kButtonSize + (n + 2) * kButtonSpacing, kBarHeight});
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame({kButtonSpacing + static_cast<double>(i) * (kButtonSize + kButtonSpacing), 12,
                               kButtonSize, kButtonSize});
    padlockButton_->setFrame({padX, 12, kButtonSize, kButtonSize});

    buttonsContainer_->setTransform(barT);
    moreButton_->setTransform(moreT);
    if (layersButton_) layersButton_->setTransform(layersT);
    if (activeButton_) activeButton_->setTransform(activeT);
    reportOccupied();
}

std::vector<platform::Rect> MapButtonsController::occupiedFrames() const {
    // The resting place (centre and bounds, whatever transform is on the view now), lifted by the
    // bar when it is open: where the views stand once their animations end.
    const double up = isActive_ ? -kBarHeight : 0;
    // Centre and bounds are not touched by a transform, so the result is the same before, during
    // and after an animation. A more button resting at y 794 is given as 730 while the bar is
    // open.
    const auto lifted = [up](const platform::View& v) {
        const auto c = v.center();
        const auto b = v.bounds().size;
        return platform::Rect{c.x - b.width / 2, c.y - b.height / 2 + up, b.width, b.height};
    };
    std::vector<platform::Rect> out;
    if (isActive_ || isLocked_) out.push_back(lifted(*buttonsContainer_));
    if (layersButton_) out.push_back(lifted(*layersButton_));
    if (!isLocked_) {  // a locked bar hides the more button and the floating tool
        out.push_back(lifted(*moreButton_));
        if (activeButton_) out.push_back(lifted(*activeButton_));
    }
    return out;
}

void MapButtonsController::setOccupiedChangeHandler(OccupiedHandler h) {
    occupiedHandler_ = std::move(h);
    // Reports at once, so a new handler starts with the present places instead of waiting for the
    // next change.
    reportOccupied();
}

void MapButtonsController::reportOccupied() {
    auto parent = parentView_.lock();
    if (occupiedHandler_ && parent) occupiedHandler_(occupiedFrames(), *parent);
}

// The shift that the round buttons and the bar share: 64 up while open, none while closed. It
// reads isActive_, so flip that flag before asking for the transform.
platform::AffineTransform MapButtonsController::transformForButton() const {
    return isActive_ ? platform::AffineTransform::translation(0, -kBarHeight) : platform::AffineTransform();
}

void MapButtonsController::setIsLocked(bool, bool animated) {
    moreButtonTapped(animated);
    padlockButtonTapped(animated);
    if (isLocked_ && !padlockButton_->isActive()) padlockButton_->activate();
}

// Closes an open bar and leaves a closed or locked one alone, so callers need not check first.
void MapButtonsController::dismissBar() {
    if (isActive_ && !isLocked_) moreButtonTapped();
}

// Opens or closes the bar; a locked bar ignores the call. The flag flips first because both the
// report and the transform are worked out from it.
void MapButtonsController::moreButtonTapped(bool animated) {
    if (isLocked_) return;
    isActive_ = !isActive_;
    reportOccupied();
    const auto t = transformForButton();
    // Must be shown before the animation starts, or the bar would slide up unseen.
    if (isActive_) buttonsContainer_->setHidden(false);
    std::weak_ptr<MapButtonsController> weak = shared_from_this();
    const auto settled = [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->ensurePadlockButtonStateOnMoreButtonTapped();
        // Looks at the state as it is now, not as it was when the animation began: if the bar is
        // closed and quickly opened again, the end of the closing finds isActive_ set and leaves
        // the bar visible.
        if (!s->isActive_) s->buttonsContainer_->setHidden(true);
    };
    if (animated) {
        platform::View::animate(kAnimation, [weak, t] {
            if (auto s = weak.lock()) s->applyMoreButtonTransform(t);
        }, [settled](bool) { settled(); });
    } else {
        applyMoreButtonTransform(t);
        settled();
    }
}

// Gives one transform to the bar and the round buttons, so they move together and keep their
// distances.
void MapButtonsController::applyMoreButtonTransform(const platform::AffineTransform& t) {
    buttonsContainer_->setTransform(t);
    moreButton_->setTransform(t);
    if (layersButton_) layersButton_->setTransform(t);
    if (activeButton_) activeButton_->setTransform(t);
    moreButton_->rotateCross(isActive_);
}

// Once the bar has settled, an unlocked padlock must not keep its active look into the next
// opening.
void MapButtonsController::ensurePadlockButtonStateOnMoreButtonTapped() {
    if (padlockButton_ && !isLocked_ && padlockButton_->isActive()) padlockButton_->deactivate();
}

// Locks or unlocks an open bar; while it is closed the call does nothing. The bar and the layers
// button keep their lift throughout, and only the more button and the copy move.
void MapButtonsController::padlockButtonTapped(bool animated) {
    if (!isActive_) return;
    isLocked_ = !isLocked_;
    reportOccupied();
    padlockButton_->changeImageWith(isLocked_ ? "mapButtonLock" : "mapButtonUnlock");
    // The more button and the copy sink to their resting places when locking, which the open bar
    // covers, so the bar has to be in front of them.
    if (auto parent = parentView_.lock()) parent->bringSubviewToFront(buttonsContainer_.get());
    // Locking drops the lift and fades the two views out. Unlocking leaves isActive_ set, so they
    // return 64 up, above the bar that is still open.
    const auto t = isLocked_ ? platform::AffineTransform() : transformForButton();
    const double alpha = isLocked_ ? 0 : 1;
    std::weak_ptr<MapButtonsController> weak = shared_from_this();
    if (animated) {
        platform::View::animate(kAnimation, [weak, t, alpha] {
            if (auto s = weak.lock()) s->applyPadlockButtonTransform(t, alpha);
        }, [weak](bool) {
            if (auto s = weak.lock()) s->ensurePadLockButtonState();
        });
    } else {
        applyPadlockButtonTransform(t, alpha);
        ensurePadLockButtonState();
    }
    if (auto d = delegate_.lock()) d->mapButtonsControllerDidLockedBar(*this, isLocked_);
    buttonsContainer_->setBackgroundColor(isLocked_ ? std::optional<platform::Color>(platform::Color(
                                                          80 / 255.0, 80 / 255.0, 80 / 255.0, 1))
                                                    : std::optional<platform::Color>(platform::Color::clearColor()));
    auto& d = skyvelaUserDefaults();
    d.setBool(isLocked_, kPlannerBarLockedKey);
    d.synchronize();
}

void MapButtonsController::applyPadlockButtonTransform(const platform::AffineTransform& t, double alpha) {
    moreButton_->setTransform(t);
    moreButton_->setAlpha(alpha);
    if (activeButton_) {
        activeButton_->setTransform(t);
        activeButton_->setAlpha(alpha);
    }
}

// Sets the padlock's look from isLocked_, whatever the tap itself made of its active state.
void MapButtonsController::ensurePadLockButtonState() {
    if (isLocked_) padlockButton_->activate();
    else padlockButton_->deactivate();
}

// The first tool in the list with a back role, or null when none has one.
std::shared_ptr<MapButton> MapButtonsController::wayBackTool() const {
    for (const auto& b : buttons_)
        if (b->backControlRole() != platform::BackControlRole::None) return b;
    return nullptr;
}

bool MapButtonsController::copyHoldsWayBack() const {
    return activeButton_ && activeButton_->backControlRole() != platform::BackControlRole::None;
}

// Runs for a tap on a tool in the strip, and also for a tap on the copy, which activeButtonTapped
// passes through the tool's actions with the copy as sender.
void MapButtonsController::buttonTapped(MapButton& b) {
    if (dontProcessTap_) return;
    // While a tool stands in for the screen's way back (the map over the whole screen hides the
    // bar with it), the floating copy stays on that tool: the others fold away into the bar.
    auto wayBack = wayBackTool();
    setActiveButton(wayBack ? wayBack : b.sharedAs<MapButton>());
    if (b.dismissesBarOnTap()) dismissBar();
    // Comes after setActiveButton, since it stores the tag the copy has by then.
    saveDefaultActiveButton();
}

// Points the copy at a tool. Null removes the copy; a tool with the tag it already has just
// refreshes its state; another tool reuses the existing view; and the first tool creates it. The
// copy is never the tool's own view, which stays in the strip.
void MapButtonsController::setActiveButton(const std::shared_ptr<MapButton>& b) {
    if (!b) {
        if (activeButton_) {
            activeButton_->removeFromSuperview();
            activeButton_.reset();
            // Reported after the reset, so that the copy's place is no longer listed as taken.
            reportOccupied();
        }
        return;
    }
    if (activeButton_ && activeButton_->tag() == b->tag()) {
        updateActiveButtonState(*b);
        return;
    }
    if (activeButton_) {
        activeButton_->changeImageWith(b->imageName());
        activeButton_->toggleState();
    } else {
        auto parent = parentView_.lock();
        if (!parent) return;
        activeButton_ = MapButton::initWithImage(b->imageName());
        activeButton_->setIsSecondary(true);
        activeButton_->showSpinner(false);
        activeButton_->setAlpha(0);
        parent->addSubview(activeButton_);
        // Under a locked bar the new copy stays at alpha 0; applyPadlockButtonTransform shows it,
        // with the right lift, when the bar is unlocked.
        if (!isLocked_) {
            activeButton_->setTransform(transformForButton());
            platform::View::animate(kAnimation, [a = activeButton_] { a->setAlpha(1); });
        }
        std::weak_ptr<MapButtonsController> weak = shared_from_this();
        activeButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
            if (auto s = weak.lock()) s->activeButtonTapped();
        });
        activeButton_->addGestureRecognizer(platform::LongPressGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
            auto s = weak.lock();
            if (s && s->activeButton_) s->handleLongPress(g.state(), g.locationInView(s->activeButton_->superview()));
        }));
        // Gives the new copy its resting frame; the transform set above survives because
        // layoutViews puts it back.
        layoutViews();
    }
    // The tag goes over last of all the links to the tool: taps on the copy, greying and saving
    // find the tool by it.
    activeButton_->setTag(b->tag());
    activeButton_->setIsDisabled(b->isDisabled());
    updateActiveButtonState(*b);
}

// Brings the copy's back role, active look and spinner in line with the given button. The role
// taken over here is what copyHoldsWayBack later reads to keep the copy out of the basket.
void MapButtonsController::updateActiveButtonState(MapButton& b) {
    if (!activeButton_) return;
    // The copy is the tool's way in at rest, Escape's included.
    activeButton_->setBackControlRole(b.backControlRole());
    if (b.isActive()) {
        activeButton_->activate();
        if (b.isShowingSpinner()) activeButton_->showSpinner(true);
    } else {
        activeButton_->deactivate();
    }
}

// Returns null for a tag outside the list, such as 0, since the numbering starts at 1.
std::shared_ptr<MapButton> MapButtonsController::buttonWithTag(long tag) const {
    for (const auto& b : buttons_)
        if (b->tag() == tag) return b;
    return nullptr;
}

void MapButtonsController::loadDefaultActiveButton() {
    const long tag = skyvelaUserDefaults().integerForKey(activeButtonKey_);
    // A negative tag is what saveDefaultActiveButton writes when there is no copy, so a copy
    // dropped in the basket stays away the next time.
    if (tag < 0) return;
    if (auto b = buttonWithTag(tag)) setActiveButton(b);
}

void MapButtonsController::saveDefaultActiveButton() {
    if (!saveActiveButton_) return;
    auto& d = skyvelaUserDefaults();
    d.setInteger(activeButton_ ? activeButton_->tag() : -1, activeButtonKey_);
    d.synchronize();
}

// Ends the visible traces of a drag: the basket goes and the round buttons lose their enlargement,
// back to the lift that fits the bar's state.
void MapButtonsController::resetActiveButtonState() {
    removeBasketBin();
    const auto t = transformForButton();
    if (activeButton_) activeButton_->setTransform(t);
    moreButton_->setTransform(t);
    if (layersButton_) layersButton_->setTransform(t);
}

// Hands a tap on the copy on to the tool with the same tag, so that both flip together.
void MapButtonsController::activeButtonTapped() {
    if (!activeButton_) return;
    auto s = buttonWithTag(activeButton_->tag());
    if (!s) return;
    // A greyed tool keeps its state, but its actions are still sent below.
    if (!activeButton_->isDisabled()) s->toggleState();
    dontProcessTap_ = true;
    // The tool's own actions run on the next turn, with the copy as their sender.
    std::weak_ptr<MapButton> tool = s, copy = activeButton_;
    platform::RunLoop::main().performAfterDelay(this, 0, [tool, copy] {
        auto t = tool.lock();
        auto c = copy.lock();
        if (t && c) t->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside, *c);
    });
    dontProcessTap_ = false;
    if (s->isShowingSpinner()) activeButton_->showSpinner(true);
    dismissBar();
}

void MapButtonsController::layersButtonTapped() {
    if (auto d = delegate_.lock(); d && layersButton_) d->mapButtonsControllerDidTapLayersButton(*this, *layersButton_);
}

// A tool that switches itself off takes its copy along. The check against the copy itself keeps it
// from answering its own report.
void MapButtonsController::mapButtonDidDeactivate(MapButton& b) {
    if (activeButton_ && activeButton_.get() != &b && activeButton_->tag() == b.tag()) activeButton_->deactivate();
}

// Follows the drag of the copy. The point is in the superview's coordinates, and the copy's centre
// is in the same ones.
void MapButtonsController::handleLongPress(platform::GestureState state, platform::Point p) {
    if (!activeButton_) return;
    const auto scaled = [this] {
        return platform::AffineTransform::scale(kDragScale, kDragScale).concat(transformForButton());
    };
    switch (state) {
        case platform::GestureState::Began: {
            isDragging_ = true;
            isDraggingInsideMoreButton_ = false;
            const auto c = activeButton_->center();
            // Remembers where the finger took hold, so the copy does not jump to centre itself
            // under it: a centre at x 260 touched at 250 gives 10, which is added back on each
            // move.
            dragOffset_ = {c.x - p.x, c.y - p.y};
            platform::View::animate(kAnimation, [a = activeButton_, t = scaled()] { a->setTransform(t); });
            break;
        }
        case platform::GestureState::Changed: {
            // During the drag the transform carries the scale alone, so an open bar's lift goes
            // into the centre instead. With a resting centre at y 814 and a touch at 755 the
            // offset is 59, and 755 − 64 + 59 = 750 is where the lifted copy was already seen.
            activeButton_->setCenter({p.x + dragOffset_.x, p.y - (isActive_ ? kBarHeight : 0) + dragOffset_.y});
            activeButton_->setTransform(platform::AffineTransform::scale(kDragScale, kDragScale));
            // The copy of the way back is not dropped in the basket.
            const bool inside = activeButton_->frame().intersects(moreButton_->frame()) && !copyHoldsWayBack();
            // The flag makes these branches run on entering and leaving the more button, not on
            // each move, so the basket's animation is not restarted all the time.
            if (inside && !isDraggingInsideMoreButton_) {
                showBasketBin();
                isDraggingInsideMoreButton_ = true;
                platform::View::animate(kAnimation, [m = moreButton_, t = scaled()] { m->setTransform(t); });
            } else if (!inside && isDraggingInsideMoreButton_) {
                hideBasketBin();
                isDraggingInsideMoreButton_ = false;
                moreButton_->setTransform(transformForButton());
            }
            break;
        }
        case platform::GestureState::Ended: {
            if (activeButton_->frame().intersects(moreButton_->frame()) && !copyHoldsWayBack()) {
                // Clearing the copy has to come before saving, so that −1 is stored and not the
                // tag of the tool just dropped.
                setActiveButton(nullptr);
                saveDefaultActiveButton();
                removeBasketBin();
            } else {
                activeButton_->setTransform(transformForButton());
                hideBasketBin();
            }
            isDragging_ = false;
            isDraggingInsideMoreButton_ = false;
            moreButton_->setTransform(transformForButton());
            // The drag moved the copy's centre; a copy that was not dropped gets its resting place
            // back here.
            layoutViews();
            break;
        }
        default:
            break;
    }
}

platform::Rect MapButtonsController::basketBinStartFrame() const {
    auto image = basketBin_ ? basketBin_->image() : nullptr;
    const platform::Size s = image ? image->size() : platform::Size{kButtonSize, kButtonSize};
    const platform::Rect m = moreButton_->frame();
    const double cx = m.origin.x + m.size.width / 2, cy = m.origin.y + m.size.height / 2;
    return {cx - s.width / 2, cy - s.height / 2 - (isActive_ ? kBarHeight : 0), s.width, s.height};
}

void MapButtonsController::showBasketBin() {
    // A basket still sliding away is taken up again instead of making a second one. The image is
    // set before the frame is asked for, since the frame takes its size from it.
    if (!basketBin_) basketBin_ = platform::ImageView::create(platform::Image::named("mapButtonBasketBin"));
    basketBin_->setFrame(basketBinStartFrame());
    basketBin_->setAlpha(0);
    // Lies below the more button, so it seems to come out from behind it.
    if (auto* sv = moreButton_->superview()) sv->insertSubviewBelow(basketBin_, moreButton_.get());
    platform::Rect up = basketBinStartFrame();
    // Rises by the more button's height and 15 more: 40 + 15 = 55, as the button is enlarged after
    // this call.
    up.origin.y -= moreButton_->frame().size.height + 15;
    platform::View::animate(kBinAnimation, [bin = basketBin_, up] {
        bin->setFrame(up);
        bin->setAlpha(1);
    });
}

void MapButtonsController::hideBasketBin() {
    if (!basketBin_) return;
    auto bin = basketBin_;
    std::weak_ptr<MapButtonsController> weak = shared_from_this();
    platform::View::animate(kBinAnimation, [bin, f = basketBinStartFrame()] {
        bin->setFrame(f);
        bin->setAlpha(0);
    }, [weak, bin](bool) {
        auto s = weak.lock();
        // The basket may have been shown again while this animation ran. Its alpha is then back at
        // 1 and it stays; a different basket in the field is left alone too.
        if (s && s->basketBin_ == bin && bin->alpha() == 0) {
            bin->removeFromSuperview();
            s->basketBin_.reset();
        }
    });
}

void MapButtonsController::removeBasketBin() {
    if (!basketBin_) return;
    auto bin = basketBin_;
    // Cleared at once, so a new drag gets a basket of its own while the old one, held by the
    // animation's closures, grows and fades out.
    basketBin_.reset();
    platform::View::animate(kBinAnimation, [bin] {
        bin->setTransform(platform::AffineTransform::scale(kDragScale, kDragScale));
        bin->setAlpha(0);
    }, [bin](bool) { bin->removeFromSuperview(); });
}

}  // namespace skyvela
