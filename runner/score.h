#pragma once
// The run's score, the record and the coin wallet. All state is static so
// any road object or screen adds points or coins without a reference. The
// record and the balance live in the progress store ("Highscore",
// "Wallet"); both are read from it before their first use, whichever
// component starts first, so a stored value is never overwritten by one
// that was simply not loaded yet.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {
class Animation;
class Label;
}  // namespace engine

class MenuState;

namespace runner {

class Score : public engine::Component {
 public:
  inline static int score = 0;
  inline static engine::Ref<engine::Label> scoreUI;
  inline static engine::Ref<engine::Label> scoreText;
  inline static engine::Ref<engine::Label> recordScoreUI;
  engine::Ref<engine::SceneObject> record;
  engine::Ref<engine::SceneObject> scoreObject;

  static void Increase();
  static void Increase(int amount);
  static void UpdateText();
  static void ChangeColor();
  static int GetScore() { return score; }

  void onStart() override;
  static void describe(engine::Describe<Score>& d);
};

class Highscore : public engine::Component {
 public:
  static constexpr int kNotLoaded = -1;
  inline static int highscore = kNotLoaded;
  inline static engine::Ref<engine::Label> highscoreUI;

  // The record, read from the store when it was not loaded yet.
  static int GetHighscore();
  static void UpdateText();
  static void Increase(int score) { highscore = score; }
  static void SaveHighscore();

  void onStart() override;
  static void describe(engine::Describe<Highscore>& d);
};

class Wallet : public engine::Component {
 public:
  inline static int coins = 0;
  inline static engine::Ref<engine::Animation> anim;
  inline static engine::Ref<Wallet> wallet;

  static void AddCoins(int n, bool animation);
  // Spends n coins when n is from 0 to less than the balance; otherwise nothing.
  static void RemoveCoins(int n);
  static int GetCoins();
  // Forgets the loaded balance: the next use reads the store again.
  static void unload() { loaded_ = false; }

  void onCreate() override;
  void onStart() override;
  static void describe(engine::Describe<Wallet>& d);

 private:
  static void load();
  // The live wallet's own label, when it has one, shows the balance.
  static void showBalance();
  engine::Routine DisplayCoins(int start, int end);
  inline static bool loaded_ = false;
};

class Rewards : public engine::Component {
 public:
  inline static int reward = 0;
  inline static bool coinReward = false;
  inline static engine::Ref<engine::Label> rewardUI;
  inline static engine::Ref<MenuState> rewardMenu;

  static void ShowReward(int rewardAmount);
  static void ShowReward(const std::string& text);
  // The collect button: pays a coin reward once, however often it is pressed.
  void GetReward();

  void onStart() override;
  static void describe(engine::Describe<Rewards>& d);

 private:
  static void open();
};

class End : public engine::Component {
 public:
  engine::Ref<engine::Label> scoreUI;
  engine::Ref<engine::Label> highscoreUI;

  void onStart() override;
  void onEnable() override;
  static void describe(engine::Describe<End>& d);
};

}  // namespace runner
