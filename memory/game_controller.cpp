/*
 * Builds a board, deals it, turns its cards and scores it. CreateDeck clears the old board, lays
 * out cards and their destinations, and starts dealRoutine, which lowers isDealing when the last
 * card lands. From then on onFrame turns a press into a hit card, starts a turnRoutine and records
 * the card in selectedCards. The turn that ends with two cards uncovered judges them, counts the
 * move and, on a mismatch, starts both turns back. The steps find their objects by tag and share
 * isDealing, isUncovering and uncoveredCards, which decide when a press counts.
 */
#include "memory/game_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/store/progress_store.h"
#include "memory/card_properties.h"
#include "shell/extensions.h"

namespace memo {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// The engine's uniform random integer in [0, n).
int randomBelow(int n) {
  // The generator is seeded once and shared by all calls. n must be at least 1, because the
  // distribution's upper bound n - 1 is inclusive and may not fall below 0.
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, n - 1)(generator);
}

// Angle from `from` towards `to` by t along the shorter way round, as
// degrees in [0, 360) (from 180 towards 0 this runs through 180 ... 360).
float lerpAngle(float from, float to, float t) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta < 0) delta += 360;
  // Exactly 180 is left positive, which is why a turn from 180 to 0 goes on upward through 270.
  // From 350 to 10 the difference -340 becomes 20, and from 10 to 350 the difference 340 becomes
  // -20.
  if (delta > 180) delta -= 360;
  float a = std::fmod(from + delta * t, 360.0f);
  // A negative step can pass below 0: from 10 towards 350 at t = 1 gives -10, returned as 350.
  return a < 0 ? a + 360 : a;
}

// Ends exactly on `to` at t = 1, so a dealt card sits exactly on its place.
Vec3 blend(const Vec3& from, const Vec3& to, float t) { return from * (1 - t) + to * t; }

// The stored best for a pair count, 0 when there is none. A count below 0
// (a damaged or hand-edited store) is no record: the next result replaces it.
int storedBest(int pairs) {
  // A store that cannot be read must not stop the panel or a new board, so the failure is logged
  // and counts as no best.
  try {
    const std::string key = GameController::bestKey(pairs);
    const int best = engine::ProgressStore::current().getInt(key, 0);
    if (best < 0) {
      engine::logWarning("memory: the stored best \"{}\" is {}, which no board can take; it counts as no best yet", key, best);
      return 0;
    }
    return best;
  } catch (const std::exception& e) {
    engine::logError("memory: the best for {} pairs could not be read ({}); it shows 0", pairs, e.what());
    return 0;
  }
}

// The removal has to be immediate: the loop ends only when find no longer returns the object, and
// CreateDeck creates new objects with the same names right after.
void destroyAllNamed(std::string_view name) {
  auto& world = engine::World::current();
  while (SceneObject* o = world.find(name)) world.destroyImmediate(*o);
}

// A picture drawn at one layout unit per pixel: the grid is laid out in the
// back picture's pixels, and the board root scales it all down to the table.
std::shared_ptr<const engine::Sprite> pixelSprite(const engine::Sprite& picture) {
  return std::make_shared<engine::Sprite>(picture.textureShared(), picture.rect(), picture.pivot(), 1.0f);
}

// CreateDeck uses order -2 for a shadow, -1 for a face and 1 for a back. The face and the back
// must stay opposite numbers, since turnRoutine swaps them by negation.
SceneObject& makePicture(const std::string& name, SceneObject* parent, std::shared_ptr<const engine::Sprite> sprite, int order) {
  SceneObject& o = SceneObject::create(name, parent);
  auto* view = o.addComponent<engine::SpriteView>();
  view->setSprite(std::move(sprite));
  view->sortingOrder = order;
  return o;
}

}  // namespace

// Saved records are found by this exact text, so changing it would leave the existing ones unread.
std::string GameController::bestKey(int pairs) { return "Memory_" + std::to_string(pairs) + "_Pairs"; }

// Each line is written as A x + B y = C and the pair is solved by determinants. For (1,1)-(1,5)
// and (-2,3)-(4,3): A1 = 4, B1 = 0, C1 = 4, A2 = 0, B2 = -6, C2 = -18, d = -24, which gives x = 1
// and y = 3.
Vec2 GameController::LineIntersectionPoint(Vec2 ps1, Vec2 pe1, Vec2 ps2, Vec2 pe2) {
  const float A1 = pe1.y - ps1.y, B1 = ps1.x - pe1.x, C1 = A1 * ps1.x + B1 * ps1.y;
  const float A2 = pe2.y - ps2.y, B2 = ps2.x - pe2.x, C2 = A2 * ps2.x + B2 * ps2.y;
  const float d = A1 * B2 - A2 * B1;
  if (d == 0) return {0, 0};
  return {(B2 * C1 - B1 * C2) / d, (A1 * C2 - A2 * C1) / d};
}

// Tagged objects without CardProperties are passed over, and the first unsolved card settles the
// answer.
bool GameController::IsSolved() const {
  for (SceneObject* card : engine::World::current().findAllWithTag("Card")) {
    auto* p = card->getComponent<CardProperties>();
    if (p && !p->Solved()) return false;
  }
  return true;
}

void GameController::play(const Clip& clip) {
  if (!clip) return;
  if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(clip);
}

void GameController::setPairCount(int pairs) { takePairCount(pairs); }

// The panel calls this on each draw with the slider's value, so the store is read only when the
// count changes. oldPairCount starts at 0, so the first call with a real count loads its best.
void GameController::takePairCount(int pairs) {
  pairCount = pairs;
  if (pairCount != oldPairCount) {
    oldPairCount = pairCount;
    bestMoves = storedBest(pairCount);
  }
}

void GameController::CreateDeck() {
  // The old board's dealing and turns end here, before its cards go.
  stopAllRoutines();
  // A stopped turn does not reach its endTurn, so the counter and the flag are reset by hand;
  // otherwise the new board would ignore the pointer.
  runningTurns = 0;
  isUncovering = false;
  // Stays 0 if the check below fails, so storeBest has no board to score.
  boardPairCount = 0;
  isDealing = true;
  destroyAllNamed("DeckParent");
  destroyAllNamed("Temp");
  selectedCards = std::vector<CardRef>(2);
  totalMoves = 0;
  uncoveredCards = 0;
  bestMoves = storedBest(pairCount);

  const int n = pairCount;
  // The check for an empty list must come before front(). Refusing n below 1 also keeps the column
  // height s at 1 or more, which the division for c needs.
  if (spriteCardsBack.empty() || !spriteCardsBack.front() || faceCount() < n || n < 1) {
    engine::logError(
        "memory: a board of {} pairs needs at least one card back and {} card faces, and the game controller on {} "
        "has {} backs and {} faces; add the pictures to spriteCardsBack and spriteCardsFront",
        n, n, object().path(), spriteCardsBack.size(), spriteCardsFront.size());
    isDealing = false;
    return;
  }
  boardPairCount = n;
  chosenCardsBack = randomBelow(static_cast<int>(spriteCardsBack.size()));
  // Shuffling all face indices and keeping the first n gives each pair a face index of its own;
  // chosenCardsFront is then indexed by pair number.
  std::vector<int> faces(static_cast<size_t>(faceCount()));
  std::iota(faces.begin(), faces.end(), 0);
  Brindle::Extensions::Shuffle(faces);
  chosenCardsFront.assign(faces.begin(), faces.begin() + n);

  SceneObject& deck = SceneObject::create("DeckParent");
  SceneObject& layout = SceneObject::create("Temp");

  const int N = 2 * n;
  // For 5 pairs N is 10, s is 3 and c is (10 + 2) / 3 = 4, the rounded-up quotient: three columns
  // of 3 and one of 1.
  const int s = static_cast<int>(std::sqrt(static_cast<float>(N)));
  const int c = (N + s - 1) / s;
  std::vector<int> P(static_cast<size_t>(N));
  // Halving the index gives 0, 0, 1, 1, 2, 2 and so on, so each pair number occurs exactly twice
  // however the list is shuffled.
  for (int k = 0; k < N; ++k) P[static_cast<size_t>(k)] = k / 2;
  Brindle::Extensions::Shuffle(P);

  const engine::Sprite& backPicture = *spriteCardsBack[static_cast<size_t>(chosenCardsBack)];
  const auto back = pixelSprite(backPicture);
  const auto shadowSprite = spriteCardShadow ? pixelSprite(*spriteCardShadow) : nullptr;
  // The back picture sets the grid step and the collider size for every card, whatever size the
  // faces have.
  const float w = std::trunc(backPicture.rect().width), h = std::trunc(backPicture.rect().height);
  const float pad = static_cast<float>(cardsPadding);

  float minX = std::numeric_limits<float>::infinity(), minY = minX;
  float maxX = -minX, maxY = -minX;
  int k = 0;
  for (int x = 0; x < c; ++x) {
    // The test on k cuts the last column short when the cards do not fill the grid.
    for (int y = 0; y < s && k < N; ++y, ++k) {
      const int pair = P[static_cast<size_t>(k)];
      SceneObject& card = SceneObject::create("Card", &deck);
      card.setTag("Card");
      card.setPosition(dealingStartPosition);
      const auto& facePicture = spriteCardsFront[static_cast<size_t>(chosenCardsFront[static_cast<size_t>(pair)])];
      makePicture("CardFront", &card, facePicture ? pixelSprite(*facePicture) : nullptr, -1);
      makePicture("CardBack", &card, back, 1);
      card.addComponent<engine::BoxCollider2D>()->setSize({w, h});
      card.addComponent<CardProperties>()->Pair(pair);

      // The destination is an empty marker. It takes the layout's scale and shift, so dealRoutine
      // can simply read its world position as the end of the flight.
      SceneObject& destination = SceneObject::create("Destination", &layout);
      destination.setTag("Destination");
      const Vec3 q{(w + pad) * static_cast<float>(x), (h + pad) * static_cast<float>(y), 0};
      destination.setLocalPosition(q);

      // The shadow hangs on the deck, not on the card, so a turn has to rotate it separately, and
      // negating the card's sorting orders leaves it alone.
      if (shadow) {
        SceneObject& cardShadow = makePicture("CardShadow", &deck, shadowSprite, -2);
        cardShadow.setTag("CardShadow");
        cardShadow.setPosition(dealingStartPosition);
      }
      // The bounds reach a full card beyond the outer centres, plus the shadow offset on the upper
      // sides; the negative y offset therefore pulls maxY in.
      minX = std::min(minX, q.x - w);
      minY = std::min(minY, q.y - h);
      maxX = std::max(maxX, q.x + w + shadowOffsetX);
      maxY = std::max(maxY, q.y + h + shadowOffsetY);
    }
  }

  const SceneObject* table = engine::World::current().find("Table");
  const float t = table ? table->localScale().x : 1.0f;
  const Vec2 centre = LineIntersectionPoint({minX, maxY}, {maxX, minY}, {minX, minY}, {maxX, maxY});
  // With cards 100 wide and 4 columns, maxX is 3 * 104 + 100 + 4 = 416, so f is t / 420.
  const float f = t / (maxX + pad);
  // The markers are scaled about the layout's own origin, so the centre has to be scaled by f
  // before it is subtracted. The deck itself stays put, since cards are moved by world position.
  layout.setLocalPosition(layout.localPosition() - Vec3(f * centre.x, f * centre.y, 0));
  // World-size copies of the offsets, for dealing and for shadowOf, which both work in world
  // positions.
  shadOffsetX = f * shadowOffsetX;
  shadOffsetY = f * shadowOffsetY;
  deck.setLocalScale({f, f, f});
  layout.setLocalScale({f, f, f});
  // Must come last: the flights read the destinations' world positions and the offsets set just
  // above.
  DealCards();
}

void GameController::DealCards() { startRoutine(dealRoutine()); }

engine::Routine GameController::dealRoutine() {
  auto& world = engine::World::current();
  // The three lists are matched by index, which relies on the tag search returning objects in the
  // order CreateDeck made them.
  std::vector<CardRef> cards, shadows, destinations;
  for (SceneObject* o : world.findAllWithTag("Card")) cards.emplace_back(o);
  for (SceneObject* o : world.findAllWithTag("CardShadow")) shadows.emplace_back(o);
  for (SceneObject* o : world.findAllWithTag("Destination")) destinations.emplace_back(o);
  const size_t count = std::min(cards.size(), destinations.size());
  for (size_t i = 0; i < count; ++i) {
    float t = 0;
    play(soundDealCard);
    while (t < 1) {
      // dealTime is a rate, not a duration: at 4 a flight takes a quarter of a second. The clamp
      // below keeps a long frame from carrying the card past its place.
      t += engine::Time::deltaTime() * dealTime;
      const float tt = std::min(t, 1.0f);
      SceneObject* card = cards[i].get();
      SceneObject* destination = destinations[i].get();
      if (!card || !destination) co_return;  // the board went away
      const Vec3 end = destination->position();
      card->setPosition(blend(dealingStartPosition, end, tt));
      if (i < shadows.size())
        if (SceneObject* s = shadows[i].get()) s->setPosition(blend(dealingStartPosition, end + Vec3(shadOffsetX, shadOffsetY, 0), tt));
      co_await engine::nextFrame();
    }
    co_await engine::nextFrame();
  }
  isDealing = false;
  co_await engine::nextFrame();
}

// Nothing links a card to its shadow, so it is found by place: dealing leaves it exactly one
// offset from the card. This holds only for a card at rest on its destination; the result is null
// when the board has no shadows.
SceneObject* GameController::shadowOf(const SceneObject& card) const {
  const Vec3 at = card.position() + Vec3(shadOffsetX, shadOffsetY, 0);
  for (SceneObject* s : engine::World::current().findAllWithTag("CardShadow"))
    if (glm::length(s->position() - at) < 1e-5f) return s;
  return nullptr;
}

void GameController::UncoverCard(SceneObject& card) { startRoutine(turnRoutine(CardRef(&card), Turn::Up)); }

// Turns are counted because a mismatch has three at once, the judging one and the two turning
// back. The flag falls only when the last of them ends.
void GameController::beginTurn() {
  ++runningTurns;
  isUncovering = true;
}

void GameController::endTurn() {
  runningTurns = std::max(0, runningTurns - 1);
  isUncovering = runningTurns > 0;
}

// Turns one card over several frames, then, if two cards are uncovered, judges them. Each way out
// after beginTurn goes through endTurn, or the pointer would stay locked.
engine::Routine GameController::turnRoutine(CardRef card, Turn direction) {
  beginTurn();
  if (!card) {
    endTurn();
    co_return;
  }
  const float from = direction == Turn::Up ? 0.0f : 180.0f;
  const float to = direction == Turn::Up ? 180.0f : 0.0f;
  CardRef cardShadow(shadowOf(*card));
  play(soundUncoverCard);
  float t = 0;
  bool swapped = false;
  while (t < 1) {
    t += engine::Time::deltaTime() * uncoverTime;
    const float a = lerpAngle(from, to, std::min(t, 1.0f));
    SceneObject* turned = card.get();
    if (!turned) {  // the card went with its board
      endTurn();
      co_return;
    }
    turned->setLocalEulerAngles({0, a, 0});
    if (SceneObject* s = cardShadow.get()) s->setLocalEulerAngles({0, a, 0});
    // Half way the card is edge-on: from here on the other side shows. A
    // frame may carry the turn past the window or to its end at once.
    if (!swapped && t >= 0.5f) {
      // The flag makes the swap happen once; a second negation would bring the old side back.
      swapped = true;
      for (auto* view : turned->getComponentsInChildren<engine::SpriteView>()) view->sortingOrder = -view->sortingOrder;
    }
    co_await engine::nextFrame();
  }
  // The first card's turn ends with one card uncovered and skips this, so only the second card's
  // turn judges the pair.
  if (uncoveredCards == 2) {
    auto* first = selectedCards[0]->getComponent<CardProperties>();
    auto* second = selectedCards[1]->getComponent<CardProperties>();
    if (first->Pair() == second->Pair()) {
      play(soundFoundPair);
      first->Solved(true);
      second->Solved(true);
    } else {
      play(soundNoPair);
      // This turn has not ended yet, so isUncovering keeps the pointer locked while the two faces
      // stay visible.
      co_await engine::waitSeconds(checkPairTime);
      startRoutine(turnRoutine(selectedCards[0], Turn::Down));
      startRoutine(turnRoutine(selectedCards[1], Turn::Down));
    }
    selectedCards[0]->getComponent<CardProperties>()->Selected(false);
    selectedCards[1]->getComponent<CardProperties>()->Selected(false);
    // Cleared before the turns back can finish, so they find 0 here and do not judge the pair
    // again.
    uncoveredCards = 0;
    ++totalMoves;
    co_await engine::waitSeconds(0.1);
  }
  // Comes after the move is counted, so the stored result includes the move that solved the board.
  if (IsSolved()) storeBest();
  endTurn();
  co_await engine::nextFrame();
}

void GameController::storeBest() {
  if (boardPairCount < 1) return;
  const int b = storedBest(boardPairCount);
  // 0 means no record. With 7 stored, a board solved in 5 moves stores 5, and one solved in 9
  // keeps 7.
  const int best = (b == 0 || b > totalMoves) ? totalMoves : b;
  // The slider may have moved to another count during play; the best on show then belongs to that
  // count and is left alone.
  if (pairCount == boardPairCount) bestMoves = best;
  try {
    engine::ProgressStore::current().setInt(bestKey(boardPairCount), best);
  } catch (const std::exception& e) {
    engine::logError("memory: the best of {} moves for {} pairs could not be stored: {}", best, boardPairCount, e.what());
  }
}

void GameController::onFrame() {
  if (isDealing) return;
  auto& input = engine::World::current().input();
  if (!input.mouseButtonDown(0) && input.touchCount() == 0) {
    isTouching = false;
    return;
  }
  if (isTouching || isUncovering || uncoveredCards > 1) {
    isTouching = false;
    return;
  }
  isTouching = true;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const Vec2 pointer = input.touchCount() > 0 ? input.touch(0).position : input.mousePosition();
  const Vec3 origin = camera->screenToWorld(pointer);
  // The camera's forward axis. For an unrotated camera its x and y are 0, so the ray starts at the
  // point under the pointer and does not run across the board.
  const Vec3 direction = camera->object().rotation() * Vec3(0, 0, 1);
  auto hit = engine::PhysicsWorld::current().raycast({origin.x, origin.y}, {direction.x, direction.y});
  if (!hit || !hit->collider) return;
  SceneObject& card = hit->collider->object();
  auto* props = card.getComponent<CardProperties>();
  // Skipping a selected card keeps it from being picked as its own partner, which would count as a
  // match.
  if (!props || props->Selected() || props->Solved()) return;
  UncoverCard(card);
  // The check above lets through only 0 or 1 uncovered cards, so the index fits the two slots.
  // Recording after the start is in time, because a turn waits at least one frame before it reads
  // them.
  selectedCards[static_cast<size_t>(uncoveredCards)] = CardRef(&card);
  props->Selected(true);
  ++uncoveredCards;
}

void GameController::describe(engine::Describe<GameController>& d) {
  d.field("spriteCardsBack", &GameController::spriteCardsBack)
      .field("spriteCardsFront", &GameController::spriteCardsFront)
      .field("spriteCardShadow", &GameController::spriteCardShadow)
      .field("uncoverTime", &GameController::uncoverTime)
      .field("dealTime", &GameController::dealTime)
      .field("checkPairTime", &GameController::checkPairTime)
      .field("cardsPadding", &GameController::cardsPadding)
      .field("pairCount", &GameController::pairCount)
      .field("shadow", &GameController::shadow)
      .field("shadowOffsetX", &GameController::shadowOffsetX)
      .field("shadowOffsetY", &GameController::shadowOffsetY)
      .field("shadOffsetX", &GameController::shadOffsetX)
      .field("shadOffsetY", &GameController::shadOffsetY)
      .field("chosenCardsBack", &GameController::chosenCardsBack)
      .field("chosenCardsFront", &GameController::chosenCardsFront)
      .field("dealingStartPosition", &GameController::dealingStartPosition)
      .field("totalMoves", &GameController::totalMoves)
      .field("bestMoves", &GameController::bestMoves)
      .field("uncoveredCards", &GameController::uncoveredCards)
      .field("oldPairCount", &GameController::oldPairCount)
      .field("isTouching", &GameController::isTouching)
      .field("isUncovering", &GameController::isUncovering)
      .field("isDealing", &GameController::isDealing)
      .field("boardPairCount", &GameController::boardPairCount)
      .field("runningTurns", &GameController::runningTurns)
      .field("skin", &GameController::skin)
      .field("soundDealCard", &GameController::soundDealCard)
      .field("soundButtonClick", &GameController::soundButtonClick)
      .field("soundUncoverCard", &GameController::soundUncoverCard)
      .field("soundFoundPair", &GameController::soundFoundPair)
      .field("soundNoPair", &GameController::soundNoPair)
      .method("CreateDeck", &GameController::CreateDeck)
      .method("DealCards", &GameController::DealCards);
}

}  // namespace memo
