/*
 * Lookup and registration of the per-kind tables, and the pair hooks asked in order.
 */
#include "zelq/runtime/kind_ops.hpp"

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/messages.hpp"

namespace py {

const KindOps& payload_ops(const PyValue& value) {
  const KindOps* ops = kind_ops(value.kind());
  if (ops == nullptr) zelq::stop_thread(msg::fill(text::no_kind_table, value.type_name()));
  return *ops;
}

void register_kind_ops(Kind kind, const KindOps& ops) {
  if (kind != Kind::Expr && kind != Kind::Poly) {
    zelq::stop_thread(msg::fill(text::runtime_kind_table, type_name(kind)));
  }
  const KindOps*& slot = kinds_detail::tables[static_cast<std::size_t>(kind)];
  // Registering the same table again passes; only a different table stops the thread.
  if (slot != nullptr && slot != &ops) zelq::stop_thread(msg::fill(text::second_kind_table, type_name(kind)));
  slot = &ops;
}

HandlerAnswer ask_binary_hooks(const PyValue& a, const PyValue& b, BinaryOp op) {
  // Kinds neither operand has, and tables without a binary slot, are skipped; the first answer
  // wins.
  for (Kind kind : hook_kinds) {
    if (a.kind() != kind && b.kind() != kind) continue;
    const KindOps* ops = kind_ops(kind);
    if (!ops->binary) continue;
    if (HandlerAnswer answer = ops->binary(a, b, op)) return answer;
  }
  return std::nullopt;
}

}  // namespace py
