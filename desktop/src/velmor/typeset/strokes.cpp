// Delimiters, accents and matrices.
//
// Sections:
//   1. Stretchy delimiters   polylines by delimiter text
//   2. Delimiters            a body between two delimiters
//   3. Accents               one shape per accent name, a wave for any other
//   4. Matrices              cells in rows and columns, with their delimiters

#include "velmor/typeset/strokes.hpp"

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "velmor/typeset/layout.hpp"

namespace typeset {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

}  // namespace

// ---------------------------------------------------------------------------------------
// 1. Stretchy delimiters
// ---------------------------------------------------------------------------------------

namespace {

// The span a delimiter is drawn over: its width and the y of its top, bottom and middle.
struct Span {
  float width;
  float top;
  float bottom;
  float mid;
  float height;  // above the baseline
  float depth;   // below it
};

// Brackets are straight strokes through corners at fractions of the width, at the top,
// middle or bottom of the span; a text listed twice draws two strokes.
enum class Level { Top, Mid, Bottom };

struct Corner {
  float x;  // fraction of the width
  Level y;
};

struct BracketStroke {
  std::string_view text;
  std::vector<Corner> corners;
};

const std::vector<BracketStroke>& bracket_strokes() {
  using enum Level;
  static const std::vector<BracketStroke> strokes = {
      {"[", {{0.8f, Top}, {0.35f, Top}, {0.35f, Bottom}, {0.8f, Bottom}}},
      {"⌈", {{0.8f, Top}, {0.35f, Top}, {0.35f, Bottom}}},
      {"⌊", {{0.35f, Top}, {0.35f, Bottom}, {0.8f, Bottom}}},
      {"]", {{0.2f, Top}, {0.65f, Top}, {0.65f, Bottom}, {0.2f, Bottom}}},
      {"⌉", {{0.2f, Top}, {0.65f, Top}, {0.65f, Bottom}}},
      {"⌋", {{0.65f, Top}, {0.65f, Bottom}, {0.2f, Bottom}}},
      {"|", {{0.5f, Top}, {0.5f, Bottom}}},
      {"‖", {{0.35f, Top}, {0.35f, Bottom}}},
      {"‖", {{0.65f, Top}, {0.65f, Bottom}}},
      {"⟨", {{0.8f, Top}, {0.25f, Mid}, {0.8f, Bottom}}},
      {"⟩", {{0.2f, Top}, {0.75f, Mid}, {0.2f, Bottom}}},
  };
  return strokes;
}

float level_y(const Span& span, Level level) {
  switch (level) {
    case Level::Top: return span.top;
    case Level::Mid: return span.mid;
    case Level::Bottom: return span.bottom;
  }
  return span.mid;
}

// Parentheses bow out by 0.45 of the width at mid height, over 17 points.
std::vector<Point> parenthesis(const Span& span, bool opening) {
  std::vector<Point> points;
  points.reserve(17);
  for (int k = 0; k <= 16; ++k) {
    const float bow = 0.45f * span.width * std::sin(pi * static_cast<float>(k) / 16.0f);
    const float x = opening ? 0.7f * span.width - bow : 0.3f * span.width + bow;
    points.push_back({x, span.top + (static_cast<float>(k) / 16.0f) * (span.bottom - span.top)});
  }
  return points;
}

float smooth_step(float q) { return q * q * (3.0f - 2.0f * q); }

// Braces: tips at 0.82 of the width near both ends, a straight stroke at 0.45 between and
// the cusp at 0.08 at mid height, each transition a smooth step over the outer and inner
// 18 % of the half height; a closing brace is the mirror image.
std::vector<Point> brace(const Span& span, bool opening) {
  const float extent = span.height + span.depth;
  std::vector<Point> points;
  points.reserve(49);
  for (int k = 0; k <= 48; ++k) {
    const float y = (static_cast<float>(k) / 48.0f) * extent - span.height;
    const float a = std::fmin(std::fabs(y - span.mid) / (extent / 2.0f), 1.0f);
    float f = 0.45f;
    if (a > 0.82f)
      f = 0.45f + 0.37f * smooth_step((a - 0.82f) / 0.18f);
    else if (a < 0.18f)
      f = 0.45f - 0.37f * smooth_step((0.18f - a) / 0.18f);
    points.push_back({(opening ? f : 1.0f - f) * span.width, y});
  }
  return points;
}

struct CurvedDelimiter {
  std::string_view text;
  std::vector<Point> (*shape)(const Span& span, bool opening);
  bool opening;
};

constexpr CurvedDelimiter curved_delimiters[] = {
    {"(", parenthesis, true}, {")", parenthesis, false}, {"{", brace, true}, {"}", brace, false}};

// The strokes of a delimiter text over the span; none for a text without a drawn shape.
std::vector<std::vector<Point>> delimiter_strokes(std::string_view text, const Span& span) {
  std::vector<std::vector<Point>> strokes;
  for (const CurvedDelimiter& curve : curved_delimiters)
    if (curve.text == text) strokes.push_back(curve.shape(span, curve.opening));
  for (const BracketStroke& bracket : bracket_strokes()) {
    if (bracket.text != text) continue;
    std::vector<Point>& points = strokes.emplace_back();
    for (const Corner& corner : bracket.corners) points.push_back({corner.x * span.width, level_y(span, corner.y)});
  }
  return strokes;
}

}  // namespace

MathBox stretchy_delimiter(MathContext& context, std::string_view text, float height, float depth, float size) {
  const Span span{0.45f * size, -height, depth, (depth - height) / 2.0f, height, depth};
  std::vector<std::vector<Point>> strokes = delimiter_strokes(text, span);
  if (strokes.empty()) return text_box(context, text, draw::Family::Math, size, context.math_colour);
  const float stroke_width = std::fmax(0.075f * size, 1.3f);
  MathBox box;
  for (std::vector<Point>& points : strokes) box.items.push_back(Line{std::move(points), stroke_width});
  box.width = span.width;
  box.height = height;
  box.depth = depth;
  return box;
}

// ---------------------------------------------------------------------------------------
// 2. Delimiters
// ---------------------------------------------------------------------------------------

MathBox delimited(MathContext& context, std::string_view left, std::string_view right, MathBox&& body, float size) {
  // A body taller than an ordinary bracket glyph gets drawn delimiters, at least as high
  // and deep as that glyph.
  const bool tall = body.height + body.depth > 1.15f * size;
  const float height = std::fmax(body.height, 0.74f * size);
  const float depth = std::fmax(body.depth, 0.22f * size);
  auto side = [&](std::string_view text) {
    if (text.empty()) return space_box(0.05f * size);
    if (tall) return stretchy_delimiter(context, text, height + 0.08f * size, depth + 0.08f * size, size);
    return text_box(context, text, draw::Family::Math, size, context.math_colour);
  };
  const float gap = tall ? 0.1f * size : 0.04f * size;
  RowBuilder row;
  row.append(side(left));
  row.skip(gap);
  row.append(std::move(body));
  row.skip(gap);
  row.append(side(right));
  return std::move(row).finish();
}

// ---------------------------------------------------------------------------------------
// 3. Accents
// ---------------------------------------------------------------------------------------

namespace {

// Where an accent sits over its body, in the body's coordinates.
struct AccentFrame {
  float centre;     // x of the accent's middle
  float line;       // y the accent sits on
  float stroke;     // stroke width and bar thickness
  float step;       // a small vertical step
  float half;       // half width
  float size;
};

// Clamps without asking lo <= hi, and keeps a width that is not a number as it is.
float clamped(float value, float lo, float hi) { return value < lo ? lo : (value > hi ? hi : value); }

void hat(const AccentFrame& f, MathBox& box) {
  box.items.push_back(
      Line{{{f.centre - f.half, f.line}, {f.centre, f.line - 0.16f * f.size}, {f.centre + f.half, f.line}}, f.stroke});
}

void bar(const AccentFrame& f, MathBox& box) {
  box.items.push_back(Rect{{f.centre - f.half, f.line - f.stroke}, {f.centre + f.half, f.line}});
}

void vector_arrow(const AccentFrame& f, MathBox& box) {
  const float shaft = f.line - f.step;
  const float tip = f.centre + f.half;
  box.items.push_back(Line{{{f.centre - f.half, shaft}, {tip, shaft}}, f.stroke});
  box.items.push_back(
      Line{{{tip - 0.12f * f.size, f.line - 2.0f * f.step}, {tip, shaft}, {tip - 0.12f * f.size, f.line}}, f.stroke});
}

void dot(const AccentFrame& f, MathBox& box) {
  box.items.push_back(Dot{{f.centre, f.line - 0.06f * f.size}, 0.055f * f.size});
}

void double_dot(const AccentFrame& f, MathBox& box) {
  const float y = f.line - 0.06f * f.size;
  box.items.push_back(Dot{{f.centre - 0.12f * f.size, y}, 0.055f * f.size});
  box.items.push_back(Dot{{f.centre + 0.12f * f.size, y}, 0.055f * f.size});
}

void ring(const AccentFrame& f, MathBox& box) {
  box.items.push_back(Ring{{f.centre, f.line - 0.09f * f.size}, f.step, 0.8f * f.stroke});
}

// One period of a sine wave, rising first.
void wave(const AccentFrame& f, MathBox& box) {
  std::vector<Point> points;
  points.reserve(13);
  for (int k = 0; k <= 12; ++k) {
    const float x = f.centre - f.half + 2.0f * f.half * static_cast<float>(k) / 12.0f;
    const float y = f.line - f.step - 0.06f * f.size * std::sin(2.0f * pi * static_cast<float>(k) / 12.0f);
    points.push_back({x, y});
  }
  box.items.push_back(Line{std::move(points), f.stroke});
}

struct AccentShape {
  std::string_view name;
  void (*draw)(const AccentFrame& frame, MathBox& box);
};

constexpr AccentShape accent_shapes[] = {{"hat", hat}, {"bar", bar},         {"vec", vector_arrow},
                                         {"dot", dot}, {"ddot", double_dot}, {"ring", ring}};

}  // namespace

MathBox accent(MathContext& context, std::string_view name, const json::Value& body, const MathStyle& style) {
  const float size = style.size;
  MathBox box = layout(context, body, style);
  AccentFrame frame;
  // Over an italic letter the accent follows the slant to the right.
  frame.centre = box.width / 2.0f + (box.italic ? 0.08f * size : 0.0f);
  const float lift = box.height + 0.1f * size;  // the accent sits on y = -lift
  frame.line = -lift;
  frame.stroke = std::fmax(0.05f * size, 1.0f);
  frame.step = 0.08f * size;
  frame.half = clamped(0.45f * box.width, 0.18f * size, 2.0f * size);
  frame.size = size;
  void (*draw)(const AccentFrame&, MathBox&) = wave;
  for (const AccentShape& shape : accent_shapes)
    if (shape.name == name) draw = shape.draw;
  draw(frame, box);
  box.height = std::fmax(box.height, lift + 0.22f * size);
  box.italic = false;
  return box;
}

// ---------------------------------------------------------------------------------------
// 4. Matrices
// ---------------------------------------------------------------------------------------

namespace {

enum class CellAlign { Left, Right, Centre };

struct Column {
  CellAlign align;
  float gap_after;  // in ems
};

Column column_of(MatrixColumns columns, std::size_t j) {
  switch (columns) {
    case MatrixColumns::Left: return {CellAlign::Left, 1.0f};
    case MatrixColumns::RightLeft: return j % 2 == 0 ? Column{CellAlign::Right, 1.0f} : Column{CellAlign::Left, 0.0f};
    case MatrixColumns::Centred: break;
  }
  return {CellAlign::Centre, 0.8f};
}

float cell_offset(CellAlign align, float column_width, float cell_width) {
  switch (align) {
    case CellAlign::Left: return 0.0f;
    case CellAlign::Right: return column_width - cell_width;
    case CellAlign::Centre: return (column_width - cell_width) / 2.0f;
  }
  return 0.0f;
}

}  // namespace

MatrixColumns matrix_columns(std::string_view alignment) {
  if (alignment == "l") return MatrixColumns::Left;
  if (alignment == "rl") return MatrixColumns::RightLeft;
  return MatrixColumns::Centred;
}

MathBox matrix(MathContext& context, const json::Array& rows, std::string_view left, std::string_view right,
               MatrixColumns columns, float size, float base) {
  const MathStyle cell_style{size, base, false};
  std::vector<std::vector<MathBox>> cells;
  cells.reserve(rows.size());
  std::size_t column_count = 0;
  for (const json::Value& row : rows) {
    std::vector<MathBox>& laid_out = cells.emplace_back();
    for (const json::Value& cell : row.as_array()) laid_out.push_back(layout(context, cell, cell_style));
    column_count = std::max(column_count, laid_out.size());
  }

  std::vector<float> widths(column_count, 0.0f);
  for (const std::vector<MathBox>& row : cells)
    for (std::size_t j = 0; j < row.size(); ++j) widths[j] = std::fmax(widths[j], row[j].width);
  // Column j starts at starts[j]; the last column has no gap after it.
  std::vector<float> starts(column_count, 0.0f);
  float block_width = 0.0f;
  for (std::size_t j = 0; j < column_count; ++j) {
    starts[j] = block_width;
    block_width = block_width + widths[j];
    if (j + 1 < column_count) block_width = block_width + column_of(columns, j).gap_after * size;
  }

  std::vector<float> row_heights, row_depths;
  float total = 0.0f;
  for (const std::vector<MathBox>& row : cells) {
    float height = 0.7f * size;
    float depth = 0.2f * size;
    for (const MathBox& cell : row) {
      height = std::fmax(height, cell.height);
      depth = std::fmax(depth, cell.depth);
    }
    row_heights.push_back(height);
    row_depths.push_back(depth);
    total = total + (height + depth);
  }
  const float row_gap = 0.28f * size;
  total = total + row_gap * static_cast<float>(cells.empty() ? 0 : cells.size() - 1);
  // The block is centred on the math axis.
  const float top = total / 2.0f + 0.3f * size;

  MathBox block;
  float cursor = 0.0f;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float baseline = cursor - top + row_heights[i];
    for (std::size_t j = 0; j < cells[i].size(); ++j) {
      const float x = starts[j] + cell_offset(column_of(columns, j).align, widths[j], cells[i][j].width);
      place(block, std::move(cells[i][j]), x, baseline);
    }
    cursor = cursor + (row_heights[i] + row_depths[i] + row_gap);
  }
  block.width = block_width;
  block.height = std::fmax(block.height, top);
  block.depth = std::fmax(block.depth, total - top);
  if (left.empty() && right.empty()) return block;

  // A matrix always draws its delimiters, whatever its height.
  const float up = block.height + 0.06f * size;
  const float down = block.depth + 0.06f * size;
  RowBuilder row;
  if (!left.empty()) row.append(stretchy_delimiter(context, left, up, down, size));
  row.skip(0.18f * size);
  row.append(std::move(block));
  row.skip(0.18f * size);
  if (!right.empty()) row.append(stretchy_delimiter(context, right, up, down, size));
  return std::move(row).finish();
}

}  // namespace typeset
