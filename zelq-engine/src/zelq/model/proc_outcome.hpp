#pragma once
// The outcome of one compiled procedure call, as the domain library's dispatcher writes
// it and the procedure runner reads it: the outputs with the re-evaluation residual, a
// refusal with its message for the user, or a failure without content.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelq/model/messages.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"

namespace pack {

// One output: its symbol and its JSON value, as the first evaluation produced it.
using ComputedOutput = std::pair<std::string, json::Value>;

// A relative residual at most this large passes the check of a computed result: the
// runner's threshold for a procedure's outputs, the wrapper's for its diagnostic line and
// the relation path's for a solution.
inline constexpr double max_residual = 1e-9;

struct ProcSolved {
  std::vector<ComputedOutput> outputs;  // in the order of the body's result dictionary
  // How far a second evaluation of the same inputs differs: 0.0 when they agree; may be
  // any positive number, +infinity or NaN. The runner accepts at most max_residual.
  double residual = 0.0;
  bool operator==(const ProcSolved&) const = default;
};

struct ProcRefused {
  std::string message;  // the refusal text, without the procedure's name
  bool operator==(const ProcRefused&) const = default;
};

struct ProcFailed {
  bool operator==(const ProcFailed&) const = default;
};

struct ProcOutcome {
  std::variant<ProcFailed, ProcSolved, ProcRefused> state;  // Failed until written

  bool is_failed() const { return std::holds_alternative<ProcFailed>(state); }
  bool is_solved() const { return std::holds_alternative<ProcSolved>(state); }
  bool is_refused() const { return std::holds_alternative<ProcRefused>(state); }
  // Reading another variant is a programming error that stops the thread.
  const ProcSolved& solved() const { return get<ProcSolved>(); }
  const ProcRefused& refused() const { return get<ProcRefused>(); }

  void set_failed() { state = ProcFailed{}; }
  void set_solved(std::vector<ComputedOutput> outputs, double residual) {
    state = ProcSolved{std::move(outputs), residual};
  }
  void set_refused(std::string message) { state = ProcRefused{std::move(message)}; }

  bool operator==(const ProcOutcome&) const = default;

 private:
  template <class T>
  const T& get() const {
    if (!std::holds_alternative<T>(state)) zelq::stop_thread(model::text::outcome_variant);
    return std::get<T>(state);
  }
};

}  // namespace pack
