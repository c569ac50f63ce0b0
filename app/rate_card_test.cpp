// `tavi rate-card` through the real program: a score and a reason per
// picture, bad pictures named while the others are still rated.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/e2e_support.h"

namespace {

namespace fs = std::filesystem;

// One run gets a missing file, a good card, a text file with a picture's name and a folder, so the
// good card is rated with failures both before and after it.
TEST(RateCardCommand, RatesEachPictureAndNamesTheOnesItCannotRead) {
  tavi::e2e::DataDir data, pictures;
  const std::string card = (fs::path(TAVI_SOURCE_ASSETS) / "Cards" / "Pictures" / "card_06.png").string();
  const std::string missing = (pictures.path / "missing.png").string();
  const std::string text = (pictures.path / "notes.png").string();
  std::ofstream(text) << "not a picture";
  const std::string folder = pictures.path.string();

  auto r = tavi::e2e::runTavi(data.path, {}, {"rate-card", missing, card, text, folder});
  EXPECT_EQ(r.exitCode, 1) << r.stderrText;
  // The text file's entry ends in a bare space, which leaves the wording of its error open.
  for (auto& bad : {missing + " does not exist", text + " ", folder + " is a folder"})
    EXPECT_NE(r.stderrText.find("tavi rate-card: " + bad), std::string::npos) << bad << "\n" << r.stderrText;
  // The series' own card: rated high, known as itself, one line.
  EXPECT_EQ(r.stdoutText.rfind(card + " : ", 0), 0u) << r.stdoutText;
  // The path is followed by " : ", three characters, so the score starts at size + 3; stoi stops
  // at the slash.
  const auto score = std::stoi(r.stdoutText.substr(card.size() + 3));
  EXPECT_GE(score, 70) << r.stdoutText;
  // File numbers start at 0 and printed ones at 1, so card_06 is "carte 7".
  EXPECT_NE(r.stdoutText.find("/100 (carte 7 de la série) — "), std::string::npos) << r.stdoutText;
  EXPECT_EQ(std::count(r.stdoutText.begin(), r.stdoutText.end(), '\n'), 1) << r.stdoutText;
}

TEST(RateCardCommand, WithoutAPictureItIsAUsageErrorAndTheHelpListsIt) {
  tavi::e2e::DataDir data;
  auto none = tavi::e2e::runTavi(data.path, {}, {"rate-card"});
  // Usage errors exit with 2, which sets them apart from the 1 of an unrated picture.
  EXPECT_EQ(none.exitCode, 2) << none.stderrText;
  auto help = tavi::e2e::runTavi(data.path, {}, {"--help"});
  EXPECT_NE(help.stdoutText.find("rate-card"), std::string::npos) << help.stdoutText;
  EXPECT_NE(help.stdoutText.find("Note de 0 à 100"), std::string::npos) << help.stdoutText;
}

}  // namespace
