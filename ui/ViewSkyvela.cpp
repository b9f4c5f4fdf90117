#include "ui/ViewSkyvela.h"

#include "platform/ui/TextField.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

bool ViewSkyvela::findAndResignFirstResponder(platform::View& view) {
    if (view.isFirstResponder()) {
        view.resignFirstResponder();
        return true;
    }
    const auto subviews = view.subviews();
    for (const auto& sub : subviews) {
        if (findAndResignFirstResponder(*sub)) return true;
    }
    return false;
}

bool ViewSkyvela::findAndBecomeFirstResponder(platform::View& view) {
    const auto subviews = view.subviews();
    for (const auto& sub : subviews) {
        if (auto* field = dynamic_cast<platform::TextField*>(sub.get())) {
            field->becomeFirstResponder();
            return true;
        }
        if (auto* box = dynamic_cast<KTTextFieldWithUnits*>(sub.get())) {
            if (box->valueField()) box->valueField()->becomeFirstResponder();
            return true;
        }
    }
    return false;
}

void ViewSkyvela::iterateViewHierarchyWithBlock(platform::View& view, const std::function<void(platform::View&)>& block) {
    const auto subviews = view.subviews();
    for (const auto& sub : subviews) {
        block(*sub);
        iterateViewHierarchyWithBlock(*sub, block);
    }
}

}  // namespace skyvela
