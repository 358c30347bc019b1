#pragma once
// Answers a real modal message box the way the user would, once it shows.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

inline void WhenABoxShows(std::function<void(QMessageBox *)> act)
{
    // A program end asked by an earlier test (QCoreApplication::exit) makes
    // every later modal loop return at once; one turn of the application's
    // own loop forgets it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start();
}
