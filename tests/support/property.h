// What every seeded property shares: its seed, its count of cases, a generator of its own for each case
// (so that one case can be replayed alone), the cases its precondition discards, and the line that says
// where a failure lies and how to run that case alone. Header only and without Qt, so that every test
// program can use it.
//
//   MORVELL_PROPERTY_SEED=S   every property draws from seed S instead of its own fixed seed
//   MORVELL_PROPERTY_CASE=I   every property runs its case I alone (with the seed it printed)
//   <the property's count variable>=N   N cases instead of the suite's count
//
// Each property stands in scripts/properties.list with its count variable and the suite's count, which
// scripts/fuzz.sh reads (--long: twenty times the suite's count); a property whose count variable is not
// listed there, or listed with another suite count, fails (so a new property is in the long run the day
// it is written).
#pragma once

#include <errno.h>  // program_invocation_short_name

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace morvell::property {

// A whole number that is the whole of an environment variable's text; false where it is unset or empty.
// A text that is set but no whole number fails the test that asked, so that a long run with a mistyped
// count or seed does not quietly run the suite's.
inline bool whole_number_of(const char* variable, unsigned long long& value) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 0);
  if (*text == '-' || errno != 0 || !end || *end != '\0') {
    ADD_FAILURE() << variable << " is not a whole number: \"" << text << "\"";
    return false;
  }
  value = v;
  return true;
}

// The seed of a property: MORVELL_PROPERTY_SEED when it is set, else the property's own fixed seed.
inline uint64_t seed(uint64_t fixed) {
  unsigned long long value = 0;
  return whole_number_of("MORVELL_PROPERTY_SEED", value) ? uint64_t(value) : fixed;
}

// The count of cases: the count variable when it is set (a whole number above 0), else the suite's count.
inline int cases(const char* variable, int suite_count) {
  unsigned long long value = 0;
  if (!whole_number_of(variable, value)) return suite_count;
  if (value == 0 || value > 100000000ull) {
    ADD_FAILURE() << variable << " must lie between 1 and 100000000 cases: " << value;
    return suite_count;
  }
  return int(value);
}

// The one case to run alone (MORVELL_PROPERTY_CASE), or -1 to run them all.
inline long single_case() {
  unsigned long long value = 0;
  if (!whole_number_of("MORVELL_PROPERTY_CASE", value)) return -1;
  return value > 100000000ull ? 100000000L : long(value);
}

// A generator of case `index` of the property drawing from `seed`, independent of every other case, so
// that the case can be replayed alone (splitmix64 of the two).
inline std::mt19937_64 generator(uint64_t seed, uint64_t index) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ull * (index + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return std::mt19937_64(z ^ (z >> 31));
}

// The suite's count that the list of properties gives the count variable, or -1 where the list does not
// name it (0 where the list itself cannot be read: the check is then left out).
#if defined(MORVELL_SOURCE_DIR)
#define MORVELL_PROPERTY_LIST MORVELL_SOURCE_DIR "/scripts/properties.list"
#elif defined(PROJECT_SOURCE_DIR)
#define MORVELL_PROPERTY_LIST PROJECT_SOURCE_DIR "/scripts/properties.list"
#endif
inline int listed_suite_count(const char* variable) {
#ifdef MORVELL_PROPERTY_LIST
  std::ifstream list(MORVELL_PROPERTY_LIST);
  if (!list) return 0;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream words(line);
    std::string folder, program, listed, suite;
    if (!(words >> folder >> program >> listed >> suite) || folder[0] == '#') continue;
    if (listed == variable) return std::atoi(suite.c_str());
  }
  return -1;
#else
  (void)variable;
  return 0;
#endif
}

// One run of a property: its seed and count, the cases it runs, the ones its precondition discards (with
// why) and the ones it checked. On destruction it prints a line of figures and fails the test where more
// than a tenth of the cases run were discarded: a property that discards much checks little.
//
//   property::Run run("OutlineProperty", "MORVELL_OUTLINE_PROPERTY_CASES", 300, 46);
//   for (int i = 0; i < run.cases(); ++i) {
//     if (!run.wanted(i)) continue;
//     auto rng = run.rng(i);
//     SCOPED_TRACE(run.where(i));
//     ... if (!precondition) { run.discard("why"); continue; }
//     ... EXPECT_...(...) << ...;
//     run.checked();
//   }
class Run {
 public:
  Run(std::string name, const char* count_variable, int suite_count, uint64_t fixed_seed)
      : name_(std::move(name)), seed_(property::seed(fixed_seed)),
        cases_(property::cases(count_variable, suite_count)), only_(single_case()) {
    const int listed = listed_suite_count(count_variable);
    if (listed < 0)
      ADD_FAILURE() << name_ << ": its count variable " << count_variable
                    << " is not in scripts/properties.list, so the long run would leave it out";
    else if (listed > 0 && listed != suite_count)
      ADD_FAILURE() << name_ << ": scripts/properties.list gives " << count_variable << " a suite count of "
                    << listed << ", the property runs " << suite_count;
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  ~Run() {
    std::ostringstream line;
    line << name_ << ": seed " << seed_ << ", " << run_ << " cases run, " << checked_ << " checked, " << discarded_
         << " discarded";
    for (const auto& [why, n] : reasons_) line << "; " << n << " " << why;
    std::printf("[property] %s\n", line.str().c_str());
    std::fflush(stdout);
    if (run_ == 0)
      ADD_FAILURE() << name_ << " ran no case" << (only_ >= 0 ? " (the case asked for lies beyond its cases)" : "");
    // One case replayed alone may be one the precondition discards; the share is judged on a whole run.
    if (only_ < 0 && discarded_ * 10 > run_)
      ADD_FAILURE() << name_ << " discarded " << discarded_ << " of " << run_
                    << " cases (more than a tenth): its generator makes states the precondition refuses";
  }

  uint64_t seed() const { return seed_; }
  // The number of cases to loop over: the count, or up to the case asked for alone where that lies beyond.
  int cases() const { return only_ >= cases_ ? int(only_) + 1 : cases_; }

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
      << " MORVELL_PROPERTY_CASE=" << i << " ./" << program_invocation_short_name;
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
      s << " --gtest_filter=" << test->test_suite_name() << "." << test->name();
    s << ")";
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
