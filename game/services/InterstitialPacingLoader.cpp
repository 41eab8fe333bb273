/*
 * Reads the ad pacing settings from JSON by hand, checking each value as it is taken. Field finds
 * a required key, WholeNumber checks type and range, and Fail throws with the origin and the
 * field's path, so the first problem found ends the parse. The phases go into a newly made list in
 * file order, and AssignTo passes the finished result to a controller.
 */
#include "services/InterstitialPacingLoader.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace NuvixLab {

namespace {

using Controller = NuvixInterstitialAdsController;

[[noreturn]] void Fail(const std::string& where, const std::string& field, const std::string& problem) {
  throw InterstitialPacingError(fmt::format("{}: field \"{}\": {}", where, field, problem));
}

// The returned reference points into object, so the parsed document must outlive it.
const nlohmann::json& Field(const nlohmann::json& object, const char* name, const std::string& where,
                            const std::string& path) {
  const auto it = object.find(name);
  if (it == object.end()) Fail(where, path + name, "missing");
  return *it;
}

// 2.0 is refused like "2", since the parser stores it as a floating-point number. With min 1, 0
// fails and 1 passes.
long long WholeNumber(const nlohmann::json& value, const std::string& where, const std::string& field, long long min) {
  if (!value.is_number_integer()) Fail(where, field, fmt::format("expected a whole number, got {}", value.dump()));
  const long long n = value.get<long long>();
  // The upper bound lets callers narrow the result to int32_t without losing anything.
  if (n < min || n > INT32_MAX) Fail(where, field, fmt::format("expected a whole number from {}, got {}", min, n));
  return n;
}

}  // namespace

void InterstitialPacingSettings::AssignTo(NuvixInterstitialAdsController& controller) const {
  controller.ProjectKey = ProjectKey;
  controller.AdsType = AdsType;
  // Passes on the pointer, not a copy of the phases: settings and controller then share one list.
  controller.DataList = DataList;
}

InterstitialPacingSettings ParseInterstitialPacing(const std::string& text, const std::string& where) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw InterstitialPacingError(fmt::format("{}: not valid JSON ({})", where, e.what()));
  }
  if (!json.is_object()) throw InterstitialPacingError(where + ": expected an object");
  InterstitialPacingSettings settings;
  const nlohmann::json& key = Field(json, "ProjectKey", where, "");
  if (!key.is_string() || key.get<std::string>().empty()) Fail(where, "ProjectKey", "expected a text that is not empty");
  settings.ProjectKey = key.get<std::string>();
  const nlohmann::json& type = Field(json, "AdsType", where, "");
  // A value that is not a text equals neither name, so it needs no type check and ends in Fail.
  if (type == "Stage") settings.AdsType = Controller::eAdsType::Stage;
  else if (type == "Time") settings.AdsType = Controller::eAdsType::Time;
  else Fail(where, "AdsType", fmt::format("expected \"Stage\" or \"Time\", got {}", type.dump()));
  const nlohmann::json& list = Field(json, "DataList", where, "");
  if (!list.is_array() || list.empty()) Fail(where, "DataList", "expected a list of at least one phase");
  settings.DataList = std::make_shared<std::vector<Controller::AdsData>>();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Ends in a dot so that a field name can follow: i = 1 and Day give "DataList[1].Day".
    const std::string path = fmt::format("DataList[{}].", i);
    const nlohmann::json& phase = list[i];
    if (!phase.is_object()) Fail(where, fmt::format("DataList[{}]", i), "expected an object");
    Controller::AdsData data;
    data.Day = static_cast<int32_t>(WholeNumber(Field(phase, "Day", where, path), where, path + "Day", 1));
    data.FreeCnt = static_cast<int32_t>(WholeNumber(Field(phase, "FreeCnt", where, path), where, path + "FreeCnt", 0));
    data.IntervalStage =
        static_cast<int32_t>(WholeNumber(Field(phase, "IntervalStage", where, path), where, path + "IntervalStage", 0));
    const nlohmann::json& seconds = Field(phase, "IntervalTime", where, path);
    // The type is tested first because get<double> throws the library's own exception on a text.
    // Fractions and 0 are accepted.
    if (!seconds.is_number() || seconds.get<double>() < 0.0)
      Fail(where, path + "IntervalTime", fmt::format("expected seconds, not negative, got {}", seconds.dump()));
    data.IntervalTime = seconds.get<float>();
    settings.DataList->push_back(data);
  }
  return settings;
}

InterstitialPacingSettings LoadInterstitialPacing(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw InterstitialPacingError(file.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseInterstitialPacing(text.str(), file.string());
}

}  // namespace NuvixLab
