#pragma once
// The vertical constructions of formula layout: fractions, subscripts and superscripts
// with primes, roots and big operators with limits. Each lays out its children at a
// derived style and stacks them around the math axis, 0.3 em above the baseline.

#include <string_view>

#include "velmor/typeset/box.hpp"
#include "zelq/platform/json.hpp"

namespace typeset {

enum class FractionBar { Drawn, Hidden };

MathBox fraction(MathContext& context, const json::Value& numerator, const json::Value& denominator, FractionBar bar,
                 const MathStyle& style);

// A missing script is a null pointer. A base that is a big operator takes the scripts as
// its limits.
MathBox scripts(MathContext& context, const json::Value& base, const json::Value* subscript,
                const json::Value* superscript, const MathStyle& style);

// A "q" node: the radical sign drawn around the radicand, with an optional index.
MathBox root(MathContext& context, const json::Value& radicand, const json::Value* index, const MathStyle& style);

// A missing limit is a null pointer.
MathBox big_operator(MathContext& context, std::string_view operator_text, const json::Value* lower,
                     const json::Value* upper, const MathStyle& style);

}  // namespace typeset
