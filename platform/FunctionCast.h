// The one cast between function-pointer types, as wglGetProcAddress's PROC needs.
#pragma once

// NOTE: through void (*)(), the one function type that a cast to or from any
// other neither warns about nor loses: a direct cast between two unrelated
// function types draws -Wcast-function-type.
template <typename To, typename From>
To functionCast(From function) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(function));
}
