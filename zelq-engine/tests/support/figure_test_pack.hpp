#pragma once
// A synthetic model for the figure module's tests: capabilities whose bodies compute
// through the runtime's operators, so every solve counts work like a compiled procedure,
// and a fixture that logs every call, gives solves a chosen extra cost, can move a manual
// clock from inside a body, and installs the dispatcher.
//
// Capabilities (keys t_…; later tests add keys and never change an earlier body):
//   t_divider   Vs [V], R1 [ohm], R2 [ohm], k (integer 1..20, optional) →
//               Vout [V], Vdrop [V], I [A], P [W], region (text), ok (yes/no).
//               R1 ≤ 0 is refused; Vs above 1000 V costs 100,000 extra work units.
//   t_probe     shape (choice), x, w (numbers), n (integer), v (vector) → y, flag (yes/no);
//               the shape says how y moves: smooth (x + w + n + sum of v), even (1 at
//               whole even x, else 0), far (1 when |x| ≥ 10 or n ≥ 40), flag (y = x + w,
//               flag = x > 2.2), refuse (every call refused), list (only ys = [x, 2x]).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/figures/plan/budget.hpp"
#include "zelq/figures/plan/knobs.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/work.hpp"
#include "zelq/solve/engine.hpp"

namespace figure_test {

inline constexpr std::string_view pack_text = R"json({
  "relations": [],
  "kinds": {
    "voltage": {"unit": "V", "dim": ["1", "2", "-3", "-1"]},
    "current": {"unit": "A", "dim": ["0", "0", "0", "1"]},
    "resistance": {"unit": "ohm", "dim": ["1", "2", "-3", "-2"]},
    "power": {"unit": "W", "dim": ["1", "2", "-3"]},
    "number": {"unit": "1", "dim": ["0"]},
    "gain": {"unit": "1", "dim": ["0"]}
  },
  "procedures": [
    {"key": "t_divider", "name": "Test divider", "method": "Vout = Vs R2/(R1 + R2)", "primary": "Vout",
     "native": true, "structured_example": "solve('t_divider', Vs='5 V', R1='1000 ohm', R2='1000 ohm')",
     "inputs": [
       {"symbol": "Vs", "kind": "voltage", "meaning": "supply voltage", "type": "number"},
       {"symbol": "R1", "kind": "resistance", "meaning": "upper resistance"},
       {"symbol": "R2", "kind": "resistance", "meaning": "lower resistance"},
       {"symbol": "k", "kind": "number", "meaning": "number of stages", "type": "integer", "min": 1, "max": 20,
        "required": false}],
     "outputs": [
       {"symbol": "Vout", "kind": "voltage", "meaning": "output voltage"},
       {"symbol": "Vdrop", "kind": "voltage", "meaning": "voltage across R1"},
       {"symbol": "I", "kind": "current", "meaning": "divider current"},
       {"symbol": "P", "kind": "power", "meaning": "power of all stages"},
       {"symbol": "region", "kind": "label", "meaning": "output region"},
       {"symbol": "ok", "kind": "flag", "meaning": "current below 10 mA"}]},
    {"key": "t_probe", "name": "Test probe", "method": "by shape", "primary": "y", "native": true,
     "structured_example": "solve('t_probe', shape='smooth', x=2)",
     "inputs": [
       {"symbol": "shape", "kind": "number", "meaning": "how y moves", "type": "choice",
        "choices": ["smooth", "even", "far", "flag", "refuse", "list"]},
       {"symbol": "x", "kind": "number", "meaning": "first amount"},
       {"symbol": "w", "kind": "number", "meaning": "second amount", "required": false},
       {"symbol": "n", "kind": "number", "meaning": "a count", "type": "integer", "required": false},
       {"symbol": "v", "kind": "number", "meaning": "amounts", "type": "vector", "required": false}],
     "outputs": [
       {"symbol": "y", "kind": "gain", "meaning": "response"},
       {"symbol": "flag", "kind": "flag", "meaning": "x above 2.2"},
       {"symbol": "ys", "kind": "number", "meaning": "responses"}]}
  ]})json";

// A monotonic clock that moves only when told.
struct ManualClock {
  std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
  figures::MonotonicClock source() {
    return [this] { return now; };
  }
  void advance_us(std::int64_t microseconds) { now += std::chrono::microseconds(microseconds); }
};

// Arithmetic through the runtime's operators: each step counts one work unit and the
// first failure (the work limit) sticks.
class Calc {
 public:
  double add(double a, double b) { return run(py::add(py::PyValue::from_float(a), py::PyValue::from_float(b))); }
  double sub(double a, double b) { return run(py::sub(py::PyValue::from_float(a), py::PyValue::from_float(b))); }
  double mul(double a, double b) { return run(py::mul(py::PyValue::from_float(a), py::PyValue::from_float(b))); }
  double div(double a, double b) { return run(py::truediv(py::PyValue::from_float(a), py::PyValue::from_float(b))); }
  bool lt(double a, double b) {
    const py::Result<bool> less = py::lt(py::PyValue::from_float(a), py::PyValue::from_float(b));
    if (!less.ok()) failed_ = true;
    return less.ok() && less.value();
  }
  // k counted units, as a costly body spends them.
  void spend(std::uint64_t k) {
    for (std::uint64_t i = 0; i < k && !failed_; ++i) {
      if (!py::check_work().ok()) failed_ = true;
    }
  }
  bool failed() const { return failed_; }

 private:
  double run(const py::Result<py::PyValue>& result) {
    if (!result.ok()) {
      failed_ = true;
      return 0.0;
    }
    const py::Result<double> x = py::to_f64(result.value());
    return x.ok() ? x.value() : 0.0;
  }
  bool failed_ = false;
};

struct Call {
  std::string key;
  py::ArgMap args;
};

inline double arg_float(const py::ArgMap& args, const char* name, double fallback = 0.0) {
  const auto found = args.find(name);
  if (found == args.end()) return fallback;
  if (found->second.is_int()) return static_cast<double>(found->second.as_int());
  return found->second.is_float() ? found->second.as_float() : fallback;
}

inline json::Value number(double x) { return json::Value::number(x); }

class Fixture {
 public:
  Fixture() {
    auto loaded = pack::load_pack_from_text(pack_text);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().text);
    if (loaded.ok()) pack_ = std::move(loaded).value();
    pack_.dispatch = [this](pack::ProcOutcome& out, std::string_view key, const py::ArgMap& args) {
      calls.push_back({std::string(key), args});
      clock.advance_us(clock_step_us);
      if (throw_in_body) throw std::runtime_error("a body that throws");
      Calc calc;
      calc.spend(extra_work);
      body(key, calc, out, args);
      if (calc.failed() && !keep_going_past_limit) out.set_failed();
    };
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  const pack::Pack& pack() const { return pack_; }

  figures::Sampler sampler(std::uint64_t cap = figures::max_samples, std::optional<double> ms = std::nullopt,
                           std::string key = "t_divider") {
    return figures::Sampler(pack_, std::move(key), std::nullopt, cap, ms, clock.source());
  }

  // The work units that one solve of these inputs counts with the current settings.
  std::uint64_t solve_cost(std::string_view key, const std::vector<lib::NamedInput>& inputs) {
    const std::uint64_t before = py::work_counter;
    (void)engine::solve(pack_, key, inputs, std::nullopt);
    calls.pop_back();
    return py::work_counter - before;
  }

  ManualClock clock;
  std::vector<Call> calls;
  std::uint64_t extra_work = 0;        // spent by every body before it computes
  std::int64_t clock_step_us = 0;      // every call moves the clock this far
  bool throw_in_body = false;          // every call throws a C++ exception
  bool keep_going_past_limit = false;  // a body that hit the limit still answers

 private:
  static void body(std::string_view key, Calc& calc, pack::ProcOutcome& out, const py::ArgMap& args) {
    if (key == "t_divider") return divider(calc, out, args);
    if (key == "t_probe") return probe(calc, out, args);
    out.set_failed();
  }

  static void probe(Calc& calc, pack::ProcOutcome& out, const py::ArgMap& args) {
    const std::string shape = args.at("shape").as_str();
    const double x = arg_float(args, "x");
    const double w = arg_float(args, "w");
    const double n = arg_float(args, "n");
    if (shape == "refuse") return out.set_refused("refused");
    if (shape == "list") {
      return out.set_solved({{"ys", json::Value(json::Array{number(x), number(calc.mul(2.0, x))})}}, 0.0);
    }
    double y = 0.0;
    if (shape == "smooth") {
      y = calc.add(calc.add(x, w), n);
      if (const auto v = args.find("v"); v != args.end())
        for (const double entry : v->second.as_vector()) y = calc.add(y, entry);
    } else if (shape == "even") {
      y = x == std::trunc(x) && std::fmod(x, 2.0) == 0.0 ? 1.0 : 0.0;
    } else if (shape == "far") {
      y = !calc.lt(std::fabs(x), 10.0) || !calc.lt(n, 40.0) ? 1.0 : 0.0;
    } else if (shape == "flag") {
      y = calc.add(x, w);
    }
    const bool flag = shape == "flag" && calc.lt(2.2, x);
    out.set_solved({{"y", number(y)}, {"flag", json::Value(flag)}}, 0.0);
  }

  static void divider(Calc& calc, pack::ProcOutcome& out, const py::ArgMap& args) {
    const double vs = arg_float(args, "Vs");
    const double r1 = arg_float(args, "R1");
    const double r2 = arg_float(args, "R2");
    const double k = arg_float(args, "k", 1.0);
    if (!calc.lt(0.0, r1)) return out.set_refused("R1 must be positive");
    if (calc.lt(1000.0, vs)) calc.spend(100'000);
    const double total = calc.add(r1, r2);
    const double vout = calc.div(calc.mul(vs, r2), total);
    const double current = calc.div(vs, total);
    const double power = calc.mul(calc.mul(vs, current), k);
    const std::string region = calc.lt(vout, 1.0) ? "low" : "high";
    const bool ok = calc.lt(current, 0.01);
    out.set_solved({{"Vout", number(vout)},
                    {"Vdrop", number(calc.sub(vs, vout))},
                    {"I", number(current)},
                    {"P", number(power)},
                    {"region", json::Value(region)},
                    {"ok", json::Value(ok)}},
                   0.0);
  }

  pack::Pack pack_;
};

inline std::vector<lib::NamedInput> text_inputs(std::initializer_list<std::pair<const char*, const char*>> texts) {
  std::vector<lib::NamedInput> list;
  for (const auto& [name, value] : texts) list.push_back({name, lib::InputValue::text(value)});
  return list;
}

inline std::vector<lib::NamedInput> divider_inputs(const char* vs = "5 V") {
  return text_inputs({{"Vs", vs}, {"R1", "1000 ohm"}, {"R2", "1000 ohm"}});
}

// A knob of the divider's input with the load voltage Vout as its one plotted series.
inline figures::Knob divider_knob(std::string name, double value, std::string unit, std::string label) {
  figures::Knob knob;
  knob.name = std::move(name);
  knob.value = value;
  knob.unit_as_written = unit;
  knob.display_unit = std::move(unit);
  knob.label = std::move(label);
  knob.series = {figures::OutputRef::whole("Vout")};
  return knob;
}

}  // namespace figure_test
