#pragma once
// What one card of the memory board knows about itself: its pair and
// whether it is turned up (selected) or matched (solved).

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace memo {

class CardProperties : public engine::Component {
 public:
  int Pair() const { return pair; }
  void Pair(int value) { pair = value; }
  bool Solved() const { return solved; }
  void Solved(bool value) { solved = value; }
  bool Selected() const { return selected; }
  void Selected(bool value) { selected = value; }

  static void describe(engine::Describe<CardProperties>& d) {
    d.field("pair", &CardProperties::pair).field("solved", &CardProperties::solved).field("selected", &CardProperties::selected);
  }

 private:
  int pair = 0;
  bool solved = false;
  bool selected = false;
};

}  // namespace memo
