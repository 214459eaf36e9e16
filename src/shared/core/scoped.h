// Scope objects for small things that must be undone on every way out.
#pragma once

#include <type_traits>
#include <utility>

// The base of a class that can be neither copied nor moved.
class Pinned {
 public:
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;

 protected:
  Pinned() = default;
  ~Pinned() = default;
};

// Gives a variable another value until the scope ends.
template <typename T>
class ScopedValue : Pinned {
 public:
  // Only puts the present value back.
  explicit ScopedValue(T& variable) : _variable(variable), _saved(variable) {}
  ScopedValue(T& variable, std::type_identity_t<T> value)
      : _variable(variable), _saved(std::exchange(variable, std::move(value))) {}
  ~ScopedValue() { _variable = std::move(_saved); }

 private:
  T& _variable;
  T _saved;
};

// Runs an action when the scope ends.
template <typename Action>
class ScopeExit : Pinned {
 public:
  explicit ScopeExit(Action action) : _action(std::move(action)) {}
  ~ScopeExit() { _action(); }

 private:
  Action _action;
};

// The process's one default-constructed T. It is made on first use and never destroyed, so it is safe
// to reach while the library loads and unloads.
template <typename T>
T& processWide() {
  static T* const instance = new T();
  return *instance;
}
