#pragma once
// The default look of HTML elements for the in-app web view (the rules every page starts from).
namespace platform {

const char* webMasterStyleSheet();

}  // namespace platform
