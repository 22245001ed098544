// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers modal windows while a test runs, the way a person would: every few
// milliseconds it looks for the active modal window and hands it to `answer`.
class TModalAnswerer : public QObject {
public:
    explicit TModalAnswerer(std::function<void(QWidget*)> answer);

private:
    std::function<void(QWidget*)> FAnswer;
    QTimer FTimer;
};

// Reads and closes every error box that opens.
class TErrorBoxCatcher {
public:
    TErrorBoxCatcher();

    QStringList Messages;
    QStringList Captions;
    QList<QMessageBox::Icon> Icons;

private:
    TModalAnswerer FAnswerer;
};
