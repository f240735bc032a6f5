// Cost of answers whose texts are all new, as a user's are: every request line of each
// file is answered once with engine::solve_json, so the per-thread memos meet each text
// for the first time. The first file only warms up (model built, memory and memos
// filled); the result is the best of the other files.
//
//   velmor_solve_files FILE...
//
// The first line starts with the best file's microseconds per request; the lines after
// it give each file's figure. A request not answered "SOLVED" is counted and reported on
// standard error, since an early refusal would pass for a fast answer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "zelq/solve/engine.hpp"

namespace {

std::optional<std::vector<std::string>> request_lines(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

struct FileRun {
  double microseconds_per_request = 0.0;
  std::size_t not_solved = 0;
};

FileRun answer_all(const pack::Pack& domain, const std::vector<std::string>& requests) {
  constexpr std::string_view solved_lead = R"({"outcome":"SOLVED")";
  FileRun run;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& request : requests) {
    const std::string answer = engine::solve_json(domain, request);
    if (!answer.starts_with(solved_lead)) ++run.not_solved;
  }
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  run.microseconds_per_request = spent.count() / static_cast<double>(requests.size());
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velmor_solve_files WARM-UP-FILE FILE...\n");
    return 2;
  }
  std::vector<std::vector<std::string>> files;
  for (int i = 1; i < argc; ++i) {
    std::optional<std::vector<std::string>> lines = request_lines(argv[i]);
    if (!lines || lines->empty()) {
      std::fprintf(stderr, "velmor_solve_files: no requests in %s\n", argv[i]);
      return 2;
    }
    files.push_back(std::move(*lines));
  }
  const pack::Pack& domain = electronics_engineering::model();
  std::vector<FileRun> runs;
  std::size_t not_solved = 0;
  for (const std::vector<std::string>& requests : files) {
    runs.push_back(answer_all(domain, requests));
    not_solved += runs.back().not_solved;
  }
  double best = runs[1].microseconds_per_request;
  for (std::size_t i = 2; i < runs.size(); ++i) best = std::min(best, runs[i].microseconds_per_request);
  std::printf("%.3f us per request, best of %zu files after the warm-up\n", best, runs.size() - 1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::printf("%s: %.3f us per request (%zu requests)%s\n", argv[i + 1], runs[i].microseconds_per_request,
                files[i].size(), i == 0 ? ", warm-up" : "");
  }
  if (not_solved != 0) {
    std::fprintf(stderr, "velmor_solve_files: %zu requests not answered SOLVED\n", not_solved);
    return 1;
  }
  return 0;
}
