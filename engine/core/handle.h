#pragma once
// Weak handles to scene objects and components.
//
// A handle remembers that it was set even after its target is destroyed, so
// "was this ever assigned" and "is the target still alive" are two questions.
// Using a handle whose target is gone throws DestroyedError: the engine
// catches it around every step and routine, so the fault ends only the code
// that used the handle.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class DestroyedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref;

// Base of everything a handle can point at.
class Lifetime : public std::enable_shared_from_this<Lifetime> {
 public:
  virtual ~Lifetime() = default;
  bool isDestroyed() const { return destroyed_; }
  // Short description for error messages ("object /Canvas/Panel", "component Image on /Canvas").
  virtual std::string description() const = 0;

 protected:
  friend class World;
  // Handles may outlive the target's memory: they keep its last description
  // so their error can still say what was destroyed. Most things die with no
  // handle watching, and pay nothing for it.
  void markDestroyed() {
    destroyed_ = true;
    if (epitaph_.use_count() > 1) *epitaph_ = description();
  }
  bool destroyed_ = false;

 private:
  template <class T>
  friend class Ref;
  // Shared with every handle to this thing; made for the first one.
  std::shared_ptr<const std::string> sharedEpitaph() const {
    if (!epitaph_) epitaph_ = std::make_shared<std::string>(destroyed_ ? description() : std::string());
    return epitaph_;
  }
  mutable std::shared_ptr<std::string> epitaph_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& target) : target_(target), set_(target != nullptr) {
    if (target) epitaph_ = static_cast<const Lifetime&>(*target).sharedEpitaph();
  }
  // From a raw pointer to an object that lives in a shared_ptr (every scene
  // object and component does).
  Ref(T* raw) {
    if (!raw) return;
    if (auto owner = raw->weak_from_this().lock()) {
      target_ = std::shared_ptr<T>(owner, raw);
    }
    epitaph_ = static_cast<const Lifetime*>(raw)->sharedEpitaph();
    set_ = true;
  }
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : target_(other.target_), epitaph_(other.epitaph_), set_(other.set_) {}

  // True once assigned a target, even if that target is destroyed since.
  bool isSet() const { return set_; }
  bool destroyed() const {
    if (!set_) return false;
    auto t = target_.lock();
    return !t || t->isDestroyed();
  }
  bool alive() const { return set_ && !destroyed(); }
  explicit operator bool() const { return alive(); }

  // The target if alive, else nullptr. Never throws.
  T* get() const {
    auto t = target_.lock();
    return (t && !t->isDestroyed()) ? t.get() : nullptr;
  }
  // The target; throws DestroyedError when the handle is empty or its target is gone.
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }

  void reset() {
    target_.reset();
    epitaph_.reset();
    set_ = false;
  }

  // Same target (still meaningful after the target is destroyed).
  template <class U>
  bool operator==(const Ref<U>& o) const {
    if (set_ != o.set_) return false;
    return !target_.owner_before(o.target_) && !o.target_.owner_before(target_) && rawEquals(o);
  }
  bool operator==(std::nullptr_t) const { return !alive(); }

 private:
  template <class U>
  friend class Ref;

  template <class U>
  bool rawEquals(const Ref<U>& o) const {
    auto a = target_.lock();
    auto b = o.target_.lock();
    if (!a || !b) return true;  // same control block already checked
    return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
  }

  T* checked() const {
    if (!set_) throw DestroyedError("a reference that was never set was used");
    auto t = target_.lock();
    if (t && !t->isDestroyed()) return t.get();
    // Through the base: component types have a static describe(Describe<T>&) of their own.
    std::string what = t ? static_cast<const Lifetime&>(*t).description() : epitaph_ ? *epitaph_ : std::string();
    if (what.empty()) throw DestroyedError("a reference to an object that no longer exists was used");
    throw DestroyedError(what + " was destroyed but is still used");
  }

  std::weak_ptr<T> target_;
  std::shared_ptr<const std::string> epitaph_;
  bool set_ = false;
};

}  // namespace engine
