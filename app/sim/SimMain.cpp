// korvane-sim: plays many careers and stage sweeps with the real game (the headless runner), in
// worker processes on every core, and writes a designer's report (docs/simulator.md).
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessRunner.h"
#include "StageBounds.h"
#include "data/TableAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "race/GameManager.h"
#include "race/SegmentLibrary.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace Korvane;

namespace {

// One unit of work for a worker process. For a sweep, stage is the stage raced; for a career it is
// the goal that ends the career once won. Only sweeps read level, so careers leave it at 1.
struct Job {
  std::string kind;  // "sweep" or "career"
  std::string bot;
  int stage = 1;
  std::uint32_t seed = 1;
  int level = 1;  // the sweep's upgrade level of both abilities
};

// Any name not listed here, "best" included, gives BestForm.
BotStrategy StrategyNamed(const std::string& name) {
  if (name == "good") return BotStrategy::Good;
  if (name == "casual") return BotStrategy::Casual;
  if (name == "never") return BotStrategy::NeverSwitch;
  return BotStrategy::BestForm;
}

// The keys written here are the ones main reads back when it adds up the results, so the two must
// change together. A racer without a finish time gets null, which main tests for before using the
// number.
json RaceJson(const RaceResult& race) {
  json j = {{"stage", race.stage}, {"place", race.place}, {"gold", race.goldAfter},
            {"booster", race.boosterLevelAfter}, {"cooltime", race.coolTimeLevelAfter}};
  j["time"] = race.finishTime ? json(*race.finishTime) : json(nullptr);
  for (const char* racer : {"AI_1", "AI_2"}) {
    const auto t = race.FinishOf(racer);
    j[racer] = t ? json(*t) : json(nullptr);
  }
  return j;
}

// One job in this process: the real scene, a fresh player's progress of its own.
json RunJob(const Job& job, const fs::path& assets, int maxRaces) {
  // The process id keeps workers apart, and the job's own fields keep apart the jobs that one
  // worker plays in turn.
  const fs::path prefs = fs::temp_directory_path() / fmt::format("korvane-sim-{}-{}-{}-{}-{}.json", ::getpid(), job.kind,
                                                                 job.bot, job.stage, job.seed);
  // A file left under the same name would give the player progress from another run, so the job
  // starts by removing it.
  fs::remove(prefs);
  HeadlessOptions options;
  options.assetsDir = assets;
  options.prefsPath = prefs;
  options.seed = job.seed;
  options.strategy = StrategyNamed(job.bot);
  // Repeats the job's fields in the result, so that main can group results without looking the job
  // up again.
  json out = {{"kind", job.kind}, {"bot", job.bot}, {"stage", job.stage}, {"seed", job.seed}};
  if (job.kind == "sweep") {
    // Starting upgrade levels: a fresh player put on the stage, buying nothing.
    options.stage = job.stage;
    options.meta.buy = UpgradeRule::None;
    options.meta.multiplierEvery = 0;
    // Level 1 is where a fresh player stands, so nothing is written for it. A higher level has to
    // be saved before the game starts, since the run takes its progress from this file.
    if (job.level > 1) {
      engine::Prefs progress(prefs);
      progress.SetInt(GameManager::kBoosterLevelKey, job.level);
      progress.SetInt(GameManager::kCoolTimeLevelKey, job.level);
      if (!progress.Save()) throw std::runtime_error("cannot write " + prefs.string());
    }
  } else {
    // A whole career from stage 1, buying by the bots' documented rule.
    options.races = maxRaces;
    options.untilStageWon = job.stage;
  }
  // A failed run turns into a result with an "error" text. The worker lives on and takes its next
  // job, and main counts the error.
  try {
    const HeadlessReport report = RunHeadless(options);
    json races = json::array();
    for (const RaceResult& race : report.races) races.push_back(RaceJson(race));
    out["races"] = races;
  } catch (const std::exception& e) {
    out["error"] = e.what();
  }
  fs::remove(prefs);
  fs::remove(prefs.string() + ".backup");  // what every save writes beside the file
  return out;
}

// Runs the jobs in `workers` forked processes; results come back in job order.
std::vector<json> RunAll(const std::vector<Job>& jobs, int workers, const fs::path& assets, int maxRaces) {
  // Sized up front, so each result can go straight to its job's index in whatever order the
  // workers finish.
  std::vector<json> results(jobs.size());
  // No more workers than jobs: 8 workers for 3 jobs become 3. With no jobs at all, one worker
  // still starts and ends as soon as its input closes.
  workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));
  // The parent's view of a worker. Job indexes go out through toChild, one JSON line per result
  // comes back through fromChild, and -1 marks an end already closed. buffer keeps the part of a
  // line that has arrived so far, and job is the index being played, empty when the worker has
  // nothing to do.
  struct Worker {
    pid_t pid;
    int toChild, fromChild;
    std::string buffer;
    std::optional<std::size_t> job;
  };
  std::vector<Worker> pool;
  for (int w = 0; w < workers; ++w) {
    // down carries indexes to the worker, up carries results back; in each pair [0] is the reading
    // end and [1] the writing end.
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) throw std::runtime_error("cannot make a pipe for a worker");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start a worker process");
    if (pid == 0) {
      close(down[1]);
      close(up[0]);
      // The fork also copied the parent's ends of the earlier workers' pipes. Left open here, the
      // copied writing ends would keep those workers from seeing the end of their input when the
      // parent closes its own.
      for (const Worker& other : pool) {
        close(other.toChild);
        close(other.fromChild);
      }
      engine::Log::InitForTests();
      FILE* in = fdopen(down[0], "r");
      char line[64];
      // fgets gives null once the parent closes the pipe, which is how a worker learns that no
      // work is left.
      while (in && std::fgets(line, sizeof line, in)) {
        // Only the index travels: the fork gave this process its own copy of the job list.
        const std::size_t index = std::stoul(line);
        // dump() without an indent writes a single line and escapes line breaks inside strings, so
        // the newline added here marks the end of one result.
        const std::string text = RunJob(jobs[index], assets, maxRaces).dump() + "\n";
        // A write to a pipe may take only part of the text, and a long career can exceed what the
        // pipe holds, so the loop goes on from where the last write stopped.
        for (std::size_t done = 0; done < text.size();) {
          const ssize_t n = write(up[1], text.data() + done, text.size() - done);
          if (n <= 0) _exit(1);
          done += static_cast<std::size_t>(n);
        }
      }
      // _exit and not exit: the child must not run the parent's exit handlers or flush output
      // buffers copied by the fork.
      _exit(0);
    }
    // The parent drops the worker's ends. With up[1] closed here, before the next fork, the worker
    // holds the only writing end, so its death shows up as end of file on fromChild.
    close(down[0]);
    close(up[1]);
    pool.push_back({pid, down[1], up[0], {}, std::nullopt});
  }
  std::size_t next = 0, finished = 0;
  const auto start = std::chrono::steady_clock::now();
  // Gives the worker the next job, or closes its input when none is left, which ends its loop. A
  // worker holds one job at a time, so quick ones simply come back for more and the load evens out
  // by itself.
  const auto give = [&](Worker& w) {
    if (next >= jobs.size()) {
      if (w.toChild >= 0) close(w.toChild);
      w.toChild = -1;
      w.job.reset();
      return;
    }
    const std::string line = std::to_string(next) + "\n";
    if (write(w.toChild, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      throw std::runtime_error("a worker stopped listening");
    w.job = next++;
  };
  const auto progress = [&] {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int width = 40;
    // With 15 of 60 jobs done, 40 * 15 / 60 = 10 signs are filled. The max keeps an empty job list
    // from dividing by zero.
    const int filled = static_cast<int>(width * finished / std::max<std::size_t>(1, jobs.size()));
    std::cerr << fmt::format("\r[{}{}] {}/{} jobs, {:.0f} s", std::string(static_cast<std::size_t>(filled), '#'),
                             std::string(static_cast<std::size_t>(width - filled), '.'), finished, jobs.size(), seconds)
              << std::flush;
  };
  for (Worker& w : pool) give(w);
  progress();
  while (finished < jobs.size()) {
    std::vector<pollfd> fds;
    // Built anew each round in the order of the pool, so fds[i] always belongs to pool[i]. Closed
    // workers stay in with -1 to keep the indexes matched.
    for (const Worker& w : pool) fds.push_back({w.fromChild, POLLIN, 0});
    // A failed poll, for instance one broken off by a signal, is just tried again.
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (std::size_t i = 0; i < pool.size(); ++i) {
      // A hang-up counts as well as data, since reading it is what brings the end of file handled
      // below.
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      Worker& w = pool[i];
      char chunk[65536];
      const ssize_t n = read(w.fromChild, chunk, sizeof chunk);
      if (n <= 0) {
        // End of file with a job still open means that the worker died in the middle of it.
        // waitpid fetches how it ended, for the message, and the whole run stops. Without an open
        // job this is the normal end after its input was closed.
        if (w.job) {
          int status = 0;
          waitpid(w.pid, &status, 0);
          throw std::runtime_error(fmt::format("a worker died during job {} ({} {} stage {} seed {}; {})", *w.job,
                                               jobs[*w.job].kind, jobs[*w.job].bot, jobs[*w.job].stage, jobs[*w.job].seed,
                                               WIFSIGNALED(status) ? fmt::format("signal {}", WTERMSIG(status))
                                                                   : fmt::format("exit {}", WEXITSTATUS(status))));
        }
        close(w.fromChild);
        w.fromChild = -1;  // poll skips it from now on
        continue;
      }
      w.buffer.append(chunk, static_cast<std::size_t>(n));
      // One read may bring half a result or the end of one, so only text up to a newline is parsed
      // and the rest waits in the buffer. For a long career many chunks of up to 65536 bytes can
      // pass before the newline comes.
      for (std::size_t cut; (cut = w.buffer.find('\n')) != std::string::npos;) {
        // The line carries no index; it belongs to w.job because a worker has one job at a time.
        // For that reason give(w), which changes w.job, comes after this.
        results[*w.job] = json::parse(w.buffer.substr(0, cut));
        w.buffer.erase(0, cut + 1);
        ++finished;
        progress();
        give(w);
      }
    }
  }
  std::cerr << "\n";
  // Closes whatever is still open, then waits for each worker, so that none is left behind as a
  // zombie.
  for (Worker& w : pool) {
    if (w.toChild >= 0) close(w.toChild);
    if (w.fromChild >= 0) close(w.fromChild);
    int status = 0;
    waitpid(w.pid, &status, 0);
  }
  return results;
}

// Splits a file into rows of tab-separated cells. Empty cells in the middle are kept, but an empty
// one at the very end of a line is dropped, so callers check a row's size before indexing it. A
// file that cannot be opened gives no rows.
std::vector<std::vector<std::string>> ReadTsv(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The terrain of each segment kind (docs/segments.md): 0 road, 1 pathway, 2 off-road, 3 snow,
// 4 water, 5 stairs. A wall or an obstacle segment counts for the terrain around it.
constexpr int kKindTerrain[25] = {0, 2, 3, 4, 1, 1, 0, 5, 5, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 3, 3, 3, 2, 2, 2};
// The career target's hold: more races than this on one stage. Tries on a stage are reported
// one by one up to kTryBins (the last bin holds every later try too).
constexpr int kHoldRaces = 5;
constexpr int kTryBins = 6;
// In the order of the terrain codes in kKindTerrain; the index is also the terrain number in
// ratios.dat.
const char* kTerrainNames[6] = {"road", "pathway", "offroad", "snow", "water", "stairs"};
// In the order of the form columns, 3 to 11, of the terrain table.
const char* kFormNames[9] = {"human", "car", "bike", "offroad", "snow", "boat", "destroyer", "helicopter", "flying"};

// Best offered form against the runner-up on each terrain a stage has.
json FormRatios(const fs::path& tables) {
  const auto terrains = ReadTsv(tables / "Table_Map_Event_Type.tsv");
  const auto waves = ReadTsv(tables / "Table_Map_Wave.tsv");
  // power[terrain][form], filled from the terrain table. A terrain without a row there keeps
  // zeros.
  double power[6][9] = {};
  // The first two rows are skipped in both tables; data is read from the third on. Rows under 12
  // cells are passed over, as column 11 is the last one used.
  for (std::size_t r = 2; r < terrains.size(); ++r) {
    if (terrains[r].size() < 12) continue;
    const int terrain = std::stoi(terrains[r][2]);
    for (int f = 0; f < 9; ++f) power[terrain][f] = std::stod(terrains[r][static_cast<std::size_t>(3 + f)]);
  }
  json out = json::array();
  for (std::size_t r = 2; r < waves.size(); ++r) {
    if (waves[r].size() < 12) continue;
    const int stage = std::stoi(waves[r][1]);
    const int forms[3] = {std::stoi(waves[r][2]), std::stoi(waves[r][3]), std::stoi(waves[r][4])};
    bool has[6] = {};
    std::stringstream track(waves[r][11]);
    // The track column lists segment kinds parted by slashes. "0/3/19" marks road (0), water (kind
    // 3 is terrain 4) and snow (kind 19 is terrain 3). A kind outside the table is ignored.
    for (std::string kind; std::getline(track, kind, '/');) {
      const int k = std::stoi(kind);
      if (k >= 0 && k < 25) has[kKindTerrain[k]] = true;
    }
    for (int t = 0; t < 6; ++t) {
      if (!has[t]) continue;
      std::vector<std::pair<double, int>> caps;
      for (int f : forms) caps.push_back({power[t][f], f});
      // Sorts from the strongest down, so caps[0] is the best of the three offered forms and
      // caps[1] the runner-up. Powers of 8, 4 and 2 give a ratio of 8 / 4 = 2. On equal power the
      // higher form number comes first.
      std::sort(caps.rbegin(), caps.rend());
      out.push_back({{"stage", stage}, {"terrain", kTerrainNames[t]}, {"best", kFormNames[caps[0].second]},
                     {"runner_up", kFormNames[caps[1].second]}, {"ratio", caps[0].first / caps[1].first}});
    }
  }
  return out;
}

// An empty list gives NaN, here and in Quantile, as the sign for "no data". Num turns it into an
// empty text, and the JSON writer turns it into null.
double Mean(const std::vector<double>& v) { return v.empty() ? NAN : std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }
// Picks a real value from the list and never one in between: 0 is the smallest, 1 the largest, and
// 0.5 of four values takes index lround(1.5) = 2, the third. The list is passed by value, so
// sorting leaves the caller's order alone.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)))];
}
std::string Num(double x, int digits = 2) { return std::isnan(x) ? std::string("") : fmt::format("{:.{}f}", x, digits); }

}  // namespace

// Works in stages: read the options, list the jobs, play them in the workers, add up the results,
// then write the CSV and chart data, the summary, the charts and the web page. The exit code is 1
// when a worker failed or any job reported an error.
int main(int argc, char** argv) {
  CLI::App app{"korvane-sim: plays stage sweeps and careers with the real game and writes a report (docs/simulator.md)",
               "korvane-sim"};
  std::string assets = KORVANE_DEFAULT_ASSETS, out = "sim-report", bots = "best,good,casual,never",
              careerBots = "good,casual,best";
  // hardware_concurrency may return 0 when the number is unknown, hence the max.
  int jobsCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int seeds = 20, careers = 8, maxRaces = 150, firstStage = 1, lastStage = 30, level = 1;
  std::uint32_t seed = 1;
  bool table = false, charts = true;
  app.add_option("--assets", assets, "The game's assets folder")->check(CLI::ExistingDirectory);
  app.add_option("--out", out, "The report's folder (default sim-report)");
  app.add_option("--jobs", jobsCount, "Worker processes (default: every core)")->check(CLI::PositiveNumber);
  app.add_option("--seeds", seeds, "Races per stage and bot in the sweep (default 20)")->check(CLI::NonNegativeNumber);
  app.add_option("--careers", careers, "Careers per career bot (default 8)")->check(CLI::NonNegativeNumber);
  app.add_option("--max-races", maxRaces, "The longest career, in races (default 150)")->check(CLI::PositiveNumber);
  app.add_option("--bots", bots, "The sweep's bots, comma-separated (best, good, casual, never)");
  app.add_option("--career-bots", careerBots, "The careers' bots, comma-separated");
  app.add_option("--first-stage", firstStage, "The sweep's first stage")->check(CLI::Range(1, 30));
  app.add_option("--last-stage", lastStage, "The sweep's last stage and the careers' goal")->check(CLI::Range(1, 30));
  app.add_option("--level", level, "The sweep's upgrade level of both abilities (default 1, the starting level)")
      ->check(CLI::Range(1, 20));
  app.add_option("--seed", seed, "The first seed; job k uses seed + k within its stage and bot (default 1)");
  app.add_flag("--table", table, "Print a text summary to the terminal");
  // The leading "!" makes this a negative flag: giving --no-charts sets charts to false.
  app.add_flag("!--no-charts", charts, "Skip drawing the charts (gnuplot)");
  CLI11_PARSE(app, argc, argv);

  // Empty parts are dropped, so "best,,good" and "best,good," both give two names.
  const auto split = [](const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    for (std::string part; std::getline(s, part, ',');)
      if (!part.empty()) parts.push_back(part);
    return parts;
  };
  // With the defaults the sweep has 30 stages * 4 bots * 20 seeds = 2400 jobs and the careers 3 *
  // 8 = 24. Each bot gets the same seeds on each stage, so bots are compared on equal terms.
  std::vector<Job> jobs;
  const auto sweepBots = split(bots);
  const auto careerBotList = split(careerBots);
  for (int stage = firstStage; stage <= lastStage; ++stage)
    for (const std::string& bot : sweepBots)
      for (int k = 0; k < seeds; ++k) jobs.push_back({"sweep", bot, stage, seed + static_cast<std::uint32_t>(k), level});
  for (const std::string& bot : careerBotList)
    for (int k = 0; k < careers; ++k) jobs.push_back({"career", bot, lastStage, seed + static_cast<std::uint32_t>(k)});
  // The long careers first, so that no worker is left with one at the end.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.kind == "career" && b.kind != "career"; });

  std::cerr << fmt::format("korvane-sim: {} jobs on {} processes\n", jobs.size(), jobsCount);
  std::vector<json> results;
  // A lost worker ends the program here, before any report file is written. Errors inside single
  // jobs do not throw; they arrive as results.
  try {
    results = RunAll(jobs, jobsCount, assets, maxRaces);
  } catch (const std::exception& e) {
    std::cerr << "korvane-sim: " << e.what() << "\n";
    return 1;
  }

  fs::create_directories(out);
  // The bound of each stage, worked out from the tables and track pieces the sweep played.
  std::map<int, double> bounds;
  // The bounds are an extra: if they cannot be worked out, the map stays without them and the
  // report shows blanks in their place.
  try {
    for (const auto& [stage, b] : ComputeStageBounds(LoadTableAssets(fs::path(assets) / "tables"),
                                                      SegmentLibrary::Load(fs::path(assets) / "segments")))
      bounds[stage] = b.bound;
  } catch (const std::exception& e) {
    std::cerr << "korvane-sim: no stage bounds: " << e.what() << "\n";
  }
  const json ratios = FormRatios(fs::path(assets) / "tables");

  // Per stage and bot: wins, the player's times, the computer racers' times.
  struct StageStats {
    // races counts every race, but times holds only those the player finished, so the win rate and
    // the mean time can rest on different numbers of races.
    int races = 0, wins = 0;
    std::vector<double> times, aiTimes;
  };
  std::map<std::pair<int, std::string>, StageStats> sweep;
  std::ofstream sweepCsv(fs::path(out) / "sweep.csv");
  sweepCsv << "stage,bot,seed,place,time,ai1,ai2\n";
  // Careers: per bot and race number, stage reached, gold, levels.
  std::ofstream careerCsv(fs::path(out) / "career.csv");
  careerCsv << "bot,seed,race,stage,place,time,gold,booster,cooltime\n";
  struct CareerStats {
    std::vector<int> racesToGoal;  // -1 when not reached
    std::vector<int> longestHold;
    std::vector<int> highestStage;
    // Keyed by the race's number in its career, from 1. Careers differ in length, so later numbers
    // hold values from fewer careers.
    std::map<int, std::vector<double>> stageAt, goldAt, boosterAt, coolAt;
    std::map<int, std::vector<double>> goodTimes;  // stage -> the player's times
    // Stage visits (the races in a row on one stage) and those of more than kHoldRaces races.
    int visits = 0, visitsOverHold = 0;
    // Per try on a stage (the last counts every later try too): tries made, tries won.
    std::array<int, kTryBins> triesMade{}, triesWon{};
  };
  std::map<std::string, CareerStats> career;
  int errors = 0;
  for (const json& r : results) {
    // A failed job is printed and counted but stays out of every figure below.
    if (r.contains("error")) {
      ++errors;
      std::cerr << "korvane-sim: " << r.dump() << "\n";
      continue;
    }
    const std::string bot = r.at("bot");
    if (r.at("kind") == "sweep") {
      // A sweep job is one race on one stage, so only the first race is read.
      const json& race = r.at("races").at(0);
      StageStats& s = sweep[{r.at("stage").get<int>(), bot}];
      ++s.races;
      s.wins += race.at("place") == 1 ? 1 : 0;
      if (!race.at("time").is_null()) s.times.push_back(race.at("time"));
      for (const char* ai : {"AI_1", "AI_2"})
        if (!race.at(ai).is_null()) s.aiTimes.push_back(race.at(ai));
      sweepCsv << fmt::format("{},{},{},{},{},{},{}\n", r.at("stage").get<int>(), bot, r.at("seed").get<int>(),
                              race.at("place").get<int>(), race.at("time").is_null() ? "" : race.at("time").dump(),
                              race.at("AI_1").is_null() ? "" : race.at("AI_1").dump(),
                              race.at("AI_2").is_null() ? "" : race.at("AI_2").dump());
    } else {
      CareerStats& c = career[bot];
      // Running figures of this one career: n numbers its races, and hold counts the races in a
      // row on the present stage. Stages 1, 2, 2, 2 give holds of 1, 1, 2, 3. lastStageSeen starts
      // at 0 so that the first race opens a visit.
      int n = 0, hold = 0, longest = 0, lastStageSeen = 0, highest = 0;
      std::optional<int> reached;
      for (const json& race : r.at("races")) {
        ++n;
        const int stage = race.at("stage");
        hold = stage == lastStageSeen ? hold + 1 : 1;
        if (hold == 1) ++c.visits;
        // Tested for equality and not with >, so a long visit counts once, on its sixth race, and
        // not again on the seventh.
        if (hold == kHoldRaces + 1) ++c.visitsOverHold;
        // Try 1 goes to bin 0 and try 6 to bin 5; a ninth try is cut to 6 and lands in bin 5 too.
        const std::size_t bin = static_cast<std::size_t>(std::min(hold, kTryBins) - 1);
        ++c.triesMade[bin];
        c.triesWon[bin] += race.at("place") == 1 ? 1 : 0;
        lastStageSeen = stage;
        longest = std::max(longest, hold);
        highest = std::max(highest, stage);
        // Takes the number of the first race run on the goal stage. Reaching the stage is enough;
        // that race need not be won.
        if (!reached && stage == r.at("stage").get<int>()) reached = n;
        c.stageAt[n].push_back(stage);
        c.goldAt[n].push_back(race.at("gold"));
        c.boosterAt[n].push_back(race.at("booster"));
        c.coolAt[n].push_back(race.at("cooltime"));
        // Holds the times of whichever bot this career belongs to, not only those of the bot
        // called good.
        if (!race.at("time").is_null()) c.goodTimes[stage].push_back(race.at("time"));
        careerCsv << fmt::format("{},{},{},{},{},{},{},{},{}\n", bot, r.at("seed").get<int>(), n, stage,
                                 race.at("place").get<int>(), race.at("time").is_null() ? "" : race.at("time").dump(),
                                 race.at("gold").get<int>(), race.at("booster").get<int>(), race.at("cooltime").get<int>());
      }
      // The three lists grow together, once per career, so one index means the same career in all
      // of them.
      c.racesToGoal.push_back(reached ? *reached : -1);
      c.longestHold.push_back(longest);
      c.highestStage.push_back(highest);
    }
  }
  sweepCsv.close();
  careerCsv.close();

  // Chart data.
  std::ofstream stagesDat(fs::path(out) / "stages.dat");
  stagesDat << "# stage";
  for (const std::string& bot : sweepBots) stagesDat << " win_" << bot;
  stagesDat << " good_mean good_min good_max ai_min ai_max bound best_mean\n";
  json summary = {{"stages", json::array()}, {"careers", json::object()}, {"ratios", ratios}, {"errors", errors}};
  for (int stage = firstStage; stage <= lastStage; ++stage) {
    json row = {{"stage", stage}};
    stagesDat << stage;
    for (const std::string& bot : sweepBots) {
      // Indexing adds an empty entry for a stage and bot without results; its zero races then give
      // NaN and not a division by zero.
      const StageStats& s = sweep[{stage, bot}];
      const double rate = s.races ? 100.0 * s.wins / s.races : NAN;
      row["win_" + bot] = rate;
      row["mean_" + bot] = Mean(s.times);
      stagesDat << " " << Num(rate, 1);
    }
    // If the good bot was not in the sweep, the first bot listed fills its columns.
    const StageStats& good = sweep.count({stage, "good"}) ? sweep[{stage, "good"}] : sweep[{stage, sweepBots.front()}];
    // The computer racers' times are pooled over all the bots' races on the stage.
    std::vector<double> ai;
    for (const std::string& bot : sweepBots)
      for (double t : sweep[{stage, bot}].aiTimes) ai.push_back(t);
    const double bound = bounds.count(stage) ? bounds.at(stage) : NAN;
    row["ai_min"] = Quantile(ai, 0.0);
    row["ai_max"] = Quantile(ai, 1.0);
    row["bound"] = bound;
    // How far the slowest computer racer stays under the bound, as a share of the bound: a bound
    // of 40 s and a slowest time of 38 s give 5 %. A slower time than the bound makes it negative.
    row["headroom_percent"] = ai.empty() ? NAN : 100.0 * (bound - Quantile(ai, 1.0)) / bound;
    // The order has to match the header above and the column numbers that the chart script counts
    // from base.
    stagesDat << " " << Num(Mean(good.times)) << " " << Num(Quantile(good.times, 0.0)) << " "
              << Num(Quantile(good.times, 1.0)) << " " << Num(Quantile(ai, 0.0)) << " " << Num(Quantile(ai, 1.0)) << " "
              << Num(bound) << " " << Num(Mean(sweep[{stage, "best"}].times)) << "\n";
    summary["stages"].push_back(row);
  }
  stagesDat.close();
  std::ofstream careerDat(fs::path(out) / "career.dat");
  careerDat << "# race";
  for (const std::string& bot : careerBotList) careerDat << " stage_" << bot << " gold_" << bot << " booster_" << bot << " cooltime_" << bot;
  careerDat << "\n";
  for (int n = 1; n <= maxRaces; ++n) {
    bool any = false;
    std::string line = std::to_string(n);
    for (const std::string& bot : careerBotList) {
      CareerStats& c = career[bot];
      // Looked up with count, since indexing would add an empty entry and make the race seem to
      // have data.
      const bool has = c.stageAt.count(n);
      any = any || has;
      // A bot with no career this long still gets its four columns, as NaN, so the next bot's
      // columns stay in place. The chart script declares NaN as missing.
      line += has ? fmt::format(" {} {} {} {}", Num(Mean(c.stageAt[n])), Num(Mean(c.goldAt[n]), 0), Num(Mean(c.boosterAt[n])),
                                Num(Mean(c.coolAt[n])))
                  : std::string(" NaN NaN NaN NaN");
    }
    // Race numbers that no career reached are left out, so the file ends with the longest career
    // and not at maxRaces.
    if (any) careerDat << line << "\n";
  }
  careerDat.close();
  std::ofstream ratioDat(fs::path(out) / "ratios.dat");
  ratioDat << "# stage terrain_index ratio\n";
  std::ofstream ratioCsv(fs::path(out) / "ratios.csv");
  ratioCsv << "stage,terrain,best,runner_up,ratio\n";
  for (const json& r : ratios) {
    // Turns the terrain's name back into its index. The names come from this same array, so the
    // search finds one.
    int t = 0;
    while (t < 6 && r.at("terrain") != kTerrainNames[t]) ++t;
    ratioDat << r.at("stage").get<int>() << " " << t << " " << Num(r.at("ratio").get<double>(), 3) << "\n";
    ratioCsv << fmt::format("{},{},{},{},{:.3f}\n", r.at("stage").get<int>(), r.at("terrain").get<std::string>(),
                            r.at("best").get<std::string>(), r.at("runner_up").get<std::string>(), r.at("ratio").get<double>());
  }
  ratioDat.close();
  ratioCsv.close();

  // Careers' figures.
  std::string careerLines;
  for (const std::string& bot : careerBotList) {
    CareerStats& c = career[bot];
    std::vector<double> toGoal, holds, highest;
    int reached = 0;
    for (std::size_t i = 0; i < c.racesToGoal.size(); ++i) {
      // Leaves out the -1 of careers that never got to the goal, so the figures below speak only
      // of those that did.
      if (c.racesToGoal[i] > 0) {
        ++reached;
        toGoal.push_back(c.racesToGoal[i]);
      }
      holds.push_back(c.longestHold[i]);
      highest.push_back(c.highestStage[i]);
    }
    // The stage-to-stage change of the player's mean finish time over the careers.
    json changes = json::array();
    double previous = NAN;
    for (int stage = 1; stage <= lastStage; ++stage) {
      const double m = Mean(c.goodTimes[stage]);
      // A mean of 30 s followed by one of 33 s is a change of 10 %. previous takes over a NaN as
      // well, so a stage without times breaks the chain and a change is only ever between direct
      // neighbours.
      if (!std::isnan(previous) && !std::isnan(m)) changes.push_back({{"stage", stage}, {"change_percent", 100.0 * (m - previous) / previous}, {"mean_time", m}});
      previous = m;
    }
    // Whether a lost race makes the next try likelier to win: the share won at each try.
    json byTry = json::array();
    std::string byTryText;
    for (std::size_t k = 0; k < c.triesMade.size(); ++k) {
      // 5 wins in 20 tries give 25. A try number that never came up gives NaN, which is null in
      // the JSON and blank in the text.
      const double won = c.triesMade[k] ? 100.0 * c.triesWon[k] / c.triesMade[k] : NAN;
      byTry.push_back({{"try", k + 1}, {"or_later", k + 1 == c.triesMade.size()}, {"tries", c.triesMade[k]}, {"won_percent", won}});
      byTryText += fmt::format("{}{}", k ? " / " : "", Num(won, 0));
    }
    // The medians and extremes are NaN when no career reached the goal, and are written as null.
    summary["careers"][bot] = {{"careers", c.racesToGoal.size()},
                               {"stage_visits", c.visits},
                               {"visits_over_5_races", c.visitsOverHold},
                               {"won_by_try", byTry},
                               {"reached_goal", reached},
                               {"races_to_goal_min", Quantile(toGoal, 0.0)},
                               {"races_to_goal_median", Quantile(toGoal, 0.5)},
                               {"races_to_goal_max", Quantile(toGoal, 1.0)},
                               {"longest_hold_max", Quantile(holds, 1.0)},
                               {"highest_stage_min", Quantile(highest, 0.0)},
                               {"highest_stage_median", Quantile(highest, 0.5)},
                               {"time_changes", changes}};
    careerLines += fmt::format("{:<7} {} of {} reached stage {} (races: min {}, median {}, max {}); longest on one stage: {} races; "
                               "highest stage: min {}, median {}\n"
                               "        more than {} races on a stage in {} of {} stage visits; won at try 1 / 2 / ... / {}+: {} %\n",
                               bot, reached, c.racesToGoal.size(), lastStage, Num(Quantile(toGoal, 0.0), 0),
                               Num(Quantile(toGoal, 0.5), 0), Num(Quantile(toGoal, 1.0), 0), Num(Quantile(holds, 1.0), 0),
                               Num(Quantile(highest, 0.0), 0), Num(Quantile(highest, 0.5), 0), kHoldRaces, c.visitsOverHold,
                               c.visits, kTryBins, byTryText);
  }
  // The stream is a temporary, so the file is flushed and closed at the end of this statement.
  std::ofstream(fs::path(out) / "summary.json") << summary.dump(2) << "\n";

  if (charts) {
    // The script names its data and pictures without a folder, so gnuplot has to be started from
    // inside the report's folder, as the command below does.
    const fs::path script = fs::path(out) / "charts.gp";
    std::ofstream gp(script);
    gp << "set terminal pngcairo size 900,420 font 'sans,10'\nset grid\nset key outside right\nset datafile missing 'NaN'\n";
    gp << "set output 'win_rate.png'\nset title 'Win rate per stage (starting upgrade levels)'\nset xlabel 'stage'\n"
          "set ylabel '% of races won'\nset yrange [-5:105]\nset xtics 1\nplot ";
    // Column 1 is the stage, so the win rate of bot i is in column 2 + i.
    for (std::size_t i = 0; i < sweepBots.size(); ++i)
      gp << (i ? ", " : "") << fmt::format("'stages.dat' using 1:{} with linespoints title '{}'", 2 + i, sweepBots[i]);
    // The first column after the win rates. With four bots base is 6: the good bot's mean, min and
    // max are 6 to 8, the computer racers' min and max 9 and 10, the bound 11 and the best bot's
    // mean 12.
    const std::size_t base = 2 + sweepBots.size();
    gp << "\nset output 'finish_times.png'\nset title 'Finish times per stage: good bot (mean, min-max), computer racers, their bound'\n"
          "set ylabel 'seconds'\nset autoscale y\n";
    gp << fmt::format("plot 'stages.dat' using 1:{}:{}:{} with yerrorlines title 'good bot', "
                      "'' using 1:{}:{}:{} with yerrorbars title 'computer racers (min-max)', "
                      "'' using 1:{} with lines dashtype 2 title 'bound', '' using 1:{} with linespoints title 'best bot (mean)'\n",
                      base, base + 1, base + 2, base + 4, base + 3, base + 4, base + 5, base + 6);
    gp << "set output 'career.png'\nset multiplot layout 1,3 title 'Careers (mean over the careers still running)'\n"
          "set key bottom right\nset xlabel 'races played'\nunset xtics\nset xtics auto\n";
    gp << "set title 'stage reached'\nset ylabel 'stage'\nplot ";
    // Each career bot has four columns: stage, gold, booster and cool time. The first bot's are 2
    // to 5, the second's 6 to 9, so the three plots start from 2, 3 and 4, with 5 for cool time.
    for (std::size_t i = 0; i < careerBotList.size(); ++i)
      gp << (i ? ", " : "") << fmt::format("'career.dat' using 1:{} with lines title '{}'", 2 + 4 * i, careerBotList[i]);
    gp << "\nset title 'gold held'\nset ylabel 'gold'\nplot ";
    for (std::size_t i = 0; i < careerBotList.size(); ++i)
      gp << (i ? ", " : "") << fmt::format("'career.dat' using 1:{} with lines title '{}'", 3 + 4 * i, careerBotList[i]);
    gp << "\nset title 'upgrade levels'\nset ylabel 'level'\nplot ";
    for (std::size_t i = 0; i < careerBotList.size(); ++i)
      gp << (i ? ", " : "")
         << fmt::format("'career.dat' using 1:{} with lines title '{} booster', '' using 1:{} with lines dashtype 2 title '{} cool-time'",
                        4 + 4 * i, careerBotList[i], 5 + 4 * i, careerBotList[i]);
    gp << "\nunset multiplot\n";
    gp << "set output 'form_ratio.png'\nset title 'Best offered form against the runner-up, per stage and terrain'\n"
          "set xlabel 'stage'\nset ylabel 'ratio'\nset xtics 1\nset key outside right\nplot ";
    // One plot per terrain from the same file: for rows of another terrain x becomes 1/0, which
    // gnuplot treats as undefined and skips.
    for (int t = 0; t < 6; ++t)
      gp << (t ? ", " : "") << fmt::format("'ratios.dat' using ($2=={} ? $1 : 1/0):3 with points pt {} ps 1.3 title '{}'", t, t + 4,
                                           kTerrainNames[t]);
    gp << ", 2 with lines dashtype 2 title '2x target'\n";
    // Closed before gnuplot starts, or part of the script could still be in the buffer. The data
    // files it reads were closed above for the same reason.
    gp.close();
    const std::string command = fmt::format("cd '{}' && gnuplot charts.gp", out);
    // Missing or failing gnuplot only brings a message; the report goes on and the exit code does
    // not change.
    if (std::system(command.c_str()) != 0) std::cerr << "korvane-sim: gnuplot failed; the data files are still written\n";
  }

  std::ofstream html(fs::path(out) / "index.html");
  html << "<!doctype html><html><head><meta charset='utf-8'><title>Korvane balance report</title>"
          "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:2px 6px;"
          "text-align:right}</style></head><body><h1>Korvane balance report</h1>";
  // Links and pictures are given by file name alone, so the report folder can be moved as a whole.
  html << fmt::format("<p>{} jobs: {} races per stage and bot ({}), {} careers per bot ({}), up to {} races each. Data: "
                      "<a href='sweep.csv'>sweep.csv</a>, <a href='career.csv'>career.csv</a>, <a href='ratios.csv'>ratios.csv</a>, "
                      "<a href='summary.json'>summary.json</a>.</p>",
                      jobs.size(), seeds, bots, careers, careerBots, maxRaces);
  html << "<h2>Careers</h2><pre>" << careerLines << "</pre><img src='career.png'>";
  html << "<h2>Win rate</h2><img src='win_rate.png'><h2>Finish times</h2><img src='finish_times.png'>";
  html << "<h2>Form ratios</h2><img src='form_ratio.png'><h2>Stages</h2><table><tr><th>stage</th>";
  for (const std::string& bot : sweepBots) html << "<th>win % " << bot << "</th>";
  html << "<th>computer racers (s)</th><th>bound (s)</th><th>headroom</th></tr>";
  // Reads the summary still in memory, where a missing figure is a NaN number that get<double>
  // accepts. Read back from summary.json it would be null, and get<double> would throw.
  for (const json& row : summary["stages"]) {
    html << "<tr><td>" << row["stage"].get<int>() << "</td>";
    for (const std::string& bot : sweepBots) html << "<td>" << Num(row["win_" + bot].get<double>(), 0) << "</td>";
    html << fmt::format("<td>{}–{}</td><td>{}</td><td>{} %</td></tr>", Num(row["ai_min"].get<double>(), 1),
                        Num(row["ai_max"].get<double>(), 1), Num(row["bound"].get<double>(), 1),
                        Num(row["headroom_percent"].get<double>(), 1));
  }
  html << "</table></body></html>\n";
  html.close();

  if (table) {
    std::cout << fmt::format("{:>5}", "stage");
    for (const std::string& bot : sweepBots) std::cout << fmt::format(" {:>8}", "win " + bot);
    std::cout << fmt::format(" {:>9} {:>9} {:>13} {:>7} {:>8}\n", "good s", "best s", "computer s", "bound", "headroom");
    for (const json& row : summary["stages"]) {
      std::cout << fmt::format("{:>5}", row["stage"].get<int>());
      for (const std::string& bot : sweepBots) std::cout << fmt::format(" {:>7}%", Num(row["win_" + bot].get<double>(), 0));
      // These means exist only for bots in the sweep, so value() falls back to NaN, which Num
      // prints as a blank.
      std::cout << fmt::format(" {:>9} {:>9} {:>13} {:>7} {:>7}%\n", Num(row.value("mean_good", NAN)),
                               Num(row.value("mean_best", NAN)),
                               Num(row["ai_min"].get<double>(), 1) + "-" + Num(row["ai_max"].get<double>(), 1),
                               Num(row["bound"].get<double>(), 1), Num(row["headroom_percent"].get<double>(), 1));
    }
    std::cout << careerLines;
    double worst = 1e9;
    for (const json& r : ratios) worst = std::min(worst, r.at("ratio").get<double>());
    std::cout << fmt::format("form ratio (best offered against the runner-up): lowest {:.2f}\n", worst);
    std::cout << fmt::format("report: {}\n", (fs::path(out) / "index.html").string());
  }
  // Job errors show in the exit code even though the report was written from the remaining
  // results.
  return errors ? 1 : 0;
}
