// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalAnswerer.h"

#include <QApplication>

// Polls for the active modal window on a 5 ms timer, which also fires inside a box's own exec()
// loop, so a test blocked there still gets its answer. TErrorBoxCatcher uses it to note and close
// boxes named ErrorBox.
TModalAnswerer::TModalAnswerer(std::function<void(QWidget*)> answer) : FAnswer(std::move(answer))
{
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        if (QWidget* modal = QApplication::activeModalWidget())
            FAnswer(modal);
    });
    FTimer.start();
}

TErrorBoxCatcher::TErrorBoxCatcher()
    : FAnswerer([this](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box || box->objectName() != QLatin1String("ErrorBox"))
              return;
          Messages.append(box->text());
          Captions.append(box->windowTitle());
          Icons.append(box->icon());
          box->done(QMessageBox::Ok);
      })
{
}
