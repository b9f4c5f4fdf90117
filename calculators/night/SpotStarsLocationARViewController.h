#pragma once
// The frame of the spot-stars finder: the night host with the spot-stars view for its place,
// closed with Done, which the calculator hears.
#include <memory>

#include "calculators/night/NightViewController.h"
#include "photo/SpotStarsModel.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class SpotStarsLocationARViewController : public NightViewController {
public:
    static constexpr const char* kClassName = "SpotStarsLocationARViewController";
    static std::shared_ptr<SpotStarsLocationARViewController> create(std::shared_ptr<SpotStarsModel> model) {
        auto c = platform::makeShared<SpotStarsLocationARViewController>();
        c->spotStarsModel_ = std::move(model);
        return c;
    }
    const std::shared_ptr<SpotStarsModel>& spotStarsModel() const { return spotStarsModel_; }
    void setSpotStarsDelegate(std::weak_ptr<SVViewControllerDelegate> d) { spotStarsDelegate_ = std::move(d); }
    std::shared_ptr<BodyInfoARViewController> createARViewController() override;
    void viewDidLoad() override;
    // Done of the navigation bar: tells the delegate and closes.
    void doDone() override;

protected:
    SpotStarsLocationARViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<SpotStarsModel> spotStarsModel_;
    std::weak_ptr<SVViewControllerDelegate> spotStarsDelegate_;
};

}  // namespace skyvela
