#pragma once
// Registers the value popovers (focal length, aperture, distances, angle) by class name, with
// sample values; the calculators present them with theirs.
namespace skyvela {
void registerPhotoInputClasses();
}
