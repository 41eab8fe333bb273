// korvane-tables: the designers' tool for the game's data tables.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "korvane-tables/TableTool.h"

// Turns the command line into one call of a tabletool function and returns that function's result
// as the exit status. Options are bound by reference to the local strings, which parsing fills in;
// only afterwards is the chosen subcommand looked up and run, with results going to cout and
// problems to cerr.
int main(int argc, char** argv) {
  CLI::App app{
      "korvane-tables: check and inspect Korvane's data tables.\n"
      "Exit status: 0 success, 1 invalid table data, 2 usage error.",
      "korvane-tables"};
  app.set_version_flag("--version", std::string("korvane-tables ") + KORVANE_VERSION);
  // Exactly one subcommand must be given, so the dispatch at the end can treat "neither parse-tsv
  // nor records" as validate.
  app.require_subcommand(1);

  std::string tsvFile;
  auto* parseTsv = app.add_subcommand("parse-tsv", "Print the JSON that a tab-delimited table converts to.");
  parseTsv->add_option("FILE", tsvFile, "A tab-delimited table file")->required();

  std::string table, recordsFile, from, naming = "none";
  bool pretty = false;
  auto* records = app.add_subcommand("records", "Print the records a table's asset holds after reading FILE.");
  records->add_option("TABLE", table, "Record name, e.g. Table_Map_Wave")->required();
  records->add_option("FILE", recordsFile, "The table file")->required();
  records->add_option("--from", from, "Text kind; by the file extension when omitted")->check(CLI::IsMember({"tsv", "json"}));
  // The check covers only values typed by the user; the default "none" must itself be a key of the
  // policies map below, as must each name listed here, or at() throws.
  records->add_option("--naming", naming, "Key renaming before the records are read")
      ->check(CLI::IsMember({"none", "snake-to-camel", "camel-to-snake-lower", "camel-to-snake-upper"}));
  records->add_flag("--pretty", pretty, "Indented output");

  std::string folder, segments;
  auto* validate = app.add_subcommand("validate", "Check every table in DIR; report problems as FILE:LINE: message.");
  validate->add_option("DIR", folder, "The folder holding the six tables")->required();
  validate->add_option("--segments", segments,
                       "The track pieces the stages are checked against (default: a segments folder beside DIR, if any)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; its own code is dropped, so a missing FILE gives 2 rather
    // than CLI11's number.
    app.exit(e);
    return tabletool::kUsageError;
  }

  // The table code logs through the engine log; here that is the terminal's error stream.
  if (*parseTsv) return tabletool::ParseTsv(tsvFile, std::cout, std::cerr);
  if (*records) {
    // Stays empty without --from, which leaves the choice to the file's extension.
    std::optional<NuvixLab::ParseType> parseType;
    if (from == "tsv") parseType = NuvixLab::ParseType::TAB_DELIMITED;
    if (from == "json") parseType = NuvixLab::ParseType::JSON;
    static const std::map<std::string, NuvixLab::FieldNamingPolicy> policies = {
        {"none", NuvixLab::FieldNamingPolicy::NONE},
        {"snake-to-camel", NuvixLab::FieldNamingPolicy::SNAKE_TO_CAMEL},
        {"camel-to-snake-lower", NuvixLab::FieldNamingPolicy::CAMEL_TO_SNAKE_LOWER},
        {"camel-to-snake-upper", NuvixLab::FieldNamingPolicy::CAMEL_TO_SNAKE_UPPER}};
    return tabletool::Records(table, recordsFile, parseType, policies.at(naming), pretty, std::cout, std::cerr);
  }
  // An omitted --segments must arrive as nullopt, since an empty path would count as given and
  // stop the search beside DIR.
  return tabletool::ValidateCommand(folder, std::cout, std::cerr,
                                    segments.empty() ? std::nullopt : std::optional<std::filesystem::path>(segments));
}
