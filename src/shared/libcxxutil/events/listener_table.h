#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>

#include "core/scoped.h"

// Listeners with a few marks each, in a table that callbacks may change while it is being walked.
// Removal only empties an entry; the gaps are filled from the end once no walk is running.
template <typename Listener>
class ListenerTable : Pinned {
 public:
  // Stays where it is for as long as any walk runs. An emptied entry has no listener and no marks.
  struct Entry {
    Listener* listener = nullptr;
    uint8_t marks = 0;

    // Clears `mark`, and returns whether it was set.
    bool take(uint8_t mark) {
      const bool wasSet = marks & mark;
      marks &= ~mark;
      return wasSet;
    }
  };

  // The range of the entries that have a listener, including those that are added on the way.
  class Walk : Pinned {
   public:
    class Iterator {
     public:
      explicit Iterator(std::deque<Entry>& entries) : _entries(entries) { skipEmpty(); }

      Entry& operator*() const { return _entries[_index]; }
      bool operator==(std::default_sentinel_t) const { return _index == _entries.size(); }
      void operator++() {
        ++_index;
        skipEmpty();
      }

     private:
      void skipEmpty() {
        while (_index < _entries.size() && !_entries[_index].listener) ++_index;
      }

      std::deque<Entry>& _entries;
      size_t _index = 0;
    };

    explicit Walk(ListenerTable& table) : _table(table) { ++table._depth; }
    ~Walk() { _table.endIteration(); }

    Iterator begin() const { return Iterator(_table._entries); }
    std::default_sentinel_t end() const { return {}; }

    // The first entry of `listener`, or null.
    Entry* find(const Listener* listener) const {
      for (Entry& entry : *this) {
        if (entry.listener == listener) return &entry;
      }
      return nullptr;
    }

   private:
    ListenerTable& _table;
  };

  Walk walk() { return Walk(*this); }

  void add(Listener* listener) {
    if (listener) _entries.push_back({listener});
  }

  // Empties every entry of `listener`, and returns whether there was one.
  bool remove(const Listener* listener) {
    bool found = false;
    for (Entry& entry : walk()) {
      if (entry.listener != listener) continue;
      entry = {};
      found = true;
    }
    return found;
  }

  // Includes the entries that were emptied during the running walks.
  size_t size() const { return _entries.size(); }

 private:
  void endIteration() {
    if (--_depth > 0) return;
    for (size_t i = 0; i < _entries.size();) {
      if (_entries[i].listener) {
        ++i;
      } else {
        _entries[i] = _entries.back();
        _entries.pop_back();
      }
    }
  }

  std::deque<Entry> _entries;
  int _depth = 0;
};
