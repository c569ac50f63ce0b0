/*
 * Rates the pictures named on the command line against the cards of the series. The series is
 * loaded once, its norms are computed from it, and both go to every rating. A picture is read,
 * checked for size and then scored; a failure at any of these steps becomes one error line and
 * false, so the loop carries on and only the exit code remembers it. An unreadable series throws
 * instead.
 */
#include "app/rate_card_command.h"

#include <fmt/format.h>

#include "ar/card_rating.h"
#include "ar/frame_guard.h"
#include "ar/picture_file.h"
#include "ar/recognise.h"
#include "engine/files/load_error.h"
#include "engine/files/resources.h"

namespace tavi {

namespace {

// One picture's line; false, with a line on `err`, when it cannot be used.
bool ratePicture(const std::filesystem::path& file, const ar::TargetDatabase& series, const ar::SeriesNorms& norms, std::ostream& out,
                 std::ostream& err) {
  cv::Mat picture;
  std::string problem;
  if (!ar::readPictureFile(file, picture, problem)) {
    err << "tavi rate-card: " << file.string() << " " << problem << "\n";
    return false;
  }
  if (auto kind = ar::frameProblem(picture.size()); kind != ar::FrameProblem::None) {
    err << "tavi rate-card: " << file.string() << " " << ar::describe(kind, picture.size()) << "; give the card's picture as printed\n";
    return false;
  }
  ar::CardRating r;
  try {
    // The rating can throw on a picture that passed both checks; catching it here keeps the
    // remaining pictures going.
    r = ar::rateCard(picture, series, norms);
  } catch (const std::exception& e) {  // cv::Exception included
    err << "tavi rate-card: " << file.string() << " could not be rated (" << e.what() << "); try another picture of the card\n";
    return false;
  }
  // sameAs counts from 0 and is negative for no match, so 6 prints as "carte 7".
  out << fmt::format("{} : {}/100{} — {}\n", file.string(), r.score,
                     r.sameAs >= 0 ? fmt::format(" (carte {} de la série)", r.sameAs + 1) : std::string(), r.reason);
  return true;
}

}  // namespace

int runRateCard(const Options& options, std::ostream& out, std::ostream& err) {
  // Set before the series is loaded; the error below also names the folder under this root.
  if (options.assetsDir) engine::Resources::setRoot(*options.assetsDir);
  auto series = ar::cardDatabase();
  if (!series || series->empty())
    throw engine::LoadError("no card picture could be read in " + (engine::Resources::root() / "Cards" / "Pictures").string() +
                            ", so there is no series to compare with; check --assets or regenerate the cards with make_cards");
  const ar::SeriesNorms norms = ar::seriesNorms(*series);
  bool allRated = true;
  for (auto& file : options.ratePictures)
    if (!ratePicture(file, *series, norms, out, err)) allRated = false;
  out.flush();
  return allRated ? 0 : 1;
}

}  // namespace tavi
