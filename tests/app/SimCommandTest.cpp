#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A small run of the simulator across two worker processes: the data it writes agree with each
// other and do not depend on how many workers played them.
TEST(SimCommand, ASmallRunWritesTheSameDataWhateverTheNumberOfWorkers) {
  std::string sweeps[2];
  for (int jobs : {1, 2}) {
    const fs::path out = fs::temp_directory_path() / ("korvane-sim-test-" + std::to_string(::getpid()) + "-" + std::to_string(jobs));
    fs::remove_all(out);
    const std::string command = std::string(KORVANE_SIM_EXE) + " --jobs " + std::to_string(jobs) +
                                " --seeds 2 --careers 1 --career-bots best --max-races 4 --first-stage 1 --last-stage 2"
                                " --bots best,never --no-charts --out " + out.string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    sweeps[jobs - 1] = Read(out / "sweep.csv");
    const nlohmann::json summary = nlohmann::json::parse(Read(out / "summary.json"));
    ASSERT_EQ(summary.at("stages").size(), 2u);
    // Win rates agree with the rows of sweep.csv.
    std::istringstream rows(sweeps[jobs - 1]);
    std::string line;
    std::getline(rows, line);
    int bestWins[3] = {}, lines = 0;
    while (std::getline(rows, line)) {
      ++lines;
      std::stringstream cells(line);
      std::string stage, bot, seed, place;
      std::getline(cells, stage, ',');
      std::getline(cells, bot, ',');
      std::getline(cells, seed, ',');
      std::getline(cells, place, ',');
      if (bot == "best" && place == "1") ++bestWins[std::stoi(stage)];
    }
    EXPECT_EQ(lines, 8) << "2 stages x 2 bots x 2 seeds";
    for (int stage = 1; stage <= 2; ++stage)
      EXPECT_DOUBLE_EQ(summary["stages"][stage - 1]["win_best"].get<double>(), 50.0 * bestWins[stage]);
    EXPECT_EQ(summary.at("careers").at("best").at("careers"), 1);
    // The bound of stage 1 (four roads at the car's 34 m/s, three pathways at the bike's 30),
    // worked out from the tables.
    EXPECT_NEAR(summary["stages"][0]["bound"].get<double>(), 1.5 * (4 * 50.0 / 34 + 3 * 50.0 / 30) + 3, 1e-3);
    // The tries on each stage agree with the career's rows: a visit is the races in a row on one
    // stage; its first race is its first try.
    std::istringstream careerRows(Read(out / "career.csv"));
    std::getline(careerRows, line);
    int visits = 0, previousStage = 0, firstTries = 0, firstWins = 0;
    for (int tryOnStage = 0; std::getline(careerRows, line);) {
      std::stringstream cells(line);
      std::string bot, seed, race, stage, place;
      for (std::string* cell : {&bot, &seed, &race, &stage, &place}) std::getline(cells, *cell, ',');
      tryOnStage = std::stoi(stage) == previousStage ? tryOnStage + 1 : 1;
      if (tryOnStage == 1) {
        ++visits;
        ++firstTries;
        firstWins += place == "1" ? 1 : 0;
      }
      previousStage = std::stoi(stage);
    }
    const nlohmann::json& best = summary["careers"]["best"];
    EXPECT_EQ(best["stage_visits"].get<int>(), visits);
    EXPECT_EQ(best["won_by_try"][0]["tries"].get<int>(), firstTries);
    EXPECT_DOUBLE_EQ(best["won_by_try"][0]["won_percent"].get<double>(), 100.0 * firstWins / firstTries);
    EXPECT_TRUE(fs::exists(out / "index.html"));
    EXPECT_TRUE(fs::exists(out / "career.csv"));
    fs::remove_all(out);
  }
  EXPECT_EQ(sweeps[0], sweeps[1]);
}

}  // namespace
