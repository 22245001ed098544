// SPDX-License-Identifier: GPL-3.0-or-later
// The reference of a start on a real display: a Qt Widgets window with
// nothing in it, the size of Vantrel's, in a program that links Qt Widgets
// alone, as the smallest Qt Widgets program would.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(672, 423);
    window.show();
    return QApplication::exec();
}
