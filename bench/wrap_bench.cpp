// Cost of wrapping the window's texts, which happens on the window thread in every frame
// for every wrapped label: an answer's equation line, a capability's purpose, a long
// explanation, a value line of four styled sections and a question whose words are joined
// by zero-width spaces, measured with the window's own fonts at the width of the answer
// column in the smallest window (300 px) and in a wide one (640 px). The last cases wrap
// texts of 20,000 to 200,000 characters that no window shows, a number followed by a run
// of closing brackets, to show that the time grows with the text and not faster.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

#include "velmor/draw/fonts.hpp"
#include "velmor/draw/wrap.hpp"

namespace {

constexpr const char* equation_line = "Effective number of bits (ENOB) from SINAD: ENOB = (SINAD - 1.76)/6.02";
constexpr const char* purpose =
    "The effective number of bits of a converter from its measured SINAD (IEEE 1241: ENOB = (SINAD - 1.76)/6.02) "
    "and the bits lost against its nominal resolution.";
constexpr const char* explanation =
    "With Vin = 20 V and Rs = 220 ohm the series resistor carries I_s = (Vin - Vz)/Rs = 0.04545 A. The load takes "
    "I_L = Vz/RL = 0.01 A at Vz = 10 V, so the Zener diode carries the rest, I_z = I_s - I_L = 0.03545 A, and "
    "dissipates P_z = Vz x I_z = 0.3545 W. The regulator holds its output while I_z stays above the knee current "
    "(I_zk = 0.001 A for a small diode), that is for loads down to RL >= 212.8 ohm; below that the output falls "
    "(Vout = Vin x RL/(Rs + RL)). The resistor dissipates P_Rs = I_s^2 x Rs = 0.4545 W, 56 % of the input power "
    "Pin = Vin x I_s = 0.9091 W, and the efficiency of the regulator is Pout/Pin = 11 %.";
// A question as the window echoes it, its first words joined by zero-width spaces.
constexpr const char* joined_question =
    "Your question: please\u200Bcompute\u200Bthe\u200Beffective\u200Bnumber\u200Bof\u200Bbits\u200Bof\u200Bmy"
    "\u200Bconverter\u200Bnow\u200Bthanks\u200Ba\u200Blot, for SINAD = 74 dB and n = 14";

// The toolkit with the window's fonts, current while it lives.
class Fonts {
 public:
  Fonts() : context_(ImGui::CreateContext()) {
    ImGui::GetIO().IniFilename = nullptr;
    draw::install_fonts(*context_);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~Fonts() { ImGui::DestroyContext(context_); }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Widths in a family at a size, as the window measures them.
  static draw::Measure measure(draw::Family family, float size) {
    const draw::FamilyFont font = draw::family_font(family, size).value();
    return [font](std::string_view text) {
      return font.font->CalcTextSizeA(font.pixel_size, FLT_MAX, -1.0f, text.data(), text.data() + text.size()).x;
    };
  }

 private:
  ImGuiContext* context_;
};

void wrap_one_text(benchmark::State& state, const char* text, draw::Family family, float size) {
  const Fonts fonts;
  const draw::Measure measure = Fonts::measure(family, size);
  const auto width = static_cast<float>(state.range(0));
  for (auto _ : state) {
    std::string lines = draw::wrap_text(text, width, measure);
    benchmark::DoNotOptimize(lines);
  }
}

void wrap_value_line(benchmark::State& state) {
  const Fonts fonts;
  const draw::Measure mono = Fonts::measure(draw::Family::Monospace, 17.0f);
  const std::vector<draw::WrapRun> runs{{"I_z", mono},
                                        {" = ", mono},
                                        {"0.035454545454545455", Fonts::measure(draw::Family::Bold, 19.0f)},
                                        {" A", Fonts::measure(draw::Family::Proportional, 16.0f)}};
  const auto width = static_cast<float>(state.range(0));
  for (auto _ : state) {
    std::vector<draw::WrapPiece> pieces = draw::wrap_runs(runs, width);
    benchmark::DoNotOptimize(pieces);
  }
}

BENCHMARK_CAPTURE(wrap_one_text, equation_line, equation_line, draw::Family::Proportional, 12.0f)
    ->Arg(300)
    ->Arg(640)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wrap_one_text, purpose, purpose, draw::Family::Proportional, 14.5f)
    ->Arg(300)
    ->Arg(640)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wrap_one_text, explanation, explanation, draw::Family::Proportional, 14.5f)
    ->Arg(300)
    ->Arg(640)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wrap_one_text, joined_question, joined_question, draw::Family::MathItalic, 14.5f)
    ->Arg(300)
    ->Arg(640)
    ->Unit(benchmark::kMicrosecond);
// A number and a run of state.range(0) closing brackets: the run is a word that might be
// the number's unit with its closing marks, and a word far wider than the line, broken at
// characters.
void wrap_bracket_run(benchmark::State& state, const char* number, char bracket) {
  const Fonts fonts;
  const draw::Measure measure = Fonts::measure(draw::Family::Proportional, 14.5f);
  const std::string text = number + std::string(static_cast<std::size_t>(state.range(0)), bracket);
  for (auto _ : state) {
    std::string lines = draw::wrap_text(text, 300.0f, measure);
    benchmark::DoNotOptimize(lines);
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(wrap_value_line)->Arg(200)->Arg(640)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wrap_bracket_run, round, "1 ", ')')
    ->RangeMultiplier(10)
    ->Range(20000, 200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wrap_bracket_run, square, "000 ", ']')
    ->RangeMultiplier(10)
    ->Range(20000, 200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
