#include "zelq/runtime/kind_ops.hpp"

namespace py {

const KindOps& payload_ops(const PyValue& value) {
  const KindOps* ops = kind_ops(value.kind());
  if (ops == nullptr) zelq::stop_thread(std::string("no kind table for ") + value.type_name());
  return *ops;
}

HandlerAnswer ask_binary_hooks(const PyValue& a, const PyValue& b, std::string_view op) {
  for (Kind kind : hook_kinds) {
    if (a.kind() != kind && b.kind() != kind) continue;
    const KindOps* ops = kind_ops(kind);
    if (!ops->binary) continue;
    if (HandlerAnswer answer = ops->binary(a, b, op)) return answer;
  }
  return std::nullopt;
}

}  // namespace py
