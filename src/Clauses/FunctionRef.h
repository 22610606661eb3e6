// A borrowed callable: what a walk takes so that it need not be a template
// in its header, and so need not show the storage it walks.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace tolvane {

template <class Signature>
class FunctionRef;

/// Refers to a callable without owning or copying it; the callable must
/// outlive every call. Calling costs one indirect call.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
  FunctionRef(F&& f) noexcept  // implicit, so that a lambda can be passed as it is
      : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* callable, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(callable))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(callable_, std::forward<Args>(args)...); }

 private:
  void* callable_;
  R (*call_)(void*, Args...);
};

}  // namespace tolvane
