#pragma once
// The recursion guard of the operations that walk into containers (repr, equality): a
// container that holds itself would otherwise be walked without end, and very deep
// nesting would exhaust the stack.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace py {

// Marks `key` as being walked for the guard's lifetime on the given per-thread path. The
// visit is refused when the key is already on the path or the path is max_depth long;
// a refused visit leaves the path unchanged.
template <class Key>
class VisitGuard {
 public:
  VisitGuard(std::vector<Key>& path, const Key& key, std::size_t max_depth) : path_(path) {
    refused_ = path_.size() >= max_depth || std::find(path_.begin(), path_.end(), key) != path_.end();
    if (!refused_) path_.push_back(key);
  }
  ~VisitGuard() {
    if (!refused_) path_.pop_back();
  }
  VisitGuard(const VisitGuard&) = delete;
  VisitGuard& operator=(const VisitGuard&) = delete;

  bool refused() const { return refused_; }

 private:
  std::vector<Key>& path_;
  bool refused_ = false;
};

}  // namespace py
