// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>

// A shared library loaded when it is first needed rather than with the
// program: libcurl, libarchive and libcups each bring a chain of libraries
// of their own (TLS, LDAP, Kerberos, XML...) whose loading would otherwise
// delay every start. It stays loaded for the rest of the run.
class TLateLibrary {
public:
    explicit TLateLibrary(const char* soname)
        : FHandle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)), FComplete(FHandle != nullptr)
    {
    }

    // Sets `function` to the library's function of that name, or to nullptr.
    template <class Function>
    void Take(Function& function, const char* name)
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
template <class T, class Take>
T LoadLate(const char* soname, Take take)
{
    T functions;
    TLateLibrary library(soname);
    take(functions, library);
    functions.Loaded = library.Complete();
    return functions;
}
