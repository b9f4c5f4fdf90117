#pragma once
// A row of page dots (the current one larger); a touch on the left or right half of the row
// moves one page back or forward and tells the delegate.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace skyvela {

class KTPageControl;

class KTPageControlDelegate {
public:
    virtual ~KTPageControlDelegate() = default;
    virtual void pageControlPageDidChange(KTPageControl& control) {}
};

class KTPageControl : public platform::View {
public:
    // The platform's horizontal content alignment values this control understands.
    static constexpr long kAlignmentLeft = 1;
    static constexpr long kAlignmentRight = 2;

    static std::shared_ptr<KTPageControl> create(platform::Rect frame = {}, std::int32_t type = 0);

    long numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(long n);
    long currentPage() const { return currentPage_; }
    void setCurrentPage(long page);
    long contentAlignment() const { return contentAlignment_; }
    void setContentAlignment(long alignment);
    std::int32_t pageControlType() const { return pageControlType_; }
    void setPageControlType(std::int32_t type);
    std::shared_ptr<KTPageControlDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KTPageControlDelegate> d) { delegate_ = std::move(d); }

    // The dots as drawn, page 0 first.
    std::vector<platform::Rect> dotRects() const;

    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    KTPageControl(platform::Rect frame, std::int32_t type) : platform::View(frame), pageControlType_(type) {}
    void setUp() override;

private:
    long numberOfPages_ = 0;
    long currentPage_ = -1;
    long contentAlignment_ = 0;
    std::int32_t pageControlType_ = 0;
    std::weak_ptr<KTPageControlDelegate> delegate_;
};

}  // namespace skyvela
