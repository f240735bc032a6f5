#pragma once
// The window's copy of a figure document, made easier to read before it is rasterised.
// The planner's document itself is never changed; only the text handed to the renderer.
//
//   halos       every text inside the plot frame is drawn over a halo in the colour the
//               figure is shown on, so curves, grid lines and shading stop at the edges of
//               its letters instead of running through its digits; those texts, with
//               their legend swatches, are drawn last, so that a curve drawn after a legend
//               inside the frame passes under it, not over it
//   swatches    a legend swatch that is only a fill gets an outline in the legend's text
//               colour, so it shows on a shading of its own colour, and the background
//               under it, so a translucent swatch keeps its colour on another shading
//   underscores the underscore glyph is much thinner than the letters' stems: in DejaVu
//               Sans Mono at 15 units it is 0.59 units thick, about 1.2 rows of the 2×
//               image. The window shows that image at down to a third of its size in the
//               smallest window, sampling it linearly without mipmaps (each screen pixel
//               blends the four texels nearest its centre), so a row that thin falls
//               between the samples or leaves a dim trace, and "f_H_octc" reads "f H
//               octc". Every underscore of every text is thickened with a stroke in the
//               text's own colour to about 1.8 units there, over three texel rows that no
//               sampling misses.

#include <string>
#include <string_view>

#include "velmor/draw/colour.hpp"

namespace compute {

// The document with halos in the background colour under the texts inside its plot frame
// (when it has one), those texts moved to the end of the document when they are its
// children, outlines and underlays for its fill-only legend swatches and thickened
// underscores. Added rules go at the end of the document's first style sheet; colours
// taken from the figure keep their spelling, so a later recolouring reaches them too.
std::string legible_svg(std::string_view svg, draw::Rgba background);

}  // namespace compute
