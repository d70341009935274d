#pragma once
// The C++20 coroutine library under one name: standard libraries that still ship it as
// <experimental/coroutine> (the web toolchain's libc++) get its names lifted into std.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
