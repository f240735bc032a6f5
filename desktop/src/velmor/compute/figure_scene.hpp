#pragma once
// What the window's copy of a figure (legibility.hpp) reads from the document before it
// writes: where the plates of the texts and legend swatches inside the plot frame go, and
// which labels move to get there (label_places.hpp). The geometry it reads is the one the
// figures' kit writes: curves as paths of straight pieces, lines, polylines and outlined
// circles and rectangles with their stroke widths from the style sheet, the marks of
// points (markers and dots), the bars, and the legend. Elements under a transform are
// passed over: their plates stay where they are, and they hide nothing the placing knows
// of.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/compute/figure_geometry.hpp"
#include "velmor/compute/figure_looks.hpp"
#include "velmor/compute/svg_markup.hpp"

namespace compute {

// The plot frame of the figures' kit, at its place.
bool is_plot_frame(const MarkupPiece& tag);

// Whether the element's position (x and y, or a circle's centre) lies inside the frame.
bool inside_plot_frame(const MarkupPiece& tag);

// A mark of a point, which a label may be placed beside: a marker or a dot.
bool is_point_mark(const MarkupPiece& tag);

// The character data of the element whose start tag the reader has just read, its
// descendants' included.
std::string content_after(MarkupReader reader);

// The character data of the element whose start tag the reader has just read when that
// is all it holds; none when it holds anything else.
std::optional<std::string_view> plain_data_after(MarkupReader reader);

// The legend label that follows the swatch whose tag the reader has just read, after the
// swatch's end and any white space; none when no label follows.
std::optional<MarkupPiece> legend_label_after(MarkupReader reader, const MarkupPiece& swatch);

// A straight piece of a curve, and how far its stroke reaches on either side of it.
struct CurveSegment {
  Point from, to;
  double reach = 0.0;
};

// What a plate must not hide.
struct FigureScene {
  Box inside_frame;  // within the frame's outline
  std::vector<CurveSegment> curves;
  std::vector<Box> marks;  // the boxes of discs
  std::vector<Box> bars;
  std::vector<Box> plates;  // of the texts and legend swatches that keep their places
};

// The second line of a label set on two lines, parted before " at ": where it starts in
// the text's character data (at the blank before "at"), and how far below the first
// line's baseline its own lies. It starts at the text's x, as the first line does.
struct SecondLine {
  std::size_t at = 0;
  double below = 0.0;
};

// A plate of a text or legend swatch inside the frame: the offset of its element's start
// tag in the document, the plate (none where no room is left for one), how far a label
// moves from the place the figure gives it, and its second line when it is set on two.
struct PlatePlace {
  std::size_t at = 0;
  std::optional<Box> plate;
  double dx = 0.0, dy = 0.0;
  std::optional<SecondLine> second_line = std::nullopt;
};

// The plates of the document's texts and legend swatches inside the frame, in document
// order (texts inside texts get none). The document has the kit's frame.
std::vector<PlatePlace> plate_places(std::string_view svg, const Sheet& sheet);

}  // namespace compute
