#pragma once

// Libraries that a program loads at their first use instead of at its start
// (POSIX): each one and those it needs cost every start of the window,
// which rarely touches them, some milliseconds. A forwarder defined with
// CORVANE_LIBRARY_FUNCTION stands for one of the library's functions: its first
// call loads the library and finds the function, every call goes on to it.
// On Windows these libraries are linked into the program.
namespace corvane::os {

// Loads the shared library `soname` unless it is loaded. Throws IoError
// naming the library when it cannot be loaded.
void loadLibrary(const char* soname);

// The function `name` of the library `soname`, which it loads first. Throws
// IoError naming the library when it cannot be loaded or has no such
// function.
void* libraryFunction(const char* soname, const char* name);

}  // namespace corvane::os

// Defines the C function `name` of the library `soname` to call the
// library's own; the library's header declares it, which checks the
// signature given here.
#define CORVANE_LIBRARY_FUNCTION(soname, result, name, parameters, arguments)                 \
    extern "C" result name parameters {                                                       \
        static const auto own =                                                               \
            reinterpret_cast<decltype(&(name))>(corvane::os::libraryFunction(soname, #name)); \
        return own arguments;                                                                 \
    }
