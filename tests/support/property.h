// What every seeded property shares: its seed, its count of cases, a generator of its own for each case
// (so that one case can be replayed alone), the cases its precondition discards, and the line that says
// where a failure lies. Header only and without Qt, so that every test program can use it.
//
//   MORVELL_PROPERTY_SEED=S   every property draws from seed S instead of its own fixed seed
//   MORVELL_PROPERTY_CASE=I   every property runs its case I alone (with the seed it printed)
//   <the property's count variable>=N   N cases instead of the suite's count
//
// Each property stands in tests/properties.list, which scripts/fuzz.sh reads (--long: twenty times the
// suite's count).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace morvell::property {

// The seed of a property: MORVELL_PROPERTY_SEED when it is set, else the property's own fixed seed.
inline uint64_t seed(uint64_t fixed) {
  if (const char* text = std::getenv("MORVELL_PROPERTY_SEED"); text && *text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (end && *end == '\0') return value;
    ADD_FAILURE() << "MORVELL_PROPERTY_SEED is not a whole number: " << text;
  }
  return fixed;
}

// The count of cases: the count variable when it holds a positive whole number, else the suite's count.
inline int cases(const char* variable, int suite_count) {
  if (const char* text = std::getenv(variable); text && *text) {
    const int n = std::atoi(text);
    if (n > 0) return n;
  }
  return suite_count;
}

// The one case to run alone (MORVELL_PROPERTY_CASE), or -1 to run them all.
inline long single_case() {
  if (const char* text = std::getenv("MORVELL_PROPERTY_CASE"); text && *text) return std::atol(text);
  return -1;
}

// A generator of case `index` of the property drawing from `seed`, independent of every other case, so
// that the case can be replayed alone (splitmix64 of the two).
inline std::mt19937_64 generator(uint64_t seed, uint64_t index) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ull * (index + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return std::mt19937_64(z ^ (z >> 31));
}

// One run of a property: its seed and count, the cases it runs, the ones its precondition discards (with
// why) and the ones it checked. On destruction it prints a line of figures and fails the test where more
// than a tenth of the cases run were discarded: a property that discards much checks little.
//
//   property::Run run("OutlineProperty", "MORVELL_OUTLINE_PROPERTY_CASES", 300, 46);
//   for (int i = 0; i < run.cases(); ++i) {
//     if (!run.wanted(i)) continue;
//     auto rng = run.rng(i);
//     ... if (!precondition) { run.discard("why"); continue; }
//     ... EXPECT_...(...) << run.where(i) << ...;
//     run.checked();
//   }
class Run {
 public:
  Run(std::string name, const char* count_variable, int suite_count, uint64_t fixed_seed)
      : name_(std::move(name)), seed_(property::seed(fixed_seed)),
        cases_(property::cases(count_variable, suite_count)), only_(single_case()) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  ~Run() {
    std::ostringstream line;
    line << name_ << ": seed " << seed_ << ", " << run_ << " cases run, " << checked_ << " checked, " << discarded_
         << " discarded";
    for (const auto& [why, n] : reasons_) line << "; " << n << " " << why;
    std::printf("[property] %s\n", line.str().c_str());
    std::fflush(stdout);
    if (discarded_ * 10 > run_)
      ADD_FAILURE() << name_ << " discarded " << discarded_ << " of " << run_
                    << " cases (more than a tenth): its generator makes states the precondition refuses";
  }

  uint64_t seed() const { return seed_; }
  int cases() const { return cases_; }

  // Whether case i runs (all do, unless MORVELL_PROPERTY_CASE names one); counts the cases run.
  bool wanted(int i) {
    if (only_ >= 0 && i != only_) return false;
    ++run_;
    return true;
  }

  // The generator of case i (independent of the cases before it).
  std::mt19937_64 rng(int i) const { return generator(seed_, uint64_t(i)); }

  // Where case i lies and how to run it alone: for every failure message.
  std::string where(int i) const {
    std::ostringstream s;
    s << name_ << " seed " << seed_ << " case " << i << " (alone: MORVELL_PROPERTY_SEED=" << seed_
      << " MORVELL_PROPERTY_CASE=" << i << ")";
    return s.str();
  }

  // The case's precondition refused it (the windows' own checks): counted with why.
  void discard(const std::string& why) {
    ++discarded_;
    ++reasons_[why];
  }
  // The case was checked.
  void checked() { ++checked_; }

  int run_count() const { return run_; }
  int checked_count() const { return checked_; }
  int discarded_count() const { return discarded_; }

 private:
  std::string name_;
  uint64_t seed_;
  int cases_;
  long only_;
  int run_ = 0;
  int checked_ = 0;
  int discarded_ = 0;
  std::map<std::string, int> reasons_;
};

}  // namespace morvell::property
