// The procedure runner's input reading: quantities with their units, plain numbers,
// coerced inputs, and the required inputs that were not given.
//
//   1. Numbers            the number at the start of a quantity's text, plain numbers,
//                         a quantity of a kind
//   2. Texts read before  the numbers of the last texts each thread read
//   3. Given inputs       each given input read as its procedure declares it
//   4. Missing inputs     every required input not given, named at once
//   5. Quantities         read_quantity, read_si_quantity and their refusals

#include "zelq/solve/inputs.hpp"

#include <algorithm>

#include "zelq/model/coerce.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/thread_cache.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/solve/messages.hpp"

namespace engine {

namespace {

using text::joined;

std::string kind_words(const pack::Kind& kind) { return text::in_words(kind.name); }

// ---------------------------------------------------------------------------------
// 1. Numbers

// A plain number's text without its white space, and whether it holds a letter other
// than an exponent's "e". A text of ASCII is looked at byte by byte; any other is decoded.
struct CompactText {
  std::string text;
  bool other_letter = false;
};

CompactText compact_ascii(std::string_view written) {
  CompactText compact;
  compact.text.reserve(written.size());
  for (const char c : written) {
    if (ascii::is_white_space(c)) continue;
    compact.text += c;
    if (c != 'e' && c != 'E' && ascii::is_letter(c)) compact.other_letter = true;
  }
  return compact;
}

CompactText compact_characters(std::string_view written) {
  std::u32string kept;
  CompactText compact;
  for (char32_t c : uni::decode_valid(written)) {
    if (uni::is_white_space(c)) continue;
    kept.push_back(c);
    if (c != U'e' && c != U'E' && uni::is_alphabetic(c)) compact.other_letter = true;
  }
  compact.text = uni::encode(kept);
  return compact;
}

// A plain number written as a text: white space anywhere is dropped, "a/b" is a quotient,
// and letters other than an exponent's "e" are refused, so that "inf" alone is no number
// while "inf/1" is.
std::optional<double> plain_number_from_text(std::string_view written) {
  const CompactText compact = ascii::is_ascii_text(written) ? compact_ascii(written) : compact_characters(written);
  const std::string_view text = compact.text;
  const std::size_t slash = text.find('/');
  if (slash != std::string::npos) {
    const std::optional<double> numerator = numtext::parse_double(text.substr(0, slash));
    const std::optional<double> denominator = numtext::parse_double(text.substr(slash + 1));
    if (!numerator || !denominator || *denominator == 0.0) return std::nullopt;
    return *numerator / *denominator;
  }
  if (text.empty() || compact.other_letter) return std::nullopt;
  const std::optional<numtext::DecimalReading> number = numtext::read_decimal(text);
  if (!number) return std::nullopt;
  // The number is written with the digits the answer will show for it: the thread is told.
  if (number->digits) numtext::remember_shortest_digits(number->value, *number->digits);
  return number->value;
}

std::optional<double> plain_number(const lib::InputValue& value) {
  switch (value.form()) {
    case lib::InputValue::Form::Text: return plain_number_from_text(value.as_text());
    case lib::InputValue::Form::Int: return static_cast<double>(value.as_int());
    case lib::InputValue::Form::Float: return value.as_float();
    case lib::InputValue::Form::Json: {
      const json::Value& json_value = value.as_json();
      if (json_value.is_bool()) return json_value.as_bool() ? 1.0 : 0.0;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A quantity's text taken apart: the number at its start, read with the digits it shows,
// and the unit after it (empty when none is written). The number is scanned once, for
// its length and its value.
struct WrittenQuantity {
  numtext::DecimalReading number;
  std::string_view unit;
};

std::optional<WrittenQuantity> written_quantity(std::string_view written) {
  const std::string_view text = uni::trim_start(written);
  const std::optional<numtext::DecimalParts> number = numtext::scan_decimal(text);
  if (!number) return std::nullopt;
  return WrittenQuantity{numtext::read_decimal(*number), uni::trim(text.substr(number->text.size()))};
}

// A quantity of a kind as read: its number, the unit it was written in (the kind's own
// when none is written; a view into the value or the kind) and its value in SI units.
struct KindQuantity {
  double number = 0.0;
  std::string_view unit;
  double si = 0.0;
};

zelq::Result<KindQuantity, Answer> read_kind_quantity(std::string_view name, const lib::InputValue& value,
                                                      const pack::Kind& kind) {
  KindQuantity quantity{0.0, kind.unit, 0.0};
  std::optional<numtext::ShortestDigits> shown_digits;
  switch (value.form()) {
    case lib::InputValue::Form::Int: quantity.number = static_cast<double>(value.as_int()); break;
    case lib::InputValue::Form::Float: quantity.number = value.as_float(); break;
    case lib::InputValue::Form::Json: return cannot_read_answer(name, value, kind);
    case lib::InputValue::Form::Text: {
      const std::optional<WrittenQuantity> written = written_quantity(value.as_text());
      if (!written) return cannot_read_answer(name, value, kind);
      quantity.number = written->number.value;
      if (!written->unit.empty()) quantity.unit = written->unit;
      shown_digits = written->number.digits;
      break;
    }
  }
  const units::Result<units::ParsedUnit> parsed = units::parse(quantity.unit);
  if (!parsed.ok()) return cannot_read_answer(name, value, kind);
  const units::ParsedUnit& unit = parsed.value();
  if (unit.dim != kind.dim) {
    return failure_answer(InvalidInput, msg::fill(text::wrong_unit, name, kind_words(kind), kind.unit, quantity.unit));
  }
  const double si = quantity.number * unit.factor;
  quantity.si = kind.difference ? si : si + unit.offset;
  // A number in its kind's own unit is written with the digits that the answer will show
  // for it: the thread is told them.
  if (shown_digits && quantity.si == quantity.number && quantity.si != 0.0) {
    numtext::remember_shortest_digits(quantity.si, *shown_digits);
  }
  return quantity;
}

// ---------------------------------------------------------------------------------
// 2. Texts read before
//
// A request mostly repeats the texts of the one before it (a form computed again after
// one edit, the re-solves behind its figures), so each thread keeps the number that each
// of the last texts it read gave, under everything that number depends on: the text, and
// for a quantity its kind's SI unit text, dimensions and difference flag (no kind: a
// plain number). Only texts that read keep a number; a refusal is made afresh each time.

// A text as it is read: as a plain number (no kind) or as a quantity of a kind. The text
// alone picks the set, the kind only confirming a hit, and its hash is taken once for the
// look-up and for keeping what the text read.
struct TextRead {
  std::string_view text;
  const pack::Kind* kind;
  std::size_t hash = zelq::CacheHash{}(text);
};

struct ReadTextKey {
  std::string text;
  bool plain = false;
  std::string kind_unit;
  units::Dims kind_dim{};
  bool kind_difference = false;

  ReadTextKey& operator=(const TextRead& read) {
    text.assign(read.text);
    plain = read.kind == nullptr;
    if (!plain) {
      kind_unit = read.kind->unit;
      kind_dim = read.kind->dim;
      kind_difference = read.kind->difference;
    }
    return *this;
  }

  bool operator==(const TextRead& read) const {
    if (text != read.text || plain != (read.kind == nullptr)) return false;
    return plain || (kind_unit == read.kind->unit && kind_dim == read.kind->dim &&
                     kind_difference == read.kind->difference);
  }
};

struct TextReadHash {
  std::size_t operator()(const TextRead& read) const { return read.hash; }
};

constexpr std::size_t longest_kept_text = 64;

using ReadTexts = zelq::ThreadCache<ReadTextKey, double, 64, TextReadHash>;

ReadTexts& read_texts() {
  thread_local ReadTexts kept;
  return kept;
}

// The number of a given input read as a plain number (no kind) or as a quantity of the
// kind, or the answer that refuses it.
zelq::Result<double, Answer> read_given_number(const lib::NamedInput& given, const pack::Kind* kind) {
  std::optional<TextRead> written;
  if (given.value.is_text()) {
    written.emplace(TextRead{given.value.as_text(), kind});
    if (const double* known = read_texts().find(*written)) return *known;
  }
  double number = 0.0;
  if (kind == nullptr) {
    const std::optional<double> plain = plain_number(given.value);
    if (!plain) {
      return failure_answer(InvalidInput, msg::fill(text::not_a_number, given.name, input_repr(given.value)));
    }
    number = *plain;
  } else {
    number = TRY(read_kind_quantity(given.name, given.value, *kind)).si;
  }
  if (written && written->text.size() <= longest_kept_text) read_texts().put(*written, number);
  return number;
}

// ---------------------------------------------------------------------------------
// 3. Given inputs

// A later value of a name replaces the earlier one in its place. A request names a few
// inputs, so a walk finds the name sooner than a tree would.
void set_si(std::vector<SiEntry>& si, const std::string& name, double number) {
  for (SiEntry& entry : si) {
    if (entry.first == name) {
      entry.second = number;
      return;
    }
  }
  si.emplace_back(name, number);
}

Answer unknown_input_answer(const pack::Procedure& procedure, std::string_view name, std::string_view key) {
  std::vector<std::string> listing;
  for (const pack::ProcInput& input : procedure.inputs) {
    listing.push_back(msg::fill(text::input_listing, input.symbol, input.meaning));
  }
  return failure_answer(InvalidInput, msg::fill(text::not_an_input, name, key, joined(listing, ", ")));
}

zelq::Result<void, Answer> read_coerced(const pack::ProcInput& input, const lib::NamedInput& given,
                                        ReadInputs& read) {
  coerce::Result<py::ProcArg> arg = coerce::coerce_input(input, given.value);
  if (!arg.ok()) {
    const std::optional<std::string>& message = arg.error().message;
    if (message) return failure_answer(InvalidInput, msg::fill(text::coercion_refused, *message));
    return failure_answer(InvalidInput,
                          msg::fill(text::wrong_shape, given.name, input.type_text, input_repr(given.value)));
  }
  read.args.set(given.name, std::move(arg).value());
  return {};
}

zelq::Result<void, Answer> read_number_input(const pack::Pack& domain, const pack::ProcInput& input,
                                             const lib::NamedInput& given, ReadInputs& read) {
  // A plain number, or a quantity of a kind the pack knows.
  const pack::Kind* kind = nullptr;
  if (input.kind_class != pack::KindClass::PlainNumber) {
    const auto found = domain.kinds.find(input.kind);
    if (found != domain.kinds.end()) kind = &found->second;
  }
  const double si = TRY(read_given_number(given, kind));
  set_si(read.si, given.name, si);
  read.args.set(given.name, py::ProcArg::from_float(si));
  return {};
}

}  // namespace

zelq::Result<ReadInputs, Answer> read_inputs(const pack::Pack& domain, const pack::Procedure& procedure,
                                             std::string_view key, const std::vector<lib::NamedInput>& inputs) {
  ReadInputs read;
  read.si.reserve(inputs.size());
  read.args.reserve(inputs.size());
  for (const lib::NamedInput& given : inputs) {
    const auto input = std::find_if(procedure.inputs.begin(), procedure.inputs.end(),
                                    [&](const pack::ProcInput& candidate) { return candidate.symbol == given.name; });
    if (input == procedure.inputs.end()) return unknown_input_answer(procedure, given.name, key);
    const auto position = static_cast<std::size_t>(input - procedure.inputs.begin());
    if (position < 64) read.given |= std::uint64_t{1} << position;
    if (input->type == pack::InputType::Quantity) {
      TRY(read_number_input(domain, *input, given, read));
    } else if (input->type == pack::InputType::Choice || procedure.native) {
      TRY(read_coerced(*input, given, read));
    } else {
      return failure_answer(InvalidInput, msg::fill(text::type_not_supported, given.name, input->type_text));
    }
  }
  return read;
}

// ---------------------------------------------------------------------------------
// 4. Missing inputs

// An input found given by its position needs no look-up by name; one beyond the first 64,
// or one whose symbol an earlier input repeats, is looked up among the arguments.
std::optional<Answer> missing_inputs_answer(const pack::Procedure& procedure, std::string_view key,
                                            const ReadInputs& read) {
  std::vector<std::string> symbols, meanings;
  for (std::size_t position = 0; position < procedure.inputs.size(); ++position) {
    const pack::ProcInput& input = procedure.inputs[position];
    if (!input.required) continue;
    if (position < 64 && (read.given >> position & 1) != 0) continue;
    if (read.args.find(input.symbol) == read.args.end()) {
      symbols.push_back(input.symbol);
      meanings.push_back(input.meaning);
    }
  }
  if (symbols.empty()) return std::nullopt;
  return failure_answer(NeedsInput, msg::fill(text::missing_inputs, key, joined(symbols, ", "), joined(meanings, "; "),
                                               procedure.structured_example));
}

// ---------------------------------------------------------------------------------
// 5. Quantities

std::optional<Quantity> read_quantity(const lib::InputValue& value, std::string_view default_unit) {
  switch (value.form()) {
    case lib::InputValue::Form::Int: return Quantity{static_cast<double>(value.as_int()), std::string(default_unit)};
    case lib::InputValue::Form::Float: return Quantity{value.as_float(), std::string(default_unit)};
    case lib::InputValue::Form::Json: return std::nullopt;
    case lib::InputValue::Form::Text: break;
  }
  const std::optional<WrittenQuantity> written = written_quantity(value.as_text());
  if (!written) return std::nullopt;
  return Quantity{written->number.value, std::string(written->unit.empty() ? default_unit : written->unit)};
}

zelq::Result<SiQuantity, Answer> read_si_quantity(std::string_view name, const lib::InputValue& value,
                                                  const pack::Kind& kind) {
  const KindQuantity quantity = TRY(read_kind_quantity(name, value, kind));
  return SiQuantity{Quantity{quantity.number, std::string(quantity.unit)}, quantity.si};
}

Answer cannot_read_answer(std::string_view name, const lib::InputValue& value, const pack::Kind& kind) {
  return failure_answer(InvalidInput, msg::fill(text::cannot_read, name, input_repr(value), kind_words(kind), kind.unit));
}

std::string input_repr(const lib::InputValue& value) { return coerce::value_repr(value); }

}  // namespace engine
