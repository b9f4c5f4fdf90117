#pragma once
// Hands the camera views to the information and meteor screens below them (InfoCameraViews,
// meteorCameraView): availability from the device's sensors, the eye-height set-up, the sun and
// moon view and the meteor showers' view. Called by registerARScreenClasses.
namespace skyvela {
void registerInfoCameraViews();
}
