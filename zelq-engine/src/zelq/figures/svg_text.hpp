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

class TemplateArg {
 public:
  TemplateArg(std::string_view text) : value_(text) {}
  TemplateArg(const std::string& text) : value_(std::string_view(text)) {}
  TemplateArg(const char* text) : value_(std::string_view(text)) {}
  TemplateArg(double number) : value_(number) {}
  TemplateArg(int number) : value_(static_cast<double>(number)) {}
  TemplateArg(std::size_t number) : value_(static_cast<double>(number)) {}

  bool is_number() const { return std::holds_alternative<double>(value_); }
  double number() const { return std::get<double>(value_); }
  std::string_view text() const { return std::get<std::string_view>(value_); }

 private:
  std::variant<std::string_view, double> value_;
};

// The filled template. A number argument that is not finite would write "nan" or "inf"
// into a document that no viewer can place, so the whole element is left out: the result
// is then the empty text.
std::string fill_template(std::string_view tmpl, std::initializer_list<TemplateArg> args);

// Appends the filled template to the body (nothing when an argument is not finite).
void append_element(std::string& body, std::string_view tmpl,
                    std::initializer_list<TemplateArg> args);

}  // namespace figures
