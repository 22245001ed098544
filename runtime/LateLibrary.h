// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <thread>
#include <vector>

// A shared library loaded when it is first needed rather than with the
// program: libcurl and libcups each bring a chain of libraries
// of their own (TLS, LDAP, Kerberos, XML...) whose loading would otherwise
// delay every start. It stays loaded for the rest of the run.
class TLateLibrary {
public:
    explicit TLateLibrary(const char* soname)
        : FHandle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)), FComplete(FHandle != nullptr)
    {
    }

    // Sets `function` to the library's function of that name, or to nullptr.
    template<class Function> void Take(Function& function, const char* name)
    {
        function = FHandle ? reinterpret_cast<Function>(::dlsym(FHandle, name)) : nullptr;
        FComplete = FComplete && function != nullptr;
    }

    // Loaded, with every function taken so far found.
    bool Complete() const { return FComplete; }

private:
    void* FHandle;
    bool FComplete;
};

// A struct of pointers to a late library's functions is written from one
// list of their names, so that no function is declared without being
// taken:
//   #define VANTREL_CUPS_FUNCTIONS(F) F(cupsDoRequest) F(ippDelete) ...
//   struct TCupsFunctions {
//       VANTREL_CUPS_FUNCTIONS(VANTREL_LATE_FUNCTION)
//       bool Loaded = false;
//   };
//   LoadLate<TCupsFunctions>("libcups.so.2", [](auto& functions, auto& library) {
//       VANTREL_CUPS_FUNCTIONS(VANTREL_TAKE_LATE_FUNCTION)
//   });
#define VANTREL_LATE_FUNCTION(name) decltype(&::name) name = nullptr;
#define VANTREL_TAKE_LATE_FUNCTION(name) library.Take(functions.name, #name);

// Loads `soname` and takes its functions into a new T with `take`; T's
// Loaded says whether the library was there with every one of them.
template<class T, class Take> T LoadLate(const char* soname, Take take)
{
    T functions;
    TLateLibrary library(soname);
    take(functions, library);
    functions.Loaded = library.Complete();
    return functions;
}

// Late libraries loaded ahead of their first use, one after another on a
// thread of their own, so that neither the start nor that first use waits
// for them. A load must be safe while the first use runs on another thread:
// a function-local static does that, the use waits for the load under way
// and nothing is loaded twice. The thread is joined when this is destroyed,
// so the program never ends in the middle of a dlopen.
class TBackgroundLoads {
public:
    TBackgroundLoads() = default;
    TBackgroundLoads(const TBackgroundLoads&) = delete;
    TBackgroundLoads& operator=(const TBackgroundLoads&) = delete;
    ~TBackgroundLoads()
    {
        if (FThread.joinable())
            FThread.join();
    }

    // Only the first call starts a thread.
    void Start(std::initializer_list<void (*)()> loads)
    {
        if (FThread.joinable())
            return;
        FThread = std::thread([work = std::vector<void (*)()>(loads)] {
            for (void (*load)() : work)
                load();
        });
    }

private:
    std::thread FThread;
};
