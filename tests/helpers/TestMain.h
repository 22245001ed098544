// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtGlobal>

// Runs a Qt Test object so that one test's fault cannot take the others
// with it: each test function runs on its own, an exception escaping it
// fails that function only, and in a program with windows a modal window
// that nothing answers fails the running test at once and is closed. With
// arguments (a function's name, options) Qt Test runs as usual.
int RunTests(QObject& test, int argc, char** argv);

#define VANTREL_TEST_MAIN(TestClass, ApplicationClass)                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        /* A test runs without a display unless its caller chose a platform. */                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        ApplicationClass app(argc, argv);                                                                              \
        TestClass test;                                                                                                \
        return RunTests(test, argc, argv);                                                                             \
    }
