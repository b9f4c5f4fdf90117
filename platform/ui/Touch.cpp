#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform {

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFrom(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFrom(previousLocation_, nullptr) : previousLocation_;
}

View* Touch::view() const { return view_.lock().get(); }

TouchSet Event::touchesForView(const View* view) const {
    TouchSet r;
    for (auto& t : allTouches)
        if (t->view() == view) r.push_back(t);
    return r;
}

}  // namespace platform
