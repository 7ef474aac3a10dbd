#pragma once

#include <list>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"

namespace VornTools {

/// What Pop and Peek throw on an empty stack.
class EmptyStackError : public std::logic_error {
public:
    EmptyStackError() : std::logic_error("The Stack is empty") {}
};

/// A stack of a fixed depth that forgets its oldest entry when a push would go past the depth: the scene history
/// and the undo history keep the latest steps this way. A plain value; it is not a designer field.
template <class T>
class FixStack {
public:
    using value_type = T;
    using const_iterator = typename std::list<T>::const_iterator;

    /// A `maxSize` below 1 is logged and taken as 1: a stack holds its latest entry at least.
    explicit FixStack(int maxSize) : _limit(maxSize) {
        if (maxSize >= 1) return;
        Engine::Log::Error("[FixStack] A depth of {} holds nothing; the stack keeps one entry.", maxSize);
        _limit = 1;
    }

    void Push(T value) {
        if (Count() == _limit) _list.pop_back();
        _list.push_front(std::move(value));
    }

    /// Throws EmptyStackError; callers test Count first.
    T Pop() {
        if (_list.empty()) throw EmptyStackError();
        T top = std::move(_list.front());
        _list.pop_front();
        return top;
    }

    /// Throws EmptyStackError.
    const T& Peek() const {
        if (_list.empty()) throw EmptyStackError();
        return _list.front();
    }

    void Clear() { _list.clear(); }
    int Count() const { return static_cast<int>(_list.size()); }
    int Limit() const { return _limit; }

    bool IsTop(const T& value) const { return !_list.empty() && _list.front() == value; }
    bool Contains(const T& value) const {
        for (const T& entry : _list) {
            if (entry == value) return true;
        }
        return false;
    }

    /// From the top down.
    const_iterator begin() const { return _list.begin(); }
    const_iterator end() const { return _list.end(); }

private:
    int _limit;
    std::list<T> _list;  ///< Newest first.
};

}  // namespace VornTools
