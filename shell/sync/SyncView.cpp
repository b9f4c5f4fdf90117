#include "shell/sync/SyncView.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/TextLayout.h"
#include "ui/UIColor.h"

namespace skyvela {

void SyncView::setUp() {
    platform::View::setUp();
    titleLabel_ = platform::Label::create();
    titleLabel_->setFont(platform::Font::systemFont(14));
    titleLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
    progressView_ = platform::ProgressView::create();
    progressView_->setProgressTintColor(uiColor(ColorConstants::skyvelaBlue()));
    addSubview(progressView_);
    spinnerView_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Medium);
    spinnerView_->setColor(platform::Color(1, 1, 1));
    addSubview(spinnerView_);
    setIsSynchronizing(false);
}

void SyncView::setTitle(const std::string& title) {
    titleLabel_->setText(title);
    setNeedsLayout();
    layoutIfNeeded();
}

void SyncView::setIsSynchronizing(bool synchronizing) {
    synchronizing_ = synchronizing;
    spinnerView_->setHidden(!synchronizing);
    progressView_->setHidden(!synchronizing);
    if (synchronizing)
        spinnerView_->startAnimating();
    else
        spinnerView_->stopAnimating();
    titleLabel_->setTextAlignment(synchronizing ? platform::TextAlignment::Center : platform::TextAlignment::Left);
    setNeedsLayout();
}

void SyncView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double w = bounds().width() - 34;
    const double h = titleLabel_->sizeThatFits({w, 10000}).height;
    titleLabel_->setFrame({17, 20, w, h});
    const double textWidth = platform::measureText(titleLabel_->text(), titleLabel_->font(), w).width;
    const platform::Size spinner = spinnerView_->frame().size;
    spinnerView_->setFrame({(bounds().width() - textWidth) / 2 - spinner.width - 10,
                            titleLabel_->frame().midY() - spinner.height / 2, spinner.width, spinner.height});
    progressView_->setFrame({17, titleLabel_->frame().maxY() + 20, w, 10});
}

}  // namespace skyvela
