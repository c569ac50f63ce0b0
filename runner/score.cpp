/*
 * Keeps the score, the record and the coin balance in static fields and shows them through labels
 * that the components look up when they start. A score increase updates its labels, then compares
 * itself with the record and stores a new one at once. Coin changes go from the loaded balance to
 * the store, then to the live wallet's label, with a counting animation on request. A coin reward
 * waits until it is collected and is then paid through the wallet.
 */
#include "runner/score.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/anim/animation.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "hub/menu_state.h"
#include "runner/object_parts.h"

namespace runner {
namespace {

engine::Ref<engine::Label> labelRef(engine::SceneObject* o) { return engine::Ref<engine::Label>(labelOn(o)); }

void showText(const engine::Ref<engine::Label>& l, const std::string& text) {
  // A missing label is skipped, so points and coins still count in a scene that doesn't show them.
  if (engine::Label* label = l.get()) label->setText(text);
}

}  // namespace

// ---------------------------------------------------------------- Score

void Score::onStart() {
  // The static score outlives the scene, so each start has to clear it for the new run.
  score = 0;
  scoreUI = labelRef(&object());
  recordScoreUI = labelRef(record.get());
  scoreText = labelRef(scoreObject.get());
  UpdateText();
}

void Score::Increase() { Increase(1); }

void Score::Increase(int amount) {
  score += amount;
  showText(scoreUI, std::to_string(score));
  showText(scoreText, std::to_string(score));
  // The record is loaded first: before the record label has started it
  // would otherwise read as 0 and the first point would overwrite it.
  if (Highscore::GetHighscore() < score) {
    showText(recordScoreUI, "Nouveau record");
    // Increase replaces the record with the score, it doesn't add to it. SaveHighscore writes that
    // static value, so it has to come second.
    Highscore::Increase(score);
    Highscore::SaveHighscore();
  }
}

void Score::UpdateText() { showText(scoreUI, std::to_string(score)); }

void Score::ChangeColor() {
  if (engine::Label* l = scoreUI.get()) l->color = {1, 0.92f, 0.016f, 1};
}

void Score::describe(engine::Describe<Score>& d) {
  d.field("record", &Score::record).field("scoreObject", &Score::scoreObject).staticMethod("ChangeColor", &Score::ChangeColor);
}

// ---------------------------------------------------------------- Highscore

int Highscore::GetHighscore() {
  if (highscore == kNotLoaded) highscore = engine::ProgressStore::current().getInt("Highscore", 0);
  return highscore;
}

void Highscore::UpdateText() { showText(highscoreUI, std::to_string(GetHighscore())); }

void Highscore::SaveHighscore() { engine::ProgressStore::current().setInt("Highscore", highscore); }

void Highscore::onStart() {
  // Dropping the cached record forces a fresh read, so the label shows what the store holds now.
  highscore = kNotLoaded;
  highscoreUI = labelRef(&object());
  GetHighscore();
  UpdateText();
}

void Highscore::describe(engine::Describe<Highscore>&) {}

// ---------------------------------------------------------------- Wallet

void Wallet::load() {
  coins = engine::ProgressStore::current().getInt("Wallet", 0);
  loaded_ = true;
}

int Wallet::GetCoins() {
  if (!loaded_) load();
  return coins;
}

// Set at creation, before any onStart, so the static methods find the wallet early; the one
// created last takes over.
void Wallet::onCreate() { wallet = engine::Ref<Wallet>(this); }

void Wallet::onStart() {
  anim = engine::Ref<engine::Animation>(getComponent<engine::Animation>());
  load();
  showBalance();
}

void Wallet::showBalance() {
  if (Wallet* w = wallet.get()) showText(engine::Ref<engine::Label>(labelOn(&w->object())), std::to_string(coins));
}

void Wallet::AddCoins(int n, bool animation) {
  // Going through GetCoins loads a balance not read yet, so 30 stored coins plus 5 give 35 and not
  // 5.
  const int start = GetCoins();
  coins = start + n;
  engine::ProgressStore::current().setInt("Wallet", coins);
  showBalance();
  if (!animation) return;
  // The total is already stored and shown, so an interrupted count loses no coins.
  if (Wallet* w = wallet.get()) w->startRoutine(w->DisplayCoins(start, coins));
}

void Wallet::RemoveCoins(int n) {
  // GetCoins also loads the balance that the next line subtracts from. Spending 49 of 50 leaves 1;
  // spending all 50 is refused.
  if (n < 0 || n >= GetCoins()) return;
  coins -= n;
  engine::ProgressStore::current().setInt("Wallet", coins);
  showBalance();
}

engine::Routine Wallet::DisplayCoins(int start, int end) {
  if (engine::Animation* a = anim.get()) a->play("StartAddCoins");
  // Nothing to count (or a count downwards) ends at once.
  if (end > start) {
    // Half a second is split by the amount, but the loop includes both ends and so waits one step
    // more: 10 coins take 11 x 0.05 = 0.55 s, a single coin 2 x 0.5 = 1 s.
    const double step = 0.5 / (end - start);
    for (int count = start; count <= end; ++count) co_await engine::waitSeconds(step);
  }
  if (engine::Animation* a = anim.get()) a->play("StopAddCoins");
}

void Wallet::describe(engine::Describe<Wallet>&) {}

// ---------------------------------------------------------------- Rewards

void Rewards::onStart() {
  rewardMenu = engine::Ref<MenuState>(getComponent<MenuState>());
  rewardUI = labelRef(object().findChild("Window/Background/Reward"));
}

void Rewards::open() {
  if (MenuState* m = rewardMenu.get()) m->OpenMenu();
}

void Rewards::ShowReward(int rewardAmount) {
  coinReward = true;
  reward = rewardAmount;
  showText(rewardUI, "You got: " + std::to_string(rewardAmount));
  open();
}

void Rewards::ShowReward(const std::string& text) {
  coinReward = false;
  showText(rewardUI, text);
  open();
}

void Rewards::GetReward() {
  if (!coinReward) return;
  // Flag and amount are cleared before paying, so a second press returns at the check above.
  coinReward = false;
  const int amount = std::exchange(reward, 0);
  Wallet::AddCoins(amount, true);
}

void Rewards::describe(engine::Describe<Rewards>& d) { d.method("GetReward", &Rewards::GetReward); }

// ---------------------------------------------------------------- End

void End::onStart() {
  showText(scoreUI, std::to_string(Score::GetScore()));
  showText(highscoreUI, "Best: " + std::to_string(Highscore::GetHighscore()));
}

// Shown again without a reload (a second end screen in one scene): the
// labels follow the run that just ended.
void End::onEnable() {
  // onStart only copies the current values into the labels, so it can be run again at will.
  if (isActiveAndEnabled()) onStart();
}

void End::describe(engine::Describe<End>& d) { d.field("scoreUI", &End::scoreUI).field("highscoreUI", &End::highscoreUI); }

}  // namespace runner
