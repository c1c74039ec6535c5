// Objects made where running out of storage is a failure to report, not an exception: the
// start of a run shows what it could not make and still ends in order.
#pragma once

#include <memory>
#include <new>
#include <utility>

// The object, owned, or null when there is no storage for it.
template <typename T, typename... Args>
std::unique_ptr<T> tryMake(Args&&... args) {
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}
