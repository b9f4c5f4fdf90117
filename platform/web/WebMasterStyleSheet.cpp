#include "platform/web/WebMasterStyleSheet.h"

namespace platform {

const char* webMasterStyleSheet() {
    return R"CSS(
html, body, div, p, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, pre, blockquote, hr, section, article, header,
footer, nav, figure, form, center { display: block; }
head, script, style, title, meta, link, noscript, iframe, object, input, button, select, textarea { display: none; }
html { background-color: white; color: black; }
body { margin: 8px; font-family: sans-serif; font-size: 16px; line-height: 1.3; }
p, blockquote, ul, ol, dl, figure, pre { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.75em; margin-bottom: 0.75em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h4, h5, h6 { margin-top: 1.12em; margin-bottom: 1.12em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite { font-style: italic; }
u, ins { text-decoration: underline; }
s, del { text-decoration: line-through; }
code, kbd, pre { font-family: monospace; }
pre { white-space: pre; }
small { font-size: 0.83em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
blockquote { margin-left: 40px; margin-right: 40px; }
ul, ol { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
dd { margin-left: 40px; }
a { color: #0645ad; text-decoration: underline; }
hr { border-top: 1px solid #a0a0a0; margin-top: 0.5em; margin-bottom: 0.5em; }
img { display: inline-block; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 2px 4px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
center { text-align: center; }
br { display: block; }
)CSS";
}

}  // namespace platform
