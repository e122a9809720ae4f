#pragma once

#include "platform/async.h"

namespace tarvello {

/// The DDE server of a MetaTrader 4 terminal.
class Terminal : public QObject
{
    Q_OBJECT

public:
    /// Asks for every new value of an item. False when the terminal refuses it; any other failure, and a
    /// stop, throw Error.
    virtual Task<bool> link(QString topic, QString item, std::stop_token stop) = 0;

    virtual void unlinkAll() = 0;

signals:
    void valueArrived(const QString &topic, const QString &item, const QString &text);
    void linksLost(const QString &description);
};

} // namespace tarvello
