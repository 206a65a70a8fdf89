#pragma once
// Window designs are given in twips; the screen counts 15 twips to a pixel
// (1440 twips to the inch at 96 pixels to the inch).

namespace qoma::gui {

inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    // Rounded in a wider type: the half added to the smallest int overflowed.
    const long long wide = twips;
    return static_cast<int>((wide + (wide >= 0 ? kTwipsPerPixel / 2 : -kTwipsPerPixel / 2)) / kTwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace qoma::gui
