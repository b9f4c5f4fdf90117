// The calculators open the depth-of-field and field-of-view camera views with their own values.
#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "ar/DofARViewController.h"
#include "ar/FovARViewController.h"
#include "calculators/dof/DofClassicViewController.h"
#include "calculators/fov/FovViewController.h"
#include "platform/sensors/MotionSource.h"

using namespace calctest;

namespace {

// Either the screen itself or its navigation controller may be the presenter, so both are asked.
// The result is null when nothing is presented, when it is not a navigation controller, or when
// its top screen is not a View; the callers assert on it first.
template <class View, class Screen> std::shared_ptr<View> shownAR(Shown<Screen>& s) {
    s.screen->showAR();
    s.window.settle();
    auto presented = s.screen->presentedViewController() ? s.screen->presentedViewController() : s.nav->presentedViewController();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presented);
    return nav ? std::dynamic_pointer_cast<View>(nav->topViewController()) : nullptr;
}

}  // namespace

TEST(CalculatorARViews, DepthOfFieldAndFieldOfViewTakeTheCalculatorsModels) {
    // The motion source is shared by the whole process, so the simulated one is set before a
    // camera view opens and taken away at the end.
    platform::MotionSource::setShared(platform::SimulatedMotionSource::create());
    {
        Stores stores("ar_dof");
        Shown s(DofClassicViewController::create(), stores);
        auto ar = shownAR<DofARViewController>(s);
        ASSERT_TRUE(ar);
        EXPECT_EQ(ar->arType(), 0);
        ASSERT_TRUE(ar->dofModel());
        EXPECT_FLOAT_EQ(ar->dofModel()->subjectDistance(), s.screen->dofModel()->subjectDistance());
        EXPECT_FLOAT_EQ(ar->dofModel()->hyperfocal(), s.screen->dofModel()->hyperfocal());
        // Done has to close the view whichever of the two presented it, hence both checks below.
        ar->doDone();
        s.window.settle();
        EXPECT_FALSE(s.screen->presentedViewController());
        EXPECT_FALSE(s.nav->presentedViewController());
    }
    {
        Stores stores("ar_fov");
        Shown s(FovViewController::create(), stores);
        auto ar = shownAR<FovARViewController>(s);
        ASSERT_TRUE(ar);
        EXPECT_FLOAT_EQ(ar->fovModel().focalLength(), s.screen->fovModel()->focalLength());
        // The distance is checked against a fixed 10, not against the calculator's model.
        EXPECT_FLOAT_EQ(ar->fovModel().subjectDistance(), 10);
        EXPECT_FLOAT_EQ(ar->fovModel().horizontalAov(), s.screen->fovModel()->horizontalAov());
    }
    platform::MotionSource::setShared(nullptr);
}
