#pragma once

namespace Common {

/// A plain object of which there is one, made the first time Instance is asked for, on whichever thread asks first.
/// T derives from SingletonBase<T> and has a constructor without arguments.
template <class T>
class SingletonBase {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    SingletonBase() = default;
};

}  // namespace Common
