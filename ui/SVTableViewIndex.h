#pragma once
// A vertical letter index beside a table: a finger on it reports each title it reaches, once.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skyvela {

class SVTableViewIndexDelegate {
public:
    virtual ~SVTableViewIndexDelegate() = default;
    virtual void tableViewIndexDidSelectIndexTitle(const std::string& title, long index) = 0;
};

class SVTableViewIndex : public platform::View {
public:
    static std::shared_ptr<SVTableViewIndex> create(platform::Rect frame, std::vector<std::string> tableIndexes);

    bool highlighted() const { return highlighted_; }
    const std::string& currentTouchedLetter() const { return currentTouchedLetter_; }
    std::shared_ptr<SVTableViewIndexDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVTableViewIndexDelegate> d) { delegate_ = std::move(d); }
    const std::vector<std::string>& tableIndexes() const { return tableIndexes_; }
    const std::vector<std::shared_ptr<platform::Label>>& indexLabels() const { return indexLabels_; }

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    SVTableViewIndex(platform::Rect frame, std::vector<std::string> tableIndexes)
        : platform::View(frame), tableIndexes_(std::move(tableIndexes)) {}
    void setUp() override;

private:
    void processTouches(const platform::TouchSet& touches, const platform::Event& event);
    void finishTouch();
    bool highlighted_ = false;
    std::string currentTouchedLetter_;
    bool hasCurrentLetter_ = false;
    std::weak_ptr<SVTableViewIndexDelegate> delegate_;
    std::vector<std::string> tableIndexes_;
    std::vector<std::shared_ptr<platform::Label>> indexLabels_;
};

}  // namespace skyvela
