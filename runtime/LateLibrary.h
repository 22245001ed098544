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
