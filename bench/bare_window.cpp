// SPDX-License-Identifier: GPL-3.0-or-later
// The reference of a start on a real display: a Qt Widgets window with
// nothing in it, the size of Vantrel's, in a program that links Qt Widgets
// alone, as the smallest Qt Widgets program would. With the argument
// "text", the window shows one line of text, the least any window with
// words in it loads: the fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(672, 423);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0)
        (new QLabel(QStringLiteral("Get Cheat"), &window))->move(8, 8);
    window.show();
    return QApplication::exec();
}
