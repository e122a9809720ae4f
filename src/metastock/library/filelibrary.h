#pragma once

#include "metastock/library/interface.h"

#include <map>

namespace tarvello::metastock {

class FileLibrary : public MetaStockLibrary
{
public:
    bool isMetaStockFolder(const QString &path) override;
    void createFolder(const QString &path) override;
    std::shared_ptr<MetaStockWriter> openFolder(const QString &path) override;

private:
    std::map<QString, std::weak_ptr<MetaStockWriter>> m_openFolders; ///< by canonical path
};

} // namespace tarvello::metastock
