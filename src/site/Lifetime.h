#pragma once
// The life of an object that hands callbacks to work done elsewhere (the
// library's thread, a fetcher, a download, an export), as the answers see
// it: a callback wrapped by Guard runs only while the lifetime lasts. The
// owner keeps a Lifetime as a member, so that it ends with the owner; End
// ends it sooner, when what the answers were for is over (a load superseded,
// a download finished), and Renew starts a new one.
//
// Guard may be called on any thread while nothing ends or renews the
// lifetime; End, Renew, the destructor and the guarded calls belong to the
// owner's thread, the one the answers are posted to.
#include <memory>
#include <utility>

namespace quillmere {

class Lifetime {
 public:
  // Whether a lifetime still lasts, for a callback that must look again
  // part-way (after a box, whose modal loop may end it).
  class Watch {
   public:
    bool Lasts() const { return !token_.expired(); }

   private:
    friend class Lifetime;
    explicit Watch(std::weak_ptr<const void> token) : token_(std::move(token)) {}
    std::weak_ptr<const void> token_;
  };

  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // callback as it is, except that a call once the lifetime has ended does
  // nothing.
  template <typename Callback>
  auto Guard(Callback callback) const {
    return [watch = Watched(), callback = std::move(callback)](auto&&... values) mutable {
      if (watch.Lasts()) callback(std::forward<decltype(values)>(values)...);
    };
  }
  Watch Watched() const { return Watch(token_); }
  bool Lasts() const { return token_ != nullptr; }

  // Every callback guarded so far is dropped from now on.
  void End() { token_.reset(); }
  void Renew() { token_ = std::make_shared<const int>(0); }

 private:
  std::shared_ptr<const void> token_ = std::make_shared<const int>(0);
};

}  // namespace quillmere
