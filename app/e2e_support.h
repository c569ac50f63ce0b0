#pragma once
// Runs the real tavi program headless with a list of requests and collects
// its replies, for end-to-end tests.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavi::e2e {

using Json = nlohmann::json;

struct Run {
  std::vector<Json> replies;
  std::string stdoutText;  // as printed (commands other than the automation print plain lines)
  std::string stderrText;
  int exitCode = -1;
  // The reply to request i; fails the test (throws) if there is none.
  const Json& at(size_t i) const;
};

// The automation protocol's requests, by what they ask.
namespace req {
Json op(const char* name);  // a request with no arguments: "scene", "analytics", "quit", ...
Json run(double seconds);
Json frames(int n);
Json load(const std::string& scene);
Json object(const std::string& path);
Json click(const std::string& path);
Json get(const std::string& path, const std::string& component, const std::string& field);
Json text(const std::string& path);  // the Label's text
Json storeGet(const std::string& key, const char* type = "string");
Json storeString(const std::string& key, const std::string& value);
Json storeInt(const std::string& key, int value);
Json camera(const std::vector<std::string>& files);
}  // namespace req

// A fresh data folder, removed at the end of the test.
struct DataDir {
  std::filesystem::path path;
  DataDir();
  ~DataDir();
};

// Starts `tavi --headless --data-dir DIR [extra...]`, writes every request as
// one line on its standard input, closes it and waits (bounded) for the end.
Run runTavi(const std::filesystem::path& dataDir, const std::vector<Json>& requests,
            const std::vector<std::string>& extraArgs = {});
// The same with the standard input given byte for byte (broken or hostile lines).
Run runTaviWithInput(const std::filesystem::path& dataDir, const std::string& input,
                     const std::vector<std::string>& extraArgs = {});

}  // namespace tavi::e2e
