#pragma once

#include <QIcon>

namespace tarvello {

/// The program's pictures. The numbers are those by which a menu caption's "{img:n}" tag names them.
enum class Image {
    Product = 1,
    Search,
    Database,
    Indices,
    CurrentQuotes,
    HistoricalQuotes,
    Scheduler,
    Update,
    Intraday,
    Support,
    Help,
    Folder,
    Web,
    HomePage,
    About,
    Compact,
    Restore,
    Export,
    Import,
    EasyConfiguration,
    Preferences,
    List,
    Backup,
};

/// At any size. Null for a number that names no picture.
QIcon iconOf(Image image);

} // namespace tarvello
