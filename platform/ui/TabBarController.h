#pragma once
// Screens side by side behind a bar of tabs at the bottom: a tap on a tab shows its screen.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Appearance.h"
#include "platform/ui/ViewController.h"

namespace platform {

class TabBarController;

class TabBar : public View {
public:
    static std::shared_ptr<TabBar> create(Rect frame = {}) { return makeShared<TabBar>(frame); }
    static constexpr double kHeight = 49;

    const std::vector<TabBarItem>& items() const { return items_; }
    void setItems(std::vector<TabBarItem> items) { items_ = std::move(items); setNeedsDisplay(); }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int i) { selected_ = i; setNeedsDisplay(); }
    std::optional<Color> barTintColor() const { return barTint_ ? barTint_ : Appearance::tabBar().barTintColor; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; setNeedsDisplay(); }
    Color unselectedItemTintColor() const { return unselected_; }
    std::optional<Color> appearanceTintColor() const override { return Appearance::tabBar().tintColor; }
    void setUnselectedItemTintColor(const Color& c) { unselected_ = c; setNeedsDisplay(); }
    // The tab under a point (bounds coordinates), or -1.
    int itemAt(Point p) const;
    Rect rectForItem(int index) const;
    std::function<void(int)> onSelect;

    void draw(GraphicsContext& ctx, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    std::optional<Rect> rectForText(const std::string& t) const override {
        for (int i = 0; i < static_cast<int>(items_.size()); ++i)
            if (items_[static_cast<std::size_t>(i)].title == t) return rectForItem(i);
        return std::nullopt;
    }

protected:
    explicit TabBar(Rect frame) : View(frame) {}

private:
    std::vector<TabBarItem> items_;
    int selected_ = 0;
    std::optional<Color> barTint_;
    Color unselected_ = Color::white(0.56);
};

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelectViewController(TabBarController& tbc, ViewController& vc) { return true; }
    virtual void tabBarControllerDidSelectViewController(TabBarController& tbc, ViewController& vc) {}
};

class TabBarController : public ViewController {
public:
    static std::shared_ptr<TabBarController> create() { return makeShared<TabBarController>(); }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    TabBar* tabBar() const { return bar_.get(); }
    std::shared_ptr<TabBar> tabBarShared() const { return bar_; }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }
    // The area the selected screen fills (above the bar).
    Rect contentFrame();

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    TabBarController() = default;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> makeShared(Args&&...);

private:
    void userSelected(int index);
    void show(int from, int to);
    std::vector<std::shared_ptr<ViewController>> tabs_;
    int selected_ = 0;
    std::shared_ptr<TabBar> bar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace platform
