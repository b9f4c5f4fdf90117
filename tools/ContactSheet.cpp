// Lays PNG pictures out on one contact sheet, each under its title (scripts/gallery).
//   contact_sheet OUT.png HEADING WIDTH PICTURE TITLE [PICTURE TITLE ...]
// WIDTH is the width of one cell in pixels; every picture is scaled to fit it, keeping its
// shape. A picture that cannot be read leaves a grey cell with its title, so a missing screen
// shows as a gap rather than vanishing.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The image stays null when the file could not be read. Copying a cell copies only the pointer and
// nothing is released with the cell, so main() destroys each surface once at its end.
struct Cell {
    std::string path;
    std::string title;
    cairo_surface_t* image = nullptr;
};

// Draws `text` centred in a band of the sheet, shortened with an ellipsis to the band's width.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double width, const char* font) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    // Pango measures in units of 1/PANGO_SCALE, so the pixel width must be converted. The same
    // width serves both the ellipsis and the centring.
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(description);
    g_object_unref(layout);
}

}  // namespace

int main(int argc, char** argv) {
    // The program name and three arguments make 4; pictures and titles then come in pairs, so 4 or
    // 6 is accepted and 5 is not.
    if (argc < 4 || (argc - 4) % 2 != 0) {
        std::fprintf(stderr, "usage: contact_sheet OUT.png HEADING WIDTH [PICTURE TITLE]...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string heading = argv[2];
    // Text that is no number gives 0 from atoi and so ends up as the smallest width, 40.
    const int cellWidth = std::clamp(std::atoi(argv[3]), 40, 2000);
    std::vector<Cell> cells;
    double aspect = 0;  // height over width of the tallest picture
    for (int i = 4; i + 1 < argc; i += 2) {
        Cell cell{argv[i], argv[i + 1], nullptr};
        // Cairo returns a surface object even when reading fails, so the status must be asked, and
        // the failed surface still has to be destroyed. The width test keeps the division below
        // from dividing by zero.
        cairo_surface_t* image = cairo_image_surface_create_from_png(cell.path.c_str());
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(image) > 0) {
            cell.image = image;
            aspect = std::max(aspect, static_cast<double>(cairo_image_surface_get_height(image)) /
                                          cairo_image_surface_get_width(image));
        } else {
            cairo_surface_destroy(image);
        }
        cells.push_back(cell);
    }
    // Without a single readable picture there is no shape to go by, so the grey cells become twice
    // as high as wide.
    if (aspect <= 0) aspect = 2;
    // Taller pictures get fewer columns. Twelve cells with an aspect of 2 give sqrt(3.6), about
    // 1.9, so 2 columns and 6 rows; without cells both fall back to 1.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(cells.size() / aspect * 0.6))));
    const int rows = std::max(1, static_cast<int>((cells.size() + columns - 1) / columns));
    const int margin = 16, titleHeight = 44, headingHeight = 56;
    const int cellHeight = static_cast<int>(std::ceil(cellWidth * aspect));
    // There is a margin before the first column and after each one: two cells of 300 need 16 + 2 *
    // 316 = 648 pixels.
    const int width = margin + columns * (cellWidth + margin);
    const int height = headingHeight + rows * (cellHeight + titleHeight + margin) + margin;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.82, 0.82, 0.84);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
    drawText(cr, heading, margin, 12, width - 2 * margin, "DejaVu Sans Bold 20px");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const double x = margin + static_cast<double>(i % columns) * (cellWidth + margin);
        const double y = headingHeight + static_cast<double>(i / columns) * (cellHeight + titleHeight + margin);
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
        drawText(cr, cell.title, x, y, cellWidth, "DejaVu Sans 13px");
        const double top = y + titleHeight - 8;
        if (!cell.image) {
            cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
            cairo_rectangle(cr, x, top, cellWidth, cellHeight);
            cairo_fill(cr);
            continue;
        }
        const double w = cairo_image_surface_get_width(cell.image);
        const double h = cairo_image_surface_get_height(cell.image);
        // The smaller ratio fits both directions: a 1200 by 1200 picture in a 300 by 600 cell gets
        // 0.25, not 0.5, and leaves the lower half of the cell empty.
        const double scale = std::min(cellWidth / w, cellHeight / h);
        // The move and the scale must end with the picture, or the frame below would be misplaced
        // and its line scaled too.
        cairo_save(cr);
        cairo_translate(cr, x, top);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, cell.image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_set_line_width(cr, 1);
        // A line one pixel wide centred on a half coordinate fills whole pixels, so the top and
        // left edges are sharp and lie just outside the picture.
        cairo_rectangle(cr, x - 0.5, top - 0.5, w * scale + 1, h * scale + 1);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    // Cells without an image pass null here, which Cairo ignores. The status was saved beforehand,
    // so everything is released on the failure path too.
    for (Cell& cell : cells) cairo_surface_destroy(cell.image);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "contact_sheet: %s could not be written\n", out.c_str());
        return 1;
    }
    return 0;
}
