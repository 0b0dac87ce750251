// The seeds the fuzzing starts from (fuzz/seeds for the design-file target, fuzz/reader_seeds for the
// readers' target): each is a file the program reads today, so that the fuzzing starts inside the reader
// instead of at its first refusal, and together they reach every geometry-manager mode and the values that
// take the refresh down its other paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "design_file.h"
#include "life_and_damage.h"
#include "rack_database.h"
#include "search_result_file.h"
#include "startup_values.h"

namespace morvell {
namespace {

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files directly in a folder of the corpus (the kept cases below it have a test of their own).
std::vector<std::filesystem::path> seeds_in(const char* folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MORVELL_SOURCE_DIR) + "/" + folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

// The design the fuzz target starts each input from.
std::unique_ptr<DesignData> fuzz_start() {
  auto d = std::make_unique<DesignData>();
  set_startup_values(*d);
  d->load_case_count = 1;
  d->load_case_table[0] = LoadCase{2500.0f, 200.0f, 66.666664f, 10.0f};
  d->load_case_fixed_for[0] = 1;
  return d;
}

// Each design seed opens; after the refresh of an opened design it saves, and what it saves opens again
// without a remark as the same design. The seeds hold every geometry-manager mode, the geometry manager
// overridden, spur and helical pairs, tip and edge chamfers, protuberances, typed balls and spans, the
// designer's own constraints, entered S-N curves and nine load cases.
TEST(FuzzCorpus, EveryDesignSeedOpensAndTheSeedsReachEveryPath) {
  std::map<std::string, int> reached;
  int seeds = 0;
  for (const auto& path : seeds_in("fuzz/seeds")) {
    SCOPED_TRACE(path.filename().string());
    ++seeds;
    auto d = fuzz_start();
    const DesignFileResult r = read_design_text(*d, bytes_of(path), "seed.mvl");
    ASSERT_TRUE(r.ok()) << r.message;
    reached["geometry manager mode " + std::to_string(d->geometry_manager_mode) +
            (d->geometry_manager_override ? " overridden" : "")] += 1;
    reached[d->helix_angle > 0 ? "helical" : "spur"] += 1;
    for (int g = 0; g < 2; ++g) {
      if (d->tip_chamfer[g] > 0) reached["tip chamfer"] += 1;
      if (d->edge_chamfer[g] > 0) reached["edge chamfer"] += 1;
      if (d->protuberance[g] > 0) reached["protuberance"] += 1;
      if (!d->sn_estimate[g]) reached["S-N curve entered"] += 1;
    }
    if (!d->default_ball_diameter) reached["typed balls"] += 1;
    if (!d->default_span_teeth) reached["typed spans"] += 1;
    if (!d->constraints_use_defaults) reached["own constraints"] += 1;
    if (d->load_case_count == kLoadCasesUsable) reached["nine load cases"] += 1;
    work_out_opened_design(*d);
    rate_if_ratable(*d);
    const std::string text = design_file_text(*d);
    auto opened = fuzz_start();
    const DesignFileResult again = read_design_text(*opened, text, "saved.mvl");
    ASSERT_TRUE(again.ok()) << again.message;
    EXPECT_EQ(again.note, "");
    EXPECT_EQ(design_file_text(*opened), text);
  }
  EXPECT_GT(seeds, 0);
  for (const char* path : {"geometry manager mode 0", "geometry manager mode 1", "geometry manager mode 2",
                           "geometry manager mode 0 overridden", "helical", "spur", "tip chamfer", "edge chamfer",
                           "protuberance", "S-N curve entered", "typed balls", "typed spans", "own constraints",
                           "nine load cases"})
    EXPECT_GT(reached[path], 0) << "no seed with " << path;
}

// Each reader seed is read whole: a rack database with its racks listed and no damaged record, search
// results whose records are each one a pick can take; the seeds hold racks of pressure angles from 10 to
// 30 degrees, of unequal gears and with protuberances, and records of both search passes.
TEST(FuzzCorpus, EveryReaderSeedIsReadWhole) {
  int racks = 0, usable_records[3] = {0, 0, 0};
  for (const auto& path : seeds_in("fuzz/reader_seeds")) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = bytes_of(path);
    ASSERT_FALSE(bytes.empty());
    const std::string file = "corpus_reader_seed.dat";
    std::ofstream(file, std::ios::binary) << bytes.substr(1);
    if (bytes[0] & 1) {
      SearchResultReader reader(file.c_str());
      DesignPointRecord r;
      while (reader.next(r)) {
        EXPECT_TRUE(design_point_usable(r));
        if (r.search_pass == 1 || r.search_pass == 2) ++usable_records[r.search_pass];
      }
    } else {
      auto d = std::make_unique<DesignData>();
      set_startup_values(*d);
      std::vector<std::string> names;
      RackFiles files;
      files.data = file;
      const RackFileResult read = read_rack_database(*d, names, files);
      EXPECT_EQ(read.damaged_line, 0);
      EXPECT_FALSE(names.empty());
      racks += int(names.size());
    }
    std::filesystem::remove(file);
  }
  EXPECT_GE(racks, 8);
  EXPECT_GT(usable_records[1], 0);
  EXPECT_GT(usable_records[2], 0);
}

}  // namespace
}  // namespace morvell
