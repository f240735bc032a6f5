#pragma once
// The window's copy of a figure document, made easier to read before it is rasterised.
// The planner's document itself is never changed; only the text handed to the renderer.
//
//   plates      every text inside the plot frame is drawn on a plate of the colour the
//               figure is shown on: a slightly rounded rectangle over the text's extent
//               in the face it is drawn in, a few units wider, so that no curve, grid
//               line or shading shows between its letters or words ("0.7071" does not
//               read "0:7071" where a curve crosses its point). Those texts, with their
//               legend swatches, are drawn last, their plates first, so that a curve
//               drawn after a legend inside the frame passes under it, not over it; and
//               the marks of points (markers and dots) with them, so that the plate of a
//               label placed beside a mark does not cover the mark.
//   places      a plate hides no data where it can help it: it stays inside the frame's
//               outline and off the bars, its margin cut back where it would reach them,
//               and the label of a point or the value of a bar is drawn beside its mark
//               where its plate covers no curve, mark, bar, legend or other label; a
//               point's label that finds no such place on one line within a line of
//               its mark is set on two where that brings it nearer, parted before
//               " at ", its second line a tspan with its own x and dy
//               (label_places.hpp).
//   swatches    a legend swatch lies on a plate of its own, and a swatch that is only a
//               fill gets that fill at full strength under it: a shading's translucent
//               swatch, drawn on the shading of its own colour, would not show at all.
//   thin glyphs the underscore, the point, the hyphen, the minus sign and the equals
//               sign are much thinner than the letters' stems, about one row of the 2×
//               image, and the window shows that image at down to a third of its size
//               without mipmaps: "f_H_octc" would read "f H octc" and "-100" "100". Each
//               is drawn to the thickness at which it shows as strongly as the stems,
//               keeping its shape: a dash stays a dash, an equals sign two bars
//               (thin_glyphs.hpp).
//   background  the document is drawn on the colour it is shown on. The window blends
//               neighbouring texels' colours before their alphas weigh them, so a fully
//               transparent texel, black in a straight-alpha image, would draw a grey
//               seam along the edge of every plate that borders an empty place.

#include <string>
#include <string_view>

#include "velmor/draw/colour.hpp"

namespace compute {

// The document on the background colour, with plates in that colour under the texts
// inside its plot frame (when it has the figures' frame), the labels of points and the
// values of bars moved where their plates hide no data, those texts, their legend
// swatches and the marks of points moved to the end of the document when they are its
// children, legend swatches on plates with their fills at full strength, and thin glyphs
// strengthened. Everything added is written with its own style attribute; colours taken
// from the figure keep their spelling, so a later recolouring reaches them too. The
// document is read as the XML reader reads it (svg_markup.hpp); one that reader rejects
// stays one it rejects.
std::string legible_svg(std::string_view svg, draw::Rgba background);

}  // namespace compute
