#include "metastock/library/filelibrary.h"

#include <QObject>

namespace tarvello::metastock {

// The plugin has its own hidden copy of Error. The program still catches it as its own, because the C++
// runtime compares types by name.
class Plugin : public QObject, public FileLibrary
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TARVELLO_METASTOCK_LIBRARY_IID FILE "plugin.json")
    Q_INTERFACES(tarvello::metastock::MetaStockLibrary)
};

} // namespace tarvello::metastock

#include "plugin.moc"
