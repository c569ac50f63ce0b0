// The score, the record and the wallet against the progress store.

#include "engine/text/label.h"
#include "runner/runner_test_support.h"

namespace runner::test {
namespace {

using ScoreTest = RunnerTest;

TEST_F(ScoreTest, TheFirstPointNeverOverwritesAStoredRecordNotLoadedYet) {
  store->setInt("Highscore", 50);
  // The score starts and scores before any record label has started.
  engine::SceneObject::create("Score").addComponent<Score>();
  frames();
  // The score of 1 is compared with the 50 read from the store. Compared with the bare kNotLoaded,
  // which is -1, it would count as a record.
  Score::Increase();
  EXPECT_EQ(store->getInt("Highscore"), 50);
  EXPECT_EQ(Highscore::GetHighscore(), 50);
}

TEST_F(ScoreTest, OnlyAScoreAboveTheRecordIsStoredAndAnnounced) {
  store->setInt("Highscore", 12);
  engine::SceneObject& notice = engine::SceneObject::create("Notice");
  auto* noticeLabel = notice.addComponent<engine::Label>();
  auto* score = engine::SceneObject::create("Score").addComponent<Score>();
  // Has to be set before the first frame, because Score::onStart looks up the notice's label just
  // once.
  score->record = &notice;
  engine::SceneObject::create("Record").addComponent<Highscore>();
  frames();
  Score::Increase(12);
  EXPECT_EQ(noticeLabel->text, "") << "equal to the record is not a record";
  Score::Increase();
  EXPECT_EQ(noticeLabel->text, "Nouveau record");
  EXPECT_EQ(store->getInt("Highscore"), 13);
}

TEST_F(ScoreTest, RemoveCoinsSpendsOnlyLessThanTheBalance) {
  // The cases are the whole balance, one less than it, nothing, a negative amount, and spending
  // from an empty wallet, which is refused because 1 >= 0.
  struct Case {
    int balance, spend, left;
  } cases[] = {{50, 50, 50}, {50, 49, 1}, {50, 0, 50}, {50, -5, 50}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " less " + std::to_string(c.spend));
    store->setInt("Wallet", c.balance);
    // The balance is static and still holds the previous case's result; unloading makes
    // RemoveCoins read the value just stored.
    Wallet::unload();
    Wallet::RemoveCoins(c.spend);
    EXPECT_EQ(Wallet::GetCoins(), c.left);
    EXPECT_EQ(store->getInt("Wallet"), c.left);
  }
}

TEST_F(ScoreTest, CoinsAddToTheStoredBalanceEvenBeforeTheWalletStarts) {
  store->setInt("Wallet", 30);
  // The test creates no Wallet component: the static call alone must load, add and save.
  Wallet::AddCoins(5, false);
  EXPECT_EQ(store->getInt("Wallet"), 35);
}

TEST_F(ScoreTest, CountingCoinsEndsWithItsStopClipEvenFromNothing) {
  engine::SceneObject& o = engine::SceneObject::create("Wallet");
  auto* wallet = o.addComponent<Wallet>();
  frames();
  // Start and end are equal, so the routine skips its waits and goes straight to the stop clip.
  Wallet::AddCoins(0, true);
  frames(2);
  EXPECT_EQ(wallet->runningRoutineCount(), 0u);
  Wallet::AddCoins(10, true);
  // 0.3 s falls inside the count's 0.55 s; the further 0.4 s below makes 0.7 s, which is past it.
  seconds(0.3);
  EXPECT_EQ(wallet->runningRoutineCount(), 1u);
  seconds(0.4);
  EXPECT_EQ(wallet->runningRoutineCount(), 0u) << "eleven steps of 0.05 s";
  EXPECT_EQ(store->getInt("Wallet"), 10);
}

TEST_F(ScoreTest, ACoinRewardIsPaidOnceHoweverOftenItIsCollected) {
  auto* rewards = engine::SceneObject::create("Rewards").addComponent<Rewards>();
  frames();
  Rewards::ShowReward(20);
  rewards->GetReward();
  rewards->GetReward();
  EXPECT_EQ(store->getInt("Wallet"), 20);
  Rewards::ShowReward(std::string("Bravo"));
  // Showing a text cleared coinReward, so GetReward returns before it reaches the wallet.
  rewards->GetReward();
  EXPECT_EQ(store->getInt("Wallet"), 20) << "a text reward pays nothing";
}

}  // namespace
}  // namespace runner::test
