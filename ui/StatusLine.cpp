// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusLine.h"

#include "ui/Form1Texts.h"

#include <QAccessible>
#include <QMainWindow>
#include <QStatusBar>

TStatusLine::TStatusLine(QMainWindow* window) : QLabel(window)
{
    setObjectName(QStringLiteral("StatusLine"));
    setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(TForm1Texts::tr("F6 goes to the cheat"));
    window->statusBar()->setAccessibleName(TForm1Texts::tr("Status"));
    window->statusBar()->addWidget(this, 1);
    window->statusBar()->setSizeGripEnabled(true);
}

void TStatusLine::Say(const QString& message)
{
    setText(message);
    // What a screen reader reads out: the name changes, and the change is
    // worth interrupting for.
    setAccessibleName(message);
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
