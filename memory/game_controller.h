#pragma once
// The memory game: the control panel ("Play", the pair slider, the move
// count and the best), the board built from run-time scene objects, the
// dealing of the cards, their turns and the pointer.
//
// A board of n pairs is 2n cards on a grid of columns of floor(sqrt(2n))
// cards, scaled so its width follows the "Table" object and centred on the
// origin. Cards fly one by one from far off screen to their places, then
// the player turns two at a time: a pair stays up, a mismatch turns back
// after checkPairTime. Each turned pair is a move; a solved board keeps the
// fewest moves for its pair count in the store ("Memory_<n>_Pairs").
//
// Turns and dealing are routines of this component; the pointer and "Play"
// are ignored while a board is dealt and until every running turn has
// ended (the two turns back after a mismatch included). A new board ends
// the old board's routines, so a turn never touches a card of another
// board. The face and the back swap when a turn passes half way, however
// long the frames are. A finished board is scored under the pair count it
// was built with; the slider only chooses the next board (and the best
// shown for it).

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "memory/panel_skin.h"

namespace engine {
class SceneObject;
}

namespace memo {

class CardProperties;

class GameController : public engine::Component {
 public:
  using Picture = engine::AssetRef<engine::Sprite>;
  using Clip = engine::AssetRef<engine::AudioClip>;
  using CardRef = engine::Ref<engine::SceneObject>;

  std::vector<Picture> spriteCardsBack;
  std::vector<Picture> spriteCardsFront;
  Picture spriteCardShadow;
  float uncoverTime = 4;
  float dealTime = 4;
  float checkPairTime = 0.5f;
  int cardsPadding = 4;
  bool shadow = true;
  float shadowOffsetX = 4;
  float shadowOffsetY = -4;
  engine::AssetRef<PanelSkin> skin;
  Clip soundDealCard, soundButtonClick, soundUncoverCard, soundFoundPair, soundNoPair;

  // Builds a board of pairCount pairs (the previous one goes) and deals it.
  void CreateDeck();
  // Starts the dealing routine alone.
  void DealCards();
  // Starts turning one card up.
  void UncoverCard(engine::SceneObject& card);
  // Every object tagged "Card" is solved (true when there is none).
  bool IsSolved() const;
  // The crossing of the line through ps1, pe1 with the line through ps2,
  // pe2; (0, 0) for parallel lines.
  static engine::Vec2 LineIntersectionPoint(engine::Vec2 ps1, engine::Vec2 pe1, engine::Vec2 ps2, engine::Vec2 pe2);

  // The store key of the best for a pair count: "Memory_<pairs>_Pairs".
  static std::string bestKey(int pairs);

  // Read by the panel and by tests.
  int PairCount() const { return pairCount; }
  int TotalMoves() const { return totalMoves; }
  int BestMoves() const { return bestMoves; }
  int UncoveredCards() const { return uncoveredCards; }
  bool IsUncovering() const { return isUncovering; }
  bool IsDealing() const { return isDealing; }
  // The slider's value, as the panel sets it (2 .. number of faces).
  void setPairCount(int pairs);

  void onFrame() override;
  void onGui() override;

  static void describe(engine::Describe<GameController>& d);

 private:
  enum class Turn { Up, Down };

  engine::Routine dealRoutine();
  engine::Routine turnRoutine(CardRef card, Turn direction);
  void beginTurn();
  void endTurn();
  // Plays a clip as a one-shot on the object's own sound source, if both exist.
  void play(const Clip& clip);
  // Runs the panel's slider rule: a new count reloads the best shown.
  void takePairCount(int pairs);
  void storeBest();
  void drawPanel();
  engine::SceneObject* shadowOf(const engine::SceneObject& card) const;
  int faceCount() const { return static_cast<int>(spriteCardsFront.size()); }

  int pairCount = 4;
  float shadOffsetX = 0;
  float shadOffsetY = 0;
  int chosenCardsBack = 0;
  std::vector<int> chosenCardsFront;
  engine::Vec3 dealingStartPosition{-12800, -12800, -8};
  int totalMoves = 0;
  int bestMoves = 0;
  int uncoveredCards = 0;
  std::vector<CardRef> selectedCards = std::vector<CardRef>(2);
  int oldPairCount = 0;
  bool isTouching = false;
  bool isUncovering = false;
  bool isDealing = false;
  // The pair count the board on the table was built with (0: no board).
  int boardPairCount = 0;
  // Turn routines running now: isUncovering is set exactly while one runs.
  int runningTurns = 0;
};

}  // namespace memo
