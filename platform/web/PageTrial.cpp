#include "platform/web/PageTrial.h"

#include <litehtml.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/web/WebMasterStyleSheet.h"

namespace platform {

void describeScreenToPage(litehtml::media_features& media, int width, int height) {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = width;
    media.height = media.device_height = height;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = 96;
}

namespace {

// The container of a layout's trial run, in the program that measures a page aside: text is
// measured by its length instead of its glyphs. Some pages cost a layout far more than their size
// and shape say (tables, or boxes styled as tables, nested 20 deep take minutes, each level trying
// its cells several times): such a page does not end its trial in time and is refused instead of
// holding the layout worker for good.
class TrialContainer : public litehtml::document_container {
public:
    TrialContainer(int width, int height) : width_(width), height_(height) {}
    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style, unsigned,
                                   litehtml::font_metrics* fm) override {
        fm->ascent = size;
        fm->descent = size / 4;
        fm->height = size + size / 4;
        fm->x_height = size / 2;
        return static_cast<litehtml::uint_ptr>(std::max(1, size));
    }
    void delete_font(litehtml::uint_ptr) override {}
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        return static_cast<int>(std::char_traits<char>::length(text) * font / 2);
    }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                   const litehtml::position&) override {}
    int pt_to_px(int pt) const override { return pt; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "DejaVu Sans"; }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
    void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
    void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& size) override {
        size.width = size.height = 0;
    }
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
    void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override { client = litehtml::position(0, 0, width_, height_); }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override { describeScreenToPage(media, width_, height_); }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

private:
    int width_, height_;
};

litehtml::context& trialContext() {
    static litehtml::context* context = [] {
        auto* c = new litehtml::context();
        c->load_master_stylesheet(webMasterStyleSheet());
        return c;
    }();
    return *context;
}

}  // namespace

void layOutPageOnTrial(const std::string& html, int width, int height) {
    TrialContainer container(width, height);
    auto doc = litehtml::document::createFromUTF8(html.c_str(), &container, &trialContext());
    if (!doc) return;
    doc->media_changed();
    doc->render(width);
}

}  // namespace platform
