// SPDX-License-Identifier: GPL-3.0-or-later
// The reference of a start on a real display: a Qt Widgets window the size
// of Vantrel's, in a program that links Qt Widgets alone, as the smallest
// Qt Widgets program would. Without an argument the window is empty. With
// "text", it shows one line of text, the least any window with words in it
// loads: the fonts. With "list", a line of text and a short list of titles
// beside it: the floor of any Qt program that shows a list of names.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(672, 423);
    const bool list = argc > 1 && std::strcmp(argv[1], "list") == 0;
    if (list || (argc > 1 && std::strcmp(argv[1], "text") == 0))
        (new QLabel(QStringLiteral("Get Cheat"), &window))->move(8, 8);
    if (list) {
        auto* titles = new QListWidget(&window);
        titles->setGeometry(8, 40, 153, 345);
        for (int i = 1; i <= 20; ++i)
            titles->addItem(QStringLiteral("Game Number %1").arg(i));
    }
    window.show();
    return QApplication::exec();
}
