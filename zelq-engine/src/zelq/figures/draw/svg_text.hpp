#pragma once
// The element-template writer that every figure kind shares.
//
// A template is literal text with "{}" placeholders. "{}" takes the argument after the one
// the placeholder before it took (the first takes argument 0); "{N}" takes argument N.
// ":.P" after the argument number ("{:.1}", "{0:.1}") writes a number in fixed notation
// with P decimals, correctly rounded; a number in a plain slot is written in its shortest
// form ("96", not "96.0"). Text arguments are copied as they are: callers escape them.

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace figures {

class FigureTextArg {
 public:
  FigureTextArg(std::string_view text) : value_(text) {}
  FigureTextArg(const std::string& text) : value_(std::string_view(text)) {}
  FigureTextArg(const char* text) : value_(std::string_view(text)) {}
  FigureTextArg(double number) : value_(number) {}
  FigureTextArg(int number) : value_(static_cast<double>(number)) {}
  FigureTextArg(std::size_t number) : value_(static_cast<double>(number)) {}

  bool is_number() const { return std::holds_alternative<double>(value_); }
  double number() const { return std::get<double>(value_); }
  std::string_view text() const { return std::get<std::string_view>(value_); }

 private:
  std::variant<std::string_view, double> value_;
};

// The filled template. A number argument that is not finite would write "nan" or "inf"
// into a document that no viewer can place, so the whole element is left out: the result
// is then the empty text. Unlike msg::fill, it numbers slots and rounds numbers, which
// element coordinates and the figures' titles and descriptions both need.
std::string fill_figure_text(std::string_view tmpl, std::initializer_list<FigureTextArg> args);

// Appends the filled template to the body (nothing when an argument is not finite).
void append_element(std::string& body, std::string_view tmpl,
                    std::initializer_list<FigureTextArg> args);

}  // namespace figures
