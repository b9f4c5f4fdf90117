#include "platform/web/WebMasterStyleSheet.h"

namespace platform {

const char* webMasterStyleSheet() {
    return R"CSS(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav, aside, main, figure,
figcaption, details, summary { display: block; }
head, script, style, title, meta, link, template, noscript, iframe, object, embed, input, button, select, textarea,
form, canvas, video, audio { display: none; }
html { background-color: white; color: black; }
body { margin: 8px; font-family: sans-serif; font-size: 16px; line-height: 1.3; }
p, blockquote, ul, ol, dl, figure { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.75em; margin-bottom: 0.75em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h4 { margin-top: 1.12em; margin-bottom: 1.12em; font-weight: bold; }
h5 { font-size: 0.83em; margin-top: 1.5em; margin-bottom: 1.5em; font-weight: bold; }
h6 { font-size: 0.75em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
code, kbd, samp, tt, pre { font-family: monospace; }
pre { white-space: pre; margin-top: 1em; margin-bottom: 1em; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
blockquote { margin-left: 40px; margin-right: 40px; }
ul, ol, dir, menu { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
dd { margin-left: 40px; }
a { color: #0645ad; text-decoration: underline; cursor: pointer; }
hr { border-top: 1px solid #a0a0a0; margin-top: 0.5em; margin-bottom: 0.5em; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 2px 4px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
center { text-align: center; }
br { display: block; }
)CSS";
}

}  // namespace platform
